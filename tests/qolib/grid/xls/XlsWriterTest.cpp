// The BIFF8 writer: files it saves, read back by independent readers (xlrd, olefile strict, libgsf,
// LibreOffice), their record layout checked where outside readers do not look, and failed saves.

#include "CFile.h"
#include "TestSupport.h"
#include "XLSHyperlinks.h"
#include "XLSWriter.h"
#include "XlsTestSupport.h"
#include "xls/XlsReaders.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>

namespace {

struct BiffRecord {
    qint64 Offset = 0;
    int Number = 0;
    QByteArray Body;
    quint16 Word(int At) const { return qFromLittleEndian<quint16>(Body.constData() + At); }
    quint32 DWord(int At) const { return qFromLittleEndian<quint32>(Body.constData() + At); }
};

std::vector<BiffRecord> recordsOf(const QJsonObject& Dump)
{
    std::vector<BiffRecord> records;
    for (const QJsonValue& v : Dump.value(QStringLiteral("records")).toArray()) {
        const QJsonObject o = v.toObject();
        records.push_back({qint64(o.value(QStringLiteral("offset")).toDouble()), o.value(QStringLiteral("number")).toInt(),
                           QByteArray::fromHex(o.value(QStringLiteral("body")).toString().toLatin1())});
    }
    return records;
}

// Records of one substream: the n-th BOF up to its EOF.
std::vector<BiffRecord> substream(const std::vector<BiffRecord>& All, int N)
{
    std::vector<BiffRecord> part;
    int bof = -1;
    for (const BiffRecord& r : All) {
        if (r.Number == 0x0809)
            ++bof;
        if (bof == N)
            part.push_back(r);
        if (bof == N && r.Number == 0x000A)
            break;
    }
    return part;
}

std::vector<BiffRecord> withNumber(const std::vector<BiffRecord>& All, int Number)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord& r : All)
        if (r.Number == Number)
            out.push_back(r);
    return out;
}

// A saved file and what the independent readers made of it.
struct SavedBook {
    QString Path;
    QJsonObject Xlrd;
    std::vector<BiffRecord> Records;
    QStringList Streams;
    QJsonArray Sheets() const { return Xlrd.value(QStringLiteral("sheets")).toArray(); }
    QJsonArray Cells(int Sheet) const { return Sheets()[Sheet].toObject().value(QStringLiteral("cells")).toArray(); }
    QJsonObject Cell(int Sheet, int Row, int Col) const
    {
        for (const QJsonValue& v : Cells(Sheet))
            if (v.toObject().value(QStringLiteral("row")).toInt() == Row && v.toObject().value(QStringLiteral("col")).toInt() == Col)
                return v.toObject();
        return {};
    }
    QStringList Log() const
    {
        QStringList lines;
        for (const QJsonValue& v : Xlrd.value(QStringLiteral("log")).toArray())
            lines << v.toString();
        return lines;
    }
};

SavedBook saveAndRead(TXLSFile& AFile, const testing_support::TempDir& ADir, const QString& AName = QStringLiteral("book.xls"))
{
    SavedBook book;
    book.Path = ADir.file(AName);
    AFile.SaveAs(book.Path);
    bool ok = false;
    book.Xlrd = xls_readers::xlrdDump(book.Path, ok);
    EXPECT_TRUE(ok) << "xlrd could not read the file";
    const QJsonObject records = xls_readers::oleRecords(book.Path, ok);
    EXPECT_TRUE(ok) << "olefile (strict) could not read the file";
    book.Records = recordsOf(records);
    for (const QJsonValue& v : records.value(QStringLiteral("streams")).toArray())
        book.Streams << v.toString();
    return book;
}

// No reader note or warning, one stream, no record body above the limit.
void expectCleanFile(const SavedBook& ABook)
{
    for (const QString& line : ABook.Log())
        EXPECT_FALSE(line.contains(QStringLiteral("NOTE")) || line.contains(QStringLiteral("WARNING"))) << line.toStdString();
    EXPECT_EQ(ABook.Streams, QStringList{QStringLiteral("Workbook")});
    for (const BiffRecord& r : ABook.Records)
        EXPECT_LE(r.Body.size(), 8224) << "record " << r.Number;
}

QJsonArray rgb(qint32 AColor)
{
    return QJsonArray{AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF};
}

} // namespace

