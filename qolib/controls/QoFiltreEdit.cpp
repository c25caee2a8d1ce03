#include "QoFiltreEdit.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "QoSqlQuote.h"
#include "SysUtils.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The comparison of the date, time, number and value-list filters; empty for the three value-less types.
QString comparison(TDateFilterType t)
{
    static const char* const ops[] = {"=", "<", ">", "<>", "<=", ">="};
    return t >= dftEsit && t <= dftBuyukEsit ? QString::fromLatin1(ops[t]) : QString();
}

// The conditions of the value-less types over expr; empty for the comparisons.
QString nullTestCode(const QString& expr, TDateFilterType t)
{
    switch (t) {
    case dftIsNull:
        return QStringLiteral(" AND ") + expr + QStringLiteral(" IS NULL");
    case dftIsNotNull:
        return QStringLiteral(" AND ") + expr + QStringLiteral(" IS NOT NULL");
    case dftEmpty:
        return QStringLiteral(" AND COALESCE(") + expr + QStringLiteral(",0)=0");
    default:
        return {};
    }
}

// A control's fragment as a ready-SQL criterion without its leading " AND"; nullptr for no condition.
std::unique_ptr<TQoFilterServiceCriteria> codeCriteria(const QString& code)
{
    if (code.trimmed().isEmpty())
        return nullptr;
    return MakeFilterCriteria(QString(), code.mid(4), QString(), ftSQLCode);
}

bool isPlainIdentifier(const QString& s)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(s).hasMatch();
}

// F_SQLCode with "%c" and "%v" (any case) filled in one pass; false in ok when the text cannot be put in.
QString fillSqlCode(const QString& code, const QString& text, const QString& collate, int dialect, bool& ok)
{
    ok = true;
    const QString collation = isPlainIdentifier(collate) ? QStringLiteral(" COLLATE ") + collate : QString();
    QString out;
    bool inLiteral = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1].toLower() : QChar();
        if (c == u'%' && next == u'v') {
            if (inLiteral) {
                out += QuoteSqlInner(text, dialect);
            } else if (IsNumericStr(text.trimmed())) {
                out += text.trimmed();
            } else {
                ok = false;
                return {};
            }
            ++i;
        } else if (c == u'%' && next == u'c') {
            out += collation;
            ++i;
        } else {
            if (c == u'\'')
                inLiteral = !inLiteral; // a doubled apostrophe closes and opens again
            out += c;
        }
    }
    return out;
}

void assignLines(TStringList& list, const QStringList& lines)
{
    list.Clear();
    for (const QString& line : lines)
        list.Add(line);
}

QString replaceValue(QString code, const QString& value)
{
    return code.replace(QStringLiteral("%v"), value, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- TQoFiltreEdit

TQoFiltreEdit::TQoFiltreEdit(QWidget* AOwner) : TQoBtnEdit(AOwner)
{
    SetShowButton(false);
    SetButtonWidth(0);
    Button()->setCursor(Qt::PointingHandCursor);
    // A filter keeps line breaks that code puts into its text (only a paste drops them), so the base
    // edit's removal on every text change is taken off; the text follows into SyncEdit instead.
    disconnect(this, &QLineEdit::textChanged, this, nullptr);
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        if (TQoFiltreEdit* sync = SyncEdit())
            sync->SetText(Text());
    });
}

QString TQoFiltreEdit::GetTanim() const
{
    return QStringLiteral("Süzgeç metin kutusu");
}

void TQoFiltreEdit::SetSyncEdit(TQoFiltreEdit* Value)
{
    FSyncEdit = Value == this ? nullptr : Value;
}

void TQoFiltreEdit::KeyPress(QChar& Key)
{
    TQoBtnEdit::KeyPress(Key);
    if (F_FieldType == QoEdit::ftInteger && !Key.isNull() && Key != QChar(8) && Key != QChar(13) &&
        !(Key >= u'0' && Key <= u'9'))
        Key = QChar();
}

QString TQoFiltreEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu))
        return {};
    const QString text = Text();
    if (!F_SQLCode.trimmed().isEmpty() && !text.trimmed().isEmpty()) {
        bool ok = false;
        const QString code = fillSqlCode(F_SQLCode, text, F_Collate, DatabaseType, ok);
        return ok ? u' ' + code : QString();
    }
    return BuildFilterCode(FieldFor(FieldName), text.trimmed(), QString(F_Ayirac), F_Collate, F_FieldType,
                           F_FilterType, F_UpperType, DatabaseType);
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreEdit::GetFilterCodeEx(const QString& FieldName,
                                                                         const QString& FilterGroup)
{
    if (!Answers(FilterGroup))
        return nullptr;
    const QString text = Text();
    if (!F_SQLCode.trimmed().isEmpty() && !text.trimmed().isEmpty())
        return MakeFilterCriteria(QString(), replaceValue(F_SQLCode, AnsiLowerCase(text)),
                                  QString(), ftSQLCode);
    return MakeFilterCriteria(FieldFor(FieldName), text, QString(F_Ayirac), F_FilterType);
}

