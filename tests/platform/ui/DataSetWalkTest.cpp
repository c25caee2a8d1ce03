// The walk guard of library code over a dataset that a multi-select grid shows, in a real (offscreen)
// window: the rows the user picked with Ctrl+click and the current row are as he left them once a walk ends,
// also when rows came or went meanwhile, when walks nest, and when the walk stays where it ended.

#include "DataSetWalk.h"

#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "GridTestTable.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form with a multi-select grid over a memory table of Rows rows (KOD 1..Rows); the user has clicked
// KOD 2 and Ctrl+clicked KOD 5 and 7, which leaves KOD 7 current.
struct PickedGrid {
    TForm form;
    std::unique_ptr<TJvMemoryData> table = std::make_unique<TJvMemoryData>();
    TDataSource source;
    TJvDBGrid* grid = nullptr;

    explicit PickedGrid(int Rows = 12)
    {
        testing_support::fillGridTestTable(*table, Rows, 30, 20);
        source.SetDataSet(table.get());
        auto* layout = new QVBoxLayout(&form);
        grid = new TJvDBGrid(&form);
        layout->addWidget(grid);
        grid->SetOptions(grid->Options() | TJvDBGrid::dgMultiSelect);
        grid->SetDataSource(&source);
        form.resize(600, 500);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        click(2, {});
        click(5, Qt::ControlModifier);
        click(7, Qt::ControlModifier);
    }
    void click(int Kod, Qt::KeyboardModifiers Keys)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Keys,
                          grid->visualRect(grid->model()->index(Kod - 1, 0)).center());
    }
    // The KOD values of the picked rows.
    QList<int> picked() const
    {
        QList<int> kods;
        for (const TBookmark& row : grid->SelectedRows())
            kods << table->valueAt(table->rowOfBookmark(row), table->FieldByName(QStringLiteral("KOD"))).toInt();
        return kods;
    }
    int current() const { return table->FieldByName(QStringLiteral("KOD"))->AsInteger(); }
    // The rows the grid marks, current or picked.
    QList<int> marked() const
    {
        QList<int> rows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows << index.row() + 1;
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void walkToTheEnd()
    {
        for (table->First(); !table->Eof(); table->Next())
            (void)table->FieldByName(QStringLiteral("AD"))->AsString();
    }
};

} // namespace

TEST(DataSetWalk, AWalkToTheEndLeavesThePickedRowsAndTheCurrentRow)
{
    PickedGrid g;
    ASSERT_EQ(g.picked(), QList<int>({2, 5, 7}));
    ASSERT_EQ(g.current(), 7);
    {
        const ui::DataSetWalk walk(g.table.get());
        EXPECT_TRUE(g.table->ControlsDisabled());
        g.walkToTheEnd();
    }
    EXPECT_FALSE(g.table->ControlsDisabled());
    EXPECT_EQ(g.picked(), QList<int>({2, 5, 7}));
    EXPECT_EQ(g.current(), 7);
    EXPECT_EQ(g.grid->currentIndex().row(), 6);
    EXPECT_EQ(g.marked(), QList<int>({2, 5, 7}));

    // The same walk without the guard is what the grid cannot survive: the picks become the row it ended on.
    g.walkToTheEnd();
    EXPECT_EQ(g.picked(), QList<int>({12}));
}

TEST(DataSetWalk, RowsThatComeOrGoMeanwhileLeaveThePicksThatAreStillThere)
{
    PickedGrid g;
    {
        const ui::DataSetWalk walk(g.table.get());
        g.table->Last();
        g.table->Append(); // a new row: the grid's rows are made anew when the controls come back
        g.table->FieldByName(QStringLiteral("KOD"))->SetAsInteger(13);
        g.table->Post();
        g.table->SetRecNo(5);
        g.table->Delete(); // a picked row goes
    }
    EXPECT_EQ(g.table->RecordCount(), 12);
    EXPECT_EQ(g.picked(), QList<int>({2, 7}));
    EXPECT_EQ(g.current(), 7);

    // The current record gone: the cursor stays where the walk left it, and nothing is raised.
    {
        const ui::DataSetWalk walk(g.table.get());
        g.table->SetRecNo(6); // KOD 7
        g.table->Delete();
        g.table->SetRecNo(3); // KOD 3
    }
    EXPECT_EQ(g.current(), 3);
    EXPECT_EQ(g.picked(), QList<int>({2}));
}

TEST(DataSetWalk, NestedWalksGiveThePicksBackWhenTheOuterOneEnds)
{
    PickedGrid g;
    {
        const ui::DataSetWalk outer(g.table.get());
        g.table->First();
        {
            const ui::DataSetWalk inner(g.table.get());
            g.walkToTheEnd();
            g.table->Append();
            g.table->FieldByName(QStringLiteral("KOD"))->SetAsInteger(13);
            g.table->Post();
        }
        EXPECT_EQ(g.current(), 1) << "the inner walk goes back to where the outer one stood";
        EXPECT_TRUE(g.table->ControlsDisabled());
        g.walkToTheEnd();
    }
    EXPECT_FALSE(g.table->ControlsDisabled());
    EXPECT_EQ(g.picked(), QList<int>({2, 5, 7}));
    EXPECT_EQ(g.current(), 7);
}

TEST(DataSetWalk, AWalkThatStaysKeepsTheRecordItReachedAndThePicks)
{
    PickedGrid g;
    {
        ui::DataSetWalk walk(g.table.get());
        g.table->SetRecNo(10);
        walk.Stay();
    }
    EXPECT_EQ(g.current(), 10);
    EXPECT_EQ(g.grid->currentIndex().row(), 9);
    EXPECT_EQ(g.picked(), QList<int>({2, 5, 7}));
    EXPECT_EQ(g.marked(), QList<int>({2, 5, 7})) << "the reached row is current, not picked";

    // GoBack before the end: back with the controls still off, once.
    {
        ui::DataSetWalk walk(g.table.get());
        g.table->Last();
        walk.GoBack();
        EXPECT_EQ(g.current(), 10);
        EXPECT_TRUE(g.table->ControlsDisabled());
        g.table->First();
    }
    EXPECT_EQ(g.current(), 1) << "gone back once already";
}

TEST(DataSetWalk, WithoutPicksOnlyTheCurrentRowIsMarkedAndAGoneDatasetEndsNothing)
{
    PickedGrid g;
    g.click(4, {});
    ASSERT_TRUE(g.picked().isEmpty());
    {
        const ui::DataSetWalk walk(g.table.get());
        g.walkToTheEnd();
    }
    EXPECT_EQ(g.current(), 4);
    EXPECT_TRUE(g.picked().isEmpty());
    EXPECT_EQ(g.marked(), QList<int>({4}));

    // A dataset freed during the walk, and a closed one: nothing to give back.
    g.click(5, Qt::ControlModifier);
    {
        const ui::DataSetWalk walk(g.table.get());
        g.table.reset();
    }
    EXPECT_EQ(g.grid->DataSet(), nullptr);
    TJvMemoryData closed;
    const ui::DataSetWalk nothing(&closed);
    EXPECT_FALSE(closed.ControlsDisabled());
}
