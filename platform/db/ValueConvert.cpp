#include "ValueConvert.h"

#include "SysUtils.h"

#include <algorithm>
#include <cmath>

namespace db {

bool isIntegerValue(const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatValue(const QVariant& Value)
{
    const int id = Value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isBcdValue(const QVariant& Value)
{
    return Value.metaType() == QMetaType::fromType<TBcd>();
}

bool isDateTimeValue(const QVariant& Value)
{
    const int id = Value.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime;
}

bool tryToInt64(const QVariant& Value, qint64& Result)
{
    if (isNull(Value))
        return false;
    if (isIntegerValue(Value)) {
        Result = Value.toLongLong();
        return true;
    }
    if (isFloatValue(Value)) {
        double d = Value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        Result = Round(d);
        return true;
    }
    if (isBcdValue(Value)) {
        const TBcd b = Value.value<TBcd>();
        Result = Round(b.ToDouble());
        return true;
    }
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        Result = Value.toBool() ? 1 : 0;
        return true;
    case QMetaType::QString:
        return TryStrToInt64(Value.toString(), Result);
    default:
        return false;
    }
}

bool tryToDouble(const QVariant& Value, double& Result)
{
    if (isNull(Value))
        return false;
    if (isIntegerValue(Value) || isFloatValue(Value)) {
        Result = Value.toDouble();
        return true;
    }
    if (isBcdValue(Value)) {
        Result = Value.value<TBcd>().ToDouble();
        return true;
    }
    if (isDateTimeValue(Value))
        return tryToDateTime(Value, Result);
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        Result = Value.toBool() ? 1 : 0;
        return true;
    case QMetaType::QString:
        return TryStrToFloat(Value.toString(), Result);
    default:
        return false;
    }
}

std::optional<QString> localDecimalText(const QString& Text, const TFormatSettings& FS)
{
    const QString t = Text.trimmed();
    const QChar point = FS.DecimalSeparator;
    const QChar group = FS.ThousandSeparator;
    qsizetype i = 0;
    QString out;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-')
            out += u'-';
        ++i;
    }
    const auto digit = [&t](qsizetype At) { return At < t.size() && t[At] >= u'0' && t[At] <= u'9'; };
    // The whole part: plain digits, or a group of one to three digits followed by groups of exactly three.
    qsizetype run = 0;
    while (digit(i)) {
        out += t[i++];
        ++run;
    }
    const bool grouped = run >= 1 && run <= 3 && i < t.size() && t[i] == group && group != point && !group.isNull();
    if (grouped)
        while (i < t.size() && t[i] == group) {
            ++i;
            for (int k = 0; k < 3; ++k) {
                if (!digit(i))
                    return std::nullopt;
                out += t[i++];
            }
            if (digit(i))
                return std::nullopt;
        }
    const bool whole = run > 0;
    bool decimals = false;
    if (i < t.size() && t[i] == point) {
        ++i;
        out += u'.';
        while (digit(i)) {
            out += t[i++];
            decimals = true;
        }
    }
    if (i != t.size() || (!whole && !decimals))
        return std::nullopt;
    return out;
}

bool tryToBcd(const QVariant& Value, int Scale, TBcd& Result)
{
    if (isNull(Value))
        return false;
    if (isBcdValue(Value)) {
        Result = Value.value<TBcd>().Rescaled(Scale);
        return true;
    }
    if (isIntegerValue(Value)) {
        auto b = TBcd::FromString(QString::number(Value.toLongLong()), Scale);
        if (!b)
            return false;
        Result = *b;
        return true;
    }
    if (isFloatValue(Value)) {
        const double d = Value.toDouble();
        if (!std::isfinite(d))
            return false;
        Result = TBcd::FromDouble(d, Scale);
        return true;
    }
    if (Value.metaType().id() == QMetaType::QString) {
        // Written as the user writes numbers (FormatSettings), as a float field reads it.
        const std::optional<QString> text = localDecimalText(Value.toString());
        const std::optional<TBcd> b = text ? TBcd::FromString(*text, Scale) : std::nullopt;
        if (!b)
            return false;
        Result = *b;
        return true;
    }
    double d = 0;
    if (!tryToDouble(Value, d))
        return false;
    Result = TBcd::FromDouble(d, Scale);
    return true;
}

bool tryToDateTime(const QVariant& Value, TDateTime& Result)
{
    if (isNull(Value))
        return false;
    switch (Value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = Value.toDateTime();
        if (!dt.isValid())
            return false;
        Result = QDateToDateTime(dt.date()) + dt.time().msecsSinceStartOfDay() / MSecsPerDay;
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = Value.toDate();
        if (!d.isValid())
            return false;
        Result = QDateToDateTime(d);
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = Value.toTime();
        if (!t.isValid())
            return false;
        Result = t.msecsSinceStartOfDay() / MSecsPerDay;
        return true;
    }
    case QMetaType::QString: {
        const QString s = Value.toString();
        return TryStrToDateTime(s, Result) || TryStrToDate(s, Result) || TryStrToTime(s, Result);
    }
    default:
        if (isIntegerValue(Value) || isFloatValue(Value)) {
            Result = Value.toDouble();
            return true;
        }
        if (isBcdValue(Value)) {
            Result = Value.value<TBcd>().ToDouble();
            return true;
        }
        return false;
    }
}

