// The BIFF8 reader: files of an independent writer compared with an independent reader's view, our own files
// read back as saved, hand-made record streams for rare records, encrypted files, and damaged input.

#include "CFile.h"
#include "TestSupport.h"
#include "XLSHyperlinks.h"
#include "XLSReader.h"
#include "XLSWriter.h"
#include "XlsTestSupport.h"
#include "xls/XlsReaders.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A record body built field by field, little-endian.
class RecordBody {
public:
    RecordBody& b(quint8 V) { FData.append(char(V)); return *this; }
    RecordBody& w(quint16 V) { char x[2]; qToLittleEndian(V, x); FData.append(x, 2); return *this; }
    RecordBody& d(quint32 V) { char x[4]; qToLittleEndian(V, x); FData.append(x, 4); return *this; }
    RecordBody& f(double V) { char x[8]; qToLittleEndian(V, x); FData.append(x, 8); return *this; }
    RecordBody& bytes(const QByteArray& V) { FData.append(V); return *this; }
    // Characters in UTF-16LE.
    RecordBody& wide(const QString& V)
    {
        for (const QChar c : V)
            w(c.unicode());
        return *this;
    }
    operator QByteArray() const { return FData; }

private:
    QByteArray FData;
};

struct Rec {
    quint16 Number;
    QByteArray Body;
};

QByteArray bof(quint16 AType)
{
    return RecordBody().w(0x0600).w(AType).w(0x1846).w(0x07CD).d(0x40C1).d(0x0106);
}

// A cell XF with a number format and a fill pattern; XF 0 when it is the first XF record.
QByteArray xfBody(quint16 AIfmt, quint8 APattern = 0)
{
    return RecordBody().w(0).w(AIfmt).w(0x0001).b(0x20).b(0).b(0).b(0).d(0).d(quint32(APattern) << 26).w(0x20C0);
}

QByteArray boundSheet(const QString& AName, quint8 AVisibility)
{
    return RecordBody().d(0).b(AVisibility).b(0).b(quint8(AName.size())).b(1).wide(AName);
}

QByteArray streamOf(const std::vector<Rec>& ARecords)
{
    QByteArray out;
    for (const Rec& r : ARecords)
        out.append(RecordBody().w(r.Number).w(quint16(r.Body.size())).bytes(r.Body));
    return out;
}

// A workbook stream with the globals' records and one sheet (name and visibility as given) with its records.
QByteArray oneSheetStream(const std::vector<Rec>& AGlobals, const std::vector<Rec>& ASheet, quint8 AVisibility = 0,
                          const QString& AName = QStringLiteral("S"))
{
    std::vector<Rec> all{{0x0809, bof(0x0005)}};
    all.insert(all.end(), AGlobals.begin(), AGlobals.end());
    all.push_back({0x0085, boundSheet(AName, AVisibility)});
    all.push_back({0x000A, {}});
    all.push_back({0x0809, bof(0x0010)});
    all.insert(all.end(), ASheet.begin(), ASheet.end());
    all.push_back({0x000A, {}});
    return streamOf(all);
}

QByteArray compoundOf(const QByteArray& AStream, const QByteArray& AStreamName = QByteArrayLiteral("Workbook"))
{
    TCFile file(cfCreateNewInMemory, QString());
    file.Root()->AddNewStream(AStreamName)->SetData(AStream);
    return file.Bytes();
}

void openBytes(TXLSFile& AFile, QByteArray ABytes, const QString& APassword = QString())
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    AFile.OpenProtectedStream(&buffer, APassword);
}

QByteArray cellRecord(quint16 ARow, quint16 ACol, quint16 AXF, const QByteArray& ARest)
{
    return RecordBody().w(ARow).w(ACol).w(AXF).bytes(ARest);
}

// The library-wide settings a read changes, brought back after the test.
class LibraryStateScope {
public:
    LibraryStateScope()
    {
        for (int i = 1; i <= 58; ++i)
            FPalette.push_back(DefaultPaletteColor(i));
    }
    ~LibraryStateScope()
    {
        for (int i = 1; i <= 58; ++i)
            SetDefaultPaletteColor(i, FPalette[size_t(i - 1)]);
    }
    LibraryStateScope(const LibraryStateScope&) = delete;
    LibraryStateScope& operator=(const LibraryStateScope&) = delete;

private:
    XlsListSeparatorScope FSeparator{u','};
    std::vector<qint32> FPalette;
};

QJsonObject xlrdCell(const QJsonObject& ADump, int ASheet, int ARow, int ACol)
{
    for (const QJsonValue& v : ADump.value(QStringLiteral("sheets")).toArray()[ASheet].toObject().value(QStringLiteral("cells")).toArray())
        if (v.toObject().value(QStringLiteral("row")).toInt() == ARow && v.toObject().value(QStringLiteral("col")).toInt() == ACol)
            return v.toObject();
    return {};
}

QString formatOf(TCell* ACell)
{
    return ACell->Owner()->CommonCellData()->FormatStringsTable->GetFormat(ACell->FormatStringIndex()).FormatString;
}

// Every cell xlrd sees on a sheet has our value: texts, numbers, booleans, dates (as serial numbers), and
// formula cells whose cached result xlrd shows as an empty text. Formats and fonts agree too.
void expectCellsAsXlrdSees(TXLSFile& AFile, const QJsonObject& ADump, int ASheet)
{
    TSheet* sheet = AFile.Workbook()->Sheets()->Items(ASheet);
    for (const QJsonValue& v : ADump.value(QStringLiteral("sheets")).toArray()[ASheet].toObject().value(QStringLiteral("cells")).toArray()) {
        const QJsonObject x = v.toObject();
        const int row = x.value(QStringLiteral("row")).toInt(), col = x.value(QStringLiteral("col")).toInt();
        SCOPED_TRACE(QStringLiteral("sheet %1 cell %2,%3").arg(ASheet).arg(row).arg(col).toStdString());
        TCell* cell = sheet->Cells()->FindCell(row, col);
        ASSERT_NE(cell, nullptr);
        const QVariant& value = cell->Value();
        const QJsonValue read = x.value(QStringLiteral("value"));
        switch (x.value(QStringLiteral("type")).toInt()) {
        case 1:
            if (!cell->Formula().isEmpty() && read.toString().isEmpty())
                EXPECT_FALSE(value.isValid() && !value.toString().isEmpty());
            else
                EXPECT_EQ(value.toString(), read.toString());
            break;
        case 2: EXPECT_EQ(value.typeId(), QMetaType::Double); EXPECT_DOUBLE_EQ(value.toDouble(), read.toDouble()); break;
        case 3:
            EXPECT_EQ(value.typeId(), QMetaType::QDateTime);
            EXPECT_NEAR(XLSDateSerial(value), read.toDouble(), 1e-8);
            break;
        case 4: EXPECT_EQ(value.typeId(), QMetaType::Bool); EXPECT_EQ(value.toBool(), read.toInt() == 1); break;
        case 6: EXPECT_FALSE(value.isValid()); break;
        default: break;
        }
        const QString format = x.value(QStringLiteral("format")).toString();
        EXPECT_EQ(formatOf(cell), format);
        EXPECT_EQ(cell->FontName(), x.value(QStringLiteral("font_name")).toString());
        EXPECT_EQ(cell->FontBold(), x.value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(int(cell->FillPattern()), x.value(QStringLiteral("pattern")).toInt());
        EXPECT_EQ(int(cell->HAlign()), x.value(QStringLiteral("hor_align")).toInt());
        EXPECT_EQ(cell->Wrap(), x.value(QStringLiteral("wrap")).toInt() == 1);
        const QJsonArray borders = x.value(QStringLiteral("borders")).toArray();
        const TCellBorderIndex edges[] = {xlBorderLeft, xlBorderRight, xlBorderTop, xlBorderBottom};
        for (int e = 0; e < 4; ++e)
            EXPECT_EQ(int(cell->BorderStyle(edges[e])), borders[e].toInt()) << "edge " << e;
    }
}

template <typename Run>
QString errorOf(Run&& ARun)
{
    try {
        ARun();
    } catch (const Exception& e) {
        return QString::fromLatin1(e.ClassName()) + u' ' + e.Message();
    }
    return QString();
}

} // namespace

TEST(XlsReader, IndependentWritersFileAgreesWithIndependentReaderAndSurvivesASave)
{
    const LibraryStateScope state;
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const testing_support::TempDir dir;
    const QString source = dir.file(QStringLiteral("xlwt.xls"));
    bool ok = false;
    xls_readers::runReader(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/xlwt_book.py"), source}, 60000, ok);
    ASSERT_TRUE(ok) << "xlwt could not write the file";
    const QJsonObject reference = xls_readers::xlrdDump(source, ok);
    ASSERT_TRUE(ok);

    TXLSFile xls;
    xls.OpenFile(source);
    EXPECT_TRUE(xls.DataFromFile());
    TWorkbook* wbk = xls.Workbook();
    ASSERT_EQ(wbk->Sheets()->Count(), 2);
    TSheet* sheet = wbk->Sheets()->Items(0);
    EXPECT_EQ(sheet->Name(), QStringLiteral("Veriler"));
    EXPECT_TRUE(sheet->Visible);
    EXPECT_FALSE(wbk->Sheets()->Items(1)->Visible);
    expectCellsAsXlrdSees(xls, reference, 0);
    expectCellsAsXlrdSees(xls, reference, 1);

    // Values xlrd reads only as numbers: dates, the 1900 system's serials 1 and 61, and a Latin-1 text.
    EXPECT_EQ(sheet->Cells()->FindCell(2, 0)->Value().toDateTime().date(), QDate(2024, 2, 29));
    EXPECT_EQ(sheet->Cells()->FindCell(2, 1)->Value().toDateTime(), QDateTime(QDate(2023, 7, 1), QTime(13, 30, 15), Qt::UTC));
    EXPECT_EQ(sheet->Cells()->FindCell(2, 2)->Value().toDateTime().date(), QDate(1900, 1, 1));
    EXPECT_EQ(sheet->Cells()->FindCell(2, 3)->Value().toDateTime().date(), QDate(1900, 3, 1));
    EXPECT_EQ(sheet->Cells()->FindCell(0, 2)->Value().toString(), QStringLiteral("café"));
    EXPECT_EQ(sheet->Cells()->FindCell(3, 0)->Formula(), QStringLiteral("A2*2+B2"));
    EXPECT_EQ(sheet->Cells()->FindCell(3, 1)->Formula(), QStringLiteral("CONCATENATE(\"a\",\"b\")"));
    EXPECT_EQ(sheet->Cells()->FindCell(3, 2)->Formula(), QStringLiteral("SUM(A2:C2)"));

    TRangeRect merged;
    ASSERT_TRUE(sheet->FindMergedRectContainingCellCoord(6, 2, merged));
    EXPECT_EQ(merged.RowFrom, 5);
    EXPECT_EQ(merged.RowTo, 6);
    EXPECT_EQ(merged.ColumnTo, 2);
    EXPECT_EQ(ColumnWidthToBIFF(sheet->Columns()->Item(0)->Width()), 5120);
    EXPECT_TRUE(sheet->Columns()->Item(4)->Hidden());
    EXPECT_DOUBLE_EQ(sheet->Rows()->Item(8)->Height(), 30.0);
    EXPECT_TRUE(sheet->Rows()->Item(8)->SizeChanged());
    EXPECT_EQ(sheet->WindowOptions.FreezePoint.Row, 1);
    EXPECT_EQ(sheet->WindowOptions.FreezePoint.Column, 1);
    EXPECT_EQ(sheet->ProtectPasswordHash(), XLSPasswordHash(QStringLiteral("kilit")));
    TPageSetup* ps = sheet->PageSetup();
    EXPECT_EQ(ps->Orientation, xlLandscape);
    EXPECT_EQ(ps->PaperSize, xlPaperA4);
    EXPECT_EQ(ps->HeaderTextLeft, QStringLiteral("Sol"));
    EXPECT_EQ(ps->HeaderText, QStringLiteral("ORTA"));
    EXPECT_EQ(ps->HeaderTextRight, QStringLiteral("Sag"));
    EXPECT_EQ(ps->FooterText, QStringLiteral("Sayfa &P"));
    EXPECT_DOUBLE_EQ(ps->LeftMargin, 0.5);
    EXPECT_DOUBLE_EQ(ps->TopMargin, 1.25);

    // Saved again, an independent reader sees the same cells, formats and fonts.
    const QString again = dir.file(QStringLiteral("again.xls"));
    xls.SaveAs(again);
    const QJsonObject second = xls_readers::xlrdDump(again, ok);
    ASSERT_TRUE(ok);
    for (const QJsonValue& line : second.value(QStringLiteral("log")).toArray())
        EXPECT_FALSE(line.toString().contains(QStringLiteral("WARNING")) || line.toString().contains(QStringLiteral("NOTE")))
            << line.toString().toStdString() << " (styles name only the file's style XFs)";
    TXLSFile reread;
    reread.OpenFile(again);
    for (int s = 0; s < 2; ++s)
        expectCellsAsXlrdSees(reread, second, s);
    for (const QJsonValue& v : reference.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("cells")).toArray()) {
        const QJsonObject x = v.toObject();
        const int row = x.value(QStringLiteral("row")).toInt(), col = x.value(QStringLiteral("col")).toInt();
        if (x.value(QStringLiteral("type")).toInt() == 1 && x.value(QStringLiteral("value")).toString().isEmpty())
            continue; // a formula whose result xlwt left out
        const QJsonObject y = xlrdCell(second, 0, row, col);
        for (const char* key : {"type", "value", "format", "font_name", "bold", "pattern", "borders", "font_colour"})
            EXPECT_EQ(y.value(QLatin1String(key)), x.value(QLatin1String(key))) << key << " of " << row << "," << col;
    }
    EXPECT_EQ(second.value(QStringLiteral("sheets")).toArray()[1].toObject().value(QStringLiteral("visibility")).toInt(), 1);
}

