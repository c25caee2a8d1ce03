#include "Graphic.h"

#include "AtomicFile.h"
#include "PngImage.h"
#include "Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRect>
#include <mutex>

// --- TGraphic ---

void TGraphic::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    LoadFromStream(f);
}

void TGraphic::SaveToFile(const QString& FileName) const
{
    rtl::saveFileAtomically(FileName, [this](QIODevice& device) { SaveToStream(device); });
}

void TGraphic::Assign(const TGraphic* Source)
{
    if (!Source)
        throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(ClassName()));
    Source->AssignTo(this);
}

void TGraphic::AssignTo(TGraphic* Dest) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), Dest ? Dest->ClassName() : QStringLiteral("nil")));
}

// --- the registry ---

namespace {

struct GraphicRegistry {
    std::mutex lock;
    QList<TPictureFileFormat> formats;
};

GraphicRegistry& graphicRegistry()
{
    static GraphicRegistry r;
    static std::once_flag defaults;
    std::call_once(defaults, [] {
        r.formats.append({QStringLiteral("bmp"), QStringLiteral("Bitmaps"), GraphicClassOf<TBitmap>()});
        r.formats.append({QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), GraphicClassOf<TPngImage>()});
        r.formats.append({QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), GraphicClassOf<TJPEGImage>()});
        r.formats.append({QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), GraphicClassOf<TJPEGImage>()});
        r.formats.append({QStringLiteral("gif"), QStringLiteral("GIF Image"), GraphicClassOf<TGIFImage>()});
        r.formats.append({QStringLiteral("ico"), QStringLiteral("Icons"), GraphicClassOf<TIcon>()});
    });
    return r;
}

QString extensionKey(const QString& Extension)
{
    return (Extension.startsWith(u'.') ? Extension.mid(1) : Extension).toLower();
}

} // namespace

void TPicture::RegisterFileFormat(const QString& AExtension, const QString& ADescription, const TGraphicClass& AGraphicClass)
{
    GraphicRegistry& r = graphicRegistry();
    std::lock_guard guard(r.lock);
    const QString key = extensionKey(AExtension);
    for (TPictureFileFormat& f : r.formats) {
        if (f.Extension == key) {
            f = {key, ADescription, AGraphicClass};
            return;
        }
    }
    r.formats.append({key, ADescription, AGraphicClass});
}

void TPicture::UnregisterGraphicClass(const QString& AClassName)
{
    GraphicRegistry& r = graphicRegistry();
    std::lock_guard guard(r.lock);
    r.formats.removeIf([&](const TPictureFileFormat& f) { return f.GraphicClass.ClassName == AClassName; });
}

QList<TPictureFileFormat> TPicture::FileFormats()
{
    GraphicRegistry& r = graphicRegistry();
    std::lock_guard guard(r.lock);
    return r.formats;
}

std::unique_ptr<TGraphic> TPicture::CreateForExtension(const QString& AExtension)
{
    const QString key = extensionKey(AExtension);
    for (const TPictureFileFormat& f : FileFormats())
        if (f.Extension == key)
            return f.GraphicClass.Create();
    return nullptr;
}

std::unique_ptr<TGraphic> TPicture::CreateForClassName(const QString& AClassName)
{
    for (const TPictureFileFormat& f : FileFormats())
        if (f.GraphicClass.ClassName.compare(AClassName, Qt::CaseInsensitive) == 0)
            return f.GraphicClass.Create();
    return nullptr;
}

// --- TPicture as a holder ---

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}

