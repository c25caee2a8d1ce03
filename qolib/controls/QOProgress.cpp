#include "QOProgress.h"

#include "SysUtils.h"

#include <QPainter>

namespace {

// The image with its white pixels transparent.
QImage progressWhiteTransparent(const QImage& Source)
{
    if (Source.isNull())
        return QImage();
    QImage Result = Source.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Result.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(Y));
        for (int X = 0; X < Result.width(); ++X)
            if ((Line[X] & 0x00FFFFFFu) == 0x00FFFFFFu)
                Line[X] = 0;
    }
    return Result;
}

// Copies Value (nothing: empty) into Picture, and its pixels with white transparent into Transparent.
void progressAssign(TBitmap& Picture, QImage& Transparent, const TGraphic* Value)
{
    Picture.SetImage(QImage());
    if (Value)
        Picture.Assign(Value);
    Transparent = progressWhiteTransparent(Picture.Image());
}

// Stretches the part Source of Image onto the rectangle from (Left, Top) to (Right, Bottom), right and
// bottom excluded; an empty target or source draws nothing.
void progressStretch(QPainter& Painter, int Left, int Top, int Right, int Bottom, const QImage& Image,
                     const QRect& Source)
{
    if (Right <= Left || Bottom <= Top || Source.width() <= 0 || Source.height() <= 0)
        return;
    Painter.drawImage(QRect(Left, Top, Right - Left, Bottom - Top), Image, Source);
}

// The class library's 3-D frame: Top's colour on the top and left edges, Bottom's on the right and bottom
// edges (the top-right and bottom-left corners included).
void progressFrame3D(QImage& Image, const QRect& R, const QColor& Top, const QColor& Bottom)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    const int L = R.left(), T = R.top(), Rt = R.right(), B = R.bottom();
    const QRgb TopRgb = Top.rgb(), BottomRgb = Bottom.rgb();
    for (int X = L; X < Rt; ++X)
        Image.setPixel(X, T, TopRgb);
    for (int Y = T; Y < B; ++Y)
        Image.setPixel(L, Y, TopRgb);
    for (int Y = T; Y <= B; ++Y)
        Image.setPixel(Rt, Y, BottomRgb);
    for (int X = L; X <= Rt; ++X)
        Image.setPixel(X, B, BottomRgb);
}

} // namespace

TQOProgress::TQOProgress(QWidget* AOwner)
    : QWidget(AOwner), FBackColor(clWhite), FForeColor(clBlue)
{
    setObjectName(QString());
    resize(100, 35);
}

TQOProgress::~TQOProgress() = default;

QString TQOProgress::GetTanim() const
{
    return QStringLiteral("TQOProgress: Zepralon, kendini çizen ilerleme çubuğu, yüzde metniyle");
}

int TQOProgress::GetPosition() const
{
    return int(Round(FCurValue));
}

void TQOProgress::SetBackColor(TColor Value)
{
    FBackColor = Value;
    Invalidate();
}

void TQOProgress::SetForeColor(TColor Value)
{
    FForeColor = Value;
    Invalidate();
}

void TQOProgress::SetBorderStyle(TBorderStyle Value)
{
    Change(FBorderStyle, Value);
}

void TQOProgress::SetCtl3D(bool Value)
{
    Change(FCtl3D, Value);
}

void TQOProgress::SetShowText(bool Value)
{
    Change(FShowText, Value);
}

void TQOProgress::SetStatement(const QString& Value)
{
    Change(FStatement, Value);
}

void TQOProgress::SetMax(double Value)
{
    Change(FMax, Value);
}

void TQOProgress::SetMin(double Value)
{
    if (Value >= 0)
        Change(FMin, Value);
}

void TQOProgress::SetOriention(TOreiention Value)
{
    if (Value == FOriention)
        return;
    FOriention = Value;
    FPosition = 0;
    Invalidate();
}

void TQOProgress::SetBackImage(const TGraphic* Value)
{
    progressAssign(FBackImage, FBackTransparent, Value);
    Invalidate();
}

void TQOProgress::SetForeImage(const TGraphic* Value)
{
    progressAssign(FForeImage, FForeTransparent, Value);
    Invalidate();
}

void TQOProgress::Invalidate()
{
    FPainted = false;
    update();
}

void TQOProgress::SetPosition(double Value)
{
    if (Value == FPosition || Value < 0)
        return;
    if (Value <= FMax)
        FPosition = Value;
    if (!isVisible())
        return;
    const double Cur = CurValue();
    const QRect R = FillRect(size());
    const int Length = FillLength(R, Cur);
    // The handler may write another text for the same percentage: what it writes decides too.
    const QString Text = FShowText ? ShownText(Cur) : QString();
    if (FPainted && FLastSize == size() && FLastLength == Length && FLastBaseText == BaseText(Cur) && FLastText == Text)
        return;
    FPendingText = Text;
    repaint();
    FPendingText.reset();
}

double TQOProgress::CurValue() const
{
    return FMax > 0 ? FPosition / (FMax / 100) : 0;
}

QString TQOProgress::ProgressText(double Cur) const
{
    QString Text = FStatement;
    if (ShowPosition)
        Text += QStringLiteral(" (%1/%2)").arg(Round(FPosition)).arg(Round(FMax));
    return Text + QStringLiteral(" %") + QString::number(Round(Cur));
}

QString TQOProgress::ShownText(double Cur)
{
    QString Text = ProgressText(Cur);
    if (OnProgressChangeText)
        OnProgressChangeText(this, Text);
    return Text;
}

