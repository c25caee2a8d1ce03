#include "DueTest.h"

#include "TimeZoneChild.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using engine::DueTestRow;

namespace {

TDateTime jobDueAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

enum Kind { Hours = 1, Days = 2, Weekly = 3, Monthly = 4, Minutes = 5, Cron = 6 };

// An automatic job; times of day are 15:00 unless a case says otherwise.
DueTestRow job(int kind, int peryot, int gunNo, TDateTime last, TDateTime time = EncodeTime(15, 0, 0, 0))
{
    DueTestRow row;
    row.OTOMATIK_YEDEK = 1;
    row.YEDEKLEME_ARALIK = kind;
    row.PERYOT = peryot;
    row.GUN_NO = gunNo;
    row.SONYEDEKLEMEZAMANI = last;
    row.YEDEKLEME_SAATI = time;
    return row;
}

DueTestRow cronJob(const QString& cron, TDateTime last)
{
    DueTestRow row = job(Cron, 0, 0, last);
    row.CRONTIME = cron;
    return row;
}

struct DueCase {
    const char* what;
    DueTestRow row;
    TDateTime now;
    bool due;
};

bool dueAt(const DueTestRow& row, TDateTime now)
{
    return YedekZamaniKontrol(row, [now] { return now; });
}

} // namespace

