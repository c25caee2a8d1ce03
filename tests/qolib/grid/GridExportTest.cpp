// The grid's exports on memory tables, read back by independent readers: the spreadsheet text file through
// LibreOffice's own text import, the XML file through xmllint and python's parser, the HTML file through
// python's html.parser; the progress bar on the status bar and the walk over the dataset.

#include "QORXDBGrid.h"
#include "QORXDBGridExport.h"

#include "ComCtrls.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "PersistentFields.h"
#include "QOProgress.h"
#include "QoIBQuery.h"
#include "QoGenelText.h"
#include "TestSupport.h"
#include "xls/XlsReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct OpenCall {
    QString Program;
    QStringList Arguments;
};

struct ExportColumnSpec {
    const char* Field;
    const char* Caption; // empty: the field's label
    bool Visible;
};

// A form with a grid over a memory table of persistent fields, and the export opener recorded instead of run.
struct ExportGrid {
    testing_support::TempDir dir;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TQORXDBGrid* grid = nullptr;
    QList<OpenCall> opened;
    qo::grid::ExportOpener oldOpener;

    ExportGrid()
    {
        oldOpener = qo::grid::SetExportOpener(
            [this](const QString& Program, const QStringList& Arguments) { opened.append({Program, Arguments}); });
    }
    ~ExportGrid()
    {
        form.reset();
        qo::grid::SetExportOpener(oldOpener);
    }
    template <class F>
    F* field(const char* Name, int Size = 0)
    {
        return addPersistentField<F>(table, Name, Size);
    }
    void showGrid(const QList<ExportColumnSpec>& Columns)
    {
        table.Open();
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        layout->addWidget(grid);
        for (const ExportColumnSpec& c : Columns) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromUtf8(c.Field));
            if (*c.Caption)
                column->Title()->SetCaption(QString::fromUtf8(c.Caption));
            column->SetVisible(c.Visible);
        }
        grid->SetDataSource(&source);
        grid->Loaded();
        form->resize(700, 300);
    }
    // Appends a record with the values given by field name.
    void add(const QList<std::pair<const char*, QVariant>>& Values)
    {
        table.Append();
        for (const auto& [name, value] : Values)
            table.FieldByName(QString::fromUtf8(name))->SetAsVariant(value);
        table.Post();
    }
};

QString decodeUtf16(const QByteArray& Bytes)
{
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder.decode(Bytes.mid(2));
}

// The text file's cells: CR LF lines split at tabs.
QList<QStringList> textFileRows(const QString& File)
{
    QList<QStringList> rows;
    QString text = decodeUtf16(testing_support::readBytes(File));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    for (const QString& line : text.split(QLatin1String("\r\n")))
        rows << line.split(u'\t');
    return rows;
}

// A cell of the device ="text" back to its text.
QString withoutDevice(const QString& Cell)
{
    if (Cell.startsWith(QLatin1String("=\"")) && Cell.endsWith(u'"'))
        return Cell.mid(2, Cell.size() - 3);
    return Cell;
}

struct CsvCell {
    QString Text;
    bool Quoted;
};

// LibreOffice's CSV (every text cell quoted): the rows with each cell's text and whether it was quoted.
QList<QList<CsvCell>> readQuotedCsv(const QString& Path)
{
    QList<QList<CsvCell>> rows;
    const QString text = QString::fromUtf8(testing_support::readBytes(Path));
    for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
        line.remove(u'\r');
        QList<CsvCell> cells{{QString(), false}};
        bool inQuotes = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'"') {
                if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
                    cells.last().Text += u'"';
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                    cells.last().Quoted = true;
                }
            } else if (c == u',' && !inQuotes) {
                cells << CsvCell{QString(), false};
            } else {
                cells.last().Text += c;
            }
        }
        rows << cells;
    }
    return rows;
}

