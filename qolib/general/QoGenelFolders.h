#pragma once
// The program's folder tree as free functions of the general component; TQoGenelCmp's methods of the same
// names forward here with its LoginUserName. Every folder ends with "/"; P is the executable's folder
// (qo::executablePath()), U is the login user's name. Those marked "created" are made, with their missing
// parents, when they do not exist (a failure is not reported). Safe from any thread.

#include <QString>

namespace qo {

QString ProgramDizini();                                 // P
QString DataDizini();                                    // P + "Settings/", created
QString IniDizini(const QString& LoginUserName);         // DataDizini + "Ini/" (+ U + "/"), created
QString FormAyarDizini(const QString& LoginUserName);    // IniDizini + "FormSetting/", created
QString GridDizini(const QString& LoginUserName);        // IniDizini + "Grid/", created
QString KisayolDizini(const QString& LoginUserName);     // IniDizini + "ShortCuts/", created
QString RaporIniDizini(const QString& LoginUserName);    // IniDizini + "Report/", created
QString RaporDizini();                                   // P + "Reports/"
QString DefDizaynDizini();                               // P + "DefDesign/"
QString TempDizini(const QString& LoginUserName);        // P + "TEMP/" + (U or "ADMIN") + "/", created
QString TempFileDizini(const QString& LoginUserName);    // TempDizini + "FileTemp/", created
QString CommonDataDizini();                              // parent of P + "CommonData/"
QString UtilsDizini();                                   // parent of P + "Utils/"
QString WindowsTempDizini();                             // the system's temporary folder

} // namespace qo
