#include "Exceptions.h"
#include "UThreadStringList.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

TEST(ThreadStringList, TwoThreadsLoseNothing)
{
    TThreadStringList list;
    auto fill = [&](const QString& prefix) {
        for (int i = 0; i < 1000; ++i)
            list.Add(prefix + QString::number(i));
    };
    std::thread a(fill, "a"), b(fill, "b");
    a.join();
    b.join();
    EXPECT_EQ(list.Count(), 2000);
    for (int i = 0; i < 1000; i += 97) {
        EXPECT_GE(list.IndexOf("a" + QString::number(i)), 0);
        EXPECT_GE(list.IndexOf("b" + QString::number(i)), 0);
    }
}

TEST(ThreadStringList, AddAppendsDuplicates)
{
    TThreadStringList list;
    EXPECT_EQ(list.Add("CLEAR"), 0);
    EXPECT_EQ(list.Add("CLEAR"), 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ThreadStringList, FailedOperationReleasesTheLock)
{
    TThreadStringList list;
    list.Add("x");
    EXPECT_THROW(list.Delete(5), EStringListError);
    EXPECT_THROW(list.Get(-1), EStringListError);
    // Another thread takes the lock at once.
    auto other = std::async(std::launch::async, [&] { return list.Add("y"); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(other.get(), 1);
}

TEST(ThreadStringList, LockListIsReentrantForItsThreadAndBlocksOthers)
{
    TThreadStringList list;
    TStringList* inner = list.LockList();
    inner->Add("direct");
    EXPECT_EQ(list.Add("nested"), 1); // same thread: no deadlock
    std::atomic<bool> added{false};
    std::thread other([&] {
        list.Add("other");
        added = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(added.load());
    list.UnlockList();
    other.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(list.Count(), 3);
}

TEST(ThreadStringList, TheLockGuardHoldsTheListUntilItsScopeEndsAlsoWhenItThrows)
{
    TThreadStringList list;
    std::future<int> other;
    try {
        auto locked = list.Lock();
        locked->Add("first");
        other = std::async(std::launch::async, [&] { return list.Add("second"); });
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        EXPECT_EQ(list.Add("nested"), 1); // same thread: no deadlock
        EXPECT_EQ((*locked).Count(), 2);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    if (other.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        list.UnlockList(); // the guard kept the lock: free the waiting thread before failing
        FAIL() << "the guard did not release the lock";
    }
    EXPECT_EQ(other.get(), 2);
    EXPECT_EQ(list.Count(), 3);
}

TEST(ThreadStringList, TextFormsAndValues)
{
    TThreadStringList list;
    EXPECT_EQ(list.Text(), QString());
    list.Add("A");
    list.Add("B");
    EXPECT_EQ(list.Text(), QString("A\r\nB\r\n"));
    list.SetText("DriverName=MSSQL\r\nServer=x");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetValue("DriverName"), QString("MSSQL"));
    EXPECT_EQ(list.GetValue("Nothing"), QString());
    EXPECT_EQ(list.IndexOfName("server"), 1);
    list.SetCommaText("a,\"b c\"");
    EXPECT_EQ(list.Get(1), QString("b c"));
    EXPECT_EQ(list.CommaText(), QString("a,\"b c\""));
}
