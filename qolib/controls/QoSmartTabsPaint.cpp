// The smart tab strip's painting: a back buffer kept between paints, the parent's background under the
// tabs, the tab shapes with their state gradients, images, close crosses, captions, the add button, the
// scroll arrows and the overlap clean-up; the finished buffer reaches the screen in one copy.

#include "QoSmartTabs.h"

#include "ImageList.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

struct SmartTabsGradient {
    QColor Top;
    QColor Bottom;
};

// The state gradients of the tabs (over 27 pixels) and of the add button (over 23 pixels).
SmartTabsGradient smartTabsTabGradient(TQoSmartTabs::TabState State)
{
    switch (State) {
    case TQoSmartTabs::stHot: return {QColor(0, 128, 64), QColor(128, 255, 128)};
    case TQoSmartTabs::stSelected: return {QColor(233, 237, 248), QColor(167, 182, 226)};
    default: return {QColor(255, 255, 255), QColor(240, 240, 240)};
    }
}

SmartTabsGradient smartTabsButtonGradient(TQoSmartTabs::TabState State)
{
    switch (State) {
    case TQoSmartTabs::stHot: return {QColor(0, 128, 64), QColor(128, 255, 128)};
    case TQoSmartTabs::stSelected: return {QColor(0, 128, 255), QColor(0, 106, 213)};
    default: return {QColor(255, 255, 255), QColor(192, 192, 192)};
    }
}

QColor smartTabsColor(TColor Color, int Alpha = 255)
{
    QColor color = ColorToQColor(Color);
    color.setAlpha(Alpha);
    return color;
}

// A thin pen whose colour runs from From to To down the first Height pixels, repeated below.
QPen smartTabsGradientPen(QColor From, QColor To, int Height)
{
    QLinearGradient gradient(0, 0, 0, Height);
    gradient.setColorAt(0, From);
    gradient.setColorAt(1, To);
    gradient.setSpread(QGradient::RepeatSpread);
    return QPen(QBrush(gradient), 0.5);
}

QPen smartTabsArrowPen()
{
    return smartTabsGradientPen(QColor(0, 0, 0, 94), QColor(48, 48, 48, 88), 8);
}

// The plus sign's outline from Start.
QPolygonF smartTabsPlus(QPointF Start)
{
    static const QPointF points[] = {{0, 0}, {3, 0}, {3, -3}, {6, -3}, {6, 0}, {9, 0}, {9, 3},
                                     {6, 3}, {6, 6}, {3, 6}, {3, 3}, {0, 3}, {0, 0}};
    QPolygonF plus;
    for (const QPointF& p : points)
        plus << Start + p + QPointF(0.5, 0.5);
    return plus;
}

QPolygonF smartTabsArrow(int ax, int ay, int Direction)
{
    const int d = Direction; // -1 left, 1 right
    return QPolygonF({QPointF(ax, ay), QPointF(ax + d * 6, ay - 6), QPointF(ax + d * 6, ay - 7), QPointF(ax, ay - 13),
                      QPointF(ax - d * 2, ay - 11), QPointF(ax + d * 2, ay - 7), QPointF(ax + d * 2, ay - 6),
                      QPointF(ax - d * 2, ay - 2)})
        .translated(0.5, 0.5);
}

// Shape moved so that it starts at X, its points on pixel centres (a one-pixel outline along a row then
// covers that row exactly, as the platform's drawing with half-pixel offsets does).
// Image sized Width x Height, re-made only when its size changes.
void smartTabsSized(QImage& Image, int Width, int Height)
{
    if (Image.width() != Width || Image.height() != Height)
        Image = QImage(Width, Height, QImage::Format_RGB32);
}

// Source's pixels into Target, which has the same size.
void smartTabsCopyPixels(QImage& Target, const QImage& Source)
{
    for (int y = 0; y < Source.height(); ++y)
        std::memcpy(Target.scanLine(y), Source.constScanLine(y), size_t(Source.width()) * sizeof(QRgb));
}

QPolygonF smartTabsShapeAt(const QPolygon& Shape, int X)
{
    return QPolygonF(Shape.translated(X - Shape.first().x(), 0)).translated(0.5, 0.5);
}

} // namespace

