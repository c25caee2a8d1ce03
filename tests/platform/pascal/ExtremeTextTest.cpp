// The engine on extreme text from outside: nesting far beyond what scripts write is refused at its place with
// the dialect's error; long operator chains and long constant texts compile and run, in time and memory linear
// in their length; a script that runs out of memory gets the dialect's exception. Never a crash.

#include "PascalTestSupport.h"
#include "PSCompilerCore.h"
#include "PSExec.h"

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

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

// The bound is the same in every build and on the thread the host compiles on (the tests' own): the deepest
// nesting it allows compiles, one level more is refused. The innermost statement and its expression take a
// level each.
TEST(DeepNesting, TheBoundIsAThousandLevelsInEveryBuild)
{
    constexpr int deepest = pascal::Compiler::kMaxNesting - 2;
    for (const NestingCase& c : kNesting) {
        const QString name = QString::fromUtf8(c.name);
        if (name != QLatin1String("Parentheses") && name != QLatin1String("NestedCalls") && name != QLatin1String("BeginBlocks"))
            continue;
        const Compiled ok = compile(nestedProgram(c, deepest));
        EXPECT_TRUE(ok.ok) << c.name << ": " << (ok.errors().empty() ? std::string() : ok.errors().front().text.toStdString());
        const Compiled refused = compile(nestedProgram(c, deepest + 1));
        ASSERT_FALSE(refused.errors().empty()) << c.name;
        EXPECT_EQ(refused.errors().front().text, kTooDeep) << c.name;
    }
}

// On a thread whose stack ends long before the bound, the refusal names the levels that thread held: the
// statement, its expression and one level for each parenthesis before the one refused. Text nested well within
// that compiles there.
TEST(DeepNesting, ASmallStackRefusesWithTheLimitThatApplied)
{
    const NestingCase& parentheses = kNesting[0];
    Message refusal;
    int limit = 0;
    bool withinCompiles = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const Compiled deep = compile(nestedProgram(parentheses, 5000));
        if (deep.errors().empty())
            return;
        refusal = deep.errors().front();
        limit = QRegularExpression(QStringLiteral("at most (\\d+) levels")).match(refusal.text).captured(1).toInt();
        withinCompiles = compile(nestedProgram(parentheses, limit / 2)).ok;
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    EXPECT_GT(limit, 2) << refusal.text.toStdString();
    EXPECT_LT(limit, pascal::Compiler::kMaxNesting) << refusal.text.toStdString();
    EXPECT_EQ(refusal.text, QString::fromLatin1(pascal::msg::NestingTooDeep).arg(limit));
    EXPECT_EQ(refusal.row, 3);
    EXPECT_EQ(refusal.col, int(qstrlen(parentheses.head)) + limit) << limit;
    EXPECT_TRUE(withinCompiles) << limit;
}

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

// ------------------------------------------------------------------------------------------------ long chains

// A chain of n terms joined by an operator: "T op T op ... op T".
QString chain(const char* term, const char* op, int n)
{
    QStringList terms;
    terms.reserve(n);
    for (int i = 0; i < n; ++i)
        terms << QString::fromUtf8(term);
    return terms.join(QString::fromUtf8(op));
}

// Operator chains far longer than scripts write run without recursion and give their results, for strings,
// integers and floats, in a routine's frame too.
TEST(LongChains, OperatorChainsOfAHundredThousandTermsRun)
{
    constexpr int n = 100000;
    const ScriptRun r = run(
        QStringLiteral("var S, T: string; I: Integer; E: Extended;\n"
                       "function Local(L: Integer): Integer; begin Result := ") + chain("L", " + ", n) + QStringLiteral("; end;\n"
                       "begin\n"
                       "  S := 'ab'; I := 1; E := 0.5;\n"
                       "  T := ") + chain("S", " + ", n) + QStringLiteral(";\n"
                       "  Print(IntToStr(Length(T)) + ' ' + Copy(T, 1, 4) + ' ' + IntToStr(Local(2)));\n"
                       "  Print(BoolToStr(") + chain("I", " + ", n) + QStringLiteral(" = 100000, True) + ' ' + FloatToStr(") +
        chain("E", " + ", n) + QStringLiteral("));\nend.\n"));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("200000 abab 200000"), QStringLiteral("True 50000")}));
}