TEST(XlsWriter, GridExportReadsBackInIndependentReaders)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
    TFormatStrings* formats = xls.Workbook()->FormatStrings();
    QStringList decimals;
    for (int n = 1; n <= 9; ++n)
        decimals << QStringLiteral("0.") + QString(n, u'0');
    struct Column {
        QVariant value;
        int format; // list position, -1 General
    };
    std::vector<Column> columns = {{QStringLiteral("Müşteri adı"), -1},
                                   {QByteArray("caf\xe9"), -1},
                                   {42, 1},
                                   {qint64(1234567890123), -1},
                                   {true, -1},
                                   {QDate(2024, 2, 29), -1},
                                   {QDateTime(QDate(2023, 7, 1), QTime(13, 30)), -1}};
    for (const QString& f : decimals)
        columns.push_back({3.14159265358979, formats->AddFormat(f)});
    // Two rows of each column: a header in bold coloured Verdana on a solid fill, then the value.
    for (int c = 0; c < int(columns.size()); ++c) {
        TCell* head = sheet->Cells()->Item(0, c);
        head->SetValue(QStringLiteral("Başlık %1").arg(c));
        head->SetFontBold(true);
        head->SetFontName(QStringLiteral("Verdana"));
        head->SetFontColorRGB(0x000000FF);
        head->SetFillPattern(xlPatternSolid);
        head->SetFillPatternBGColorRGB(0x0000FFFF);
        TCell* cell = sheet->Cells()->Item(1, c);
        cell->SetValue(columns[size_t(c)].value);
        if (columns[size_t(c)].format >= 0)
            cell->SetFormatStringIndex(columns[size_t(c)].format);
    }
    sheet->Columns()->AutoFit();
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);

    for (int c = 0; c < int(columns.size()); ++c) {
        SCOPED_TRACE(c);
        const QJsonObject head = book.Cell(0, 0, c);
        EXPECT_EQ(head.value(QStringLiteral("value")).toString(), QStringLiteral("Başlık %1").arg(c));
        EXPECT_TRUE(head.value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(head.value(QStringLiteral("font_name")).toString(), QStringLiteral("Verdana"));
        EXPECT_EQ(head.value(QStringLiteral("font_colour")).toArray(), rgb(0x000000FF));
        EXPECT_EQ(head.value(QStringLiteral("pattern")).toInt(), 1);
        EXPECT_EQ(head.value(QStringLiteral("pattern_colour")).toArray(), rgb(0x0000FFFF)) << "a solid fill shows its pattern colour";
        const QJsonObject cell = book.Cell(0, 1, c);
        EXPECT_FALSE(cell.value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(cell.value(QStringLiteral("font_name")).toString(), QStringLiteral("Arial"));
        const QVariant& v = columns[size_t(c)].value;
        const QJsonValue read = cell.value(QStringLiteral("value"));
        switch (v.typeId()) {
        case QMetaType::QString: EXPECT_EQ(read.toString(), v.toString()); break;
        case QMetaType::QByteArray: EXPECT_EQ(read.toString(), QStringLiteral("café")); break;
        case QMetaType::Bool: EXPECT_EQ(cell.value(QStringLiteral("type")).toInt(), 4); EXPECT_EQ(read.toInt(), 1); break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: EXPECT_DOUBLE_EQ(read.toDouble(), XLSDateSerial(v)); break;
        default: EXPECT_DOUBLE_EQ(read.toDouble(), v.toDouble()); break;
        }
        if (columns[size_t(c)].format >= 0) {
            EXPECT_EQ(cell.value(QStringLiteral("format")).toString(), formats->GetFormat(columns[size_t(c)].format).FormatString);
        }
        const QJsonObject colinfo = book.Sheets()[0].toObject().value(QStringLiteral("colinfo")).toObject();
        EXPECT_TRUE(colinfo.contains(QString::number(c))) << "auto-fitted width";
    }

    bool ok = false;
    EXPECT_EQ(xls_readers::gsfList(book.Path, ok).filter(QStringLiteral("Workbook")).size(), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(xls_readers::gnumericErrors(book.Path, dir.path(), ok), QByteArray());
    EXPECT_TRUE(ok);

    // What a spreadsheet program shows: the texts and the numbers through format "0" and the nine added ones.
    const QStringList csv = xls_readers::officeConvert({book.Path}, QStringLiteral("csv"), dir.path());
    ASSERT_EQ(csv.size(), 1);
    const QList<QStringList> shown = xls_readers::readCsv(csv[0]);
    ASSERT_EQ(shown.size(), 2);
    for (int c = 0; c < int(columns.size()); ++c) {
        const int type = columns[size_t(c)].value.typeId();
        EXPECT_EQ(shown[0].value(c), sheet->Cells()->Item(0, c)->ValueAsString());
        if (type == QMetaType::QString || type == QMetaType::QByteArray || columns[size_t(c)].format >= 0) {
            EXPECT_EQ(shown[1].value(c), sheet->Cells()->Item(1, c)->ValueAsString()) << c;
        }
    }
}

TEST(XlsWriter, CellTableIsSortedAndIndexed)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
    // Filled column by column over three row blocks; row 80 has a row object and no cell.
    for (int c = 3; c >= 0; --c)
        for (int r = 70; r >= 0; r -= 1)
            if ((r + c) % 3 != 0)
                sheet->Cells()->Item(r + 2, c)->SetValue(r * 10 + c);
    sheet->Rows()->Item(80)->SetHeight(30);
    xls.Workbook()->Sheets()->Add(QStringLiteral("Boş"));
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);

    const std::vector<BiffRecord> first = substream(book.Records, 1);
    std::map<qint64, const BiffRecord*> byOffset;
    for (const BiffRecord& r : book.Records)
        byOffset[r.Offset] = &r;
    // Cells ascending by row and column.
    std::pair<int, int> previous{-1, -1};
    int cells = 0;
    for (const BiffRecord& r : first)
        if (r.Number == 0x0203) {
            const std::pair<int, int> at{r.Word(0), r.Word(2)};
            EXPECT_LT(previous, at);
            previous = at;
            ++cells;
        }
    EXPECT_EQ(cells, sheet->Cells()->Count());
    // INDEX names every DBCELL; each DBCELL points back at its block's first ROW and on at each row's cells.
    const BiffRecord index = withNumber(first, 0x020B).at(0);
    EXPECT_EQ(index.DWord(4), 2u);
    EXPECT_EQ(index.DWord(8), 81u);
    const std::vector<BiffRecord> dbcells = withNumber(first, 0x00D7);
    ASSERT_EQ(dbcells.size(), 3u) << "rows 2..72 and 80: 72 rows in blocks of 32";
    ASSERT_EQ(index.Body.size(), 16 + 4 * 3);
    for (size_t b = 0; b < dbcells.size(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(qint64(index.DWord(16 + 4 * int(b))), dbcells[b].Offset);
        const qint64 firstRow = dbcells[b].Offset - dbcells[b].DWord(0);
        ASSERT_TRUE(byOffset.count(firstRow));
        EXPECT_EQ(byOffset[firstRow]->Number, 0x0208);
        qint64 at = firstRow + 20;
        for (int i = 4; i < dbcells[b].Body.size(); i += 2) {
            at += dbcells[b].Word(i);
            ASSERT_TRUE(byOffset.count(at)) << "offset " << at;
            const int row = byOffset[firstRow + 20 * ((i - 4) / 2)]->Word(0);
            const BiffRecord* target = byOffset[at];
            if (target->Number == 0x0203)
                EXPECT_EQ(target->Word(0), row);
            else
                EXPECT_EQ(target->Number, 0x00D7) << "a row without cells points past the block's cells";
        }
    }
    // The row object without cells, and the empty sheet: DIMENSIONS of zeros, no ROW.
    const std::vector<BiffRecord> rows = withNumber(first, 0x0208);
    EXPECT_EQ(rows.back().Word(0), 80);
    EXPECT_EQ(rows.back().Word(6), 600);
    const std::vector<BiffRecord> empty = substream(book.Records, 2);
    EXPECT_EQ(withNumber(empty, 0x0200).at(0).Body, QByteArray(14, '\0'));
    EXPECT_TRUE(withNumber(empty, 0x0208).empty());
}

TEST(XlsWriter, EmptyWorkbookGlobals)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);
    const std::vector<BiffRecord> globals = substream(book.Records, 0);
    std::vector<int> numbers;
    for (const BiffRecord& r : globals)
        numbers.push_back(r.Number);
    const std::vector<int> head{0x0809, 0x00E1, 0x00C1, 0x00E2, 0x01C0, 0x0161, 0x013D, 0x0019, 0x0012,
                                0x003D, 0x008D, 0x0022, 0x0031, 0x0031, 0x0031, 0x0031};
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + int(head.size())), head);
    EXPECT_EQ(withNumber(globals, 0x00E0).size(), 22u) << "21 defaults and the default cell format";
    EXPECT_EQ(withNumber(globals, 0x0092).at(0).Word(0), 56);
    EXPECT_EQ(withNumber(globals, 0x0092).at(0).Body.size(), 2 + 56 * 4);
    EXPECT_EQ(withNumber(globals, 0x00FC).at(0).Body, QByteArray(8, '\0'));
    EXPECT_EQ(withNumber(globals, 0x00FF).at(0).Body, QByteArray::fromHex("0800"));
    EXPECT_EQ(withNumber(globals, 0x00C1).at(0).Body, QByteArray(2, '\0'));
    const std::vector<BiffRecord> sheet = substream(book.Records, 1);
    EXPECT_EQ(withNumber(sheet, 0x0200).at(0).Body, QByteArray(14, '\0'));
    for (int breaks : {0x001B, 0x001A})
        EXPECT_EQ(withNumber(sheet, breaks).at(0).Body, QByteArray(2, '\0'));
    EXPECT_TRUE(book.Sheets()[0].toObject().value(QStringLiteral("sheet_selected")).toInt());
}

