// The text and HTML exports of a sheet, read back with Python's csv module and html.parser.
#include "Encoding.h"
#include "TestSupport.h"
#include "XLSWorkbook.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Reads a text export with Python's csv module and prints the rows as JSON (values decoded from cp1254).
const char* const kCsvReader = R"(
import csv, io, json, sys
data = open(sys.argv[1], 'rb').read().decode('cp1254')
delimiter = ',' if sys.argv[2] == 'csv' else '\t'
print(json.dumps(list(csv.reader(io.StringIO(data, newline=''), delimiter=delimiter))))
)";

// Parses an HTML export with html.parser and prints, per td, its class, colspan, rowspan, anchor href (or
// null) and text, as JSON; also the style block.
const char* const kHtmlReader = R"(
import json, sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells, self.cell, self.style, self.in_style, self.meta = [], None, '', False, None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'meta': self.meta = a.get('charset')
        if tag == 'style': self.in_style = True
        if tag == 'td': self.cell = {'class': a.get('class'), 'colspan': a.get('colspan'), 'rowspan': a.get('rowspan'), 'width': a.get('width'), 'href': None, 'text': ''}
        if tag == 'a' and self.cell is not None: self.cell['href'] = a.get('href')
    def handle_endtag(self, tag):
        if tag == 'style': self.in_style = False
        if tag == 'td': self.cells.append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.in_style: self.style += data
        elif self.cell is not None: self.cell['text'] += data
p = P()
p.feed(open(sys.argv[1], 'rb').read().decode('utf-8'))
print(json.dumps({'meta': p.meta, 'style': p.style, 'cells': p.cells}))
)";

QJsonDocument readWithPython(const char* AProgram, const QStringList& AArgs)
{
    bool ok = false;
    const QList<QByteArray> lines = runXlsReferencePython(QString::fromUtf8(AProgram), AArgs, ok);
    EXPECT_TRUE(ok) << "python failed";
    return ok ? QJsonDocument::fromJson(lines.join('\n')) : QJsonDocument();
}

TRangeRect writerRect(int ARowFrom, int ARowTo, int AColFrom, int AColTo)
{
    return TRangeRect{quint16(ARowFrom), quint16(ARowTo), quint8(AColFrom), quint8(AColTo), 0};
}

} // namespace

TEST(XLSTextWriter, ValuesReadBackExactlyWithCsvModule)
{
    XlsCodePageScope codePage(1254);
    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    const QVariantList values = {
        QString("say \"hi\", then go"),
        QString("two\r\nlines"),
        QString("tab\there"),
        QString("Ğüşİ öç"),
        QString("=SUM(A1)"),
        QString("-minus"),
        QString("@at"),
        QString("+plus"),
        -5,
        QString(),
    };
    const QStringList expected = {
        "say \"hi\", then go", "two\r\nlines", "tab\there", "Ğüşİ öç", "'=SUM(A1)", "'-minus", "'@at", "'+plus", "-5", "",
    };
    testing_support::TempDir dir;
    for (const auto& [type, name] : {std::pair{txtCSV, "csv"}, std::pair{txtTab, "tab"}}) {
        TXLSFile file;
        TSheet* sheet = file.Workbook()->Sheets()->Items(0);
        for (int i = 0; i < values.size(); ++i) {
            sheet->Cells()->Item(i / 2, i % 2)->SetValue(values[i]);
        }
        const QString path = dir.file(QStringLiteral("out.%1").arg(name));
        sheet->SaveAsTXT(path, type);
        const QByteArray bytes = testing_support::readBytes(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
        EXPECT_TRUE(bytes.contains(rtl::toCp1254(u"Ğüşİ"))) << name;
        const QJsonArray rows = readWithPython(kCsvReader, {path, name}).array();
        ASSERT_EQ(rows.size(), 5) << name;
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rows[i / 2].toArray()[i % 2].toString(), expected[i]) << name << " value " << i;
    }

    // A 2 x 2 rectangle: quoted values with "," or plain values with a tab.
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    sheet->Cells()->Item(0, 0)->SetValue("a");
    sheet->Cells()->Item(1, 1)->SetValue(2);
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    sheet->SaveToStreamAsTXT(csv, txtCSV);
    EXPECT_EQ(csv.data(), "\"a\",\"\"\r\n\"\",\"2\"\r\n");
    QBuffer tab;
    tab.open(QIODevice::WriteOnly);
    sheet->SaveRectToStreamAsTXT(tab, txtTab, writerRect(0, 1, 0, 1));
    EXPECT_EQ(tab.data(), "a\t\r\n\t2\r\n");
}