TEST(DueTest, EachIntervalKindIsDueByItsRule)
{
    const TDateTime never = 0;
    // 11.03, 18.03 and 25.03.2024 are Mondays.
    const DueCase cases[] = {
        {"hourly: one hour after 10:30 not yet", job(Hours, 1, 0, jobDueAt(2024, 3, 15, 10, 30)), jobDueAt(2024, 3, 15, 11, 29, 59), false},
        {"hourly: one hour after 10:30", job(Hours, 1, 0, jobDueAt(2024, 3, 15, 10, 30)), jobDueAt(2024, 3, 15, 11, 30), true},
        {"hourly: three hours not yet", job(Hours, 3, 0, jobDueAt(2024, 3, 15, 10, 30)), jobDueAt(2024, 3, 15, 13, 29, 59), false},
        {"hourly: three hours", job(Hours, 3, 0, jobDueAt(2024, 3, 15, 10, 30)), jobDueAt(2024, 3, 15, 13, 30), true},
        {"hourly: never ran", job(Hours, 1, 0, never), jobDueAt(2024, 3, 15, 0, 0, 1), true},
        {"minutes: 15 not yet", job(Minutes, 15, 0, jobDueAt(2024, 3, 15, 10, 0)), jobDueAt(2024, 3, 15, 10, 14, 59), false},
        {"minutes: 15", job(Minutes, 15, 0, jobDueAt(2024, 3, 15, 10, 0)), jobDueAt(2024, 3, 15, 10, 15), true},
        {"minutes: never ran", job(Minutes, 15, 0, never), jobDueAt(2024, 3, 15, 0, 0, 1), true},

        {"daily: yesterday 15:10, today before 15:00", job(Days, 1, 0, jobDueAt(2024, 3, 14, 15, 10)), jobDueAt(2024, 3, 15, 14, 59, 59), false},
        {"daily: yesterday 15:10, today 15:00 (days, not 24 hours)", job(Days, 1, 0, jobDueAt(2024, 3, 14, 15, 10)), jobDueAt(2024, 3, 15, 15, 0), true},
        {"daily: ran today already", job(Days, 1, 0, jobDueAt(2024, 3, 15, 15, 0, 30)), jobDueAt(2024, 3, 15, 23, 0), false},
        {"daily: every 2 days, one day after", job(Days, 2, 0, jobDueAt(2024, 3, 14, 15, 10)), jobDueAt(2024, 3, 15, 16, 0), false},
        {"daily: every 2 days, two days after", job(Days, 2, 0, jobDueAt(2024, 3, 14, 15, 10)), jobDueAt(2024, 3, 16, 15, 0), true},
        {"daily: never ran, before the time", job(Days, 1, 0, never), jobDueAt(2024, 3, 15, 14, 59, 59), false},
        {"daily 23:59: never ran, a tick after midnight", job(Days, 1, 0, never, jobDueAt(2024, 3, 14, 23, 59)), jobDueAt(2024, 3, 15, 0, 3), true},
        {"daily 23:59: never ran, in the morning", job(Days, 1, 0, never, jobDueAt(2024, 3, 14, 23, 59)), jobDueAt(2024, 3, 15, 9, 0), false},
        {"weekly Monday 23:59: never ran, a tick after midnight", job(Weekly, 0, 1, never, jobDueAt(2024, 3, 14, 23, 59)), jobDueAt(2024, 3, 19, 0, 4), true},
        {"daily: never ran, at the time", job(Days, 1, 0, never), jobDueAt(2024, 3, 15, 15, 0), true},
        {"daily: only the time of the time column counts",
         job(Days, 1, 0, jobDueAt(2024, 3, 14, 15, 10), jobDueAt(2020, 5, 5, 15, 10)), jobDueAt(2024, 3, 15, 15, 10), true},
        {"daily: ... and it is compared exactly",
         job(Days, 1, 0, jobDueAt(2024, 3, 14, 15, 10), jobDueAt(2020, 5, 5, 15, 10)), jobDueAt(2024, 3, 15, 15, 9, 59, 999), false},
        {"daily: a time of day is reached at that very moment",
         job(Days, 1, 0, jobDueAt(2024, 3, 14, 9, 5), EncodeTime(9, 5, 0, 0)), jobDueAt(2024, 3, 15, 9, 5), true},
        {"daily: an empty time is midnight", job(Days, 1, 0, jobDueAt(2024, 3, 14, 23, 59), 0), jobDueAt(2024, 3, 15), true},

        {"weekly Monday: last Monday, this Monday before 15:00", job(Weekly, 0, 1, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 18, 14, 59, 59), false},
        {"weekly Monday: last Monday, this Monday 15:00", job(Weekly, 0, 1, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 18, 15, 0), true},
        {"weekly Monday: ran this Monday", job(Weekly, 0, 1, jobDueAt(2024, 3, 18, 15, 0, 30)), jobDueAt(2024, 3, 18, 20, 0), false},
        {"weekly Monday: Sunday after last Monday", job(Weekly, 0, 1, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 17, 15, 0), false},
        {"weekly Monday: missed, Tuesday before 15:00 (the missed Monday)", job(Weekly, 0, 1, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 19, 14, 59), true},
        {"weekly Monday: missed, Tuesday (8 days)", job(Weekly, 0, 1, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 19, 15, 0), true},
        {"weekly Monday: after the Tuesday run, the next Monday", job(Weekly, 0, 1, jobDueAt(2024, 3, 19, 15, 0, 10)), jobDueAt(2024, 3, 25, 15, 0), true},
        {"weekly Monday: never ran, a Friday", job(Weekly, 0, 1, never), jobDueAt(2024, 3, 15, 15, 0), true},
        {"weekly Sunday is 7", job(Weekly, 0, 7, jobDueAt(2024, 3, 15, 15, 0)), jobDueAt(2024, 3, 17, 15, 0), true},
        {"weekly without a day: 6 days", job(Weekly, 0, 0, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 17, 16, 0), false},
        {"weekly without a day: 7 days", job(Weekly, 0, 0, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 18, 15, 0), true},
        {"weekly without a day: 7 days, before the time", job(Weekly, 0, 8, jobDueAt(2024, 3, 11, 15, 5)), jobDueAt(2024, 3, 18, 14, 59), false},

        {"monthly last day: 29 February 2024", job(Monthly, 0, 100, jobDueAt(2024, 1, 31, 15, 0)), jobDueAt(2024, 2, 29, 15, 0), true},
        {"monthly last day: 28 February 2024 is not it", job(Monthly, 0, 100, jobDueAt(2024, 1, 31, 15, 0)), jobDueAt(2024, 2, 28, 15, 0), false},
        {"monthly last day: 28 February 2023", job(Monthly, 0, 100, jobDueAt(2023, 1, 31, 15, 0)), jobDueAt(2023, 2, 28, 15, 0), true},
        {"monthly last day: 30 April", job(Monthly, 0, 100, jobDueAt(2024, 3, 31, 15, 0)), jobDueAt(2024, 4, 30, 15, 0), true},
        {"monthly last day: 30 January is not it", job(Monthly, 0, 100, jobDueAt(2023, 12, 31, 15, 0)), jobDueAt(2024, 1, 30, 15, 0), false},
        {"monthly last day: before the time", job(Monthly, 0, 100, jobDueAt(2023, 12, 31, 15, 0)), jobDueAt(2024, 1, 31, 14, 59, 59), false},
        {"monthly 31st in April: the 30th", job(Monthly, 0, 31, jobDueAt(2024, 3, 31, 15, 0)), jobDueAt(2024, 4, 30, 16, 0), false},
        {"monthly 31st in April: 31 days after", job(Monthly, 0, 31, jobDueAt(2024, 3, 31, 15, 0)), jobDueAt(2024, 5, 1, 15, 0), false},
        {"monthly 31st in April: 32 days after", job(Monthly, 0, 31, jobDueAt(2024, 3, 31, 15, 0)), jobDueAt(2024, 5, 2, 15, 0), true},
        {"monthly 15th: ran today", job(Monthly, 0, 15, jobDueAt(2024, 3, 15, 15, 0, 5)), jobDueAt(2024, 3, 15, 18, 0), false},
        {"monthly 15th: never ran, the 3rd", job(Monthly, 0, 15, never), jobDueAt(2024, 3, 3, 15, 0), true},
        {"monthly without a day: 29 days", job(Monthly, 0, 0, jobDueAt(2024, 3, 1, 15, 0)), jobDueAt(2024, 3, 30, 15, 0), false},
        {"monthly without a day: 30 days", job(Monthly, 0, 0, jobDueAt(2024, 3, 1, 15, 0)), jobDueAt(2024, 3, 31, 15, 0), true},
        {"monthly without a day: 30 days, before the time", job(Monthly, 0, 0, jobDueAt(2024, 3, 1, 15, 0)), jobDueAt(2024, 3, 31, 14, 59), false},

        {"cron: the next time is still ahead", cronJob("0 2 * * *", jobDueAt(2024, 3, 15, 2, 0)), jobDueAt(2024, 3, 15, 10, 0), false},
        {"cron: the next time has come", cronJob("0 2 * * *", jobDueAt(2024, 3, 14, 2, 0)), jobDueAt(2024, 3, 15, 2, 0), true},
        {"cron: a second before the next time", cronJob("0 2 * * *", jobDueAt(2024, 3, 14, 2, 0)), jobDueAt(2024, 3, 15, 1, 59, 59), false},
        {"cron: the stored run time moves the next check on", cronJob("0 2 * * *", jobDueAt(2024, 3, 15, 2, 0, 5)), jobDueAt(2024, 3, 15, 2, 5), false},
        {"cron: a last run with milliseconds", cronJob("0 2 * * *", jobDueAt(2024, 3, 15, 1, 59, 59, 500)), jobDueAt(2024, 3, 15, 2, 0), true},
        {"cron: never ran", cronJob("0 2 * * *", never), jobDueAt(2024, 3, 15, 10, 0), true},
        {"cron: an unreadable text is never due", cronJob("*/0 * * * *", never), jobDueAt(2024, 3, 15, 10, 0), false},
        {"cron: an empty text is never due", cronJob("", jobDueAt(2024, 3, 15, 9, 0)), jobDueAt(2024, 3, 15, 10, 0), false},
        {"cron: an empty text is never due, never ran", cronJob("", never), jobDueAt(2024, 3, 15, 10, 0), false},
        {"cron: blanks only are never due", cronJob(" \t ", jobDueAt(2024, 3, 15, 9, 0)), jobDueAt(2024, 3, 15, 10, 0), false},
        {"cron: runs of blanks keep a daily plan daily", cronJob("  0   0 * * *", jobDueAt(2024, 3, 15, 0, 0)), jobDueAt(2024, 3, 15, 23, 59), false},
        {"cron: ... due at midnight", cronJob("  0   0 * * *", jobDueAt(2024, 3, 15, 0, 0)), jobDueAt(2024, 3, 16, 0, 0), true},
        {"cron: a plan without further times", cronJob("0 0 1 1 * 2020", jobDueAt(2024, 3, 1)), jobDueAt(2024, 3, 15, 10, 0), false},

        {"an unknown kind 0", job(0, 1, 0, never), jobDueAt(2024, 3, 15, 15, 0), false},
        {"an unknown kind 7", job(7, 1, 0, never), jobDueAt(2024, 3, 15, 15, 0), false},
    };
    for (const DueCase& c : cases)
        EXPECT_EQ(dueAt(c.row, c.now), c.due) << c.what;
}

