// Program folders: the fixed tree beside the executable. Each call builds its path afresh from the
// executable's path and the login user's name and creates the folder when it must exist.

#include "QoGenelFolders.h"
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

namespace qo {

QString ProgramDizini()
{
    return ExtractFilePath(qo::executablePath());
}

QString DataDizini()
{
    return created(ProgramDizini() + QStringLiteral("Settings/"));
}

QString IniDizini(const QString& LoginUserName)
{
    return created(IncludeTrailingPathDelimiter(DataDizini() + QStringLiteral("Ini/") + LoginUserName));
}

QString FormAyarDizini(const QString& LoginUserName)
{
    return created(IniDizini(LoginUserName) + QStringLiteral("FormSetting/"));
}

QString GridDizini(const QString& LoginUserName)
{
    return created(IniDizini(LoginUserName) + QStringLiteral("Grid/"));
}

QString KisayolDizini(const QString& LoginUserName)
{
    return created(IniDizini(LoginUserName) + QStringLiteral("ShortCuts/"));
}

QString RaporIniDizini(const QString& LoginUserName)
{
    return created(IniDizini(LoginUserName) + QStringLiteral("Report/"));
}

QString RaporDizini()
{
    return ProgramDizini() + QStringLiteral("Reports/");
}

QString DefDizaynDizini()
{
    return ProgramDizini() + QStringLiteral("DefDesign/");
}

QString TempDizini(const QString& LoginUserName)
{
    return created(ProgramDizini() + QStringLiteral("TEMP/") + tempUser(LoginUserName) + u'/');
}

QString TempFileDizini(const QString& LoginUserName)
{
    return created(ProgramDizini() + QStringLiteral("TEMP/") + tempUser(LoginUserName) + QStringLiteral("/FileTemp/"));
}

QString CommonDataDizini()
{
    return parentOf(ProgramDizini()) + QStringLiteral("CommonData/");
}

QString UtilsDizini()
{
    return parentOf(ProgramDizini()) + QStringLiteral("Utils/");
}

QString WindowsTempDizini()
{
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QString TQoGenelCmp::ProgramDizini() const
{
    return qo::ProgramDizini();
}

QString TQoGenelCmp::DataDizini() const
{
    return qo::DataDizini();
}

QString TQoGenelCmp::IniDizini() const
{
    return qo::IniDizini(LoginUserName());
}

QString TQoGenelCmp::FormAyarDizini() const
{
    return qo::FormAyarDizini(LoginUserName());
}

QString TQoGenelCmp::GridDizini() const
{
    return qo::GridDizini(LoginUserName());
}

QString TQoGenelCmp::KisayolDizini() const
{
    return qo::KisayolDizini(LoginUserName());
}

QString TQoGenelCmp::RaporIniDizini() const
{
    return qo::RaporIniDizini(LoginUserName());
}

QString TQoGenelCmp::RaporDizini() const
{
    return qo::RaporDizini();
}

QString TQoGenelCmp::DefDizaynDizini() const
{
    return qo::DefDizaynDizini();
}

QString TQoGenelCmp::TempDizini() const
{
    return qo::TempDizini(LoginUserName());
}

QString TQoGenelCmp::TempFileDizini() const
{
    return qo::TempFileDizini(LoginUserName());
}

QString TQoGenelCmp::CommonDataDizini() const
{
    return qo::CommonDataDizini();
}

QString TQoGenelCmp::UtilsDizini() const
{
    return qo::UtilsDizini();
}

QString TQoGenelCmp::WindowsTempDizini() const
{
    return qo::WindowsTempDizini();
}