// ---------------------------------------------------------------- TQoFiltreComboBox

TQoFiltreComboBox::TQoFiltreComboBox(QWidget* AOwner) : TsComboBox(AOwner) {}

QString TQoFiltreComboBox::GetTanim() const
{
    return QStringLiteral("Süzgeç açılır kutusu");
}

void TQoFiltreComboBox::SetValuesText(const QStringList& Value)
{
    assignLines(FValues, Value);
}

QString TQoFiltreComboBox::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu))
        return {};
    if (F_SQLCode) {
        const int index = ItemIndex();
        if (index >= 0 && index < FValues.Count() && !FValues[index].trimmed().isEmpty())
            return QStringLiteral(" AND ") + FValues[index];
        return {};
    }
    return BuildFilterCode(FieldFor(FieldName), Text(), QString(F_Ayirac), F_Collate, QoEdit::FtString, F_FilterType,
                           F_UpperType, 0);
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreComboBox::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup)
{
    if (!Answers(FilterGroup))
        return nullptr;
    if (F_SQLCode) {
        const int index = ItemIndex();
        return index < 0 ? nullptr : MakeFilterCriteria(QString(), FValues.Strings(index), QString(), ftSQLCode);
    }
    return MakeFilterCriteria(FieldFor(FieldName), Text(), QString(F_Ayirac), F_FilterType);
}

// ---------------------------------------------------------------- TQoFiltreLangCombo

TQoFiltreLangCombo::TQoFiltreLangCombo(QWidget* AOwner) : TsComboBox(AOwner) {}

QString TQoFiltreLangCombo::GetTanim() const
{
    return QStringLiteral("Değer listeli süzgeç açılır kutusu");
}

void TQoFiltreLangCombo::SetValuesText(const QStringList& Value)
{
    assignLines(FValues, Value);
}

QString TQoFiltreLangCombo::GetValue() const
{
    const int index = ItemIndex();
    return index < 0 ? QString() : FValues.Strings(index);
}

void TQoFiltreLangCombo::SetValue(const QString& Value, int DefIndex)
{
    for (int i = 0; i < FValues.Count(); ++i) {
        if (FValues[i].compare(Value, Qt::CaseInsensitive) == 0) { // values are SQL values and column names
            SetItemIndex(i);
            return;
        }
    }
    if (DefIndex >= 0)
        SetItemIndex(DefIndex);
}

QString TQoFiltreLangCombo::FiltreKoduBul(const QString& Value, const QString& FieldName) const
{
    switch (F_FilterType) {
    case dftEsit:
        return FieldName + QStringLiteral(" IN(") + Value + u')';
    case dftIsNull:
        return FieldName + QStringLiteral(" IS NULL");
    case dftIsNotNull:
        return FieldName + QStringLiteral(" IS NOT NULL");
    default:
        return FieldName + comparison(F_FilterType) + (F_FilterType == dftEmpty ? QString() : Value);
    }
}

namespace {

// The Values entry of the combo's chosen item when the field, the item's text and the entry are all not
// blank; else the empty text. Raises the list's index error when Values is shorter than the items.
QString chosenValue(TQoFiltreLangCombo& combo, const QString& field)
{
    const int index = combo.ItemIndex();
    if (field.trimmed().isEmpty() || index < 0 || combo.Items()[index].trimmed().isEmpty())
        return {};
    const QString value = combo.Values().Strings(index);
    return value.trimmed().isEmpty() ? QString() : value;
}

} // namespace

QString TQoFiltreLangCombo::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu) || F_FilterType == dftEmpty)
        return {};
    const QString field = FieldFor(FieldName);
    const QString value = chosenValue(*this, field);
    return value.isEmpty() ? QString() : QStringLiteral(" AND ") + FiltreKoduBul(value, field);
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreLangCombo::GetFilterCodeEx(const QString& FieldName,
                                                                              const QString& FilterGroup)
{
    if (!Answers(FilterGroup))
        return nullptr;
    const QString field = FieldFor(FieldName);
    const QString value = chosenValue(*this, field);
    return value.isEmpty() ? nullptr
                           : MakeFilterCriteria(field, value, QStringLiteral(","), DateFilterTypeToFilterType(F_FilterType));
}

// ---------------------------------------------------------------- TQoFiltreDateEdit

TQoFiltreDateEdit::TQoFiltreDateEdit(QWidget* AOwner) : TsCustomDateEdit(AOwner) {}

QString TQoFiltreDateEdit::GetTanim() const
{
    return QStringLiteral("Süzgeç tarih kutusu");
}

