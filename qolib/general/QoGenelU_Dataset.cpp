// TQoGenelCmp: dataset helpers.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "CalcEdits.h"
#include "ComponentOwners.h"
#include "DataSetWalk.h"
#include "FieldClass.h"
#include "FieldKinds.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "QoAdQuery.h"
#include "QoGenelText.h"
#include "QoIBQuery.h"
#include "QoMessageBox.h"
#include "ScreenCursors.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

// ---------------------------------------------------------------- states

bool TQoGenelCmp::DsKontrol(TDataSet* DataSet, TDsKontrolStateA KontrolDrm) const
{
    const TDataSetState state = DataSet->State();
    switch (KontrolDrm) {
    case dksEditInsert:
        return state == dsEdit || state == dsInsert;
    case dksEdit:
        return state == dsEdit;
    case dksInsert:
        return state == dsInsert;
    }
    return false;
}

void TQoGenelCmp::DsPost(TDataSet* Ds)
{
    if (DsKontrol(Ds, dksEditInsert))
        Ds->Post();
}

void TQoGenelCmp::DsCancel(TDataSet* Ds)
{
    if (DsKontrol(Ds, dksEditInsert))
        Ds->Cancel();
}

bool TQoGenelCmp::DataSetDeleteEditKontrol(TDataSet* Ds, QWidget* Control)
{
    if (Ds->State() != dsEdit)
        return true;
    MesajBilgi(QStringLiteral("Öncelikle kaydı tamamlayınız."), FMesajTipi, Control);
    return false;
}

// ---------------------------------------------------------------- opening with values

bool TQoGenelCmp::DataSetAcInt(TQoAdQuery* Ds, const QVariantList& ParamValue)
{
    Ds->Close();
    for (int i = 0; i < ParamValue.size(); ++i) {
        TParam& param = Ds->Params()[i];
        param.SetDataType(ftUnknown);
        param.SetValue(ParamValue[i]);
        if (FDBIsUnicode && param.DataType() == ftString) {
            param.SetDataType(ftWideString);
            param.SetValue(ParamValue[i].toString());
        }
    }
    Ds->Open();
    return !Ds->IsEmpty();
}

bool TQoGenelCmp::DataSetAcIntIB(TIBCustomDataSet* Ds, const QVariantList& ParamValue)
{
    Ds->Close();
    for (int i = 0; i < ParamValue.size(); ++i)
        Ds->Params()[i].SetValue(ParamValue[i]);
    Ds->Open();
    return !Ds->IsEmpty();
}

bool TQoGenelCmp::DataSetAcIntA(TQoAdQuery* Ds, const QVariantList& ParamValue, bool Force)
{
    bool differs = true;
    if (!Force && Ds->Active() && !ParamValue.isEmpty()) {
        try {
            bool ok = false;
            const qint64 wanted = ParamValue[0].toLongLong(&ok);
            differs = !ok || Ds->FieldByName(Ds->GetPrimaryKey())->AsLargeInt() != wanted;
        } catch (const Exception&) {
            differs = true;
        }
    }
    if (differs)
        return DataSetAcInt(Ds, ParamValue);
    return !Ds->IsEmpty();
}

// ---------------------------------------------------------------- locating and refreshing

bool TQoGenelCmp::DsLocate(TDataSet* Ds, const QString& FieldName, const QVariantList& Value, bool DataSetYenile)
{
    const TDataSetNotifyEvent handler = Ds->AfterScroll;
    Ds->AfterScroll = nullptr;
    bool found = false;
    try {
        if (DataSetYenile) {
            Ds->Close();
            Ds->Open();
        }
        found = Ds->Locate(FieldName, QVariant(Value));
    } catch (...) {
        Ds->AfterScroll = handler;
        throw;
    }
    Ds->AfterScroll = handler;
    if (handler)
        handler(Ds);
    return found;
}

void TQoGenelCmp::DataSetYenile(TDataSet* UniDataSet)
{
    const QString key = UniDataSet->FieldDefs().Count() > 0 ? UniDataSet->FieldDefs()[0].Name() : QString();
    const QVariant value = UniDataSet->Active() ? UniDataSet->FieldByName(key)->Value() : QVariant();
    DsLocate(UniDataSet, key, {value}, true);
}

