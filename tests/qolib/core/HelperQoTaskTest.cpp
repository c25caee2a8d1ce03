#include "DebugCapture.h"
#include "HelperQoTask.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include <pthread.h>

using testing_support::CapturedDebugChannel;
using testing_support::processEventsUntil;

namespace {

bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// What a task's steps did, shared with the test beyond the task's life.
struct Record {
    std::mutex lock;
    QStringList steps;
    bool allStepsOnUi = true;
    std::atomic<bool> terminated{false};

    void add(const QString& step, bool mustBeOnUi)
    {
        std::lock_guard guard(lock);
        steps << step;
        if (mustBeOnUi != onUiThread())
            allStepsOnUi = false;
    }
    QStringList taken()
    {
        std::lock_guard guard(lock);
        return steps;
    }
};

// A gate the work waits at until the test opens it (at most Limit ms).
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    bool wait(int LimitMs)
    {
        std::unique_lock guard(lock);
        return opened.wait_for(guard, std::chrono::milliseconds(LimitMs), [this] { return open; });
    }
    void release()
    {
        std::lock_guard guard(lock);
        open = true;
        opened.notify_all();
    }
};

TQoTask* recordedTask(const std::shared_ptr<Record>& r, TQoTask::TTaskProc work)
{
    return ::Run(std::move(work))
        ->OnBefore([r](TQoTask*) { r->add("before", true); })
        ->OnSuccess([r](TQoTask*) { r->add("success", true); })
        ->SetOnTerminate([r](TQoTask*) {
            r->add("terminate", true);
            r->terminated = true;
        });
}

} // namespace

TEST(QoTask, AFailedWorkSkipsOnlyTheSuccessStep)
{
    auto r = std::make_shared<Record>();
    recordedTask(r, [r](TQoTask*) {
        r->add("work", false);
        throw EConvertError("bad value");
    })->StartWait(true);
    EXPECT_EQ(r->taken(), QStringList({"before", "work", "terminate"}));
    EXPECT_TRUE(r->allStepsOnUi) << "before, success and terminate on the UI thread, the work on its own";

    auto ok = std::make_shared<Record>();
    recordedTask(ok, [ok](TQoTask*) { ok->add("work", false); })->StartWait(true);
    EXPECT_EQ(ok->taken(), QStringList({"before", "work", "success", "terminate"}));
    EXPECT_TRUE(ok->allStepsOnUi);
}

TEST(QoTask, WhatIsNoProgramErrorNeverEndsTheProcess)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString text;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
        {"a thrown number", [] { throw 42; }, "unknown exception"},
    };
    for (const Case& c : cases) {
        CapturedDebugChannel channel(false);
        auto r = std::make_shared<Record>();
        auto fail = c.fail;
        recordedTask(r, [r, fail](TQoTask* t) {
            r->add("work", false);
            t->SetName("Yedekleme");
            fail();
        })->SetRepeat(3)->StartWait(true);
        EXPECT_EQ(r->taken(), QStringList({"before", "work", "terminate"})) << c.name << ": the repetitions end";
        EXPECT_TRUE(channel.records.join('\n').contains(c.text)) << c.name << ": " << channel.records.join('\n').toStdString();
        EXPECT_TRUE(channel.records.join('\n').contains("Yedekleme")) << c.name;
    }
}

TEST(QoTask, StartWaitTimesOutWhileTheWorkGoesOn)
{
    auto r = std::make_shared<Record>();
    auto gate = std::make_shared<Gate>();
    auto workDone = std::make_shared<std::atomic<bool>>(false);
    QStringList seen;
    TQoTask* task = recordedTask(r, [gate, workDone](TQoTask*) {
                        gate->wait(2000); // the "2 s work": it ends early when the test opens the gate
                        *workDone = true;
                    })->OnException([&](TQoTask* t, const Exception& e) {
        seen << "exception step: " + e.Message();
        EXPECT_TRUE(t->Terminated()) << "the task was asked to stop before the exception step";
    });
    try {
        task->StartWait(false, 200);
        ADD_FAILURE() << "no time-out";
    } catch (const Exception& e) {
        seen << "raised: " + e.Message();
    }
    EXPECT_EQ(seen, QStringList({"exception step: Task timed out after 200 ms", "raised: Task timed out after 200 ms"}));
    EXPECT_FALSE(*workDone) << "StartWait returned while the work still ran";
    gate->release();
    // The task frees itself once its thread ends; its success and terminate steps need this thread.
    EXPECT_TRUE(processEventsUntil([&] { return r->terminated.load(); }, 10000));
    EXPECT_TRUE(*workDone);
}

