// A list form's filter settings: the sort page and its record file, custom filters, the operator
// customisation and named criteria.

#include "QoGenelU.h"

#include "AtomicFile.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "ComCtrls.h"
#include "ComponentClasses.h"
#include "ComponentOwners.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Edits.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "Forms.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "Menus.h"
#include "PageControl.h"
#include "QoAdQuery.h"
#include "QoGenelControls.h"
#include "QoIBQuery.h"
#include "QoMessageBox.h"
#include "QoTempData.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <QAction>
#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>

namespace {

// ---------------------------------------------------------------- published properties by name

QString filterPropString(const QObject* Obj, const char* Name)
{
    return ui::IsPublishedProp(Obj, QLatin1String(Name)) ? ui::GetPropValue(Obj, QLatin1String(Name)).toString()
                                                         : QString();
}

QStringList filterPropList(const QObject* Obj, const char* Name)
{
    return ui::IsPublishedProp(Obj, QLatin1String(Name)) ? ui::GetPropValue(Obj, QLatin1String(Name)).toStringList()
                                                         : QStringList();
}

// Writes the published list property Name when Obj has one.
void filterSetList(QObject* Obj, const char* Name, const QStringList& Value)
{
    if (ui::IsPublishedProp(Obj, QLatin1String(Name)))
        ui::SetPropValue(Obj, QLatin1String(Name), Value);
}

bool filterPropBool(const QObject* Obj, const char* Name)
{
    return ui::IsPublishedProp(Obj, QLatin1String(Name)) && ui::GetPropValue(Obj, QLatin1String(Name)).toBool();
}

// True when Value is one of the enumeration values of Obj's published enumeration property Name.
bool filterEnumHolds(const QObject* Obj, const char* Name, int Value)
{
    const QMetaProperty property = ui::PublishedProperty(Obj, QLatin1String(Name));
    if (!property.isValid())
        return false;
    const QMetaEnum values = property.enumerator();
    return values.isValid() ? values.valueToKey(Value) != nullptr : true;
}

// Sets the published enumeration property Name of Obj to the value named Key.
void filterSetEnumKey(QObject* Obj, const char* Name, const char* Key)
{
    const QMetaProperty property = ui::PublishedProperty(Obj, QLatin1String(Name));
    if (!property.isValid() || !property.enumerator().isValid())
        return;
    ui::SetPropValue(Obj, QLatin1String(Name), property.enumerator().keyToValue(Key));
}

QString filterClassName(const QObject* Obj)
{
    return QString::fromLatin1(Obj->metaObject()->className());
}

// The component named Name (exact letter case) that Owner owns, frames included and searched inside.
QObject* filterFindNamed(QObject* Owner, const QString& Name)
{
    for (QObject* comp : ui::components(Owner)) {
        if (comp->objectName() == Name)
            return comp;
        if (qobject_cast<TFrame*>(comp))
            if (QObject* inside = filterFindNamed(comp, Name))
                return inside;
    }
    return nullptr;
}

// The sort frame "FR_FilterSort1" of Form when it has one, else Form.
QObject* filterSortContainer(QWidget* Form)
{
    QObject* frame = filterFindNamed(Form, QStringLiteral("FR_FilterSort1"));
    return frame ? frame : Form;
}

// The five sort combos and check boxes of Container, by Prefix + their names.
struct SortControls {
    QList<TCustomComboBox*> Combos;
    QList<TsCheckBox*> Checks;
};

SortControls filterSortControls(const TQoGenelCmp& Genel, QObject* Container, const QString& Prefix)
{
    SortControls result;
    for (int k = 1; k <= 5; ++k) {
        result.Combos << qobject_cast<TCustomComboBox*>(
            Genel.FindComponent(Container, Prefix + QStringLiteral("ComboSIRA%1").arg(k)));
        result.Checks << qobject_cast<TsCheckBox*>(
            Genel.FindComponent(Container, Prefix + QStringLiteral("CheckTERS%1").arg(k)));
    }
    return result;
}

// The parallel list of a sort combo: "FieldList" of a TQoLangComboBox, "Values" of a value combo; empty
// for other combos.
const char* filterParallelList(const QObject* Combo)
{
    if (Combo->inherits("TQoLangComboBox"))
        return "FieldList";
    if (Combo->inherits("TJvDBComboBox") || Combo->inherits("TQoFiltreComboBox"))
        return "Values";
    return nullptr;
}

// The entry of the chosen item of a combo's field list; empty when none is chosen or the list is short.
QString filterChosenEntry(const TCustomComboBox* Combo)
{
    if (!Combo)
        return {};
    const QStringList entries = filterPropList(Combo, "FieldList");
    const int index = Combo->ItemIndex();
    return index >= 0 && index < entries.size() ? entries[index] : QString();
}

// ---------------------------------------------------------------- the sort record file

constexpr int kSortRecordSize = 541;
constexpr int kSortKeySize = 30;
constexpr int kSortFieldSize = 100;
constexpr int kSortFieldOffsets[5] = {31, 132, 233, 334, 435};
constexpr int kSortDescendingOffset = 536;

struct SortRecord {
    QString Key;
    std::array<QString, 5> Fields;
    std::array<bool, 5> Descending{};
};

// A length-prefixed single-byte string of at most Size characters, read without passing the field.
QString sortReadString(const char* Field, int Size)
{
    const int length = std::min(int(static_cast<unsigned char>(Field[0])), Size);
    return rtl::fromCp1254(QByteArrayView(Field + 1, length));
}

void sortWriteString(char* Field, int Size, const QString& Text)
{
    const QByteArray bytes = rtl::toCp1254(QStringView(Text).left(Size));
    const int length = std::min(int(bytes.size()), Size);
    Field[0] = char(length);
    std::memcpy(Field + 1, bytes.constData(), size_t(length));
}

SortRecord sortDecode(const char* Bytes)
{
    SortRecord record;
    record.Key = sortReadString(Bytes, kSortKeySize);
    for (int k = 0; k < 5; ++k) {
        record.Fields[size_t(k)] = sortReadString(Bytes + kSortFieldOffsets[k], kSortFieldSize);
        record.Descending[size_t(k)] = Bytes[kSortDescendingOffset + k] != 0;
    }
    return record;
}

QByteArray sortEncode(const SortRecord& Record)
{
    QByteArray bytes(kSortRecordSize, '\0');
    sortWriteString(bytes.data(), kSortKeySize, Record.Key);
    for (int k = 0; k < 5; ++k) {
        sortWriteString(bytes.data() + kSortFieldOffsets[k], kSortFieldSize, Record.Fields[size_t(k)]);
        bytes[kSortDescendingOffset + k] = Record.Descending[size_t(k)] ? '\1' : '\0';
    }
    return bytes;
}

// The whole file; empty when it does not exist. Raises EFOpenError when it cannot be read.
QByteArray sortReadFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    return file.readAll();
}

