// The smart tab strip's layout, hit tests, mouse, wheel and dragging (client pixels throughout).

#include "QoSmartTabs.h"

#include "JvBalloonHint.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The ten points of a tab shape whose left edge is X, width W, top T and bottom reference B.
QPolygon smartTabShape(int X, int W, int T, int B)
{
    return QPolygon({QPoint(X, B - 1), QPoint(X + 3, B - 5), QPoint(X + 11, T + 3), QPoint(X + 13, T + 1),
                     QPoint(X + 15, T), QPoint(X + W - 15, T), QPoint(X + W - 13, T + 1), QPoint(X + W - 11, T + 3),
                     QPoint(X + W - 3, B - 5), QPoint(X + W, B - 1)});
}

} // namespace

int TQoSmartTabs::TabAreaWidth() const
{
    return width() - (FAramaBtnEdit->isVisibleTo(this) ? FAramaBtnEdit->width() : 0);
}

void TQoSmartTabs::LayoutTabs()
{
    const bool wasScrolling = ScrollMode;
    ScrollMode = false;
    const int o = FTabOverLap;
    const int A = TabAreaWidth();
    const int avail = A - (FShowButton ? o + 74 : o + 50);
    FPinnedTabs = countPinned();
    const int n = FTabs.Count() - FPinnedTabs;
    const int pw = FPinnedTabs * (FPinnedWidth - o);
    int w = n > 0 ? (avail - pw) / n : 0;
    w = std::max(w, FMinWidth);
    if (avail - pw < n * (w - o))
        w = FMaxWidth;
    w = std::min(w, FMaxWidth);
    FTabWidth = w + o;
    BmPWidth = FPinnedTabs > 0 ? pw + o : 0;
    BmTwidth = A - BmPWidth - 64;
    if (n > 0 && A - 24 < pw + n * w + o) {
        ScrollMode = true;
        FTabWidth = FMinWidth + o;
        BmTwidth = A - (BmPWidth + 64);
        ScrollView = QPoint(ScrollOff, ScrollOff + BmTwidth);
        ScrollTabs = n;
        ScrollMax = o + ScrollTabs * (FTabWidth - o) - BmTwidth;
    }
    BmTabs = QRect(QPoint(BmPWidth + 20, 0), QPoint(A - 44, height()));
    if (ScrollMode && !wasScrolling && FActiveTab > FPinnedTabs)
        ScrollToTab(FActiveTab - FPinnedTabs);
}

void TQoSmartTabs::ScrollToTab(int K)
{
    if (K == -1)
        return;
    const int p = K * (FTabWidth - FTabOverLap);
    if (p < ScrollOff)
        ScrollOff = p;
    else if (ScrollView.y() < p + FTabWidth)
        ScrollOff += p + FTabWidth - ScrollView.y();
    ScrollOff = std::min(ScrollOff, ScrollMax);
    ScrollView = QPoint(ScrollOff, ScrollOff + BmTwidth);
}

int TQoSmartTabs::pinnedLeft(int I) const
{
    return FTabOffset + I * (FPinnedWidth - FTabOverLap);
}

int TQoSmartTabs::unpinnedLeft(int I) const
{
    return FTabOffset + FPinnedTabs * (FPinnedWidth - FTabOverLap) + (I - FPinnedTabs) * (FTabWidth - FTabOverLap);
}

QPolygon TQoSmartTabs::GetTabPolygon(int I) const
{
    if (I < FPinnedTabs)
        return smartTabShape(pinnedLeft(I), FPinnedWidth, FTabOffsetTop, height());
    return smartTabShape(unpinnedLeft(I), FTabWidth, FTabOffsetTop, height());
}

QPolygon TQoSmartTabs::GetScrollTabPolygon(int K) const
{
    return smartTabShape(K < 1 ? 0 : K * (FTabWidth - FTabOverLap), FTabWidth, FTabOffsetTop, height());
}