// A chain long enough to be run by the loop gives what the recursive paths give, in every domain: the operands
// left first, Boolean chains stopping at the first term that decides, errors raised at their statement.
TEST(LongChains, ChainsGiveTheRecursivePathsResultsInEveryDomain)
{
    constexpr int n = 1000;
    const ScriptRun r = run(
        QStringLiteral("var I: Integer; K: Int64; E: Extended; D: Double; B: Boolean; V: Variant; C: Currency; A: AnsiString;\n"
                       "  Calls: Integer; Order: string; St: set of Byte;\n"
                       "function Probe: Boolean; begin Inc(Calls); Result := True; end;\n"
                       "function Next(X: Integer): Integer; begin Order := Order + IntToStr(X mod 10); Result := X; end;\n"
                       "begin\n"
                       "  I := 1; K := 3; E := 0.5; D := 0.1; B := True; V := 1; C := 0.25; A := 'ç'; Calls := 0; Order := '';\n"
                       "  K := ") + chain("K", " - ", n) + QStringLiteral(";\n  Print(IntToStr(K));\n"
                       "  E := ") + chain("E", " * ", n) + QStringLiteral(";\n  Print(FloatToStr(E));\n"
                       "  D := ") + chain("D", " + ", n) + QStringLiteral(";\n  Print(FloatToStr(D));\n"
                       "  B := ") + chain("B", " and ", n) + QStringLiteral(";\n"
                       "  if ") + chain("not B", " or ", n) + QStringLiteral(" or Probe then Print(BoolToStr(B, True) + ' ' + IntToStr(Calls));\n"
                       "  if not B and ") + chain("Probe", " and ", n) + QStringLiteral(" then Print('not short');\n"
                       "  V := ") + chain("V", " + ", n) + QStringLiteral(";\n"
                       "  C := ") + chain("C", " + ", n) + QStringLiteral(";\n"
                       "  A := ") + chain("A", " + ", n) + QStringLiteral(";\n"
                       "  St := ") + chain("[1]", " + ", n) + QStringLiteral(" + [2];\n"
                       "  Print(IntToStr(Calls) + ' ' + VarToStr(V) + ' ' + CurrToStr(C) + ' ' + IntToStr(Length(A)) + ' ' +\n"
                       "    BoolToStr(2 in St, True));\n"
                       "  I := ") + chain("Next(I)", " - ", 40) + QStringLiteral(";\n  Print(IntToStr(I) + ' ' + Order);\n"
                       "  Print(FloatToStr(") + chain("I", " + ", n) + QStringLiteral(" + 0.5 + ") + chain("E", " + ", n) + QStringLiteral("));\n"
                       "  try I := ") + chain("I", " div ", n) + QStringLiteral(" div (I - I); except on X: Exception do Print(X.ClassName); end;\n"
                       "end.\n"));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("-2994"), QStringLiteral("9.33263618503219E-302"), QStringLiteral("99.9999999999986"), QStringLiteral("True 1"),
                                     QStringLiteral("1 1000 250 1000 True"), QStringLiteral("-38 1111111111111111111111111111111111111111"),
                                     QStringLiteral("-37999.5"), QStringLiteral("EDivByZero")}));
}

// ------------------------------------------------------------------------------------------------ in bounded memory

// What the children may allocate: the long text's compile takes some 250 MB (a quadratic fold would take tens
// of gigabytes); the growing string runs out at a quarter of a gibibyte.
constexpr qint64 kFoldBudget = 768ll << 20;
constexpr qint64 kGrowBudget = 256ll << 20;

// The sanitizer lane's libraries run two to five times as slowly as the plain lane's: its children get three
// times as long.
#if defined(QO_SANITIZED)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif

