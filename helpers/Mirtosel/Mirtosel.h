#pragma once
// The split-zip helper: ZIPCREATE packs a list of files into a zip archive, in parts of a fixed size when asked,
// through 7-Zip's 7zz. The archive's entry names are the files' absolute paths without the leading "/".
// The password reaches 7zz on its standard input, never on a command line; 7zz runs in a process group of its
// own that ends with this program.

#include "ProtocolFile.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mirtosel {

// The fixed answers (DESC) of the failures.
inline const QString kParameterFileUnreadable = QStringLiteral("Parametre dosyası okunamadı.");
inline const QString kSevenZipMissing = QStringLiteral("7-Zip programı bulunamadı: ");
inline const QString kPasswordNotAscii = QStringLiteral("Zip parolası yalnızca ASCII karakterlerden oluşabilir.");
inline const QString kCancelled = QStringLiteral("İşlem iptal edildi.");
inline const QString kUnknownCommand = QStringLiteral("Bilinmeyen komut: ");
// "7-Zip hata verdi (çıkış kodu " + n + "): " + the tool's error line.
QString sevenZipFailed(int exitCode, const QString& errorLine);

struct ZipRequest {
    QString progressFile;   // PROGRESSFILE
    QString cancelFile;     // ZIPCANCELNAME
    QString password;       // ZIPPASS, empty for none
    QString zipName;        // ZIPNAME
    qint64 partBytes = 0;   // ZIPBYTE, 0 for one archive
    QStringList files;      // ZIPFILES decoded
    QString sevenZipFolder; // SEVENZIPPATH
};

// The request of a parameter file; no value when ZIPNAME is empty, ZIPBYTE is no whole number of at least 0
// (an empty one counts as 0) or ZIPFILES is no Base64 text.
std::optional<ZipRequest> zipRequest(const helpers::ProtocolValues& parameters);

// "<folder>/7zz" when the folder is set, else "/usr/bin/7zz".
QString sevenZipProgram(const QString& folder);
// True when the password holds printable ASCII characters only: 7zz refuses any other for zip archives.
bool asciiPassword(const QString& password);
// 7zz's arguments for a request whose file list is in listFile (written by listFileText).
QStringList sevenZipArguments(const ZipRequest& request, const QString& listFile);
// The list file: each path in quotes on a line of its own, so blanks at either end of a name survive.
QByteArray listFileText(const QStringList& files);
// The last percentage in 7zz's progress output; -1 when it shows none yet.
int lastPercentage(const QByteArray& progressOutput);
// The line of 7zz's error output that says what went wrong (separator and count lines passed over).
QString errorLine(const QByteArray& errorOutput);
// True when 7zz's error output holds nothing but warnings of its folder scan, none of them about a listed file
// or about anything inside a listed folder. 7zz scans the folder of a name that holds "*" or "?" even when it
// takes the name literally, and warns about what it cannot read there (a broken link): the archive is whole.
bool onlyUnlistedScanWarnings(const QByteArray& errorOutput, const QStringList& files);
// The archive files that exist for zipName: zipName itself, or with parts zipName.001, .002, ... in order.
QStringList archiveFiles(const QString& zipName, qint64 partBytes);
// True when the cancel file holds the word "CANCEL".
bool cancelRequested(const QString& cancelFile);

// Runs ZIPCREATE: on success DESC lists the archive files made, joined by "|_|". A failure or a cancel
// removes the archive files this run made. The file list reaches 7zz in the file parameterFile + ".list"
// (mode 0600), removed as soon as 7zz has read it.
helpers::CommandResult zipCreate(const ZipRequest& request, const QString& parameterFile);
// The program's command: ZIPCREATE, or the failure for an unknown command or unusable parameters.
helpers::CommandResult runCommand(const helpers::ProtocolValues& parameters, const QString& parameterFile);

} // namespace mirtosel
