// Pictures and cell comments in the drawing layer: how pictures are stored and numbered, the drawing records
// of saved workbooks as an office suite and an independent reader see them, our reader on our files and on the
// office suite's, hand-made drawing groups with metafiles and double ids, and damaged drawing data.

#include "CFile.h"
#include "LittleEndianBytes.h"
#include "MSOData.h"
#include "TestSupport.h"
#include "XLSReader.h"
#include "XLSStrings.h"
#include "XLSWriter.h"
#include "XlsTestSupport.h"
#include "xls/XlsReaders.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Little-endian bytes with the drawing records' header and UTF-16 characters.
class DrawingBytes : public TLittleEndianBytes<DrawingBytes> {
public:
    DrawingBytes& mso(quint8 AVersion, quint16 AInstance, quint16 AType, quint32 ALength)
    {
        return w(quint16((AInstance << 4) | AVersion)).w(AType).d(ALength);
    }
    DrawingBytes& wide(const QString& V)
    {
        for (const QChar c : V)
            w(c.unicode());
        return *this;
    }
    operator QByteArray() const { return data(); }
};

// A picture Qt writes: a gradient, so that its pixels tell a wrong picture apart.
QImage drawingTestImage(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb((x * 255) / qMax(1, AWidth - 1), (y * 255) / qMax(1, AHeight - 1), 90));
    return image;
}

QByteArray drawingTestPicture(const char* AFormat, int AWidth = 12, int AHeight = 8)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(drawingTestImage(AWidth, AHeight).save(&buffer, AFormat)) << AFormat;
    return bytes;
}

// The records of a workbook stream (number and body), in order.
struct StreamRecord {
    quint16 Number;
    QByteArray Body;
};

std::vector<StreamRecord> streamRecords(const QByteArray& AStream)
{
    std::vector<StreamRecord> records;
    for (qint64 at = 0; at + 4 <= AStream.size();) {
        const quint16 number = qFromLittleEndian<quint16>(AStream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(AStream.constData() + at + 2);
        records.push_back({number, AStream.mid(at + 4, size)});
        at += 4 + size;
    }
    return records;
}

// The bodies of the drawing records (0x00EC) joined, and of the drawing group with its CONTINUE records.
QByteArray joinedBodies(const std::vector<StreamRecord>& ARecords, quint16 ANumber)
{
    QByteArray joined;
    bool inGroup = false;
    for (const StreamRecord& r : ARecords) {
        if (r.Number == ANumber || (inGroup && r.Number == 0x003C && ANumber == 0x00EB))
            joined += r.Body;
        inGroup = r.Number == ANumber || (inGroup && r.Number == 0x003C);
    }
    return joined;
}

// Each drawing record of a given type found in the bytes: its body, by walking containers and atoms.
QList<QByteArray> drawingAtoms(const QByteArray& ABytes, quint16 AType, QList<int>* AInstances = nullptr)
{
    QList<QByteArray> found;
    for (qint64 at = 0; at + 8 <= ABytes.size();) {
        const quint16 word = qFromLittleEndian<quint16>(ABytes.constData() + at);
        const quint16 type = qFromLittleEndian<quint16>(ABytes.constData() + at + 2);
        const quint32 length = qFromLittleEndian<quint32>(ABytes.constData() + at + 4);
        if ((word & 0x0F) == 0x0F) {
            at += 8;
            continue;
        }
        if (type == AType) {
            found << ABytes.mid(at + 8, length);
            if (AInstances)
                *AInstances << (word >> 4);
        }
        at += 8 + length;
    }
    return found;
}

quint32 dwordAt(const QByteArray& B, int At)
{
    return qFromLittleEndian<quint32>(B.constData() + At);
}

quint16 wordAt(const QByteArray& B, int At)
{
    return qFromLittleEndian<quint16>(B.constData() + At);
}

// Runs the check on a file, then on what our writer saves of our reader's view of it.
void checkFileAndOurSave(const QString& APath, const QString& ASaved, const std::function<void(const QString&)>& ACheck)
{
    {
        SCOPED_TRACE("file as made");
        ACheck(APath);
    }
    TXLSFile file;
    file.OpenFile(APath);
    file.SaveAs(ASaved);
    {
        SCOPED_TRACE("after our save");
        ACheck(ASaved);
    }
}

QString exceptionText(const std::function<void()>& ARun)
{
    try {
        ARun();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

} // namespace

TEST(XlsDrawing, PicturesAreStoredOnceMeasuredAndRefusedByKind)
{
    testing_support::TempDir dir;
    const QByteArray png = drawingTestPicture("PNG", 30, 17);
    testing_support::writeBytes(dir.file("a.png"), png);
    TMSOData data;
    int id = -1, width = 0, height = 0;
    data.AddBLIPData(dir.file("a.png"), nullptr, id, width, height);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 17);
    // The same file again, then the same bytes twice by stream: two pictures, each used twice.
    int again = -1;
    data.AddBLIPData(dir.file("a.png"), nullptr, again, width, height);
    EXPECT_EQ(again, 0);
    TEasyStream stream(drawingTestPicture("JPEG", 9, 5));
    int fromStream = -1, fromStreamAgain = -1;
    data.AddBLIPData(QString(), &stream, fromStream, width, height);
    EXPECT_EQ(width, 9);
    EXPECT_EQ(height, 5);
    data.AddBLIPData(QString(), &stream, fromStreamAgain, width, height);
    EXPECT_EQ(fromStream, 1);
    EXPECT_EQ(fromStreamAgain, 1);
    for (int blip : {id, again, fromStream, fromStreamAgain})
        data.AddShapeImage(0, blip, 0, 0, 0, 0, 1, 0, 1, 0);
    ASSERT_EQ(data.BLIPCount(), 2);
    EXPECT_EQ(data.BLIPs(0)->RefCount, 2);
    EXPECT_EQ(data.BLIPs(1)->RefCount, 2);
    EXPECT_EQ(data.BLIPs(0)->FImageData.Data(), png);

    // A 24-bit bitmap is stored without its 14-byte file header; saved back it gets offset 54 and its length.
    const QByteArray bmp = drawingTestPicture("BMP", 10, 20);
    ASSERT_EQ(quint8(bmp[28]), 24);
    TEasyStream bmpStream(bmp);
    data.AddBLIPData(QString(), &bmpStream, id, width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(data.BLIPs(id)->FImageData.Data(), bmp.mid(14));
    const QByteArray asRead = QByteArray("BMK") + QByteArray(11, '\0') + data.BLIPs(id)->FImageData.Data();
    SaveBLIPToFile(asRead, dir.file("back.bmp"), 7);
    const QByteArray back = testing_support::readBytes(dir.file("back.bmp"));
    EXPECT_EQ(back, bmp);
    EXPECT_EQ(dwordAt(back, 10), 54u);
    EXPECT_EQ(dwordAt(back, 2), quint32(back.size()));

    // An Exif JPEG (no "JFIF" mark), a GIF and a JPEG without a frame header are refused.
    QByteArray exif = drawingTestPicture("JPEG");
    exif.replace(6, 4, "Exif");
    QByteArray noFrame = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000") + QByteArray(40, 'x');
    const struct {
        QByteArray Bytes;
        const char* Message;
    } refused[] = {
        {exif, "Unsupported image file format"},
        {QByteArray("GIF89a\x0C\x00\x08\x00\x80\x00\x00", 13) + QByteArray(20, '\0'), "Unsupported image file format"},
        {noFrame, "Invalid JPEG file format"},
    };
    for (const auto& r : refused) {
        TEasyStream s(r.Bytes);
        EXPECT_EQ(exceptionText([&] { data.AddBLIPData(QString(), &s, id, width, height); }), QLatin1String(r.Message));
    }
    EXPECT_EQ(data.BLIPCount(), 3);
}

TEST(XlsDrawing, ShapeIdsComeInClustersHandedOutInSheetOrder)
{
    TMSOData data;
    TEasyStream png(drawingTestPicture("PNG"));
    int blip = 0, width = 0, height = 0;
    data.AddBLIPData(QString(), &png, blip, width, height);
    data.AddShapeImage(0, blip, 0, 0, 0, 0, 2, 0, 2, 0);
    data.AddShapeImage(0, blip, 3, 0, 3, 0, 4, 0, 4, 0);
    data.AddShapeComment(2, 4, 4, QStringLiteral("not"), QString(), QByteArray(), 5, 0, 3, 0, 7, 0, 8, 0);
    data.PrepareWriteMSOData();
    EXPECT_EQ(data.Shapes(0)->SPID, 1025);
    EXPECT_EQ(data.Shapes(1)->SPID, 1026);
    EXPECT_EQ(data.Shapes(2)->SPID, 2049);
    EXPECT_EQ(data.Shapes(2)->ObjectID, 1);
    TEasyStream group;
    data.WriteMSODataGlobal(group);
    const QList<QByteArray> dgg = drawingAtoms(group.Data(), 0xF006);
    ASSERT_EQ(dgg.size(), 1);
    // Largest id, clusters + 1, shapes with the two group shapes, two drawings; then (drawing, ids used).
    const QList<quint32> expected{2049, 3, 5, 2, 1, 3, 3, 2};
    ASSERT_EQ(dgg[0].size(), 32);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dwordAt(dgg[0], 4 * i), expected[i]) << i;
    // Each sheet's drawing carries its own drawing id, shape count and last id; a sheet without shapes none.
    const struct {
        int Sheet;
        int DrawingId;
        quint32 Shapes;
        quint32 LastId;
    } drawings[] = {{0, 1, 3, 1026}, {2, 3, 2, 2049}};
    for (const auto& c : drawings) {
        TEasyStream sheet;
        data.WriteMSODataSheet(sheet, c.Sheet);
        QList<int> instances;
        const QList<QByteArray> fdg = drawingAtoms(joinedBodies(streamRecords(sheet.Data()), 0x00EC), 0xF008, &instances);
        ASSERT_EQ(fdg.size(), 1);
        EXPECT_EQ(instances[0], c.DrawingId);
        EXPECT_EQ(dwordAt(fdg[0], 0), c.Shapes);
        EXPECT_EQ(dwordAt(fdg[0], 4), c.LastId);
    }
    TEasyStream none;
    data.WriteMSODataSheet(none, 1);
    EXPECT_EQ(none.Size(), 0);

    // 1100 comments on one sheet take two clusters; the next sheet's ids start after them, all unique.
    TMSOData many;
    for (int i = 0; i < 1100; ++i)
        many.AddShapeComment(0, i, 0, QStringLiteral("c"), QString(), QByteArray(), 1, 0, i, 0, 3, 0, i + 4, 0);
    many.AddShapeComment(1, 0, 0, QStringLiteral("d"), QString(), QByteArray(), 1, 0, 0, 0, 3, 0, 4, 0);
    many.PrepareWriteMSOData();
    QSet<int> ids;
    for (int i = 0; i < many.ShapesCount(); ++i)
        ids.insert(many.Shapes(i)->SPID);
    EXPECT_EQ(ids.size(), 1101);
    EXPECT_EQ(many.Shapes(1099)->SPID, 2124);
    EXPECT_EQ(many.Shapes(1100)->SPID, 3073);
    TEasyStream manyGroup;
    many.WriteMSODataGlobal(manyGroup);
    const QByteArray fdgg = drawingAtoms(manyGroup.Data(), 0xF006).value(0);
    ASSERT_EQ(fdgg.size(), 16 + 3 * 8);
    EXPECT_EQ(dwordAt(fdgg, 0), 3073u);
    const QList<quint32> clusters{1, 1024, 1, 77, 2, 2};
    for (int i = 0; i < clusters.size(); ++i)
        EXPECT_EQ(dwordAt(fdgg, 16 + 4 * i), clusters[i]) << i;
}

TEST(XlsDrawing, ElevenHundredCommentsOfASheetReadBackInIndependentReaderAndOurs)
{
    testing_support::TempDir dir;
    TXLSFile file;
    TCellComments* comments = file.Workbook()->Sheets()->Items(0)->CellComments();
    for (int i = 0; i < 1100; ++i)
        comments->Comment(i, i % 7)->SetText(QStringLiteral("not %1").arg(i));
    file.SaveAs(dir.file("many.xls"));
    bool ok = false;
    const QJsonObject xlrd = xls_readers::xlrdDump(dir.file("many.xls"), ok);
    ASSERT_TRUE(ok);
    const QJsonObject notes = xlrd.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("cell_note_map")).toObject();
    EXPECT_EQ(notes.size(), 1100);
    EXPECT_EQ(notes.value(QStringLiteral("1099,0")).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("not 1099"));
    TXLSFile read;
    read.OpenFile(dir.file("many.xls"));
    TCellComments* back = read.Workbook()->Sheets()->Items(0)->CellComments();
    ASSERT_EQ(back->Count(), 1100);
    for (int i = 0; i < 1100; i += 97)
        EXPECT_EQ(back->Comment(i, i % 7)->Text(), QStringLiteral("not %1").arg(i));
}

