#include "Exceptions.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <limits>

TEST(SysUtils, TrimStripsOnlyUpToBlank)
{
    EXPECT_EQ(Trim(QString("\t a b \r\n")), QString("a b"));
    EXPECT_EQ(Trim(QString::fromUtf8("\u00A0x\u00A0")), QString::fromUtf8("\u00A0x\u00A0"));
}

TEST(SysUtils, TurkishCaseMappingIgnoresTheMachineLocale)
{
    EXPECT_EQ(AnsiUpperCase("istanbul ılık"), QString::fromUtf8("İSTANBUL ILIK"));
    EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("İSTANBUL ILIK")), QString::fromUtf8("istanbul ılık"));
    EXPECT_EQ(UpperCase(QString::fromUtf8("iğ")), QString::fromUtf8("Iğ"));
    EXPECT_TRUE(SameText("Abc", "aBC"));
    EXPECT_TRUE(AnsiSameText(QString::fromUtf8("İzmir"), "izmir"));
}

// Each letter's case is one letter, so that a position found in the mapped text is the same in the text: a
// letter whose upper case is longer stays as it is, in both directions and beyond the first plane too.
TEST(SysUtils, CaseMappingKeepsEveryLetterInItsPlace)
{
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"Straße", "STRAßE", "straße"},
        {"ﬁx ﬀ ŉ ΐ", "ﬁX ﬀ ŉ ΐ", "ﬁx ﬀ ŉ ΐ"},
        {"ǅ ǆ ẞ", "Ǆ Ǆ ẞ", "ǆ ǆ ß"},
        {"İstanbul ılık Işık", "İSTANBUL ILIK IŞIK", "istanbul ılık ışık"},
        {"\U00010428\U00010400 \U0001D41A", "\U00010400\U00010400 \U0001D41A", "\U00010428\U00010428 \U0001D41A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(AnsiUpperCase(text), QString::fromUtf8(c.upper));
        EXPECT_EQ(AnsiLowerCase(text), QString::fromUtf8(c.lower));
        EXPECT_EQ(AnsiCaseFold(text), QString::fromUtf8(c.upper));
    }
    QString s = QString::fromUtf8("Die Straße ist lang");
    const QString sub = QStringLiteral("ist");
    s.remove(AnsiUpperCase(s).indexOf(AnsiUpperCase(sub)), sub.size());
    EXPECT_EQ(s, QString::fromUtf8("Die Straße  lang"));
}

TEST(SysUtils, TheCaseFoldPairsTheTurkishLettersInTheTurkishAndTheCLocale)
{
    const QLocale saved;
    const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
    const struct {
        const char* a;
        const char* b;
        bool same;
    } pairs[] = {
        {"şifre", "ŞİFRE", true},     {"ISPARTA", "ısparta", true}, {"İzmir", "izmir", true},
        {"IĞDIR", "ığdır", true},     {"isparta", "ISPARTA", false}, {"ŞIFRE", "şifre", false},
        {"ılık", "İLİK", false},      {"straße", "STRASSE", false},  {"Çağ", "ÇAĞ", true},
    };
    for (const QLocale& locale : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale::c()}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        for (const auto& p : pairs) {
            SCOPED_TRACE(p.a);
            const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
            EXPECT_EQ(AnsiSameText(a, b), p.same);
            EXPECT_EQ(AnsiCompareText(a, b) == 0, p.same);
            EXPECT_EQ(AnsiCaseFold(a) == AnsiCaseFold(b), p.same);
        }
        EXPECT_EQ(AnsiCaseFold(QString::fromUtf8("ışık İçin straße")), QString::fromUtf8("IŞIK İÇİN STRAßE"));
        EXPECT_EQ(AnsiCaseFold(QString::fromUtf8("i\U0001D41A")), QString::fromUtf8("İ\U0001D41A"));
    }
}