bool TQoSmartTabs::PointInPolygon(QPoint P, const QPolygon& Polygon)
{
    bool inside = false;
    for (int i = 0, j = int(Polygon.size()) - 1; i < Polygon.size(); j = i++) {
        const QPoint a = Polygon[i], b = Polygon[j];
        if (((a.y() <= P.y() && P.y() < b.y()) || (b.y() <= P.y() && P.y() < a.y()))
            && P.x() < double(b.x() - a.x()) * (P.y() - a.y()) / double(b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

int TQoSmartTabs::GetTabAtXY(int X, int Y) const
{
    const int o = FTabOverLap;
    const int count = FTabs.Count();
    const QPoint P(X, Y);
    if (!ScrollMode || X <= BmPWidth) {
        const int pw = FPinnedTabs * (FPinnedWidth - o);
        const int r = X - FTabOffset;
        if (r > pw + (count - FPinnedTabs) * (FTabWidth - o) + o || FTabWidth - o <= 0)
            return -1;
        int i = r > 0 && r < pw + o ? r / (FPinnedWidth - o) : (r - pw) / (FTabWidth - o) + FPinnedTabs;
        bool L = false;
        if (i > 0) {
            if (ScrollMode && i == FPinnedTabs)
                L = true;
            else {
                L = PointInPolygon(P, GetTabPolygon(i - 1));
                if (L && i == FActiveTab)
                    L = !PointInPolygon(P, GetTabPolygon(i));
            }
        }
        const bool R = i < count - 1 && PointInPolygon(P, GetTabPolygon(i + 1));
        if (L)
            --i;
        if (R)
            ++i;
        if (i < 0 || i >= count || !PointInPolygon(P, GetTabPolygon(i)))
            return -1;
        return i;
    }
    if (X < BmPWidth + 20 || X > TabAreaWidth() - 44)
        return -1;
    const int sx = X + ScrollOff - BmPWidth - 20;
    const QPoint S(sx, Y);
    int k = sx / (FTabWidth - o);
    bool L = false;
    if (k > 0) {
        L = PointInPolygon(S, GetScrollTabPolygon(k - 1));
        if (L && k + FPinnedTabs == FActiveTab)
            L = !PointInPolygon(S, GetScrollTabPolygon(k));
    }
    const bool R = k + FPinnedTabs < count - 1 && PointInPolygon(S, GetScrollTabPolygon(k + 1));
    if (L)
        --k;
    if (R)
        ++k;
    if (!PointInPolygon(S, GetScrollTabPolygon(k)))
        k = -1;
    return k != -1 && k < ScrollTabs ? k + FPinnedTabs : -1;
}

QRect TQoSmartTabs::closeRect(int Right) const
{
    return QRect(Right - 27, FTabOffsetTop + FTabsHeight / 2 - 4, 12, 12);
}

int TQoSmartTabs::CloseButtonAtXY(int X, int Y)
{
    const int i = GetTabAtXY(X, Y);
    if (TabPinned(i) || (FShowClose && FCloseHide && i != FActiveTab && FTabWidth < FMinCloseWidth))
        return -1;
    FTabClose = i;
    if (i == -1)
        return -1;
    if (ScrollMode && X > BmPWidth) {
        const QPolygon shape = GetScrollTabPolygon(i - FPinnedTabs);
        return closeRect(shape.last().x()).contains(X + ScrollOff - BmPWidth - 20, Y) ? i : -1;
    }
    return closeRect(GetTabPolygon(i).last().x()).contains(X, Y) ? i : -1;
}

QPolygon TQoSmartTabs::addButtonShape() const
{
    const int X = ClsBtnX, t = FTabOffsetTop;
    return QPolygon({QPoint(X + 3, t + 21), QPoint(X, t + 19), QPoint(X - 4, t + 8), QPoint(X - 3, t + 6),
                     QPoint(X + 13, t + 6), QPoint(X + 16, t + 8), QPoint(X + 20, t + 19), QPoint(X + 20, t + 21)});
}

QRect TQoSmartTabs::addButtonRect() const
{
    const int A = TabAreaWidth();
    return QRect(QPoint(A - 24, height() - 20), QPoint(A - 6, height() - 4));
}

bool TQoSmartTabs::inLeftArrow(QPoint P) const
{
    return P.x() >= BmPWidth && P.x() <= BmPWidth + 20;
}

bool TQoSmartTabs::inRightArrow(QPoint P) const
{
    const int A = TabAreaWidth();
    return P.x() >= A - 44 && P.x() <= A - 24;
}

void TQoSmartTabs::moveDraggedTab(int To)
{
    FTabs.Move(FDragTab, To);
    FActiveTab = To;
    FDragTab = To;
}

void TQoSmartTabs::ScrollStep(bool Left)
{
    const int step = FMinWidth / 4;
    if (Left) {
        if (ScrollOff > 0)
            ScrollOff = std::max(ScrollOff - step, 0);
    } else if (ScrollOff < ScrollMax)
        ScrollOff += step;
    ScrollOff = std::min(ScrollOff, ScrollMax);
    ScrollView = QPoint(ScrollOff, ScrollOff + BmTwidth);
    if (FDragging) {
        const int t = GetTabAtXY(Left ? BmPWidth + 21 : TabAreaWidth() - 45, height() / 2);
        if (t >= 0 && t < FTabs.Count() && t != FDragTab) {
            moveDraggedTab(t);
            FHotClose = false;
        }
    }
    update();
}

void TQoSmartTabs::ScrollTimerTimer()
{
    ScrollStep(ScrollLeft);
}

void TQoSmartTabs::wheelEvent(QWheelEvent* Event)
{
    if (!isVisible() || !ScrollMode) {
        QWidget::wheelEvent(Event);
        return;
    }
    const int delta = Event->angleDelta().y();
    if (delta != 0)
        ScrollStep(delta < 0);
    Event->accept();
}

void TQoSmartTabs::selectTab(int I)
{
    SetActiveTab(I);
    if (I == FActiveTab)
        ActivateTabForm();
    tabChanged();
    update();
}

// ---------------------------------------------------------------- Qt events to the mouse steps

void TQoSmartTabs::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->modifiers(), p.x(), p.y());
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y());
}

void TQoSmartTabs::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->modifiers(), p.x(), p.y());
    const bool click = Event->button() == Qt::LeftButton && rect().contains(p);
    MouseUp(Event->button(), Event->modifiers(), p.x(), p.y());
    if (click && OnClick)
        OnClick(this);
}

