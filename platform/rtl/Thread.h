#pragma once
// TThread: a thread object after the class library's: created suspended, started once, asked to stop by
// Terminate (its Execute reads Terminated), and either owned by its creator or freeing itself when it
// ends (FreeOnTerminate, the default).
//
// Ownership: a started thread with FreeOnTerminate set owns itself until its Execute and DoTerminate are
// over; then it deletes itself on its own thread, and nobody else may delete it. Otherwise the creator
// deletes it: the destructor asks it to terminate and waits for it (see WaitFor). A subclass whose
// Execute uses its own members calls WaitFor in its destructor, before those members go.
// Errors: nothing escapes the thread; an exception that leaves Execute or DoTerminate is kept as
// FatalException's text and the thread ends normally.
// Threads: Start, Terminate, Terminated, Finished and FatalException are safe from any thread.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the thread. Raises EInvalidOperation when it was started before.
    void Start();
    // Asks Execute to stop and wakes a WaitTerminable in progress; the thread goes on until Execute reads it.
    void Terminate();
    bool Terminated() const;
    bool Started() const;
    // True once Execute and DoTerminate are over.
    bool Finished() const;
    bool FreeOnTerminate() const;
    // Read at the end of the thread: set then, the thread deletes itself.
    void SetFreeOnTerminate(bool Value);
    // Waits until the thread has finished (at once when it never started). On the user-interface thread
    // the calls that the thread waits for there (Synchronize) run meanwhile. Never call it on the thread
    // itself or on a thread that frees itself.
    void WaitFor();
    // The text of what escaped Execute or DoTerminate; empty when nothing did.
    QString FatalException() const;
    // Gives the thread its name for debuggers and the system's thread list (its first 15 bytes in UTF-8,
    // cut at a character's end): now when it runs, else when it starts.
    void NameThreadForDebugging(const QString& AName);

protected:
    // The thread's work.
    virtual void Execute() = 0;
    // Runs on the thread after Execute, also when Execute raised.
    virtual void DoTerminate() {}
    // The runtime's Synchronize (fn on the user-interface thread, waited for), first waking whoever waits
    // for this thread there so that the call runs at once.
    void Synchronize(const std::function<void()>& fn);
    // Sleeps Duration or until Terminate; false when Terminate ended the sleep (or came before it).
    bool WaitTerminable(std::chrono::milliseconds Duration);
    // Waits until the thread finished, Terminated (with UntilTerminated), Done (checked under the thread's
    // lock: keep it short, call nothing of this class; may be empty) holds, or Deadline passes; true unless
    // Deadline passed. On the user-interface thread it runs the queued calls there (all the thread's events
    // with DispatchAllEvents) at least every 100 ms and as soon as Synchronize asks.
    bool WaitUntil(std::chrono::steady_clock::time_point Deadline, bool DispatchAllEvents, bool UntilTerminated,
                   const std::function<bool()>& Done);
    // Wakes WaitUntil to check its Done again (call after changing what Done reads).
    void WakeWaiters();
    // Replaces FreeOnTerminate unless the thread has finished; false (nothing changed) when it has.
    bool SetFreeOnTerminateUnlessFinished(bool Value);
    // Terminate, then WaitFor; nothing when called on the thread itself or before Start. Destructors of
    // subclasses whose Execute uses their members call it first.
    void TerminateAndWait();

    struct State;

private:
    static void Run(TThread* Self, std::shared_ptr<State> S);

    std::shared_ptr<State> FState;
    std::thread FThread;
};
