#include "ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

namespace archive {
namespace {

QString zipReaderErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString zipReaderCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipReaderErrorText(&error);
    zip_error_fini(&error);
    return text;
}

bool zipReaderMaskMatches(const QString& mask, const QString& name)
{
    const QString subject = mask.contains(QLatin1Char('/')) ? name : name.section(QLatin1Char('/'), -1);
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(subject).hasMatch();
}

// An open file descriptor, closed with the object.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : FFd(fd) {}
    ~OwnedFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    OwnedFd(OwnedFd&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }
    int get() const { return FFd; }
    bool valid() const { return FFd >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// Where an extraction writes: the target folder, opened once, below which every path is walked one component
// at a time without following a symbolic link, so that a link standing in the target (to a folder or to a
// file) never leads a write out of it.
class TargetFolder {
public:
    // Opens folder (following links in its own path: that is the caller's choice of folder).
    bool open(const QString& folder, QString& error)
    {
        FRoot = OwnedFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!FRoot.valid())
            error = QStringLiteral("cannot open the folder %1: %2").arg(folder, qt_error_string(errno));
        return FRoot.valid();
    }

    // The folder at the relative path parts below the target, its missing folders made; an invalid descriptor
    // with error set when a component is a symbolic link or no folder, or cannot be made.
    OwnedFd folder(const QStringList& parts, QString& error) const
    {
        OwnedFd current(::fcntl(FRoot.get(), F_DUPFD_CLOEXEC, 0));
        QString walked;
        for (const QString& part : parts) {
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            walked += walked.isEmpty() ? part : QLatin1Char('/') + part;
            const QByteArray name = QFile::encodeName(part);
            if (::mkdirat(current.get(), name.constData(), 0777) != 0 && errno != EEXIST) {
                error = QStringLiteral("cannot create the folder %1: %2").arg(walked, qt_error_string(errno));
                return OwnedFd();
            }
            OwnedFd next(::openat(current.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid()) {
                const int openError = errno;
                error = isLink(current.get(), name) ? QStringLiteral("%1 is a symbolic link").arg(walked)
                                                    : QStringLiteral("cannot open the folder %1: %2")
                                                          .arg(walked, qt_error_string(openError));
                return OwnedFd();
            }
            current = std::move(next);
        }
        return current;
    }

    static bool isLink(int folder, const QByteArray& name)
    {
        struct stat st {};
        return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    }

private:
    OwnedFd FRoot;
};

// A new file beside the final name in folder, renamed over it once it is whole, removed when it is not.
class SideFile {
public:
    SideFile(int folder, const QByteArray& name) : FFolder(folder), FName(name) {}
    ~SideFile()
    {
        if (FFd.valid()) {
            FFd = OwnedFd();
            ::unlinkat(FFolder, FSide.constData(), 0);
        }
    }
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    // Creates the side file (never through a link: it is new) with mode, when given, or else with the rights
    // newMode under the umask (the default of new files when newMode is 0666).
    bool create(int mode, int newMode = 0666)
    {
        for (int attempt = 0; attempt < 100 && !FFd.valid(); ++attempt) {
            FSide = FName + ".qozip-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            FFd = OwnedFd(::openat(FFolder, FSide.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   mode_t(newMode & 0777)));
            if (!FFd.valid() && errno != EEXIST)
                return false;
        }
        if (FFd.valid() && mode >= 0)
            ::fchmod(FFd.get(), mode_t(mode));
        return FFd.valid();
    }
    bool write(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(FFd.get(), data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    // Puts the file in place under its final name (replacing what stands there: a file, never followed);
    // false with errno set when it cannot, and then the side file is gone.
    bool commit()
    {
        ::fdatasync(FFd.get()); // as a saved file is: on disk before it replaces the old one (errors ignored)
        const int fd = FFd.release();
        if (::close(fd) == 0 && ::renameat(FFolder, FSide.constData(), FFolder, FName.constData()) == 0)
            return true;
        const int error = errno;
        ::unlinkat(FFolder, FSide.constData(), 0);
        errno = error;
        return false;
    }

private:
    int FFolder;
    QByteArray FName;
    QByteArray FSide;
    OwnedFd FFd;
};

} // namespace

bool isSafeEntryName(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) // a drive letter
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (FArchive)
        zip_discard(FArchive);
    FArchive = nullptr;
    FBytes.clear();
    FEntries.clear();
}

bool ZipReader::open(const QString& archivePath)
{
    close();
    int code = 0;
    ::zip* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        FError = zipReaderCodeText(code) + QStringLiteral(" (") + archivePath + QLatin1Char(')');
        return false;
    }
    return load(archive);
}

bool ZipReader::openBytes(const QByteArray& bytes)
{
    close();
    FBytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(FBytes.constData(), zip_uint64_t(FBytes.size()), 0, &error);
    ::zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        FError = zipReaderErrorText(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        FBytes.clear();
        return false;
    }
    zip_error_fini(&error);
    return load(archive);
}

bool ZipReader::load(::zip* archive)
{
    FArchive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        ZipEntryInfo entry;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0) {
            if (st.valid & ZIP_STAT_NAME)
                entry.name = QString::fromUtf8(st.name);
            if (st.valid & ZIP_STAT_SIZE)
                entry.size = qint64(st.size);
            entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        }
        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            entry.symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            // Never the set-id or sticky bits: only the rights of owner, group and others (none at all: untold).
            if (((attributes >> 16) & 0777) != 0)
                entry.permissions = int((attributes >> 16) & 0777);
        }
        FEntries.append(entry);
    }
    FError.clear();
    return true;
}