// The workbook stream is padded with zero bytes to a multiple of 512: wherever its records end, one byte before
// the stream's end included, the reader reads the saved workbook back.
TEST(XlsWriter, SavedWorkbooksReadBackWhereverTheirRecordsEnd)
{
    std::set<qint64> ends;
    for (int length = 1; length <= 512; ++length) {
        TXLSFile xls;
        // A byte string is stored one byte a character.
        xls.Workbook()->Sheets()->Items(0)->Cells()->Item(0, 0)->SetValue(QByteArray(length, 'x'));
        ends.insert(TXLSWriter(&xls).BuildWorkbookStream().size() % 512);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        xls.SaveToStream(out);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TXLSFile back;
        back.OpenStream(&in);
        ASSERT_EQ(back.Workbook()->Sheets()->Items(0)->Cells()->Item(0, 0)->Value().toString(), QString(length, u'x'))
            << length;
    }
    EXPECT_EQ(ends.size(), 512u) << "the records end at every place of the last 512 bytes";
}

TEST(XlsWriter, SharedStringsSurviveRecordBoundaries)
{
    const testing_support::TempDir dir;
    // A narrow filler moves the tested string byte by byte across the end of the SST record (8224 bytes, its
    // first 8 the counts): its header, its characters and its formatting runs each meet the boundary.
    // Characters beyond the BMP (two UTF-16 units each) meet the boundary at every position of the text.
    struct Kind {
        const char* name;
        bool wide;
        bool rich;
        bool pairs = false;
    };
    const Kind kinds[] = {{"8-bit", false, false}, {"UTF-16", true, false}, {"8-bit rich", false, true},
                          {"UTF-16 rich", true, true}, {"UTF-16 pairs", true, false, true}};
    const QString richFormat = QStringLiteral("1-5(style:b;);8-12(style:i;);14-20(style:u;);");
    QStringList files;
    std::vector<QString> targets;
    std::vector<bool> richTargets;
    for (const Kind& k : kinds) {
        const QString text = k.pairs  ? QStringLiteral("😀ş😀😀 ı𝄞x😀")
                             : k.wide ? QStringLiteral("Ğüşıöç ünlü harfler!")
                                      : QStringLiteral("Plain latin letters!");
        const int header = k.rich ? 5 : 3;
        const int chars = int(text.size()) * (k.wide ? 2 : 1);
        const int runs = k.rich ? 6 * 4 : 0;
        // Start offsets of the string within the record: around the header, inside the characters, around
        // the runs.
        std::vector<int> starts;
        for (int s = 8224 - header - 2; s <= 8224; ++s)
            starts.push_back(s);
        for (int s = 8224 - header - chars - runs - 1; s <= 8224 - header - chars + 1; ++s)
            starts.push_back(s);
        for (int s = 8224 - header - chars + 2; k.pairs && s < 8224 - header - 2; ++s)
            starts.push_back(s);
        for (int start : starts) {
            TXLSFile xls;
            TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
            sheet->Cells()->Item(0, 0)->SetValue(QByteArray(start - 8 - 3, 'f'));
            TCell* cell = sheet->Cells()->Item(1, 0);
            cell->SetValue(k.wide ? QVariant(text) : QVariant(text.toLatin1()));
            if (k.rich)
                cell->SetRichFormat(richFormat);
            sheet->Cells()->Item(2, 0)->SetValue(QStringLiteral("after"));
            const QString path = dir.file(QStringLiteral("%1-%2.xls").arg(files.size(), 3, 10, QChar(u'0')).arg(start));
            xls.SaveAs(path);
            files << path;
            targets.push_back(text);
            richTargets.push_back(k.rich);
        }
    }
    // One reader process for all files: each file's three texts and the run list of the tested one.
    bool ok = false;
    const QByteArray out = xls_readers::runReader(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import io, json, sys, xlrd\n"
                                   "for f in sys.argv[1:]:\n"
                                   "    log = io.StringIO()\n"
                                   "    b = xlrd.open_workbook(f, formatting_info=True, logfile=log)\n"
                                   "    s = b.sheet_by_index(0)\n"
                                   "    print(json.dumps([s.cell_value(0, 0), s.cell_value(1, 0), s.cell_value(2, 0),"
                                   " s.rich_text_runlist_map.get((1, 0)), log.getvalue()]))\n")}
            + files,
        120000, ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const QJsonArray read = QJsonDocument::fromJson(lines[i]).array();
        EXPECT_EQ(read[0].toString().size(), QFileInfo(files[i]).baseName().section(u'-', 1).toInt() - 11);
        EXPECT_EQ(read[1].toString(), targets[size_t(i)]);
        EXPECT_EQ(read[2].toString(), QStringLiteral("after"));
        EXPECT_TRUE(read[4].toString().isEmpty()) << read[4].toString().toStdString();
        if (richTargets[size_t(i)]) {
            // Bold, italic and underlined fonts come after the default one.
            const QJsonArray expected = QJsonDocument::fromJson("[[0,1],[5,0],[7,2],[12,0],[13,3],[20,0]]").array();
            EXPECT_EQ(read[3].toArray(), expected);
        } else {
            EXPECT_TRUE(read[3].isNull());
        }
    }
    // A spreadsheet program reads every text too.
    const QStringList shown = xls_readers::officeConvert(files, QStringLiteral("csv"), dir.path());
    ASSERT_EQ(shown.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(shown[i].toStdString());
        const QList<QStringList> rows = xls_readers::readCsv(shown[i]);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].value(0).size(), QFileInfo(files[i]).baseName().section(u'-', 1).toInt() - 11);
        EXPECT_EQ(rows[1].value(0), targets[size_t(i)]);
        EXPECT_EQ(rows[2].value(0), QStringLiteral("after"));
    }
}