TEST(XlsDrawing, OffsetsInCellsRoundHalvesToEven)
{
    const struct {
        const char* Call;
        int Result;
        int Expected;
    } cases[] = {
        {"PxToColumnOffset(1, 2048)", PxToColumnOffset(1, 2048), 0},
        {"PxToColumnOffset(3, 2048)", PxToColumnOffset(3, 2048), 2},
        {"PxToColumnOffset(5, 2048)", PxToColumnOffset(5, 2048), 2},
        {"PxToColumnOffset(32, 64)", PxToColumnOffset(32, 64), 512},
        {"PxToColumnOffset(5, 0)", PxToColumnOffset(5, 0), 0},
        {"PxToRowOffset(1, 512)", PxToRowOffset(1, 512), 0},
        {"PxToRowOffset(3, 512)", PxToRowOffset(3, 512), 2},
        {"PxToRowOffset(10, 17)", PxToRowOffset(10, 17), 151},
        {"PxToRowOffset(7, 0)", PxToRowOffset(7, 0), 0},
        {"ColumnOffsetToPx(512, 64)", ColumnOffsetToPx(512, 64), 32},
        {"ColumnOffsetToPx(16, 32)", ColumnOffsetToPx(16, 32), 0},
        {"ColumnOffsetToPx(48, 32)", ColumnOffsetToPx(48, 32), 2},
        {"RowOffsetToPx(128, 17)", RowOffsetToPx(128, 17), 8},
        {"RowOffsetToPx(128, 19)", RowOffsetToPx(128, 19), 10},
        {"RowOffsetToPx(5, 0)", RowOffsetToPx(5, 0), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Result, c.Expected) << c.Call;
}

namespace {

// The workbook of the save tests: every kind of picture placed every way, and comments of every kind.
struct DrawingBook {
    QByteArray Png = drawingTestPicture("PNG", 40, 30);
    QByteArray Jpeg = drawingTestPicture("JPEG", 24, 16);
    QByteArray Bmp = drawingTestPicture("BMP", 10, 20);
    QString LongText;

    void Fill(TXLSFile& AFile, const testing_support::TempDir& ADir)
    {
        testing_support::writeBytes(ADir.file("p.png"), Png);
        testing_support::writeBytes(ADir.file("b.bmp"), Bmp);
        TSheets* sheets = AFile.Workbook()->Sheets();
        TSheet* first = sheets->Items(0);
        TSheet* second = sheets->Add(QStringLiteral("İkinci"));
        first->Cells()->Item(0, 0)->SetValue(QStringLiteral("Resimler"));
        second->Cells()->Item(0, 0)->SetValue(QStringLiteral("İkinci"));
        first->Images()->Add(ADir.file("p.png"), 1, 1);
        QBuffer jpeg(&Jpeg);
        jpeg.open(QIODevice::ReadOnly);
        first->Images()->AddStretchFromStreamPx(jpeg, 0, 0, 4, 2, 10, 5, 80, 60);
        first->Images()->AddStretch(ADir.file("b.bmp"), 1, 8, 3, 12);
        first->Images()->Add(ADir.file("p.png"), 6, 10);
        second->Images()->AddPx(ADir.file("p.png"), 2, 3, 20, 4);
        TCellComments* comments = first->CellComments();
        comments->Comment(2, 1)->SetText(QStringLiteral("Düz not"));
        comments->Comment(3, 2)->Assign(QStringLiteral("Kalın ve kırmızı"), QString(),
                                        QStringLiteral("1-5(style:b;color:FF0000;);"), false);
        comments->Comment(4, 3)->Assign(QStringLiteral("Yazarlı not"), QStringLiteral("Ayşe"), QString(), true);
        for (int i = 0; i < 5000; ++i)
            LongText += QChar(u'a' + i % 26);
        comments->Comment(6, 0)->Assign(LongText, QStringLiteral("Uzun"), QString(), false);
        comments->Comment(0, 255)->SetText(QStringLiteral("Köşe"));
        second->CellComments()->Comment(5, 5)->Assign(QStringLiteral("İkinci sayfa"), QStringLiteral("Mehmet"),
                                                      QString(), false);
    }
};

QJsonObject odsDrawings(const QString& AOds, bool& AOk)
{
    return xls_readers::runScript("ods_drawings.py", AOds, AOk);
}

} // namespace

TEST(XlsDrawing, SavedPicturesAndCommentsShowInOfficeSuiteAndIndependentReader)
{
    testing_support::TempDir dir;
    TXLSFile file;
    DrawingBook book;
    book.Fill(file, dir);
    const QString path = dir.file("drawings.xls");
    file.SaveAs(path);

    bool ok = false;
    const QJsonObject xlrd = xls_readers::xlrdDump(path, ok);
    ASSERT_TRUE(ok);
    const QJsonArray xlrdSheets = xlrd.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(xlrdSheets.size(), 2);
    // Every comment with its text, author and runs (character, font); the closing run is not listed.
    const struct {
        int Sheet;
        const char* Cell;
        QString Text;
        QString Author;
        QList<int> Runs; // pairs; a font of -1 is any font but 0
    } notes[] = {
        {0, "2,1", QStringLiteral("Düz not"), QString(), {0, 0}},
        {0, "3,2", QStringLiteral("Kalın ve kırmızı"), QString(), {0, -1, 5, 0}},
        {0, "4,3", QStringLiteral("Ayşe:\nYazarlı not"), QStringLiteral("Ayşe"), {0, -1, 6, -1}},
        {0, "6,0", book.LongText, QStringLiteral("Uzun"), {0, -1}},
        {0, "0,255", QStringLiteral("Köşe"), QString(), {0, 0}},
        {1, "5,5", QStringLiteral("İkinci sayfa"), QStringLiteral("Mehmet"), {0, -1}},
    };
    for (const auto& n : notes) {
        SCOPED_TRACE(n.Cell);
        const QJsonObject map = xlrdSheets[n.Sheet].toObject().value(QStringLiteral("cell_note_map")).toObject();
        const QJsonObject note = map.value(QLatin1String(n.Cell)).toObject();
        EXPECT_EQ(note.value(QStringLiteral("text")).toString(), n.Text);
        EXPECT_EQ(note.value(QStringLiteral("author")).toString(), n.Author);
        const QJsonArray runs = note.value(QStringLiteral("rich_text_runlist")).toArray();
        ASSERT_EQ(runs.size() * 2, n.Runs.size());
        for (int r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].toArray()[0].toInt(), n.Runs[2 * r]);
            const int font = runs[r].toArray()[1].toInt();
            if (n.Runs[2 * r + 1] < 0)
                EXPECT_TRUE(font > 0 && font != 4) << font;
            else
                EXPECT_EQ(font, n.Runs[2 * r + 1]);
        }
    }
    EXPECT_EQ(xlrdSheets[0].toObject().value(QStringLiteral("cell_note_map")).toObject().size(), 5);

    // The office suite shows every picture in its cell with its size and pixels, and every comment's text.
    const QStringList converted = xls_readers::officeConvert({path}, QStringLiteral("ods"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    const QJsonObject ods = odsDrawings(converted[0], ok);
    ASSERT_TRUE(ok);
    const QJsonArray odsSheets = ods.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(odsSheets.size(), 2);
    // Its default column is 0.889 in wide and its default row 0.1771 in high (64 and 17 pixels here).
    const auto inches = [](const QJsonValue& V) { return V.toString().chopped(2).toDouble(); };
    const struct {
        int Sheet, Row, Col;
        double WidthColumns, HeightRows;
        QImage Pixels;
    } frames[] = {
        {0, 1, 1, 40 / 64.0, 30 / 17.0, drawingTestImage(40, 30)},
        {0, 2, 4, 80 / 64.0, 60 / 17.0, QImage::fromData(book.Jpeg)},
        {0, 8, 1, 3, 5, drawingTestImage(10, 20)},
        {0, 10, 6, 40 / 64.0, 30 / 17.0, drawingTestImage(40, 30)},
        {1, 3, 2, 40 / 64.0, 30 / 17.0, drawingTestImage(40, 30)},
    };
    int seen[2] = {0, 0};
    for (const auto& f : frames) {
        SCOPED_TRACE(QStringLiteral("%1 %2,%3").arg(f.Sheet).arg(f.Row).arg(f.Col).toStdString());
        bool found = false;
        for (const QJsonValue& v : odsSheets[f.Sheet].toObject().value(QStringLiteral("frames")).toArray()) {
            const QJsonObject frame = v.toObject();
            if (frame.value(QStringLiteral("row")).toInt() != f.Row || frame.value(QStringLiteral("col")).toInt() != f.Col)
                continue;
            found = true;
            ++seen[f.Sheet];
            EXPECT_NEAR(inches(frame.value(QStringLiteral("width"))), f.WidthColumns * 0.889, 0.01);
            EXPECT_NEAR(inches(frame.value(QStringLiteral("height"))), f.HeightRows * 0.1771, 0.01);
            const QImage shown = QImage::fromData(QByteArray::fromBase64(frame.value(QStringLiteral("bytes")).toString().toLatin1()));
            EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), f.Pixels.convertToFormat(QImage::Format_RGB32));
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(odsSheets[0].toObject().value(QStringLiteral("frames")).toArray().size(), seen[0]);
    EXPECT_EQ(odsSheets[1].toObject().value(QStringLiteral("frames")).toArray().size(), seen[1]);
    for (const auto& n : notes) {
        SCOPED_TRACE(n.Cell);
        const QStringList cell = QString::fromLatin1(n.Cell).split(u',');
        int matches = 0;
        for (const QJsonValue& v : odsSheets[n.Sheet].toObject().value(QStringLiteral("comments")).toArray())
            if (v.toObject().value(QStringLiteral("row")).toInt() == cell[0].toInt()
                && v.toObject().value(QStringLiteral("col")).toInt() == cell[1].toInt()) {
                EXPECT_EQ(v.toObject().value(QStringLiteral("text")).toString(), n.Text);
                ++matches;
            }
        EXPECT_EQ(matches, 1);
    }
}

namespace {

// A picture as our reader places it: cell, offsets and size in pixels, and its bytes as saved to a file.
struct ReadPicture {
    int Column, Row, LeftPx, TopPx, WidthPx, HeightPx;
    QByteArray Bytes;
};

ReadPicture readPicture(TXLSImage* AImage, const testing_support::TempDir& ADir)
{
    static int counter = 0;
    const QString name = ADir.file(QStringLiteral("read-%1").arg(++counter));
    AImage->SaveAs(name, false);
    return {AImage->LeftColumn(),      AImage->TopRow(),           AImage->LeftColumnOffsetPx(),
            AImage->TopRowOffsetPx(),  AImage->StretchToWidthPx(), AImage->StretchToHeightPx(),
            testing_support::readBytes(name)};
}

// Our reader gets back the pictures and comments that DrawingBook put into the file.
void expectDrawingBookRead(TXLSFile& AFile, const DrawingBook& ABook, const testing_support::TempDir& ADir)
{
    TSheets* sheets = AFile.Workbook()->Sheets();
    ASSERT_EQ(sheets->Count(), 2);
    const struct {
        int Sheet;
        ReadPicture Expected;
        TXLSImageType Type;
    } pictures[] = {
        {0, {1, 1, 0, 0, 40, 30, ABook.Png}, xlimgPNG},
        {0, {4, 2, 10, 5, 80, 60, ABook.Jpeg}, xlimgJPG},
        {0, {1, 8, 0, 0, 3 * 64, 5 * 17, ABook.Bmp}, xlimgBMP},
        {0, {6, 10, 0, 0, 40, 30, ABook.Png}, xlimgPNG},
        {1, {2, 3, 20, 4, 40, 30, ABook.Png}, xlimgPNG},
    };
    ASSERT_EQ(sheets->Items(0)->Images()->Count(), 4);
    ASSERT_EQ(sheets->Items(1)->Images()->Count(), 1);
    int index[2] = {0, 0};
    for (const auto& p : pictures) {
        SCOPED_TRACE(QStringLiteral("sheet %1 picture %2").arg(p.Sheet).arg(index[p.Sheet]).toStdString());
        TXLSImage* image = sheets->Items(p.Sheet)->Images()->Items(index[p.Sheet]++);
        EXPECT_EQ(image->ImageType(), p.Type);
        const ReadPicture got = readPicture(image, ADir);
        EXPECT_EQ(got.Column, p.Expected.Column);
        EXPECT_EQ(got.Row, p.Expected.Row);
        EXPECT_NEAR(got.LeftPx, p.Expected.LeftPx, 1);
        EXPECT_NEAR(got.TopPx, p.Expected.TopPx, 1);
        EXPECT_NEAR(got.WidthPx, p.Expected.WidthPx, 1);
        EXPECT_NEAR(got.HeightPx, p.Expected.HeightPx, 1);
        EXPECT_TRUE(got.Bytes == p.Expected.Bytes);
    }
    const struct {
        int Sheet, Row, Column;
        QString Text, Author, RichStart;
    } comments[] = {
        {0, 2, 1, QStringLiteral("Düz not"), QString(), QStringLiteral("1-7(")},
        {0, 3, 2, QStringLiteral("Kalın ve kırmızı"), QString(), QStringLiteral("1-5(style:b;color:FF0000;")},
        {0, 4, 3, QStringLiteral("Ayşe:\nYazarlı not"), QStringLiteral("Ayşe"), QStringLiteral("1-6(style:b;")},
        {0, 6, 0, ABook.LongText, QStringLiteral("Uzun"), QStringLiteral("1-5000(")},
        {0, 0, 255, QStringLiteral("Köşe"), QString(), QStringLiteral("1-4(")},
        {1, 5, 5, QStringLiteral("İkinci sayfa"), QStringLiteral("Mehmet"), QStringLiteral("1-12(")},
    };
    EXPECT_EQ(sheets->Items(0)->CellComments()->Count(), 5);
    EXPECT_EQ(sheets->Items(1)->CellComments()->Count(), 1);
    for (const auto& c : comments) {
        SCOPED_TRACE(QStringLiteral("comment %1,%2").arg(c.Row).arg(c.Column).toStdString());
        TCellComment* comment = sheets->Items(c.Sheet)->CellComments()->Comment(c.Row, c.Column);
        ASSERT_TRUE(comment->Stored());
        EXPECT_EQ(comment->Text(), c.Text);
        EXPECT_EQ(comment->Author(), c.Author);
        EXPECT_NEAR(comment->WidthPx(), DefaultCommentWidthPx(), 1);
        EXPECT_NEAR(comment->HeightPx(), DefaultCommentHeightPx(), 1);
        EXPECT_TRUE(comment->RichFormat().startsWith(c.RichStart)) << comment->RichFormat().toStdString();
        // No segment reaches past the text.
        EXPECT_FALSE(comment->RichFormat().contains(QStringLiteral("%1-").arg(c.Text.size() + 1)));
    }
    // The rich comment's second segment goes back to the base font up to the end of the text.
    EXPECT_TRUE(sheets->Items(0)->CellComments()->Comment(3, 2)->RichFormat().contains(QStringLiteral(");6-16(")));
}

} // namespace

TEST(XlsDrawing, OwnFilesReadBackWithPicturesAndCommentsAlsoAfterASecondSave)
{
    testing_support::TempDir dir;
    DrawingBook book;
    const QString path = dir.file("drawings.xls");
    {
        TXLSFile file;
        book.Fill(file, dir);
        file.SaveAs(path);
    }
    TXLSFile read;
    read.OpenFile(path);
    {
        SCOPED_TRACE("first read");
        expectDrawingBookRead(read, book, dir);
    }
    read.SaveAs(dir.file("again.xls"));
    TXLSFile again;
    again.OpenFile(dir.file("again.xls"));
    {
        SCOPED_TRACE("read after a second save");
        expectDrawingBookRead(again, book, dir);
    }

    // Encrypted with a password, the drawing records read back the same.
    read.SaveAsProtected(dir.file("protected.xls"), QStringLiteral("gizli"));
    TXLSFile decrypted;
    decrypted.OpenProtectedFile(dir.file("protected.xls"), QStringLiteral("gizli"));
    {
        SCOPED_TRACE("encrypted");
        expectDrawingBookRead(decrypted, book, dir);
    }

    // Stored column widths and row heights, a hidden row among them, count in the size read back.
    {
        TXLSFile sized;
        TSheet* sheet = sized.Workbook()->Sheets()->Items(0);
        sheet->Columns()->Item(2)->SetWidthPx(100);
        sheet->Rows()->Item(9)->SetHeightPx(30);
        sheet->Rows()->Item(10)->SetHidden(true);
        sheet->Images()->AddStretch(dir.file("b.bmp"), 1, 8, 3, 12);
        sized.SaveAs(dir.file("sized.xls"));
        TXLSFile back;
        back.OpenFile(dir.file("sized.xls"));
        ASSERT_EQ(back.Workbook()->Sheets()->Items(0)->Images()->Count(), 1);
        TXLSImage* image = back.Workbook()->Sheets()->Items(0)->Images()->Items(0);
        EXPECT_EQ(image->StretchToWidthPx(), 64 + 100 + 64);
        EXPECT_EQ(image->StretchToHeightPx(), 17 + 30 + 0 + 17 + 17);
    }

    // Without ReadDrawings no picture and no comment is made, and the cells are read all the same.
    TXLSFile plain;
    plain.ReaderOptions.ReadDrawings = false;
    plain.OpenFile(path);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(plain.Workbook()->Sheets()->Items(s)->Images()->Count(), 0);
        EXPECT_EQ(plain.Workbook()->Sheets()->Items(s)->CellComments()->Count(), 0);
    }
    EXPECT_EQ(plain.Workbook()->Sheets()->Items(1)->Cells()->Item(0, 0)->Value().toString(), QStringLiteral("İkinci"));
}

