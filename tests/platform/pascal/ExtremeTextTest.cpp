// The engine on extreme text from outside: nesting far beyond what scripts write is refused at its place with
// the dialect's error, never a crash.

#include "PascalTestSupport.h"
#include "PSCompilerCore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kTooDeep = QString::fromLatin1(pascal::msg::NestingTooDeep).arg(pascal::Compiler::kMaxNesting);

QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

// ------------------------------------------------------------------------------------------------ nesting

// A program whose third line nests one construct n levels deep: head, then open n times, middle, close n times.
struct NestingCase {
    const char* name;
    const char* declarations; // the first line (the second is "begin")
    const char* head;
    const char* open;
    const char* middle;
    const char* close;
};

void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.name;
}

const NestingCase kNesting[] = {
    {"Parentheses", "var X: Integer;", "X := ", "(", "1", ")"},
    {"UnaryMinus", "var X: Integer;", "X := ", "- ", "X", ""},
    {"Not", "var B: Boolean;", "B := ", "not ", "B", ""},
    {"NestedCalls", "var X: Integer; function F(A: Integer): Integer; begin Result := A; end;", "X := ", "F(", "X", ")"},
    {"SetConstructors", "var B: Boolean;", "B := ", "[Ord(", "True", ")] = []"},
    {"BeginBlocks", "var X: Integer;", "", "begin ", "X := 1", " end"},
    {"IfStatements", "var X: Integer;", "", "if X = 0 then ", "X := 1", ""},
    {"ElseIfChain", "var X: Integer;", "", "if X = 0 then X := 1 else ", "X := 2", ""},
    {"WhileLoops", "var X: Integer;", "", "while X > 0 do ", "X := 0", ""},
    {"IndexChain", "var V: Variant;", "V := ", "", "V", "[0]"},
    {"AsChain", "var O: TObject;", "O := ", "", "O", " as TObject"},
};

QString nestedProgram(const NestingCase& c, int depth)
{
    return QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\n") + QString::fromUtf8(c.head) + repeated(c.open, depth) +
           QString::fromUtf8(c.middle) + repeated(c.close, depth) + QStringLiteral(";\nend.\n");
}

class DeepNesting : public testing::TestWithParam<NestingCase> {};

TEST_P(DeepNesting, IsRefusedAtItsPlaceBeyondTheBound)
{
    for (const int depth : {10000, 100000}) {
        const Compiled c = compile(nestedProgram(GetParam(), depth));
        EXPECT_FALSE(c.ok) << depth;
        const std::vector<Message> errors = c.errors();
        ASSERT_FALSE(errors.empty()) << depth;
        EXPECT_EQ(errors.front().text, kTooDeep) << depth;
        EXPECT_EQ(errors.front().row, 3) << depth; // the line of the nested text
        EXPECT_GT(errors.front().col, 1) << depth;
    }
}

TEST_P(DeepNesting, CompilesWellWithinTheBound)
{
    const Compiled c = compile(nestedProgram(GetParam(), 200));
    EXPECT_TRUE(c.ok) << (c.errors().empty() ? std::string() : c.errors().front().text.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Text, DeepNesting, testing::ValuesIn(kNesting),
                         [](const testing::TestParamInfo<NestingCase>& info) { return std::string(info.param.name); });

TEST(DeepNesting, DeepTypesAreRefusedToo)
{
    for (const QString& text :
         {QStringLiteral("type T = ") + repeated("array of ", 20000) + QStringLiteral("Integer;\nbegin\nend.\n"),
          QStringLiteral("type T = ") + repeated("record A: ", 20000) + QStringLiteral("Integer") +
              repeated("; end", 20000) + QStringLiteral(";\nbegin\nend.\n")}) {
        const Compiled c = compile(text);
        EXPECT_FALSE(c.ok);
        ASSERT_FALSE(c.errors().empty());
        EXPECT_EQ(c.errors().front().text, kTooDeep);
        EXPECT_EQ(c.errors().front().row, 1);
    }
}

// Deep, but not too deep: the program runs and gives its result.
TEST(DeepNesting, NestingWithinTheBoundRuns)
{
    const ScriptRun r = run(QStringLiteral("var X: Integer; V: Variant;\n"
                                           "function F(A: Integer): Integer; begin Result := A + 1; end;\n"
                                           "begin\n"
                                           "  X := 1;\n  X := ") + repeated("(", 900) + QStringLiteral("X + 1") + repeated(")", 900) +
                            QStringLiteral(";\n  Print(IntToStr(X));\n  X := ") + repeated("F(", 300) + QStringLiteral("0") +
                            repeated(")", 300) + QStringLiteral(";\n  Print(IntToStr(X));\n  X := ") + repeated("- ", 300) +
                            QStringLiteral("X;\n  Print(IntToStr(X));\n") + repeated("begin ", 300) + QStringLiteral("X := 7") +
                            repeated(" end", 300) + QStringLiteral(";\n  Print(IntToStr(X));\n") +
                            QStringLiteral("  V := VarArrayOf([VarArrayOf([VarArrayOf([5])])]);\n  Print(VarToStr(V[0][0][0]));\n"
                                           "end.\n"));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("2"), QStringLiteral("300"), QStringLiteral("300"), QStringLiteral("7"),
                                     QStringLiteral("5")}));
}

} // namespace
