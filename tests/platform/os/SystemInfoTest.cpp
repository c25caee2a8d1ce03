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
    ASSERT_TRUE(hostname.waitForFinished(10000));
    EXPECT_EQ(qo::sysinfo::hostName(), QString::fromLocal8Bit(hostname.readAllStandardOutput()).trimmed());

    TempDir dmi;
    writeBytes(dmi.file("bios_date"), "03/14/2025\n");
    EXPECT_EQ(qo::sysinfo::dmiAttribute(QStringLiteral("bios_date"), dmi.path()), QStringLiteral("03/14/2025"));
    EXPECT_EQ(qo::sysinfo::dmiAttribute(QStringLiteral("product_serial"), dmi.path()), QString());
}