TEST(XlsWriter, TextsLongerThanACellHoldsAreCut)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
    // The 32,767th unit is the first half of a pair: the pair goes whole.
    const QString pairAtTheEnd = QString(32766, u'ä') + QStringLiteral("😀") + QString(100, u'x');
    const struct {
        QVariant Value;
        const char* RichFormat;
        QString Kept;
    } cases[] = {
        {pairAtTheEnd, nullptr, QString(32766, u'ä')},
        {QString(40000, u'y'), nullptr, QString(32767, u'y')},
        {QByteArray(65535, 'b'), nullptr, QString(32767, u'b')},
        {QString(32767, u'k'), nullptr, QString(32767, u'k')},
        // Last: the spreadsheet program shows a rich text this long in paragraphs of its own.
        {QString(33000, u'r'), "1-5(style:b;);32760-32770(style:i;);32800-32810(style:u;);", QString(32767, u'r')},
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        cells->Item(r, 0)->SetValue(cases[r].Value);
        if (cases[r].RichFormat)
            cells->Item(r, 0)->SetRichFormat(QString::fromLatin1(cases[r].RichFormat));
    }
    cells->Item(int(std::size(cases)), 0)->SetValue(QStringLiteral("sonra"));
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);
    for (int r = 0; r < int(std::size(cases)); ++r)
        EXPECT_EQ(book.Cell(0, r, 0).value(QStringLiteral("value")).toString(), cases[r].Kept) << r;
    EXPECT_EQ(book.Cell(0, int(std::size(cases)), 0).value(QStringLiteral("value")).toString(), QStringLiteral("sonra"));
    // A spreadsheet program reads the same texts.
    const QStringList shown = xls_readers::officeConvert({book.Path}, QStringLiteral("csv"), dir.path());
    ASSERT_EQ(shown.size(), 1);
    const QList<QStringList> rows = xls_readers::readCsv(shown.first());
    for (int r = 0; r < int(std::size(cases)) && !cases[r].RichFormat; ++r)
        EXPECT_EQ(rows.value(r).value(0), cases[r].Kept) << r;
}

TEST(XlsWriter, EqualStringsShareOneEntry)
{
    struct Case {
        const char* what;
        std::function<void(TSheet*)> fill;
        quint32 unique;
    };
    const Case cases[] = {
        {"100 equal texts",
         [](TSheet* s) {
             for (int r = 0; r < 100; ++r)
                 s->Cells()->Item(r, 0)->SetValue(QStringLiteral("aynı"));
         },
         1},
        {"rich and plain",
         [](TSheet* s) {
             s->Cells()->Item(0, 0)->SetValue(QStringLiteral("metin"));
             s->Cells()->Item(1, 0)->SetValue(QStringLiteral("metin"));
             s->Cells()->Item(1, 0)->SetRichFormat(QStringLiteral("1-2(style:b;);"));
         },
         2},
        {"Latin-1 bytes and wide",
         [](TSheet* s) {
             s->Cells()->Item(0, 0)->SetValue(QByteArray("plain"));
             s->Cells()->Item(1, 0)->SetValue(QStringLiteral("plain"));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXLSFile xls;
        c.fill(xls.Workbook()->Sheets()->Items(0));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        xls.SaveToStream(buffer);
        const auto file = TCFile::CreateFromStream(buffer);
        auto* stream = dynamic_cast<TCFileStream*>(file->Root()->FindItem("workbook"));
        ASSERT_NE(stream, nullptr);
        const QByteArray& data = stream->Data();
        for (qint64 at = 0; at + 4 <= data.size();) {
            const quint16 number = qFromLittleEndian<quint16>(data.constData() + at);
            const quint16 size = qFromLittleEndian<quint16>(data.constData() + at + 2);
            if (number == 0x00FC) {
                EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + at + 8), c.unique);
                break;
            }
            at += 4 + size;
        }
    }
}

