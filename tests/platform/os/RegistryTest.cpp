#include "Registry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using qo::registry::OpenKeyReadOnly;
using qo::registry::RegistryRoot;
using qo::registry::SetRegistryFile;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(Registry, KeysAreSectionsOfTheirRootsFileAndOpenReadOnly)
{
    TempDir dir;
    writeBytes(dir.file("machine.ini"),
               "[SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\FBDBServer_3_is1]\r\n"
               "DisplayVersion=3.0.10\r\nInstallLocation=/opt/firebird/\r\n");
    writeBytes(dir.file("user.ini"), "[Software\\ZEPRALON\\Yedekleme]\r\nSurum=26.02.06\r\n");
    SetRegistryFile(RegistryRoot::LocalMachine, dir.file("machine.ini"));
    SetRegistryFile(RegistryRoot::CurrentUser, dir.file("user.ini"));

    const auto firebird = OpenKeyReadOnly(
        RegistryRoot::LocalMachine, "software\\wow6432node\\microsoft\\windows\\currentversion\\uninstall\\FBDBServer_3_is1");
    ASSERT_TRUE(firebird.has_value());
    EXPECT_EQ(firebird->ReadString("displayversion"), QStringLiteral("3.0.10"));
    EXPECT_TRUE(firebird->ValueExists("InstallLocation"));
    EXPECT_EQ(firebird->ValueNames(), QStringList({"DisplayVersion", "InstallLocation"}));
    EXPECT_EQ(firebird->ReadString("Yok"), QString());

    EXPECT_EQ(OpenKeyReadOnly(RegistryRoot::CurrentUser, "Software\\ZEPRALON\\Yedekleme")->ReadString("Surum"),
              QStringLiteral("26.02.06"));
    // Each root reads its own file; a missing key or file opens nothing.
    EXPECT_FALSE(OpenKeyReadOnly(RegistryRoot::CurrentUser, "SOFTWARE\\WOW6432Node").has_value());
    EXPECT_FALSE(OpenKeyReadOnly(RegistryRoot::LocalMachine, "Software\\ZEPRALON\\Yedekleme").has_value());
    SetRegistryFile(RegistryRoot::CurrentUser, dir.file("yok.ini"));
    EXPECT_FALSE(OpenKeyReadOnly(RegistryRoot::CurrentUser, "Software\\ZEPRALON\\Yedekleme").has_value());

    SetRegistryFile(RegistryRoot::LocalMachine, QString());
    SetRegistryFile(RegistryRoot::CurrentUser, QString());
    EXPECT_EQ(qo::registry::RegistryFile(RegistryRoot::LocalMachine), QStringLiteral("/etc/xdg/ZEPRALON/registry.ini"));
    EXPECT_TRUE(qo::registry::RegistryFile(RegistryRoot::CurrentUser).endsWith("/.config/ZEPRALON/registry.ini"));
}
