// The test programs' own rule (tests/fixtures/TestMain.cpp): on CI a skipped test fails unless its reason names a
// component that no machine here can run is not there. The rule is tried on a test of this program run in a child process.

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A global environment that skips in its SetUp with the reason in QO_ENVIRONMENT_SKIP_REASON when it is set: no
// test of the program then runs. It does nothing otherwise.
class SkippingEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray reason = qgetenv("QO_ENVIRONMENT_SKIP_REASON");
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.constData();
    }
};

[[maybe_unused]] ::testing::Environment* const skippingEnvironment =
    ::testing::AddGlobalTestEnvironment(new SkippingEnvironment);

} // namespace

// Fixtures that skip in SetUpTestSuite, a plain and a parameterised one, with the reason in QO_SUITE_SKIP_REASON when
// it is set, and one that skips in TearDownTestSuite with the reason in QO_SUITE_END_SKIP_REASON. Their bodies say on
// standard output that they ran.
class SuiteSkipProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QByteArray reason = qgetenv("QO_SUITE_SKIP_REASON");
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.constData();
    }
};

TEST_F(SuiteSkipProbe, BodySaysItRan)
{
    std::puts("a body ran");
}

class SuiteSkipParameterisedProbe : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        const QByteArray reason = qgetenv("QO_SUITE_SKIP_REASON");
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.constData();
    }
};

TEST_P(SuiteSkipParameterisedProbe, BodySaysItRan)
{
    std::puts("a body ran");
}

INSTANTIATE_TEST_SUITE_P(Two, SuiteSkipParameterisedProbe, ::testing::Values(1, 2));

class SuiteEndSkipProbe : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        const QByteArray reason = qgetenv("QO_SUITE_END_SKIP_REASON");
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.constData();
    }
};

TEST_F(SuiteEndSkipProbe, BodySaysItRan)
{
    std::puts("a body ran");
}

// Skips with the reason in QO_SKIP_REASON when it is set (the child runs of the test below); passes otherwise.
TEST(SkipPolicyProbe, SkipsWithTheReasonAskedFor)
{
    const QByteArray reason = qgetenv("QO_SKIP_REASON");
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.constData();
}

TEST(SkipPolicy, OnCiASkipFailsUnlessItSaysAComponentNoMachineHereRunsIsNotThere)
{
    const struct {
        const char* ci; // the CI variable of the run; nullptr: unset
        const char* reason;
        bool passes;
    } cases[] = {
        {"true", "the test's own server did not start", false},
        {"1", "no free port on this machine", false},
        {"true", "no SQL Server here", true},
        {"true", "no real cloud drive here: the drive's account is a stand-in", true},
        {"true", "no SMS gateway here.", true},
        // Naming such a component is not enough: the reason must say that the component itself is not there.
        {"true", "the SQL Server stand-in did not start", false},
        {"true", "no SQL Server stand-in here", false},
        {"true", "needs a real cloud drive", false},
        {"true", "no SMS gateway hereabouts", false},
        {nullptr, "the test's own server did not start", true},
        {"false", "the test's own server did not start", true},
    };
    // The skip comes from the test's body, or from a global environment's SetUp, after which no test runs.
    for (const char* variable : {"QO_SKIP_REASON", "QO_ENVIRONMENT_SKIP_REASON"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(variable) + ", " + (c.ci ? c.ci : "(unset)") + ": " + c.reason);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"CI", "QO_SKIP_REASON", "QO_ENVIRONMENT_SKIP_REASON"})
                environment.remove(QString::fromLatin1(name));
            if (c.ci)
                environment.insert(QStringLiteral("CI"), QString::fromLatin1(c.ci));
            environment.insert(QString::fromLatin1(variable), QString::fromLatin1(c.reason));
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(testing_support::childProgram(),
                        {QStringLiteral("--gtest_filter=SkipPolicyProbe.SkipsWithTheReasonAskedFor")});
            ASSERT_TRUE(child.waitForFinished(30000));
            const QByteArray output = child.readAll();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode() == 0, c.passes) << output.toStdString();
            EXPECT_TRUE(output.contains(c.reason)) << output.toStdString();
            if (!c.passes) {
                EXPECT_TRUE(output.contains("a test may skip on CI only with")) << output.toStdString();
            }
        }
    }
}

TEST(SkipPolicy, ASkipInAFixturesSuiteSetUpRunsNoBodyAndFailsOnCiAsTheOtherRoadsDo)
{
    const struct {
        const char* variable;
        const char* filter;
        bool bodiesRun; // the skip comes after them
    } roads[] = {
        {"QO_SUITE_SKIP_REASON", "SuiteSkipProbe.*", false},
        {"QO_SUITE_SKIP_REASON", "Two/SuiteSkipParameterisedProbe.*", false},
        {"QO_SUITE_END_SKIP_REASON", "SuiteEndSkipProbe.*", true},
    };
    const struct {
        const char* ci;
        const char* reason;
        bool passes;
    } cases[] = {
        {"true", "the suite's server did not start", false},
        {"true", "no SQL Server here: the suite needs one", true},
        {nullptr, "the suite's server did not start", true},
    };
    for (const auto& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.filter) + ", " + (c.ci ? c.ci : "(unset)") + ": " + c.reason);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"CI", "QO_SUITE_SKIP_REASON", "QO_SUITE_END_SKIP_REASON"})
                environment.remove(QString::fromLatin1(name));
            if (c.ci)
                environment.insert(QStringLiteral("CI"), QString::fromLatin1(c.ci));
            environment.insert(QString::fromLatin1(road.variable), QString::fromLatin1(c.reason));
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(testing_support::childProgram(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(road.filter)});
            ASSERT_TRUE(child.waitForFinished(30000));
            const QByteArray output = child.readAll();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode() == 0, c.passes) << output.toStdString();
            EXPECT_TRUE(output.contains(c.reason)) << output.toStdString();
            EXPECT_EQ(output.contains("a body ran"), road.bodiesRun) << output.toStdString();
            if (!c.passes) {
                EXPECT_TRUE(output.contains("a test may skip on CI only with")) << output.toStdString();
            }
        }
    }
}