TEST(XlsWriter, SheetSettingsReadBack)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheets* sheets = xls.Workbook()->Sheets();
    sheets->Items(0)->SetName(QStringLiteral("Özet Çizelge"));
    struct Freeze {
        const char* name;
        quint16 row;
        quint8 col;
        int pane;
    };
    const Freeze freezes[] = {{"rows", 2, 0, 2}, {"columns", 0, 3, 1}, {"both", 1, 1, 0}};
    for (const Freeze& f : freezes) {
        TSheet* s = sheets->Add(QString::fromLatin1(f.name));
        s->Freeze(f.row, f.col);
        s->Cells()->Item(5, 5)->SetValue(1);
    }
    TSheet* hidden = sheets->Add(QStringLiteral("gizli"));
    hidden->Visible = false;
    TSheet* s = sheets->Items(0);
    s->WindowOptions.ZoomPercent = 75;
    sheets->Items(1)->WindowOptions.ZoomPercent = 100;
    // 2500 merged rectangles.
    for (int i = 0; i < 2500; ++i) {
        TRange* range = s->Ranges()->Add();
        range->AddRect(quint16(i * 2), quint16(i * 2 + 1), 0, 1);
        range->MergeCells();
    }
    s->Columns()->Item(3)->SetWidth(20);
    s->Columns()->Item(4)->SetHidden(true);
    s->GroupColumns(5, 6);
    TRow* row = s->Rows()->Item(7);
    row->SetHeight(25);
    row->SetHidden(true);
    row->IncOutlineLevel();
    row->IncOutlineLevel();
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);

    const QJsonArray read = book.Sheets();
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Özet Çizelge"));
    EXPECT_EQ(read[4].toObject().value(QStringLiteral("visibility")).toInt(), 1);
    EXPECT_EQ(read[0].toObject().value(QStringLiteral("sheet_selected")).toInt(), 1);
    EXPECT_EQ(read[1].toObject().value(QStringLiteral("sheet_selected")).toInt(), 0);
    EXPECT_EQ(read[0].toObject().value(QStringLiteral("scl_mag_factor")).toInt(), 75);
    EXPECT_EQ(read[0].toObject().value(QStringLiteral("merged_cells")).toArray().size(), 2500);
    std::vector<int> mergedCounts;
    for (const BiffRecord& r : withNumber(substream(book.Records, 1), 0x00E5))
        mergedCounts.push_back(r.Word(0));
    EXPECT_EQ(mergedCounts, (std::vector<int>{1024, 1024, 452}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(freezes[i].name);
        const QJsonObject o = read[i + 1].toObject();
        EXPECT_TRUE(o.value(QStringLiteral("panes_are_frozen")).toInt());
        EXPECT_EQ(o.value(QStringLiteral("horz_split_pos")).toInt(), freezes[i].row);
        EXPECT_EQ(o.value(QStringLiteral("vert_split_pos")).toInt(), freezes[i].col);
        const std::vector<BiffRecord> sub = substream(book.Records, i + 2);
        EXPECT_EQ(withNumber(sub, 0x0041).at(0).Word(8), freezes[i].pane);
        EXPECT_EQ(withNumber(sub, 0x023E).at(0).Word(0) & 0x0108, 0x0108);
        EXPECT_TRUE(withNumber(sub, 0x00A0).empty()) << "zoom 100 writes no SCL";
    }
    const QJsonObject colinfo = read[0].toObject().value(QStringLiteral("colinfo")).toObject();
    EXPECT_EQ(colinfo.value(QStringLiteral("3")).toObject().value(QStringLiteral("width")).toInt(), ColumnWidthToBIFF(20));
    EXPECT_EQ(colinfo.value(QStringLiteral("4")).toObject().value(QStringLiteral("hidden")).toInt(), 1);
    EXPECT_EQ(colinfo.value(QStringLiteral("5")).toObject().value(QStringLiteral("level")).toInt(), 1);
    const QJsonObject rowinfo = read[0].toObject().value(QStringLiteral("rowinfo")).toObject().value(QStringLiteral("7")).toObject();
    EXPECT_EQ(rowinfo.value(QStringLiteral("height")).toInt(), 500);
    EXPECT_EQ(rowinfo.value(QStringLiteral("hidden")).toInt(), 1);
    EXPECT_EQ(rowinfo.value(QStringLiteral("level")).toInt(), 2);
    const std::vector<BiffRecord> first = substream(book.Records, 1);
    for (const BiffRecord& r : withNumber(first, 0x0208))
        if (r.Word(0) == 7) {
            EXPECT_EQ(r.Word(12), 0x01E2);
        }
    EXPECT_EQ(withNumber(first, 0x0080).at(0).Body, QByteArray::fromHex("3a001d0003000200"));
    // COLINFO: first and last column, width, XF, options (hidden, outline level), two reserved bytes.
    const std::vector<BiffRecord> columns = withNumber(first, 0x007D);
    ASSERT_EQ(columns.size(), 4u);
    for (const BiffRecord& r : columns) {
        SCOPED_TRACE(r.Word(0));
        EXPECT_EQ(r.Body.size(), 12);
        EXPECT_EQ(r.Word(2), r.Word(0));
        EXPECT_EQ(r.Word(10), 0);
    }
    EXPECT_EQ(columns[0].Word(4), ColumnWidthToBIFF(20));
    EXPECT_EQ(columns[1].Word(8), 0x0001);
    EXPECT_EQ(columns[2].Word(8), 0x0100);
}