TEST(DueTest, AJobWithoutAutomaticRunsOnlyRunsManually)
{
    DueTestRow row = job(Hours, 1, 0, 0);
    row.OTOMATIK_YEDEK = 0;
    row.MANUELYEDEKAL = 1;
    EXPECT_FALSE(dueAt(row, jobDueAt(2024, 3, 15, 12, 0)));
    EXPECT_TRUE(ManuelYedekKontrol(row));
    row.MANUELYEDEKAL = 0;
    EXPECT_FALSE(ManuelYedekKontrol(row));
    row.MANUELYEDEKAL = 2;
    EXPECT_FALSE(ManuelYedekKontrol(row));
}

TEST(DueTest, ReadsTheClockOfTheCaller)
{
    int reads = 0;
    const DueTestRow row = job(Days, 1, 0, jobDueAt(2024, 3, 14, 15, 10));
    EXPECT_TRUE(YedekZamaniKontrol(row, [&] { ++reads; return jobDueAt(2024, 3, 15, 15, 0); }));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(YedekZamaniKontrol(job(Hours, 1, 0, 0))); // the system clock by default
}

namespace {

constexpr qint64 kTimerSecs = 300; // the backup timer looks every five minutes

// The worker's handling of one job over a span of the clock: at every tick a job that is due runs (its run
// stores the present as its last run), and a last run that lies ahead is replaced by the present, as the worker
// stores it. Gives the ticks at which the job ran.
struct Simulation {
    DueTestRow row;
    QList<TDateTime> runs;

    void tick(TDateTime now)
    {
        if (dueAt(row, now)) {
            runs << now;
            row.SONYEDEKLEMEZAMANI = now;
        } else {
            row.SONYEDEKLEMEZAMANI = engine::CountedLastRun(row.SONYEDEKLEMEZAMANI, now);
        }
    }
    // Ticks every five minutes from From (its phase included) while before To.
    void ticks(TDateTime From, TDateTime To)
    {
        for (TDateTime t = From; t < To; t = IncSecond(t, kTimerSecs))
            tick(t);
    }
};

// The phases of the timer a sweep takes. The sanitizer lane's instrumented code runs several times as slowly: it
// takes every fourth of the phases the plain lane takes, and the last.
QList<int> timerPhases(const QList<int>& All)
{
#if defined(QO_SANITIZED)
    QList<int> some;
    for (qsizetype i = 0; i < All.size(); ++i)
        if (i % 4 == 0 || i == All.size() - 1)
            some << All[i];
    return some;
#else
    return All;
#endif
}

// Every Step-th second of the timer's five minutes, from 0.
QList<int> timerPhases(int Step)
{
    QList<int> all;
    for (int phase = 0; phase < kTimerSecs; phase += Step)
        all << phase;
    return timerPhases(all);
}

std::string readingOf(TDateTime t)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t).toStdString();
}

} // namespace

TEST(DueTest, ALateEveningJobRunsOnceForEveryScheduledDayWhateverTheTimersPhase)
{
    struct Plan {
        const char* what;
        int kind;
        int gunNo;
        std::function<bool(TDateTime Day)> scheduled; // the days it runs for
        int days;                                     // simulated
    };
    const QList<Plan> plans{
        {"daily", Days, 0, [](TDateTime) { return true; }, 30},
        {"weekly on Sunday", Weekly, 7, [](TDateTime d) { return DayOfTheWeek(d) == 7; }, 70},
        {"monthly on the last day", Monthly, 100,
         [](TDateTime d) { return DayOf(d) == DaysInAMonth(YearOf(d), MonthOf(d)); }, 200},
        {"monthly on the 15th", Monthly, 15, [](TDateTime d) { return DayOf(d) == 15; }, 200},
    };
    const TDateTime first = jobDueAt(2024, 1, 1);
    for (const Plan& plan : plans)
        for (int minute : {56, 57, 58, 59})
            for (int phase : timerPhases({0, 17, 60, 119, 180, 240, 299})) { // seconds after the hour of the first tick
                SCOPED_TRACE(QStringLiteral("%1 at 23:%2, timer phase %3 s").arg(plan.what).arg(minute).arg(phase).toStdString());
                Simulation s;
                // Ran for the day before the first.
                s.row = job(plan.kind, 1, plan.gunNo, jobDueAt(2023, 12, 31, 23, 59, 30), EncodeTime(23, minute, 0, 0));
                // On to the small hours after the last day, so that its moment has a tick after it.
                s.ticks(IncSecond(first, phase), first + plan.days + EncodeTime(1, 0, 0, 0));
                QList<TDateTime> moments;
                for (int d = 0; d < plan.days; ++d)
                    if (plan.scheduled(first + d))
                        moments << first + d + EncodeTime(23, minute, 0, 0);
                // Exactly one run per scheduled day, at the first tick after its moment.
                ASSERT_EQ(s.runs.size(), moments.size());
                for (qsizetype i = 0; i < moments.size(); ++i) {
                    const qint64 late = SecondsBetween(s.runs[i], moments[i]);
                    EXPECT_TRUE(s.runs[i] >= moments[i] && late < kTimerSecs) << readingOf(s.runs[i]) << " for " << readingOf(moments[i]);
                }
            }
}

