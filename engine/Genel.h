#pragma once
// Unit Genel: what the engine and the application share. The window messages between the engine and
// the application's forms, the updater of the local database and its fifteen scripts, and a handful of
// small routines: opening a form once, job type names, size texts, the debug channel, random names,
// Turkish texts for database connection errors, URL and Base64 helpers.

#include "Messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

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
// Appends the scripts UPDATE_000 to UPDATE_014 (the main form's update holder) to Holder.
void AddUpdateScripts(TJvMultiStringHolder& Holder);
} // namespace engine

// --- opening a form once ------------------------------------------------------------------------------
namespace engine {
// Creates a form of the class for ShowFormModal: without an owner and not shown; the caller owns it.
// This stands in for the general component's form opening (FormGoster with its second-instance and show
// flags cleared) until that exists.
template <class TFormClass>
TFormClass* CreateFormHidden()
{
    return new TFormClass(nullptr);
}
// Shows Form application-modally and returns once it is closed or hidden: a QDialog through exec(),
// any other window through a local event loop. User-interface thread.
void ShowModal(QWidget* Form);
// ShowModal, then frees Form unless it freed itself on closing (Qt::WA_DeleteOnClose): Form is freed
// exactly once, also when showing it raises. User-interface thread.
void ShowModalAndFree(QWidget* Form);
} // namespace engine

// Opens an application dialog once. When FormVar already holds a form, posts WM_STARTUP to that form's
// window (TFormClass::Handle()) and returns: no second copy is made. Otherwise creates the form into
// FormVar, hidden; with AModal it shows the form modally, then frees it (FormVar becomes empty). Without
// AModal the caller fills, shows and frees the form itself. The form's own errors reach the caller (the
// form is freed all the same). User-interface thread.
template <class TFormClass>
void ShowFormModal(QPointer<TFormClass>& FormVar, bool AModal)
{
    if (FormVar) {
        PostMessage(FormVar->Handle(), WM_STARTUP);
        return;
    }
    FormVar = engine::CreateFormHidden<TFormClass>();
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
};

// Waits until Folder exists: tests at once, then after every 25 ms pause, and gives up after 5000 ms of
// pauses. True when the folder appeared in time. Pause is the engine's wait (TD_Genel::Pause); an empty
// one sleeps the calling thread. Any thread.
bool DizinBekle(const QString& Folder, const std::function<void(int Ms)>& Pause = {});
