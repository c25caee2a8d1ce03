#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <exception>
#include <thread>

namespace {

// Keeps a window without input and open while it lives.
class BusyWindow : public QObject {
public:
    explicit BusyWindow(QWidget* Window) : FWindow(Window)
    {
        if (!FWindow)
            return;
        FFocus = FWindow->focusWidget();
        FWasEnabled = FWindow->isEnabled();
        FWindow->installEventFilter(this);
        FWindow->setEnabled(false);
    }
    ~BusyWindow() override
    {
        if (!FWindow)
            return;
        FWindow->removeEventFilter(this);
        FWindow->setEnabled(FWasEnabled);
        if (FFocus && FFocus->window() == FWindow && FFocus->isVisible() && FFocus->isEnabled())
            FFocus->setFocus(Qt::OtherFocusReason);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWindow && Event->type() == QEvent::Close) {
            Event->ignore();
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QPointer<QWidget> FWindow;
    QPointer<QWidget> FFocus;
    bool FWasEnabled = true;
};

} // namespace

namespace ui {

void RunInBackground(QWidget* Busy, const std::function<void()>& Work)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        Work();
        return;
    }
    const BusyWindow busy(Busy ? Busy->window() : nullptr);
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Delivered by whichever loop of the calling thread runs then; dropped if the loop is gone.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ui
