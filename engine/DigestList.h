#pragma once
// The digest list a backup run writes beside the files it makes: the file SHA256SUMS in a folder, one line per
// backup file in GNU sha256sum's form, "<64 lowercase hex digits>  <path below the folder, '/' between folders>";
// a path holding "\", a line feed or a carriage return is written escaped as sha256sum writes it ("\\", "\n",
// "\r", the line then beginning with "\"). `sha256sum -c SHA256SUMS` in the folder checks every file it names.
// A restore reads the same lines back. Pure functions unless they say they touch files; any thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace engine {

// The list's file name.
inline constexpr char16_t DigestListName[] = u"SHA256SUMS";
// The temporary files PutDigestLine writes beside a list before they take its name begin with this.
inline constexpr const char* DigestListTemporaryPrefix = ".SHA256SUMS.qoyaz-";

// One line of a list: the path (below the list's folder, as written, unescaped) and the digest (lowercase hex).
struct DigestLine {
    QString Path;
    QString Hex;
    bool operator==(const DigestLine&) const = default;
};

// The line for Path and Hex, ended by "\n", in the form described above (Path as UTF-8).
QByteArray DigestLineText(const QString& Path, const QString& Hex);
// A line of a list (without its line end) read back: sha256sum's text or binary form ("*" before the path),
// escaped or not, a closing carriage return (CR LF line ends) left out; nothing for a line that is neither
// (blank, a comment, a damaged line). Hex comes back in lower case.
std::optional<DigestLine> ParseDigestLine(const QByteArray& Line);
// Every line of Text that ParseDigestLine reads, in order.
QList<DigestLine> ParseDigestList(const QByteArray& Text);

// The SHA-256 of a file, read from start to end in large blocks (any size; a FIFO or a folder is refused).
// Hex is empty on failure, and Error the system's error number (ECANCELED when Stop answered true between
// two blocks).
struct FileDigest {
    QString Hex;
    int Error = 0;
};
FileDigest Sha256OfFile(const QString& Path, const std::function<bool()>& Stop = {});

// Puts the line of Path (below Folder) and Hex into Folder's list: a line the list has for Path is replaced in
// its place (a second one dropped), other lines stay as they are (also those that do not read as lines), a
// new one goes at the end; no list yet: one is made. The new list is written to a temporary file beside it,
// made durable and renamed over the old one, so the list is always whole, old or new. 0 on success, else the
// system's error number (the old list stays, no temporary file is left). Touches files.
int PutDigestLine(const QString& Folder, const QString& Path, const QString& Hex);

// The digest Folder's list gives Path; empty when there is no list, it cannot be read or names no such path.
// Touches files.
QString DigestInList(const QString& Folder, const QString& Path);

} // namespace engine