TEST(DueTest, ALastRunStampedAheadNeverStopsAJob)
{
    struct Jump {
        const char* what;
        TDateTime at;        // the clock's reading when it jumps
        TDateTime to;        // and its reading afterwards
        TDateTime correctAt; // a reading at which it is put right again (0: never)
        TDateTime correctTo;
    };
    const TDateTime jumpAt = jobDueAt(2024, 5, 17, 16, 0);
    const QList<Jump> jumps{
        {"set back a day", jumpAt, jobDueAt(2024, 5, 16, 16, 0), 0, 0},
        {"a year ahead for an hour, then corrected", jumpAt, jobDueAt(2025, 5, 17, 16, 0), jobDueAt(2025, 5, 17, 17, 0),
         jobDueAt(2024, 5, 17, 17, 0)},
        {"reset to 2000", jumpAt, jobDueAt(2000, 1, 1, 0, 0), 0, 0},
    };
    struct Schedule {
        const char* what;
        DueTestRow row;
        qint64 longestGapSecs; // between two runs, on the real clock (a job counted from its last run may lose
                               // one period: the jump's reading counts as its last run)
    };
    const QList<Schedule> schedules{
        {"daily at 15:00", job(Days, 1, 0, jobDueAt(2024, 5, 17, 15, 0)), 24 * 3600 + kTimerSecs},
        {"weekly on Friday", job(Weekly, 0, 5, jobDueAt(2024, 5, 17, 15, 0)), 7 * 24 * 3600 + kTimerSecs},
        {"monthly on the 17th", job(Monthly, 0, 17, jobDueAt(2024, 5, 17, 15, 0)), 31 * 24 * 3600 + kTimerSecs},
        {"cron every 10 minutes", cronJob("*/10 * * * *", jobDueAt(2024, 5, 17, 15, 50)), 2 * 10 * 60 + kTimerSecs},
        {"cron at 02:00", cronJob("0 2 * * *", jobDueAt(2024, 5, 17, 2, 0)), 24 * 3600 + kTimerSecs},
        {"hourly", job(Hours, 1, 0, jobDueAt(2024, 5, 17, 15, 0)), 2 * 3600 + kTimerSecs},
        {"every 10 minutes", job(Minutes, 10, 0, jobDueAt(2024, 5, 17, 15, 50)), 2 * 10 * 60 + kTimerSecs},
    };
    for (const Jump& jump : jumps)
        for (const Schedule& schedule : schedules) {
            SCOPED_TRACE(std::string(jump.what) + ", " + schedule.what);
            // The real time of each tick over 70 days, and the clock's reading of it.
            Simulation s;
            s.row = schedule.row;
            QList<TDateTime> real; // of each run
            const TDateTime start = jobDueAt(2024, 5, 17, 15, 55);
            for (TDateTime t = start; t < start + 70; t = IncSecond(t, kTimerSecs)) {
                TDateTime reading = t;
                if (t >= jump.at)
                    reading = jump.to + (t - jump.at);
                if (jump.correctAt != 0 && reading >= jump.correctAt)
                    reading = jump.correctTo + (t - jump.at - (jump.correctAt - jump.to));
                const qsizetype before = s.runs.size();
                s.tick(reading);
                if (s.runs.size() > before)
                    real << t;
            }
            ASSERT_FALSE(real.isEmpty());
            qint64 longest = SecondsBetween(real.first(), start);
            for (qsizetype i = 1; i < real.size(); ++i)
                longest = std::max(longest, SecondsBetween(real[i], real[i - 1]));
            longest = std::max(longest, SecondsBetween(start + 70, real.last()));
            EXPECT_LE(longest, schedule.longestGapSecs);
        }
}

TEST(DueTest, AMonthlyJobOnADaySomeMonthsLackRunsItsFallbackOnceWhateverTheTimersPhase)
{
    // A wanted day that a month lacks is served by the fallback 32 days after the day the last run served; a
    // timer that reaches a late-evening fallback only after midnight runs it then, as it runs the wanted days.
    const TDateTime first = jobDueAt(2024, 1, 1);
    constexpr int kDays = 400;
    for (int gunNo : {29, 30, 31})
        for (int minute : {55, 58, 59})
            for (int phase : timerPhases({0, 17, 60, 119, 180, 240, 299})) {
                SCOPED_TRACE(QStringLiteral("the %1th at 23:%2, timer phase %3 s").arg(gunNo).arg(minute).arg(phase).toStdString());
                const TDateTime time = EncodeTime(23, minute, 0, 0);
                Simulation s;
                s.row = job(Monthly, 0, gunNo, jobDueAt(2023, 12, gunNo, 23, minute, 30), time);
                s.ticks(IncSecond(first, phase), first + kDays + EncodeTime(1, 0, 0, 0));
                // Each wanted day, and a fallback once 32 days passed since the day last served.
                QList<TDateTime> moments;
                TDateTime served = jobDueAt(2023, 12, gunNo);
                for (int d = 0; d < kDays; ++d) {
                    const TDateTime day = first + d;
                    if (DayOf(day) == gunNo || day - served >= 32) {
                        moments << day + time;
                        served = day;
                    }
                }
                ASSERT_EQ(s.runs.size(), moments.size());
                for (qsizetype i = 0; i < moments.size(); ++i) {
                    const qint64 late = SecondsBetween(s.runs[i], moments[i]);
                    EXPECT_TRUE(s.runs[i] >= moments[i] && late < kTimerSecs) << readingOf(s.runs[i]) << " for " << readingOf(moments[i]);
                }
            }
}

namespace {

// The worker's handling of one job over real instants, each read in the process's time zone with its offset,
// as the machine's clock gives it (or as Clock shows it); a run takes RunSecs and stores the reading of its end
// and the stamp it took at its start, and the correction of a last run ahead stores the reading, with their
// offsets, as the worker does.
struct RealTimeSimulation {
    DueTestRow row;
    QList<QDateTime> runs; // the real instants at which the runs started
    QStringList stamps;    // the stamp each run took, as its folders are named
    int runSecs = 0;
    std::function<QDateTime(const QDateTime& Real)> clock; // what the machine's clock shows; none: the real time
    std::function<void(const QDateTime& Real)> beforeReading; // puts the machine in the zone it has at Real

    engine::ClockReading read(const QDateTime& Real) const
    {
        if (beforeReading)
            beforeReading(Real);
        return engine::ReadingOf(clock ? clock(Real) : Real);
    }