// Runs the named child of this test binary with its memory bounded; its standard output, once it ended with 0
// within the given seconds (of the plain lane).
QStringList boundedChildOutput(const char* name, qint64 budget, int seconds = 120, const QStringList& args = {})
{
    seconds *= kSlowdown;
    QProcess child;
    child.setProcessEnvironment(testing_support::boundedMemoryEnvironment(budget));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(testing_support::childProgram(), testing_support::childArguments(QString::fromLatin1(name), args));
    if (!child.waitForFinished(seconds * 1000)) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << name << " did not end within " << seconds << " s";
        return {};
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << name;
    EXPECT_EQ(child.exitCode(), 0) << name;
    QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}

// Prints a run's output lines and error, a line each.
int printRun(const ScriptRun& r)
{
    for (const QString& line : r.output)
        std::cout << line.toStdString() << "\n";
    std::cout << (r.compiled ? "compiled" : "not compiled") << " " << (r.ran ? "ran" : "failed") << ": "
              << r.error.toStdString() << std::endl;
    return 0;
}

QO_TEST_CHILD(foldLongConstantText)
{
    testing_support::limitMemory(kFoldBudget);
    constexpr int n = 100000;
    return printRun(run(QStringLiteral("const Joined = ") + chain("'ab'", " + ", n) + QStringLiteral(";\nvar S: string;\nbegin\n  S := ") +
                        chain("'xyz' + #13#10", " + ", n) + QStringLiteral(";\n"
                        "  Print(IntToStr(Length(Joined)) + ' ' + IntToStr(Length(S)) + ' ' + Copy(Joined, 1, 4) + ' ' + IntToStr(Ord(S[4])) + Copy(S, 6, 3));\n"
                        "end.\n")));
}

// A long text of literals folds into one constant in time and memory linear in its length: within the budget,
// where a quadratic fold needs gibibytes.
TEST(LongChains, ConstantTextOfAHundredThousandLiteralsFoldsInBoundedMemory)
{
    EXPECT_EQ(boundedChildOutput("foldLongConstantText", kFoldBudget),
              QStringList({QStringLiteral("200000 500000 abab 13xyz"), QStringLiteral("compiled ran: ")}));
}

QO_TEST_CHILD(growStringsUntilMemoryRunsOut)
{
    testing_support::limitMemory(kGrowBudget);
    return printRun(run(QStringLiteral("var S, T: string; N: Integer;\n"
                                       "procedure Grow(var X: string);\n"
                                       "begin\n"
                                       "  while True do X := X + X + 'z';\n"
                                       "end;\n"
                                       "begin\n"
                                       "  S := 'x';\n"
                                       "  try\n"
                                       "    while True do S := S + S;\n"
                                       "  except\n"
                                       "    on E: EOutOfMemory do Print(E.ClassName + ': ' + E.Message);\n"
                                       "  end;\n"
                                       "  Print(BoolToStr(Length(S) >= 1024 * 1024, True));\n"
                                       "  S := 'y';\n"
                                       "  try\n"
                                       "    for N := 1 to 64 do begin T := S + S; S := T; end;\n"
                                       "  except\n"
                                       "    on E: Exception do Print(E.ClassName);\n"
                                       "  end;\n"
                                       "  S := 'z';\n"
                                       "  Grow(S);\n"
                                       "end.\n")));
}

// Running out of memory raises the dialect's EOutOfMemory: a script catches it and goes on, and one it does
// not catch ends the run with that error for the host, at the statement that failed, never the process.
TEST(LongChains, AScriptThatRunsOutOfMemoryGetsEOutOfMemory)
{
    const QStringList out = boundedChildOutput("growStringsUntilMemoryRunsOut", kGrowBudget);
    ASSERT_EQ(out.size(), 4) << out.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(out[0], QStringLiteral("EOutOfMemory: Out of memory"));
    EXPECT_EQ(out[1], QStringLiteral("True"));
    EXPECT_EQ(out[2], QStringLiteral("EOutOfMemory"));
    EXPECT_EQ(out[3], QStringLiteral("compiled failed: EOutOfMemory (4:17): Out of memory"));
}

// ------------------------------------------------------------------------------------------------ deep values

