#include "Thread.h"

#include "Exceptions.h"
#include "Synchronize.h"

#include <QCoreApplication>
#include <QEvent>
#include <condition_variable>
#include <mutex>

#include <pthread.h>

struct TThread::State {
    mutable std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool terminated = false;
    bool finished = false;
    bool freeOnTerminate = true;
    quint64 syncRequests = 0;
    bool running = false; // between the start of Run and the end of DoTerminate
    pthread_t handle{};
    QString fatal;
    QByteArray name;
};

namespace {

// The first 15 bytes of the name in UTF-8 (the system's limit), never half a character.
QByteArray threadName(const QString& Name)
{
    QByteArray bytes = Name.toUtf8();
    if (bytes.size() <= 15)
        return bytes;
    qsizetype end = 15;
    while (end > 0 && (quint8(bytes[end]) & 0xC0) == 0x80)
        --end; // bytes[end] continues a character: cut before that character starts
    return bytes.left(end);
}

} // namespace

TThread::TThread() : FState(std::make_shared<State>()) {}

TThread::~TThread()
{
    if (!FThread.joinable())
        return;
    if (FThread.get_id() == std::this_thread::get_id()) {
        FThread.detach(); // freeing itself at its end: nothing of the object is used any more
        return;
    }
    TerminateAndWait();
    FThread.join();
}

void TThread::TerminateAndWait()
{
    if (!Started() || FThread.get_id() == std::this_thread::get_id())
        return;
    Terminate();
    WaitFor();
}

void TThread::Start()
{
    // Under the lock, which Run takes first: the thread sees FThread complete (it reads it as it frees itself).
    std::lock_guard guard(FState->lock);
    if (FState->started)
        throw EInvalidOperation(QStringLiteral("Cannot call Start on a running or suspended thread"));
    FThread = std::thread(&TThread::Run, this, FState); // raises std::system_error when no thread can start
    FState->started = true;
}

void TThread::Run(TThread* Self, std::shared_ptr<State> S)
{
    {
        std::lock_guard guard(S->lock);
        S->running = true;
        S->handle = pthread_self();
        if (!S->name.isEmpty())
            pthread_setname_np(S->handle, S->name.constData());
    }
    for (auto step : {&TThread::Execute, &TThread::DoTerminate}) {
        try {
            (Self->*step)();
        } catch (...) {
            const QString text = CurrentExceptionMessage();
            std::lock_guard guard(S->lock);
            if (S->fatal.isEmpty())
                S->fatal = text;
        }
    }
    bool freeSelf;
    {
        std::lock_guard guard(S->lock);
        S->running = false;
        S->finished = true;
        freeSelf = S->freeOnTerminate;
        S->changed.notify_all();
    }
    // Once finished is set the owner may delete the object: only a thread that frees itself touches it.
    if (freeSelf)
        delete Self;
}

void TThread::Terminate()
{
    std::lock_guard guard(FState->lock);
    FState->terminated = true;
    FState->changed.notify_all();
}

bool TThread::Terminated() const
{
    std::lock_guard guard(FState->lock);
    return FState->terminated;
}

bool TThread::Started() const
{
    std::lock_guard guard(FState->lock);
    return FState->started;
}

bool TThread::Finished() const
{
    std::lock_guard guard(FState->lock);
    return FState->finished;
}

bool TThread::FreeOnTerminate() const
{
    std::lock_guard guard(FState->lock);
    return FState->freeOnTerminate;
}

void TThread::SetFreeOnTerminate(bool Value)
{
    std::lock_guard guard(FState->lock);
    FState->freeOnTerminate = Value;
}

bool TThread::SetFreeOnTerminateUnlessFinished(bool Value)
{
    std::lock_guard guard(FState->lock);
    if (FState->finished)
        return false;
    FState->freeOnTerminate = Value;
    return true;
}

void TThread::WaitFor()
{
    if (Started())
        WaitUntil(std::chrono::steady_clock::time_point::max(), false, false, {});
}

QString TThread::FatalException() const
{
    std::lock_guard guard(FState->lock);
    return FState->fatal;
}

void TThread::NameThreadForDebugging(const QString& AName)
{
    std::lock_guard guard(FState->lock);
    FState->name = threadName(AName);
    if (FState->running)
        pthread_setname_np(FState->handle, FState->name.constData());
}

void TThread::Synchronize(const std::function<void()>& fn)
{
    const std::shared_ptr<State> S = FState;
    ::Synchronize(fn, [S] {
        std::lock_guard guard(S->lock);
        ++S->syncRequests;
        S->changed.notify_all();
    });
}

bool TThread::WaitTerminable(std::chrono::milliseconds Duration)
{
    std::unique_lock guard(FState->lock);
    return !FState->changed.wait_for(guard, Duration, [this] { return FState->terminated; });
}

bool TThread::WaitUntil(std::chrono::steady_clock::time_point Deadline, bool DispatchAllEvents, bool UntilTerminated,
                        const std::function<bool()>& Done)
{
    using namespace std::chrono;
    const bool dispatch = QCoreApplication::instance() && IsMainThread();
    const std::shared_ptr<State> S = FState; // the thread may free the object while this waits
    std::unique_lock guard(S->lock);
    quint64 seen = S->syncRequests;
    const auto over = [&] { return S->finished || (UntilTerminated && S->terminated) || (Done && Done()); };
    for (;;) {
        if (over())
            return true;
        const auto now = steady_clock::now();
        if (now >= Deadline)
            return false;
        const auto slice = Deadline - now < milliseconds(100) ? Deadline : now + milliseconds(100);
        S->changed.wait_until(guard, slice, [&] { return over() || (dispatch && S->syncRequests != seen); });
        seen = S->syncRequests;
        if (dispatch) {
            guard.unlock();
            if (DispatchAllEvents)
                QCoreApplication::processEvents();
            else
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            guard.lock();
        }
    }
}

void TThread::WakeWaiters()
{
    std::lock_guard guard(FState->lock);
    FState->changed.notify_all();
}
