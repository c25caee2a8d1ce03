#pragma once
// Free space on the file system that holds a path, in place of the system's free-space query per drive.

#include <QString>

namespace os {

// The bytes an ordinary user may still write on the file system (mount) that holds path: statvfs's
// available blocks, so root's reserve does not count as free. A path that does not exist yet (or ends in a
// dangling symlink) is measured on its nearest existing ancestor, which is the mount it will be created on;
// a relative path is taken from the current folder. Returns -1 for an empty path or when nothing can be
// measured. Safe from any thread; never throws; creates nothing.
qint64 freeBytes(const QString& path);

} // namespace os
