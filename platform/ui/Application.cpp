#include "Application.h"

#include "ApplicationHooks.h"
#include "Exceptions.h"

#include <cstdio>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    SetApplicationExceptionHandler([this](const std::exception& e) { HandleException(e); });
    ui::InstallApplicationHooks();
}

TApplication::~TApplication()
{
    SetApplicationExceptionHandler(nullptr);
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        HandleException(e);
        return false;
    }
}

void TApplication::HandleException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (OnException) {
        OnException(e);
        return;
    }
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toLocal8Bit().constData());
}

namespace ui {

namespace {
std::function<void()> slotProbe;
} // namespace

void SetSlotProbe(std::function<void()> Probe)
{
    slotProbe = std::move(Probe);
}

bool RunSlot(const std::function<void()>& Handler)
{
    try {
        if (slotProbe)
            slotProbe();
        Handler();
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (!ApplicationHandleException(e))
            throw;
    }
    return false;
}

} // namespace ui
