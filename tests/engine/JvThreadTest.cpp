// The worker-thread component on real threads: one thread at a time, the terminate request, the join, and
// what happens to an error that escapes the worker.

#include "DebugCapture.h"
#include "Exceptions.h"
#include "JvThread.h"
#include "TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Waits up to 15 s for Flag.
bool becomes(const std::atomic<bool>& Flag)
{
    for (int i = 0; i < 1500 && !Flag; ++i)
        QThread::msleep(10);
    return Flag;
}

} // namespace

TEST(JvThread, RunsOneThreadAtATimeUntilItIsAskedToTerminate)
{
    TJvThread thread;
    std::atomic<bool> started{false};
    std::thread::id worker;
    QVariant params;
    thread.OnExecute = [&](TJvThread* Sender, const QVariant& Params) {
        worker = std::this_thread::get_id();
        params = Params;
        started = true;
        while (!Sender->Terminated())
            QThread::msleep(5);
    };
    ASSERT_TRUE(thread.Execute(42));
    ASSERT_TRUE(becomes(started));
    EXPECT_TRUE(thread.OneThreadIsRunning());
    EXPECT_FALSE(thread.Execute()) << "a second thread never starts while one runs";

    thread.Terminate();
    thread.WaitFor();
    EXPECT_FALSE(thread.OneThreadIsRunning());
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(params.toInt(), 42);

    started = false;
    ASSERT_TRUE(thread.Execute()) << "a finished thread makes room, and the terminate request is cleared";
    ASSERT_TRUE(becomes(started));
    EXPECT_FALSE(thread.Terminated());
    thread.Terminate();
    thread.WaitFor();
}

TEST(JvThread, DestroyingTheComponentTerminatesAndJoinsItsThread)
{
    std::atomic<bool> started{false}, left{false};
    {
        TJvThread thread;
        thread.OnExecute = [&](TJvThread* Sender, const QVariant&) {
            started = true;
            while (!Sender->Terminated())
                QThread::msleep(5);
            QThread::msleep(50);
            left = true;
        };
        ASSERT_TRUE(thread.Execute());
        ASSERT_TRUE(becomes(started));
    }
    EXPECT_TRUE(left) << "the thread ran to its end before the component went";
}

TEST(JvThread, AnErrorThatEscapesTheWorkerGoesToTheDebugChannel)
{
    testing_support::CapturedDebugChannel channel(false);
    TJvThread thread;
    thread.setObjectName("JvThreadYedek");
    thread.OnExecute = [](TJvThread*, const QVariant&) { throw EInOutError("Disk okunamadı"); };
    EXPECT_FALSE(TJvThread().Execute()) << "nothing to run without OnExecute";
    ASSERT_TRUE(thread.Execute());
    thread.WaitFor();
    EXPECT_EQ(channel.records, QStringList({"JvThreadYedek : Disk okunamadı"}));
    EXPECT_FALSE(thread.OneThreadIsRunning());
}