namespace {

// The walks begun by DataSetFirstBasla and not yet ended by DataSetFirstBitir, per thread: each keeps the rows
// the user had picked in the dataset's grids until the walk ends.
thread_local std::map<TDataSet*, std::unique_ptr<ui::DataSetWalk>> firstWalks;

} // namespace

void TQoGenelCmp::DataSetFirstBasla(TDataSet* Ds, bool IsNilAfterScroll)
{
    std::unique_ptr<ui::DataSetWalk>& walk = firstWalks[Ds];
    if (walk)
        Ds->DisableControls(); // begun twice: the first walk's picks stand, the second end enables all
    else
        walk = std::make_unique<ui::DataSetWalk>(Ds);
    if (IsNilAfterScroll)
        Ds->AfterScroll = nullptr;
    Ds->First();
}

void TQoGenelCmp::DataSetFirstBitir(TDataSet* Ds, const TDataSetNotifyEvent& OnAfterScroll, bool CallAfterScroll)
{
    Ds->AfterScroll = OnAfterScroll;
    if (OnAfterScroll && CallAfterScroll)
        OnAfterScroll(Ds);
    if (auto begun = firstWalks.extract(Ds)) {
        begun.mapped()->Stay(); // the caller's walk ends where it got to
        begun.mapped().reset();  // the controls on, the picked rows back
    }
    while (Ds->ControlsDisabled())
        Ds->EnableControls();
}

void TQoGenelCmp::DetayDsTemizle(TDataSet* Ds, bool SoruSorChange)
{
    struct SoruSorOff {
        bool& Switch;
        bool Active;
        ~SoruSorOff()
        {
            if (Active)
                Switch = true;
        }
    } restore{FSoruSor, SoruSorChange};
    if (SoruSorChange)
        FSoruSor = false;
    Ds->First();
    while (!Ds->Eof())
        Ds->Delete();
}

// ---------------------------------------------------------------- query objects

std::unique_ptr<TQoAdQuery> TQoGenelCmp::QueryCreate(TADCustomConnection* Connection, const QString& Sql,
                                                     bool UniDirectional)
{
    auto query = std::make_unique<TQoAdQuery>();
    query->SQL().SetText(Sql);
    query->FetchOptions().Unidirectional = UniDirectional;
    if (UniDirectional)
        query->FetchOptions().Mode = fmAll;
    query->SetConnection(Connection);
    query->SetTransaction(Connection->Transaction());
    if (!Sql.trimmed().isEmpty())
        query->Open();
    return query;
}

std::unique_ptr<TQoIBQuery> TQoGenelCmp::QueryCreateIB(TIBDatabase* Connection, const QString& Sql,
                                                       bool UniDirectional)
{
    auto query = std::make_unique<TQoIBQuery>();
    query->SQL().SetText(Sql);
    query->SetUniDirectional(UniDirectional);
    query->SetDatabase(Connection);
    query->SetTransaction(Connection->DefaultTransaction());
    if (!Sql.trimmed().isEmpty())
        query->Open();
    return query;
}

std::unique_ptr<TQoAdQuery> TQoGenelCmp::QueryCreateT(TADCustomConnection* Connection, const QString& Sql,
                                                      bool UniDirectional)
{
    std::lock_guard lock(ThreadCriticalSec);
    return QueryCreate(Connection, Sql, UniDirectional);
}

// ---------------------------------------------------------------- lists from queries

namespace {

// Empties a combo's items the way the list-filling methods do: no item stays chosen, and an editable combo
// keeps the text its edit shows (clearing the list is no change of the user's text).
class ComboRefill {
public:
    explicit ComboRefill(QComboBox* Combo) : FCombo(Combo), FText(Combo->isEditable() ? Combo->currentText() : QString())
    {
        Combo->clear();
    }
    ComboRefill(const ComboRefill&) = delete;
    ComboRefill& operator=(const ComboRefill&) = delete;
    // Adding to an empty combo makes Qt choose the first item: take that back.
    ~ComboRefill()
    {
        if (!FCombo)
            return;
        FCombo->setCurrentIndex(-1);
        if (FCombo->isEditable())
            FCombo->setEditText(FText);
    }

private:
    QPointer<QComboBox> FCombo;
    QString FText;
};

} // namespace

