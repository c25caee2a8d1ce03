#include "Codec.WebP.h"

#include "PngImage.h"
#include "WebPLibrary.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qint64 kMaxPixelBytes = qint64(1) << 31; // 2 GiB

[[noreturn]] void rangeError()
{
    throw ERangeError(QStringLiteral("Range check error"));
}

[[noreturn]] void unsupportedColorSpace()
{
    throw EInvalidGraphic(QStringLiteral("Unsupported colorspace."));
}

int pixelSizeOf(WEBP_CSP_MODE Mode, int Current)
{
    switch (Mode) {
    case MODE_RGB:
    case MODE_BGR: return 3;
    case MODE_RGBA:
    case MODE_BGRA: return 4;
    default: return Current;
    }
}

// Zero-filled memory for Width × Height pixels of PixelSize bytes; nullptr for an empty block.
quint8* allocatePixels(int Width, int Height, int PixelSize)
{
    if (Width < 0 || Height < 0)
        rangeError();
    const qint64 bytes = qint64(Width) * Height * PixelSize;
    if (bytes > kMaxPixelBytes)
        rangeError();
    if (bytes == 0)
        return nullptr;
    auto* data = static_cast<quint8*>(std::calloc(size_t(bytes), 1));
    if (!data)
        throw std::bad_alloc();
    return data;
}

// The libwebp layout of a colour space; raises for one libwebp's calls do not take.
qo::webp::Layout layoutOf(WEBP_CSP_MODE Mode)
{
    switch (Mode) {
    case MODE_RGB: return qo::webp::Layout::RGB;
    case MODE_RGBA: return qo::webp::Layout::RGBA;
    case MODE_BGR: return qo::webp::Layout::BGR;
    case MODE_BGRA: return qo::webp::Layout::BGRA;
    default: unsupportedColorSpace();
    }
}

// One row of a 24- or 32-bit image as B,G,R(,A) bytes.
void bgrRowOf(const QImage& Image, int Y, quint8* Out)
{
    const uchar* in = Image.constScanLine(Y);
    const int width = Image.width();
    switch (Image.format()) {
    case QImage::Format_BGR888: std::memcpy(Out, in, size_t(width) * 3); return;
    case QImage::Format_RGB888:
        for (int x = 0; x < width; ++x, in += 3, Out += 3) {
            Out[0] = in[2];
            Out[1] = in[1];
            Out[2] = in[0];
        }
        return;
    case QImage::Format_RGBA8888:
        for (int x = 0; x < width; ++x, in += 4, Out += 4) {
            Out[0] = in[2];
            Out[1] = in[1];
            Out[2] = in[0];
            Out[3] = in[3];
        }
        return;
    default: { // ARGB32 and RGB32 (whose alpha is 255)
        const bool opaque = Image.format() == QImage::Format_RGB32;
        const auto* pixels = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < width; ++x, Out += 4) {
            Out[0] = quint8(qBlue(pixels[x]));
            Out[1] = quint8(qGreen(pixels[x]));
            Out[2] = quint8(qRed(pixels[x]));
            Out[3] = opaque ? 255 : quint8(qAlpha(pixels[x]));
        }
        return;
    }
    }
}

} // namespace

TWebPImage::TWebPImage() = default;

TWebPImage::~TWebPImage()
{
    FreeData();
}

std::unique_ptr<TWebPImage> TWebPImage::CreateBlank(int AWidth, int AHeight)
{
    auto image = std::make_unique<TWebPImage>();
    image->SetData(image->Allocate(AWidth, AHeight), AWidth, AHeight, false);
    return image;
}

void TWebPImage::FreeData()
{
    if (FData) {
        if (FLibMem)
            qo::webp::freeMemory(FData);
        else
            std::free(FData);
    }
    FData = nullptr;
    FLibMem = false;
}

void TWebPImage::SetData(quint8* Data, int Width, int Height, bool LibMem)
{
    FreeData();
    FData = Data;
    FWidth = Width;
    FHeight = Height;
    FLibMem = Data && LibMem;
}

quint8* TWebPImage::Allocate(int Width, int Height) const
{
    return allocatePixels(Width, Height, FPixelByteSize);
}

