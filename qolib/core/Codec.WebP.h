#pragma once
// TWebPImage: a WebP picture held as raw pixel rows (top row first, rows without gaps) in the byte order of
// its colour space, loaded and saved through libwebp, turned into bitmaps and PNG images, and drawn through
// a PNG copy. The helper unit's start registers it for the extension "webp" ("Web Picture").
//
// Errors: colour spaces an operation cannot handle raise EInvalidGraphic "Unsupported colorspace.", bitmaps
// other than 24 and 32 bits "Pixel format not supported."; a negative size, a pixel block above 2 GiB and
// an empty stream raise ERangeError and leave the picture as it was; a picture whose header gives more pixel
// bytes than the program's picture limit (QImageReader::allocationLimit, 128 MB unless the program sets it)
// raises EInvalidGraphic before it is decoded and leaves the picture as it was; data that libwebp cannot
// decode leaves the picture empty. A picture is for one thread at a time.

#include "Graphic.h"

#include <QtGlobal>

class TPngImage;

enum WEBP_CSP_MODE { MODE_RGB, MODE_RGBA, MODE_BGR, MODE_BGRA, MODE_YUV };

class TWebPImage : public TGraphic {
public:
    // Empty; quality 85, lossy, MODE_BGRA (4 bytes a pixel).
    TWebPImage();
    ~TWebPImage() override;
    // As the constructor, then a zero-filled picture of that size.
    static std::unique_ptr<TWebPImage> CreateBlank(int AWidth, int AHeight);
    static QString StaticClassName() { return QStringLiteral("TWebPImage"); }
    QString ClassName() const override { return StaticClassName(); }

    float Quality() const { return FQuality; }
    // Kept within 0 to 100.
    void SetQuality(float Value);
    WEBP_CSP_MODE ColorSpace() const { return FColorSpace; }
    // Names the byte order of the pixels. Pixels already held keep their bytes; when the pixel size
    // changes (3 and 4 bytes) each pixel keeps its first three bytes and gains an alpha of 255 or loses
    // its fourth byte.
    void SetColorSpace(WEBP_CSP_MODE Value);
    bool Lossless() const { return FLossless; }
    void SetLossless(bool Value) { FLossless = Value; }
    int PixelByteSize() const { return FPixelByteSize; }
    // The pixel rows, Width × PixelByteSize bytes each; nullptr when empty.
    const quint8* Data() const { return FData; }
    quint8* Data() { return FData; }
    // True while the pixels belong to libwebp (they came from decoding).
    bool LibMem() const { return FLibMem; }

    bool Empty() const override { return FData == nullptr; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // New zero-filled rows; of each old row as many bytes as fit are kept.
    void SetWidth(int Value) override;
    // A new zero-filled block; the old block's first bytes, as many as fit, are kept.
    void SetHeight(int Value) override;

    // Reads the whole stream from its start and decodes it in the colour space's layout.
    void LoadFromStream(QIODevice& Stream) override;
    // Encodes the pixels (lossless keeps every pixel exactly, also the colour of fully transparent ones;
    // lossy with Quality) and writes them; nothing for an empty picture. Raises EInvalidGraphicOperation
    // when libwebp cannot encode the picture (larger than 16383 pixels a side).
    void SaveToStream(QIODevice& Stream) const override;
    // Nothing for an empty picture; else a ScanCreatePNG copy stretched into Rect.
    void Draw(QPainter& Canvas, const QRect& Rect) const override;
    // From a TWebPImage: its size, colour space, quality and pixels (not its lossless flag). From any other
    // picture: through a TBitmap; 24 bits give MODE_BGR, 32 bits MODE_BGRA.
    void Assign(const TGraphic* Source) override;
    // To a TWebPImage: that one copies this; to a PNG image: a ScanCreatePNG copy; else a ScanCreateBitmap copy.
    void AssignTo(TGraphic* Dest) const override;
    // A 24-bit (MODE_BGR) or 32-bit transparent (MODE_BGRA) bitmap with the picture's colours.
    std::unique_ptr<TBitmap> ScanCreateBitmap() const;
    // A PNG image with the picture's colours: truecolour (MODE_BGR) or truecolour with alpha (MODE_BGRA), 8 bits
    // a channel; empty for an empty picture.
    std::unique_ptr<TPngImage> ScanCreatePNG() const;
    // Raise EInvalidGraphicOperation "Not supported.".
    void LoadFromClipboardFormat(quint16 AFormat, quintptr AData, quintptr APalette);
    void SaveToClipboardFormat(quint16& AFormat, quintptr& AData, quintptr& APalette) const;

private:
    void FreeData();
    // Takes Data (own memory, or libwebp's with LibMem) as the picture's pixels.
    void SetData(quint8* Data, int Width, int Height, bool LibMem);
    // Raises unless the colour space is BGR or BGRA (the ones bitmaps and PNG images take).
    void CheckBgrColorSpace() const;
    // Zero-filled own memory for Width × Height pixels; ERangeError for a negative size or above 2 GiB.
    quint8* Allocate(int Width, int Height) const;

    quint8* FData = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    float FQuality = 85.0f;
    WEBP_CSP_MODE FColorSpace = MODE_BGRA;
    int FPixelByteSize = 4;
    bool FLibMem = false;
    bool FLossless = false;
};

namespace qo {
// The unit's start and end: "webp" with "Web Picture" in the registry of picture formats, and out again.
void registerWebPImage();
void unregisterWebPImage();
} // namespace qo