void TQoGenelCmp::ComboVeriAktarBase(TDataSet* Ds, const QList<QComboBox*>& Combos, bool AddBlank,
                                     TStringList* KodList)
{
    std::vector<std::unique_ptr<ComboRefill>> refills;
    for (QComboBox* combo : Combos) {
        refills.push_back(std::make_unique<ComboRefill>(combo));
        if (KodList)
            KodList->Clear();
        if (AddBlank) {
            combo->addItem(QStringLiteral(" "));
            if (KodList)
                KodList->Add(QStringLiteral(" "));
        }
    }
    while (!Ds->Eof()) {
        for (QComboBox* combo : Combos) {
            combo->addItem(Ds->Fields()[0]->AsString());
            if (KodList)
                KodList->Add(Ds->Fields()[1]->AsString());
        }
        Ds->Next();
    }
    Ds->Close();
}

void TQoGenelCmp::ComboVeriAktar(TADCustomConnection* Connection, const QString& SQLStr,
                                 const QList<QComboBox*>& Combos, bool AddBlank, TStringList* KodList)
{
    const std::unique_ptr<TQoAdQuery> query = QueryCreate(Connection, SQLStr, true);
    ComboVeriAktarBase(query.get(), Combos, AddBlank, KodList);
}

void TQoGenelCmp::ComboVeriAktarIB(TIBDatabase* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos,
                                   bool AddBlank, TStringList* KodList)
{
    const std::unique_ptr<TQoIBQuery> query = QueryCreateIB(Connection, SQLStr, true);
    ComboVeriAktarBase(query.get(), Combos, AddBlank, KodList);
}

namespace {

// A unidirectional query of Sql on Connection by the connection's class.
std::unique_ptr<TDataSet> queryOnConnection(TQoGenelCmp& Genel, QObject* Connection, const QString& Sql)
{
    if (auto* anyDac = qobject_cast<TADConnection*>(Connection))
        return Genel.QueryCreate(anyDac, Sql, true);
    if (auto* firebird = qobject_cast<TIBDatabase*>(Connection))
        return Genel.QueryCreateIB(firebird, Sql, true);
    throw EInvalidArgument(QStringLiteral("A database connection is needed"));
}

// Fills the item and value lists of value combos from Ds (see ComboVeriAktarB); the value lists are written
// also when a row fails.
void fillValueCombos(TDataSet* Ds, const QList<QComboBox*>& Combos, bool AddBlank)
{
    const QString valuesName = QStringLiteral("Values");
    for (QComboBox* combo : Combos)
        ui::GetPropValue(combo, valuesName); // a combo without a value list fails before any is touched
    std::vector<std::unique_ptr<ComboRefill>> refills;
    QList<QStringList> values(Combos.size());
    const auto writeValues = qScopeGuard([&] {
        for (qsizetype i = 0; i < Combos.size(); ++i)
            ui::SetPropValue(Combos[i], valuesName, values[i]);
    });
    for (qsizetype i = 0; i < Combos.size(); ++i) {
        refills.push_back(std::make_unique<ComboRefill>(Combos[i]));
        if (AddBlank) {
            Combos[i]->addItem(QString());
            values[i].append(QString());
        }
    }
    for (; !Ds->Eof(); Ds->Next()) {
        const int valueColumn = Ds->FieldCount() > 1 ? 1 : 0;
        for (qsizetype i = 0; i < Combos.size(); ++i) {
            Combos[i]->addItem(Ds->Fields()[0]->AsString());
            values[i].append(Ds->Fields()[valueColumn]->AsString());
        }
    }
}

} // namespace

void TQoGenelCmp::ComboVeriAktarB(TADCustomConnection* Connection, const QString& SQLStr,
                                  const QList<QComboBox*>& Combos)
{
    const std::unique_ptr<TQoAdQuery> query = QueryCreate(Connection, SQLStr, true);
    fillValueCombos(query.get(), Combos, false);
}

void TQoGenelCmp::ComboVeriAktarC(QObject* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos,
                                  bool AddBlank)
{
    const std::unique_ptr<TDataSet> query = queryOnConnection(*this, Connection, SQLStr);
    fillValueCombos(query.get(), Combos, AddBlank);
}

