#pragma once
// Runs one outside program as a child process and waits for it without blocking the caller's events.
//
// The child:
// - is started from an argument list, never through a shell: program is a path (relative to the working
//   folder when it has no "/" at its start), never looked up on PATH;
// - gets a session and a process group of its own (it has no controlling terminal, so a program that would
//   ask a person on the terminal reads its standard input instead); end() and an expired time-out end the
//   whole group, so the child's own children end with it;
// - inherits the environment (with Options::environment added) and the working folder (unless
//   Options::workingDirectory names another), and none of the caller's open files but its three standard
//   channels: standard input carries Options::standardInput and is then closed (/dev/null when that is
//   empty); standard output and standard error are captured, apart or (Options::mergeChannels) together in
//   the order the child wrote them, or (Options::discardOutput) both go to /dev/null; with
//   Options::standardOutputFile standard output goes to that file instead;
// - with Options::endWithParent, is killed by the system when the thread that started it ends (the
//   helper programs use it so that their 7-Zip or rclone child never outlives them, however they end).
//
// Threads: start(), wait() and the output accessors belong to one thread at a time (the owner); end() may be
// called from any thread, also while the owner waits. end() acts only on a child this object started and has
// not yet collected: the group id is the child's own process id, which the system cannot hand out again
// before the child is collected, so no unrelated process is ever hit.
// Errors: nothing throws; start() says why it failed in errorString().
// Lifetime: destroying the object while the child runs ends the child's group and collects the child.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace os {

struct ProcessOptions {
    QByteArray standardInput; // written to the child's standard input, which is then closed
    bool endWithParent = false;
    // The child's working folder; empty: the caller's. A folder the child cannot enter fails start().
    QString workingDirectory;
    // "NAME=value" entries set in the child's environment on top of the inherited one (a name already
    // there takes the new value). Secrets belong here rather than in the arguments, which every user of
    // the machine can read.
    QStringList environment;
    // Standard error goes into standard output (standardError() stays empty).
    bool mergeChannels = false;
    // When set, the child's standard output is appended to this file (made with mode 0666 less the umask when
    // missing) and never captured: standardOutput() then holds only standard error, when merged. A file that
    // cannot be opened fails start().
    QString standardOutputFile;
    // Standard output and standard error go to /dev/null and nothing is captured: for a child whose own
    // children may outlive the wait (once the runner stops reading, a pipe would end them at their next write).
    bool discardOutput = false;
};

class ProcessRunner {
public:
    using Options = ProcessOptions;

    enum class Outcome {
        NotStarted, // start() was not called or failed
        Finished,   // the child ended by itself (exitCode() tells how)
        TimedOut,   // wait()'s time-out expired: the group was ended
        Ended,      // end() ended the group
    };

    ProcessRunner();
    ~ProcessRunner();
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Starts program with arguments. True when the program runs; false when it could not be executed
    // (missing, not executable, ...) or a child is already running: errorString() then says why.
    // A runner starts one child in its life.
    bool start(const QString& program, const QStringList& arguments, const Options& options = {});

    // Waits until the child ends, dispatching the calling thread's events meanwhile (a thread without an
    // event loop gets one for the wait, so a QThread and a std::thread alike serve their posted events).
    // With timeoutMs >= 0 the group is ended when the child still runs after that many milliseconds.
    // OnWaitRound is called on the waiting thread about every 10 ms while the child runs, after the new
    // output was read. Returns at once when no child was started or it was already collected.
    Outcome wait(int timeoutMs = -1);

    // Waits as wait() does, at most timeoutMs, without ending the child: true when it ended (collected; outcome()
    // and exitCode() tell how), false while it still runs.
    bool waitFor(int timeoutMs);

    // Lets a running child go on by itself: the runner never ends it (nor its group), not even when destroyed,
    // and a thread of its own collects it when it ends. Nothing more is read from it; running() is false
    // afterwards. Does nothing when no child runs. Owner's thread.
    void release();

    // Ends the child's whole process group (SIGKILL). Safe from any thread; does nothing when no child was
    // started or the child was already collected. The waiting thread then returns Outcome::Ended.
    void end();

    // True while a started child has not been collected by wait().
    bool running() const;
    // The child's process id while it runs; 0 otherwise.
    qint64 processId() const;
    // The child's exit code after Outcome::Finished; -1 when it ended by a signal or has not ended.
    int exitCode() const;
    Outcome outcome() const;
    QString errorString() const;

    // Everything the child wrote so far (read by wait()).
    QByteArray standardOutput() const;
    QByteArray standardError() const;

    // Called on the waiting thread with each new piece of output, before OnWaitRound.
    std::function<void(const QByteArray& chunk)> OnStandardOutput;
    std::function<void(const QByteArray& chunk)> OnStandardError;
    std::function<void()> OnWaitRound;

private:
    // The loop of wait() and waitFor(): true once the child was collected; false when timeoutMs passed and
    // endOnTimeout is false (the child still runs).
    bool waitLoop(int timeoutMs, bool endOnTimeout);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace os
