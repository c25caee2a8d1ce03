// Every walk the library makes over a grid's dataset (the exports, the formatted spreadsheet, the footer's
// sums, the fitted widths, the list report, the graph report, a search, the general component's value list,
// record copy and XML, and its start and end of a caller's own walk) leaves the rows the user picked with
// Ctrl+click, and the current row, as it found them, so that the filter built from the picked rows afterwards
// names all of them. A Firebird query of more rows than one
// packet: a walk to the end fetches the rest, and the grid's rows are made anew meanwhile.

#include "K_QoRxDBGridGenelU.h"
#include "QODG_FindDialogU.h"
#include "QORXDBGrid.h"
#include "QORXDBGridExport.h"
#include "QORXDBGridFooter.h"
#include "QRListReport.h"
#include "QoGridGrfRapor.h"

#include "DataSource.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IniFiles.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWalkRows = 300; // more than one packet

class GridWalks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        testing_support::createFirebirdDatabase(
            file(), {QStringLiteral("CREATE TABLE YEDEK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                                    "TUTAR NUMERIC(15,2))")});
        testing_support::FirebirdConnection c(file());
        c.exec(QStringLiteral("INSERT INTO YEDEK SELECT X, 'Kayıt ' || X, X * 2 FROM (WITH RECURSIVE N AS (SELECT 1 "
                              "AS X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) SELECT X FROM N)")
                   .arg(kWalkRows));
        c.transaction->Commit();
    }
    static void TearDownTestSuite() { dir.reset(); }
    static QString file() { return dir->file(QStringLiteral("yedek.fdb")); }

    void SetUp() override
    {
        qo::setExecutablePath(dir->file(QStringLiteral("prog/program")));
        QDir().mkpath(dir->file(QStringLiteral("prog")));
        oldOpener = qo::grid::SetExportOpener([](const QString&, const QStringList&) {});
        query.SetDatabase(conn.database.get());
        query.SetTransaction(conn.transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT BLKODU, ADI, TUTAR FROM YEDEK ORDER BY BLKODU"));
        source.SetDataSet(&query);
        auto* layout = new QVBoxLayout(&form);
        grid = new TQORXDBGrid(&form);
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        grid->SetDataSource(&source);
        grid->SetOptions(grid->Options() | TJvDBGrid::dgMultiSelect);
        grid->SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU"));
        grid->SetF_FilterGroup(QStringLiteral("G"));
        grid->Loaded();
        grid->SetQoGenel1(&genel);
        form.resize(700, 400);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override
    {
        if (TQODG_FindDialogF* find = TQODG_FindDialogF::Instance())
            find->hide();
        query.Close();
        qo::grid::SetExportOpener(oldOpener);
        qo::setExecutablePath(QString());
    }

    // Opens the query afresh (one packet fetched) and picks BLKODU 2, 5 and 7 as a user does: a click on
    // the first, Ctrl+clicks on the others; 7 is then current.
    void openAndPick()
    {
        query.Close();
        query.Open();
        ASSERT_LT(query.rowCount(), kWalkRows);
        Qt::KeyboardModifiers keys;
        for (int key : {2, 5, 7}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys,
                              grid->visualRect(grid->model()->index(key - 1, 0)).center());
            keys = Qt::ControlModifier;
        }
        ASSERT_EQ(picked(), QList<int>({2, 5, 7}));
        ASSERT_EQ(current(), 7);
    }
    QList<int> picked() const
    {
        QList<int> keys;
        for (const TBookmark& row : grid->SelectedRows())
            keys << query.valueAt(query.rowOfBookmark(row), query.FieldByName(QStringLiteral("BLKODU"))).toInt();
        return keys;
    }
    int current() const { return query.FieldByName(QStringLiteral("BLKODU"))->AsInteger(); }

    static std::unique_ptr<testing_support::TempDir> dir;
    qo::grid::ExportOpener oldOpener;
    testing_support::FirebirdConnection conn{file()};
    TQoGenelCmp genel;
    TQoIBQuery query;
    TDataSource source;
    TForm form;
    TQORXDBGrid* grid = nullptr;
};

std::unique_ptr<testing_support::TempDir> GridWalks::dir;

} // namespace

