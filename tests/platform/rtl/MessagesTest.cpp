#include "Application.h"
#include "Exceptions.h"
#include "Messages.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using testing_support::processEventsUntil;

TEST(MessageBus, PostsFromAWorkerArriveOnTheUiThreadInOrder)
{
    std::vector<TMessage> received;
    bool onUiThread = true;
    TMessageWindow window(nullptr, [&](TMessage& m) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        received.push_back(m);
    });
    const HWND handle = window.Handle();
    std::thread worker([handle] {
        for (int i = 0; i < 500; ++i)
            PostMessage(handle, 0x1405 + (i % 3), i, -i);
    });
    worker.join();
    processEventsUntil([&] { return received.size() == 500; });
    ASSERT_EQ(received.size(), 500u);
    EXPECT_TRUE(onUiThread);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(received[i].Msg, UINT(0x1405 + (i % 3)));
        EXPECT_EQ(received[i].WParam, i);
        EXPECT_EQ(received[i].LParam, -i);
    }
}

TEST(MessageBus, DeadHandlesRefusePostsAndDropQueuedMessages)
{
    int calls = 0;
    auto* window = new TMessageWindow(nullptr, [&](TMessage&) { ++calls; });
    const HWND handle = window->Handle();
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(PostMessage(handle, WM_USER));
    delete window;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessage(handle, WM_USER));
    EXPECT_EQ(SendMessage(handle, WM_USER), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(PostMessage(0, WM_USER));
}

TEST(MessageBus, SendMessageRunsOnTheReceiversThreadAndReturnsItsResult)
{
    TMessageWindow window(nullptr, [](TMessage& m) {
        m.Result = (QThread::currentThread() == QCoreApplication::instance()->thread()) ? m.WParam * 2 : -1;
    });
    EXPECT_EQ(SendMessage(window.Handle(), WM_USER, 21), 42); // same thread: direct
    LRESULT fromWorker = 0;
    std::thread worker([&] { fromWorker = SendMessage(window.Handle(), WM_USER, 5); });
    processEventsUntil([&] { return fromWorker != 0; });
    worker.join();
    EXPECT_EQ(fromWorker, 10);
}

TEST(Application, SynchronizeRunsOnTheUiThreadAndRethrows)
{
    bool ranOnUi = false;
    bool caught = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Synchronize([&] { ranOnUi = QThread::currentThread() == QCoreApplication::instance()->thread(); });
        try {
            Synchronize([] { throw EConvertError("bad"); });
        } catch (const EConvertError& e) {
            caught = e.Message() == "bad";
        }
        done = true;
    });
    processEventsUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(ranOnUi);
    EXPECT_TRUE(caught);
}

TEST(Application, NotifySwallowsTheSilentAbortAndReportsOthers)
{
    auto* app = TApplication::Instance();
    ASSERT_NE(app, nullptr);
    QStringList reported;
    auto previous = app->OnException;
    app->OnException = [&](const std::exception& e) { reported << ExceptionMessage(e); };
    TMessageWindow window(nullptr, [](TMessage& m) {
        if (m.WParam == 1)
            Abort();
        throw EInvalidOperation("broken");
    });
    PostMessage(window.Handle(), WM_USER, 1);
    PostMessage(window.Handle(), WM_USER, 2);
    processEventsUntil([&] { return !reported.isEmpty(); });
    QCoreApplication::processEvents();
    app->OnException = previous;
    EXPECT_EQ(reported, QStringList({"broken"}));
}

TEST(MessageBus, ApplicationHookSeesPostedMessagesBeforeTheWindow)
{
    QList<UINT> order;
    TMessageWindow window(nullptr, [&](TMessage& m) { order << m.Msg + 1000; });
    const int id = AddApplicationMessageHook([&](HWND w, TMessage& m) {
        if (w == window.Handle())
            order << m.Msg;
        return m.Msg == 2; // message 2 is handled by the hook alone
    });
    PostMessage(window.Handle(), 1);
    PostMessage(window.Handle(), 2);
    SendMessage(window.Handle(), 3); // sent messages pass the queue by
    processEventsUntil([&] { return order.size() >= 4; });
    EXPECT_EQ(order, (QList<UINT>{1003, 1, 1001, 2}));

    RemoveApplicationMessageHook(id);
    order.clear();
    PostMessage(window.Handle(), 4);
    processEventsUntil([&] { return !order.isEmpty(); });
    EXPECT_EQ(order, QList<UINT>{1004});
}

TEST(MessageBus, ApplicationHookIgnoresWindowsOfOtherThreads)
{
    std::atomic<int> hooked{0}, handled{0};
    const int id = AddApplicationMessageHook([&](HWND, TMessage&) {
        ++hooked;
        return false;
    });
    QThread worker;
    worker.start();
    auto* window = new TMessageWindow(nullptr, [&](TMessage&) { ++handled; });
    window->moveToThread(&worker);
    PostMessage(window->Handle(), WM_USER);
    processEventsUntil([&] { return handled.load() == 1; });
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(hooked.load(), 0);
    RemoveApplicationMessageHook(id);
    QMetaObject::invokeMethod(window, [window] { delete window; }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
}
