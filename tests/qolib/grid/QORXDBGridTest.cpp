// The list forms' data grid: a job list from a real Firebird table shown as the main form shows it
// (titles, cursor, keys, double click, colours read back from the painted pixels), hidden scroll bars,
// and the handlers the grid takes over from its dataset and data source and gives back.

#include "QORXDBGrid.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "DataSource.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "MemoryDataSet.h"
#include "QoFiltreEdit.h"
#include "QoGenelFilters.h"
#include "QoIBQuery.h"
#include "TestSupport.h"
#include "TypInfo.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <stdexcept>

using testing_support::FirebirdConnection;

namespace {

struct TitledField {
    const char* field;
    const char* title;
};

// The job grid's columns as the main form defines them.
const TitledField JobColumns[] = {
    {"ADI", "Yedekleme Adı"},
    {"GRUBU", "Grubu"},
    {"TIPI_STR", "Tipi"},
    {"OTOMATIK_STR", "Otomatik"},
    {"KAYNAK", "Kaynak"},
    {"HEDEF", "Hedef"},
    {"YEDEKLEMEACK_STR", "Yedekleme Peryodu"},
    {"HEDEF2", "Hedef 2"},
    {"SUNUCUTANIMI", "Sunucuya Gönder"},
    {"ACIKLAMA", "Açıklama"},
    {"SONYEDEKLEMEZAMANI", "En Son Yedekleme Zamanı"},
};

QStringList rowsOf(const QString& table, int count)
{
    QStringList inserts;
    for (int i = 1; i <= count; ++i)
        inserts << QStringLiteral("INSERT INTO %1 (BLKODU, ADI, GRUBU, TIPI_STR, OTOMATIK_STR, KAYNAK, HEDEF) VALUES "
                                  "(%2, 'Yedek %2', 'Grup', 'Dosya', 'Aktif', '/veri', '/hedef')")
                       .arg(table)
                       .arg(i);
    return inserts;
}

QString tableOf(const QString& name)
{
    return QStringLiteral("CREATE TABLE %1 (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(60), GRUBU VARCHAR(30), "
                          "TIPI_STR VARCHAR(20), OTOMATIK_STR VARCHAR(10), KAYNAK VARCHAR(200), HEDEF VARCHAR(200), "
                          "YEDEKLEMEACK_STR VARCHAR(60), HEDEF2 VARCHAR(200), SUNUCUTANIMI VARCHAR(60), "
                          "ACIKLAMA VARCHAR(200), SONYEDEKLEMEZAMANI TIMESTAMP)")
        .arg(name);
}

// One database for the test process, made on first use: YEDEK with 40 jobs, COK with 500.
QString jobDatabase()
{
    static testing_support::TempDir dir;
    static const QString path = [] {
        const QString file = dir.file(QStringLiteral("jobs.fdb"));
        testing_support::createFirebirdDatabase(file, QStringList{tableOf("YEDEK"), tableOf("COK")} +
                                                          rowsOf("YEDEK", 40) + rowsOf("COK", 500));
        return file;
    }();
    return path;
}

// The main form's job list: a query over the table in a grid set up as the main form sets it, and a
// Default button whose clicks are counted.
struct JobListForm {
    FirebirdConnection conn{jobDatabase()};
    TQoIBQuery query;
    TDataSource source;
    TForm form;
    TQORXDBGrid* grid = nullptr;
    int okClicks = 0;
    int afterScroll = 0;

    explicit JobListForm(const QString& table = QStringLiteral("YEDEK"))
    {
        query.SetDatabase(conn.database.get());
        query.SetTransaction(conn.transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT * FROM %1 ORDER BY BLKODU").arg(table));
        source.SetDataSet(&query);
        auto* layout = new QVBoxLayout(&form);
        grid = new TQORXDBGrid(&form);
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        auto* ok = new TButton(&form);
        ok->SetDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        grid->Columns()->BeginUpdate();
        for (const TitledField& c : JobColumns) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromUtf8(c.field));
            column->Title()->SetCaption(QString::fromUtf8(c.title));
            column->SetWidth(110);
        }
        grid->Columns()->EndUpdate();
        grid->SetRowsHeight(30);
        grid->SetTitleRowHeight(25);
        grid->SetWordWrap(true);
        grid->SetDataSource(&source);
        grid->Loaded();
        query.Open();
        query.AfterScroll = [this](TDataSet*) { ++afterScroll; };
        form.resize(900, 500);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->setFocus();
    }

