// The backup run on a copy of the delivered database: the timer's handler and the worker on a real thread,
// the messages as the application's windows receive them, the steps through the module's call table (which
// records them), an injected clock and a recording Pause.

#include "ApplicationView.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DebugCapture.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "FtpTestServer.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JvThread.h"
#include "LocalDatabaseFixture.h"
#include "QoGenelSql.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"
#include "RecordingApplicationView.h"
#include "TestSupport.h"
#include "TimeZoneChild.h"
#include "UThreadStringList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

using testing_support::RecordingApplicationView;
using testing_support::TempDir;

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 30));

// A job row: by default automatic every 10 minutes.
struct BackupRunJob {
    qint64 id;
    QDateTime last;      // SONYEDEKLEMEZAMANI; null: never ran
    int otomatik = 1;
    int aralik = 5;
    int manuel = 0;
    qint64 server = 0;   // YEDEKSUNUCUBLKODU
    int nbackup = 0;
    int sunucuSil = 0;   // SUNUCUYEDEKSIL
};

// What the worker did, in order, as one list (the steps and the pauses run on the worker).
class RunLog {
public:
    void add(const QString& Event)
    {
        QMutexLocker guard(&FLock);
        FEvents << Event;
    }
    QStringList events()
    {
        QMutexLocker guard(&FLock);
        return FEvents;
    }
    void clear()
    {
        QMutexLocker guard(&FLock);
        FEvents.clear();
    }

private:
    QMutex FLock;
    QStringList FEvents;
};

qint64 idOf(const TDataSet& Row)
{
    return Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
}

class BackupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::pinTurkishFormatSettings();
        file = testing_support::updatedCopy(dir);
    }

    void insertJob(const BackupRunJob& job)
    {
        testing_support::insertRow(file, "YEDEK",
                                   {{"BLKODU", job.id},
                                    {"ADI", QStringLiteral("Yedek %1").arg(job.id)},
                                    {"TIPI", 1},
                                    {"OTOMATIK_YEDEK", job.otomatik},
                                    {"YEDEKLEME_ARALIK", job.aralik},
                                    {"PERYOT", 10},
                                    {"SONYEDEKLEMEZAMANI", job.last.isValid() ? QVariant(job.last) : QVariant()},
                                    {"MANUELYEDEKAL", job.manuel},
                                    {"YEDEKSUNUCUBLKODU", job.server},
                                    {"NBACKUP", job.nbackup},
                                    {"SUNUCUYEDEKSIL", job.sunucuSil}});
    }

    // A directory job of Id that copies the folder "kaynak" into "hedef<Id>" (no zip, no second target, no
    // server), with Values over its columns.
    void insertDirectoryJob(qint64 Id, const QVariantMap& Values)
    {
        QDir().mkpath(dir.file(QStringLiteral("hedef%1").arg(Id)));
        QVariantMap row{{"BLKODU", Id},
                        {"TIPI", 1},
                        {"KAYNAK", dir.file("kaynak")},
                        {"HEDEF", dir.file(QStringLiteral("hedef%1/").arg(Id))},
                        {"HEDEF2", ""},
                        {"ZIP", 0},
                        {"ALTDIZIN", 1},
                        {"DOSYALAR", "*.*"},
                        {"HEDEFUZERINEYAZ", 0},
                        {"MANUELYEDEKAL", 0},
                        {"YEDEKSUNUCUBLKODU", 0}};
        row.insert(Values);
        testing_support::insertRow(file, "YEDEK", row);
    }

    void insertQueueRow(qint64 Id, int Iptal)
    {
        testing_support::insertRow(file, "FTPQUEUE",
                                   {{"BLKODU", Id}, {"BLYEDEKKODU", 1}, {"BACKUPFILENAME", "/yedek/a.zip"}, {"IPTAL", Iptal}});
    }

    // Connects the module with recording steps, pauses and the fixed clock.
    void connect()
    {
        testing_support::connectModule(module, file);
        module.SetApplicationView(&view);
        module.CurrentTime = [] { return QDateTimeToDateTime(kNow); };
        module.Pause = [this](int Ms) { log.add(QStringLiteral("pause %1").arg(Ms)); };
        module.RunCalls.Yedekle = [this](const TDataSet& Row) {
            log.add(QStringLiteral("yedekle %1%2").arg(idOf(Row)).arg(module.ManualRun() ? " manuel" : ""));
        };
        module.RunCalls.YedekSilKontrol = [this](const TDataSet& Row, bool AHedef2) {
            log.add(QStringLiteral("sil %1 hedef%2").arg(idOf(Row)).arg(AHedef2 ? 2 : 1));
        };
        module.RunCalls.FtpUpload = [this](qint64 Id) { log.add(QStringLiteral("upload %1").arg(Id)); };
        module.RunCalls.FtpDelete = [this](const TDataSet& Row) { log.add(QStringLiteral("ftpdelete %1").arg(idOf(Row))); };
    }

    // The run calls the module's own routines again instead of recording them.
    void useTheModulesOwnSteps()
    {
        module.RunCalls = TD_Genel::TRunCalls{
            [this](const TDataSet& Row) { module.Yedekle(Row); },
            [this](const TDataSet& Row, bool AHedef2) { module.YedekSilKontrol(Row, AHedef2); },
            [this](qint64 Id) { module.FtpUpload(Id); },
            [this](const TDataSet& Row) { module.FtpDelete(Row); },
        };
    }

    // Fires the backup timer's handler and waits until the run has posted WM_BACKUPRUNDONE and its thread
    // has ended; returns the messages the windows received meanwhile ("AnaF 1405", ...).
    QStringList run()
    {
        const qsizetype before = view.received().size();
        module.TimerYedeklemeTimer(module.TimerYedekleme);
        return awaitRunDone(before);
    }

    QStringList awaitRunDone(qsizetype before)
    {
        const bool done = testing_support::processEventsUntil(
            [&] {
                const auto received = view.received();
                return received.size() > before && received.last().msg == WM_BACKUPRUNDONE;
            },
            15000);
        EXPECT_TRUE(done) << "the run never posted WM_BACKUPRUNDONE";
        module.JvThreadYedek->WaitFor();
        QStringList messages;
        for (const auto& m : view.received().mid(before))
            messages << QStringLiteral("%1 %2").arg(m.window).arg(m.msg, 0, 16);
        return messages;
    }

    // The queue row's IPTAL and FTPERROR, read on the user interface's connection.
    QString queueRow(qint64 Id)
    {
        const QString sql = QStringLiteral("SELECT IPTAL || '|' || COALESCE(FTPERROR, '') FROM FTPQUEUE WHERE BLKODU=%1").arg(Id);
        return qo::SQLCalistirIB3(module.Yedek_Tr, sql, QVariant(), true).toString();
    }

    void expectIdleAfterTheRun()
    {
        EXPECT_EQ(module.RunState(), TD_Genel::TRunState::Idle);
        EXPECT_FALSE(module.OtomatikYedekleme);
        EXPECT_FALSE(module.YedeklemeBasladi);
        EXPECT_FALSE(module.JvThreadYedek->OneThreadIsRunning());
    }

    // The clock of a night (useTheNightClock): the real instant the machine's clock shows, read in the process's
    // time zone with its offset as the machine's clock is.
    void useTheNightClock(const std::function<int(qint64 Id)>& RunSecs = {})
    {
        module.CurrentTime = [this] { return QDateTime::fromMSecsSinceEpoch(clockMs.load(), Qt::UTC); };
        useTheModulesOwnSteps();
        module.RunCalls.Yedekle = [this, RunSecs](const TDataSet& Row) {
            log.add(QStringLiteral("%1 %2").arg(idOf(Row)).arg(clockMs.load()));
            runLeftMs = RunSecs ? qint64(RunSecs(idOf(Row))) * 1000 : 0;
            module.Yedekle(Row);
            runLeftMs = 0;
        };
        // The run takes its time at its first wait, after it took its stamp and before it stores its end.
        module.Pause = [this](int) { clockMs += runLeftMs.exchange(0); };
    }

    // The backup timer and the worker over the night's clock from From to To: the timer fires at From, and five
    // minutes after each run ended (the main form's answer to WM_BACKUPRUNDONE arms it again, here at once).
    // The log holds each job's run as "<id> <clock at its start, ms since 1970>". BeforeTick runs before each
    // tick with the clock's instant.
    void timerNight(const QDateTime& From, const QDateTime& To, const std::function<void(const QDateTime&)>& BeforeTick = {})
    {
        for (clockMs = From.toMSecsSinceEpoch(); clockMs.load() < To.toMSecsSinceEpoch(); clockMs += 300000) {
            if (BeforeTick)
                BeforeTick(QDateTime::fromMSecsSinceEpoch(clockMs.load(), Qt::UTC));
            const qsizetype before = view.received().size();
            module.TimerYedekleme->SetInterval(1);
            module.TimerYedekleme->SetEnabled(true);
            awaitRunDone(before);
            module.BackupRunDone();
        }
    }

    // A statement on the user interface's connection, committed; its first value.
    QVariant sql(const QString& Statement) { return qo::SQLCalistirIB3(module.Yedek_Tr, Statement, QVariant(), true); }

    // Each of directory job Id's Runs ran whole (its history holds its completion and nothing else) in a run folder
    // of its own in "hedef<Id>": none met a folder of the same name.
    void expectEachRunCompleteInAFolderOfItsOwn(qint64 Id, qsizetype Runs)
    {
        const QString history = sql(QStringLiteral("SELECT LIST(MESAJ, '|') FROM YEDEKLOG WHERE YEDEKBLKODU=%1").arg(Id)).toString();
        EXPECT_EQ(history.split(u'|', Qt::SkipEmptyParts), QStringList(Runs, QStringLiteral("Yedekleme işlemi tamamlandı.")));
        EXPECT_EQ(QDir(dir.file(QStringLiteral("hedef%1").arg(Id))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), Runs);
    }

    // The starts of job Id's runs in the log of a night.
    QList<QDateTime> runsOf(qint64 Id)
    {
        QList<QDateTime> ran;
        for (const QString& run : log.events())
            if (run.section(u' ', 0, 0).toLongLong() == Id)
                ran << QDateTime::fromMSecsSinceEpoch(run.section(u' ', 1, 1).toLongLong(), Qt::UTC);
        return ran;
    }

    TempDir dir;
    QString file;
    RunLog log;
    RecordingApplicationView view;
    TD_Genel module;
    std::atomic<qint64> clockMs{0};   // the night's clock
    std::atomic<qint64> runLeftMs{0}; // what the run in progress has yet to take
};