TEST(SysUtils, IntegerConversions)
{
    struct Case {
        QString text;
        bool ok;
        qint64 value;
    };
    const Case cases[] = {
        {"42", true, 42}, {"  -7", true, -7}, {"$1F", true, 31}, {"0x10", true, 16}, {"x10", true, 16},
        {"12 ", false, 0}, {"", false, 0},   {"1.5", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text.toStdString();
        }
    }
    EXPECT_EQ(StrToIntDef("abc", -1), -1);
    EXPECT_EQ(StrToInt64("9007199254740993"), 9007199254740993LL);
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString("'abc' is not a valid integer value"));
    }
}

TEST(SysUtils, FloatToStrUsesFifteenDigits)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1.5, "1,5"},          {0.1 + 0.2, "0,3"},   {-12.25, "-12,25"}, {1e20, "1E20"},
        {1.5e-7, "1,5E-7"},    {100, "100"},         {0.0001, "0,0001"}, {123456789012345678.0, "1,23456789012346E17"},
        {0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(SysUtils, FormatFloatMasks)
{
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -0.5, "-0,50"},
        {"0.00", 0.125, "0,13"},        // half up on the decimal digits
        {"0.00", 1.005, "1,00"},        // the binary value lies below the tie
        {"#.##", 0.5, ",5"},
        {"0.##", 1, "1"},
        {"000", 7, "007"},
        {"0", 2.5, "3"},
        {"#,##0", 999.5, "1.000"},
        {"0.00;(0.00)", -3.1, "(3,10)"},
        {"0.00;-0.00;'sıfır'", 0.001, "sıfır"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"\"TL \"0.00", 2, "TL 2,00"},
        {"", 2.5, "2,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected)) << c.mask;
}

TEST(SysUtils, FloatToStrFFixedRoundsInTwoSteps)
{
    EXPECT_EQ(FloatToStrF(1.005, ffFixed, 15, 2), QString("1,01"));
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), QString("1.234,50"));
    EXPECT_EQ(FloatToStrF(-0.004, ffFixed, 15, 2), QString("0,00"));
}

// An Extended is rounded from its own 18 significant digits: 2.675 and 1.005 lie a hair below the tie in binary
// but their 18 digits end in 5000..., so they round up in every routine; a double's 17 digits (26749999...) do not.
TEST(SysUtils, ExtendedValuesRoundFromTheirOwnDigitsInEveryRoutine)
{
    struct Case {
        long double value;
        const char* fixed2; // two decimals
    };
    const Case cases[] = {{2.675L, "2,68"},       {1.005L, "1,01"},         {0.125L, "0,13"},
                          {-2.675L, "-2,68"},     {99999.995L, "100000,00"}, {0.005L, "0,01"},
                          {1234567.125L, "1234567,13"}};
    for (const Case& c : cases) {
        const QString expected = QString::fromUtf8(c.fixed2);
        EXPECT_EQ(rtl::FormatExtended(QStringLiteral("0.00"), c.value), expected) << c.fixed2;
        EXPECT_EQ(rtl::ExtendedToStrF(c.value, ffFixed, 15, 2), expected) << c.fixed2;
        EXPECT_EQ(rtl::ExtendedToStrF(c.value, ffFixed, 18, 2), expected) << c.fixed2;
        EXPECT_EQ(Format("%.2f", {QVariant::fromValue(c.value)}), expected) << c.fixed2;
    }
    EXPECT_EQ(rtl::FormatExtended(QStringLiteral("#,##0.000"), 1234567.125L), QStringLiteral("1.234.567,125"));
    EXPECT_EQ(Format("%.1n|%e|%s", {QVariant::fromValue(-1234.25L), QVariant::fromValue(2.5L), QStringLiteral("x")}),
              QStringLiteral("-1.234,3|2,50000000000000E+000|x"));
    EXPECT_EQ(rtl::ExtendedToStrF(1.23456789012345678L, ffGeneral, 15, 0), QStringLiteral("1,23456789012346"));
    EXPECT_EQ(rtl::ExtendedToStrF(std::numeric_limits<long double>::quiet_NaN(), ffFixed, 15, 2), QStringLiteral("NAN"));
    // a double keeps its own rounding
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 2.675), QStringLiteral("2,67"));
    EXPECT_EQ(Format("%.2f", {1.005}), QStringLiteral("1,00"));
}

