#include "StBarCode.h"

#include <QFont>
#include <QPainter>

#include <memory>
#include <zint.h>

namespace {

int zintSymbology(TStBarCodeType Type)
{
    switch (Type) {
    case bcUPC_A: return BARCODE_UPCA;
    case bcUPC_E: return BARCODE_UPCE;
    case bcEAN_8:
    case bcEAN_13: return BARCODE_EANX; // the length of the code decides between EAN-8 and EAN-13
    case bcInterleaved2of5: return BARCODE_C25INTER;
    case bcCodabar: return BARCODE_CODABAR;
    case bcCode11: return BARCODE_CODE11;
    case bcCode39: return BARCODE_CODE39;
    case bcCode93: return BARCODE_CODE93;
    case bcCode128: break;
    }
    return BARCODE_CODE128;
}

struct ZintSymbolDeleter {
    void operator()(zint_symbol* Symbol) const { ZBarcode_Delete(Symbol); }
};

} // namespace

TStBarCode::TStBarCode(QWidget* AParent) : QWidget(AParent)
{
    resize(200, 80);
}

void TStBarCode::SetBarCodeType(TStBarCodeType Value)
{
    FType = Value;
    update();
}

void TStBarCode::SetCode(const QString& Value)
{
    FCode = Value;
    update();
}

void TStBarCode::SetShowCode(bool Value)
{
    FShowCode = Value;
    update();
}

void TStBarCode::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

void TStBarCode::SetBarColor(const QColor& Value)
{
    FBarColor = Value;
    update();
}

bool TStBarCode::PaintTo(QPainter& Canvas, const QRect& Rect) const
{
    Canvas.fillRect(Rect, FColor);
    std::unique_ptr<zint_symbol, ZintSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        FLastError = QStringLiteral("Out of memory");
        return false;
    }
    symbol->symbology = zintSymbology(FType);
    symbol->show_hrt = FShowCode ? 1 : 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = FCode.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                         int(data.size()), 0);
    if (result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        FLastError = QString::fromUtf8(symbol->errtxt);
        return false;
    }
    FLastError.clear();
    const zint_vector& vector = *symbol->vector;
    const qreal sx = Rect.width() / qreal(vector.width);
    const qreal sy = Rect.height() / qreal(vector.height);
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        Canvas.fillRect(QRectF(Rect.left() + r->x * sx, Rect.top() + r->y * sy, r->width * sx, r->height * sy), FBarColor);
    Canvas.setPen(FBarColor);
    for (const zint_vector_string* s = vector.strings; s; s = s->next) {
        QFont font = Canvas.font();
        font.setPixelSize(std::max(1, int(s->fsize * sy)));
        Canvas.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        const qreal width = Canvas.fontMetrics().horizontalAdvance(text);
        qreal x = Rect.left() + s->x * sx; // the text's anchor: centre, start or end by halign
        if (s->halign == 0)
            x -= width / 2;
        else if (s->halign == 2)
            x -= width;
        Canvas.drawText(QPointF(x, Rect.top() + s->y * sy), text);
    }
    Canvas.restore();
    return true;
}

void TStBarCode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintTo(painter, rect());
}