void TQoGenelCmp::StringsVeriAktar(QObject* Connection, const QString& SqlStr, const QList<TStringList*>& Strings,
                                   bool BosSatir)
{
    const std::unique_ptr<TDataSet> query = queryOnConnection(*this, Connection, SqlStr);
    for (TStringList* list : Strings)
        list->BeginUpdate();
    const auto endUpdate = qScopeGuard([&Strings] {
        for (TStringList* list : Strings)
            list->EndUpdate();
    });
    for (TStringList* list : Strings) {
        list->Clear();
        if (BosSatir)
            list->Add(QString());
    }
    for (; !query->Eof(); query->Next())
        for (int i = 0; i < Strings.size() && i < query->FieldCount(); ++i)
            Strings[i]->Add(query->Fields()[i]->AsString());
}

namespace {

void fillPickList(TDataSet* Ds, TColumn* Column)
{
    Column->PickList().Clear();
    for (; !Ds->Eof(); Ds->Next())
        Column->PickList().Add(Ds->Fields()[0]->AsString());
}

} // namespace

void TQoGenelCmp::PickListVeriAktar(TADCustomConnection* Connection, const QString& SQLStr, TColumn* Column)
{
    const std::unique_ptr<TQoAdQuery> query = QueryCreate(Connection, SQLStr, true);
    fillPickList(query.get(), Column);
}

void TQoGenelCmp::PickListVeriAktarIB(TIBDatabase* Connection, const QString& SQLStr, TColumn* Column)
{
    const std::unique_ptr<TQoIBQuery> query = QueryCreateIB(Connection, SQLStr, true);
    fillPickList(query.get(), Column);
}

void TQoGenelCmp::PersonelComboYukle(const QList<QComboBox*>& Combos)
{
    for (QComboBox* combo : Combos) {
        if (!combo)
            continue;
        ComboRefill refill(combo);
        combo->addItems(Server_UserList.ToStringList());
        if (qobject_cast<TsComboBox*>(combo))
            combo->insertItem(0, QStringLiteral(" "));
        if (!FDBUserName.trimmed().isEmpty())
            combo->insertItem(1, FDBUserName);
    }
}

// ---------------------------------------------------------------- record copy

void TQoGenelCmp::AssignDsRecord(TDataSet* SourceDs, TDataSet* DestDs, const QStringList& NotFieldName)
{
    const TDataSetState state = DestDs->State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return;
    for (TField* source : SourceDs->Fields()) {
        if (NotFieldName.contains(source->FieldName(), Qt::CaseSensitive))
            continue;
        TField* dest = DestDs->FindField(source->FieldName());
        if (!dest || dest->ReadOnly())
            continue;
        if (qobject_cast<TSQLTimeStampField*>(dest)) {
            const TDateTime value = source->AsDateTime();
            if (value > 0)
                dest->SetAsDateTime(value);
        } else {
            dest->SetValue(source->Value());
        }
    }
}

void TQoGenelCmp::DuplicateDsRecord(TDataSet* Ds, const QStringList& NotFieldName)
{
    QVariantList values;
    for (const TField* field : Ds->Fields())
        values.append(field->Value());
    Ds->Append();
    for (int i = 0; i < Ds->FieldCount() && i < values.size(); ++i) {
        TField* field = Ds->Fields()[i];
        if (!NotFieldName.contains(field->FieldName(), Qt::CaseSensitive))
            field->SetValue(values[i]);
    }
}

void TQoGenelCmp::ActiveAssignDsRecord(QObject* Connection, TQoAdQuery* SourceDs, const QString& DestSql,
                                       const QStringList& NotFieldName)
{
    const std::unique_ptr<TDataSet> query = queryOnConnection(*this, Connection, DestSql);
    SourceDs->Append();
    AssignDsRecord(query.get(), SourceDs, NotFieldName);
}

