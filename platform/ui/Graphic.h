#pragma once
// The class library's picture classes as thin classes over QImage: the base TGraphic, the bitmap TBitmap
// with its pixel formats, and the registry of picture file formats (extension, description, class) that
// picture units add themselves to (TPicture::RegisterFileFormat). TPngImage: PngImage.h.
//
// A picture is a plain object owned by its creator, for one thread at a time; the registry is safe from
// any thread. Errors: a stream that is no picture of the class raises EInvalidGraphic; an assignment
// between classes that cannot take each other raises EConvertError "Cannot assign a <source> to a <target>".

#include "Exceptions.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QPainter;
class QRect;

QO_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
QO_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

class TGraphic {
public:
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    // The class's name ("TBitmap").
    virtual QString ClassName() const = 0;
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    // Reads the picture from the stream's current position (the whole rest); see the header for errors.
    virtual void LoadFromStream(QIODevice& Stream) = 0;
    virtual void SaveToStream(QIODevice& Stream) const = 0;
    // Raises EFOpenError when the file cannot be read.
    void LoadFromFile(const QString& FileName);
    // Written atomically; the platform's file errors pass on.
    void SaveToFile(const QString& FileName) const;
    // Paints the picture stretched into Rect; nothing for an empty picture.
    virtual void Draw(QPainter& Canvas, const QRect& Rect) const = 0;
    // Takes Source's picture: Source->AssignTo(this) unless a subclass knows Source's class.
    virtual void Assign(const TGraphic* Source);
    // Gives the picture to Dest; the base raises EConvertError.
    virtual void AssignTo(TGraphic* Dest) const;

protected:
    TGraphic() = default;
};

// A picture class as the registry keeps it: its name and how to make an empty picture of it.
struct TGraphicClass {
    QString ClassName;
    std::function<std::unique_ptr<TGraphic>()> Create;
};

template <class T>
TGraphicClass GraphicClassOf()
{
    return {T::StaticClassName(), [] { return std::unique_ptr<TGraphic>(new T()); }};
}

struct TPictureFileFormat {
    QString Extension;   // without the dot, lower case
    QString Description;
    TGraphicClass GraphicClass;
};

// A picture holder (the picture controls' Picture) and, through its static members, the registry of picture
// file formats; "bmp" (TBitmap), "png" (TPngImage), "jpg" and "jpeg" (TJPEGImage), "gif" (TGIFImage) and "ico"
// (TIcon, Pictures.h) are there from the start.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The held picture (owned by this holder); nullptr when empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Holds a copy of Value (a new picture of Value's registered class, else a TBitmap, that takes Value by
    // Assign); nullptr empties the holder. Conversion errors pass on and leave the holder as it was.
    void SetGraphic(const TGraphic* Value);
    // Holds Value itself.
    void TakeGraphic(std::unique_ptr<TGraphic> Value);
    // Assign of another holder's picture (SetGraphic); nullptr empties.
    void Assign(const TPicture* Source) { SetGraphic(Source ? Source->Graphic() : nullptr); }
    // Loads a file into a new picture of the class registered for its extension; an unknown extension raises
    // EInvalidGraphic "Unknown picture file extension (.x)". Other errors pass on; the holder keeps its picture.
    void LoadFromFile(const QString& FileName);
    // Written by the held picture; nothing for an empty holder.
    void SaveToFile(const QString& FileName) const;
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // Called after every change of the held picture.
    std::function<void()> OnChange;

    // Adds (or replaces) the format for AExtension (with or without its dot, letter case ignored).
    static void RegisterFileFormat(const QString& AExtension, const QString& ADescription,
                                   const TGraphicClass& AGraphicClass);
    // Removes every format of the class named AClassName.
    static void UnregisterGraphicClass(const QString& AClassName);
    // The formats in the order registered.
    static QList<TPictureFileFormat> FileFormats();
    // An empty picture of the class registered for AExtension; nullptr when none is.
    static std::unique_ptr<TGraphic> CreateForExtension(const QString& AExtension);
    // An empty picture of the registered class named AClassName; nullptr when none is.
    static std::unique_ptr<TGraphic> CreateForClassName(const QString& AClassName);

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

// What TBitmap and TPngImage share: the pixels in a QImage, drawn scaled; a new size keeps the top-left
// pixels (new ones zero) and raises ERangeError when negative. A size with a width or height of 0 holds no
// pixels and keeps the other side (a new picture's Width set before its Height).
class TImageGraphic : public TGraphic {
public:
    bool Empty() const override { return FImage.isNull(); }
    int Width() const override { return FImage.isNull() ? FEmptySize.width() : FImage.width(); }
    int Height() const override { return FImage.isNull() ? FEmptySize.height() : FImage.height(); }
    void SetWidth(int Value) override { SetSize(Value, Height()); }
    void SetHeight(int Value) override { SetSize(Width(), Value); }
    void SetSize(int AWidth, int AHeight);
    void Draw(QPainter& Canvas, const QRect& Rect) const override;

    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& Value)
    {
        FImage = Value;
        FEmptySize = QSize(0, 0);
    }
    // Source's pixels and size.
    void CopyImage(const TImageGraphic& Source)
    {
        FImage = Source.FImage;
        FEmptySize = Source.FEmptySize;
    }

protected:
    // EmptyFormat: the pixels of an empty picture that gets a size.
    explicit TImageGraphic(QImage::Format EmptyFormat) : FEmptyFormat(EmptyFormat) {}
    QImage FImage;

private:
    QImage::Format FEmptyFormat;
    QSize FEmptySize{0, 0}; // the size while FImage holds no pixels
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// A bitmap: its pixels in a QImage. 24-bit is QImage's RGB888 or BGR888, 32-bit ARGB32, RGB32 or RGBA8888,
// 16-bit RGB16, 15-bit RGB555, 8-bit Indexed8, 1-bit Mono; any other QImage format is pfCustom. Streams and
// files hold Windows bitmaps (BMP).
class TBitmap : public TImageGraphic {
public:
    TBitmap() : TImageGraphic(QImage::Format_RGB888) {}
    static QString StaticClassName() { return QStringLiteral("TBitmap"); }
    QString ClassName() const override { return StaticClassName(); }

    TPixelFormat PixelFormat() const;
    // Converts the pixels (24-bit: RGB888, 32-bit: ARGB32; pf4bit and pf8bit: Indexed8, pfDevice: RGB32).
    // pfCustom changes nothing.
    void SetPixelFormat(TPixelFormat Value);
    // Draw leaves out the transparent colour: the bottom-left pixel's (tmAuto) or TransparentColor's
    // (tmFixed); the alpha of 32-bit pixels counts either way.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value) { FTransparentMode = Value; }
    QRgb TransparentColor() const;
    void SetTransparentColor(QRgb Value);

    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) const override;
    void Draw(QPainter& Canvas, const QRect& Rect) const override;
    // From a TBitmap: its pixels and transparency; from another picture: what that one's AssignTo gives.
    void Assign(const TGraphic* Source) override;
    void AssignTo(TGraphic* Dest) const override;

private:
    bool FTransparent = false;
    TTransparentMode FTransparentMode = tmAuto;
    QRgb FTransparentColor = 0;
};

namespace ui {
// Reads a whole stream from its current position into an image of Format ("PNG", "BMP"); raises
// EInvalidGraphic "<what> image is not valid" when it is none.
QImage readImage(QIODevice& Stream, const char* Format, const QString& What);
// Writes the image in Format; raises EWriteError when that fails.
void writeImage(QIODevice& Stream, const QImage& Image, const char* Format);
} // namespace ui
