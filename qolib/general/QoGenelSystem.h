#pragma once
// Facts about this machine, the shell and processes, as free functions of the general component;
// TQoGenelCmp's methods of the same names forward here. Stateless. The facts turn failures into an empty
// text, false or wvOlder; they and the process functions are safe from any thread unless a function says
// otherwise.

#include "Shell.h" // qo::ShellExec, qo::SpoolFile and qo::QoDelay

#include <QString>
#include <QVariantList>

class QWidget;
class TStringList;

namespace qo {

// The Windows version families (TQoGenelCmp::TWindowsVersion has the same values).
enum TWindowsVersion {
    wvOlder, wvNT40, wvWin95, wvWin98, wvWinME, wvServer2000, wvWinXP, wvServer2003, wvWinXP64,
    wvServer2008, wvVista, wvServer2008R2, wvWindows7, wvServer2012, wvWindows8, wvServer2012R2,
    wvWindows81, wvServer2019, wvWindows10, wvNewer
};

// ---------------------------------------------------------------- system information
// The host name up to its first ".", case unchanged.
QString GetMachine();
// The firmware (BIOS) date as the machine reports it, or an empty text.
QString BiosDate();
// The serial number of physical disk aDiskNo (0 = the first in name order), or an empty text.
QString GetDiskSerialNumber(int aDiskNo);
// The first IPv4 address of an active network interface other than loopback (else the loopback
// address when that is up), or an empty text.
QString GetLocalIP();
// The hardware address of the first network adapter as "xx-xx-xx-xx-xx-xx", or an empty text.
QString GetMACAddress();
// True when this 32-bit process runs on a 64-bit system.
bool Is64BitOS();
// True on Windows of the NT family: never here.
bool IsOSNT();
// The Windows version family from the operating-system objects of the management service; there
// is no such service here, so wvOlder. A Linux kernel release is never read as a Windows version.
TWindowsVersion GetWindowsVersion();
// The family of an operating-system object's Caption and Version (e.g. "10.0.19045").
TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version);
// True when the Windows version is at most MaxVers (always here: GetWindowsVersion is wvOlder).
bool ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi);
// The login name of the process's user, or an empty text.
QString GetWindowsCurrentUser();
// Windows install date ("yyyymmddhhnnss") and product serial: empty here.
QString GetWindowsInstallDate();
QString GetWindowsSerialNumber();
// The product family's version number of the application constants (Sabitler()).
int GetTarvexVersion();
// The objects (property name -> value) of a class of the management service: none here.
QVariantList GetWIN32_WBEM(const QString& aTable);
QVariantList GetWIN32_WBEM_DiskDrive();
QVariantList GetWIN32_WBEM_Windows();

// ---------------------------------------------------------------- shell, processes and waiting
// ShellExec, SpoolFile and QoDelay: see Shell.h (platform/os).
// Opens an address / a mail to an address with the desktop; the outcome is ignored.
void WebTo(const QString& Adress);
void MailTo(const QString& Adress);
// Opens a help file with the desktop: at the topic that ChmFormList (Name=Value lines) gives for
// ActiveForm's class name ("<file>::/<topic>"), else the file itself. True when it was started.
// User-interface thread.
bool RunCHMFile(const QString& ChmFile, QWidget* ActiveForm, const TStringList* ChmFormList);
// The number of running processes whose executable name is ExeName (ASCII case-blind; a trailing
// ".exe" ignored on both sides); a script run by an interpreter counts under its own name.
// 0 for an empty name.
int CalisanProgramSay(const QString& ExeName);
// Instances of this program on a terminal server: 0 (no terminal-server sessions here).
int GetTerServExeCount();
// True when the program runs in a remote session (over SSH, or on a remote X display).
bool IsRemoteSession();

} // namespace qo
