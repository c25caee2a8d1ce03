#include "Codec.WebP.h"
#include "ExecutablePath.h"
#include "HelperQo.h"
#include "PngImage.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QByteArray encoded(const TWebPImage& picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.SaveToStream(buffer);
    return buffer.data();
}

void decodeInto(TWebPImage& picture, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    picture.LoadFromStream(buffer);
}

QByteArray pixels(const TWebPImage& picture)
{
    return QByteArray(reinterpret_cast<const char*>(picture.Data()),
                      qsizetype(picture.Width()) * picture.Height() * picture.PixelByteSize());
}

// A 5 × 3 picture in MODE_BGRA whose pixels differ, some fully transparent with a colour of their own.
std::unique_ptr<TWebPImage> patterned()
{
    auto picture = TWebPImage::CreateBlank(5, 3);
    quint8* p = picture->Data();
    for (int i = 0; i < 15; ++i) {
        p[i * 4] = quint8(10 + i * 7);
        p[i * 4 + 1] = quint8(20 + i * 11);
        p[i * 4 + 2] = quint8(30 + i * 13);
        p[i * 4 + 3] = i % 3 == 0 ? 0 : quint8(100 + i);
    }
    return picture;
}

// Runs a webp tool; its exit code (-1 when it could not start), standard output into Output.
int runTool(const QString& Program, const QStringList& Arguments, QByteArray* Output = nullptr)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return -1;
    if (Output)
        *Output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The pixel bytes of a PAM file (its header ends with ENDHDR and a line feed).
QByteArray pamPixels(const QByteArray& pam)
{
    const qsizetype end = pam.indexOf("ENDHDR\n");
    return end < 0 ? QByteArray() : pam.mid(end + 7);
}

} // namespace

TEST(WebPImage, NewPictureAndQualityLimits)
{
    TWebPImage picture;
    EXPECT_FLOAT_EQ(picture.Quality(), 85.0f);
    EXPECT_FALSE(picture.Lossless());
    EXPECT_EQ(picture.ColorSpace(), MODE_BGRA);
    EXPECT_EQ(picture.PixelByteSize(), 4);
    EXPECT_TRUE(picture.Empty());
    picture.SetQuality(150);
    EXPECT_FLOAT_EQ(picture.Quality(), 100.0f);
    picture.SetQuality(-5);
    EXPECT_FLOAT_EQ(picture.Quality(), 0.0f);
}

TEST(WebPImage, BitmapsOf24And32BitsAndNoOthers)
{
    struct Case {
        QImage::Format format;
        WEBP_CSP_MODE mode;
        int pixelSize;
    };
    const Case taken[] = {
        {QImage::Format_RGB888, MODE_BGR, 3},   {QImage::Format_BGR888, MODE_BGR, 3},
        {QImage::Format_ARGB32, MODE_BGRA, 4},  {QImage::Format_RGB32, MODE_BGRA, 4},
        {QImage::Format_RGBA8888, MODE_BGRA, 4},
    };
    for (const Case& c : taken) {
        QImage image(10, 5, c.format);
        image.fill(QColor(255, 0, 0, 255));
        image.setPixelColor(9, 4, QColor(1, 2, 3, 255));
        TBitmap bitmap;
        bitmap.SetImage(image);
        TWebPImage picture;
        picture.Assign(&bitmap);
        EXPECT_EQ(picture.ColorSpace(), c.mode) << int(c.format);
        EXPECT_EQ(picture.PixelByteSize(), c.pixelSize) << int(c.format);
        const QByteArray data = pixels(picture);
        ASSERT_EQ(data.size(), 50 * c.pixelSize) << int(c.format);
        EXPECT_EQ(data.left(3), QByteArray("\x00\x00\xFF", 3)) << int(c.format) << ": red is B,G,R = 0,0,255";
        EXPECT_EQ(data.mid(49 * c.pixelSize, 3), QByteArray("\x03\x02\x01", 3)) << int(c.format);
        if (c.pixelSize == 4) {
            EXPECT_EQ(quint8(data[3]), 255) << int(c.format);
        }
    }
    for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_Indexed8, QImage::Format_Mono}) {
        TBitmap bitmap;
        bitmap.SetImage(QImage(10, 5, format));
        auto picture = patterned();
        const QByteArray before = pixels(*picture);
        try {
            picture->Assign(&bitmap);
            ADD_FAILURE() << int(format) << ": no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), QString("Pixel format not supported.")) << int(format);
        }
        EXPECT_EQ(pixels(*picture), before) << "a refused bitmap changes nothing";
    }
}