// The position of the first whole record with Key (compared exactly), -1 when none has it.
int sortFindRecord(const QByteArray& File, const QString& Key)
{
    const int count = int(File.size() / kSortRecordSize);
    for (int i = 0; i < count; ++i)
        if (sortDecode(File.constData() + qsizetype(i) * kSortRecordSize).Key == Key)
            return i;
    return -1;
}

// Prefix + the form class of Container (its form's class for a sort frame), cut to 30 characters.
QString sortKey(QObject* Container, const QString& Prefix)
{
    QObject* named = Container;
    if (Container && Container->inherits("TFR_FiltreSiralama"))
        if (QWidget* form = ui::GetParentForm(Container->parent()))
            named = form;
    return (Prefix + (named ? filterClassName(named) : QString())).left(kSortKeySize);
}

// ---------------------------------------------------------------- filter controls

enum class FilterControl { None, Edit, ComboBox, LangCombo, DateEdit, CalcEdit };

FilterControl filterControlKind(const QObject* Obj)
{
    if (Obj->inherits("TQoFiltreEdit"))
        return FilterControl::Edit;
    if (Obj->inherits("TQoFiltreComboBox"))
        return FilterControl::ComboBox;
    if (Obj->inherits("TQoFiltreLangCombo"))
        return FilterControl::LangCombo;
    if (Obj->inherits("TQoFiltreDateEdit"))
        return FilterControl::DateEdit;
    if (Obj->inherits("TQoFiltreCalcEdit"))
        return FilterControl::CalcEdit;
    return FilterControl::None;
}

// The components Owner owns; a frame's inside is walked in its place, and the frame itself is visited too
// when WithFrames.
void filterWalk(QObject* Owner, bool WithFrames, const std::function<void(QObject*)>& Visit)
{
    for (QObject* comp : ui::components(Owner)) {
        if (qobject_cast<TFrame*>(comp)) {
            filterWalk(comp, WithFrames, Visit);
            if (!WithFrames)
                continue;
        }
        Visit(comp);
    }
}

bool filterIsDropDownList(const QObject* Combo)
{
    return ui::GetPropValue(Combo, QStringLiteral("Style")).toInt() == csDropDownList;
}

// The placeholder a date edit shows for "today": 11, 11, 1111 with the date separator.
QString filterTodayPlaceholder()
{
    const QString sep(FormatSettings.DateSeparator);
    return QStringLiteral("11") + sep + QStringLiteral("11") + sep + QStringLiteral("1111");
}

// A stored number: first as written (SQL number text, "." decimals), then in the user's format; 0 otherwise.
double filterStoredNumber(const QString& Text)
{
    bool ok = false;
    const double sql = QLocale::c().toDouble(Text.trimmed(), &ok);
    if (ok)
        return sql;
    double value = 0;
    return TryStrToFloat(Text.trimmed(), value) ? value : 0;
}

// The widget that holds the custom filter boxes of ParentC, with a top-aligned vertical layout.
QVBoxLayout* customFilterLayout(QWidget* ParentC)
{
    QWidget* host = ParentC;
    if (auto* area = qobject_cast<QScrollArea*>(ParentC)) {
        if (!area->widget()) {
            auto* content = new QWidget;
            area->setWidget(content);
            area->setWidgetResizable(true);
        }
        host = area->widget();
    }
    auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
    if (!layout && !host->layout()) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        layout->setAlignment(Qt::AlignTop);
    }
    return layout;
}

