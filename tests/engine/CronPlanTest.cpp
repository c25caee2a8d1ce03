#include "Classes.h"
#include "DueTest.h"
#include "Exceptions.h"
#include "maxCron.h"

#include <gtest/gtest.h>

namespace {

TDateTime cronAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

QString text(TDateTime v)
{
    return FormatDateTime("dd.mm.yyyy hh:nn:ss", v);
}

// The next moment of the plan after base as text; "none" when the search finds nothing.
QString next(const QString& cron, TDateTime base)
{
    TCronSchedulePlan plan;
    plan.Parse(cron);
    TDateTime found = 0;
    return plan.FindNextScheduleDate(base, found) ? text(found) : QStringLiteral("none");
}

struct NextCase {
    const char* what;
    const char* cron;
    TDateTime base;
    const char* expected;
};

} // namespace

TEST(CronPlan, FindsTheNextMomentOfEachKindOfField)
{
    const NextCase cases[] = {
        {"a base just before the time gives the same day", "0 2 * * *", cronAt(2024, 6, 10, 1, 59, 30), "10.06.2024 02:00:00"},
        {"a base on the time itself gives the next day", "0 2 * * *", cronAt(2024, 6, 10, 2, 0, 0), "11.06.2024 02:00:00"},
        {"quarter hours", "*/15 * * * *", cronAt(2024, 3, 15, 10, 0, 0), "15.03.2024 10:15:00"},
        {"quarter hours over midnight", "*/15 * * * *", cronAt(2024, 3, 15, 23, 50, 0), "16.03.2024 00:00:00"},
        {"week days skip the weekend", "0 9 * * 1-5", cronAt(2024, 3, 15, 9, 0, 0), "18.03.2024 09:00:00"},
        {"week days on a Monday morning", "0 9 * * 1-5", cronAt(2024, 3, 18, 8, 0, 0), "18.03.2024 09:00:00"},
        {"day names, Monday to Friday", "0 9 * * Mon,Fri", cronAt(2024, 3, 18, 10, 0, 0), "22.03.2024 09:00:00"},
        {"day names, Friday to Monday", "0 9 * * Mon,Fri", cronAt(2024, 3, 22, 10, 0, 0), "25.03.2024 09:00:00"},
        {"names ignore case", "0 9 * * mon-FRI", cronAt(2024, 3, 16, 12, 0, 0), "18.03.2024 09:00:00"},
        {"month names", "0 12 * Jan-Mar *", cronAt(2024, 4, 15), "01.01.2025 12:00:00"},
        {"the 31st skips February", "0 0 31 * *", cronAt(2024, 1, 31), "31.03.2024 00:00:00"},
        {"the 31st skips April", "0 0 31 * *", cronAt(2024, 4, 1), "31.05.2024 00:00:00"},
        {"the 29th of February waits for a leap year", "0 0 29 2 *", cronAt(2024, 3, 1), "29.02.2028 00:00:00"},
        {"7 is Sunday", "0 0 * * 7", cronAt(2024, 3, 15, 12, 0, 0), "17.03.2024 00:00:00"},
        {"0 is no weekday and is dropped: every day", "0 0 * * 0", cronAt(2024, 3, 15, 12, 0, 0), "16.03.2024 00:00:00"},
        {"a minute out of range is dropped: every minute", "75 * * * *", cronAt(2024, 3, 15, 12, 0, 10), "15.03.2024 12:01:00"},
        {"a year field in the future", "0 0 1 1 * 2030", cronAt(2025, 3, 15), "01.01.2030 00:00:00"},
        {"a year field in the past finds nothing", "0 0 1 1 * 2020", cronAt(2025, 3, 15), "none"},
        {"the seventh field is the second", "0 0 1 1 * * 30", cronAt(2024, 3, 15), "01.01.2025 00:00:30"},
        {"second steps", "0 * * * * * */20", cronAt(2024, 3, 15, 12, 0, 0), "15.03.2024 12:00:20"},
        {"a backwards range gives its first value", "10-5 * * * *", cronAt(2024, 3, 15, 12, 11, 0), "15.03.2024 13:10:00"},
        {"a range with a step", "0-30/10 * * * *", cronAt(2024, 3, 15, 12, 5, 0), "15.03.2024 12:10:00"},
        {"a range with a step, past its end", "0-30/10 * * * *", cronAt(2024, 3, 15, 12, 31, 0), "15.03.2024 13:00:00"},
        {"a blank after a comma is dropped", "0 12 1, 15 * *", cronAt(2024, 3, 2), "15.03.2024 12:00:00"},
        {"blanks around the fields and runs of blanks between them", "  0   0 * * *", cronAt(2024, 3, 2, 1, 0, 0), "03.03.2024 00:00:00"},
        {"tabs separate fields too", "0\t2\t*\t*\t*\t", cronAt(2024, 3, 1, 5, 0, 0), "02.03.2024 02:00:00"},
        {"runs of blanks before a star", "30 \t  *  *  *  1", cronAt(2024, 3, 15, 12, 0, 0), "18.03.2024 00:30:00"},
        {"the seventh field after runs of blanks", "0  0  1  1  *  *  30", cronAt(2024, 3, 15), "01.01.2025 00:00:30"},
        {"a huge range ends at the field's end", "1-2147483647 * * * *", cronAt(2024, 3, 15, 12, 0, 10), "15.03.2024 12:01:00"},
        {"a huge step leaves the first value", "0-2147483647/2147483647 * * * *", cronAt(2024, 3, 15, 12, 0, 10), "15.03.2024 13:00:00"},
        {"the 30th of February never comes", "0 0 30 2 *", cronAt(2024, 1, 1), "none"},
        {"milliseconds of the base are dropped", "* * * * * * *", cronAt(2024, 3, 15, 12, 0, 0, 999), "15.03.2024 12:00:01"},
    };
    for (const NextCase& c : cases)
        EXPECT_EQ(next(c.cron, c.base), QString::fromLatin1(c.expected)) << c.what << ": " << c.cron;
}