    // The timer's tick at Real; returns the real instant at which the run ended (Real when none ran).
    QDateTime tick(const QDateTime& Real)
    {
        const engine::ClockReading reading = read(Real);
        if (YedekZamaniKontrol(row, [reading] { return reading; })) {
            runs << Real;
            stamps << FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), reading.Local);
            const QDateTime end = Real.addSecs(runSecs);
            store(read(end));
            row.SONYEDEKLEMEDAMGASI = reading.Local;
            row.SONYEDEKLEMEDAMGASI_UTCFARKI = reading.UtcOffset;
            return end;
        }
        if (engine::LastRunIsAhead(row, reading))
            store(reading);
        return Real;
    }
    // The timer over the real time from From to To: it fires at From, and five minutes after each run ended (the
    // main form arms it again then).
    void night(const QDateTime& From, const QDateTime& To)
    {
        for (QDateTime t = From; t < To; t = tick(t).addSecs(kTimerSecs)) {
        }
    }
    void store(const engine::ClockReading& Reading)
    {
        row.SONYEDEKLEMEZAMANI = Reading.Local;
        row.SONYEDEKLEMEZAMANI_UTCFARKI = Reading.UtcOffset;
    }
    // The first stamp taken twice, or that comes before one taken earlier; empty when every stamp is new.
    QString repeatedStamp() const
    {
        for (qsizetype i = 1; i < stamps.size(); ++i)
            if (stamps[i] <= stamps[i - 1])
                return stamps[i] + QStringLiteral(" after ") + stamps[i - 1];
        return QString();
    }
};

QDateTime utc(const char* Iso)
{
    return QDateTime::fromString(QString::fromLatin1(Iso), Qt::ISODate);
}

std::string instantText(const QDateTime& Instant)
{
    return (Instant.toUTC().toString(Qt::ISODate) + QStringLiteral(" (") +
            Instant.toLocalTime().toString(QStringLiteral("HH:mm:ss t")) + u')')
        .toStdString();
}

} // namespace

// The nights whose clock goes back or jumps ahead, in a child process in each time zone: every scheduled moment
// runs once, in the first pass of a repeated hour (a moment the spring-forward skips runs when the clock jumps
// past it), at every phase of the five-minute timer; hours and minutes count real time.
TEST(DueTest, OnADaylightSavingNightEachScheduledMomentRunsOnceAtEveryTimerPhase)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"});
        return;
    }
    struct Moment {
        const char* what;
        DueTestRow row;
        QList<QDateTime> expected; // the scheduled moments as instants; each runs at the first tick from it on
    };
    struct Night {
        const char* zone;
        const char* what;
        QDateTime from, to; // the real time the timer runs over
        QList<Moment> jobs;
    };
    // Each job last ran for the day before (a run stored by an older version, without its offset).
    const auto daily = [](TDateTime Day, int H, int M) {
        return job(Days, 1, 0, Day - 1 + EncodeTime(H, M, 30, 0), EncodeTime(H, M, 0, 0));
    };
    const auto weekly = [](TDateTime Day, int H, int M) {
        return job(Weekly, 0, DayOfTheWeek(Day), Day - 7 + EncodeTime(H, M, 30, 0), EncodeTime(H, M, 0, 0));
    };
    const auto monthly = [](TDateTime Day, int H, int M) {
        return job(Monthly, 0, DayOf(Day), IncMonth(Day, -1) + EncodeTime(H, M, 30, 0), EncodeTime(H, M, 0, 0));
    };
    const auto cron = [](TDateTime Day, const char* Text) { return cronJob(QString::fromLatin1(Text), Day - 1 + EncodeTime(12, 0, 0, 0)); };
    const TDateTime berlinBack = jobDueAt(2024, 10, 27), berlinAhead = jobDueAt(2024, 3, 31);
    const TDateTime newYorkBack = jobDueAt(2024, 11, 3), newYorkAhead = jobDueAt(2024, 3, 10);
    const TDateTime lordHoweBack = jobDueAt(2024, 4, 7), lordHoweAhead = jobDueAt(2024, 10, 6);
    const QList<Night> nights{
        {"Europe/Berlin", "02:00-03:00 twice (summer time until 01:00 UTC)", utc("2024-10-26T22:00:00Z"), utc("2024-10-27T04:00:00Z"),
         {{"daily 02:30", daily(berlinBack, 2, 30), {utc("2024-10-27T00:30:00Z")}},
          {"daily 02:00", daily(berlinBack, 2, 0), {utc("2024-10-27T00:00:00Z")}},
          {"daily 02:59", daily(berlinBack, 2, 59), {utc("2024-10-27T00:59:00Z")}},
          {"daily 03:00", daily(berlinBack, 3, 0), {utc("2024-10-27T02:00:00Z")}},
          {"daily 01:59", daily(berlinBack, 1, 59), {utc("2024-10-26T23:59:00Z")}},
          {"weekly on Sunday 02:30", weekly(berlinBack, 2, 30), {utc("2024-10-27T00:30:00Z")}},
          {"monthly on the 27th 02:30", monthly(berlinBack, 2, 30), {utc("2024-10-27T00:30:00Z")}},
          {"cron 30 2 * * *", cron(berlinBack, "30 2 * * *"), {utc("2024-10-27T00:30:00Z")}},
          {"cron */20 2 * * *", cron(berlinBack, "*/20 2 * * *"),
           {utc("2024-10-27T00:00:00Z"), utc("2024-10-27T00:20:00Z"), utc("2024-10-27T00:40:00Z")}}}},
        {"Europe/Berlin", "02:00-03:00 skipped", utc("2024-03-30T22:00:00Z"), utc("2024-03-31T04:00:00Z"),
         {{"daily 02:30", daily(berlinAhead, 2, 30), {utc("2024-03-31T01:00:00Z")}},
          {"daily 01:30", daily(berlinAhead, 1, 30), {utc("2024-03-31T00:30:00Z")}},
          {"daily 03:15", daily(berlinAhead, 3, 15), {utc("2024-03-31T01:15:00Z")}},
          {"cron 30 2 * * *", cron(berlinAhead, "30 2 * * *"), {utc("2024-03-31T01:00:00Z")}}}},
        {"America/New_York", "01:00-02:00 twice (summer time until 06:00 UTC)", utc("2024-11-03T03:00:00Z"), utc("2024-11-03T10:00:00Z"),
         {{"daily 01:30", daily(newYorkBack, 1, 30), {utc("2024-11-03T05:30:00Z")}},
          {"daily 01:00", daily(newYorkBack, 1, 0), {utc("2024-11-03T05:00:00Z")}},
          {"daily 02:00", daily(newYorkBack, 2, 0), {utc("2024-11-03T07:00:00Z")}},
          {"weekly on Sunday 01:30", weekly(newYorkBack, 1, 30), {utc("2024-11-03T05:30:00Z")}},
          {"monthly on the 3rd 01:30", monthly(newYorkBack, 1, 30), {utc("2024-11-03T05:30:00Z")}},
          {"cron 15,45 1 * * *", cron(newYorkBack, "15,45 1 * * *"), {utc("2024-11-03T05:15:00Z"), utc("2024-11-03T05:45:00Z")}}}},
        {"America/New_York", "02:00-03:00 skipped", utc("2024-03-10T04:00:00Z"), utc("2024-03-10T10:00:00Z"),
         {{"daily 02:30", daily(newYorkAhead, 2, 30), {utc("2024-03-10T07:00:00Z")}},
          {"cron 30 2 * * *", cron(newYorkAhead, "30 2 * * *"), {utc("2024-03-10T07:00:00Z")}}}},
        {"Australia/Lord_Howe", "01:30-02:00 twice (summer time until 15:00 UTC)", utc("2024-04-06T12:00:00Z"), utc("2024-04-06T18:00:00Z"),
         {{"daily 01:45", daily(lordHoweBack, 1, 45), {utc("2024-04-06T14:45:00Z")}},
          {"daily 01:30", daily(lordHoweBack, 1, 30), {utc("2024-04-06T14:30:00Z")}},
          {"daily 02:00", daily(lordHoweBack, 2, 0), {utc("2024-04-06T15:30:00Z")}},
          {"cron 40 1 * * *", cron(lordHoweBack, "40 1 * * *"), {utc("2024-04-06T14:40:00Z")}}}},
        {"Australia/Lord_Howe", "02:00-02:30 skipped", utc("2024-10-05T12:00:00Z"), utc("2024-10-05T18:00:00Z"),
         {{"daily 02:15", daily(lordHoweAhead, 2, 15), {utc("2024-10-05T15:30:00Z")}},
          {"daily 02:30", daily(lordHoweAhead, 2, 30), {utc("2024-10-05T15:30:00Z")}}}},
    };
    int checked = 0;
    for (const Night& night : nights) {
        if (zone != night.zone)
            continue;
        for (const Moment& m : night.jobs)
            for (int phase : timerPhases(1)) {
                SCOPED_TRACE(QStringLiteral("%1, %2, timer phase %3 s").arg(night.what, m.what).arg(phase).toStdString());
                RealTimeSimulation s;
                s.row = m.row;
                for (QDateTime t = night.from.addSecs(phase); t < night.to; t = t.addSecs(kTimerSecs))
                    s.tick(t);
                ASSERT_EQ(s.runs.size(), m.expected.size()) << (s.runs.isEmpty() ? std::string() : instantText(s.runs.last()));
                for (qsizetype i = 0; i < s.runs.size(); ++i) {
                    const qint64 late = m.expected[i].secsTo(s.runs[i]);
                    EXPECT_TRUE(late >= 0 && late < kTimerSecs) << instantText(s.runs[i]) << " for " << instantText(m.expected[i]);
                }
                ++checked;
            }
    }
    EXPECT_GT(checked, 0) << "no night of " << zone.toStdString();
}