TEST(WebPImage, LosslessKeepsEveryPixelForLibwebpsOwnTools)
{
    TempDir dir;
    auto picture = patterned();
    picture->SetLossless(true);
    const QByteArray bytes = encoded(*picture);

    TWebPImage back;
    decodeInto(back, bytes);
    EXPECT_TRUE(back.LibMem());
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(pixels(back), pixels(*picture)) << "fully transparent pixels keep their colour too";

    testing_support::writeBytes(dir.file("ours.webp"), bytes);
    EXPECT_EQ(runTool("webpinfo", {"-quiet", dir.file("ours.webp")}), 0);
    ASSERT_EQ(runTool("dwebp", {"-pam", dir.file("ours.webp"), "-o", dir.file("ours.pam")}), 0);
    const QByteArray rgba = pamPixels(testing_support::readBytes(dir.file("ours.pam")));
    QByteArray expected = pixels(*picture);
    for (qsizetype i = 0; i < expected.size(); i += 4)
        std::swap(expected[i], expected[i + 2]); // B,G,R,A -> R,G,B,A
    EXPECT_EQ(rgba, expected);

    // A picture made by libwebp's encoder from a PNG loads into the PNG's pixels.
    QImage source(7, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            source.setPixel(x, y, qRgba(x * 30, y * 60, 200 - x * 20, 255 - x * y * 10));
    source.save(dir.file("source.png"));
    ASSERT_EQ(runTool("cwebp", {"-quiet", "-lossless", "-exact", dir.file("source.png"), "-o", dir.file("theirs.webp")}), 0);
    TWebPImage theirs;
    theirs.LoadFromFile(dir.file("theirs.webp"));
    ASSERT_EQ(theirs.Width(), 7);
    const std::unique_ptr<TPngImage> png = theirs.ScanCreatePNG();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(png->Image().pixel(x, y), source.pixel(x, y)) << x << "," << y;
}

TEST(WebPImage, LossySavesWithItsQuality)
{
    auto picture = patterned();
    picture->SetColorSpace(MODE_BGR);
    EXPECT_EQ(picture->PixelByteSize(), 3);
    picture->SetQuality(40);
    const QByteArray bytes = encoded(*picture);
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    TWebPImage back;
    back.SetColorSpace(MODE_BGR);
    decodeInto(back, bytes);
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Height(), 3);
    EXPECT_TRUE(encoded(TWebPImage()).isEmpty()) << "an empty picture writes nothing";
}

TEST(WebPImage, RgbPicturesSaveAndLoadButGiveNoBitmapOrPng)
{
    auto picture = TWebPImage::CreateBlank(3, 2);
    picture->SetColorSpace(MODE_RGB);
    std::memset(picture->Data(), 0x7F, 18);
    picture->Data()[0] = 0xFF;
    picture->SetLossless(true);
    const QByteArray bytes = encoded(*picture);
    TWebPImage back;
    back.SetColorSpace(MODE_RGB);
    decodeInto(back, bytes);
    EXPECT_EQ(pixels(back), pixels(*picture));

    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    const auto unsupported = [](const std::function<void()>& op) {
        try {
            op();
            return QString("no error");
        } catch (const EInvalidGraphic& e) {
            return e.Message();
        }
    };
    EXPECT_EQ(unsupported([&] { back.Draw(painter, QRect(0, 0, 10, 10)); }), QString("Unsupported colorspace."));
    EXPECT_EQ(unsupported([&] { back.ScanCreateBitmap(); }), QString("Unsupported colorspace."));
    EXPECT_EQ(unsupported([&] { back.ScanCreatePNG(); }), QString("Unsupported colorspace."));
    TWebPImage yuv;
    yuv.SetColorSpace(MODE_YUV);
    EXPECT_EQ(unsupported([&] { decodeInto(yuv, bytes); }), QString("Unsupported colorspace."));
    EXPECT_THROW(yuv.LoadFromClipboardFormat(1, 0, 0), EInvalidGraphicOperation);
}

