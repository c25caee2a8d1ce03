// The data grid over a 10,000-row Firebird query in a real (offscreen) window: the first screen comes from
// the first packet, scrolling to the end pulls the next one, Ctrl+End fetches everything and goes there.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 10000;
constexpr int kPacket = TDataSet::DefaultFetchPacketSize;

class GridFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        testing_support::createFirebirdDatabase(
            file(), {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))")});
        testing_support::FirebirdConnection c(file());
        TIBSQL q;
        q.SetDatabase(c.database.get());
        q.SetTransaction(c.transaction.get());
        q.SetParamCheck(false);
        q.SQL().SetText(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO T VALUES (:I, 'Kayıt ' || :I); I = I + 1; END END")
                            .arg(kRows));
        q.ExecQuery();
        c.transaction->Commit();
    }
    static void TearDownTestSuite() { dir.reset(); }
    static QString file() { return dir->file(QStringLiteral("grid.fdb")); }

    void SetUp() override
    {
        query.SetDatabase(conn.database.get());
        query.SetTransaction(conn.transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT ID, AD FROM T ORDER BY ID"));
        source.SetDataSet(&query);
        auto* layout = new QVBoxLayout(&form);
        grid = new TQORXDBGrid(&form);
        layout->addWidget(grid);
        grid->SetReadOnly(true);
        grid->SetDataSource(&source);
        grid->Loaded();
        form.resize(700, 500);
        query.Open();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    int shownRows() const { return grid->model()->rowCount(); }
    int id() { return query.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    static std::unique_ptr<testing_support::TempDir> dir;
    testing_support::FirebirdConnection conn{file()};
    TIBQuery query;
    TDataSource source;
    TForm form;
    TQORXDBGrid* grid = nullptr;
};

std::unique_ptr<testing_support::TempDir> GridFetch::dir;

} // namespace

TEST_F(GridFetch, TheFirstScreenComesWithoutFetchingEverything)
{
    EXPECT_EQ(query.RecordCount(), kPacket);
    EXPECT_EQ(shownRows(), kPacket);
    EXPECT_GT(grid->rowAt(grid->viewport()->height() - 2), 10) << "a screenful of rows is shown";
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QString("Kayıt 1"));
}

TEST_F(GridFetch, ScrollingToTheEndPullsTheNextPacket)
{
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(query.RecordCount(), 2 * kPacket);
    EXPECT_EQ(shownRows(), 2 * kPacket);
    EXPECT_EQ(id(), 1) << "scrolling does not move the cursor";
    // Walking down with the keys reaches the rows of the next packets as well.
    for (int i = 0; i < 3 * kPacket; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(id(), 3 * kPacket + 1);
    EXPECT_LT(query.RecordCount(), kRows);
}

TEST_F(GridFetch, CtrlEndReachesTheLastRow)
{
    grid->SetSelectedIndex(0);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query.RecordCount(), kRows);
    EXPECT_EQ(shownRows(), kRows);
    EXPECT_EQ(id(), kRows);
    EXPECT_EQ(grid->currentIndex().row(), kRows - 1);
    EXPECT_TRUE(query.Eof() || query.RecNo() == kRows);
}
