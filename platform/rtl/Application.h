#pragma once
// The program's QApplication: the silent abort (EAbort) that escapes an event handler is swallowed,
// any other exception goes to the application-wide handler. Synchronize runs work on the UI thread.

#include <QApplication>
#include <exception>
#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an exception that nothing else caught (EAbort never reaches it). Default: standard error.
    std::function<void(const std::exception& e)> OnException;
    // Calls OnException (or the default report) for e; swallows EAbort.
    void HandleException(const std::exception& e);

    static TApplication* Instance();
};

// Runs fn on the UI (application) thread and waits for it; runs it directly when already there or
// when no application exists. An exception thrown by fn is re-thrown in the caller.
void Synchronize(const std::function<void()>& fn);
// True on the application's (UI) thread, or when no application exists.
bool IsMainThread();
