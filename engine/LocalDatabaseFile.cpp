#include "LocalDatabaseFile.h"

#include "ExecutablePath.h"
#include "Genel.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>

namespace engine {

QString DeliveredDatabaseFile()
{
    return ExtractFilePath(qo::executablePath()) + QStringLiteral("Template/KORVANIS.FDB");
}

bool ProvideLocalDatabase(const QString& DatabaseFile, const QString& Delivered)
{
    if (QFileInfo::exists(DatabaseFile))
        return true;
    auto failed = [&](const QString& Why) {
        DebugLog(QStringLiteral("ProvideLocalDatabase: %1 -> %2: %3").arg(Delivered, DatabaseFile, Why));
        return false;
    };
    if (!QFileInfo(Delivered).isFile())
        return failed(QStringLiteral("the delivered file is missing"));
    const QString folder = ExtractFilePath(DatabaseFile);
    if (!folder.isEmpty() && !DirectoryExists(folder) && !ForceDirectories(folder))
        return failed(QStringLiteral("the folder cannot be created"));
    const QString temporary = DatabaseFile + QStringLiteral(".") + RandomName(8) + QStringLiteral(".tmp");
    if (!QFile::copy(Delivered, temporary)) {
        QFile::remove(temporary);
        return failed(QStringLiteral("the delivered file cannot be copied"));
    }
    if (!QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner)
        || !QFile::rename(temporary, DatabaseFile)) {
        QFile::remove(temporary);
        // Another process may have provided it meanwhile.
        return QFileInfo::exists(DatabaseFile) || failed(QStringLiteral("the copy cannot be put in place"));
    }
    return true;
}

} // namespace engine