void TQoSmartTabs::CreateBrushes()
{
    Brushes[0] = QBrush(smartTabsColor(FColorTabInActive, FLevelTabInActive));
    Brushes[1] = QBrush(smartTabsColor(FColorTabHot, FLevelTabHot));
    Brushes[2] = QBrush(smartTabsColor(FColorTabActive, FLevelTabActive));
    Brushes[3] = QBrush(QColor(192, 52, 52));
    Brushes[4] = QBrush(QColor(52, 52, 52));
    Brushes[5] = QBrush(Qt::white);
    Brushes[6] = QBrush(Qt::white);
    Pens[0] = QPen(smartTabsColor(FColorBrdInActive), 1);
    Pens[1] = QPen(smartTabsColor(FColorBrdHot), 1);
    Pens[2] = QPen(smartTabsColor(FColorBrdActive), 1);
    Pens[3] = QPen(smartTabsColor(FCloseBtnColor), 1.6);
    Pens[4] = QPen(Qt::white, 1.6);
    FirstRun = false;
    FMaskStale = true;
}

void TQoSmartTabs::paintEvent(QPaintEvent*)
{
    if (InCreate)
        return;
    PaintTabs();
    QPainter canvas(this);
    canvas.drawImage(0, 0, FBmp);
    canvas.setPen(QColor(153, 153, 153));
    canvas.drawLine(0, 27, width(), 27);
}

void TQoSmartTabs::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FAramaBtnEdit->move(width() - 10 - FAramaBtnEdit->width(), (height() - FAramaBtnEdit->height()) / 2);
    if (FTabs.Count() > 0 && FActiveTab != -1) {
        LayoutTabs();
        SetActiveTab(FActiveTab);
    }
}