// Hours and minutes count real time through the hour a fall-back repeats, but wait while a run would take a stamp
// (its folder's name) that the last run took in the first pass; a clock set back by hand, or put a year ahead
// and corrected, never stops a job whose clock knows its offset either.
TEST(DueTest, RealTimeSpansHoldAcrossTheFallBackAndAClockSetBackByHand)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Berlin"});
        return;
    }
    const QDateTime from = utc("2024-10-26T20:00:00Z"), to = utc("2024-10-27T08:00:00Z");
    for (const auto& [what, row, period] : {std::tuple{"every 10 minutes", job(Minutes, 10, 0, 0), 600},
                                            std::tuple{"hourly", job(Hours, 1, 0, 0), 3600}})
        for (int phase : {0, 1, 150, 299}) {
            SCOPED_TRACE(QStringLiteral("%1, timer phase %2 s").arg(QString::fromLatin1(what)).arg(phase).toStdString());
            RealTimeSimulation s;
            s.row = row;
            for (QDateTime t = from.addSecs(phase); t < to; t = t.addSecs(kTimerSecs))
                s.tick(t);
            ASSERT_FALSE(s.runs.isEmpty());
            EXPECT_EQ(from.secsTo(s.runs.first()), phase);
            EXPECT_LE(s.runs.last().secsTo(to), period);
            // One period, but once: the hour the clock repeats and the tick that passes the last stamp.
            qsizetype longer = 0;
            for (qsizetype i = 1; i < s.runs.size(); ++i) {
                const qint64 gap = s.runs[i - 1].secsTo(s.runs[i]);
                if (gap != period) {
                    ++longer;
                    EXPECT_EQ(gap, 3600 + kTimerSecs) << instantText(s.runs[i]);
                }
                // No two runs share a stamp: each run's local minute comes after the one before.
                EXPECT_LT(s.runs[i - 1].toLocalTime().toString(QStringLiteral("yyyyMMddHHmm")),
                          s.runs[i].toLocalTime().toString(QStringLiteral("yyyyMMddHHmm")))
                    << instantText(s.runs[i]);
            }
            EXPECT_EQ(longer, 1);
        }

    // The clock jumps at the real time JumpAt to the reading To (and back to the real time at CorrectAt).
    struct Jump {
        const char* what;
        QDateTime at, to, correctAt;
    };
    const QDateTime start = utc("2024-10-26T12:00:00Z");
    const QList<Jump> jumps{
        {"set back a day in the repeated hour", utc("2024-10-27T00:40:00Z"), utc("2024-10-26T00:40:00Z"), {}},
        {"set back an hour in its second pass", utc("2024-10-27T01:40:00Z"), utc("2024-10-27T00:40:00Z"), {}},
        {"a year ahead for an hour, then corrected", utc("2024-10-27T00:10:00Z"), utc("2025-10-27T00:10:00Z"),
         utc("2024-10-27T01:10:00Z")},
    };
    struct Schedule {
        const char* what;
        DueTestRow row;
        qint64 longestGapSecs; // between two runs, on the real clock: the period, the hour the fall-back's day
                               // has more, and at most an hour more for a clock that stays set back an hour (or
                               // a job that ran in the hour the clock was ahead)
    };
    constexpr qint64 kTwoHours = 2 * 3600;
    const QList<Schedule> schedules{
        {"daily at 02:30", job(Days, 1, 0, jobDueAt(2024, 10, 26, 2, 30), EncodeTime(2, 30, 0, 0)),
         86400 + kTwoHours + kTimerSecs},
        {"weekly on Sunday at 02:30", job(Weekly, 0, 7, jobDueAt(2024, 10, 20, 2, 30), EncodeTime(2, 30, 0, 0)),
         7 * 86400 + kTwoHours + kTimerSecs},
        {"cron at 02:30", cronJob("30 2 * * *", jobDueAt(2024, 10, 26, 2, 30)), 86400 + kTwoHours + kTimerSecs},
        // the hour the clock repeats, which a clock set back into it repeats again
        {"every 10 minutes", job(Minutes, 10, 0, jobDueAt(2024, 10, 26, 13, 55)), 600 + 3600 + kTimerSecs},
    };
    const QDateTime end = start.addDays(21);
    // Runs that take no time, and runs of five minutes and of an hour, during which the clock jumps.
    for (const int runSecs : {0, 300, 3600})
        for (const Jump& jump : jumps)
            for (const Schedule& schedule : schedules) {
                SCOPED_TRACE(std::string(jump.what) + ", " + schedule.what + ", runs of " + std::to_string(runSecs) + " s");
                RealTimeSimulation s;
                s.row = schedule.row;
                s.runSecs = runSecs;
                s.clock = [&jump](const QDateTime& Real) {
                    const bool jumped = Real >= jump.at && (!jump.correctAt.isValid() || Real < jump.correctAt);
                    return jumped ? jump.to.addSecs(jump.at.secsTo(Real)) : Real;
                };
                s.night(start, end);
                const QList<QDateTime>& real = s.runs;
                ASSERT_FALSE(real.isEmpty());
                qint64 longest = start.secsTo(real.first());
                for (qsizetype i = 1; i < real.size(); ++i)
                    longest = std::max(longest, real[i - 1].secsTo(real[i]));
                longest = std::max(longest, real.last().secsTo(end));
                EXPECT_LE(longest, schedule.longestGapSecs + 2 * runSecs);
            }
}

