#pragma once
// Work on the application's main (user-interface) thread from any thread.

#include <functional>

// Runs fn on the UI (application) thread and waits for it; runs it directly when already there or
// when no application exists. An exception thrown by fn is re-thrown in the caller.
void Synchronize(const std::function<void()>& fn);
// True on the application's (UI) thread, or when no application exists.
bool IsMainThread();
