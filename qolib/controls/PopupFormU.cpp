#include "PopupFormU.h"

#include "Application.h"
#include "QoPopupU.h"

#include <QAction>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TPopupForm::TPopupForm(TQoPopup* APopup, QWidget* AWindow)
    : TForm(APopup), AFormClose(new QAction(this)), TimerClose(new QTimer(this)), QoPopup(APopup)
{
    // A tool window of the control's window: over a modal window an unparented one would take no keys.
    setParent(AWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("PopupForm"));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    AFormClose->setObjectName(QStringLiteral("AFormClose"));
    AFormClose->setShortcut(QKeySequence(Qt::Key_Escape));
    AFormClose->setShortcutContext(Qt::WindowShortcut);
    addAction(AFormClose);
    ui::Connect(AFormClose, &QAction::triggered, this, [this] { AFormCloseExecute(); });

    TimerClose->setObjectName(QStringLiteral("TimerClose"));
    TimerClose->setInterval(1);
    connect(TimerClose, &QTimer::timeout, this, [this] { TimerCloseTimer(); });
}

TPopupForm::~TPopupForm() = default;

void TPopupForm::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    if (Event->spontaneous())
        return;
    CloseCall = false;
    CancelState = false;
    Deactivate = false;
    AFormClose->setEnabled(QoPopup && QoPopup->EscPopupClose);
    if (QoPopup && QoPopup->OnPopupShow)
        QoPopup->OnPopupShow(this);
}

bool TPopupForm::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowDeactivate && isVisible() && QoPopup) {
        if (QoPopup->CloseDecision()) {
            Deactivate = true;
            close();
        } else {
            // The focus may still move: look again once the activation change is over.
            TimerClose->start();
        }
    }
    return TForm::event(Event);
}

void TPopupForm::TimerCloseTimer()
{
    TimerClose->stop();
    if (!Deactivate && isVisible() && QoPopup && QoPopup->CloseDecision())
        close();
}

void TPopupForm::AFormCloseExecute()
{
    CancelState = true;
    close();
}

void TPopupForm::DoClose(TCloseAction& Action)
{
    if (CloseCall)
        return;
    CloseCall = true;
    TimerClose->stop();
    FInClose = true;
    try {
        TForm::DoClose(Action);
        if (QoPopup)
            QoPopup->HostClosing(this, Action);
    } catch (...) {
        FInClose = false;
        throw;
    }
    FInClose = false;
}