bool ZipReader::selected(const ZipEntryInfo& entry, const ZipExtractOptions& options) const
{
    if (options.masks.isEmpty())
        return true;
    for (const QString& mask : options.masks) {
        if (!mask.trimmed().isEmpty() && zipReaderMaskMatches(mask.trimmed(), entry.name))
            return true;
    }
    return false;
}

bool ZipReader::extract(const QString& targetFolder, const ZipExtractOptions& options)
{
    if (!FArchive) {
        FError = QStringLiteral("no archive is open");
        return false;
    }
    FError.clear();
    // Every name first: a refused one stops the extraction before anything is written.
    for (const ZipEntryInfo& entry : FEntries) {
        if (!isSafeEntryName(entry.name)) {
            FError = QStringLiteral("the entry name \"%1\" would leave the target folder").arg(entry.name);
            return false;
        }
        if (entry.symlink) {
            FError = QStringLiteral("the entry \"%1\" is a symbolic link").arg(entry.name);
            return false;
        }
    }
    const QString targetPath = QDir(targetFolder).absolutePath();
    TargetFolder target;
    if (!QDir().mkpath(targetPath)) {
        FError = QStringLiteral("cannot create the folder %1").arg(targetFolder);
        return false;
    }
    if (!target.open(targetPath, FError))
        return false;
    if (!options.password.isEmpty())
        zip_set_default_password(FArchive, options.password.toUtf8().constData());
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        const ZipEntryInfo& entry = FEntries[i];
        if (!selected(entry, options))
            continue;
        QString relative = entry.name;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (entry.isFolder) {
            if (options.useFolderNames && !target.folder(parts, FError).valid()) {
                FError = QStringLiteral("the entry \"%1\": %2").arg(entry.name, FError);
                return false;
            }
            continue;
        }
        const QString fileName = parts.isEmpty() ? QString() : parts.takeLast();
        if (!options.useFolderNames)
            parts.clear();
        const OwnedFd folder = target.folder(parts, FError);
        if (!folder.valid() || !extractEntry(i, folder.get(), fileName, options)) {
            FError = QStringLiteral("the entry \"%1\": %2").arg(entry.name, FError);
            return false;
        }
    }
    FError.clear();
    return true;
}

bool ZipReader::extractEntry(qint64 index, int folder, const QString& fileName, const ZipExtractOptions& options)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat existing {};
    const bool exists = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(existing.st_mode)) {
        FError = QStringLiteral("%1 is a symbolic link").arg(fileName);
        return false;
    }
    if (exists && !options.overwrite)
        return true;
    if (exists && S_ISDIR(existing.st_mode)) {
        FError = QStringLiteral("%1 is a folder").arg(fileName);
        return false;
    }
    zip_file_t* file = zip_fopen_index(FArchive, zip_uint64_t(index), 0);
    if (!file) {
        FError = zipReaderErrorText(zip_get_error(FArchive));
        return false;
    }
    // An existing file keeps its permissions, as a file saved anew does; a new one gets its entry's (a program
    // stays executable), under the umask.
    SideFile out(folder, name);
    const int permissions = FEntries[index].permissions;
    bool ok = out.create(exists ? int(existing.st_mode & 0777) : -1, permissions >= 0 ? permissions : 0666);
    if (!ok)
        FError = QStringLiteral("cannot create a file beside %1: %2").arg(fileName, qt_error_string(errno));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (ok) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            FError = zipReaderErrorText(zip_file_get_error(file));
            ok = false;
        } else if (n == 0) {
            break;
        } else if (!out.write(buffer.constData(), n)) {
            FError = QStringLiteral("cannot write %1: %2").arg(fileName, qt_error_string(errno));
            ok = false;
        }
    }
    zip_fclose(file);
    if (ok && !out.commit()) {
        FError = QStringLiteral("cannot put %1 in place: %2").arg(fileName, qt_error_string(errno));
        ok = false;
    }
    return ok;
}

} // namespace archive