const QStringList kEndMessages{"AnaF 1407", "AnaF 1408", "AnaF 1403"};

} // namespace

TEST_F(BackupRun, OnlyTheDueJobRunsAndTheMessagesComeInTheirOrder)
{
    insertJob({1, kNow.addSecs(-3600)}); // due: ten minutes are over
    insertJob({2, kNow.addSecs(-60)});   // ran a minute ago
    insertJob({3, QDateTime(), 0});      // not automatic
    connect();
    module.TimerYedekleme->SetEnabled(true);

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d"}) + kEndMessages);
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1", "sil 1 hedef1", "sil 1 hedef2", "pause 2000"}));
    EXPECT_EQ(module.RequestsDiskStatus->Text(), ",0\r\n");
    EXPECT_FALSE(module.TimerYedekleme->Enabled()) << "the handler disabled it; WM_BACKUPRUNDONE re-arms it";
    expectIdleAfterTheRun();

    // The upload-history window gets WM_REFRESHFTPLOG only while it is open, between the closing messages.
    view.openFtpLogForm();
    log.clear();
    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d", "AnaF 1407", "F_FtpLogF 1406", "AnaF 1408",
                                  "AnaF 1403"}));
}

TEST_F(BackupRun, ALastRunStampedAheadIsStoredAsThePresentAndTheJobGoesOnFromThere)
{
    // Every 10 days at midnight; job 1 ran while the clock was a year ahead, job 2 is the control.
    insertJob({1, kNow.addYears(1), 1, 2});
    insertJob({2, kNow.addDays(-3), 1, 2});
    connect();
    const auto lastRun = [this](qint64 Id) {
        return qo::SQLCalistirIB3(module.Yedek_Tr,
                                  QStringLiteral("SELECT SONYEDEKLEMEZAMANI FROM YEDEK WHERE BLKODU=%1").arg(Id), QVariant(),
                                  true)
            .toDateTime();
    };

    run();
    EXPECT_FALSE(log.events().contains("yedekle 1")) << "it counts as having run now";
    EXPECT_EQ(lastRun(1), kNow);
    EXPECT_EQ(lastRun(2), kNow.addDays(-3)) << "a last run in the past stays";

    log.clear();
    module.CurrentTime = [] { return QDateTimeToDateTime(kNow.addDays(10)); };
    run();
    EXPECT_TRUE(log.events().contains("yedekle 1")) << log.events().join('|').toStdString();
}

TEST_F(BackupRun, EachJobAndUploadBeginsWithTheCancelOfTheStepBeforeCleared)
{
    insertJob({1, kNow.addSecs(-3600)});
    insertJob({2, kNow.addSecs(-3600)});
    insertQueueRow(10, 0);
    connect();
    // Each step sees the cancel state it begins with, then leaves what a cancelled step of its kind leaves.
    const auto step = [this](const QString& Name, const QString& CancelType) {
        engine::ProgressFields& p = view.Progress();
        log.add(QStringLiteral("%1 '%2' %3").arg(Name, p.Progress_CancelType()).arg(p.Progress_Cancel()));
        p.SetProgress_CancelType(CancelType);
        p.SetProgress_Cancel(true);
    };
    module.RunCalls.Yedekle = [&](const TDataSet& Row) { step(QStringLiteral("yedekle %1").arg(idOf(Row)), "DIZINZIP"); };
    module.RunCalls.YedekSilKontrol = [](const TDataSet&, bool) {};
    module.RunCalls.FtpUpload = [&](qint64 Id) { step(QStringLiteral("upload %1").arg(Id), "FTP"); };
    module.Pause = [](int) {};
    view.Progress().SetProgress_CancelType(QStringLiteral("WEBDAV"));

    run();
    // Cleared on the worker before each step: the main form's reset message may be handled after the step began.
    EXPECT_EQ(log.events(), QStringList({"yedekle 1 '' 0", "yedekle 2 '' 0", "upload 10 '' 0"}));
}

TEST_F(BackupRun, EveryPassOfARunSeesTheJobListAsItWasReadAtItsStart)
{
    // More jobs than the job list loads in its first packet; the last is not due when the run starts.
    insertJob({1, kNow.addSecs(-3600)});
    {
        testing_support::FirebirdConnection c(file);
        for (int id = 2; id <= TDataSet::DefaultFetchPacketSize + 10; ++id)
            c.exec(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI, TIPI, OTOMATIK_YEDEK, YEDEKLEME_ARALIK, PERYOT, "
                                  "SONYEDEKLEMEZAMANI, MANUELYEDEKAL) VALUES (%1, 'Yedek %1', 1, 1, 5, 10, "
                                  "'2024-03-15 10:30:00', 0)")
                       .arg(id));
    }
    const qint64 last = TDataSet::DefaultFetchPacketSize + 10;
    connect();
    // While the first job runs, another form makes the last one due.
    module.RunCalls.Yedekle = [this, last](const TDataSet& Row) {
        log.add(QStringLiteral("yedekle %1").arg(idOf(Row)));
        testing_support::FirebirdConnection c(file);
        c.exec(QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI = NULL WHERE BLKODU = %1").arg(last));
    };

    run();

    EXPECT_EQ(log.events().filter(QStringLiteral("yedekle")), QStringList{"yedekle 1"});
}

