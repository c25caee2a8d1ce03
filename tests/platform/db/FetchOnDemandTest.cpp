// The dataset's fetching on demand, over a dataset that serves its rows from a cursor in packets the way
// the SQL datasets do (the real drivers are tested in tests/platform/firebird and tests/platform/anydac).

#include "DataSet.h"
#include "DataSource.h"
#include "DataSourceModel.h"
#include "FieldKinds.h"

#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Rows 1..Total of (ID integer, AD string); the cursor hands them out as asked. FailAt makes the fetch of
// that row raise; a refresh reads every row again unless RefreshFailsAt is set.
class CursorDataSet : public TDataSet {
public:
    explicit CursorDataSet(int Total) : FTotal(Total) {}

    int FailAt = 0;
    int RefreshFailsAt = 0;
    int Fetches = 0; // InternalFetch calls
    int Read = 0;    // rows the cursor has handed out
    bool CursorOpen = false;

protected:
    void InternalOpen() override
    {
        FieldDefs().Clear();
        FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
        Read = 0;
        CursorOpen = true;
        SetRowsPending(load(FetchPacketSize(), 0));
    }
    bool InternalFetch(int Count) override
    {
        ++Fetches;
        return load(Count, FailAt);
    }
    void InternalClose() override { CursorOpen = false; }
    void InternalRefresh() override
    {
        BeginReload();
        Read = 0;
        CursorOpen = true;
        load(-1, RefreshFailsAt);
        SetRowsPending(false);
    }

private:
    bool load(int Count, int Fail)
    {
        for (int i = 0; Count < 0 || i < Count; ++i) {
            if (Read == FTotal) {
                CursorOpen = false;
                return false;
            }
            if (Fail && Read + 1 == Fail)
                throw std::runtime_error("the cursor failed");
            ++Read;
            AddLoadedRecord({Read, QStringLiteral("Satır %1").arg(Read)});
        }
        return true;
    }
    int FTotal;
};

int id(TDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("ID"))->AsInteger();
}

// An open dataset of Rows rows in packets of 100, with a model over it.
struct ModelOver {
    CursorDataSet ds;
    TDataSource source;
    db::DataSourceModel model;
    explicit ModelOver(int Rows) : ds(Rows)
    {
        ds.SetFetchPacketSize(100);
        source.SetDataSet(&ds);
        model.setDataSource(&source);
        ds.Open();
    }
};

} // namespace

TEST(FetchOnDemand, OpenLoadsAPacketAndNextCrossesIntoTheNext)
{
    CursorDataSet ds(300);
    ds.SetFetchPacketSize(100);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 100);
    EXPECT_TRUE(ds.canFetchMore());
    EXPECT_EQ(ds.MoveBy(99), 99);
    EXPECT_EQ(id(ds), 100);
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_EQ(id(ds), 101);
    EXPECT_EQ(ds.RecordCount(), 200);
    EXPECT_EQ(ds.MoveBy(1000), 199);
    EXPECT_EQ(id(ds), 300);
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.canFetchMore());
    EXPECT_FALSE(ds.CursorOpen);
}

TEST(FetchOnDemand, EofComesOnlyAfterTheCursorsLastRow)
{
    CursorDataSet ds(200); // two whole packets: the cursor's end shows only when the next fetch finds nothing
    ds.SetFetchPacketSize(100);
    ds.Open();
    int rows = 0;
    for (; !ds.Eof(); ds.Next())
        ++rows;
    EXPECT_EQ(rows, 200);
    EXPECT_EQ(ds.RecordCount(), 200);
}

TEST(FetchOnDemand, OperationsThatNeedEveryRowFetchTheRest)
{
    struct Case {
        const char* name;
        std::function<void(TDataSet&)> run;
        int current; // ID of the current record afterwards (0: not checked)
    };
    const Case cases[] = {
        {"Last", [](TDataSet& ds) { ds.Last(); }, 1000},
        {"FetchAll", [](TDataSet& ds) { ds.FetchAll(); }, 1},
        {"Append", [](TDataSet& ds) { ds.Append(); ds.Cancel(); }, 1000},
        {"SortOnFields", [](TDataSet& ds) { ds.SortOnFields(QStringLiteral("ID"), true, true); }, 1},
        {"Filter", [](TDataSet& ds) { ds.SetFilter(QStringLiteral("ID > 0")); ds.SetFiltered(true); }, 1},
        {"Refresh", [](TDataSet& ds) { ds.Refresh(); }, 1},
        {"Lookup of a missing key", [](TDataSet& ds) { EXPECT_TRUE(ds.Lookup("ID", 5000, "AD").isNull()); }, 1},
    };
    for (const Case& c : cases) {
        CursorDataSet ds(1000);
        ds.Open();
        ASSERT_EQ(ds.RecordCount(), TDataSet::DefaultFetchPacketSize);
        c.run(ds);
        EXPECT_EQ(ds.RecordCount(), 1000) << c.name;
        EXPECT_FALSE(ds.canFetchMore()) << c.name;
        EXPECT_EQ(id(ds), c.current) << c.name;
    }
}