TEST(XlsReader, OwnFileReadsBackAsSaved)
{
    const LibraryStateScope state;
    TXLSFile xls;
    TWorkbook* wbk = xls.Workbook();
    TSheet* first = wbk->Sheets()->Items(0);
    first->SetName(QStringLiteral("Özet"));
    TSheet* second = wbk->Sheets()->Add(QStringLiteral("İkinci"));
    TCells* cells = first->Cells();
    cells->Item(0, 0)->SetValue(QStringLiteral("Müşteri"));
    cells->Item(0, 0)->SetFontBold(true);
    cells->Item(0, 1)->SetValue(12.5);
    cells->Item(0, 2)->SetValue(QDateTime(QDate(2024, 2, 29), QTime(8, 15), Qt::UTC));
    cells->Item(0, 3)->SetValue(true);
    cells->Item(1, 0)->SetValue(QStringLiteral("kalın ve normal"));
    cells->Item(1, 0)->SetRichFormat(QStringLiteral("1-5(style:b;);"));
    cells->Item(1, 1)->SetFormula(QStringLiteral("B1*2"));
    cells->Item(1, 1)->SetValue(25);
    cells->Item(1, 2)->SetFormula(QStringLiteral("CONCATENATE(A1,\"!\")"));
    cells->Item(1, 2)->SetValue(QStringLiteral("Müşteri!"));
    cells->Item(2, 0)->SetHyperlink(QStringLiteral("https://example.com/yedek"));
    cells->Item(3, 3)->SetFillPattern(xlPatternSolid);
    first->Ranges()->AddFromA1Ref(QStringLiteral("A5:C6"))->MergeCells();
    TRange* named = first->Ranges()->AddFromA1Ref(QStringLiteral("B1:B2"));
    named->SetName(QStringLiteral("Toplam"));
    first->PageSetup()->PrintArea()->AddRect(0, 9, 0, 3);
    first->PageSetup()->PrintTitleColumns(0, 1);
    first->PageSetup()->HeaderTextLeft = QStringLiteral("Sol");
    first->PageSetup()->FooterTextRight = QStringLiteral("Sağ");
    first->PageSetup()->Orientation = xlLandscape;
    first->WindowOptions.ZoomPercent = 75;
    first->Freeze(1, 2);
    first->Columns()->Item(3)->SetWidth(20);
    first->Rows()->Item(4)->SetHeight(30);
    first->GroupRows(6, 8);
    first->Protect(QStringLiteral("kilit"));
    second->Visible = false;
    second->Cells()->Item(10, 200)->SetValue(-7);
    TCellValidationTexts texts;
    texts.ErrorMessage = QStringLiteral("Sayı girin");
    first->CellValidations()->AddValidation(cvtIsInteger, cvoBetween, QStringLiteral("1"), QStringLiteral("10"), texts,
                                            TRangeRect{4, 8, 1, 1, 0});

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        xls.SaveToStream(buffer);
    }
    std::vector<double> progress;
    TXLSFile read;
    read.OnProgress = [&progress](double ARate) { progress.push_back(ARate); };
    openBytes(read, bytes);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    TWorkbook* rw = read.Workbook();
    ASSERT_EQ(rw->Sheets()->Count(), 2);
    TSheet* r1 = rw->Sheets()->Items(0);
    TSheet* r2 = rw->Sheets()->Items(1);
    EXPECT_EQ(r1->Name(), QStringLiteral("Özet"));
    EXPECT_EQ(r2->Name(), QStringLiteral("İkinci"));
    EXPECT_FALSE(r2->Visible);
    EXPECT_TRUE(r1->Selected);
    TCells* rc = r1->Cells();
    EXPECT_EQ(rc->FindCell(0, 0)->Value(), QVariant(QStringLiteral("Müşteri")));
    EXPECT_TRUE(rc->FindCell(0, 0)->FontBold());
    EXPECT_EQ(rc->FindCell(0, 1)->Value(), QVariant(12.5));
    EXPECT_EQ(rc->FindCell(0, 2)->Value(), QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 15), Qt::UTC)));
    EXPECT_EQ(rc->FindCell(0, 3)->Value(), QVariant(true));
    EXPECT_TRUE(rc->FindCell(1, 0)->RichFormat().startsWith(QStringLiteral("1-5(style:b;"))) << rc->FindCell(1, 0)->RichFormat().toStdString();
    EXPECT_EQ(rc->FindCell(1, 0)->RichFormat().count(u'('), 1);
    EXPECT_EQ(rc->FindCell(1, 1)->Formula(), QStringLiteral("B1*2"));
    EXPECT_EQ(rc->FindCell(1, 1)->Value(), QVariant(25.0));
    EXPECT_EQ(rc->FindCell(1, 2)->Formula(), QStringLiteral("CONCATENATE(A1,\"!\")"));
    EXPECT_EQ(rc->FindCell(1, 2)->Value(), QVariant(QStringLiteral("Müşteri!")));
    EXPECT_EQ(rc->FindCell(2, 0)->Hyperlink(), QStringLiteral("https://example.com/yedek"));
    EXPECT_EQ(rc->FindCell(2, 0)->HyperlinkType(), hltURL);
    EXPECT_EQ(rc->FindCell(3, 3)->FillPattern(), xlPatternSolid);
    TRangeRect merged;
    ASSERT_TRUE(r1->FindMergedRectContainingCellCoord(5, 1, merged));
    EXPECT_EQ(merged.RowFrom, 4);
    EXPECT_EQ(merged.ColumnTo, 2);
    bool foundName = false;
    for (int i = 0; i < r1->Ranges()->RangesCount(); ++i)
        if (r1->Ranges()->Items(i)->Name() == QStringLiteral("Toplam")) {
            foundName = true;
            EXPECT_EQ(r1->Ranges()->Items(i)->Rects(0).RowTo, 1);
        }
    EXPECT_TRUE(foundName);
    TPageSetup* ps = r1->PageSetup();
    ASSERT_EQ(ps->PrintArea()->RectsCount(), 1);
    EXPECT_EQ(ps->PrintArea()->Rects(0).RowTo, 9);
    EXPECT_EQ(ps->PrintColumnsOnEachPageFrom, 0);
    EXPECT_EQ(ps->PrintColumnsOnEachPageTo, 1);
    EXPECT_EQ(ps->PrintRowsOnEachPageFrom, -1) << "a title of columns only sets no title rows";
    EXPECT_EQ(ps->HeaderTextLeft, QStringLiteral("Sol"));
    EXPECT_EQ(ps->FooterTextRight, QStringLiteral("Sağ"));
    EXPECT_EQ(ps->Orientation, xlLandscape);
    EXPECT_EQ(r1->WindowOptions.ZoomPercent, 75);
    EXPECT_EQ(r1->WindowOptions.FreezePoint.Row, 1);
    EXPECT_EQ(r1->WindowOptions.FreezePoint.Column, 2);
    EXPECT_EQ(r2->WindowOptions.FreezePoint.Row, 0);
    EXPECT_NEAR(r1->Columns()->Item(3)->Width(), 20, 0.01);
    EXPECT_DOUBLE_EQ(r1->Rows()->Item(4)->Height(), 30);
    EXPECT_EQ(r1->Rows()->Item(7)->OutlineLevel(), 1);
    EXPECT_EQ(r1->ProtectPasswordHash(), XLSPasswordHash(QStringLiteral("kilit")));
    EXPECT_EQ(r2->Cells()->FindCell(10, 200)->Value(), QVariant(-7.0));
    ASSERT_EQ(r1->CellValidations()->Count(), 1);
    const TCellValidation* v = r1->CellValidations()->Items(0);
    EXPECT_EQ(v->ValidationType, cvtIsInteger);
    EXPECT_EQ(v->Expression1, QStringLiteral("1"));
    EXPECT_EQ(v->Expression2, QStringLiteral("10"));
    EXPECT_EQ(v->ErrorMessage, QStringLiteral("Sayı girin"));
}