TEST(CronPlan, UnreadableTextsAreRefused)
{
    const char* const texts[] = {
        ",5 * * * *",   // leading comma
        "5,,10 * * * *", // two commas
        "5, * * * *",    // an empty item after the comma
        "0 12 1,  15 * *", // two blanks after a comma end the field: an empty item
        "*/0 * * * *",   // a step of 0 would never end
        "*/-5 * * * *",
        "1-10/0 * * * *",
        "5/10 * * * *",  // a single value with a step
        "L * * * *",
        "0 0 ? * *",
        "0 0 L * *",
        "Mon * * * *",   // a day name outside the day-of-week field
        "0 0 * Mon *",
        "0 0 * * Jan",   // a month name outside the month field
        "1-x * * * *",
        "5/2-3 * * * *", // the dash in the step
        "a * * * *",
        "$10 * * * *",   // decimal numbers only
        "0 0 1 1 * abc",
        "",              // an empty or blank text has no plan (it would allow every minute)
        "   ",
        "\t \t",
    };
    for (const char* t : texts) {
        TCronSchedulePlan plan;
        EXPECT_THROW(plan.Parse(QString::fromLatin1(t)), EConvertError) << t;
        TStringList list;
        EXPECT_FALSE(CronTimeGetList(QString::fromLatin1(t), cronAt(2024, 3, 15), 5, list)) << t;
        EXPECT_EQ(list.Count(), 0) << t;
    }
}

