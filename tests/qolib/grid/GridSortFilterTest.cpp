// The data grid's title-click sorting through the form's sorter, LinkActive, the condition of the
// multi-selected rows on embedded Firebird, the form's cell colours and the blink timer.

#include "QORXDBGrid.h"

#include "CheckBox.h"
#include "DataSource.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoLangComboBox.h"
#include "TestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::FirebirdConnection;

// A database with YEDEK (BLKODU 10..15, ADI, TUTAR with negative amounts, ESKI = BLKODU * 10, both null on 13)
// and a form with a multi-select grid over "SELECT ... FROM YEDEK" whose fields know their origins, a sort
// combo listing YEDEK.ADI and YEDEK.TUTAR, a descending check box and a filter action.
class GridSortFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path(), {QStringLiteral("CREATE TABLE YEDEK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                                    "TUTAR NUMERIC(15,2), ESKI INTEGER)")});
        for (int id = 10; id <= 15; ++id)
            testing_support::insertRow(path(), QStringLiteral("YEDEK"),
                                       {{"BLKODU", id},
                                        {"ADI", QStringLiteral("İş %1").arg(id)},
                                        {"TUTAR", id == 13 ? QVariant() : QVariant(id % 2 ? -1.5 * id : 2.0 * id)},
                                        {"ESKI", id == 13 ? QVariant() : QVariant(id * 10)}});
        conn = std::make_unique<FirebirdConnection>(path());
        query.SetDatabase(conn->database.get());
        query.SetTransaction(conn->transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT BLKODU, ADI, TUTAR, ESKI FROM YEDEK WHERE 1=1"));

        form = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form.get());
        source.SetDataSet(&query);
        grid = new TQORXDBGrid(form.get());
        layout->addWidget(grid);
        combo = new TQoLangComboBox(form.get());
        for (const char* item : {"Adı", "Tutar"})
            combo->Items().Add(QString::fromUtf8(item));
        combo->FieldList().Add(QStringLiteral("YEDEK.ADI"));
        combo->FieldList().Add(QStringLiteral("YEDEK.TUTAR"));
        layout->addWidget(combo);
        desc = new TsCheckBox(form.get());
        layout->addWidget(desc);
        action = new QAction(form.get());
        QObject::connect(action, &QAction::triggered, [this] {
            ++runs;
            combos << combo->ItemIndex();
            descs << desc->isChecked();
        });
        grid->SetDataSource(&source);
        grid->SetOptions(grid->Options() | TJvDBGrid::dgMultiSelect);
        grid->SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU"));
        grid->SetF_FilterGroup(QStringLiteral("G"));
        grid->Loaded();
        form->resize(700, 400);
    }

    void TearDown() override
    {
        form.reset();
        query.Close();
        conn.reset();
    }

    QString path() const { return dir.file(QStringLiteral("yedek.fdb")); }

    void openQuery() { query.Open(); }

    void show()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void useSorter()
    {
        grid->Qo_Sorter()->SetFilterAction(action);
        grid->Qo_Sorter()->SetSortCombo(combo);
        grid->Qo_Sorter()->SetDescCheck(desc);
    }

    void clickTitle(int Section)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(Section) + 5, header->height() / 2));
    }

    // Clicks the first key's row, then Ctrl+clicks the others'; without keys, a plain click on the last row.
    void selectRows(std::initializer_list<int> Keys)
    {
        Qt::KeyboardModifiers modifiers;
        for (int key : Keys) {
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                if (grid->model()->index(row, 0).data().toInt() == key)
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                                      grid->visualRect(grid->model()->index(row, 0)).center());
            modifiers = Qt::ControlModifier;
        }
        if (Keys.size() == 0)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, 0)).center());
    }

    testing_support::TempDir dir;
    std::unique_ptr<FirebirdConnection> conn;
    TQoIBQuery query;
    TDataSource source;
    std::unique_ptr<TForm> form;
    TQORXDBGrid* grid = nullptr;
    TQoLangComboBox* combo = nullptr;
    TsCheckBox* desc = nullptr;
    QAction* action = nullptr;
    int runs = 0;
    QList<int> combos;
    QList<bool> descs;
};

} // namespace

TEST_F(GridSortFilter, TitleClicksSortOnlyThroughTheSortCombosEntries)
{
    openQuery();
    show();
    struct Step {
        int section;
        int combo;      // the combo's item afterwards
        TSortMarker marker;
        bool runs;      // the filter action ran
    };
    useSorter();
    combo->SetItemIndex(-1);
    const Step steps[] = {
        {0, -1, smNone, false}, // BLKODU's origin is not in the list: nothing changes, not even the marker
        {2, 1, smUp, true},
        {2, 1, smDown, true},
        {1, 0, smUp, true},
    };
    for (const Step& s : steps) {
        const int before = runs;
        clickTitle(s.section);
        EXPECT_EQ(combo->ItemIndex(), s.combo) << s.section;
        EXPECT_EQ(grid->SortMarker(), s.marker) << s.section;
        EXPECT_EQ(runs - before, s.runs ? 1 : 0) << s.section;
        if (s.runs) {
            EXPECT_EQ(descs.last(), s.marker == smDown) << "DescCheck follows the marker before the action runs";
            EXPECT_EQ(combos.last(), s.combo);
        }
    }
}