TEST(XlsReader, RareRecordsReadAsTheFormatMeansThem)
{
    const LibraryStateScope state;
    // A string whose first part is 8-bit and whose continuation is UTF-16, then one inside the continuation.
    const QByteArray sst = RecordBody().d(2).d(2).w(6).b(0).bytes("abc");
    const QByteArray sstMore = RecordBody().b(1).wide(QStringLiteral("déf")).w(2).b(0).bytes("xy");
    const QByteArray tokens5 = RecordBody().b(0x1E).w(5);
    const QByteArray stringResult = RecordBody().bytes(QByteArray("\0\0\0\0\0\0\xff\xff", 8)).w(0).d(0).w(3).bytes(tokens5);
    const std::vector<Rec> globals = {
        {0x041E, RecordBody().w(164).w(10).b(0).bytes("yyyy-mm-dd")},
        {0x00E0, xfBody(0)},
        {0x00E0, xfBody(164)},
        {0x00E0, xfBody(0, 1)},
        {0x00FC, sst},
        {0x003C, sstMore},
    };
    const std::vector<Rec> sheet = {
        {0x00FD, cellRecord(0, 0, 0, RecordBody().d(0))},
        {0x00FD, cellRecord(0, 1, 0, RecordBody().d(1))},
        {0x0006, cellRecord(1, 0, 0, stringResult)},
        {0x0207, RecordBody().w(5).b(0).bytes("hello")},
        {0x0207, RecordBody().w(5).b(0).bytes("stray")},
        {0x0203, cellRecord(2, 0, 1, RecordBody().f(61))},
        {0x0203, cellRecord(2, 1, 1, RecordBody().f(60))},
        {0x0203, cellRecord(2, 2, 1, RecordBody().f(1))},
        {0x027E, cellRecord(2, 3, 0, RecordBody().d(quint32(-1234) << 2 | 0x03))},
        {0x0201, cellRecord(3, 0, 0, {})},
        {0x0201, cellRecord(3, 1, 2, {})},
        {0x00BE, RecordBody().w(3).w(2).w(2).w(0).w(2).w(4)},
        {0x0014, RecordBody().w(18).b(0).bytes("&LLeft&CMid&RRight")},
        {0x0015, RecordBody().w(8).b(0).bytes("no codes")},
        {0x00A0, RecordBody().w(3).w(4)},
        {0x007D, RecordBody().w(10).w(300).w(5120).w(0).w(0).w(0)},
        {0x023E, RecordBody().w(0x06B6).w(0).w(0).d(0).w(0).w(0).d(0)},
        {0x0041, RecordBody().w(1200).w(2400).w(0).w(0).w(0)},
    };
    for (const bool emptyCells : {true, false}) {
        SCOPED_TRACE(emptyCells);
        TXLSFile xls;
        xls.ReaderOptions.ReadEmptyCells = emptyCells;
        openBytes(xls, compoundOf(oneSheetStream(globals, sheet, 2, QStringLiteral("Q1: [taslak]"))));
        TSheet* s = xls.Workbook()->Sheets()->Items(0);
        EXPECT_EQ(s->Name(), QStringLiteral("Q1: [taslak]")) << "a name another writer let through";
        EXPECT_FALSE(s->Visible) << "very hidden";
        TCells* c = s->Cells();
        EXPECT_EQ(c->FindCell(0, 0)->Value(), QVariant(QStringLiteral("abcdéf")));
        EXPECT_EQ(c->FindCell(0, 1)->Value(), QVariant(QStringLiteral("xy")));
        EXPECT_EQ(c->FindCell(1, 0)->Value(), QVariant(QStringLiteral("hello")));
        EXPECT_EQ(c->FindCell(1, 0)->Formula(), QStringLiteral("5"));
        EXPECT_EQ(c->FindCell(2, 0)->Value().toDateTime().date(), QDate(1900, 3, 1));
        EXPECT_EQ(c->FindCell(2, 1)->Value().toDateTime().date(), QDate(1900, 3, 1));
        EXPECT_EQ(c->FindCell(2, 2)->Value().toDateTime().date(), QDate(1900, 1, 1));
        EXPECT_EQ(c->FindCell(2, 3)->Value(), QVariant(-12.34));
        EXPECT_EQ(c->FindCell(3, 0), nullptr) << "a blank with a plain format";
        EXPECT_EQ(c->FindCell(3, 1) != nullptr, emptyCells);
        EXPECT_EQ(c->FindCell(3, 2) != nullptr, emptyCells);
        EXPECT_EQ(c->FindCell(3, 3), nullptr);
        EXPECT_EQ(c->FindCell(3, 4) != nullptr, emptyCells);
        TPageSetup* ps = s->PageSetup();
        EXPECT_EQ(ps->HeaderTextLeft, QStringLiteral("Left"));
        EXPECT_EQ(ps->HeaderText, QStringLiteral("Mid"));
        EXPECT_EQ(ps->HeaderTextRight, QStringLiteral("Right"));
        EXPECT_TRUE(ps->FooterText.isEmpty() && ps->FooterTextLeft.isEmpty() && ps->FooterTextRight.isEmpty());
        EXPECT_EQ(s->WindowOptions.ZoomPercent, 75);
        EXPECT_EQ(s->WindowOptions.FreezePoint.Row, 0) << "split panes are not frozen";
        EXPECT_EQ(s->WindowOptions.FreezePoint.Column, 0);
        EXPECT_EQ(ColumnWidthToBIFF(s->Columns()->Item(255)->Width()), 5120);
        EXPECT_EQ(ColumnWidthToBIFF(s->Columns()->Item(10)->Width()), 5120);
        EXPECT_EQ(s->Columns()->FindColumn(9), nullptr);
    }
}

// What the reader opens the writer saves, and the reader reads back the same: a cell format naming a font the
// file lacks (the cell's text formatted by runs of another font) takes the default font; the error #NUM! in a
// cell or as a formula's cached result reads as NaN, which the writer writes as #NUM!, and a number cell holding
// NaN goes the same way.
TEST(XlsReader, WhatTheReaderOpensTheWriterSavesAndReadsBack)
{
    const LibraryStateScope state;
    const auto font = [](quint16 AWeight) {
        return RecordBody().w(200).w(0).w(0x7FFF).w(AWeight).w(0).b(0).b(0).b(0).b(0).b(5).b(0).bytes("Arial");
    };
    const auto xf = [](quint16 AFont) {
        return RecordBody().w(AFont).w(0).w(0x0001).b(0x20).b(0).b(0).b(0).d(0).d(0).w(0x20C0);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QByteArray numError = RecordBody().b(2).b(0).b(0x24).b(0).b(0).b(0).w(0xFFFF);
    const QByteArray formula = RecordBody().bytes(numError).w(0).d(0).w(3).b(0x1E).w(5);
    const std::vector<Rec> globals = {
        {0x0031, font(400)},
        {0x0031, font(700)},
        {0x00E0, xf(0)},
        {0x00E0, xf(54016)}, // font 54015 after the skipped number 4
        // "abcdef", its first three characters in the bold font.
        {0x00FC, RecordBody().d(1).d(1).w(6).b(0x08).w(2).bytes("abcdef").w(0).w(1).w(3).w(0)},
    };
    const std::vector<Rec> sheet = {
        {0x00FD, cellRecord(0, 0, 1, RecordBody().d(0))},
        {0x0203, cellRecord(1, 0, 1, RecordBody().f(nan))},
        {0x0205, cellRecord(1, 1, 0, RecordBody().b(0x24).b(1))},
        {0x0006, cellRecord(1, 2, 0, formula)},
        {0x0203, cellRecord(1, 3, 0, RecordBody().f(2.5))},
    };
    TXLSFile xls;
    openBytes(xls, compoundOf(oneSheetStream(globals, sheet)));
    const auto expectCells = [](TXLSFile& AFile) {
        TCells* c = AFile.Workbook()->Sheets()->Items(0)->Cells();
        ASSERT_TRUE(c->FindCell(0, 0));
        EXPECT_EQ(c->FindCell(0, 0)->Value(), QVariant(QStringLiteral("abcdef")));
        EXPECT_TRUE(c->FindCell(0, 0)->RichFormat().contains(QStringLiteral("style:b;"))) << c->FindCell(0, 0)->RichFormat().toStdString();
        EXPECT_EQ(c->FindCell(0, 0)->FontTableIndex(), 0) << "the font the file lacks is the default one";
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(col);
            ASSERT_TRUE(c->FindCell(1, col));
            EXPECT_EQ(c->FindCell(1, col)->Value().typeId(), QMetaType::Double);
            EXPECT_TRUE(std::isnan(c->FindCell(1, col)->Value().toDouble()));
        }
        EXPECT_EQ(c->FindCell(1, 2)->Formula(), QStringLiteral("5"));
        EXPECT_EQ(c->FindCell(1, 3)->Value(), QVariant(2.5));
    };
    expectCells(xls);
    QByteArray saved;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        saved.clear();
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_NO_THROW(xls.SaveToStream(buffer));
        openBytes(xls, saved);
        expectCells(xls);
    }
}

// SUPBOOK, EXTERNSHEET and NAME records that pass a record's size go on in CONTINUE records and are read whole:
// the sheet names of another workbook (one name split inside its characters, where the continuation starts
// with a new flags byte and turns 8-bit), 1600 EXTERNSHEET items split inside an item, a name of 800
// rectangles split inside its formula; then another writer's (xlwt's) continued EXTERNSHEET.
TEST(XlsReader, LinkRecordsContinuedInContinueRecordsReadWhole)
{
    const LibraryStateScope state;
    auto sheetName = [](int AIndex) { return QStringLiteral("Ğider tablosu no %1").arg(AIndex, 3, 10, QChar(u'0')); };
    // The other workbook's SUPBOOK: 200 sheet names in UTF-16, cut inside the characters of the name that
    // passes byte 8100; its last three characters (digits) go on 8-bit.
    QByteArray supbook = RecordBody().w(200).w(11).b(0).bytes(QByteArray("\x01Kaynak.xls"));
    QByteArray supbookMore;
    int splitName = -1;
    for (int i = 0; i < 200; ++i) {
        const QString name = sheetName(i);
        const QByteArray whole = RecordBody().w(quint16(name.size())).b(1).wide(name);
        if (splitName < 0 && supbook.size() + whole.size() > 8100) {
            splitName = i;
            supbook += RecordBody().w(quint16(name.size())).b(1).wide(name.left(name.size() - 3));
            supbookMore = RecordBody().b(0).bytes(name.right(3).toLatin1());
        } else {
            (splitName < 0 ? supbook : supbookMore) += whole;
        }
    }
    ASSERT_LE(supbook.size(), 8224);
    // 1600 items: 0 the sheet of this workbook, the others sheets of the other workbook.
    RecordBody items;
    items.w(1600).w(0).w(0).w(0);
    for (int i = 1; i < 1600; ++i)
        items.w(1).w(quint16(i % 200)).w(quint16(i % 200));
    const QByteArray externsheet = items;
    const int externsheetCut = 2 + 6 * 1370 + 2;
    // A workbook-wide name of 800 rectangles (row 2i, columns A and B) on this workbook's sheet.
    RecordBody formula;
    for (int i = 0; i < 800; ++i) {
        formula.b(0x3B).w(0).w(quint16(2 * i)).w(quint16(2 * i)).w(0).w(1);
        if (i >= 1)
            formula.b(0x10);
    }
    const QByteArray tokens = RecordBody().b(0x29).w(quint16(QByteArray(formula).size())).bytes(formula);
    const QByteArray name = RecordBody().w(0).b(0).b(4).w(quint16(tokens.size())).w(0).w(0).d(0).b(0).bytes("Uzun").bytes(tokens);
    const int nameCut = 8000;
    // Formulas: the other workbook's split sheet through an item of the continuation, and the name.
    auto formulaCell = [](quint16 ARow, const QByteArray& ATokens) {
        return cellRecord(ARow, 0, 0, RecordBody().f(0).w(0).d(0).w(quint16(ATokens.size())).bytes(ATokens));
    };
    ASSERT_GT(splitName, 0);
    const quint16 farItem = quint16(1400 + splitName);
    const std::vector<Rec> globals = {
        {0x01AE, RecordBody().w(1).w(0x0401)},
        {0x01AE, supbook},
        {0x003C, supbookMore},
        {0x0017, externsheet.left(externsheetCut)},
        {0x003C, externsheet.mid(externsheetCut)},
        {0x0018, name.left(nameCut)},
        {0x003C, name.mid(nameCut)},
    };
    const std::vector<Rec> sheet = {
        {0x0006, formulaCell(0, RecordBody().b(0x3A).w(farItem).w(4).w(0xC002))},
        {0x0006, formulaCell(1, RecordBody().b(0x23).w(1).w(0))},
    };
    TXLSFile xls;
    xls.ReaderOptions.RaiseErrorOnReadUnknownFormula = true;
    openBytes(xls, compoundOf(oneSheetStream(globals, sheet)));
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    EXPECT_EQ(s->Cells()->FindCell(0, 0)->Formula(), QStringLiteral("'[Kaynak.xls]%1'!C5").arg(sheetName(splitName)));
    EXPECT_EQ(s->Cells()->FindCell(1, 0)->Formula(), QStringLiteral("Uzun"));
    ASSERT_EQ(s->Ranges()->RangesCount(), 1);
    const TRange* range = s->Ranges()->Items(0);
    EXPECT_EQ(range->Name(), QStringLiteral("Uzun"));
    ASSERT_EQ(range->RectsCount(), 800);
    EXPECT_EQ(range->Rects(799).RowFrom, 1598);
    EXPECT_EQ(range->Rects(799).ColumnTo, 1);

    // xlwt continues an EXTERNSHEET of 1830 items (every span of 60 sheets) in a CONTINUE record.
    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("xlwt.xls"));
    bool ok = false;
    runXlsReferencePython(QStringLiteral("import sys, xlwt\n"
                                         "wb = xlwt.Workbook()\n"
                                         "names = ['Sayfa%02d' % i for i in range(60)]\n"
                                         "sheets = [wb.add_sheet(n) for n in names]\n"
                                         "k = 0\n"
                                         "for i in range(60):\n"
                                         "    for j in range(i, 60):\n"
                                         "        sheets[0].write(k // 200, k % 200, xlwt.Formula('SUM(%s:%s!A1)' % (names[i], names[j])))\n"
                                         "        k += 1\n"
                                         "wb.save(sys.argv[1])\n"),
                          {path}, ok);
    ASSERT_TRUE(ok);
    TXLSFile theirs;
    theirs.ReaderOptions.RaiseErrorOnReadUnknownFormula = true;
    theirs.OpenFile(path);
    TCells* cells = theirs.Workbook()->Sheets()->Items(0)->Cells();
    EXPECT_EQ(cells->FindCell(0, 0)->Formula(), QStringLiteral("SUM('Sayfa00'!A1)"));
    // The span of the last two sheets: item 1828, in the CONTINUE record.
    EXPECT_EQ(cells->FindCell(9, 28)->Formula(), QStringLiteral("SUM('Sayfa58:Sayfa59'!A1)"));
}

