#pragma once
// The program's QApplication: the silent abort (EAbort) that escapes an event handler is swallowed,
// any other exception goes to the application-wide handler. While it exists it is that handler for
// code below the user interface too (ApplicationHandleException, Exceptions.h). It installs the
// application-wide hooks of the user interface (ApplicationHooks.h).

#include "Synchronize.h"

#include <QApplication>
#include <exception>
#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an exception that nothing else caught (EAbort never reaches it). Default: standard error.
    std::function<void(const std::exception& e)> OnException;
    // Calls OnException (or the default report) for e; swallows EAbort.
    void HandleException(const std::exception& e);

    static TApplication* Instance();
};