void TQoSmartTabs::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, Event->modifiers(), p.x(), p.y());
    MouseMove(Event->buttons(), Event->modifiers(), p.x(), p.y());
}

void TQoSmartTabs::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (OnDblClick)
        OnDblClick(this);
    mousePressEvent(Event);
}

void TQoSmartTabs::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TQoSmartTabs::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    FHotIdx = -1;
    FHotButton = false;
    if (!FCloseDown)
        FTabX = -1;
    update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// ---------------------------------------------------------------- the mouse steps

void TQoSmartTabs::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint P(X, Y);
    FTabX = -1;
    FCloseDown = false;
    FDragging = false;
    FDragPoint = QPoint(-1, -1);
    if (Button == Qt::RightButton) {
        if (!FPopupMenu)
            ShowTabMenu(P);
        else
            FPopupMenu->Popup(mapToGlobal(P).x(), mapToGlobal(P).y());
        return;
    }
    if (Button != Qt::LeftButton && Button != Qt::MiddleButton)
        return;
    if (!ScrollMode) {
        FTabX = Button == Qt::LeftButton ? CloseButtonAtXY(X, Y) : GetTabAtXY(X, Y);
        if (FTabX != -1 && FShowClose) {
            FCloseDown = true;
            update();
        } else if (const int i = GetTabAtXY(X, Y); i != -1) {
            selectTab(i);
            FDragTab = i;
            FDragPoint = P;
        }
        if (FShowButton) {
            const bool down = addButtonShape().containsPoint(P, Qt::OddEvenFill);
            if (down != FButtonDown) {
                FButtonDown = down;
                update();
            }
        }
        return;
    }
    if (const int i = GetTabAtXY(X, Y); i >= 0) {
        FTabClose = i;
        if (Button == Qt::MiddleButton)
            FTabX = i;
        if (i == FActiveTab && i >= FPinnedTabs
            && closeRect(GetScrollTabPolygon(i - FPinnedTabs).last().x()).contains(X + ScrollOff - BmPWidth - 20, Y))
            FTabX = i;
        if (FTabX == -1) {
            selectTab(i);
            FDragTab = FActiveTab;
            FDragPoint = P;
        } else {
            FCloseDown = true;
            update();
        }
    }
    if (FShowButton) {
        const bool down = addButtonRect().contains(P);
        if (down != FButtonDown) {
            FButtonDown = down;
            update();
        }
    }
    ScrollLeft = inLeftArrow(P);
    if (ScrollLeft || inRightArrow(P))
        ScrollTimer->start();
}

