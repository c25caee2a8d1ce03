// The option form's formatted .XLS exports, read back by independent readers: xlrd with formatting info for the
// cells, their number formats, fonts and fills, LibreOffice's CSV conversion for the values as shown. The file is
// opened through a recording desktop opener first on PATH; the application's handler is captured.

#include "K_QoRxDBGridGenelU.h"
#include "QORXDBGrid.h"

#include "Application.h"
#include "DataSource.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "Menus.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"
#include "XLSFormat.h"
#include "xls/XlsReaders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A program folder with a general component, the popup component that owns the option form, and a form for
// grids; the desktop opener records what it is given.
struct ExportSetting {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    std::unique_ptr<TQoRxDBGridPopup> popup;
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    QVBoxLayout* layout = new QVBoxLayout(form.get());
    testing_support::RecordingOpener opener;

    ExportSetting()
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog/program")));
        QDir().mkpath(dir.file(QStringLiteral("prog")));
        popup = std::make_unique<TQoRxDBGridPopup>();
        popup->SetComponent(&genel);
        form->resize(700, 300);
    }
    ~ExportSetting()
    {
        form.reset();
        popup.reset();
        qo::setExecutablePath(QString());
    }
    TK_QoRxDBGridGenelF* options() const { return TK_QoRxDBGridGenelF::Instance(); }
    QString temp() const { return genel.TempDizini(); }
    // A grid over Source with a column per field name ("-NAME": a hidden column).
    TQORXDBGrid* grid(TDataSource& Source, const QStringList& Fields)
    {
        auto* g = new TQORXDBGrid(form.get());
        layout->addWidget(g);
        for (QString name : Fields) {
            TColumn* column = g->Columns()->Add();
            const bool hidden = name.startsWith(u'-');
            column->SetFieldName(hidden ? name.mid(1) : name);
            column->SetVisible(!hidden);
        }
        g->SetDataSource(&Source);
        g->Loaded();
        return g;
    }
    // Runs the menu entry for Grid, as a click on the option form's menu does.
    void run(TQORXDBGrid* Grid, bool Detailed)
    {
        options()->PopupGrid->SetPopupComponent(Grid);
        (Detailed ? options()->ExceleAktar3 : options()->ExceleAktar2)->Click();
    }
    bool busy() const
    {
        return options()->findChild<QWidget*>(QStringLiteral("PanelFILTRE")) || !options()->isEnabled();
    }
};

// The application's handler, captured while the object lives.
struct HandledErrors {
    QStringList messages;
    std::function<void(const std::exception&)> old;
    HandledErrors()
    {
        old = std::exchange(TApplication::Instance()->OnException,
                            [this](const std::exception& e) { messages << QString::fromUtf8(e.what()); });
    }
    ~HandledErrors() { TApplication::Instance()->OnException = old; }
};

QJsonArray xlrdCells(const QString& File)
{
    bool ok = false;
    const QJsonObject dump = xls_readers::xlrdDump(File, ok);
    EXPECT_TRUE(ok) << qPrintable(File);
    return dump[QLatin1String("sheets")].toArray().at(0)[QLatin1String("cells")].toArray();
}

QJsonObject cellAt(const QJsonArray& Cells, int Row, int Col)
{
    for (const QJsonValue& c : Cells)
        if (c[QLatin1String("row")].toInt() == Row && c[QLatin1String("col")].toInt() == Col)
            return c.toObject();
    return {};
}

// The cells' texts as "row,col=value".
QStringList cellTexts(const QJsonArray& Cells)
{
    QStringList out;
    for (const QJsonValue& c : Cells) {
        const QJsonValue v = c[QLatin1String("value")];
        out << QStringLiteral("%1,%2=%3")
                   .arg(c[QLatin1String("row")].toInt())
                   .arg(c[QLatin1String("col")].toInt())
                   .arg(v.isDouble() ? QString::number(v.toDouble()) : v.toString());
    }
    return out;
}

QJsonArray rgbArray(qint32 Color)
{
    return QJsonArray{Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF};
}