TEST(XlsWriter, PageSetupAndProtectionReachTheSpreadsheetProgram)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    s->Cells()->Item(0, 0)->SetValue(QStringLiteral("x"));
    TPageSetup* ps = s->PageSetup();
    ps->Orientation = xlLandscape;
    ps->LeftMargin = 1.25;
    ps->HeaderText = QStringLiteral("Yedek raporu");
    ps->FooterTextRight = QStringLiteral("Sayfa sonu");
    s->Protect(QStringLiteral("gizli"));
    s->PageBreaks()->Add(10, 0);
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);
    const std::vector<BiffRecord> sheet = substream(book.Records, 1);
    EXPECT_EQ(withNumber(sheet, 0x001B).at(0).Body, QByteArray::fromHex("01000a000000ff00"));
    EXPECT_EQ(withNumber(sheet, 0x001A).at(0).Body, QByteArray::fromHex("010000000000ffff"));
    EXPECT_EQ(withNumber(sheet, 0x0013).at(0).Word(0), XLSPasswordHash(QStringLiteral("gizli")));
    EXPECT_EQ(withNumber(sheet, 0x0867).at(0).Body.size(), 23);

    const QStringList converted = xls_readers::officeConvert({book.Path}, QStringLiteral("fods"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    const QString fods = QString::fromUtf8(testing_support::readBytes(converted[0]));
    EXPECT_TRUE(fods.contains(QStringLiteral("table:protected=\"true\"")));
    const qsizetype layout = fods.indexOf(QStringLiteral("<style:page-layout-properties"));
    const QString layoutProperties = fods.mid(layout, fods.indexOf(u'>', layout) - layout);
    EXPECT_TRUE(layoutProperties.contains(QStringLiteral("fo:margin-left=\"1.25in\""))) << layoutProperties.toStdString();
    EXPECT_TRUE(layoutProperties.contains(QStringLiteral("style:print-orientation=\"landscape\"")));
    EXPECT_TRUE(fods.contains(QStringLiteral("Yedek raporu")));
    EXPECT_TRUE(fods.contains(QStringLiteral("Sayfa sonu")));
}

TEST(XlsWriter, HyperlinksOfEveryKind)
{
    const testing_support::TempDir dir;
    struct Case {
        QString link;
        TCellHyperlinkType type;
        TCellHyperlinkType readType;
        const char* xlrdType;
        quint32 flags;
    };
    const Case cases[] = {
        {QStringLiteral("https://örnek.com.tr/yedek?a=1"), hltAuto, hltURL, "url", 0x03},
        {QStringLiteral("C:\\Yedekler\\rapor.xls"), hltAuto, hltFile, "local file", 0x03},
        {QStringLiteral("rapor.txt"), hltFile, hltFile, "local file", 0x01},
        {QStringLiteral("\\\\sunucu\\paylaşım\\dosya.txt"), hltAuto, hltUNC, "unc", 0x103},
        {QStringLiteral("'Sayfa 2'!B3"), hltAuto, hltCurrentWorkbook, "workbook", 0x08},
    };
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    xls.Workbook()->Sheets()->Add(QStringLiteral("Sayfa 2"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        TCell* cell = s->Cells()->Item(i, 1);
        cell->SetHyperlink(cases[i].link);
        cell->SetHyperlinkType(cases[i].type);
    }
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);
    const QJsonArray links = book.Sheets()[0].toObject().value(QStringLiteral("hyperlinks")).toArray();
    const std::vector<BiffRecord> hlinks = withNumber(substream(book.Records, 1), 0x01B8);
    ASSERT_EQ(links.size(), int(std::size(cases)));
    ASSERT_EQ(hlinks.size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].link.toStdString());
        const QJsonObject l = links[i].toObject();
        EXPECT_EQ(l.value(QStringLiteral("row")).toInt(), i);
        EXPECT_EQ(l.value(QStringLiteral("type")).toString(), QString::fromLatin1(cases[i].xlrdType));
        const QString target = cases[i].readType == hltCurrentWorkbook ? l.value(QStringLiteral("textmark")).toString()
                                                                       : l.value(QStringLiteral("url")).toString();
        EXPECT_EQ(target, cases[i].link);
        EXPECT_EQ(hlinks[size_t(i)].DWord(8 + 20), cases[i].flags);
        const THyperlinkData parsed = ParseHyperlinkData(hlinks[size_t(i)].Body);
        EXPECT_EQ(parsed.FirstRow, i);
        EXPECT_EQ(parsed.FirstColumn, 1);
        EXPECT_EQ(parsed.LinkText, cases[i].link);
        EXPECT_EQ(parsed.LinkType, cases[i].readType);
    }
    try {
        ParseHyperlinkData(hlinks[0].Body.left(31));
        ADD_FAILURE() << "a 31-byte body was read";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), EXLS_INVALIDHLINK);
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid data. Error in hyperlink."));
    }
    // The spreadsheet program follows the same links.
    const QStringList converted = xls_readers::officeConvert({book.Path}, QStringLiteral("fods"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    const QString fods = QString::fromUtf8(testing_support::readBytes(converted[0]));
    QStringList hrefs;
    for (qsizetype at = fods.indexOf(QStringLiteral("<text:a")); at >= 0; at = fods.indexOf(QStringLiteral("<text:a"), at + 1)) {
        const qsizetype start = fods.indexOf(QStringLiteral("xlink:href=\""), at) + 12;
        hrefs << fods.mid(start, fods.indexOf(u'"', start) - start);
    }
    // Paths come back relative to the converted file, one folder below the workbook.
    const QStringList expected{QStringLiteral("https://örnek.com.tr/yedek?a=1"), QStringLiteral("/C:/Yedekler/rapor.xls"),
                               QStringLiteral("../rapor.txt"), QStringLiteral("file://sunucu/paylaşım/dosya.txt"),
                               QStringLiteral("#Sayfa 2.B3")};
    ASSERT_EQ(hrefs.size(), expected.size()) << hrefs.join(u' ').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(hrefs[i].endsWith(expected[i])) << hrefs[i].toStdString();
    // A length field that runs past the body.
    QByteArray cut = hlinks[0].Body;
    cut.chop(10);
    EXPECT_THROW(ParseHyperlinkData(cut), EXLSError);
}

TEST(XlsWriter, DatesUseThe1900Serials)
{
    struct Case {
        QVariant value;
        double serial;
        const char* tuple; // xlrd gives no date for the serials before 61
    };
    const Case cases[] = {
        {QDate(1900, 2, 28), 59, "59.0"},
        {QDate(1900, 3, 1), 61, "[1900, 3, 1, 0, 0, 0]"},
        {QTime(12, 0), 0.5, "[0, 0, 0, 12, 0, 0]"},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), 0.25, "[0, 0, 0, 6, 0, 0]"},
        {QDateTime(QDate(2024, 2, 29), QTime(18, 0)), 45351.75, "[2024, 2, 29, 18, 0, 0]"},
    };
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_DOUBLE_EQ(XLSDateSerial(cases[i].value), cases[i].serial) << i;
        s->Cells()->Item(i, 0)->SetValue(cases[i].value);
    }
    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("dates.xls"));
    xls.SaveAs(path);
    bool ok = false;
    const QByteArray out = xls_readers::runReader(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys, xlrd\n"
                        "b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
                        "for r in range(s.nrows):\n"
                        "    v = s.cell_value(r, 0)\n"
                        "    print(json.dumps(v if 1 <= v < 61 else list(xlrd.xldate_as_tuple(v, b.datemode))))\n"),
         path},
        60000, ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(lines[i], QByteArray(cases[i].tuple)) << i;
}

