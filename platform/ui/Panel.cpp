#include "Panel.h"

#include <QPainter>

TsPanel::TsPanel(QWidget* AOwner) : QFrame(AOwner) {}

void TsPanel::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TsPanel::paintEvent(QPaintEvent* Event)
{
    const QColor color = ColorToQColor(FColor, palette());
    if (color.isValid()) {
        QPainter painter(this);
        painter.fillRect(rect(), color);
    }
    QFrame::paintEvent(Event);
}
