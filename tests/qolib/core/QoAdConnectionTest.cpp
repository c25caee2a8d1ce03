// The library's connection: the engine version cache and the probe that restarts the program when the
// database no longer answers (embedded Firebird, SQLite).

#include "QoAdFixtures.h"

#include <QFile>
#include <QThread>
#include <atomic>

using namespace qo_ad_test;
using testing_support::processEventsUntil;
using testing_support::TempDir;

TEST_F(FirebirdQo, EngineVersionIsReadOnConnectAndDroppedOnDisconnect)
{
    conn.Open();
    EXPECT_TRUE(conn.DBEngineVersion().startsWith("3.")) << conn.DBEngineVersion().toStdString();
    conn.Close();
    EXPECT_EQ(conn.DBEngineVersion(), QString());

    TempDir other;
    TQoAdConnection lite;
    testing_support::useSqlite(lite, other.file("v.db"));
    lite.Open();
    EXPECT_EQ(lite.DBEngineVersion(), QString()) << "no version query for other drivers";
}

TEST_F(FirebirdQo, ProbeAnswersOnALiveDatabaseAndFailsOnADeletedOne)
{
    EXPECT_TRUE(TQoAdConnection::ProbeConnection(conn.Params()));
    TStringList lite;
    lite.SetText("DriverID=SQLite\nDatabase=" + dir.file("p.db"));
    EXPECT_TRUE(TQoAdConnection::ProbeConnection(lite)) << "SQLite has no RDB$DATABASE: the plain select";
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(TQoAdConnection::ProbeConnection(conn.Params()));
}

TEST_F(FirebirdQo, FailedProbeCallsTheRestartActionExactlyOnce)
{
    // The embedded engine serves a new attachment under an open database's own name from memory, even
    // when its file is gone; so the connection reaches the file through a link, and both go.
    const QString link = dir.file("link.fdb");
    ASSERT_TRUE(QFile::link(path, link));
    testing_support::useFirebird(conn, link);
    conn.Open();
    std::atomic<int> restarts{0};
    conn.SetRestartAction([&] {
        ++restarts;
        QThread::msleep(300); // a slow hand-over: ticks go on meanwhile
    });
    conn.SetConTestInterval(10);
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(restarts.load(), 0) << "off by default";

    conn.SetConnSupply(true);
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(restarts.load(), 0) << "the database answers";

    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::remove(path));
    processEventsUntil([&] { return restarts.load() > 0; });
    processEventsUntil([] { return false; }, 600);
    EXPECT_EQ(restarts.load(), 1);
}
