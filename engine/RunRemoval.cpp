#include "RunRemoval.h"

#include "Genel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// The canonical path of the folder that holds Path, resolving every step but Path's own last one.
QString removalCanonicalParent(const QString& Path)
{
    return QFileInfo(QFileInfo(Path).path()).canonicalFilePath();
}

bool within(const QString& Path, const QString& Root)
{
    if (Root.isEmpty())
        return false;
    if (Path == Root)
        return true;
    return Path.startsWith(Root.endsWith(u'/') ? Root : Root + u'/');
}

bool inTargets(const QString& Root, const QStringList& TargetRoots)
{
    for (const QString& root : TargetRoots)
        if (within(Root, root))
            return true;
    return false;
}

bool removeTree(const QString& Path)
{
    std::error_code error;
    // remove_all removes a symlink inside the folder, never what it points to.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(Path).toStdString()), error);
    if (error)
        DebugLog(QStringLiteral("Yedekleme : %1 silinemedi (%2)").arg(Path, QString::fromStdString(error.message())));
    return !error;
}

bool removeFile(const QString& Path)
{
    if (::unlink(QFile::encodeName(Path).constData()) == 0)
        return true;
    DebugLog(QStringLiteral("Yedekleme : %1 silinemedi (%2)").arg(Path, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

// The files of a Prefixed record, each as a File record of its folder.
QList<RunRecord> temporaryFiles(const RunRecord& Record, const QStringList& TargetRoots)
{
    QList<RunRecord> files;
    // The folder itself must be where it was recorded: a real folder (no symlink put in its place).
    struct stat st {};
    if (::lstat(QFile::encodeName(Record.path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        QFileInfo(Record.path).canonicalFilePath() != Record.root)
        return files;
    if (!inTargets(Record.root, TargetRoots))
        return files;
    const QStringList names =
        QDir(Record.path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(Record.prefix) || Record.spare.contains(name))
            continue;
        RunRecord file;
        file.kind = RunRecord::Kind::File;
        file.path = Record.path + u'/' + name;
        file.root = Record.root;
        file.target = Record.target;
        files << file;
    }
    return files;
}

} // namespace

bool RunRecordsInTargets(const QList<RunRecord>& Records, const QStringList& TargetRoots)
{
    for (const RunRecord& record : Records)
        if (!inTargets(record.root, TargetRoots))
            return false;
    return true;
}

QStringList CanonicalTargets(const QStringList& Targets)
{
    QStringList roots;
    for (const QString& target : Targets)
        roots << (target.trimmed().isEmpty() ? QString() : QFileInfo(target.trimmed()).canonicalFilePath());
    return roots;
}

RemovalAction RemovalOf(const RunRecord& Record, const QStringList& TargetRoots)
{
    const QString& path = Record.path;
    if (!path.startsWith(u'/') || QDir::cleanPath(path) != path || path == QLatin1String("/") || Record.root.isEmpty())
        return RemovalAction::Keep;
    if (Record.kind == RunRecord::Kind::Prefixed)
        return RemovalAction::Keep; // decided per file
    if (Record.kind == RunRecord::Kind::Folder && !Record.created)
        return RemovalAction::Keep;
    // A path may be removed only in the folder it was recorded in, and that folder only in a target.
    if (!inTargets(Record.root, TargetRoots) || removalCanonicalParent(path) != Record.root)
        return RemovalAction::Keep;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return RemovalAction::Keep;
    if (Record.kind == RunRecord::Kind::Folder)
        return S_ISDIR(st.st_mode) ? RemovalAction::RemoveTree : RemovalAction::Keep;
    return S_ISDIR(st.st_mode) ? RemovalAction::Keep : RemovalAction::RemoveFile;
}

QStringList RemoveRunRecords(const QList<RunRecord>& Records, const QStringList& TargetRoots, bool KeepFirstTarget)
{
    QStringList removed;
    for (auto it = Records.crbegin(); it != Records.crend(); ++it) {
        const RunRecord& record = *it;
        if (KeepFirstTarget && record.target == 1 && !(record.kind == RunRecord::Kind::Prefixed && record.temporary))
            continue;
        if (record.kind == RunRecord::Kind::Prefixed) {
            for (const RunRecord& file : temporaryFiles(record, TargetRoots))
                if (RemovalOf(file, TargetRoots) == RemovalAction::RemoveFile && removeFile(file.path))
                    removed << file.path;
            continue;
        }
        switch (RemovalOf(record, TargetRoots)) {
        case RemovalAction::RemoveTree:
            if (removeTree(record.path))
                removed << record.path;
            break;
        case RemovalAction::RemoveFile:
            if (removeFile(record.path))
                removed << record.path;
            break;
        case RemovalAction::Keep:
            break;
        }
    }
    return removed;
}

} // namespace engine
