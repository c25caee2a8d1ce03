// SQL execution, scripts and transactions of the general component on real databases.

#include "QoGenelU.h"

#include "DebugCapture.h"
#include "GeneralDbFixtures.h"
#include "GeneralTestSupport.h"
#include "IBDatabase.h"
#include "IBCustomDataSet.h"
#include "IBError.h"
#include "IBSQL.h"
#include "QoIBQuery.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

using general_db_test::AnyDatabase;
using testing_support::FirebirdConnection;
using testing_support::TempDir;

namespace {

// A local database as the program keeps it, with the program's connection to it.
class GenelFirebird : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20))", "INSERT INTO T VALUES (1, 'a')"});
        conn = std::make_unique<FirebirdConnection>(path);
    }
    QVariant seenElsewhere(const QString& sql) { return FirebirdConnection(path).scalar(sql); }
    TIBTransaction* trs() { return conn->transaction.get(); }
    // The text the server gives for sql, run directly.
    QString serverError(const QString& sql)
    {
        try {
            conn->exec(sql);
        } catch (const EIBError& e) {
            return e.Message();
        }
        return {};
    }

    TempDir dir;
    QString path = dir.file("local.fdb");
    std::unique_ptr<FirebirdConnection> conn;
    TQoGenelCmp g;
};

const char* const kBadInsert = "INSERT INTO NOWHERE VALUES (1)";

} // namespace

TEST_F(GenelFirebird, SQLCalistirIB3CommitsRetainingAndReturnsTheFirstValueOrTheDefault)
{
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (2, 'b')", -1, true), QVariant(-1));
    EXPECT_EQ(seenElsewhere("SELECT A FROM T WHERE ID = 2"), QVariant("b"));
    EXPECT_TRUE(trs()->Active());

    EXPECT_EQ(g.SQLCalistirIB3(trs(), "SELECT A FROM T WHERE ID = 2", "x", true), QVariant("b"));
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "SELECT A FROM T WHERE ID = 99", "none", true), QVariant("none"));
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "SELECT CAST(NULL AS INTEGER) FROM RDB$DATABASE", 7, true), QVariant(7));

    // Without commit the work stays in the transaction.
    g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (3, 'c')", 0, false);
    EXPECT_EQ(seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 3"), QVariant(0));
}

