#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace qo::sysinfo