TEST(WebPImage, SizesAndStreamsThatAreRefused)
{
    auto picture = TWebPImage::CreateBlank(4, 2);
    for (int i = 0; i < 32; ++i)
        picture->Data()[i] = quint8(i);
    picture->SetWidth(2);
    EXPECT_EQ(pixels(*picture), QByteArray::fromHex("0001020304050607" "1011121314151617"))
        << "the first two pixels of every row";
    picture->SetHeight(3);
    EXPECT_EQ(pixels(*picture), QByteArray::fromHex("0001020304050607" "1011121314151617" "0000000000000000"));

    const QByteArray before = pixels(*picture);
    EXPECT_THROW(picture->SetWidth(-1), ERangeError);
    EXPECT_THROW(picture->SetHeight(-1), ERangeError);
    EXPECT_THROW(picture->SetWidth(300000000), ERangeError) << "above 2 GiB of pixels";
    EXPECT_THROW(TWebPImage::CreateBlank(70000, 70000), ERangeError);
    EXPECT_THROW(decodeInto(*picture, QByteArray()), ERangeError);
    EXPECT_EQ(pixels(*picture), before) << "refused sizes and an empty stream change nothing";
    EXPECT_EQ(picture->Width(), 2);

    decodeInto(*picture, "RIFF\x10\0\0\0WEBPVP8 garbage");
    EXPECT_TRUE(picture->Empty()) << "what libwebp cannot decode leaves the picture empty";
    EXPECT_EQ(picture->Width(), 0);
}

namespace {

// The header of a lossless WebP picture of Width × Height pixels followed by bytes that decode to nothing.
QByteArray losslessHeader(int Width, int Height)
{
    const quint32 bits = quint32(Width - 1) | quint32(Height - 1) << 14;
    QByteArray chunk(16, '\0');
    chunk[0] = '\x2f';
    for (int i = 0; i < 4; ++i)
        chunk[1 + i] = char(bits >> (8 * i));
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (8 * i));
        return b;
    };
    return "RIFF" + le32(quint32(12 + chunk.size())) + "WEBPVP8L" + le32(quint32(chunk.size())) + chunk;
}

} // namespace

