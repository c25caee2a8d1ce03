// The library's connection: the engine version cache and the probe that restarts the program when the
// database no longer answers (embedded Firebird, SQLite).

#include "DebugOutput.h"
#include "Encoding.h"
#include "ExecutablePath.h"
#include "QoAdFixtures.h"
#include "uLogThread.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>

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

// A program whose database stops answering while its own executable cannot be started again (args[0]:
// a folder). The probe runs every 10 ms; once two restarts have failed it prints the debug channel's
// records and ends with 0 (3 when no second attempt came within seconds).
QO_TEST_CHILD(probeWhoseRestartCannotStart)
{
    const QString folder = args.value(0);
    qo::setExecutablePath(folder + "/missing/program");
    TQoLogger::Instance().SetDefaultLogFile(folder + "/program.log");
    QMutex lock;
    QStringList records;
    os::setDebugSink([&](const QString& text) {
        QMutexLocker guard(&lock);
        records << text;
    });
    auto failures = [&] {
        QMutexLocker guard(&lock);
        return records.filter("TQoAdConnection").size();
    };
    const QString path = folder + "/qo.fdb", link = folder + "/link.fdb";
    testing_support::createFirebirdDatabase(path, {"CREATE TABLE T (ID INTEGER)"});
    QFile::link(path, link);
    {
        TQoAdConnection conn;
        testing_support::useFirebird(conn, link);
        conn.Open();
        conn.SetConTestInterval(10);
        conn.SetConnSupply(true);
        QFile::remove(link);
        QFile::remove(path);
        processEventsUntil([&] { return failures() >= 2; }, 10000);
        conn.SetConnSupply(false);
    }
    TQoLogger::FreeInstance();
    os::setDebugSink({});
    std::fputs(records.join("\n").toUtf8().constData(), stdout);
    return failures() >= 2 ? 0 : 3;
}

TEST(QoAdConnectionRestart, ProgramThatCannotBeStartedAgainGoesOnAndTriesAtTheNextFailedProbe)
{
    TempDir dir;
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("probeWhoseRestartCannotStart", {dir.path()}));
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << "the failed restart ended the program\n"
                                   << child.readAllStandardError().toStdString();
    const QString line = "TQoAdConnection: the program was not restarted and goes on: " + dir.path() +
                         "/missing/program could not be started: execv: No such file or directory";
    EXPECT_GE(out.count(line), 2) << out.toStdString();
    const QString log = rtl::fromCp1254(testing_support::readBytes(dir.file("program.log")));
    EXPECT_GE(log.count("[Error] " + line), 2) << log.toStdString();
}