// LibreOffice reads the text file with the same import the export opens it with and writes it as CSV with
// every text cell quoted and every cell as shown; the path of the CSV, empty when it failed.
QString calcReadBack(const QString& File, const QString& WorkDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TMPDIR"), WorkDir);
    env.insert(QStringLiteral("HOME"), WorkDir);
    const QString out = WorkDir + QStringLiteral("/converted");
    QDir().mkpath(out);
    bool ok = false;
    const QStringList args{xls_readers::officeProfileArgument(WorkDir + QStringLiteral("/profile")),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           qo::grid::CalcTextFilter, QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,-1"),
                           QStringLiteral("--outdir"), out, File};
    xls_readers::withoutLeftOfficePipes(
        [&] { return xls_readers::runReader(QStringLiteral("soffice"), args, 300000, ok, nullptr, env); });
    // One CSV per sheet ("<name>-<sheet>.csv"); the text file makes one sheet.
    const QStringList made = QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files);
    return ok && made.size() == 1 ? out + u'/' + made.first() : QString();
}

// Runs /usr/bin/python3 with Script on File; its standard output as JSON.
QJsonDocument pythonReads(const char* Script, const QString& File)
{
    bool ok = false;
    QByteArray errors;
    const QByteArray out = xls_readers::runReader(QStringLiteral("/usr/bin/python3"),
                                                  {QStringLiteral("-c"), QString::fromUtf8(Script), File}, 60000, ok,
                                                  &errors);
    EXPECT_TRUE(ok) << errors.constData();
    return QJsonDocument::fromJson(out);
}

// One text-file case per record: the cell C, the memo, whether the time stamp is null, the integer, and what
// the cell and the memo must read as.
struct TextCase {
    const char* Name;
    QString Text;
    QString Memo;
    bool StampNull;
    int Number;
    QString ExpectedText;
    QString ExpectedMemo;
};

const QList<TextCase>& textCases()
{
    static const QList<TextCase> cases{
        {"kod", QStringLiteral("00123"), QStringLiteral("l1\r\nl2\nl3\rl4"), true, 0, QStringLiteral("00123"),
         QStringLiteral("l1 l2 l3 l4")},
        {"link", QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"), QString(), false, -5,
         QStringLiteral("=HYPERLINK(http://x;y)"), QString()},
        {"formul", QStringLiteral("=1+1"), QString(), false, 3, QStringLiteral("=1+1"), QString()},
        {"eksi", QStringLiteral("-abc"), QStringLiteral("+memo"), false, 4, QStringLiteral("-abc"),
         QStringLiteral("+memo")},
        {"boru", QStringLiteral("a||b"), QString(), false, 5, QStringLiteral("a||b"), QString()},
        {"sekme", QStringLiteral("x\ty"), QString(), false, 6, QStringLiteral("x y"), QString()},
        {"tirnak", QStringLiteral("12\" monitör"), QString(), false, 7, QStringLiteral("12 monitör"), QString()},
        {"lira", QStringLiteral("₺ 5"), QString(), false, 8, QStringLiteral("TL 5"), QString()},
        {"at", QStringLiteral("@SUM(1)"), QString(), false, 9, QStringLiteral("@SUM(1)"), QString()},
    };
    return cases;
}

// The text-export fixture: A (row name), B (hidden), C, MEMO, KAYIT ("Kayıt Tarihi", a SQL time stamp) and
// SAYI (integer), one record per case.
void fillTextExportGrid(ExportGrid& G)
{
    G.field<TStringField>("A", 20);
    G.field<TStringField>("B", 20);
    G.field<TStringField>("C", 60);
    G.field<TMemoField>("MEMO");
    G.field<TSQLTimeStampField>("KAYIT");
    G.field<TIntegerField>("SAYI");
    G.showGrid({{"A", "", true},
                {"B", "", false},
                {"C", "", true},
                {"MEMO", "", true},
                {"KAYIT", "Kayıt Tarihi", true},
                {"SAYI", "", true}});
    for (const TextCase& c : textCases()) {
        G.table.Append();
        G.table.FieldByName("A")->SetAsString(QString::fromLatin1(c.Name));
        G.table.FieldByName("B")->SetAsString(QStringLiteral("gizli"));
        G.table.FieldByName("C")->SetAsString(c.Text);
        G.table.FieldByName("SAYI")->SetAsInteger(c.Number);
        if (!c.Memo.isEmpty())
            G.table.FieldByName("MEMO")->SetAsString(c.Memo);
        if (!c.StampNull)
            G.table.FieldByName("KAYIT")->SetAsDateTime(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
        G.table.Post();
    }
    G.table.First();
}

} // namespace