// A cell read from a file shows its value as the same cell made here does: a built-in format number through this
// locale's rules (14 is the short date format), a text of the workbook's own (a user format, or a file's own
// text for a built-in number) as it stands.
TEST(XlsReader, ReadCellsShowTheirValuesAsCellsMadeHere)
{
    const LibraryStateScope state;
    const XlsFormatSettingsScope turkish(TFormatSettings::Turkish());
    const double leapEvening = 45351.75; // 29 February 2024, 18:00
    const struct {
        quint16 Ifmt;
        QVariant Made;
        double Stored;
        const char* Shown; // null: as the cell made here shows it
    } cases[] = {
        {14, QDateTime(QDate(2024, 2, 29), QTime(18, 0)), leapEvening, "29.02.2024"},
        {22, QDateTime(QDate(2024, 2, 29), QTime(18, 0)), leapEvening, nullptr},
        {15, QDateTime(QDate(2024, 2, 29), QTime(18, 0)), leapEvening, nullptr},
        {20, QDateTime(QDate(2024, 2, 29), QTime(18, 0)), leapEvening, nullptr},
        {4, 1234.5, 1234.5, "1.234,50"},
        {10, 0.125, 0.125, "12,50%"},
        {164, QDateTime(QDate(2024, 2, 29), QTime(18, 0)), leapEvening, "2024 (29)"},
        {165, 1234.5, 1234.5, "1.234,5 adet"},
    };
    // Two user formats, and a file's own text for built-in 22.
    std::vector<Rec> globals = {{0x041E, RecordBody().w(164).w(9).b(0).bytes("yyyy (dd)")},
                                {0x041E, RecordBody().w(165).w(14).b(0).bytes("#,##0.0 \"adet\"")},
                                {0x041E, RecordBody().w(22).w(16).b(0).bytes("yyyy-mm-dd hh:mm")},
                                {0x00E0, xfBody(0)}};
    std::vector<Rec> sheet;
    TXLSFile made;
    TCells* madeCells = made.Workbook()->Sheets()->Items(0)->Cells();
    TFormatStrings* madeFormats = made.Workbook()->FormatStrings();
    madeFormats->AddFormatAndIfmt(QStringLiteral("yyyy (dd)"), 164);
    madeFormats->AddFormatAndIfmt(QStringLiteral("#,##0.0 \"adet\""), 165);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        globals.push_back({0x00E0, xfBody(cases[i].Ifmt)});
        sheet.push_back({0x0203, cellRecord(quint16(i), 0, quint16(i + 1), RecordBody().f(cases[i].Stored))});
        TCell* cell = madeCells->Item(i, 0);
        cell->SetValue(cases[i].Made);
        cell->SetFormatStringIndex(madeFormats->IndexOfIfmt(cases[i].Ifmt));
    }
    TXLSFile read;
    openBytes(read, compoundOf(oneSheetStream(globals, sheet)));
    TCells* readCells = read.Workbook()->Sheets()->Items(0)->Cells();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Ifmt);
        const QString shown = readCells->FindCell(i, 0)->ValueAsString();
        if (cases[i].Ifmt == 22) {
            EXPECT_EQ(shown, QStringLiteral("2024-02-29 18:00")) << "the file's own text";
            continue;
        }
        EXPECT_EQ(shown, madeCells->FindCell(i, 0)->ValueAsString());
        if (cases[i].Shown) {
            EXPECT_EQ(shown, QString::fromUtf8(cases[i].Shown));
        }
    }
}

TEST(XlsReader, SheetSettingsTableOfRecords)
{
    const LibraryStateScope state;
    const struct {
        const char* Name;
        std::vector<Rec> Globals;
        std::vector<Rec> Sheet;
        std::function<void(TXLSFile&)> Check;
    } cases[] = {
        {"zoom wider than a byte is clamped", {}, {{0x00A0, RecordBody().w(4).w(1)}},
         [](TXLSFile& f) { EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->WindowOptions.ZoomPercent, 255); }},
        {"zoom over zero leaves the zoom", {}, {{0x00A0, RecordBody().w(1).w(0)}},
         [](TXLSFile& f) { EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->WindowOptions.ZoomPercent, 100); }},
        {"frozen panes", {},
         {{0x023E, RecordBody().w(0x06BE).w(0).w(0).d(0).w(0).w(0).d(0)}, {0x0041, RecordBody().w(3).w(4).w(4).w(3).w(0)}},
         [](TXLSFile& f) {
             EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->WindowOptions.FreezePoint.Row, 4);
             EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->WindowOptions.FreezePoint.Column, 3);
         }},
        {"the 1904 date system", {{0x0022, RecordBody().w(1)}, {0x00E0, xfBody(14)}},
         {{0x0203, cellRecord(0, 0, 0, RecordBody().f(43889))}, {0x0203, cellRecord(0, 1, 0, RecordBody().f(0.5))}},
         [](TXLSFile& f) {
             EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->Cells()->FindCell(0, 0)->Value().toDateTime().date(), QDate(2024, 2, 29));
             EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->Cells()->FindCell(0, 1)->Value().toDateTime(),
                       QDateTime(QDate(1904, 1, 1), QTime(12, 0), Qt::UTC));
         }},
        {"a file's palette", {{0x0092, RecordBody().w(2).d(0x00112233).d(0x00445566)}}, {},
         [](TXLSFile& f) {
             EXPECT_EQ(f.Workbook()->Palette()->Colors(0), 0x00112233);
             EXPECT_EQ(f.Workbook()->Palette()->Colors(1), 0x00445566);
             EXPECT_EQ(DefaultPaletteColor(2), 0x00445566);
             EXPECT_EQ(TXLPalette().Colors(1), 0x00445566) << "palettes made later take it";
         }},
        {"a palette count above its colours", {{0x0092, RecordBody().w(500).d(0x00010203)}}, {},
         [](TXLSFile& f) { EXPECT_EQ(f.Workbook()->Palette()->Colors(0), 0x00010203); }},
        {"sheet and workbook passwords", {{0x0013, RecordBody().w(0x1234)}}, {{0x0013, RecordBody().w(0xBEEF)}},
         [](TXLSFile& f) {
             EXPECT_EQ(f.Workbook()->ProtectPasswordHash(), 0x1234);
             EXPECT_EQ(f.Workbook()->Sheets()->Items(0)->ProtectPasswordHash(), 0xBEEF);
         }},
        {"a row that is hidden, grouped twice and of its own height", {},
         {{0x0208, RecordBody().w(5).w(0).w(1).w(600).w(0).w(0).w(0x0062).w(0x000F)}},
         [](TXLSFile& f) {
             TRow* row = f.Workbook()->Sheets()->Items(0)->Rows()->Item(5);
             EXPECT_DOUBLE_EQ(row->Height(), 30);
             EXPECT_TRUE(row->Hidden());
             EXPECT_EQ(row->OutlineLevel(), 2);
             EXPECT_TRUE(row->SizeChanged());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXLSFile xls;
        openBytes(xls, compoundOf(oneSheetStream(c.Globals, c.Sheet)));
        c.Check(xls);
    }
}

TEST(XlsReader, ProtectedSavesOpenInIndependentToolsOnlyWithTheirPassword)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
    cells->Item(0, 0)->SetValue(QStringLiteral("gizli veri"));
    cells->Item(0, 1)->SetValue(42);
    xls.Workbook()->Sheets()->Add(QStringLiteral("Sayfa 2"))->Cells()->Item(3, 3)->SetValue(QStringLiteral("ikinci"));
    const QString plain = dir.file(QStringLiteral("plain.xls")), locked = dir.file(QStringLiteral("locked.xls")),
                  opened = dir.file(QStringLiteral("opened.xls"));
    xls.SaveAs(plain);
    xls.SaveAsProtected(locked, QStringLiteral("pw"));

    // The stored stream: headers, BOF, FILEPASS, INTERFACEHDR and the sheets' positions plain; whole blocks.
    const std::unique_ptr<TCFile> file = TCFile::CreateFromBytes(testing_support::readBytes(locked));
    const QByteArray stream = static_cast<TCFileStream*>(file->Root()->FindItem("Workbook"))->Data();
    EXPECT_EQ(stream.size() % 1024, 0);
    const QByteArray plainStream = static_cast<TCFileStream*>(TCFile::CreateFromBytes(testing_support::readBytes(plain))->Root()->FindItem("Workbook"))->Data();
    std::vector<int> numbers;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 number = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (number == 0)
            break;
        numbers.push_back(number);
        if (number == 0x0809 || number == 0x00E1) {
            EXPECT_EQ(stream.mid(at + 4, size), plainStream.mid(at + 4 - 58 * (numbers.size() > 1), size)) << "plain " << number;
        }
        if (number == 0x0085) {
            const quint32 position = qFromLittleEndian<quint32>(stream.constData() + at + 4);
            ASSERT_LT(qint64(position) + 2, stream.size());
            EXPECT_EQ(qFromLittleEndian<quint16>(stream.constData() + position), 0x0809) << "a sheet's position stays readable";
        }
        at += 4 + size;
    }
    ASSERT_GE(numbers.size(), 3u);
    EXPECT_EQ(numbers[1], 0x002F);
    EXPECT_EQ(numbers[2], 0x00E1);

    TXLSFile back;
    back.OpenProtectedFile(locked, QStringLiteral("pw"));
    EXPECT_EQ(back.Workbook()->Sheets()->Items(0)->Cells()->FindCell(0, 0)->Value(), QVariant(QStringLiteral("gizli veri")));
    EXPECT_EQ(back.Workbook()->Sheets()->Items(1)->Cells()->FindCell(3, 3)->Value(), QVariant(QStringLiteral("ikinci")));
    EXPECT_EQ(errorOf([&] { back.OpenProtectedFile(locked, QStringLiteral("px")); }),
              QStringLiteral("Exception Error: file is protected, and password is invalid!"));
    EXPECT_FALSE(back.DataFromFile());
    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(locked), 10);
    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(plain), 0);
    EXPECT_EQ(TXLSReader::GetFileVersion(locked), 8);

    bool ok = false;
    QByteArray errors;
    xls_readers::runReader(QStringLiteral("msoffcrypto-tool"), {QStringLiteral("-t"), locked}, 60000, ok);
    EXPECT_TRUE(ok) << "msoffcrypto-tool sees an encrypted file";
    xls_readers::runReader(QStringLiteral("msoffcrypto-tool"), {QStringLiteral("-t"), plain}, 60000, ok);
    EXPECT_FALSE(ok) << "and a plain one";
    xls_readers::runReader(QStringLiteral("msoffcrypto-tool"), {QStringLiteral("-p"), QStringLiteral("px"), locked, opened}, 60000, ok, &errors);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(errors.contains("Failed to verify password")) << errors.constData();
    xls_readers::runReader(QStringLiteral("msoffcrypto-tool"), {QStringLiteral("-p"), QStringLiteral("pw"), locked, opened}, 60000, ok, &errors);
    ASSERT_TRUE(ok) << errors.constData();
    const QJsonObject decrypted = xls_readers::xlrdDump(opened, ok);
    ASSERT_TRUE(ok);
    const QJsonObject reference = xls_readers::xlrdDump(plain, ok);
    ASSERT_TRUE(ok);
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(decrypted.value(QStringLiteral("sheets")).toArray()[s].toObject().value(QStringLiteral("cells")),
                  reference.value(QStringLiteral("sheets")).toArray()[s].toObject().value(QStringLiteral("cells")));
    xls_readers::xlrdDump(locked, ok);
    EXPECT_FALSE(ok) << "xlrd refuses an encrypted file";
}