TEST(XlsDrawing, DrawingRecordsInTheWorkbookStream)
{
    // Without pictures and comments no drawing record at all.
    {
        TXLSFile file;
        file.Workbook()->Sheets()->Items(0)->Cells()->Item(0, 0)->SetValue(QStringLiteral("yalnız"));
        for (const StreamRecord& r : streamRecords(TXLSWriter(&file).BuildWorkbookStream()))
            EXPECT_TRUE(r.Number != 0x00EB && r.Number != 0x00EC && r.Number != 0x005D && r.Number != 0x01B6
                        && r.Number != 0x001C)
                << r.Number;
    }
    // A drawing group of 20000 bytes (one picture of 19833 stored bytes) comes in pieces of 8224, 8224, 3552.
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    QByteArray png = drawingTestPicture("PNG");
    png += QByteArray(19833 - png.size(), '\0');
    QBuffer source(&png);
    source.open(QIODevice::ReadOnly);
    sheet->Images()->AddFromStream(source, 0, 0, 0, 0);
    // Comments at the corners of the sheet are anchored inside it.
    sheet->CellComments()->Comment(0, 255)->SetText(QStringLiteral("sağ üst"));
    sheet->CellComments()->Comment(65535, 0)->SetText(QStringLiteral("sol alt"));
    sheet->CellComments()->Comment(40, 250)->SetText(QStringLiteral("orta"));
    const std::vector<StreamRecord> records = streamRecords(TXLSWriter(&file).BuildWorkbookStream());
    size_t group = 0;
    while (group < records.size() && records[group].Number != 0x00EB)
        ++group;
    ASSERT_LT(group + 3, records.size());
    EXPECT_EQ(records[group].Body.size(), 8224);
    EXPECT_EQ(records[group + 1].Number, 0x003C);
    EXPECT_EQ(records[group + 1].Body.size(), 8224);
    EXPECT_EQ(records[group + 2].Number, 0x003C);
    EXPECT_EQ(records[group + 2].Body.size(), 3552);
    EXPECT_EQ(records[group + 3].Number, 0x01C1);
    const QByteArray stored = joinedBodies(records, 0x00EB);
    EXPECT_EQ(stored.size(), 20000);
    EXPECT_TRUE(stored.contains(png));

    // Anchors: the comment box starts one row up (none at row 0, ten near the last row) and one column to the
    // right (six to the left past column 250), 10 and 15 pixels into that cell.
    const QList<QByteArray> anchors = drawingAtoms(joinedBodies(records, 0x00EC), 0xF010);
    ASSERT_EQ(anchors.size(), 4);
    const struct {
        int Column, Row;
    } starts[] = {{0, 0}, {249, 0}, {1, 65525}, {251, 39}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wordAt(anchors[i], 0), 2);
        EXPECT_EQ(wordAt(anchors[i], 2), starts[i].Column);
        EXPECT_EQ(wordAt(anchors[i], 6), starts[i].Row);
        if (i > 0) {
            EXPECT_EQ(wordAt(anchors[i], 4), PxToColumnOffset(15, 64));
            EXPECT_EQ(wordAt(anchors[i], 8), PxToRowOffset(10, 17));
        }
    }
    // A comment with text has its runs (at least the one at 0 and the closing one) after the text; a comment
    // without text has neither text nor runs, and no CONTINUE record.
    TXLSFile quiet;
    quiet.Workbook()->Sheets()->Items(0)->CellComments()->Comment(2, 2)->SetAuthor(QStringLiteral("Sessiz"));
    quiet.Workbook()->Sheets()->Items(0)->CellComments()->Comment(3, 3)->SetText(QStringLiteral("Kısa"));
    const std::vector<StreamRecord> quietRecords = streamRecords(TXLSWriter(&quiet).BuildWorkbookStream());
    QList<QByteArray> afterTxo;
    for (size_t i = 0; i < quietRecords.size(); ++i)
        if (quietRecords[i].Number == 0x01B6) {
            afterTxo << quietRecords[i].Body.mid(10, 4);
            for (size_t k = i + 1; k < quietRecords.size() && quietRecords[k].Number == 0x003C; ++k)
                afterTxo.last() += quietRecords[k].Body;
        }
    ASSERT_EQ(afterTxo.size(), 2);
    EXPECT_EQ(afterTxo[0].toHex().toStdString(), "00000000");
    EXPECT_EQ(afterTxo[1].toHex().toStdString(), "04001000" "014b0031017300610000000000000000000400000000000000");

    // The picture keeps its own size from the top-left corner of A1: 12 by 8 pixels.
    EXPECT_EQ(wordAt(anchors[0], 10), 0);
    EXPECT_EQ(wordAt(anchors[0], 12), PxToColumnOffset(12, 64));
    EXPECT_EQ(wordAt(anchors[0], 14), 0);
    EXPECT_EQ(wordAt(anchors[0], 16), PxToRowOffset(8, 17));
}