TQoFiltreTimeEdit* TQoFiltreDateEdit::F_QoFltTimeEdit() const
{
    return FTimeEdit.data();
}

void TQoFiltreDateEdit::SetF_QoFltTimeEdit(TQoFiltreTimeEdit* Value)
{
    FTimeEdit = Value;
}

QString TQoFiltreDateEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu))
        return {};
    const QString field = FieldFor(FieldName);
    if (field.trimmed().isEmpty())
        return {};
    TQoFiltreTimeEdit* timeEdit = F_QoFltTimeEdit();
    const bool withTime = timeEdit && timeEdit->HoldsTime();
    QString expr = field;
    if (!withTime && F_FieldType == dtTimeStamp) {
        if (DatabaseType == 0)
            expr = QStringLiteral("CAST(CAST(") + field + QStringLiteral(" AS DATE) AS TIMESTAMP)");
        else if (DatabaseType == 1)
            expr = QStringLiteral("DATEADD(DAY,DATEDIFF(DAY,0,") + field + QStringLiteral("),0)");
    }
    if (F_FilterType >= dftIsNull)
        return nullTestCode(expr, F_FilterType);
    // A text that holds no date is refused with the edit's own message, never taken for an empty filter.
    const double date = CheckedDate();
    if (date == 0)
        return {};
    if (withTime)
        return QStringLiteral(" AND ") + field + u' ' + comparison(F_FilterType) + u'\'' + FilterDateText(date) + u' ' +
               FilterTimeText(timeEdit->Time(), DatabaseType) + u'\'';
    return QStringLiteral(" AND ") + expr + comparison(F_FilterType) + u'\'' + FilterDateText(date) + u'\'';
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreDateEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup)
{
    return codeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---------------------------------------------------------------- TQoFiltreCalcEdit

TQoFiltreCalcEdit::TQoFiltreCalcEdit(QWidget* AOwner) : TJvCalcEdit(AOwner) {}

QString TQoFiltreCalcEdit::GetTanim() const
{
    return QStringLiteral("Süzgeç sayı kutusu");
}

QString TQoFiltreCalcEdit::FiltreKoduBul(const QString& Value) const
{
    const QString op = comparison(F_FilterType);
    return op.isEmpty() ? QString() : op + Value;
}

QString TQoFiltreCalcEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu))
        return {};
    const QString field = FieldFor(FieldName);
    if (field.trimmed().isEmpty())
        return {};
    if (F_FilterType >= dftIsNull)
        return nullTestCode(field, F_FilterType);
    if (Value() == 0)
        return {};
    QString number = FloatToStr(Value());
    number.replace(FormatSettings.DecimalSeparator, u'.');
    return QStringLiteral(" AND ") + field + FiltreKoduBul(number);
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreCalcEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup)
{
    return codeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---------------------------------------------------------------- TQoFiltreTimeEdit

TQoFiltreTimeEdit::TQoFiltreTimeEdit(QWidget* AOwner) : TQoTimeEdit(AOwner) {}

QString TQoFiltreTimeEdit::GetTanim() const
{
    return QStringLiteral("Süzgeç saat kutusu");
}

QString TQoFiltreTimeEdit::GetFilterCode(const QString& FieldName, const QString& FiltreGrubu)
{
    if (!Answers(FiltreGrubu) || F_QoFltDateEdit())
        return {};
    QString field = FieldFor(FieldName);
    if (field.trimmed().isEmpty())
        return {};
    if (F_FieldType == dtTimeStamp && !field.contains(QLatin1String("CAST")) && !field.contains(QLatin1String("CONVERT")))
        field = QStringLiteral("#005") + field + QStringLiteral("#005");
    if (F_FilterType >= dftIsNull)
        return nullTestCode(field, F_FilterType);
    if (!HoldsTime())
        return {};
    return QStringLiteral(" AND ") + field + comparison(F_FilterType) + u'\'' + FilterTimeText(Time(), DatabaseType) +
           u'\'';
}

std::unique_ptr<TQoFilterServiceCriteria> TQoFiltreTimeEdit::GetFilterCodeEx(const QString& FieldName,
                                                                             const QString& FilterGroup)
{
    return codeCriteria(GetFilterCode(FieldName, FilterGroup));
}

// ---------------------------------------------------------------- TQoFiltreCustom

TQoFiltreCustom::TQoFiltreCustom(QObject* AOwner) : QObject(AOwner) {}

QString TQoFiltreCustom::GetTanim() const
{
    return QStringLiteral("Olay ile süzgeç koşulu veren bileşen");
}

QString TQoFiltreCustom::GetFilterCode(const QString& AFiltreGrubu)
{
    QString result;
    if (FilterEvent)
        FilterEvent(AFiltreGrubu, result);
    return result;
}