void TQoSmartTabs::DrawParentBackground()
{
    QWidget* parent = parentWidget();
    FBmp.fill(parent ? parent->palette().color(parent->backgroundRole()) : palette().color(QPalette::Window));
    if (parent) {
        // The parent's own background and painting under the strip, without its children.
        QPainter painter(&FBmp);
        parent->render(&painter, QPoint(0, 0), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
}

void TQoSmartTabs::PaintTabs()
{
    if (InCreate)
        return;
    if (FBmp.size() != size()) {
        FBmp = QImage(size(), QImage::Format_RGB32);
        ++FBackBuffersMade;
    }
    if (FTransparent)
        DrawParentBackground();
    else
        FBmp.fill(smartTabsColor(FColorBackground));
    smartTabsSized(BG, width(), height());
    smartTabsCopyPixels(BG, FBmp);
    if (FTabs.Count() == 0)
        return;
    LayoutTabs();
    if (M.width() != FTabWidth + 1 || M.height() != height() || FMaskStale) {
        smartTabsSized(M, FTabWidth + 1, height());
        M.fill(Qt::black);
        QPainter mask(&M);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.setBrush(Brushes[5]);
        mask.setPen(Pens[1]);
        mask.drawPolygon(smartTabsShapeAt(GetTabPolygon(FPinnedTabs), 0));
        FMaskStale = false;
    }
    FTabsHeight = height() - FTabOffsetTop - 1;
    QPainter canvas(&FBmp);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setFont(font());
    if (ScrollMode)
        DrawScrollTabs(canvas);
    else
        DrawTabs(canvas);
}

void TQoSmartTabs::fillTabShape(QPainter& Canvas, TabState State, const QPen& Pen, const QPolygonF& Shape) const
{
    const SmartTabsGradient colors = smartTabsTabGradient(State);
    QLinearGradient gradient(0, 0, 0, 27);
    gradient.setColorAt(0, colors.Top);
    gradient.setColorAt(1, colors.Bottom);
    Canvas.setBrush(gradient);
    Canvas.setPen(Pen);
    Canvas.drawPolygon(Shape);
}

void TQoSmartTabs::fillButtonShape(QPainter& Canvas, TabState State, const QPolygonF& Shape) const
{
    const SmartTabsGradient colors = smartTabsButtonGradient(State);
    QLinearGradient gradient(0, 0, 0, 23);
    gradient.setColorAt(0, colors.Top);
    gradient.setColorAt(1, colors.Bottom);
    Canvas.setBrush(gradient);
    Canvas.setPen(QPen(QColor(192, 192, 192), 1));
    Canvas.drawPolygon(Shape);
}

void TQoSmartTabs::drawPlus(QPainter& Canvas, QPointF Start, const QPen& Pen) const
{
    Canvas.setBrush(Brushes[6]);
    Canvas.setPen(Pen);
    Canvas.drawPolygon(smartTabsPlus(Start));
}

// Resets the pixels of Target's columns X .. X + Columns - 1 that the mask's columns MaskX .. cover from
// Background's columns BackgroundX ..; rows from the tabs' top to above their bottom.
void TQoSmartTabs::cleanOverlap(QImage& Target, const QImage& Background, int X, int BackgroundX, int Columns,
                                int MaskX) const
{
    const int bottom = height() - 1;
    for (int y = FTabOffsetTop; y < bottom && y < Target.height(); ++y) {
        auto* target = reinterpret_cast<QRgb*>(Target.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(Background.constScanLine(y));
        const auto* mask = reinterpret_cast<const QRgb*>(M.constScanLine(y));
        for (int c = 0; c < Columns; ++c) {
            const int tx = X + c, bx = BackgroundX + c, mx = MaskX + c;
            if (tx < 0 || tx >= Target.width() || bx < 0 || bx >= Background.width() || mx < 0 || mx >= M.width())
                continue;
            if ((mask[mx] & 0xFFFFFF) != 0)
                target[tx] = source[bx];
        }
    }
}

void TQoSmartTabs::drawTabContent(QPainter& Canvas, int Index, int X, int Right, TabState State, bool CloseShown,
                                  bool Pinned)
{
    const int o = FTabOverLap;
    const int top = FTabOffsetTop;
    const int bottom = height() - 1;
    int textLeft = X + o;
    int textRight = Right - o;
    const bool images = OnGetImageIndex && FImages && (Pinned || (FShowImages && (FTabWidth > 80 || !FImageHide)));
    if (images) {
        int image = -1;
        OnGetImageIndex(this, Index, image);
        if (image != -1) {
            const int y = top + (height() - top) / 2 - 8;
            const int x = Pinned ? textLeft + (textRight - textLeft - FImages->Width()) / 2 : textLeft - 3;
            FImages->Draw(Canvas, x, y, image);
            textLeft += 16;
        }
    }
    if (!Pinned && CloseShown) {
        const double cx = Right - 24 + 0.5;
        const double cy = FTabsHeight / 2 + top + 4 + 0.5;
        bool onCircle = Index == FTabX && FHotClose;
        if (onCircle) {
            Canvas.setPen(Qt::NoPen);
            Canvas.setBrush(Brushes[FCloseDown ? 4 : 3]);
            Canvas.drawEllipse(QRectF(cx - 3, cy - 9, 12, 12));
        }
        Canvas.setPen(Pens[onCircle ? 4 : 3]);
        Canvas.drawLine(QPointF(cx, cy - 6), QPointF(cx + 6, cy));
        Canvas.drawLine(QPointF(cx + 6, cy - 6), QPointF(cx, cy));
        textRight -= 10;
    }
    if (!Pinned) {
        const QString line = FTabs.Strings(Index);
        const TColor color = State == stSelected ? FColorTxtActive : State == stHot ? FColorTxtHot : FColorTxtInActive;
        const TColor outline = State == stSelected ? FColorOutActive : State == stHot ? FColorOutHot : FColorOutInActive;
        const QRect textRect(QPoint(textLeft, top), QPoint(textRight - 1, bottom - 1));
        Canvas.save();
        if (FGdiPTExt) {
            QFont font = Canvas.font();
            font.setBold(false);
            font.setItalic(false);
            font.setUnderline(false);
            Canvas.setFont(font);
            Canvas.setPen(smartTabsColor(color));
            Canvas.drawText(QRectF(textLeft, top, textRight - textLeft, bottom - 4),
                            int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), line);
        } else {
            Canvas.setClipRect(textRect);
            const int flags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
            if (FOutline) {
                Canvas.setPen(smartTabsColor(outline));
                for (const QPoint shift : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, 1), QPoint(0, -1)})
                    Canvas.drawText(textRect.translated(shift), flags, line);
            }
            Canvas.setPen(smartTabsColor(color));
            Canvas.drawText(textRect, flags, line);
        }
        Canvas.restore();
    }
    if (OnCustomDraw)
        OnCustomDraw(this, Canvas, QRect(QPoint(X, top), QPoint(Right - 1, bottom - 1)), FTabs.Strings(Index), State,
                     Index);
}

