// TADQuery fetching on demand over a 10,000-row query on SQLite, on the embedded Firebird engine (driver
// "IB"), and on a stand-in for SQL Server through FreeTDS without MARS, which keeps one result at a time.

#include "ADConnection.h"
#include "ADQuery.h"
#include "FetchCases.h"
#include "FirebirdFixture.h"
#include "OdbcConnection.h"
#include "SqlDriver.h"
#include "SqliteConnection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 10000;
constexpr int kPacket = TDataSet::DefaultFetchPacketSize;

// A stand-in for SQL Server through FreeTDS without MARS (no SQL Server runs here): a SQLite database
// behind a connection that, like that driver, reads one result at a time. A statement that executes
// while another statement of the connection still has rows to read fails with FreeTDS's error, so any
// path that leaves a result half read when the next statement runs shows.
class OneResultStandIn : public db::SqlConnection {
public:
    explicit OneResultStandIn(const QString& File) : db::SqlConnection(std::make_shared<Core>())
    {
        core().Inner = std::make_unique<db::SqliteConnection>(File);
    }
    ~OneResultStandIn() override { close(); }

    void open() override
    {
        std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
        core().Inner->open();
        FCore->OneResultAtATime = true;
    }
    void close() noexcept override
    {
        std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
        FCore->endCursors(nullptr, false);
        FCore->releaseStatements();
        core().Inner->close();
    }
    QStringList primaryKeyColumns(const QString& table) override
    {
        std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
        FCore->beforeExecute(nullptr); // a catalog query is a statement too
        return core().Inner->primaryKeyColumns(table);
    }
    std::unique_ptr<db::SqlStatement> createStatement() override
    {
        return std::make_unique<Statement>(std::static_pointer_cast<Core>(FCore));
    }

protected:
    void doStartTransaction() override { core().Inner->startTransaction(); }
    void doCommit() override { core().Inner->commit(); }
    void doCommitRetaining() override { core().Inner->commitRetaining(); }
    void doRollback() override { core().Inner->rollback(); }

private:
    struct Core : db::ConnectionCore {
        std::unique_ptr<db::SqliteConnection> Inner;
        bool isOpen() const override { return Inner && Inner->isOpen(); }
    };
    Core& core() { return static_cast<Core&>(*FCore); }

    class Statement : public db::SqlStatement {
    public:
        explicit Statement(std::shared_ptr<Core> C) : db::SqlStatement(C), FStandIn(*C) {}
        ~Statement() override { detach(); }
        void prepare(const QString& sql) override
        {
            std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
            FInner = FStandIn.Inner->createStatement();
            FInner->prepare(sql);
            parseSql(sql);
        }
        bool hasOpenCursor() const override { return FInner && FInner->hasOpenCursor(); }
        bool fetch(QVariantList& row) override { return FInner && FInner->fetch(row); }
        void closeCursor() noexcept override
        {
            if (FInner)
                FInner->closeCursor();
        }

    protected:
        bool doExecute() override
        {
            std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
            for (db::SqlStatement* other : FCore->Statements)
                if (other != this && other->hasOpenCursor())
                    throw db::EOdbcError(QString(), {{QStringLiteral("HY000"), 0,
                                                      QStringLiteral("[FreeTDS][SQL Server]Connection is busy with "
                                                                     "results for another command")}});
            for (int i = 0; i < paramCount(); ++i)
                FInner->setParam(i, FParams[std::size_t(i)].Value, FParams[std::size_t(i)].Type);
            const bool rows = FInner->execute();
            FColumns = FInner->columns();
            FRowsAffected = FInner->rowsAffected();
            return rows;
        }
        void release() noexcept override { FInner.reset(); }

    private:
        Core& FStandIn;
        std::unique_ptr<db::SqlStatement> FInner;
    };
};

[[maybe_unused]] const bool standInRegistered = [] {
    db::RegisterAdDriver(QStringLiteral("SqlServerStandIn"), [](const TStringList& p) {
        return std::make_unique<OneResultStandIn>(p.Values(QStringLiteral("Database")));
    });
    return true;
}();

