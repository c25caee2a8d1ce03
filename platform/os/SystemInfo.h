#pragma once
// Facts about this machine read from Linux sources (/sys, the udev database, the host name), with their folders
// as parameters so that they can be read from a copy of the tree. Stateless; any thread; failures give an
// empty text or list.

#include <QList>
#include <QString>
#include <QStringList>

namespace qo::sysinfo {

// The contents of a one-value file (a /sys attribute) without its line ends; empty when it cannot be read.
QString readAttribute(const QString& fileName);

// The whole physical disks under sysBlockDir (entries with a "device" link: no loop, RAM or mapper
// devices), in name order.
QStringList physicalDisks(const QString& sysBlockDir = QStringLiteral("/sys/block"));

// The serial number of disk diskNo of physicalDisks: the device's "serial" attribute, else the disk's
// own "serial", else ID_SERIAL_SHORT of the udev database; line ends removed. Empty when unknown.
QString diskSerialNumber(int diskNo, const QString& sysBlockDir = QStringLiteral("/sys/block"),
                         const QString& udevDataDir = QStringLiteral("/run/udev/data"));

// The machine's host name up to its first ".".
QString hostName();

// A firmware (DMI) attribute, e.g. "bios_date", "bios_vendor", "product_name", "product_serial".
QString dmiAttribute(const QString& name, const QString& dmiDir = QStringLiteral("/sys/class/dmi/id"));

// One physical processor package as /proc/cpuinfo describes it: its model name, its cores and its logical
// processors (the "processor" entries that name its "physical id"; entries without one form package 0).
struct ProcessorPackage {
    QString name;
    int cores = 0;
    int logicalProcessors = 0;
};
// The packages in the order of their ids; empty when the file cannot be read.
QList<ProcessorPackage> processorPackages(const QString& cpuinfoFile = QStringLiteral("/proc/cpuinfo"));

// MemTotal of the meminfo file in bytes; 0 when it cannot be read.
qint64 totalMemoryBytes(const QString& meminfoFile = QStringLiteral("/proc/meminfo"));

// A whole disk's model text (trimmed) and its size in bytes (0 when unknown), by its name in sysBlockDir.
QString diskModel(const QString& disk, const QString& sysBlockDir = QStringLiteral("/sys/block"));
qint64 diskSizeBytes(const QString& disk, const QString& sysBlockDir = QStringLiteral("/sys/block"));

} // namespace qo::sysinfo