TEST(QoTask, RepetitionsAndTerminateRequests)
{
    auto count = std::make_shared<std::atomic<int>>(0);
    ::Run([count](TQoTask*) { ++*count; })->SetRepeat(3)->StartWait(true);
    EXPECT_EQ(count->load(), 3);

    // An endless repetition with a time-out and freeing returns; no repetition starts after the request.
    auto endless = std::make_shared<std::atomic<int>>(0);
    int atRequest = -1;
    try {
        ::Run([endless](TQoTask*) {
            ++*endless;
            QThread::msleep(5);
        })
            ->SetRepeat(-1)
            ->OnException([&](TQoTask*, const Exception&) { atRequest = endless->load(); })
            ->StartWait(true, 150);
        ADD_FAILURE() << "no time-out";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString("Task timed out after 150 ms"));
    }
    ASSERT_GT(atRequest, 0);
    // The request may land between the loop's check and the next repetition's start: at most that one more.
    EXPECT_LE(endless->load(), atRequest + 1);

    // A terminate request cuts the wait before a repetition short: the work never runs.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    EXPECT_THROW(::Run([ran](TQoTask*) { *ran = true; })->Wait(5, 5)->StartWait(true, 100), Exception);
    EXPECT_FALSE(*ran);
}

TEST(QoTask, AddValueKeepsTypedValuesInOrder)
{
    CapturedDebugChannel channel(true);
    auto json = std::make_shared<std::string>();
    ::Run([json](TQoTask* t) {
        t->AddValue("A", 5)->AddValue("B", QString("abc"));
        *json = t->Json().dump();
    })->StartWait(true);
    EXPECT_EQ(*json, R"({"A":5,"B":"abc"})");
    ASSERT_EQ(channel.records.size(), 2) << channel.records.join('\n').toStdString();
    EXPECT_TRUE(channel.records[0].endsWith(R"(SetValue: A = 5, JSON: {"A":5})")) << channel.records[0].toStdString();
    EXPECT_TRUE(channel.records[1].endsWith(R"(SetValue: B = abc, JSON: {"A":5,"B":"abc"})")) << channel.records[1].toStdString();

    TQoTask task;
    task.AddValue("When", QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30)))->AddValue("Rate", 1.5)->AddValue("Day", QDate(2024, 2, 1));
    EXPECT_EQ(task.Json().dump(), R"({"When":"2024-01-15T10:20:30","Rate":1.5,"Day":"2024-02-01T00:00:00"})");
}

TEST(QoTask, SetNameNamesTheThread)
{
    auto name = std::make_shared<QByteArray>();
    ::Run([name](TQoTask*) {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        *name = buffer;
    })
        ->SetName(QString::fromUtf8("Görev-Çalıştırıcı"))
        ->StartWait(true);
    EXPECT_LE(name->size(), 15);
    EXPECT_TRUE(QString::fromUtf8(*name) == QString::fromUtf8("Görev-Çalı") ||
                QString::fromUtf8(*name) == QString::fromUtf8("Görev-Çalış")) << name->toStdString();
    EXPECT_FALSE(QString::fromUtf8(*name).contains(QChar::ReplacementCharacter)) << "cut at a character's end";
}

TEST(QoTask, TasksStartedAndFreedLeaveNoThreadBehind)
{
    const int before = threadCount();
    auto terminated = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 100; ++i)
        ::Run([](TQoTask*) {})->SetOnTerminate([terminated](TQoTask*) { ++*terminated; })->StartWait(i % 2 == 0);
    for (int i = 0; i < 100; ++i) {
        TQoTask* task = ::Run([](TQoTask*) {})->SetOnTerminate([terminated](TQoTask*) { ++*terminated; });
        task->Start(); // frees itself
    }
    auto anonymous = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 20; ++i)
        CreateAnonymousThread([anonymous] { ++*anonymous; })->Start();
    EXPECT_TRUE(processEventsUntil([&] { return terminated->load() == 200 && anonymous->load() == 20; }, 20000));
    EXPECT_TRUE(processEventsUntil([&] { return threadCount() <= before; }, 10000))
        << threadCount() << " threads, " << before << " before";
}

TEST(QoTask, AnAnonymousThreadReportsWhatEscapesIt)
{
    CapturedDebugChannel channel(false);
    const int before = threadCount();
    auto done = std::make_shared<std::atomic<bool>>(false);
    CreateAnonymousThread([done] {
        *done = true;
        throw std::runtime_error("no disk");
    })->Start();
    // The records are read once the thread has gone (it frees itself).
    EXPECT_TRUE(processEventsUntil([&] { return done->load() && threadCount() <= before; }, 10000));
    EXPECT_TRUE(channel.records.join('\n').contains("no disk")) << channel.records.join('\n').toStdString();
}
