// Transactions, connection life and the connection guard on the embedded engine.

#include "FirebirdTestBase.h"
#include "IBError.h"


using testing_support::FirebirdConnection;

namespace {
const QStringList kTableDdl = {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20))")};
}

TEST_F(FirebirdTest, CommitRetainingKeepsTheTransactionAndItsCursor)
{
    create(kTableDdl);
    conn->exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    conn->exec(QStringLiteral("INSERT INTO T VALUES (2, 'b')"));
    auto cursor = statement(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    cursor->ExecQuery();
    conn->transaction->CommitRetaining();
    EXPECT_TRUE(conn->transaction->Active());
    EXPECT_TRUE(cursor->Open());
    EXPECT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0), QVariant(2));

    FirebirdConnection other(path); // committed work is visible elsewhere
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T")), QVariant(2));
}

TEST_F(FirebirdTest, CommitAndRollbackEndTheTransactionAndCloseCursors)
{
    create(kTableDdl);
    conn->exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    auto cursor = statement(QStringLiteral("SELECT ID FROM T"));
    cursor->ExecQuery();
    conn->transaction->Commit();
    EXPECT_FALSE(conn->transaction->Active());
    EXPECT_FALSE(cursor->Open());
    EXPECT_TRUE(cursor->Eof());
    EXPECT_FALSE(cursor->Next());
    EXPECT_THROW(cursor->ExecQuery(), EIBClientError); // no active transaction

    conn->transaction->StartTransaction();
    conn->exec(QStringLiteral("INSERT INTO T VALUES (2, 'b')"));
    conn->transaction->Rollback();
    conn->transaction->StartTransaction();
    cursor->ExecQuery(); // the same statement runs again in the new transaction
    EXPECT_EQ(cursor->Value(0), QVariant(1));
    EXPECT_FALSE(cursor->Next());
    EXPECT_THROW(conn->transaction->StartTransaction(), EIBClientError);
}

TEST_F(FirebirdTest, NowaitTransactionFailsAtOnceOnALockedRow)
{
    create(kTableDdl);
    conn->exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    conn->transaction->CommitRetaining();
    conn->exec(QStringLiteral("UPDATE T SET A = 'mine' WHERE ID = 1"));
    FirebirdConnection other(path);
    try {
        other.exec(QStringLiteral("UPDATE T SET A = 'theirs' WHERE ID = 1"));
        FAIL() << "no conflict";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains("update conflicts with concurrent update")) << e.Message().toStdString();
    }
}

TEST_F(FirebirdTest, TransactionParametersAreChecked)
{
    create(kTableDdl);
    TIBTransaction readOnly;
    readOnly.SetDefaultDatabase(conn->database.get());
    readOnly.Params().SetText(QStringLiteral("isc_tpb_read_committed\nrec_version\nnowait\nread"));
    readOnly.StartTransaction();
    TIBSQL q;
    q.SetTransaction(&readOnly);
    EXPECT_EQ(q.Database(), conn->database.get());
    q.SQL().SetText(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    try {
        q.ExecQuery();
        FAIL() << "a read-only transaction wrote";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains("read-only")) << e.Message().toStdString();
    }
    readOnly.Rollback();
    readOnly.Params().SetText(QStringLiteral("read_committed\nfast"));
    EXPECT_THROW(readOnly.StartTransaction(), EIBClientError);
    EXPECT_FALSE(readOnly.Active());
}

TEST_F(FirebirdTest, ClosingTheConnectionRollsBackAndReleasesTheFile)
{
    create(kTableDdl);
    conn->exec(QStringLiteral("INSERT INTO T VALUES (1, 'committed')"));
    conn->transaction->CommitRetaining();
    conn->exec(QStringLiteral("INSERT INTO T VALUES (2, 'pending')"));
    auto q = statement(QStringLiteral("SELECT COUNT(*) FROM T"));
    q->ExecQuery();

    // While attached, another process cannot open the file.
    QString out = testing_support::runIsql(path, QStringLiteral("SELECT COUNT(*) FROM T;\n"));
    EXPECT_TRUE(out.contains("Database already opened")) << out.toStdString();

    conn->database->Close();
    EXPECT_FALSE(conn->transaction->Active());
    EXPECT_FALSE(q->Prepared());
    out = testing_support::runIsql(path, QStringLiteral("SELECT 'N=' || COUNT(*) FROM T;\n"));
    EXPECT_TRUE(out.contains("N=1")) << out.toStdString();

    // The statement prepares again on the reopened connection.
    conn->database->Open();
    conn->transaction->StartTransaction();
    q->ExecQuery();
    EXPECT_EQ(q->Value(0).toLongLong(), 1);
}

TEST_F(FirebirdTest, ConnectionErrorsCarryTheServersText)
{
    TIBDatabase database;
    database.SetDatabaseName(dir.file("missing.fdb"));
    database.Params().SetText(QStringLiteral("user_name=SYSDBA\npassword=x\nlc_ctype=WIN1254"));
    try {
        database.Open();
        FAIL() << "opened a missing file";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains("No such file or directory")) << e.Message().toStdString();
    }
    EXPECT_FALSE(database.Connected());
    database.Params().Add(QStringLiteral("no_such_option=1"));
    EXPECT_THROW(database.Open(), EIBClientError);
}

// Each unit inserts a row, counts its own rows and commits retaining, all under the guard.
TEST_F(FirebirdTest, ThreadsSharingAConnectionKeepTheirUnitsOfWorkWhole)
{
    expectUnitsOnTwoThreadsWhole([&](int threadNo) -> UnitOfWork {
        std::shared_ptr<TIBSQL> insert = statement(QStringLiteral("INSERT INTO UNITS (THREADNO, SEQ) VALUES (:T, :S)"));
        std::shared_ptr<TIBSQL> count = statement(QStringLiteral("SELECT COUNT(*) FROM UNITS WHERE THREADNO = :T"));
        return [insert, count, threadNo](int i) {
            insert->ParamByName("T").SetAsInteger(threadNo);
            insert->ParamByName("S").SetAsInteger(i);
            insert->ExecQuery();
            count->ParamByName("T").SetAsInteger(threadNo);
            count->ExecQuery();
            return count->Fields(0).AsInteger() == i + 1;
        };
    });
}