namespace {

// A new memory table with a copy of every field of Source not named in NotFields: the same class and every
// published setting but the position (the copies keep the copy order). A read-only source field gives a
// writable copy, listed in ReadOnlyCopies, so that the records can be copied into it first.
std::unique_ptr<TADMemTable> cloneStructure(const TDataSet* Source, const QStringList& NotFields,
                                            QList<TField*>& ReadOnlyCopies)
{
    auto table = std::make_unique<TADMemTable>();
    for (const TField* source : Source->Fields()) {
        if (NotFields.contains(source->FieldName(), Qt::CaseSensitive))
            continue;
        TField* field = db::createFieldOfClass(db::fieldClassOf(source), table.get());
        if (!field)
            DatabaseError(QStringLiteral("Field '%1' cannot be copied").arg(source->FieldName()));
        const QMetaObject* meta = source->metaObject();
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isWritable() || !property.isStored() || qstrcmp(property.name(), "Index") == 0)
                continue;
            property.write(field, property.read(source));
        }
        if (field->ReadOnly()) {
            field->SetReadOnly(false);
            ReadOnlyCopies.append(field);
        }
        field->SetDataSet(table.get());
    }
    return table;
}

} // namespace

TDataSet* TQoGenelCmp::DataSetClone(TDataSet* ASourceDS, TDataSet* ATargetDS, bool AllRecord, bool AutoPost,
                                    const QStringList& ANotFields, const TDataSetCloneAfterCopy& AfterCopy,
                                    const TDataSetCloneFilter& Filter)
{
    std::unique_ptr<TADMemTable> made;
    QList<TField*> readOnlyCopies;
    if (!ATargetDS) {
        made = cloneStructure(ASourceDS, ANotFields, readOnlyCopies);
        ATargetDS = made.get();
    }
    // A copy of every record walks the source: back on its current record afterwards, with the rows picked in its
    // grids (the walk outermost, so that a fetch of the rest of the rows meanwhile does not undo them).
    std::optional<ui::DataSetWalk> walk;
    if (AllRecord)
        walk.emplace(ASourceDS);
    else
        ASourceDS->DisableControls();
    ATargetDS->DisableControls();
    {
        const auto enable = qScopeGuard([ASourceDS, ATargetDS, AllRecord] {
            if (!AllRecord)
                ASourceDS->EnableControls();
            ATargetDS->EnableControls();
        });
        if (!ATargetDS->Active())
            ATargetDS->Open();
        if (AllRecord) {
            for (ASourceDS->First(); !ASourceDS->Eof(); ASourceDS->Next()) {
                bool accept = true;
                if (Filter)
                    Filter(accept, ASourceDS);
                if (!accept)
                    continue;
                ATargetDS->Append();
                AssignDsRecord(ASourceDS, ATargetDS, ANotFields);
                if (AfterCopy)
                    AfterCopy(ATargetDS);
                ATargetDS->Post();
            }
            ATargetDS->First();
        } else {
            const TDataSetState state = ATargetDS->State();
            if (state != dsEdit && state != dsInsert && state != dsSetKey)
                ATargetDS->Edit();
            AssignDsRecord(ASourceDS, ATargetDS, ANotFields);
            if (AutoPost)
                ATargetDS->Post();
        }
    }
    for (TField* field : readOnlyCopies) // read-only as in the source once the values are in
        field->SetReadOnly(true);
    made.release();
    return ATargetDS;
}

// ---------------------------------------------------------------- properties and single fields

namespace {

// The published property's value as AssignObject copies it: enumerations and sets as their names.
QVariant copiedValue(const QObject* Source, const QMetaProperty& Property)
{
    const QVariant value = Property.read(Source);
    if (!Property.isEnumType())
        return value;
    const QMetaEnum enumerator = Property.enumerator();
    return enumerator.isFlag() ? QString::fromLatin1(enumerator.valueToKeys(value.toInt()))
                               : QString::fromLatin1(enumerator.valueToKey(value.toInt()));
}

// Copies the property Name from Source to Dest; raises EPropertyError when it cannot.
void copyProperty(QObject* Source, QObject* Dest, const QString& Name)
{
    const QMetaProperty property = ui::PublishedProperty(Source, Name);
    if (!property.isValid())
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(Name));
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        QObject* from = ui::GetPropValue(Source, Name).value<QObject*>();
        QObject* to = ui::GetPropValue(Dest, Name).value<QObject*>();
        if (!from || !to || !QMetaObject::invokeMethod(to, "Assign", Q_ARG(QObject*, from)))
            throw EPropertyError(QStringLiteral("Property %1 cannot be assigned").arg(Name));
        return;
    }
    ui::SetPropValue(Dest, Name, copiedValue(Source, property));
}

} // namespace

