// The debug output channel: records on standard error and the switch that signals turn.

#include "DebugOutput.h"
#include "TestSupport.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

// Writes three texts through the default sink.
QO_TEST_CHILD(writeDebugRecords)
{
    os::sendDebugOutput(QStringLiteral("line one\r\nline two"));
    os::sendDebugOutput(QStringLiteral("Şube ığüşöç"));
    os::sendDebugOutput(QStringLiteral("cut here") + QChar(u'\0') + QStringLiteral("never seen"));
    return 0;
}

TEST(DebugOutput, StandardErrorKeepsEveryRecordWhole)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("writeDebugRecords"));
    ASSERT_TRUE(child.waitForFinished(10000));
    const QByteArray err = child.readAllStandardError();
    const QByteArray expected = QByteArray("line one\r\nline two") + QByteArray("\0\n", 2)
                                + QStringLiteral("Şube ığüşöç").toUtf8() + QByteArray("\0\n", 2)
                                + QByteArray("cut here") + QByteArray("\0\n", 2);
    EXPECT_EQ(err, expected);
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