    // A point in the viewport inside the grid cell (data columns from 1, data rows from 1).
    QPoint cellPoint(int col, int row) const
    {
        return grid->CellRect(col, row).center() - grid->viewport()->geometry().topLeft();
    }
    // The painted colour of a grid cell, away from its text and lines.
    QColor cellColour(const QImage& image, int col, int row) const
    {
        const QRect cell = grid->CellRect(col, row);
        return image.pixelColor(cell.right() - 4, cell.top() + 3);
    }
    QImage painted() const { return grid->grab().toImage(); }
};

} // namespace

TEST(QORXDBGrid, ShowsTheJobListWithTheFormsTitlesAndHeights)
{
    JobListForm f;
    QStringList titles, expected;
    QHeaderView* header = f.grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            titles << f.grid->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    for (const TitledField& c : JobColumns)
        expected << QString::fromUtf8(c.title);
    EXPECT_EQ(titles, expected);
    // 30 pixels, or two whole lines of the grid's font where that needs more.
    const int twoLines = f.grid->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, "Üg\nÜg").height();
    EXPECT_EQ(f.grid->CellRect(1, 1).height(), std::max(30, twoLines + 4));
    EXPECT_EQ(f.grid->CellRect(1, 0).height(), 25);
    EXPECT_EQ(f.grid->model()->rowCount(), 40);
}

TEST(QORXDBGrid, PaintingEveryRowNeitherScrollsNorMovesTheCursor)
{
    JobListForm f;
    f.query.SetRecNo(5);
    f.afterScroll = 0;
    for (int row = 0; row < 40; row += 4) {
        f.grid->scrollTo(f.grid->model()->index(row, 0));
        (void)f.painted();
    }
    EXPECT_EQ(f.afterScroll, 0);
    EXPECT_EQ(f.query.RecNo(), 5);
}

TEST(QORXDBGrid, TheSelectedRowAndTheCursorFollowEachOther)
{
    JobListForm f;
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellPoint(2, 3));
    EXPECT_EQ(f.query.RecNo(), 3);
    EXPECT_EQ(f.query.FieldByName("ADI")->AsString(), QStringLiteral("Yedek 3"));
    f.query.SetRecNo(12);
    EXPECT_EQ(f.grid->currentIndex().row(), 11);
}

TEST(QORXDBGrid, ADoubleClickReachesTheFormWithTheCursorOnTheClickedRow)
{
    JobListForm f;
    QString seen;
    f.grid->OnDblClick = [&](QObject*) { seen = f.query.FieldByName("ADI")->AsString(); };
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellPoint(1, 4));
    EXPECT_EQ(seen, QStringLiteral("Yedek 4"));
}

TEST(QORXDBGrid, EnterReachesTheFormsKeyPressAndNeverItsDefaultButton)
{
    for (bool swallow : {false, true}) {
        JobListForm f;
        int enters = 0;
        f.grid->OnKeyPress = [&](QObject*, QChar& key) {
            enters += key == QChar(13);
            if (swallow)
                key = QChar();
        };
        QTest::keyClick(f.grid, Qt::Key_Return);
        EXPECT_EQ(enters, 1) << swallow;
        EXPECT_EQ(f.okClicks, 0) << swallow;
    }
}