void TQoSmartTabs::DrawTabs(QPainter& Canvas)
{
    const int o = FTabOverLap;
    const int count = FTabs.Count();
    const auto widthOf = [this](int I) { return TabPinned(I) ? FPinnedWidth : FTabWidth; };
    int x = FTabOffset + FPinnedTabs * (FPinnedWidth - o) + (count - FPinnedTabs) * (FTabWidth - o) + o
            - widthOf(count - 1);
    ClsBtnX = x + widthOf(count - 1);
    const bool closeOnInactive = FShowClose && (!FCloseHide || FTabWidth > FMinCloseWidth);
    int activeLeft = 0;
    for (int i = count - 1; i >= 0; --i) {
        const int w = widthOf(i);
        if (i == FActiveTab) {
            activeLeft = x;
        } else {
            const TabState state = i == FHotIdx ? stHot : stNormal;
            fillTabShape(Canvas, state, Pens[state == stHot ? 1 : 0], smartTabsShapeAt(GetTabPolygon(i), x));
            if (!FSeeThruTabs && i > 0 && i != FActiveTab + 1) {
                cleanOverlap(FBmp, BG, x, x, o, FTabWidth - o);
            }
            drawTabContent(Canvas, i, x, x + w, state, closeOnInactive, TabPinned(i));
        }
        if (i > 0)
            x = x + o - widthOf(i - 1);
    }
    if (FActiveTab >= 0 && FActiveTab < count) {
        const int w = widthOf(FActiveTab);
        const int left = FDragging ? FDragX : activeLeft;
        if (!FDragging && !FSeeThruTabs) {
            cleanOverlap(FBmp, BG, left, left, o, 0);
            cleanOverlap(FBmp, BG, left + w - o, left + w - o, o, FTabWidth - o);
        }
        fillTabShape(Canvas, stSelected, Pens[2], smartTabsShapeAt(GetTabPolygon(FActiveTab), left));
        drawTabContent(Canvas, FActiveTab, left, left + w, stSelected, FShowClose, TabPinned(FActiveTab));
    }
    if (FShowButton) {
        const TabState state = FButtonDown ? stSelected : FHotButton ? stHot : stNormal;
        fillButtonShape(Canvas, state, QPolygonF(addButtonShape()).translated(0.5, 0.5));
        drawPlus(Canvas, QPointF(ClsBtnX + 4, FTabOffsetTop + 12),
                 smartTabsGradientPen(QColor(0, 0, 0, 64), QColor(128, 128, 128, 48), 12));
    }
}

