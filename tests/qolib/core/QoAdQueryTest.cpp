// The library's query on real databases: embedded Firebird ("IB") and SQLite.

#include "Bcd.h"
#include "DateUtils.h"
#include "DebugCapture.h"
#include "ExecutablePath.h"
#include "QoAdFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qo_ad_test;
using testing_support::adQuery;
using testing_support::TempDir;
using testing_support::useSqlite;

namespace {

// Points "beside the executable" at a temporary folder for the test's life.
class ExecutableIn {
public:
    explicit ExecutableIn(const QString& folder) { qo::setExecutablePath(folder + "/program"); }
    ~ExecutableIn() { qo::setExecutablePath({}); }
};


class SqliteQo : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<TADConnection>();
        useSqlite(*conn, dir.file("qo.db"));
        conn->ExecSQL("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, ADI VARCHAR(40) UNIQUE)");
        conn->ExecSQL("INSERT INTO T (ID, ADI) VALUES (5, 'beş'), (7, 'yedi')");
    }
    QString logText() { return rtl::fromCp1254(testing_support::readBytes(dir.file("sqlquery.txt"))); }

    TempDir dir;
    std::unique_ptr<TADConnection> conn;
};

} // namespace

TEST_F(FirebirdQo, MarkerOneGivesMidnightOfTheStoredTimeStampOnIB)
{
    auto q = adQuery(conn, "SELECT #001TS#001 AS GUN, ADI FROM T WHERE 1=1 #003AND ID = 1#003");
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1) << "on IB the text of a #003 pair stays";
    EXPECT_EQ(q->FieldByName("GUN")->AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(q->SQL().Text(), QString("SELECT CAST(CAST(TS AS DATE) AS TIMESTAMP) AS GUN, ADI FROM T WHERE 1=1 AND ID = 1\r\n"))
        << "the query's own text is the rewritten one";
}

TEST_F(FirebirdQo, ParameterValuesReachTheDatabaseUnchanged)
{
    const QString tricky = "O'Neil || a #001x#001 STARTING WITH";
    auto ins = adQuery(conn, "INSERT INTO T (ID, ADI) VALUES (2, :ADI)");
    ins->ParamByName("ADI").SetAsString(tricky);
    ins->ExecSQL();
    EXPECT_EQ(conn.ExecSQLScalar("SELECT ADI FROM T WHERE ID = 2").toString(), tricky);
    auto sel = adQuery(conn, "SELECT ID FROM T WHERE ADI = :ADI");
    sel->ParamByName("ADI").SetAsString(tricky);
    sel->Open();
    EXPECT_EQ(sel->FieldByName("ID")->AsInteger(), 2);
}