TEST(GridExport, TheTextFileReachesTheSpreadsheetAsTextsAndNumbersWithoutFormulas)
{
    ExportGrid g;
    fillTextExportGrid(g);
    const QString base = g.dir.file(QStringLiteral("cikti/Temp"));
    g.grid->ExcelAktar(base, 0, 1, QString());

    const QString file = base + QStringLiteral("1.txt");
    const QByteArray bytes = testing_support::readBytes(file);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = decodeUtf16(bytes);
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
    EXPECT_EQ(text.count(u'\n'), text.count(QLatin1String("\r\n"))) << "every line ends with CR LF";
    const QList<QStringList> rows = textFileRows(file);
    ASSERT_EQ(rows.size(), textCases().size() + 1);
    EXPECT_EQ(rows[0].join(u'\t'), QStringLiteral("A\tC\tMEMO\tKayıt Tarihi\tKayıt Saati\tSAYI"));
    EXPECT_EQ(rows[2].mid(3, 2), (QStringList{QStringLiteral("05.03.2024"), QStringLiteral("10:30")}));
    EXPECT_FALSE(text.contains(QStringLiteral("gizli")));

    testing_support::TempDir work;
    const QString csv = calcReadBack(file, work.path());
    ASSERT_FALSE(csv.isEmpty()) << "LibreOffice could not read the file";
    const QList<QList<CsvCell>> cells = readQuotedCsv(csv);
    ASSERT_EQ(cells.size(), textCases().size() + 1);
    for (int i = 0; i < textCases().size(); ++i) {
        const TextCase& c = textCases()[i];
        SCOPED_TRACE(c.Name);
        const QList<CsvCell>& row = cells[i + 1];
        ASSERT_EQ(row.size(), 6);
        EXPECT_EQ(row[1].Text, c.ExpectedText);
        EXPECT_EQ(row[2].Text, c.ExpectedMemo);
        EXPECT_EQ(row[5].Text, QString::number(c.Number));
        EXPECT_FALSE(row[5].Quoted) << "the integer is a number";
        if (c.StampNull) {
            EXPECT_TRUE(row[3].Text.isEmpty() && row[4].Text.isEmpty());
        }
    }
    ASSERT_EQ(g.opened.size(), 1);
}

TEST(GridExport, WithAPasswordEveryCellDeciphersToItsPlainText)
{
    ExportGrid g;
    fillTextExportGrid(g);
    const QString base = g.dir.file(QStringLiteral("Temp"));
    g.grid->ExcelAktar(base, 0, 3, QStringLiteral("pw"));

    const QList<QStringList> rows = textFileRows(base + QStringLiteral("1.txt"));
    ASSERT_EQ(rows.size(), textCases().size() + 1);
    const QStringList title = rows[0];
    ASSERT_EQ(title.size(), 8);
    EXPECT_EQ(title.mid(0, 6).join(u'\t'), QStringLiteral("A\tC\tMEMO\tKayıt Tarihi\tKayıt Saati\tSAYI"));
    EXPECT_EQ(qo::MadSifreCoz(title[6], QStringLiteral("pw")), QStringLiteral("QOKONTRL"));
    EXPECT_EQ(title[7], QStringLiteral("#QOSIFRELI"));
    for (int i = 0; i < textCases().size(); ++i) {
        const TextCase& c = textCases()[i];
        SCOPED_TRACE(c.Name);
        const QStringList& row = rows[i + 1];
        ASSERT_EQ(row.size(), 6);
        auto plain = [&](int Cell) { return qo::MadSifreCoz(withoutDevice(row[Cell]), QStringLiteral("pw")); };
        EXPECT_EQ(plain(0), QString::fromLatin1(c.Name));
        // The plain text is enciphered before "₺" becomes "TL" in the file.
        QString expected = c.ExpectedText;
        expected.replace(QStringLiteral("TL 5"), QStringLiteral("₺ 5"));
        EXPECT_EQ(plain(1), expected);
        EXPECT_EQ(plain(2), c.ExpectedMemo);
        EXPECT_EQ(plain(5), QString::number(c.Number));
        for (const QString& cell : row)
            EXPECT_FALSE(cell.startsWith(u'=') && !cell.startsWith(QLatin1String("=\""))) << qPrintable(cell);
    }
}

