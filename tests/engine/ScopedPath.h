#pragma once
// PATH changed for a test's scope: programs looked up by name (mysqldump, nbackup) are found first, or only,
// in a folder of the test's own.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

class ScopedPath {
public:
    // PATH becomes Folder alone (Only), or Folder followed by the old PATH.
    explicit ScopedPath(const QString& Folder, bool Only = false) : FOld(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(Folder) + (Only || FOld.isEmpty() ? QByteArray() : ":" + FOld));
    }
    ~ScopedPath() { qputenv("PATH", FOld); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    QByteArray FOld;
};

} // namespace testing_support