TEST_F(BackupRun, RunDoneReArmsTheTimerAndATickDuringARunChangesNothing)
{
    insertJob({1, kNow.addSecs(-3600)});
    connect();
    std::atomic<bool> held{false}, release{false};
    module.Pause = [&](int Ms) {
        log.add(QStringLiteral("pause %1").arg(Ms));
        held = true;
        for (int i = 0; i < 1000 && !release; ++i)
            QThread::msleep(10);
    };
    const qsizetype before = view.received().size();
    module.TimerYedeklemeTimer(module.TimerYedekleme);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return held.load(); }, 15000));
    EXPECT_EQ(module.RunState(), TD_Genel::TRunState::Running);
    EXPECT_TRUE(module.OtomatikYedekleme);

    module.TimerYedekleme->SetEnabled(true);
    module.TimerYedeklemeTimer(module.TimerYedekleme);
    EXPECT_TRUE(module.TimerYedekleme->Enabled()) << "a tick during a run leaves the timer running";
    EXPECT_FALSE(module.JvThreadYedek->Execute()) << "one worker at a time";
    release = true;
    awaitRunDone(before);
    EXPECT_EQ(log.events().count("yedekle 1"), 1);

    module.BackupRunDone();
    EXPECT_FALSE(module.ManuelYedekleme);
    EXPECT_EQ(module.TimerYedekleme->Interval(), 300000);
    EXPECT_TRUE(module.TimerYedekleme->Enabled());
}

TEST_F(BackupRun, AManualRunTakesTheFlaggedRowsInDatabaseOrderWithoutTheLongPauses)
{
    insertJob({1, kNow.addSecs(-60), 1, 5, 1});
    insertJob({2, kNow.addSecs(-3600)}); // due for an automatic run, not flagged
    insertJob({3, QDateTime(), 0, 5, 1});
    connect();
    module.RequestManualRun();
    EXPECT_TRUE(module.ManuelYedekleme);
    EXPECT_EQ(module.TimerYedekleme->Interval(), 250);
    EXPECT_TRUE(module.TimerYedekleme->Enabled());

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d", "AnaF 140e", "AnaF 140d"}) + kEndMessages);
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1 manuel", "sil 1 hedef1", "sil 1 hedef2", "pause 100",
                                         "yedekle 3 manuel", "sil 3 hedef1", "sil 3 hedef2"}));
    module.BackupRunDone();
    EXPECT_FALSE(module.ManuelYedekleme);
    EXPECT_FALSE(module.ManualRun());
    EXPECT_EQ(module.TimerYedekleme->Interval(), 300000);
}

TEST_F(BackupRun, AManualRequestDuringARunWaitsForTheNextRun)
{
    insertJob({1, kNow.addSecs(-3600), 1, 5, 1});
    connect();
    std::atomic<bool> held{false}, release{false};
    module.Pause = [&](int Ms) {
        log.add(QStringLiteral("pause %1").arg(Ms));
        if (Ms != 100 || held.exchange(true))
            return;
        for (int i = 0; i < 1000 && !release; ++i)
            QThread::msleep(10);
    };
    const qsizetype before = view.received().size();
    module.TimerYedeklemeTimer(module.TimerYedekleme);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return held.load(); }, 15000));

    module.RequestManualRun();
    EXPECT_FALSE(module.ManualRun()) << "never mixed into the run in progress";
    module.ManuelYedekleme = true; // as the run command of older forms sets it
    EXPECT_FALSE(module.ManualRun()) << "the run keeps the flag it started with";
    module.ManuelYedekleme = false;
    EXPECT_FALSE(module.TimerYedekleme->Enabled());
    release = true;
    awaitRunDone(before);
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1", "sil 1 hedef1", "sil 1 hedef2", "pause 2000"}));

    module.BackupRunDone();
    EXPECT_TRUE(module.ManuelYedekleme);
    EXPECT_EQ(module.TimerYedekleme->Interval(), 250);
    EXPECT_TRUE(module.TimerYedekleme->Enabled());
    log.clear();
    run();
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1 manuel", "sil 1 hedef1", "sil 1 hedef2"}));
    module.BackupRunDone();
    EXPECT_FALSE(module.ManuelYedekleme) << "the request was taken by that run";
}

TEST_F(BackupRun, WaitingUploadsRunAndServerRetentionFollowsOnlyAfterAQueueThatHeldRows)
{
    insertJob({1, QDateTime(), 0, 2, 0, 7, 0, 1}); // qualifies, not due
    insertJob({2, QDateTime(), 0, 2, 0, 7, 1, 1}); // nbackup chain
    insertJob({3, QDateTime(), 0, 2, 0, 7, 0, 0}); // no server retention
    insertJob({4, QDateTime(), 0, 0, 0, 7, 0, 1}); // no interval kind
    insertJob({5, QDateTime(), 0, 2, 0, 0, 0, 1}); // no server
    insertJob({6, QDateTime(), 0, 6, 0, 7, 0, 3}); // qualifies
    insertQueueRow(10, 0);
    insertQueueRow(11, 1);
    insertQueueRow(12, 0);
    connect();

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 1405"}) + kEndMessages);
    EXPECT_EQ(log.events(), QStringList({"upload 10", "pause 2000", "upload 12", "pause 2000", "ftpdelete 1", "pause 2000",
                                         "ftpdelete 6", "pause 2000"}));

    // Only cancelled rows left: nothing to upload and no server retention.
    qo::SQLCalistirIB3(module.Yedek_Tr, "UPDATE FTPQUEUE SET IPTAL=1", QVariant(), true);
    log.clear();
    EXPECT_EQ(run(), kEndMessages);
    EXPECT_EQ(log.events(), QStringList());
}

TEST_F(BackupRun, AnUnreadableJobListClosesBothConnectionsAndTheNextRunWorks)
{
    insertJob({1, kNow.addSecs(-3600)});
    connect();
    module.ThreadYedek_DB->Close();
    module.ThreadYedek_DB->SetDatabaseName(dir.file("yok.fdb"));
    {
        testing_support::CapturedDebugChannel channel(false);
        EXPECT_EQ(run(), QStringList({"AnaF 1403"}));
        ASSERT_EQ(channel.records.size(), 1) << channel.records.join('\n').toStdString();
        EXPECT_TRUE(channel.records[0].startsWith("Yedekleme : ")) << channel.records[0].toStdString();
    }
    EXPECT_FALSE(module.ThreadYedek_DB->Connected());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return !module.Yedek_DB->Connected(); }))
        << "the user interface's connection is closed on its own thread";
    expectIdleAfterTheRun();
    EXPECT_EQ(log.events(), QStringList());

    module.ThreadYedek_DB->SetDatabaseName(file);
    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d"}) + kEndMessages);
    EXPECT_EQ(log.events().mid(0, 2), QStringList({"pause 100", "yedekle 1"}));
}

