// TWebPImage::LoadFromStream over any bytes, in each colour space; a picture that loads is turned into a
// PNG image and a bitmap (where its colour space allows) and saved again, lossless or lossy.
//
// Input: an options byte (bits 0 and 1: the colour space, RGB, RGBA, BGR or BGRA; bit 2: save lossless),
// then the bytes. Pictures above 4 million pixels are left out: decoding them is slow, not faulty.

#include "FuzzSupport.h"

#include "Codec.WebP.h"
#include "Exceptions.h"
#include "PngImage.h"
#include "WebPLibrary.h"

#include <QBuffer>

namespace {

constexpr size_t kMaxInput = 65536;
constexpr qint64 kMaxPixels = 4 * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    QByteArray bytes = in.rest();
    int width = 0, height = 0;
    if (qo::webp::getInfo(bytes, width, height) && qint64(width) * height > kMaxPixels)
        return 0;
    try {
        TWebPImage picture;
        picture.SetColorSpace(WEBP_CSP_MODE(options & 3));
        picture.SetLossless(options & 4);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        picture.LoadFromStream(source);
        if (picture.Empty())
            return 0;
        if (picture.ColorSpace() == MODE_BGR || picture.ColorSpace() == MODE_BGRA) {
            (void)picture.ScanCreatePNG();
            TBitmap bitmap;
            picture.AssignTo(&bitmap);
        }
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        picture.SaveToStream(target);
    } catch (const Exception&) {
        // an error of the picture's own is a result
    }
    return 0;
}
