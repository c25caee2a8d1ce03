#include "Graphic.h"
#include "PngImage.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QImage twoColours(QImage::Format format)
{
    QImage image(4, 2, format);
    image.fill(QColor(Qt::red));
    image.setPixelColor(3, 1, QColor(Qt::blue));
    return image;
}

QImage painted(const TGraphic& picture, const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    picture.Draw(p, QRect(QPoint(0, 0), size));
    p.end();
    return canvas;
}

// A picture class that knows no other.
class LonePicture : public TGraphic {
public:
    QString ClassName() const override { return "TLonePicture"; }
    bool Empty() const override { return true; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(QIODevice&) override {}
    void SaveToStream(QIODevice&) const override {}
    void Draw(QPainter&, const QRect&) const override {}
};

} // namespace

TEST(PictureFormats, RegistryAddsReplacesAndRemovesFormats)
{
    auto extensions = [] {
        QStringList list;
        for (const TPictureFileFormat& f : TPicture::FileFormats())
            list << f.Extension + "=" + f.GraphicClass.ClassName;
        return list;
    };
    EXPECT_TRUE(extensions().contains("bmp=TBitmap"));
    EXPECT_TRUE(extensions().contains("png=TPngImage"));

    TPicture::RegisterFileFormat(".LONE", "Lone pictures", {"TLonePicture", [] { return std::unique_ptr<TGraphic>(new LonePicture); }});
    EXPECT_TRUE(extensions().contains("lone=TLonePicture"));
    EXPECT_EQ(TPicture::CreateForExtension("Lone")->ClassName(), QString("TLonePicture"));
    EXPECT_EQ(TPicture::CreateForExtension(".PNG")->ClassName(), QString("TPngImage"));
    TPicture::UnregisterGraphicClass("TLonePicture");
    EXPECT_FALSE(extensions().contains("lone=TLonePicture"));
    EXPECT_EQ(TPicture::CreateForExtension("lone"), nullptr);
}

TEST(Bitmap, PixelFormatsFollowTheImage)
{
    struct Case {
        QImage::Format format;
        TPixelFormat pixelFormat;
    };
    const Case cases[] = {
        {QImage::Format_RGB888, pf24bit}, {QImage::Format_BGR888, pf24bit},   {QImage::Format_ARGB32, pf32bit},
        {QImage::Format_RGB32, pf32bit},  {QImage::Format_RGBA8888, pf32bit}, {QImage::Format_RGB16, pf16bit},
        {QImage::Format_RGB555, pf15bit}, {QImage::Format_Indexed8, pf8bit},  {QImage::Format_Mono, pf1bit},
        {QImage::Format_ARGB32_Premultiplied, pfCustom},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetImage(QImage(2, 2, c.format));
        EXPECT_EQ(bitmap.PixelFormat(), c.pixelFormat) << int(c.format);
    }
    TBitmap bitmap;
    bitmap.SetImage(twoColours(QImage::Format_ARGB32));
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB888);
    EXPECT_EQ(bitmap.Image().pixelColor(3, 1), QColor(Qt::blue));
    bitmap.SetPixelFormat(pf16bit);
    EXPECT_EQ(bitmap.PixelFormat(), pf16bit);
}

TEST(Bitmap, ResizingKeepsTheTopLeftPixels)
{
    TBitmap bitmap;
    bitmap.SetImage(twoColours(QImage::Format_RGB888));
    bitmap.SetWidth(6);
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Image().pixelColor(3, 1), QColor(Qt::blue));
    EXPECT_EQ(bitmap.Image().pixelColor(5, 0), QColor(Qt::black)) << "new pixels are zero";
    bitmap.SetHeight(1);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(bitmap.Image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_THROW(bitmap.SetWidth(-1), ERangeError);
    EXPECT_EQ(bitmap.Width(), 6) << "a refused size changes nothing";
}

// A side of 0 holds no pixels and keeps the other side: a new bitmap sized one side at a time, in either order.
TEST(Bitmap, ASizeIsSetOneSideAtATime)
{
    struct Case {
        const char* what;
        bool widthFirst;
    };
    for (const Case& c : {Case{"width first", true}, Case{"height first", false}}) {
        SCOPED_TRACE(c.what);
        TBitmap bitmap;
        if (c.widthFirst)
            bitmap.SetWidth(3);
        else
            bitmap.SetHeight(2);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.widthFirst ? QSize(3, 0) : QSize(0, 2));
        if (c.widthFirst)
            bitmap.SetHeight(2);
        else
            bitmap.SetWidth(3);
        EXPECT_FALSE(bitmap.Empty());
        EXPECT_EQ(bitmap.Image().size(), QSize(3, 2));
    }
    TBitmap bitmap;
    bitmap.SetImage(twoColours(QImage::Format_RGB888));
    bitmap.SetHeight(0);
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(4, 0));
    TBitmap copy;
    copy.Assign(&bitmap);
    EXPECT_EQ(QSize(copy.Width(), copy.Height()), QSize(4, 0)) << "an assignment takes the size";
    copy.SetImage(QImage());
    EXPECT_EQ(QSize(copy.Width(), copy.Height()), QSize(0, 0));
}

TEST(Bitmap, StreamsFilesAndTransparency)
{
    TempDir dir;
    TBitmap bitmap;
    bitmap.SetImage(twoColours(QImage::Format_RGB888));
    bitmap.SaveToFile(dir.file("a.bmp"));
    EXPECT_TRUE(testing_support::readBytes(dir.file("a.bmp")).startsWith("BM"));
    TBitmap back;
    back.LoadFromFile(dir.file("a.bmp"));
    EXPECT_EQ(back.Image().pixelColor(3, 1), QColor(Qt::blue));
    EXPECT_THROW(back.LoadFromFile(dir.file("yok.bmp")), EFOpenError);
    QBuffer junk;
    junk.setData("not a bitmap");
    junk.open(QIODevice::ReadOnly);
    EXPECT_THROW(back.LoadFromStream(junk), EInvalidGraphic);

    // Transparent (automatic): the bottom-left pixel's colour is left out.
    TBitmap keyed;
    QImage image = twoColours(QImage::Format_RGB888);
    image.setPixelColor(0, 1, QColor(Qt::green));
    image.setPixelColor(1, 0, QColor(Qt::green));
    keyed.SetImage(image);
    keyed.SetTransparent(true);
    const QImage canvas = painted(keyed, QSize(4, 2));
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::red));
    keyed.SetTransparent(false);
    EXPECT_EQ(painted(keyed, QSize(4, 2)).pixelColor(1, 0), QColor(Qt::green));
}

TEST(PngImage, RoundTripAssignAndDraw)
{
    TPngImage png;
    png.SetImage(twoColours(QImage::Format_ARGB32));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    png.SaveToStream(buffer);
    EXPECT_TRUE(buffer.data().startsWith("\x89PNG"));
    buffer.seek(0);
    TPngImage back;
    back.LoadFromStream(buffer);
    EXPECT_EQ(back.Image().pixelColor(3, 1), QColor(Qt::blue));

    TBitmap bitmap;
    bitmap.Assign(&back);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.Image().pixelColor(3, 1), QColor(Qt::blue));
    TPngImage fromBitmap;
    fromBitmap.Assign(&bitmap);
    EXPECT_EQ(fromBitmap.Image().pixelColor(0, 0), QColor(Qt::red));

    const QImage canvas = painted(back, QSize(40, 20)); // stretched ten times
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(35, 15), QColor(Qt::blue));

    LonePicture lone;
    try {
        bitmap.Assign(&lone);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString("Cannot assign a TLonePicture to a TBitmap"));
    }
}
