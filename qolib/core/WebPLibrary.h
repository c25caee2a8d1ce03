#pragma once
// The few libwebp calls TWebPImage needs, behind names of our own (libwebp's own WEBP_CSP_MODE and
// MODE_... names are those of Codec.WebP.h too, so the two headers never meet). Safe from any thread.

#include <QByteArray>
#include <QtGlobal>

namespace qo::webp {

// Byte orders of the pixels, 3 or 4 bytes each, rows without gaps.
enum class Layout { RGB, RGBA, BGR, BGRA };

// The picture's size from its header, without decoding; false when Data is no WebP picture.
bool getInfo(const QByteArray& Data, int& Width, int& Height);
// The decoded pixels and their size; nullptr when libwebp cannot decode Data. The pixels belong to
// libwebp: release them with freeMemory.
quint8* decode(Layout Order, const QByteArray& Data, int& Width, int& Height);
// The encoded picture; empty when libwebp cannot encode it. Lossless keeps every pixel exactly, the colour
// of fully transparent ones too (libwebp's "exact").
QByteArray encodeLossless(Layout Order, const quint8* Pixels, int Width, int Height, int Stride);
QByteArray encodeLossy(Layout Order, const quint8* Pixels, int Width, int Height, int Stride, float Quality);
// Releases memory that libwebp handed out.
void freeMemory(void* Memory);

} // namespace qo::webp
