#pragma once
// Facts about this machine read from Linux sources (/sys, the udev database, the host name), with their folders
// as parameters so that they can be read from a copy of the tree. Stateless; any thread; failures give an
// empty text or list.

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

} // namespace qo::sysinfo
