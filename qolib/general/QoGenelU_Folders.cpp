// Program folders: the fixed tree beside the executable. Each call builds its path afresh from the
// executable's path and LoginUserName and creates the folder when it must exist.

#include "QoGenelU.h"

#include "ExecutablePath.h"
#include "SysUtils.h"

#include <QDir>

namespace {

// Creates Folder with its missing parents; a failure shows only when a file in it is written.
QString created(const QString& Folder)
{
    if (!DirectoryExists(Folder))
        ForceDirectories(Folder);
    return Folder;
}

// The folder that holds the program folder P (P itself when it is a root folder), ending with "/".
QString parentOf(const QString& P)
{
    const QString folder = ExcludeTrailingPathDelimiter(P);
    const qsizetype cut = folder.lastIndexOf(u'/');
    return cut < 0 ? P : folder.left(cut + 1);
}

// The temporary folder's user: the login user, "ADMIN" without one.
QString tempUser(const QString& LoginUser)
{
    return LoginUser.isEmpty() ? QStringLiteral("ADMIN") : LoginUser;
}

} // namespace

QString TQoGenelCmp::ProgramDizini() const
{
    return ExtractFilePath(qo::executablePath());
}

QString TQoGenelCmp::DataDizini() const
{
    return created(ProgramDizini() + QStringLiteral("Settings/"));
}

QString TQoGenelCmp::IniDizini() const
{
    return created(IncludeTrailingPathDelimiter(DataDizini() + QStringLiteral("Ini/") + LoginUserName()));
}

QString TQoGenelCmp::FormAyarDizini() const
{
    return created(IniDizini() + QStringLiteral("FormSetting/"));
}

QString TQoGenelCmp::GridDizini() const
{
    return created(IniDizini() + QStringLiteral("Grid/"));
}

QString TQoGenelCmp::KisayolDizini() const
{
    return created(IniDizini() + QStringLiteral("ShortCuts/"));
}

QString TQoGenelCmp::RaporIniDizini() const
{
    return created(IniDizini() + QStringLiteral("Report/"));
}

QString TQoGenelCmp::RaporDizini() const
{
    return ProgramDizini() + QStringLiteral("Reports/");
}

QString TQoGenelCmp::DefDizaynDizini() const
{
    return ProgramDizini() + QStringLiteral("DefDesign/");
}

QString TQoGenelCmp::TempDizini() const
{
    return created(ProgramDizini() + QStringLiteral("TEMP/") + tempUser(LoginUserName()) + u'/');
}

QString TQoGenelCmp::TempFileDizini() const
{
    return created(ProgramDizini() + QStringLiteral("TEMP/") + tempUser(LoginUserName()) + QStringLiteral("/FileTemp/"));
}

QString TQoGenelCmp::CommonDataDizini() const
{
    return parentOf(ProgramDizini()) + QStringLiteral("CommonData/");
}

QString TQoGenelCmp::UtilsDizini() const
{
    return parentOf(ProgramDizini()) + QStringLiteral("Utils/");
}

QString TQoGenelCmp::WindowsTempDizini() const
{
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}