// A Currency amount is formatted from its exact digits, all 19 of them where an Extended's stop at 18, by the
// same rules as a float's (first to Precision significant digits, then to Digits decimals, half up).
TEST(SysUtils, CurrencyAmountsFormatFromTheirExactDigits)
{
    const qint64 highest = std::numeric_limits<qint64>::max(); // 922337203685477.5807
    const qint64 lowest = std::numeric_limits<qint64>::min();  // -922337203685477.5808
    EXPECT_EQ(rtl::CurrencyToStrF(highest, ffFixed, 19, 4), QStringLiteral("922337203685477,5807"));
    EXPECT_EQ(rtl::CurrencyToStrF(lowest, ffNumber, 19, 4), QStringLiteral("-922.337.203.685.477,5808"));
    EXPECT_EQ(rtl::CurrencyToStrF(highest, ffFixed, 18, 4), QStringLiteral("922337203685477,5810"));
    EXPECT_EQ(rtl::CurrencyToStrF(highest, ffGeneral, 19, 0), QStringLiteral("922337203685477,5807"));
    EXPECT_EQ(rtl::CurrencyToStrF(highest, ffExponent, 19, 4), QStringLiteral("9,223372036854775807E+0014"));
    EXPECT_EQ(rtl::CurrencyToStrF(25, ffFixed, 19, 3), QStringLiteral("0,003"));
    EXPECT_EQ(rtl::CurrencyToStrF(-25000, ffFixed, 19, 0), QStringLiteral("-3"));
    EXPECT_EQ(rtl::CurrencyToStrF(0, ffFixed, 19, 2), QStringLiteral("0,00"));
    EXPECT_EQ(rtl::FormatCurrency(QStringLiteral("#,##0.0000"), highest), QStringLiteral("922.337.203.685.477,5807"));
    EXPECT_EQ(rtl::FormatCurrency(QStringLiteral("0.00;(0.00)"), lowest), QStringLiteral("(922337203685477,58)"));
    EXPECT_EQ(rtl::FormatCurrency(QStringLiteral("0.00;(0.00);'sıfır'"), -49), QStringLiteral("sıfır"));
    EXPECT_EQ(rtl::FormatCurrency(QString(), 123456789012345678), QStringLiteral("12345678901234,5678"));
    const auto amount = [](qint64 v) { return QVariant::fromValue(rtl::CurrencyAmount{v}); };
    EXPECT_EQ(Format("%.4f|%f|%.3n|%e", {amount(highest), amount(lowest), amount(highest), amount(-15)}),
              QStringLiteral("922337203685477,5807|-922337203685477,58|922.337.203.685.477,581|-1,50000000000000E-003"));
    EXPECT_THROW(Format("%d", {amount(1)}), EConvertError);
    EXPECT_THROW(Format("%s", {amount(1)}), EConvertError);
}

TEST(SysUtils, StrToCurrReadsZeroInEveryForm)
{
    for (const char* text : {"0e20", "-0e-5", "0.0e999999", "000.000E+30", " 0 "})
        EXPECT_EQ(rtl::StrToCurr(QString::fromLatin1(text), TFormatSettings::Invariant()), 0) << text;
    EXPECT_THROW(rtl::StrToCurr(QStringLiteral("1e20"), TFormatSettings::Invariant()), EConvertError);
}

