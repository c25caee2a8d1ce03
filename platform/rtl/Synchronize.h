#pragma once
// Work on the application's main (user-interface) thread from any thread.

#include <functional>

// Runs fn on the UI (application) thread and waits for it; runs it directly when already there or
// when no application exists. An exception thrown by fn is re-thrown in the caller.
void Synchronize(const std::function<void()>& fn);
// The same; Posted runs on the calling thread as soon as fn waits in the UI thread's queue (not when fn
// runs directly), so that a UI thread waiting for the caller can be woken to run it. When the application
// drops the queued call unrun (it is going away), the wait ends without fn having run.
void Synchronize(const std::function<void()>& fn, const std::function<void()>& Posted);
// True on the application's (UI) thread, or when no application exists.
bool IsMainThread();
