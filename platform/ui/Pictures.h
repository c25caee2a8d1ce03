#pragma once
// The remaining picture classes over QImage and Qt's image plugins (JPEG, GIF, icon), and the picture
// controls: TImage (a TPicture shown centred, proportional or stretched), its report-library twin TQRImage,
// and TImage32 (a 32-bit bitmap shown by a scale mode, resampled smoothly unless the resampler is the
// nearest-neighbour one). Pictures follow Graphic.h's rules (one thread at a time, EInvalidGraphic for a
// stream that is no picture of the class); the controls are for the user-interface thread.

#include "Graphic.h"

#include <QWidget>

// What the QImage-based classes of this file share: a copy of the pixels from and to any QImage-based
// picture (TBitmap, TPngImage ...), and through a TBitmap from any other.
class TQtImageGraphic : public TImageGraphic {
public:
    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) const override;
    void Assign(const TGraphic* Source) override;
    void AssignTo(TGraphic* Dest) const override;

protected:
    // Format: Qt's name of the file format ("JPEG"); What: the name in the error ("JPEG").
    TQtImageGraphic(const char* Format, const char* What) : TImageGraphic(QImage::Format_RGB32), FFormat(Format), FWhat(What) {}
    const char* FFormat;
    const char* FWhat;
};

// A JPEG picture. Saved with CompressionQuality (1 to 100; 90 at first) and, with ProgressiveEncoding,
// progressive scans.
class TJPEGImage : public TQtImageGraphic {
public:
    TJPEGImage() : TQtImageGraphic("JPEG", "JPEG") {}
    static QString StaticClassName() { return QStringLiteral("TJPEGImage"); }
    QString ClassName() const override { return StaticClassName(); }
    int CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int Value) { FQuality = qBound(1, Value, 100); }
    bool ProgressiveEncoding() const { return FProgressive; }
    void SetProgressiveEncoding(bool Value) { FProgressive = Value; }
    void SaveToStream(QIODevice& Stream) const override;

private:
    int FQuality = 90;
    bool FProgressive = false;
};

// A GIF picture (its first frame). Qt writes no GIF: saving raises EInvalidGraphicOperation.
class TGIFImage : public TQtImageGraphic {
public:
    TGIFImage() : TQtImageGraphic("GIF", "GIF") {}
    static QString StaticClassName() { return QStringLiteral("TGIFImage"); }
    QString ClassName() const override { return StaticClassName(); }
    void SaveToStream(QIODevice& Stream) const override;
};

// An icon (its first, largest-listed image); saved as a one-image icon file.
class TIcon : public TQtImageGraphic {
public:
    TIcon() : TQtImageGraphic("ICO", "Icon") {}
    static QString StaticClassName() { return QStringLiteral("TIcon"); }
    QString ClassName() const override { return StaticClassName(); }
};

// The bitmap of TImage32: a TBitmap that loads every format Qt reads (its content decides) and keeps
// 32-bit pixels.
class TBitmap32 : public TBitmap {
public:
    static QString StaticClassName() { return QStringLiteral("TBitmap32"); }
    QString ClassName() const override { return StaticClassName(); }
    void LoadFromStream(QIODevice& Stream) override;
    // Empties the bitmap.
    void Clear() { FImage = QImage(); }
};

// The picture control.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
public:
    Q_INVOKABLE explicit TImage(QWidget* AParent = nullptr);

    // The shown picture; the control repaints whenever it changes.
    TPicture* Picture() { return &FPicture; }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Where the picture is drawn in the client area: Stretch fills it (Proportional keeps the picture's
    // shape); Proportional alone shrinks a picture larger than the client to fit; Center centres the result,
    // else it sits at the top left. Empty without a picture.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TPicture FPicture;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;
};

// The report library's picture control: a TImage under that class name.
class TQRImage : public TImage {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQRImage(QWidget* AParent = nullptr) : TImage(AParent) {}
};

enum TScaleMode { smNormal, smStretch, smScale, smResize, smOptimal, smOptimalScaled };

// The 32-bit picture control: a bitmap shown by ScaleMode and resampled by ResamplerClassName
// ("TNearestResampler" draws pixels as they are; any other name, "TLinearResampler" among them, resamples
// smoothly).
class TImage32 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ResamplerClassName READ ResamplerClassName WRITE SetResamplerClassName)
    Q_PROPERTY(int ScaleMode READ ScaleModeValue WRITE SetScaleModeValue)
    Q_PROPERTY(double Scale READ Scale WRITE SetScale)
public:
    Q_INVOKABLE explicit TImage32(QWidget* AParent = nullptr);

    // The shown bitmap; call Changed() after changing it.
    TBitmap32* Bitmap() { return &FBitmap; }
    const TBitmap32* Bitmap() const { return &FBitmap; }
    void Changed() { update(); }
    QString ResamplerClassName() const { return FResampler; }
    void SetResamplerClassName(const QString& Value);
    TScaleMode ScaleMode() const { return FScaleMode; }
    void SetScaleMode(TScaleMode Value);
    double Scale() const { return FScale; }
    void SetScale(double Value);
    // Where the bitmap is drawn: smNormal and smResize at its own size, smScale at Scale, smStretch over the
    // whole client, smOptimal and smOptimalScaled shrunk (never enlarged; smOptimalScaled also by Scale) to
    // fit with its shape kept; all but smStretch centred. Empty for an empty bitmap.
    QRect DestRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int ScaleModeValue() const { return FScaleMode; }
    void SetScaleModeValue(int Value) { SetScaleMode(TScaleMode(Value)); }

    TBitmap32 FBitmap;
    QString FResampler = QStringLiteral("TNearestResampler");
    TScaleMode FScaleMode = smNormal;
    double FScale = 1.0;
};