TEST(XlsReader, WorkbookProtectionSavesUnderTheDefaultPasswordThatReadersTryThemselves)
{
    const testing_support::TempDir dir;
    TXLSFile xls;
    xls.Workbook()->Sheets()->Items(0)->Cells()->Item(1, 1)->SetValue(QStringLiteral("korumalı"));
    xls.Workbook()->Protect(QStringLiteral("yapı"));
    const QString path = dir.file(QStringLiteral("protected.xls"));
    xls.SaveAs(path);
    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(path), 0);
    bool ok = false;
    xls_readers::runReader(QStringLiteral("msoffcrypto-tool"), {QStringLiteral("-t"), path}, 60000, ok);
    EXPECT_TRUE(ok) << "the file is encrypted";
    TXLSFile back;
    back.OpenFile(path);
    EXPECT_EQ(back.Workbook()->Sheets()->Items(0)->Cells()->FindCell(1, 1)->Value(), QVariant(QStringLiteral("korumalı")));
    EXPECT_EQ(back.Workbook()->ProtectPasswordHash(), XLSPasswordHash(QStringLiteral("yapı")));
    EXPECT_EQ(xls_readers::gnumericErrors(path, dir.path(), ok), QByteArray());
    EXPECT_TRUE(ok) << "Gnumeric opens it without a password";
    bool shown = false;
    for (const QStringList& line : xls_readers::readCsv(dir.path() + QStringLiteral("/gnumeric.csv")))
        shown = shown || line.contains(QStringLiteral("korumalı"));
    EXPECT_TRUE(shown) << testing_support::readBytes(dir.path() + QStringLiteral("/gnumeric.csv")).constData();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    xls.SaveToStream(buffer);
    const std::unique_ptr<TCFile> file = TCFile::CreateFromBytes(bytes);
    const QByteArray stream = static_cast<TCFileStream*>(file->Root()->FindItem("Workbook"))->Data();
    EXPECT_NE(qFromLittleEndian<quint16>(stream.constData() + 20), 0x002F) << "a stream save stays plain";
}

TEST(XlsReader, FilePassKindsAndTheirMessages)
{
    const testing_support::TempDir dir;
    const QByteArray salt(16, 's'), verifier(16, 'v'), hash(16, 'h');
    const struct {
        const char* Name;
        QByteArray Body;
        int Method;
        const char* Error;
    } cases[] = {
        {"another encryption", RecordBody().w(0).w(0x1234).w(0x5678), -1,
         "Exception Error: data is protected, and this encryption type not supported."},
        {"strong encryption", RecordBody().w(1).w(2).w(2).d(0).bytes(salt), -1, "Exception Error: strong encryption not supported."},
        {"a user password", RecordBody().w(1).w(1).w(1).bytes(salt).bytes(verifier).bytes(hash), 10,
         "Exception Error: file is protected, and password is invalid!"},
        {"a record shorter than its fields", RecordBody().w(1).w(1).w(1).bytes(salt), -1, "EXLSError Buffer size is too small."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.file(QStringLiteral("kind.xls"));
        testing_support::writeBytes(path, compoundOf(oneSheetStream({{0x002F, c.Body}}, {})));
        EXPECT_EQ(TXLSReader::GetFileProtectionMethod(path), c.Method);
        TXLSFile xls;
        EXPECT_TRUE(errorOf([&] { xls.OpenFile(path); }).startsWith(QLatin1String(c.Error)));
    }
    const QString none = dir.file(QStringLiteral("none.xls"));
    testing_support::writeBytes(none, compoundOf(oneSheetStream({}, {}), "Book"));
    EXPECT_EQ(errorOf([&] { TXLSReader::GetFileProtectionMethod(none); }),
              QStringLiteral("EXLSError Stream not found: Workbook. File format is not Excel 97 or higher."));
    EXPECT_EQ(TXLSReader::GetFileVersion(none), 0);
    EXPECT_EQ(TXLSReader::GetFileVersion(dir.file(QStringLiteral("missing.xls"))), 0);
}

TEST(XlsReader, DamagedInputRaisesTheLibrarysErrorsQuickly)
{
    const LibraryStateScope state;
    TXLSFile source;
    TCells* cells = source.Workbook()->Sheets()->Items(0)->Cells();
    for (int r = 0; r < 40; ++r) {
        cells->Item(r, 0)->SetValue(QStringLiteral("satır %1").arg(r));
        cells->Item(r, 1)->SetValue(r * 1.5);
    }
    cells->Item(0, 2)->SetFormula(QStringLiteral("SUM(B1:B40)"));
    QByteArray good;
    {
        QBuffer buffer(&good);
        buffer.open(QIODevice::WriteOnly);
        source.SaveToStream(buffer);
    }
    const QByteArray stream = oneSheetStream({}, {{0x0203, cellRecord(0, 0, 0, RecordBody().f(1))}});
    auto patched = [](QByteArray AStream, qint64 AAt, const QByteArray& ABytes) {
        AStream.replace(AAt, ABytes.size(), ABytes);
        return AStream;
    };
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Error;
    } cases[] = {
        {"not a compound file", QByteArray("plain text, not a workbook"), "ECFileError"},
        {"a stream that is not BIFF8", compoundOf(streamOf({{0x0809, RecordBody().w(0x0500).w(0x0005)}, {0x000A, {}}})),
         "EXLSError Stream not found: Workbook."},
        {"a record shorter than its fields", compoundOf(oneSheetStream({}, {{0x0203, cellRecord(0, 0, 0, RecordBody().w(1))}})),
         "EXLSError Buffer size is too small. Record 0x0203"},
        {"a label longer than its record", compoundOf(oneSheetStream({}, {{0x0204, cellRecord(0, 0, 0, RecordBody().w(300).b(0).bytes("ab"))}})),
         "EXLSError Buffer size is too small."},
        {"a shared string index beyond the table", compoundOf(oneSheetStream({{0x00FC, RecordBody().d(1).d(1).w(1).b(0).bytes("a")}},
                                                                              {{0x00FD, cellRecord(0, 0, 0, RecordBody().d(5))}})),
         "EXLSError Buffer size is too small."},
        {"shared string counts beyond the data", compoundOf(oneSheetStream({{0x00FC, RecordBody().d(0xFFFFFFF).d(0xFFFFFFF).w(9000).b(1).bytes("ab")}}, {})),
         "EXLSError Buffer size is too small."},
        {"a column beyond the sheet", compoundOf(oneSheetStream({}, {{0x0203, cellRecord(0, 300, 0, RecordBody().f(1))}})),
         "EXLSError Buffer size is too small."},
        {"a merged area ending above its first row", compoundOf(oneSheetStream({}, {{0x00E5, RecordBody().w(1).w(9).w(8).w(0).w(0)}})),
         "EXLSError Buffer size is too small. Record 0x00e5"},
        {"a merged area past column IV", compoundOf(oneSheetStream({}, {{0x00E5, RecordBody().w(1).w(0).w(0).w(0).w(256)}})),
         "EXLSError Buffer size is too small. Record 0x00e5"},
        {"a hyperlink ending left of its first column",
         compoundOf(oneSheetStream({}, {{0x01B8, RecordBody().w(0).w(0).w(5).w(4).bytes(BuildHyperlinkData(QStringLiteral("https://example.com/"), hltURL))}})),
         "EXLSError Buffer size is too small. Record 0x01b8"},
        {"more substreams than sheets", compoundOf(stream + streamOf({{0x0809, bof(0x0010)}, {0x0203, cellRecord(0, 0, 0, RecordBody().f(1))}, {0x000A, {}}})),
         "EXLSError Buffer size is too small."},
        {"a stream cut inside a record", compoundOf(stream.left(stream.size() - 10)), "EXLSError Buffer size is too small."},
        {"a record size past the end", compoundOf(patched(stream, stream.size() - 4 - 18 + 2, RecordBody().w(0x7000))),
         "EXLSError Buffer size is too small."},
        {"no workbook stream", compoundOf(stream, "Book"), "EXLSError Stream not found: Workbook."},
    };
    const testing_support::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.file(QStringLiteral("bad.xls"));
        testing_support::writeBytes(path, c.Bytes);
        TXLSFile xls;
        const QString error = errorOf([&] { xls.OpenFile(path); });
        EXPECT_TRUE(error.startsWith(QLatin1String(c.Error))) << error.toStdString();
        EXPECT_FALSE(xls.DataFromFile());
        EXPECT_EQ(testing_support::readBytes(path), c.Bytes) << "a read changes no file";
    }
    // A good file cut at many places: each read ends with an error of the library, never a crash; a cut
    // that leaves every part the reader needs (the end of the last sector) reads the whole workbook.
    for (qint64 at = 0; at < good.size(); at += 97) {
        TXLSFile xls;
        const QString error = errorOf([&] { openBytes(xls, good.left(at)); });
        if (error.isEmpty()) {
            EXPECT_GT(at, good.size() - 512) << "cut at " << at;
            ASSERT_EQ(xls.Workbook()->Sheets()->Count(), 1);
            EXPECT_EQ(xls.Workbook()->Sheets()->Items(0)->Cells()->Count(), 81) << "cut at " << at;
        }
    }
}

