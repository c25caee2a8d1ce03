#pragma once
// Process-wide preparation of the Firebird client library and its embedded engine. TIBDatabase and the
// services call prepareFirebirdClient() before every attach; code that reaches the client library by
// other means (a build step, a test fixture) calls it too.

#include <QString>
#include <functional>

namespace db {

// Runs once per process (later calls return at once); safe from any thread.
//  - FIREBIRD_LOCK: when the variable is not set, points it at a private per-user folder
//    ($XDG_RUNTIME_DIR/firebird, else /tmp/firebird-<uid>), created with mode 0700. Once root has used the
//    engine, its default lock folder /tmp/firebird refuses every other user. Raises EIBClientError when
//    that folder exists but is not a real folder owned by this user (someone else could read the locks).
//  - Registers a shutdown callback with the client library. The embedded engine installs handlers for
//    SIGINT and SIGTERM at the first attach; on such a signal it rolls back and closes every attachment
//    of the process, and then, left alone, lets the program run on with dead connections. The callback
//    calls the termination handler once the engine is down, so that the program ends in order (its own
//    Close calls then find nothing left to close and return quietly).
void prepareFirebirdClient();

// The folder FIREBIRD_LOCK names after prepareFirebirdClient() (empty before).
QString firebirdLockFolder();

// Replaces what runs after SIGINT or SIGTERM has shut the engine down. Default: asks the application's
// event loop to quit (queued), or, without an application object, ends the process with status 143 as
// the signal would. Runs on a thread of the client library: keep it short and thread-safe;
// it may run again for every further signal. Pass an empty function to restore the default.
void setFirebirdTerminationHandler(std::function<void()> handler);

} // namespace db