void TWebPImage::CheckBgrColorSpace() const
{
    if (FColorSpace != MODE_BGR && FColorSpace != MODE_BGRA)
        unsupportedColorSpace();
}

void TWebPImage::SetQuality(float Value)
{
    FQuality = std::clamp(Value, 0.0f, 100.0f);
}

void TWebPImage::SetColorSpace(WEBP_CSP_MODE Value)
{
    const int size = pixelSizeOf(Value, FPixelByteSize);
    if (FData && size != FPixelByteSize) {
        quint8* data = allocatePixels(FWidth, FHeight, size);
        const qint64 pixels = qint64(FWidth) * FHeight;
        for (qint64 i = 0; i < pixels; ++i) {
            std::memcpy(data + i * size, FData + i * FPixelByteSize, 3);
            if (size == 4)
                data[i * size + 3] = 255;
        }
        SetData(data, FWidth, FHeight, false);
    }
    FColorSpace = Value;
    FPixelByteSize = size;
}

void TWebPImage::SetWidth(int Value)
{
    quint8* data = allocatePixels(Value, FHeight, FPixelByteSize);
    if (data && FData) {
        const size_t kept = size_t(std::min(Value, FWidth)) * FPixelByteSize;
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(data + size_t(y) * Value * FPixelByteSize, FData + size_t(y) * FWidth * FPixelByteSize, kept);
    }
    SetData(data, Value, FHeight, false);
}

void TWebPImage::SetHeight(int Value)
{
    quint8* data = allocatePixels(FWidth, Value, FPixelByteSize);
    if (data && FData)
        std::memcpy(data, FData, size_t(FWidth) * std::min(Value, FHeight) * FPixelByteSize);
    SetData(data, FWidth, Value, false);
}

void TWebPImage::LoadFromStream(QIODevice& Stream)
{
    const qo::webp::Layout order = layoutOf(FColorSpace);
    if (!Stream.isSequential())
        Stream.seek(0);
    const QByteArray bytes = Stream.readAll();
    if (bytes.isEmpty())
        rangeError();
    int width = 0, height = 0;
    // The size from the header first: a picture beyond the program's picture limit (the one every picture
    // read through Qt has) is refused before libwebp allocates it.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (qo::webp::getInfo(bytes, width, height) && limit > 0 && qint64(width) * height * FPixelByteSize > limit)
        throw EInvalidGraphic(QStringLiteral("The WebP picture of %1 × %2 pixels is larger than the picture limit of %3 MB")
                                  .arg(width)
                                  .arg(height)
                                  .arg(QImageReader::allocationLimit()));
    FreeData();
    quint8* pixels = qo::webp::decode(order, bytes, width, height);
    if (pixels)
        SetData(pixels, width, height, true);
    else
        SetData(nullptr, 0, 0, false);
}