TEST(QORXDBGrid, OddRowsOfWindowColouredColumnsGetTheAlternateColourAndTheSelectedCellTheHighlight)
{
    JobListForm f;
    f.grid->Columns()->Items(1)->SetColor(TColor(0x0080FFFF)); // GRUBU
    f.grid->Columns()->Items(2)->SetColor(clWhite);            // TIPI_STR
    f.grid->SetOptions(f.grid->Options() | TJvDBGrid::dgAlwaysShowSelection);
    f.query.SetRecNo(4);
    f.grid->SetSelectedIndex(3); // OTOMATIK_STR of the fourth row
    const QImage image = f.painted();
    const QColor alternate(210, 233, 255), white(255, 255, 255), yellow(255, 255, 128);
    const QColor window = ColorToQColor(clWindow, f.grid->palette());
    ASSERT_EQ(window, white);
    const QColor currentRow = f.cellColour(image, 1, 4); // the rest of the current row: its own colour
    for (int row = 1; row <= 6; ++row) {
        if (row == 4)
            continue;
        const bool odd = row % 2 == 1;
        EXPECT_EQ(f.cellColour(image, 1, row), odd ? alternate : white) << row;
        EXPECT_EQ(f.cellColour(image, 2, row), yellow) << row;
        EXPECT_EQ(f.cellColour(image, 3, row), odd ? alternate : white) << row;
    }
    EXPECT_EQ(f.cellColour(image, 4, 4), f.grid->palette().color(QPalette::Highlight));
    for (int col : {1, 2, 3, 5})
        EXPECT_EQ(f.cellColour(image, col, 4), currentRow) << col;

    // A form with its own cell handler keeps its white rows.
    f.grid->OnGetCellParams = [](QObject*, TField*, TFontRecord&, TColor&, bool) {};
    EXPECT_EQ(f.cellColour(f.painted(), 1, 1), white);
}

// Which row is the current one shows with the grid's focus and without it: the indicator column points at it
// and its cells take a selection colour that is neither white nor the alternate rows' tint (the current cell
// itself is highlighted while the grid has the focus).
TEST(QORXDBGrid, TheCurrentRowShowsItsMarkerAndASelectionColourFocusedOrNot)
{
    JobListForm f;
    auto* other = new TButton(&f.form);
    f.form.layout()->addWidget(other);
    const QColor alternate(210, 233, 255), white(255, 255, 255);
    const QColor highlight = f.grid->palette().color(QPalette::Highlight);
    // The darkest pixel of a row's indicator cell: the marker's, or the blank cell's own.
    const auto indicatorInk = [&f](const QImage& image, int row) {
        const QRect cell = f.grid->CellRect(0, row).adjusted(2, 2, -2, -2);
        int darkest = 255;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    for (const int recNo : {3, 4}) { // a tinted row and a white one
        f.query.SetRecNo(recNo);
        f.grid->SetSelectedIndex(1);
        for (const bool focused : {true, false}) {
            SCOPED_TRACE(testing::Message() << "row " << recNo << (focused ? ", focused" : ", unfocused"));
            if (focused)
                f.grid->setFocus();
            else
                other->setFocus();
            ASSERT_TRUE(testing_support::processEventsUntil([&] { return f.grid->hasFocus() == focused; }));
            const QImage image = f.painted();
            const QColor rowColour = f.cellColour(image, 3, recNo);
            EXPECT_NE(rowColour, white);
            EXPECT_NE(rowColour, alternate);
            EXPECT_NE(rowColour, highlight);
            for (int col = 1; col <= 5; ++col)
                EXPECT_EQ(f.cellColour(image, col, recNo), focused && col == 2 ? highlight : rowColour) << col;
            EXPECT_EQ(f.cellColour(image, 3, recNo - 1), recNo % 2 == 0 ? alternate : white);
            EXPECT_EQ(f.cellColour(image, 3, recNo + 1), recNo % 2 == 0 ? alternate : white);
            EXPECT_LT(indicatorInk(image, recNo), 100);
            EXPECT_GT(indicatorInk(image, recNo - 1), 150);
            EXPECT_GT(indicatorInk(image, recNo + 1), 150);
        }
    }
}

TEST(QORXDBGrid, HideScrollShowsNoScrollBarWhateverTheRowCount)
{
    for (bool hide : {false, true}) {
        JobListForm f(QStringLiteral("COK"));
        f.grid->SetHideScroll(hide);
        f.query.FetchAll(); // the grid shows the fetched rows
        ASSERT_EQ(f.grid->model()->rowCount(), 500);
        QApplication::processEvents();
        EXPECT_EQ(f.grid->verticalScrollBar()->isVisible(), !hide);
        if (hide) {
            EXPECT_FALSE(f.grid->horizontalScrollBar()->isVisible());
        }
    }
}

TEST(QORXDBGrid, AFormsFilterConditionsTakeTheFilterEditsOfTheGroupAndNothingFromTheGrid)
{
    JobListForm f;
    f.grid->SetF_FilterGroup(QStringLiteral("G"));
    f.grid->SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU"));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellPoint(1, 2));
    auto* edit = new TQoFiltreEdit(&f.form);
    edit->F_FieldName = QStringLiteral("ADI");
    edit->F_FiltreGrubu = QStringLiteral("G");
    edit->F_FilterType = QoFiltreEdit::ftLike1;
    edit->SetText(QStringLiteral("Yedek 1"));
    const QString condition = edit->GetFilterCode(QString(), QStringLiteral("G"));
    ASSERT_TRUE(condition.startsWith(QStringLiteral(" AND "))) << condition.toStdString();
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &f.form, QStringLiteral("G")), condition + QStringLiteral("\r\n"));

    // Appended to the query's SQL, the condition selects the edit's rows.
    f.query.Close();
    f.query.SQL().SetText(QStringLiteral("SELECT * FROM YEDEK WHERE 1=1"));
    EXPECT_EQ(qo::FFormSQLKodAktar(&f.query, &f.form, QStringLiteral("G")), QString());
    EXPECT_EQ(f.query.SQL().Count(), 2);
    f.query.Open();
    QStringList names;
    for (f.query.First(); !f.query.Eof(); f.query.Next())
        names << f.query.FieldByName("ADI")->AsString();
    EXPECT_EQ(names.size(), 11); // Yedek 1 and Yedek 10 .. Yedek 19
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("Yedek 1"))) << name.toStdString();
}