TEST(SysUtils, StrToFloatFollowsTheDecimalSeparator)
{
    EXPECT_DOUBLE_EQ(StrToFloat(" 12,5 "), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-1,5E3"), -1500);
    EXPECT_THROW(StrToFloat("12.5"), EConvertError);
    EXPECT_THROW(StrToFloat("1.234,5"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloat("12.5", TFormatSettings::Invariant()), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 3), 3);
}

TEST(SysUtils, RoundIsBankers)
{
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
    EXPECT_EQ(Trunc(-2.7), -2);
}

TEST(SysUtils, FormatLikeTheRuntime)
{
    EXPECT_EQ(Format("Item %d", {3}), QString("Item 3"));
    EXPECT_EQ(Format(" (Beta-%s)", {QString("04")}), QString(" (Beta-04)"));
    EXPECT_EQ(Format("%.2f KB", {1.5}), QString("1,50 KB"));
    EXPECT_EQ(Format("%5d|%-5s|%.3d", {42, QString("ab"), 7}), QString("   42|ab   |007"));
    EXPECT_EQ(Format("%1:s %0:s %%", {QString("a"), QString("b")}), QString("b a %"));
    EXPECT_EQ(Format("%n", {1234567.5}), QString("1.234.567,50"));
    EXPECT_EQ(Format("%x", {255}), QString("FF"));
    // %u and %x read an int's 32 bits and a wider integer's 64
    EXPECT_EQ(Format("%u %x %.4x", {-1, -2, 255}), QString("4294967295 FFFFFFFE 00FF"));
    EXPECT_EQ(Format("%u %x", {qlonglong(-1), qlonglong(-1)}), QString("18446744073709551615 FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(Format("%u %x", {quint64(18446744073709551615ull), 4294967295u}), QString("18446744073709551615 FFFFFFFF"));
    EXPECT_EQ(Format("%d %d", {-1, qlonglong(-5)}), QString("-1 -5"));
    // the lowest Int64 keeps one sign, with a width and a precision too
    const QVariant lowest = std::numeric_limits<qlonglong>::min();
    EXPECT_EQ(Format("%d|%25d|%.20d", {lowest, lowest, lowest}),
              QString("-9223372036854775808|     -9223372036854775808|-09223372036854775808"));
    EXPECT_THROW(Format("%d", {QString("x")}), EConvertError);
    EXPECT_THROW(Format("%s %s", {QString("x")}), EConvertError);
}

TEST(SysUtils, FileNameParts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), QString("/a/b/"));
    EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), QString("/a/b"));
    EXPECT_EQ(ExtractFileName("/a/b/c.tar.gz"), QString("c.tar.gz"));
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), QString());
    EXPECT_EQ(ExtractFileExt("c.tar.gz"), QString(".gz"));
    EXPECT_EQ(ChangeFileExt("/a/b.d/c.fdb", ".fbk"), QString("/a/b.d/c.fbk"));
    EXPECT_EQ(ChangeFileExt("/a/b.d/c", ".fbk"), QString("/a/b.d/c.fbk"));
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), QString("/a/"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), QString("/a"));
}

TEST(SysUtils, WrapTextBreaksAfterTheLastBreakCharacterThatFits)
{
    const struct {
        const char* line;
        const char* breakChars;
        int maxCol;
        const char* wrapped;
    } cases[] = {
        {"aaa bbb ccc ddd", " ", 8, "aaa bbb \r\nccc ddd"},
        {"aaa bbb ccc ddd", " ", 100, "aaa bbb ccc ddd"},
        {"aaa   bbb", " ", 4, "aaa \r\nbbb"},               // the blanks after the break are dropped
        {"abcdefghij klm", " ", 4, "abcdefghij \r\nklm"},     // a long word stays long
        {"ab cd\r\nef gh ij", " ", 6, "ab cd\r\nef gh \r\nij"}, // existing breaks stay
        {"a 'b c d e' f", " ", 3, "a \r\n'b c d e' \r\nf"},  // nothing is broken inside quotes
        {"x,y,z", ",", 2, "x,\r\ny,\r\nz"},
        {"", " ", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.line, "\r\n", c.breakChars, c.maxCol), QString(c.wrapped)) << c.line;
}
