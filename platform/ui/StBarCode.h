#pragma once
// TStBarCode: the barcode control. The symbol is made by libzint from Code and BarCodeType and painted as
// zint's vector rectangles (and, with ShowCode, its text) stretched into the client rectangle, bars in
// BarColor on Color. A code that the symbology refuses paints nothing but the background and leaves the
// reason in LastError(). User-interface thread (PaintTo also on a QImage from any one thread at a time).

#include <QColor>
#include <QString>
#include <QWidget>

enum TStBarCodeType {
    bcUPC_A, bcUPC_E, bcEAN_8, bcEAN_13, bcInterleaved2of5, bcCodabar, bcCode11, bcCode39, bcCode93, bcCode128
};

class TStBarCode : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BarCodeType READ BarCodeTypeValue WRITE SetBarCodeTypeValue)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(bool ShowCode READ ShowCode WRITE SetShowCode)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)
public:
    Q_INVOKABLE explicit TStBarCode(QWidget* AParent = nullptr);

    TStBarCodeType BarCodeType() const { return FType; }
    void SetBarCodeType(TStBarCodeType Value);
    QString Code() const { return FCode; }
    void SetCode(const QString& Value);
    bool ShowCode() const { return FShowCode; }
    void SetShowCode(bool Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    QColor BarColor() const { return FBarColor; }
    void SetBarColor(const QColor& Value);

    // Paints the background and the symbol stretched into Rect. False (background only) when the code
    // cannot be encoded.
    bool PaintTo(QPainter& Canvas, const QRect& Rect) const;
    // Why the last paint drew no symbol; empty after a good one.
    QString LastError() const { return FLastError; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int BarCodeTypeValue() const { return FType; }
    void SetBarCodeTypeValue(int Value) { SetBarCodeType(TStBarCodeType(Value)); }

    TStBarCodeType FType = bcCode128;
    QString FCode;
    bool FShowCode = true;
    QColor FColor = Qt::white;
    QColor FBarColor = Qt::black;
    mutable QString FLastError;
};
