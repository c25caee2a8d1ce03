#include "SpreadsheetImport.h"

#include "Bcd.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "FieldKinds.h"
#include "FormatSettings.h"
#include "QoExcel.h"
#include "ValueConvert.h"

#include <cmath>
#include <cstdlib>

namespace qo::grid {

namespace {

// Whole numbers of a 64-bit integer's range, as a double holds them.
constexpr double kInt64Bound = 9.2e18;

ImportedCell assign(const QVariant& Value)
{
    return {ImportedCell::Assign, Value, {}};
}

ImportedCell mismatch()
{
    return {ImportedCell::Mismatch, {}, {}};
}

bool blankText(const TQoExcelCell& Cell)
{
    return Cell.Kind == TQoExcelCell::ckText && Cell.Text.trimmed().isEmpty();
}

bool isDateKind(TQoExcelCell::TKind Kind)
{
    return Kind == TQoExcelCell::ckDate || Kind == TQoExcelCell::ckTime || Kind == TQoExcelCell::ckDateTime;
}

// A text cell in the program's way of writing numbers, as a decimal text ("-1234.5").
std::optional<QString> localNumberOf(const TQoExcelCell& Cell)
{
    return Cell.Kind == TQoExcelCell::ckText ? LocalNumberText(Cell.Text) : std::nullopt;
}

// A whole number within the field's range (a SMALLINT or INTEGER column takes less than 64 bits).
ImportedCell integerValue(qlonglong Value, const TField* Field)
{
    const auto* bounded = qobject_cast<const TIntegerField*>(Field);
    return bounded && !bounded->InRange(Value) ? mismatch() : assign(Value);
}

ImportedCell integerCell(const TQoExcelCell& Cell, const TField* Field)
{
    if (Cell.Kind == TQoExcelCell::ckNumber) {
        const double v = Cell.Value;
        if (!std::isfinite(v) || std::nearbyint(v) != v || std::fabs(v) >= kInt64Bound)
            return mismatch();
        return integerValue(qlonglong(v), Field);
    }
    const std::optional<QString> text = localNumberOf(Cell);
    if (!text)
        return mismatch();
    const qsizetype point = text->indexOf(u'.');
    // Decimals that are all zeros still make a whole number.
    if (point >= 0 && text->mid(point + 1).count(u'0') != text->size() - point - 1)
        return mismatch();
    bool ok = false;
    const qlonglong value = text->left(point < 0 ? text->size() : point).toLongLong(&ok);
    return ok ? integerValue(value, Field) : mismatch();
}

ImportedCell floatCell(const TQoExcelCell& Cell)
{
    if (Cell.Kind == TQoExcelCell::ckNumber)
        return std::isfinite(Cell.Value) ? assign(Cell.Value) : mismatch();
    const std::optional<QString> text = localNumberOf(Cell);
    bool ok = false;
    const double value = text ? text->toDouble(&ok) : 0.0;
    return ok && std::isfinite(value) ? assign(value) : mismatch();
}

int digitsOf(qint64 Value)
{
    quint64 magnitude = Value < 0 ? quint64(0) - quint64(Value) : quint64(Value);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

ImportedCell decimalCell(const TQoExcelCell& Cell, const db::DecimalField* Field)
{
    const int scale = Field->Size();
    std::optional<TBcd> value;
    if (Cell.Kind == TQoExcelCell::ckNumber) {
        if (std::isfinite(Cell.Value) && std::fabs(Cell.Value) * std::pow(10.0, scale) < kInt64Bound)
            value = TBcd::FromDouble(Cell.Value, scale);
    } else if (const std::optional<QString> text = localNumberOf(Cell)) {
        value = TBcd::FromString(*text, scale);
    }
    if (!value || (Field->Precision() > 0 && digitsOf(value->Unscaled) > Field->Precision()))
        return mismatch();
    return assign(QVariant::fromValue(*value));
}

ImportedCell dateCell(const TQoExcelCell& Cell, TFieldType Type)
{
    const bool dateOnly = Type == ftDate;
    const bool timeOnly = Type == ftTime;
    if (isDateKind(Cell.Kind)) {
        const bool fits = Cell.Kind == TQoExcelCell::ckDateTime || (Cell.Kind == TQoExcelCell::ckDate && !timeOnly) ||
                          (Cell.Kind == TQoExcelCell::ckTime && !dateOnly);
        return fits && std::isfinite(Cell.Value) ? assign(db::toQDateTime(Cell.Value)) : mismatch();
    }
    if (Cell.Kind != TQoExcelCell::ckText)
        return mismatch();
    const QString text = Cell.Text.trimmed();
    TDateTime value = 0;
    const bool parsed = dateOnly   ? TryStrToDate(text, value) || TryStrToDateTime(text, value)
                        : timeOnly ? TryStrToTime(text, value) || TryStrToDateTime(text, value)
                                   : TryStrToDateTime(text, value) || TryStrToDate(text, value) ||
                                         TryStrToTime(text, value);
    return parsed ? assign(db::toQDateTime(value)) : mismatch();
}

ImportedCell booleanCell(const TQoExcelCell& Cell)
{
    if (Cell.Kind == TQoExcelCell::ckNumber)
        return assign(Cell.Value != 0);
    if (Cell.Kind == TQoExcelCell::ckText)
        return assign(Cell.Text);
    return mismatch();
}

ImportedCell textCell(const QString& Shown, const TField* Field)
{
    if (Shown.trimmed().isEmpty())
        return {};
    if (qobject_cast<const TStringField*>(Field) && Field->Size() > 0 && Shown.size() > Field->Size())
        return mismatch();
    // Stored with '?' in its place, the text would not be what the cell holds.
    if (const TDataSet* data = Field->DataSet())
        if (QString lacking = data->UnstorableCharacter(Field, Shown); !lacking.isEmpty())
            return {ImportedCell::Mismatch, {}, lacking};
    return assign(Shown);
}

} // namespace

ImportedCell ImportCellFor(const TQoExcelCell& Cell, const QString& Shown, const TField* Field)
{
    const bool number = qobject_cast<const db::IntegralField*>(Field) || qobject_cast<const TFloatField*>(Field) ||
                        qobject_cast<const db::DecimalField*>(Field);
    const bool date = qobject_cast<const db::DateTimeFieldBase*>(Field) != nullptr;
    const bool boolean = qobject_cast<const TBooleanField*>(Field) != nullptr;
    if (!number && !date && !boolean)
        return textCell(Shown, Field);
    if (Cell.Kind == TQoExcelCell::ckEmpty || blankText(Cell))
        return {};
    if (date)
        return dateCell(Cell, Field->DataType());
    if (boolean)
        return booleanCell(Cell);
    // A date or a time shown in a number column is not the number the column wants.
    if (isDateKind(Cell.Kind))
        return mismatch();
    if (qobject_cast<const db::IntegralField*>(Field))
        return integerCell(Cell, Field);
    if (auto* decimal = qobject_cast<const db::DecimalField*>(Field))
        return decimalCell(Cell, decimal);
    return floatCell(Cell);
}

std::optional<QString> LocalNumberText(const QString& Text)
{
    return db::localDecimalText(Text);
}

} // namespace qo::grid
