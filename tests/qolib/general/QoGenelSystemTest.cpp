#include "QoGenelU.h"
#include "TarvexSabitler.h"

#include "QoSystemInfo.h"
#include "TestSupport.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(QoGenelSystem, GetMachineIsTheHostNameUpToItsFirstDot)
{
    TQoGenelCmp g;
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    const QString expected = QString::fromLocal8Bit(host).section(u'.', 0, 0);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(g.GetMachine(), expected);
}

TEST(QoGenelSystem, WindowsVersionFamiliesFollowVersionAndCaption)
{
    TQoGenelCmp g;
    using W = TQoGenelCmp;
    struct Case {
        const char* caption;
        const char* version;
        TQoGenelCmp::TWindowsVersion expected;
    };
    const Case cases[] = {
        {"Microsoft Windows 10 Pro", "10.0.19045", W::wvWindows10},
        {"Microsoft Windows 11 Pro", "10.0.22631", W::wvWindows10},
        {"Microsoft Windows Server 2022 Standard", "10.0.20348", W::wvServer2019},
        {"Microsoft Windows 7 Professional", "6.1.7601", W::wvWindows7},
        {"Microsoft Windows Server 2008 R2", "6.1.7601", W::wvServer2008R2},
        {"Microsoft Windows NT Server", "4.0", W::wvNT40},
        {"Microsoft Windows 95", "4.0.950", W::wvWin95},
        {"Microsoft Windows XP", "5.1.2600", W::wvWinXP},
        {"Microsoft Windows XP Professional x64", "5.2.3790", W::wvWinXP64},
        {"Future Windows", "11.0.1", W::wvNewer},
        {"Odd Windows", "5.3", W::wvOlder},
        {"", "", W::wvOlder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.WindowsVersionOf(c.caption, c.version), c.expected) << c.caption << " " << c.version;
}

TEST(QoGenelSystem, WindowsFactsAreEmptyOnThisPlatform)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.GetWindowsVersion(), TQoGenelCmp::wvOlder);
    EXPECT_TRUE(g.ProgramOSControl(TQoGenelCmp::wvOlder, "Program"));
    EXPECT_FALSE(g.IsOSNT());
    EXPECT_EQ(g.Is64BitOS(), false); // a 64-bit build
    EXPECT_TRUE(g.GetWindowsInstallDate().isEmpty());
    EXPECT_TRUE(g.GetWindowsSerialNumber().isEmpty());
    EXPECT_TRUE(g.GetWIN32_WBEM_DiskDrive().isEmpty());
}

TEST(QoGenelSystem, NetworkFactsAreWellFormed)
{
    TQoGenelCmp g;
    const QString ip = g.GetLocalIP();
    if (!ip.isEmpty()) {
        QHostAddress address;
        EXPECT_TRUE(address.setAddress(ip)) << ip.toStdString();
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
    }
    const QString mac = g.GetMACAddress();
    if (!mac.isEmpty()) {
        EXPECT_TRUE(QRegularExpression("^([0-9a-f]{2}-){5}[0-9a-f]{2}$").match(mac).hasMatch()) << mac.toStdString();
    }
}

TEST(QoGenelSystem, DiskSerialsComeFromThePhysicalDisksInNameOrder)
{
    testing_support::TempDir dir;
    const QString block = dir.file("block");
    const QString udev = dir.file("udev");
    auto makeDisk = [&](const QString& name, bool physical) {
        QDir().mkpath(block + "/" + name + (physical ? "/device" : ""));
    };
    makeDisk("loop0", false);
    makeDisk("vdb", true);
    makeDisk("sda", true);
    makeDisk("nvme0n1", true);
    testing_support::writeBytes(block + "/loop0/serial", "LOOP\n");
    testing_support::writeBytes(block + "/vdb/serial", "VIRTIO-2\n");
    testing_support::writeBytes(block + "/nvme0n1/device/serial", "  NV1  \n");
    testing_support::writeBytes(block + "/sda/dev", "8:0\n");
    QDir().mkpath(udev);
    testing_support::writeBytes(udev + "/b8:0", "S:disk/by-id/x\nE:ID_SERIAL=WDC_WD-123\nE:ID_SERIAL_SHORT=WD-123\n");

    EXPECT_EQ(qo::sysinfo::physicalDisks(block), QStringList({"nvme0n1", "sda", "vdb"}));
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(0, block, udev), QString("  NV1  "));
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(1, block, udev), QString("WD-123"));
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(2, block, udev), QString("VIRTIO-2"));
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(3, block, udev), QString());
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(-1, block, udev), QString());
    EXPECT_EQ(qo::sysinfo::diskSerialNumber(0, dir.file("nothing"), udev), QString());
}

TEST(QoGenelSystem, TarvexVersionComesFromTheApplicationConstants)
{
    TQoGenelCmp g;
    TSabitler::Create("QOKORVNS", 5, "5.06.04");
    EXPECT_EQ(g.GetTarvexVersion(), 5);
    Sabitler()->SetTarvexVersion(7);
    EXPECT_EQ(g.GetTarvexVersion(), 7);
}