void TQoGenelCmp::AssignObject(QObject* Source, const QList<QObject*>& Dest, const QStringList& Props, bool ShowError)
{
    for (QObject* dest : Dest) {
        for (const QString& name : Props) {
            try {
                copyProperty(Source, dest, name);
            } catch (const Exception&) {
                if (ShowError)
                    qo::messageBox(name + QStringLiteral(" property not found."),
                                   QGuiApplication::applicationDisplayName(), qo::MB_OK | qo::MB_ICONHAND);
                break;
            }
        }
    }
}

int TQoGenelCmp::FieldOldValueInt(const TField* Field, int Default)
{
    const QVariant old = Field->OldValue();
    if (db::isNull(old) || old.toString().isEmpty())
        return Default == -1 ? Field->AsInteger() : 0;
    bool ok = false;
    const int value = old.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(old.toString()));
    return value;
}

QVariant TQoGenelCmp::DBDateValueAktar(TDateTime Date)
{
    return Date > 0 ? QVariant(DateTimeToQDateTime(Date)) : QVariant();
}

void TQoGenelCmp::DBDateValueAktar2(TField* Field, TDateTime Date)
{
    if (Date > 0)
        Field->SetAsDateTime(Date);
    else
        Field->Clear();
}

QString TQoGenelCmp::BlobGetPart(const TField* BlobField, const QString& BlockName)
{
    return qo::StringGetPart(BlobField->AsString(), BlockName);
}

void TQoGenelCmp::BlobSetPart(TField* BlobField, const QString& BlockName, const QString& Value)
{
    BlobField->DataSet()->Edit();
    BlobField->SetAsString(qo::StringSetPart(BlobField->AsString(), BlockName, Value));
}

void TQoGenelCmp::HassasiyetBul(QString& DispVar, QString& EditVar, qint16& DecimalVar, int BasamakSayisi)
{
    DecimalVar = qint16(BasamakSayisi);
    const QString zeros(std::clamp(BasamakSayisi, 0, 10), u'0');
    DispVar = QStringLiteral(",0.") + zeros + QStringLiteral(";-,0.") + zeros;
    EditVar = QStringLiteral("0.") + zeros + QStringLiteral(";-0.") + zeros;
}

void TQoGenelCmp::HassasiyetKopyala(TDataSet* SourceDs, TDataSet* DestDs)
{
    for (TField* field : SourceDs->Fields()) {
        auto* source = qobject_cast<TFloatField*>(field);
        if (!source)
            continue;
        if (auto* dest = qobject_cast<TNumericField*>(DestDs->FindField(source->FieldName()))) {
            dest->SetDisplayFormat(source->DisplayFormat());
            dest->SetEditFormat(source->EditFormat());
        }
    }
}

void TQoGenelCmp::FieldHassAyarla(const QList<TField*>& Field, const QString& DisplayFormat, const QString& EditFormat)
{
    for (TField* field : Field) {
        if (!field || !ui::IsPublishedProp(field, QStringLiteral("DisplayFormat")))
            continue;
        ui::SetPropValue(field, QStringLiteral("DisplayFormat"), DisplayFormat);
        ui::SetPropValue(field, QStringLiteral("EditFormat"), EditFormat);
    }
}

void TQoGenelCmp::JvCalcHassAyarla(const QList<TJvCustomCalcEdit*>& JvCalc, const QString& DisplayFormat,
                                   int DecimalPlaces)
{
    for (TJvCustomCalcEdit* edit : JvCalc) {
        if (!qobject_cast<TJvCalcEdit*>(edit))
            continue;
        edit->SetDecimalPlaces(DecimalPlaces);
        edit->SetDisplayFormat(DisplayFormat);
    }
}

// ---------------------------------------------------------------- field conversion

namespace {

bool isNarrowText(const TField* Field)
{
    return Field->DataType() == ftString || Field->DataType() == ftMemo;
}

// A memory table counts as holding records while it is open with any (a filter may hide them).
bool holdsRecords(TMemoryDataSet* Table)
{
    return Table->Active() && (Table->RecordCount() > 0 || Table->Filtered());
}

} // namespace

