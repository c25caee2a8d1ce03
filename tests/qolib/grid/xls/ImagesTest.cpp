// Pictures of a sheet: their kinds from real PNG, JPEG and BMP files, copying from streams, writing them out.
#include "TestSupport.h"
#include "XLSWorkbook.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

// A small picture in a format Qt writes.
QByteArray xlsTestPicture(const char* AFormat)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, AFormat)) << AFormat;
    return bytes;
}

} // namespace

TEST(XLSImages, KindsFromFilesAndSavingWithExtensions)
{
    testing_support::TempDir dir;
    const struct {
        const char* Format;
        TXLSImageType Type;
        const char* Extension;
    } cases[] = {
        {"PNG", xlimgPNG, ".png"},
        {"JPEG", xlimgJPG, ".jpg"},
        {"BMP", xlimgBMP, ".bmp"},
    };
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    for (const auto& c : cases) {
        const QByteArray bytes = xlsTestPicture(c.Format);
        const QString source = dir.file(QStringLiteral("source-%1").arg(c.Format));
        testing_support::writeBytes(source, bytes);
        TXLSImage* image = sheet->Images()->Add(source, 1, 2);
        EXPECT_EQ(image->RightColumn(), -1);
        EXPECT_EQ(image->BottomRow(), -1);
        EXPECT_EQ(image->StretchToWidthPx(), 0);
        EXPECT_EQ(image->ImageType(), c.Type) << c.Format;
        const QString target = dir.file(QStringLiteral("out-%1").arg(c.Format));
        image->SaveAs(target, true);
        EXPECT_EQ(testing_support::readBytes(target + c.Extension), bytes) << c.Format;
        image->SaveAs(target, false);
        EXPECT_TRUE(QFile::exists(target)) << c.Format;
    }
    // An unknown kind stays unknown; a missing file raises when its kind is asked for, not when it is added.
    testing_support::writeBytes(dir.file("text"), "plain text here");
    EXPECT_EQ(sheet->Images()->Add(dir.file("text"), 0, 0)->ImageType(), xlimgNone);
    TXLSImage* missing = sheet->Images()->AddStretch(dir.file("absent.png"), 0, 0, 3, 4);
    EXPECT_EQ(missing->BottomRow(), 4);
    EXPECT_THROW(missing->ImageType(), EFOpenError);
    EXPECT_THROW(sheet->Images()->Items(9), EListError);
    sheet->Images()->Delete(0);
    EXPECT_EQ(sheet->Images()->Count(), 4);
}

TEST(XLSImages, StreamsAreCopiedAndPicturesCopiedWithTheSheet)
{
    const QByteArray png = xlsTestPicture("PNG");
    QByteArray padded = QByteArray(7, 'x') + png + QByteArray(200, 'y');
    QBuffer source(&padded);
    source.open(QIODevice::ReadOnly);

    TXLSFile file;
    TSheets* sheets = file.Workbook()->Sheets();
    TXLSImages* images = sheets->Items(0)->Images();
    TXLSImage* part = images->AddFromStreamPx(source, 7, png.size(), 2, 3, 5, 6);
    EXPECT_EQ(source.pos(), 7 + png.size());
    EXPECT_EQ(part->ImageData()->Data(), png);
    EXPECT_EQ(part->ImageType(), xlimgPNG);
    source.seek(100);
    TXLSImage* whole = images->AddFromStream(source, 100, 0, 0, 0);
    EXPECT_EQ(whole->ImageData()->Data(), padded);
    images->AddStretchFromStreamPx(source, 7, png.size(), 4, 4, 1, 1, 30, 20);

    TSheet* copy = sheets->Copy(0, 1, "Copy");
    ASSERT_EQ(copy->Images()->Count(), 3);
    const TXLSImage* placed = copy->Images()->Items(2);
    EXPECT_EQ(placed->ImageData()->Data(), png);
    EXPECT_EQ(placed->LeftColumn(), 4);
    EXPECT_EQ(placed->TopRowOffsetPx(), 1);
    EXPECT_EQ(placed->StretchToWidthPx(), 30);
    EXPECT_EQ(placed->StretchToHeightPx(), 20);
    EXPECT_NE(placed->ImageData(), images->Items(2)->ImageData());
    images->Clear();
    EXPECT_EQ(copy->Images()->Items(0)->ImageData()->Data(), png);
}

TEST(XLSImages, PictureKindsAndBitmapHeaders)
{
    const QByteArray jpeg = xlsTestPicture("JPEG");
    EXPECT_EQ(jpeg.mid(6, 4), "JFIF");
    const QByteArray bmp = xlsTestPicture("BMP");
    const struct {
        QByteArray Bytes;
        int Kind;
    } kinds[] = {
        {QByteArray(8, char(0xFF)) + "\x02\xFF", 2},
        {QByteArray(8, char(0xFF)) + "\x03\xFF", 3},
        {xlsTestPicture("PNG").left(10), 6},
        {jpeg.left(10), 5},
        {bmp.left(10), 7},
        {"GIF89a....", 0},
        {"", 0},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(GetBLIPType(k.Bytes), k.Kind) << k.Bytes.toHex().toStdString();

    // A bitmap as the reader keeps it (file header left empty) gets its size and data offset.
    testing_support::TempDir dir;
    QByteArray stored = bmp;
    stored.replace(2, 4, QByteArray(4, 0));
    stored.replace(10, 4, QByteArray(4, 0));
    SaveBLIPToFile(stored, dir.file("b.bmp"), 7);
    EXPECT_EQ(testing_support::readBytes(dir.file("b.bmp")), bmp);
    try {
        SaveBLIPToFile(QByteArray(51, 'e'), dir.file("m.emz"), 2);
        FAIL() << "no error";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), EXLS_INVALIDDRAWING);
    }
}
