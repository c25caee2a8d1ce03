// System information of the general component, read from Linux sources. The Windows-only facts
// (management objects, install date, product serial) have no source here and come back empty.

#include "QoGenelNumbers.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"

#include "TarvexSabitler.h"

#include "QoSystemInfo.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The last object's value of Property, as the management walks read it (the last one wins).
QString lastObjectValue(const QVariantList& objects, const QString& Property)
{
    QString value;
    for (const QVariant& object : objects)
        value = object.toMap().value(Property).toString();
    return value;
}

} // namespace

namespace qo {

QString GetMachine()
{
    return qo::sysinfo::hostName();
}

QString BiosDate()
{
    return qo::sysinfo::dmiAttribute(QStringLiteral("bios_date"));
}

QString GetDiskSerialNumber(int aDiskNo)
{
    return qo::sysinfo::diskSerialNumber(aDiskNo);
}

QString GetLocalIP()
{
    QString loopback;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!address.isLoopback())
                return address.toString();
            if (loopback.isEmpty())
                loopback = address.toString();
        }
    }
    return loopback;
}

QString GetMACAddress()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = nic.hardwareAddress();
        if (address.isEmpty() || address == QStringLiteral("00:00:00:00:00:00"))
            continue;
        return address.toLower().replace(u':', u'-');
    }
    return QString();
}

bool Is64BitOS()
{
    if (sizeof(void*) != 4)
        return false;
    utsname info{};
    if (uname(&info) != 0)
        return false;
    return QByteArray(info.machine).contains("64");
}

bool IsOSNT()
{
    return false;
}

TWindowsVersion GetWindowsVersion()
{
    const QVariantList objects = GetWIN32_WBEM_Windows();
    if (objects.isEmpty())
        return wvOlder;
    return WindowsVersionOf(lastObjectValue(objects, QStringLiteral("Caption")),
                            lastObjectValue(objects, QStringLiteral("Version")));
}

TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version)
{
    const qsizetype firstDot = Version.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : Version.indexOf(u'.', firstDot + 1);
    const QString v = secondDot < 0 ? Version : Version.left(secondDot);
    const bool server = Caption.toLower().contains(QStringLiteral("server"));
    struct Row {
        const char16_t* version;
        TWindowsVersion serverVersion;
        TWindowsVersion workstationVersion;
    };
    static const Row rows[] = {
        {u"4.0", wvNT40, wvWin95},           {u"4.1", wvWin98, wvWin98},
        {u"4.9", wvWinME, wvWinME},          {u"5.0", wvServer2000, wvServer2000},
        {u"5.1", wvWinXP, wvWinXP},          {u"5.2", wvServer2003, wvWinXP64},
        {u"6.0", wvServer2008, wvVista},     {u"6.1", wvServer2008R2, wvWindows7},
        {u"6.2", wvServer2012, wvWindows8},  {u"6.3", wvServer2012R2, wvWindows81},
        {u"10.0", wvServer2019, wvWindows10},
    };
    for (const Row& row : rows) {
        if (v == QStringView(row.version))
            return server ? row.serverVersion : row.workstationVersion;
    }
    return SQLdenSayiCevir(v, 0) > 10 ? wvNewer : wvOlder;
}

bool ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi)
{
    // The refusal message belongs to Windows versions above MaxVers; GetWindowsVersion never reports
    // one here, so every program passes.
    return GetWindowsVersion() <= MaxVers;
}

QString GetWindowsCurrentUser()
{
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QString GetWindowsInstallDate()
{
    const QString date = lastObjectValue(GetWIN32_WBEM_Windows(), QStringLiteral("InstallDate"));
    return date.left(date.indexOf(u'.') < 0 ? date.size() : date.indexOf(u'.'));
}

QString GetWindowsSerialNumber()
{
    return lastObjectValue(GetWIN32_WBEM_Windows(), QStringLiteral("SerialNumber"));
}

QVariantList GetWIN32_WBEM(const QString& aTable)
{
    // No management service on this platform.
    return QVariantList();
}

QVariantList GetWIN32_WBEM_DiskDrive()
{
    return GetWIN32_WBEM(QStringLiteral("CIM_DiskDrive"));
}

QVariantList GetWIN32_WBEM_Windows()
{
    return GetWIN32_WBEM(QStringLiteral("CIM_OperatingSystem"));
}

int GetTarvexVersion()
{
    return Sabitler()->TarvexVersion();
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QString TQoGenelCmp::GetMachine() const
{
    return qo::GetMachine();
}

QString TQoGenelCmp::BiosDate() const
{
    return qo::BiosDate();
}

QString TQoGenelCmp::GetDiskSerialNumber(int aDiskNo) const
{
    return qo::GetDiskSerialNumber(aDiskNo);
}

QString TQoGenelCmp::GetLocalIP() const
{
    return qo::GetLocalIP();
}

QString TQoGenelCmp::GetMACAddress() const
{
    return qo::GetMACAddress();
}

bool TQoGenelCmp::Is64BitOS() const
{
    return qo::Is64BitOS();
}

bool TQoGenelCmp::IsOSNT() const
{
    return qo::IsOSNT();
}

TQoGenelCmp::TWindowsVersion TQoGenelCmp::GetWindowsVersion() const
{
    return TWindowsVersion(qo::GetWindowsVersion());
}

TQoGenelCmp::TWindowsVersion TQoGenelCmp::WindowsVersionOf(const QString& Caption, const QString& Version) const
{
    return TWindowsVersion(qo::WindowsVersionOf(Caption, Version));
}

bool TQoGenelCmp::ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi) const
{
    return qo::ProgramOSControl(qo::TWindowsVersion(MaxVers), ProgramAdi);
}

QString TQoGenelCmp::GetWindowsCurrentUser() const
{
    return qo::GetWindowsCurrentUser();
}

QString TQoGenelCmp::GetWindowsInstallDate() const
{
    return qo::GetWindowsInstallDate();
}

QString TQoGenelCmp::GetWindowsSerialNumber() const
{
    return qo::GetWindowsSerialNumber();
}

QVariantList TQoGenelCmp::GetWIN32_WBEM(const QString& aTable) const
{
    return qo::GetWIN32_WBEM(aTable);
}

QVariantList TQoGenelCmp::GetWIN32_WBEM_DiskDrive() const
{
    return qo::GetWIN32_WBEM_DiskDrive();
}

QVariantList TQoGenelCmp::GetWIN32_WBEM_Windows() const
{
    return qo::GetWIN32_WBEM_Windows();
}

int TQoGenelCmp::GetTarvexVersion() const
{
    return qo::GetTarvexVersion();
}
