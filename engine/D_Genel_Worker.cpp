// The backup run: the backup timer's handler, the worker's pass over the jobs, the upload queue and the
// server retention, the run state, the manual run requests and the stop.
//
// A run never wedges: each job, upload and retention pass is guarded on its own; what escapes one goes to
// the debug channel (an upload's error marks its queue row failed) and the run goes on. Every exit returns
// the run state to Idle and posts WM_BACKUPRUNDONE last, so the main form re-arms the timer.

#include "D_Genel.h"

#include "ApplicationView.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DueTest.h"
#include "Encoding.h"
#include "Field.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JvThread.h"
#include "QoGenelSql.h"
#include "QoIBQuery.h"
#include "UThreadStringList.h"

#include <QMetaObject>

namespace {

constexpr int kAutomaticInterval = 300000; // ms between automatic runs
constexpr int kManualInterval = 250;       // ms before a run the user asked for
constexpr int kQueueErrorLength = 250;     // FTPQUEUE.FTPERROR

const QString kRunPrefix = QStringLiteral("Yedekleme : ");

QString messageOf(const std::exception& e)
{
    return ExceptionMessage(e);
}

// Runs Step; what escapes it goes to the debug channel as "Yedekleme : " + its message. True when it ran
// through.
template <class Step>
bool guarded(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        DebugLog(kRunPrefix + messageOf(e));
    } catch (...) {
        DebugLog(kRunPrefix + QStringLiteral("unknown error"));
    }
    return false;
}

// The job qualifies for retention on its server (whether it was due or not).
bool HasServerRetention(const TDataSet& Row)
{
    const auto value = [&Row](const char* Name) { return Row.FieldByName(QString::fromLatin1(Name))->AsLargeInt(); };
    const qint64 aralik = value("YEDEKLEME_ARALIK");
    return aralik >= 1 && aralik <= 6 && value("YEDEKSUNUCUBLKODU") > 0 && value("NBACKUP") != 1 &&
           value("SUNUCUYEDEKSIL") > 0;
}

} // namespace

void TD_Genel::InitBackupRun()
{
    JvThreadYedek = new TJvThread(this);
    JvThreadYedek->setObjectName(QStringLiteral("JvThreadYedek"));
    JvThreadYedek->OnExecute = [this](TJvThread* Sender, const QVariant& Params) { JvThreadYedekExecute(Sender, Params); };
    TimerYedekleme->OnTimer = [this](QObject* Sender) { TimerYedeklemeTimer(Sender); };
}

void TD_Genel::TimerYedeklemeTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (Stopping())
        return;
    TRunState idle = TRunState::Idle;
    if (!FRunState.compare_exchange_strong(idle, TRunState::Starting))
        return; // a run is in progress: the timer runs on
    TimerYedekleme->SetEnabled(false);
    const bool manual = ManuelYedekleme.load();
    FRunManual.store(manual);
    if (manual)
        FManualPending.store(false); // this run takes the request
    if (!JvThreadYedek->Execute()) {
        // The previous worker is still leaving: try again at the next tick.
        FRunState.store(TRunState::Idle);
        TimerYedekleme->SetEnabled(true);
    }
}

void TD_Genel::RequestManualRun()
{
    FManualPending.store(true);
    if (FRunState.load() != TRunState::Idle || Stopping())
        return;
    ManuelYedekleme.store(true);
    TimerYedekleme->SetInterval(kManualInterval);
    TimerYedekleme->SetEnabled(true);
}

void TD_Genel::BackupRunDone()
{
    const bool pending = FManualPending.load();
    ManuelYedekleme.store(pending);
    TimerYedekleme->SetInterval(pending ? kManualInterval : kAutomaticInterval);
    TimerYedekleme->SetEnabled(!Stopping());
}

