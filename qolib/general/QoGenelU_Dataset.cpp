// TQoGenelCmp: dataset helpers.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "ComponentOwners.h"
#include "FieldClass.h"
#include "FieldKinds.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "MemoryDataSet.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"
#include "ScreenCursors.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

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

void TQoGenelCmp::DataSetFirstBasla(TDataSet* Ds, bool IsNilAfterScroll)
{
    Ds->DisableControls();
    if (IsNilAfterScroll)
        Ds->AfterScroll = nullptr;
    Ds->First();
}

void TQoGenelCmp::DataSetFirstBitir(TDataSet* Ds, const TDataSetNotifyEvent& OnAfterScroll, bool CallAfterScroll)
{
    Ds->AfterScroll = OnAfterScroll;
    if (OnAfterScroll && CallAfterScroll)
        OnAfterScroll(Ds);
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