// A comment longer than its text box record counts (65,535 UTF-16 units) is cut to that, never between the two
// halves of a pair, its formatting with it; an author longer than a NOTE record holds likewise. The text's pieces
// (4,111 units a CONTINUE record) never end inside a pair. Our reader and an office suite read every comment back.
TEST(XlsDrawing, LongCommentsAreCutToWhatTheFileHoldsNeverInsideAPair)
{
    testing_support::TempDir dir;
    const QString emoji = QStringLiteral("😀");
    QString boldApart;
    for (int k = 1; k <= 9000; ++k)
        boldApart += QStringLiteral("%1-%1(style:b;);").arg(2 * k);
    const struct {
        QString Text;
        QString RichFormat;
        QString Author;
        QString Kept;
    } cases[] = {
        {QString(65536, u'a'), {}, {}, QString(65535, u'a')},
        {QString(70000, u'b'), QStringLiteral("1-5(style:b;);65530-65540(style:i;);69000-69010(style:u;);"), {},
         QString(65535, u'b')},
        // The 65,535th unit is the first half of a pair: the pair goes whole.
        {QString(65534, u'c') + emoji + u'd', {}, {}, QString(65534, u'c')},
        // The first piece ends where a pair begins; every piece of the second one does.
        {QString(4110, u'e') + emoji + QString(100, u'f'), {}, {}, QString(4110, u'e') + emoji + QString(100, u'f')},
        {emoji.repeated(6000), {}, QStringLiteral("Ayşe"), emoji.repeated(6000)},
        {QString(65535, u'g'), {}, QString(4103, u'y') + emoji, QString(65535, u'g')},
        {QStringLiteral("Kısa"), {}, QString(4104, u'z') + emoji + u'z', QStringLiteral("Kısa")},
        // 9,000 bold characters apart: twice as many runs as a text box counts.
        {QString(20000, u'h'), boldApart, {}, QString(20000, u'h')},
    };
    const QString keptAuthors[] = {{}, {}, {}, {}, QStringLiteral("Ayşe"), QString(4103, u'y') + emoji,
                                   QString(4104, u'z'), {}};
    TXLSFile file;
    TCellComments* comments = file.Workbook()->Sheets()->Items(0)->CellComments();
    for (int r = 0; r < int(std::size(cases)); ++r)
        comments->Comment(r, 0)->Assign(cases[r].Text, cases[r].Author, cases[r].RichFormat, false);
    const QString path = dir.file("long-comments.xls");
    file.SaveAs(path);

    // Each text box counts the characters it holds, and no piece of a text ends inside a pair.
    const std::vector<StreamRecord> records = streamRecords(TXLSWriter(&file).BuildWorkbookStream());
    QList<int> counted;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Number != 0x01B6)
            continue;
        counted << wordAt(records[i].Body, 10);
        int left = counted.last();
        for (size_t k = i + 1; left > 0 && k < records.size() && records[k].Number == 0x003C; ++k) {
            ASSERT_EQ(quint8(records[k].Body[0]), 1);
            const QString piece = BytesToWide(records[k].Body.mid(1));
            SCOPED_TRACE(QStringLiteral("comment %1 at %2").arg(counted.size() - 1).arg(counted.last() - left)
                             .toStdString());
            EXPECT_LE(piece.size(), 4111);
            EXPECT_FALSE(piece.front().isLowSurrogate() || piece.back().isHighSurrogate());
            left -= int(piece.size());
        }
        EXPECT_EQ(left, 0);
    }
    QList<int> kept;
    for (const auto& c : cases)
        kept << int(c.Kept.size());
    EXPECT_EQ(counted, kept);

    TXLSFile back;
    back.OpenFile(path);
    TCellComments* read = back.Workbook()->Sheets()->Items(0)->CellComments();
    ASSERT_EQ(read->Count(), int(std::size(cases)));
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(read->Comment(r, 0)->Text() == cases[r].Kept) << read->Comment(r, 0)->Text().size();
        EXPECT_TRUE(read->Comment(r, 0)->Author() == keptAuthors[r]) << read->Comment(r, 0)->Author().size();
    }
    // The formatting within the kept text stays; the segment over the cut ends with the text, the one beyond
    // it is gone.
    const QString rich = read->Comment(1, 0)->RichFormat();
    EXPECT_TRUE(rich.startsWith(QStringLiteral("1-5("))) << rich.toStdString();
    EXPECT_TRUE(rich.endsWith(QStringLiteral(");"))) << rich.toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral(");65530-65535("))) << rich.toStdString();
    EXPECT_FALSE(rich.contains(QStringLiteral("69000"))) << rich.toStdString();
    // Of the runs apart, those that the text box holds stay; the text after them has the base font.
    const QString apart = read->Comment(7, 0)->RichFormat();
    EXPECT_TRUE(apart.contains(QStringLiteral(");2-2(style:b;"))) << apart.left(100).toStdString();
    EXPECT_TRUE(apart.contains(QStringLiteral(");8188-8188(style:b;"))) << apart.right(300).toStdString();
    EXPECT_FALSE(apart.contains(QStringLiteral(");8190-8190(style:b;"))) << apart.right(300).toStdString();
    const QString last = apart.mid(apart.lastIndexOf(QStringLiteral(");"), apart.size() - 3) + 2);
    EXPECT_TRUE(last.contains(QStringLiteral("-20000(")) && !last.contains(QStringLiteral("style:b")))
        << last.toStdString();

    // The office suite shows the same texts (a long one in paragraphs of its own; it takes no author).
    const QStringList converted = xls_readers::officeConvert({path}, QStringLiteral("ods"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    bool ok = false;
    const QJsonObject ods = odsDrawings(converted[0], ok);
    ASSERT_TRUE(ok);
    const QJsonArray shown =
        ods.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("comments")).toArray();
    ASSERT_EQ(shown.size(), int(std::size(cases)));
    for (const QJsonValue& v : shown) {
        const int r = v.toObject().value(QStringLiteral("row")).toInt();
        SCOPED_TRACE(r);
        ASSERT_TRUE(r >= 0 && r < int(std::size(cases)));
        const QString text = v.toObject().value(QStringLiteral("text")).toString().remove(u'\n');
        EXPECT_TRUE(text == cases[r].Kept) << text.size();
    }
}

