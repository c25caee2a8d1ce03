#pragma once
// One running instance per user, and the hand-over by which a program restarts itself.
//
// The lock: an advisory lock (flock) on the file "<name>.lock" in the user's runtime folder ($XDG_RUNTIME_DIR when it
// is the user's own; else a private folder "qo-<uid>" in the temporary folder). The program uses the name
// "QOKORVNS5". The lock belongs to the open file, which is never inherited by child processes,
// so it is released when the holder unlocks, is destroyed or ends in any way (a crash included).
//
// The restart hand-over (contract):
//   1. The running program calls startRestartedInstance(its own executable): the new process starts
//      detached, without arguments, with the hint variable QO_RESTART_WAITS_FOR_LOCK=1 in its environment.
//   2. The running program then ends its own process at once, which releases the lock.
//   3. The new instance's start-up calls acquireSingleInstance: because of the hint it waits for the lock
//      (up to the time given) instead of giving up as a second instance would, then runs normally.
// restartedInstance() takes the hint out of the environment, so the new instance's own children do not see it.

#include <QString>

namespace os {

// The environment variable that carries the hand-over hint ("1").
inline constexpr const char* kRestartHintVariable = "QO_RESTART_WAITS_FOR_LOCK";

class SingleInstanceLock {
public:
    // Does not take the lock yet. The name keeps letters, digits, ".", "_" and "-"; others become "_".
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock without waiting. True when this object holds it (also when it already did); false when
    // another holder has it or the lock file cannot be opened (errorText() then says why).
    bool tryLock();
    // Waits up to timeoutMs for the lock (a negative time waits without limit); gives up at once when the lock file
    // cannot be opened (errorText()). True when this object holds it.
    bool lock(int timeoutMs);
    // Releases the lock; nothing when it is not held.
    void unlock();
    bool isLocked() const { return FFd >= 0; }
    // The lock file's full name.
    QString fileName() const { return FFileName; }
    // Why the last attempt failed, in Turkish, naming the folder or the file: it could not be opened, or its folder
    // is not the user's own. Empty after a success and when another holder has the lock.
    QString errorText() const { return FErrorText; }

private:
    bool attempt(bool wait);

    QString FFileName;
    QString FErrorText;
    int FFd = -1;
};

// The folder that holds the lock files, ending with "/": the runtime folder ($XDG_RUNTIME_DIR) when it is the user's
// own and private, else "qo-<uid>" in the temporary folder, which taking a lock makes (mode 0700) or checks to be
// the user's own (rtl::EnsurePrivateFolder).
QString lockFolder();

// Starts program detached, without arguments, with the hand-over hint in its environment.
// True when the process started; otherwise errorText (when given) receives the reason. Safe from any
// thread.
bool startRestartedInstance(const QString& program, QString* errorText = nullptr);

// True when this process was started through startRestartedInstance. The first call reads the hint and
// removes it from the environment; every call gives the same answer. Call it early, on the main thread.
bool restartedInstance();

// The start-up rule in one call: a restarted instance waits up to restartWaitMs for the lock; any other
// process tries once. True when lock is held afterwards (the instance may run).
bool acquireSingleInstance(SingleInstanceLock& lock, int restartWaitMs = 60000);

} // namespace os