TEST(XLSHtmlWriter, EscapedTextSafeLinksClassesAndMergedBlocks)
{
    XlsCodePageScope codePage(1254);
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    TCells* cells = sheet->Cells();
    cells->Item(0, 0)->SetValue("<b>&\"x\"</b>");
    cells->Item(0, 1)->SetValue("Ğüş");
    cells->Item(0, 1)->SetFontName("Evil\"</style><script>");
    cells->Item(1, 0)->SetHyperlink("javascript:alert(1)");
    cells->Item(1, 1)->SetHyperlink("https://example.org/?a=1&b=\"2\"");
    cells->Item(1, 2)->SetHyperlink("report.html");
    for (int c = 0; c < 3; ++c) {
        cells->Item(2, c)->SetFontBold(true);
        cells->Item(2, c)->SetFillPatternBGColorIndex(10);
        cells->Item(2, c)->SetBorderStyle(xlBorderTop, TXLBorderStyle::bsThick);
    }
    cells->Item(3, 0)->SetValue("merged");
    TRange* block = sheet->Ranges()->AddFromA1Ref("A4:C5");
    block->MergeCells();

    testing_support::TempDir dir;
    const QString path = dir.file("sheet.html");
    sheet->SaveAsHTML(path);
    const QByteArray bytes = testing_support::readBytes(path);
    EXPECT_TRUE(bytes.startsWith("<html>\r\n<meta charset=\"utf-8\">\r\n"));
    EXPECT_FALSE(bytes.contains("<script>"));
    const QJsonObject page = readWithPython(kHtmlReader, {path}).object();
    EXPECT_EQ(page["meta"].toString(), "utf-8");
    const QJsonArray tds = page["cells"].toArray();
    // Rows 0 to 2 have three cells each; the merged block one element.
    ASSERT_EQ(tds.size(), 10);
    EXPECT_EQ(tds[0].toObject()["text"].toString(), "<b>&\"x\"</b>");
    EXPECT_EQ(tds[1].toObject()["text"].toString(), "Ğüş");
    EXPECT_EQ(tds[2].toObject()["text"].toString(), "\u00a0");
    EXPECT_TRUE(tds[3].toObject()["href"].isNull());
    EXPECT_EQ(tds[3].toObject()["text"].toString(), "javascript:alert(1)");
    EXPECT_EQ(tds[4].toObject()["href"].toString(), "https://example.org/?a=1&b=\"2\"");
    EXPECT_EQ(tds[5].toObject()["href"].toString(), "report.html");
    // The three formatted cells of row 2 share one class, different from the others.
    const QString boldClass = tds[6].toObject()["class"].toString();
    EXPECT_EQ(tds[7].toObject()["class"].toString(), boldClass);
    EXPECT_EQ(tds[8].toObject()["class"].toString(), boldClass);
    EXPECT_NE(tds[0].toObject()["class"].toString(), boldClass);
    const QJsonObject merged = tds[9].toObject();
    EXPECT_EQ(merged["text"].toString(), "merged");
    EXPECT_EQ(merged["colspan"].toString(), "3");
    EXPECT_EQ(merged["rowspan"].toString(), "2");
    EXPECT_EQ(merged["width"].toString(), "195");
    const QString style = page["style"].toString();
    EXPECT_TRUE(style.contains("border-top-width: 2;"));
    EXPECT_TRUE(style.contains("font-weight: bold;"));
    EXPECT_TRUE(style.contains(R"(font-family: "Evil\22 \3c /style>\3c script>";)")) << style.toStdString();

    // An empty sheet writes no file.
    TXLSFile empty;
    const QString none = dir.file("none.html");
    empty.Workbook()->Sheets()->Items(0)->SaveAsHTML(none);
    EXPECT_FALSE(QFile::exists(none));
}

QO_TEST_CHILD(xlsExportOnAFullDisk)
{
    testing_support::limitFileSize(4096);
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    for (int r = 0; r < 400; ++r)
        sheet->Cells()->Item(r, 0)->SetValue(QStringLiteral("row %1 with some text").arg(r));
    try {
        if (args.value(1) == "html")
            sheet->SaveAsHTML(args.value(0));
        else
            sheet->SaveAsTXT(args.value(0), txtCSV);
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(XLSWriters, FailedExportLeavesTheFormerFileWhole)
{
    for (const char* kind : {"html", "txt"}) {
        testing_support::TempDir dir;
        const QString path = dir.file("export");
        testing_support::writeBytes(path, "former content");
        QProcess child;
        child.start(testing_support::childProgram(),
                    testing_support::childArguments("xlsExportOnAFullDisk", {path, kind}));
        ASSERT_TRUE(child.waitForFinished(60000)) << kind;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << kind;
        EXPECT_EQ(child.exitCode(), 0) << kind << ": the export did not raise";
        EXPECT_EQ(testing_support::readBytes(path), "former content") << kind;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export"}) << kind;
    }
}
