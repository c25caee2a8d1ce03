// The expression entry: one expression over a table of routines and constants, nothing else.

#include "PSCompilerCore.h"
#include "PSExpression.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal;

namespace {

std::vector<ExpressionRoutine> table()
{
    return {
        {QStringLiteral("function Sqrt(const X: Extended): Extended;"), {}},
        {QStringLiteral("function Floor(const X: Extended): Integer;"), {}},
        {QStringLiteral("function Twice(A: Integer): Integer;"),
         [](const QVariantList& args) { return QVariant(args.value(0).toInt() * 2); }},
    };
}

std::vector<ExpressionConstant> constants()
{
    return {{QStringLiteral("Rate"), QStringLiteral("Extended"), QVariant(0.5)}};
}

struct ExpressionCase {
    const char* text;
    bool compiled;
    bool ok;
    const char* value; // the value as text when ok, else the error class when compiled
};

void PrintTo(const ExpressionCase& c, std::ostream* os)
{
    *os << c.text;
}

class Expression : public testing::TestWithParam<ExpressionCase> {};

TEST_P(Expression, EvaluatesOnlyExpressionsOverItsTable)
{
    const ExpressionCase& c = GetParam();
    const ExpressionResult r = EvaluateExpression(QString::fromUtf8(c.text), table(), constants());
    EXPECT_EQ(r.compiled, c.compiled) << r.error.toStdString();
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    if (c.ok)
        EXPECT_EQ(r.value.toString().toStdString(), c.value);
    else if (c.compiled)
        EXPECT_EQ(r.errorClass.toStdString(), c.value);
}

const ExpressionCase kCases[] = {
    {"1 + 2 * 3", true, true, "7"},
    {"-(2.0 + 3.0) * 2.0", true, true, "-10"},
    {"10.0 / 4.0", true, true, "2.5"},
    {"Sqrt(16.0) + Floor(2.7)", true, true, "6"},
    {"Twice(Floor(4.9))", true, true, "8"},
    {"Rate * 4", true, true, "2"},
    {"1.0 / Floor(0.5)", true, false, "EZeroDivide"},
    {"Floor(0.5) / Floor(0.5)", true, false, "EInvalidOp"},
    {"Sqrt(-1.0)", true, false, "EInvalidOp"},
    {"1 div Floor(0.5)", true, false, "EDivByZero"},
    {"1.0 / 0", false, false, ""}, // folded while compiling
    {"1; 2", false, false, ""},
    {"1);while true do;(", false, false, ""},
    {"x := 1", false, false, ""},
    {"FileExists('x')", false, false, ""},
    {"IntToStr(1)", false, false, ""},
    {"", false, false, ""},
    {"1 +", false, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Entry, Expression, testing::ValuesIn(kCases));

// Text from outside nested far too deep is refused with the dialect's error; a chain far too long for
// recursion is evaluated.
TEST(ExpressionEntry, DeepTextIsRefusedAndALongChainEvaluated)
{
    const ExpressionResult deep = EvaluateExpression(QString(15000, u'(') + QStringLiteral("1") + QString(15000, u')'), table(), constants());
    EXPECT_FALSE(deep.compiled);
    EXPECT_EQ(deep.error, QString::fromLatin1(msg::NestingTooDeep).arg(Compiler::kMaxNesting));
    QStringList terms;
    for (int i = 0; i < 100000; ++i)
        terms << QStringLiteral("Rate");
    const ExpressionResult chain = EvaluateExpression(terms.join(QLatin1Char('+')), table(), constants());
    EXPECT_TRUE(chain.ok) << chain.error.toStdString();
    EXPECT_EQ(chain.value.toString(), QStringLiteral("50000"));
}

TEST(ExpressionEntry, AWrongDeclarationFailsTheCompileWithItsName)
{
    const ExpressionResult r = EvaluateExpression(QStringLiteral("1"), {{QStringLiteral("function Bad(X: NoSuchType): Integer;"), {}}});
    EXPECT_FALSE(r.compiled);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Bad"))) << r.error.toStdString();
}

} // namespace