void TQoSmartTabs::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    ScrollTimer->stop();
    const QPoint P(X, Y);
    if (FDragging) {
        FDragging = false;
        FDragOff = 0;
        if (ScrollMode)
            SetActiveTab(FActiveTab);
        else
            update();
    }
    if (FShowButton && FButtonDown
        && (ScrollMode ? addButtonRect().contains(P) : addButtonShape().containsPoint(P, Qt::OddEvenFill))) {
        if (OnAddClick)
            OnAddClick(this);
        update();
    }
    bool onClose = Button == Qt::MiddleButton;
    if (!onClose && FTabX != -1) {
        if (!ScrollMode)
            onClose = CloseButtonAtXY(X, Y) == FTabX;
        else
            onClose = GetTabAtXY(X, Y) == FTabX && FTabX >= FPinnedTabs
                      && closeRect(GetScrollTabPolygon(FTabX - FPinnedTabs).last().x())
                             .contains(X + ScrollOff - BmPWidth - 20, Y);
    }
    if (onClose && FShowClose && FCloseDown && FTabX != -1) {
        bool close = false;
        if (OnCloseTab)
            OnCloseTab(this, FTabX, close);
        CloseTabForm(FTabX, close);
        update();
    }
    FButtonDown = FHotButton = FCloseDown = FHotClose = false;
    FTabX = -1;
}

void TQoSmartTabs::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y)
{
    CMP = QPoint(X, Y);
    const QPoint P(X, Y);
    const bool left = Buttons & Qt::LeftButton;
    const auto dragStarts = [&] {
        if (!left || !FCanDrag || FDragPoint == QPoint(-1, -1))
            return false;
        const QPoint d = P - FDragPoint;
        return int(std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y())) < 10;
    };
    if (ScrollMode && X > BmPWidth) {
        if (!FDragging) {
            setToolTip(QString());
            const int c = GetTabAtXY(X, Y);
            if (c != FHotIdx) {
                FHotIdx = c;
                update();
            }
            const int h = c >= FPinnedTabs
                                  && closeRect(GetScrollTabPolygon(c - FPinnedTabs).last().x())
                                         .contains(X + ScrollOff - BmPWidth - 20, Y)
                              ? c
                              : -1;
            if (!FCloseDown && FTabX != h) {
                FTabX = h;
                update();
            }
            if (FHotClose != (h == FTabX)) {
                FHotClose = h == FTabX;
                update();
            }
            if (FShowButton && FHotButton != addButtonRect().contains(P)) {
                FHotButton = !FHotButton;
                update();
            }
            if (dragStarts()) {
                FDragging = true;
                FDragPoint = QPoint(-1, -1);
                FDragTab = FActiveTab;
                FDragX = -1972;
                FDragOff = CMP.x() + ScrollOff - BmPWidth - 20 - GetScrollTabPolygon(c - FPinnedTabs).first().x();
            }
        }
        if (FDragging && !TabPinned(FDragTab)) {
            const int t = GetTabAtXY(X, height() / 2);
            if (t >= 0 && t != FDragTab && !TabPinned(t)) {
                moveDraggedTab(t);
                FHotClose = false;
            }
            FDragX = X - FDragOff;
            update();
        }
    } else {
        if (!FDragging) {
            setToolTip(QString());
            int c = GetTabAtXY(X, Y);
            if (ScrollMode && c == FPinnedTabs)
                c = -1;
            if (c != FHotIdx) {
                if (ScrollMode && c > FPinnedTabs)
                    c = -1;
                FHotIdx = c;
                update();
            }
            const int h = CloseButtonAtXY(X, Y);
            if (!FCloseDown && FTabX != h) {
                FTabX = h;
                update();
            }
            if (FHotClose != (FTabX == h)) {
                FHotClose = FTabX == h;
                update();
            }
            if (FShowButton && FHotButton != addButtonShape().containsPoint(P, Qt::OddEvenFill)) {
                FHotButton = !FHotButton;
                update();
            }
            if (dragStarts() && FActiveTab >= 0) {
                FDragging = true;
                FDragPoint = QPoint(-1, -1);
                FDragOff = X - (TabPinned(FActiveTab) ? pinnedLeft(FActiveTab) : unpinnedLeft(FActiveTab));
            }
        }
        if (FDragging) {
            const int t = GetTabAtXY(X, height() / 2);
            if (t >= 0 && t != FDragTab) {
                if (TabPinned(t) == TabPinned(FDragTab))
                    moveDraggedTab(t);
                FHotClose = false;
            }
            const int tw = TabPinned(FDragTab) ? FPinnedWidth : FTabWidth;
            FDragX = std::max(X - FDragOff, FTabOffset);
            FDragX = std::min(FDragX, ScrollMode ? BmPWidth - tw : TabAreaWidth() - tw);
            update();
        }
    }
    if (ScrollMode && left) {
        const QPoint q(X, FDragging ? height() / 2 : Y);
        ScrollLeft = inLeftArrow(q);
        if ((!FDragging || !TabPinned(FDragTab)) && (ScrollLeft || inRightArrow(q)))
            ScrollTimer->start();
        else
            ScrollTimer->stop();
    }
}
