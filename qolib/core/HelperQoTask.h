#pragma once
// Task threads of the helper unit. TQoTask runs a work on its own thread, with a before step, a success
// step and a terminate step on the user-interface thread, a repeat count with waits, a time-out for
// StartWait and a bag of named values (an ordered JSON object). TAnonymousThread runs one procedure.
//
// Both are created suspended and free themselves when their thread ends (TThread's FreeOnTerminate): after
// Start the creator must not touch or delete them. StartWait keeps the task alive while it waits and frees
// it at its end (AFree) or leaves it to free itself.
// Errors: nothing escapes a task's thread. An error of the program's hierarchy (Exception) raised by the
// before step, the work or the success step is dropped (the success step does not run after a failed work)
// and the next repetition runs; anything else ends the repetitions, is kept as FatalException's text and
// written to the debug channel. The terminate step runs in every case.
// Terminate (also StartWait's time-out) ends the repetitions before the next one and cuts the waits short;
// the running step finishes.

#include "Exceptions.h"
#include "Thread.h"

#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

class TQoTask : public TThread {
public:
    using TTaskProc = std::function<void(TQoTask*)>;
    using TTaskExceptionProc = std::function<void(TQoTask*, const Exception&)>;
    // StartWait's time-out meaning "no limit".
    static constexpr quint32 INFINITE = 0xFFFFFFFFu;

    // Suspended; one repetition, no waits, an empty JSON object.
    TQoTask();
    explicit TQoTask(TTaskProc AProc);
    // Terminates and waits for a running thread (only a creator that turned FreeOnTerminate off may delete a
    // started task).
    ~TQoTask() override;

    // The setters configure the task before it starts and return it for chaining.
    // Names the task and its thread (the thread's first 15 bytes of it).
    TQoTask* SetName(const QString& AName);
    // Stores AValue under AName in Json: a QDateTime or QDate as text "yyyy-mm-ddThh:nn:ss", a double as a
    // number, an int as an integer, anything else as its text; then sends "SetValue: <name> = <value>,
    // JSON: <the whole object, compact>" to the debug viewer (DebugViewerSend).
    TQoTask* AddValue(const QString& AName, const QVariant& AValue);
    // Seconds slept before and after each repetition (0: none).
    TQoTask* Wait(int BeforeSecond, int AfterSecond);
    // ARepeat repetitions; a negative count repeats until Terminate. ExceptContinue is only stored.
    TQoTask* SetRepeat(int ARepeat, bool ExceptContinue = false);
    TQoTask* OnBefore(TTaskProc AProc);
    TQoTask* OnExec(TTaskProc AProc);
    TQoTask* OnSuccess(TTaskProc AProc);
    TQoTask* SetOnTerminate(TTaskProc AProc);
    // Called on the waiting thread with StartWait's own failures before they pass on to its caller.
    TQoTask* OnException(TTaskExceptionProc AProc);

    // Starts the task and waits until its thread has terminated (or was asked to), running the calling
    // thread's events meanwhile (the before, success and terminate steps need them on the user-interface
    // thread). When TimeoutMS (not INFINITE) passes first: Terminate, then Exception "Task timed out after
    // <TimeoutMS> ms", given to the exception step before it passes on. Afterwards, with AFree, the task is
    // freed once its thread has ended (the running step finishes first); without, it frees itself when its
    // thread ends (at once when it already has). Either way the caller must not use the task afterwards.
    void StartWait(bool AFree, quint32 TimeoutMS = INFINITE);

    QString Name() const { return FName; }
    int RepeatCount() const { return FRepeatCount.load(); }
    void SetRepeatCount(int Value) { FRepeatCount.store(Value); }
    bool RepeatOnException() const { return FRepeatOnException; }
    void SetRepeatOnException(bool Value) { FRepeatOnException = Value; }
    // The named values; the work and the steps may read and change it (they never run at the same time).
    nlohmann::ordered_json& Json() { return *FJson; }

protected:
    void Execute() override;
    void DoTerminate() override;

private:
    QString FName;
    int FBeforeWait = 0;
    int FAfterWait = 0;
    std::atomic<bool> FTerminatedEvent{false};
    bool FRepeatOnException = false;
    TTaskProc FOnBefore;
    TTaskProc FOnTerminateProc;
    TTaskExceptionProc FOnExceptionProc;
    TTaskProc FOnSuccessProc;
    TTaskProc FExecuteProc;
    std::unique_ptr<nlohmann::ordered_json> FJson;
    std::atomic<int> FRepeatCount{1};
};

// A self-freeing thread that runs one procedure. What the procedure raises is written to the debug
// channel and kept as FatalException's text.
class TAnonymousThread : public TThread {
public:
    explicit TAnonymousThread(std::function<void()> AProc);
    ~TAnonymousThread() override;

protected:
    void Execute() override;

private:
    std::function<void()> FProc;
};

// A new TAnonymousThread, not started.
TAnonymousThread* CreateAnonymousThread(std::function<void()> AProc);
// A new TQoTask with AProc as its work, not started.
TQoTask* Run(TQoTask::TTaskProc AProc);
