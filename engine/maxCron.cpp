#include "maxCron.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <QDate>
#include <algorithm>

namespace {

struct KindRange {
    quint16 from;
    quint16 to;
};

KindRange rangeOf(TPartKind kind)
{
    switch (kind) {
    case ckMinute: return {0, 59};
    case ckHour: return {0, 23};
    case ckDayOfTheMonth: return {1, 31};
    case ckMonth: return {1, 12};
    case ckDayOfTheWeek: return {1, 7};
    case ckYear: return {1900, 3000};
    case ckSecond: return {0, 59};
    }
    return {0, 0};
}

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// A decimal integer with an optional sign; anything else raises the conversion error.
qint64 readNumber(const QString& s)
{
    bool ok = !s.isEmpty();
    qsizetype i = (ok && (s[0] == u'-' || s[0] == u'+')) ? 1 : 0;
    ok = ok && i < s.size();
    for (qsizetype j = i; ok && j < s.size(); ++j)
        ok = s[j] >= u'0' && s[j] <= u'9';
    int value = 0;
    if (ok)
        value = s.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return value;
}

// The month or day names of the item replaced by their numbers (ignoring case, anywhere).
QString replaceNames(QString item, TPartKind kind)
{
    if (kind == ckMonth)
        for (int i = 0; i < 12; ++i)
            item.replace(QLatin1String(kMonthNames[i]), QString::number(i + 1), Qt::CaseInsensitive);
    else if (kind == ckDayOfTheWeek)
        for (int i = 0; i < 7; ++i)
            item.replace(QLatin1String(kDayNames[i]), QString::number(i + 1), Qt::CaseInsensitive);
    return item;
}

// A moment of the search: a calendar day and the second of that day.
struct Moment {
    QDate date;
    int secs = 0;

    // Sets the time of day; a time past midnight moves to the next day.
    void setTime(int totalSecs)
    {
        date = date.addDays(totalSecs / 86400);
        secs = totalSecs % 86400;
    }
    void setDay(QDate d)
    {
        date = d;
        secs = 0;
    }
    // Seconds on one straight time line, for comparisons.
    qint64 linear() const { return QDate(1899, 12, 30).daysTo(date) * 86400LL + secs; }
    TDateTime value() const
    {
        return EncodeDateTime(date.year(), date.month(), date.day(), secs / 3600, secs / 60 % 60, secs % 60, 0);
    }
};

// The moment of v, its milliseconds dropped.
Moment momentOf(TDateTime v)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(v, y, mo, d, h, mi, s, ms);
    return {QDate(y, mo, d), h * 3600 + mi * 60 + s};
}

// The steps of the search. Each may move n forward; it accepts n by returning true.

bool yearStep(const TCronPart& part, Moment& n)
{
    const int year = n.date.year();
    if (year > part.ValidTo())
        return false;
    if (part.Fullrange())
        return true;
    const int v = part.NextVal(year);
    if (v < year)
        return false; // no later year is allowed
    if (v > year)
        n.setDay(QDate(v, 1, 1));
    return true;
}

bool monthStep(const TCronPart& part, Moment& n)
{
    if (part.Fullrange())
        return true;
    const int month = n.date.month();
    const int v = part.NextVal(month);
    if (v < month) {
        n.setDay(QDate(n.date.year() + 1, v, 1));
        return false;
    }
    if (v > month)
        n.setDay(QDate(n.date.year(), v, 1));
    return true;
}

bool dayOfMonthStep(const TCronPart& part, Moment& n)
{
    if (part.Fullrange())
        return true;
    const int d = n.date.day();
    int v = part.NextVal(d);
    if (v == d)
        return true;
    if (v > d && v <= n.date.daysInMonth()) {
        n.setDay(QDate(n.date.year(), n.date.month(), v));
        return true;
    }
    if (v > d)
        v = 1;
    // On to the next month, the day kept or clamped to that month's end.
    n.setDay(QDate(n.date.year(), n.date.month(), v).addMonths(1));
    return false;
}

bool dayOfWeekStep(const TCronPart& part, Moment& n)
{
    if (part.Fullrange())
        return true;
    const int w = n.date.dayOfWeek();
    const int v = part.NextVal(w);
    if (v == w)
        return true;
    n.setDay(n.date.addDays(v > w ? v - w : 7 - w + v));
    return false;
}

