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

namespace ui {

// Runs a handler that Qt's signal code calls (the body of a slot): EAbort ends here and any other exception
// goes to the application-wide handler, so that none unwinds through Qt's own frames, which are built
// without clean-ups for exceptions (what they hold would be left behind). Without an application-wide
// handler the exception passes on.
void RunSlot(const std::function<void()>& Handler);

} // namespace ui
