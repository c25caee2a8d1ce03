#include "DueTest.h"

#include "Classes.h"
#include "maxCron.h"

#include <exception>

namespace {

// The job's time of day has been reached at now (an empty time is midnight, always reached).
bool timeReached(TDateTime scheduled, TDateTime now)
{
    return TimeOf(scheduled) <= TimeOf(now);
}

// Whole days between the calendar days of last and now.
double dayDiff(TDateTime now, TDateTime last)
{
    return DateOf(now) - DateOf(last);
}

// The wanted weekday or day of month has come today and the job has not yet run today; failing
// that, the fallback after a missed day (the program was not running on it).
bool dayDue(int wanted, int today, TDateTime now, const engine::DueTestRow& row, double fallbackDays)
{
    const bool reached = timeReached(row.YEDEKLEME_SAATI, now);
    if (wanted == today && reached && DateOf(row.SONYEDEKLEMEZAMANI) != DateOf(now))
        return true;
    return dayDiff(now, row.SONYEDEKLEMEZAMANI) >= fallbackDays && reached;
}

bool cronDue(const engine::DueTestRow& row, TDateTime now)
{
    const TDateTime last = row.SONYEDEKLEMEZAMANI;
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
    const TDateTime last = Row.SONYEDEKLEMEZAMANI;
    switch (Row.YEDEKLEME_ARALIK) {
    case 1: return HoursBetween(now, last) >= Row.PERYOT;
    case 2: return dayDiff(now, last) >= Row.PERYOT && timeReached(Row.YEDEKLEME_SAATI, now);
    case 3:
        if (Row.GUN_NO >= 1 && Row.GUN_NO <= 7)
            return dayDue(Row.GUN_NO, DayOfTheWeek(now), now, Row, 8);
        return dayDiff(now, last) >= 7 && timeReached(Row.YEDEKLEME_SAATI, now);
    case 4:
        if (Row.GUN_NO >= 1) {
            const int wanted = Row.GUN_NO == 100 ? DaysInAMonth(YearOf(now), MonthOf(now)) : Row.GUN_NO;
            return dayDue(wanted, DayOf(now), now, Row, 32);
        }
        return dayDiff(now, last) >= 30 && timeReached(Row.YEDEKLEME_SAATI, now);
    case 5: return MinutesBetween(now, last) >= Row.PERYOT;
    case 6: return cronDue(Row, now);
    default: return false;
    }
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