QString TQOProgress::BaseText(double Cur) const
{
    // Position 0 and a position above 0 with nothing filled are drawn differently with pictures.
    const QChar Started = FPosition > 0 ? QChar(u'+') : QChar(u'0');
    return FShowText ? ProgressText(Cur) + Started : QString(Started);
}

QRect TQOProgress::FillRect(const QSize& Size) const
{
    QRect R(QPoint(0, 0), Size);
    if (FBorderStyle == bsSingle)
        R.adjust(FCtl3D ? 2 : 1, FCtl3D ? 2 : 1, FCtl3D ? -2 : -1, FCtl3D ? -2 : -1);
    return R;
}

int TQOProgress::FillLength(const QRect& R, double Cur) const
{
    const double Extent = FOriention == qoVertical ? R.width() : R.height();
    return int(Round(Extent / 100 * Cur));
}

void TQOProgress::paintEvent(QPaintEvent*)
{
    Compose();
    QPainter Canvas(this);
    Canvas.drawImage(0, 0, TmpBmp);
}

void TQOProgress::Compose()
{
    ++FPaintCount;
    const QSize Size = size();
    if (TmpBmp.size() != Size)
        TmpBmp = QImage(Size, QImage::Format_RGB32);
    if (Size.isEmpty())
        return;
    TmpBmp.fill(palette().color(backgroundRole()));

    const QPalette& Pal = palette();
    QRect R(QPoint(0, 0), Size);
    if (FBorderStyle == bsSingle) {
        const QColor Black(Qt::black);
        if (FCtl3D) {
            progressFrame3D(TmpBmp, R, ColorToQColor(clBtnShadow, Pal), ColorToQColor(clBtnHighlight, Pal));
            R.adjust(1, 1, -1, -1);
            progressFrame3D(TmpBmp, R, Black, ColorToQColor(clBtnHighlight, Pal));
        } else {
            progressFrame3D(TmpBmp, R, Black, Black);
        }
        R.adjust(1, 1, -1, -1);
    }

    FCurValue = CurValue();
    const double L = (FOriention == qoVertical ? R.width() : R.height()) / 100.0 * FCurValue;
    const int RL = int(Round(L));
    // Right and bottom as the class library counts them (exclusive).
    const int Left = R.left(), Top = R.top(), Right = R.left() + R.width(), Bottom = R.top() + R.height();
    const bool Pictures = !FBackImage.Empty() && !FForeImage.Empty();
    // No picture part for an empty fill area (its width or height would be divided by).
    const bool FillArea = R.width() > 0 && R.height() > 0;
    {
        QPainter P(&TmpBmp);
        const QColor Back = ColorToQColor(FBackColor, Pal), Fore = ColorToQColor(FForeColor, Pal);
        const QImage& BackImg = FBackImage.Image();
        const QImage& ForeImg = FForeImage.Image();
        if (FOriention == qoVertical) {
            if (!Pictures) {
                P.fillRect(QRect(QPoint(Left + RL, Top), QPoint(Right - 1, Bottom - 1)), Back);
                if (FPosition > 0)
                    P.fillRect(QRect(QPoint(Left, Top), QPoint(Left + RL - 1, Bottom - 1)), Fore);
            } else if (FillArea) {
                progressStretch(P, Left, Top, Right - 1, Bottom - 1, BackImg,
                                QRect(0, 0, BackImg.width() - 1, BackImg.height() - 1));
                if (FPosition > 0)
                    progressStretch(P, Left, Top, Left + RL, Bottom - 1, ForeImg,
                                    QRect(0, 0, int(Round(ForeImg.width() * L / Right)) - 1,
                                          ForeImg.height() - 1));
            }
        } else {
            if (!Pictures) {
                P.fillRect(R, Back);
                if (FPosition > 0)
                    P.fillRect(QRect(QPoint(Left, Bottom - RL), QPoint(Right - 1, Bottom - 1)), Fore);
            } else if (FillArea) {
                if (FPosition <= 0) {
                    progressStretch(P, Left, Top, Right - 1, Bottom - 1, BackImg,
                                    QRect(0, 0, BackImg.width() - 1, BackImg.height() - 1));
                } else {
                    progressStretch(P, Left, Top, Right, Bottom, FForeTransparent,
                                    ForeImg.rect());
                    const int SourceHeight = ForeImg.height() - int(Round(ForeImg.height() * L / Bottom));
                    progressStretch(P, Left, Top, Right - 1, Bottom - RL, FBackTransparent,
                                    QRect(0, 0, BackImg.width(), SourceHeight));
                }
            }
        }
    }

    FLastSize = Size;
    FLastLength = RL;
    FLastBaseText = BaseText(FCurValue);
    FPainted = true;
    if (!FShowText) {
        FLastText.clear();
        return;
    }
    if (TxtBmp.size() != Size)
        TxtBmp = QImage(Size, QImage::Format_RGB32);
    TxtBmp.fill(Qt::black);
    QString Text = FPendingText ? *std::exchange(FPendingText, std::nullopt) : ShownText(FCurValue);
    FLastText = Text;
    QFont TextFont = font();
    TextFont.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics Metrics(TextFont);
    {
        QPainter T(&TxtBmp);
        T.setFont(TextFont);
        T.setPen(Qt::white);
        const int X = Size.width() / 2 - Metrics.horizontalAdvance(Text) / 2;
        const int Y = Size.height() / 2 - Metrics.height() / 2;
        T.drawText(QPoint(X, Y + Metrics.ascent()), Text);
    }
    QPainter P(&TmpBmp);
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    P.drawImage(0, 0, TxtBmp);
}
