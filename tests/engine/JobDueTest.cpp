#include "DueTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
            for (int phase : {0, 17, 60, 119, 180, 240, 299}) { // seconds after the hour of the first tick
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
            for (int phase : {0, 17, 60, 119, 180, 240, 299}) {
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