// Three chains of 300,000 levels take some 200 MB at the most.
constexpr qint64 kDeepValuesBudget = 1024ll << 20;

QO_TEST_CHILD(releaseDeepValues)
{
    testing_support::limitMemory(kDeepValuesBudget);
    return printRun(run(QStringLiteral("var V, W: Variant; A: array of Variant; I: Integer;\n"
                                       "function Chain(N: Integer): Variant;\n"
                                       "var I: Integer;\n"
                                       "begin\n"
                                       "  Result := 0;\n"
                                       "  for I := 1 to N do Result := VarArrayOf([Result, I]);\n"
                                       "end;\n"
                                       "function Local(N: Integer): Integer;\n"
                                       "var L: Variant;\n"
                                       "begin\n"
                                       "  L := Chain(N);\n"
                                       "  Result := L[1];\n"
                                       "end;\n"
                                       "begin\n"
                                       "  V := Chain(300000);\n"
                                       "  Print(VarToStr(V[1]) + ' ' + VarToStr(V[0][0][1]));\n"
                                       "  V := Unassigned;\n"
                                       "  Print(IntToStr(Local(300000)));\n"
                                       "  SetLength(A, 2);\n"
                                       "  A[1] := Chain(300000);\n"
                                       "  SetLength(A, 0);\n"
                                       "  W := Chain(300000);\n"
                                       "  V := W;\n"
                                       "  W := Unassigned;\n"
                                       "  Print(VarToStr(V[1]));\n"
                                       "end.\n")));
}

// A Variant array nested in a Variant array far deeper than the stack reaches is freed without recursion:
// assigned over, a local at its routine's end, an array item cut off, a shared chain, and what the script
// still holds at its end. A crash ends the child only.
TEST(DeepValues, AChainOfVariantArraysIsFreedWhereverItEnds)
{
    EXPECT_EQ(boundedChildOutput("releaseDeepValues", kDeepValuesBudget),
              QStringList({QStringLiteral("300000 299998"), QStringLiteral("300000"), QStringLiteral("300000"),
                           QStringLiteral("compiled ran: ")}));
}

// The corpus program of deep Variant arrays with its depth constants (given after the program's name) raised
// to 300,000 levels.
QO_TEST_CHILD(runDeepCorpusProgram)
{
    testing_support::limitMemory(kDeepValuesBudget);
    QString text = readTestFile(QStringLiteral("corpus/") + args.value(0));
    for (const QString& name : args.mid(1)) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\s*") + name + QStringLiteral(" = (\\d+);"), QRegularExpression::MultilineOption)
                .match(text);
        if (!m.hasMatch()) {
            std::cout << "no constant " << name.toStdString() << std::endl;
            return 1;
        }
        text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("300000"));
    }
    return printRun(run(text));
}

// Free Pascal copies a Variant array on every assignment and frees it by recursion, so it judges the corpus
// program of deep Variant arrays at a few hundred levels; 300,000 levels deep, shared at every level, the
// engine prints what Free Pascal printed, and a crash ends the child only.
TEST(DeepValues, TheDeepCorpusProgramPrintsTheOraclesOutputAtThreeHundredThousandLevels)
{
    QString expected = readTestFile(QStringLiteral("corpus/deep_variants.out"));
    ASSERT_FALSE(expected.isEmpty());
    expected.chop(1);
    EXPECT_EQ(boundedChildOutput("runDeepCorpusProgram", kDeepValuesBudget, 120,
                                 {QStringLiteral("deep_variants.pas"), QStringLiteral("Pairs"), QStringLiteral("Levels")}),
              expected.split(QLatin1Char('\n')) + QStringList({QStringLiteral("compiled ran: ")}));
}

