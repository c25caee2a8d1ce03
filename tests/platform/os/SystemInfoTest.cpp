#include "SystemInfo.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeBytes;

TEST(SystemInfo, HostNameAndFirmwareAttributesComeFromTheSystem)
{
    QProcess hostname;
    hostname.start(QStringLiteral("hostname"), {QStringLiteral("-s")});
    ASSERT_TRUE(hostname.waitForFinished(60000));
    EXPECT_EQ(qo::sysinfo::hostName(), QString::fromLocal8Bit(hostname.readAllStandardOutput()).trimmed());

    TempDir dmi;
    writeBytes(dmi.file("bios_date"), "03/14/2025\n");
    EXPECT_EQ(qo::sysinfo::dmiAttribute(QStringLiteral("bios_date"), dmi.path()), QStringLiteral("03/14/2025"));
    EXPECT_EQ(qo::sysinfo::dmiAttribute(QStringLiteral("product_serial"), dmi.path()), QString());
}

TEST(SystemInfo, ProcessorPackagesMemoryAndDiskFactsFromACopyOfTheTree)
{
    TempDir tree;
    // Two packages of two cores with two threads each, listed interleaved.
    QByteArray cpuinfo;
    const int packageOf[] = {0, 1, 0, 1, 0, 1, 0, 1};
    const int coreOf[] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int p = 0; p < 8; ++p)
        cpuinfo += "processor\t: " + QByteArray::number(p) + "\nmodel name\t: Model " +
                   QByteArray::number(packageOf[p]) + "\nphysical id\t: " + QByteArray::number(packageOf[p]) +
                   "\ncore id\t\t: " + QByteArray::number(coreOf[p]) + "\nflags\t\t: fpu vme\n\n";
    writeBytes(tree.file("cpuinfo"), cpuinfo);
    const QList<qo::sysinfo::ProcessorPackage> packages = qo::sysinfo::processorPackages(tree.file("cpuinfo"));
    ASSERT_EQ(packages.size(), 2);
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(packages[id].name, QStringLiteral("Model %1").arg(id));
        EXPECT_EQ(packages[id].cores, 2);
        EXPECT_EQ(packages[id].logicalProcessors, 4);
    }
    // A board without package or core ids (some ARM kernels): one package, each processor its own core.
    writeBytes(tree.file("cpuinfo-arm"), "processor\t: 0\nBogoMIPS\t: 50\n\nprocessor\t: 1\nBogoMIPS\t: 50\n");
    const auto arm = qo::sysinfo::processorPackages(tree.file("cpuinfo-arm"));
    ASSERT_EQ(arm.size(), 1);
    EXPECT_EQ(arm[0].cores, 2);
    EXPECT_EQ(arm[0].logicalProcessors, 2);
    EXPECT_TRUE(qo::sysinfo::processorPackages(tree.file("missing")).isEmpty());

    writeBytes(tree.file("meminfo"), "MemTotal:       24682132 kB\nMemFree:         1000 kB\n");
    EXPECT_EQ(qo::sysinfo::totalMemoryBytes(tree.file("meminfo")), 24682132LL * 1024);
    EXPECT_EQ(qo::sysinfo::totalMemoryBytes(tree.file("missing")), 0);

    QDir().mkpath(tree.file("block/sda/device"));
    writeBytes(tree.file("block/sda/device/model"), "Disk Model X    \n");
    writeBytes(tree.file("block/sda/size"), "1953525168\n");
    EXPECT_EQ(qo::sysinfo::diskModel(QStringLiteral("sda"), tree.file("block")), QStringLiteral("Disk Model X"));
    EXPECT_EQ(qo::sysinfo::diskSizeBytes(QStringLiteral("sda"), tree.file("block")), 1953525168LL * 512);
    EXPECT_EQ(qo::sysinfo::diskSizeBytes(QStringLiteral("sdb"), tree.file("block")), 0);
}