namespace {

// An hour, day, weekly, monthly or cron job that last ran at Last (its end and its stamp, with its offset).
DueTestRow ranAt(DueTestRow Row, const QDateTime& Last)
{
    const engine::ClockReading reading = engine::ReadingOf(Last);
    Row.SONYEDEKLEMEZAMANI = Row.SONYEDEKLEMEDAMGASI = reading.Local;
    Row.SONYEDEKLEMEZAMANI_UTCFARKI = Row.SONYEDEKLEMEDAMGASI_UTCFARKI = reading.UtcOffset;
    return Row;
}

} // namespace

// A run that starts before a fall-back and ends after it stores a last run at a wall time before its own stamp:
// no later run may take that stamp again, nor any before it (the stamps of a job only grow), whatever the run's
// length and the timer's phase, and the job goes on once the clock passes it; each daily moment runs once.
TEST(DueTest, NoRunTakesAStampAnEarlierRunTookWhenRunsCrossTheFallBack)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"});
        return;
    }
    struct Night {
        const char* zone;
        QDateTime from, to; // the real time the timer runs over: the evening before to the morning after
        int hour;           // the local hour the clock repeats (its first part, for a half hour)
        QDate day;          // the day of the change
    };
    const QList<Night> nights{
        {"Europe/Berlin", utc("2024-10-26T19:00:00Z"), utc("2024-10-27T05:00:00Z"), 2, QDate(2024, 10, 27)},
        {"America/New_York", utc("2024-11-03T01:00:00Z"), utc("2024-11-03T11:00:00Z"), 1, QDate(2024, 11, 3)},
        {"Australia/Lord_Howe", utc("2024-04-06T10:00:00Z"), utc("2024-04-06T20:00:00Z"), 1, QDate(2024, 4, 7)},
    };
    const auto night = std::find_if(nights.cbegin(), nights.cend(), [&](const Night& n) { return zone == n.zone; });
    ASSERT_NE(night, nights.cend());
    const TDateTime day = jobDueAt(night->day.year(), night->day.month(), night->day.day());
    const TDateTime time = EncodeTime(night->hour, 45, 0, 0); // in the repeated part of Lord Howe's hour too
    const QDateTime before = night->from.addSecs(-3600);    // every job ran last an hour before the evening
    struct Schedule {
        const char* what;
        DueTestRow row;
        int period;  // seconds: runs last 0, 1, 5 minutes, this and twice this
        int moments; // daily, weekly and monthly jobs: the moments of the night
    };
    const QList<Schedule> schedules{
        {"every 5 minutes", job(Minutes, 5, 0, 0), 300, 0},
        {"every 10 minutes", job(Minutes, 10, 0, 0), 600, 0},
        {"every 15 minutes", job(Minutes, 15, 0, 0), 900, 0},
        {"every 30 minutes", job(Minutes, 30, 0, 0), 1800, 0},
        {"hourly", job(Hours, 1, 0, 0), 3600, 0},
        {"daily in the repeated hour", job(Days, 1, 0, 0, time), 3600, 1},
        {"weekly in the repeated hour", job(Weekly, 0, DayOfTheWeek(day), 0, time), 3600, 1},
        {"monthly in the repeated hour", job(Monthly, 0, DayOf(day), 0, time), 3600, 1},
        {"cron every 20 minutes", cronJob(QStringLiteral("*/20 * * * *"), 0), 1200, 0},
    };
    for (const Schedule& schedule : schedules)
        for (const int runSecs : {0, 60, 300, schedule.period, 2 * schedule.period})
            for (int phase : timerPhases(10)) {
                SCOPED_TRACE(QStringLiteral("%1, runs of %2 s, timer phase %3 s").arg(QString::fromLatin1(schedule.what)).arg(runSecs).arg(phase).toStdString());
                RealTimeSimulation s;
                DueTestRow row = schedule.row;
                const int aralik = row.YEDEKLEME_ARALIK;
                if (schedule.moments > 0) // the day before, the week before, the month before
                    row = ranAt(row, QDateTime(aralik == Days     ? night->day.addDays(-1)
                                               : aralik == Weekly ? night->day.addDays(-7)
                                                                  : night->day.addMonths(-1),
                                               QTime(night->hour, 45, 30)));
                else
                    row = ranAt(row, before);
                s.row = row;
                s.runSecs = runSecs;
                s.night(night->from.addSecs(phase), night->to);
                EXPECT_EQ(s.repeatedStamp(), QString());
                if (schedule.moments > 0) {
                    EXPECT_EQ(s.runs.size(), schedule.moments);
                    continue;
                }
                // It goes on: the clock passes a stamp of the repeated hour's first pass within the hour and a
                // period (and a tick) after the run's end.
                ASSERT_FALSE(s.runs.isEmpty());
                for (qsizetype i = 1; i < s.runs.size(); ++i)
                    EXPECT_LE(s.runs[i - 1].addSecs(runSecs).secsTo(s.runs[i]), schedule.period + 3600 + kTimerSecs)
                        << instantText(s.runs[i]);
                EXPECT_LE(s.runs.last().addSecs(runSecs).secsTo(night->to), schedule.period + 3600 + kTimerSecs);
            }
}

