#include "ADConnection.h"
#include "ADQuery.h"
#include "FirebirdFixture.h"
#include "FirebirdSqlConnection.h"
#include "SqlDriver.h"
#include "TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <thread>

using testing_support::TempDir;

namespace {

std::unique_ptr<TADConnection> sqliteConnection(const QString& file)
{
    auto c = std::make_unique<TADConnection>();
    c->SetDriverName("SQLite");
    c->Params().SetValue("Database", file);
    return c;
}

std::unique_ptr<TADConnection> firebirdConnection(const QString& file)
{
    auto c = std::make_unique<TADConnection>();
    c->Params().SetText("DriverID=IB\nDatabase=" + file + "\nUser_Name=SYSDBA\nPassword=masterkey");
    return c;
}

// A query on the connection with the text.
std::unique_ptr<TADQuery> query(TADConnection& c, const QString& sql)
{
    auto q = std::make_unique<TADQuery>();
    q->SetConnection(&c);
    q->SQL().SetText(sql);
    return q;
}

class SqliteQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = sqliteConnection(dir.file("q.db"));
        conn->ExecSQL("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME VARCHAR(20) UNIQUE, QTY INTEGER)");
        conn->ExecSQL("INSERT INTO T (NAME, QTY) VALUES ('a', 1), ('b', 2), ('c', 3)");
    }
    QVariant scalar(const QString& sql) { return conn->ExecSQLScalar(sql); }

    TempDir dir;
    std::unique_ptr<TADConnection> conn;
};

} // namespace

TEST(ADConnection, SqlServerConnectionStringIsGeneratedTextWithQuotedValues)
{
    TStringList p;
    p.SetText("Database=master\nServer=host\\SQLEXPRESS\nUser_Name=sa\nPassword=p;w}d\nOSAuthent=No\nDriverID=MSSQL");
    EXPECT_EQ(db::adOdbcConnectionString(p),
              QString("DRIVER={FreeTDS};SERVER=host\\SQLEXPRESS;DATABASE=master;UID=sa;PWD={p;w}d};"
                      "TDS_Version=7.4;ClientCharset=UTF-8"));
    p.SetValue("OSAuthent", "Yes");
    EXPECT_EQ(db::adOdbcConnectionString(p),
              QString("DRIVER={FreeTDS};SERVER=host\\SQLEXPRESS;DATABASE=master;Trusted_Connection=Yes;"
                      "TDS_Version=7.4;ClientCharset=UTF-8"));
    // The server as "host\instance" or "host,port"; the system's login of a domain account ("DOMAIN\user")
    // passes the user and password (NTLM), any other system login only Trusted_Connection (Kerberos).
    struct Case {
        QString server, user, osAuthent, expected;
    };
    const Case cases[] = {
        {"srv\\SQLEXPRESS", "yedek", "No", "SERVER=srv\\SQLEXPRESS;DATABASE=master;UID=yedek;PWD=pw;"},
        {"10.0.0.5,1433", "yedek", "No", "SERVER=10.0.0.5,1433;DATABASE=master;UID=yedek;PWD=pw;"},
        {"srv\\SQLEXPRESS", "CORP\\yedek", "Yes", "SERVER=srv\\SQLEXPRESS;DATABASE=master;UID=CORP\\yedek;PWD=pw;"},
        {"srv\\SQLEXPRESS", "yedek", "Yes", "SERVER=srv\\SQLEXPRESS;DATABASE=master;Trusted_Connection=Yes;"},
        {"srv\\SQLEXPRESS", "", "Yes", "SERVER=srv\\SQLEXPRESS;DATABASE=master;Trusted_Connection=Yes;"},
    };
    for (const Case& c : cases) {
        TStringList lines;
        lines.SetText("Database=master\nServer=" + c.server + "\nUser_Name=" + c.user + "\nPassword=pw\nOSAuthent=" +
                      c.osAuthent + "\nDriverID=MSSQL");
        EXPECT_EQ(db::adOdbcConnectionString(lines),
                  "DRIVER={FreeTDS};" + c.expected + "TDS_Version=7.4;ClientCharset=UTF-8")
            << c.server.toStdString() << " " << c.user.toStdString() << " " << c.osAuthent.toStdString();
    }
    // A value that could end its attribute early is refused rather than passed on.
    p.SetValue("OSAuthent", "No");
    p.SetValue("Password", "x};DRIVER={Other");
    EXPECT_THROW(db::adOdbcConnectionString(p), EInvalidArgument);
}

