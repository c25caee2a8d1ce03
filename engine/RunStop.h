#pragma once
// The engine's stop at shutdown: once raised it stays raised, wakes every wait of the engine at once and
// runs the abort actions that running work has registered (ending a helper's process group, a transfer's
// abort, the zip engine's cancel flag). Safe from any thread.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

class RunStop {
public:
    RunStop() = default;
    RunStop(const RunStop&) = delete;
    RunStop& operator=(const RunStop&) = delete;

    // Raises the stop: wakes every Sleep and runs each registered action once, in registration order.
    // Raising again does nothing.
    void Raise();
    bool Raised() const;
    // Sleeps Ms milliseconds on the calling thread, or until the stop is raised; returns at once once it is.
    void Sleep(int Ms);

    // Registers Action to run when the stop is raised (at once when it already is); returns its id. An
    // action runs on the raising thread and must neither block nor call Add or Remove.
    int Add(std::function<void()> Action);
    // Unregisters an action; once Remove returns the action is not running and never will.
    void Remove(int Id);

    // Keeps an action registered for its own lifetime (the span of the work it aborts).
    class Scope {
    public:
        Scope(RunStop& Stop, std::function<void()> Action) : FStop(Stop), FId(Stop.Add(std::move(Action))) {}
        ~Scope() { FStop.Remove(FId); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RunStop& FStop;
        int FId;
    };

    // For an abort that blocks (it needs a connection of its own) or that may come too early for the work
    // to see it: once the stop is raised during the watch's lifetime, Abort runs on a thread of the watch's
    // own, and again every RetryMs until the watch ends. An exception of Abort is dropped (the next try
    // follows). The destructor waits for a running Abort.
    class BlockingAbort {
    public:
        BlockingAbort(RunStop& Stop, std::function<void()> Abort, int RetryMs = 500);
        ~BlockingAbort();
        BlockingAbort(const BlockingAbort&) = delete;
        BlockingAbort& operator=(const BlockingAbort&) = delete;

    private:
        void run();

        std::function<void()> FAbort;
        const int FRetryMs;
        std::mutex FLock; // guards the two flags
        std::condition_variable FWake;
        bool FRaised = false;
        bool FEnded = false;
        std::thread FThread;
        Scope FScope; // registered last: the stop's action may wake the thread from here on
    };

private:
    mutable std::mutex FLock; // guards everything below; held while the actions run
    std::condition_variable FWake;
    bool FRaised = false;
    int FNextId = 1;
    std::map<int, std::function<void()>> FActions;
};

} // namespace engine
