#pragma once
// Files, pictures and archives of the general component as free functions; TQoGenelCmp's methods of the
// same names forward here (with their component's messages where a function shows one). User-interface
// thread unless a function says otherwise.

#include "QoGenelMessages.h"

#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QObject;
class TGraphic;
class TJPEGImage;
class TStBarCode;

namespace qo {

enum TQoFileHeader { fhUnknown, fhUTF8, fhUTF8_BI, fhUTF8_LI, fhAscii };

// The picture extensions, lower case with their dot (".jpg", ".jpeg", ".bmp", ".gif", ".wmf", ".png", ".webp").
const QStringList& PictureExtensions();
// True when FileName's extension, in lower case, is a picture extension. Any thread.
bool FileIsPicture(const QString& FileName);
// The byte-order mark of a file: EF BB BF fhUTF8, FF FE fhUTF8_LI, FE FF fhUTF8_BI, anything else (a shorter
// file included) fhAscii. Raises EFOpenError when the file cannot be opened. Any thread.
TQoFileHeader GetFileHeader(const QString& FileName);
// The value of ValueKey (letter case ignored) on the first Name=Value line of a text file (its byte-order
// mark decides the encoding, else Windows-1254); empty when the file is missing or has no such line.
// Raises EFOpenError when the file exists and cannot be read. Any thread.
QString FileLoadToString(const QString& IniFile, const QString& ValueKey);
// Writes Str as Windows-1254 text with CR LF after every line, replacing the file whole (atomically).
// The platform's file errors pass on. Any thread.
void StringSaveToFile(const QString& Str, const QString& FileName);
// Deletes a folder with everything in it; symbolic links inside are removed, never followed. Refuses
// (false, nothing deleted) an empty path, a link, "/", the home folder, the program folder and every folder
// that holds the home or the program folder (compared by the path as given and as links resolve it); false
// also when something could not be removed. Any thread.
bool DeleteFolder(const QString& AFolder);
// The desktop entry file (a full path) of the default application for the MIME type of Extension (".pdf"):
// the first installed entry that the desktop's association lists ("mimeapps.list" in the configuration and
// applications folders, a current desktop's "<desktop>-mimeapps.list" before it) name under "[Default
// Applications]" and whose program, read as DesktopEntryCommand reads it, can be started (a quoted program
// path with blanks included, which xdg-mime passes over; for an entry with "Terminal=true" the terminal
// emulator as well); else the entry xdg-mime names. An entry whose Exec line puts a code for the document
// inside an argument is never given. Empty when there is none; Refused (when given) is then set when such an
// entry was passed over. Any thread.
QString DefaultAppEntry(const QString& Extension, bool* Refused = nullptr);
// The program that opens files of Extension: the first argument of the Exec line of DefaultAppEntry (its
// quotes removed, as written there); empty when there is none.
QString GetFileDefaultApp(const QString& Extension);
// The command line that the desktop entry EntryFile gives for opening Document, by the desktop-entry rules:
// the Exec value's escapes (\s \n \t \r \\) resolved, then split into arguments at blanks outside quotes
// (double quotes with "\"", "\\", "\$" and "\`" inside, any other backslash kept as a shell keeps it; single
// quotes are taken as well), then the field codes expanded: %f, %F, %u and %U count only as whole arguments and
// give Document (a path, as one argument); %i as a whole argument gives "--icon" and the Icon key (nothing
// without one); inside any argument %c gives the Name, %k EntryFile, %% "%", and the deprecated and unknown
// codes give nothing. A line without a code for the document gets Document as its last argument (unless
// Document is empty). The first element is the program as written (a name without a folder is to be found on
// PATH); with "Terminal=true" the line follows "x-terminal-emulator -e", the desktop's terminal emulator. Empty
// when the entry has no Exec line, a quote is never closed, no program is named, or a code for the document
// stands inside an argument or in the program's place (the document's name would become code). Nothing is run;
// no shell ever reads the result.
QStringList DesktopEntryCommand(const QString& EntryFile, const QString& Document);
// GetFileDefaultApp for DocFileName's own extension, ".doc" when it has none.
QString GetAssociation(const QString& DocFileName);
// The picture in Stream, trying JPEG, icon, GIF, PNG, bitmap and WebP in that order, each from position 0
// with its own format; nullptr when none reads it (Windows metafiles are not read here). The caller owns it.
std::unique_ptr<TGraphic> GraphicFromStream(QIODevice& Stream);
// Loads the picture file ResYolu (".bmp", ".gif", ".jpg", ".jpeg", ".png") into JPG. A missing file shows
// "Resim dosyası bulunamadı." and another extension "Tanınmayan resim formatı." (translated, MesajBilgi
// type 1) and leave JPG as it was. Reading errors pass on.
void ConvertToJPG(const QString& ResYolu, TJPEGImage* JPG, const MessageContext& Context = DefaultMessageContext());
// Nothing when OrgFile is missing; else ConvertToJPG into a new JPEG picture saved to DestFile.
void ConvertToJPG2(const QString& OrgFile, const QString& DestFile, const MessageContext& Context = DefaultMessageContext());
// Scales a ".bmp", ".jpg", ".jpeg" or ".png" picture to aMaxWidth wide (wider than high) or aMaxHeight high
// (else), the other side in proportion, each side at least 50; writes it to OutputFile (when not blank) in
// the input's format (JPEG with quality 100 and progressive scans) after deleting that file, and gives a copy
// to OutputControl (a TImage32's bitmap or a TImage's picture) and/or OutputGraphic. False without doing
// anything when a limit is 0 or the extension is another; false on an error, or the error raised again with
// ShowException. True when done.
bool SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                     QObject* OutputControl, TGraphic* OutputGraphic, bool ShowException);
// The barcode control's picture (its client size, painted as on screen) as Base64 PNG with CR LF after every
// 76 characters; empty for nullptr.
QString StBarCodeToBase64(TStBarCode* AStBarCode);
// Adds the files (lines of AFilesList) to the zip archive AOutputFileName, replacing it; with APassword
// (blank after trimming: none) every entry is encrypted; with ADizinleriEkle entries keep the files' folder
// paths, else they carry the file names alone. A line may name a file, a file-name pattern with * and ? (the
// matching files of its folder) or a folder (its whole tree, linked folders not followed; with ADizinleriEkle
// its empty folders become folder entries). 0 on success, else the zip error number; two different files of
// one name without ADizinleriEkle fail the call with 10 (file exists) and nothing is written. The calling thread's
// LastErrorMessage and LastErrorNo (HelperQo.h) say why the last call failed (both files of such a clash), and
// are cleared by a call that succeeds.
int ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword, bool ADizinleriEkle);
// Extracts the archive AZipFile into AOutpuFileDir (created when missing), overwriting files, with APassword,
// keeping the entries' folders with ADizinleriEkle, else every file directly in the folder. 0 on success,
// else a non-zero error number; an entry whose name leaves the folder (absolute, "..") or a symbolic link
// fails the whole extraction with nothing written.
int ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword, bool ADizinleriEkle);

// Base64 of Bytes with CR LF after every 76 characters (none after the last line).
QString Base64WithLineBreaks(const QByteArray& Bytes);

} // namespace qo
