// Connections as a whole on real databases: connecting one like another (also from many threads), a lost
// connection ending the program, the audit user, indexes switched around bulk work, engine versions and
// the server clock. SQL Server statements are checked as text (no SQL Server runs here).

#include "GeneralDbFixtures.h"
#include "ScopedDialogSeam.h"

#include "ADConnection.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "QoAdConnection.h"
#include "QoGenelU.h"
#include "SysUtils.h"
#include "UThreadStringList.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

const QStringList connectionIndexDdl = {
    "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(10) UNIQUE)",
    "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, P_ID INTEGER REFERENCES P (ID), A INTEGER, B INTEGER)",
    "CREATE INDEX IDX_PLAIN ON C (A)",
    "CREATE INDEX \"idx_lower\" ON C (B)",
};

// The user indexes of the database and whether each is active, by name.
std::map<QString, bool> connectionIndexStates(TADConnection& Connection)
{
    auto q = testing_support::adQuery(Connection, "SELECT TRIM(RDB$INDEX_NAME), COALESCE(RDB$INDEX_INACTIVE, 0) "
                                                  "FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    q->Open();
    std::map<QString, bool> states;
    for (; !q->Eof(); q->Next())
        states[q->Fields()[0]->AsString()] = q->Fields()[1]->AsInteger() == 0;
    return states;
}

std::map<QString, bool> connectionInactiveOnly(std::map<QString, bool> States)
{
    std::erase_if(States, [](const auto& s) { return s.second; });
    return States;
}

} // namespace

TEST(GenelConnection, ConnectDatabaseConnectsLikeTheSourceAndStartsTheTransaction)
{
    for (bool firebird : {false, true}) {
        SCOPED_TRACE(firebird ? "IB" : "SQLite");
        general_db_test::AnyDatabase db{firebird};
        TQoGenelCmp g;
        TQoAdConnection dest;
        TADTransaction trs;
        trs.SetConnection(&dest);
        dest.SetTransaction(&trs);
        dest.Params().SetValue("Stale", "1");
        g.ConnectDatabase(&db.conn(), &dest, db.path(), true);
        EXPECT_TRUE(dest.Connected());
        EXPECT_TRUE(trs.Active());
        EXPECT_EQ(dest.DriverName(), db.conn().DriverName());
        EXPECT_EQ(dest.Params().IndexOfName("Stale"), -1);
        EXPECT_EQ(dest.ExecSQLScalar("SELECT COUNT(*) FROM T").toInt(), 3);

        const QString missing = db.dir.file("no/such/folder/x.db");
        try {
            g.ConnectDatabase(&db.conn(), &dest, missing, true);
            ADD_FAILURE() << "connected to a missing file";
        } catch (const Exception& e) {
            const QString head = "Veritabanı : " + missing + " Bağlantısı Başarısız!\r\n";
            EXPECT_TRUE(e.Message().startsWith(head)) << e.Message().toStdString();
            EXPECT_GT(e.Message().size(), head.size());
        }
        EXPECT_FALSE(dest.Connected());
    }
}

