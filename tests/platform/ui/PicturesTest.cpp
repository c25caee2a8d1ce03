// The JPEG, GIF and icon pictures, the picture holder and the picture controls, on pictures written by Qt and
// offscreen widgets.

#include "Exceptions.h"
#include "Pictures.h"
#include "PngImage.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return buffer.data();
}

} // namespace

TEST(Pictures, TheHolderLoadsEachFormatByItsExtensionAndCopiesByClass)
{
    TempDir dir;
    const QImage picture = solid(12, 8, Qt::blue);
    const struct {
        const char* file;
        const char* format;
        const char* className;
    } cases[] = {{"a.jpg", "JPEG", "TJPEGImage"}, {"a.JPEG", "JPEG", "TJPEGImage"}, {"a.ico", "ICO", "TIcon"},
                 {"a.png", "PNG", "TPngImage"},   {"a.bmp", "BMP", "TBitmap"}};
    for (const auto& c : cases) {
        writeBytes(dir.file(c.file), encoded(picture, c.format));
        TPicture holder;
        int changes = 0;
        holder.OnChange = [&] { ++changes; };
        holder.LoadFromFile(dir.file(c.file));
        ASSERT_NE(holder.Graphic(), nullptr) << c.file;
        EXPECT_EQ(holder.Graphic()->ClassName(), c.className);
        EXPECT_EQ(QSize(holder.Width(), holder.Height()), QSize(12, 8));
        TPicture copy;
        copy.Assign(&holder);
        EXPECT_EQ(copy.Graphic()->ClassName(), c.className);
        EXPECT_NE(copy.Graphic(), holder.Graphic());
        EXPECT_EQ(changes, 1);
    }
    // A file of another format under a picture extension is refused, and the holder keeps its picture.
    writeBytes(dir.file("png.jpg"), encoded(picture, "PNG"));
    TPicture holder;
    holder.LoadFromFile(dir.file("a.png"));
    EXPECT_THROW(holder.LoadFromFile(dir.file("png.jpg")), EInvalidGraphic);
    EXPECT_THROW(holder.LoadFromFile(dir.file("a.tiff")), EInvalidGraphic);
    EXPECT_EQ(holder.Graphic()->ClassName(), "TPngImage");
    holder.SetGraphic(nullptr);
    EXPECT_EQ(holder.Graphic(), nullptr);
}

TEST(Pictures, JpegSavesWithItsQualityAndProgressiveScansAndGifIsReadOnly)
{
    TJPEGImage jpeg;
    jpeg.SetImage(solid(64, 64, Qt::darkGreen));
    QBuffer baseline, progressive;
    baseline.open(QIODevice::WriteOnly);
    progressive.open(QIODevice::WriteOnly);
    jpeg.SetCompressionQuality(100);
    jpeg.SaveToStream(baseline);
    jpeg.SetProgressiveEncoding(true);
    jpeg.SaveToStream(progressive);
    EXPECT_FALSE(baseline.data().contains("\xFF\xC2"));
    EXPECT_TRUE(progressive.data().contains("\xFF\xC2"));
    jpeg.SetCompressionQuality(500);
    EXPECT_EQ(jpeg.CompressionQuality(), 100);

    // Between classes the pixels travel: a JPEG into a bitmap and a PNG.
    TBitmap bitmap;
    bitmap.Assign(&jpeg);
    EXPECT_EQ(bitmap.Width(), 64);
    TPngImage png;
    png.Assign(&jpeg);
    EXPECT_EQ(png.Height(), 64);

    TGIFImage gif;
    gif.Assign(&bitmap);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(gif.SaveToStream(out), EInvalidGraphicOperation);
}

TEST(Pictures, TImagePlacesThePictureByCenterProportionalAndStretch)
{
    TImage image;
    image.resize(100, 100);
    TBitmap wide;
    wide.SetImage(solid(200, 50, Qt::red));
    image.Picture()->SetGraphic(&wide);
    const struct {
        bool center, proportional, stretch;
        QRect dest;
    } cases[] = {
        {false, false, false, {0, 0, 200, 50}},  {true, false, false, {-50, 25, 200, 50}},
        {false, true, false, {0, 0, 100, 25}},   {true, true, false, {0, 37, 100, 25}},
        {false, false, true, {0, 0, 100, 100}},  {true, true, true, {0, 37, 100, 25}},
    };
    for (const auto& c : cases) {
        image.SetCenter(c.center);
        image.SetProportional(c.proportional);
        image.SetStretch(c.stretch);
        EXPECT_EQ(image.DestRect(), c.dest) << c.center << c.proportional << c.stretch;
    }
    const QImage shown = image.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(50, 50)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(50, 5)), QColor(Qt::red));
    TQRImage report;
    EXPECT_TRUE(report.DestRect().isEmpty());
}

TEST(Pictures, TImage32ScalesByItsModeAndNeverEnlargesInTheOptimalModes)
{
    TImage32 image;
    image.resize(100, 100);
    image.Bitmap()->SetImage(solid(200, 50, Qt::blue));
    const struct {
        TScaleMode mode;
        double scale;
        QRect dest;
    } cases[] = {
        {smNormal, 1, {-50, 25, 200, 50}}, {smStretch, 1, {0, 0, 100, 100}},        {smScale, 0.5, {0, 37, 100, 25}},
        {smOptimal, 1, {0, 37, 100, 25}},  {smOptimalScaled, 0.25, {25, 43, 50, 13}},
    };
    for (const auto& c : cases) {
        image.SetScaleMode(c.mode);
        image.SetScale(c.scale);
        EXPECT_EQ(image.DestRect(), c.dest) << c.mode;
    }
    image.Bitmap()->SetImage(solid(20, 10, Qt::blue));
    image.SetScaleMode(smOptimal);
    EXPECT_EQ(image.DestRect(), QRect(40, 45, 20, 10));
    image.SetResamplerClassName("TLinearResampler");
    image.Changed();
    EXPECT_EQ(QColor(image.grab().toImage().pixel(50, 50)), QColor(Qt::blue));
    image.Bitmap()->Clear();
    EXPECT_TRUE(image.DestRect().isEmpty());
}