// After the machine's time zone is changed (a server put on UTC, or the other way), no stamp comes again, and
// each day's moment of a daily, weekly, monthly or cron job runs once: on the day the clock showed when it ran.
// Also for a run in progress while the zone changes, and for one that crosses a fall-back and a change of zone.
TEST(DueTest, AMomentServedIsNeverServedAgainWhenTheMachinesTimeZoneChanges)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Istanbul"});
        return;
    }
    struct Move {
        const char* what;
        QByteArray from, to;
        QDateTime at;         // the real instant of the change
        QDateTime start, end; // the real time the timer runs over
        QTime time;           // the daily jobs' time of day
        QStringList days;     // the days whose moment a daily job serves (its stamps' dates)
        QDate wanted;         // the day the weekly and the monthly job serve
    };
    const QList<Move> moves{
        {"west: Istanbul to UTC", "Europe/Istanbul", "UTC", utc("2024-03-01T20:30:00Z"), utc("2024-02-29T12:00:00Z"),
         utc("2024-03-04T00:00:00Z"), QTime(23, 0), {"2024_02_29", "2024_03_01", "2024_03_02", "2024_03_03"},
         QDate(2024, 3, 1)},
        {"east: UTC to Istanbul", "UTC", "Europe/Istanbul", utc("2024-03-01T20:30:00Z"), utc("2024-02-29T12:00:00Z"),
         utc("2024-03-04T00:00:00Z"), QTime(23, 0), {"2024_02_29", "2024_03_01", "2024_03_02", "2024_03_03"},
         QDate(2024, 3, 1)},
        {"west in the repeated hour: Berlin to UTC at 02:30 winter time", "Europe/Berlin", "UTC",
         utc("2024-10-27T01:30:00Z"), utc("2024-10-26T12:00:00Z"), utc("2024-10-28T12:00:00Z"), QTime(2, 30),
         {"2024_10_27", "2024_10_28"}, QDate(2024, 10, 27)},
    };
    const auto local = [](const QDate& Day, const QTime& Time) {
        return jobDueAt(Day.year(), Day.month(), Day.day(), Time.hour(), Time.minute(), Time.second());
    };
    for (const Move& move : moves) {
        testing_support::useTimeZone(move.from);
        // The daily jobs ran last for the day of the last moment before the start.
        const QDateTime start = move.start.toLocalTime();
        const QDate lastDay = start.date().addDays(start.time() < move.time ? -1 : 0);
        const QTime ranAt = move.time.addSecs(30);
        const TDateTime time = EncodeTime(move.time.hour(), move.time.minute(), 0, 0);
        struct Schedule {
            const char* what;
            DueTestRow row;     // its last run: none for hours and minutes (they run at the first tick)
            QStringList days;   // the days served; none: hours and minutes
        };
        const QStringList wanted{move.wanted.toString(QStringLiteral("yyyy_MM_dd"))};
        const QList<Schedule> schedules{
            {"daily", job(Days, 1, 0, local(lastDay, ranAt), time), move.days},
            {"weekly", job(Weekly, 0, move.wanted.dayOfWeek(), local(move.wanted.addDays(-7), ranAt), time), wanted},
            {"monthly", job(Monthly, 0, move.wanted.day(), local(move.wanted.addMonths(-1), ranAt), time), wanted},
            {"cron daily", cronJob(QStringLiteral("%1 %2 * * *").arg(move.time.minute()).arg(move.time.hour()),
                                   local(lastDay, ranAt)),
             move.days},
            {"cron every 10 minutes", cronJob(QStringLiteral("*/10 * * * *"), 0), {}},
            {"every 10 minutes", job(Minutes, 10, 0, 0), {}},
            {"hourly", job(Hours, 1, 0, 0), {}},
        };
        for (const Schedule& schedule : schedules)
            for (const int runSecs : {0, 300, 3600})
                for (int phase : timerPhases(30)) {
                    SCOPED_TRACE(QStringLiteral("%1, %2, runs of %3 s, timer phase %4 s")
                                     .arg(QString::fromLatin1(move.what), QString::fromLatin1(schedule.what))
                                     .arg(runSecs)
                                     .arg(phase)
                                     .toStdString());
                    RealTimeSimulation s;
                    s.row = schedule.row;
                    if (s.row.YEDEKLEME_ARALIK == Cron && schedule.days.isEmpty())
                        s.row.SONYEDEKLEMEZAMANI = engine::ReadingOf(move.start.addSecs(-3600)).Local;
                    s.runSecs = runSecs;
                    s.beforeReading = [&move](const QDateTime& Real) { testing_support::useTimeZone(Real < move.at ? move.from : move.to); };
                    s.night(move.start.addSecs(phase), move.end);
                    EXPECT_EQ(s.repeatedStamp(), QString());
                    if (!schedule.days.isEmpty()) {
                        QStringList days;
                        for (const QString& stamp : std::as_const(s.stamps))
                            days << stamp.left(10);
                        EXPECT_EQ(days, schedule.days) << s.stamps.join(u' ').toStdString();
                        continue;
                    }
                    // It goes on once the clock passes its last stamp again.
                    ASSERT_FALSE(s.runs.isEmpty());
                    EXPECT_LE(s.runs.last().addSecs(runSecs).secsTo(move.end), 3600 + kTimerSecs);
                }
    }
    testing_support::useTimeZone(zone);
}
