#include "QoSplitterU.h"

#include "Application.h"
#include "ShortCuts.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One of the colour's channels between A (step 0) and B (the last step).
int splitterChannel(int A, int B, int Step, int Last)
{
    return A + (B - A) * Step / Last;
}

} // namespace

TQoSplitter::TQoSplitter(QWidget* AOwner) : QWidget(AOwner)
{
    setMouseTracking(true);
    setMinimumSize(1, 1);
    resize(7, height());
    setCursor(Qt::PointingHandCursor);
}

QString TQoSplitter::GetTanim() const
{
    return QStringLiteral("TQoSplitter: Zepralon, renk geçişli, komşusunu gizleyip gösteren bölme çubuğu");
}

void TQoSplitter::SetAlign(TAlign Value)
{
    FAlign = Value;
    update();
}

void TQoSplitter::SetQo_ColorA(TColor Value)
{
    if (Value == FColorA)
        return;
    FColorA = Value;
    update();
}

void TQoSplitter::SetQo_ColorB(TColor Value)
{
    if (Value == FColorB)
        return;
    FColorB = Value;
    update();
}

void TQoSplitter::Loaded()
{
    if (FAction && FAction->isEnabled()) {
        const QString Key = ShortCutToText(FAction->shortcut());
        if (!Key.isEmpty()) {
            const QString Hint = FAction->statusTip();
            setToolTip((Hint.isEmpty() ? QString() : Hint + u' ') + QStringLiteral("(%1)").arg(Key));
        }
        ui::Connect(FAction.data(), &QAction::triggered, this, [this] { ToggleNeighbour(); });
    }
    FindNeighbour();
    if (FNeighbour) {
        FOldWidth = FNeighbour->width();
        FOldHeight = FNeighbour->height();
        FSavedDblClick = OnDblClick;
        FDblClickTaken = true;
    }
}

void TQoSplitter::FindNeighbour()
{
    FNeighbour = nullptr;
    QWidget* Parent = parentWidget();
    if (!Qo_AutoResize || !Parent)
        return;
    QPoint Probe = pos();
    switch (FAlign) {
    case alTop: Probe.ry() -= 1; break;
    case alBottom: Probe.ry() += height(); break;
    case alLeft: Probe.rx() -= 1; break;
    case alRight: Probe.rx() += width(); break;
    default: return;
    }
    for (QObject* Child : Parent->children()) {
        auto* Control = qobject_cast<QWidget*>(Child);
        if (!Control || Control == this || Control->isWindow() || !Control->isVisibleTo(Parent) ||
            !Control->isEnabled())
            continue;
        QRect R = Control->geometry();
        if (R.width() == 0)
            R.setLeft(R.left() - 1);
        if (R.height() == 0)
            R.setTop(R.top() - 1);
        if (R.contains(Probe)) {
            FNeighbour = Control;
            return;
        }
    }
}

int TQoSplitter::NeighbourExtent() const
{
    return Horizontal() ? FNeighbour->height() : FNeighbour->width();
}

void TQoSplitter::SetNeighbourExtent(int Value)
{
    if (Horizontal())
        FNeighbour->setFixedHeight(Value);
    else
        FNeighbour->setFixedWidth(Value);
    FollowNeighbour();
}

void TQoSplitter::FollowNeighbour()
{
    if (!parentWidget() || parentWidget()->layout())
        return;
    const QRect N = FNeighbour->geometry();
    switch (FAlign) {
    case alTop: move(x(), N.top() + N.height()); break;
    case alBottom: move(x(), N.top() - height()); break;
    case alRight: move(N.left() - width(), y()); break;
    default: move(N.left() + N.width(), y()); break;
    }
}

void TQoSplitter::ToggleNeighbour()
{
    FDblClicked = true;
    if (FSavedDblClick)
        FSavedDblClick(this);
    if (!FNeighbour)
        return;
    if (Horizontal()) {
        SetNeighbourExtent(FNeighbour->height() == HideMinSize ? FOldHeight : HideMinSize);
    } else {
        const int W = FOldWidth, Current = FNeighbour->width();
        SetNeighbourExtent(Current < W / 2.0 || Current >= 1.5 * W ? W : HideMinSize);
    }
}

void TQoSplitter::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QRect R = rect();
    const QColor A = ColorToQColor(FColorA, palette()), B = ColorToQColor(FColorB, palette());
    const int Extent = Horizontal() ? R.height() : R.width();
    const int Steps = Extent % 256;
    if (Steps < 2) {
        P.fillRect(R, A);
    } else {
        for (int Step = 0; Step < Steps; ++Step) {
            const int From = Step * Extent / Steps, To = (Step + 1) * Extent / Steps;
            const QColor C(splitterChannel(A.red(), B.red(), Step, Steps - 1),
                           splitterChannel(A.green(), B.green(), Step, Steps - 1),
                           splitterChannel(A.blue(), B.blue(), Step, Steps - 1));
            if (Horizontal())
                P.fillRect(QRect(R.left(), R.top() + From, R.width(), To - From), C);
            else
                P.fillRect(QRect(R.left() + From, R.top(), To - From, R.height()), C);
        }
    }
    QPoint Dot = Horizontal() ? QPoint(R.left() + width() / 2 - 20, R.top() + height() / 2 - 1)
                              : QPoint(R.left() + width() / 2 - 1, R.top() + height() / 2 - 20);
    FGripStart = Horizontal() ? Dot.x() : Dot.y();
    if (isEnabled()) {
        const QColor Dark = ColorToQColor(cl3DDkShadow, palette());
        for (int I = 0; I < 10; ++I) {
            P.fillRect(QRect(Dot, QSize(2, 2)), Dark);
            P.fillRect(QRect(Dot + QPoint(1, 1), QSize(2, 2)), Qt::white);
            P.fillRect(QRect(Dot + QPoint(1, 1), QSize(1, 1)), A);
            Dot += Horizontal() ? QPoint(4, 0) : QPoint(0, 4);
        }
    }
    FGripEnd = Horizontal() ? Dot.x() : Dot.y();
}

void TQoSplitter::mousePressEvent(QMouseEvent* Event)
{
    if (!FDblClicked && Event->button() == Qt::LeftButton && FNeighbour) {
        FDragging = true;
        FDragStart = Event->globalPosition().toPoint();
        FDragExtent = NeighbourExtent();
    }
    FDblClicked = false;
}

void TQoSplitter::mouseDoubleClickEvent(QMouseEvent*)
{
    // The press that belongs to a double click starts no drag.
    FDragging = false;
    if (FDblClickTaken)
        ToggleNeighbour();
    else if (OnDblClick)
        OnDblClick(this);
    FDblClicked = false;
}

void TQoSplitter::mouseMoveEvent(QMouseEvent* Event)
{
    if (FDragging && FNeighbour) {
        const QPoint Delta = Event->globalPosition().toPoint() - FDragStart;
        int Change = Horizontal() ? Delta.y() : Delta.x();
        if (FAlign == alBottom || FAlign == alRight)
            Change = -Change;
        SetNeighbourExtent(std::max(1, FDragExtent + Change));
        return;
    }
    if (!Qo_AutoResize) {
        setCursor(Horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
        return;
    }
    const int Along = Horizontal() ? Event->position().toPoint().x() : Event->position().toPoint().y();
    if (Along >= FGripStart && Along <= FGripEnd)
        setCursor(Horizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    else
        setCursor(Qt::PointingHandCursor);
}

void TQoSplitter::mouseReleaseEvent(QMouseEvent*)
{
    FDragging = false;
}
