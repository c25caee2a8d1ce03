#pragma once
// TD_Genel: the backup engine's data module. One instance, D_Genel, created by the program's start-up
// before the main form: it holds the engine's connections to the local database, its datasets, timers,
// cross-thread lists and settings store, and carries the engine's methods. The application reaches it
// through the global; the engine reaches the application only through the IApplicationView it is given.
//
// Threads: the object and its components belong to the user-interface thread, except where a member says
// otherwise. The backup worker uses ThreadYedek_DB and its datasets, the progress handlers and
// ProgressBildir; the Boolean and 64-bit fields are atomics shared with the workers; DiskStatusStr and
// RequestsDiskStatus lock every operation.

#include "ApplicationView.h"
#include "DueTest.h"
#include "Messages.h"
#include "RunStop.h"
#include "SqlServerGateway.h"
#include "WorkMode.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

class QDateTime;
class TADConnection;
class TDataSet;
class TDataSource;
class TFileSearch;
class TIBDatabase;
class TIBQuery;
class TIBSQL;
class TIBTransaction;
class TJvBalloonHint;
class TJvMemoryData;
class TQoIBQuery;
class TQoStorage;
class TStringList;
class TThreadStringList;
class TTimer;
struct TFileChangeParam;
struct TFileChangeResult;

namespace net {
class FtpClient;
} // namespace net

namespace archive {
class ZipWriter; // the zip engine (ZipMaster1)
struct ZipProgress;
} // namespace archive

// Components that later work supplies; until then their members are null.
class TJvThread;               // the worker thread components
class TJvSearchFiles;          // the file searches of retention
class TADPhysMSSQLDriverLink;  // the SQL Server driver link
class TADGUIxWaitCursor;       // the wait cursor of the SQL Server layer
class TsAlphaImageList;        // the shared image lists
class TQOAbout;                // the about box

namespace engine {
class IAdminLoginDialog;

// What the zip engine reports to its progress event.
enum class ZipProgressType { NewFile = 0, ProgressUpdate = 1, EndOfItem = 2, EndOfBatch = 3 };
struct ZipProgressDetails {
    ZipProgressType ProgType = ZipProgressType::NewFile;
    int TotalPerCent = 0;     // of the whole batch
    qint64 TotalPosition = 0; // bytes of the whole batch done
    QString ItemName;         // the item being added
};

// What the zip engine's byte progress reports to ZipMaster1Progress: a progress update with the percentage,
// the bytes read so far and the file being read.
ZipProgressDetails ZipProgressDetailsOf(const archive::ZipProgress& Progress);

// How the copy to the second target reports its outcome (see TD_Genel::CopyToSecondTarget).
enum class SecondTargetReport {
    Reporting,  // success: the "(Hedef 2)" row and line; failure: the error row and pair
    Announcing, // the same
    Silent,     // success: nothing; failure: the error row and pair
};

struct JobRun;
struct RunRecord;
class RunJournalWriter;

// The due test's view of a job row: the columns it reads, a null one as 0 or the empty text. Raises
// EDatabaseError when the dataset lacks one of them.
DueTestRow DueTestRowOf(const TDataSet& Row);

// The persistent fields of the job list (YedekListe_Q): the YEDEK columns the grid shows, the server's
// name and the calculated fields TIPI_STR, OTOMATIK_STR ("Evet" for true, nothing for false) and
// YEDEKLEMEACK_STR. The dataset must be closed and have no fields yet.
void CreateJobListFields(TDataSet& DataSet);
// The persistent fields of the worker's job query (YedekKontrol_Q): the YEDEK columns of the job list and
// the later ones the backup kinds read (server, ciphered passwords, change control, retention on servers,
// parts, cron text). The dataset must be closed and have no fields yet.
void CreateJobCheckFields(TDataSet& DataSet);
// The persistent fields of the worker's queue query (FtpKontrol_Q). The same conditions.
void CreateQueueFields(TDataSet& DataSet);
} // namespace engine


class TD_Genel : public QObject {
    Q_OBJECT
public:
    // Creates the components (timers disabled, no connection open), then runs DataModuleCreate.
    // The first instance becomes D_Genel.
    explicit TD_Genel(QObject* AOwner = nullptr);
    // Runs DataModuleDestroy; clears D_Genel when it is this instance.
    ~TD_Genel() override;

    // --- public fields ---
    // A backup run is in progress (the worker sets and clears it; the main form's error handler clears it).
    std::atomic<bool> OtomatikYedekleme{false};
    // The current or next run was asked for by the user.
    std::atomic<bool> ManuelYedekleme{false};
    // A job is being run (re-entry guard of Yedekle).
    std::atomic<bool> YedeklemeBasladi{false};
    // The disk-status table as text (record-per-section), written by the disk-status work.
    std::unique_ptr<TThreadStringList> DiskStatusStr;
    // Scratch list for the helper programs' progress files (user-interface thread).
    std::unique_ptr<TStringList> ProgressStringList;
    // Queue of disk-status requests.
    std::unique_ptr<TThreadStringList> RequestsDiskStatus;
    // Arguments handed to the disk-status worker before it starts.
    QString Param_UpdateDiskStatus_DeviceId;
    int Param_UpdateDiskStatus_DeviceType = 0; // -1 = any
    // Byte totals of the running FTP and WebDAV uploads (bases of their percentages).
    std::atomic<qint64> FtpMax{0};
    std::atomic<qint64> WebDavMax{0};

    // --- components (owned by the data module) ---
    TFileSearch* FileSearch1;
    TQoStorage* FsAyar;
    TIBDatabase* Yedek_DB;           // the user interface's connection
    TIBTransaction* Yedek_Tr;
    TQoIBQuery* YedekListe_Q;        // the job list, with its persistent and calculated fields
    TDataSource* YedekListe_S;
    TIBDatabase* ThreadYedek_DB;     // the backup worker's connection
    TIBTransaction* ThreadYedek_Tr;
    TQoIBQuery* YedekKontrol_Q;      // the jobs as the worker reads them
    TQoIBQuery* FtpKontrol_Q;        // the upload queue as the worker reads it
    TIBSQL* Ftp_SQL;
    TIBDatabase* ThreadDiskStatus_DB; // kept for the disk status
    TIBTransaction* ThreadDiskStatus_Tr;
    TIBDatabase* TempFb_DB;          // a Firebird job's own database
    TIBTransaction* TempFB_Tr;
    TIBQuery* TempFb_Q;
    TADConnection* AdCon;            // SQL Server
    TADPhysMSSQLDriverLink* MSLink = nullptr;
    TADGUIxWaitCursor* AdCursor = nullptr;
    TTimer* TimerYedekleme;          // 300000 ms, disabled at load
    TTimer* TimerCloudProgress;      // 300 ms, disabled at load
    TTimer* TimerDiskStatus;         // 250 ms, disabled at load
    TJvThread* JvThreadYedek = nullptr;
    TJvThread* JvThreadDiskStatus = nullptr;
    archive::ZipWriter* ZipMaster1;  // the zip engine; its progress goes to ZipMaster1Progress
    TJvSearchFiles* JvSearchFiles1 = nullptr;
    TJvMemoryData* JvMemoryYedekSil; // work table of retention
    TJvMemoryData* DiskStatusThread_Ds; // the disk-status table the work writes
    TJvMemoryData* DiskStatus_Ds;    // the copy the main form shows
    TJvBalloonHint* JvBalloonHint1;
    TsAlphaImageList* ImageLIST32 = nullptr;
    TsAlphaImageList* ImageListNav32 = nullptr;
    TsAlphaImageList* ImageListNav16 = nullptr;
    TQOAbout* QOAbout1 = nullptr;