TEST_F(BackupRun, AJobWhoseHistoryCannotBeWrittenEndsInTheDebugChannelAndTheRunGoesOn)
{
    insertJob({1, kNow.addSecs(-3600)});
    insertJob({2, kNow.addSecs(-3600)});
    {
        testing_support::FirebirdConnection c(file);
        c.exec("DROP TABLE YEDEKLOG");
    }
    connect();
    // The history writer's insert, as the job frame runs it after setting its guard.
    module.RunCalls.Yedekle = [this](const TDataSet& Row) {
        log.add(QStringLiteral("yedekle %1").arg(idOf(Row)));
        module.YedeklemeBasladi = true;
        db::FirebirdGuard guard(*module.ThreadYedek_DB);
        TIBSQL insert;
        insert.SetDatabase(module.ThreadYedek_DB);
        insert.SetTransaction(module.ThreadYedek_Tr);
        insert.SQL().SetText("INSERT INTO YEDEKLOG (BLKODU, YEDEKBLKODU, MESAJ, LOGTIPI) VALUES (1, 1, 'x', 2)");
        insert.ExecQuery();
    };
    testing_support::CapturedDebugChannel channel(false);

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d", "AnaF 140e", "AnaF 140d"}) + kEndMessages);
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1", "sil 1 hedef1", "sil 1 hedef2", "pause 2000",
                                         "pause 100", "yedekle 2", "sil 2 hedef1", "sil 2 hedef2", "pause 2000"}));
    ASSERT_EQ(channel.records.size(), 2);
    EXPECT_TRUE(channel.records[0].startsWith("Yedekleme : ")) << channel.records[0].toStdString();
    EXPECT_TRUE(channel.records[0].contains("YEDEKLOG")) << channel.records[0].toStdString();
    expectIdleAfterTheRun();
}

TEST_F(BackupRun, AnUploadThatRaisesMarksItsRowFailedAndARetentionErrorOnlyReachesTheDebugChannel)
{
    insertJob({1, kNow.addSecs(-3600), 1, 5, 0, 7, 0, 1});
    insertQueueRow(10, 0);
    insertQueueRow(12, 0);
    connect();
    const QString longError = QStringLiteral("Sunucuya bağlanılamadı: ") + QString(300, u'x');
    module.RunCalls.FtpUpload = [&](qint64 Id) {
        log.add(QStringLiteral("upload %1").arg(Id));
        if (Id == 10)
            throw EInOutError(longError);
    };
    module.RunCalls.YedekSilKontrol = [this](const TDataSet& Row, bool AHedef2) {
        log.add(QStringLiteral("sil %1 hedef%2").arg(idOf(Row)).arg(AHedef2 ? 2 : 1));
        if (!AHedef2)
            throw EInOutError("Klasör silinemedi");
    };
    module.RunCalls.FtpDelete = [this](const TDataSet& Row) {
        log.add(QStringLiteral("ftpdelete %1").arg(idOf(Row)));
        throw EInOutError("Sunucuda silinemedi");
    };
    testing_support::CapturedDebugChannel channel(false);

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d", "AnaF 1405", "AnaF 1405"}) + kEndMessages);
    EXPECT_EQ(log.events(), QStringList({"pause 100", "yedekle 1", "sil 1 hedef1", "sil 1 hedef2", "pause 2000",
                                         "upload 10", "pause 2000", "upload 12", "pause 2000", "ftpdelete 1",
                                         "pause 2000"}));
    EXPECT_EQ(queueRow(10), "1|" + longError.left(250));
    EXPECT_EQ(queueRow(12), "0|");
    EXPECT_EQ(channel.records, QStringList({"Yedekleme : Klasör silinemedi", "Yedekleme : Sunucuda silinemedi"}));
    expectIdleAfterTheRun();
}

TEST_F(BackupRun, AWorkerThatTheTimerDidNotStartOnlyPostsRunDone)
{
    insertJob({1, kNow.addSecs(-3600)});
    connect();
    const qsizetype before = view.received().size();
    ASSERT_TRUE(module.JvThreadYedek->Execute());
    EXPECT_EQ(awaitRunDone(before), QStringList({"AnaF 1403"}));
    EXPECT_EQ(log.events(), QStringList());
    expectIdleAfterTheRun();
}

TEST_F(BackupRun, StoppingEndsARunHeldInAPauseAndJoinsTheWorker)
{
    insertJob({1, kNow.addSecs(-3600)});
    insertJob({2, kNow.addSecs(-3600)});
    connect();
    std::atomic<bool> held{false}, returned{false};
    module.Pause = [this](int Ms) { module.StopSignal().Sleep(Ms); }; // the module's own wait
    module.RunCalls.Yedekle = [&](const TDataSet& Row) {
        log.add(QStringLiteral("yedekle %1").arg(idOf(Row)));
        held = true;
        module.Pause(60000);
        returned = true;
    };
    module.TimerYedeklemeTimer(module.TimerYedekleme);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return held.load(); }, 15000));

    QElapsedTimer clock;
    clock.start();
    module.Stop();
    EXPECT_LT(clock.elapsed(), 30000) << "the pause returned at once";
    EXPECT_TRUE(returned);
    EXPECT_FALSE(module.JvThreadYedek->OneThreadIsRunning());
    EXPECT_EQ(log.events(), QStringList({"yedekle 1"})) << "no further job after the stop";
    EXPECT_TRUE(module.Cancelled()) << "every loop that tests the cancel stops";
    expectIdleAfterTheRun();

    module.TimerYedeklemeTimer(module.TimerYedekleme);
    EXPECT_EQ(module.RunState(), TD_Genel::TRunState::Idle) << "a stopped engine starts no run";
    EXPECT_FALSE(module.TimerYedekleme->Enabled());
}

TEST(BackupRunStop, ABlockingAbortRunsOnAThreadOfItsOwnOnceRaisedAndAgainUntilItsScopeEnds)
{
    const auto waitFor = [](const std::function<bool()>& Done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Done();
    };
    engine::RunStop stop;
    std::atomic<int> calls{0};
    std::atomic<bool> elsewhere{true};
    const std::thread::id self = std::this_thread::get_id();
    {
        engine::RunStop::BlockingAbort abort(
            stop,
            [&] {
                elsewhere = elsewhere && std::this_thread::get_id() != self;
                ++calls;
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // it may block
            },
            5);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(calls.load(), 0) << "nothing before the stop";
        stop.Raise();
        EXPECT_TRUE(waitFor([&] { return calls.load() >= 3; })) << calls.load();
    }
    const int atEnd = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.load(), atEnd) << "none once the scope ended";
    EXPECT_TRUE(elsewhere.load());

    // Raised already: it runs at once; an exception is dropped and the next try follows.
    std::atomic<int> tries{0};
    {
        engine::RunStop::BlockingAbort abort(stop, [&] {
            if (++tries == 1)
                throw std::runtime_error("bağlanılamadı");
        }, 5);
        EXPECT_TRUE(waitFor([&] { return tries.load() >= 2; }));
    }
}

TEST(BackupRunStop, DestroyingTheModuleDuringARunWaitsForTheWorker)
{
    TempDir dir;
    const QString file = testing_support::updatedCopy(dir);
    testing_support::insertRow(file, "YEDEK", {{"BLKODU", 1}, {"OTOMATIK_YEDEK", 1}, {"YEDEKLEME_ARALIK", 5}, {"PERYOT", 1}});
    RecordingApplicationView view;
    std::atomic<bool> held{false}, returned{false};
    auto module = std::make_unique<TD_Genel>();
    testing_support::connectModule(*module, file);
    module->SetApplicationView(&view);
    TD_Genel* raw = module.get();
    module->RunCalls.Yedekle = [&, raw](const TDataSet&) {
        held = true;
        raw->Pause(60000);
        returned = true;
    };
    module->TimerYedeklemeTimer(module->TimerYedekleme);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return held.load(); }, 15000));
    module.reset();
    EXPECT_TRUE(returned) << "the worker was joined, never left running";
}

