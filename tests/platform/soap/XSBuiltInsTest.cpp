#include "SoapErrors.h"
#include "XSBuiltIns.h"

#include <gtest/gtest.h>

TEST(XSBuiltIns, TextIsWrittenBackExactlyAsRead)
{
    struct Case {
        const char* type;
        const char* text;
        const char* written; // null: as read
    };
    const Case cases[] = {
        {"dateTime", "2026-12-15T21:30:05", nullptr},
        {"dateTime", "2026-12-15T21:30:05.1234567+03:00", nullptr},
        {"dateTime", "2026-12-15T21:30:05.123456789Z", nullptr},
        {"dateTime", "2026-12-15T21:30:05.10-05:30", nullptr},
        // UTC written as "-00:00" (the same instant as "+00:00") keeps its sign.
        {"dateTime", "2026-12-15T21:30:05-00:00", nullptr},
        {"dateTime", "2026-12-15T21:30:05+00:00", nullptr},
        {"dateTime", " 2024-02-29T00:00:00 ", "2024-02-29T00:00:00"},
        {"date", "2026-12-15", nullptr},
        {"date", "2026-12-15+03:00", nullptr},
        {"date", "2026-12-15-00:00", nullptr},
        {"time", "23:59:59-00:00", nullptr},
        {"time", "23:59:59.5", nullptr},
        {"decimal", "12345678901234567890.123456789", nullptr},
        {"decimal", "-0012.500", "-12.5"},
        {"decimal", "+.5", "0.5"},
        {"decimal", "-0.000", "0"},
        {"decimal", "7.", "7"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TRemotableXS> value;
        const QString type = QLatin1String(c.type);
        if (type == QLatin1String("dateTime"))
            value = std::make_unique<TXSDateTime>();
        else if (type == QLatin1String("date"))
            value = std::make_unique<TXSDate>();
        else if (type == QLatin1String("time"))
            value = std::make_unique<TXSTime>();
        else
            value = std::make_unique<TXSDecimal>();
        value->XSToNative(QLatin1String(c.text));
        EXPECT_EQ(value->NativeToXS(), QLatin1String(c.written ? c.written : c.text)) << c.text;
    }
}

TEST(XSBuiltIns, MalformedTextIsRefused)
{
    const char* badDateTimes[] = {"2026-13-01T00:00:00", "2026-02-29T00:00:00", "2026-12-15 21:30:05",
                                  "2026-12-15T25:00:00", "2026-12-15T21:30:05.1234567890",
                                  "2026-12-15T21:30:05+15:00", "2026-12-15T21:30", ""};
    for (const char* text : badDateTimes) {
        TXSDateTime value;
        EXPECT_THROW(value.XSToNative(QLatin1String(text)), ESoapMessageError) << text;
    }
    const char* badDecimals[] = {"", ".", "1e5", "1,5", "--1", "0x10", "1 000"};
    for (const char* text : badDecimals) {
        TXSDecimal value;
        EXPECT_THROW(value.XSToNative(QLatin1String(text)), ESoapMessageError) << text;
    }
}

TEST(XSBuiltIns, ConvertsToAndFromDateTimeValues)
{
    TXSDateTime value;
    value.SetAsDateTime(EncodeDateTime(2026, 12, 15, 9, 5, 7, 250));
    EXPECT_EQ(value.NativeToXS(), QStringLiteral("2026-12-15T09:05:07.250"));
    EXPECT_DOUBLE_EQ(value.AsDateTime(), EncodeDateTime(2026, 12, 15, 9, 5, 7, 250));

    value.XSToNative(QStringLiteral("2026-12-15T21:30:05.1234567+03:00"));
    EXPECT_EQ(value.AsQDateTime().toUTC(), QDateTime(QDate(2026, 12, 15), QTime(18, 30, 5, 123), Qt::UTC));

    value.SetAsQDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(value.NativeToXS(), QStringLiteral("2026-01-02T03:04:05Z"));

    TXSDate date;
    date.XSToNative(QStringLiteral("2026-12-15"));
    EXPECT_DOUBLE_EQ(date.AsDate(), EncodeDate(2026, 12, 15));
    TXSTime time;
    time.SetAsTime(EncodeTime(23, 59, 58, 0));
    EXPECT_EQ(time.NativeToXS(), QStringLiteral("23:59:58"));
}
