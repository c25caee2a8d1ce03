// TUtils's process facts, registry look-ups, system-management classes, the shell verbs, the wait, the 8-bit
// password cipher and zip extraction, on real files, descriptors, child processes and archives.

#include "HelperQo.h"
#include "QoCryptoCore.h"
#include "Registry.h"
#include "SystemInfo.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using qo::registry::RegistryRoot;
using qo::registry::SetRegistryFile;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

const char kUninstallPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kUninstallPathWow64[] = "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Points both registry roots at files of a temporary folder for the life of the object.
class ScopedRegistryFiles {
public:
    ScopedRegistryFiles()
    {
        SetRegistryFile(RegistryRoot::LocalMachine, dir.file("machine.ini"));
        SetRegistryFile(RegistryRoot::CurrentUser, dir.file("user.ini"));
    }
    ~ScopedRegistryFiles()
    {
        SetRegistryFile(RegistryRoot::LocalMachine, QString());
        SetRegistryFile(RegistryRoot::CurrentUser, QString());
    }
    void write(const QByteArray& machine, const QByteArray& user)
    {
        writeBytes(dir.file("machine.ini"), machine);
        writeBytes(dir.file("user.ini"), user);
    }
    TempDir dir;
};

QByteArray displayVersionSection(const char* keyPath, const QByteArray& name, const QByteArray& version)
{
    return "[" + QByteArray(keyPath) + name + "]\r\nDisplayVersion=" + version + "\r\n";
}

// Python's zipfile writes names and links that no archiver would; script gets the archive as sys.argv[1].
bool makeZipWithPythonScript(const QString& archive, const QString& body)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n") + body, archive});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

QStringList filesBelow(const QString& root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A program that writes its arguments, one per line, into out.
void writeArgumentRecorder(const QString& file, const QString& out)
{
    writeBytes(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(out) + ".tmp' && mv '" +
                         QFile::encodeName(out) + ".tmp' '" + QFile::encodeName(out) + "'\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(HelperQoSystem, ConsoleOutputFollowsWhatStandardOutputIs)
{
    EXPECT_FALSE(TUtils::IsConsole());
    EXPECT_TRUE(TUtils::IsDebug());
    EXPECT_FALSE(TUtils::IsService());

    TempDir dir;
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    struct Case {
        const char* what;
        int fd; // put on standard output; -1: standard output closed
        bool expected;
    };
    const Case cases[] = {
        {"a file", ::open(QFile::encodeName(dir.file("out.txt")).constData(), O_WRONLY | O_CREAT, 0600), true},
        {"a pipe", pipeEnds[1], true},
        {"a character device", ::open("/dev/null", O_WRONLY), true},
        {"a folder", ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY), false},
        {"nothing", -1, false},
    };
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    bool seen[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].fd >= 0)
            ::dup2(cases[i].fd, STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        seen[i] = TUtils::HasConsoleOutput();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i], cases[i].expected) << cases[i].what;
        if (cases[i].fd >= 0)
            ::close(cases[i].fd);
    }
    ::close(pipeEnds[0]);
    EXPECT_TRUE(TUtils::HasConsoleOutput());
}

TEST(HelperQoSystem, TheInstalledVersionComesFromTheFirstPlaceThatHoldsIt)
{
    ScopedRegistryFiles registry;
    const QByteArray name = "QoProgram";
    // The places in the order they are asked: machine 32-bit view, machine, user 32-bit view, user.
    struct Place {
        bool machine;
        const char* keyPath;
    };
    const Place places[] = {{true, kUninstallPathWow64}, {true, kUninstallPath}, {false, kUninstallPathWow64},
                            {false, kUninstallPath}};
    for (int first = 0; first < 4; ++first) {
        QByteArray machine, user;
        for (int p = first; p < 4; ++p)
            (places[p].machine ? machine : user) += displayVersionSection(places[p].keyPath, name, QByteArray::number(p + 1) + ".0");
        // The same key of another program and a key without the value never count.
        machine += displayVersionSection(kUninstallPathWow64, "Other", "9.9");
        user += "[" + QByteArray(kUninstallPathWow64) + name + "x]\r\nPublisher=X\r\n";
        registry.write(machine, user);
        EXPECT_EQ(TUtils::ExeVersionRegistry(name), QStringLiteral("%1.0").arg(first + 1)) << "first place " << first;
    }
    registry.write("[" + QByteArray(kUninstallPath) + name + "]\r\nPublisher=X\r\n", "");
    EXPECT_EQ(TUtils::ExeVersionRegistry(name), QString());
    EXPECT_EQ(TUtils::ExeVersionRegistry("Missing"), QString());
}

