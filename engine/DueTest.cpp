#include "DueTest.h"

#include "Classes.h"
#include "maxCron.h"

#include <cmath>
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
    const TDateTime now = CurrentTime();
    const TDateTime last = engine::CountedLastRun(Row.SONYEDEKLEMEZAMANI, now);
    if (Row.SONYEDEKLEMEZAMANI <= 0 && Row.YEDEKLEME_ARALIK >= 2 && Row.YEDEKLEME_ARALIK <= 4)
        return firstRunDue(Row, now);
    switch (Row.YEDEKLEME_ARALIK) {
    case 1: return HoursBetween(now, last) >= Row.PERYOT;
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
    case 5: return MinutesBetween(now, last) >= Row.PERYOT;
    case 6: return cronDue(Row, last, now);
    default: return false;
    }
}

TDateTime engine::CountedLastRun(TDateTime Last, TDateTime Now)
{
    return Last > Now ? Now : Last;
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
