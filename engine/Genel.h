#pragma once
// Unit Genel: what the engine and the application share. The window messages between the engine and
// the application's forms, the updater of the local database and its fifteen scripts, and a handful of
// small routines: opening a form once, job type names, size texts, the debug channel, random names,
// Turkish texts for database connection errors, URL and Base64 helpers.

#include "Forms.h"
#include "Messages.h"
#include "QoGenelU.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QWidget;
class TIBDatabase;
class TJvMultiStringHolder;

// --- window messages (posted, never sent; wParam and lParam 0 unless said) ----------------------------
constexpr UINT WM_STARTUP = 0x1401;           // main form: connect, then the administrator gate; other forms ignore it
constexpr UINT WM_BACKUPRUNDONE = 0x1403;     // main form: a run ended; re-arm the backup timer
constexpr UINT WM_CLOSESIGNAL = 0x1404;       // progress window: close 2000 ms later
constexpr UINT WM_SHOWPROGRESS = 0x1405;      // main form: create the progress window when none exists
constexpr UINT WM_REFRESHFTPLOG = 0x1406;     // upload-history window: reopen the queue list
constexpr UINT WM_CLOSEPROGRESS = 0x1407;     // main form: close the progress window
constexpr UINT WM_REFRESHJOBLIST = 0x1408;    // main form: reopen the job list
constexpr UINT WM_PROGRESSSHOWERROR = 0x1409; // progress window: show Progress_HataMesaj (manual runs)
constexpr UINT WM_CONNECTDB = 0x140A;         // main form: connect the local database
constexpr UINT WM_CLOUDPROGRESS = 0x140B;     // main form: wParam 1 starts the cloud-progress timer, 0 stops it
constexpr UINT WM_DISKSTATUSCHANGED = 0x140C; // main form: reload the disk-status panel
constexpr UINT WM_DISKSTATUSREQUEST = 0x140D; // main form: start the disk-status timer unless it is busy
constexpr UINT WM_PROGRESSRESET = 0x140E;     // main form: clear the cancel type and flag

// --- the local database's updater ---------------------------------------------------------------------
// Runs the scripts of Holder in order on Database (connected) and its default transaction (started when
// it is not active). Line 0 of a script is its probe: when the probe query opens, the script counts as
// applied. Otherwise lines 1.. run one by one as statements (a closing ";" is dropped; "***" commits
// retaining); the first statement that fails ends its script, which is reported on the debug channel
// (DebugLog), and the next script follows. Statements of a script that ran before its failing one stay
// and are committed. Ends with a commit retaining. Never raises for a failing script; raises
// EIBClientError when Database has no default transaction or is not connected.
// The whole run holds the connection's guard. User-interface thread, before any worker starts.
void UpdateDatabase(TIBDatabase& Database, const TJvMultiStringHolder& Holder);

namespace engine {
// Appends the scripts UPDATE_000 to UPDATE_014 (the main form's update holder) to Holder, and after them one
// that gives YEDEKLOG a descending index on BLKODU (the backup history's order) and those that add the tables
// BEKLEYENYUKLEME (the files a run still owes its server; with it FTPQUEUE.BACKUPFILENAME is widened to 1000
// characters) and CALISMAZAMANI (the real instants of runs whose stamps misplace them), each with its generator.
void AddUpdateScripts(TJvMultiStringHolder& Holder);
} // namespace engine

// --- opening a form once ------------------------------------------------------------------------------
namespace engine {
// Shows Form application-modally and returns once it is closed or hidden: a QDialog through exec(),
// any other window through a local event loop. User-interface thread.
void ShowModal(QWidget* Form);
// ShowModal, then frees Form unless it freed itself on closing (Qt::WA_DeleteOnClose): Form is freed
// exactly once, also when showing it raises. User-interface thread.
void ShowModalAndFree(QWidget* Form);
} // namespace engine