TEST_F(GridSortFilter, AnIncompleteSorterLeavesTheBaseBehaviour)
{
    openQuery();
    show();
    grid->Qo_Sorter()->SetSortCombo(combo);
    grid->Qo_Sorter()->SetDescCheck(desc);
    clickTitle(0);
    EXPECT_EQ(grid->SortedField(), QStringLiteral("BLKODU"));
    EXPECT_EQ(grid->SortMarker(), smUp);
    EXPECT_EQ(runs, 0);
}

TEST_F(GridSortFilter, LinkActiveTakesTheSortFromTheCombosEntryComparingOriginsExactly)
{
    struct Case {
        const char* entry;
        bool descending;
        const char* sorted;
        TSortMarker marker;
    };
    const Case cases[] = {
        {"YEDEK.TUTAR", true, "TUTAR", smDown},
        {"YEDEK.ADI", false, "ADI", smUp},
        {"yedek.adi", false, "", smNone},
    };
    useSorter();
    for (const Case& c : cases) {
        query.Close();
        grid->SetSortedField(QString());
        grid->SetSortMarker(smNone);
        combo->FieldList().Clear();
        combo->FieldList().Add(QString::fromLatin1(c.entry));
        combo->SetItemIndex(0);
        desc->setChecked(c.descending);
        query.Open();
        EXPECT_EQ(grid->SortedField(), QString::fromLatin1(c.sorted)) << c.entry;
        EXPECT_EQ(grid->SortMarker(), c.marker) << c.entry;
    }
}

TEST_F(GridSortFilter, ClosingBuildsTheConditionOfTheSelectedRowsAndTheFormsFilterUsesIt)
{
    openQuery();
    show();
    selectRows({12, 15});
    ASSERT_EQ(grid->SelectedRows().size(), 2u);
    query.Close();
    EXPECT_EQ(grid->GetSelectedFilterCode(QStringLiteral("G")), QStringLiteral(" AND YEDEK.BLKODU IN (-1,12,15)"));
    EXPECT_EQ(grid->GetSelectedFilterCode(QStringLiteral("g")), QString());

    TQoGenelCmp genel;
    genel.FFormSQLKodAktar(&query, form.get(), QStringLiteral("G"));
    query.Open();
    QStringList keys;
    for (query.First(); !query.Eof(); query.Next())
        keys << query.FieldByName("BLKODU")->AsString();
    EXPECT_EQ(keys, QStringList({"12", "15"}));
}

TEST_F(GridSortFilter, TheConditionIsEmptyWithoutSelectionOrIntegersAndLeavesNullsOut)
{
    struct Case {
        const char* name;
        const char* origin;
        std::initializer_list<int> rows;
        const char* condition;
    };
    const Case cases[] = {
        {"no selection", "YEDEK.BLKODU", {}, ""},
        {"text origin", "YEDEK.ADI", {11, 12}, ""},
        {"decimal origin", "YEDEK.TUTAR", {11, 12}, ""},
    };
    for (const Case& c : cases) {
        grid->SetF_FieldOrigin(QString::fromLatin1(c.origin));
        openQuery();
        show();
        selectRows(c.rows);
        query.Close();
        EXPECT_EQ(grid->GetSelectedFilterCode(QStringLiteral("G")), QString::fromLatin1(c.condition)) << c.name;
    }
    // A null key is left out: an integer origin whose value is null in one selected row.
    grid->SetF_FieldOrigin(QStringLiteral("YEDEK.ESKI"));
    openQuery();
    selectRows({12, 13, 14});
    query.Close();
    EXPECT_EQ(grid->GetSelectedFilterCode(QStringLiteral("G")), QStringLiteral(" AND YEDEK.ESKI IN (-1,120,140)"));
}

TEST_F(GridSortFilter, TheFormsCellHandlerPaintsAfterTheGridsColouring)
{
    QList<TColor> seen;
    int calls = 0;
    source.DataSet()->Close();
    grid->OnGetCellParams = [&](QObject*, TField* Field, TFontRecord& Font, TColor& Background, bool) {
        ++calls;
        seen << Background;
        if (Field && Field->FieldName() == "TUTAR" && !Field->IsNull() && Field->AsFloat() < 0)
            Font.Color = clRed;
    };
    openQuery();
    show();
    const QImage picture = grid->viewport()->grab().toImage();
    EXPECT_GE(calls, 6 * 4) << "every painted cell";
    EXPECT_FALSE(seen.contains(TColor(0x00FFE9D2))) << "no alternate colour while the form's handler is installed";
    // The negative amount of row 2 (BLKODU 11) is painted in red.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    bool red = false;
    for (int x = cell.left(); x <= cell.right() && !red; ++x)
        for (int y = cell.top(); y <= cell.bottom() && !red; ++y) {
            const QColor pixel = picture.pixelColor(x, y);
            red = pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
    EXPECT_TRUE(red);
}

TEST_F(GridSortFilter, TheBlinkTimerIsTheGridsAndATickFlipsThePhaseAndRepaints)
{
    openQuery();
    show();
    TTimer* timer = grid->GetTimerDrawCell();
    EXPECT_EQ(timer->parent(), grid);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 2000);
    EXPECT_EQ(grid->GetTimerDrawCell(), timer);
    int painted = 0;
    grid->OnGetCellParams = [&painted](QObject*, TField*, TFontRecord&, TColor&, bool) { ++painted; };
    const bool phase = grid->DrawCellIsBlink();
    timer->OnTimer(timer);
    EXPECT_NE(grid->DrawCellIsBlink(), phase);
    EXPECT_GT(painted, 0) << "repainted at once";
}