// The drivers the cases run on; each table T (ID 1..10000 primary key, AD) is made once per program.
enum class Driver { Sqlite, Firebird, OneResult };

QString driverName(Driver d)
{
    switch (d) {
    case Driver::Sqlite: return QStringLiteral("SQLite");
    case Driver::Firebird: return QStringLiteral("IB");
    case Driver::OneResult: return QStringLiteral("SqlServerStandIn");
    }
    return {};
}

class ADQueryFetch : public ::testing::TestWithParam<Driver> {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        TADConnection sqlite;
        sqlite.Params().SetText(QStringLiteral("DriverID=SQLite\nDatabase=") + dir->file("fetch.db"));
        sqlite.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))"));
        sqlite.ExecSQL(QStringLiteral("WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C WHERE I < %1) "
                                      "INSERT INTO T SELECT I, 'Kayıt ' || I FROM C")
                           .arg(kRows));
        testing_support::createFirebirdDatabase(
            dir->file("fetch.fdb"), {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))")});
        TADConnection fb;
        fb.Params().SetText(QStringLiteral("DriverID=IB\nUser_Name=SYSDBA\nDatabase=") + dir->file("fetch.fdb"));
        fb.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                  "INSERT INTO T VALUES (:I, 'Kayıt ' || :I); I = I + 1; END END")
                       .arg(kRows));
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        const Driver d = GetParam();
        conn.Params().SetText(QStringLiteral("DriverID=%1\nUser_Name=SYSDBA\nDatabase=%2")
                                  .arg(driverName(d), dir->file(d == Driver::Firebird ? "fetch.fdb" : "fetch.db")));
        conn.Open();
        // The first open learns T's primary key with a catalog query: on a connection that keeps one result
        // at a time that statement reads the query's result whole. The connection keeps the key.
        auto first = query();
        first->Open();
        if (d == Driver::OneResult)
            EXPECT_EQ(first->RecordCount(), kRows);
    }

    std::unique_ptr<TADQuery> query(const QString& sql = QStringLiteral("SELECT ID, AD FROM T ORDER BY ID"))
    {
        auto q = std::make_unique<TADQuery>();
        q->SetConnection(&conn);
        q->SQL().SetText(sql);
        return q;
    }
    static int id(TDataSet& q) { return q.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    static std::unique_ptr<testing_support::TempDir> dir;
    TADConnection conn;
};

std::unique_ptr<testing_support::TempDir> ADQueryFetch::dir;

} // namespace

TEST_P(ADQueryFetch, OperationsFetchWhatTheyNeed)
{
    using Case = testing_support::FetchCase<TADQuery>;
    const std::vector<Case> cases = {
        {"open", [](TADQuery&) {}, kPacket, 1},
        {"Next across a packet boundary", [](TADQuery& q) { q.MoveBy(kPacket - 1); q.Next(); }, 2 * kPacket, kPacket + 1},
        {"Last", [](TADQuery& q) { q.Last(); }, kRows, kRows},
        {"FetchAll", [](TADQuery& q) { q.FetchAll(); }, kRows, 1},
        {"Locate of a row not yet fetched", [](TADQuery& q) { EXPECT_TRUE(q.Locate("ID", 3000)); }, -1, 3000},
        {"a filter", [](TADQuery& q) { q.SetFilter("ID < 1000"); q.SetFiltered(true); q.Last(); }, 999, 999},
        {"Refresh", [](TADQuery& q) { q.SetRecNo(300); q.Refresh(); }, kRows, 300},
        {"an index", [](TADQuery& q) {
             q.Indexes().push_back({"DESC", "ID", soDescending, true});
             q.SetIndexName("DESC");
         }, kRows, 1},
    };
    testing_support::expectFetchCases<TADQuery>(cases, [this] {
        auto q = query();
        q->Open();
        return q;
    }, kPacket, kRows);
}

