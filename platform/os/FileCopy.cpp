#include "FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {
namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor once; close() errors are what the caller checks through closeNow().
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int closeNow()
    {
        const int rc = ::close(fd);
        fd = -1;
        return rc;
    }
};

// Copies the rest of in to out; 0 or the errno of the failure.
int copyBytes(int in, int out)
{
    // The kernel copies without a round trip through this process where the file systems allow it.
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)
            break; // not supported between these files: read and write below
        return errno;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return errno;
            done += w;
        }
    }
}

// A short hidden name of its own in folder, whatever the length of the destination's name.
QByteArray temporaryName(const QByteArray& folder)
{
    return folder + '/' + CopyTemporaryPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
}

// Whether a file opened with O_TMPFILE can be given a name here: through the process's descriptor links.
bool canLinkUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", F_OK) == 0;
    return available;
}

// Gives the unnamed file fd the name target; 0 or the errno of the failure.
int linkUnnamed(int fd, const QByteArray& target)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives the unnamed file fd a fresh hidden name in folder, stored in temporary; 0 or the errno.
int linkUnnamedAsTemporary(int fd, const QByteArray& folder, QByteArray& temporary)
{
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = temporaryName(folder);
        const int error = linkUnnamed(fd, name);
        if (error == 0)
            temporary = name;
        if (error != EEXIST || attempt > 8)
            return error;
    }
}

} // namespace

FileCopyResult copyFile(const QString& source, const QString& destination)
{
    FileCopyResult result;
    const auto fail = [&result](int error, const QString& what = QString()) {
        result.outcome = FileCopyResult::Failed;
        result.errorText = what.isEmpty() ? systemText(error) : what;
        result.systemError = error;
        return result;
    };

    Descriptor in;
    // Without O_NONBLOCK opening a FIFO would wait for a writer.
    in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in.fd < 0) {
        if (errno == ENOENT) {
            result.outcome = FileCopyResult::SourceMissing;
            return result;
        }
        return fail(errno);
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return fail(errno);
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    const QByteArray target = QFile::encodeName(destination);
    struct stat existing {};
    result.replacedExisting = ::lstat(target.constData(), &existing) == 0 && !S_ISDIR(existing.st_mode);
    const QByteArray folder = QFile::encodeName(QFileInfo(destination).path());

    // A new file is written unnamed and gets its name only when complete: one directory change per file
    // and nothing to clean up after a failure. Where the file system cannot do that (or a file stands at
    // the destination), the bytes go to a hidden temporary name that is renamed over the destination.
    Descriptor out;
    if (!result.replacedExisting && canLinkUnnamedFiles())
        out.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamed = out.fd >= 0;
    QByteArray temporary;
    for (int attempt = 0; out.fd < 0; ++attempt) {
        temporary = temporaryName(folder);
        out.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out.fd < 0 && (errno != EEXIST || attempt > 8))
            return fail(errno);
    }

    int error = copyBytes(in.fd, out.fd);
    if (error == 0 && ::fchmod(out.fd, st.st_mode & 07777) != 0)
        error = errno;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (error == 0 && ::futimens(out.fd, times) != 0)
        error = errno;
    bool linked = false; // the unnamed file carries the destination's name
    if (unnamed && error == 0) {
        error = linkUnnamed(out.fd, target);
        linked = error == 0;
        if (error == EEXIST) {
            // A file appeared at the destination meanwhile: it is replaced as any other.
            error = linkUnnamedAsTemporary(out.fd, folder, temporary);
            result.replacedExisting = true;
        }
    }
    if (out.closeNow() != 0 && error == 0)
        error = errno;
    if (error == 0 && !temporary.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        if (linked)
            ::unlink(target.constData()); // named, but the close reported a lost write
        result.replacedExisting = false;
        return fail(error);
    }
    result.outcome = FileCopyResult::Copied;
    return result;
}

} // namespace os