TEST(ADConnection, OdbcAttributesOfOtherSourcesAreQuotedAndNamesChecked)
{
    TStringList p;
    p.SetText("DriverID=ODBC\nODBCDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=3306\nUser_Name=root\n"
              "Password=a;b\nODBCAdvanced=CHARSET=utf8mb4;NO_PROMPT=1");
    EXPECT_EQ(db::adOdbcConnectionString(p),
              QString("DRIVER={MariaDB Unicode};Server=127.0.0.1;Port=3306;UID=root;PWD={a;b};CHARSET=utf8mb4;NO_PROMPT=1"));
    p.SetValue("ODBCAdvanced", "PWD}=x");
    EXPECT_THROW(db::adOdbcConnectionString(p), EInvalidArgument);
}

TEST(ADConnection, UnknownDriverAndFailedConnectLeaveItClosed)
{
    TempDir dir;
    TADConnection c;
    c.SetDriverName("Nope");
    EXPECT_THROW(c.Open(), EDatabaseError);
    EXPECT_FALSE(c.Connected());
    c.Params().SetText("DriverID=IB\nDatabase=" + dir.file("missing.fdb"));
    try {
        c.Open();
        FAIL() << "connected to a missing file";
    } catch (const EDatabaseError& e) { // the driver's error is a database error
        EXPECT_TRUE(e.Message().contains("missing.fdb")) << e.Message().toStdString();
    }
    EXPECT_FALSE(c.Connected());
}

TEST_F(SqliteQuery, OpensWithParametersAndDescribesTheTable)
{
    auto q = query(*conn, "SELECT ID, NAME, QTY, QTY * 2 AS TWICE FROM T WHERE QTY >= :MIN ORDER BY ID");
    ASSERT_EQ(q->Params().Count(), 1);
    q->ParamByName("MIN").SetAsInteger(2);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("b"));
    EXPECT_EQ(q->FieldByName("TWICE")->AsInteger(), 4);
    EXPECT_EQ(q->FieldByName("NAME")->Origin(), QString("T.NAME"));
    EXPECT_TRUE(q->FieldByName("ID")->ProviderFlags().testFlag(pfInKey));
    EXPECT_FALSE(q->FieldByName("NAME")->ProviderFlags().testFlag(pfInKey));
    EXPECT_TRUE(q->FieldByName("TWICE")->Origin().isEmpty());

    // A changed text closes the query and keeps the value of a parameter that stays.
    q->SQL().SetText("SELECT NAME FROM T WHERE QTY >= :MIN AND NAME <> :SKIP");
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->ParamByName("MIN").AsInteger(), 2);
    q->ParamByName("SKIP").SetAsString("c");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(SqliteQuery, PostsAndDeletesAreWrittenBackByKeyAndGeneratedKeysComeBack)
{
    auto q = query(*conn, "SELECT * FROM T ORDER BY ID");
    q->Open();
    q->Append();
    q->FieldByName("NAME")->SetAsString("d");
    q->FieldByName("QTY")->SetAsInteger(4);
    q->Post();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 4) << "the generated key is written back";
    EXPECT_EQ(scalar("SELECT QTY FROM T WHERE ID = 4").toInt(), 4);

    q->Locate("NAME", "b");
    q->Edit();
    q->FieldByName("QTY")->SetAsInteger(20);
    q->Post();
    EXPECT_EQ(scalar("SELECT QTY FROM T WHERE NAME = 'b'").toInt(), 20);

    q->Locate("NAME", "a");
    q->Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 3);
    EXPECT_EQ(q->RecordCount(), 3);

    // The record vanished underneath: the update finds nothing and says so; the edit stays.
    conn->ExecSQL("DELETE FROM T WHERE NAME = 'c'");
    q->Locate("NAME", "c");
    q->Edit();
    q->FieldByName("QTY")->SetAsInteger(30);
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_EQ(q->State(), dsEdit);
    q->Cancel();
}

