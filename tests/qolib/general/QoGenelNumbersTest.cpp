#include "QoGenelU.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(QoGenelNumbers, SayiYuvarlaRoundsByMode)
{
    TQoGenelCmp g;
    struct Case {
        long double value;
        int decimals;
        TQoGenelCmp::TSayiYuvarlaDrmA mode;
        double expected;
    };
    const auto oto = TQoGenelCmp::sydOtomatik;
    const auto yukari = TQoGenelCmp::sydYukari;
    const auto asagi = TQoGenelCmp::sydAsagi;
    const Case cases[] = {
        {2.345, 2, oto, 2.35},
        {2.3449, 2, oto, 2.34},
        {0.004995, 2, oto, 0.01},
        {-2.5, 0, oto, -3},
        // The tolerance is for positive fractions only; -2.345 lies just beyond the half in binary, so
        // the algorithm gives -2.35 (not the -2.34 that a worked example once claimed).
        {-2.345, 2, oto, -2.35},
        {-2.3449, 2, oto, -2.34},
        {1.005, 2, oto, 1.01},
        {2.5, 0, oto, 3},
        {2.495, 0, oto, 3}, // above 0.49 with no decimals counts as one half
        {2.48, 0, oto, 2},
        {1234.5678, 3, oto, 1234.568},
        {2.341, 2, yukari, 2.35},
        {-2.341, 2, yukari, -2.34},
        {2.34, 2, yukari, 2.34},
        {-2.349, 2, asagi, -2.34},
        {2.349, 2, asagi, 2.34},
        {0, 2, oto, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(double(g.SayiYuvarla(c.value, c.decimals, c.mode)), c.expected)
            << double(c.value) << " " << c.decimals << " " << int(c.mode);
    EXPECT_EQ(double(g.SayiYuvarla(std::numeric_limits<long double>::quiet_NaN(), 2, oto)), 0.0);
    EXPECT_EQ(double(g.SayiYuvarla(2.5, 2, TQoGenelCmp::TSayiYuvarlaDrmA(7))), 0.0);
}

TEST(QoGenelNumbers, TaxAmountsAndWithholding)
{
    TQoGenelCmp g;
    EXPECT_DOUBLE_EQ(double(g.KDVTutariHesapla(100, 18, 2)), 18.0);
    EXPECT_DOUBLE_EQ(double(g.KDVTutariHesapla(33.33, 18, 2)), 6.0);
    EXPECT_DOUBLE_EQ(double(g.TevkifatHesaplaAlis(180, 5, 10, 2)), 90.0);
    EXPECT_DOUBLE_EQ(double(g.TevkifatHesaplaAlis(100, 2, 3, 2)), 66.67);
    EXPECT_DOUBLE_EQ(double(g.TevkifatHesaplaSatis(100, 2, 3, 2)), 33.33);
    EXPECT_EQ(double(g.TevkifatHesaplaAlis(180, 5, 0, 2)), 0.0);
    EXPECT_EQ(double(g.TevkifatHesaplaSatis(180, 5, -1, 2)), 0.0);
    EXPECT_DOUBLE_EQ(double(g.QoABS(-2.345, 2)), 2.35);

    struct Case {
        const char* text;
        int tev1;
        int tev2;
    };
    const Case cases[] = {{"9/10", 9, 10}, {"abc", 0, 0}, {"7", 0, 7}, {"x/4", 0, 4}, {"5/", 5, 0}};
    for (const Case& c : cases) {
        int tev1 = -1, tev2 = -1;
        g.StringToTevkifat(c.text, tev1, tev2);
        EXPECT_EQ(tev1, c.tev1) << c.text;
        EXPECT_EQ(tev2, c.tev2) << c.text;
    }
}

TEST(QoGenelNumbers, MinimumCanIgnoreAZero)
{
    TQoGenelCmp g;
    struct Case {
        double a, b;
        bool zeroCnt;
        double expected;
    };
    const Case cases[] = {
        {0, 5, true, 5}, {0, -5, true, 0}, {0, 5, false, 0}, {3, 5, true, 3}, {-3, 5, false, -3}, {0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(double(g.QoMin(c.a, c.b, c.zeroCnt)), c.expected) << c.a << " " << c.b << " " << c.zeroCnt;
}

TEST(QoGenelNumbers, BalanceSideUsesRoundedValuesAndTranslatedDefaults)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.BorcAlacakHesapla(100, 100.004, 2, "", "", ""), QString("Sıfır"));
    EXPECT_EQ(g.BorcAlacakHesapla(100, 100.006, 2, "", "", ""), QString("Alacak"));
    EXPECT_EQ(g.BorcAlacakHesapla(100.01, 100, 2, "", "", ""), QString("Borç"));
    EXPECT_EQ(g.BorcAlacakHesapla(1, 2, 2, "B", "A", "S"), QString("A"));
    EXPECT_EQ(g.BorcAlacakHesapla(2, 1, 2, "B", "A", "S"), QString("B"));
    EXPECT_EQ(g.BorcAlacakHesapla(1, 1, 2, "B", "A", "S"), QString("S"));
}

TEST(QoGenelNumbers, NumbersAsPaddedAndSqlText)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.NumaraUret(42, 5), QString("00042"));
    EXPECT_EQ(g.NumaraUret(-5, 4), QString("00-5"));
    EXPECT_EQ(g.NumaraUret(123456, 3), QString("123456"));
    EXPECT_EQ(g.NumaraUret(1.5, 5), QString("001,5"));
    EXPECT_EQ(g.NumaraUret(7, 0), QString("7"));

    EXPECT_DOUBLE_EQ(double(g.SQLdenSayiCevir("12.5", 0)), 12.5);
    EXPECT_DOUBLE_EQ(double(g.SQLdenSayiCevir("-3", 0)), -3.0);
    EXPECT_DOUBLE_EQ(double(g.SQLdenSayiCevir("abc", 7)), 7.0);
    EXPECT_DOUBLE_EQ(double(g.SQLdenSayiCevir("", 7)), 7.0);
}

TEST(QoGenelNumbers, QoFracReadsTheFractionFromTheNudgedText)
{
    TQoGenelCmp g;
    EXPECT_NEAR(double(g.QoFrac(2.3)), 0.3000000001, 1e-15);
    EXPECT_NEAR(double(g.QoFrac(-2.3)), 0.3000000001, 1e-15);
    EXPECT_NEAR(double(g.QoFrac(5)), 1e-10, 1e-20);
    // The text of very small and very large values is in exponent form.
    EXPECT_NEAR(double(g.QoFrac(1.5e-7)), 1.501e-7, 1e-18);
    EXPECT_EQ(double(g.QoFrac(1.5e17)), 0.0);
    EXPECT_EQ(double(g.QoFrac(0)), 0.0);
}