// NaN and the infinities have no place in the format: such a value, and a formula's cached result of one, is
// written as the error #NUM!; -0 is written as 0. xlrd and LibreOffice read them so.
TEST(XlsWriter, NumbersTheFormatCannotHoldBecomeNumErrors)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QVariant Value;
        const char* Shown;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "#NUM!"},
        {inf, "#NUM!"},
        {-inf, "#NUM!"},
        {std::numeric_limits<float>::quiet_NaN(), "#NUM!"},
        {-0.0, "0"},
        {2.5, "2.5"},
    };
    TXLSFile xls;
    TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
    for (int r = 0; r < int(std::size(cases)); ++r) {
        cells->Item(r, 0)->SetValue(cases[r].Value);
        // The same value as the cached result of a formula that gives it.
        cells->Item(r, 1)->SetValue(cases[r].Value);
        cells->Item(r, 1)->SetFormula(QStringLiteral("=A%1").arg(r + 1));
    }
    const testing_support::TempDir dir;
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);

    const std::vector<BiffRecord> sheet = substream(book.Records, 1);
    std::map<std::pair<int, int>, BiffRecord> stored;
    for (const BiffRecord& r : sheet)
        if (r.Number == 0x0203 || r.Number == 0x0205 || r.Number == 0x0006)
            stored[{r.Word(0), r.Word(2)}] = r;
    const QList<QStringList> shown = xls_readers::readCsv(
        xls_readers::officeConvert({book.Path}, QStringLiteral("csv"), dir.file(QStringLiteral("office"))).value(0));
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const bool error = QByteArray(cases[r].Shown).startsWith('#');
        SCOPED_TRACE(cases[r].Shown + std::string(" in row ") + std::to_string(r));
        // BOOLERR with the error flag, or NUMBER with the bytes of a positive number.
        const BiffRecord& value = stored[{r, 0}];
        EXPECT_EQ(value.Number, error ? 0x0205 : 0x0203);
        EXPECT_EQ(value.Body.mid(6), error ? QByteArray::fromHex("2401") : QByteArray::fromHex(r == 4 ? "0000000000000000" : "0000000000000440"));
        // FORMULA's result: error 0x24 (type 2), or the number.
        const BiffRecord& formula = stored[{r, 1}];
        EXPECT_EQ(formula.Number, 0x0006);
        EXPECT_EQ(formula.Body.mid(6, 8), error ? QByteArray::fromHex("020024000000ffff") : value.Body.mid(6));
        for (int c = 0; c < 2; ++c) {
            const QJsonObject cell = book.Cell(0, r, c);
            EXPECT_EQ(cell.value(QStringLiteral("type")).toInt(), error ? 5 : 2) << "column " << c; // xlrd: error or number
            if (error)
                EXPECT_EQ(cell.value(QStringLiteral("value")).toInt(), 0x24) << "column " << c;
            else
                EXPECT_EQ(cell.value(QStringLiteral("value")).toDouble(), cases[r].Value.toDouble()) << "column " << c;
            EXPECT_EQ(shown.value(r).value(c), QString::fromLatin1(cases[r].Shown)) << "column " << c;
        }
    }
}

QO_TEST_CHILD(saveXlsOnAFullDisk)
{
    testing_support::limitFileSize(64 * 1024);
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    for (int r = 0; r < 5000; ++r)
        s->Cells()->Item(r, 0)->SetValue(QStringLiteral("satır %1").arg(r));
    try {
        xls.SaveAs(args.value(0));
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(XlsWriter, FailedSavesLeaveTheFormerFile)
{
    struct Case {
        const char* what;
        std::function<void(TXLSFile&)> prepare;
        QString target; // relative to the folder
        std::function<void(const QString& path, TXLSFile&)> save;
    };
    auto expectError = [](TXLSErrorCode Code) {
        return [Code](const QString& path, TXLSFile& xls) {
            try {
                xls.SaveAs(path);
                ADD_FAILURE() << "saved";
            } catch (const EXLSError& e) {
                EXPECT_EQ(e.ErrorCode(), Code);
                if (Code == EXLS_NOSHEETS) {
                    EXPECT_EQ(e.Message(), QStringLiteral("There are no sheets in the workbook."));
                }
            }
        };
    };
    const Case cases[] = {
        {"no sheets", [](TXLSFile& x) { x.Workbook()->Sheets()->Clear(); }, QStringLiteral("old.xls"), expectError(EXLS_NOSHEETS)},
        {"footer of 256 characters",
         [](TXLSFile& x) { x.Workbook()->Sheets()->Items(0)->PageSetup()->FooterText = QString(254, u'a'); },
         QStringLiteral("old.xls"), expectError(EXLS_BADCELLPROPERTY)},
        {"more than 1026 page breaks",
         [](TXLSFile& x) {
             for (int i = 0; i < 1027; ++i)
                 x.Workbook()->Sheets()->Items(0)->PageBreaks()->Add(quint16(i + 1), 0);
         },
         QStringLiteral("old.xls"), expectError(EXLS_BADCELLPROPERTY)},
        {"missing folder", [](TXLSFile&) {}, QStringLiteral("no/such/folder.xls"),
         [](const QString& path, TXLSFile& xls) {
             try {
                 xls.SaveAs(path);
                 ADD_FAILURE() << "saved";
             } catch (const ECFileError& e) {
                 EXPECT_EQ(e.ErrorCode(), ECFILE_CREATE_DOCFILE);
                 EXPECT_EQ(e.Message(), QStringLiteral("Can not create a file"));
             }
         }},
        {"disk full", [](TXLSFile&) {}, QStringLiteral("old.xls"),
         [](const QString& path, TXLSFile&) {
             QProcess child;
             child.start(testing_support::childProgram(), testing_support::childArguments("saveXlsOnAFullDisk", {path}));
             ASSERT_TRUE(child.waitForFinished(30000));
             EXPECT_EQ(child.exitCode(), 0) << "the save did not raise";
         }},
    };
    const QByteArray former = "the former file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::TempDir dir;
        testing_support::writeBytes(dir.file(QStringLiteral("old.xls")), former);
        TXLSFile xls;
        xls.Workbook()->Sheets()->Items(0)->Cells()->Item(0, 0)->SetValue(1);
        c.prepare(xls);
        c.save(dir.file(c.target), xls);
        EXPECT_EQ(testing_support::readBytes(dir.file(QStringLiteral("old.xls"))), former);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("old.xls")});
    }
}

