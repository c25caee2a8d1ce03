#include "DigestList.h"

#include "QoCryptoCore.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

constexpr int kDigestHexLength = 64;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Writes all of Bytes to Fd; 0 or the error number.
int writeAll(int Fd, const QByteArray& Bytes)
{
    qsizetype written = 0;
    while (written < Bytes.size()) {
        const ssize_t n = ::write(Fd, Bytes.constData() + written, size_t(Bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        written += n;
    }
    return 0;
}

// The whole file at Path; Error ENOENT when there is none.
QByteArray readWhole(const QString& Path, int& Error)
{
    Error = 0;
    QByteArray text;
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Error = errno;
        return text;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return text;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Error = errno;
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    return text;
}

// Makes Folder's entries durable (a rename in it).
void syncFolder(const QString& Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QByteArray DigestLineText(const QString& Path, const QString& Hex)
{
    const QByteArray name = Path.toUtf8();
    QByteArray escaped;
    escaped.reserve(name.size());
    bool needsEscape = false;
    for (const char c : name) {
        switch (c) {
        case '\\': escaped += "\\\\"; needsEscape = true; break;
        case '\n': escaped += "\\n"; needsEscape = true; break;
        case '\r': escaped += "\\r"; needsEscape = true; break;
        default: escaped += c;
        }
    }
    return (needsEscape ? QByteArray("\\") : QByteArray()) + Hex.toLower().toLatin1() + "  " +
           (needsEscape ? escaped : name) + '\n';
}

std::optional<DigestLine> ParseDigestLine(const QByteArray& Line)
{
    QByteArray line = Line;
    // A list that went through a tool writing CR LF, as sha256sum -c reads it: an escaped line too (its name's own
    // carriage returns are written "\r").
    if (line.endsWith('\r'))
        line.chop(1);
    const bool escaped = line.startsWith('\\');
    const qsizetype start = escaped ? 1 : 0;
    if (line.size() < start + kDigestHexLength + 2)
        return std::nullopt;
    for (qsizetype i = start; i < start + kDigestHexLength; ++i)
        if (!isHex(line[i]))
            return std::nullopt;
    const qsizetype separator = start + kDigestHexLength;
    if (line[separator] != ' ' || (line[separator + 1] != ' ' && line[separator + 1] != '*'))
        return std::nullopt;
    const QByteArray raw = line.mid(separator + 2);
    if (raw.isEmpty())
        return std::nullopt;
    QByteArray name;
    if (!escaped) {
        name = raw;
    } else {
        name.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                name += raw[i];
                continue;
            }
            if (++i >= raw.size())
                return std::nullopt;
            switch (raw[i]) {
            case '\\': name += '\\'; break;
            case 'n': name += '\n'; break;
            case 'r': name += '\r'; break;
            default: return std::nullopt;
            }
        }
    }
    return DigestLine{QString::fromUtf8(name), QString::fromLatin1(line.mid(start, kDigestHexLength)).toLower()};
}

QList<DigestLine> ParseDigestList(const QByteArray& Text)
{
    QList<DigestLine> lines;
    for (const QByteArray& line : Text.split('\n'))
        if (const std::optional<DigestLine> parsed = ParseDigestLine(line))
            lines << *parsed;
    return lines;
}

FileDigest Sha256OfFile(const QString& Path, const std::function<bool()>& Stop)
{
    FileDigest digest;
    // Not blocking on a FIFO put in a backup's place.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        digest.Error = errno;
        return digest;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        digest.Error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return digest;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    qo::crypto::Sha256Stream sha;
    std::vector<char> buffer(4 << 20);
    for (;;) {
        if (Stop && Stop()) {
            digest.Error = ECANCELED;
            break;
        }
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            digest.Error = errno;
            break;
        }
        if (n == 0)
            break;
        sha.add(buffer.data(), n);
    }
    ::close(fd);
    if (digest.Error == 0) {
        const QByteArray bytes = sha.result();
        if (bytes.isEmpty())
            digest.Error = EIO;
        else
            digest.Hex = QString::fromLatin1(bytes.toHex());
    }
    return digest;
}

int PutDigestLine(const QString& Folder, const QString& Path, const QString& Hex)
{
    const QString folder = QDir::cleanPath(Folder);
    const QString list = folder + u'/' + QString::fromUtf16(DigestListName);
    int error = 0;
    const QByteArray old = readWhole(list, error);
    if (error != 0 && error != ENOENT)
        return error;
    // The old lines as they were (also those that do not read), the one for Path replaced in its place.
    QByteArray text;
    bool placed = false;
    QList<QByteArray> lines = old.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the list's last line end
    for (const QByteArray& line : std::as_const(lines)) {
        const std::optional<DigestLine> parsed = ParseDigestLine(line);
        if (parsed && parsed->Path == Path) {
            if (!placed)
                text += DigestLineText(Path, Hex);
            placed = true;
            continue;
        }
        text += line + '\n';
    }
    if (!placed)
        text += DigestLineText(Path, Hex);

    QByteArray name = QFile::encodeName(folder + u'/' + QLatin1String(DigestListTemporaryPrefix)) + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    error = writeAll(fd, text);
    if (error == 0 && ::fchmod(fd, 0644) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(name.constData(), QFile::encodeName(list).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return error;
    }
    syncFolder(folder);
    return 0;
}

QString DigestInList(const QString& Folder, const QString& Path)
{
    int error = 0;
    const QByteArray text = readWhole(QDir::cleanPath(Folder) + u'/' + QString::fromUtf16(DigestListName), error);
    if (error != 0)
        return QString();
    QString hex;
    for (const DigestLine& line : ParseDigestList(text))
        if (line.Path == Path)
            hex = line.Hex; // the last line for a path
    return hex;
}

} // namespace engine