QO_TEST_CHILD(handDeepVariantsToTheHost)
{
    testing_support::limitMemory(kDeepValuesBudget);
    QVariant hostVariant;
    const QString failed = QStringLiteral(" except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n");
    TPSScript script;
    printRun(runWith(script,
        QStringLiteral("var V, R, W, Deep: Variant; I: Integer;\n"
                       "function Chain(N: Integer): Variant; var I: Integer;\n"
                       "begin Result := 0; for I := 1 to N do Result := VarArrayOf([Result, I]); end;\n"
                       "function Innermost(const A: Variant; N: Integer): string; var I: Integer; X: Variant;\n"
                       "begin X := A; for I := 1 to N do X := X[0]; Result := VarToStr(X); end;\n"
                       "begin\n"
                       "  V := Chain(300000);\n"
                       "  try R := Same(V); Print('passed');") + failed +
        QStringLiteral("  try Wrap(V); Print('passed');") + failed +
        QStringLiteral("  try HostV := V; Print('passed');") + failed +
        QStringLiteral("  V := Chain(1000);\n"
                       "  R := Same(V); HostV := V; W := HostV;\n"
                       "  Print(Innermost(R, 1000) + ' ' + VarToStr(R[1]) + ' ' + Innermost(W, 1000));\n"
                       "  try Wrap(V); Print('passed');") + failed +
        QStringLiteral("  try R := Same(Chain(1001)); Print('passed');") + failed +
        QStringLiteral("  V := 0;\n"
                       "  for I := 1 to 60 do V := VarArrayOf([V, V]);\n"
                       "  R := Same(V);\n"
                       "  W := R; for I := 1 to 58 do W := W[1]; W[0][0] := 'changed';\n"
                       "  Print(Innermost(R, 60) + ' ' + VarToStr(W[0][0]) + VarToStr(W[1][0]) + ' ' + Innermost(V, 60));\n"
                       "  Deep := Chain(300000);\n"
                       "end.\n"),
        [](TPSPascalCompiler* x) {
            x->AddFunction(QStringLiteral("function Same(V: Variant): Variant;"));
            x->AddFunction(QStringLiteral("procedure Wrap(var V: Variant);"));
            x->AddRegisteredVariable(QStringLiteral("HostV"), QStringLiteral("Variant"), true);
        },
        [&hostVariant](TPSScript& script) {
            TPSExec* e = script.Exec();
            e->RegisterFunction(QStringLiteral("Same"), [](TPSHostCall& c) { c.SetVariant(c.AsVariant(0)); });
            e->RegisterFunction(QStringLiteral("Wrap"), [](TPSHostCall& c) { c.SetVariantAt(0, QVariantList({c.AsVariant(0)})); });
            e->SetPointerToData(QStringLiteral("HostV"), hostVariant, TPSExec::FindBaseType(16));
        }));
    // the host reads what the script left: the chain of pairs whole, the deep chain refused
    QVariant v = script.Exec()->GetVariable(QStringLiteral("V"));
    for (int i = 0; i < 60 && v.typeId() == QMetaType::QVariantList; ++i)
        v = v.toList().value(1);
    std::cout << "V " << v.toString().toStdString() << std::endl;
    try {
        script.Exec()->GetVariable(QStringLiteral("Deep"));
        std::cout << "Deep read" << std::endl;
    } catch (const Exception& e) {
        std::cout << "Deep " << e.ClassName() << ": " << e.Message().toStdString() << std::endl;
    }
    return 0;
}

// A Variant array crosses to host routines, var arguments and host memory and back as lists in lists without
// recursion: one nested 1000 levels deep crosses and comes back whole; one nested deeper, either way, raises
// EVariantError that the script catches (and the host's read of a script variable, EPSScriptError). An array shared at every level crosses once per level (a chain of
// 60 levels holds 2^60 paths) and comes back a value of its own. A crash ends the child only.
TEST(DeepValues, VariantArraysCrossToTheHostAndBackUpToTheirNestingLimit)
{
    const QString tooDeep = QStringLiteral("EVariantError: Variant array nested too deeply: at most 1000 levels");
    EXPECT_EQ(boundedChildOutput("handDeepVariantsToTheHost", kDeepValuesBudget),
              QStringList({tooDeep, tooDeep, tooDeep, QStringLiteral("0 1000 0"), tooDeep, tooDeep, QStringLiteral("0 changed0 0"),
                           QStringLiteral("compiled ran: "), QStringLiteral("V 0"), QStringLiteral("Deep ") + tooDeep}));
}