TEST_F(SqliteQuery, RowsPostedOneAfterAnotherKeepGoingThroughFailuresSchemaChangesAndReconnects)
{
    auto q = query(*conn, "SELECT * FROM T ORDER BY ID");
    q->Open();
    auto post = [&](const QString& name, int qty) {
        q->Append();
        q->FieldByName("NAME")->SetAsString(name);
        q->FieldByName("QTY")->SetAsInteger(qty);
        q->Post();
    };
    post("d", 4);
    post("e", 5);
    EXPECT_THROW(post("d", 9), EDatabaseError); // a duplicate name
    q->Cancel();
    post("f", 6);
    conn->ExecSQL("ALTER TABLE T ADD COLUMN NOTE VARCHAR(10)");
    post("g", 7);
    q->Close();
    conn->Close();
    conn->Open();
    q->Open();
    post("h", 8);
    q->Append(); // a row of another shape: no quantity
    q->FieldByName("NAME")->SetAsString("i");
    q->Post();
    post("j", 10);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(NAME || COALESCE(QTY, '-'), ',') FROM (SELECT NAME, QTY FROM T ORDER BY ID)")
                  .toString(),
              QString("a1,b2,c3,d4,e5,f6,g7,h8,i-,j10"));
}

TEST_F(SqliteQuery, CachedUpdatesAreWrittenByApplyUpdatesAndErrorsGoToTheHandlers)
{
    auto q = query(*conn, "SELECT * FROM T ORDER BY ID");
    q->SetCachedUpdates(true);
    q->Open();
    q->Locate("NAME", "a");
    q->Edit();
    q->FieldByName("QTY")->SetAsInteger(10);
    q->Post();
    q->Append();
    q->FieldByName("NAME")->SetAsString("b"); // violates UNIQUE
    q->Post();
    q->Locate("NAME", "c");
    q->Delete();
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(scalar("SELECT QTY FROM T WHERE NAME = 'a'").toInt(), 1) << "nothing written before ApplyUpdates";

    QStringList seen;
    q->OnUpdateError = [&](TDataSet*, Exception& e, TADUpdateRequest r, TADErrorAction& a) {
        seen << QString::number(r) + ":" + e.Message();
        EXPECT_EQ(a, eaDefault);
    };
    EXPECT_EQ(q->ApplyUpdates(-1), 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("0:")) << "the insert failed";
    EXPECT_TRUE(seen[0].contains("UNIQUE")) << seen[0].toStdString();
    EXPECT_EQ(scalar("SELECT QTY FROM T WHERE NAME = 'a'").toInt(), 10);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE NAME = 'c'").toInt(), 0) << "the delete after the failure ran";

    // Reconcile hands the failed change over; raCorrect lets the next ApplyUpdates try it again.
    int reconciled = 0;
    q->OnReconcileError = [&](TDataSet*, Exception&, TADDatSRowState kind, TADDAptReconcileAction& action) {
        ++reconciled;
        EXPECT_EQ(kind, rsInserted);
        EXPECT_EQ(action, raSkip);
        action = raCorrect;
    };
    EXPECT_TRUE(q->Reconcile());
    EXPECT_EQ(reconciled, 1);
    EXPECT_EQ(q->ApplyUpdates(0), 1) << "only the failed change is written again";
    EXPECT_EQ(seen.size(), 2);

    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(SqliteQuery, CancelUpdatesReloadsTheRowsWithoutEvents)
{
    auto q = query(*conn, "SELECT * FROM T ORDER BY ID");
    q->SetCachedUpdates(true);
    q->Open();
    int refreshes = 0;
    q->BeforeRefresh = [&](TDataSet*) { ++refreshes; };
    q->AfterRefresh = [&](TDataSet*) { ++refreshes; };
    q->Locate("NAME", "b");
    q->Delete();
    q->Edit();
    q->FieldByName("QTY")->SetAsInteger(99);
    EXPECT_EQ(q->RecordCount(), 2);
    q->CancelUpdates();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
    ASSERT_TRUE(q->Locate("NAME", "c"));
    EXPECT_EQ(q->FieldByName("QTY")->AsInteger(), 3);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(SqliteQuery, SelectedIndexOrdersTheRowsAlsoAfterReopening)
{
    auto q = query(*conn, "SELECT * FROM T");
    q->Open();
    q->Indexes().push_back({"BYQTY", "QTY", soDescending, true});
    q->SetIndexName("BYQTY");
    q->First();
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("c"));
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("c"));
    q->Last();
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("a"));
    EXPECT_THROW(q->SetIndexName("NOSUCH"), EDatabaseError);
}

