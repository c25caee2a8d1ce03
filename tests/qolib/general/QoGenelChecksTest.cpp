// Identity, phone and e-mail checks, amounts in words and the date, period and duration helpers.

#include "QoGenelU.h"
#include "QoGenelChecks.h"
#include "QoGenelDates.h"
#include "QoGenelWords.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FileSearch.h"
#include "GeneralTestSupport.h"
#include "SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Swaps the process-wide settings for the invariant ones ("." decimal, "," thousands) for the object's life.
class PointSettings {
public:
    PointSettings() : FSaved(FormatSettings) { FormatSettings = TFormatSettings::Invariant(); }
    ~PointSettings() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

// A general component whose messages are caught by its hook.
class ChecksComponent : public ::testing::Test {
protected:
    ChecksComponent()
    {
        g.FOnMessageHook = [this](bool& accept, TQoGenelCmp::TMesajHookType, const QString& text, int&) {
            accept = true;
            shown << text;
        };
    }
    void useLanguage(const QString& name)
    {
        const QString file = program.dir.file(name);
        testing_support::writeBytes(file, "; language\r\n");
        search.SetFilename(file);
        g.SetFileSearch(&search);
    }

    ScopedProgramFolder program;
    TFileSearch search;
    TQoGenelCmp g;
    QStringList shown;
};

} // namespace

TEST(QoGenelChecks, IdentityNumbersFollowTheCheckDigitRule)
{
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"10000000146", true},
        {"10000000147", false},  // the last digit changed
        {"10000000156", false},  // the tenth digit changed
        {"1000000014", false},   // ten characters
        {"1000000014a", false},  // no number
        {"19090909018", true},   // 7 x Odd - Even is -29: the tenth digit must be 1
        {"19090909096", false},  // ... not 9 (the remainder taken without its sign)
        {"00000000000", true},   // a first digit 0 is not this check's business
        {" 1000000014", false},  // a blank is no number
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::CheckTCNoA(QString::fromLatin1(c.number)), c.valid) << c.number;
}