TEST(XlsDrawing, OfficeSuiteFileWithPictureAndCommentReadsBackAndSurvivesASave)
{
    testing_support::TempDir dir;
    const QByteArray png = drawingTestPicture("PNG", 20, 10);
    testing_support::writeBytes(dir.file("p.png"), png);
    const QString made = dir.file("office.xls");
    bool ok = false;
    QByteArray errors;
    xls_readers::withoutLeftOfficePipes([&] {
        return xls_readers::runReader(QStringLiteral("/usr/bin/python3"),
                                      {QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/office_drawings.py"), made, dir.path(),
                                       dir.file("p.png"), QStringLiteral("Ofis notu")},
                                      300000, ok, &errors);
    });
    ASSERT_TRUE(ok) << errors.constData();

    const auto expectRead = [&](const QString& APath) {
        TXLSFile file;
        file.OpenFile(APath);
        TSheet* sheet = file.Workbook()->Sheets()->Items(0);
        ASSERT_EQ(sheet->Images()->Count(), 1);
        TXLSImage* image = sheet->Images()->Items(0);
        EXPECT_EQ(image->LeftColumn(), 1);
        EXPECT_EQ(image->TopRow(), 2);
        EXPECT_NEAR(image->LeftColumnOffsetPx(), 0, 1);
        EXPECT_NEAR(image->TopRowOffsetPx(), 0, 1);
        // 2 cm of the office suite's 2.258 cm column, in pixels of the column as read; 1 cm of its 0.452 cm
        // row, in pixels of our default row.
        EXPECT_NEAR(image->StretchToWidthPx(), SheetColumnWidthPx(sheet, 1) * 2.0 / 2.258, 2);
        EXPECT_NEAR(image->StretchToHeightPx(), SheetRowHeightPx(sheet, 2) * 1.0 / 0.452, 2);
        EXPECT_EQ(image->ImageType(), xlimgPNG);
        image->SaveAs(dir.file("shown"), true);
        EXPECT_EQ(QImage(dir.file("shown.png")).convertToFormat(QImage::Format_RGB32),
                  drawingTestImage(20, 10).convertToFormat(QImage::Format_RGB32));
        ASSERT_EQ(sheet->CellComments()->Count(), 1);
        TCellComment* comment = sheet->CellComments()->Items(0);
        EXPECT_EQ(comment->Row(), 1);
        EXPECT_EQ(comment->Column(), 3);
        EXPECT_EQ(comment->Text(), QStringLiteral("Ofis notu"));
        EXPECT_GT(comment->WidthPx(), 20);
        EXPECT_GT(comment->HeightPx(), 10);
    };
    checkFileAndOurSave(made, dir.file("saved.xls"), expectRead);
    const QJsonObject xlrd = xls_readers::xlrdDump(dir.file("saved.xls"), ok);
    ASSERT_TRUE(ok);
    const QJsonObject note = xlrd.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("cell_note_map")).toObject().value(QStringLiteral("1,3")).toObject();
    EXPECT_EQ(note.value(QStringLiteral("text")).toString(), QStringLiteral("Ofis notu"));
}