// Opens an application dialog once. When FormVar already holds a form, posts WM_STARTUP to that form's
// window (TFormClass::Handle()) and returns: no second copy is made. Otherwise creates the form into
// FormVar, hidden and without an owner: through the general component's FormGoster (QoGenelVarsayilan;
// not shown, no second instance, every other argument empty), which prepares its grids and controls as
// every opened form's, or without a general component through the creation routine (ui::CreateForm)
// alone. With AModal it shows the form modally, then frees it (FormVar becomes empty). Without AModal
// the caller fills, shows and frees the form itself. The form's own errors reach the caller (the form is
// freed all the same when shown modally). User-interface thread.
template <class TFormClass>
void ShowFormModal(QPointer<TFormClass>& FormVar, bool AModal)
{
    if (FormVar) {
        PostMessage(FormVar->Handle(), WM_STARTUP);
        return;
    }
    if (QoGenelVarsayilan)
        QoGenelVarsayilan->FormGoster(TFormClass::staticMetaObject, FormVar, false, false, {}, {}, nullptr, false,
                                      false, nullptr, -1, false, nullptr, {});
    else
        FormVar = ui::CreateForm<TFormClass>(nullptr);
    if (AModal)
        engine::ShowModalAndFree(FormVar.data());
}

// --- small routines -----------------------------------------------------------------------------------
// The job type's name: 1 "Dizin", 2 "Firebird", 3 "MS SQLServer", 4 "MySql", else empty.
QString BackupTypeName(int Tipi);
// A byte count as text: empty for 0 or less; "(n Bytes)" below 1024; else KB, MB or GB (1024-based),
// rounded to two decimals and written with two decimals and the format settings' separator ("1,50 KB").
// Any thread.
QString FormatByteSize(qint64 Bytes);
// FormatByteSize of a file's size, or of the total size of the files in a folder and below it
// (symbolic links are not followed); of 0 (empty) for a path that names neither. Any thread.
QString PathSizeText(const QString& Path);
// Sends Text to the debug output channel, whatever the tracing switch says. Any thread; never throws.
void DebugLog(const QString& Text);
// Count characters drawn from "23456789ABCDEFGHJKLMNPQRSTUVWXYZ" (no 0, 1, I or O) with the process's
// securely seeded generator; empty for Count <= 0. Any thread.
QString RandomName(int Count);
// A Turkish text for a database connection error S (see the rules in the source), or S itself.
// Any thread.
QString DBErrorMessage(const QString& S);
// S with "/" appended unless it is empty or already ends with "/".
QString IncludeUrlSlash(const QString& S);
// The file-name part of a job's source: the text after the last "/", "\" or ":" ("D:\DB\ERP.FDB" gives
// "ERP.FDB", "srv.local:/data/x.fdb" gives "x.fdb", "erp" stays "erp").
QString SourceFileName(const QString& Source);
// The path of Path below the folder Base, both normalised first (repeated and closing "/" dropped, "." and
// ".." resolved): "alt/iç" for Path "/yedek//alt/iç/" and Base "/yedek/"; empty when Path is Base itself
// or does not lie below it ("/yedek2/x" is not below "/yedek"). The text is compared as it is (letter case
// counts). Any thread.
QString RelativePath(const QString& Path, const QString& Base);
// Standard Base64 (with "=" padding, no line breaks) of the UTF-8 bytes of S.
QString EncodeBase64UTF8(const QString& S);
// Emptied the system's URL cache on the original platform; this platform keeps no such cache shared
// with other programs, so it does nothing.
void ClearUrlCache();

// --- change control of directory jobs -----------------------------------------------------------------
// What DegisiklikKontrol (TD_Genel) collects and how it computes the digest.
struct TFileChangeParam {
    QString DirList;          // the source folders, separated by ";"
    bool SubDir = false;      // files of sub-folders too
    QString MaskText;         // file masks ("*" and "?", case-blind), separated by ";"
    QString MaskNotText;      // exclusions: a mask for the name, or a folder path ending in a mask; ";"-separated
    bool MD5Get = false;      // compute a digest
    bool MD5FileInfo = false; // digest of the files' paths, times and sizes instead of their contents
    // The source folders as a list. When not empty it is used instead of splitting DirList, so that a
    // folder whose name holds ";" stays one folder.
    QStringList Dirs;
};
// What DegisiklikKontrol found.
struct TFileChangeResult {
    QString MD5Str;      // 32 upper-case hexadecimal digits, or empty (no digest asked for, no file found)
    QString FileListStr; // the full paths of the files found, CR LF separated
    QString DirListStr;  // parallel to FileListStr: for each file the source folder it was found in
    // The same two lists as lists: a file name may hold a line break on this platform.
    QStringList Files;
    QStringList Dirs;
    // Links to folders below the sources: not followed, so not backed up (the job names them in its history).
    QStringList FolderLinks;
    // Links below the sources whose target is missing, with names the filter takes (named alike).
    QStringList DanglingLinks;
    // Folders below the sources that hold nothing (kept by the backup as folders), and for each the source
    // folder it was found in.
    QStringList EmptyFolders;
    QStringList EmptyFolderDirs;
};