TEST(CronPlan, PartsKeepSortedValuesAndWrapAround)
{
    TCronPart minute(ckMinute);
    EXPECT_EQ(minute.Data(), QString("*"));
    EXPECT_TRUE(minute.Fullrange());
    minute.SetData("45,5,30,5,99");
    EXPECT_EQ(minute.Range(), (std::vector<quint16>{5, 30, 45}));
    EXPECT_FALSE(minute.Fullrange());
    EXPECT_EQ(minute.NextVal(5), 5);
    EXPECT_EQ(minute.NextVal(6), 30);
    EXPECT_EQ(minute.NextVal(46), 5); // below the argument: the caller wraps
    minute.Clear();
    EXPECT_TRUE(minute.Fullrange());
    EXPECT_EQ(minute.Data(), QString("45,5,30,5,99"));

    TCronPart year(ckYear);
    year.SetData("1899,3001");
    EXPECT_TRUE(year.Fullrange()); // nothing in range: every year
    year.SetData("*,2030");
    EXPECT_TRUE(year.Fullrange());
}

TEST(CronPlan, ParsingTheSameTextAgainGivesTheSamePlan)
{
    TCronSchedulePlan plan;
    plan.Parse("0 2 * * *");
    plan.Parse("0 2 * * *");
    TDateTime found = 0;
    ASSERT_TRUE(plan.FindNextScheduleDate(cronAt(2024, 6, 10, 1, 0, 0), found));
    EXPECT_EQ(text(found), QString("10.06.2024 02:00:00"));
}

TEST(CronPlan, ExecutionLimitIsTheEighthField)
{
    struct {
        const char* cron;
        int limit;
    } const cases[] = {{"0 2 * * * * 0 5", 5}, {"0 2 * * * * 0 5 9", 5}, {"0 2 * * * * 0 *", 0},
                       {"0 2 * * * * 0 x", 0}, {"0 2 * * *", 0}};
    for (const auto& c : cases) {
        TCronSchedulePlan plan;
        plan.Parse(c.cron);
        EXPECT_EQ(plan.ExecutionLimit(), c.limit) << c.cron;
    }
}

TEST(CronPlan, ValidFromAndValidToBoundTheSearch)
{
    TCronSchedulePlan plan;
    plan.Parse("0 0 1 1 *");
    TDateTime found = 0;
    EXPECT_FALSE(plan.FindNextScheduleDate(cronAt(2024, 3, 15), found, 0, cronAt(2024, 12, 31, 23, 59, 59)));
    ASSERT_TRUE(plan.FindNextScheduleDate(cronAt(2024, 3, 15), found, 0, cronAt(2025, 1, 1)));
    EXPECT_EQ(text(found), QString("01.01.2025 00:00:00"));
    ASSERT_TRUE(plan.FindNextScheduleDate(cronAt(2024, 3, 15), found, cronAt(2025, 6, 1)));
    EXPECT_EQ(text(found), QString("01.01.2026 00:00:00"));

    // A moment the year step reaches beyond the limit is not returned.
    plan.Parse("0 0 1 1 * 2030");
    EXPECT_FALSE(plan.FindNextScheduleDate(cronAt(2025, 1, 1), found, 0, cronAt(2026, 1, 1)));
}

TEST(CronTimeGetList, HalfHoursGiveTheNextTwentyTimesAsText)
{
    TStringList list;
    list.Add("kept");
    ASSERT_TRUE(CronTimeGetList("*/30 * * * *", cronAt(2024, 3, 15, 10, 17, 45), 20, list));
    ASSERT_EQ(list.Count(), 21);
    EXPECT_EQ(list[0], QString("kept"));
    TDateTime expected = cronAt(2024, 3, 15, 10, 30, 0);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(list[i], text(expected)) << i;
        expected = IncMinute(expected, 30);
    }
    EXPECT_EQ(list[20], QString("15.03.2024 20:00:00"));
    EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(CronTimeGetList, StopsWhenThePlanHasNoMoreTimes)
{
    TStringList list;
    EXPECT_TRUE(CronTimeGetList("0 0 1 1 * 2030", cronAt(2025, 3, 15), 3, list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], QString("01.01.2030 00:00:00"));
    list.Clear();
    EXPECT_TRUE(CronTimeGetList("0 0 30 2 *", cronAt(2025, 3, 15), 3, list));
    EXPECT_EQ(list.Count(), 0);
}