// Chains of 900 levels, each ending in the one before, side by side in one array: each chain is converted once,
// but the array is as deep as all of them.
QO_TEST_CHILD(handChainsOfChainsToTheHost)
{
    testing_support::limitMemory(kDeepValuesBudget);
    const QString failed = QStringLiteral(" except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n");
    return printRun(run(
        QStringLiteral("var C, T, R: Variant; S: string; J: Integer;\n"
                       "function Extend(const Below: Variant; N: Integer): Variant; var I: Integer;\n"
                       "begin Result := Below; for I := 1 to N do Result := VarArrayOf([Result, I]); end;\n"
                       "function Chains(Count: Integer): Variant; var J: Integer; C: Variant;\n"
                       "begin Result := VarArrayCreate([0, Count - 1], varVariant); C := 0;\n"
                       "  for J := 0 to Count - 1 do begin C := Extend(C, 900); Result[J] := C; end; end;\n"
                       "begin\n"
                       "  C := Extend(0, 900);\n"
                       "  R := Same(VarArrayOf([C, Extend(C, 99)])); Print(VarToStr(R[1][1]) + ' ' + VarToStr(R[0][1]));\n"
                       "  try R := Same(VarArrayOf([C, Extend(C, 100)])); Print('passed');") + failed +
        QStringLiteral("  try R := Same(Chains(2)); Print('passed');") + failed +
        QStringLiteral("  T := Chains(400);\n"
                       "  try R := Same(T); Print('passed');") + failed +
        QStringLiteral("  try S := Format('%s', [T]); Print('passed');") + failed +
        QStringLiteral("  try HostV := T; Print('passed');") + failed +
        QStringLiteral("  R := Lists(900, 99); Print(VarToStr(R[1][1]) + ' ' + VarToStr(R[0][1]));\n"
                       "  try R := Lists(900, 100); Print('passed');") + failed +
        QStringLiteral("end.\n"),
        [](TPSPascalCompiler* x) {
            x->AddFunction(QStringLiteral("function Same(V: Variant): Variant;"));
            x->AddFunction(QStringLiteral("function Lists(Below, Above: Integer): Variant;"));
            x->AddRegisteredVariable(QStringLiteral("HostV"), QStringLiteral("Variant"), true);
        },
        [](TPSScript& script) {
            TPSExec* e = script.Exec();
            e->RegisterFunction(QStringLiteral("Same"), [](TPSHostCall& c) { c.SetVariant(c.AsVariant(0)); });
            // a chain of Below levels, and one of Above levels ending in it, side by side
            e->RegisterFunction(QStringLiteral("Lists"), [](TPSHostCall& c) {
                const auto extend = [](QVariant list, qint64 levels) {
                    for (qint64 i = 1; i <= levels; ++i)
                        list = QVariantList({list, i});
                    return list;
                };
                const QVariant below = extend(0, c.Int(0));
                c.SetVariant(QVariantList({below, extend(below, c.Int(1))}));
            });
            static QVariant hostVariant;
            e->SetPointerToData(QStringLiteral("HostV"), hostVariant, TPSExec::FindBaseType(16));
        }));
}

// The limit of 1000 levels counts the levels of an array converted once and met again: an array of chains that
// each end in the one before crosses when it is 1000 levels deep in all, and is refused with EVariantError beyond,
// also 360,000 levels deep (to a host routine, Format and host memory) and from the host. A crash ends the child
// only.
TEST(DeepValues, ArraysMetAgainCountTheirOwnLevelsTowardsTheNestingLimit)
{
    const QString tooDeep = QStringLiteral("EVariantError: Variant array nested too deeply: at most 1000 levels");
    EXPECT_EQ(boundedChildOutput("handChainsOfChainsToTheHost", kDeepValuesBudget),
              QStringList({QStringLiteral("99 900"), tooDeep, tooDeep, tooDeep, tooDeep, tooDeep, QStringLiteral("99 900"), tooDeep,
                           QStringLiteral("compiled ran: ")}));
}

// ------------------------------------------------------------------------------------------------ long case statements

