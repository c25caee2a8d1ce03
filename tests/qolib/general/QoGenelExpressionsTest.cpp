// Expression evaluation of numeric cells and search scores.

#include "QoGenelU.h"

#include "Classes.h"
#include "FormatSettings.h"
#include "QoGenelExpressions.h"
#include "ScopedDialogSeam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ScopedSeparators {
public:
    explicit ScopedSeparators(const TFormatSettings& settings) : FSaved(FormatSettings) { FormatSettings = settings; }
    ~ScopedSeparators() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

struct MathCase {
    const char* text;
    bool turkish; // Turkish separators, else "." decimal and "," thousands
    double expected; // NAN: the default comes back with the message
};

void PrintTo(const MathCase& c, std::ostream* os)
{
    *os << c.text << (c.turkish ? " (tr)" : " (invariant)");
}

class MathScript : public testing::TestWithParam<MathCase> {};

TEST_P(MathScript, EvaluatesTheCellTextOrShowsTheMessageOnce)
{
    const MathCase& c = GetParam();
    ScopedSeparators separators(c.turkish ? TFormatSettings::Turkish() : TFormatSettings::Invariant());
    ScopedDialogSeam seam;
    TQoGenelCmp g;
    const long double result = g.ExecuteMathScript(QString::fromUtf8(c.text), -99);
    if (std::isnan(c.expected)) {
        EXPECT_EQ(double(result), -99.0);
        EXPECT_EQ(seam.texts(), QStringList({QStringLiteral("Hatalı işlem girişi.")}));
    } else {
        EXPECT_DOUBLE_EQ(double(result), c.expected);
        EXPECT_TRUE(seam.requests.isEmpty());
    }
}

const MathCase kMathCases[] = {
    {"12", true, 12},
    {"12,5", true, 12.5},
    {"12*3+4", true, 40},
    {"10 / 4", true, 2.5},
    {"2,5*2", true, 5},
    {"Sqrt(16)", true, 4},
    {"-(2+3)*2", true, -10},
    {"Floor(2,7)", true, 2},
    {"Ceil(2,1) + Int(3,9) + Frac(1,5)", true, 6.5},
    {"Power(2,3)", true, NAN},
    {"Power(2,3)", false, 8},
    {"Exp(0)", false, 1},
    {"abc", true, NAN},
    {"1+", true, NAN},
    {"1/0", true, NAN},
    {"Sqrt(0-4)", true, NAN},
    {"1/Floor(0,5)", true, NAN},
    {"1);while true do;(", true, NAN},
    {"1;2", true, NAN},
    {"ShellExec('x','')", true, NAN},
    {"MathScriptSonuc(5)", true, NAN},
    {"1<2", true, NAN},
    {"", true, NAN},
};

INSTANTIATE_TEST_SUITE_P(QoGenelExpressions, MathScript, testing::ValuesIn(kMathCases));

// A cell's text nested far too deep gives the message, one chained far too long for recursion its result:
// neither ends the program.
TEST(QoGenelExpressions, DeepOrLongCellTextGivesTheMessageOrTheResult)
{
    ScopedSeparators separators(TFormatSettings::Turkish());
    ScopedDialogSeam seam;
    TQoGenelCmp g;
    EXPECT_EQ(double(g.ExecuteMathScript(QString(15000, u'(') + QStringLiteral("1") + QString(15000, u')'), -99)), -99.0);
    EXPECT_EQ(seam.texts(), QStringList({QStringLiteral("Hatalı işlem girişi.")}));
    QStringList terms;
    for (int i = 0; i < 100000; ++i)
        terms << QStringLiteral("Sqrt(4)");
    EXPECT_DOUBLE_EQ(double(g.ExecuteMathScript(terms.join(QLatin1Char('+')), -99)), 200000.0);
    EXPECT_EQ(seam.texts().size(), 1);
}

TEST(QoGenelExpressions, NumbersAreNormalisedToFloats)
{
    EXPECT_EQ(qo::NormalizeMathScript(QStringLiteral(" 10 / 4 "), TFormatSettings::Invariant()), QStringLiteral("10.0/4.0"));
    EXPECT_EQ(qo::NormalizeMathScript(QStringLiteral("2,5*2"), TFormatSettings::Turkish()), QStringLiteral("2.5*2.0"));
    EXPECT_EQ(qo::NormalizeMathScript(QStringLiteral("Power(2,3)"), TFormatSettings::Invariant()),
              QStringLiteral("Power(2.0,3.0)"));
}

TEST(QoGenelExpressions, SearchScoreBase)
{
    struct Case {
        const char* source;
        const char* search;
        double expected;
    };
    const Case cases[] = {
        {"ANKARA", "", 100},
        {"ANKARA", "XYZ", 0},
        {"ANKARA", "ANK", 400.0 / 3}, // a prefix of one word: each character 1, the first also its bonus
        {"ANKARA", "AKR", (2 + 0.5 + 0.5) * 100.0 / 3},
        {"YENI ANKARA", "AN", (1 + 1 + 1) * 100.0 / 2}, // the match after a blank earns the word-start bonus
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(double(qo::StringSearchScoreBase(QString::fromUtf8(c.source), QString::fromUtf8(c.search))),
                         c.expected)
            << c.source << " / " << c.search;
}

TEST(QoGenelExpressions, SearchScoreListRanksKeepsObjectsAndWholeLines)
{
    TQoGenelCmp g;
    TStringList source;
    int tags[10] = {};
    const char* lines[10] = {"ankara", "istanbul", "a=b ankara", "antalya", "bursa", "anka", "izmir", "adana", "van",
                             "kars"};
    for (int i = 0; i < 10; ++i)
        source.AddObject(QString::fromUtf8(lines[i]), &tags[i]);
    TStringList dest;

    g.StringSearchScoreList(&source, &dest, QStringLiteral("anka"), 0, 3);
    ASSERT_EQ(dest.Count(), 3);
    EXPECT_EQ(dest.Strings(0), QStringLiteral("ankara")); // ties keep the source order
    EXPECT_EQ(dest.Objects(0), &tags[0]);
    EXPECT_EQ(dest.Strings(1), QStringLiteral("anka"));
    EXPECT_EQ(dest.Objects(1), &tags[5]);

    g.StringSearchScoreList(&source, &dest, QStringLiteral("ankara"), 0, 0);
    ASSERT_EQ(dest.Count(), 10);
    EXPECT_EQ(dest.Strings(0), QStringLiteral("ankara"));
    EXPECT_EQ(dest.Strings(1), QStringLiteral("a=b ankara")); // whole, not cut at its "="
    EXPECT_EQ(dest.Objects(1), &tags[2]);

    // aMinScore 50 with a best score below 100: the floor is 50 (scores of 50 and more stay)
    TStringList three;
    for (const char* line : {"zz", "xa", "xaxb"})
        three.Add(QString::fromLatin1(line));
    EXPECT_DOUBLE_EQ(double(qo::StringSearchScoreBase(QStringLiteral("XAXB"), QStringLiteral("AB"))), 75.0);
    EXPECT_DOUBLE_EQ(double(qo::StringSearchScoreBase(QStringLiteral("XA"), QStringLiteral("AB"))), 50.0);
    g.StringSearchScoreList(&three, &dest, QStringLiteral("ab"), 50, 0);
    ASSERT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest.Strings(0), QStringLiteral("xaxb"));
    EXPECT_EQ(dest.Strings(1), QStringLiteral("xa"));
}

} // namespace