TEST(GridExport, ASpreadsheetsLockedFileIsSkippedAndAnUnlockedOneReplaced)
{
    ExportGrid g;
    fillTextExportGrid(g);
    const QString folder = g.dir.file(QStringLiteral("yeni/alt"));
    const QString base = folder + QStringLiteral("/Temp");
    g.grid->ExcelAktar(base, 0, 1, QString());
    ASSERT_TRUE(QFile::exists(base + QStringLiteral("1.txt"))) << "the folder of the base is created";

    testing_support::writeBytes(base + QStringLiteral("1.txt"), "eski");
    const QString lock = folder + QStringLiteral("/.~lock.Temp1.txt#");
    testing_support::writeBytes(lock, "x");
    g.grid->ExcelAktar(base, 0, 1, QString());
    EXPECT_EQ(testing_support::readBytes(base + QStringLiteral("1.txt")), QByteArray("eski"));
    EXPECT_TRUE(testing_support::readBytes(base + QStringLiteral("2.txt")).startsWith("\xFF\xFE"));

    QFile::remove(lock);
    g.grid->ExcelAktar(base, 0, 1, QString());
    EXPECT_TRUE(testing_support::readBytes(base + QStringLiteral("1.txt")).startsWith("\xFF\xFE"));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("3.txt")));
}

TEST(GridExport, AfterTheLastOfTheNineHundredNinetyNineNamesTheErrorNamesIt)
{
    ExportGrid g;
    fillTextExportGrid(g);
    const QString base = g.dir.file(QStringLiteral("Temp"));
    const auto lock = [&g](int n) { return g.dir.file(QStringLiteral(".~lock.Temp%1.txt#").arg(n)); };
    for (int n = 1; n <= 999; ++n)
        testing_support::writeBytes(lock(n), "x");
    try {
        g.grid->ExcelAktar(base, 0, 1, QString());
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"") + base + QStringLiteral("999.txt\"")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(g.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("1.txt")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("999.txt")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("1000.txt")));

    // The last name is still taken when it is free.
    QFile::remove(lock(999));
    g.grid->ExcelAktar(base, 0, 1, QString());
    EXPECT_TRUE(testing_support::readBytes(base + QStringLiteral("999.txt")).startsWith("\xFF\xFE"));
    ASSERT_EQ(g.opened.size(), 1);
    EXPECT_EQ(g.opened[0].Arguments.value(g.opened[0].Arguments.size() - 1), base + QStringLiteral("999.txt"));
}

TEST(GridExport, TheOpenerGetsTheSpreadsheetWithItsImportOrTheDesktopTheFile)
{
    ExportGrid g;
    fillTextExportGrid(g);
    const QByteArray path = qgetenv("PATH");
    const QString bin = g.dir.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    testing_support::writeBytes(bin + QStringLiteral("/soffice"), "#!/bin/sh\n");
    QFile::setPermissions(bin + QStringLiteral("/soffice"), QFile::ReadOwner | QFile::ExeOwner);
    const QString base = g.dir.file(QStringLiteral("Temp"));

    qputenv("PATH", QFile::encodeName(bin));
    g.grid->ExcelAktar(base, 0, 1, QString());
    g.grid->ExcelAktar(base, 0, 3, QString());
    qputenv("PATH", QFile::encodeName(g.dir.file(QStringLiteral("bos"))));
    g.grid->ExcelAktar(base, 0, 1, QString());
    qputenv("PATH", path);
    g.grid->ExportToXML(base);
    g.grid->HTMLAktar(base);

    ASSERT_EQ(g.opened.size(), 5);
    // Without a lock file the numbered file is replaced each time.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g.opened[i].Program, bin + QStringLiteral("/soffice"));
        EXPECT_EQ(g.opened[i].Arguments,
                  (QStringList{QStringLiteral("--calc"),
                               QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,65535"),
                               base + QStringLiteral("1.txt")}));
    }
    const QList<std::pair<int, QString>> documents{
        {2, base + QStringLiteral("1.txt")}, {3, base + QStringLiteral(".xml")}, {4, base + QStringLiteral(".html")}};
    for (const auto& [call, file] : documents) {
        EXPECT_TRUE(g.opened[call].Program.isEmpty());
        EXPECT_EQ(g.opened[call].Arguments, QStringList{file});
    }
}