void TWebPImage::SaveToStream(QIODevice& Stream) const
{
    const qo::webp::Layout order = layoutOf(FColorSpace);
    if (Empty())
        return;
    const int stride = FWidth * FPixelByteSize;
    const QByteArray bytes = FLossless ? qo::webp::encodeLossless(order, FData, FWidth, FHeight, stride)
                                       : qo::webp::encodeLossy(order, FData, FWidth, FHeight, stride, FQuality);
    if (bytes.isEmpty())
        throw EInvalidGraphicOperation(QStringLiteral("The picture cannot be encoded as WebP (%1 × %2 pixels)").arg(FWidth).arg(FHeight));
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TWebPImage::Draw(QPainter& Canvas, const QRect& Rect) const
{
    if (!Empty())
        ScanCreatePNG()->Draw(Canvas, Rect);
}

void TWebPImage::Assign(const TGraphic* Source)
{
    if (auto* webp = dynamic_cast<const TWebPImage*>(Source)) {
        if (webp == this)
            return;
        quint8* data = webp->FData ? allocatePixels(webp->FWidth, webp->FHeight, webp->FPixelByteSize) : nullptr;
        if (data)
            std::memcpy(data, webp->FData, size_t(webp->FWidth) * webp->FHeight * webp->FPixelByteSize);
        FColorSpace = webp->FColorSpace;
        FPixelByteSize = webp->FPixelByteSize;
        FQuality = webp->FQuality;
        SetData(data, data ? webp->FWidth : 0, data ? webp->FHeight : 0, false);
        return;
    }
    TBitmap bitmap;
    bitmap.Assign(Source);
    WEBP_CSP_MODE mode;
    switch (bitmap.PixelFormat()) {
    case pf24bit: mode = MODE_BGR; break;
    case pf32bit:
        mode = MODE_BGRA;
        bitmap.SetTransparent(true);
        bitmap.SetTransparentMode(tmAuto);
        break;
    default:
        if (bitmap.Empty()) {
            SetData(nullptr, 0, 0, false);
            return;
        }
        throw EInvalidGraphic(QStringLiteral("Pixel format not supported."));
    }
    const int size = pixelSizeOf(mode, FPixelByteSize);
    quint8* data = allocatePixels(bitmap.Width(), bitmap.Height(), size);
    for (int y = 0; data && y < bitmap.Height(); ++y)
        bgrRowOf(bitmap.Image(), y, data + size_t(y) * bitmap.Width() * size);
    FColorSpace = mode;
    FPixelByteSize = size;
    SetData(data, bitmap.Width(), bitmap.Height(), false);
}

void TWebPImage::AssignTo(TGraphic* Dest) const
{
    if (auto* webp = dynamic_cast<TWebPImage*>(Dest)) {
        webp->Assign(this);
        return;
    }
    if (auto* png = dynamic_cast<TPngImage*>(Dest)) {
        png->Assign(ScanCreatePNG().get());
        return;
    }
    const std::unique_ptr<TBitmap> bitmap = ScanCreateBitmap();
    Dest->Assign(bitmap.get());
}

namespace {

// The picture's pixels (B,G,R or B,G,R,A) as an RGB888 or ARGB32 image.
QImage imageOf(const quint8* Data, int Width, int Height, bool Alpha)
{
    QImage image(Width, Height, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (image.isNull())
        throw EInvalidGraphicOperation(QStringLiteral("Out of system resources"));
    const int size = Alpha ? 4 : 3;
    for (int y = 0; y < Height; ++y) {
        const quint8* in = Data + size_t(y) * Width * size;
        uchar* out = image.scanLine(y);
        for (int x = 0; x < Width; ++x, in += size) {
            if (Alpha) {
                reinterpret_cast<QRgb*>(out)[x] = qRgba(in[2], in[1], in[0], in[3]);
            } else {
                out[x * 3] = in[2];
                out[x * 3 + 1] = in[1];
                out[x * 3 + 2] = in[0];
            }
        }
    }
    return image;
}

} // namespace

std::unique_ptr<TBitmap> TWebPImage::ScanCreateBitmap() const
{
    CheckBgrColorSpace();
    auto bitmap = std::make_unique<TBitmap>();
    const bool alpha = FColorSpace == MODE_BGRA;
    if (alpha) {
        bitmap->SetTransparent(true);
        bitmap->SetTransparentMode(tmAuto);
    }
    if (!Empty())
        bitmap->SetImage(imageOf(FData, FWidth, FHeight, alpha));
    else
        bitmap->SetPixelFormat(alpha ? pf32bit : pf24bit);
    return bitmap;
}

std::unique_ptr<TPngImage> TWebPImage::ScanCreatePNG() const
{
    auto png = std::make_unique<TPngImage>();
    if (Empty() || FWidth == 0 || FHeight == 0)
        return png;
    CheckBgrColorSpace();
    png->SetImage(imageOf(FData, FWidth, FHeight, FColorSpace == MODE_BGRA));
    return png;
}

void TWebPImage::LoadFromClipboardFormat(quint16, quintptr, quintptr)
{
    throw EInvalidGraphicOperation(QStringLiteral("Not supported."));
}

void TWebPImage::SaveToClipboardFormat(quint16&, quintptr&, quintptr&) const
{
    throw EInvalidGraphicOperation(QStringLiteral("Not supported."));
}

namespace qo {

void registerWebPImage()
{
    TPicture::RegisterFileFormat(QStringLiteral("webp"), QStringLiteral("Web Picture"), GraphicClassOf<TWebPImage>());
}

void unregisterWebPImage()
{
    TPicture::UnregisterGraphicClass(TWebPImage::StaticClassName());
}

} // namespace qo
