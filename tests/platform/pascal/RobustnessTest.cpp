// The front end on broken programs: random mutations of the corpus programs (a token cut, duplicated, or
// swapped with another) from a fixed seed. Whatever the text, a compile ends, and every message it gives
// has a place in the text.

#include "PSLexer.h"
#include "PascalTestSupport.h"

#include "Classes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace pascal_test;

namespace {

// The program as pieces: each token with the blanks and comments that follow it, so that a mutation keeps
// the rest of the layout.
QStringList pieces(const QString& text)
{
    const std::vector<pascal::Token> tokens = pascal::lexText(text, 0, true, [](const pascal::SourcePos&, const QString&) {});
    QStringList out;
    int from = 0;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const int next = tokens[i + 1].kind == pascal::Tok::Eof ? int(text.size()) : tokens[i + 1].pos.pos - 1;
        out << text.mid(from, next - from);
        from = next;
    }
    return out;
}

QString mutate(QStringList p, std::mt19937& random)
{
    const int changes = 1 + int(random() % 3);
    for (int n = 0; n < changes && !p.isEmpty(); ++n) {
        const int i = int(random() % quint32(p.size()));
        switch (random() % 3) {
        case 0:
            p.removeAt(i);
            break;
        case 1:
            p.insert(i, p.at(i));
            break;
        default:
            p.swapItemsAt(i, int(random() % quint32(p.size())));
            break;
        }
    }
    return p.join(QString());
}

class Robustness : public testing::TestWithParam<QString> {};

TEST_P(Robustness, MutatedProgramsEndWithPlacedMessages)
{
    const QStringList original = pieces(readTestFile(QStringLiteral("corpus/") + GetParam()));
    ASSERT_GT(original.size(), 10);
    // a seed of its own for each program, fixed
    quint32 seed = 20240611u;
    for (QChar ch : GetParam())
        seed = seed * 31u + ch.unicode();
    std::mt19937 random(seed);
    // The sanitizer lane's instrumented compiler runs several times as slowly: half the mutations there.
#if defined(QO_SANITIZED)
    constexpr int kRuns = 125;
#else
    constexpr int kRuns = 250;
#endif
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString text = mutate(original, random);
        TPSScript script;
        script.SetUsePreProcessor(true);
        script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QString::fromLatin1(kPrintDeclaration)); };
        script.Script()->SetText(text);
        const bool ok = script.Compile();
        refused += !ok;
        ASSERT_LE(script.CompilerMessageCount(), 101) << text.toStdString();
        bool anError = false;
        for (int i = 0; i < script.CompilerMessageCount(); ++i) {
            const TPSPascalCompilerMessage* m = script.CompilerMessages(i);
            anError |= dynamic_cast<const TPSPascalCompilerError*>(m) != nullptr;
            ASSERT_GT(m->Row(), 0) << m->MessageToString().toStdString() << "\n" << text.toStdString();
            ASSERT_GT(m->Col(), 0) << m->MessageToString().toStdString() << "\n" << text.toStdString();
            ASSERT_GT(m->Pos(), 0) << m->MessageToString().toStdString() << "\n" << text.toStdString();
        }
        // a refused compile says why
        ASSERT_EQ(ok, !anError) << text.toStdString();
    }
    // the mutations do break programs (the test is not vacuous)
    EXPECT_GT(refused, kRuns / 2);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Robustness, testing::ValuesIn(pasFiles(QStringLiteral("corpus"))),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

// A program with more hints and warnings than the compiler keeps messages (each unused local gives one) compiles
// whole and runs; an error after them still fails the compile and is among its messages.
TEST(CompilerMessages, ManyHintsNeitherEndTheCompileNorHideAnError)
{
    QString locals;
    for (int i = 0; i < 150; ++i)
        locals += QStringLiteral("  V%1: Integer;\n").arg(i);
    const QString routine = QStringLiteral("procedure P;\nvar\n") + locals + QStringLiteral("begin\nend;\n");

    const ScriptRun ran = run(routine + QStringLiteral("begin\n  P;\n  Print('ran');\nend.\n"));
    EXPECT_TRUE(ran.compiled) << ran.error.toStdString();
    EXPECT_TRUE(ran.ran) << ran.error.toStdString();
    EXPECT_EQ(ran.output, QStringList({QStringLiteral("ran")}));
    EXPECT_LE(ran.messages.size(), 101u);

    const Compiled refused = compile(routine + QStringLiteral("begin\n  P;\n  Missing;\nend.\n"));
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(refused.errors().size(), 1u);
    EXPECT_EQ(refused.errors().front().text, QStringLiteral("Unknown identifier 'Missing'"));
    EXPECT_LE(refused.messages.size(), 101u);
}

} // namespace