// The whole chain with the module's own job frame: a directory job per row, each with its own target.
// While the job frame is not built (Yedekle writes no history at all) the test is skipped.
TEST_F(BackupRun, OnlyTheDueDirectoryJobMakesARunFolderAndHistoryRows)
{
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    QDir().mkpath(dir.file("kaynak"));
    testing_support::writeBytes(dir.file("kaynak/rapor.txt"), "rapor");
    const auto insertEveryTenMinutes = [&](qint64 Id, const QDateTime& Last, int Otomatik) {
        insertDirectoryJob(Id, {{"ADI", QStringLiteral("Gunluk%1").arg(Id)},
                                {"OTOMATIK_YEDEK", Otomatik},
                                {"YEDEKLEME_ARALIK", 5},
                                {"PERYOT", 10},
                                {"SONYEDEKLEMEZAMANI", Last.isValid() ? QVariant(Last) : QVariant()}});
    };
    insertEveryTenMinutes(1, kNow.addSecs(-3600), 1);
    insertEveryTenMinutes(2, kNow.addSecs(-60), 1);
    insertEveryTenMinutes(3, QDateTime(), 0);
    connect();
    useTheModulesOwnSteps();

    EXPECT_EQ(run(), QStringList({"AnaF 1405", "AnaF 140e", "AnaF 140d"}) + kEndMessages);
    const auto count = [this](const char* Where) {
        return qo::SQLCalistirIB3(module.Yedek_Tr, QStringLiteral("SELECT COUNT(*) FROM YEDEKLOG WHERE ") + Where,
                                  QVariant(), true)
            .toInt();
    };
    EXPECT_GT(count("YEDEKBLKODU=1"), 0);
    EXPECT_EQ(count("YEDEKBLKODU<>1"), 0);
    EXPECT_EQ(QDir(dir.file("hedef1")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_TRUE(QDir(dir.file("hedef2")).isEmpty());
    EXPECT_TRUE(QDir(dir.file("hedef3")).isEmpty());
}

// Every kind of job that runs here, with the module's own routines on the real worker thread: what a run makes on
// that thread (the fields of the queries it opens, say) is made there, and Qt never warns that an object got no
// parent or was used from another thread.
TEST_F(BackupRun, EveryJobKindRunsOnTheWorkerWithoutMakingObjectsForAnotherThread)
{
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    QDir().mkpath(dir.file("kaynak"));
    testing_support::writeBytes(dir.file("kaynak/rapor.txt"), "rapor");
    const QString database = dir.file("kaynak/ERP.FDB");
    testing_support::createFirebirdDatabase(database, {"CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY)"});
    const struct {
        int tipi;
        const char* kaynak;
        int zip;
        int nbackup;
    } jobs[] = {{1, "kaynak", 1, 0}, {1, "kaynak", 0, 0}, {2, "kaynak/ERP.FDB", 0, 0}, {2, "kaynak/ERP.FDB", 1, 0},
                {2, "kaynak/ERP.FDB", 0, 1}};
    qint64 id = 0;
    for (const auto& job : jobs) {
        ++id;
        QDir().mkpath(dir.file(QStringLiteral("hedef%1").arg(id)));
        testing_support::insertRow(file, "YEDEK",
                                   {{"BLKODU", id},
                                    {"ADI", QStringLiteral("Is%1").arg(id)},
                                    {"TIPI", job.tipi},
                                    {"OTOMATIK_YEDEK", 1},
                                    {"YEDEKLEME_ARALIK", 5},
                                    {"PERYOT", 10},
                                    {"SONYEDEKLEMEZAMANI", kNow.addSecs(-3600)},
                                    {"KAYNAK", dir.file(QString::fromLatin1(job.kaynak))},
                                    {"HEDEF", dir.file(QStringLiteral("hedef%1/").arg(id))},
                                    {"HEDEF2", dir.file(QStringLiteral("ikinci%1/").arg(id))},
                                    {"ZIP", job.zip},
                                    {"ALTDIZIN", 1},
                                    {"DOSYALAR", "*.*"},
                                    {"HEDEFUZERINEYAZ", 0},
                                    {"MANUELYEDEKAL", 0},
                                    {"DBUSERNAME", "SYSDBA"},
                                    {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("x"))},
                                    {"NBACKUP", job.nbackup},
                                    {"YEDEKSIL", 1},
                                    {"YEDEKSIL_GUN", 1},
                                    {"YEDEKSUNUCUBLKODU", 0}});
    }
    connect();
    useTheModulesOwnSteps();
    const testing_support::ThreadAffinityWarnings warnings;
    run();
    EXPECT_EQ(warnings.messages(), QStringList());
    const QString done = qo::SQLCalistirIB3(
                             module.Yedek_Tr,
                             QStringLiteral("SELECT LIST(YEDEKBLKODU || ':' || LOGTIPI, ' ') FROM (SELECT YEDEKBLKODU, "
                                            "LOGTIPI FROM YEDEKLOG WHERE MESAJ = 'Yedekleme işlemi tamamlandı.' "
                                            "ORDER BY YEDEKBLKODU)"),
                             QVariant(), true)
                             .toString();
    EXPECT_EQ(done, QStringLiteral("1:1 2:1 3:1 4:1 5:1"));
}

// Retention through the whole run with the module's own routines: after the due directory job its two targets
// lose their older run folder; after a queue whose only upload fails, the FTP server loses the older stamp
// folders of a job that was not due, while an incremental job's folder stays.
TEST_F(BackupRun, RetentionFollowsTheJobInBothTargetsAndTheQueueOnTheServer)
{
    testing_support::FtpTestServer ftp(QStringLiteral("yedek"), QStringLiteral("Gizli"));
    ASSERT_TRUE(ftp.isRunning()) << ftp.errorText().toStdString();
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    const auto put = [](const QString& Path, const QByteArray& Bytes) {
        QDir().mkpath(QFileInfo(Path).path());
        testing_support::writeBytes(Path, Bytes);
    };
    put(dir.file("kaynak/rapor.txt"), "rapor");
    testing_support::insertRow(file, "YEDEKSUNUCU",
                               {{"BLKODU", 7},
                                {"TIP", QStringLiteral("FTP")},
                                {"FTP_SUNUCUADRESI", QStringLiteral("127.0.0.1")},
                                {"FTP_PORT", ftp.port()},
                                {"FTP_KULLANICI", QStringLiteral("yedek")},
                                {"FTP_SIFRE_ENC", EncryptToBase64(QStringLiteral("Gizli"))},
                                {"FTP_PASIFMOD", 1},
                                {"FTP_KLASORAYNI", 0}});
    const auto insertDirectoryJob = [&](qint64 Id, const QDateTime& Last, qint64 Server, int NBackup) {
        testing_support::insertRow(file, "YEDEK",
                                   {{"BLKODU", Id},
                                    {"ADI", QStringLiteral("Gunluk%1").arg(Id)},
                                    {"TIPI", 1},
                                    {"OTOMATIK_YEDEK", 1},
                                    {"YEDEKLEME_ARALIK", 5},
                                    {"PERYOT", 10},
                                    {"SONYEDEKLEMEZAMANI", Last},
                                    {"KAYNAK", dir.file("kaynak")},
                                    {"HEDEF", dir.file(QStringLiteral("hedef%1/").arg(Id))},
                                    {"HEDEF2", dir.file(QStringLiteral("ikinci%1").arg(Id))},
                                    {"ZIP", 0},
                                    {"ALTDIZIN", 1},
                                    {"DOSYALAR", "*.*"},
                                    {"HEDEFUZERINEYAZ", 0},
                                    {"MANUELYEDEKAL", 0},
                                    {"YEDEKSIL", 1},
                                    {"YEDEKSIL_GUN", 1},
                                    {"YEDEKSUNUCUBLKODU", Server},
                                    {"NBACKUP", NBackup},
                                    {"SUNUCUYEDEKSIL", 1},
                                    {"SUNUCUYEDEKSIL_GUN", 1}});
    };
    const QString old = QStringLiteral("_2024_03_14_10_00");
    for (const QString& target : {QStringLiteral("hedef1"), QStringLiteral("ikinci1")})
        put(dir.file(target + QStringLiteral("/Gunluk1") + old + QStringLiteral("/eski.txt")), "eski");
    const QString machine = qo::GetMachine();
    for (int job : {2, 3})
        for (const char* stampName : {"2024_03_13_10_00", "2024_03_14_10_00"})
            put(ftp.root(QStringLiteral("%1/Gunluk%2/%3/a.zip").arg(machine).arg(job).arg(stampName)), "a");
    insertDirectoryJob(1, kNow.addSecs(-3600), 0, 0); // due
    insertDirectoryJob(2, kNow.addSecs(-60), 7, 0);   // not due, with server retention
    insertDirectoryJob(3, kNow.addSecs(-60), 7, 1);   // an incremental job: never on the server
    insertQueueRow(10, 0);                            // its file is missing: the upload fails
    connect();
    useTheModulesOwnSteps();

    run();

    const QString now = QStringLiteral("Gunluk1_2024_03_15_10_30");
    EXPECT_EQ(QDir(dir.file("hedef1")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({now}));
    EXPECT_EQ(QDir(dir.file("ikinci1")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({now}));
    EXPECT_EQ(queueRow(10).left(2), QStringLiteral("1|")) << "the upload failed";
    const auto stamps = [&](int BackupRunJob) {
        return QDir(ftp.root(QStringLiteral("%1/Gunluk%2").arg(machine).arg(BackupRunJob))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    };
    EXPECT_EQ(stamps(2), QStringList({"2024_03_14_10_00"})) << ftp.log().toStdString();
    EXPECT_EQ(stamps(3), QStringList({"2024_03_13_10_00", "2024_03_14_10_00"}));
    expectIdleAfterTheRun();
}

namespace {

// A directory job with a schedule, the module's own backup as its step: Kind 2 daily, 3 weekly, 4 monthly, 6 cron.
struct ScheduledJob {
    qint64 id;
    int kind;
    QTime time;
    int gunNo = 0;
    QString cron;
    QList<QDateTime> expected; // the scheduled moments of the night, as instants
    int period = 0;            // hours and minutes: their period in seconds (their runs follow the timer's phase)
};

QDateTime utcAt(const char* Iso)
{
    return QDateTime::fromString(QString::fromLatin1(Iso), Qt::ISODate);
}

} // namespace

// The backup timer and the worker thread with the module's own directory backups on the night a fall-back
// repeats an hour, in a child process in each time zone, at many phases of the five-minute timer: each
// scheduled moment runs once, in the repeated hour's first pass, and no run meets a folder of the same minute.
TEST_F(BackupRun, OnTheFallBackNightTheTimerRunsEachScheduledMomentOnce)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Berlin", "America/New_York"}, 600000);
        return;
    }
    const bool berlin = zone == "Europe/Berlin";
    // The night (the real time the timer runs over) and the day before, when every job ran last.
    const QDateTime from = berlin ? utcAt("2024-10-26T22:00:00Z") : utcAt("2024-11-03T03:00:00Z");
    const QDateTime to = from.addSecs(6 * 3600);
    const QDate day = berlin ? QDate(2024, 10, 27) : QDate(2024, 11, 3); // a Sunday
    const int h = berlin ? 2 : 1;                                          // the repeated hour
    // Its first pass, in UTC.
    const auto firstPass = [&](int Minute) {
        return QDateTime(day, QTime(h, Minute), Qt::UTC).addSecs(berlin ? -2 * 3600 : 4 * 3600);
    };
    const QString everyTwenty = QStringLiteral("*/20 %1 * * *").arg(h);
    const QList<ScheduledJob> jobs{
        {1, 2, QTime(h, 30), 0, {}, {firstPass(30)}},
        {2, 2, QTime(h, 0), 0, {}, {firstPass(0)}},
        {3, 2, QTime(h, 59), 0, {}, {firstPass(59)}},
        {4, 3, QTime(h, 30), 7, {}, {firstPass(30)}},
        {5, 4, QTime(h, 30), day.day(), {}, {firstPass(30)}},
        {6, 6, {}, 0, QStringLiteral("30 %1 * * *").arg(h), {firstPass(30)}},
        {7, 6, {}, 0, everyTwenty, {firstPass(0), firstPass(20), firstPass(40)}},
        {8, 5, {}, 0, {}, {}, 600},
        {9, 1, {}, 0, {}, {}, 3600},
    };
    // Hours and minutes run at a few phases only: they back up at most ticks of the night.
    const QList<int> intervalPhases{0, 150, 299};
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    QDir().mkpath(dir.file("kaynak"));
    testing_support::writeBytes(dir.file("kaynak/rapor.txt"), "rapor");
    for (const ScheduledJob& j : jobs)
        insertDirectoryJob(j.id, {{"ADI", QStringLiteral("Gece%1").arg(j.id)},
                                  {"OTOMATIK_YEDEK", 1},
                                  {"YEDEKLEME_ARALIK", j.kind},
                                  {"PERYOT", j.kind == 5 ? j.period / 60 : 1},
                                  {"YEDEKLEME_SAATI", j.time.isValid() ? QVariant(j.time) : QVariant()},
                                  {"GUN_NO", j.gunNo},
                                  {"CRONTIME", j.cron}});
    connect();
    useTheNightClock();

    // The sanitizer lane's instrumented libraries run several times as slowly: it takes the timer's edges and the
    // phases of the hours and minutes, the plain lane every phase.
#if defined(QO_SANITIZED)
    const QList<int> phases{0, 1, 59, 60, 150, 239, 240, 299};
#else
    const QList<int> phases{0, 1, 25, 50, 59, 60, 75, 100, 119, 125, 150, 175, 180, 200, 225, 239, 240, 250, 270, 275, 298, 299};
#endif
    for (int phase : phases) {
        SCOPED_TRACE(QStringLiteral("timer phase %1 s").arg(phase).toStdString());
        // Every job ran last for the day before, at its time (a row of an older version, without the offset).
        for (const ScheduledJob& j : jobs) {
            const QTime at = j.time.isValid() ? j.time : QTime(h, 40);
            const QDate ran = j.kind == 3 ? day.addDays(-7) : j.kind == 4 ? day.addMonths(-1) : day.addDays(-1);
            ASSERT_TRUE(sql(QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI='%1', SONYEDEKLEMEZAMANI_UTCFARKI=NULL, "
                                           "OTOMATIK_YEDEK=%3 WHERE BLKODU=%2 RETURNING BLKODU")
                                .arg(QDateTime(ran, at.addSecs(30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                .arg(j.id)
                                .arg(j.period == 0 || intervalPhases.contains(phase) ? 1 : 0))
                            .isValid());
            QDir(dir.file(QStringLiteral("hedef%1").arg(j.id))).removeRecursively();
        }
        sql(QStringLiteral("DELETE FROM YEDEKLOG"));
        log.clear();
        timerNight(from.addSecs(phase), to);
        for (const ScheduledJob& j : jobs) {
            SCOPED_TRACE(QStringLiteral("job %1").arg(j.id).toStdString());
            const QList<QDateTime> ran = runsOf(j.id);
            if (j.period > 0) {
                if (!intervalPhases.contains(phase))
                    continue;
                // One period between runs, but once the repeated hour and the tick that passes the last run's
                // stamp: no run meets another's folder, and every run is done.
                ASSERT_GE(ran.size(), (from.secsTo(to) - 3600 - 300) / j.period);
                for (qsizetype i = 1; i < ran.size(); ++i) {
                    const qint64 gap = ran[i - 1].secsTo(ran[i]);
                    EXPECT_TRUE(gap == j.period || gap == 3600 + 300) << ran[i].toString(Qt::ISODate).toStdString();
                }
                expectEachRunCompleteInAFolderOfItsOwn(j.id, ran.size());
                continue;
            }
            ASSERT_EQ(ran.size(), j.expected.size()) << (ran.isEmpty() ? std::string() : ran.last().toString(Qt::ISODate).toStdString());
            for (qsizetype i = 0; i < ran.size(); ++i) {
                const qint64 late = j.expected[i].secsTo(ran[i]);
                EXPECT_TRUE(late >= 0 && late < 300) << ran[i].toString(Qt::ISODate).toStdString();
            }
            expectEachRunCompleteInAFolderOfItsOwn(j.id, j.expected.size());
        }
    }
}

// A last run the worker finds ahead of the present is judged as an instant: one made in the summer-time pass of
// the repeated hour stays in its winter-time pass (a row of an older version, without the offset, is read as its
// first pass), and the job does not run again; one the clock was set back from is stored as the present with its
// offset, and the job goes on from there.
TEST_F(BackupRun, ALastRunAheadOnlyOnTheWallClockOfARepeatedHourStaysAndOneAheadInRealTimeIsStored)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Berlin"});
        return;
    }
    const QDateTime repeated(QDate(2024, 10, 27), QTime(2, 50));
    const struct {
        qint64 id;
        QDateTime last;
        QVariant offset;
        bool stored; // the present replaced it
    } rows[] = {
        {1, repeated, 7200, false},                                      // 00:50 UTC, in the first pass
        {2, repeated, QVariant(), false},                                // an older row: its first pass
        {3, QDateTime(QDate(2024, 10, 28), QTime(2, 35)), 3600, true},   // the clock was set back a day
        {4, repeated, 3600, true},                                       // 01:50 UTC, in the second pass
    };
    for (const auto& r : rows)
        testing_support::insertRow(file, "YEDEK",
                                   {{"BLKODU", r.id},
                                    {"ADI", QStringLiteral("Yedek %1").arg(r.id)},
                                    {"TIPI", 1},
                                    {"OTOMATIK_YEDEK", 1},
                                    {"YEDEKLEME_ARALIK", 2},
                                    {"PERYOT", 1},
                                    {"YEDEKLEME_SAATI", QTime(2, 30)},
                                    {"SONYEDEKLEMEZAMANI", r.last},
                                    {"SONYEDEKLEMEZAMANI_UTCFARKI", r.offset},
                                    {"MANUELYEDEKAL", 0}});
    connect();
    QDateTime present = utcAt("2024-10-27T01:10:00Z"); // 02:10 winter time: the second pass
    module.CurrentTime = [&present] { return present; };
    const auto lastRun = [this](qint64 Id) {
        return qo::SQLCalistirIB3(module.Yedek_Tr,
                                  QStringLiteral("SELECT CAST(SONYEDEKLEMEZAMANI AS VARCHAR(24)) || ' ' || "
                                                 "COALESCE(SONYEDEKLEMEZAMANI_UTCFARKI, '-') FROM YEDEK WHERE BLKODU=%1")
                                      .arg(Id),
                                  QVariant(), true)
            .toString();
    };

    run();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(lastRun(r.id), r.stored ? QStringLiteral("2024-10-27 02:10:00.0000 3600")
                                          : r.last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.0000 ")) +
                                                (r.offset.isValid() ? r.offset.toString() : QStringLiteral("-")));
    }
    // 02:30 and 02:35 of the second pass: the day's 02:30 was served in the first.
    present = utcAt("2024-10-27T01:35:00Z");
    run();
    EXPECT_EQ(log.events().filter(QStringLiteral("yedekle")), QStringList());
    // The next day every job runs at its time.
    present = utcAt("2024-10-28T01:35:00Z");
    run();
    EXPECT_EQ(log.events().filter(QStringLiteral("yedekle")), QStringList({"yedekle 1", "yedekle 2", "yedekle 3", "yedekle 4"}));
}

namespace {

// The nights of the clock sweep: the change of each zone's clock in both directions (the real instant of it).
struct SweepNight {
    const char* zone;
    const char* what;
    QDateTime change;
};

// A job of the sweep, and how long its runs take: 0 s, 1 minute, 5 minutes, its period and twice that (an hour
// and two for daily jobs: runs that cross the change).
struct SweepJob {
    const char* what;
    int kind;
    int peryot;
    QTime time;
    QString cron;
    int period; // seconds
};

// The cases of the sweep in a zone: each night, job, run length and timer phase of an hour, in steps of a minute.
// QO_CLOCK_SWEEP=all takes every case; QO_CLOCK_SWEEP=<n> n cases chosen by a fixed seed of the zone's name;
// otherwise, as CI runs it, four cases of four jobs so chosen, and in Berlin the fall-back night's runs of ten
// minutes every ten minutes, one of which starts at 02:55 summer time and ends at 02:05 winter time.
struct SweepCase {
    int night, job, length, phaseMinutes;
};

QList<SweepCase> sweepCases(const QByteArray& Zone, int Nights, int Jobs)
{
    QList<SweepCase> all;
    for (int night = 0; night < Nights; ++night)
        for (int job = 0; job < Jobs; ++job)
            for (int length = 0; length < 5; ++length)
                for (int phase = 0; phase < 60; ++phase)
                    all.append({night, job, length, phase});
    const QByteArray wanted = qgetenv("QO_CLOCK_SWEEP");
    if (wanted == "all")
        return all;
    std::uint32_t seed = 2166136261u; // FNV-1a of the zone's name: the same cases on every machine
    for (const char c : Zone)
        seed = (seed ^ std::uint8_t(c)) * 16777619u;
    std::mt19937 random(seed);
    bool counted = false;
    const int count = wanted.toInt(&counted);
    if (counted && count > 0) {
        std::shuffle(all.begin(), all.end(), random);
        return all.mid(0, count);
    }
    QList<int> jobs(Jobs);
    std::iota(jobs.begin(), jobs.end(), 0);
    std::shuffle(jobs.begin(), jobs.end(), random);
    QList<SweepCase> chosen;
    for (const int job : jobs.mid(0, 4))
        chosen.append({int(random() % std::uint32_t(Nights)), job, int(random() % 5u), int(random() % 60u)});
    if (Zone == "Europe/Berlin")
        chosen.append({0, 0, 3, 15});
    return chosen;
}

} // namespace

// The clock sweep: the backup timer and the worker with the module's own directory backups over the night of each
// change of the clock, in a child process in each zone (one changes by half an hour, two at midnight), with runs
// that take time on the clock, at every phase of the timer in an hour: no job takes a stamp twice or meets a
// folder of its own ("Hedef dizin mevcut."), each run completes, each daily moment runs once, and hours and
// minutes go on. CI runs a fixed choice of cases (sweepCases).
TEST_F(BackupRun, NoJobTakesAStampTwiceWhateverTheZoneTheRunLengthAndTheTimersPhase)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones(
            {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "America/Havana", "Asia/Beirut"},
            qEnvironmentVariableIsSet("QO_CLOCK_SWEEP") ? 24 * 3600 * 1000 : 600000);
        return;
    }
    const QList<SweepNight> allNights{
        {"Europe/Berlin", "fall-back", utcAt("2024-10-27T01:00:00Z")},
        {"Europe/Berlin", "spring-forward", utcAt("2024-03-31T01:00:00Z")},
        {"America/New_York", "fall-back", utcAt("2024-11-03T06:00:00Z")},
        {"America/New_York", "spring-forward", utcAt("2024-03-10T07:00:00Z")},
        {"Australia/Lord_Howe", "fall-back by half an hour", utcAt("2024-04-06T15:00:00Z")},
        {"Australia/Lord_Howe", "spring-forward by half an hour", utcAt("2024-10-05T15:30:00Z")},
        {"America/Havana", "fall-back at 01:00", utcAt("2024-11-03T05:00:00Z")},
        {"America/Havana", "spring-forward at midnight", utcAt("2024-03-10T05:00:00Z")},
        {"Asia/Beirut", "fall-back at midnight", utcAt("2024-10-26T21:00:00Z")},
        {"Asia/Beirut", "spring-forward at midnight", utcAt("2024-03-30T22:00:00Z")},
    };
    QList<SweepNight> nights;
    for (const SweepNight& night : allNights)
        if (zone == night.zone)
            nights << night;
    ASSERT_EQ(nights.size(), 2);
    const QList<SweepJob> jobs{
        {"every 10 minutes", 5, 10, {}, {}, 600},
        {"every 15 minutes", 5, 15, {}, {}, 900},
        {"every 30 minutes", 5, 30, {}, {}, 1800},
        {"hourly", 1, 1, {}, {}, 3600},
        {"daily at 00:30", 2, 1, QTime(0, 30), {}, 3600},
        {"daily at 02:30", 2, 1, QTime(2, 30), {}, 3600},
        {"cron at 10 and 40", 6, 0, {}, QStringLiteral("10,40 * * * *"), 1800},
    };
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    QDir().mkpath(dir.file("kaynak"));
    testing_support::writeBytes(dir.file("kaynak/rapor.txt"), "rapor");
    for (qsizetype i = 0; i < jobs.size(); ++i)
        insertDirectoryJob(i + 1, {{"ADI", QStringLiteral("Saat%1").arg(i + 1)},
                                   {"OTOMATIK_YEDEK", 0},
                                   {"YEDEKLEME_ARALIK", jobs[i].kind},
                                   {"PERYOT", jobs[i].peryot},
                                   {"YEDEKLEME_SAATI", jobs[i].time.isValid() ? QVariant(jobs[i].time) : QVariant()},
                                   {"CRONTIME", jobs[i].cron}});
    connect();
    int runSecs = 0;
    useTheNightClock([&runSecs](qint64) { return runSecs; });

    const QList<SweepCase> cases = sweepCases(zone, int(nights.size()), int(jobs.size()));
    for (const SweepCase& c : cases) {
        const SweepNight& night = nights[c.night];
        const SweepJob& job = jobs[c.job];
        const qint64 id = c.job + 1;
        const bool daily = job.kind == 2;
        runSecs = QList<int>{0, 60, 300, job.period, 2 * job.period}[c.length];
        SCOPED_TRACE(QStringLiteral("%1 %2, %3, runs of %4 s, the timer from %5 minutes into the night")
                         .arg(QString::fromLatin1(night.zone), QString::fromLatin1(night.what), QString::fromLatin1(job.what))
                         .arg(runSecs)
                         .arg(c.phaseMinutes)
                         .toStdString());
        // From three hours before the change to four after it; the job alone, that ran last an hour before the
        // night (hours and minutes) or the day before at its time (an older version's row, without offset or stamp).
        const QDateTime from = night.change.addSecs(-3 * 3600), to = night.change.addSecs(4 * 3600);
        const QDateTime last = daily ? QDateTime(from.toLocalTime().date().addDays(from.toLocalTime().time() < job.time ? -1 : 0),
                                                 job.time.addSecs(30))
                                     : from.addSecs(-3600).toLocalTime();
        sql(QStringLiteral("UPDATE YEDEK SET OTOMATIK_YEDEK=0"));
        ASSERT_TRUE(sql(QStringLiteral("UPDATE YEDEK SET OTOMATIK_YEDEK=1, SONYEDEKLEMEZAMANI='%1', "
                                       "SONYEDEKLEMEZAMANI_UTCFARKI=NULL, SONYEDEKLEMEDAMGASI=NULL, "
                                       "SONYEDEKLEMEDAMGASI_UTCFARKI=NULL WHERE BLKODU=%2 RETURNING BLKODU")
                            .arg(last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            .arg(id))
                        .isValid());
        sql(QStringLiteral("DELETE FROM YEDEKLOG"));
        sql(QStringLiteral("DELETE FROM CALISMAZAMANI"));
        const QString target = dir.file(QStringLiteral("hedef%1").arg(id));
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        log.clear();

        timerNight(from.addSecs(60 * c.phaseMinutes), to);

        const QList<QDateTime> ran = runsOf(id);
        QStringList stamps;
        for (const QDateTime& start : ran)
            stamps << FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), engine::ReadingOf(start).Local);
        for (qsizetype i = 1; i < stamps.size(); ++i)
            EXPECT_LT(stamps[i - 1], stamps[i]) << "a stamp again, or one before an earlier one";
        expectEachRunCompleteInAFolderOfItsOwn(id, ran.size());
        if (daily) {
            EXPECT_EQ(ran.size(), 1) << stamps.join(u' ').toStdString();
            continue;
        }
        // Hours and minutes go on: a period after a run's end, or once the clock passes a stamp of a repeated
        // hour's first pass (and the tick after it).
        ASSERT_FALSE(ran.isEmpty());
        for (qsizetype i = 1; i < ran.size(); ++i)
            EXPECT_LE(ran[i - 1].addSecs(runSecs).secsTo(ran[i]), job.period + 3600 + 300) << stamps[i].toStdString();
    }
}

