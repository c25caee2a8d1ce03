// The zip reader on archives made by 7-Zip and by Python's zipfile (for the names no tool writes): listing,
// masks, folder names, overwrite, passwords, damaged entries, and names or links that would leave the folder.

#include "TestSupport.h"
#include "ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using archive::ZipExtractOptions;
using archive::ZipReader;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Runs Python's zipfile: script gets the archive's path as sys.argv[1].
bool makeZipWithPython(const QString& archive, const QString& body)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', "
                                                  "zipfile.ZIP_DEFLATED) as z:\n") + body,
             archive});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

// Every file and folder below root, relative to it, sorted.
QStringList treeOf(const QString& root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

TEST(ZipReader, ListsAndExtractsWhatTheMasksSelect)
{
    TempDir dir;
    const QString zip = dir.file("a.zip");
    ASSERT_TRUE(makeZipWithPython(zip, "  z.writestr('veri/Not.TXT', 'not')\n"
                                       "  z.writestr('veri/ayar.ini', '[A]\\nB=1\\n')\n"
                                       "  z.writestr('veri/alt/', '')\n"
                                       "  z.writestr('program.bin', bytes(range(256)) * 40)\n"));
    ZipReader reader;
    ASSERT_TRUE(reader.open(zip)) << reader.errorText().toStdString();
    ASSERT_EQ(reader.entries().size(), 4);
    EXPECT_EQ(reader.entries()[0].name, QStringLiteral("veri/Not.TXT"));
    EXPECT_TRUE(reader.entries()[2].isFolder);
    EXPECT_EQ(reader.entries()[3].size, 256 * 40);

    ZipExtractOptions masks;
    masks.masks = {QStringLiteral("*.txt"), QStringLiteral("*.ini")};
    ASSERT_TRUE(reader.extract(dir.file("secili"), masks)) << reader.errorText().toStdString();
    EXPECT_EQ(treeOf(dir.file("secili")),
              QStringList({"veri", "veri/Not.TXT", "veri/ayar.ini"}));
    EXPECT_EQ(readBytes(dir.file("secili/veri/ayar.ini")), QByteArray("[A]\nB=1\n"));

    ASSERT_TRUE(reader.extract(dir.file("hepsi")));
    EXPECT_EQ(treeOf(dir.file("hepsi")),
              QStringList({"program.bin", "veri", "veri/Not.TXT", "veri/alt", "veri/ayar.ini"}));
    EXPECT_EQ(readBytes(dir.file("hepsi/program.bin")).size(), 256 * 40);

    // Without folder names every file lands in the folder itself; without overwrite an existing file stays.
    QDir().mkpath(dir.file("duz"));
    writeBytes(dir.file("duz/ayar.ini"), "kalsin");
    ZipExtractOptions flat;
    flat.useFolderNames = false;
    flat.overwrite = false;
    ASSERT_TRUE(reader.extract(dir.file("duz"), flat));
    EXPECT_EQ(treeOf(dir.file("duz")), QStringList({"Not.TXT", "ayar.ini", "program.bin"}));
    EXPECT_EQ(readBytes(dir.file("duz/ayar.ini")), QByteArray("kalsin"));
}

TEST(ZipReader, NewFilesKeepTheirEntrysPermissionBitsButNeverSetIdBitsAndStayUnderTheUmask)
{
    TempDir dir;
    const QString zip = dir.file("izinler.zip");
    // Entries made on Unix with a mode, and one made elsewhere (no Unix mode).
    const auto unixEntry = [](const char* Name, const char* Mode) {
        return QStringLiteral("  i = zipfile.ZipInfo('%1')\n  i.create_system = 3\n"
                              "  i.external_attr = %2 << 16\n  z.writestr(i, 'x')\n")
            .arg(QLatin1String(Name), QLatin1String(Mode));
    };
    ASSERT_TRUE(makeZipWithPython(zip, unixEntry("program", "0o100755") + unixEntry("gizli", "0o100600") +
                                           unixEntry("setuid", "0o104755") + unixEntry("herkes", "0o100777") +
                                           "  i = zipfile.ZipInfo('windows')\n  i.create_system = 0\n"
                                           "  z.writestr(i, 'x')\n"));
    const mode_t mask = ::umask(022);
    ZipReader reader;
    ASSERT_TRUE(reader.open(zip)) << reader.errorText().toStdString();
    const bool extracted = reader.extract(dir.file("hedef"));
    ::umask(mask);
    ASSERT_TRUE(extracted) << reader.errorText().toStdString();
    const auto modeOf = [&](const char* Name) {
        struct stat st {};
        return ::stat(QFile::encodeName(dir.file(QStringLiteral("hedef/") + QLatin1String(Name))).constData(), &st) == 0
                   ? int(st.st_mode & 07777)
                   : -1;
    };
    EXPECT_EQ(modeOf("program"), 0755);
    EXPECT_EQ(modeOf("gizli"), 0600);
    EXPECT_EQ(modeOf("setuid"), 0755) << "never a set-id bit";
    EXPECT_EQ(modeOf("herkes"), 0755) << "under the umask";
    EXPECT_EQ(modeOf("windows"), 0644) << "the default of new files";
}

TEST(ZipReader, NamesAndLinksLeavingTheFolderExtractNothing)
{
    struct Case {
        const char* label;
        const char* entries; // Python lines adding the refused entry after a good one
    };
    const Case cases[] = {
        {"parent", "  z.writestr('../disari.txt', 'x')\n"},
        {"nested parent", "  z.writestr('a/../../disari.txt', 'x')\n"},
        {"backslash parent", "  z.writestr('a\\\\..\\\\..\\\\disari.txt', 'x')\n"},
        {"absolute", "  z.writestr('/tmp/disari.txt', 'x')\n"},
        {"drive", "  z.writestr('C:/disari.txt', 'x')\n"},
        {"symbolic link", "  i = zipfile.ZipInfo('baglanti')\n  i.create_system = 3\n"
                          "  i.external_attr = 0o120777 << 16\n  z.writestr(i, '/etc')\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = dir.file(QStringLiteral("kotu.zip"));
        QFile::remove(zip);
        ASSERT_TRUE(makeZipWithPython(zip, QStringLiteral("  z.writestr('iyi.txt', 'iyi')\n") + c.entries));
        ZipReader reader;
        ASSERT_TRUE(reader.open(zip));
        EXPECT_FALSE(reader.extract(dir.file("hedef/ic")));
        EXPECT_FALSE(reader.errorText().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.file("hedef/ic/iyi.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.file("hedef/disari.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.file("disari.txt")));
    }
    EXPECT_TRUE(archive::isSafeEntryName(QStringLiteral("a/..b/c..txt")));
    EXPECT_FALSE(archive::isSafeEntryName(QString()));
}

TEST(ZipReader, MissingDamagedAndEncryptedArchivesFail)
{
    TempDir dir;
    ZipReader reader;
    EXPECT_FALSE(reader.open(dir.file("yok.zip")));
    EXPECT_FALSE(reader.errorText().isEmpty());
    EXPECT_FALSE(reader.extract(dir.file("hedef")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("hedef")));

    writeBytes(dir.file("bos.zip"), "not a zip at all");
    EXPECT_FALSE(reader.open(dir.file("bos.zip")));

    // A changed byte in the stored data fails its entry's check.
    const QString zip = dir.file("bozuk.zip");
    ASSERT_TRUE(makeZipWithPython(zip, "  z.writestr(zipfile.ZipInfo('veri.txt'), b'A' * 1000, zipfile.ZIP_STORED)\n"));
    QByteArray bytes = readBytes(zip);
    const qsizetype at = bytes.indexOf(QByteArray(1000, 'A'));
    ASSERT_GT(at, 0);
    bytes[at + 500] = 'B';
    writeBytes(zip, bytes);
    ASSERT_TRUE(reader.open(zip));
    EXPECT_FALSE(reader.extract(dir.file("bozuk")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("bozuk/veri.txt"))); // never a half file

    // An encrypted entry needs its password.
    writeBytes(dir.file("gizli.txt"), "gizli veri");
    QProcess sevenZip;
    sevenZip.setWorkingDirectory(dir.path());
    sevenZip.start(QStringLiteral("7zz"), {"a", "-tzip", "-pparola", "sifreli.zip", "gizli.txt"});
    ASSERT_TRUE(sevenZip.waitForFinished(20000) && sevenZip.exitCode() == 0);
    ASSERT_TRUE(reader.open(dir.file("sifreli.zip")));
    ASSERT_EQ(reader.entries().size(), 1);
    EXPECT_TRUE(reader.entries()[0].encrypted);
    EXPECT_FALSE(reader.extract(dir.file("acik")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("acik/gizli.txt")));
    ZipExtractOptions withPassword;
    withPassword.password = QStringLiteral("parola");
    ASSERT_TRUE(reader.extract(dir.file("acik"), withPassword)) << reader.errorText().toStdString();
    EXPECT_EQ(readBytes(dir.file("acik/gizli.txt")), QByteArray("gizli veri"));
}

TEST(ZipReader, SymbolicLinksAlreadyInTheTargetFolderAreNeverFollowed)
{
    struct Case {
        const char* label;
        const char* link;    // in the target folder
        const char* pointsTo; // below the outside folder
        const char* entries; // Python lines
        bool overwrite;
        bool folderNames;
    };
    const Case cases[] = {
        {"a folder link on an entry's path", "veri", "", "  z.writestr('veri/yeni.txt', 'yeni')\n", true, true},
        {"a folder link deeper on the path", "a/b", "", "  z.writestr('a/b/c/yeni.txt', 'yeni')\n", true, true},
        {"a folder entry through a folder link", "veri", "", "  z.writestr('veri/alt/', '')\n", true, true},
        {"a file link on the entry's name", "ayar.ini", "kurban.txt", "  z.writestr('ayar.ini', 'yeni')\n", true, true},
        {"a file link kept without overwriting", "ayar.ini", "kurban.txt", "  z.writestr('ayar.ini', 'yeni')\n", false,
         true},
        {"a file link on the flat name", "ayar.ini", "kurban.txt", "  z.writestr('alt/ayar.ini', 'yeni')\n", true,
         false},
        {"a dangling link", "yeni.txt", "olmayan.txt", "  z.writestr('yeni.txt', 'yeni')\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const QString outside = dir.file("disari");
        QDir().mkpath(outside);
        writeBytes(outside + "/kurban.txt", "asil");
        const QString link = dir.file("hedef/") + c.link;
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(outside + "/" + c.pointsTo, link));
        const QString zip = dir.file("a.zip");
        ASSERT_TRUE(makeZipWithPython(zip, c.entries));

        ZipReader reader;
        ASSERT_TRUE(reader.open(zip));
        ZipExtractOptions options;
        options.overwrite = c.overwrite;
        options.useFolderNames = c.folderNames;
        EXPECT_FALSE(reader.extract(dir.file("hedef"), options));
        EXPECT_TRUE(reader.errorText().contains("symbolic link")) << reader.errorText().toStdString();
        EXPECT_EQ(treeOf(outside), QStringList{"kurban.txt"});
        EXPECT_EQ(readBytes(outside + "/kurban.txt"), QByteArray("asil"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }

    // The same archives land in a folder of real files and folders, replacing a file whole and keeping its
    // permissions; nothing is left beside it.
    TempDir dir;
    QDir().mkpath(dir.file("hedef/veri"));
    writeBytes(dir.file("hedef/ayar.ini"), "eski");
    QFile::setPermissions(dir.file("hedef/ayar.ini"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(makeZipWithPython(dir.file("a.zip"), "  z.writestr('veri/yeni.txt', 'yeni')\n"
                                                     "  z.writestr('ayar.ini', 'yeni ayar')\n"));
    ZipReader reader;
    ASSERT_TRUE(reader.open(dir.file("a.zip")));
    ASSERT_TRUE(reader.extract(dir.file("hedef"))) << reader.errorText().toStdString();
    EXPECT_EQ(treeOf(dir.file("hedef")), QStringList({"ayar.ini", "veri", "veri/yeni.txt"}));
    EXPECT_EQ(readBytes(dir.file("hedef/ayar.ini")), QByteArray("yeni ayar"));
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(dir.file("hedef/ayar.ini")) & others, QFileDevice::Permissions());
}