TEST(GenelConnection, ConnectDatabaseTFromEightThreadsGivesEightWorkingConnections)
{
    for (bool firebird : {false, true}) {
        SCOPED_TRACE(firebird ? "IB" : "SQLite");
        general_db_test::AnyDatabase db{firebird};
        TQoGenelCmp g;
        TThreadStringList params, strParams;
        {
            auto p = params.Lock();
            p->Assign(db.conn().Params());
        }
        strParams.Add("DriverName=" + db.conn().DriverName());
        std::atomic<int> working{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                try {
                    TADConnection conn;
                    g.ConnectDatabaseT(&params, &strParams, &conn, db.path(), true);
                    if (conn.ExecSQLScalar("SELECT COUNT(*) FROM T").toInt() == 3)
                        ++working;
                } catch (const std::exception&) {
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(working.load(), 8);
    }
}

// Shows the lost-connection warning (answered by the seam, its text written to args[0]) and ends.
QO_TEST_CHILD(connectionLostEndsTheProgram)
{
    ScopedDialogSeam seam;
    const QString file = args.value(0);
    seam.onRequest = [file](const qo::DialogRequest& r) { testing_support::writeBytes(file, r.Text.toUtf8()); };
    TQoGenelCmp g;
    TADConnection closed;
    g.ConnectionLost(&closed, "Connection LOST to database");
    return 0;
}

TEST(GenelConnection, ConnectionLostEndsTheProgramOnlyForALostConnection)
{
    TQoGenelCmp g;
    general_db_test::AnyDatabase db{false};
    TADConnection closed;
    EXPECT_FALSE(g.ConnectionLost(&db.conn(), "no such table: X"));
    EXPECT_FALSE(g.ConnectionLost(&closed, "Unable to complete network request to host"));
    EXPECT_TRUE(db.conn().Connected());

    testing_support::TempDir dir;
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("connectionLostEndsTheProgram", {dir.file("shown")}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(child.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(testing_support::readBytes(dir.file("shown")))
                    .startsWith("Dikkat : Veritabanı bağlantısı koptu!."));
}

TEST(GenelConnection, TheAuditUserReadsBackWithItsApostrophe)
{
    general_db_test::AnyDatabase db{true};
    TQoGenelCmp g;
    g.SetLoginUserName("O'Neil");
    g.CreateAuditConstsOnDB(&db.conn());
    EXPECT_EQ(db.conn().ExecSQLScalar("SELECT RDB$GET_CONTEXT('USER_SESSION', 'USER_NAME') FROM RDB$DATABASE").toString(),
              "O'Neil");

    const QString server = qo::AuditConstsSQL(qo::dbtSQLServer, "O'Neil");
    EXPECT_TRUE(server.contains("\r\nSET @USER = N'O''Neil';\r\nEXEC sp_executesql @SQL1;\r\n") ||
                server.contains("\r\nSET @USER = 'O''Neil';\r\nEXEC sp_executesql @SQL1;\r\n"))
        << server.toStdString();
    EXPECT_TRUE(server.endsWith("EXEC sp_executesql @SQL1, N'@USER NVARCHAR(32)', @USER;\r\n"));
}

TEST(GenelConnection, IndexesSwitchOffAndOnSkippingThoseOfConstraints)
{
    testing_support::TestDatabase db(testing_support::TestDatabase::Firebird, connectionIndexDdl);
    TQoGenelCmp g;
    const std::map<QString, bool> plainOff = {{"IDX_PLAIN", false}, {"idx_lower", false}};

    g.DBIndexSetEnabled(&db.conn(), false);
    EXPECT_EQ(connectionInactiveOnly(connectionIndexStates(db.conn())), plainOff);
    g.DBIndexSetEnabled(&db.conn(), true);
    EXPECT_TRUE(connectionInactiveOnly(connectionIndexStates(db.conn())).empty());
    EXPECT_TRUE(g.ReBuildIndexInFB(&db.conn()));

    {
        testing_support::FirebirdConnection fb(db.path());
        TIBSQL statement;
        statement.SetDatabase(fb.database.get());
        statement.SetTransaction(fb.transaction.get());
        g.DBIndexSetEnabled(&statement, false);
        EXPECT_EQ(qo::SQLLastError(), QString());
        fb.transaction->Commit();
    }
    EXPECT_EQ(connectionInactiveOnly(connectionIndexStates(db.conn())), plainOff);
    g.DBIndexSetEnabled(&db.conn(), true);

    TQoAdConnection untouched;
    testing_support::useFirebird(untouched, db.dir.file("missing.fdb"));
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    EXPECT_FALSE(g.ReBuildIndexInFB(&untouched));
    EXPECT_FALSE(untouched.Connected());

    const QString server = qo::DBIndexSetEnabledSQL(qo::dbtSQLServer, false);
    EXPECT_TRUE(server.contains("N'ALTER INDEX ' + QUOTENAME(@IDXNAME) + N' ON ' + QUOTENAME(@TBLNAME) + ' DISABLE ';"));
    EXPECT_TRUE(server.endsWith("EXEC SP_SQLEXEC @SQL SET @I = @I + 1 END "));
    EXPECT_TRUE(qo::DBIndexSetEnabledSQL(qo::dbtSQLServer, true).contains("' REBUILD ';"));
}

TEST(GenelConnection, EngineVersionsAndTheirClasses)
{
    general_db_test::AnyDatabase db{true};
    TQoGenelCmp g;
    static const QRegularExpression version("^3\\.\\d+\\.\\d+$");
    EXPECT_TRUE(version.match(g.GetDBEngineVersion(&db.conn())).hasMatch()) << g.GetDBEngineVersion(&db.conn()).toStdString();
    testing_support::FirebirdConnection fb(db.path());
    EXPECT_TRUE(version.match(g.GetDBEngineVersion(fb.database.get())).hasMatch());
    QObject other;
    EXPECT_EQ(g.GetDBEngineVersion(&other), QString());
    EXPECT_EQ(g.GetMSSQLEngineVersionInt(&db.conn()), 3);

    const struct {
        const char* version;
        int major;
        TQoGenelCmp::TMSSQLDBEnginge kind;
    } cases[] = {
        {"16.0.1000.6", 16, TQoGenelCmp::msDBEngVrs2017Over}, {"21.0", 21, TQoGenelCmp::msDBEngVrsOther},
        {"8.0", 8, TQoGenelCmp::msDBEngVrsOther},             {"9.00.1399", 9, TQoGenelCmp::msDBEngVrs2005},
        {"11.0.2100.60", 11, TQoGenelCmp::msDBEngVrs2012},    {"14.0", 14, TQoGenelCmp::msDBEngVrs2017},
        {"15.0", 15, TQoGenelCmp::msDBEngVrs2017Over},        {"20.1", 20, TQoGenelCmp::msDBEngVrs2017Over},
        {"16", 0, TQoGenelCmp::msDBEngVrsOther},              {"x.1", 0, TQoGenelCmp::msDBEngVrsOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(qo::MSSQLEngineVersionInt(c.version), c.major);
        EXPECT_EQ(TQoGenelCmp::MSSQLEngineClass(c.major), c.kind);
    }
}

TEST(GenelConnection, TheClockShowsServerTimePlusTheElapsedTicks)
{
    general_db_test::AnyDatabase db{true};
    std::uint64_t ticks = 1000000;
    SetTickSource([&ticks] { return ticks; });
    struct RestoreTicks {
        ~RestoreTicks() { SetTickSource({}); }
    } restore;

    TQoGenelCmp g;
    g.ServerTarihSet(45000.5); // before the clock exists: only stored
    EXPECT_EQ(g.ServerDate, 45000.5);

    g.Master_DB = &db.conn();
    const TDateTime before = Now();
    g.ServerTarihCreate();
    ASSERT_NE(g.ServerTimer, nullptr);
    EXPECT_TRUE(g.ServerTimer->Enabled());
    EXPECT_EQ(g.ServerTimer->Interval(), 1000);
    const TDateTime first = g.ServerDate;
    EXPECT_NEAR(first, before, 60.0 / 86400); // the server runs on this machine

    ticks += 5000;
    g.ServerTimer->OnTimer(g.ServerTimer);
    EXPECT_NEAR(g.ServerDate, first + 5.0 / 86400, 1e-9);

    g.ServerTarihSet(45000.5);
    EXPECT_TRUE(g.ServerTimer->Enabled());
    ticks += 2000;
    g.ServerTimer->OnTimer(g.ServerTimer);
    EXPECT_NEAR(g.ServerDate, 45000.5 + 2.001 / 86400, 1e-9);

    EXPECT_NEAR(g.GetServerDate(&db.conn()), before, 60.0 / 86400);
    testing_support::FirebirdConnection fb(db.path());
    EXPECT_NEAR(g.GetServerDate(fb.database.get()), before, 60.0 / 86400);
    TQoAdConnection broken;
    testing_support::useFirebird(broken, db.dir.file("missing.fdb"));
    EXPECT_EQ(g.GetServerDate(&broken), 0);
}

TEST(GenelConnection, TheClockReadsTheServerUntilItHasATimeToCountFrom)
{
    general_db_test::AnyDatabase db{true};
    std::uint64_t ticks = 1000000;
    SetTickSource([&ticks] { return ticks++; }); // a millisecond passes between any two readings
    struct RestoreTicks {
        ~RestoreTicks() { SetTickSource({}); }
    } restore;

    TQoGenelCmp g;
    g.Master_DB = &db.conn();
    TDateTime before = Now();
    g.ServerTarihCreate();
    EXPECT_NEAR(g.ServerDate, before, 60.0 / 86400);

    // A server that does not answer leaves the clock without a time: the next tick asks again.
    TQoGenelCmp h;
    TQoAdConnection broken;
    testing_support::useFirebird(broken, db.dir.file("missing.fdb"));
    h.Master_DB = &broken;
    h.ServerTarihCreate();
    EXPECT_EQ(h.ServerDate, 0);
    ticks += 1000;
    h.ServerTimer->OnTimer(h.ServerTimer);
    EXPECT_EQ(h.ServerDate, 0);
    h.Master_DB = &db.conn();
    before = Now();
    h.ServerTimer->OnTimer(h.ServerTimer);
    const TDateTime read = h.ServerDate;
    EXPECT_NEAR(read, before, 60.0 / 86400);
    ticks += 5000;
    h.ServerTimer->OnTimer(h.ServerTimer); // now it counts
    EXPECT_NEAR(h.ServerDate, read + 5.0 / 86400, 0.01 / 86400);
}