void TPicture::SetGraphic(const TGraphic* Value)
{
    if (!Value) {
        TakeGraphic(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> copy = CreateForClassName(Value->ClassName());
    if (!copy)
        copy = std::make_unique<TBitmap>();
    copy->Assign(Value);
    TakeGraphic(std::move(copy));
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> Value)
{
    FGraphic = std::move(Value);
    Changed();
}

void TPicture::LoadFromFile(const QString& FileName)
{
    const QString suffix = QFileInfo(FileName).suffix();
    std::unique_ptr<TGraphic> graphic = CreateForExtension(suffix);
    if (!graphic)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(suffix));
    graphic->LoadFromFile(FileName);
    TakeGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const QString& FileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

// --- TImageGraphic ---

void TImageGraphic::SetSize(int AWidth, int AHeight)
{
    if (AWidth < 0 || AHeight < 0)
        throw ERangeError(QStringLiteral("Range check error"));
    if (AWidth == Width() && AHeight == Height())
        return;
    QImage sized;
    if (FImage.isNull()) {
        sized = QImage(AWidth, AHeight, FEmptyFormat);
        sized.fill(0);
    } else {
        sized = FImage.copy(0, 0, AWidth, AHeight); // what lies outside the old picture is 0
    }
    if (AWidth > 0 && AHeight > 0 && sized.isNull())
        throw EInvalidGraphicOperation(QStringLiteral("Out of system resources"));
    FImage = sized;
    FEmptySize = sized.isNull() ? QSize(AWidth, AHeight) : QSize(0, 0);
}

void TImageGraphic::Draw(QPainter& Canvas, const QRect& Rect) const
{
    if (!FImage.isNull())
        Canvas.drawImage(Rect, FImage);
}

// --- TBitmap ---

TPixelFormat TBitmap::PixelFormat() const
{
    switch (FImage.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return pf1bit;
    case QImage::Format_Indexed8: return pf8bit;
    case QImage::Format_RGB555: return pf15bit;
    case QImage::Format_RGB16: return pf16bit;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return pf24bit;
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_RGBA8888: return pf32bit;
    case QImage::Format_Invalid: return pfDevice;
    default: return pfCustom;
    }
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    QImage::Format format;
    switch (Value) {
    case pfDevice: format = QImage::Format_RGB32; break;
    case pf1bit: format = QImage::Format_Mono; break;
    case pf4bit:
    case pf8bit: format = QImage::Format_Indexed8; break;
    case pf15bit: format = QImage::Format_RGB555; break;
    case pf16bit: format = QImage::Format_RGB16; break;
    case pf24bit: format = QImage::Format_RGB888; break;
    case pf32bit: format = QImage::Format_ARGB32; break;
    default: return;
    }
    if (PixelFormat() == Value && Value != pf4bit)
        return;
    if (FImage.isNull()) {
        FImage = QImage(0, 0, format);
        return;
    }
    FImage = FImage.convertToFormat(format);
}

QRgb TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed || FImage.isNull())
        return FTransparentColor;
    return FImage.pixel(0, FImage.height() - 1);
}

void TBitmap::SetTransparentColor(QRgb Value)
{
    FTransparentColor = Value;
    FTransparentMode = tmFixed;
}

void TBitmap::LoadFromStream(QIODevice& Stream)
{
    FImage = ui::readImage(Stream, "BMP", QStringLiteral("Bitmap"));
}

void TBitmap::SaveToStream(QIODevice& Stream) const
{
    ui::writeImage(Stream, FImage, "BMP");
}

void TBitmap::Draw(QPainter& Canvas, const QRect& Rect) const
{
    if (FImage.isNull() || !FTransparent) {
        TImageGraphic::Draw(Canvas, Rect);
        return;
    }
    QImage masked = FImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = TransparentColor() | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    Canvas.drawImage(Rect, masked);
}

void TBitmap::Assign(const TGraphic* Source)
{
    if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        CopyImage(*bitmap);
        FTransparent = bitmap->FTransparent;
        FTransparentMode = bitmap->FTransparentMode;
        FTransparentColor = bitmap->FTransparentColor;
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::AssignTo(TGraphic* Dest) const
{
    if (auto* png = dynamic_cast<TPngImage*>(Dest)) {
        png->Assign(this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->Assign(this);
        return;
    }
    TGraphic::AssignTo(Dest);
}

// --- helpers ---

namespace ui {

QImage readImage(QIODevice& Stream, const char* Format, const QString& What)
{
    QByteArray bytes = Stream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false); // Qt would otherwise read another format when Format's reader refuses
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("%1 image is not valid").arg(What));
    return image;
}

void writeImage(QIODevice& Stream, const QImage& Image, const char* Format)
{
    QImageWriter writer(&Stream, Format);
    if (!writer.write(Image))
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(writer.errorString()));
}

} // namespace ui
