#pragma once
// The cloud helper: LOGIN, LOGOUT, UPLOAD, QUOTA and AUTODELETE on a cloud drive account through rclone.
//
// Each account is a section of rclone's configuration named after its CLOUDID. The configuration file
// "rclone.conf" lives in the helper's private folder, the folder of the parameter file (the engine keeps its
// helper files there), with mode 0600: it holds the accounts' tokens. rclone runs from its fixed path, in a
// process group of its own that ends with this program.

#include "ProtocolFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace fendralu {

inline const QString kRcloneProgram = QStringLiteral("/usr/bin/rclone");
// rclone's exit code for a folder that does not exist.
inline constexpr int kRcloneDirectoryNotFound = 3;

// The fixed answers (DESC) of the failures.
inline const QString kNotAuthorised = QStringLiteral("Bulut hesabı yetkilendirilmemiş.");
inline const QString kFileNotFound = QStringLiteral("Dosya bulunamadı: ");
inline const QString kUnknownCommand = QStringLiteral("Bilinmeyen komut: ");
inline const QString kParameterFileUnreadable = QStringLiteral("Parametre dosyası okunamadı.");
inline const QString kUnknownCloudType = QStringLiteral("Bilinmeyen bulut türü: ");
inline const QString kUnreadableQueue = QStringLiteral("Yükleme kuyruğu bilgisi okunamadı.");
inline const QString kRcloneMissing = QStringLiteral("rclone programı bulunamadı: ");
// "rclone hata verdi (çıkış kodu " + n + "): " + the tool's error line.
QString rcloneFailed(int exitCode, const QString& errorLine);

// rclone's backend for a CLOUDTYPE: GDRIVE drive, ONEDRIVE onedrive, DROPBOX dropbox, YANDEX yandex; empty
// for any other.
QString rcloneBackend(const QString& cloudType);
// The configuration file for a parameter file: "rclone.conf" in the same folder.
QString configFile(const QString& parameterFile);
// True for a CLOUDID that can name a section and a remote: letters, digits, "_" and "-".
bool validCloudId(const QString& cloudId);
// True when the configuration file has the section [name].
bool hasSection(const QString& configFile, const QString& name);
// A remote folder without "/" at either end.
QString remoteFolder(const QString& backupName);
// The stamp folders ("yyyy_mm_dd_hh_nn") at the top of the output of "rclone lsjson -R" over a job's folder that
// hold nothing, other than current (the stamp of the upload at hand), in listing order; none when the output
// is no JSON array. Folders that are no stamps are never named.
QStringList emptyStampFolders(const QByteArray& lsjsonRecursiveOutput, const QString& current);
// The folders at the top of the output of "rclone lsjson -R" over a job's folder that retention may count, in
// listing order: a stamp folder only when the files directly in it hold a complete backup (a real file, every
// split archive whole, none of its parts among queued, the files per stamp still in the upload queue); folders
// that are no stamps pass as they are. None when the output is no JSON array.
std::optional<QStringList> countedFolders(const QByteArray& lsjsonRecursiveOutput,
                                          const QHash<QString, QStringList>& queued);
// Where UPLOAD puts a file: "<CLOUDID>:<BACKUPNAME>/<file name>" ("/" at either end of BACKUPNAME dropped;
// "<CLOUDID>:<file name>" without one).
QString remoteFile(const QString& cloudId, const QString& backupName, const QString& localFile);
// The bytes transferred so far in rclone's last statistics line (JSON log on standard error); no value when
// the output holds none yet.
std::optional<qint64> transferredBytes(const QByteArray& errorOutput);
// QUOTA and USED from the output of "rclone about --json" (a key is left out when rclone does not know it);
// no value when the output is no JSON object.
std::optional<helpers::KeyValues> quotaValues(const QByteArray& aboutOutput);
// The line of rclone's error output that says what went wrong: the text of the last error record of a JSON
// log, else the last line without its time stamp.
QString errorLine(const QByteArray& errorOutput);

// The program's command (LOGIN, LOGOUT, UPLOAD, QUOTA, AUTODELETE), or the failure for an unknown one.
// AUTODELETE applies the server rule DEL_PROCESS_TYPE with DEL_PROCESS_DAY (empty: 0) for the schedule kind
// DEL_BACKUPTIME_TYPE to the stamp folders in the job's folder DEL_BACKUP_NAME, as UPLOAD puts them, and
// purges the chosen ones; a job folder that does not exist yet is no failure. DEL_QUEUED names the files that
// runs still owe the drive (engine::QueuedFilesText), DEL_INSTANTS the real instants of runs that their stamps
// misplace (engine::RunInstantsText), DEL_KEEP the stamp folders that uploads of the engine's run went to,
// joined by ",": those are never purged. UPLOAD refuses a file whose name stands in its folder already, with
// engine::RemoteAlreadyThereText when that file has its size, else engine::RemoteNameTakenText; with REPLACE=1 it
// replaces that file.
// rclone is the program to run (tests keep the fixed path).
helpers::CommandResult runCommand(const helpers::ProtocolValues& parameters, const QString& parameterFile,
                                  const QString& rclone = kRcloneProgram);

} // namespace fendralu