QWidget* customFilterHost(QWidget* ParentC)
{
    auto* area = qobject_cast<QScrollArea*>(ParentC);
    return area && area->widget() ? area->widget() : ParentC;
}

} // namespace

// ---------------------------------------------------------------- the sort page

QString TQoGenelCmp::GetOrigin(const QString& Origin) const
{
    QString result = Origin;
    return result.remove(u'"');
}

TsTabSheet* TQoGenelCmp::CreateFilterSortPage(TsPageControl* Page, int PageIndex, const TKeyPressEvent& KeyPress)
{
    if (!Page)
        return nullptr;
    auto* sheet = new TsTabSheet(Page);
    sheet->setObjectName(QStringLiteral("TabSIRA"));
    sheet->SetPageControl(Page);
    sheet->SetCaption(_(QStringLiteral("Sıralama")));
    if (PageIndex != -1)
        sheet->SetPageIndex(PageIndex);

    auto* frame = qobject_cast<QWidget*>(ui::CreateComponent(QStringLiteral("TFR_FiltreSiralama"), sheet));
    frame->setObjectName(QStringLiteral("FR_FilterSort1"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);
    if (ui::IsPublishedProp(frame, QStringLiteral("Align")))
        ui::SetPropValue(frame, QStringLiteral("Align"), QStringLiteral("alTop"));

    const SortControls controls = filterSortControls(*this, frame, QString());
    for (TCustomComboBox* combo : controls.Combos) {
        if (!combo)
            continue;
        combo->OnDropDown = [](QObject* Sender) { qo::ComboDropDown(Sender); };
        combo->OnKeyPress = KeyPress;
    }
    for (TsCheckBox* check : controls.Checks)
        if (check)
            check->OnKeyPress = KeyPress;
    return sheet;
}

void TQoGenelCmp::FFormSiraComboSirala(QObject* Combo) const
{
    auto* combo = qobject_cast<TCustomComboBox*>(Combo);
    const char* listName = combo ? filterParallelList(combo) : nullptr;
    if (!listName)
        return;
    const QStringList captions = combo->Items().ToStringList();
    const QStringList values = filterPropList(combo, listName);
    const QString joint = QStringLiteral("/*");
    QStringList pairs;
    for (int i = 0; i < captions.size(); ++i)
        pairs << captions[i] + joint + (i < values.size() ? values[i] : QString());
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList sortedCaptions, sortedValues;
    for (const QString& pair : pairs) {
        const qsizetype at = pair.indexOf(joint);
        sortedCaptions << pair.left(at);
        sortedValues << pair.mid(at + joint.size());
    }
    const int index = combo->ItemIndex();
    combo->Items().Assign(sortedCaptions);
    filterSetList(combo, listName, sortedValues);
    combo->SetItemIndex(index < sortedCaptions.size() ? index : -1);
}

void TQoGenelCmp::FFormSiralamaComboAktar(TDataSet* Ds, const QList<TCustomComboBox*>& Combos)
{
    if (Combos.isEmpty() || !Combos.first() || !Ds)
        return;
    for (TCustomComboBox* combo : Combos) {
        if (!combo)
            continue;
        combo->Items().BeginUpdate();
        combo->Items().Clear();
        filterSetList(combo, "FieldList", QStringList());
    }
    QStringList tables;
    for (int i = 0; i < Ds->FieldCount(); ++i) {
        const QString origin = Ds->Fields()[i]->Origin();
        if (origin.trimmed().isEmpty())
            continue;
        const QString table = GetOrigin(origin).section(u'.', 0, 0);
        if (!tables.contains(table))
            tables << table;
    }
    QStringList captions, entries;
    for (int i = 0; i < Ds->FieldCount(); ++i) {
        TField* field = Ds->Fields()[i];
        if (field->Origin().trimmed().isEmpty() || field->DataType() == ftBlob || field->DataType() == ftMemo)
            continue;
        const QString entry = GetOrigin(field->Origin());
        QString caption = tables.size() < 2
                              ? _(entry)
                              : _(entry) + QStringLiteral(" (") + _(entry.section(u'.', 0, 0)) + u')';
        if (caption.contains(QLatin1String("OZELALANTANIM_")) && OzelAlanQuery) {
            const QString code = field->FieldName().section(u'_', 1);
            bool numeric = false;
            const int number = code.toInt(&numeric);
            if (OzelAlanQuery->Locate(QStringLiteral("BLKODU"), numeric ? QVariant(number) : QVariant(code)))
                caption = OzelAlanQuery->FieldByName(QStringLiteral("BASLIK"))->AsString();
        }
        captions << caption;
        entries << entry;
    }
    TCustomComboBox* first = Combos.first();
    first->Items().Assign(captions);
    filterSetList(first, "FieldList", entries);
    FFormSiraComboSirala(first);
    QStringList sortedCaptions = first->Items().ToStringList();
    QStringList sortedEntries = filterPropList(first, "FieldList");
    sortedCaptions.prepend(_(QStringLiteral("Yok")));
    sortedEntries.prepend(QString());
    for (TCustomComboBox* combo : Combos) {
        if (!combo)
            continue;
        combo->Items().Assign(sortedCaptions);
        filterSetList(combo, "FieldList", sortedEntries);
        combo->Items().EndUpdate();
    }
}

void TQoGenelCmp::FFormSiralamaKaydet(QObject* Container, const QList<TCustomComboBox*>& Combos,
                                     const QList<TsCheckBox*>& Checks, const QString& Prefix)
{
    SortRecord record;
    record.Key = sortKey(Container, Prefix);
    for (int k = 0; k < 5; ++k) {
        record.Fields[size_t(k)] = filterChosenEntry(Combos.value(k)).left(kSortFieldSize);
        record.Descending[size_t(k)] = Checks.value(k) && Checks.value(k)->Checked();
    }
    const QString fileName = IniDizini() + QStringLiteral("FilterSort.Ini");
    QByteArray file = sortReadFile(fileName);
    const int target = sortFindRecord(file, record.Key);
    const QByteArray bytes = sortEncode(record);
    if (target >= 0)
        file.replace(qsizetype(target) * kSortRecordSize, kSortRecordSize, bytes);
    else // after the last whole record: a trailing partial record gives its place
        file = file.left(file.size() / kSortRecordSize * kSortRecordSize) + bytes;
    rtl::saveFileAtomically(fileName, file);
}

void TQoGenelCmp::FFormSiralamaYukle(QObject* Container, const QList<TCustomComboBox*>& Combos,
                                    const QList<TsCheckBox*>& Checks, const QString& Prefix)
{
    const QByteArray file = sortReadFile(IniDizini() + QStringLiteral("FilterSort.Ini"));
    const int found = sortFindRecord(file, sortKey(Container, Prefix));
    if (found < 0) {
        for (TCustomComboBox* combo : Combos)
            if (combo)
                combo->SetItemIndex(combo->Items().Count() > 0 ? 0 : -1);
        for (TsCheckBox* check : Checks)
            if (check)
                check->SetChecked(false);
        return;
    }
    const SortRecord record = sortDecode(file.constData() + qsizetype(found) * kSortRecordSize);
    for (int k = 0; k < 5; ++k) {
        if (TCustomComboBox* combo = Combos.value(k)) {
            const QStringList entries = filterPropList(combo, "FieldList");
            const int index = int(entries.indexOf(record.Fields[size_t(k)]));
            combo->SetItemIndex(index < combo->Items().Count() ? index : -1);
        }
        if (TsCheckBox* check = Checks.value(k))
            check->SetChecked(record.Descending[size_t(k)]);
    }
}

QString TQoGenelCmp::FFormSiralamaSQLAktar(QWidget* Form, TDataSet* Ds, const QString& Prefix)
{
    if (!Form)
        return {};
    const SortControls controls = filterSortControls(*this, filterSortContainer(Form), Prefix);
    if (!controls.Combos.first())
        return {};
    QString text;
    QStringList items; // each field once
    for (int k = 0; k < 5; ++k) {
        TCustomComboBox* combo = controls.Combos[k];
        if (!combo || combo->ItemIndex() <= 0)
            continue;
        const QString entry = filterChosenEntry(combo);
        if (entry.trimmed().isEmpty() || items.contains(entry))
            continue;
        items << entry;
        text += u' ' + entry;
        if (controls.Checks[k] && controls.Checks[k]->Checked())
            text += QStringLiteral(" DESC");
        text += u',';
    }
    text.chop(1);
    if (text.trimmed().isEmpty())
        return {};
    const QString clause = QStringLiteral("ORDER BY ") + text;
    if (auto* temp = qobject_cast<TQoTempData*>(Ds))
        temp->QO_SQL().Add(clause);
    else if (auto* ad = qobject_cast<TQoAdQuery*>(Ds))
        ad->SQL().Add(clause);
    else if (auto* ib = qobject_cast<TQoIBQuery*>(Ds))
        ib->SQL().Add(clause);
    return clause;
}

void TQoGenelCmp::FFormAyarKaydet(QWidget* Form, const QString& Prefix)
{
    if (!Form)
        return;
    QObject* container = filterSortContainer(Form);
    if (FindComponent(container, QStringLiteral("ComboSIRA1"))) {
        const SortControls controls = filterSortControls(*this, container, QString());
        FFormSiralamaKaydet(container, controls.Combos, controls.Checks, Prefix);
    }
    FFormOzellestirmeKaydet(Form, Prefix);
    FFormOzelKriterKaydet(Form);
    FFormFiltreFree(Form);
}

void TQoGenelCmp::FFormAyarYukle(QWidget* Form, const QStringList& Tables, const QStringList& FilterGroups,
                                TDataSet* Ds, const TKeyPressEvent& KeyPress, const QString& Prefix)
{
    if (!Form)
        return;
    QObject* container = filterSortContainer(Form);
    TCustomComboBox* sortCombo = nullptr;
    if (FindComponent(container, QStringLiteral("ComboSIRA1"))) {
        const SortControls controls = filterSortControls(*this, container, QString());
        sortCombo = controls.Combos.first();
        FFormSiralamaComboAktar(Ds, controls.Combos);
        FFormSiralamaYukle(container, controls.Combos, controls.Checks, Prefix);
    }
    FFormOzelKriterYukle(Form, sortCombo, Tables, Ds, KeyPress, FilterGroups);
    FFormOzellestirmeYukle(Form, Prefix);
    if (QObject* popup = FQoFFormExtPopup.data())
        QMetaObject::invokeMethod(popup, "VarsayilanKriterYukle", Qt::DirectConnection, Q_ARG(QWidget*, Form));
}

// ---------------------------------------------------------------- custom filters

void TQoGenelCmp::FFormOzelFiltreCreate(const QString& GoruntuAdi, const QString& FieldName, TFieldType FieldTyp,
                                       QWidget* ParentC, const TKeyPressEvent& KeyPress, const QString& FiltreGrubu)
{
    if (!ParentC)
        return;
    const QString field = QString(FieldName).replace(u'.', u'_');
    const bool text = FieldTyp == ftString || FieldTyp == ftSmallint || FieldTyp == ftWideString;
    const bool number = FieldTyp == ftInteger || FieldTyp == ftFloat || FieldTyp == ftLargeint;
    const bool withDate = FieldTyp == ftDate || FieldTyp == ftTimeStamp;
    const bool withTime = FieldTyp == ftTime || FieldTyp == ftTimeStamp;

    QStringList firstNames;
    if (text)
        firstNames << QStringLiteral("QoFiltre_") + field;
    else if (number)
        firstNames << QStringLiteral("QoFiltreCalc_") + field + QStringLiteral("_1");
    else if (withDate || withTime)
        firstNames << QStringLiteral("QoFiltreD_") + field + QStringLiteral("_1")
                   << QStringLiteral("QoFiltreT_") + field + QStringLiteral("_1");
    if (QWidget* form = ui::GetParentForm(ParentC)) {
        bool exists = false;
        filterWalk(form, true, [&](QObject* comp) {
            for (const QString& name : firstNames)
                if (comp->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    exists = true;
        });
        if (exists)
            return;
    }

    QVBoxLayout* layout = customFilterLayout(ParentC);
    const int width = ParentC->width();
    auto* box = new TsGroupBox(customFilterHost(ParentC));
    box->setTitle(GoruntuAdi);
    QFont boxFont = box->font();
    boxFont.setBold(true);
    box->setFont(boxFont);
    QPalette boxPalette = box->palette();
    boxPalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // navy
    box->setPalette(boxPalette);
    box->setFixedHeight(text || !(number || withDate || withTime) ? 45 : 63);
    ui::SetComponentTag(box, 1111);
    if (layout)
        layout->addWidget(box);
    box->setVisible(true);

    const auto makeEdit = [&](const char* className, const QString& name, int left, int top, int editWidth) {
        auto* edit = qobject_cast<QWidget*>(ui::CreateComponent(QLatin1String(className), box));
        edit->setObjectName(name);
        QFont font = box->font();
        font.setBold(false);
        edit->setFont(font);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
        edit->setGeometry(left, top, std::max(editWidth, 20), edit->sizeHint().height());
        ui::SetPropValue(edit, QStringLiteral("F_FieldName"), FieldName);
        ui::SetPropValue(edit, QStringLiteral("F_Customized"), true);
        ui::SetPropValue(edit, QStringLiteral("F_FiltreGrubu"), FiltreGrubu);
        if (auto* keys = qobject_cast<TCustomEdit*>(edit))
            keys->OnKeyPress = KeyPress;
        edit->setVisible(true);
        return edit;
    };

    if (text) {
        QWidget* edit = makeEdit("TQoFiltreEdit", QStringLiteral("QoFiltre_") + field, 10, 15, width - 40);
        ui::SetPropValue(edit, QStringLiteral("F_Collate"), DBCollate());
        ui::SetPropValue(edit, QStringLiteral("Text"), QString());
        ui::SetComponentTag(edit, 1112);
        if (FieldTyp == ftSmallint) {
            filterSetEnumKey(edit, "F_FieldType", "ftInteger");
            if (auto* line = qobject_cast<QLineEdit*>(edit))
                line->setAlignment(Qt::AlignRight);
        }
    } else if (number) {
        for (int bound = 1; bound <= 2; ++bound) {
            QWidget* edit = makeEdit("TQoFiltreCalcEdit", QStringLiteral("QoFiltreCalc_%1_%2").arg(field).arg(bound), 10,
                                     bound == 1 ? 15 : 38, width - 40);
            ui::SetPropValue(edit, QStringLiteral("F_FilterType"), bound == 1 ? 5 : 4);
            ui::SetPropValue(edit, QStringLiteral("Value"), 0.0);
            ui::SetPropValue(edit, QStringLiteral("DecimalPlacesAlwaysShown"), true);
            ui::SetPropValue(edit, QStringLiteral("FormatOnEditing"), true);
            ui::SetPropValue(edit, QStringLiteral("ShowButton"), false);
            ui::SetPropValue(edit, QStringLiteral("DecimalPlaces"), FieldTyp == ftFloat ? 2 : 0);
            if (FieldTyp == ftFloat)
                ui::SetPropValue(edit, QStringLiteral("DisplayFormat"), QStringLiteral(",0.00"));
            if (bound == 1)
                ui::SetComponentTag(edit, 1112);
        }
    } else if (withDate || withTime) {
        for (int bound = 1; bound <= 2; ++bound) {
            const int top = bound == 1 ? 15 : 38;
            const int filterType = bound == 1 ? 5 : 4;
            QWidget* dateEdit = nullptr;
            QWidget* timeEdit = nullptr;
            if (withDate) {
                dateEdit = makeEdit("TQoFiltreDateEdit", QStringLiteral("QoFiltreD_%1_%2").arg(field).arg(bound), 10, top,
                                    width - (withTime ? 90 : 40));
                ui::SetPropValue(dateEdit, QStringLiteral("F_FilterType"), filterType);
                ui::SetPropValue(dateEdit, QStringLiteral("Date"), 0.0);
                ui::SetPropValue(dateEdit, QStringLiteral("DatabaseType"), int(DatabaseType()));
                ui::SetPropValue(dateEdit, QStringLiteral("F_FieldType"), int(DBDateType));
                if (bound == 1)
                    ui::SetComponentTag(dateEdit, 1112);
            }
            if (withTime) {
                timeEdit = makeEdit("TQoFiltreTimeEdit", QStringLiteral("QoFiltreT_%1_%2").arg(field).arg(bound),
                                    dateEdit ? width - 75 : 10, top, dateEdit ? 45 : width - 45);
                ui::SetPropValue(timeEdit, QStringLiteral("F_FilterType"), filterType);
                ui::SetPropValue(timeEdit, QStringLiteral("Time"), 1.0);
                if (bound == 1 && !dateEdit)
                    ui::SetComponentTag(timeEdit, 1112);
            }
            if (dateEdit && timeEdit) {
                ui::SetPropValue(dateEdit, QStringLiteral("F_QoFltTimeEdit"), QVariant::fromValue<QObject*>(timeEdit));
                ui::SetPropValue(timeEdit, QStringLiteral("F_QoFltDateEdit"), QVariant::fromValue<QObject*>(dateEdit));
            }
        }
    }

    // Lay the new box out at once.
    if (layout)
        layout->activate();
    if (auto* area = qobject_cast<QScrollArea*>(ParentC)) {
        area->verticalScrollBar()->setValue(1);
        area->verticalScrollBar()->setValue(0);
    }
    ParentC->update();
}

void TQoGenelCmp::FFormOzelKriterKaydet(QWidget* Form)
{
    if (!Form)
        return;
    const QString className = filterClassName(Form);
    if (FindComponent(Form, QStringLiteral("SCRL_OZEL"))) {
        TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustField.ini"));
        ini.EraseSection(className);
        for (QObject* comp : ui::components(Form))
            if (ui::ComponentTag(comp) == 1112 && ui::IsPublishedProp(comp, QStringLiteral("F_FieldName")))
                ini.WriteString(className, comp->objectName(), filterPropString(comp, "F_FieldName"));
        ini.UpdateFile();
        return;
    }
    auto* combo = qobject_cast<TCustomComboBox*>(FindComponent(Form, QStringLiteral("ComboOZEL")));
    if (!combo || combo->ItemIndex() < 0)
        return;
    TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter.ini"));
    ini.WriteString(className, QStringLiteral("Value"), filterChosenEntry(combo));
    ini.UpdateFile();
}

void TQoGenelCmp::FFormOzelKriterYukle(QWidget* Form, TCustomComboBox* Combo, const QStringList& Tables, TDataSet* Ds,
                                      const TKeyPressEvent& KeyPress, const QStringList& FilterGroups)
{
    if (!Form)
        return;
    const QString className = filterClassName(Form);
    if (auto* scroll = qobject_cast<QWidget*>(FindComponent(Form, QStringLiteral("SCRL_OZEL")))) {
        if (!Combo || !Ds)
            return;
        TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustField.ini"));
        TStringList lines;
        ini.ReadSectionValues(className, lines);
        const QStringList entries = filterPropList(Combo, "FieldList");
        for (int i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Strings(i);
            const QString value = line.mid(line.indexOf(u'=') + 1);
            const qsizetype tableIndex = Tables.indexOf(value.section(u'.', 0, 0));
            const QString group = tableIndex >= 0 ? FilterGroups.value(tableIndex) : QString();
            TField* field = nullptr;
            for (int f = 0; f < Ds->FieldCount() && !field; ++f)
                if (GetOrigin(Ds->Fields()[f]->Origin()).compare(GetOrigin(value), Qt::CaseInsensitive) == 0)
                    field = Ds->Fields()[f];
            const int item = int(entries.indexOf(value));
            if (!field || item < 0 || item >= Combo->Items().Count())
                continue;
            FFormOzelFiltreCreate(Combo->Items().Strings(item), value, field->DataType(), scroll, KeyPress, group);
        }
        return;
    }
    auto* combo = qobject_cast<TCustomComboBox*>(FindComponent(Form, QStringLiteral("ComboOZEL")));
    if (!combo)
        return;
    try {
        if (Combo) {
            QStringList captions = Combo->Items().ToStringList();
            QStringList entries = filterPropList(Combo, "FieldList");
            if (!captions.isEmpty())
                captions.removeFirst();
            if (!entries.isEmpty())
                entries.removeFirst();
            combo->Items().Assign(captions);
            filterSetList(combo, "FieldList", entries);
        }
        TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter.ini"));
        const QString stored = ini.ReadString(className, QStringLiteral("Value"), QString());
        const int index = int(filterPropList(combo, "FieldList").indexOf(stored));
        combo->SetItemIndex(index < combo->Items().Count() ? index : -1);
        if (combo->OnChange)
            combo->OnChange(Form);
    } catch (...) {
        // The stored criterion is a convenience: the form opens without it.
    }
}

void TQoGenelCmp::FFormOzellestirmeKaydet(QWidget* Form, const QString& FileEkParam)
{
    if (!Form || filterPropBool(Form, "NesneOzellestirmeYuklendi"))
        return;
    const QString className = filterClassName(Form);
    const QString separators = className + QStringLiteral("_Ayirac");
    TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter%1.ini").arg(FileEkParam));
    ini.EraseSection(className);
    ini.EraseSection(separators);
    filterWalk(Form, true, [&](QObject* comp) {
        const FilterControl kind = filterControlKind(comp);
        if (kind == FilterControl::None || kind == FilterControl::LangCombo)
            return;
        if (filterPropBool(comp, "F_Customized") && ui::IsPublishedProp(comp, QStringLiteral("F_FilterType")))
            ini.WriteInteger(className, comp->objectName(), ui::GetPropValue(comp, QStringLiteral("F_FilterType")).toInt());
        if (ui::IsPublishedProp(comp, QStringLiteral("F_Ayirac"))) {
            const QChar separator = ui::GetPropValue(comp, QStringLiteral("F_Ayirac")).toChar();
            if (separator.unicode() != 0)
                ini.WriteInteger(separators, comp->objectName(), separator.unicode());
        }
    });
    ini.UpdateFile();
}

void TQoGenelCmp::FFormOzellestirmeYukle(QWidget* Form, const QString& FileEkParam)
{
    if (!Form)
        return;
    const QString className = filterClassName(Form);
    const QString separators = className + QStringLiteral("_Ayirac");
    const TMemIniFile ini(IniDizini() + QStringLiteral("FilterCustCriter%1.ini").arg(FileEkParam));
    if (!ini.SectionExists(className))
        return;
    filterWalk(Form, true, [&](QObject* comp) {
        const FilterControl kind = filterControlKind(comp);
        if (kind == FilterControl::None || kind == FilterControl::LangCombo || !filterPropBool(comp, "F_Customized"))
            return;
        try {
            const QString name = comp->objectName();
            const bool textFilter = kind == FilterControl::Edit || kind == FilterControl::ComboBox;
            const int value = ini.ReadInteger(className, name, INT_MIN);
            bool take = value != INT_MIN && filterEnumHolds(comp, "F_FilterType", value);
            int filterType = value;
            if (textFilter) {
                take = take && (value < 10 || value > 12);
                if (!Yetki_SQLLikeYY && (value == 8 || value == 9))
                    filterType = value - 2;
            } else {
                take = take && (value < 6 || value > 8);
            }
            if (take)
                ui::SetPropValue(comp, QStringLiteral("F_FilterType"), filterType);
            if (textFilter && ui::IsPublishedProp(comp, QStringLiteral("F_Ayirac"))) {
                const int code = ini.ReadInteger(separators, name, 0);
                if (code > 0 && code <= 0xFFFF)
                    ui::SetPropValue(comp, QStringLiteral("F_Ayirac"), QChar(char16_t(code)));
            }
        } catch (const Exception&) {
            // A control that refuses its stored operator keeps its own.
        }
    });
}

void TQoGenelCmp::FFormFiltreFree(QWidget* Form)
{
    if (!Form)
        return;
    QList<QPointer<QObject>> boxes;
    for (QObject* comp : ui::components(Form))
        if (qobject_cast<TsGroupBox*>(comp) && ui::ComponentTag(comp) == 1111)
            boxes << comp;
    for (qsizetype i = boxes.size() - 1; i >= 0; --i)
        delete boxes[i].data();
}

// ---------------------------------------------------------------- saved criteria

void TQoGenelCmp::FFormPopupKriteriKaydet(QWidget* Form, const QString& IniFileName, const QString& SectionName)
{
    if (!Form)
        return;
    const QString prefix = filterPropString(Form, "FormPrefix");
    QString section = SectionName;
    if (!section.isEmpty()) {
        if (MesajYESNO(_(QStringLiteral("Seçilen kayıt değiştirilsin mi?")), 0, qo::MB_ICONQUESTION) != qo::IDYES)
            return;
    } else {
        TForm* main = ui::MainForm();
        QString name;
        if (!qo::InputQuery(main ? main->windowTitle() : QString(), _(QStringLiteral("Kayıt Adı")), name))
            return;
        if (name.trimmed().isEmpty()) {
            MesajBilgi(_(QStringLiteral("Geçersiz kayıt adı.")), 1);
            Abort();
        }
        section = filterClassName(Form) + prefix + u'|' + name;
    }

    TMemIniFile ini(IniFileName);
    // The set's "load on opening" mark (the extra popup's own key) outlives the new values.
    const QString markKey = QStringLiteral("DefaultChecked");
    const bool marked = ini.ValueExists(section, markKey);
    const QString mark = ini.ReadString(section, markKey, QString());
    ini.EraseSection(section);
    const auto writeText = [&](const QObject* comp, const QString& value) {
        if (!value.trimmed().isEmpty() && !comp->objectName().isEmpty())
            ini.WriteString(section, comp->objectName(), value);
    };
    filterWalk(Form, false, [&](QObject* comp) {
        try {
            switch (filterControlKind(comp)) {
            case FilterControl::Edit: writeText(comp, filterPropString(comp, "Text")); break;
            case FilterControl::ComboBox:
                if (filterIsDropDownList(comp))
                    ini.WriteInteger(section, comp->objectName(), ui::GetPropValue(comp, QStringLiteral("ItemIndex")).toInt());
                else
                    writeText(comp, filterPropString(comp, "Text"));
                break;
            case FilterControl::LangCombo:
                ini.WriteInteger(section, comp->objectName(), ui::GetPropValue(comp, QStringLiteral("ItemIndex")).toInt());
                break;
            case FilterControl::CalcEdit: {
                const double value = ui::GetPropValue(comp, QStringLiteral("Value")).toDouble();
                if (value > 0)
                    writeText(comp, SQLSayiCevir(value));
                break;
            }
            case FilterControl::DateEdit:
                if (filterPropString(comp, "Text") == filterTodayPlaceholder())
                    writeText(comp, QStringLiteral("Date"));
                else
                    writeText(comp, FloatToStr(ui::GetPropValue(comp, QStringLiteral("Date")).toDouble()));
                break;
            case FilterControl::None: break;
            }
        } catch (const Exception&) {
            // A control that cannot be read is left out of the set.
        }
    });
    if (marked)
        ini.WriteString(section, markKey, mark);
    ini.UpdateFile();
    FFormOzellestirmeKaydet(Form, QStringLiteral("2"));
}

void TQoGenelCmp::FFormPopupKriteriYukle(QWidget* Form, const QString& IniFileName, const QString& SectionName)
{
    if (!Form)
        return;
    const TMemIniFile ini(IniFileName);
    TStringList keys;
    ini.ReadSection(SectionName, keys);
    if (auto* clear = qobject_cast<QAction*>(FindComponent(Form, QStringLiteral("TemizleA"))))
        clear->trigger();
    for (int i = 0; i < keys.Count(); ++i) {
        const QString key = keys.Strings(i);
        QObject* comp = FindComponent(Form, key);
        if (!comp)
            continue;
        try {
            switch (filterControlKind(comp)) {
            case FilterControl::Edit:
                ui::SetPropValue(comp, QStringLiteral("Text"), ini.ReadString(SectionName, key, QString()));
                break;
            case FilterControl::ComboBox:
                if (filterIsDropDownList(comp))
                    ui::SetPropValue(comp, QStringLiteral("ItemIndex"), ini.ReadInteger(SectionName, key, 0));
                else
                    ui::SetPropValue(comp, QStringLiteral("Text"), ini.ReadString(SectionName, key, QString()));
                break;
            case FilterControl::LangCombo:
                ui::SetPropValue(comp, QStringLiteral("ItemIndex"),
                                 ini.ReadInteger(SectionName, key,
                                                 ui::GetPropValue(comp, QStringLiteral("F_ItemIndex")).toInt()));
                break;
            case FilterControl::CalcEdit:
                ui::SetPropValue(comp, QStringLiteral("Value"),
                                 filterStoredNumber(ini.ReadString(SectionName, key, QStringLiteral("0"))));
                break;
            case FilterControl::DateEdit: {
                const QString stored = ini.ReadString(SectionName, key, QStringLiteral("0"));
                const double date = stored == QLatin1String("Date") ? double(Date()) : StrToFloatDef(stored, 0);
                ui::SetPropValue(comp, QStringLiteral("Date"), date);
                break;
            }
            case FilterControl::None: break;
            }
        } catch (const Exception&) {
            // A value the control refuses leaves it as the clear action left it.
        }
    }
    FFormOzellestirmeYukle(Form, QStringLiteral("2"));
    if (ui::IsPublishedProp(Form, QStringLiteral("NesneOzellestirmeYuklendi")))
        ui::SetPropValue(Form, QStringLiteral("NesneOzellestirmeYuklendi"), true);
}

void TQoGenelCmp::FFormRasgeleVeriDoldur(QWidget* AForm)
{
    if (!AForm)
        return;
    QRandomGenerator& random = *QRandomGenerator::global();
    for (QObject* comp : ui::components(AForm)) {
        switch (filterControlKind(comp)) {
        case FilterControl::Edit: ui::SetPropValue(comp, QStringLiteral("Text"), QStringLiteral("123")); break;
        case FilterControl::ComboBox:
            ui::SetPropValue(comp, QStringLiteral("Text"), QStringLiteral("123"));
            if (filterIsDropDownList(comp))
                ui::SetPropValue(comp, QStringLiteral("ItemIndex"), 1);
            break;
        case FilterControl::CalcEdit:
            ui::SetPropValue(comp, QStringLiteral("Value"), double(random.bounded(1, 100)));
            break;
        case FilterControl::DateEdit:
            ui::SetPropValue(comp, QStringLiteral("Date"), double(Date()) - random.bounded(1, 101));
            break;
        default: break;
        }
    }
}
