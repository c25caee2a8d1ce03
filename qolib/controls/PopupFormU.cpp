#include "PopupFormU.h"

#include "Application.h"
#include "QoPopupU.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QPropertyAnimation>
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
    if (QoPopup && QoPopup->Animate)
        SlideIn();
    AFormClose->setEnabled(QoPopup && QoPopup->EscPopupClose);
    if (QoPopup && QoPopup->OnPopupShow)
        QoPopup->OnPopupShow(this);
}

void TPopupForm::SlideIn()
{
    const QRect Bounds = geometry();
    QRect Start;
    switch (QoPopup->PopupAlign) {
    case alBottom: Start = QRect(Bounds.topLeft(), QSize(Bounds.width(), 1)); break;
    case alTop: Start = QRect(Bounds.left(), Bounds.bottom(), Bounds.width(), 1); break;
    case alLeft: Start = QRect(Bounds.right(), Bounds.top(), 1, Bounds.height()); break;
    case alRight: Start = QRect(Bounds.topLeft(), QSize(1, Bounds.height())); break;
    default: return;
    }
    if (FSlide) {
        FSlide->stop();
    } else {
        FSlide = new QPropertyAnimation(this, "geometry", this);
        connect(FSlide, &QPropertyAnimation::finished, this,
                [this] { layout()->setSizeConstraint(QLayout::SetDefaultConstraint); });
    }
    // The borrowed control's minimum size must not hold the window at its full size while it grows.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    FSlide->setDuration(130);
    FSlide->setStartValue(Start);
    FSlide->setEndValue(Bounds);
    setGeometry(Start);
    FSlide->start();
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