TEST(XlsWriter, ProgressRisesToOne)
{
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    for (int r = 0; r < 50; ++r)
        s->Cells()->Item(r, 0)->SetValue(r);
    std::vector<double> seen;
    xls.OnProgress = [&](double rate) { seen.push_back(rate); };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    xls.SaveToStream(buffer);
    ASSERT_GE(seen.size(), 55u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_NEAR(seen[seen.size() - 2], 0.9, 1e-9);
}

TEST(XlsWriter, OnlyUsedFormatsAreWrittenAndRenumbered)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    // Each change interns an interim font and cell format; only the last ones are used.
    TCell* cell = s->Cells()->Item(0, 0);
    cell->SetValue(QStringLiteral("son"));
    cell->SetFontBold(true);
    cell->SetFontItalic(true);
    cell->SetFontName(QStringLiteral("Courier New"));
    cell->SetFontHeight(14);
    cell->SetFontColorIndex(10);
    ASSERT_GE(xls.Workbook()->FontTable()->Count(), 6);
    ASSERT_GE(xls.Workbook()->XFTable()->Count(), 6);
    s->Cells()->Item(1, 0)->SetValue(QStringLiteral("düz"));
    const SavedBook book = saveAndRead(xls, dir);
    expectCleanFile(book);
    const std::vector<BiffRecord> globals = substream(book.Records, 0);
    EXPECT_EQ(withNumber(globals, 0x0031).size(), 5u) << "fonts 0-3 and the one used font";
    EXPECT_EQ(withNumber(globals, 0x00E0).size(), 23u) << "21 defaults, the default format and the one used";
    const BiffRecord xf = withNumber(globals, 0x00E0).back();
    EXPECT_EQ(xf.Word(0), 5) << "BIFF8 has no font 4";
    const QJsonObject read = book.Cell(0, 0, 0);
    EXPECT_EQ(read.value(QStringLiteral("font_name")).toString(), QStringLiteral("Courier New"));
    EXPECT_TRUE(read.value(QStringLiteral("bold")).toBool());
    EXPECT_TRUE(read.value(QStringLiteral("italic")).toBool());
    EXPECT_EQ(read.value(QStringLiteral("height")).toInt(), 280);
    EXPECT_EQ(read.value(QStringLiteral("xf")).toInt(), 22);
    EXPECT_EQ(book.Cell(0, 1, 0).value(QStringLiteral("xf")).toInt(), 21);
}

TEST(XlsWriter, ReadsHyperlinkBodiesASpreadsheetProgramWrote)
{
    const testing_support::TempDir dir;
    struct Case {
        QString officeLink; // as the spreadsheet program holds it
        TCellHyperlinkType type;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("https://ornek.com.tr/yedek?a=1"), hltURL, QStringLiteral("https://ornek.com.tr/yedek?a=1")},
        {QStringLiteral("file:///C:/Yedekler/rapor.xls"), hltFile, QStringLiteral("C:/Yedekler/rapor.xls")},
        {QStringLiteral("file://sunucu/paylasim/dosya.txt"), hltFile, QStringLiteral("\\\\sunucu\\paylasim\\dosya.txt")},
        {QStringLiteral("#'Sayfa 2'.B3"), hltCurrentWorkbook, QStringLiteral("'Sayfa 2'!B3")},
    };
    const QString path = dir.file(QStringLiteral("office.xls"));
    QStringList args{QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/office_hyperlinks.py"), path, dir.path()};
    for (const Case& c : cases)
        args << c.officeLink;
    bool ok = false;
    QByteArray errors;
    xls_readers::runReader(QStringLiteral("/usr/bin/python3"), args, 120000, ok, &errors);
    ASSERT_TRUE(ok) << errors.constData();
    TCFile office(cfCreateFromFile, path);
    const auto file = office.Root()->FindItem("Workbook");
    ASSERT_NE(file, nullptr);
    const QByteArray data = static_cast<TCFileStream*>(file)->Data();
    std::vector<QByteArray> bodies;
    for (qint64 at = 0; at + 4 <= data.size();) {
        const quint16 number = qFromLittleEndian<quint16>(data.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(data.constData() + at + 2);
        if (number == 0x01B8)
            bodies.push_back(data.mid(at + 4, size));
        at += 4 + size;
    }
    ASSERT_EQ(bodies.size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].officeLink.toStdString());
        const THyperlinkData parsed = ParseHyperlinkData(bodies[size_t(i)]);
        EXPECT_EQ(parsed.FirstRow, i);
        EXPECT_EQ(parsed.LinkType, cases[i].type);
        EXPECT_EQ(parsed.LinkText, cases[i].text);
    }
}