TEST(HelperQoSystem, TheDatabaseServerIsInstalledWhenEitherUninstallKeyIsThere)
{
    ScopedRegistryFiles registry;
    const struct {
        QByteArray machine;
        QByteArray user;
        bool installed;
    } cases[] = {
        {"[" + QByteArray(kUninstallPath) + "FBDBServer_2_1_is1]\r\nDisplayVersion=2.1\r\n", "", true},
        {"[" + QByteArray(kUninstallPath) + "FBDBServer_2_5_is1]\r\n", "", true},
        {"[" + QByteArray(kUninstallPath) + "FBDBServer_3_0_is1]\r\n", "", false},
        {"", "[" + QByteArray(kUninstallPath) + "FBDBServer_2_5_is1]\r\n", false}, // the user's keys do not count
    };
    for (const auto& c : cases) {
        registry.write(c.machine, c.user);
        EXPECT_EQ(TUtils::FireBirdIsInstall(), c.installed) << c.machine.constData() << c.user.constData();
    }

    registry.write("[Software\\ZEPRALON]\r\nA=1\r\n", "");
    int calls = 0;
    EXPECT_FALSE(TUtils::GetRegistry(RegistryRoot::LocalMachine, "Software\\Missing", [&](const auto&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    QString value;
    EXPECT_TRUE(TUtils::GetRegistry(RegistryRoot::LocalMachine, "Software\\ZEPRALON", [&](const qo::registry::RegistryKey& key) {
        ++calls;
        value = key.ReadString("A");
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, QStringLiteral("1"));
}

TEST(HelperQoSystem, ManagementClassesAnswerFromTheSystemAndUnknownOnesGiveNothing)
{
    QProcess nproc;
    nproc.start(QStringLiteral("nproc"), {QStringLiteral("--all")}); // every processor, not this test's affinity
    ASSERT_TRUE(nproc.waitForFinished(60000));
    const int logical = nproc.readAllStandardOutput().trimmed().toInt();
    ASSERT_GT(logical, 0);

    const auto processors = TUtils::GetWIN32_WBEM(QStringLiteral("Win32_Processor"));
    ASSERT_TRUE(processors.has_value());
    ASSERT_FALSE(processors->isEmpty());
    int sum = 0;
    for (const QVariantMap& processor : *processors) {
        sum += processor.value("NumberOfLogicalProcessors").toInt();
        EXPECT_GE(processor.value("NumberOfLogicalProcessors").toInt(), processor.value("NumberOfCores").toInt());
        EXPECT_GT(processor.value("NumberOfCores").toInt(), 0);
        EXPECT_TRUE(processor.contains("Name"));
    }
    EXPECT_EQ(sum, logical);

    const auto system = TUtils::GetWIN32_WBEM(QStringLiteral("win32_computersystem"));
    ASSERT_TRUE(system.has_value());
    ASSERT_EQ(system->size(), 1);
    EXPECT_EQ(system->first().value("Name").toString(), qo::sysinfo::hostName());
    EXPECT_EQ(system->first().value("TotalPhysicalMemory").toLongLong(), qo::sysinfo::totalMemoryBytes());
    EXPECT_GT(system->first().value("TotalPhysicalMemory").toLongLong(), 0);

    const auto disks = TUtils::GetWIN32_WBEM(QStringLiteral("Win32_DiskDrive"));
    ASSERT_TRUE(disks.has_value());
    EXPECT_EQ(disks->size(), qo::sysinfo::physicalDisks().size());
    const auto bios = TUtils::GetWIN32_WBEM(QStringLiteral("Win32_BIOS"));
    ASSERT_TRUE(bios.has_value());
    ASSERT_EQ(bios->size(), 1);
    EXPECT_EQ(bios->first().keys(), QStringList({"Manufacturer", "ReleaseDate", "SerialNumber", "Version"}));

    for (const char* unknown : {"Win32_OperatingSystem", "Win32_Process", ""})
        EXPECT_FALSE(TUtils::GetWIN32_WBEM(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST(HelperQoSystem, TheByteCipherReadsAndIsReadByTheTextCipher)
{
    const QString text = QStringLiteral("Yedek şifresi: ĞÜŞİÖÇ");
    const QByteArray password = QStringLiteral("anahtar ı").toUtf8();
    const QByteArray cipher = TUtils::MadSifrele(text.toUtf8(), password);
    EXPECT_EQ(TUtils::MadSifreCoz(cipher, password), text.toUtf8());
    EXPECT_EQ(qo::crypto::madDecrypt(QString::fromLatin1(cipher), QString::fromUtf8(password)), text);
    EXPECT_EQ(TUtils::MadSifreCoz(qo::crypto::madEncrypt(text, QString::fromUtf8(password)).toLatin1() + "\r\n", password),
              text.toUtf8());
    // Bytes that are no UTF-8 survive as they are.
    const QByteArray binary("\xfe\x00\xff\x80", 4);
    EXPECT_EQ(TUtils::MadSifreCoz(TUtils::MadSifrele(binary, "k"), "k"), binary);
    EXPECT_EQ(TUtils::MadSifreCoz(cipher, "yanlis"), QByteArray());
    EXPECT_EQ(TUtils::MadSifreCoz("duz metin", password), QByteArray());
}

TEST(HelperQoSystem, ShellVerbsOpenPrintOrRefuse)
{
    TempDir dir;
    const QString program = dir.file("kayit.sh");
    writeArgumentRecorder(program, dir.file("args.txt"));
    for (const char* verb : {"open", "EDIT", ""}) {
        ASSERT_TRUE(TUtils::ShellExecEx(program, "\"iki kelime\" tek", QString::fromLatin1(verb), 1)) << verb;
        ASSERT_TRUE(testing_support::waitForFile(dir.file("args.txt"), 10000)) << verb;
        EXPECT_EQ(readBytes(dir.file("args.txt")), QByteArray("iki kelime\ntek\n")) << verb;
        QFile::remove(dir.file("args.txt"));
    }
    EXPECT_FALSE(TUtils::ShellExecEx(program, "", "runas", 1));
    EXPECT_FALSE(TUtils::ShellExecEx(program, "", "explore", 1));
    EXPECT_FALSE(TUtils::ShellExecEx(dir.file("yok.sh"), "", "open", 1));
    EXPECT_FALSE(TUtils::ShellExecEx(dir.file("yok.txt"), "", "print", 1));
}

TEST(HelperQoSystem, PrintGoesToTheSpooler_FakeSpooler)
{
    TempDir dir;
    QDir().mkpath(dir.file("bin"));
    writeArgumentRecorder(dir.file("bin/lp"), dir.file("lp.txt"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.file("bin")) + ":" + path);
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    writeBytes(dir.file("rapor.txt"), "rapor");
    EXPECT_TRUE(TUtils::ShellExecEx(dir.file("rapor.txt"), "", "Print", 0));
    EXPECT_EQ(readBytes(dir.file("lp.txt")), QFile::encodeName(dir.file("rapor.txt")) + "\n");
}

TEST(HelperQoSystem, WaitServesTheThreadsEventsOnlyWhenItWaits)
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    TUtils::Wait(0);
    TUtils::Wait(-3);
    EXPECT_FALSE(fired);
    TUtils::Wait(1);
    EXPECT_TRUE(fired);
}

TEST(HelperQoSystem, ZipUnpackExtractsTheMaskedEntriesAndRefusesArchivesThatLeaveTheFolder)
{
    TempDir dir;
    const QString zip = dir.file("a.zip");
    ASSERT_TRUE(makeZipWithPythonScript(zip, "  z.writestr('veri/Not.TXT', 'not')\n"
                                             "  z.writestr('veri/ayar.ini', 'yeni')\n"
                                             "  z.writestr('program.bin', 'ikili')\n"));
    // A missing archive: false, and the folder is not made.
    EXPECT_FALSE(TUtils::ZipUnpack(dir.file("yok.zip"), dir.file("hic"), ExtrDirNames | ExtrOverWrite, QString()));
    EXPECT_FALSE(QFileInfo::exists(dir.file("hic")));

    ASSERT_TRUE(TUtils::ZipUnpack(zip, dir.file("masked"), ExtrDirNames | ExtrOverWrite, " *.txt, *.INI "));
    EXPECT_EQ(filesBelow(dir.file("masked")), QStringList({"veri", "veri/Not.TXT", "veri/ayar.ini"}));

    // Without folder names everything lands in the folder; without overwriting an existing file stays.
    QDir().mkpath(dir.file("flat"));
    writeBytes(dir.file("flat/ayar.ini"), "eski");
    ASSERT_TRUE(TUtils::ZipUnpack(zip, dir.file("flat"), {}, QString()));
    EXPECT_EQ(filesBelow(dir.file("flat")), QStringList({"Not.TXT", "ayar.ini", "program.bin"}));
    EXPECT_EQ(readBytes(dir.file("flat/ayar.ini")), QByteArray("eski"));
    ASSERT_TRUE(TUtils::ZipUnpack(zip, dir.file("flat"), ExtrOverWrite, "ayar.ini"));
    EXPECT_EQ(readBytes(dir.file("flat/ayar.ini")), QByteArray("yeni"));

    struct Bad {
        const char* what;
        const char* script;
    };
    const Bad bad[] = {
        {"a name leaving the folder", "  z.writestr('iyi.txt', 'iyi')\n  z.writestr('../disari.txt', 'x')\n"},
        {"a symbolic link", "  z.writestr('iyi.txt', 'iyi')\n"
                            "  i = zipfile.ZipInfo('bag')\n  i.create_system = 3\n  i.external_attr = 0o120777 << 16\n"
                            "  z.writestr(i, '/etc/passwd')\n"},
        {"an absolute name", "  z.writestr('iyi.txt', 'iyi')\n  z.writestr('/tmp/mutlak.txt', 'x')\n"},
    };
    for (const Bad& b : bad) {
        TempDir work;
        ASSERT_TRUE(makeZipWithPythonScript(work.file("kotu.zip"), QString::fromLatin1(b.script))) << b.what;
        EXPECT_FALSE(TUtils::ZipUnpack(work.file("kotu.zip"), work.file("hedef/ic"), ExtrDirNames | ExtrOverWrite, QString()))
            << b.what;
        EXPECT_EQ(filesBelow(work.path()), QStringList({"kotu.zip"})) << b.what;
    }

    // Links already standing in the folder, to a folder and to a file outside it, are never written through.
    {
        TempDir work;
        QDir().mkpath(work.file("disari"));
        QDir().mkpath(work.file("hedef"));
        writeBytes(work.file("disari/kurban.bin"), "asil");
        ASSERT_TRUE(QFile::link(work.file("disari"), work.file("hedef/veri")));
        ASSERT_TRUE(QFile::link(work.file("disari/kurban.bin"), work.file("hedef/program.bin")));
        EXPECT_FALSE(TUtils::ZipUnpack(zip, work.file("hedef"), ExtrDirNames | ExtrOverWrite, "*.txt"));
        EXPECT_FALSE(TUtils::ZipUnpack(zip, work.file("hedef"), ExtrDirNames | ExtrOverWrite, "program.bin"));
        EXPECT_EQ(filesBelow(work.file("disari")), QStringList({"kurban.bin"}));
        EXPECT_EQ(readBytes(work.file("disari/kurban.bin")), QByteArray("asil"));
    }

    // An encrypted entry: ZipUnpack gives no password.
    writeBytes(dir.file("gizli.txt"), "gizli");
    archive::ZipWriter writer;
    writer.setPassword("parola");
    writer.addFile(dir.file("gizli.txt"));
    ASSERT_TRUE(writer.write(dir.file("sifreli.zip")));
    EXPECT_FALSE(TUtils::ZipUnpack(dir.file("sifreli.zip"), dir.file("sifreli"), ExtrDirNames | ExtrOverWrite, QString()));
    EXPECT_TRUE(filesBelow(dir.file("sifreli")).filter("gizli.txt").isEmpty());
}