TEST_F(ChecksComponent, AnInvalidIdentityNumberIsReportedOnlyWithATurkishInterface)
{
    g.CheckTCNoB(QStringLiteral("10000000146"), nullptr);
    g.CheckTCNoB(QStringLiteral("   "), nullptr);
    EXPECT_TRUE(shown.isEmpty());
    g.CheckTCNoB(QStringLiteral("10000000147"), nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(),
              QStringLiteral("Girilen TC No geçerli değildir.\r\n(Bu kontrol internet üzerinde yapılmamıştır.)"));

    useLanguage(QStringLiteral("english.lng"));
    g.CheckTCNoB(QStringLiteral("10000000147"), nullptr);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(ChecksComponent, MobileNumbersAreNormalisedByTheInterfaceLanguage)
{
    const QString none = QStringLiteral("????????????");
    const struct {
        const char* typed;
        QString turkish;
    } cases[] = {
        {"0 532 123-45-67", QStringLiteral("90-532-1234567")},
        {"5321234567", QStringLiteral("90-532-1234567")},
        {"+90 532 123 45 67", QStringLiteral("90-532-1234567")},
        {"(0532) 123 4567", QStringLiteral("90-532-1234567")},
        {"02121234567", none},
        {"532123456", none}, // one digit short
        {"", none},
        {"abc", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.CepTelKontrol(QString::fromUtf8(c.typed)), c.turkish) << c.typed;

    useLanguage(QStringLiteral("english.lng"));
    EXPECT_EQ(g.CepTelKontrol(QStringLiteral("+44 (20) 7946-0018")), QStringLiteral("442079460018"));
    EXPECT_EQ(g.CepTelKontrol(QStringLiteral("abc")), none);
}

TEST(QoGenelChecks, CountryCodesReplaceOneLeadingZero)
{
    EXPECT_EQ(qo::CepTelKontrolInt(QStringLiteral("0532 123 45 67"), QStringLiteral("90")), QStringLiteral("905321234567"));
    EXPECT_EQ(qo::CepTelKontrolInt(QStringLiteral("00123"), QStringLiteral("90")), QStringLiteral("900123"));
    EXPECT_EQ(qo::CepTelKontrolInt(QStringLiteral("  "), QStringLiteral("90")), QStringLiteral("  "));
}

TEST(QoGenelChecks, SmsTextLosesTurkishLettersAndEscapesAmpersandsOnce)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Ağ & Şube <1>"), QStringLiteral("Ag &#38; Sube  1 ")},
        {QStringLiteral("a &#38; b"), QStringLiteral("a &#38; b")},
        {QStringLiteral("x^AMPy"), QStringLiteral("x&#38;y")},
        {QStringLiteral("\"İÇÖÜĞış'\tçöüğ"), QStringLiteral(" ICOUGis  coug")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::CepTelHarfDuzelt(c.text), c.expected) << qPrintable(c.text);
}

TEST(QoGenelChecks, MailAddressListsAreCheckedAddressByAddress)
{
    const struct {
        QString mail;
        bool valid;
    } cases[] = {
        {QStringLiteral("ali@x.com.tr"), true},
        {QStringLiteral("ali@x.com;veli@y.org"), true},
        {QStringLiteral("ali@x.com; veli@y.org"), false}, // the blank
        {QStringLiteral("ali@xcom"), false},
        {QStringLiteral("ali@.x.com"), false},
        {QStringLiteral("ali@x."), false},
        {QStringLiteral("ali@x.com;"), true}, // a trailing ";" opens no empty address
        {QStringLiteral("ali@x.com;;veli@y.org"), false},
        {QStringLiteral(""), false},
        {QStringLiteral("alı@x.com"), false},
        {QStringLiteral("ALİ@X.COM"), true},
        {QStringLiteral("ŞEN@x.com"), false}, // refused in its lower-case form
        {QStringLiteral("a(b)@x.com"), false},
        {QStringLiteral("@x.com"), false},
        {QStringLiteral("ali@"), false},
        {QStringLiteral("a@b@x.com"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::ValidateEMail(c.mail), c.valid) << qPrintable(c.mail);
}

TEST(QoGenelWords, TurkishAmountsAreWrittenGroupByGroup)
{
    const struct {
        long double amount;
        QString expected;
    } cases[] = {
        {1234.56L, QStringLiteral("Binİkiyüzotuzdört . TL Ellialtı . Kr ")},
        {1000000, QStringLiteral("Birmilyon . TL ")},
        {12.5L, QStringLiteral("Oniki . TL Elli . Kr ")},
        {0.05L, QStringLiteral("Beş . Kr ")},
        {1000, QStringLiteral("Bin . TL ")},
        {2000, QStringLiteral("İkibin . TL ")},
        {101001, QStringLiteral("YüzbirbinBir . TL ")},
        {2000300, QStringLiteral("İkimilyonÜçyüz . TL ")},
        {-45, QStringLiteral("Kırkbeş . TL ")},
        {999999999999999.0L, QStringLiteral("DokuzyüzdoksandokuztrilyonDokuzyüzdoksandokuzmilyarDokuzyüzdoksandokuzmilyon"
                                            "DokuzyüzdoksandokuzbinDokuzyüzdoksandokuz . TL ")},
        {0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::SayiyiYaziyaCevir(c.amount, 2, QStringLiteral("TL"), QStringLiteral("Kr"), nullptr), c.expected)
            << double(c.amount);
    EXPECT_EQ(qo::SayiyiYaziyaCevir(12.5L, 0, QStringLiteral("TL"), QStringLiteral("Kr"), nullptr),
              QStringLiteral("Oniki . TL "));
    EXPECT_THROW(qo::SayiyiYaziyaCevir(1e15L, 2, QStringLiteral("TL"), QStringLiteral("Kr"), nullptr), EConvertError);
    EXPECT_THROW(qo::SayiyiYaziyaCevirAzr(-1e15L, 2, QStringLiteral("manat"), QStringLiteral("qəpik")), EConvertError);
}

TEST(QoGenelWords, AzerbaijaniAmountsHaveSingleBlanks)
{
    const struct {
        long double amount;
        QString expected;
    } cases[] = {
        {110, QStringLiteral("yüz on manat")},
        {1058.8L, QStringLiteral("min əlli səkkiz manat səksən qəpik")},
        {-2001, QStringLiteral("iki min bir manat")},
        {0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::SayiyiYaziyaCevirAzr(c.amount, 2, QStringLiteral("manat"), QStringLiteral("qəpik")), c.expected)
            << double(c.amount);
}

TEST(QoGenelWords, EnglishAmountsFollowTheLocaleSeparators)
{
    const struct {
        long double amount;
        QString expected;
    } comma[] = {
        {1234.56L, QStringLiteral("one thousand, two hundred and thirty four dollars and fifty six cents.")},
        {1000, QStringLiteral("one thousand dollars.")},
        {1000000, QStringLiteral("one million dollars.")},
        {-5, QStringLiteral("minus five dollar.")},
        {0.5L, QStringLiteral("fifty cents.")},
        {0.01L, QStringLiteral("one cent.")},
        {1, QStringLiteral("one dollar.")},
        {0, QStringLiteral(".")},
    };
    for (const auto& c : comma)
        EXPECT_EQ(qo::SayiyiYaziyaCevirEng(c.amount, 2, QStringLiteral("dollar"), QStringLiteral("cent")), c.expected)
            << double(c.amount);
    const struct {
        long double amount;
        QString beginning;
    } beginnings[] = {
        {105, QStringLiteral("one hundred and five ")},
        {115, QStringLiteral("one hundred and fifteen ")},
        {100, QStringLiteral("one hundred euro")},
    };
    for (const auto& c : beginnings)
        EXPECT_TRUE(qo::SayiyiYaziyaCevirEng(c.amount, 2, QStringLiteral("euro"), QStringLiteral("cent"))
                        .startsWith(c.beginning))
            << double(c.amount);
    EXPECT_EQ(qo::SayiyiYaziyaCevirEng(1e15L, 2, QStringLiteral("dollar"), QStringLiteral("cent")), QStringLiteral("ERROR:"));

    PointSettings point;
    EXPECT_EQ(qo::SayiyiYaziyaCevirEng(1000, 2, QStringLiteral("dollar"), QStringLiteral("cent")),
              QStringLiteral("one thousand, dollars."));
    EXPECT_EQ(qo::SayiyiYaziyaCevirEng(2001000.25L, 2, QStringLiteral("Dollar"), QStringLiteral("cent")),
              QStringLiteral("two million, one thousand, Dollars and twenty five cents."));
    EXPECT_EQ(qo::SayiyiYaziyaCevir(1234.56L, 2, QStringLiteral("TL"), QStringLiteral("Kr"), nullptr),
              QStringLiteral("Binİkiyüzotuzdört . TL Ellialtı . Kr "));
}

TEST(QoGenelDates, PartsOfADateTimeAndTheLastMomentOfADay)
{
    const TDateTime moment = EncodeDateTime(2024, 5, 20, 13, 45, 0, 0);
    EXPECT_EQ(qo::GetDate(moment), EncodeDate(2024, 5, 20));
    EXPECT_NEAR(qo::GetTime(moment), EncodeTime(13, 45, 0, 0), 1e-9);
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), qo::GetLastTime()), QStringLiteral("23:59:59.059"));
    EXPECT_LT(qo::GetLastTime(), EncodeTime(23, 59, 59, 500));
}

TEST(QoGenelDates, PeriodLabelsAndClosingDates)
{
    const struct {
        int kind;
        QDate date;
        QString label;
        QDate closing;
    } cases[] = {
        {0, QDate(2024, 1, 15), QStringLiteral("15.01.2024"), QDate(2024, 1, 15)},
        {1, QDate(2024, 1, 1), QStringLiteral("2024-01-1.Hafta"), QDate(2024, 1, 6)},
        {1, QDate(2023, 1, 1), QStringLiteral("2022-12-52.Hafta"), QDate(2023, 1, 7)},
        {1, QDate(2024, 1, 6), QStringLiteral("2024-01-1.Hafta"), QDate(2024, 1, 6)},
        {2, QDate(2024, 2, 10), QStringLiteral("2024-02"), QDate(2024, 2, 29)},
        {3, QDate(2024, 5, 20), QStringLiteral("2024 - 2.Dönem"), QDate(2024, 6, 30)},
        {3, QDate(2024, 11, 2), QStringLiteral("2024 - 4.Dönem"), QDate(2024, 12, 31)},
        {4, QDate(2024, 7, 1), QStringLiteral("2024 - 2.Dönem"), QDate(2024, 12, 31)},
        {4, QDate(2024, 6, 30), QStringLiteral("2024 - 1.Dönem"), QDate(2024, 6, 30)},
        {5, QDate(2024, 3, 3), QStringLiteral("2024"), QDate(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        TDateTime closing = 0;
        EXPECT_EQ(qo::AnalizGunBul(c.kind, QDateToDateTime(c.date), closing, nullptr), c.label) << c.kind;
        EXPECT_EQ(DateTimeToQDate(closing), c.closing) << c.kind << " " << qPrintable(c.label);
    }
    TDateTime untouched = 7;
    EXPECT_EQ(qo::AnalizGunBul(0, 0, untouched, nullptr), QString());
    EXPECT_EQ(qo::AnalizGunBul(6, EncodeDate(2024, 1, 1), untouched, nullptr), QString());
    EXPECT_EQ(untouched, 7);
}

TEST(QoGenelDates, StoredPeriodCodesGiveTheirLabels)
{
    const struct {
        const char* code;
        QString label;
    } cases[] = {
        {"020240115", QStringLiteral("15.01.2024 Pazartesi")},
        {"0202401xx", QStringLiteral("01.01.2024 Pazartesi")}, // a day that is no number is the 1st
        {"120240301", QStringLiteral("2024-Ocak-03.Hafta")},
        {"2202412", QStringLiteral("2024-Aralık")},
        {"320241", QStringLiteral("2024 - 1.Dönem")},
        {"320245", QString()},
        {"420242", QStringLiteral("2024 - 2.Dönem")},
        {"420243", QString()},
        {"52024", QStringLiteral("2024")},
        {"92024", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::AnalizGunBulDB(QString::fromLatin1(c.code), nullptr), c.label) << c.code;
    for (const char* bad : {"0abcd0115", "020241315", "2202413", "12024030x", "3202x1", "5abcd"})
        EXPECT_THROW(qo::AnalizGunBulDB(QString::fromLatin1(bad), nullptr), EConvertError) << bad;
}

TEST(QoGenelDates, OverlapsOfTwoIntervals)
{
    const auto at = [](int h, int n) { return EncodeDateTime(2024, 1, 1, h, n, 0, 0); };
    const struct {
        TDateTime b1, e1, b2, e2;
        int minutes;
    } cases[] = {
        {at(10, 0), at(12, 0), at(11, 30), at(13, 0), 30},
        {at(10, 0), at(11, 0), at(11, 0), at(12, 0), 0},  // touching
        {at(10, 0), at(12, 0), at(9, 0), at(10, 45), 45}, // starts before, ends inside
        {at(10, 0), at(12, 0), at(10, 15), at(10, 35), 20},
        {at(10, 0), at(12, 0), at(9, 0), at(13, 0), 120},
        {at(10, 0), at(12, 0), at(10, 0), at(12, 0), 120},
        {at(10, 0), at(12, 0), at(13, 0), at(14, 0), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qo::KesisenSureInt(c.b1, c.e1, c.b2, c.e2), c.minutes);
        EXPECT_NEAR(double(qo::KesisenSureExt(c.b1, c.e1, c.b2, c.e2)), c.minutes / 1440.0, 1e-9);
    }
    EXPECT_EQ(double(qo::KesisenSureExt(1, 5, 3, 9)), 2.0);
}

TEST(QoGenelDates, DurationsInWords)
{
    EXPECT_EQ(qo::SureyiYaziyaCevir(90061, nullptr), QStringLiteral("1 Gün 1 Saat 1 Dk."));
    EXPECT_EQ(qo::SureyiYaziyaCevir(3600, nullptr), QStringLiteral("1 Saat 0 Dk."));
    EXPECT_EQ(qo::SureyiYaziyaCevir(59, nullptr), QStringLiteral("0 Dk."));
    EXPECT_EQ(qo::SureyiYaziyaCevir(2 * 86400 + 120, nullptr), QStringLiteral("2 Gün 2 Dk."));
}