TEST(SqliteQoEveryType, TableIsCreatedFilledWithParametersOfEveryTypeAndReadBack)
{
    TempDir dir;
    auto conn = std::make_unique<TADConnection>();
    useSqlite(*conn, dir.file("k.db"));
    auto ddl = adQuery(*conn, "CREATE TABLE K (ID INTEGER PRIMARY KEY, I INTEGER, L BIGINT, F DOUBLE, N NUMERIC(15,2), "
                            "S VARCHAR(40), M TEXT, B BLOB, D DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, X VARCHAR(10))");
    ddl->ExecSQL();
    auto ins = adQuery(*conn, "INSERT INTO K VALUES (:ID, :I, :L, :F, :N, :S, :M, :B, :D, :TM, :TS, :BO, :X)");
    const QByteArray blob("\x00\x01\xFFzip", 6);
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 125));
    ins->ParamByName("ID").SetAsInteger(1);
    ins->ParamByName("I").SetAsInteger(-2147483647);
    ins->ParamByName("L").SetAsLargeInt(9007199254740993LL);
    ins->ParamByName("F").SetAsFloat(2.5);
    ins->ParamByName("N").SetAsBCD(TBcd{-1234567, 2});
    ins->ParamByName("S").SetAsString("İstanbul ğüşöç");
    ins->ParamByName("M").SetAsMemo(QString(5000, u'ş'));
    ins->ParamByName("B").SetAsBlob(blob);
    ins->ParamByName("D").SetValue(QDate(1999, 12, 31));
    ins->ParamByName("TM").SetValue(QTime(7, 8, 9));
    ins->ParamByName("TS").SetValue(stamp);
    ins->ParamByName("BO").SetAsBoolean(true);
    ins->ParamByName("X").SetDataType(ftString);
    ins->ExecSQL();
    EXPECT_EQ(ins->RowsAffected(), 1);

    auto q = adQuery(*conn, "SELECT * FROM K");
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("I")->AsInteger(), -2147483647);
    EXPECT_EQ(q->FieldByName("L")->AsLargeInt(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(q->FieldByName("F")->AsFloat(), 2.5);
    EXPECT_EQ(q->FieldByName("N")->AsBCD(), (TBcd{-1234567, 2}));
    EXPECT_EQ(q->FieldByName("S")->AsString(), QString("İstanbul ğüşöç"));
    EXPECT_EQ(q->FieldByName("M")->AsString(), QString(5000, u'ş'));
    EXPECT_EQ(q->FieldByName("B")->AsBytes(), blob);
    EXPECT_EQ(q->FieldByName("D")->AsDateTime(), EncodeDate(1999, 12, 31));
    EXPECT_EQ(q->FieldByName("TM")->Value().toTime(), QTime(7, 8, 9));
    EXPECT_EQ(q->FieldByName("TS")->Value().toDateTime(), stamp);
    EXPECT_TRUE(q->FieldByName("BO")->AsBoolean());
    EXPECT_TRUE(q->FieldByName("X")->IsNull());
}

TEST_F(SqliteQo, SqlLogShowsEachTextWithItsParameterValuesInWindows1254)
{
    ExecutableIn exe(dir.path());
    auto q = adQuery(*conn, "SELECT * FROM T\r\nWHERE ID=:ID AND ADI<>:ADI AND ADI<>:ADI2");
    q->ParamByName("ID").SetAsInteger(5);
    q->ParamByName("ADI").SetAsString("O'Neil");
    q->ParamByName("ADI2").SetAsString("ğ 日");
    q->Open();
    EXPECT_FALSE(QFile::exists(dir.file("sqlquery.txt"))) << "no log without the marker file";

    testing_support::writeBytes(dir.file("sqldebug.txt"), "ALLSQL=0\r\n");
    q->Close();
    q->Open();
    q->Close();
    q->Open();
    const QByteArray bytes = testing_support::readBytes(dir.file("sqlquery.txt"));
    EXPECT_TRUE(bytes.contains("'\xF0 ?'")) << "Windows-1254, '?' for what it cannot hold";
    const QStringList lines = rtl::fromCp1254(bytes).split("\r\n");
    ASSERT_EQ(lines.size(), 5) << "without ALLSQL=1 the log holds the last text only";
    EXPECT_TRUE(lines[0].endsWith(" : " + QString(107, u'-')));
    EXPECT_TRUE(QDateTime::fromString(lines[0].left(lines[0].size() - 110), "dd.MM.yyyy HH:mm:ss").isValid())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString("SELECT * FROM T"));
    EXPECT_EQ(lines[2], QString("WHERE ID=5 AND ADI<>'O''Neil' AND ADI<>'ğ ?'"));
    EXPECT_EQ(lines[3], QString()) << "an empty line after each text";
    EXPECT_EQ(lines[4], QString());
}