TEST(WebPImage, APictureBeyondTheProgramsPictureLimitIsRefusedFromItsHeader)
{
    ASSERT_EQ(QImageReader::allocationLimit(), 128);
    auto picture = patterned();
    const QByteArray before = pixels(*picture);
    const auto refused = [&](const QByteArray& bytes, const QString& message) {
        try {
            decodeInto(*picture, bytes);
            ADD_FAILURE() << "not refused";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(pixels(*picture), before) << "a refused picture changes nothing";
    };
    // libwebp's largest side: 1 GiB of pixels in MODE_BGRA, 768 MiB in MODE_BGR, refused before any decoding.
    refused(losslessHeader(16383, 16383), "The WebP picture of 16383 × 16383 pixels is larger than the picture limit of 128 MB");
    refused(losslessHeader(8192, 4097), "The WebP picture of 8192 × 4097 pixels is larger than the picture limit of 128 MB");
    decodeInto(*picture, losslessHeader(8192, 4096)); // exactly 128 MB in MODE_BGRA: tried (and not decoded)
    EXPECT_TRUE(picture->Empty());

    // Real pictures against a lower limit: what the program allows is what decodes.
    picture = patterned();
    auto wide = TWebPImage::CreateBlank(1024, 1024);
    wide->SetLossless(true);
    auto small = TWebPImage::CreateBlank(400, 400);
    small->SetLossless(true);
    QImageReader::setAllocationLimit(1);
    const auto restore = qScopeGuard([] { QImageReader::setAllocationLimit(128); });
    refused(encoded(*wide), "The WebP picture of 1024 × 1024 pixels is larger than the picture limit of 1 MB");
    decodeInto(*picture, encoded(*small));
    EXPECT_EQ(picture->Width(), 400);
    QImageReader::setAllocationLimit(0); // no limit of the program's own
    decodeInto(*picture, encoded(*wide));
    EXPECT_EQ(picture->Width(), 1024);
}

TEST(WebPImage, PngAndBitmapShowThePicturesOwnColours)
{
    auto picture = TWebPImage::CreateBlank(2, 1);
    const quint8 red[4] = {0, 0, 255, 255};  // B,G,R,A
    const quint8 blue[4] = {255, 0, 0, 128};
    std::memcpy(picture->Data(), red, 4);
    std::memcpy(picture->Data() + 4, blue, 4);

    const std::unique_ptr<TPngImage> png = picture->ScanCreatePNG();
    EXPECT_EQ(png->Image().pixelColor(0, 0), QColor(255, 0, 0, 255));
    EXPECT_EQ(png->Image().pixelColor(1, 0), QColor(0, 0, 255, 128));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    png->SaveToStream(stream);
    const QByteArray bytes = stream.data();
    ASSERT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(int(bytes[24]), 8) << "bit depth";
    EXPECT_EQ(int(bytes[25]), 6) << "truecolour with alpha";

    const std::unique_ptr<TBitmap> bitmap = picture->ScanCreateBitmap();
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_TRUE(bitmap->Transparent());
    EXPECT_EQ(bitmap->Image().pixelColor(0, 0), QColor(255, 0, 0, 255));

    picture->SetColorSpace(MODE_BGR);
    QBuffer stream24;
    stream24.open(QIODevice::WriteOnly);
    picture->ScanCreatePNG()->SaveToStream(stream24);
    EXPECT_EQ(int(stream24.data()[25]), 2) << "truecolour";
    EXPECT_EQ(picture->ScanCreateBitmap()->PixelFormat(), pf24bit);
    EXPECT_EQ(picture->ScanCreateBitmap()->Image().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_TRUE(TWebPImage().ScanCreatePNG()->Empty());

    // Draw: the picture stretched into the rectangle.
    picture->SetColorSpace(MODE_BGRA);
    picture->Data()[7] = 255;
    QImage canvas(20, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture->Draw(painter, QRect(0, 0, 20, 10));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(17, 5), QColor(Qt::blue));
}

TEST(WebPImage, AssignBetweenPictures)
{
    auto source = patterned();
    source->SetQuality(33);
    source->SetLossless(true);
    TWebPImage copy;
    copy.Assign(source.get());
    EXPECT_EQ(pixels(copy), pixels(*source));
    EXPECT_FLOAT_EQ(copy.Quality(), 33.0f);
    EXPECT_FALSE(copy.Lossless()) << "the lossless flag is not copied";
    EXPECT_FALSE(copy.LibMem());
    copy.Assign(std::make_unique<TWebPImage>().get());
    EXPECT_TRUE(copy.Empty());

    TPngImage png;
    source->AssignTo(&png);
    EXPECT_EQ(png.Width(), 5);
    TBitmap bitmap;
    bitmap.Assign(source.get());
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    TWebPImage fromPng;
    fromPng.Assign(&png);
    EXPECT_EQ(pixels(fromPng), pixels(*source)) << "through a PNG and back";
}

TEST(WebPImage, TheHelperUnitRegistersTheFormat)
{
    TempDir dir;
    QDir().mkpath(dir.file("bin"));
    qo::setExecutablePath(dir.file("bin/prog"));
    const auto listed = [] {
        for (const TPictureFileFormat& f : TPicture::FileFormats())
            if (f.Extension == "webp")
                return f.Description + "/" + f.GraphicClass.ClassName;
        return QString();
    };
    qo::initializeHelperUnit();
    EXPECT_EQ(listed(), QString("Web Picture/TWebPImage"));
    EXPECT_EQ(TPicture::CreateForExtension(".webp")->ClassName(), QString("TWebPImage"));
    qo::finalizeHelperUnit();
    EXPECT_EQ(listed(), QString());
    qo::setExecutablePath({});
}