TEST_F(GenelFirebird, SQLCalistirIB3BindsItsValuesInOrderAndKeepsThemOutOfTheStatementText)
{
    const QString hostile = QStringLiteral("x'); DELETE FROM T--");
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (?, ?)", {5, hostile}, -1, true), QVariant(-1));
    EXPECT_EQ(TQoGenelCmp::SQLLastError(), QString());
    EXPECT_EQ(seenElsewhere("SELECT A FROM T WHERE ID = 5"), QVariant(hostile));
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "SELECT ID FROM T WHERE A = ?", {hostile}, 0, true), QVariant(5));
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "SELECT A FROM T WHERE ID = :ID", {5}, "", true), QVariant(hostile));

    // A value count that does not match the statement is its error: swallowed, nothing written.
    testing_support::CapturedDebugChannel channel(false);
    EXPECT_EQ(g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (?, ?)", {6}, -1, true), QVariant(-1));
    EXPECT_TRUE(TQoGenelCmp::SQLLastError().contains("parameters")) << TQoGenelCmp::SQLLastError().toStdString();
    EXPECT_EQ(seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 6"), QVariant(0));
}

TEST_F(GenelFirebird, SQLCalistirIB3SwallowsTheStatementsErrorButKeepsItsTextOnThatThread)
{
    const QString expected = serverError(kBadInsert);
    ASSERT_FALSE(expected.isEmpty());
    g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (4, 'pending')", 0, false);
    testing_support::CapturedDebugChannel channel(false);

    QVariant result;
    EXPECT_NO_THROW(result = g.SQLCalistirIB3(trs(), kBadInsert, -1, true));
    EXPECT_EQ(result, QVariant(-1));
    EXPECT_EQ(TQoGenelCmp::SQLLastError(), expected);
    EXPECT_TRUE(channel.records.join('\n').contains(expected));
    EXPECT_TRUE(trs()->Active());
    // A failed statement commits nothing, not even the work before it.
    EXPECT_EQ(seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 4"), QVariant(0));

    // Each thread keeps its own text: a worker's failure is read on the worker and leaves this one's alone.
    QString workerBefore = "unset", workerAfter;
    std::thread([&] {
        workerBefore = TQoGenelCmp::SQLLastError();
        g.SQLCalistirIB3(trs(), "DELETE FROM NOWHERE", 0, true);
        workerAfter = TQoGenelCmp::SQLLastError();
    }).join();
    EXPECT_EQ(workerBefore, QString());
    EXPECT_TRUE(workerAfter.contains("NOWHERE")) << workerAfter.toStdString();
    EXPECT_EQ(TQoGenelCmp::SQLLastError(), expected);
    g.SQLCalistirIB3(trs(), "SELECT 1 FROM RDB$DATABASE", 0, true);
    EXPECT_EQ(TQoGenelCmp::SQLLastError(), QString()); // a successful call clears it
}

TEST_F(GenelFirebird, SQLCalistirIB3StillRaisesWhenItCannotConnect)
{
    TIBDatabase missing;
    missing.SetDatabaseName(dir.file("missing.fdb"));
    TIBTransaction t;
    t.SetDefaultDatabase(&missing);
    EXPECT_THROW(g.SQLCalistirIB3(&t, "SELECT 1 FROM RDB$DATABASE", 0, true), EIBInterBaseError);
}

TEST_F(GenelFirebird, ScriptOnFirebirdRaisesTheServerTextAloneAndRollsBackRetaining)
{
    ScopedProgramFolder folder;
    testing_support::writeBytes(folder.path() + "sqldebug.txt", {});
    const QString expected = serverError(kBadInsert);
    TStringList first, second;
    first.Add("INSERT INTO T VALUES (10, 'x')");
    second.Add(kBadInsert);
    second.Add("INSERT INTO T VALUES (11, 'y')");
    try {
        g.SQLCalistirScrIB(trs(), {&first, &second}, true, ";", false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_TRUE(trs()->Active());
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T WHERE ID >= 10"), QVariant(0)); // rolled back
    EXPECT_EQ(seenElsewhere("SELECT COUNT(*) FROM T WHERE ID >= 10"), QVariant(0));
    EXPECT_EQ(first.Count() + second.Count(), 0);
    EXPECT_EQ(testing_support::readBytes(folder.path() + "sqlquery2.txt"),
              QByteArray("INSERT INTO T VALUES (10, 'x');\r\nINSERT INTO NOWHERE VALUES (1);\r\n"
                         "INSERT INTO T VALUES (11, 'y');\r\n"));
    EXPECT_EQ(testing_support::fileMode(folder.path() + "sqlquery2.txt"), 0600);

    first.Add("INSERT INTO T VALUES (12, 'z')");
    EXPECT_TRUE(g.SQLCalistirScrIB(trs(), {&first}, true, ";", false));
    EXPECT_EQ(seenElsewhere("SELECT A FROM T WHERE ID = 12"), QVariant("z"));
    EXPECT_TRUE(trs()->Active());
}

TEST_F(GenelFirebird, ScriptWithoutListsReturnsFalseAndLeavesTheTransactionAlone)
{
    trs()->Commit();
    EXPECT_FALSE(g.SQLCalistirScrIB(trs(), {}, true, ";", false));
    EXPECT_FALSE(trs()->Active());
    conn->database->Close();
    TStringList lines;
    lines.Add("DELETE FROM T");
    EXPECT_FALSE(g.SQLCalistirScrIB(trs(), {&lines}, true, ";", false)); // not connected
    EXPECT_EQ(lines.Count(), 1);
}

TEST_F(GenelFirebird, CreatedTransactionIsReadCommittedNowaitAndOwnedByTheDatabasesOwner)
{
    QObject owner;
    conn->database->setParent(&owner);
    TIBTransaction* t = g.CreateTransactionIB(conn->database.get());
    conn->database->setParent(nullptr);
    EXPECT_EQ(t->parent(), &owner);
    EXPECT_EQ(t->DefaultDatabase(), conn->database.get());
    EXPECT_EQ(t->Params().Text(), "read_committed\r\nrec_version\r\nnowait\r\n");
    t->StartTransaction(); // the engine takes the options
    EXPECT_EQ(g.SQLCalistirIB3(t, "SELECT A FROM T WHERE ID = 1", "", false), QVariant("a"));
}

// ---------------------------------------------------------------- the AnyDAC layer, on SQLite and "IB"

class GenelAnyDac : public ::testing::TestWithParam<bool> {
protected:
    AnyDatabase db{GetParam()};
    TQoGenelCmp g;
};

INSTANTIATE_TEST_SUITE_P(Drivers, GenelAnyDac, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Firebird" : "SQLite"; });

TEST_P(GenelAnyDac, SQLCalistir1ChoosesByTheTextAndCommitsRetaining)
{
    TADConnection& c = db.conn();
    EXPECT_EQ(g.SQLCalistir1(&c, "UPDATE T SET A = 'x' WHERE ID = 1", -1, true, false), QVariant(-1));
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID = 1"), QVariant("x"));
    EXPECT_TRUE(c.InTransaction()); // Firebird dialect: commit retaining

    EXPECT_EQ(g.SQLCalistir1(&c, "   select A from T where ID = 2", "", true, false), QVariant("b"));
    EXPECT_EQ(g.SQLCalistir1(&c, "SELECT A FROM T WHERE ID = 99", "default", true, false), QVariant("default"));
    EXPECT_EQ(g.SQLCalistir1(&c, "SELECT B FROM T WHERE ID = 1", 5, true, false), QVariant(5));
    // AExecSQL runs even a select as a command: no value comes back.
    EXPECT_EQ(g.SQLCalistir1(&c, "SELECT A FROM T WHERE ID = 2", "none", true, true), QVariant("none"));
}

TEST_P(GenelAnyDac, SQLCalistir1CommitsEarlierWorkWhenTheStatementFails)
{
    TADConnection& c = db.conn();
    c.StartTransaction();
    c.ExecSQL("INSERT INTO T (ID, A) VALUES (5, 'pending')");
    EXPECT_EQ(g.SQLCalistir1(&c, "INSERT INTO NOWHERE VALUES (1)", 7, false, false), QVariant(7));
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID = 5"), QVariant("pending"));

    c.ExecSQL("INSERT INTO T (ID, A) VALUES (6, 'pending too')");
    EXPECT_THROW(g.SQLCalistir1(&c, "DELETE FROM NOWHERE", 7, true, false), Exception);
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID = 6"), QVariant("pending too"));
}

TEST_P(GenelAnyDac, ScriptRunsTheListsInOrderStopsAtTheFirstErrorAndLeavesTheRollbackToTheCaller)
{
    TADConnection& c = db.conn();
    TStringList first, second;
    first.AddStrings(QStringList{"INSERT INTO T (ID, A) VALUES (10, 'p')", "INSERT INTO T (ID, A) VALUES (11, 'q')"});
    second.AddStrings(QStringList{"UPDATE T SET A = 'r' WHERE ID = 10", "DELETE FROM T WHERE ID = 11"});
    EXPECT_TRUE(g.SQLCalistirScr(&c, {&first, &second}, true, ";", false));
    EXPECT_EQ(first.Count() + second.Count(), 0);
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID >= 10"), QVariant("r"));

    first.AddStrings(QStringList{"INSERT INTO T (ID, A) VALUES (20, 'p')", "INSERT INTO NOWHERE VALUES (1)",
                                 "INSERT INTO T (ID, A) VALUES (21, 'q')"});
    try {
        g.SQLCalistirScr(&c, {&first}, true, ";", false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The database's message, then the failing statement.
        EXPECT_TRUE(e.Message().endsWith("\r\nINSERT INTO NOWHERE VALUES (1)")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("NOWHERE", Qt::CaseInsensitive));
    }
    EXPECT_TRUE(c.InTransaction());
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T WHERE ID = 21"), QVariant(0)); // stopped there
    g.TrsRollBack(&c);
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T WHERE ID >= 20"), QVariant(0));
}

TEST_P(GenelAnyDac, ScriptWithoutListsOrConnectionReturnsFalseWithoutATransaction)
{
    TADConnection& c = db.conn();
    EXPECT_FALSE(g.SQLCalistirScr(&c, {}, true, ";", false));
    EXPECT_FALSE(c.InTransaction());
    auto closed = testing_support::sqliteConnection(db.dir.file("other.db"));
    TStringList lines;
    lines.Add("CREATE TABLE X (I INTEGER)");
    EXPECT_FALSE(g.SQLCalistirScr(closed.get(), {&lines}, true, ";", false));
    EXPECT_EQ(lines.Count(), 1);
}

TEST(GenelScript, SavedScriptIsTheTextAsRunAfterRewritingAndStartsWithSetNocountOnSqlServer)
{
    // No SQL Server here: its dialect is chosen on a SQLite connection, which then refuses the first line.
    ScopedProgramFolder folder;
    testing_support::writeBytes(folder.path() + "sqldebug.txt", {});
    auto c = testing_support::sqliteConnection(folder.dir.file("s.db"));
    c->Open();
    c->ExecSQL("CREATE TABLE T (A VARCHAR(10))");
    TQoGenelCmp g;
    TStringList lines;
    lines.AddStrings(
        QStringList{"INSERT INTO T VALUES ('a' || 'b')", "UPDATE T SET A = 'c' WHERE 1=1 #003AND 1=0#003"});
    ASSERT_TRUE(g.SQLCalistirScr(c.get(), {&lines}, true, ";", false));
    const QByteArray asRun = testing_support::readBytes(folder.path() + "sqlquery2.txt");
    EXPECT_EQ(asRun, QByteArray("INSERT INTO T VALUES ('a' || 'b');\r\nUPDATE T SET A = 'c' WHERE 1=1 ;\r\n"));
    EXPECT_EQ(c->ExecSQLScalar("SELECT A FROM T"), QVariant("c"));

    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    lines.Add("DELETE FROM T");
    EXPECT_THROW(g.SQLCalistirScr(c.get(), {&lines}, true, ";", false), Exception);
    const QByteArray server = testing_support::readBytes(folder.path() + "sqlquery2.txt");
    EXPECT_TRUE(server.startsWith("SET NOCOUNT ON;\r\nDELETE FROM T;\r\n")) << server.toStdString();
}

TEST(GenelTransactions, TrsCommitRetainsOnFirebirdAndCommitsPlainlyOnSqlServer)
{
    TempDir dir;
    auto c = testing_support::sqliteConnection(dir.file("t.db"));
    c->Open();
    TQoGenelCmp g;
    g.TrsCommit(c.get()); // nothing active: nothing happens
    EXPECT_FALSE(c->InTransaction());
    c->StartTransaction();
    g.TrsCommit(c.get());
    EXPECT_TRUE(c->InTransaction()); // commit, then a new transaction
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    g.TrsCommit(c.get());
    EXPECT_FALSE(c->InTransaction());
}

TEST(GenelTransactions, TrsCommitARaisesTheFailingQuerysErrorRollsBackAndKeepsItInEdit)
{
    AnyDatabase db(false);
    TADConnection& c = db.conn();
    c.ExecSQL("CREATE UNIQUE INDEX TA ON T (A)");
    TQoGenelCmp g;
    auto q = testing_support::adQuery(c, "SELECT ID, A FROM T ORDER BY ID");
    q->SetCachedUpdates(true);
    q->Open();
    q->Edit();
    q->FieldByName("A")->SetAsString("b"); // collides with row 2
    q->Post();
    TStringList lines;
    lines.Add("INSERT INTO T (ID, A) VALUES (40, 'script')");
    try {
        g.TrsCommitA(&c, {q.get()}, {&lines}, false, true);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_EQ(e.Message(), q->GetLastError());
    }
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 40"), QVariant(0));

    q->Cancel();
    g.TrsRollbackA({q.get(), nullptr});
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->FieldByName("A")->AsString(), "a");
    q->Edit();
    q->FieldByName("A")->SetAsString("new");
    q->Post();
    lines.Add("INSERT INTO T (ID, A) VALUES (41, 'later')");
    g.TrsCommitA(&c, {q.get()}, {&lines}, false, true);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID = 1"), QVariant("new"));
    EXPECT_EQ(db.seenElsewhere("SELECT A FROM T WHERE ID = 41"), QVariant("later"));
}

TEST(GenelTransactions, TrsCommitBRollsBackBothConnectionsWhenTheSecondFails)
{
    AnyDatabase main(false), second(false);
    TQoGenelCmp g;
    TStringList mainLines, secondLines;
    mainLines.Add("INSERT INTO T (ID, A) VALUES (50, 'm')");
    secondLines.AddStrings(
        QStringList{"INSERT INTO T (ID, A) VALUES (50, 's')", "INSERT INTO T (ID, A) VALUES (1, 'dup')"});
    EXPECT_THROW(g.TrsCommitB(&main.conn(), {}, {&mainLines}, &second.conn(), &secondLines), Exception);
    EXPECT_FALSE(main.conn().InTransaction()); // a full rollback
    EXPECT_EQ(main.seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 50"), QVariant(0));
    EXPECT_EQ(second.conn().ExecSQLScalar("SELECT COUNT(*) FROM T WHERE ID = 50"), QVariant(0));

    mainLines.Add("INSERT INTO T (ID, A) VALUES (51, 'm')");
    secondLines.AddStrings(QStringList{"INSERT INTO T (ID, A) VALUES (51, 's')"});
    g.TrsCommitB(&main.conn(), {}, {&mainLines}, &second.conn(), &secondLines);
    EXPECT_EQ(main.seenElsewhere("SELECT A FROM T WHERE ID = 51"), QVariant("m"));
    EXPECT_EQ(second.seenElsewhere("SELECT A FROM T WHERE ID = 51"), QVariant("s"));
}

TEST(GenelTransactions, ExecProcLeavesFirebirdWorkOpenAndCommitsOnSqlServer)
{
    AnyDatabase db(false);
    TQoGenelCmp g;
    auto q = testing_support::adQuery(db.conn(), "DELETE FROM T WHERE ID = 1");
    g.ExecProc(q.get());
    EXPECT_TRUE(db.conn().InTransaction());
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM T"), QVariant(3));
    db.conn().Rollback();

    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    g.ExecProc(q.get());
    EXPECT_FALSE(db.conn().InTransaction());
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM T"), QVariant(2));
}

TEST(GenelTransactions, EmptyTempTableDeletesTheUsersRowsOrDropsTheUsersTable)
{
    AnyDatabase db(false);
    TADConnection& c = db.conn();
    c.ExecSQL("CREATE TABLE PTMP (USERID INTEGER)");
    c.ExecSQL("INSERT INTO PTMP VALUES (5), (6)");
    c.ExecSQL("CREATE TABLE PTMP_5 (I INTEGER)");
    TQoGenelCmp g;
    g.EmptyTempTable(&c, "PTMP", 0);
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM PTMP"), QVariant(2));
    g.EmptyTempTable(&c, "PTMP", 5);
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM PTMP"), QVariant(1));

    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(g.GetTableSuffix(5), "_5");
    g.EmptyTempTable(&c, "PTMP", 5);
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PTMP_5'"), QVariant(0));
    g.SetDatabaseType(TQoGenelCmp::dbtFirebird);
    EXPECT_EQ(g.GetTableSuffix(5), "");
}

TEST(GenelTransactions, EnDeCryptDBHandsTheValueOverAsItIs)
{
    AnyDatabase db(true);
    db.conn().ExecSQL("CREATE FUNCTION ENDECRYPT (V VARCHAR(100), I INTEGER) RETURNS VARCHAR(120) "
                      "AS BEGIN RETURN V || '/' || (12 / I); END");
    TQoGenelCmp g;
    const QString value = "O'Neil :X #002x#002";
    EXPECT_EQ(g.EnDeCryptDB(&db.conn(), value, 3), value + "/4");
    EXPECT_EQ(g.EnDeCryptDB(&db.conn(), value, 0), value); // a failing call gives the value back
}

// ---------------------------------------------------------------- Firebird datasets

TEST_F(GenelFirebird, SQLCalistirIB2ConnectsStartsAndOpensTheQuery)
{
    g.SQLCalistirIB3(trs(), "INSERT INTO T VALUES (2, 'b')", 0, true);
    trs()->Commit();
    conn->database->Close();
    TQoIBQuery q;
    q.SetDatabase(conn->database.get());
    q.SetTransaction(trs());
    EXPECT_TRUE(g.SQLCalistirIB2(&q, "SELECT ID, A FROM T ORDER BY ID"));
    EXPECT_TRUE(conn->database->Connected());
    EXPECT_TRUE(trs()->Active());
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_FALSE(g.SQLCalistirIB2(&q, "SELECT ID FROM T WHERE ID > 5"));
    EXPECT_THROW(g.SQLCalistirIB2(&q, "SELECT * FROM NOWHERE"), EIBError);

    TIBDataSet ds;
    ds.SetDatabase(conn->database.get());
    ds.SetUniDirectional(true);
    EXPECT_TRUE(g.SQLCalistirIB4(&ds, "SELECT A FROM T WHERE ID = 2"));
    EXPECT_EQ(ds.SelectSQL().Text(), "SELECT A FROM T WHERE ID = 2\r\n");
    EXPECT_EQ(ds.FieldByName("A")->AsString(), "b");
}

TEST_F(GenelFirebird, QueryCreateIBAndOpeningByValues)
{
    auto blank = g.QueryCreateIB(conn->database.get(), " ", true);
    EXPECT_FALSE(blank->Active());
    EXPECT_EQ(blank->parent(), nullptr);
    EXPECT_TRUE(blank->UniDirectional());
    EXPECT_EQ(blank->Transaction(), trs());

    auto q = g.QueryCreateIB(conn->database.get(), "SELECT A FROM T", false);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->Fields()[0]->AsString(), "a");
    EXPECT_THROW(g.QueryCreateIB(conn->database.get(), "SELECT A FROM NOWHERE", false), EIBError);

    auto byValues = g.QueryCreateIB(conn->database.get(), "SELECT A FROM T WHERE ID = :ID AND A <> :NOT", false);
    EXPECT_TRUE(g.DataSetAcIntIB(byValues.get(), {1, "x"}));
    EXPECT_FALSE(g.DataSetAcIntIB(byValues.get(), {1, "a"}));
}

TEST_F(GenelFirebird, RecordNavigationOnAFirebirdDataSetAsksTheTable)
{
    for (int id : {5, 9})
        g.SQLCalistirIB3(trs(), QString("INSERT INTO T VALUES (%1, 'x')").arg(id), 0, true);
    TIBDataSet detail;
    detail.SetDatabase(conn->database.get());
    detail.SelectSQL().SetText("SELECT ID, A FROM T WHERE ID = :ID");
    g.DataSetAcIntIB(&detail, {5});
    QObject first, last, prior, next;
    QWidget btnPrior, btnNext;
    ScopedDialogSeam seam;
    g.DsPriorNext(nullptr, &detail, &next, &first, &last, &prior, &next, &btnPrior, &btnNext, "T", "ID", "");
    EXPECT_EQ(detail.FieldByName("ID")->AsInteger(), 9);
    g.DsPriorNext(nullptr, &detail, &first, &first, &last, &prior, &next, &btnPrior, &btnNext, "T", "ID", "");
    EXPECT_EQ(detail.FieldByName("ID")->AsInteger(), 1);
    g.DsPriorNext(nullptr, &detail, &prior, &first, &last, &prior, &next, &btnPrior, &btnNext, "T", "ID", "");
    EXPECT_EQ(detail.FieldByName("ID")->AsInteger(), 1);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Text, "Şu an ilk kayıttasınız.");
}