constexpr int kXlrdText = 1, kXlrdNumber = 2, kXlrdBlank = 6;

void appendRow(TJvMemoryData& Table, const QList<QVariant>& Values)
{
    Table.Append();
    for (int i = 0; i < Values.size(); ++i)
        Table.Fields()[i]->SetAsVariant(Values[i]);
    Table.Post();
}

} // namespace

TEST(FormattedExport, FloatFormatsFollowTheDecimalsOfTheDisplayFormat)
{
    const QList<std::pair<const char*, int>> cases{
        {"#,##0.00;-#,##0.00", 37},
        {"#,##0.000;-#,##0.000", 38},
        {"0.0;-0.0", 36},
        {"#,##0.000000000;-#,##0.000000000", 44},
        // ";" before ".": the placeholders after the "." decide.
        {";0.00", 37},
        // More than nine decimals: clamped to nine.
        {"#,##0.00000000000;-#,##0.00000000000", 44},
        // ";" right after ".": no placeholder, no format.
        {"0.;-0.", -1},
        {",0.00", -1},
        {"#,##0", -1},
        {"", -1},
    };
    for (const auto& [format, index] : cases)
        EXPECT_EQ(TK_QoRxDBGridGenelF::XlsFloatFormatIndex(QString::fromLatin1(format)), index) << format;
}

