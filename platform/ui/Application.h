#pragma once
// The program's QApplication: the silent abort (EAbort) that escapes an event handler is swallowed,
// any other exception goes to the application-wide handler. While it exists it is that handler for
// code below the user interface too (ApplicationHandleException, Exceptions.h). It installs the
// application-wide hooks of the user interface (ApplicationHooks.h).

#include "Synchronize.h"

#include <QApplication>
#include <exception>
#include <functional>
#include <type_traits>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an exception that nothing else caught (EAbort never reaches it). Default: standard error.
    std::function<void(const std::exception& e)> OnException;
    // Every key before any form's action or control, after the focused control's form's own OnShortCut:
    // Handled takes the key (ApplicationHooks.h). A component that takes it over keeps the previous one.
    std::function<void(int Key, Qt::KeyboardModifiers Shift, bool& Handled)> OnShortCut;
    // Calls OnException (or the default report) for e; swallows EAbort.
    void HandleException(const std::exception& e);

    static TApplication* Instance();
};

namespace ui {

// Runs a handler that Qt's signal code calls (the body of a slot): EAbort ends here and any other exception
// goes to the application-wide handler, so that none unwinds through Qt's own frames, which are built
// without clean-ups for exceptions (what they hold would be left behind). Without an application-wide
// handler the exception passes on. Returns true when Handler ran to its end, false when it raised.
bool RunSlot(const std::function<void()>& Handler);

// Connects Signal of Source to Handler, each call run through RunSlot: the one way the program's and the
// library's forms and controls wire their buttons, menus and actions, so that a refusal ends in RunSlot and no
// exception unwinds through Qt's signal code. Handler takes the signal's arguments, or none. The connection
// ends with Context.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection Connect(const Sender* Source, Signal Sig, const QObject* Context, Handler H)
{
    return QObject::connect(Source, Sig, Context, [H = std::move(H)](const auto&... Args) {
        RunSlot([&] {
            // clang also instantiates this for the argument counts Qt probes: only fitting calls are made
            if constexpr (std::is_invocable_v<const Handler&, decltype(Args)...>)
                H(Args...);
            else if constexpr (std::is_invocable_v<const Handler&>)
                H();
        });
    });
}

// For tests: when set, Probe runs in every RunSlot before the handler, under the same guard (a probe that
// raises stands for a handler that raises). Null: none. User-interface thread.
void SetSlotProbe(std::function<void()> Probe);

} // namespace ui