TEST(FetchOnDemand, LocateFetchesUntilItFindsTheRow)
{
    CursorDataSet ds(100000);
    ds.SetFetchPacketSize(100);
    ds.Open();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 250));
    EXPECT_EQ(id(ds), 250);
    EXPECT_EQ(ds.RecNo(), 250);
    EXPECT_LT(ds.RecordCount(), 1000) << "a near row costs a few packets, not the whole cursor";
    EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 260, QStringLiteral("AD")).toString(), QString("Satır 260"));
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), 0));
    EXPECT_EQ(ds.RecordCount(), 100000);
    EXPECT_EQ(id(ds), 250) << "a failed Locate leaves the cursor";
}

TEST(FetchOnDemand, DeletingTheLastFetchedRowMovesToTheNextRowOfTheCursor)
{
    CursorDataSet ds(150);
    ds.SetFetchPacketSize(100);
    ds.Open();
    ds.SetRecNo(100);
    ds.Delete();
    EXPECT_EQ(id(ds), 101);
}

TEST(FetchOnDemand, AFailingFetchKeepsTheRowsBeforeItAndRaises)
{
    CursorDataSet ds(300);
    ds.SetFetchPacketSize(100);
    ds.FailAt = 151;
    ds.Open();
    ds.SetRecNo(100);
    EXPECT_THROW(ds.FetchAll(), std::runtime_error);
    EXPECT_EQ(ds.RecordCount(), 150);
    EXPECT_EQ(id(ds), 100);
}

TEST(FetchOnDemand, AFailingRefreshBringsBackTheRowsBeforeIt)
{
    CursorDataSet ds(300);
    ds.SetFetchPacketSize(100);
    ds.Open();
    ds.SetRecNo(42);
    ds.RefreshFailsAt = 250;
    EXPECT_THROW(ds.Refresh(), std::runtime_error);
    EXPECT_EQ(ds.RecordCount(), 100);
    EXPECT_EQ(id(ds), 42);
    EXPECT_EQ(ds.FieldByName("AD")->AsString(), QString("Satır 42"));
    ds.Last();
    EXPECT_EQ(id(ds), 300);
}

TEST(FetchOnDemand, EditedRowsKeepTheirValuesBesidePackedOnes)
{
    CursorDataSet ds(10);
    ds.Open();
    ds.SetRecNo(3);
    ds.Edit();
    ds.FieldByName("AD")->SetAsString("değişti");
    EXPECT_EQ(ds.FieldByName("AD")->OldValue().toString(), QString("Satır 3"));
    ds.Post();
    ds.First();
    ds.SetRecNo(3);
    EXPECT_EQ(ds.FieldByName("AD")->AsString(), QString("değişti"));
    EXPECT_EQ(ds.valueAt(3, ds.FieldByName("AD")).toString(), QString("Satır 4"));
}

TEST(FetchOnDemand, ModelOffersMoreRowsAndInsertsWhatIsFetched)
{
    ModelOver m(1000);
    CursorDataSet& ds = m.ds;
    db::DataSourceModel& model = m.model;
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 200);
    ds.SetRecNo(250); // the cursor's own fetches reach the model as well
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(reset.count(), 0) << "fetching keeps the view's place";
    EXPECT_EQ(model.index(249, 1).data().toString(), QString("Satır 250"));
    ds.DisableControls();
    ds.FetchAll();
    ds.EnableControls();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST(FetchOnDemand, AViewFetchesOnlyWhatItShowsUntilItScrolls)
{
    ModelOver m(5000);
    CursorDataSet& ds = m.ds;
    QTableView view;
    view.setModel(&m.model);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.RecordCount(), 100);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GE(ds.RecordCount(), 200);
    EXPECT_LT(ds.RecordCount(), 5000);
}
