#include "Bcd.h"
#include "EveryKindRow.h"
#include "SqliteConnection.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QPoint>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using db::ColumnType;
using testing_support::TempDir;

namespace {

const char* const kCreateKinds =
    "CREATE TABLE KINDS (ID INTEGER PRIMARY KEY, I INTEGER, L BIGINT, F DOUBLE, N NUMERIC(15,2), "
    "S VARCHAR(40) NOT NULL, M TEXT, B BLOB, D DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, X VARCHAR(10))";

} // namespace

TEST(SqliteConnection, CreatesFillsWithEveryParameterKindAndReadsBack)
{
    TempDir dir;
    db::SqliteConnection conn(dir.file("t.db"));
    conn.open();
    conn.execute(kCreateKinds);

    auto ins = conn.createStatement();
    ins->prepare("INSERT INTO KINDS (ID, I, L, F, N, S, M, B, D, TM, TS, BO, X) "
                 "VALUES (:ID, :I, :L, :F, :N, :S, :M, :B, :D, :TM, :TS, :BO, :X)");
    EXPECT_EQ(ins->driverSql().count(u'?'), 13);
    every_kind::bind(*ins, 1);
    EXPECT_FALSE(ins->execute());
    EXPECT_EQ(ins->rowsAffected(), 1);
    // The same statement again with other values: empty text and bytes stay empty, not NULL; times
    // keep their milliseconds.
    ins->setParam("ID", 2);
    ins->setParam("S", QString(""));
    ins->setParam("B", QByteArray(""));
    ins->setParam("BO", false);
    ins->setParam("TM", QTime(7, 8, 9, 10));
    ins->execute();

    auto sel = conn.createStatement();
    sel->prepare("SELECT ID, I, L, F, N, S, M, B, D, TM, TS, BO, X, I * 2 AS EXPR FROM KINDS ORDER BY ID");
    ASSERT_TRUE(sel->execute());
    const QList<QVariantList> rows = sel->fetchAll();
    ASSERT_EQ(rows.size(), 2);
    every_kind::expectRow(sel->columns(), rows[0], true);
    EXPECT_EQ(rows[0][0], QVariant(1));
    EXPECT_EQ(rows[0][13], QVariant(qint64(-4294967294LL))) << "an expression gives its storage class";
    EXPECT_EQ(rows[1][5], QVariant(QString("")));
    EXPECT_EQ(rows[1][7], QVariant(QByteArray("")));
    EXPECT_EQ(rows[1][9], QVariant(QTime(7, 8, 9, 10)));
    EXPECT_EQ(rows[1][11], QVariant(false));
    QVariantList none;
    EXPECT_FALSE(sel->fetch(none)) << "the end stays the end";
}

TEST(SqliteConnection, ColumnMetadataComesFromTheDeclaredTypes)
{
    TempDir dir;
    db::SqliteConnection conn(dir.file("t.db"));
    conn.open();
    conn.execute(kCreateKinds);
    auto sel = conn.createStatement();
    sel->prepare("SELECT K.ID, K.S AS NAME, K.N, K.D, K.TS, K.B, K.M, 1 + 1 AS TWO FROM KINDS K WHERE 1 = 0");
    ASSERT_TRUE(sel->execute()) << "a query without rows still has its columns";
    const QList<db::ColumnInfo>& c = sel->columns();
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0].Type, ColumnType::Integer);
    EXPECT_EQ(c[0].Nullable, db::Nullability::NotNull);
    EXPECT_EQ(c[1].Name, QString("NAME"));
    EXPECT_EQ(c[1].BaseTable, QString("KINDS"));
    EXPECT_EQ(c[1].BaseColumn, QString("S"));
    EXPECT_EQ(c[1].Type, ColumnType::String);
    EXPECT_EQ(c[1].Size, 40);
    EXPECT_EQ(c[1].Nullable, db::Nullability::NotNull);
    EXPECT_EQ(c[2].Type, ColumnType::Bcd);
    EXPECT_EQ(c[2].Precision, 15);
    EXPECT_EQ(c[2].Scale, 2);
    EXPECT_EQ(c[2].Nullable, db::Nullability::Nullable);
    EXPECT_EQ(c[3].Type, ColumnType::Date);
    EXPECT_EQ(c[4].Type, ColumnType::DateTime);
    EXPECT_EQ(c[5].Type, ColumnType::Blob);
    EXPECT_EQ(c[6].Type, ColumnType::Memo);
    EXPECT_EQ(c[7].Type, ColumnType::Unknown);
    EXPECT_TRUE(c[7].BaseTable.isEmpty());
    QVariantList row;
    EXPECT_FALSE(sel->fetch(row));
}

