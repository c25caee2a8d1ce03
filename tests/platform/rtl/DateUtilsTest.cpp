#include "DateUtils.h"
#include "Exceptions.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

TEST(DateUtils, SerialNumbersMatchTheRuntime)
{
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(EncodeDate(2026, 12, 14), 46370);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    int y, m, d, h, n, s, z;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    EXPECT_THROW(EncodeDate(2026, 2, 29), EConvertError);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1); // a Sunday
}

TEST(DateUtils, QDateTimeRoundTrip)
{
    QDateTime dt(QDate(2026, 3, 1), QTime(13, 45, 10, 250));
    TDateTime v = QDateTimeToDateTime(dt);
    EXPECT_EQ(DateTimeToQDateTime(v), dt);
}

TEST(DateUtils, FormatDateTimeSpecifiers)
{
    TDateTime v = EncodeDateTime(2026, 2, 5, 14, 7, 9, 45);
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "05.02.2026 14:07:09"},
        {"d/m/yy", "5.2.26"},
        {"hh:mm", "14:07"}, // m after an hour means minutes
        {"yyyy_mm_dd_hh_nn", "2026_02_05_14_07"},
        {"dddd d mmmm", "Perşembe 5 Şubat"},
        {"ddd mmm", "Per Şub"},
        {"zzz", "045"},
        {"h:nn am/pm", "2:07 pm"},
        {"'Saat' hh", "Saat 14"},
        {"c", "05.02.2026 14:07:09"},
        {"ddddd t", "05.02.2026 14:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 2, 5)), QString("05.02.2026"));
}

TEST(DateUtils, ParsingFollowsTheShortDateFormat)
{
    EXPECT_DOUBLE_EQ(StrToDate("14.12.2026"), EncodeDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(StrToDateTime("14.12.2026 10:30"), EncodeDateTime(2026, 12, 14, 10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("1.2.2026 01:02:03"), EncodeDateTime(2026, 2, 1, 1, 2, 3, 0));
    EXPECT_DOUBLE_EQ(StrToTime("23:59:58"), EncodeTime(23, 59, 58, 0));
    EXPECT_THROW(StrToDate("31.02.2026"), EConvertError);
    EXPECT_THROW(StrToDate("2026-12-14"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDateDef("x", 5), 5);
}

namespace {
TDateTime pinnedClock()
{
    return EncodeDate(2024, 3, 10);
}
} // namespace

TEST(DateUtils, ShortYearsFollowTheTwoDigitYearRuleOfTheSettingsAndTheClock)
{
    SetNowSource(&pinnedClock);
    const auto restore = qScopeGuard([] { SetNowSource(nullptr); });
    TFormatSettings settings = TFormatSettings::Turkish();
    EXPECT_EQ(settings.TwoDigitYearCenturyWindow, 50);
    const struct {
        int window;
        const char* text;
        int year;
    } cases[] = {
        {50, "05.07.24", 2024}, {50, "05.07.74", 1974}, {50, "05.07.73", 2073}, {50, "05.07.9", 2009},
        {50, "05.07.024", 24},  {50, "05.07.1850", 1850}, {0, "05.07.99", 2099}, {0, "05.07.24", 2024},
        {10, "05.07.13", 2113}, {10, "05.07.14", 2014},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings.TwoDigitYearCenturyWindow = c.window;
        EXPECT_DOUBLE_EQ(StrToDate(c.text, settings), EncodeDate(c.year, 7, 5));
    }
    EXPECT_DOUBLE_EQ(StrToDate("05.07", settings), EncodeDate(2024, 7, 5)); // no year: the clock's
}

TEST(DateUtils, ArithmeticAndSpans)
{
    TDateTime v = EncodeDateTime(2026, 1, 31, 23, 30, 0, 0);
    EXPECT_DOUBLE_EQ(IncMinute(v, 45), EncodeDateTime(2026, 2, 1, 0, 15, 0, 0));
    EXPECT_DOUBLE_EQ(IncMonth(v, 1), EncodeDateTime(2026, 2, 28, 23, 30, 0, 0));
    EXPECT_EQ(MinutesBetween(v, IncSecond(v, 119)), 1);
    EXPECT_EQ(HoursBetween(IncHour(v, -5), v), 5);
    EXPECT_EQ(DaysBetween(EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31)), 364);
}

// A value read from outside can be any number: taking apart one that is no number or lies too far from the
// base day raises instead of overflowing a conversion; the last days before the bound still decode.
TEST(DateUtils, ValuesNoCalendarHoldsRaiseWhenTakenApart)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e11, -1e11, 4.3e56};
    for (const double v : bad) {
        SCOPED_TRACE(v);
        int y, m, d, h, n, s, z;
        EXPECT_THROW(DecodeDateTime(v, y, m, d, h, n, s, z), EConvertError);
        EXPECT_THROW(DateTimeToQDateTime(v), EConvertError);
        EXPECT_THROW(FormatDateTime(QStringLiteral("yyyy-mm-dd"), v), EConvertError);
        EXPECT_THROW(SecondsBetween(0, v), EConvertError);
    }
    const double far = 99999999999.5;
    EXPECT_EQ(DateTimeToQDate(far), QDate(1899, 12, 30).addDays(99999999999));
    EXPECT_EQ(DateTimeToQTime(-far), QTime(12, 0));
}

TEST(DateUtils, TheTickSourceIsMonotonicSettableAndWrapsAt32Bits)
{
    QElapsedTimer reference;
    reference.start();
    const std::uint64_t first = GetTickCount64();
    EXPECT_GE(first + 1000, std::uint64_t(reference.msecsSinceReference())); // the machine's monotonic clock
    EXPECT_GE(GetTickCount64(), first);

    SetTickSource([] { return std::uint64_t(0x1'0000'0010); });
    EXPECT_EQ(GetTickCount64(), 0x1'0000'0010u);
    EXPECT_EQ(GetTickCount(), 0x10u); // the low 32 bits, wrapped

    // Readers on other threads see the source while it is set.
    std::atomic<std::uint64_t> seen{0};
    std::thread reader([&] { seen = GetTickCount64(); });
    reader.join();
    EXPECT_EQ(seen.load(), 0x1'0000'0010u);

    SetTickSource(nullptr);
    EXPECT_GE(GetTickCount64(), first);
    EXPECT_LT(GetTickCount64(), first + 3'600'000); // the machine's clock again
}
