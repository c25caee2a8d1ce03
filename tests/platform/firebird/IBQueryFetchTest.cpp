// TIBQuery fetching on demand over a 10,000-row query on the embedded engine: packets, the operations that
// read the rest, transactions that end with the cursor open, and a cursor released mid-fetch.

#include "FetchCases.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <QDateTime>
#include <future>
#include <gtest/gtest.h>

using testing_support::FirebirdConnection;

namespace {

constexpr int kRows = 10000;
constexpr int kPacket = TDataSet::DefaultFetchPacketSize;

class IBQueryFetch : public ::testing::Test {
protected:
    // One database for the whole program: T (ID 1..10000, AD, TS, N, NOTU text blob).
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        testing_support::createFirebirdDatabase(
            file(), {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40), TS TIMESTAMP, "
                                    "N NUMERIC(15,2), NOTU BLOB SUB_TYPE TEXT)")});
        FirebirdConnection c(file());
        TIBSQL q;
        q.SetDatabase(c.database.get());
        q.SetTransaction(c.transaction.get());
        q.SetParamCheck(false); // :I is the block's own variable
        q.SQL().SetText(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO T VALUES (:I, 'Kayıt ' || :I, DATEADD(:I MINUTE TO TIMESTAMP "
                                       "'2024-01-01 08:00:00'), :I / 4.00, IIF(MOD(:I, 1000) = 0, 'Şerh ' || :I, NULL)); "
                                       "I = I + 1; END END")
                            .arg(kRows));
        q.ExecQuery();
        c.transaction->Commit();
    }
    static void TearDownTestSuite() { dir.reset(); }
    static QString file() { return dir->file(QStringLiteral("fetch.fdb")); }

    std::unique_ptr<TIBQuery> query(const QString& sql = QStringLiteral("SELECT * FROM T ORDER BY ID"))
    {
        auto q = std::make_unique<TIBQuery>();
        q->SetDatabase(conn.database.get());
        q->SetTransaction(conn.transaction.get());
        q->SQL().SetText(sql);
        return q;
    }
    int id(TDataSet& q) { return q.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    // Statements of this attachment that the server holds running or stalled (a cursor not yet closed), read in a
    // transaction of its own (the monitoring tables keep one snapshot per transaction).
    int openStatements()
    {
        TIBTransaction t;
        t.SetDefaultDatabase(conn.database.get());
        t.StartTransaction();
        TIBSQL q;
        q.SetDatabase(conn.database.get());
        q.SetTransaction(&t);
        q.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                       "AND MON$STATE <> 0 AND MON$SQL_TEXT NOT CONTAINING 'MON$STATEMENTS'"));
        q.ExecQuery();
        const int n = q.Fields(0).AsInteger();
        q.Close();
        t.Commit();
        return n;
    }

    static std::unique_ptr<testing_support::TempDir> dir;
    FirebirdConnection conn{file()};
};

std::unique_ptr<testing_support::TempDir> IBQueryFetch::dir;

} // namespace

TEST_F(IBQueryFetch, OperationsFetchWhatTheyNeed)
{
    using Case = testing_support::FetchCase<TIBQuery>;
    const std::vector<Case> cases = {
        {"open", [](TIBQuery& q) { EXPECT_FALSE(q.Eof()); }, kPacket, 1},
        {"Next across a packet boundary", [](TIBQuery& q) { q.MoveBy(kPacket - 1); q.Next(); }, 2 * kPacket, kPacket + 1},
        {"Last", [](TIBQuery& q) { q.Last(); EXPECT_TRUE(q.Eof()); }, kRows, kRows},
        {"FetchAll", [](TIBQuery& q) { q.FetchAll(); EXPECT_FALSE(q.Eof()); }, kRows, 1},
        {"Locate of a row not yet fetched", [](TIBQuery& q) { EXPECT_TRUE(q.Locate("ID", 5000)); }, -1, 5000},
        {"Lookup", [](TIBQuery& q) { EXPECT_EQ(q.Lookup("ID", 4000, "AD").toString(), QString("Kayıt 4000")); }, -1, 1},
        {"Locate that finds nothing", [](TIBQuery& q) { EXPECT_FALSE(q.Locate("ID", -1)); }, kRows, 1},
        {"walk to the end", [](TIBQuery& q) {
             int walked = 0;
             for (; !q.Eof(); q.Next())
                 ++walked;
             EXPECT_EQ(walked, kRows) << "Eof comes only after the cursor's last row";
         }, kRows, kRows},
        {"SetRecNo", [](TIBQuery& q) { q.SetRecNo(1000); }, -1, 1000},
        {"Refresh", [](TIBQuery& q) { q.SetRecNo(77); q.Refresh(); }, kRows, 77},
    };
    testing_support::expectFetchCases<TIBQuery>(cases, [this] {
        auto q = query();
        q->Open();
        return q;
    }, kPacket, kRows);
}