void TQoSmartTabs::DrawScrollTabs(QPainter& Canvas)
{
    const int o = FTabOverLap;
    const int h = height();
    const auto restart = [this](QPainter& Painter, QImage& Image) {
        Painter.begin(&Image);
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.setFont(font());
    };

    // The pinned area.
    if (FPinnedTabs > 0) {
        int x = FTabOffset + BmPWidth - FPinnedWidth;
        int activeLeft = 0;
        for (int i = FPinnedTabs - 1; i >= 0; --i, x -= FPinnedWidth - o) {
            if (i == FActiveTab) {
                activeLeft = x;
                continue;
            }
            const bool hot = i == FHotIdx;
            Canvas.setBrush(Brushes[hot ? 1 : 0]);
            Canvas.setPen(Pens[hot ? 1 : 0]);
            Canvas.drawPolygon(smartTabsShapeAt(GetTabPolygon(i), x));
            if (!FSeeThruTabs && i > 0 && i != FActiveTab + 1) {
                cleanOverlap(FBmp, BG, x, x, o, FTabWidth - o);
            }
            drawTabContent(Canvas, i, x, x + FPinnedWidth, hot ? stHot : stNormal, false, true);
        }
        if (FActiveTab >= 0 && FActiveTab < FPinnedTabs) {
            const int left = FDragging ? FDragX : activeLeft;
            if (!FDragging && !FSeeThruTabs) {
                cleanOverlap(FBmp, BG, left, left, o, 0);
                cleanOverlap(FBmp, BG, left + FPinnedWidth - o, left + FPinnedWidth - o, o, FTabWidth - o);
            }
            Canvas.setBrush(Brushes[2]);
            Canvas.setPen(Pens[2]);
            Canvas.drawPolygon(smartTabsShapeAt(GetTabPolygon(FActiveTab), left));
            drawTabContent(Canvas, FActiveTab, left, left + FPinnedWidth, stSelected, false, true);
        }
    }

    // The left arrow.
    Canvas.setBrush(Brushes[ScrollOff != 0 ? 2 : 0]);
    Canvas.setPen(smartTabsArrowPen());
    Canvas.drawPolygon(smartTabsArrow(BmPWidth + 12, h - 7, -1));

    // The scrolled tabs, drawn into a strip of their own.
    const int step = FTabWidth - o;
    int first = ScrollView.x() / step;
    if (first > 0)
        --first;
    const int last = std::min(ScrollView.y() / step, ScrollTabs - 1);
    if (last >= first) {
        smartTabsSized(S, (last - first + 1) * step + o + 1, h);
        const int shown = ScrollOff - step * first; // S's x at BmTabs' left edge
        if (FTransparent) {
            S.fill(BG.pixel(std::clamp(BmTabs.left(), 0, BG.width() - 1), 0));
            QPainter under(&S);
            under.drawImage(QPoint(shown, 0), BG, QRect(BmTabs.left(), 0, BmTwidth, h));
        } else
            S.fill(smartTabsColor(FColorBackground));
        smartTabsSized(SBG, S.width(), S.height());
        smartTabsCopyPixels(SBG, S);
        QPainter strip;
        restart(strip, S);
        const int active = FActiveTab - FPinnedTabs;
        int x = S.width() - FTabWidth - 1;
        for (int k = last; k >= first; --k, x -= step) {
            if (k == active)
                continue;
            const int index = k + FPinnedTabs;
            const TabState state = index == FHotIdx ? stHot : stNormal;
            fillTabShape(strip, state, Pens[state == stHot ? 1 : 0], smartTabsShapeAt(GetScrollTabPolygon(1), x));
            if (!FSeeThruTabs && k > first && k != active + 1) {
                cleanOverlap(S, SBG, x, x, o - 1, FTabWidth - o);
            }
            drawTabContent(strip, index, x, x + FTabWidth, state, false, false);
        }
        if (active >= first && active <= last) {
            int left = (active - first) * step;
            if (FDragging && FDragX != -1972)
                left = std::clamp(FDragX - (BmPWidth + 20) + shown, 0, S.width() - FTabWidth - 1);
            fillTabShape(strip, stSelected, Pens[2], smartTabsShapeAt(GetScrollTabPolygon(1), left));
            drawTabContent(strip, FActiveTab, left, left + FTabWidth, stSelected, FShowClose, false);
        }
        strip.end();
        Canvas.drawImage(QPoint(BmTabs.left(), 0), S, QRect(shown, 0, BmTwidth, h));
    }

    // The right arrow and the add button.
    Canvas.setBrush(Brushes[ScrollOff == ScrollMax ? 0 : 2]);
    Canvas.setPen(smartTabsArrowPen());
    Canvas.drawPolygon(smartTabsArrow(BmPWidth + 20 + BmTwidth + 7, h - 7, 1));
    if (FShowButton) {
        const int bx = BmPWidth + 20 + BmTwidth + 20, by = FTabOffsetTop + 4;
        const TabState state = FButtonDown ? stSelected : FHotButton ? stHot : stNormal;
        fillButtonShape(Canvas, state,
                        QPolygonF({QPointF(bx + 1, by + 17), QPointF(bx, by + 16), QPointF(bx, by + 1), QPointF(bx + 1, by),
                                   QPointF(bx + 16, by), QPointF(bx + 17, by + 1), QPointF(bx + 17, by + 16),
                                   QPointF(bx + 16, by + 17)})
                            .translated(0.5, 0.5));
        drawPlus(Canvas, QPointF(bx + 4, by + 7), smartTabsArrowPen());
    }
}
