// TUtils's process and installation facts, the registry, the system-management classes, the shell, the wait,
// the 8-bit password cipher and zip extraction.

#include "HelperQo.h"

#include "QoCryptoCore.h"
#include "Registry.h"
#include "Shell.h"
#include "SystemInfo.h"
#include "ZipReader.h"

#include <QDate>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qo::registry::RegistryRoot;

const QString kUninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
const QString kUninstallKeyWow64 = QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

QString registryDisplayVersion(RegistryRoot Root, const QString& KeyPath)
{
    const std::optional<qo::registry::RegistryKey> key = qo::registry::OpenKeyReadOnly(Root, KeyPath);
    return key ? key->ReadString(QStringLiteral("DisplayVersion")) : QString();
}

// The firmware's "MM/DD/YYYY" as the management service writes dates; other texts as they are.
QString wbemDate(const QString& FirmwareDate)
{
    const QDate date = QDate::fromString(FirmwareDate, QStringLiteral("MM/dd/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("000000.000000+000")
                          : FirmwareDate;
}

QList<QVariantMap> wbemProcessors()
{
    QList<QVariantMap> objects;
    for (const qo::sysinfo::ProcessorPackage& package : qo::sysinfo::processorPackages())
        objects.append({{QStringLiteral("Name"), package.name},
                        {QStringLiteral("NumberOfCores"), package.cores},
                        {QStringLiteral("NumberOfLogicalProcessors"), package.logicalProcessors}});
    return objects;
}

QList<QVariantMap> wbemBios()
{
    using qo::sysinfo::dmiAttribute;
    return {{{QStringLiteral("Manufacturer"), dmiAttribute(QStringLiteral("bios_vendor"))},
             {QStringLiteral("SerialNumber"), dmiAttribute(QStringLiteral("product_serial"))},
             {QStringLiteral("ReleaseDate"), wbemDate(dmiAttribute(QStringLiteral("bios_date")))},
             {QStringLiteral("Version"), dmiAttribute(QStringLiteral("bios_version"))}}};
}

QList<QVariantMap> wbemComputerSystem()
{
    using qo::sysinfo::dmiAttribute;
    return {{{QStringLiteral("Name"), qo::sysinfo::hostName()},
             {QStringLiteral("Manufacturer"), dmiAttribute(QStringLiteral("sys_vendor"))},
             {QStringLiteral("Model"), dmiAttribute(QStringLiteral("product_name"))},
             {QStringLiteral("TotalPhysicalMemory"), qo::sysinfo::totalMemoryBytes()}}};
}

QList<QVariantMap> wbemDiskDrives()
{
    QList<QVariantMap> objects;
    const QStringList disks = qo::sysinfo::physicalDisks();
    for (int i = 0; i < disks.size(); ++i)
        objects.append({{QStringLiteral("Model"), qo::sysinfo::diskModel(disks[i])},
                        {QStringLiteral("SerialNumber"), qo::sysinfo::diskSerialNumber(i)},
                        {QStringLiteral("Size"), qo::sysinfo::diskSizeBytes(disks[i])}});
    return objects;
}

} // namespace

bool TUtils::HasConsoleOutput()
{
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0)
        return false;
    return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode);
}

bool TUtils::FireBirdIsInstall()
{
    for (const char* server : {"FBDBServer_2_1_is1", "FBDBServer_2_5_is1"}) {
        if (qo::registry::OpenKeyReadOnly(RegistryRoot::LocalMachine, kUninstallKey + QLatin1String(server)))
            return true;
    }
    return false;
}

QString TUtils::ExeVersionRegistry(const QString& AInstallerName)
{
    for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
        for (const QString& uninstall : {kUninstallKeyWow64, kUninstallKey}) {
            const QString version = registryDisplayVersion(root, uninstall + AInstallerName);
            if (!version.isEmpty())
                return version;
        }
    }
    // The store has no separate 32- and 64-bit views, so this last look reads the plain machine-wide key again.
    QString version;
    GetRegistry(RegistryRoot::LocalMachine, kUninstallKey + AInstallerName,
                [&version](const qo::registry::RegistryKey& key) { version = key.ReadString(QStringLiteral("DisplayVersion")); });
    return version;
}

bool TUtils::GetRegistry(qo::registry::RegistryRoot ARootKey, const QString& AKey,
                         const std::function<void(const qo::registry::RegistryKey&)>& AProc)
{
    const std::optional<qo::registry::RegistryKey> key = qo::registry::OpenKeyReadOnly(ARootKey, AKey);
    if (!key)
        return false;
    if (AProc)
        AProc(*key);
    return true;
}

std::optional<QList<QVariantMap>> TUtils::GetWIN32_WBEM(const QString& aTable)
{
    const auto is = [&aTable](const char* name) { return aTable.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    try {
        if (is("Win32_Processor"))
            return wbemProcessors();
        if (is("Win32_BIOS"))
            return wbemBios();
        if (is("Win32_ComputerSystem"))
            return wbemComputerSystem();
        if (is("Win32_DiskDrive"))
            return wbemDiskDrives();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

QByteArray TUtils::MadSifrele(const QByteArray& DataStr, const QByteArray& PasswordStr)
{
    return qo::crypto::madEncryptBytes(DataStr, PasswordStr);
}

QByteArray TUtils::MadSifreCoz(const QByteArray& DataStr, const QByteArray& PasswordStr)
{
    return qo::crypto::madDecryptBytes(DataStr, PasswordStr).value_or(QByteArray());
}

void TUtils::Wait(int ASeconds)
{
    if (ASeconds > 0)
        qo::QoDelay(ASeconds * 1000);
}

bool TUtils::ShellExecEx(const QString& FileName, const QString& Parameters, const QString& Verb, int CmdShow)
{
    Q_UNUSED(CmdShow);
    const QString verb = Verb.trimmed().toLower();
    if (verb.isEmpty() || verb == QStringLiteral("open") || verb == QStringLiteral("edit"))
        return qo::ShellExec(FileName, Parameters);
    if (verb == QStringLiteral("print"))
        return qo::SpoolFile(FileName, QString()) == 0;
    return false;
}

bool TUtils::ZipUnpack(const QString& AZipFile, const QString& AFolder, TZipExtrOpts AOpt, const QString& AExtractType)
{
    if (!QFileInfo(AZipFile).isFile())
        return false;
    try {
        archive::ZipExtractOptions options;
        for (const QString& mask : AExtractType.split(u',')) {
            if (!mask.trimmed().isEmpty())
                options.masks.append(mask.trimmed());
        }
        options.overwrite = AOpt.testFlag(ExtrOverWrite);
        options.useFolderNames = AOpt.testFlag(ExtrDirNames);
        archive::ZipReader reader;
        return reader.open(AZipFile) && reader.extract(AFolder, options);
    } catch (const std::exception&) {
        return false;
    }
}