// The hour, minute and second steps: unit is the field's length in seconds, enclosing that of the
// field above it (a day, an hour, a minute). A value below the current one wraps to the next
// enclosing period; a value above it moves on within this one, the smaller fields at 0.
bool timeStep(const TCronPart& part, Moment& n, int unit, int enclosing)
{
    if (part.Fullrange())
        return true;
    const int start = n.secs - n.secs % enclosing;
    const int current = (n.secs - start) / unit;
    const int v = part.NextVal(current);
    if (v < current) {
        n.setTime(start + enclosing + v * unit);
        return false;
    }
    if (v > current)
        n.setTime(start + v * unit);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TCronPart

TCronPart::TCronPart(TPartKind aPartKind) : FData(QStringLiteral("*")), fPartKind(aPartKind)
{
    const KindRange r = rangeOf(aPartKind);
    FValidFrom = r.from;
    FValidTo = r.to;
}

void TCronPart::Clear()
{
    fRange.clear();
    fFullrange = false;
}

void TCronPart::SetData(const QString& Value)
{
    if (Value != FData)
        Parse(Value);
}

void TCronPart::Parse(const QString& Value)
{
    FData = Value;
    Clear();
    if (Value == QLatin1String("*") || Value.isEmpty()) {
        fFullrange = !Value.isEmpty();
        return;
    }
    bool full = false;
    std::vector<quint16> values;
    auto add = [&](qint64 v) {
        if (v < FValidFrom || v > FValidTo)
            return;
        auto it = std::lower_bound(values.begin(), values.end(), quint16(v));
        if (it == values.end() || *it != v)
            values.insert(it, quint16(v));
    };
    for (const QString& raw : Value.split(u',')) {
        if (raw == QLatin1String("*")) {
            full = true;
            continue;
        }
        if (raw.isEmpty())
            throw EConvertError(QStringLiteral("'%1' holds an empty item").arg(Value));
        const QString item = replaceNames(raw, fPartKind);
        const qsizetype dash = item.indexOf(u'-', 1);
        if (dash < 0 && !item.startsWith(u'*')) {
            add(readNumber(item));
            continue;
        }
        QString rangeText = item;
        qint64 step = 1;
        if (const qsizetype slash = item.indexOf(u'/', 1); slash >= 0) {
            rangeText = item.left(slash);
            step = readNumber(item.mid(slash + 1));
            if (step < 1)
                throw EConvertError(QStringLiteral("'%1' has a step below 1").arg(raw));
        }
        qint64 first = FValidFrom, last = FValidTo;
        if (dash >= 0) {
            const qsizetype d = rangeText.indexOf(u'-', 1);
            if (d < 0) // the dash stood in the step
                throw EConvertError(QStringLiteral("'%1' is not a valid range").arg(raw));
            first = readNumber(rangeText.left(d));
            last = readNumber(rangeText.mid(d + 1));
        }
        // first, first + step, ... up to last; values out of range would be dropped anyway, so the walk
        // starts at the kind's range and stops at its end.
        add(first);
        qint64 v = first + step;
        if (v < FValidFrom)
            v += (FValidFrom - v + step - 1) / step * step;
        for (const qint64 end = std::min<qint64>(last, FValidTo); v <= end; v += step)
            add(v);
    }
    fFullrange = full;
    fRange = std::move(values);
}

namespace {

// One item of a field's text as Parse reads it: the numbers it writes (a single value, or the ends of a range
// before its step), each empty when it is no number.
struct ItemNumbers {
    QString raw;
    std::vector<std::optional<qint64>> numbers;
    bool range = false;
};

std::vector<ItemNumbers> itemNumbersOf(const QString& data, TPartKind kind)
{
    std::vector<ItemNumbers> items;
    if (data == QLatin1String("*") || data.isEmpty())
        return items;
    const auto number = [](const QString& text) -> std::optional<qint64> {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    };
    for (const QString& raw : data.split(u',')) {
        if (raw == QLatin1String("*"))
            continue;
        const QString item = replaceNames(raw, kind);
        ItemNumbers entry{raw, {}, false};
        if (item.indexOf(u'-', 1) < 0 && !item.startsWith(u'*')) {
            entry.numbers.push_back(number(item));
        } else {
            const qsizetype slash = item.indexOf(u'/', 1);
            const QString rangeText = slash >= 0 ? item.left(slash) : item;
            if (const qsizetype d = rangeText.indexOf(u'-', 1); d >= 0) {
                entry.numbers = {number(rangeText.left(d)), number(rangeText.mid(d + 1))};
                entry.range = true;
            }
        }
        items.push_back(std::move(entry));
    }
    return items;
}

} // namespace

std::optional<qint64> TCronPart::FirstValueOutOfRange() const
{
    for (const ItemNumbers& item : itemNumbersOf(FData, fPartKind))
        for (const std::optional<qint64>& v : item.numbers)
            if (v && (*v < FValidFrom || *v > FValidTo))
                return *v;
    return std::nullopt;
}

std::optional<QString> TCronPart::FirstReversedRange() const
{
    for (const ItemNumbers& item : itemNumbersOf(FData, fPartKind))
        if (item.range && item.numbers[0] && item.numbers[1] && *item.numbers[1] < *item.numbers[0])
            return item.raw;
    return std::nullopt;
}

int TCronPart::NextVal(int v) const
{
    if (Fullrange())
        return v;
    auto it = std::lower_bound(fRange.begin(), fRange.end(), v, [](quint16 a, int b) { return int(a) < b; });
    return it != fRange.end() ? int(*it) : int(fRange.front());
}

// ---------------------------------------------------------------- TCronSchedulePlan

TCronSchedulePlan::TCronSchedulePlan()
    : FSecond(ckSecond), FMinute(ckMinute), FHour(ckHour), FMonth(ckMonth), FDayOfTheMonth(ckDayOfTheMonth),
      FDayOfTheWeek(ckDayOfTheWeek), FYear(ckYear)
{
}

void TCronSchedulePlan::Clear()
{
    for (TCronPart* p : {&FSecond, &FMinute, &FHour, &FMonth, &FDayOfTheMonth, &FDayOfTheWeek, &FYear})
        p->Clear();
    fExecutionLimit = 0;
}

void TCronSchedulePlan::Parse(const QString& CronPlan)
{
    Clear();
    TPlan plan;
    plan.parts[6] = QStringLiteral("0");
    plan.parts[7] = QStringLiteral("0");

    // One blank after a comma continues its list; any other run of blanks or tabs separates two fields.
    QString text = CronPlan;
    text.replace(QLatin1String("*"), QLatin1String(" *"));
    text.replace(QLatin1String(", "), QLatin1String(","));
    text.replace(u'\t', u' ');
    const QStringList fields = Trim(text).split(u' ', Qt::SkipEmptyParts);
    // An empty text would allow every minute: it is no plan.
    if (fields.isEmpty())
        throw EConvertError(QStringLiteral("The cron text is empty"));
    for (int i = 0; i < 8 && i < fields.size(); ++i)
        plan.parts[i] = fields[i];

    // Every part is read afresh, also when its text equals the one it held, so that a plan parsed twice
    // does not keep cleared (every-value) parts.
    TCronPart* const parts[] = {&FMinute, &FHour, &FDayOfTheMonth, &FMonth, &FDayOfTheWeek, &FYear, &FSecond};
    for (int i = 0; i < 7; ++i)
        parts[i]->Parse(plan.parts[i]);
    fExecutionLimit = plan.parts[7] == QLatin1String("*") ? 0 : StrToIntDef(plan.parts[7], 0);
}

bool TCronSchedulePlan::FindNextScheduleDate(TDateTime aBaseDate, TDateTime& aNextDateTime, TDateTime aValidFrom,
                                             TDateTime aValidTo) const
{
    Moment n = momentOf(std::max(aBaseDate, aValidFrom));
    n.setTime(n.secs + 1);
    const bool limited = aValidTo > 0;
    // n is in whole seconds, so "not after aValidTo" is "not after its whole second".
    const qint64 limit = limited ? momentOf(aValidTo).linear() : 0;
    while ((!limited || n.linear() <= limit) && yearStep(FYear, n)) {
        if (monthStep(FMonth, n) && dayOfMonthStep(FDayOfTheMonth, n) && dayOfWeekStep(FDayOfTheWeek, n) &&
            timeStep(FHour, n, 3600, 86400) && timeStep(FMinute, n, 60, 3600) && timeStep(FSecond, n, 1, 60)) {
            // A step may have moved past the limit after the loop's test.
            if (limited && n.linear() > limit)
                return false;
            aNextDateTime = n.value();
            return true;
        }
    }
    return false;
}
