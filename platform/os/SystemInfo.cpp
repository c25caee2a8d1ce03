#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <unistd.h>

namespace qo::sysinfo {

QString readAttribute(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

QStringList physicalDisks(const QString& sysBlockDir)
{
    QStringList disks;
    const QDir dir(sysBlockDir);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (QFileInfo::exists(dir.filePath(name) + QStringLiteral("/device")))
            disks.append(name);
    }
    return disks;
}

QString diskSerialNumber(int diskNo, const QString& sysBlockDir, const QString& udevDataDir)
{
    const QStringList disks = physicalDisks(sysBlockDir);
    if (diskNo < 0 || diskNo >= disks.size())
        return QString();
    const QString disk = sysBlockDir + u'/' + disks[diskNo];
    for (const QString& attribute : {disk + QStringLiteral("/device/serial"), disk + QStringLiteral("/serial")}) {
        const QString serial = readAttribute(attribute);
        if (!serial.isEmpty())
            return serial;
    }
    const QString device = readAttribute(disk + QStringLiteral("/dev"));
    if (device.isEmpty())
        return QString();
    static const QString key = QStringLiteral("E:ID_SERIAL_SHORT=");
    for (const QString& line : readAttribute(udevDataDir + QStringLiteral("/b") + device).split(u'\n')) {
        if (line.startsWith(key))
            return line.mid(key.size());
    }
    return QString();
}

QString hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return QString();
    const QString host = QString::fromLocal8Bit(name);
    return host.left(host.indexOf(u'.') < 0 ? host.size() : host.indexOf(u'.'));
}

QString dmiAttribute(const QString& name, const QString& dmiDir)
{
    return readAttribute(dmiDir + u'/' + name);
}

QList<ProcessorPackage> processorPackages(const QString& cpuinfoFile)
{
    struct Package {
        QString name;
        std::set<QString> cores;
        int logical = 0;
    };
    std::map<int, Package> packages;
    // One block of "name : value" lines per logical processor, blocks separated by blank lines.
    const auto addBlock = [&packages](const std::map<QString, QString>& block) {
        if (!block.contains(QStringLiteral("processor")))
            return;
        const auto value = [&block](const char* name) {
            const auto it = block.find(QString::fromLatin1(name));
            return it == block.end() ? QString() : it->second;
        };
        Package& package = packages[value("physical id").toInt()];
        ++package.logical;
        package.cores.insert(value("core id").isEmpty() ? value("processor") : value("core id"));
        if (package.name.isEmpty())
            package.name = value("model name");
    };
    std::map<QString, QString> block;
    for (const QString& line : readAttribute(cpuinfoFile).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (line.trimmed().isEmpty()) {
            addBlock(block);
            block.clear();
        } else if (colon > 0) {
            block[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed();
        }
    }
    addBlock(block);

    QList<ProcessorPackage> result;
    for (const auto& [id, package] : packages)
        result.append({package.name, int(package.cores.size()), package.logical});
    return result;
}

qint64 totalMemoryBytes(const QString& meminfoFile)
{
    for (const QString& line : readAttribute(meminfoFile).split(u'\n')) {
        if (!line.startsWith(QStringLiteral("MemTotal:")))
            continue;
        const QStringList words = line.mid(9).simplified().split(u' ');
        const qint64 kibibytes = words.value(0).toLongLong();
        return words.value(1) == QStringLiteral("kB") ? kibibytes * 1024 : kibibytes;
    }
    return 0;
}

QString diskModel(const QString& disk, const QString& sysBlockDir)
{
    return readAttribute(sysBlockDir + u'/' + disk + QStringLiteral("/device/model")).trimmed();
}

qint64 diskSizeBytes(const QString& disk, const QString& sysBlockDir)
{
    // The size attribute counts 512-byte sectors whatever the disk's own sector size.
    return readAttribute(sysBlockDir + u'/' + disk + QStringLiteral("/size")).trimmed().toLongLong() * 512;
}

} // namespace qo::sysinfo