TEST(FormattedExport, AFirebirdGridKeepsItsTypesFormatsColoursAndWidths)
{
    ExportSetting s;
    const QString path = s.dir.file(QStringLiteral("export.fdb"));
    testing_support::createFirebirdDatabase(
        path, {QStringLiteral("CREATE TABLE T (SIRA INTEGER, ADI VARCHAR(20), ADET INTEGER, TUTAR NUMERIC(15,2), "
                              "ORAN DOUBLE PRECISION, NOTLAR BLOB SUB_TYPE TEXT, GIZLI VARCHAR(10))"),
               QStringLiteral("INSERT INTO T VALUES (1, 'Kalem', 12, 1234.5, 0.25, 'kısa', 'a')"),
               QStringLiteral("INSERT INTO T VALUES (2, 'Defter', 3, -20.75, 1.5, 'uzun bir açıklama metni', 'b')"),
               QStringLiteral("INSERT INTO T VALUES (3, 'Silgi', NULL, 0.1, 2, NULL, 'c')")});
    QString first, second;
    bool busyInHandler = false;
    {
        testing_support::FirebirdConnection conn(path);
        TQoIBQuery query;
        query.SetDatabase(conn.database.get());
        query.SetTransaction(conn.transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT ADI, ADET, TUTAR, ORAN, NOTLAR, GIZLI FROM T ORDER BY SIRA"));
        TDataSource source;
        source.SetDataSet(&query);
        TQORXDBGrid* grid = s.grid(source, {"ADI", "ADET", "TUTAR", "ORAN", "NOTLAR", "-GIZLI"});
        query.Open();
        static_cast<TNumericField*>(query.FieldByName(QStringLiteral("TUTAR")))
            ->SetDisplayFormat(QStringLiteral("#,##0.000;-#,##0.000"));
        static_cast<TNumericField*>(query.FieldByName(QStringLiteral("ORAN")))->SetDisplayFormat(QStringLiteral(",0.00"));
        for (int i : {0, 1}) {
            TFontRecord font = grid->Columns()->Items(i)->Title()->Font();
            font.Style |= fsBold;
            grid->Columns()->Items(i)->Title()->SetFont(font);
        }
        grid->Columns()->Items(0)->Title()->SetColor(clYellow);

        s.run(grid, false);
        first = s.opener.take();
        EXPECT_EQ(first, s.temp() + QStringLiteral("Temp1.XLS"));
        EXPECT_FALSE(s.busy());
        EXPECT_EQ(query.RecNo(), 1); // back on the record that was current
        EXPECT_FALSE(query.ControlsDisabled());

        // A form's own handler paints negative amounts red and so switches the alternate colour off; an
        // integer column with a text handler gives its text.
        grid->OnGetCellParams = [&](QObject*, TField* Field, TFontRecord& Font, TColor&, bool Highlight) {
            busyInHandler = s.busy();
            EXPECT_FALSE(Highlight);
            if (Field->FieldName() == QLatin1String("TUTAR") && Field->AsFloat() < 0)
                Font.Color = clRed;
        };
        query.FieldByName(QStringLiteral("ADET"))->OnGetText = [](TField* Sender, QString& Text, bool) {
            Text = Sender->AsString() + QStringLiteral(" adet");
        };
        QFile::copy(first, s.dir.file(QStringLiteral("first.xls")));
        s.run(grid, false);
        second = s.opener.take();
        source.SetDataSet(nullptr);
        query.Close();
    }
    EXPECT_TRUE(busyInHandler);

    const QJsonArray cells = xlrdCells(s.dir.file(QStringLiteral("first.xls")));
    // The title row: the captions, bold as each title font is, a fill only for the coloured title.
    const QList<std::pair<const char*, bool>> titles{
        {"ADI", true}, {"ADET", true}, {"TUTAR", false}, {"ORAN", false}, {"NOTLAR", false}};
    for (int c = 0; c < titles.size(); ++c) {
        const QJsonObject cell = cellAt(cells, 0, c);
        EXPECT_EQ(cell[QLatin1String("value")].toString(), QLatin1String(titles[c].first));
        EXPECT_EQ(cell[QLatin1String("bold")].toBool(), titles[c].second) << c;
        EXPECT_EQ(cell[QLatin1String("pattern")].toInt(), c == 0 ? 1 : 0) << c;
    }
    EXPECT_EQ(cellAt(cells, 0, 0)[QLatin1String("pattern_colour")].toArray(), rgbArray(0x00FFFF));
    // No cell of the hidden column.
    for (const QJsonValue& c : cells)
        EXPECT_LT(c[QLatin1String("col")].toInt(), 5);

    // Types and formats per column; the null memo stays an empty text, the null count a blank cell with the
    // column's format (not a 0).
    struct Expected {
        int Col, Type;
        const char* Format;
    };
    for (const Expected& e : {Expected{0, kXlrdText, "General"}, Expected{1, kXlrdNumber, "0"},
                              Expected{2, kXlrdNumber, "0.000"}, Expected{3, kXlrdNumber, "General"},
                              Expected{4, kXlrdText, "General"}})
        for (int r = 1; r <= 3; ++r) {
            const QJsonObject cell = cellAt(cells, r, e.Col);
            EXPECT_EQ(cell[QLatin1String("type")].toInt(), r == 3 && e.Col == 1 ? kXlrdBlank : e.Type)
                << r << "," << e.Col;
            EXPECT_EQ(cell[QLatin1String("format")].toString(), QLatin1String(e.Format)) << r << "," << e.Col;
            EXPECT_FALSE(cell[QLatin1String("bold")].toBool());
        }
    EXPECT_DOUBLE_EQ(cellAt(cells, 2, 2)[QLatin1String("value")].toDouble(), -20.75);
    EXPECT_DOUBLE_EQ(cellAt(cells, 1, 1)[QLatin1String("value")].toDouble(), 12);
    // The alternate colour on the odd records, nothing on the even one.
    TXLPalette palette;
    const QJsonArray alternate = rgbArray(palette.XLSColorIndexToColorRGB(palette.ColorToXLSColorIndex(0x00FFE9D2)));
    for (int c = 0; c < 5; ++c) {
        for (int r : {1, 3}) {
            EXPECT_EQ(cellAt(cells, r, c)[QLatin1String("pattern")].toInt(), 1) << r << "," << c;
            EXPECT_EQ(cellAt(cells, r, c)[QLatin1String("pattern_colour")].toArray(), alternate) << r << "," << c;
        }
        EXPECT_EQ(cellAt(cells, 2, c)[QLatin1String("pattern")].toInt(), 0) << c;
    }
    // The columns fit their texts: the long note makes its column the widest.
    bool ok = false;
    const QJsonObject colinfo =
        xls_readers::xlrdDump(s.dir.file(QStringLiteral("first.xls")), ok)[QLatin1String("sheets")][0][QLatin1String("colinfo")]
            .toObject();
    ASSERT_TRUE(colinfo.contains(QLatin1String("4"))) << qPrintable(QJsonDocument(colinfo).toJson());
    EXPECT_GT(colinfo[QLatin1String("4")][QLatin1String("width")].toInt(),
              colinfo[QLatin1String("1")][QLatin1String("width")].toInt());

    // The second export: red on the negative amount, no alternate fill, the handler's text for ADET.
    ASSERT_EQ(second, s.temp() + QStringLiteral("Temp1.XLS"));
    const QJsonArray redCells = xlrdCells(second);
    EXPECT_EQ(cellAt(redCells, 2, 2)[QLatin1String("font_colour")].toArray(), rgbArray(0x0000FF));
    EXPECT_EQ(cellAt(redCells, 1, 2)[QLatin1String("font_colour")].toArray(), rgbArray(0));
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(cellAt(redCells, r, c)[QLatin1String("pattern")].toInt(), 0) << r << "," << c;
    EXPECT_EQ(cellAt(redCells, 1, 1)[QLatin1String("type")].toInt(), kXlrdText);
    EXPECT_EQ(cellAt(redCells, 1, 1)[QLatin1String("value")].toString(), QStringLiteral("12 adet"));

    // The values as the office shows them.
    const QStringList converted =
        xls_readers::officeConvert({s.dir.file(QStringLiteral("first.xls"))}, QStringLiteral("csv"), s.dir.path());
    ASSERT_EQ(converted.size(), 1);
    EXPECT_EQ(xls_readers::readCsv(converted[0]),
              (QList<QStringList>{{"ADI", "ADET", "TUTAR", "ORAN", "NOTLAR"},
                                  {"Kalem", "12", "1234.500", "0.25", "kısa"},
                                  {"Defter", "3", "-20.750", "1.5", "uzun bir açıklama metni"},
                                  {"Silgi", "", "0.100", "2", ""}}));
}

TEST(FormattedExport, TheDetailedEntryNestsHeaderDetailAndSubTotalGrids)
{
    ExportSetting s;
    TJvMemoryData header, master, detail, total;
    header.FieldDefs().Add(QStringLiteral("BASLIK"), ftString, 20);
    master.FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
    master.FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
    detail.FieldDefs().Add(QStringLiteral("MKOD"), ftInteger);
    detail.FieldDefs().Add(QStringLiteral("KALEM"), ftString, 20);
    total.FieldDefs().Add(QStringLiteral("TOPLAM"), ftInteger);
    for (TJvMemoryData* t : {&header, &master, &detail, &total})
        t->Open();
    appendRow(header, {"Rapor"});
    appendRow(master, {1, "Bir"});
    appendRow(master, {2, "İki"});
    for (const auto& [kod, kalem] : QList<std::pair<int, const char*>>{
             {1, "a1"}, {2, "b1"}, {1, "a2"}, {2, "b2"}, {2, "b3"}})
        appendRow(detail, {kod, kalem});
    appendRow(total, {5});
    // The detail follows the master's record.
    master.AfterScroll = [&](TDataSet*) {
        detail.SetFilter(QStringLiteral("MKOD = %1").arg(master.FieldByName(QStringLiteral("KOD"))->AsInteger()));
        detail.SetFiltered(true);
    };
    master.First();
    TDataSource headerSource, masterSource, detailSource, totalSource;
    headerSource.SetDataSet(&header);
    masterSource.SetDataSet(&master);
    detailSource.SetDataSet(&detail);
    totalSource.SetDataSet(&total);
    TQORXDBGrid* grid = s.grid(masterSource, {"KOD", "AD"});

    // "(Detaylı)" is offered only for a grid with related grids.
    s.options()->PopupGrid->SetPopupComponent(grid);
    s.options()->PopupGridPopup(s.options()->PopupGrid);
    EXPECT_FALSE(s.options()->ExceleAktar3->Visible());
    EXPECT_TRUE(s.options()->ExceleAktar2->Visible());
    const QList<std::pair<TQORXDBGrid*, TDetailGrid::TQODBGridDGType>> related{
        {s.grid(totalSource, {"TOPLAM"}), TDetailGrid::dgtSubTotal},
        {s.grid(detailSource, {"KALEM"}), TDetailGrid::dgtDetail},
        {s.grid(headerSource, {"BASLIK"}), TDetailGrid::dgtHeader}};
    for (const auto& [g, type] : related) {
        TDetailGrid* item = grid->QO_DetailGrid()->Add();
        item->SetGrid(g);
        item->SetGridType(type);
    }
    s.options()->PopupGridPopup(s.options()->PopupGrid);
    EXPECT_TRUE(s.options()->ExceleAktar3->Visible());

    s.run(grid, true);
    const QString file = s.opener.take();
    ASSERT_EQ(file, s.temp() + QStringLiteral("Temp1.XLS"));
    EXPECT_EQ(cellTexts(xlrdCells(file)),
              (QStringList{"0,0=BASLIK", "1,0=Rapor",
                           "3,0=KOD", "3,1=AD",
                           "4,0=1", "4,1=Bir", "5,1=KALEM", "6,1=a1", "7,1=a2",
                           "9,0=2", "9,1=İki", "10,1=KALEM", "11,1=b1", "12,1=b2", "13,1=b3",
                           "16,0=TOPLAM", "17,0=5"}));
    EXPECT_EQ(master.RecNo(), 1);

    // The plain entry writes the master grid alone.
    s.run(grid, false);
    EXPECT_EQ(cellTexts(xlrdCells(s.opener.take())),
              (QStringList{"0,0=KOD", "0,1=AD", "1,0=1", "1,1=Bir", "2,0=2", "2,1=İki"}));
}

TEST(FormattedExport, AnEmptyGridWritesAnEmptySheetInTheNextFreeFile)
{
    ExportSetting s;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
    table.Open();
    TDataSource source;
    source.SetDataSet(&table);
    TQORXDBGrid* grid = s.grid(source, {"AD"});
    // Temp1.XLS is held open by the office (its lock file beside it); the folder is made again when missing.
    QDir(s.temp()).removeRecursively();
    QDir().mkpath(s.temp());
    testing_support::writeBytes(s.temp() + QStringLiteral("Temp1.XLS"), "eski");
    testing_support::writeBytes(s.temp() + QStringLiteral(".~lock.Temp1.XLS#"), "kilit");

    s.run(grid, false);
    const QString file = s.opener.take();
    EXPECT_EQ(file, s.temp() + QStringLiteral("Temp2.XLS"));
    EXPECT_TRUE(xlrdCells(file).isEmpty());
    EXPECT_EQ(testing_support::readBytes(s.temp() + QStringLiteral("Temp1.XLS")), QByteArray("eski"));
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_FALSE(s.busy());

    QDir(s.temp()).removeRecursively();
    s.run(grid, false);
    EXPECT_EQ(s.opener.take(), s.temp() + QStringLiteral("Temp1.XLS"));
}

TEST(FormattedExport, RowsPastTheSheetEndTheExportWithoutAFile)
{
    ExportSetting s;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
    table.Open();
    for (int i = 1; i <= 65535; ++i)
        appendRow(table, {i});
    TDataSource source;
    source.SetDataSet(&table);
    TQORXDBGrid* grid = s.grid(source, {"KOD"});

    // 65,535 records and the title fill the sheet's 65,536 rows.
    s.run(grid, false);
    const QString file = s.opener.take();
    ASSERT_EQ(file, s.temp() + QStringLiteral("Temp1.XLS"));
    bool ok = false;
    const QJsonArray cells = xls_readers::xlrdDump(file, ok)[QLatin1String("sheets")][0][QLatin1String("cells")].toArray();
    ASSERT_EQ(cells.size(), 65536);
    EXPECT_EQ(cells.last()[QLatin1String("row")].toInt(), 65535);
    EXPECT_DOUBLE_EQ(cells.last()[QLatin1String("value")].toDouble(), 65535);
    QFile::remove(file);

    // One more ends in the application's handler, with nothing written and the grid's dataset released.
    appendRow(table, {65536});
    HandledErrors errors;
    s.run(grid, false);
    EXPECT_EQ(errors.messages, QStringList{"Invalid row or column number."});
    EXPECT_TRUE(QDir(s.temp()).entryList({QStringLiteral("Temp*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(s.opener.take(500).isEmpty());
    EXPECT_FALSE(table.ControlsDisabled());
    EXPECT_FALSE(s.busy());

    // So does a 257th column.
    TJvMemoryData wide;
    QStringList names;
    for (int c = 1; c <= 257; ++c) {
        names << QStringLiteral("A%1").arg(c);
        wide.FieldDefs().Add(names.last(), ftInteger);
    }
    wide.Open();
    appendRow(wide, {1});
    TDataSource wideSource;
    wideSource.SetDataSet(&wide);
    s.run(s.grid(wideSource, names), false);
    EXPECT_EQ(errors.messages, (QStringList{"Invalid row or column number.", "Invalid row or column number."}));
    EXPECT_TRUE(QDir(s.temp()).entryList({QStringLiteral("Temp*")}, QDir::Files).isEmpty());
    EXPECT_FALSE(s.busy());
}

// A text longer than a cell of the format holds (32,767 characters) is written cut to that, never inside a
// character of two code units, and the export then says in Turkish which rows and columns were cut.
TEST(FormattedExport, TextsPastTheCellLimitAreCutAndListed)
{
    ExportSetting s;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("ACIKLAMA"), ftMemo);
    table.Open();
    const QString limit(32767, u'a');
    const QString pair = QString::fromUtf8("😀");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Bir"), QString(40000, u'a')},
        {QStringLiteral("İki"), QStringLiteral("kısa")},
        {QStringLiteral("Üç"), limit},
        {QStringLiteral("Dört"), QString(32766, u'b') + pair + QString(100, u'c')},
        {QStringLiteral("Beş"), QString(70000, u'd')},
    };
    for (const auto& [name, text] : rows)
        appendRow(table, {name, text});
    TDataSource source;
    source.SetDataSet(&table);
    TQORXDBGrid* grid = s.grid(source, {"AD", "ACIKLAMA"});
    grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Açıklama"));

    HandledErrors errors;
    ScopedDialogSeam seam;
    s.run(grid, false);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    const QString file = s.opener.take();
    ASSERT_FALSE(file.isEmpty()) << "no file was opened";
    const QJsonArray cells = xlrdCells(file);
    QStringList lengths;
    for (int row = 1; row <= rows.size(); ++row)
        lengths << QString::number(cellAt(cells, row, 1)[QLatin1String("value")].toString().size());
    EXPECT_EQ(lengths, (QStringList{"32767", "4", "32767", "32766", "32767"}));
    EXPECT_EQ(cellAt(cells, 4, 1)[QLatin1String("value")].toString(), QString(32766, u'b'));
    EXPECT_EQ(seam.texts(),
              QStringList{QStringLiteral("Aşağıdaki hücrelerin metni Excel hücresinin alabileceği 32.767 karaktere "
                                         "kısaltıldı:\r\n"
                                         "Satır : 2 - Sütun : B (Açıklama)\r\n"
                                         "Satır : 5 - Sütun : B (Açıklama)\r\n"
                                         "Satır : 6 - Sütun : B (Açıklama)")});
    EXPECT_FALSE(s.busy());

    // Past ten cut cells the message lists ten and counts the rest.
    for (int i = 0; i < 9; ++i)
        appendRow(table, {QStringLiteral("Ek %1").arg(i), QString(33000, u'e')});
    seam.requests.clear();
    s.run(grid, false);
    ASSERT_EQ(seam.texts().size(), 1);
    const QStringList lines = seam.texts().first().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), 1 + 10 + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("... ve 2 hücre daha."));
}
