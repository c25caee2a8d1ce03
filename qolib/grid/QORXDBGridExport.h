#pragma once
// What the grid's exports (TQORXDBGrid::ExcelAktar, ExportToXML, HTMLAktar, MailHTMLAktar) share with their
// readers and tests: the fixed texts of an enciphered spreadsheet text file and the one place where an
// export's result is opened. User-interface thread.

#include <QString>
#include <QStringList>

class QFile;

#include <functional>

namespace qo::grid {

// The title line of an enciphered text file ends with a tab, MadSifrele(ExcelKontrolMetni, password), a tab
// and ExcelSifreliIsareti; a reader deciphers the check value with the password and compares it with
// ExcelKontrolMetni. Never change them: files written before could no longer be read.
inline const QString ExcelKontrolMetni = QStringLiteral("QOKONTRL");
inline const QString ExcelSifreliIsareti = QStringLiteral("#QOSIFRELI");

// The argument that makes the spreadsheet read a tab-separated UTF-16 text file without asking.
inline const QString CalcTextFilter = QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,65535");

// Opens an export's result. With Program set: starts Program with Arguments, detached, without a shell; with
// Program empty: hands the document Arguments[0] to qo::ShellExec (the desktop's handler).
using ExportOpener = std::function<void(const QString& Program, const QStringList& Arguments)>;
// Replaces the opener (tests); an empty one puts the default back. Returns the one that was set.
ExportOpener SetExportOpener(ExportOpener Opener);
// Opens through the current opener.
void OpenExport(const QString& Program, const QStringList& Arguments);

// Creates and opens File (write-only, empty) as the first Base + n + Extension, n from 1 to 999, that no
// spreadsheet holds open (LibreOffice's lock file ".~lock.<name>#" beside it) and that can be replaced; an
// existing one is deleted first, never followed through a link. The folder of Base is created when missing.
// Returns the name; raises EFCreateError naming the last one tried when none can be made.
QString CreateNumberedFile(const QString& Base, const QString& Extension, QFile& File);

} // namespace qo::grid