TEST_F(SqliteQuery, ExecSqlCountsRowsAndExecuteErrorsCanBeRetried)
{
    auto q = query(*conn, "UPDATE T SET QTY = QTY + :D WHERE QTY > 1");
    int before = 0, after = 0;
    q->BeforeExecute = [&](TDataSet*) { ++before; };
    q->AfterExecute = [&](TDataSet*) { ++after; };
    q->ParamByName("D").SetAsInteger(10);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // The handler mends the cause and asks for another try.
    auto bad = query(*conn, "INSERT INTO U (X) VALUES (1)");
    int calls = 0;
    bad->OnExecuteError = [&](TADQuery*, int times, int, Exception& e, TADErrorAction& action) {
        ++calls;
        EXPECT_EQ(times, calls);
        EXPECT_TRUE(e.Message().contains("no such table: U")) << e.Message().toStdString();
        conn->ExecSQL("CREATE TABLE U (X INTEGER)");
        action = eaRetry;
    };
    bad->ExecSQL();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM U").toInt(), 1);

    // Without a handler the driver's error is raised as it is.
    auto worse = query(*conn, "SELECT * FROM NOSUCH");
    EXPECT_THROW(worse->Open(), db::ESqliteError);
    EXPECT_FALSE(worse->Active());
}

TEST_F(SqliteQuery, GuardKeepsUnitsOfWorkOfTwoThreadsApart)
{
    std::atomic<int> failures{0};
    auto unit = [&](int base) {
        for (int i = 0; i < 20; ++i) {
            try {
                db::ADConnectionGuard guard(*conn);
                conn->StartTransaction();
                conn->ExecSQL("INSERT INTO T (NAME, QTY) VALUES (:N, :Q)", {QString("t%1").arg(base + i), base + i});
                std::this_thread::yield();
                conn->Commit();
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        }
    };
    std::thread a(unit, 100), b(unit, 200);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 43);
}

TEST(OdbcSqlite3SourceThroughTADQuery, OpensFetchesBindsWritesBackAndReportsErrors)
{
    TempDir dir;
    TADConnection c;
    c.Params().SetText("DriverID=ODBC\nODBCDriver=SQLite3\nDatabase=" + dir.file("o.db"));
    c.ExecSQL("CREATE TABLE P (ID INTEGER PRIMARY KEY, NAME VARCHAR(30), PRICE DOUBLE, DAY DATE)");
    auto ins = query(c, "INSERT INTO P (ID, NAME, PRICE, DAY) VALUES (:ID, :NAME, :PRICE, :DAY)");
    for (int i = 1; i <= 3; ++i) {
        ins->ParamByName("ID").SetAsInteger(i);
        ins->ParamByName("NAME").SetAsString(QStringLiteral("Ürün %1").arg(i));
        ins->ParamByName("PRICE").SetAsFloat(i * 1.5);
        ins->ParamByName("DAY").SetValue(QDate(2024, 1, i));
        ins->ExecSQL();
        EXPECT_EQ(ins->RowsAffected(), 1);
    }
    auto q = query(c, "SELECT ID, NAME, PRICE, DAY FROM P WHERE PRICE > :P ORDER BY ID");
    q->ParamByName("P").SetAsFloat(2);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("Ürün 2"));
    EXPECT_DOUBLE_EQ(q->FieldByName("PRICE")->AsFloat(), 3.0);
    EXPECT_EQ(q->FieldByName("DAY")->AsDateTime(), EncodeDate(2024, 1, 2));
    EXPECT_TRUE(q->FieldByName("ID")->ProviderFlags().testFlag(pfInKey)) << "the driver's catalog names the key";
    q->Edit();
    q->FieldByName("NAME")->SetAsString("İkinci");
    q->Post();
    EXPECT_EQ(c.ExecSQLScalar("SELECT NAME FROM P WHERE ID = 2").toString(), QString("İkinci"));

    auto bad = query(c, "SELECT * FROM NOSUCH");
    try {
        bad->Open();
        FAIL() << "no error";
    } catch (const db::EOdbcError& e) {
        EXPECT_EQ(e.Message(), QString("[SQLite]no such table: NOSUCH (1)"));
    }
}

class FirebirdAdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {"CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, NAME VARCHAR(20), "
                   "TS TIMESTAMP)"});
        conn = firebirdConnection(path);
        other = firebirdConnection(path);
    }
    int count() { return other->ExecSQLScalar("SELECT COUNT(*) FROM T").toInt(); }

    TempDir dir;
    QString path = dir.file("ad.fdb");
    std::unique_ptr<TADConnection> conn, other;
};

TEST_F(FirebirdAdTest, StatementsCommitByThemselvesUnlessATransactionIsStarted)
{
    conn->ExecSQL("INSERT INTO T (NAME) VALUES (:N)", {QString("ğüş")});
    EXPECT_EQ(count(), 1) << "committed by itself";
    EXPECT_FALSE(conn->InTransaction());

    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO T (NAME) VALUES ('x')");
    conn->CommitRetaining();
    EXPECT_TRUE(conn->InTransaction());
    EXPECT_EQ(count(), 2);
    conn->ExecSQL("INSERT INTO T (NAME) VALUES ('y')");
    conn->Rollback();
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(count(), 2);
    EXPECT_THROW(conn->Commit(), EDatabaseError);

    EXPECT_EQ(conn->ExecSQLScalar("SELECT NAME FROM T WHERE ID = 1").toString(), QString("ğüş"));
    // A final ";" is dropped; PSQL keeps its variables.
    EXPECT_FALSE(conn->ExecSQLScalar("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE;")
                     .toString()
                     .isEmpty());
    auto block = query(*conn, "EXECUTE BLOCK AS DECLARE VARIABLE X INTEGER; BEGIN "
                              "SELECT COUNT(*) FROM T INTO :X; INSERT INTO T (NAME) VALUES (:X); END;");
    EXPECT_EQ(block->Params().Count(), 0);
    block->ExecSQL();
    EXPECT_EQ(count(), 3);
}

TEST_F(FirebirdAdTest, QueryWritesBackByKeyAndGeneratedKeysComeBackThroughReturning)
{
    auto q = query(*conn, "SELECT ID, NAME FROM T ORDER BY ID");
    q->Open();
    EXPECT_TRUE(q->FieldByName("ID")->ProviderFlags().testFlag(pfInKey));
    q->Append();
    q->FieldByName("NAME")->SetAsString("new");
    q->Post();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 1) << "written back through RETURNING";
    q->Edit();
    q->FieldByName("NAME")->SetAsString("renamed");
    q->Post();
    EXPECT_EQ(other->ExecSQLScalar("SELECT NAME FROM T WHERE ID = 1").toString(), QString("renamed"));
    q->Delete();
    EXPECT_EQ(count(), 0);
}

// A refresh whose fetch fails (a row divides by zero) raises and keeps the rows and the current record.
TEST_F(FirebirdAdTest, RefreshThatFailsWhileFetchingKeepsTheRows)
{
    for (const int id : {1, 2, 4})
        conn->ExecSQL("INSERT INTO T (ID, NAME) VALUES (:I, :N)", {id, QString("ad %1").arg(id)});
    auto q = query(*conn, "SELECT ID, NAME, 12 / (ID - 3) AS ORAN FROM T ORDER BY ID");
    q->Open();
    ASSERT_TRUE(q->Locate("ID", 2));
    conn->ExecSQL("INSERT INTO T (ID, NAME) VALUES (3, 'sıfıra bölen')");
    EXPECT_THROW(q->Refresh(), EDatabaseError);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->FieldByName("NAME")->AsString(), QString("ad 2"));
    EXPECT_EQ(q->FieldByName("ORAN")->AsInteger(), -12);

    conn->ExecSQL("DELETE FROM T WHERE ID = 3");
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 2);
}
