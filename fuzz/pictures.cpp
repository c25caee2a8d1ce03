// The general component's picture readers over any bytes: GetFileHeader on a file holding them, and
// GraphicFromStream (JPEG, icon, GIF, PNG, bitmap and WebP in turn); a picture that loads is drawn once.
//
// Input: the bytes. Pictures above 4 million pixels are left out: Qt refuses or decodes them slowly, not
// faultily.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "Graphic.h"
#include "QoGenelFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr size_t kMaxInput = 65536;
constexpr qint64 kMaxPixels = 4 * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)qo::GetFileHeader(fuzz::writeWorkFile(QStringLiteral("header.bin"), bytes));
        QBuffer sizeProbe(&bytes);
        sizeProbe.open(QIODevice::ReadOnly);
        const QSize announced = QImageReader(&sizeProbe).size();
        if (qint64(announced.width()) * announced.height() > kMaxPixels)
            return 0;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        const std::unique_ptr<TGraphic> graphic = qo::GraphicFromStream(stream);
        if (!graphic || qint64(graphic->Width()) * graphic->Height() > kMaxPixels)
            return 0;
        QImage canvas(16, 16, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        graphic->Draw(painter, canvas.rect());
    } catch (const Exception&) {
        // an unreadable picture is a result
    }
    return 0;
}