TEST_F(SqliteQo, SqlLogAppendsWithAllSqlAndStartsAnewPastTwentyMillionBytes)
{
    ExecutableIn exe(dir.path());
    testing_support::writeBytes(dir.file("sqldebug.txt"), "allsql=1\r\n");
    auto q = adQuery(*conn, "SELECT * FROM T");
    struct Case {
        qint64 size;
        bool appends;
    };
    for (const Case& c : {Case{20000000, true}, Case{20000001, false}}) {
        SCOPED_TRACE(c.size);
        {
            QFile f(dir.file("sqlquery.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.resize(c.size);
        }
        q->Close();
        q->Open();
        const qint64 size = QFileInfo(dir.file("sqlquery.txt")).size();
        if (c.appends)
            EXPECT_GT(size, c.size);
        else
            EXPECT_LT(size, 1000);
    }
    q->Close();
    q->Open();
    EXPECT_EQ(logText().count("SELECT * FROM T"), 2) << "ALLSQL=1 appends";
}

// The log holds parameter values: a new log is made private, and so is one left readable by others.
TEST_F(SqliteQo, SqlLogIsPrivateToItsOwner)
{
    ExecutableIn exe(dir.path());
    auto q = adQuery(*conn, "SELECT * FROM T WHERE ADI <> :ADI");
    q->ParamByName("ADI").SetAsString("gizli");
    for (const char* settings : {"ALLSQL=0\r\n", "ALLSQL=1\r\n"}) {
        SCOPED_TRACE(settings);
        testing_support::writeBytes(dir.file("sqldebug.txt"), settings);
        q->Close();
        q->Open();
        EXPECT_TRUE(logText().contains("'gizli'"));
        EXPECT_EQ(testing_support::fileMode(dir.file("sqlquery.txt")), 0600);
        QFile::remove(dir.file("sqlquery.txt"));
        testing_support::writeBytes(dir.file("sqlquery.txt"), "earlier\r\n");
        QFile::setPermissions(dir.file("sqlquery.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        q->Close();
        q->Open();
        EXPECT_EQ(testing_support::fileMode(dir.file("sqlquery.txt")), 0600) << "a log left readable by others";
        QFile::remove(dir.file("sqlquery.txt"));
    }
}

TEST_F(SqliteQo, AFailingLogWriteNeverFailsTheQuery)
{
    ExecutableIn exe(dir.path());
    testing_support::writeBytes(dir.file("sqldebug.txt"), "ALLSQL=1\r\n");
    QDir(dir.path()).mkdir("sqlquery.txt"); // a folder where the log should be
    auto q = adQuery(*conn, "SELECT * FROM T");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
}

TEST_F(SqliteQo, FailingStatementsPostsAndUpdatesFillTheLastError)
{
    auto bad = adQuery(*conn, "SELECT * FROM NOSUCH");
    EXPECT_THROW(bad->Open(), EDatabaseError);
    EXPECT_EQ(bad->GetLastError(), QString("[SQLite] no such table: NOSUCH"));
    bad->SQL().SetText("DELETE FROM NOSUCH2");
    EXPECT_THROW(bad->ExecSQL(), EDatabaseError);
    EXPECT_EQ(bad->GetLastError(), QString("[SQLite] no such table: NOSUCH2"));

    auto q = adQuery(*conn, "SELECT * FROM T ORDER BY ID");
    q->Open();
    q->Append();
    q->FieldByName("ADI")->SetAsString("beş");
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_TRUE(q->GetLastError().contains("UNIQUE")) << q->GetLastError().toStdString();
    q->Cancel();

    q->SetCachedUpdates(true);
    q->Append();
    q->FieldByName("ADI")->SetAsString("yedi");
    q->Post();
    EXPECT_EQ(q->ApplyUpdates(), 1);
    EXPECT_TRUE(q->GetLastError().contains("UNIQUE"));
    q->CommitUpdates();
    EXPECT_EQ(q->ApplyUpdates(), 0);
    EXPECT_EQ(q->GetLastError(), QString()) << "applying starts with an empty last error";

    // The own reconcile step records the error and asks to abort, whatever the action was.
    EDatabaseError e("lost");
    TADDAptReconcileAction action = raSkip;
    q->OnReconcileError(q.get(), e, rsModified, action);
    EXPECT_EQ(action, raAbort);
    EXPECT_EQ(q->GetLastError(), QString("lost"));
}

TEST_F(SqliteQo, OpensPostsAndExecutionsAreTracedUnderTheComponentName)
{
    testing_support::CapturedDebugChannel traces(true);
    auto q = adQuery(*conn, "SELECT * FROM T WHERE ID = 5 #004x#004", "Q1");
    int beforeOpen = 0;
    q->BeforeOpen = [&](TDataSet*) { ++beforeOpen; };
    q->Open();
    const QStringList expectedOpen = {"-----------------", "Q1:BeforeOpen-Before", "SELECT * FROM T WHERE ID = 5 \r\n",
                                      "Q1:AfterOpen-After"};
    for (const QString& t : expectedOpen)
        EXPECT_TRUE(traces.records.contains(t)) << t.toStdString() << " in " << traces.records.join('|').toStdString();
    EXPECT_LT(traces.records.indexOf("Q1:BeforeOpen-Before"), traces.records.indexOf("Q1:AfterOpen-After"));
    q->Edit();
    q->FieldByName("ADI")->SetAsString("BEŞ");
    q->Post();
    EXPECT_TRUE(traces.records.contains("Q1:BeforePost-Before"));
    EXPECT_TRUE(traces.records.contains("Q1:AfterPost-After"));

    auto x = adQuery(*conn, "UPDATE T SET ADI = ADI || '!' WHERE ID = 7", "X1");
    x->BeforeOpen = [&](TDataSet*) { ++beforeOpen; };
    traces.records.clear();
    x->ExecSQL();
    EXPECT_EQ(beforeOpen, 2) << "an execution runs the whole before-open step";
    EXPECT_TRUE(traces.records.contains("X1:BeforeOpen-Before"));
    EXPECT_TRUE(traces.records.contains("X1:AfterExecute"));
    EXPECT_EQ(conn->ExecSQLScalar("SELECT ADI FROM T WHERE ID = 7").toString(), QString("yedi!"));

    // A handler assigned later replaces the own step.
    x->BeforeExecute = [](TDataSet*) {};
    traces.records.clear();
    x->ExecSQL();
    EXPECT_FALSE(traces.records.contains("X1:BeforeOpen-Before"));
}

TEST_F(SqliteQo, RefreshMovesTheKeyParameterToTheCurrentRecord)
{
    auto q = adQuery(*conn, "SELECT * FROM T\r\nWHERE ID=:ID ORDER BY ID");
    q->ParamByName("ID").SetAsInteger(5);
    q->Open();
    EXPECT_EQ(q->GetPrimaryKey(), QString("ID"));
    q->Append();
    q->FieldByName("ID")->SetAsInteger(7000);
    q->FieldByName("ADI")->SetAsString("yedi bin");
    q->Post();
    q->Refresh();
    EXPECT_EQ(q->ParamByName("ID").AsInteger(), 7000);
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("ADI")->AsString(), QString("yedi bin"));

    // A key of 255 or less keeps the parameter's type; the value follows all the same.
    auto small = adQuery(*conn, "SELECT * FROM T WHERE ID=:ID ");
    small->ParamByName("ID").SetAsInteger(5);
    small->Open();
    small->Append();
    small->FieldByName("ID")->SetAsInteger(9);
    small->Post();
    small->Refresh();
    EXPECT_EQ(small->ParamByName("ID").DataType(), ftInteger);
    EXPECT_EQ(small->ParamByName("ID").AsInteger(), 9);
    EXPECT_EQ(small->FieldByName("ID")->AsInteger(), 9);
}

TEST_F(SqliteQo, NewIndexOrdersTheRowsWhenSelected)
{
    auto q = adQuery(*conn, "SELECT * FROM T");
    q->Open();
    q->Qo_CreateNewIndex("IX", "ADI", false, true);
    q->First();
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 5) << "not selected: the order stays";
    q->Qo_CreateNewIndex("IX2", "ADI", true, true);
    q->First();
    EXPECT_EQ(q->FieldByName("ADI")->AsString(), QString("yedi"));
    EXPECT_EQ(q->IndexName(), QString("IX2"));
}