TEST(SqliteConnection, CommitRetainingCommitsAndGoesOnInANewTransaction)
{
    TempDir dir;
    db::SqliteConnection conn(dir.file("t.db"));
    db::SqliteConnection other(dir.file("t.db"));
    conn.open();
    other.open();
    conn.execute("CREATE TABLE T (A INTEGER)");
    auto count = [&] { return other.executeScalar("SELECT COUNT(*) FROM T").toLongLong(); };

    conn.startTransaction();
    EXPECT_THROW(conn.startTransaction(), EInvalidOperation);
    conn.execute("INSERT INTO T VALUES (:A)", {{"A", 1}});
    conn.commitRetaining();
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(count(), 1) << "committed rows are visible to another connection";
    conn.execute("INSERT INTO T VALUES (2)");
    conn.rollback();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(conn.executeScalar("SELECT COUNT(*) FROM T").toLongLong(), 1);
    EXPECT_THROW(conn.commit(), EInvalidOperation);

    conn.startTransaction();
    conn.execute("INSERT INTO T VALUES (3)");
    conn.close(); // an open transaction is rolled back
    EXPECT_EQ(count(), 1);
}

TEST(SqliteConnection, ErrorsCarrySqlitesOwnText)
{
    TempDir dir;
    db::SqliteConnection conn(dir.file("t.db"));
    conn.open();
    conn.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(10) NOT NULL)");
    conn.execute("INSERT INTO T VALUES (1, 'x')");
    try {
        conn.execute("INSERT INTO T VALUES (:ID, :A)", {{"ID", 1}, {"A", "y"}});
        FAIL() << "no error";
    } catch (const db::ESqliteError& e) {
        EXPECT_EQ(e.Message(), QString("[SQLite] UNIQUE constraint failed: T.ID"));
        EXPECT_EQ(e.NativeError(), 1555); // SQLITE_CONSTRAINT_PRIMARYKEY
    }
    try {
        conn.execute("SELEC * FROM T");
        FAIL() << "no error";
    } catch (const db::ESqliteError& e) {
        EXPECT_EQ(e.Message(), QString("[SQLite] near \"SELEC\": syntax error"));
    }
    EXPECT_THROW(conn.execute("SELECT 1; SELECT 2"), db::ESqliteError);
    auto st = conn.createStatement();
    st->prepare("SELECT * FROM T WHERE ID = :ID");
    EXPECT_THROW(st->setParam("NOPE", 1), EInvalidArgument);
    EXPECT_THROW(st->setParam(0, QVariant::fromValue(QPoint(1, 1))), EInvalidArgument);
    conn.close();
    EXPECT_THROW(st->execute(), EInvalidOperation) << "a statement outliving its connection fails cleanly";

    db::SqliteConnection missing(dir.file("no/such/folder/t.db"));
    EXPECT_THROW(missing.open(), db::ESqliteError);
}

TEST(SqliteConnection, GuardKeepsOtherThreadsOutForAWholeUnitOfWork)
{
    TempDir dir;
    db::SqliteConnection conn(dir.file("t.db"));
    conn.open();
    conn.execute("CREATE TABLE T (A INTEGER)");
    std::atomic<bool> released{false};
    std::atomic<bool> sawRelease{false};
    qint64 seen = -1;
    std::thread other;
    {
        db::ConnectionGuard guard(conn);
        conn.startTransaction();
        conn.execute("INSERT INTO T VALUES (1)");
        other = std::thread([&] {
            seen = conn.executeScalar("SELECT COUNT(*) FROM T").toLongLong();
            sawRelease = released.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        conn.execute("INSERT INTO T VALUES (2)");
        conn.commit();
        released = true;
    }
    other.join();
    EXPECT_TRUE(sawRelease) << "the other thread ran only after the guard was released";
    EXPECT_EQ(seen, 2);
}