// The backup timer and the worker on the night the machine is put on UTC from Istanbul (three hours west), after
// the day's 23:00 runs: a daily, weekly or cron job does not serve 23:00 again when the clock shows it a second
// time (its stamp would be that of the run before, and the run would meet its folder), and hours and minutes wait
// until the clock passes the last stamp.
TEST_F(BackupRun, AfterTheMachineIsPutOnUtcFromIstanbulNoJobServesAMomentAgain)
{
    const QByteArray zone = testing_support::childTimeZone();
    if (zone.isEmpty()) {
        testing_support::runCurrentTestInTimeZones({"Europe/Istanbul"});
        return;
    }
    const struct {
        int kind;
        int peryot;
        int gunNo;
        const char* cron;
        int runs; // in the night; hours and minutes: none
    } jobs[] = {{2, 1, 0, "", 1}, {3, 0, 5, "", 1}, {6, 0, 0, "0 23 * * *", 1}, {5, 10, 0, "", 0}};
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    QDir().mkpath(dir.file("kaynak"));
    testing_support::writeBytes(dir.file("kaynak/rapor.txt"), "rapor");
    qint64 id = 0;
    for (const auto& j : jobs) {
        ++id;
        // Ran last the day (the week) before at 23:00 Istanbul time, as an older version stored it.
        insertDirectoryJob(id, {{"ADI", QStringLiteral("Bolge%1").arg(id)},
                                {"OTOMATIK_YEDEK", 1},
                                {"YEDEKLEME_ARALIK", j.kind},
                                {"PERYOT", j.peryot},
                                {"YEDEKLEME_SAATI", QTime(23, 0)},
                                {"GUN_NO", j.gunNo},
                                {"CRONTIME", QString::fromLatin1(j.cron)},
                                {"SONYEDEKLEMEZAMANI", QDateTime(QDate(2024, 3, 1).addDays(j.kind == 3 ? -7 : -1), QTime(23, 0, 30))}});
    }
    connect();
    useTheNightClock([](qint64) { return 60; });
    const QDateTime moved = utcAt("2024-03-01T20:30:00Z"); // 23:30 in Istanbul, 20:30 on UTC
    timerNight(utcAt("2024-03-01T19:00:00Z"), utcAt("2024-03-02T01:00:00Z"), [&](const QDateTime& Now) {
        if (Now >= moved)
            testing_support::useTimeZone("UTC");
    });
    id = 0;
    for (const auto& j : jobs) {
        ++id;
        SCOPED_TRACE(id);
        const QList<QDateTime> ran = runsOf(id);
        QStringList stamps;
        for (const QDateTime& start : ran)
            stamps << start.toString(Qt::ISODate);
        if (j.runs > 0)
            EXPECT_EQ(ran.size(), j.runs) << stamps.join(u' ').toStdString();
        else
            EXPECT_GE(ran.size(), 10) << stamps.join(u' ').toStdString();
        expectEachRunCompleteInAFolderOfItsOwn(id, ran.size());
    }
    testing_support::useTimeZone(zone);
}