TEST_F(IBQueryFetch, ValuesOfEveryKindSurviveThePackedRows)
{
    auto q = query();
    q->Open();
    ASSERT_TRUE(q->Locate("ID", 3000));
    EXPECT_EQ(q->FieldByName("TS")->Value().toDateTime(), QDateTime(QDate(2024, 1, 3), QTime(10, 0)));
    EXPECT_EQ(q->FieldByName("NOTU")->AsString(), QString("Şerh 3000"));
    q->Next();
    EXPECT_EQ(q->FieldByName("N")->AsString(), QString("750,25"));
    EXPECT_TRUE(q->FieldByName("NOTU")->IsNull());
}

TEST_F(IBQueryFetch, AFilterLooksAtEveryRow)
{
    auto q = query();
    q->SetFilter(QStringLiteral("ID > 9990"));
    q->SetFiltered(true);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 10);
    EXPECT_EQ(id(*q), 9991);
    q->SetFiltered(false);
    EXPECT_EQ(q->RecordCount(), kRows);
}

TEST_F(IBQueryFetch, CommitAndRollbackWithTheCursorOpenKeepTheDatasetWhole)
{
    for (const bool commit : {true, false}) {
        auto q = query();
        q->Open();
        q->SetRecNo(10);
        if (commit)
            conn.transaction->Commit();
        else
            conn.transaction->Rollback();
        EXPECT_TRUE(q->Active());
        EXPECT_EQ(q->RecordCount(), kRows) << commit;
        EXPECT_EQ(id(*q), 10);
        q->Last();
        EXPECT_EQ(id(*q), kRows);
        EXPECT_EQ(q->FieldByName("AD")->AsString(), QString("Kayıt 10000"));
        conn.transaction->StartTransaction();
    }
}

TEST_F(IBQueryFetch, CommitRetainingKeepsTheCursorOpen)
{
    auto q = query();
    q->Open();
    conn.transaction->CommitRetaining();
    EXPECT_EQ(q->RecordCount(), kPacket);
    q->Last();
    EXPECT_EQ(q->RecordCount(), kRows);
}

TEST_F(IBQueryFetch, CloseAndFreeMidFetchReleaseTheCursor)
{
    const int before = openStatements();
    auto q = query();
    q->Open();
    EXPECT_EQ(openStatements(), before + 1);
    q->Close();
    EXPECT_EQ(openStatements(), before);
    q->Open();
    q->Next();
    EXPECT_EQ(openStatements(), before + 1);
    q.reset();
    EXPECT_EQ(openStatements(), before);
    conn.transaction->Commit(); // nothing left that would want to read the rest
}

TEST_F(IBQueryFetch, AnotherThreadUsesTheConnectionBetweenFetches)
{
    auto q = query();
    q->Open();
    q->MoveBy(kPacket + 5);
    auto other = std::async(std::launch::async, [this] {
        db::FirebirdGuard guard(*conn.database);
        TIBSQL s;
        s.SetDatabase(conn.database.get());
        s.SetTransaction(conn.transaction.get());
        s.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM T"));
        s.ExecQuery();
        return s.Fields(0).AsInteger();
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the open dataset holds the connection's guard";
    EXPECT_EQ(other.get(), kRows);
    q->Last();
    EXPECT_EQ(q->RecordCount(), kRows);
}

TEST_F(IBQueryFetch, ClosingTheDatabaseReadsTheRestFirst)
{
    auto q = query();
    q->Open();
    conn.database->Close();
    EXPECT_EQ(q->RecordCount(), kRows);
    EXPECT_TRUE(q->Active());
}
