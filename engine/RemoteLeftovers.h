#pragma once
// Uploads to FTP and WebDAV servers go to a temporary name of ours beside the archive's real one and are
// renamed when complete; what a cut transfer left there (a temporary file in a stamp folder of the job) is
// recognised by these rules and removed at the next attempt. Pure functions; any thread.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace engine {

// An upload's temporary name on a server: the archive's name followed by this.
inline constexpr const char* RemoteTemporarySuffix = ".qoyukleme";

// Why an upload stopped short of its rename: a file of the archive's name stands in the stamp folder, another
// run's backup, which an upload never replaces.
QString RemoteNameTakenText();
// Why an upload stopped short: a file of the archive's name and size stands in the stamp folder, most likely
// this file itself, sent by an earlier attempt that ended before its queue row went.
QString RemoteAlreadyThereText();

// Name with RemoteTemporarySuffix.
QString RemoteTemporaryName(const QString& Name);
// Whether Name is an upload's temporary name (something before the suffix).
bool IsRemoteTemporaryName(const QString& Name);

// The sub-folders of a job's remote folder (Folders, as listed) that are stamp folders of its uploads (names of
// the stamp "yyyy_mm_dd_hh_nn" that read as a time), except Current, the stamp folder of the upload in progress.
QStringList RemoteStampFolders(const QStringList& Folders, const QString& Current);

// Whether a stamp folder's listing holds nothing but upload temporaries (no folder, no other entry, every file
// a temporary name): then it goes with them. An empty folder qualifies.
bool HoldsOnlyRemoteTemporaries(const QStringList& Files, const QStringList& Folders, const QStringList& Others = {});

// Whether a stamp folder whose files are Files holds a complete backup, one that the server's retention may
// count: every file its run sent is there under its real name. It holds none when it has no file under a real
// name, when any file lies in an upload temporary, when Queued names any file (the files its run still owes
// the server: in the upload queue, waiting, failed or cancelled, or given up), or when a split archive there has a gap (a
// split archive's parts are named "<archive>.001", ".002", ... with three digits or more, and are whole when
// numbered from 001 without a gap).
bool HoldsCompleteBackup(const QStringList& Files, const QStringList& Queued = {});

// Whether a stamp folder holding Files (paths below it; Sizes: the sizes the server tells of them) holds every file
// its digest list names (Listed: the paths of the list's lines), each of the size its run sent (Sent, by path)
// wherever both sizes are known: a file removed from the server, or cut there, after it arrived is seen. A list that
// names nothing proves nothing: false.
bool HoldsListedFiles(const QStringList& Files, const QHash<QString, qint64>& Sizes, const QStringList& Listed,
                      const QHash<QString, qint64>& Sent);

// The sizes of the files that runs sent the server, per stamp folder and path below it, as one line for the cloud
// helper (a JSON object of stamp -> {path: size}); "" when there are none.
QString SentFilesText(const QHash<QString, QHash<QString, qint64>>& ByStamp);
// The sizes SentFilesText wrote; nothing for text that is not such an object.
std::optional<QHash<QString, QHash<QString, qint64>>> SentFilesFromText(const QString& Text);

// The stamp of the run that made a backup file: the stamp "yyyy_mm_dd_hh_nn" that ends the name of its run
// folder (Adi + "_" + stamp) on the way from the file up; failing that, the outermost folder named something
// + "_" + stamp. Empty when no folder on its path is so named.
QString RunStampOfFile(const QString& FileName, const QString& Adi);

// Where a backup file of the run with the stamp Stamp lies below that run's folder on the server: its path below
// its run folder here ("alt/ERP.fbk" for "/yedek/Is_2024_05_17_10_00/alt/ERP.fbk"), "/" between folders, so that
// two files of one name in a run never meet there. The run folder is the innermost folder on the file's path named
// Adi + "_" + Stamp, failing that the outermost one named something + "_" + Stamp; a file in no such folder (an
// incremental chain's, or one queued from elsewhere) is its name alone. The path is cleaned first: no "." or ".."
// segment is ever part of the result.
QString RemotePathInRun(const QString& FileName, const QString& Adi, const QString& Stamp);

// The names of the files that runs still owe the server, per stamp folder, as one line of text for the cloud
// helper (a JSON object of stamp -> names); "" when there are none.
QString QueuedFilesText(const QHash<QString, QStringList>& ByStamp);
// The names QueuedFilesText wrote; nothing for text that is not such an object.
std::optional<QHash<QString, QStringList>> QueuedFilesFromText(const QString& Text);

// The real instants kept for runs whose stamps misplace them, by stamp, as one line for the cloud helper: "stamp="
// and the seconds since 1970-01-01 00:00 UTC, joined by ","; "" when there are none.
QString RunInstantsText(const QHash<QString, QDateTime>& Instants);
// The instants RunInstantsText wrote; nothing for text that is not such a line.
std::optional<QHash<QString, QDateTime>> RunInstantsFromText(const QString& Text);

} // namespace engine
