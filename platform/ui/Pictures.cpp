#include "Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

// --- TQtImageGraphic ---

void TQtImageGraphic::LoadFromStream(QIODevice& Stream)
{
    FImage = ui::readImage(Stream, FFormat, QString::fromLatin1(FWhat));
}

void TQtImageGraphic::SaveToStream(QIODevice& Stream) const
{
    ui::writeImage(Stream, FImage, FFormat);
}

void TQtImageGraphic::Assign(const TGraphic* Source)
{
    if (auto* image = dynamic_cast<const TImageGraphic*>(Source)) {
        CopyImage(*image);
        return;
    }
    if (Source && !Source->Empty()) {
        // Any other picture knows how to become a bitmap.
        TBitmap bitmap;
        bitmap.Assign(Source);
        FImage = bitmap.Image();
        return;
    }
    TGraphic::Assign(Source);
}

void TQtImageGraphic::AssignTo(TGraphic* Dest) const
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->SetImage(FImage.isNull() ? QImage()
                         : FImage.hasAlphaChannel() ? FImage.convertToFormat(QImage::Format_ARGB32)
                                                    : FImage.convertToFormat(QImage::Format_RGB888));
        return;
    }
    if (auto* image = dynamic_cast<TImageGraphic*>(Dest)) {
        image->SetImage(FImage);
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::SaveToStream(QIODevice& Stream) const
{
    QImageWriter writer(&Stream, "JPEG");
    writer.setQuality(FQuality);
    writer.setProgressiveScanWrite(FProgressive);
    if (!writer.write(FImage))
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(writer.errorString()));
}

void TGIFImage::SaveToStream(QIODevice&) const
{
    throw EInvalidGraphicOperation(QStringLiteral("GIF pictures cannot be saved"));
}

void TBitmap32::LoadFromStream(QIODevice& Stream)
{
    QByteArray bytes = Stream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    FImage = image.convertToFormat(QImage::Format_ARGB32);
}

namespace {

// Size shrunk (never enlarged) to fit Bounds with its shape kept.
QSize shrunkToFit(QSize Size, const QSize& Bounds)
{
    if (Size.width() > Bounds.width() || Size.height() > Bounds.height())
        Size.scale(Bounds, Qt::KeepAspectRatio);
    return Size;
}

QRect centredIn(const QSize& Size, const QRect& Client)
{
    return QRect(Client.left() + (Client.width() - Size.width()) / 2, Client.top() + (Client.height() - Size.height()) / 2,
                 Size.width(), Size.height());
}

} // namespace

// --- TImage ---

TImage::TImage(QWidget* AParent) : QWidget(AParent)
{
    FPicture.OnChange = [this] { update(); };
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    update();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    update();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    update();
}

QRect TImage::DestRect() const
{
    const TGraphic* graphic = FPicture.Graphic();
    if (!graphic || graphic->Empty())
        return {};
    const QSize picture(graphic->Width(), graphic->Height());
    QSize size = picture;
    if (FStretch) {
        size = rect().size();
        if (FProportional)
            size = picture.scaled(rect().size(), Qt::KeepAspectRatio);
    } else if (FProportional) {
        size = shrunkToFit(picture, rect().size());
    }
    if (FCenter)
        return centredIn(size, rect());
    return QRect(QPoint(0, 0), size);
}

void TImage::paintEvent(QPaintEvent*)
{
    const TGraphic* graphic = FPicture.Graphic();
    if (!graphic || graphic->Empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    graphic->Draw(painter, DestRect());
}

// --- TImage32 ---

TImage32::TImage32(QWidget* AParent) : QWidget(AParent) {}

void TImage32::SetResamplerClassName(const QString& Value)
{
    FResampler = Value;
    update();
}

void TImage32::SetScaleMode(TScaleMode Value)
{
    FScaleMode = Value;
    update();
}

void TImage32::SetScale(double Value)
{
    FScale = Value > 0 ? Value : 1.0;
    update();
}

QRect TImage32::DestRect() const
{
    if (FBitmap.Empty())
        return {};
    const QSize picture(FBitmap.Width(), FBitmap.Height());
    switch (FScaleMode) {
    case smStretch: return rect();
    case smScale: return centredIn(picture * FScale, rect());
    case smOptimal: return centredIn(shrunkToFit(picture, rect().size()), rect());
    case smOptimalScaled: return centredIn(shrunkToFit(picture * FScale, rect().size()), rect());
    default: return centredIn(picture, rect());
    }
}

void TImage32::paintEvent(QPaintEvent*)
{
    if (FBitmap.Empty())
        return;
    QPainter painter(this);
    const bool smooth = FResampler.compare(QLatin1String("TNearestResampler"), Qt::CaseInsensitive) != 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(DestRect(), FBitmap.Image());
}