TEST(GridExport, TheXmlFileIsWellFormedForAnyCellAndFieldName)
{
    ExportGrid g;
    g.field<TIntegerField>("NO");
    g.field<TStringField>("KAYIT TARIHI", 40);
    g.field<TStringField>("NOT", 40);
    g.showGrid({{"NO", "", true}, {"KAYIT TARIHI", "", true}, {"NOT", "", true}});
    const QList<QStringList> rows{{QStringLiteral("1"), QStringLiteral("a]]>b"), QStringLiteral("x\x01y")},
                                  {QStringLiteral("2"), QStringLiteral("<b>&amp;</b>"), QStringLiteral("ş\tğ")},
                                  {QStringLiteral("3"), QStringLiteral("a\rb\r\nc\r"), QStringLiteral(" \r\n ")}};
    for (const QStringList& r : rows)
        g.add({{"NO", r[0].toInt()}, {"KAYIT TARIHI", r[1]}, {"NOT", r[2]}});
    const QString base = g.dir.file(QStringLiteral("Temp"));
    g.grid->ExportToXML(base);

    const QString file = base + QStringLiteral(".xml");
    EXPECT_TRUE(testing_support::readBytes(file).startsWith(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
    bool ok = false;
    QByteArray errors;
    xls_readers::runReader(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, 30000, ok, &errors);
    EXPECT_TRUE(ok) << errors.constData();
    const QJsonDocument doc = pythonReads(R"(
import json, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(json.dumps({"root": root.tag, "rows": [[[c.tag, c.text or ""] for c in row] for row in root]}))
)",
                                          file);
    EXPECT_EQ(doc.object().value("root").toString(), QStringLiteral("ROWS"));
    const QJsonArray read = doc.object().value("rows").toArray();
    ASSERT_EQ(read.size(), rows.size());
    const QStringList names{QStringLiteral("NO"), QStringLiteral("KAYIT_x0020_TARIHI"), QStringLiteral("NOT")};
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = read[r].toArray();
        ASSERT_EQ(cells.size(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(cells[c].toArray()[0].toString(), names[c]);
            QString expected = rows[r][c];
            expected.replace(u'\t', u' ').replace(QChar(1), QChar(0xFFFD));
            EXPECT_EQ(cells[c].toArray()[1].toString(), expected);
        }
    }
}

TEST(GridExport, TheHtmlFileShowsEveryCellAsTextWithItsAlignment)
{
    ExportGrid g;
    g.field<TIntegerField>("NO");
    g.field<TStringField>("AD", 60)->SetAlignment(taCenter);
    g.field<TStringField>("NOT", 60);
    g.showGrid({{"NO", "Sıra No", true}, {"AD", "", true}, {"NOT", "", true}});
    g.add({{"NO", 1}, {"AD", QStringLiteral("<script>alert(1)</script> & Co")}, {"NOT", QStringLiteral("12\" ekran")}});
    g.add({{"NO", 2}, {"AD", QStringLiteral("  ")}, {"NOT", QStringLiteral("a\tb")}});
    const QString base = g.dir.file(QStringLiteral("Temp"));
    g.grid->HTMLAktar(base);

    const QString file = base + QStringLiteral(".html");
    const QString html = QString::fromUtf8(testing_support::readBytes(file).mid(3));
    EXPECT_TRUE(html.startsWith(QStringLiteral(
        "<HTML>\r\n<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;BORDER-RIGHT:#000000 1px "
        "Solid;BORDER-BOTTOM:#000000 1px Solid}  .ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER {TEXT-ALIGN:CENTER} "
        "</STYLE>\r\n<title>Rapor</title>\r\n<BODY>\r\n<TABLE BORDER= \"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" "
        "style=\"BORDER-LEFT:#000000 1px Solid;BORDER-TOP:#000000 1px Solid\">\r\n<TR style=\"BACKGROUND=silver; "
        "color:black\"><TD><strong>Sıra&nbspNo</strong></TD>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TD>&nbsp</TD>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</TABLE>\r\n</BODY> </HTML>\r\n")));

    const QJsonDocument doc = pythonReads(R"(
import json, sys
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell, self.tags = [], None, []
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "tr": self.rows.append([])
        if tag == "td":
            self.cell = {"class": dict(attrs).get("class", ""), "text": ""}
            self.rows[-1].append(self.cell)
    def handle_endtag(self, tag):
        if tag == "td": self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell["text"] += data
p = Cells()
p.feed(open(sys.argv[1], encoding="utf-8-sig").read())
print(json.dumps({"rows": p.rows, "script": "script" in p.tags}))
)",
                                          file);
    EXPECT_FALSE(doc.object().value("script").toBool()) << "no cell text becomes markup";
    const QJsonArray rows = doc.object().value("rows").toArray();
    ASSERT_EQ(rows.size(), 3);
    const QString nb(QChar(0xA0));
    const QList<QList<std::pair<QString, QString>>> expected{
        {{"", "Sıra" + nb + "No"}, {"", "AD"}, {"", "NOT"}},
        {{"ALIGNRIGHT", "1"},
         {"ALIGNCENTER", "<script>alert(1)</script>" + nb + "&" + nb + "Co"},
         {"", "12" + nb + "ekran"}},
        {{"ALIGNRIGHT", "2"}, {"", nb}, {"", "a" + nb + "b"}},
    };
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            const QJsonObject cell = rows[r].toArray()[c].toObject();
            EXPECT_EQ(cell.value("class").toString(), expected[r][c].first) << r << "," << c;
            EXPECT_EQ(cell.value("text").toString(), expected[r][c].second) << r << "," << c;
        }
}