namespace {

const QByteArray kDrawingTestId = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
const QByteArray kDrawingOtherId = QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100");

// A metafile record of the drawing group: ids, the 34-byte metafile header (sizes, bounds, compression byte
// 0 for a zlib stream or 0xFE for none) and the data.
QByteArray metafileBlip(quint16 AInstance, quint16 AType, const QByteArray& AMetafile, bool ACompressed)
{
    const QByteArray data = ACompressed ? qCompress(AMetafile).mid(4) : AMetafile;
    DrawingBytes head;
    head.bytes(kDrawingTestId);
    if (AInstance & 1)
        head.bytes(kDrawingOtherId);
    head.d(quint32(AMetafile.size())).d(0).d(0).d(200).d(100).d(5080).d(2540).d(quint32(data.size()));
    head.b(ACompressed ? 0 : 0xFE).b(0xFE);
    return DrawingBytes().mso(0, AInstance, AType, quint32(head.size() + data.size())).bytes(head.data()).bytes(data);
}

// A bitmap record: one id (two for an odd instance), the tag byte and the picture's bytes.
QByteArray bitmapBlip(quint16 AInstance, quint16 AType, const QByteArray& APicture)
{
    DrawingBytes body;
    body.bytes(kDrawingTestId);
    if (AInstance & 1)
        body.bytes(kDrawingOtherId);
    body.b(0xFF).bytes(APicture);
    return DrawingBytes().mso(0, AInstance, AType, quint32(body.size())).bytes(body.data());
}

QByteArray blipStoreEntry(quint8 ABlipType, const QByteArray& ABlip)
{
    return DrawingBytes()
        .mso(2, ABlipType, 0xF007, quint32(36 + ABlip.size()))
        .b(ABlipType)
        .b(ABlipType)
        .bytes(kDrawingTestId)
        .w(0xFF)
        .d(quint32(ABlip.size()))
        .d(1)
        .d(0)
        .d(0)
        .bytes(ABlip);
}

QByteArray drawingGroup(const QList<QByteArray>& AEntries)
{
    QByteArray store;
    for (const QByteArray& e : AEntries)
        store += e;
    DrawingBytes body;
    body.mso(0, 0, 0xF006, 24).d(1024 + quint32(AEntries.size())).d(2).d(quint32(AEntries.size()) + 1).d(1).d(1).d(quint32(AEntries.size()) + 1);
    body.mso(15, quint16(AEntries.size()), 0xF001, quint32(store.size())).bytes(store);
    return DrawingBytes().mso(15, 0, 0xF000, quint32(body.size())).bytes(body.data());
}

// The drawing of a sheet's first shape: the sheet's containers and group shape in front of it.
QByteArray sheetDrawingStart()
{
    return DrawingBytes()
        .mso(15, 0, 0xF002, 0)
        .mso(0, 1, 0xF008, 8)
        .d(2)
        .d(1025)
        .mso(15, 0, 0xF003, 0)
        .mso(15, 0, 0xF004, 40)
        .mso(1, 0, 0xF009, 16)
        .bytes(QByteArray(16, '\0'))
        .mso(2, 0, 0xF00A, 8)
        .d(1024)
        .d(5);
}

// A shape's drawing records: FSP of the kind, for a picture its number, the anchor (8 words) when given.
QByteArray shapeDrawing(quint16 AKind, int ABlipNumber, const QList<int>& AAnchor)
{
    DrawingBytes d;
    d.mso(15, 0, 0xF004, 0).mso(2, AKind, 0xF00A, 8).d(1025).d(0x0A00);
    if (ABlipNumber > 0)
        d.mso(3, 1, 0xF00B, 6).w(0x4104).d(quint32(ABlipNumber));
    if (!AAnchor.isEmpty()) {
        d.mso(0, 0, 0xF010, quint32(2 + 2 * AAnchor.size())).w(2);
        for (int v : AAnchor)
            d.w(quint16(v));
    }
    return d.mso(0, 0, 0xF011, 0);
}

QByteArray objRecord(quint16 AType, quint16 AId)
{
    return DrawingBytes().w(0x15).w(18).w(AType).w(AId).w(0).bytes(QByteArray(12, '\0')).w(0).w(0);
}

// A workbook stream: globals (with the drawing group when given) and one sheet "S" with the records given.
QByteArray drawingWorkbookStream(const QByteArray& AGroup, const std::vector<StreamRecord>& ASheet)
{
    const auto record = [](quint16 ANumber, const QByteArray& ABody) {
        return DrawingBytes().w(ANumber).w(quint16(ABody.size())).bytes(ABody).data();
    };
    const QByteArray bofGlobals = DrawingBytes().w(0x0600).w(0x0005).w(0x1846).w(0x07CD).d(0x40C1).d(0x0106);
    const QByteArray bofSheet = DrawingBytes().w(0x0600).w(0x0010).w(0x1846).w(0x07CD).d(0x40C1).d(0x0106);
    QByteArray stream = record(0x0809, bofGlobals);
    stream += record(0x0085, DrawingBytes().d(0).b(0).b(0).b(1).b(1).wide(QStringLiteral("S")));
    for (qint64 at = 0; at < AGroup.size(); at += 8224)
        stream += record(at == 0 ? 0x00EB : 0x003C, AGroup.mid(at, 8224));
    stream += record(0x000A, {});
    stream += record(0x0809, bofSheet);
    for (const StreamRecord& r : ASheet)
        stream += record(r.Number, r.Body);
    stream += record(0x000A, {});
    return stream;
}

// Wraps a workbook stream into a compound file with an independent writer's container code (xlwt).
bool saveWithIndependentContainer(const QByteArray& AStream, const QString& APath)
{
    testing_support::writeBytes(APath + QStringLiteral(".stream"), AStream);
    bool ok = false;
    runXlsReferencePython(QStringLiteral("import sys\nfrom xlwt.CompoundDoc import XlsDoc\n"
                                         "XlsDoc().save(sys.argv[1], open(sys.argv[2], 'rb').read())\n"),
                          {APath, APath + QStringLiteral(".stream")}, ok);
    QFile::remove(APath + QStringLiteral(".stream"));
    return ok;
}

QByteArray runTool(const QString& AProgram, const QStringList& AArgs, bool& AOk)
{
    return xls_readers::runReader(AProgram, AArgs, 30000, AOk);
}

} // namespace

