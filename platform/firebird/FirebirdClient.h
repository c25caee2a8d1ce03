#pragma once
// Process-wide preparation of the Firebird client library and its embedded engine. TIBDatabase and the
// services call prepareFirebirdClient() before every attach and takeOverTerminationSignals() after it;
// code that reaches the client library by other means (a build step, a test fixture) does the same.
//
// Ending on SIGTERM/SIGINT: the client library installs handlers for both signals at the first attach
// and would shut the engine down by itself on a signal. That path is not reliable (the library's
// shutdown thread can miss its start-up, and then a signal is swallowed without trace; a signal during
// an attach makes it fail with "connection shutdown" and can crash the process), and it would race the
// program, which still holds connections. So the program brings the library up in
// prepareFirebirdClient(), with both signals held back on that thread, and takes them over before it
// makes any connection: a signal asks the program to end (by default the application's event loop
// quits), the program closes its connections as usual and calls shutdownFirebirdClient() at its very
// end. A program calls prepareFirebirdClient() first thing in main, while it has no other thread.

#include <QString>
#include <functional>

#if defined(QO_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

namespace db {

// Runs once per process (later calls return at once); safe from any thread.
//  - FIREBIRD_LOCK: when the variable is not set (or empty), points it at a private per-user folder
//    ($XDG_RUNTIME_DIR/firebird when that runtime folder is the user's own and private, else /tmp/firebird-<uid>),
//    created with mode 0700. Once root has used the engine, its default lock folder /tmp/firebird refuses every
//    other user. A folder FIREBIRD_LOCK names is made (0700) when missing and checked as the program's own choice
//    is, whoever set the variable (rtl::EnsurePrivateFolder): a real folder, not a link, of this user's that no
//    other account may write into. Root takes back a folder the engine, run as root, made its own account's, when
//    it lies in a private folder of root's. Raises EInOutError, naming the folder (and its owner), otherwise.
//  - Brings the client library up (an attach that cannot succeed, which installs its signal handlers)
//    with SIGTERM and SIGINT held back on the calling thread, then installs the program's handling of
//    both (see takeOverTerminationSignals); a signal that arrived meanwhile is handled right after.
//    Registers a shutdown callback: should the engine be shut down by its own handler anyway (a thread
//    that did not hold the signals back), the termination handler still runs, once.
void prepareFirebirdClient();

// Call right after every attach, create-database or service-attach call of the client library, whether
// it succeeded or not (a safety net: prepareFirebirdClient has normally made the first one). The first call
// replaces the library's SIGTERM and SIGINT handlers with the program's own: the first signal runs the
// termination handler on a watcher thread; a further signal before the process has ended ends it at
// once with status 128 + the signal. Safe from any thread; cheap after the first call.
void takeOverTerminationSignals();

// Replaces what runs after SIGTERM or SIGINT. Default: asks the application's event loop to quit
// (queued: the program then leaves its event loop, closes its connections and ends in order), or,
// without an application object, shuts the engine down (rolling back what is open) and ends the
// process with status 128 + the signal. Runs on a thread of its own: keep it short and thread-safe.
// Pass an empty function to restore the default.
void setFirebirdTerminationHandler(std::function<void()> handler);

// Shuts the client library and the embedded engine down: what is still attached is rolled back and
// detached, the engine's threads end. Call it once at the very end of the program, after closing the
// connections; nothing may attach afterwards. Safe from any thread; later calls do nothing.
void shutdownFirebirdClient();

// Held around each attach, create-database or service-attach call of the client library. What the library
// makes at its first such calls (character-set converters, its authentication's numbers) it keeps for the
// life of the process and frees none of it at the end. In the instrumented test build the leak checker is
// told not to count what this thread allocates meanwhile: it would otherwise match those blocks against its
// suppressions at the end of every process, by starting a symbolizer (about a CPU second each time).
// Nothing in any other build.
class ClientLibraryCall {
public:
    ClientLibraryCall() {} // user-provided: a variable of this type is never "unused"

private:
#if defined(QO_SANITIZED)
    __lsan::ScopedDisabler FUncounted;
#endif
};

// The folder FIREBIRD_LOCK names after prepareFirebirdClient() (empty before).
QString firebirdLockFolder();

} // namespace db