TEST(GridExport, TheMailBodyIsTheTableWithItsOwnStyles)
{
    ExportGrid g;
    g.field<TIntegerField>("NO");
    g.field<TStringField>("AD", 60);
    g.showGrid({{"NO", "No", true}, {"AD", "Ad <Soyad>", true}});
    g.add({{"NO", 7}, {"AD", QStringLiteral("\"Ali\" <b>")}});
    g.add({{"NO", 8}, {"AD", QStringLiteral(" ")}});
    const QString td = QStringLiteral("height:12px;font-family:Tahoma;font-size:12px;border-right:#000000 1px "
                                      "solid;border-bottom:#000000 1px solid\">");
    const QString expected =
        QStringLiteral("<html>\r\n<title>Rapor</title>\r\n<body>\r\n<table border= \"0\" cellspacing=\"0\" "
                       "cellpadding=\"3\" style=\"border-left:#000000 1px solid;border-top:#000000 1px solid\">\r\n"
                       "<tr style=\"background: silver; color:black;font-weight: bold\">") +
        "<td style=\"" + td + "No</td><td style=\"" + td + "Ad &lt;Soyad&gt;</td></tr>\r\n" +
        "<tr><td style=\"text-align:right;" + td + "7 </td><td style=\"" + td + "\"Ali\" &lt;b&gt; </td>\r\n" +
        "<tr><td style=\"text-align:right;" + td + "8 </td><td style=\"" + td + " </td>\r\n" +
        "</table></body> </html>\r\n";
    EXPECT_EQ(g.grid->MailHTMLAktar(), expected);
    EXPECT_TRUE(g.opened.isEmpty());

    g.table.Close();
    EXPECT_EQ(g.grid->MailHTMLAktar(), QString());
}

namespace {

// The progress bar on a status bar while an export walks, seen from a zero timer that pending events run.
struct ProgressWatch {
    TStatusBar* bar;
    QTimer timer;
    QList<std::pair<double, double>> seen; // (maximum, position)
    explicit ProgressWatch(TStatusBar* Bar) : bar(Bar)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* p = bar->findChild<TQOProgress*>())
                seen.append({p->Max(), p->Position()});
        });
        timer.start(0);
    }
};

void fillCountGrid(ExportGrid& G, int Rows)
{
    G.field<TIntegerField>("NO");
    G.field<TStringField>("AD", 20);
    G.showGrid({{"NO", "", true}, {"AD", "", true}});
    for (int i = 1; i <= Rows; ++i)
        G.add({{"NO", i}, {"AD", QStringLiteral("Ad %1").arg(i)}});
    G.table.First();
}

} // namespace