void TQoGenelCmp::FieldToUnicode(QObject* Form, bool ForceChange)
{
    if (!FDBIsUnicode && !ForceChange)
        return;
    // The conversion adds fields to Form and frees others: walk a guarded copy of its components.
    QList<QPointer<QObject>> owned;
    for (QObject* c : ui::components(Form))
        owned.append(c);
    for (const QPointer<QObject>& child : owned) {
        auto* ds = qobject_cast<TDataSet*>(child.data());
        if (!ds)
            continue;
        auto* table = qobject_cast<TMemoryDataSet*>(ds);
        if (!qobject_cast<TQoAdQuery*>(ds) && !(table && !holdsRecords(table)))
            continue;
        if (std::none_of(ds->Fields().begin(), ds->Fields().end(), isNarrowText))
            continue;
        const bool wasOpen = ds->Active();
        ds->Close();
        for (int i = ds->FieldCount() - 1; i >= 0; --i)
            FieldToUnicodeA(Form, ds->Fields()[i], ForceChange);
        if (wasOpen)
            ds->Open();
    }
}

void TQoGenelCmp::FieldToUnicodeA(QObject* AForm, TField* aSourceField, bool aForceChange)
{
    if ((!FDBIsUnicode && !aForceChange) || !aSourceField)
        return;
    TField* field = nullptr;
    if (aSourceField->DataType() == ftString) {
        auto* wide = new TWideStringField(AForm);
        wide->SetTag(aSourceField->Tag());
        wide->SetTransliterate(static_cast<TStringField*>(aSourceField)->Transliterate());
        field = wide;
    } else if (aSourceField->DataType() == ftMemo) {
        field = new TWideMemoField(AForm);
    } else {
        return;
    }
    field->SetSize(aSourceField->Size());
    field->SetFieldName(aSourceField->FieldName());
    field->SetDisplayLabel(aSourceField->DisplayLabel());
    field->SetOrigin(aSourceField->Origin());
    field->SetReadOnly(aSourceField->ReadOnly());
    field->SetRequired(aSourceField->Required());
    field->SetVisible(aSourceField->Visible());
    field->SetFieldKind(aSourceField->FieldKind());
    field->OnGetText = aSourceField->OnGetText;
    field->OnSetText = aSourceField->OnSetText;
    field->OnChange = aSourceField->OnChange;
    field->setObjectName(aSourceField->objectName());
    if (TDataSet* ds = aSourceField->DataSet())
        ds->ReplaceField(aSourceField, field);
    else
        delete aSourceField;
}

void TQoGenelCmp::DataSetTimeStampToDate(TDataSet* Ds, const std::function<TField*(QObject* Owner)>& FieldClass)
{
    for (int i = Ds->FieldCount() - 1; i >= 0; --i) {
        TField* old = Ds->Fields()[i];
        if (old->DataType() != ftTimeStamp)
            continue;
        TField* field = FieldClass(Ds);
        field->SetFieldName(old->FieldName());
        Ds->ReplaceField(old, field);
    }
}

void TQoGenelCmp::DataSetTimeStampToDate(TDataSet* Ds, TFieldClass FieldClass)
{
    if (!db::fieldClassInherits(FieldClass, db::fieldClass<TField>()) || !FieldClass->constructorCount())
        DatabaseError(QStringLiteral("Invalid field class"));
    DataSetTimeStampToDate(Ds, [FieldClass](QObject* Owner) { return db::createFieldOfClass(FieldClass, Owner); });
}

// ---------------------------------------------------------------- record navigation and deletion

namespace {

// The integer key of the current record; 0 when there is none.
qint64 currentCode(TDataSet* Ds, const QString& BlKodu)
{
    if (!Ds || !Ds->Active() || Ds->IsEmpty())
        return 0;
    return Ds->FieldByName(BlKodu)->AsLargeInt();
}

} // namespace

