// The debug channel: chunking of long texts and the switch that a viewer turns from outside.

#include "DebugCapture.h"
#include "DebugOutput.h"
#include "QoDebugViewerLib.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using CapturedChannel = testing_support::CapturedDebugChannel;

} // namespace

TEST(DebugViewer, LongTextsGoOutAsNumberedChunksOfOneId)
{
    struct Case {
        int length;
        QStringList tags;
    };
    const QList<Case> cases = {
        {500, {}},
        {501, {"QOPARSESTR", "QOPARSEEND"}},
        {1200, {"QOPARSESTR", "QOPARSECON", "QOPARSEEND"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QString text;
        for (int i = 0; i < c.length; ++i)
            text += QChar(u'a' + i % 26);
        CapturedChannel channel(true);
        DebugViewerSend(text);
        if (c.tags.isEmpty()) {
            EXPECT_EQ(channel.records, QStringList{text});
            continue;
        }
        ASSERT_EQ(channel.records.size(), c.tags.size());
        QString joined, id;
        for (int i = 0; i < c.tags.size(); ++i) {
            const QStringList parts = channel.records[i].split(QStringLiteral("|*_*|"));
            ASSERT_EQ(parts.size(), 4) << channel.records[i].toStdString();
            EXPECT_EQ(parts[0], c.tags[i]);
            EXPECT_EQ(parts[1], QString::number(i + 1));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(parts[2]).hasMatch()) << parts[2].toStdString();
            if (i == 0)
                id = parts[2];
            EXPECT_EQ(parts[2], id);
            EXPECT_EQ(parts[3].size(), i + 1 < c.tags.size() ? 500 : c.length - 500 * i);
            joined += parts[3];
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(DebugViewer, NameAndMessageAreJoinedWithAColon)
{
    CapturedChannel channel(true);
    DebugViewerSend(QStringLiteral("AfterOpen-After"), QStringLiteral("Q1"));
    DebugViewerSend(QStringLiteral("alone"), QStringLiteral("  "));
    DebugViewerSend(QStringLiteral("x"), QStringLiteral(" Q2 "));
    DebugViewerSend(QString(), QString());
    EXPECT_EQ(channel.records, (QStringList{"Q1:AfterOpen-After", "alone", " Q2 :x"}));
    EXPECT_NE(NewChunkId(), NewChunkId());
}

TEST(DebugViewer, NothingGoesOutWhileTheSwitchIsOff)
{
    CapturedChannel channel(false);
    DebugViewerSend(QStringLiteral("hidden"), QStringLiteral("Q1"));
    EXPECT_TRUE(channel.records.isEmpty());
}

TEST(DebugViewer, ViewerMessagesToAnyUiWindowTurnTheSwitch)
{
    ASSERT_NE(TQoApplicationEvents::Instance(), nullptr);
    CapturedChannel channel(false);
    QList<UINT> seenByWindow;
    TMessageWindow window(nullptr, [&](TMessage& m) { seenByWindow << m.Msg; });
    PostMessage(window.Handle(), QO_DEBUGVIEWER_ON);
    testing_support::processEventsUntil([&] { return seenByWindow.size() == 1; });
    EXPECT_TRUE(DebugViewerActive());
    DebugViewerSend(QStringLiteral("on"));
    PostMessage(window.Handle(), QO_DEBUGVIEWER_OFF);
    testing_support::processEventsUntil([&] { return seenByWindow.size() == 2; });
    EXPECT_FALSE(DebugViewerActive());
    DebugViewerSend(QStringLiteral("off"));
    EXPECT_EQ(channel.records, QStringList{"on"});
    EXPECT_EQ(seenByWindow, (QList<UINT>{QO_DEBUGVIEWER_ON, QO_DEBUGVIEWER_OFF})); // passed on unhandled
}

// Traces "tick N" every few milliseconds and reports each N on standard output before tracing it.
QO_TEST_CHILD(traceTicks)
{
    for (int i = 0; i < 3000; ++i) {
        std::printf("%d\n", i);
        std::fflush(stdout);
        DebugViewerSend(QStringLiteral("tick %1").arg(i));
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return 0;
}

TEST(DebugViewer, AnotherProcessTurnsTracingOnAndOffWithSignals)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("traceTicks"));
    ASSERT_TRUE(child.waitForStarted());
    const pid_t pid = pid_t(child.processId());
    QByteArray out, err;
    // The last tick number the child has announced.
    auto lastTick = [&] {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        err += child.readAllStandardError();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        return lines.isEmpty() || lines.last().isEmpty() ? -1 : lines.last().toInt();
    };
    auto waitForTick = [&](int n) {
        QElapsedTimer t;
        t.start();
        int last = -1;
        while ((last = lastTick()) < n && t.elapsed() < 10000) {
        }
        return last;
    };
    const int beforeOn = waitForTick(20);
    ::kill(pid, SIGUSR1);
    const int onSent = lastTick();
    const int offAt = waitForTick(onSent + 40);
    ::kill(pid, SIGUSR2);
    const int offSent = lastTick();
    waitForTick(offSent + 40);
    ::kill(pid, SIGKILL);
    child.waitForFinished();
    err += child.readAllStandardError();

    QList<int> traced;
    for (const QByteArray& record : err.split('\n')) {
        const QByteArray text = record.trimmed();
        if (text.startsWith("tick "))
            traced << text.mid(5).toInt();
    }
    ASSERT_FALSE(traced.isEmpty()) << "nothing traced after SIGUSR1";
    // Ticks below an announced number were traced before the announcement.
    EXPECT_GE(traced.first(), beforeOn); // nothing before the switch was turned on
    EXPECT_LE(traced.last(), offSent + 1); // nothing after it was turned off
    EXPECT_GE(traced.last(), offAt - 1);   // ... and everything in between
    for (int i = 1; i < traced.size(); ++i)
        EXPECT_EQ(traced[i], traced[i - 1] + 1);
}
