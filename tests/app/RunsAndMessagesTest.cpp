// The running program: a scheduled run, the manual-run routine, the handlers of the engine's messages
// and the orderly end that SIGTERM starts during a run.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "D_Genel.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "UThreadStringList.h"
#include "ZipWriter.h"
#include "IBDatabase.h"
#include "ProgramMain.h"
#include "QoIBQuery.h"
#include "RunWindowSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using testing_support::ApplicationFixture;

namespace {

const QString kRunsDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kRunsCancelled = QStringLiteral("Kullanıcı tarafından iptal edildi.");

// A directory job from the folder "kaynak" into the folder "hedef" of Root, zipped.
void addDirectoryJob(const ApplicationFixture& f, qint64 Id, const QString& Root, const QVariantMap& Values = {})
{
    testing_support::insertDirectoryJob(f, Id, Root + "/kaynak", Root + "/hedef", Values);
}

using testing_support::historyMessages;

// The run folders below a target folder.
QStringList runFolders(const QString& Target)
{
    return QDir(Target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

using testing_support::execCommitted;

class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.path() + "/kaynak");
        QDir().mkpath(root.path() + "/hedef");
        testing_support::writeBytes(root.file("kaynak/a.txt"), "birinci dosya");
        f.copyDatabase();
    }

    bool idleAgain(int TimeoutMs = 30000)
    {
        return testing_support::processEventsUntil(
            [] {
                return D_Genel->RunState() == TD_Genel::TRunState::Idle && !D_Genel->ManuelYedekleme &&
                       D_Genel->TimerYedekleme->Interval() == 300000;
            },
            TimeoutMs);
    }

    testing_support::TempDir root;
    ApplicationFixture f;
};

} // namespace

TEST_F(RunningProgram, AScheduledJobRunsWhenTheTimerFires)
{
    addDirectoryJob(f, 1, root.path(), {{"OTOMATIK_YEDEK", 1}});
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());

    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return historyMessages(f, 1).contains(kRunsDone); }, 30000));
    ASSERT_TRUE(idleAgain());

    const QStringList folders = runFolders(root.path() + "/hedef");
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders.first().startsWith("Yedek 1_"));
    EXPECT_TRUE(QFile::exists(root.path() + "/hedef/" + folders.first() + "/kaynak.zip"));
    EXPECT_TRUE(D_Genel->TimerYedekleme->Enabled());
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);
    EXPECT_FALSE(D_Genel->ManuelYedekleme);
    EXPECT_EQ(f.exitCode(), -1);
}

TEST_F(RunningProgram, AManualRequestSurvivesARunDoneMessageThatCameBeforeItsRun)
{
    addDirectoryJob(f, 1, root.path());
    addDirectoryJob(f, 2, root.path());
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());
    execCommitted(f, "UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=2");

    EXPECT_FALSE(TAnaF::RunInProgress());
    AnaF->StartManualRun();
    SendMessage(AnaF->Handle(), WM_BACKUPRUNDONE); // before the timer fires
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 250);
    EXPECT_TRUE(D_Genel->TimerYedekleme->Enabled());
    EXPECT_TRUE(D_Genel->ManuelYedekleme);

    ASSERT_TRUE(testing_support::processEventsUntil([&] { return historyMessages(f, 2).contains(kRunsDone); }, 30000));
    ASSERT_TRUE(idleAgain());
    EXPECT_TRUE(historyMessages(f, 1).isEmpty());
    EXPECT_FALSE(D_Genel->ManuelYedekleme);
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);
}

TEST_F(RunningProgram, RefreshingTheJobListKeepsTheCurrentJobOrFallsBackToTheFirst)
{
    for (qint64 id : {1, 2, 3})
        addDirectoryJob(f, id, root.path());
    ASSERT_TRUE(f.start());
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    ASSERT_TRUE(q->Locate("BLKODU", 2));

    addDirectoryJob(f, 4, root.path());
    PostMessage(AnaF->Handle(), WM_REFRESHJOBLIST);
    testing_support::processEventsUntil([&] { return q->RecordCount() == 4; });
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 2);

    execCommitted(f, "DELETE FROM YEDEK WHERE BLKODU=2");
    PostMessage(AnaF->Handle(), WM_REFRESHJOBLIST);
    testing_support::processEventsUntil([&] { return q->RecordCount() == 3; });
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 1);
}

TEST_F(RunningProgram, TheCloudProgressAndDiskStatusMessagesSwitchTheirTimers)
{
    ASSERT_TRUE(f.start());
    // The start's own disk-status requests are served first.
    ASSERT_TRUE(testing_support::processEventsUntil(
        [] {
            return D_Genel->RequestsDiskStatus->Lock()->Count() == 0 && !D_Genel->TimerDiskStatus->Enabled() &&
                   D_Genel->TimerDiskStatus->Tag() == 0;
        },
        15000));

    PostMessage(AnaF->Handle(), WM_CLOUDPROGRESS, 1);
    testing_support::processEventsUntil([] { return D_Genel->TimerCloudProgress->Enabled(); }, 2000);
    EXPECT_TRUE(D_Genel->TimerCloudProgress->Enabled());
    PostMessage(AnaF->Handle(), WM_CLOUDPROGRESS, 2);
    testing_support::processEventsUntil([] { return !D_Genel->TimerCloudProgress->Enabled(); }, 2000);
    EXPECT_FALSE(D_Genel->TimerCloudProgress->Enabled());

    D_Genel->TimerDiskStatus->SetTag(1);
    PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
    testing_support::processEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(D_Genel->TimerDiskStatus->Enabled());

    D_Genel->TimerDiskStatus->SetTag(0);
    D_Genel->TimerDiskStatus->SetInterval(60000); // stays on until the test looks
    PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
    testing_support::processEventsUntil([] { return D_Genel->TimerDiskStatus->Enabled(); }, 2000);
    EXPECT_TRUE(D_Genel->TimerDiskStatus->Enabled());
}

TEST_F(RunningProgram, SigtermDuringARunCancelsItAndEndsInOrderWithZero)
{
    for (int i = 0; i < 4; ++i)
        testing_support::writeBytes(root.file(QStringLiteral("kaynak/b%1.bin").arg(i)), QByteArray(1 << 20, 'x'));
    addDirectoryJob(f, 1, root.path(), {{"OTOMATIK_YEDEK", 1}});
    ASSERT_TRUE(f.start());
    // The zip waits in its first progress report until the end the signal starts cancels it: the signal comes
    // while the zip runs however fast it would otherwise be.
    auto zipHeld = std::make_shared<std::atomic<bool>>(false);
    D_Genel->ZipMaster1->setProgressHandler([zipHeld](const archive::ZipProgress& Progress) {
        D_Genel->ZipMaster1Progress(D_Genel, engine::ZipProgressDetailsOf(Progress));
        zipHeld->store(true);
        const QDeadlineTimer deadline(20000);
        while (!D_Genel->ZipMaster1->isCancelRequested() && !deadline.hasExpired())
            QThread::msleep(5);
    });
    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return zipHeld->load(); }, 30000));
    EXPECT_TRUE(AnaF->Progress_Mesaj().startsWith(QStringLiteral("Sıkıştırılıyor")));

    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(testing_support::processEventsUntil([] { return app::EndRequestedBySignal(); }, 10000));
    EXPECT_EQ(f.exitCode(), 0);
    app::FinishProgram(); // what the main block does once its event loop has ended

    EXPECT_EQ(historyMessages(f, 1), QStringList{kRunsCancelled});
    EXPECT_TRUE(runFolders(root.path() + "/hedef").isEmpty());
}
