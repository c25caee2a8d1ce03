// The debug output channel: records on standard error and the switch that signals turn.

#include "DebugOutput.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

// Writes four texts through the default sink.
QO_TEST_CHILD(writeDebugRecords)
{
    os::sendDebugOutput(QStringLiteral("line one\r\nline two"));
    os::sendDebugOutput(QStringLiteral("Şube ığüşöç"));
    os::sendDebugOutput(QStringLiteral("cut here") + QChar(u'\0') + QStringLiteral("never seen"));
    os::sendDebugOutput(QStringLiteral("a\rb\nc"));
    return 0;
}

TEST(DebugOutput, StandardErrorKeepsEveryRecordWhole)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("writeDebugRecords"));
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray err = child.readAllStandardError();
    // Plain text lines: no NUL byte, so that grep reads a log as text; a record's further lines begin with a tab.
    const QByteArray expected = QByteArray("line one\n\tline two\n") + QStringLiteral("Şube ığüşöç\n").toUtf8()
                                + QByteArray("cut here\n") + QByteArray("a\n\tb\n\tc\n");
    EXPECT_EQ(err, expected);
    EXPECT_FALSE(err.contains('\0'));
}

TEST(DebugOutput, ReplacedSinkGetsTheTexts)
{
    QStringList got;
    const os::DebugSink old = os::setDebugSink([&](const QString& text) { got << text; });
    os::sendDebugOutput(QStringLiteral("a\r\nb"));
    os::setDebugSink(old);
    EXPECT_EQ(got, QStringList{QStringLiteral("a\r\nb")});
}

TEST(DebugOutput, SignalsTurnTheSwitch)
{
    os::installDebugSwitchSignals();
    os::setDebugSwitch(false);
    std::raise(SIGUSR1);
    EXPECT_TRUE(os::debugSwitchOn());
    std::raise(SIGUSR1);
    EXPECT_TRUE(os::debugSwitchOn());
    std::raise(SIGUSR2);
    EXPECT_FALSE(os::debugSwitchOn());
}

// A program at its very start, before any application object exists: says "ready", then waits for a
// viewer to turn the switch on and off again. Exit 0 when both signals arrived as switch turns.
QO_TEST_CHILD_BEFORE_APPLICATION(awaitDebugSwitchBeforeApplication)
{
    if (QCoreApplication::instance())
        return 2;
    auto waitFor = [](bool on) {
        for (int i = 0; i < 1000 && os::debugSwitchOn() != on; ++i)
            ::usleep(10000);
        return os::debugSwitchOn() == on;
    };
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (!waitFor(true))
        return 3;
    std::fputs("on\n", stdout);
    std::fflush(stdout);
    return waitFor(false) ? 0 : 4;
}

TEST(DebugOutput, ViewerSignalsOnlyTurnTheSwitchOfAProgramThatHasJustStarted)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("awaitDebugSwitchBeforeApplication"));
    ASSERT_TRUE(testing_support::waitForOutput(child, "ready\n"));
    const pid_t pid = pid_t(child.processId());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGUSR1), 0);
    const bool on = testing_support::waitForOutput(child, "on\n");
    EXPECT_TRUE(on);
    if (on)
        ::kill(pid, SIGUSR2);
    ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the signal ended the program";
    EXPECT_EQ(child.exitCode(), 0);
}