// Merged areas and hyperlinks of any size stay rectangles: one merge of 300,000 cells, 3,000 merges of 90 cells
// (three records), a hyperlink over the whole sheet and one over a cell inside it open without a cell made for
// them; every cell inside reads as merged or linked (the later link holding), the cells read keep their values,
// and a save writes the same rectangles back.
TEST(XlsReader, MergedAndLinkedAreasOfAnySizeStayRectangles)
{
    const LibraryStateScope state;
    std::vector<Rec> sheet = {{0x0203, cellRecord(3, 10, 0, RecordBody().f(7))},
                              {0x0203, cellRecord(5000, 5, 0, RecordBody().f(8))},
                              {0x00E5, RecordBody().w(1).w(0).w(2999).w(0).w(99)}};
    // 25 areas of 9 rows by 10 columns side by side in each band of 9 rows, from row 3000 on.
    auto smallMerge = [](int AIndex) {
        const int row = 3000 + 9 * (AIndex / 25), col = 10 * (AIndex % 25);
        return TRangeRect{quint16(row), quint16(row + 8), quint8(col), quint8(col + 9), 0};
    };
    for (int first = 0; first < 3000; first += 1024) {
        const int count = qMin(1024, 3000 - first);
        RecordBody merges;
        merges.w(quint16(count));
        for (int i = first; i < first + count; ++i) {
            const TRangeRect r = smallMerge(i);
            merges.w(r.RowFrom).w(r.RowTo).w(r.ColumnFrom).w(r.ColumnTo);
        }
        sheet.push_back({0x00E5, merges});
    }
    const QString everywhere = QStringLiteral("https://example.com/yedek"), here = QStringLiteral("https://example.com/hücre");
    sheet.push_back({0x01B8, RecordBody().w(0).w(65535).w(0).w(255).bytes(BuildHyperlinkData(everywhere, hltURL))});
    sheet.push_back({0x01B8, RecordBody().w(5000).w(5000).w(5).w(5).bytes(BuildHyperlinkData(here, hltURL))});

    auto expectAreas = [&](TXLSFile& AFile) {
        TSheet* read = AFile.Workbook()->Sheets()->Items(0);
        TCells* cells = read->Cells();
        EXPECT_EQ(cells->Count(), 2) << "no cell made for the areas";
        EXPECT_EQ(read->Ranges()->RangesCount(), 3001);
        EXPECT_EQ(read->MergedRects().size(), 3001u);
        ASSERT_EQ(read->HyperlinkAreas()->Count(), 2);
        for (const auto& [r, c] : {std::pair{0, 0}, {2999, 99}, {3, 10}, {3000, 0}, {3008, 249}, {3000 + 9 * 119 + 8, 249}}) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(r).arg(c).toStdString());
            EXPECT_TRUE(cells->Item(r, c)->Merged());
        }
        for (const auto& [r, c] : {std::pair{2999, 100}, {3000 + 9 * 120, 0}, {3000, 250}})
            EXPECT_FALSE(cells->Item(r, c)->Merged()) << r << "," << c;
        TRangeRect merged;
        ASSERT_TRUE(read->FindMergedRectContainingCellCoord(3015, 57, merged));
        EXPECT_EQ(merged.RowFrom, 3009);
        EXPECT_EQ(merged.ColumnFrom, 50);
        EXPECT_EQ(cells->FindCell(3, 10)->Value(), QVariant(7.0)) << "a merged cell keeps its value";
        EXPECT_EQ(cells->Item(65535, 255)->Hyperlink(), everywhere);
        EXPECT_EQ(cells->Item(65535, 255)->HyperlinkType(), hltURL);
        EXPECT_EQ(cells->FindCell(3, 10)->Hyperlink(), everywhere);
        EXPECT_EQ(cells->FindCell(5000, 5)->Hyperlink(), here) << "the later link holds";
        EXPECT_EQ(cells->FindCell(5000, 5)->Value(), QVariant(8.0));
        EXPECT_EQ(cells->Count(), 2) << "looking made no cell";
    };
    TXLSFile xls;
    openBytes(xls, compoundOf(oneSheetStream({}, sheet)));
    expectAreas(xls);

    // Saved and read again: the same rectangles, in records of at most 1024 merges.
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        xls.SaveToStream(buffer);
    }
    const std::unique_ptr<TCFile> file = TCFile::CreateFromBytes(saved);
    const QByteArray stream = static_cast<TCFileStream*>(file->Root()->FindItem("Workbook"))->Data();
    std::vector<int> mergeCounts, linkRows;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 number = qFromLittleEndian<quint16>(stream.constData() + at), size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (number == 0x00E5)
            mergeCounts.push_back(qFromLittleEndian<quint16>(stream.constData() + at + 4));
        if (number == 0x01B8)
            linkRows.push_back(qFromLittleEndian<quint16>(stream.constData() + at + 6));
        at += 4 + size;
    }
    EXPECT_EQ(mergeCounts, (std::vector<int>{1024, 1024, 953}));
    EXPECT_EQ(linkRows, (std::vector<int>{65535, 5000}));
    TXLSFile again;
    openBytes(again, saved);
    expectAreas(again);
}

// Big merged areas and a hyperlink area reach other programs and come back: xlrd reads every merge and the link
// of the file we write, LibreOffice reads it and writes its own file with them, which this reader opens (one
// merge of 300,000 cells and 2,000 of 90: 480,000 cells in merged areas).
TEST(XlsReader, BigMergedAreasGoThroughOtherProgramsAndBack)
{
    const LibraryStateScope state;
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    s->Cells()->Item(0, 0)->SetValue(QStringLiteral("büyük"));
    s->Cells()->Item(3000, 0)->SetValue(QStringLiteral("küçük"));
    TRange* big = s->Ranges()->Add();
    big->AddRect(0, 2999, 0, 99);
    big->MergeCells();
    for (int i = 0; i < 2000; ++i) {
        TRange* small = s->Ranges()->Add();
        small->AddRect(quint16(3000 + 9 * (i / 25)), quint16(3008 + 9 * (i / 25)), quint8(10 * (i % 25)), quint8(10 * (i % 25) + 9));
        small->MergeCells();
    }
    // A hyperlink over 100 x 100 cells, 100 of which hold a text.
    s->HyperlinkAreas()->Add(TRangeRect{4000, 4099, 0, 99, 0}, QStringLiteral("https://example.com/yedek"), hltURL);
    for (int i = 0; i < 100; ++i)
        s->Cells()->Item(4000 + i, i)->SetValue(QStringLiteral("bağ %1").arg(i));
    EXPECT_EQ(s->Cells()->Count(), 102);
    const QString path = dir.file(QStringLiteral("merged.xls"));
    xls.SaveAs(path);
    // xlrd: its notes and warnings, the number of merged areas and the first (rows and columns, each end past).
    const QString mergesOf = QStringLiteral("import io, sys, xlrd\n"
                                            "log = io.StringIO()\n"
                                            "s = xlrd.open_workbook(sys.argv[1], formatting_info=True, verbosity=1, logfile=log).sheet_by_index(0)\n"
                                            "print(len(s.merged_cells), s.merged_cells[0])\n"
                                            "print(len(s.hyperlink_list), [(h.frowx, h.lrowx, h.fcolx, h.lcolx, h.url_or_path) for h in s.hyperlink_list[:3]])\n"
                                            "print('\\n'.join(l for l in log.getvalue().splitlines() if 'NOTE' in l or 'WARNING' in l))\n");
    bool ok = false;
    const QByteArray link = "'https://example.com/yedek'";
    EXPECT_EQ(runXlsReferencePython(mergesOf, {path}, ok),
              (QList<QByteArray>{"2001 (0, 3000, 0, 100)", "1 [(4000, 4099, 0, 99, " + link + ")]"}))
        << "no note either";
    ASSERT_TRUE(ok);
    const QStringList theirs = xls_readers::officeConvert({path}, QStringLiteral("xls"), dir.file(QStringLiteral("office")));
    ASSERT_EQ(theirs.size(), 1);
    // LibreOffice keeps the link on the cells that hold a text, one record each.
    const QList<QByteArray> theirLines = runXlsReferencePython(mergesOf, {theirs[0]}, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(theirLines.value(0), QByteArray("2001 (0, 3000, 0, 100)"));
    EXPECT_TRUE(theirLines.value(1).startsWith("100 [(4000, 4000, 0, 0, " + link + "), (4001, 4001, 1, 1, " + link))
        << theirLines.value(1).constData();
    TXLSFile back;
    back.OpenFile(theirs[0]);
    TSheet* read = back.Workbook()->Sheets()->Items(0);
    EXPECT_EQ(read->MergedRects().size(), 2001u);
    EXPECT_EQ(read->Cells()->FindCell(0, 0)->Value(), QVariant(QStringLiteral("büyük")));
    EXPECT_EQ(read->Cells()->FindCell(3000, 0)->Value(), QVariant(QStringLiteral("küçük")));
    EXPECT_TRUE(read->Cells()->Item(2999, 99)->Merged());
    EXPECT_EQ(read->HyperlinkAreas()->Count(), 100);
    EXPECT_EQ(read->Cells()->FindCell(4099, 99)->Hyperlink(), QStringLiteral("https://example.com/yedek"));
    EXPECT_EQ(read->Cells()->FindCell(4099, 99)->Value(), QVariant(QStringLiteral("bağ 99")));
}

// A sheet's DIMENSIONS record sizes the room of its cells, but the cells read are the records' whatever it says:
// exact, too small, far too big, inverted, short, or absent, on each of two sheets. The store keeps working after
// the read: cells are deleted, added and found again.
TEST(XlsReader, CellsReadWhateverTheDimensionsRecordSays)
{
    const LibraryStateScope state;
    // 12 000 cells on 1200 rows of 10 columns (more than half a huge page of cells), then one far away.
    const int rows = 1200, cols = 10;
    auto sheetRecords = [&](const QByteArray& ADimensions, double AFirst) {
        std::vector<Rec> records;
        if (!ADimensions.isNull())
            records.push_back({0x0200, ADimensions});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                records.push_back({0x0203, cellRecord(quint16(r), quint16(c), 0, RecordBody().f(AFirst + r * cols + c))});
        records.push_back({0x0203, cellRecord(60000, 200, 0, RecordBody().f(-1))});
        return records;
    };
    auto dims = [](quint32 AFirstRow, quint32 AEndRow, quint16 AFirstCol, quint16 AEndCol) -> QByteArray {
        return RecordBody().d(AFirstRow).d(AEndRow).w(AFirstCol).w(AEndCol).w(0);
    };
    const struct {
        const char* Name;
        QByteArray Dimensions;
    } cases[] = {
        {"exact", dims(0, 60001, 0, 201)},
        {"the block without the far cell", dims(0, rows, 0, cols)},
        {"one cell", dims(0, 1, 0, 1)},
        {"every cell of a sheet", dims(0, 65536, 0, 256)},
        {"beyond the format's bounds", dims(0, 0xFFFFFFFF, 0, 0xFFFF)},
        {"inverted", dims(rows, 0, cols, 0)},
        {"short", RecordBody().d(0).d(rows)},
        {"none", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Rec> all{{0x0809, bof(0x0005)}, {0x0085, boundSheet(QStringLiteral("A"), 0)},
                             {0x0085, boundSheet(QStringLiteral("B"), 0)}, {0x000A, {}}};
        for (const double first : {0.0, 100000.0}) {
            all.push_back({0x0809, bof(0x0010)});
            const std::vector<Rec> sheet = sheetRecords(c.Dimensions, first);
            all.insert(all.end(), sheet.begin(), sheet.end());
            all.push_back({0x000A, {}});
        }
        TXLSFile xls;
        openBytes(xls, compoundOf(streamOf(all)));
        ASSERT_EQ(xls.Workbook()->Sheets()->Count(), 2);
        for (int s = 0; s < 2; ++s) {
            TCells* cells = xls.Workbook()->Sheets()->Items(s)->Cells();
            const double first = s == 0 ? 0.0 : 100000.0;
            ASSERT_EQ(cells->Count(), rows * cols + 1);
            // Stored in the order read, each found by its place.
            for (int i = 0; i < rows * cols; ++i) {
                const TCell* cell = cells->Cell(i);
                ASSERT_EQ(cell->Row() * cols + cell->Col(), i);
                ASSERT_EQ(cell->Value(), QVariant(first + i));
                ASSERT_EQ(cells->FindCell(cell->Row(), cell->Col()), cell);
            }
            EXPECT_EQ(cells->FindCell(60000, 200)->Value(), QVariant(-1.0));
        }
        TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
        TCell* kept = cells->FindCell(rows - 1, cols - 1);
        cells->ClearCellsRange(0, rows / 2 - 1, 0, cols - 1);
        for (int r = 0; r < rows / 2; ++r)
            cells->Item(r + 2000, 3)->SetValue(r);
        EXPECT_EQ(cells->Count(), rows * cols / 2 + 1 + rows / 2);
        EXPECT_EQ(cells->FindCell(rows - 1, cols - 1), kept);
        EXPECT_EQ(kept->Value(), QVariant(double(rows * cols - 1)));
        EXPECT_EQ(cells->FindCell(2000 + rows / 2 - 1, 3)->Value(), QVariant(rows / 2 - 1));
        EXPECT_EQ(cells->FindCell(0, 0), nullptr);
        cells->ClearCellsRange(0, 65535, 0, 255);
        EXPECT_EQ(cells->Count(), 0);
        cells->Item(7, 7)->SetValue(7);
        EXPECT_EQ(cells->Cell(0)->Value(), QVariant(7));
    }
}

// A hyperlink over a block reaches every cell of it, stored or not, without making cells: the cells keep their
// values and formats; a cell's own link holds over the area's. The area follows rows inserted and deleted and
// blocks moved, a copied block gets a copy, and clearing a block removes the areas inside it.
TEST(XlsReader, HyperlinkOverABlockReachesEveryCell)
{
    const LibraryStateScope state;
    const QString link = QStringLiteral("https://example.com/") + QString(2000, u'x');
    const std::vector<Rec> sheet = {
        {0x0203, cellRecord(5, 0, 0, RecordBody().f(12))},
        {0x0203, cellRecord(6, 1, 1, RecordBody().f(13))},
        {0x01B8, RecordBody().w(0).w(499).w(0).w(1).bytes(BuildHyperlinkData(link, hltURL))},
    };
    TXLSFile xls;
    openBytes(xls, compoundOf(oneSheetStream({{0x00E0, xfBody(0)}, {0x00E0, xfBody(2, 1)}}, sheet)));
    TSheet* s = xls.Workbook()->Sheets()->Items(0);
    TCells* cells = s->Cells();
    ASSERT_EQ(cells->Count(), 2);
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(r).arg(c).toStdString());
            TCell* cell = cells->Item(r, c);
            EXPECT_EQ(cell->Hyperlink(), link);
            EXPECT_EQ(cell->HyperlinkType(), hltURL);
            EXPECT_TRUE(cell->OwnHyperlink().isEmpty());
        }
    EXPECT_TRUE(cells->Item(500, 0)->Hyperlink().isEmpty());
    EXPECT_TRUE(cells->Item(0, 2)->Hyperlink().isEmpty());
    EXPECT_EQ(cells->Count(), 2);
    EXPECT_EQ(cells->FindCell(5, 0)->Value(), QVariant(12.0));
    EXPECT_EQ(formatOf(cells->FindCell(6, 1)), QStringLiteral("0.00")) << "its own format under the link";
    EXPECT_EQ(cells->FindCell(6, 1)->FillPattern(), xlPatternSolid);
    // A cell's own link holds.
    cells->Item(7, 1)->SetHyperlink(QStringLiteral("https://example.com/kendi"));
    EXPECT_EQ(cells->FindCell(7, 1)->Hyperlink(), QStringLiteral("https://example.com/kendi"));

    // Rows inserted after its first row stretch the area, as they do a merged range; a copied block gets its own
    // copy, a moved one takes the area along.
    s->Rows()->InsertRows(0, 10);
    EXPECT_EQ(cells->Item(509, 1)->Hyperlink(), link);
    EXPECT_TRUE(cells->Item(510, 1)->Hyperlink().isEmpty());
    EXPECT_EQ(cells->FindCell(15, 0)->Value(), QVariant(12.0));
    EXPECT_EQ(cells->FindCell(17, 1)->Hyperlink(), QStringLiteral("https://example.com/kendi"));
    cells->CopyCellsRange(0, 509, 0, 1, 0, 10);
    EXPECT_EQ(s->HyperlinkAreas()->Count(), 2);
    EXPECT_EQ(cells->Item(300, 11)->Hyperlink(), link);
    EXPECT_EQ(cells->FindCell(17, 11)->Hyperlink(), QStringLiteral("https://example.com/kendi"));
    cells->MoveCellsRange(0, 509, 10, 11, 1000, 20);
    EXPECT_TRUE(cells->Item(300, 11)->Hyperlink().isEmpty());
    EXPECT_EQ(cells->Item(1509, 21)->Hyperlink(), link);
    // Clearing a block removes the areas inside it, not those reaching out of it; deleted rows take theirs.
    cells->ClearCellsRange(1000, 1509, 20, 22);
    ASSERT_EQ(s->HyperlinkAreas()->Count(), 1);
    cells->ClearCellsRange(0, 400, 0, 1);
    EXPECT_EQ(s->HyperlinkAreas()->Count(), 1);
    s->Rows()->DeleteRows(0, 600);
    EXPECT_EQ(s->HyperlinkAreas()->Count(), 0);
}

