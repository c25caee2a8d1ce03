#pragma once
// Linux sources of the general component's machine facts, with their folders as parameters so that
// they can be read from a copy of the tree. Stateless; any thread.

#include <QString>
#include <QStringList>

namespace qo::sysinfo {

// The whole physical disks under sysBlockDir (entries with a "device" link: no loop, RAM or mapper
// devices), in name order.
QStringList physicalDisks(const QString& sysBlockDir = QStringLiteral("/sys/block"));

// The serial number of disk diskNo of physicalDisks: the device's "serial" attribute, else the disk's
// own "serial", else ID_SERIAL_SHORT of the udev database; line ends removed. Empty when unknown.
QString diskSerialNumber(int diskNo, const QString& sysBlockDir = QStringLiteral("/sys/block"),
                         const QString& udevDataDir = QStringLiteral("/run/udev/data"));

} // namespace qo::sysinfo
