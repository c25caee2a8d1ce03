#include "ComponentOwners.h"
#include "HelperQo.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QObject>
#include <gtest/gtest.h>
#include <thread>

TEST(HelperQoUtils, FormatBytesFollowsTheUnitSteps)
{
    struct Case {
        qint64 bytes;
        bool spaced;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "0 Byte(s)"},
        {1024, false, "1024Byte(s)"},
        {1024, true, "1024 Byte(s)"},
        {1025, true, "1 KB"},
        {1536, true, "2 KB"}, // no decimals below MB
        {1572864, true, "1,50 MB"},
        {1572864, false, "1,50MB"},
        {qint64(5) * 1024 * 1024 * 1024 * 1024, true, "5,00 TB"},
        {std::numeric_limits<qint64>::max(), true, "8,00 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::FormatBytes(c.bytes, c.spaced), QString::fromUtf8(c.expected)) << c.bytes;
}

TEST(HelperQoUtils, StrToDateLocaleReadsDayFirstAndYearFirst)
{
    EXPECT_EQ(TUtils::StrToDateLocale("15.01.2024"), EncodeDate(2024, 1, 15));
    EXPECT_EQ(TUtils::StrToDateLocale("2024-01-15"), EncodeDate(2024, 1, 15));
    EXPECT_EQ(TUtils::StrToDateLocale("15/1/2024 10:20"), EncodeDate(2024, 1, 15));
    EXPECT_EQ(TUtils::StrToDateLocale("15.01.24"), 0);    // two-digit year
    EXPECT_EQ(TUtils::StrToDateLocale("15..2024"), 0);    // an empty part counts as 0
    EXPECT_EQ(TUtils::StrToDateLocale(""), 0);
    EXPECT_THROW(TUtils::StrToDateLocale("31.02.2024"), EConvertError);
    EXPECT_THROW(TUtils::StrToDateLocale("15.13.2024"), EConvertError);
}

TEST(HelperQoUtils, TimeInRangeWrapsOverMidnight)
{
    const TDateTime t22 = EncodeTime(22, 0, 0, 0), t02 = EncodeTime(2, 0, 0, 0);
    struct Case {
        TDateTime time, start, end;
        bool inclusive, expected;
    };
    const Case cases[] = {
        {EncodeTime(23, 30, 0, 0), t22, t02, true, true},
        {EncodeTime(1, 0, 0, 0), t22, t02, true, true},
        {EncodeTime(12, 0, 0, 0), t22, t02, true, false},
        {t22, t22, t02, true, true},
        {t22, t22, t02, false, false},
        {t02, t22, t02, false, false},
        {EncodeTime(12, 0, 0, 0), EncodeTime(9, 0, 0, 0), EncodeTime(17, 0, 0, 0), false, true},
        {EncodeTime(9, 0, 0, 0), EncodeTime(9, 0, 0, 0), EncodeTime(17, 0, 0, 0), false, false},
        {EncodeTime(18, 0, 0, 0), EncodeTime(9, 0, 0, 0), EncodeTime(17, 0, 0, 0), true, false},
        // Only the time of day counts.
        {EncodeDate(2024, 5, 1) + EncodeTime(23, 0, 0, 0), t22, t02, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::TimeInRange(c.time, c.start, c.end, c.inclusive), c.expected)
            << FormatDateTime("hh:nn", c.time).toStdString() << " in " << FormatDateTime("hh:nn", c.start).toStdString() << "-"
            << FormatDateTime("hh:nn", c.end).toStdString() << " inclusive " << c.inclusive;
}

TEST(HelperQoUtils, DateAndDateTimeRanges)
{
    const TDateTime d1 = EncodeDate(2024, 1, 1), d2 = EncodeDate(2024, 1, 3);
    EXPECT_TRUE(TUtils::DateInRange(d1 + 0.9, d1, d2, true));
    EXPECT_FALSE(TUtils::DateInRange(d1 + 0.9, d1, d2, false)); // whole days only
    EXPECT_TRUE(TUtils::DateInRange(d1 + 1, d1, d2, false));
    EXPECT_TRUE(TUtils::DateTimeInRange(d1 + 0.5, d1, d1 + 0.5, true));
    EXPECT_FALSE(TUtils::DateTimeInRange(d1 + 0.5, d1, d1 + 0.5, false));
    EXPECT_EQ(TUtils::DateTimeToMilliseconds(d1 + 0.5) - TUtils::DateTimeToMilliseconds(d1), 43200000);
    EXPECT_EQ(TUtils::TimeToMilliSeconds(d1 + EncodeTime(0, 0, 1, 250)), 1250);
}

TEST(HelperQoUtils, SqlLiteralsOfDatesAndTimes)
{
    const TDateTime jan15 = EncodeDate(2024, 1, 15);
    const TDateTime t = EncodeDate(2024, 12, 3) + EncodeTime(9, 5, 3, 0);
    EXPECT_EQ(TUtils::SQLConvertDate(jan15, "NULL"), QString("15.Jan.2024"));
    EXPECT_EQ(TUtils::SQLConvertDate(0, "NULL"), QString("NULL"));
    EXPECT_EQ(TUtils::SQLConvertDate(-3, "NULL"), QString("NULL"));
    EXPECT_EQ(TUtils::SQLConvertTime(t, "NULL", ":"), QString("9:5:3:0"));
    EXPECT_EQ(TUtils::SQLConvertTime(EncodeDate(2024, 1, 1) + EncodeTime(23, 59, 58, 120), "", "."),
              QString("23.59.58.120"));
    EXPECT_EQ(TUtils::SQLConvertTime(0, "NULL", ":"), QString("NULL"));
    EXPECT_EQ(TUtils::SQLConvertDateTime(t, "NULL", ":"), QString("3.Dec.2024 9:5:3:0"));
    EXPECT_EQ(TUtils::SQLTarihCevir(t, "NULL", ":", false), QString("3.Dec.2024"));
    EXPECT_EQ(TUtils::SQLTarihCevir(t, "NULL", ":", true), QString("3.Dec.2024 9:5:3:0"));
    EXPECT_EQ(TUtils::SQLTarihCevir(0, "NULL", ":", true), QString("NULL"));
}

TEST(HelperQoUtils, DateTimeTextUsesAPointWhateverTheLocale)
{
    const TDateTime v = EncodeDate(2024, 1, 15) + 0.5;
    EXPECT_EQ(TUtils::DateTimeToStr(v), QString("45306.5"));
    EXPECT_EQ(TUtils::StrToDateTime("45306.5"), v);
    EXPECT_EQ(TUtils::StrToDateTime("yarın"), 0);
    EXPECT_EQ(TUtils::StrToDateTimeFormat("45306.5", "dd.mm.yyyy hh:nn"), QString("15.01.2024 12:00"));
    EXPECT_EQ(TUtils::DateToInt(v), 45306);
    EXPECT_EQ(TUtils::DateToStr(v), QString("45306"));
    EXPECT_EQ(StrToDateTimeFmt("2024/01/15", "yyyy/mm/dd", u'/'), EncodeDate(2024, 1, 15));
    EXPECT_EQ(StrToDateTimeFmt("15.01.2024", "", QChar()), EncodeDate(2024, 1, 15));
    EXPECT_EQ(StrToDateTimeFmt("kırk", "", QChar()), 0);
}

TEST(HelperQoUtils, Md5OfTheWindows1254Text)
{
    EXPECT_EQ(TUtils::MD5("abc"), QString("900150983CD24FB0D6963F7D28E17F72"));
    const QByteArray cp1254("\xF0\xFC\xFE"); // ğüş
    EXPECT_EQ(TUtils::MD5(QString::fromUtf8("ğüş")),
              QString::fromLatin1(QCryptographicHash::hash(cp1254, QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(TUtils::MD5(42), TUtils::MD5("42"));
    // With the run identifier the digest differs from the plain one but stays fixed within the run.
    EXPECT_NE(TUtils::MD5("abc", true), TUtils::MD5("abc"));
    EXPECT_EQ(TUtils::MD5("abc", true), TUtils::MD5("abc", true));
}

TEST(HelperQoUtils, NumbersAndDigits)
{
    EXPECT_DOUBLE_EQ(TUtils::IntToFloat(5, 2, 12), 12.05);
    EXPECT_EQ(TUtils::ProgresCalc(200, 1), 0);  // 0.5 rounds to even
    EXPECT_EQ(TUtils::ProgresCalc(200, 3), 2);  // 1.5 rounds to even
    EXPECT_EQ(TUtils::ProgresCalc(3, 1), 33);
    EXPECT_EQ(TUtils::ProgresCalc(0, 10), 0);   // nothing to measure against
    EXPECT_EQ(TUtils::StrRemoveNonNumber("a1b2-3"), QString("123"));
    EXPECT_EQ(TUtils::StrRemoveNumber("a1b2-3"), QString("ab-"));
    EXPECT_EQ(TUtils::StrToNumber("TR-0012 34", -1), 1234);
    EXPECT_EQ(TUtils::StrToNumber("yok", -1), -1);
    EXPECT_EQ(TUtils::StrToNumber("99999999999999999999", 7), 7);
    EXPECT_EQ(TUtils::MakeStr(u'*', 3), QString("***"));
    EXPECT_EQ(TUtils::MakeStr(u'*', 0), QString());
    EXPECT_EQ(TUtils::BoolToStr(true, "E", "H"), QString("E"));
}

TEST(HelperQoUtils, HexAndBytes)
{
    EXPECT_EQ(TUtils::StringToHex("AB"), QString("4142"));
    EXPECT_EQ(TUtils::StringToHex(QString::fromUtf8("\n\xC4\x9F")), QString("0A11F"));
    EXPECT_EQ(TUtils::HexToString("4142"), QString("AB"));
    EXPECT_EQ(TUtils::HexToString("41zz"), QString());
    EXPECT_EQ(TUtils::BytesToHexStr(QByteArray("\x01\xFF", 2), "0x", ", "), QString("0x01, 0xFF"));
    EXPECT_EQ(TUtils::CombineBytes({"ab", "", "c"}), QByteArray("abc"));
    quint16 set = 0;
    TUtils::EnumSetFromInt(0x0105, &set, 2);
    EXPECT_EQ(set, 0x0105);
    EXPECT_EQ(TUtils::EnumSetToInt(&set, 1), 0x05);
}

TEST(HelperQoUtils, ObjectsTravelInVariants)
{
    QObject obj;
    const QVariant v = TUtils::ObjectToVariant(&obj);
    EXPECT_EQ(TUtils::ObjectAsVariant(v), &obj);
    EXPECT_THROW(TUtils::ObjectAsVariant(QVariant(5)), EVariantTypeCastError);
}

TEST(HelperQoUtils, LineBreaksAndAccelerators)
{
    EXPECT_EQ(TUtils::EncodeLineBreak("a\r\nb\rc\nd", "^M"), QString("a^Mb^Mc^Md"));
    EXPECT_EQ(TUtils::EncodeLineBreak("&Kaydet && Kapat", "^M"), QString("Kaydet & Kapat"));
    EXPECT_EQ(TUtils::DecodeLineBreak("a^Mb", "^M"), QString("a\r\nb"));
    EXPECT_EQ(TUtils::ExtractLast("a/b\\c.txt", "/\\"), QString("c.txt"));
    EXPECT_EQ(TUtils::ExtractLast("abc", "/"), QString("abc"));
}

TEST(HelperQoUtils, LastErrorIsKeptPerThread)
{
    TUtils::MakeError("ana", 1, false);
    std::thread other([] {
        EXPECT_EQ(LastErrorNo, 0);
        TUtils::MakeError("yan", 2, false);
        EXPECT_EQ(LastErrorMessage, QString("yan"));
    });
    other.join();
    EXPECT_EQ(LastErrorMessage, QString("ana"));
    EXPECT_EQ(LastErrorNo, 1);
    try {
        TUtils::MakeError("bozuk", 42, true);
        FAIL() << "no exception";
    } catch (const EQoException& e) {
        EXPECT_EQ(e.Message(), QString("bozuk"));
        EXPECT_EQ(e.ErrorCode(), 42u);
        EXPECT_EQ(e.ToString(), QString());
    }
    EXPECT_EQ(LastErrorNo, 42);
}

TEST(HelperQoUtils, StringListRoutinesAndGuids)
{
    TStringList list;
    AddNameValue(AddNameValue(list, "a", "1"), "b", "2");
    EXPECT_EQ(list.Text(), QString("a=1\r\nb=2\r\n"));
    DeleteName(list, "A");
    DeleteName(list, "yok");
    EXPECT_EQ(list.Text(), QString("b=2\r\n"));
    list.Add("  x  ");
    EXPECT_EQ(ToArray(list), QStringList({"b=2", "x"}));

    const QString text = GUIDText(NewGUID());
    EXPECT_EQ(text.size(), 38);
    EXPECT_TRUE(text.startsWith(u'{') && text.endsWith(u'}'));
    EXPECT_EQ(text, text.toUpper());
    EXPECT_NE(GUIDText(NewGUID()), text);
}

namespace {
class OwningFrame : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
[[maybe_unused]] const bool frameRegistered = ui::RegisterComponentOwner(OwningFrame::staticMetaObject);
} // namespace

TEST(HelperQoUtils, FindComponentRecursiveLooksInsideFramesLast)
{
    QObject form;
    auto* panel = new QObject(&form);
    auto* edit = new QObject(panel);
    edit->setObjectName("EditAd");
    auto* frame = new OwningFrame(&form);
    frame->setObjectName("Frame1");
    auto* inFrame = new QObject(frame);
    inFrame->setObjectName("ComboSira");
    auto* shadow = new QObject(frame);
    shadow->setObjectName("EditAd");

    EXPECT_EQ(FindComponentRecursive(&form, "editad"), edit); // the form's own wins over the frame's
    EXPECT_EQ(FindComponentRecursive(&form, "ComboSira"), inFrame);
    EXPECT_EQ(FindComponentRecursive(&form, "Frame1"), frame);
    EXPECT_EQ(FindComponentRecursive(&form, "Yok"), nullptr);
    EXPECT_EQ(FindComponentRecursive(nullptr, "EditAd"), nullptr);
}

#include "HelperQoUtilsTest.moc"