void TQoGenelCmp::DsPriorNext(TDataSet* FilterDs, TDataSet* Ds, QObject* Sender, QObject* DsFirst, QObject* DsLast,
                              QObject* DsPrior, QObject* DsNext, QWidget* BtnPrior, QWidget* BtnNext,
                              const QString& Table, const QString& BlKodu, const QString& EkSart)
{
    Q_UNUSED(DsNext);
    const auto atFirst = [&] { MesajBilgi(_(QStringLiteral("Şu an ilk kayıttasınız.")), FMesajTipi, BtnPrior); };
    const auto atLast = [&] { MesajBilgi(_(QStringLiteral("Şu an son kayıttasınız.")), FMesajTipi, BtnNext); };
    // Opens the code in Ds; true when Ds then shows a record.
    auto* firebird = qobject_cast<TIBCustomDataSet*>(Ds);
    const auto open = [&](qint64 Code) {
        if (auto* query = qobject_cast<TQoAdQuery*>(Ds))
            DataSetAcInt(query, {Code});
        else if (firebird)
            DataSetAcIntIB(firebird, {Code});
        return currentCode(Ds, BlKodu) > 0;
    };

    if (DsKontrol(Ds, dksEditInsert)) {
        MesajBilgi(_(QStringLiteral("Öncelikle kaydı tamamlayınız.")), FMesajTipi,
                   BtnPrior ? BtnPrior->window() : nullptr);
        return;
    }

    if (FilterDs && FilterDs->parent()) {
        const qint64 remembered = currentCode(Ds, BlKodu);
        const auto listCode = [&] { return currentCode(FilterDs, BlKodu); };
        if (Sender == DsPrior || Sender == DsNext) {
            const bool back = Sender == DsPrior;
            const auto atEnd = [&] { return back ? FilterDs->Bof() : FilterDs->Eof(); };
            const auto step = [&] { back ? FilterDs->Prior() : FilterDs->Next(); };
            if (atEnd()) {
                back ? atFirst() : atLast();
            } else {
                step();
                while (!open(listCode())) {
                    if (atEnd()) {
                        back ? atFirst() : atLast();
                        break;
                    }
                    step();
                }
            }
        } else if (Sender == DsFirst || Sender == DsLast) {
            Sender == DsFirst ? FilterDs->First() : FilterDs->Last();
            open(listCode());
        }
        if (currentCode(Ds, BlKodu) <= 0 && remembered > 0) {
            FilterDs->Locate(BlKodu, remembered);
            open(remembered);
        }
        return;
    }

    QString sql = Format(QStringLiteral("SELECT FIRST 1 %s FROM %s"), {BlKodu, Table});
    if (Sender == DsFirst)
        sql += Format(QStringLiteral(" WHERE 1=1 %s ORDER BY %s "), {EkSart, BlKodu});
    else if (Sender == DsLast)
        sql += Format(QStringLiteral(" WHERE 1=1 %s ORDER BY %s DESC"), {EkSart, BlKodu});
    else if (Sender == DsPrior)
        sql += Format(QStringLiteral(" WHERE %s<%d %s"), {BlKodu, currentCode(Ds, BlKodu), EkSart})
               + QStringLiteral(" ORDER BY ") + BlKodu + QStringLiteral(" DESC");
    else
        sql += Format(QStringLiteral(" WHERE %s>%d %s"), {BlKodu, currentCode(Ds, BlKodu), EkSart})
               + QStringLiteral(" ORDER BY ") + BlKodu;
    qint64 code = 0;
    if (firebird) {
        TIBSQL statement;
        statement.SetDatabase(firebird->Database());
        statement.SetTransaction(firebird->Transaction());
        code = SQLCalistirIB1(&statement, sql, 0, true, false).toLongLong();
    } else if (auto* query = qobject_cast<TQoAdQuery*>(Ds); query && query->Connection()) {
        code = SQLCalistir1(query->Connection(), sql, 0, false, false).toLongLong();
    }
    if (code > 0)
        open(code);
    else if (Sender == DsPrior)
        atFirst();
    else
        atLast();
}

void TQoGenelCmp::DsKayitSil(TQoAdQuery* Ds, TADCustomConnection* ConDB1, TADCustomConnection* ConDB2,
                             TStringList* SQLListDB1, TStringList* SQLListDB2)
{
    {
        qo::ScopedScreenCursor cursor(true);
        try {
            SQLCalistirScr(ConDB1, {SQLListDB1}, false, QStringLiteral(";"), false);
            if (ConDB2)
                SQLCalistirScr(ConDB2, {SQLListDB2}, false, QStringLiteral(";"), false);
            TrsCommit(ConDB1);
            if (ConDB2)
                TrsCommit(ConDB2);
        } catch (const Exception& e) {
            TrsRollBack(ConDB1);
            if (ConDB2)
                TrsRollBack(ConDB2);
            throw Exception(e.Message());
        }
    }
    if (Ds)
        Ds->Close();
}