TEST(XlsDrawing, HandMadeDrawingGroupsWithMetafilesAndDoubleIds)
{
    testing_support::TempDir dir;
    QByteArray emf = QByteArray::fromHex("01000000");
    for (int i = 0; emf.size() < 600; ++i)
        emf += char(i * 7);
    QByteArray wmf = QByteArray::fromHex("D7CDC69A");
    for (int i = 0; wmf.size() < 300; ++i)
        wmf += char(i * 13 + 1);
    const QByteArray png = drawingTestPicture("PNG", 6, 4);
    const QByteArray group = drawingGroup({blipStoreEntry(2, metafileBlip(0x3D4, 0xF01A, emf, true)),
                                           blipStoreEntry(3, metafileBlip(0x217, 0xF01B, wmf, false)),
                                           blipStoreEntry(6, bitmapBlip(0x6E1, 0xF01E, png))});
    std::vector<StreamRecord> sheet;
    for (int n = 1; n <= 3; ++n) {
        const QByteArray shape = shapeDrawing(0x4B, n, {n, 0, 2 * n, 0, n + 1, 512, 2 * n + 1, 128});
        sheet.push_back({0x00EC, n == 1 ? sheetDrawingStart() + shape : shape});
        sheet.push_back({0x005D, objRecord(8, quint16(n))});
    }
    const QString path = dir.file("handmade.xls");
    ASSERT_TRUE(saveWithIndependentContainer(drawingWorkbookStream(group, sheet), path));

    const auto expectPictures = [&](const QString& APath) {
        TXLSFile file;
        file.OpenFile(APath);
        TXLSImages* images = file.Workbook()->Sheets()->Items(0)->Images();
        ASSERT_EQ(images->Count(), 3);
        const struct {
            TXLSImageType Type;
            const char* Extension;
            QByteArray Bytes;
        } expected[] = {{xlimgEMF, ".emz", emf}, {xlimgWMF, ".wmz", wmf}, {xlimgPNG, ".png", png}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            TXLSImage* image = images->Items(i);
            EXPECT_EQ(image->ImageType(), expected[i].Type);
            EXPECT_EQ(image->LeftColumn(), i + 1);
            EXPECT_EQ(image->TopRow(), 2 * i + 2);
            EXPECT_EQ(image->StretchToWidthPx(), 64 + 32);
            EXPECT_EQ(image->StretchToHeightPx(), 17 + 8); // 8.5 to even
            const QString saved = dir.file(QStringLiteral("picture-%1").arg(i));
            image->SaveAs(saved, true);
            const QString named = saved + QLatin1String(expected[i].Extension);
            if (expected[i].Type == xlimgPNG) {
                EXPECT_EQ(testing_support::readBytes(named), png);
                continue;
            }
            // A complete gzip file of the metafile.
            bool ok = false;
            runTool(QStringLiteral("gzip"), {QStringLiteral("-t"), named}, ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), named}, ok), expected[i].Bytes);
            EXPECT_TRUE(ok);
        }
    };
    checkFileAndOurSave(path, dir.file("saved.xls"), expectPictures);
}