TEST(XlsReader, OfficeSuiteFilesOpenPlain1904AndEncrypted)
{
    const LibraryStateScope state;
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const testing_support::TempDir dir;
    const QString plain = dir.file(QStringLiteral("plain.xls")), null1904 = dir.file(QStringLiteral("1904.xls")),
                  user = dir.file(QStringLiteral("user.xls")), standard = dir.file(QStringLiteral("standard.xls"));
    bool ok = false;
    xls_readers::withoutLeftOfficePipes([&] {
        return xls_readers::runReader(QStringLiteral("/usr/bin/python3"),
                                      {QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/office_book.py"), dir.path(), plain, null1904, user, standard},
                                      180000, ok);
    });
    ASSERT_TRUE(ok) << "LibreOffice could not write the files";
    const QJsonObject reference = xls_readers::xlrdDump(plain, ok);
    ASSERT_TRUE(ok);

    TXLSFile xls;
    xls.OpenFile(plain);
    expectCellsAsXlrdSees(xls, reference, 0);
    TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
    EXPECT_EQ(sheet->Name(), QStringLiteral("Özet"));
    EXPECT_EQ(sheet->Cells()->FindCell(0, 2)->Value().toDateTime().date(), QDate(2024, 2, 29));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(sheet->Cells()->FindCell(row, 1)->Formula(), QStringLiteral("A%1*2").arg(row + 1)) << "filled down, row " << row;
    EXPECT_EQ(sheet->Cells()->FindCell(7, 0)->Hyperlink(), QStringLiteral("https://example.com/yedek"));
    TPageSetup* ps = sheet->PageSetup();
    ASSERT_EQ(ps->PrintArea()->RectsCount(), 1);
    EXPECT_EQ(ps->PrintArea()->Rects(0).RowTo, 5);
    EXPECT_EQ(ps->PrintRowsOnEachPageFrom, 0);
    EXPECT_EQ(ps->PrintRowsOnEachPageTo, 0);
    EXPECT_EQ(ps->PrintColumnsOnEachPageFrom, -1);
    bool named = false;
    for (int i = 0; i < sheet->Ranges()->RangesCount(); ++i)
        named = named || sheet->Ranges()->Items(i)->Name() == QStringLiteral("Toplam");
    EXPECT_TRUE(named);
    ASSERT_EQ(sheet->CellValidations()->Count(), 1);
    EXPECT_EQ(sheet->CellValidations()->Items(0)->Expression2, QStringLiteral("10"));
    EXPECT_EQ(sheet->CellValidations()->Items(0)->ErrorMessage, QStringLiteral("Sayı girin"));

    TXLSFile dated;
    dated.OpenFile(null1904);
    EXPECT_EQ(dated.Workbook()->Sheets()->Items(0)->Cells()->FindCell(0, 2)->Value().toDateTime().date(), QDate(2024, 2, 29))
        << "a file of the 1904 date system";

    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(user), 10);
    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(standard), 0);
    EXPECT_EQ(TXLSReader::GetFileProtectionMethod(plain), 0);
    TXLSFile locked;
    EXPECT_EQ(errorOf([&] { locked.OpenFile(user); }), QStringLiteral("Exception Error: file is protected, and password is invalid!"));
    locked.OpenProtectedFile(user, QStringLiteral("gizli"));
    expectCellsAsXlrdSees(locked, reference, 0);
    TXLSFile byDefault;
    byDefault.OpenFile(standard);
    expectCellsAsXlrdSees(byDefault, reference, 0);

    // Read, save and read again: xlrd sees the same cells.
    const QString again = dir.file(QStringLiteral("again.xls"));
    xls.SaveAs(again);
    const QJsonObject second = xls_readers::xlrdDump(again, ok);
    ASSERT_TRUE(ok);
    for (const QJsonValue& v : reference.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("cells")).toArray()) {
        const QJsonObject x = v.toObject();
        const QJsonObject y = xlrdCell(second, 0, x.value(QStringLiteral("row")).toInt(), x.value(QStringLiteral("col")).toInt());
        for (const char* key : {"type", "value", "font_name", "bold"})
            EXPECT_EQ(y.value(QLatin1String(key)), x.value(QLatin1String(key))) << key;
    }
}

