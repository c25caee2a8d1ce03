#include "DiskSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace os {
namespace {

// The nearest ancestor of path (path itself included) that stat resolves: absolute and cleaned, "/" at worst.
QByteArray nearestExistingAncestor(const QString& path)
{
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    struct stat st {};
    while (::stat(QFile::encodeName(current).constData(), &st) != 0) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return QFile::encodeName(current);
}

} // namespace

qint64 freeBytes(const QString& path)
{
    if (path.isEmpty())
        return -1;
    const QByteArray existing = nearestExistingAncestor(path);
    struct statvfs vfs {};
    int rc;
    do
        rc = ::statvfs(existing.constData(), &vfs);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return -1;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

} // namespace os
