// Free Pascal as an outside judge of the dialect: it accepts every corpus program and refuses every refused
// program that is a language error (not a limit of the dialect). Each program is compiled for syntax and
// checks only, in delphiunicode mode, after the header that declares what the test harness declares to
// the engine (oracle/OraclePrelude.pas).

#include "RejectTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const char* const kHeader = "program p; {$mode delphiunicode} uses cwstring, SysUtils, Math, Variants, StrUtils, "
                            "DateUtils, Classes, OraclePrelude;\n";

struct FpcResult {
    bool accepted = false;
    QString output;
};

// Compiles the program text with fpc in a temporary folder that is removed afterwards; with run, links it
// (-O1 instead of the syntax-only -s), runs it under LC_ALL=C.UTF-8 and gives its output.
FpcResult runFpc(const QString& text, bool run = false)
{
    FpcResult result;
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty()) {
        ADD_FAILURE() << "fpc not found: run scripts/setup --tests";
        return result;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return result;
    }
    const QString source = dir.filePath(QStringLiteral("p.pas"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromLatin1(kHeader).append(text).toUtf8()) < 0) {
        ADD_FAILURE() << "cannot write " << source.toStdString();
        return result;
    }
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir.path());
    process.start(fpc, {QStringLiteral("-Mdelphiunicode"), QStringLiteral("-Cr"), run ? QStringLiteral("-O1") : QStringLiteral("-s"),
                        QStringLiteral("-Fu") + testDir() + QStringLiteral("/oracle"), QStringLiteral("-FU") + dir.path(),
                        QStringLiteral("-FE") + dir.path(), source});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << "fpc did not finish within 30 s";
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    result.accepted = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run || !result.accepted)
        return result;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(dir.filePath(QStringLiteral("p")), {});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        ADD_FAILURE() << "the compiled program did not finish within 60 s";
        return result;
    }
    result.output = QString::fromUtf8(program.readAllStandardOutput());
    return result;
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
