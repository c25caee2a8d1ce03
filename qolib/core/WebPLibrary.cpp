#include "WebPLibrary.h"

#include <webp/decode.h>
#include <webp/encode.h>

namespace qo::webp {

bool getInfo(const QByteArray& Data, int& Width, int& Height)
{
    return WebPGetInfo(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()), &Width, &Height) != 0;
}

quint8* decode(Layout Order, const QByteArray& Data, int& Width, int& Height)
{
    const auto* in = reinterpret_cast<const uint8_t*>(Data.constData());
    const size_t size = size_t(Data.size());
    switch (Order) {
    case Layout::RGB: return WebPDecodeRGB(in, size, &Width, &Height);
    case Layout::RGBA: return WebPDecodeRGBA(in, size, &Width, &Height);
    case Layout::BGR: return WebPDecodeBGR(in, size, &Width, &Height);
    case Layout::BGRA: return WebPDecodeBGRA(in, size, &Width, &Height);
    }
    return nullptr;
}

QByteArray encodeLossless(Layout Order, const quint8* Pixels, int Width, int Height, int Stride)
{
    // libwebp's advanced interface: its simple lossless calls zero the colour of fully transparent pixels.
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 70.0f) || !WebPPictureInit(&picture))
        return {};
    config.lossless = 1;
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = Width;
    picture.height = Height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    int imported = 0;
    switch (Order) {
    case Layout::RGB: imported = WebPPictureImportRGB(&picture, Pixels, Stride); break;
    case Layout::RGBA: imported = WebPPictureImportRGBA(&picture, Pixels, Stride); break;
    case Layout::BGR: imported = WebPPictureImportBGR(&picture, Pixels, Stride); break;
    case Layout::BGRA: imported = WebPPictureImportBGRA(&picture, Pixels, Stride); break;
    }
    const bool ok = imported && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    QByteArray bytes = ok ? QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size)) : QByteArray();
    WebPMemoryWriterClear(&writer);
    return bytes;
}

QByteArray encodeLossy(Layout Order, const quint8* Pixels, int Width, int Height, int Stride, float Quality)
{
    uint8_t* output = nullptr;
    size_t size = 0;
    switch (Order) {
    case Layout::RGB: size = WebPEncodeRGB(Pixels, Width, Height, Stride, Quality, &output); break;
    case Layout::RGBA: size = WebPEncodeRGBA(Pixels, Width, Height, Stride, Quality, &output); break;
    case Layout::BGR: size = WebPEncodeBGR(Pixels, Width, Height, Stride, Quality, &output); break;
    case Layout::BGRA: size = WebPEncodeBGRA(Pixels, Width, Height, Stride, Quality, &output); break;
    }
    QByteArray bytes = size > 0 ? QByteArray(reinterpret_cast<const char*>(output), qsizetype(size)) : QByteArray();
    if (output)
        WebPFree(output);
    return bytes;
}

void freeMemory(void* Memory)
{
    WebPFree(Memory);
}

} // namespace qo::webp
