#include "RestoreWorkFiles.h"

#include "Genel.h"
#include "QoGenelFolders.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names a restore gives what it makes beside a target "x.fdb": ".x.fdb.geriyukleme" and its unpacking folder.
const QLatin1String kWorkDatabase(".geriyukleme");
const QLatin1String kWorkUnpack(".geriyukleme-arsiv");

bool isWorkName(const QString& Name)
{
    return Name.startsWith(u'.') && (Name.endsWith(kWorkDatabase) || Name.endsWith(kWorkUnpack));
}

// Removes a file, or a folder with everything in it, without following a link.
void removeWorkPath(const QString& Path)
{
    const QByteArray native = QFile::encodeName(Path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return;
    std::error_code error;
    if (S_ISDIR(st.st_mode))
        std::filesystem::remove_all(std::filesystem::path(native.toStdString()), error);
    else if (::unlink(native.constData()) != 0)
        error = std::error_code(errno, std::generic_category());
    if (error)
        DebugLog(QStringLiteral("Geri yükleme: ") + Path + QStringLiteral(" silinemedi : ") +
                 QString::fromStdString(error.message()));
}

// The list's lines: each a path, its bytes percent-encoded (a path may hold any byte but "/" and NUL).
QStringList readWorkList(const QString& List)
{
    QFile file(List);
    QStringList paths;
    if (!file.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            paths << QFile::decodeName(QByteArray::fromPercentEncoding(line.trimmed()));
    return paths;
}

QByteArray workListLine(const QString& Path)
{
    return QFile::encodeName(Path).toPercentEncoding("/") + '\n';
}

} // namespace

RestoreWorkFiles::RestoreWorkFiles(const QString& Target) : FList(ListFile(qo::DataDizini()))
{
    const QFileInfo target(Target);
    const QString base = IncludeTrailingPathDelimiter(target.path()) + u'.' + target.fileName();
    FDatabase = base + kWorkDatabase;
    FUnpack = base + kWorkUnpack;
    removeWorkPath(FDatabase);
    removeWorkPath(FUnpack);
    // Noted before anything is made: a kill at any later moment leaves them to the next start.
    QFile list(FList);
    if (list.open(QIODevice::WriteOnly | QIODevice::Append)) {
        list.write(workListLine(FDatabase) + workListLine(FUnpack));
        list.flush();
        ::fsync(list.handle());
    }
}

RestoreWorkFiles::~RestoreWorkFiles()
{
    removeWorkPath(FDatabase);
    removeWorkPath(FUnpack);
    QStringList left = readWorkList(FList);
    left.removeAll(FDatabase);
    left.removeAll(FUnpack);
    if (left.isEmpty()) {
        QFile::remove(FList);
        return;
    }
    QSaveFile list(FList);
    if (!list.open(QIODevice::WriteOnly))
        return;
    for (const QString& path : std::as_const(left))
        list.write(workListLine(path));
    list.commit();
}

QString RestoreWorkFiles::UnpackFolder()
{
    if (!FUnpackMade) {
        removeWorkPath(FUnpack);
        FUnpackMade = ::mkdir(QFile::encodeName(FUnpack).constData(), 0700) == 0;
    }
    return FUnpackMade ? FUnpack : QString();
}

QString RestoreWorkFiles::ListFile(const QString& DataFolder)
{
    return IncludeTrailingPathDelimiter(DataFolder) + QStringLiteral("geriyukleme.lst");
}

void RestoreWorkFiles::RemoveLeftovers(const QString& DataFolder)
{
    const QString list = ListFile(DataFolder);
    for (const QString& path : readWorkList(list))
        if (QDir::isAbsolutePath(path) && isWorkName(QFileInfo(path).fileName())) {
            DebugLog(QStringLiteral("Geri yükleme: yarım kalmış geri yüklemenin bıraktığı siliniyor : ") + path);
            removeWorkPath(path);
        }
    QFile::remove(list);
}