// Waits until Folder exists: tests at once, then after every 25 ms pause, and gives up after 5000 ms of
// pauses. True when the folder appeared in time. Pause is the engine's wait (TD_Genel::Pause); an empty
// one sleeps the calling thread. Any thread.
bool DizinBekle(const QString& Folder, const std::function<void(int Ms)>& Pause = {});

// --- the helper programs: the cloud helper and the split-zip helper (Genel_Helpers.cpp) ------------------
// The engine talks to its helper programs only through files: it writes a parameter file (UTF-8 with the
// byte-order mark, CR LF, mode 0600) into the helper's private folder (DataDizini() + "Fendralu/" or
// "Mirtosel/", mode 0700), runs ProgramDizini() + "Fendralu/qofendralu" or "Mirtosel/qomirtosel" with that
// file's path as its only argument, waits for it while the calling thread's events are served, and reads
// the result file (RESULT, DESC, ...). Every file of a command (parameters, result, progress, cancel) is
// deleted once the helper has ended, and the globals below are cleared then. A helper that cannot be started
// or writes no result gives a failure with an empty message. A helper runs in a process group of its own,
// which the engine's stop (TD_Genel::Stop) and an expired time-out end; a parameter file that cannot be
// written raises (EFCreateError, EWriteError), after the clean-up.

class TNextCloudAPI;

struct TCloudResult {
    bool Result = false;
    QString Message;
    bool Cancelled = false; // a WebDAV upload failed because it was cancelled (setCancelUpload or the stop)
};
struct TCloudQuotaResult {
    bool Result = false;
    qint64 TotalSize = 0; // bytes
    qint64 Used = 0;      // bytes
    QString Message;
};
// A WebDAV server's address, user and plain password.
struct TCloudWDVInfo {
    QString Host;
    QString User;
    QString Pass;
};
struct TQoZipperResult {
    bool Result = false;
    QString Message;
};

namespace engine {
// A text that one thread writes and others read: every access takes the lock (a QString assignment is no
// single store).
class LockedString {
public:
    QString Value() const;
    void SetValue(const QString& Value);
    // Runs Use with the value while holding the lock (Use must not block or take this lock again).
    void With(const std::function<void(const QString& Value)>& Use) const;

private:
    mutable QMutex FLock;
    QString FValue;
};

// The slot of the WebDAV client that the running upload uses. The client is shared: whoever takes it (the
// progress window's cancel) keeps it alive until done, even when the upload has cleared the slot meanwhile.
class NextCloudAPISlot {
public:
    std::shared_ptr<TNextCloudAPI> Client() const;
    void SetClient(std::shared_ptr<TNextCloudAPI> Client);

private:
    mutable QMutex FLock;
    std::shared_ptr<TNextCloudAPI> FClient;
};

// Time-outs of the cloud helper's commands in milliseconds (tests shorten them): LOGIN waits for a person in
// a browser; LOGOUT and QUOTA must not hang their thread (QUOTA runs on the disk-status worker). UPLOAD and the
// split zip have none: the user can cancel them.
inline std::atomic<int> CloudLoginTimeoutMs{300000};
inline std::atomic<int> CloudLogoutTimeoutMs{60000};
inline std::atomic<int> CloudQuotaTimeoutMs{60000};
// The failure message of a helper ended by its time-out.
inline const QString kHelperTimedOut = QStringLiteral("Yardımcı program zaman aşımına uğradı.");
} // namespace engine

