#include "DueTest.h"

#include "Classes.h"
#include "maxCron.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>

namespace {

constexpr qint64 kMsPerDay = 86400000;

// A date-time on one straight line of milliseconds (day-count values are doubles).
qint64 msOf(TDateTime value)
{
    return std::llround(value * double(kMsPerDay));
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// --- real time: instants are milliseconds on the same line as local date-times, at UTC ---

constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kUnixEpochMs = 25569 * kMsPerDay; // 1970-01-01 on the day-count line
// The longest span a fall-back repeats, and so how far back a reading looks for one.
constexpr qint64 kFoldLookBackMs = 3 * 3600 * kMsPerSecond;

// The process's time zone's offset from UTC, in seconds east, at the instant Ms (the C library's rules, which
// honour TZ as the program's local date-times do).
int offsetAt(qint64 ms)
{
    const std::time_t seconds = std::time_t(floorDiv(ms - kUnixEpochMs, kMsPerSecond));
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return 0;
    return int(parts.tm_gmtoff);
}

// The instant of a local date-time whose offset is not known: its first pass when a fall-back repeats it; for
// one the spring-forward skipped, the instant at which the clock showed a later time.
qint64 instantOfLocal(qint64 localMs)
{
    const int guess = offsetAt(localMs - qint64(offsetAt(localMs)) * kMsPerSecond);
    std::optional<qint64> earliest;
    qint64 latestCandidate = localMs - qint64(guess) * kMsPerSecond;
    for (const qint64 probe : {-kFoldLookBackMs, qint64(0), kFoldLookBackMs}) {
        const int offset = offsetAt(localMs - qint64(guess) * kMsPerSecond + probe);
        const qint64 instant = localMs - qint64(offset) * kMsPerSecond;
        latestCandidate = std::max(latestCandidate, instant);
        if (offsetAt(instant) == offset && (!earliest || instant < *earliest))
            earliest = instant;
    }
    return earliest ? *earliest : latestCandidate;
}

// The local date-time at which a reading counts, given as its local date-time and its instant: the reading
// itself, or, in the second pass of an hour that a fall-back repeats, the last reading of the first pass (every
// moment of that hour was reached in the first pass; the second reaches none of them again).
qint64 countedLocal(qint64 localMs, qint64 instantMs)
{
    const int offset = int((localMs - instantMs) / kMsPerSecond);
    const int before = offsetAt(instantMs - kFoldLookBackMs);
    if (before <= offset)
        return localMs;
    // The clock went back within the look-back: find the first second of the later offset (zones change their
    // offsets at whole seconds).
    qint64 earlier = floorDiv(instantMs - kFoldLookBackMs, kMsPerSecond), later = floorDiv(instantMs, kMsPerSecond);
    while (later - earlier > 1) {
        const qint64 middle = earlier + (later - earlier) / 2;
        if (offsetAt(middle * kMsPerSecond) >= before)
            earlier = middle;
        else
            later = middle;
    }
    const qint64 firstPassEnd = (later + before) * kMsPerSecond; // the reading at which the clock went back
    return localMs < firstPassEnd ? firstPassEnd - 1 : localMs;
}

// A local date-time that a clock read, on the line of milliseconds, and its instant.
struct Reading {
    qint64 local = 0;
    qint64 instant = 0;
};

// The reading Local with its offset as the clock gave it; without one, read by the time zone's rules.
Reading readingOf(TDateTime local, const std::optional<int>& offset)
{
    const qint64 ms = msOf(local);
    return {ms, offset ? ms - qint64(*offset) * kMsPerSecond : instantOfLocal(ms)};
}

// The instant of the row's last run (a job that ran).
qint64 lastRunInstant(const engine::DueTestRow& row)
{
    return readingOf(row.SONYEDEKLEMEZAMANI, row.SONYEDEKLEMEZAMANI_UTCFARKI).instant;
}

// The stamp the row's last run took (a job that ran): its start as kept; for a row of an older version, the last
// run itself, and so for a stamp after the last run (no start of the run that ended then: the last run was
// stored without it since).
Reading lastStamp(const engine::DueTestRow& row)
{
    const Reading last = readingOf(row.SONYEDEKLEMEZAMANI, row.SONYEDEKLEMEZAMANI_UTCFARKI);
    if (row.SONYEDEKLEMEDAMGASI > 0) {
        const Reading stamp = readingOf(row.SONYEDEKLEMEDAMGASI, row.SONYEDEKLEMEDAMGASI_UTCFARKI);
        if (stamp.instant <= last.instant)
            return stamp;
    }
    return last;
}

// The readings the due test compares: now and the last run as local date-times at which they count, and the real
// time between them.
struct CountedSpan {
    TDateTime now = 0;
    TDateTime last = 0;
    qint64 elapsedMs = 0;
};

CountedSpan countedSpan(const engine::DueTestRow& row, const engine::ClockReading& reading)
{
    CountedSpan span;
    if (!reading.UtcOffset) {
        span.now = reading.Local;
        span.last = engine::CountedLastRun(row.SONYEDEKLEMEZAMANI, reading.Local);
        span.elapsedMs = msOf(span.now) - msOf(span.last);
        return span;
    }
    const qint64 nowLocal = msOf(reading.Local);
    const qint64 nowInstant = nowLocal - qint64(*reading.UtcOffset) * kMsPerSecond;
    qint64 lastLocal = msOf(row.SONYEDEKLEMEZAMANI);
    qint64 lastInstant = lastLocal;
    if (row.SONYEDEKLEMEZAMANI > 0) {
        lastInstant = lastRunInstant(row);
        if (lastInstant > nowInstant) {
            lastInstant = nowInstant;
            lastLocal = countedLocal(nowLocal, nowInstant);
        } else {
            // As the clock shows that instant now (the same reading, unless the machine moved to another zone).
            lastLocal = countedLocal(lastInstant + qint64(offsetAt(lastInstant)) * kMsPerSecond, lastInstant);
            // A machine moved west since (a server put on UTC) shows it earlier than the clock read it then: the
            // moments up to what the run's own clock read, its end and the stamp it took, were served all the same.
            lastLocal = std::max({lastLocal, msOf(row.SONYEDEKLEMEZAMANI), lastStamp(row).local});
        }
    }
    span.now = double(countedLocal(nowLocal, nowInstant)) / double(kMsPerDay);
    span.last = double(lastLocal) / double(kMsPerDay);
    span.elapsedMs = row.SONYEDEKLEMEZAMANI > 0 ? nowInstant - lastInstant : nowLocal - lastLocal;
    return span;
}

// A run now would take a stamp (its folders' name, to the minute) at or before the one the last run took at its
// start, although it comes after it in real time: the second pass of an hour a fall-back repeats, after a run
// that started before the change and ended after it, or on a machine moved west. The job then waits until the
// clock passes that stamp, so that no run meets another's folder (and fails, or replaces it). A stamp that lies
// ahead in real time too (a clock set back by hand) does not hold a job back: it counts as the present.
bool stampWouldRepeat(const engine::DueTestRow& row, const engine::ClockReading& reading)
{
    if (!reading.UtcOffset || row.SONYEDEKLEMEZAMANI <= 0)
        return false;
    const qint64 nowLocal = msOf(reading.Local);
    const Reading stamp = lastStamp(row);
    if (stamp.instant > nowLocal - qint64(*reading.UtcOffset) * kMsPerSecond)
        return false;
    constexpr qint64 kMsPerMinute = 60 * kMsPerSecond;
    return floorDiv(nowLocal, kMsPerMinute) <= floorDiv(stamp.local, kMsPerMinute);
}

// The job's time of day in milliseconds after midnight.
qint64 timeOfDayMs(const engine::DueTestRow& row)
{
    return msOf(TimeOf(row.YEDEKLEME_SAATI));
}

// Every Days days at the job's time of day, counted from the day whose moment the last run served: a run
// made before its day's time (a late run after midnight, a catch-up) served the day before. So a job set
// for 23:59 that the timer reaches only after midnight runs once for each day, whatever the timer's phase.
bool everyDaysDue(const engine::DueTestRow& row, TDateTime last, TDateTime now, int days)
{
    const qint64 time = timeOfDayMs(row);
    const qint64 lastMs = msOf(last);
    qint64 served = floorDiv(lastMs, kMsPerDay);
    if (lastMs - served * kMsPerDay < time)
        --served;
    return msOf(now) >= (served + days) * kMsPerDay + time;
}

// The latest moment of a wanted day (Wanted tells, by its day-count) that has passed at now lies after the
// last run: the wanted day of today once its time has come, or the last wanted day the job missed (the program
// was not running, or the timer came only after midnight). Failing that, the fallback moment FallbackDays after
// the day the last run served, for a wanted day that some months lack; a catch-up like the others, so that a
// timer that reaches a 23:59 fallback only after midnight runs it then.
bool wantedDayDue(const engine::DueTestRow& row, TDateTime last, TDateTime now,
                  const std::function<bool(TDateTime Day)>& wanted, int fallbackDays)
{
    const qint64 time = timeOfDayMs(row);
    const qint64 nowMs = msOf(now), lastMs = msOf(last);
    // Every wanted day comes again within 62 days (the 31st from May to July).
    qint64 day = floorDiv(nowMs, kMsPerDay);
    for (int i = 0; i <= 62; ++i, --day) {
        const qint64 moment = day * kMsPerDay + time;
        if (moment > nowMs)
            continue;
        if (moment <= lastMs)
            break;
        if (wanted(TDateTime(day)))
            return true;
    }
    return everyDaysDue(row, last, now, fallbackDays);
}

// A daily, weekly or monthly job that never ran starts at the first moment of its time of day: today's once it
// has come, or yesterday's when the timer reaches it only after midnight (within two of the timer's periods), so
// that a job set for 23:59 starts that night whatever the timer's phase, while a job added in the morning for the
// evening waits for the evening.
bool firstRunDue(const engine::DueTestRow& row, TDateTime now)
{
    constexpr qint64 kLateTickMs = 10 * 60 * 1000;
    const qint64 time = timeOfDayMs(row);
    const qint64 nowMs = msOf(now);
    const qint64 today = floorDiv(nowMs, kMsPerDay) * kMsPerDay + time;
    return today <= nowMs || nowMs - (today - kMsPerDay) < kLateTickMs;
}

bool cronDue(const engine::DueTestRow& row, TDateTime last, TDateTime now)
{
    TStringList times;
    if (!CronTimeGetList(row.CRONTIME, last, 1, times) || times.Count() < 1)
        return false;
    TDateTime t;
    if (!TryStrToDateTime(times[0], t))
        return false;
    return last < t && t <= now;
}

} // namespace

bool ManuelYedekKontrol(const engine::DueTestRow& Row)
{
    return Row.MANUELYEDEKAL == 1;
}

bool YedekZamaniKontrol(const engine::DueTestRow& Row, const engine::Clock& CurrentTime)
{
    if (Row.OTOMATIK_YEDEK == 0)
        return false;
    const engine::ClockReading reading = CurrentTime.Read();
    if (stampWouldRepeat(Row, reading))
        return false;
    const CountedSpan span = countedSpan(Row, reading);
    const TDateTime now = span.now, last = span.last;
    if (Row.SONYEDEKLEMEZAMANI <= 0 && Row.YEDEKLEME_ARALIK >= 2 && Row.YEDEKLEME_ARALIK <= 4)
        return firstRunDue(Row, now);
    switch (Row.YEDEKLEME_ARALIK) {
    case 1: return span.elapsedMs / (3600 * kMsPerSecond) >= Row.PERYOT;
    case 2: return everyDaysDue(Row, last, now, Row.PERYOT);
    case 3:
        if (Row.GUN_NO >= 1 && Row.GUN_NO <= 7)
            return wantedDayDue(Row, last, now, [&Row](TDateTime Day) { return DayOfTheWeek(Day) == Row.GUN_NO; }, 8);
        return everyDaysDue(Row, last, now, 7);
    case 4:
        if (Row.GUN_NO >= 1) {
            const auto wanted = [&Row](TDateTime Day) {
                return DayOf(Day) == (Row.GUN_NO == 100 ? DaysInAMonth(YearOf(Day), MonthOf(Day)) : Row.GUN_NO);
            };
            return wantedDayDue(Row, last, now, wanted, 32);
        }
        return everyDaysDue(Row, last, now, 30);
    case 5: return span.elapsedMs / (60 * kMsPerSecond) >= Row.PERYOT;
    case 6: return cronDue(Row, last, now);
    default: return false;
    }
}

TDateTime engine::CountedLastRun(TDateTime Last, TDateTime Now)
{
    return Last > Now ? Now : Last;
}

bool engine::LastRunIsAhead(const DueTestRow& Row, const ClockReading& Now)
{
    if (Row.SONYEDEKLEMEZAMANI <= 0)
        return false;
    if (!Now.UtcOffset)
        return Row.SONYEDEKLEMEZAMANI > Now.Local;
    return lastRunInstant(Row) > msOf(Now.Local) - qint64(*Now.UtcOffset) * kMsPerSecond;
}

engine::ClockReading engine::ReadingOf(const QDateTime& Instant)
{
    const qint64 instant = Instant.toMSecsSinceEpoch() + kUnixEpochMs;
    const int offset = offsetAt(instant);
    return {double(instant + qint64(offset) * kMsPerSecond) / double(kMsPerDay), offset};
}

engine::Clock engine::SystemClock()
{
    return Clock([] { return QDateTime::currentDateTimeUtc(); });
}

bool CronTimeGetList(const QString& ACronText, TDateTime AStartDTime, int AMaxSample, TStringList& AList)
{
    struct UpdateGuard {
        TStringList& list;
        explicit UpdateGuard(TStringList& l) : list(l) { list.BeginUpdate(); }
        ~UpdateGuard() { list.EndUpdate(); }
    } guard(AList);
    const QString format = FormatSettings.ShortDateFormat + QLatin1Char(' ') + FormatSettings.LongTimeFormat;
    try {
        TCronSchedulePlan plan;
        plan.Parse(ACronText);
        TDateTime t = AStartDTime;
        for (int i = 0; i < AMaxSample; ++i) {
            if (!plan.FindNextScheduleDate(t, t))
                break;
            AList.Add(FormatDateTime(format, t));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString CronTimeProblem(const QString& ACronText, TDateTime Now)
{
    TCronSchedulePlan plan;
    try {
        plan.Parse(ACronText);
    } catch (const std::exception&) {
        return QString();
    }
    const struct {
        const TCronPart& part;
        const char* name;
    } fields[] = {{plan.Minute(), "dakika"}, {plan.Hour(), "saat"}, {plan.Day_of_the_Month(), "ayın günü"},
                  {plan.Month(), "ay"},      {plan.Day_of_the_Week(), "haftanın günü"}, {plan.Year(), "yıl"},
                  {plan.Second(), "saniye"}};
    for (const auto& field : fields)
        if (const std::optional<qint64> value = field.part.FirstValueOutOfRange())
            return QStringLiteral("Cron Time formülünün %1 alanındaki %2 değeri %3-%4 aralığının dışında.")
                .arg(QString::fromUtf8(field.name))
                .arg(*value)
                .arg(field.part.ValidFrom())
                .arg(field.part.ValidTo());
    for (const auto& field : fields)
        if (const std::optional<QString> range = field.part.FirstReversedRange())
            return QStringLiteral("Cron Time formülünün %1 alanındaki %2 aralığı ters yazılmış: aralığın başı sonundan "
                                  "büyük olamaz.")
                .arg(QString::fromUtf8(field.name), *range);
    TDateTime next = 0;
    if (plan.FindNextScheduleDate(Now, next))
        return QString();
    // The other fields meet in some year, but not in those of the year field.
    plan.Year().Parse(QStringLiteral("*"));
    if (plan.FindNextScheduleDate(Now, next))
        return QStringLiteral("Cron Time formülü bundan sonra hiç çalışmaz: yıl alanındaki yıllarda formüle uyan bir zaman yok.");
    return QStringLiteral("Cron Time formülü hiç çalışmaz: ayın günü alanındaki günler ay alanındaki aylarda yok.");
}