void TD_Genel::Stop()
{
    // Cancelled() answers true from now on; the application's progress fields are left alone (the view may
    // be gone already when the module is destroyed).
    FStop.Raise();
    TimerYedekleme->SetEnabled(false);
    if (JvThreadYedek) {
        JvThreadYedek->Terminate();
        JvThreadYedek->WaitFor();
    }
    TimerDiskStatus->SetEnabled(false);
    if (JvThreadDiskStatus) {
        JvThreadDiskStatus->Terminate();
        JvThreadDiskStatus->WaitFor();
    }
}

bool TD_Genel::StopRequested(const TJvThread* Sender) const
{
    return Stopping() || (Sender && Sender->Terminated());
}

// Before a job or an upload: the cancel flag and the cancel type of the step before are cleared here, on the
// worker, before the step can set its own; the main form's WM_PROGRESSRESET, which may be handled later, only
// resets the window's button and bars.
void TD_Genel::ClearCancel()
{
    if (Stopping())
        return;
    if (engine::ProgressFields* fields = progressFields()) {
        fields->SetProgress_Cancel(false);
        fields->SetProgress_CancelType(QString());
    }
}

void TD_Genel::JvThreadYedekExecute(TJvThread* Sender, const QVariant& Params)
{
    Q_UNUSED(Params);
    if (FRunState.load() != TRunState::Starting) {
        // Not started by the timer's handler: another run may be in progress; leave its state alone.
        PostToMainForm(WM_BACKUPRUNDONE);
        return;
    }
    bool jobListRead = false;
    if (!StopRequested(Sender))
        guarded([&] { RunJobs(Sender, jobListRead); });
    EndRun(jobListRead);
}

void TD_Genel::RunJobs(TJvThread* Sender, bool& JobListRead)
{
    BeginRunPass();
    // The jobs, read once and whole, here: the dataset would load the rows past its first packet only when a
    // pass below reaches them, after earlier jobs ran, and so a later job would be judged by what was saved
    // meanwhile. Every pass of the run (due check, backups, server retention) walks these rows, and their values
    // stay those read here; what the run writes to a job (its last run time, digest, manual flag) and what the
    // editor saves meanwhile count from the next run.
    try {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        qo::SQLCalistirIB2(YedekKontrol_Q, QStringLiteral("SELECT * FROM YEDEK"));
        YedekKontrol_Q->FetchAll();
    } catch (const std::exception& e) {
        // Both local connections are closed so that their next use reconnects; the user interface's own
        // connection is closed on its own thread, under the job list's grid.
        guarded([&] { ThreadYedek_DB->Close(); });
        QMetaObject::invokeMethod(Yedek_DB, "Close", Qt::QueuedConnection);
        DebugLog(kRunPrefix + messageOf(e));
        return;
    }
    JobListRead = true;
    FRunState.store(TRunState::Running);
    OtomatikYedekleme.store(true);

    const bool manual = FRunManual.load();
    TDataSet& jobs = *YedekKontrol_Q;
    const auto due = [&] {
        bool result = false;
        guarded([&] { result = manual ? ManuelYedekKontrol(jobs) : YedekZamaniKontrol(jobs); });
        return result;
    };

    bool anyDue = false;
    for (jobs.First(); !jobs.Eof() && !anyDue; jobs.Next())
        anyDue = due();
    if (anyDue)
        PostToMainForm(WM_SHOWPROGRESS);

    for (jobs.First(); !jobs.Eof() && !StopRequested(Sender); jobs.Next()) {
        if (!manual)
            guarded([&] { KeepLastRunInThePast(jobs); });
        if (!due())
            continue;
        ClearCancel();
        PostToMainForm(WM_PROGRESSRESET);
        Pause(100);
        if (!guarded([&] { RunCalls.Yedekle(jobs); }))
            YedeklemeBasladi.store(false); // the job's own guard did not get to clear it
        if (StopRequested(Sender))
            break;
        guarded([&] { RunCalls.YedekSilKontrol(jobs, false); });
        guarded([&] { RunCalls.YedekSilKontrol(jobs, true); });
        if (!manual)
            Pause(2000);
        RequestsDiskStatus->Add(QStringLiteral(",0"));
        PostToMainForm(WM_DISKSTATUSREQUEST);
    }
    if (StopRequested(Sender))
        return;

    // The upload queue, in manual runs too.
    TDataSet& queue = *FtpKontrol_Q;
    const bool queueRead = guarded([&] {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        qo::SQLCalistirIB2(FtpKontrol_Q, QStringLiteral("SELECT * FROM FTPQUEUE WHERE IPTAL=0"));
    });
    if (!queueRead)
        return;
    for (queue.First(); !queue.Eof() && !StopRequested(Sender);) {
        const qint64 id = queue.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
        ClearCancel();
        PostToMainForm(WM_SHOWPROGRESS);
        try {
            RunCalls.FtpUpload(id);
        } catch (const std::exception& e) {
            MarkQueueRowFailed(id, messageOf(e));
        } catch (...) {
            MarkQueueRowFailed(id, QStringLiteral("unknown error"));
        }
        queue.Next();
        Pause(2000);
    }

    // Retention on the servers, only after a queue that held uploads; for every qualifying job.
    if (queue.IsEmpty())
        return;
    for (jobs.First(); !jobs.Eof() && !StopRequested(Sender); jobs.Next()) {
        bool qualifies = false;
        guarded([&] { qualifies = HasServerRetention(jobs); });
        if (!qualifies)
            continue;
        guarded([&] { RunCalls.FtpDelete(jobs); });
        Pause(2000);
    }
}