// The progress file of the cloud helper's running upload; empty while none runs.
extern engine::LockedString CloudProgressFileName;
// The progress and cancel files of the running split zip; empty while none runs.
extern engine::LockedString ZipperProgressFileName;
extern engine::LockedString ZipperCancelFileName;
// The WebDAV client of the upload in progress (CloudUpload), or none.
extern engine::NextCloudAPISlot UploadNextCloudAPI;

// Runs one cloud-helper command for the server CloudId (its BLKODU) of kind CloudType ("GDRIVE",
// "ONEDRIVE", "DROPBOX", "YANDEX") with the extra "KEY=VALUE" Lines after the four fixed ones, and returns
// the result file's text (lines joined by CR LF), empty when the helper wrote none. TimeoutMs < 0: no time-out;
// a helper ended by its time-out gives "RESULT=ERROR" and "DESC=" + kHelperTimedOut. A line holding a line
// break raises EInvalidArgument (it would spill into a line of its own). Any thread.
QString FendraluCommand(const QString& Command, const QString& CloudType, qint64 CloudId, const QStringList& Lines = {},
                        int TimeoutMs = -1);
// "LOGIN" (the account's authorisation in a browser) and "LOGOUT" (it is forgotten): Result is RESULT = "OK",
// Message is DESC. User-interface thread.
TCloudResult CloudLogin(const QString& CloudType, qint64 CloudId);
TCloudResult CloudLogout(const QString& CloudType, qint64 CloudId);
// Uploads FileName into the remote folder BackupName of the cloud drive CloudId of kind Tip, posting
// WM_CLOUDPROGRESS 1 before and 0 after; CloudProgressFileName names the helper's progress file meanwhile.
// A WebDAV server (Tip "WEBDAV") is served in-process by the slot's new TNextCloudAPI: after the connection
// test (failing with "WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz."),
// BackupName with every blank turned into "_" is made folder by folder where missing, and the file goes into
// it with the progress lines of CstWorkBegin, CstWork and CstWorkEnd; Message is the client's LastError. The
// engine's stop and an earlier cancel (TD_Genel::Cancelled) cancel it. A file of its name in the folder is
// never replaced (RemoteNameTakenText, RemoteAlreadyThereText) unless Replace is set. The backup worker.
TCloudResult CloudUpload(const QString& Tip, qint64 CloudId, const QString& BackupName, const TCloudWDVInfo& WDVInfo,
                         const QString& FileName, bool Replace = false);
// The account's total and used bytes (QUOTA and USED, 0 when missing or not a number; one that is there but
// no number fails the answer). A WebDAV server is asked by a TNextCloudAPI of its own: the connection test's
// message as for CloudUpload, else the client's quota with Result true exactly when its LastError is empty.
// The disk-status worker.
TCloudQuotaResult CloudQuota(const QString& Tip, qint64 CloudId, const TCloudWDVInfo& WDVInfo);
namespace engine {
// The WebDAV branches of CloudUpload (with the slot's Client) and CloudQuota (Genel_WebDav.cpp).
TCloudResult WebDavUpload(TNextCloudAPI& Client, const QString& BackupName, const TCloudWDVInfo& WDVInfo,
                          const QString& FileName, bool Replace = false);
TCloudQuotaResult WebDavQuota(const TCloudWDVInfo& WDVInfo);
} // namespace engine
// Runs one split-zip command with the extra "KEY=VALUE" Lines, posting WM_CLOUDPROGRESS 1 before and 0 after;
// ZipperProgressFileName and ZipperCancelFileName name the helper's files meanwhile. Result is RESULT = "OK",
// Message is DESC. Lines as for FendraluCommand. The backup worker.
TQoZipperResult MirtoselCommand(const QString& Command, const QStringList& Lines);
// The progress window's cancel of a cloud upload: ends the running upload helper's process group (rclone
// with it). Does nothing when no upload helper runs. Any thread.
void CancelCloudHelper();
// The progress window's cancel of a split zip: writes "CANCEL" into the running split zip's cancel file,
// which the helper watches. Does nothing when no split zip runs (a late cancel leaves no file behind).
// Raises the file error when the cancel file cannot be written. Any thread.
void CancelSplitZip();
