#include "CircleProgress.h"

#include "Exceptions.h"
#include "Panel.h"
#include "SysUtils.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <limits>

namespace {

QString rangeError(qint64 Low, qint64 High)
{
    return QStringLiteral("Value must be between %1 and %2").arg(Low).arg(High);
}

} // namespace

TCircleProgress::TCircleProgress(QWidget* AOwner) : QWidget(AOwner)
{
    resize(100, 100);
}

void TCircleProgress::SetMinValue(int Value)
{
    if (Value == FMinValue)
        return;
    if (Value > FMaxValue)
        throw EInvalidOperation(rangeError(qint64(std::numeric_limits<int>::min()) + 1, qint64(FMaxValue) - 1));
    FMinValue = Value;
    if (FCurValue < Value)
        FCurValue = Value;
    update();
}

void TCircleProgress::SetMaxValue(int Value)
{
    if (Value == FMaxValue)
        return;
    if (Value < FMinValue)
        throw EInvalidOperation(rangeError(qint64(FMinValue) + 1, std::numeric_limits<int>::max()));
    FMaxValue = Value;
    if (FCurValue > Value)
        FCurValue = Value;
    update();
}

void TCircleProgress::SetProgress(int Value)
{
    if (Value == FCurValue)
        return;
    FCurValue = std::clamp(Value, FMinValue, FMaxValue);
    update();
}

void TCircleProgress::SetPenWidth(int Value)
{
    if (Value == FPenWidth)
        return;
    if (Value <= 0)
        Value = 1;
    if (Value > width() / 2)
        Value = width() / 2;
    FPenWidth = Value;
    update();
}

void TCircleProgress::SetShowText(bool Value)
{
    if (Value == FShowText)
        return;
    FShowText = Value;
    update();
}

void TCircleProgress::SetForeColor(TColor Value)
{
    if (Value == FForeColor)
        return;
    FForeColor = Value;
    update();
}

void TCircleProgress::SetBackColor(TColor Value)
{
    if (Value == FBackColor)
        return;
    FBackColor = Value;
    update();
}

void TCircleProgress::SetFullCover(bool Value)
{
    if (Value == FFullCover)
        return;
    FFullCover = Value;
    update();
}

void TCircleProgress::SetColor(TColor Value)
{
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TCircleProgress::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    update();
}

QString TCircleProgress::PercentText() const
{
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range == 0 || FMaxValue == 0)
        return QStringLiteral("0%");
    return QStringLiteral("%1%").arg(Round(double(FCurValue) * 100.0 / double(range)));
}

QColor TCircleProgress::backgroundColor() const
{
    if (FParentColor)
        if (const auto* panel = qobject_cast<const TsPanel*>(parentWidget())) {
            const QColor c = ColorToQColor(panel->Color(), panel->palette());
            if (c.isValid())
                return c;
        }
    const QColor c = ColorToQColor(FColor, palette());
    return c.isValid() ? c : palette().color(QPalette::Window);
}

void TCircleProgress::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    // Painted into a back buffer of the control's size, then copied at (0, 0).
    const qreal ratio = devicePixelRatioF();
    QPixmap buffer(size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(backgroundColor());
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = FFullCover ? FPenWidth : FPenWidth + 2;
        const QRectF ellipse(w / 2, w / 2, width() - w - 1, height() - w - 1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ColorToQColor(FForeColor), w));
        p.drawEllipse(ellipse);
        p.setPen(QPen(ColorToQColor(FBackColor), w - 2));
        p.drawEllipse(ellipse);

        if (FMaxValue != 0 && FMaxValue != FMinValue) {
            const double sweep = double(FCurValue - FMinValue) * 360.0 / double(FMaxValue);
            p.setPen(QPen(ColorToQColor(FForeColor), FPenWidth, Qt::SolidLine, Qt::FlatCap));
            // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
            p.drawArc(ellipse, 90 * 16, -qRound(sweep * 16));
        }

        if (FShowText) {
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, PercentText());
        }
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void TCircleProgress::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (width() / 2 < FPenWidth) {
        FPenWidth = width() / 2;
        update();
    }
}