TEST(QORXDBGrid, PublishesItsVersionAndDefaults)
{
    TQORXDBGrid grid;
    EXPECT_EQ(grid.property("About").toString(), QStringLiteral("s1.09"));
    grid.setProperty("About", QStringLiteral("x"));
    EXPECT_EQ(grid.property("About").toString(), QStringLiteral("s1.09"));
    EXPECT_FALSE(grid.GetTanim().isEmpty());
    EXPECT_EQ(grid.property("Qo_PopupMenuType").toInt(), int(TQORXDBGrid::gptFullMenu));
    EXPECT_TRUE(grid.property("DefaultPopupMenu").toBool());
    EXPECT_TRUE(grid.property("Qo_SummaryFooterEnabled").toBool());
    EXPECT_FALSE(grid.property("Qo_SummaryFooter").toBool());
    EXPECT_FALSE(grid.property("HideScroll").toBool());
    EXPECT_EQ(grid.property("Qo_Options").toInt(), 0);
    for (const char* name : {"UseXPThemes", "BooleanEditor", "TitleButtonAllowMove", "RowsHeight", "Columns",
                             "F_FilterGroup", "F_FieldOrigin", "QoGenel1", "Qo_Sorter", "QO_DetailGrid",
                             "Qo_SummaryFooterMT", "StatusBar", "GridSaveMD5", "Qo_CustomTabOrder"})
        EXPECT_GE(grid.metaObject()->indexOfProperty(name), 0) << name;
    EXPECT_TRUE(grid.inherits("TQORXDBGrid"));
    bool visible = false;
    QMetaObject::invokeMethod(&grid, "GetUserColVisible", Q_RETURN_ARG(bool, visible), Q_ARG(QString, "ADI"));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(QMetaObject::invokeMethod(&grid, "RaporGridSakla"));

    // The sorter forgets a part that is destroyed; QoGenel1 keeps what it is given.
    auto* check = new QObject;
    grid.Qo_Sorter()->SetDescCheck(check);
    delete check;
    EXPECT_EQ(grid.Qo_Sorter()->DescCheck(), nullptr);
    QObject genel;
    grid.setProperty("QoGenel1", QVariant::fromValue<QObject*>(&genel));
    EXPECT_EQ(grid.QoGenel1(), &genel);

    // The status bar set by name is the library's (a skinned one too), never a bare Qt bar; a
    // destroyed one is forgotten.
    auto bar = std::make_unique<TsStatusBar>();
    ui::SetPropValue(&grid, QStringLiteral("StatusBar"), QVariant::fromValue<QObject*>(bar.get()));
    EXPECT_EQ(grid.StatusBar(), bar.get());
    QStatusBar plain;
    EXPECT_THROW(ui::SetPropValue(&grid, QStringLiteral("StatusBar"), QVariant::fromValue<QObject*>(&plain)),
                 EPropertyError);
    EXPECT_EQ(grid.StatusBar(), bar.get());
    bar.reset();
    EXPECT_EQ(grid.StatusBar(), nullptr);
}