TEST(GridExport, TheProgressBarCountsTheRecordsAndTheWalkGivesTheDatasetBack)
{
    ExportGrid g;
    fillCountGrid(g, 3);
    auto* bar = new TStatusBar(g.form.get());
    g.form->layout()->addWidget(bar);
    bar->AddPanel()->SetText(QStringLiteral("Kayıtlar"));
    bar->AddPanel()->SetText(QStringLiteral("3"));
    g.grid->SetStatusBar(bar);
    bar->setGeometry(0, 270, 700, 24);
    int afterScroll = 0;
    g.table.AfterScroll = [&](TDataSet*) { ++afterScroll; };
    QStringList statements;
    g.table.FieldByName(QStringLiteral("AD"))->OnGetText = [&](TField* Sender, QString& Text, bool) {
        Text = Sender->AsString();
        if (auto* p = bar->findChild<TQOProgress*>()) {
            statements << p->Statement();
            EXPECT_EQ(p->geometry(), QRect(230, 2, bar->width() - 232, bar->height() - 2));
            EXPECT_EQ(p->ForeColor(), clBlue);
        }
        EXPECT_TRUE(g.table.ControlsDisabled());
    };

    const QList<std::pair<const char*, std::function<void()>>> exports{
        {"Excel e Aktarılıyor... ", [&] { g.grid->ExcelAktar(g.dir.file("T"), 0, 1, QString()); }},
        {"XML e Aktarılıyor...", [&] { g.grid->ExportToXML(g.dir.file("T")); }},
        {"HTML e Aktarılıyor...", [&] { g.grid->HTMLAktar(g.dir.file("T")); }},
    };
    for (const auto& [statement, run] : exports) {
        SCOPED_TRACE(statement);
        afterScroll = 0;
        statements.clear();
        ProgressWatch watch(bar);
        run();
        ASSERT_FALSE(watch.seen.isEmpty());
        EXPECT_EQ(watch.seen.last(), (std::pair<double, double>{3, 3}));
        EXPECT_EQ(statements.value(0), QString::fromUtf8(statement));
        EXPECT_EQ(bar->findChild<TQOProgress*>(), nullptr);
        EXPECT_EQ(bar->PanelItems(0)->Text(), QStringLiteral("Kayıtlar"));
        EXPECT_EQ(afterScroll, 1);
        EXPECT_FALSE(g.table.ControlsDisabled());
        EXPECT_TRUE(g.table.AfterScroll);
    }
}

TEST(GridExport, AnErrorInTheMiddleReachesTheCallerWithTheStatusBarRestored)
{
    ExportGrid g;
    fillCountGrid(g, 3);
    auto* bar = new TStatusBar(g.form.get());
    g.form->layout()->addWidget(bar);
    g.grid->SetStatusBar(bar);
    bar->showMessage(QStringLiteral("eski"));
    int afterScroll = 0;
    g.table.AfterScroll = [&](TDataSet*) { ++afterScroll; };
    double maximum = -1;
    g.table.FieldByName(QStringLiteral("AD"))->OnGetText = [&](TField* Sender, QString& Text, bool) {
        if (auto* p = bar->findChild<TQOProgress*>())
            maximum = p->Max();
        if (Sender->DataSet()->RecNo() == 2)
            throw EConvertError(QStringLiteral("okunamadı"));
        Text = Sender->AsString();
    };
    try {
        g.grid->HTMLAktar(g.dir.file("T"));
        ADD_FAILURE() << "the error must reach the caller";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("okunamadı"));
    }
    EXPECT_EQ(maximum, 0) << "no panel: maximum 0";
    EXPECT_EQ(bar->findChild<TQOProgress*>(), nullptr);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_EQ(afterScroll, 1);
    EXPECT_FALSE(g.table.ControlsDisabled());
    EXPECT_FALSE(QFile::exists(g.dir.file("T.html")));
    EXPECT_TRUE(g.opened.isEmpty());

    try {
        g.grid->ExcelAktar(g.dir.file("T"), 0, 2, QString());
        ADD_FAILURE() << "the automation sheet cannot be made here";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sınıf kayıtlı değil: Excel.Application"));
    }
    EXPECT_EQ(bar->findChild<TQOProgress*>(), nullptr);
}