// What the children of the case statements may allocate: a compile of 800,000 labels takes some 700 MB.
constexpr qint64 kCaseBudget = 1536ll << 20;
// How long each child may take (three times as long in the sanitizer lane): some seconds here, ten times as
// long on a slow, loaded machine, where a walk over the labels takes minutes.
constexpr int kCaseSeconds = 90;

// A case statement of a hundred thousand labels, singles and ranges, run six million times with selectors
// that visit every value of 0 .. 2 * kCaseLabels - 1: label i is 2i for an even i and the range 2i..2i+1 for an
// odd one; its body adds i mod 97, the else part subtracts 1.
constexpr int kCaseLabels = 100000;
constexpr qint64 kCaseRuns = 6000000;
constexpr qint64 kCaseSpread = 7919; // a prime: no common factor with 2 * kCaseLabels

QString longCaseProgram()
{
    QString text = QStringLiteral("var K, S: Int64;\nbegin\n  S := 0;\n  for K := 0 to %1 do\n    case (K * %2) mod %3 of\n")
                       .arg(kCaseRuns - 1)
                       .arg(kCaseSpread)
                       .arg(2 * kCaseLabels);
    for (int i = 0; i < kCaseLabels; ++i)
        text += i % 2 == 0 ? QStringLiteral("      %1: S := S + %2;\n").arg(2 * i).arg(i % 97)
                           : QStringLiteral("      %1..%2: S := S + %3;\n").arg(2 * i).arg(2 * i + 1).arg(i % 97);
    return text + QStringLiteral("    else S := S - 1;\n    end;\n  Print(IntToStr(S));\nend.\n");
}

// What longCaseProgram prints.
qint64 longCaseSum()
{
    qint64 sum = 0;
    for (qint64 k = 0; k < kCaseRuns; ++k) {
        const qint64 v = (k * kCaseSpread) % (2 * kCaseLabels);
        const qint64 i = v / 2;
        sum += v % 2 == 0 || i % 2 == 1 ? i % 97 : -1;
    }
    return sum;
}

QO_TEST_CHILD(runLongCaseStatement)
{
    testing_support::limitMemory(kCaseBudget);
    return printRun(run(longCaseProgram()));
}

// Each run of a case statement finds its branch by a look-up: six million runs of a hundred thousand labels
// take some seconds, where a walk over the labels takes several minutes.
TEST(LongCaseStatements, FindTheirBranchByALookUp)
{
    EXPECT_EQ(boundedChildOutput("runLongCaseStatement", kCaseBudget, kCaseSeconds),
              QStringList({QString::number(longCaseSum()), QStringLiteral("compiled ran: ")}));
}

// 800,000 labels of one branch, the last of them repeating one in the middle.
constexpr int kDuplicateLabels = 800000;

QO_TEST_CHILD(compileDuplicateCaseLabel)
{
    testing_support::limitMemory(kCaseBudget);
    QStringList labels;
    for (int i = 0; i < kDuplicateLabels; ++i)
        labels << QString::number(i);
    const QString line = QStringLiteral("    ") + labels.join(QStringLiteral(", ")) + QStringLiteral(", ");
    const Compiled c = compile(QStringLiteral("var I: Integer;\nbegin\n  case I of\n") + line +
                               QString::number(kDuplicateLabels / 2) + QStringLiteral(": ;\n  end;\nend.\n"));
    for (const Message& m : c.errors())
        std::cout << m.text.toStdString() << " " << m.row << ":" << m.col << "\n";
    std::cout << "column " << line.size() + 1 << std::endl;
    return 0;
}

// Each label is checked against the others by a look-up among those before it, not a walk over them: the
// repeated label is found in seconds, where a walk takes minutes.
TEST(LongCaseStatements, FindARepeatedLabelByALookUp)
{
    const QStringList out = boundedChildOutput("compileDuplicateCaseLabel", kCaseBudget, kCaseSeconds);
    ASSERT_EQ(out.size(), 2) << out.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(out[0], QStringLiteral("Duplicate case label 4:") + out[1].section(QLatin1Char(' '), 1));
}

} // namespace