    // --- events of the module ---
    // Creates DiskStatusStr, RequestsDiskStatus and ProgressStringList, in that order.
    void DataModuleCreate();
    // Frees DiskStatusStr, RequestsDiskStatus and ProgressStringList, in that order.
    void DataModuleDestroy();

    // --- the application ---
    // The application's view (not owned; it must outlive its use). Set once at start-up, before any
    // worker starts. Null: progress lines and messages go nowhere.
    void SetApplicationView(engine::IApplicationView* View) { FView.store(View); }
    engine::IApplicationView* ApplicationView() const { return FView.load(); }

    // --- settings ---
    // The local database's SYSDBA password: key "SYSDBAPASSWORD" of section "LocalDatabase" in FsAyar's
    // file (ayar.ini), "kelmar" when it is missing or no file is set. The embedded engine checks no
    // password; a server would. Raises the platform's file errors for an unreadable file.
    QString SysdbaPassword() const;
    // The connection parameters of the three local-database connections: user SYSDBA, the password
    // above and lc_ctype WIN1254, one "name=value" per line.
    QString LocalDatabaseParams() const;

    // --- window messages and progress lines (any thread) ---
    // Posts to the main form; false when it does not exist.
    bool PostToMainForm(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;
    // Posts to the progress window only while it exists; false otherwise.
    bool PostToProgressForm(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;
    // Posts to the upload-history window only while it is open; false otherwise.
    bool PostToFtpLogForm(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;
    // Applies progress lines KEY=VALUE, in order, to the application's progress fields: the key is the
    // text before the first "=", compared case-sensitively; the value is the rest. YEDEKLEMEADI, KAYNAK,
    // HEDEF, BOYUT, MESAJ and CANCELTYPE set their text; PROGRESSMAX and PROGRESS their number (0 when the
    // value is no decimal integer); HATAMESAJ sets the error and the status text; HATA sets the error flag
    // to (value == "TRUE") and, when it is set, posts WM_PROGRESSSHOWERROR to the progress window while
    // that exists. Lines without "=" and unknown keys change nothing. Never fails.
    void ProgressBildir(const QStringList& Values);
    void ProgressBildir(std::initializer_list<QString> Values) { ProgressBildir(QStringList(Values)); }

    // --- progress handlers of the zip engine and the WebDAV upload (the thread that drives them) ---
    // Only a progress update sends "PROGRESSMAX=100", "PROGRESS=<total percent>" and
    // "MESAJ=Sıkıştırılıyor : <size of the total position>" CR LF "<item>"; other notifications nothing.
    void ZipMaster1Progress(QObject* Sender, const engine::ZipProgressDetails& Details);
    // Keeps AWorkCountMax in WebDavMax; sends "PROGRESSMAX=100", "PROGRESS=0", "MESAJ=WebDAV gönderiliyor....".
    void CstWorkBegin(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCountMax);
    // Sends "PROGRESS=<AWorkCount / WebDavMax × 100, rounded>" (0 while WebDavMax is 0) and
    // "MESAJ=WebDAV gönderiliyor : <size of AWorkCount>".
    void CstWork(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCount);
    // Sends "PROGRESSMAX=100", "PROGRESS=100".
    void CstWorkEnd(QObject* ASender, TWorkMode AWorkMode);

    // --- job list and due tests ---
    // The job list's OnCalcFields: TIPI_STR, OTOMATIK_STR and the schedule sentence YEDEKLEMEACK_STR of
    // the current row, words translated through the general component. User-interface thread.
    void YedekListe_QCalcFields(TDataSet* DataSet);
    // The due tests over a job row (normally the current row of YedekKontrol_Q); see DueTest.h. The
    // automatic one reads the clock CurrentTime.
    bool YedekZamaniKontrol(const TDataSet& Row) const;
    bool ManuelYedekKontrol(const TDataSet& Row) const;
    bool CronTimeGetList(const QString& ACronText, TDateTime AStartDTime, int AMaxSample, TStringList& AList) const;
    // Why a job editor or an import refuses the period PERYOT of schedule kind Aralik: hourly and daily jobs need
    // at least 1 (0 or less would run at every timer tick), every-N-minutes jobs at least 10; empty when it fits
    // (other kinds have no period). Any thread.
    static QString PeriodProblem(int Aralik, int Peryot);
    // Why the name Adi cannot be given to a job (other than the one of key Key; 0 for a new job): another job
    // bears it, or a name that meets it where blanks become "_" (the folder on a WebDAV server,
    // TNextCloudAPI::JobFolderOf), or where letter case is not told apart (servers and drives that ignore it, by the
    // Turkish rules or by those pairing I with i): the two jobs would share their backups there. The message; empty
    // when the name is free. Reads YEDEK in Trs, so rows the transaction posted count. Never raises for the
    // statement (an error reads as free).
    static QString JobNameProblem(TIBTransaction* Trs, const QString& Adi, qint64 Key);
    // A job row whose last run (SONYEDEKLEMEZAMANI) lies after CurrentTime() (engine::LastRunIsAhead: in real
    // time when the clock knows its offset), a run made while the clock was ahead: the present is stored as its
    // last run with its offset (on the worker's connection, committed, unless a run stored another meanwhile), as
    // the due test already counts it, so that the job goes on by its schedule from now instead of waiting for the
    // stamp's time. The row itself keeps the value it was read with. The worker's thread.
    void KeepLastRunInThePast(const TDataSet& Row);

    // --- seams of a backup run: set before any worker starts (tests set them) ---
    // The run time T of every backup kind, the queue's stamps and the due test's clock. Default: the machine's
    // clock, whose readings carry their offset from UTC (engine::SystemClock); a test's clock of bare local
    // date-times makes the due test compare local date-times alone.
    engine::Clock CurrentTime;
    // The real present (UTC) that goes with CurrentTime, whose wall time a fall-back change shows twice.
    // Default: the system clock.
    std::function<QDateTime()> CurrentInstant;
    // The present as a real instant (UTC): CurrentTime()'s reading when it carries its offset from UTC; else
    // CurrentInstant() when it shows CurrentTime()'s wall time here (within two minutes: one clock read twice),
    // else CurrentTime() read in the local time zone (retention::StampInstant), as when a test sets the wall clock
    // alone. Any thread.
    QDateTime PresentInstant() const;
    // Every wait of the engine, in milliseconds, on the calling thread. Default: a sleep that Stop ends.
    std::function<void(int Ms)> Pause;
    // The free bytes of the file system that holds Path (the nearest existing ancestor of a path that does
    // not exist yet), -1 when it cannot be measured. Default: os::freeBytes.
    std::function<qint64(const QString& Path)> FreeBytes;
    // The run in progress was asked for by the user: the value of ManuelYedekleme latched when the run
    // started; outside a run ManuelYedekleme itself. Any thread.
    bool ManualRun() const;
    // The running step is to stop: the user cancelled it (Progress_Cancel of the application's progress
    // fields) or the engine is stopping (Stop). Any thread.
    bool Cancelled() const;

    // --- the backup run (the worker's thread) ---
    // Runs one job row (the current row of YedekKontrol_Q) through the routine of its kind (TIPI).
    void Yedekle(const TDataSet& Dataset);
    // Sends the error notification of an automatic run (messenger, SMS, mail) when the throttle allows;
    // stores the time only when a channel delivered. Never raises (failures go to the debug channel).
    void HataBildirimGonder(const QString& Mesaj);
    // The start of a worker's run: the server folders that the uploads of the run before went to are forgotten
    // (server retention never deletes a folder uploaded to in its own run). The worker calls it first; tests
    // call it between the runs they play. The worker's thread.
    void BeginRunPass();
    // Uploads one row of the upload queue (FTPQUEUE.BLKODU = Id) to its job's server by the server's kind:
    // "FTP" through IdFtpClient, "WEBDAV" and the cloud kinds through CloudUpload; any other kind leaves the row
    // waiting. Success deletes the row and, with FTPGONDER_SIL = 1, the local file (and its folder once that
    // is empty); a failure marks the row failed (IPTAL = 1, FTPERROR = its first 250 characters) with the
    // error pair and, outside a manual run, the notification; a deleted job or an FTP server without its
    // data deletes the row; a stored password that cannot be deciphered fails the row. The row's file name is
    // read as StoredFileName keeps it (engine/QueuedFileName.h). A file that reaches its stamp folder, or finds a
    // file of its name there already, is no longer owed to the server (BEKLEYENYUKLEME); a file of its name and
    // size there fails the row with RemoteAlreadyThereText. Raises only for errors of the local database
    // (D_Genel_Upload.cpp).
    void FtpUpload(qint64 Id);

    // ======== retention (D_Genel_Retention.cpp; the worker's thread; nothing is reported but backups stamped
    // ======== ahead of the present)
    // With YEDEKLEME_ARALIK 1 to 6 and YEDEKSIL above 0: deletes the folders directly under the first target
    // (the trimmed HEDEF) or, when AHedef2, the second (HEDEF2 when it is not blank) that are named ADI + "_" +
    // a stamp, hold a file and are chosen by the rule YEDEKSIL with YEDEKSIL_GUN (RetentionRules.h). The folder
    // of the run that just ended (RunFoldersOf) never goes; folders stamped ahead of the present (StampAhead)
    // take no part and stay, named in a history row (type 1) when they are others than the last such row named
    // (ReportAheadBackups). A folder counts at its run's real instant (RunInstantsOf), so that "the newest" is
    // the newest in real time across a fall-back change. Symlinks are neither taken nor followed; a folder that
    // cannot be deleted stays.
    void YedekSilKontrol(const TDataSet& Row, bool AHedef2);
    // Reads the server row of YEDEKSUNUCUBLKODU: "FTP" deletes the stamp folders below the job's folder that
    // ServerBackupsToDelete chooses (never on a server with FTP_KLASORAYNI 1; the first failing step ends it),
    // "WEBDAV" runs the retention of a new client in UploadNextCloudAPI after its connection test, the cloud
    // kinds run the cloud helper's "AUTODELETE", other kinds do nothing. Errors of the local database, of the helper's parameters
    // and of a password that does not decipher raise.
    void FtpDelete(const TDataSet& Row);
    // The names of AFolderList (folder names on the job's server) that the server rule SUNUCUYEDEKSIL with
    // SUNUCUYEDEKSIL_GUN deletes, oldest first: only names of exactly 16 characters whose stamp reads, for
    // YEDEKLEME_ARALIK 1 to 6. Each counts at its run's real instant (RunInstantsOf); names ahead of the present
    // take no part; Ahead, when given, gets them. Uses JvMemoryYedekSil.
    QStringList YedekSilListesi(const QStringList& AFolderList, const TDataSet& Dataset, QStringList* Ahead = nullptr);
    // The folder listing of a server: the names of the files in a stamp folder, no value when it could not be
    // listed.
    using TServerFileLister = std::function<std::optional<QStringList>(const QString& Folder)>;
    // YedekSilListesi over those of Folders (the sub-folders of job Row's folder on its server) that hold a
    // complete backup: every stamp folder is listed through ListFiles and counts only when HoldsCompleteBackup
    // (RemoteLeftovers.h) over its files and the job's files its run still owes the server (OwedFilesByStamp);
    // a folder with an upload temporary, a file of its run not delivered, or a split archive with a part missing
    // is no backup. A folder that an upload of this run went to (BeginRunPass) is never chosen. A folder that
    // cannot be listed chooses nothing. Reads the queue on the worker's connection; nothing is listed without a
    // server rule. Stamp folders ahead of the present stay, named in a history row (type 1) when they are others
    // than the last such row named.
    QStringList ServerBackupsToDelete(const TDataSet& Row, const QStringList& Folders, const TServerFileLister& ListFiles);
    // How long FtpDelete waits for the cloud helper's "AUTODELETE" (ms; tests shorten it); then the
    // helper's process group is ended.
    static inline std::atomic<int> AutoDeleteTimeoutMs{600000};
    // An FTP server's address without "ftp://": the host, and the parts of the folder after it.
    struct TFtpAddress {
        QString Host;
        QStringList Folders;
    };
    static TFtpAddress FtpAddressOf(const QString& Address);
    // The stamp that names the server folder of a queued file: its row's stamp (PARSEZIP_ZAMANSTR), else the
    // stamp of the run folder it lies in (engine::RunStampOfFile, for rows queued without one); empty when it has
    // neither.
    static QString UploadStampOf(const QString& RowStamp, const QString& FileName, const QString& Adi);

private:
    // The working table JvMemoryYedekSil (open from the start; closed, it raises): emptied; one row per backup, KLASOR ending
    // in its stamp; sorted by ZAMAN and marked by Rule with X, each row at the real instant of its run (Instants by
    // stamp, else retention::StampInstant), giving the KLASOR of the marked rows (rows ahead of the present are
    // never marked and do not count: their KLASOR go to Ahead).
    void YedekSilBaslat();
    void YedekSilEkle(const QString& Klasor, const QDateTime& Zaman);
    QStringList YedekSilIsaretle(int Rule, int X, QStringList& Ahead, const QHash<QString, QDateTime>& Instants);
    void FtpDeleteOnFtp(const TDataSet& Row, const TDataSet& Server);
    // The names of the files that job Row's runs owe its server, by the stamp of their run: those in the upload
    // queue (waiting, failed or cancelled; UploadStampOf, files without a stamp are left out) and those recorded
    // in BEKLEYENYUKLEME, whose rows outlive a queue row the user deleted.
    QHash<QString, QStringList> OwedFilesByStamp(const TDataSet& Row);
    // The real instants (UTC) kept for job Row's runs whose stamps misplace them (CALISMAZAMANI), by stamp.
    QHash<QString, QDateTime> RunInstantsOf(const TDataSet& Row);
    // Names the backups of job Row at Place that retention left alone for lying ahead of the present (Ahead,
    // folder names as listed; Bytes their size, -1 when unknown) in one history row (type 1): Head, Place, their
    // count, size, first and last; only when Ahead holds one that the last such row of the job at Place did not
    // name (this run's memory, else the newest such row in the history), so that a set that stays, or only
    // shrinks as the clock catches up, is named once.
    void ReportAheadBackups(const TDataSet& Row, const QString& Head, const QString& Place, QStringList Ahead,
                            const std::function<qint64()>& Bytes);
    QHash<QString, QStringList> FAheadReported; // job key, Head and Place -> the folders ahead that were named
    QSet<QString> FUploadedFolders;              // job key + "\n" + stamp: server folders this run uploaded to

public:
    // --- administrator password gate ---
    // True when the user may go on (see AdminPassGate.h), with FsAyar and the application's login form.
    // Without an application view a set password cannot be asked for and the answer is false.
    // User-interface thread.
    bool YetkiliPassKontrol(bool ALogin);

    // ======== the backup run: timer, worker, run state, stop, error notifications (D_Genel_Worker.cpp,
    // ======== D_Genel_Notify.cpp)
    // The steps a run calls, one replaceable table (tests record the calls). Defaults: the module's routines.
    struct TRunCalls {
        std::function<void(const TDataSet& Row)> Yedekle;
        std::function<void(const TDataSet& Row, bool AHedef2)> YedekSilKontrol;
        std::function<void(qint64 Id)> FtpUpload;
        std::function<void(const TDataSet& Row)> FtpDelete;
    };
    TRunCalls RunCalls{
        [this](const TDataSet& Row) { Yedekle(Row); },
        [this](const TDataSet& Row, bool AHedef2) { YedekSilKontrol(Row, AHedef2); },
        [this](qint64 Id) { FtpUpload(Id); },
        [this](const TDataSet& Row) { FtpDelete(Row); },
    };

    // Idle; Starting (the timer handler has started the worker); Running (the job list is read;
    // OtomatikYedekleme is true). Every exit of the worker returns to Idle.
    enum class TRunState { Idle, Starting, Running };
    TRunState RunState() const { return FRunState.load(); }

    // OnTimer of TimerYedekleme (user-interface thread): while Idle, disables the timer, latches
    // ManuelYedekleme for the run and starts the worker; otherwise does nothing (the timer runs on).
    void TimerYedeklemeTimer(QObject* Sender);
    // OnExecute of JvThreadYedek (the worker): one backup run. Never raises; whatever fails inside a job,
    // an upload or a retention pass goes to the debug channel or the queue row, and every exit posts
    // WM_BACKUPRUNDONE last and returns the run state to Idle.
    void JvThreadYedekExecute(TJvThread* Sender, const QVariant& Params);
    // The run command, after MANUELYEDEKAL was set (user-interface thread): when Idle, ManuelYedekleme
    // true and the timer at 250 ms; during a run the request waits (BackupRunDone picks it up).
    void RequestManualRun();
    // The handler of WM_BACKUPRUNDONE (user-interface thread): with a waiting manual request,
    // ManuelYedekleme true and 250 ms, else false and 300000 ms; the timer enabled.
    void BackupRunDone();
    // Stops the engine for good (the application's shutdown; the destructor calls it): Cancelled() answers
    // true, the stop's registered aborts run, every Pause returns at once, the timer is disabled, the
    // worker is asked to terminate and waited for. It never touches the application view, but a running
    // worker still posts its last messages through it: the application calls Stop before its view goes.
    // User-interface thread.
    void Stop();
    bool Stopping() const { return FStop.Raised(); }
    // Work that must be aborted by Stop registers its abort here (RunStop::Scope).
    engine::RunStop& StopSignal() { return FStop; }

    // How long the SMS sender may run before its process group is ended, in milliseconds.
    int SmsSenderTimeout = 120000;
    // The notification channels; they never raise. The worker calls them with FsAyar's settings; the
    // settings editor's test buttons (user-interface thread) pass Ayar, a private snapshot of the settings
    // holding the form's values (TQoStorage::Snapshot), which they only read. The CA bundle of mail always
    // comes from FsAyar's file (TlsCaBundle).
    // The office messenger's command file for Mesaj; true when it was written.
    bool PrlnBildirimGonder(const QString& Mesaj) { return PrlnBildirimGonder(*FsAyar, Mesaj); }
    bool PrlnBildirimGonder(TQoStorage& Ayar, const QString& Mesaj);
    // The SMS job file for AMesaj and the SMS sender; true when the job file was written. AHata: empty, or
    // the error text ("Hata : dd.mm.yyyy:hh:nn " + the error).
    bool SmsBildirimGonder(const QString& AMesaj, QString& AHata) { return SmsBildirimGonder(*FsAyar, AMesaj, AHata); }
    bool SmsBildirimGonder(TQoStorage& Ayar, const QString& AMesaj, QString& AHata);
    // One mail while MAIL_OTOMATIK_BILDIRIM is set; true when the server accepted it. AHata as for SMS;
    // unchanged when mail is switched off.
    bool MailBildirimGonder(const QString& ASubject, const QString& ABody, QString& AHata,
                            const QStringList& AAttachments = {})
    {
        return MailBildirimGonder(*FsAyar, ASubject, ABody, AHata, AAttachments);
    }
    bool MailBildirimGonder(TQoStorage& Ayar, const QString& ASubject, const QString& ABody, QString& AHata,
                            const QStringList& AAttachments = {});
    // A PEM file of further certificate authorities that TLS peers may be signed by: key "CABUNDLE" of
    // section "TLS" in FsAyar's file; empty when missing or no file is set.
    QString TlsCaBundle() const;

    // --- backup run: the job frame, directory backups, zipping, the upload queue (the worker's thread) ---
    // Every routine below reads the job from Row (normally the current row of YedekKontrol_Q), writes its
    // outcome as history rows (YEDEKLOG) and progress lines, and waits through Pause. An error of the history
    // or queue insert itself is not caught: it reaches the caller.

    // The run folder of a job: Target with a closing "/", then Adi, "_", T as "yyyy_mm_dd_hh_nn" and "/".
    static QString RunFolderPath(const QString& Target, const QString& Adi, TDateTime T);
    // Starts the run of one job at T (every backup kind calls it first): the records of the previous job are
    // forgotten. JobRunTime is T (0 before any run).
    void BeginJobRun(TDateTime T);
    TDateTime JobRunTime() const;
    // The folders that the run that ended last (or runs now) recorded as folders in target Target (1 or 2):
    // its run folders and the folders it made; absolute, clean paths. Empty before any run.
    QStringList RunFoldersOf(int Target) const;
    // The run's record of what it makes in its targets. Each routine below records the thing first, in the run
    // journal (Yedekle's file, made durable before the routine returns; raises EInOutError when it cannot be)
    // and in memory, and only then may the caller create it; a failed run removes what was recorded
    // (RemoveRunFolders), an interrupted one loses it at the next start (RemoveInterruptedRun). Target is 1 for
    // the first target, 2 for the second; what lies inside a recorded folder takes that folder's target.
    //
    // Creates Folder (its missing parents first, which stay) as a run folder of this job, noting whether this
    // run made it. True when it exists afterwards.
    bool CreateRunFolder(const QString& Folder, int Target = 1);
    // Creates Folder (with its missing parents) inside a run folder of this job, noting the folders this run
    // made. True when it exists afterwards.
    bool CreateFolderInRun(const QString& Folder);
    // Creates Folder (with its missing parents) for a chain of levels that lives over many runs (below the
    // target, not in a run folder), noting the first folder this run made. True when it exists afterwards.
    bool CreateChainFolder(const QString& Folder, int Target = 1);
    // Call before creating File in a recorded folder: when nothing stands there now, it is noted as this run's.
    void NoteRunFile(const QString& File);
    // Call before a copy to Destination in a recorded folder (os::copyFile): the file as NoteRunFile, and the
    // copy's temporary names beside it.
    void NoteRunCopy(const QString& Destination);
    // Call before the run makes files in the recorded Folder whose names begin with Prefix (temporary files:
    // Temporary; or the parts of an archive): those that stand there now are never the run's.
    void NoteRunFiles(const QString& Folder, const QString& Prefix, bool Temporary);
    // Marks the first target's result complete: errors after this point never remove it, and an interrupted
    // run keeps it too (only its temporary files and its second target's work go).
    void MarkJobCompleted();
    // A failure of the run from now on removes nothing (a chain's earlier levels stay); an interrupted run
    // still loses what it made.
    void KeepRunOnFailure();
    // Removes what this run created in a run folder: the whole folder when this run made it, else only the
    // files and folders it made there (never anything that stood there before). Stays in the folders the run
    // folders were made in, follows no symlink (engine::RemoveRunRecords). RemoveRunFolders does it for every
    // folder the run recorded.
    void RemoveRunFolder(const QString& Folder);
    void RemoveRunFolders();
    // Removes what this run made as the records chosen by Chosen name it, as RemoveRunFolder does.
    void RemoveRunRecordsWhere(const std::function<bool(const engine::RunRecord&)>& Chosen);
    // The run journal's file: "yedekleme.gunluk" in the data folder.
    static QString RunJournalFile();
    // The start-up clean-up of a run that never ended (the program was killed, the power lost): reads the run
    // journal and removes exactly what that run made by its records, only inside the job's targets as the
    // local database holds them now (never a folder or file that stood there before, never through a
    // symlink), keeping the first target's result when the run had completed it; writes one history row of
    // type 2 "Yedekleme yarıda kaldı; bıraktığı dosyalar silindi." (notifying as failures do, unless the user
    // had asked for the run) and names what it removed in the debug channel; then clears the journal. A journal
    // that cannot be trusted (damaged, hand-edited, of a job that is gone) is set aside under a new name and not
    // followed. Call it once the local database is connected, before the backup timer runs. Never raises.
    void RemoveInterruptedRun();
    // False, after the history row "Yedekleme adı klasör adı olarak kullanılamaz." and the error pair, when
    // ADI cannot name a folder: empty, "." or "..", or holding "/", "\" or NUL.
    bool JobNameUsable(const TDataSet& Row);
    // The rule of JobNameUsable for a name alone, and the text a refused name is reported with.
    static bool JobNameFitsFolder(const QString& Adi);
    static QString JobNameRefusedText();

    // The source and target check of a kind: the source (ASource, else the trimmed KAYNAK) must be an existing
    // folder for a directory job ("Kaynak dizin bulunamadı."); a run folder that stands there and is not this
    // run's own (a call for an earlier source made it) is refused unless HEDEFUZERINEYAZ = 1 ("Hedef dizin
    // mevcut."); then the run folder of the run time is created
    // ("Hedef dizin oluşturulamadı."). Each failure writes its history row and error pair and gives false.
    bool HedefDizinKontrol(const TDataSet& Row, const QString& ASource = QString());
    // The free-space check of a target path against MINIMUM_DISK_KONTROL_TIPI / _DEGERI: false, after the
    // history row and error pair "Hedef diskte yeterli alan yok. [Boş Alan : …] [Hedef : …]", when the free
    // space (FreeBytes) is below the limit. True when the check is off, the limit is no number or the space
    // cannot be measured.
    bool HedefMinumumBoyutKontrol(const QString& AHedefPath, const TDataSet& ADataset);
    // Writes one history row (LogTipi 1 success or information, 2 error; MESAJ cut to 1000 characters) and
    // commits retaining. An error row also clears the job's MANUELYEDEKAL and, outside a manual run, sends
    // the error notification with the whole message.
    void YedekLogEkle(const TDataSet& Row, const QString& Message, int LogTipi);
    // YedekLogEkle with the run's kind given: Manual sends no notification.
    void WriteHistory(const TDataSet& Row, const QString& Message, int LogTipi, bool Manual);
    // Stores CurrentTime() as the job's last run, with its offset from UTC when the clock knows it (null
    // otherwise), and clears MANUELYEDEKAL.
    void SonYedeklemeZamaniGuncelle(const TDataSet& Row);
    // Bytes to gigabytes and megabytes, rounded to two decimals; megabytes to bytes.
    static double GetByteToGB(qint64 AByte);
    static double GetByteToMB(qint64 AByte);
    static qint64 GetMBToByte(qint64 AMB);
    // The drive number of a drive text: "B".."Z" give 2..26, anything else 0. Free space itself is measured
    // on the mount that holds a path (FreeBytes).
    static int SurucuNo(const QString& Drive);
    // The full path of the nbackup program of the Firebird server at AIp (TCP), from the server's base
    // folder; the empty text on any error. "127.0.0.1" is this machine: the embedded engine's base folder +
    // "bin/nbackup" when that file exists, else nbackup found on PATH, else the empty text. Any thread.
    static QString NBackupPath(const QString& AIp, const QString& AUserName, const QString& AUserPass);
    // Copies a result file into the second run folder (created when missing; nothing happens when
    // Target2Folder is empty, the file is missing or the folder cannot be made). Returns true when the copy
    // is in place, with its line in target 2's digest list where the file has one (SecondTargetDigestLine). Failure
    // (of the copy or of that list): the history row "Hedef dizin 2 ye kopyalama yapılamadı." and the error pair in
    // every variant; the first target's result stands, and everything this run made in target 2 (its run folder
    // there, the files copied before) is removed. After such a failure every later copy of the run to target 2
    // gives false at once, without a word.
    bool CopyToSecondTarget(const TDataSet& Row, const QString& FileName, const QString& Target2Folder,
                            engine::SecondTargetReport Variant);
    // Puts the SHA-256 of File, a backup file this run has just made, into the digest list (SHA256SUMS,
    // engine/DigestList.h) of ListFolder, File's path below it; the run keeps it for the copy to target 2 (whose
    // list gets the same line where the copy lands) and for the queue (WithDigestLists). Empty on success, else
    // the history's words: "Yedek dosyasının özeti (SHA256SUMS) yazılamadı." and why. The list and its temporary
    // files are noted as the run's where it makes them.
    QString WriteBackupDigest(const QString& File, const QString& ListFolder);
    // Files, then each digest list of target 1 that names one of them (recorded by WriteBackupDigest in this run),
    // once.
    QStringList WithDigestLists(const QStringList& Files) const;
    // Whether Target2Folder holds the copy of FileName that CopyToSecondTarget makes: a regular file of its name,
    // its size and its first 64 kB (where a backup or a chain level names itself). Any thread.
    static bool SecondTargetHolds(const QString& FileName, const QString& Target2Folder);
    // Queues a result file for upload to the job's server (nothing when YEDEKSUNUCUBLKODU is 0 or null);
    // ZamanStr is the run's stamp; when empty, the stamp of the run folder the file lies in (RunStampOfFile), so
    // that every file of a run goes to that run's folder on the server. The file is first recorded as owed to the
    // server (BEKLEYENYUKLEME, when it has a stamp), then queued; a name the database cannot hold is kept as
    // StoredFileName (engine/QueuedFileName.h) in both.
    void FtpQueueEkle(const TDataSet& Dataset, const QString& FileName, const QString& ZamanStr);
    // FtpQueueEkle for the files of one run: every file is recorded as owed before the first is queued, so that
    // a queue that fails half way leaves the run's server folder counting as incomplete. The digest lists that name
    // RunFiles (WithDigestLists) are queued after them as files of the run. FtpQueueEkle goes through here.
    void FtpQueueFiles(const TDataSet& Dataset, const QStringList& RunFiles, const QString& ZamanStr);

    // ======== the upload queue and the FTP transfer (D_Genel_Upload.cpp, D_Genel_Ftp.cpp)
    // Frees IdFtpClient (closing its session) and makes a new one. The worker's thread.
    void IdFtpClientCreate();
    // Aborts what IdFtpClient is doing and everything it would do next (the progress window's cancel of the
    // cancel type "FTP", and the engine's stop). Any thread; never blocks on the transfer.
    void IdFtpClientAbort();
    // The transfer events of IdFtpClient: Begin keeps AWorkCountMax in FtpMax and sends "PROGRESSMAX=100",
    // "PROGRESS=0", "MESAJ=Ftp sunucusuna gönderiliyor..."; Work sends "PROGRESS=<AWorkCount / FtpMax × 100,
    // rounded half to even>" (0 while FtpMax is 0) and "MESAJ=Ftp sunucusuna gönderiliyor : <size of
    // AWorkCount>"; End sends "PROGRESSMAX=100", "PROGRESS=100".
    void IdFtpClientWorkBegin(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCountMax);
    void IdFtpClientWork(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCount);
    void IdFtpClientWorkEnd(QObject* ASender, TWorkMode AWorkMode);

    // The data module's FTP client, made anew for every upload and retention run (IdFtpClientCreate); null
    // before the first. Only the worker's thread uses it; other threads call IdFtpClientAbort.
    struct TFtpClientDeleter {
        void operator()(net::FtpClient* Client) const;
    };
    std::unique_ptr<net::FtpClient, TFtpClientDeleter> IdFtpClient;

private:
    struct TUploadRow;
    // The FTP and cloud branches of FtpUpload, and its steps.
    void FtpUploadToFtp(const TUploadRow& Row);
    void FtpUploadToCloud(const TUploadRow& Row);
    // Records a failure of the row: the notification (outside a manual run), the error pair when Show is
    // set, and IPTAL = 1 with the first 250 characters of Message.
    void FtpUploadFailed(const TUploadRow& Row, const QString& Message, bool Show);
    void FtpQueueSil(qint64 Id);
    // Whether the row's file replaces a file of its name on the server: a chain folder's digest list, to which
    // every run of the chain adds its line.
    static bool ReplacesOnServer(const TUploadRow& Row);
    // After a successful upload: the local file (and its folder once empty) when the job asks for it.
    void FtpUploadedFileSil(const TUploadRow& Row);
    // The row's file stands under its name in its stamp folder (Sent: this upload put it there, and the folder
    // is one of this run's): the file is no longer owed to the server.
    void UploadLanded(const TUploadRow& Row, bool Sent);
    // Walks IdFtpClient from the root into the folders Segments, one below the other, making the missing
    // ones; the empty text when it stands in the last, else the failure message.
    QString FtpDizinOlustur(const QStringList& Segments);
    // Standing in the stamp folder Current of an upload, goes up into the job's folder and removes every other
    // stamp folder there that holds nothing but upload temporaries (engine/RemoteLeftovers.h), with them; a
    // folder holding anything else stays. Failures are skipped. Leaves the client anywhere below the root.
    void FtpRemoveLeftovers(const QString& Current);

    std::mutex FFtpClientLock; // guards replacing IdFtpClient against IdFtpClientAbort

public:
    // The directory job (TIPI 1).
    void DizinYedekle(const TDataSet& Row);
    // Collects the files of Param's folders through the filter and computes the digest Param asks for. A file
    // that cannot be read for the digest raises EInOutError; names that are not UTF-8 of what the job would back
    // up (GetFolderFileList) raise Exception naming all folders' such names.
    void DegisiklikKontrol(const TFileChangeParam& Param, TFileChangeResult& Result);
    // The files of every folder of DirList (";"-separated) in folder order; DirListStr receives for each
    // file the folder it was found in (CR LF separated).
    static QStringList GetDirListFileList(const QString& DirList, const QString& MaskText, QString& DirListStr,
                                          bool SubDir, const QString& MaskNotText);
    // The full paths of one folder's files that pass the filter, sorted by path; empty when AFolder is no
    // folder. Regular files and symlinks to them, hidden ones too; symlinked folders are not entered: their
    // paths go into FolderLinks when given, links without a target that the filter takes into DanglingLinks,
    // the folders below AFolder that hold nothing into EmptyFolders. A file that passes the filter, or (with
    // SubDir) a folder holding such a file or an empty folder, whose name is not valid UTF-8 cannot be backed
    // up: they go into Unreadable when given (as engine::ScanSource shows them), else raise Exception naming
    // their count and as many as a history row holds.
    static void GetFolderFileList(const QString& AFolder, const QString& MaskText, QStringList& Files, bool SubDir,
                                  const QString& MaskNotText, QStringList* FolderLinks = nullptr,
                                  QStringList* EmptyFolders = nullptr, QStringList* DanglingLinks = nullptr,
                                  QStringList* Unreadable = nullptr);
    // Stores the change-control digest of the job.
    void ChangeMD5Guncelle(const TDataSet& Row, const QString& Digest);

    // Zips Files (those that exist), or SingleFile when Files is null, into ZipName with the zip engine, then
    // deletes the zipped files, writes the completion, stores the run time, copies the archive to
    // Target2Folder and queues it. A failure or cancel removes the run folders this run made.
    void YedekZiple(const TDataSet& Row, const QString& ZipName, const QStringList* Files, const QString& Target2Folder,
                    const QString& RunFolder, const QString& SingleFile);
    // The same through the split-zip helper (MirtoselCommand "ZIPCREATE"); the archive may come in parts, each
    // copied to Target2Folder (the set reported copied once, after its last part; the first failed copy ends
    // the copy) and queued with RunTime's stamp "yyyy_mm_dd_hh_nn".
    void YedekParcaliZiple(const TDataSet& Row, const QString& ZipName, const QStringList* Files, TDateTime RunTime,
                           const QString& Target2Folder, const QString& RunFolder, const QString& SingleFile);
    // A database kind's zip step: YedekParcaliZiple when UsesSplitZipHelper says so, else YedekZiple.
    void ZipBackupFiles(const TDataSet& Row, const QString& ZipName, const QStringList* Files, TDateTime RunTime,
                        const QString& Target2Folder, const QString& RunFolder, const QString& SingleFile);
    // The SEVENZIPDIR setting.
    QString SevenZipPath() const;
    // The choice of the zip method for every kind: true (the split-zip helper) when ZIP_PARCAMB >= 10 or
    // SEVENZIPDIR is not empty after trimming; false (the zip engine) otherwise.
    bool UsesSplitZipHelper(const TDataSet& Row) const;

    // ======== WebDAV folders (NextCloudAPI.cpp) and the disk and cloud usage status (D_Genel_DiskStatus.cpp)
    // The cumulative folder paths of ADir, split at "/": "a/b/c" gives "a", "a\b", "a\b\c" (empty parts are
    // skipped). Any thread.
    static QStringList GetWebDavFolderPath(const QString& ADir);

    // OnTimer of TimerDiskStatus (user-interface thread): takes one request of RequestsDiskStatus with the
    // timer off and Tag 1: "CLEAR" runs FillDiskStatus; "<ID>,<DISKTYPE>" (no comma: the whole text is the
    // type; a type that is no number means -1) runs UpdateDiskStatus on JvThreadDiskStatus while this thread
    // serves its events; then Tag 0 and the timer on again. No request: the timer stays off.
    void TimerDiskStatusTimer(QObject* Sender);
    // Adds or refreshes a row per mount that holds a job's target (HEDEF, HEDEF2) and a row "Sorgulanıyor."
    // per server that is not FTP, removes every other row (a deleted server, a mount no job uses any more),
    // sorts on DISKTYPE;ID and publishes.
    void FillDiskStatus();
    // Refreshes the rows of DeviceId (empty: any) and DeviceType (-1: any): a mount's sizes, a server's quota
    // (CloudQuota), publishing after each server and once more at the end. The disk-status worker.
    void UpdateDiskStatus(const QString& DeviceId, int DeviceType);
    // OnExecute of JvThreadDiskStatus: UpdateDiskStatus with the two parameters unless terminated.
    void JvThreadDiskStatusExecute(TJvThread* Sender, const QVariant& Params);
    // Writes the row whose ID is AID exactly (appending one when there is none), AVAILABLE = TOTAL - USED.
    void DiskStatusKaydet(const QString& AID, const QString& ANAME, const QString& ACLOUDTYPE, const QString& AERROR,
                          int ADISKTYPE, qint64 AUSED, qint64 ATOTAL);
    // The main form's side of WM_DISKSTATUSREQUEST: switches TimerDiskStatus on unless its Tag says a request
    // is being handled. User-interface thread.
    void DiskStatusRequested();
    // The status table as the main form receives it (the text of DiskStatusStr loaded into DiskStatus_Ds),
    // for the handler of WM_DISKSTATUSCHANGED. User-interface thread.
    void LoadDiskStatus();

private:
    // Writes the whole table as text into DiskStatusStr and posts WM_DISKSTATUSCHANGED.
    void PublishDiskStatus();
    void CreateDiskStatusThread();

public:
    // ======== SQL Server jobs (D_Genel_MSSQL.cpp)
    // The SQL Server job (TIPI 3): a full backup into the run folder, zipped when ZIP = 1, or with NBACKUP = 1
    // the month's chain under HEDEF (a full backup per month and base LSN, then a differential per run); a
    // chain whose database name cannot name a folder (the rule of JobNameFitsFolder) fails before anything
    // is written, with "Veritabanı adı klasör adı olarak kullanılamaz.".
    // The server writes the files: it must see the targets under the same paths as this program.
    void MSSQLYedekle(const TDataSet& Row);
    // The road to SQL Server of the backups and the restore tools: the one set here (not owned; it must
    // outlive its use; set it before any worker starts, tests do), by default one over AdCon.
    void SetSqlServerGateway(engine::SqlServerGateway* Gateway) { FSqlServerGateway.store(Gateway); }
    engine::SqlServerGateway& SqlServerGateway();

private:
    // The differential chain of MSSQLYedekle.
    void MSSQLZincirYedekle(const TDataSet& Row, TDateTime T, const QString& Name);
    std::atomic<engine::SqlServerGateway*> FSqlServerGateway{nullptr};
    std::unique_ptr<engine::SqlServerGateway> FAdConGateway;
    std::once_flag FAdConGatewayMade;

public:
    // ======== database backups: MySQL (D_Genel_MySQL.cpp), Firebird (D_Genel_Firebird.cpp) and the command
    // ======== runner they share (the worker's thread)
    // What KomutCalistir gives back.
    struct TKomutSonucu {
        QString Output;    // standard output and error together, as UTF-8 (else Windows-1254); when the program
                           // did not start, the reason
        bool Started = false;
        int ExitCode = -1; // the program's exit code when it ended by itself, else -1
    };
    // Runs Program (a path, or a name looked up on PATH) with Arguments in the folder WorkDir, no shell, with
    // Environment ("NAME=value") added to the inherited environment, standard input from /dev/null; waits
    // without a time limit (a dump may take hours). Stop ends the program's whole process group. With
    // OutputFile, the program's standard output is appended to that file and Output holds its standard error
    // alone. Never raises.
    TKomutSonucu KomutCalistir(const QString& Program, const QStringList& Arguments, const QString& WorkDir,
                               const QStringList& Environment = {}, const QString& OutputFile = {});
    // The start of a database kind's run at CurrentTime() (the run is begun with BeginJobRun): T, ADI, the
    // trimmed KAYNAK, the run folder F1 on the trimmed HEDEF and, when HEDEF2 is set, F2 on it.
    struct TDatabaseJobStart {
        TDateTime T = 0;
        QString Adi, Kaynak, Hedef2, F1, F2;
    };
    TDatabaseJobStart BeginDatabaseJob(const TDataSet& Row);

    // The MySQL job (TIPI 4): mysqldump of the database KAYNAK on the server DBINSTANCE into the run folder.
    void MySQLYedekle(const TDataSet& Row);
    // The server of a MySQL job: DBINSTANCE "host" or "host:port"; the empty text means 127.0.0.1.
    struct TMySqlServer {
        QString Host;
        QString Port; // empty: mysqldump's default
    };
    static TMySqlServer MySqlServerOf(const QString& DbInstance);
    // The option file that hands mysqldump the password (never its command line): "[client]" and
    // password="..." with "\" and '"' (and line breaks) escaped, UTF-8.
    static QByteArray MySqlOptionFileText(const QString& Password);
    // What a MySQL job dumps besides tables, views and triggers, judged from two answers the job's account
    // got from the client program (mysql) before the dump:
    //   Routines: "<seen>\t<readable>\t<grants>", the answer to MySqlRoutinesSql: the routines of the database
    //             in information_schema.ROUTINES, those of them whose body the account may read, and how many
    //             of the account's grants let it see every routine of the database (0: it sees only those it
    //             defined or holds a right on, so others may exist);
    //   Events:   succeeds when SHOW EVENTS does (the account may read every event of the database);
    //   BodiesRead: succeeds when MySqlRoutineBodiesReadSql does (the account reads the table that holds every
    //             routine's body, by its own grant or a role's); counts as one more grant that shows every
    //             routine. A right on that table other than reading it counts for nothing.
    // Options gets "--routines" unless a routine the account sees has a body it may not read (mysqldump would
    // stop there) and "--events" when SHOW EVENTS succeeded. Note names in Turkish what stays out of the dump
    // or may be missing from it, and why ("... yedeğe alınamadı: yetki yok."); empty when nothing does.
    struct TMySqlDumpExtras {
        QStringList Options;
        QString Note;
    };
    static TMySqlDumpExtras MySqlDumpExtras(const TKomutSonucu& Routines, const TKomutSonucu& Events,
                                            const TKomutSonucu& BodiesRead);
    // The statement whose answer MySqlDumpExtras reads as Routines, run in the job's database. It reads
    // information_schema alone (never mysql.proc, which newer servers lack). The grants that show every routine:
    // a global SELECT, EXECUTE, ALTER ROUTINE, SHOW CREATE ROUTINE or SHOW_ROUTINE; EXECUTE, ALTER ROUTINE or
    // SHOW CREATE ROUTINE on this database; SELECT on mysql.proc or on all of mysql.
    static QString MySqlRoutinesSql();
    // The statement whose success MySqlDumpExtras reads as BodiesRead: a read of every column of mysql.proc that
    // returns no row (it fails where the account may not read the whole table, and on servers without it).
    static QString MySqlRoutineBodiesReadSql();

    // The Firebird job (TIPI 2): a services backup (.fbk) per database, or the nbackup chain (NBACKUP = 1).
    void FirebirdYedekle(const TDataSet& Row);
    // The databases of a Firebird job: KAYNAK as an existing file; else every "*.fdb" (any letter case) in
    // the existing folder KAYNAK and below it, sorted (Multiple); else the trimmed non-empty parts of a
    // ";"-separated list (Multiple); else KAYNAK itself. Every source trimmed.
    static QStringList FirebirdSources(const QString& Kaynak, bool& Multiple);
    // Where the backup service runs for a source: "host:path" with a host of at least two characters that
    // holds "." goes to that server over TCP with the path as database name; anything else runs in this
    // process's embedded engine (empty ServerName) with the whole text as database name.
    struct TFbServiceTarget {
        QString ServerName; // empty: the embedded engine
        QString DatabaseName;
        bool Remote = false;
    };
    static TFbServiceTarget FirebirdServiceTarget(const QString& Source);
    // The database name the nbackup chain opens and hands to nbackup: the source when it is an existing
    // file, else its base name (an alias of the engine's databases.conf).
    static QString FirebirdChainDatabase(const QString& Source);
    // One nbackup run at Level of Database into NbkFile, the credentials in ISC_USER and ISC_PASSWORD of its
    // environment, in Tool's folder. True on exit code 0 with NbkFile present; otherwise Error is
    // "Command=<the command, the password shown as [PASS]>,Error=<output and exit code>".
    bool NBackupYedekAl(const QString& Tool, const QString& Database, const QString& NbkFile, int Level,
                        const QString& UserName, const QString& Password, QString& Error);
    // Ends a backup lock (DbPath + ".delta" present) with nbackup's own unlock (-N), which merges the delta.
    // True when no delta is left; a delta is never deleted. Error: the command's failure as above, or the
    // delta's name when it stays.
    bool NBackupKilitAc(const QString& DbPath, const QString& Tool, const QString& Database, const QString& UserName,
                        const QString& Password, QString& Error);

    // ======== the helper programs' progress and the split zip (D_Genel_Helpers.cpp)
    // OnTimer of TimerCloudProgress (user-interface thread; the main form switches it on with WM_CLOUDPROGRESS
    // 1 and off with 0): shows the running helper's progress file through ProgressBildir, the percentage
    // POSITION / MAX x 100 rounded (POSITION itself when MAX is not above 0). The cloud helper's file gives
    // "PROGRESSMAX=100", "PROGRESS=" and "MESAJ=" + MESSAGE; the split zip's file gives "PROGRESSMAX=100" and
    // "PROGRESS=", or for the percentage -1 "PROGRESSMAX=100" and "MESAJ=" + MESSAGE (nothing when MESSAGE is
    // "-1"). A file that is missing, unreadable or not yet ended by a line break (half written) shows nothing
    // this tick; nothing raises.
    void TimerCloudProgressTimer(QObject* Sender);

private:
    // The split zip of YedekParcaliZiple and of the directory job: FileText is what ZIPFILES carries (the
    // paths, each ended by CR LF, or a single file's path without one); Files are the paths zipped.
    bool ZipThroughHelper(const TDataSet& Row, const QString& ZipName, const QStringList& Files, const QString& FileText,
                          TDateTime RunTime, const QString& Target2Folder, const QString* Digest);

private:
    // Creates ZipMaster1 with its progress wired to ZipMaster1Progress (constructor).
    void CreateZipEngine();
    // The zip engine's steps shared by YedekZiple and the directory job; Digest set means the directory
    // variant (sources stay, the digest is stored). Folders are stored as folder entries (empty folders of
    // the sources). True when the archive was made.
    bool ZipWithEngine(const TDataSet& Row, const QString& ZipName, const QStringList& Files,
                       const QString& Target2Folder, const QString& RunFolder, const QString* Digest,
                       const QStringList& Folders = {});
    bool ZipWithHelper(const TDataSet& Row, const QString& ZipName, const QStringList& Files, TDateTime RunTime,
                       const QString& Target2Folder, const QString& RunFolder, const QString* Digest);
    // Copies the job's files into one run folder (the first or the second target). A failure in the second
    // target stops only that pass; a cancel, or any failure in the first, ends the job.
    enum class CopyOutcome { Done, SecondTargetFailed, JobEnded };
    CopyOutcome CopyFilesInto(const TDataSet& Row, const TFileChangeResult& Found, const QString& RunFolder,
                              bool Second);
    // The failure of a step: its history row (type 2), the error pair unless Pair is false, and the run
    // folders this run made removed.
    void FailJob(const TDataSet& Row, const QString& Message, bool Pair = true);
    void ReportError(const TDataSet& Row, const QString& Message);

    // Where the line of a copy to target 2 goes: the list folder there, the copy's path below it and its digest
    // (empty when FileName has none: a file made before digests were written).
    struct TDigestPlace {
        QString Folder;
        QString Relative;
        QString Hex;
    };
    TDigestPlace SecondTargetDigestLine(const QString& FileName, const QString& Target2Folder) const;
    // engine::PutDigestLine into ListFolder, the list and its temporary files noted as the run's first.
    int PutRunDigestLine(const QString& ListFolder, const QString& Relative, const QString& Hex);
    // Records a thing of the run: the journal first, then memory (see CreateRunFolder).
    void NoteRunRecord(const engine::RunRecord& Record);
    // Records the first missing folder on the way to Path as made by the run.
    void NoteMissingFolders(const QString& Path, int Target);

    std::shared_ptr<archive::ZipWriter> FZipEngine;
    std::shared_ptr<engine::JobRun> FJobRun;
    std::unique_ptr<engine::RunJournalWriter> FRunJournal; // the journal of the job being run
    // Keeps the real instant of the job's run that just ended (CALISMAZAMANI) when its stamp misplaces it.
    void KeepRunInstant(const TDataSet& Row);

private:
    engine::ProgressFields* progressFields() const;

    // ======== the backup run
    void InitBackupRun();
    // The worker's steps from reading the job list to the server retention; JobListRead tells whether
    // the job list was read. May raise only for what no step guards (the caller guards it).
    void RunJobs(TJvThread* Sender, bool& JobListRead);
    // Marks an upload that raised failed (IPTAL=1, FTPERROR = Message cut to 250 characters); when that
    // fails too, Message goes to the debug channel.
    void MarkQueueRowFailed(qint64 Id, const QString& Message);
    // The end of every run: the closing messages when the job list was read; then YedeklemeBasladi false,
    // Idle and WM_BACKUPRUNDONE.
    void EndRun(bool JobListRead);
    bool StopRequested(const TJvThread* Sender) const;
    void ClearCancel();
    // The error text of the SMS and mail channels: "Hata" translated, " : ", the time "dd.mm.yyyy:hh:nn "
    // and Reason.
    QString NotificationError(const QString& Reason) const;
    QString SettingsFileValue(const QString& Section, const QString& Key, const QString& Default) const;

    std::atomic<TRunState> FRunState{TRunState::Idle};
    std::atomic<bool> FRunManual{false};     // ManuelYedekleme latched for the run in progress
    std::atomic<bool> FManualPending{false}; // a manual request not yet taken by a run
    engine::RunStop FStop;

    std::atomic<engine::IApplicationView*> FView{nullptr};
};

// The one data module; null before it is created and after it is destroyed.
extern TD_Genel* D_Genel;
