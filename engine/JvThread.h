#pragma once
// TJvThread: a worker-thread component. Execute runs OnExecute on a new thread, one thread at a time (the
// engine's workers are exclusive); Terminate asks the running OnExecute to stop, which it learns from
// Terminated(); WaitFor joins the thread. The thread is never detached: destroying the component asks it
// to terminate and waits for it.
//
// Threads: Execute, Terminate, WaitFor and the destructor may be called from any thread but the worker
// itself (WaitFor on the worker returns at once); Terminated and OneThreadIsRunning from any thread.
// OnExecute is set before the first Execute and never while a thread runs.
// Errors: an exception that escapes OnExecute is caught on the worker and written to the debug channel as
// the component's name, " : " and its message; the thread then ends normally.

#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TJvThread : public QObject {
    Q_OBJECT
public:
    // Sender is this component; Params what Execute was given.
    using TExecuteEvent = std::function<void(TJvThread* Sender, const QVariant& Params)>;

    explicit TJvThread(QObject* AOwner = nullptr);
    // Terminate, then WaitFor.
    ~TJvThread() override;

    TExecuteEvent OnExecute;

    // Starts OnExecute(this, Params) on a new thread and returns true; false (nothing started) while a
    // thread of this component still runs OnExecute, or without OnExecute. A thread that has finished is
    // joined first. Clears the terminate request.
    bool Execute(const QVariant& Params = {});
    // True from a successful Execute until OnExecute has returned.
    bool OneThreadIsRunning() const { return FRunning.load(); }
    // Asks the running OnExecute to stop; it goes on until it reads Terminated().
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    // Blocks until the thread has ended and joins it; returns at once when none was started, or when
    // called on the worker itself.
    void WaitFor();

private:
    void run(const QVariant& Params);

    std::mutex FLock; // guards FThread
    std::thread FThread;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FTerminated{false};
};
