// Free Pascal as an outside judge of the dialect: it accepts every corpus program and refuses every refused
// program that is a language error (not a limit of the dialect). Each program is compiled for syntax and
// checks only, in delphiunicode mode, after the header that declares what the test harness declares to
// the engine (oracle/OraclePrelude.pas).

#include "FreePascalRun.h"
#include "RejectTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

// Free Pascal alone judges these programs: none of this program's code runs, so the sanitizer lane leaves them
// to the plain lane.
#if !defined(QO_SANITIZED)

namespace {

const char* const kHeader = "program p; {$mode delphiunicode} uses cwstring, SysUtils, Math, Variants, StrUtils, "
                            "DateUtils, Classes, OraclePrelude;\n";

struct FpcResult {
    bool accepted = false;
    QString output;
};

// Compiles the program text after the header with fpc; with run, links and runs it and gives its output, else
// gives fpc's messages.
FpcResult runFpc(const QString& text, bool run = false)
{
    const FreePascalRun r = runFreePascal(QString::fromLatin1(kHeader) + text, run);
    return {r.compiled, run && r.compiled ? r.output : r.messages};
}

class OracleCorpus : public testing::TestWithParam<QString> {};

TEST_P(OracleCorpus, FreePascalAcceptsTheProgram)
{
    const QString text = readTestFile(QStringLiteral("corpus/") + GetParam());
    ASSERT_FALSE(text.isEmpty());
    const FpcResult r = runFpc(text);
    EXPECT_TRUE(r.accepted) << r.output.toStdString();
}

TEST_P(OracleCorpus, FreePascalPrintsTheExpectedOutput)
{
    const QString name = GetParam().section(QLatin1Char('.'), 0, 0);
    const QString text = readTestFile(QStringLiteral("corpus/") + GetParam());
    const QString expected = readTestFile(QStringLiteral("corpus/") + name + QStringLiteral(".out"));
    ASSERT_FALSE(expected.isEmpty()) << "corpus/" << name.toStdString() << ".out is missing";
    const FpcResult r = runFpc(text, true);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.output.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Oracle, OracleCorpus, testing::ValuesIn(pasFiles(QStringLiteral("corpus"))),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

std::vector<RejectCase> languageErrors()
{
    std::vector<RejectCase> out;
    for (const RejectCase& c : rejectCases())
        if (c.fpcRefuses)
            out.push_back(c);
    return out;
}

class OracleReject : public testing::TestWithParam<RejectCase> {};

TEST_P(OracleReject, FreePascalRefusesTheProgram)
{
    const QString text = readTestFile(QStringLiteral("reject/") + QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(text.isEmpty());
    const FpcResult r = runFpc(text);
    EXPECT_FALSE(r.accepted) << r.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Oracle, OracleReject, testing::ValuesIn(languageErrors()),
                         [](const testing::TestParamInfo<RejectCase>& info) {
                             return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

} // namespace

#endif