bool tryToBoolean(const QVariant& Value, bool& Result)
{
    if (isNull(Value))
        return false;
    if (Value.metaType().id() == QMetaType::Bool) {
        Result = Value.toBool();
        return true;
    }
    if (isIntegerValue(Value) || isFloatValue(Value)) {
        Result = Value.toDouble() != 0;
        return true;
    }
    if (isBcdValue(Value)) {
        Result = Value.value<TBcd>().Unscaled != 0;
        return true;
    }
    if (Value.metaType().id() == QMetaType::QString) {
        const QString s = Value.toString();
        Result = !s.isEmpty() && (s[0] == u'T' || s[0] == u't' || s[0] == u'Y' || s[0] == u'y');
        return true;
    }
    return false;
}

QString bcdToText(const TBcd& Value)
{
    QString s = Value.ToString(FormatSettings.DecimalSeparator);
    if (Value.Scale > 0) {
        int end = int(s.size());
        while (end > 0 && s[end - 1] == u'0')
            --end;
        if (end > 0 && s[end - 1] == FormatSettings.DecimalSeparator)
            --end;
        s.truncate(end);
    }
    return s;
}

QString valueToText(const QVariant& Value)
{
    if (isNull(Value))
        return {};
    if (isIntegerValue(Value))
        return IntToStr(Value.toLongLong());
    if (isFloatValue(Value))
        return FloatToStr(Value.toDouble());
    if (isBcdValue(Value))
        return bcdToText(Value.value<TBcd>());
    switch (Value.metaType().id()) {
    case QMetaType::QString:
        return Value.toString();
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        TDateTime dt = 0;
        if (!tryToDateTime(Value, dt))
            return {};
        if (Value.metaType().id() == QMetaType::QDate)
            return DateToStr(dt);
        if (Value.metaType().id() == QMetaType::QTime)
            return TimeToStr(dt);
        return DateTimeToStr(dt);
    }
    case QMetaType::QByteArray:
        return QString::fromLatin1(Value.toByteArray());
    default:
        return Value.toString();
    }
}

QDate toQDate(TDateTime Value)
{
    return DateTimeToQDate(Value);
}

QTime toQTime(TDateTime Value)
{
    return DateTimeToQTime(Value);
}

QDateTime toQDateTime(TDateTime Value)
{
    return DateTimeToQDateTime(Value);
}

ValueClass valueClassOf(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftOraClob:
    case ftGuid:
        return ValueClass::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
        return ValueClass::Integer;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        return ValueClass::Float;
    case ftBCD:
    case ftFMTBcd:
        return ValueClass::Decimal;
    case ftBoolean:
        return ValueClass::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return ValueClass::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
        return ValueClass::Bytes;
    default:
        return ValueClass::Other;
    }
}

QVariant comparableValue(ValueClass Class, const QVariant& Value, bool FoldCase)
{
    if (isNull(Value))
        return {};
    switch (Class) {
    case ValueClass::Text: {
        const QString s = valueToText(Value);
        return FoldCase ? AnsiUpperCase(s) : s;
    }
    case ValueClass::Integer: {
        qint64 v = 0;
        return tryToInt64(Value, v) ? QVariant(v) : QVariant();
    }
    case ValueClass::Float:
    case ValueClass::DateTime: {
        double v = 0;
        const bool ok = Class == ValueClass::DateTime ? tryToDateTime(Value, v) : tryToDouble(Value, v);
        return ok ? QVariant(v) : QVariant();
    }
    case ValueClass::Decimal: {
        if (isBcdValue(Value))
            return Value;
        if (isIntegerValue(Value))
            return QVariant::fromValue(TBcd{Value.toLongLong(), 0});
        int scale = 6;
        if (Value.metaType().id() == QMetaType::QString) {
            const QString s = Trim(Value.toString());
            const qsizetype sep = std::max(s.indexOf(u'.'), s.indexOf(u','));
            scale = sep < 0 ? 0 : int(std::min<qsizetype>(s.size() - sep - 1, 18));
        }
        TBcd b;
        return tryToBcd(Value, scale, b) ? QVariant::fromValue(b) : QVariant();
    }
    case ValueClass::Boolean: {
        bool v = false;
        return tryToBoolean(Value, v) ? QVariant(v) : QVariant();
    }
    case ValueClass::Bytes:
        return Value.metaType().id() == QMetaType::QString ? QVariant(Value.toString().toLatin1())
                                                            : QVariant(Value.toByteArray());
    case ValueClass::Other: {
        double d = 0;
        if (isIntegerValue(Value) || isFloatValue(Value) || isBcdValue(Value)) {
            tryToDouble(Value, d);
            return d;
        }
        const QString s = valueToText(Value);
        return FoldCase ? AnsiUpperCase(s) : s;
    }
    }
    return {};
}

namespace {
template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int compareComparable(ValueClass Class, const QVariant& A, const QVariant& B)
{
    const bool na = isNull(A), nb = isNull(B);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (Class) {
    case ValueClass::Text: {
        const int c = QString::compare(A.toString(), B.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueClass::Integer:
        return order(A.toLongLong(), B.toLongLong());
    case ValueClass::Float:
    case ValueClass::DateTime:
        return order(A.toDouble(), B.toDouble());
    case ValueClass::Decimal:
        return A.value<TBcd>().Compare(B.value<TBcd>());
    case ValueClass::Boolean:
        return order(int(A.toBool()), int(B.toBool()));
    case ValueClass::Bytes: {
        const int c = A.toByteArray().compare(B.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueClass::Other:
        if (A.metaType().id() == QMetaType::Double && B.metaType().id() == QMetaType::Double)
            return order(A.toDouble(), B.toDouble());
        return order(A.toString(), B.toString());
    }
    return 0;
}

} // namespace db