void TD_Genel::KeepLastRunInThePast(const TDataSet& Row)
{
    const TField* last = Row.FieldByName(QStringLiteral("SONYEDEKLEMEZAMANI"));
    if (last->IsNull())
        return;
    const engine::ClockReading now = CurrentTime.Read();
    if (!engine::LastRunIsAhead(engine::DueTestRowOf(Row), now))
        return;
    // Only the stamp that was read: a run that wrote another meanwhile keeps it.
    db::FirebirdGuard guard(*ThreadYedek_DB);
    if (!ThreadYedek_Tr->Active())
        ThreadYedek_Tr->StartTransaction();
    qo::SQLCalistirIB3(ThreadYedek_Tr,
                       QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI=?, SONYEDEKLEMEZAMANI_UTCFARKI=? "
                                      "WHERE BLKODU=? AND SONYEDEKLEMEZAMANI=?"),
                       QVariantList{DateTimeToQDateTime(now.Local), now.UtcOffset ? QVariant(*now.UtcOffset) : QVariant(),
                                    Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt(), last->Value()},
                       QVariant(), true);
}

void TD_Genel::MarkQueueRowFailed(qint64 Id, const QString& Message)
{
    const bool marked = guarded([&] {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        if (!ThreadYedek_Tr->Active())
            ThreadYedek_Tr->StartTransaction();
        Ftp_SQL->ParamByName(QStringLiteral("P1")).SetValue(1);
        // Like a history line, the error is kept with '?' for what the database cannot hold.
        Ftp_SQL->ParamByName(QStringLiteral("P2")).SetValue(rtl::fromCp1254(rtl::toCp1254(Message.left(kQueueErrorLength))));
        Ftp_SQL->ParamByName(QStringLiteral("P3")).SetValue(Id);
        Ftp_SQL->ExecQuery();
        ThreadYedek_Tr->CommitRetaining();
    });
    if (!marked)
        DebugLog(kRunPrefix + Message);
}

void TD_Genel::EndRun(bool JobListRead)
{
    if (JobListRead) {
        PostToMainForm(WM_CLOSEPROGRESS);
        PostToFtpLogForm(WM_REFRESHFTPLOG);
        PostToMainForm(WM_REFRESHJOBLIST);
    }
    YedeklemeBasladi.store(false);
    OtomatikYedekleme.store(false);
    FRunState.store(TRunState::Idle);
    // Last, after the state is Idle: its handler may start the next run at once.
    PostToMainForm(WM_BACKUPRUNDONE);
}