TEST(GridExport, ADatasetClosedWhileEventsRunEndsTheWalkAndOpensNothing)
{
    const QList<std::pair<const char*, std::function<void(TQORXDBGrid*, const QString&)>>> exports{
        {"text", [](TQORXDBGrid* G, const QString& B) { G->ExcelAktar(B, 0, 1, QString()); }},
        {"xml", [](TQORXDBGrid* G, const QString& B) { G->ExportToXML(B); }},
        {"html", [](TQORXDBGrid* G, const QString& B) { G->HTMLAktar(B); }},
    };
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        ExportGrid g;
        fillCountGrid(g, 50);
        int afterScroll = 0;
        g.table.AfterScroll = [&](TDataSet*) { ++afterScroll; };
        QTimer::singleShot(0, &g.table, [&] { g.table.Close(); });
        run(g.grid, g.dir.file("T"));
        EXPECT_FALSE(g.table.Active());
        EXPECT_TRUE(g.opened.isEmpty());
        EXPECT_TRUE(QDir(g.dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(g.table.ControlsDisabled());
        EXPECT_EQ(afterScroll, 0);
    }
    // Nothing without an open dataset.
    ExportGrid g;
    fillCountGrid(g, 2);
    g.table.Close();
    g.grid->ExcelAktar(g.dir.file("T"), 0, 2, QString());
    g.grid->HTMLAktar(g.dir.file("T"));
    EXPECT_TRUE(QDir(g.dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(GridExport, AFirebirdQueryExportsItsTimeStampAsOneCellAndItsDecimalsAsNumbers)
{
    // The query layer gives TIMESTAMP columns as date-time fields (one cell, as the original's datasets did)
    // and NUMERIC columns as decimal fields, which stay numbers; the memo arrives whole.
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("export.fdb"));
    testing_support::createFirebirdDatabase(
        path, {QStringLiteral("CREATE TABLE T (KOD VARCHAR(10), KAYIT_TARIHI TIMESTAMP, TUTAR NUMERIC(15,2), "
                              "NOTLAR BLOB SUB_TYPE TEXT)"),
               QStringLiteral("INSERT INTO T VALUES ('00123', '2024-03-05 10:30:00', -5.5, 'satır 1' || ASCII_CHAR(13) "
                              "|| ASCII_CHAR(10) || 'satır 2')")});
    ExportGrid g;
    {
        testing_support::FirebirdConnection conn(path);
        TQoIBQuery query;
        query.SetDatabase(conn.database.get());
        query.SetTransaction(conn.transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT * FROM T"));
        g.source.SetDataSet(&query);
        auto* layout = new QVBoxLayout(g.form.get());
        g.grid = new TQORXDBGrid(g.form.get());
        layout->addWidget(g.grid);
        for (const char* name : {"KOD", "KAYIT_TARIHI", "TUTAR", "NOTLAR"})
            g.grid->Columns()->Add()->SetFieldName(QString::fromLatin1(name));
        g.grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Kayıt Tarihi"));
        g.grid->SetDataSource(&g.source);
        g.grid->Loaded();
        query.Open();
        EXPECT_TRUE(qobject_cast<db::DecimalField*>(query.FieldByName(QStringLiteral("TUTAR"))));
        g.grid->ExcelAktar(g.dir.file(QStringLiteral("Temp")), 0, 1, QString());
        g.source.SetDataSet(nullptr);
        query.Close();
    }
    const QList<QStringList> rows = textFileRows(g.dir.file(QStringLiteral("Temp1.txt")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"KOD", "Kayıt Tarihi", "TUTAR", "NOTLAR"}));
    ASSERT_EQ(rows[1].size(), 4);
    EXPECT_EQ(rows[1][0], QStringLiteral("=\"00123\""));
    EXPECT_TRUE(rows[1][1].startsWith(QStringLiteral("05.03.2024"))) << qPrintable(rows[1][1]);
    EXPECT_FALSE(rows[1][2].startsWith(u'=')) << qPrintable(rows[1][2]);
    EXPECT_TRUE(rows[1][2].startsWith(u'-')) << qPrintable(rows[1][2]);
    EXPECT_EQ(rows[1][3], QStringLiteral("satır 1 satır 2"));
}