TEST_P(ADQueryFetch, RowsetSizeAndFetchModeChooseThePacket)
{
    auto q = query();
    q->FetchOptions().RowsetSize = 50;
    q->Open();
    EXPECT_EQ(q->RecordCount(), 50);
    q->Close();
    q->FetchOptions().Mode = fmAll; // what a unidirectional query of the library asks for
    q->FetchOptions().Unidirectional = true;
    q->Open();
    EXPECT_EQ(q->RecordCount(), kRows);
    EXPECT_FALSE(q->canFetchMore());
}

TEST_P(ADQueryFetch, CommitAndRollbackWithTheCursorOpenKeepTheQueryWhole)
{
    for (const bool commit : {true, false}) {
        conn.StartTransaction();
        auto q = query();
        q->Open();
        q->SetRecNo(10);
        if (commit)
            conn.Commit();
        else
            conn.Rollback();
        EXPECT_TRUE(q->Active());
        EXPECT_EQ(q->RecordCount(), kRows) << commit;
        EXPECT_EQ(id(*q), 10);
        q->Last();
        EXPECT_EQ(q->FieldByName("AD")->AsString(), QString("Kayıt 10000"));
    }
}

TEST_P(ADQueryFetch, AnotherStatementRunsWhileACursorIsOpen)
{
    auto first = query();
    first->Open();
    auto second = query(QStringLiteral("SELECT ID, AD FROM T WHERE ID > 5000 ORDER BY ID"));
    second->Open();
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), kRows);
    // A connection that keeps one result at a time read each open cursor to its end first; the others
    // still fetch on demand.
    const bool oneResult = GetParam() == Driver::OneResult;
    EXPECT_EQ(first->RecordCount(), oneResult ? kRows : kPacket);
    EXPECT_EQ(second->RecordCount(), oneResult ? kRows - 5000 : kPacket);
    first->Last();
    second->Last();
    EXPECT_EQ(id(*first), kRows);
    EXPECT_EQ(second->RecordCount(), kRows - 5000);
    EXPECT_EQ(second->FieldByName("AD")->AsString(), QString("Kayıt 10000"));
}

TEST_P(ADQueryFetch, WritingBackARecordKeepsTheRestOfTheCursor)
{
    auto q = query();
    q->Open();
    q->SetRecNo(5);
    q->Edit();
    q->FieldByName("AD")->SetAsString("Değişti");
    q->Post();
    q->Last();
    EXPECT_EQ(q->RecordCount(), kRows);
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT AD FROM T WHERE ID = 5")).toString(), QString("Değişti"));
    conn.ExecSQL(QStringLiteral("UPDATE T SET AD = 'Kayıt 5' WHERE ID = 5"));
}

TEST_P(ADQueryFetch, CloseAndFreeMidFetchReleaseTheCursor)
{
    auto q = query();
    q->Open();
    q->Close();
    q->Open();
    q->Next();
    q.reset();
    // Nothing is left that the end of a transaction would have to read.
    conn.StartTransaction();
    conn.Commit();
    if (GetParam() != Driver::Sqlite)
        return;
    // A released SQLite cursor holds no lock: another connection can write at once.
    auto open = query();
    open->Open();
    open->Close();
    TADConnection writer;
    writer.Params().SetText(QStringLiteral("DriverID=SQLite\nBusyTimeout=0\nDatabase=") + dir->file("fetch.db"));
    EXPECT_NO_THROW(writer.ExecSQL(QStringLiteral("UPDATE T SET AD = AD WHERE ID = 1")));
    open->Open();
    EXPECT_THROW(writer.ExecSQL(QStringLiteral("UPDATE T SET AD = AD WHERE ID = 1")), EDatabaseError)
        << "an open cursor holds its lock (the check above means something)";
}

INSTANTIATE_TEST_SUITE_P(Drivers, ADQueryFetch, ::testing::Values(Driver::Sqlite, Driver::Firebird, Driver::OneResult),
                         [](const ::testing::TestParamInfo<Driver>& info) { return driverName(info.param).toStdString(); });