TEST(XlsReader, ReaderOptionsDecideWhatIsRead)
{
    const LibraryStateScope state;
    // A formula with a token the decoder does not take (percent), one it takes, a row and a column format.
    const QByteArray unknown = RecordBody().f(0.5).w(0).d(0).w(4).b(0x1E).w(50).b(0x14);
    const QByteArray known = RecordBody().f(7).w(0).d(0).w(3).b(0x1E).w(7);
    const std::vector<Rec> sheet = {
        {0x0006, cellRecord(0, 0, 0, unknown)},
        {0x0006, cellRecord(0, 1, 0, known)},
        {0x0208, RecordBody().w(3).w(0).w(1).w(600).w(0).w(0).w(0x0040).w(0x000F)},
        {0x007D, RecordBody().w(2).w(2).w(5120).w(0).w(0).w(0)},
    };
    const QByteArray bytes = compoundOf(oneSheetStream({}, sheet));
    const struct {
        const char* Name;
        std::function<void(TReaderOptions&)> Set;
        QString UnknownFormula;
        QString KnownFormula;
        bool Rows;
        bool Columns;
        const char* Error;
    } cases[] = {
        {"defaults", [](TReaderOptions&) {}, QString(), QStringLiteral("7"), true, true, ""},
        {"no formulas", [](TReaderOptions& o) { o.ReadFormulas = false; }, QString(), QString(), true, true, ""},
        {"no rows", [](TReaderOptions& o) { o.ReadRowFormats = false; }, QString(), QStringLiteral("7"), false, true, ""},
        {"no columns", [](TReaderOptions& o) { o.ReadColumnFormats = false; }, QString(), QStringLiteral("7"), true, false, ""},
        {"unknown formulas raise", [](TReaderOptions& o) { o.RaiseErrorOnReadUnknownFormula = true; }, QString(), QString(), true,
         true, "EXLSError Formula not recognized."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXLSFile xls;
        c.Set(xls.ReaderOptions);
        EXPECT_EQ(errorOf([&] { openBytes(xls, bytes); }), QLatin1String(c.Error));
        if (*c.Error)
            continue;
        TSheet* s = xls.Workbook()->Sheets()->Items(0);
        EXPECT_EQ(s->Cells()->FindCell(0, 0)->Formula(), c.UnknownFormula);
        EXPECT_EQ(s->Cells()->FindCell(0, 0)->Value(), QVariant(0.5)) << "the value stays";
        EXPECT_EQ(s->Cells()->FindCell(0, 1)->Formula(), c.KnownFormula);
        EXPECT_EQ(s->Rows()->FindRow(3) != nullptr, c.Rows);
        EXPECT_EQ(s->Columns()->FindColumn(2) != nullptr, c.Columns);
    }
}

namespace {

// A small workbook of our writer on two sheets: texts (Latin-1 and beyond), numbers with a format, a date, a
// boolean, a bold font and a fill.
void fillTwoSheetBook(TXLSFile& AFile)
{
    TWorkbook* wbk = AFile.Workbook();
    TSheet* first = wbk->Sheets()->Items(0);
    first->SetName(QStringLiteral("Özet"));
    TCells* cells = first->Cells();
    cells->Item(0, 0)->SetValue(QStringLiteral("Müşteri"));
    cells->Item(0, 0)->SetFontBold(true);
    cells->Item(0, 1)->SetValue(12.5);
    cells->Item(0, 1)->SetFormatStringIndex(wbk->FormatStrings()->AddFormat(QStringLiteral("0.00")));
    cells->Item(0, 2)->SetValue(QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
    cells->Item(0, 2)->SetFormatStringIndex(wbk->FormatStrings()->AddFormat(QStringLiteral("dd.mm.yyyy")));
    cells->Item(1, 0)->SetValue(QStringLiteral("café"));
    cells->Item(1, 1)->SetValue(-3);
    cells->Item(1, 2)->SetValue(true);
    cells->Item(1, 2)->SetFillPattern(xlPatternSolid);
    wbk->Sheets()->Add(QStringLiteral("İkinci"))->Cells()->Item(5, 2)->SetValue(QStringLiteral("ikinci sayfa"));
}

// The Workbook stream's offset of the first record numbered ANumber after AFrom, or -1.
qint64 recordOffset(const QByteArray& AStream, quint16 ANumber, qint64 AFrom = 0)
{
    for (qint64 at = 0; at + 4 <= AStream.size();) {
        const quint16 number = qFromLittleEndian<quint16>(AStream.constData() + at);
        if (number == 0)
            break;
        if (number == ANumber && at >= AFrom)
            return at;
        at += 4 + qFromLittleEndian<quint16>(AStream.constData() + at + 2);
    }
    return -1;
}

QByteArray workbookStreamOf(const QString& APath)
{
    const std::unique_ptr<TCFile> file = TCFile::CreateFromBytes(testing_support::readBytes(APath));
    return static_cast<TCFileStream*>(file->Root()->FindItem("Workbook"))->Data();
}

// Puts AHex at AOffset of the file's Workbook stream in place, through olefile (ole_patch.py).
bool olePatch(const QString& APath, qint64 AOffset, const char* AHex)
{
    bool ok = false;
    QByteArray errors;
    xls_readers::runReader(QStringLiteral("/usr/bin/python3"),
                           {QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/ole_patch.py"), APath, QString::number(AOffset), QLatin1String(AHex)},
                           60000, ok, &errors);
    if (!ok)
        qWarning("ole_patch.py failed: %s", errors.constData());
    return ok;
}

} // namespace

// Gnumeric writes our files again with its own BIFF8 writer, the one whose workbook is protected from the default
// password that it tries by itself: our reader sees in its files what xlrd sees, and the values we saved.
TEST(XlsReader, GnumericRewritesOfOurFilesReadAsXlrdSeesThem)
{
    const LibraryStateScope state;
    const testing_support::TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    for (const bool protectedBook : {false, true}) {
        SCOPED_TRACE(protectedBook ? "workbook protection" : "plain");
        TXLSFile xls;
        fillTwoSheetBook(xls);
        if (protectedBook)
            xls.Workbook()->Protect(QStringLiteral("yapı"));
        const QString ours = dir.file(QStringLiteral("ours.xls")), theirs = dir.file(QStringLiteral("gnumeric.xls"));
        xls.SaveAs(ours);
        QFile::remove(theirs);
        bool ok = false;
        QByteArray errors;
        xls_readers::runReader(QStringLiteral("ssconvert"),
                               {QStringLiteral("--import-type=Gnumeric_Excel:excel"),
                                QStringLiteral("--export-type=Gnumeric_Excel:excel_biff8"), ours, theirs},
                               60000, ok, &errors, env);
        ASSERT_TRUE(ok) << errors.constData();
        EXPECT_EQ(TXLSReader::GetFileProtectionMethod(theirs), 0);
        const QJsonObject dump = xls_readers::xlrdDump(theirs, ok);
        ASSERT_TRUE(ok);
        TXLSFile back;
        back.OpenFile(theirs);
        ASSERT_EQ(back.Workbook()->Sheets()->Count(), 2);
        for (int s = 0; s < 2; ++s)
            expectCellsAsXlrdSees(back, dump, s);
        TSheet* first = back.Workbook()->Sheets()->Items(0);
        EXPECT_EQ(first->Name(), QStringLiteral("Özet"));
        EXPECT_EQ(back.Workbook()->Sheets()->Items(1)->Name(), QStringLiteral("İkinci"));
        EXPECT_EQ(first->Cells()->FindCell(0, 0)->Value(), QVariant(QStringLiteral("Müşteri")));
        EXPECT_TRUE(first->Cells()->FindCell(0, 0)->FontBold());
        EXPECT_EQ(first->Cells()->FindCell(0, 1)->Value().toDouble(), 12.5);
        EXPECT_EQ(formatOf(first->Cells()->FindCell(0, 1)), QStringLiteral("0.00"));
        EXPECT_EQ(first->Cells()->FindCell(0, 2)->Value().toDateTime().date(), QDate(2024, 2, 29));
        EXPECT_EQ(first->Cells()->FindCell(1, 0)->Value(), QVariant(QStringLiteral("café")));
        EXPECT_EQ(first->Cells()->FindCell(1, 1)->Value().toDouble(), -3);
        EXPECT_EQ(first->Cells()->FindCell(1, 2)->Value(), QVariant(true));
        EXPECT_EQ(first->Cells()->FindCell(1, 2)->FillPattern(), xlPatternSolid);
        EXPECT_EQ(back.Workbook()->Sheets()->Items(1)->Cells()->FindCell(5, 2)->Value(), QVariant(QStringLiteral("ikinci sayfa")));
    }
}

// LibreOffice cannot load a file saved with a user password (it reports the failure, writes nothing and still
// exits 0), and loads the one saved under the default password without asking.
TEST(XlsReader, OfficeSuiteRefusesAUserPasswordFileAndOpensADefaultPasswordOne)
{
    const LibraryStateScope state;
    const testing_support::TempDir dir;
    TXLSFile xls;
    fillTwoSheetBook(xls);
    const QString user = dir.file(QStringLiteral("user.xls")), standard = dir.file(QStringLiteral("standard.xls"));
    xls.SaveAsProtected(user, QStringLiteral("pw"));
    xls.Workbook()->Protect(QStringLiteral("yapı"));
    xls.SaveAs(standard);
    // One file a sheet, named after the workbook and the sheet.
    const QStringList made = xls_readers::officeConvert({user, standard}, QStringLiteral("csv"), dir.path());
    const QString converted = dir.path() + QStringLiteral("/converted/");
    ASSERT_EQ(made, (QStringList{converted + QStringLiteral("standard-Özet.csv"), converted + QStringLiteral("standard-İkinci.csv")}));
    const QList<QStringList> rows = xls_readers::readCsv(made[0]);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("Müşteri"));
    EXPECT_EQ(rows[1].value(0), QStringLiteral("café"));
}

// Files of our writer changed in place with olefile, as another program would have saved them: FILEPASS kinds
// the reader does not decrypt, a wrong verifier, and a very hidden sheet.
TEST(XlsReader, OlePatchesOfOurFilesReadAsTheirKind)
{
    const LibraryStateScope state;
    const testing_support::TempDir dir;
    TXLSFile xls;
    fillTwoSheetBook(xls);
    const QString locked = dir.file(QStringLiteral("locked.xls")), plain = dir.file(QStringLiteral("plain.xls"));
    xls.SaveAsProtected(locked, QStringLiteral("pw"));
    xls.SaveAs(plain);
    // FILEPASS follows the first BOF: its body is type, major and minor version, salt, verifier and its hash.
    const QByteArray lockedStream = workbookStreamOf(locked);
    const qint64 filePass = recordOffset(lockedStream, 0x002F);
    ASSERT_GT(filePass, 0);
    // The verifier's first byte changed whatever the random salt made it.
    const qint64 verifierAt = filePass + 4 + 6 + 16;
    ASSERT_LT(verifierAt, lockedStream.size());
    const QByteArray otherVerifier = QByteArray(1, char(~lockedStream.at(verifierAt))).toHex();
    const struct {
        const char* Name;
        qint64 At;
        const char* Hex;
        int Method;
        const char* Error;
    } cases[] = {
        {"obfuscation instead of encryption", filePass + 4, "0000", -1,
         "Exception Error: data is protected, and this encryption type not supported."},
        {"the strong kind's version", filePass + 6, "02000200", -1, "Exception Error: strong encryption not supported."},
        {"a verifier of another password", verifierAt, otherVerifier.constData(), 10,
         "Exception Error: file is protected, and password is invalid!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.file(QStringLiteral("patched.xls"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(locked, path));
        ASSERT_TRUE(olePatch(path, c.At, c.Hex));
        EXPECT_EQ(TXLSReader::GetFileProtectionMethod(path), c.Method);
        TXLSFile back;
        const QString error = errorOf([&] { back.OpenProtectedFile(path, QStringLiteral("pw")); });
        EXPECT_EQ(error, QLatin1String(c.Error));
    }
    TXLSFile unpatched;
    unpatched.OpenProtectedFile(locked, QStringLiteral("pw"));
    EXPECT_EQ(unpatched.Workbook()->Sheets()->Items(0)->Cells()->FindCell(1, 0)->Value(), QVariant(QStringLiteral("café")));

    // BOUNDSHEET's state byte follows the substream's position: 2 makes the second sheet very hidden.
    const QByteArray stream = workbookStreamOf(plain);
    const qint64 secondSheet = recordOffset(stream, 0x0085, recordOffset(stream, 0x0085) + 1);
    ASSERT_GT(secondSheet, 0);
    ASSERT_TRUE(olePatch(plain, secondSheet + 4 + 4, "02"));
    bool ok = false;
    const QJsonObject dump = xls_readers::xlrdDump(plain, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(dump.value(QStringLiteral("sheets")).toArray()[1].toObject().value(QStringLiteral("visibility")).toInt(), 2);
    TXLSFile back;
    back.OpenFile(plain);
    ASSERT_EQ(back.Workbook()->Sheets()->Count(), 2);
    EXPECT_TRUE(back.Workbook()->Sheets()->Items(0)->Visible);
    EXPECT_FALSE(back.Workbook()->Sheets()->Items(1)->Visible) << "very hidden";
    EXPECT_EQ(back.Workbook()->Sheets()->Items(1)->Cells()->FindCell(5, 2)->Value(), QVariant(QStringLiteral("ikinci sayfa")));
}