TEST(XlsDrawing, DamagedDrawingDataRaisesTheDrawingError)
{
    const QByteArray png = drawingTestPicture("PNG", 6, 4);
    const QByteArray group = drawingGroup({blipStoreEntry(6, bitmapBlip(0x6E0, 0xF01E, png))});
    const QList<int> anchor{1, 0, 1, 0, 2, 0, 2, 0};
    const QByteArray picture = sheetDrawingStart() + shapeDrawing(0x4B, 1, anchor);
    const QByteArray comment = sheetDrawingStart() + shapeDrawing(0xCA, 0, anchor);
    const QByteArray note = DrawingBytes().w(3).w(4).w(0).w(1).w(2).b(0).bytes("Al");
    const QByteArray txo = DrawingBytes().w(0x0212).w(0).bytes(QByteArray(6, '\0')).w(3).w(16).d(0);
    const QByteArray overlong = sheetDrawingStart() + DrawingBytes().mso(2, 0x4B, 0xF00A, 500).d(1025).d(0x0A00).data();
    const struct {
        const char* Name;
        QByteArray Group;
        std::vector<StreamRecord> Sheet;
        bool Raises;
    } cases[] = {
        {"sound picture and comment", group,
         {{0x00EC, picture}, {0x005D, objRecord(8, 1)}, {0x00EC, shapeDrawing(0xCA, 0, anchor)},
          {0x005D, objRecord(25, 2)}, {0x01B6, txo}, {0x003C, QByteArray("\0abc", 4)},
          {0x003C, QByteArray(16, '\0')}, {0x001C, DrawingBytes().w(3).w(4).w(0).w(2).w(2).b(0).bytes("Al")}},
         false},
        {"short client anchor", group,
         {{0x00EC, sheetDrawingStart() + shapeDrawing(0x4B, 1, {1, 0, 1})}, {0x005D, objRecord(8, 1)}}, true},
        {"client anchor before any shape", group,
         {{0x00EC, DrawingBytes().mso(0, 0, 0xF010, 18).bytes(QByteArray(18, '\0')).data()}}, true},
        {"record longer than what remains", group, {{0x00EC, overlong}}, true},
        {"picture store entry longer than the group", drawingGroup({blipStoreEntry(6, bitmapBlip(0x6E0, 0xF01E, png)).left(60)}),
         {}, true},
        {"note for an unknown object", group, {{0x00EC, comment}, {0x005D, objRecord(25, 1)}, {0x001C, DrawingBytes().w(3).w(4).w(0).w(7).w(2).b(0).bytes("Al")}}, true},
        {"note for a picture", group, {{0x00EC, picture}, {0x005D, objRecord(8, 1)}, {0x001C, note}}, true},
        {"note shorter than its fields", group, {{0x00EC, comment}, {0x005D, objRecord(25, 1)}, {0x001C, QByteArray(6, '\0')}}, true},
        {"note author beyond the record", group, {{0x00EC, comment}, {0x005D, objRecord(25, 1)}, {0x001C, DrawingBytes().w(3).w(4).w(0).w(1).w(9).b(0).bytes("Al")}}, true},
        {"object data shorter than its type and id", group, {{0x00EC, picture}, {0x005D, DrawingBytes().w(0x15).w(2).w(8)}}, true},
        {"comment text for a picture", group,
         {{0x00EC, picture}, {0x005D, objRecord(25, 1)}, {0x01B6, txo}, {0x003C, QByteArray("\0abc", 4)}}, true},
        {"comment without its note", group, {{0x00EC, comment}, {0x005D, objRecord(25, 1)}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCFile container(cfCreateNewInMemory, QString());
        container.Root()->AddNewStream(QByteArrayLiteral("Workbook"))->SetData(drawingWorkbookStream(c.Group, c.Sheet));
        QByteArray bytes = container.Bytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TXLSFile file;
        try {
            file.OpenStream(&buffer);
            EXPECT_FALSE(c.Raises) << "no error";
            TSheet* sheet = file.Workbook()->Sheets()->Items(0);
            EXPECT_EQ(sheet->Images()->Count(), 1);
            ASSERT_EQ(sheet->CellComments()->Count(), 1);
            EXPECT_EQ(sheet->CellComments()->Items(0)->Text(), QStringLiteral("abc"));
            EXPECT_EQ(sheet->CellComments()->Items(0)->Author(), QStringLiteral("Al"));
        } catch (const EXLSError& e) {
            EXPECT_TRUE(c.Raises) << e.Message().toStdString();
            EXPECT_EQ(e.ErrorCode(), EXLS_INVALIDDRAWING) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid data. Error in drawing stream."));
        }
    }
}

TEST(XlsDrawing, UnconfirmedShapesAndMissingPicturesAreLeftOut)
{
    // Pictures whose number is not in the store (0, beyond it, or a picture kept outside the drawing group),
    // shapes that no OBJ confirmed and shapes of other kinds make nothing; the sound picture stays.
    const QByteArray png = drawingTestPicture("PNG", 6, 4);
    const QByteArray outside = DrawingBytes()
                                   .mso(2, 6, 0xF007, 36)
                                   .b(6)
                                   .b(6)
                                   .bytes(kDrawingTestId)
                                   .w(0xFF)
                                   .d(500)
                                   .d(1)
                                   .d(0x1000)
                                   .d(0);
    const QByteArray group = drawingGroup({blipStoreEntry(6, bitmapBlip(0x6E0, 0xF01E, png)), outside});
    const QList<int> anchor{1, 0, 1, 0, 2, 0, 2, 0};
    std::vector<StreamRecord> sheet{{0x00EC, sheetDrawingStart() + shapeDrawing(0x4B, 1, anchor)},
                                    {0x005D, objRecord(8, 1)}};
    int id = 2;
    for (int number : {0, 3, 2}) {
        sheet.push_back({0x00EC, shapeDrawing(0x4B, number, anchor)});
        sheet.push_back({0x005D, objRecord(8, quint16(id++))});
    }
    sheet.push_back({0x00EC, shapeDrawing(0x4B, 1, anchor)});
    sheet.push_back({0x00EC, shapeDrawing(0x0C9, 0, anchor)});
    sheet.push_back({0x005D, objRecord(8, quint16(id++))});
    sheet.push_back({0x00EC, shapeDrawing(0xCA, 0, anchor)});
    sheet.push_back({0x005D, objRecord(6, quint16(id++))});
    TCFile container(cfCreateNewInMemory, QString());
    container.Root()->AddNewStream(QByteArrayLiteral("Workbook"))->SetData(drawingWorkbookStream(group, sheet));
    QByteArray bytes = container.Bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TXLSFile file;
    file.OpenStream(&buffer);
    TSheet* read = file.Workbook()->Sheets()->Items(0);
    ASSERT_EQ(read->Images()->Count(), 1);
    EXPECT_EQ(read->Images()->Items(0)->ImageData()->Data(), png);
    EXPECT_EQ(read->CellComments()->Count(), 0);
}