TEST_F(GridWalks, EveryWalkOfTheLibraryLeavesThePickedRowsAndTheCurrentRow)
{
    testing_support::RecordingOpener desktop; // the formatted spreadsheet is opened on the desktop
    TQoRxDBGridPopup popup;
    popup.SetComponent(&genel);
    const QString reports = dir->file(QStringLiteral("rapor.ini"));
    {
        TMemIniFile ini(reports);
        ini.WriteString(QString(), QStringLiteral("R"), QStringLiteral("R=ADI,TUTAR=1=255,,[ANALIZGUN]=-1"));
        ini.UpdateFile();
    }
    const QString out = dir->file(QStringLiteral("disari"));
    const QList<std::pair<const char*, std::function<void()>>> walks{
        {"text export", [&] { grid->ExcelAktar(out, 0, 1, QString()); }},
        {"XML export", [&] { grid->ExportToXML(out); }},
        {"HTML export", [&] { grid->HTMLAktar(out); }},
        {"formatted spreadsheet",
         [&] {
             TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
             options->PopupGrid->SetPopupComponent(grid);
             options->ExceleAktar2->Click();
             EXPECT_FALSE(desktop.take().isEmpty());
         }},
        {"footer sums",
         [&] {
             grid->SetQo_SummaryFooter(true);
             grid->GetCalcEdit(QStringLiteral("TUTAR"))->SetMathType(mttoplami);
             grid->FSummaryFooter->Calc();
             EXPECT_EQ(grid->GetSummaryFooterValue(QStringLiteral("TUTAR")), double(kWalkRows) * (kWalkRows + 1));
             grid->SetQo_SummaryFooter(false);
         }},
        {"fitted widths", [&] { grid->FitColumnWidths(); }},
        {"list report",
         [&] {
             const TQRListReport report =
                 TQRListReport::Build(&query, {QStringLiteral("BLKODU"), QStringLiteral("ADI")}, 7, QStringLiteral("Liste"));
             EXPECT_EQ(report.Rows.size(), std::size_t(kWalkRows));
         }},
        {"graph report",
         [&] {
             TQoGridGrfRapor rapor;
             rapor.SetComponent(&genel, &query, grid, reports);
             rapor.IniFileYukle(QStringLiteral("R"));
             rapor.Filtrele();
             EXPECT_FALSE(rapor.GroupedInDatabase);
             EXPECT_EQ(rapor.DescDs()->RecordCount(), kWalkRows);
         }},
        {"search that finds nothing",
         [&] {
             ScopedDialogSeam ok;
             grid->ExecuteFindDialog();
             TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
             ASSERT_NE(find, nullptr);
             find->EditFIND->setText(QStringLiteral("yok böyle"));
             find->FindNext->trigger();
             EXPECT_EQ(ok.requests.size(), 1);
         }},
        {"value list", [&] { EXPECT_EQ(genel.QoSQLListFunc(&query, QStringLiteral("BLKODU"), false).count(u','), kWalkRows - 1); }},
        {"record copy",
         [&] {
             const std::unique_ptr<TDataSet> copy(genel.DataSetClone(&query, nullptr, true, false, {}));
             EXPECT_EQ(copy->RecordCount(), kWalkRows);
         }},
    };
    for (const auto& [name, walk] : walks) {
        SCOPED_TRACE(name);
        openAndPick();
        walk();
        EXPECT_EQ(picked(), QList<int>({2, 5, 7}));
        EXPECT_EQ(current(), 7);
        EXPECT_EQ(grid->currentIndex().row(), 6);
        EXPECT_FALSE(query.ControlsDisabled());
        query.Close(); // the condition of the picked rows is built as the dataset closes
        EXPECT_EQ(grid->GetSelectedFilterCode(QStringLiteral("G")), QStringLiteral(" AND YEDEK.BLKODU IN (-1,2,5,7)"));
    }
}

TEST_F(GridWalks, ASearchThatFindsGoesToTheHitAndOtherWalksThatEndElsewhereKeepThePicks)
{
    openAndPick();
    grid->ExecuteFindDialog();
    TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
    ASSERT_NE(find, nullptr);
    find->EditFIND->setText(QStringLiteral("Kayıt 150"));
    find->FindNext->trigger();
    EXPECT_EQ(current(), 150);
    EXPECT_EQ(picked(), QList<int>({2, 5, 7}));

    // A walk of the caller's own between the general component's start and end stays where it got to.
    openAndPick();
    genel.DataSetFirstBasla(&query, false);
    while (!query.Eof())
        query.Next();
    genel.DataSetFirstBitir(&query, nullptr, false);
    EXPECT_EQ(current(), kWalkRows);
    EXPECT_FALSE(query.ControlsDisabled());
    EXPECT_EQ(picked(), QList<int>({2, 5, 7}));

    openAndPick();
    TStringList xml;
    ASSERT_TRUE(genel.DataSetToXml(&query, &xml, TQoGenelCmp::dbtFirebird));
    EXPECT_EQ(current(), 1); // as the general component's XML always ends
    EXPECT_EQ(picked(), QList<int>({2, 5, 7}));
}
