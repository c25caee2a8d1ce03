#include "HelperQo.h"
#include "HelperQoCipher.h"
#include "SysUtils.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {
const QByteArray kFilesBom = "\xEF\xBB\xBF";
}

TEST(HelperQoFiles, StrToFileCreatesTheFoldersAndWritesBomAndCrLf)
{
    TempDir dir;
    const QString file = dir.file("a/b/c/not.txt");
    TUtils::StrToFile(file, QString::fromUtf8("satır 1\nsatır 2"), false);
    EXPECT_EQ(readBytes(file), kFilesBom + QByteArray("sat\xC4\xB1r 1\r\nsat\xC4\xB1r 2\r\n"));
    EXPECT_EQ(TUtils::FileToStr(file, false), QString::fromUtf8("satır 1\r\nsatır 2\r\n"));
}

TEST(HelperQoFiles, CipheredFilesDifferOnDiskAndReadBackEqual)
{
    TempDir dir;
    const QString plain = dir.file("plain.txt"), ciphered = dir.file("x/ciphered.txt");
    const QString text = QString::fromUtf8("gizli=değer\r\nikinci satır\r\n");
    TUtils::StrToFile(plain, text, false);
    TUtils::StrToFile(ciphered, text, true);
    const QByteArray onDisk = readBytes(ciphered);
    EXPECT_EQ(onDisk.size(), readBytes(plain).size());
    EXPECT_NE(onDisk, readBytes(plain));
    EXPECT_FALSE(onDisk.contains("gizli"));
    EXPECT_EQ(TUtils::FileToStr(ciphered, true), text);
    EXPECT_NE(TUtils::FileToStr(ciphered, false), text);

    // The bytes on disk are the plain file's bytes shifted by key 3.
    QByteArray expected = readBytes(plain);
    qo::vigenere(expected, qo::stringsCipherKey(), true);
    EXPECT_EQ(onDisk, expected);
}

// Writes about 12 KB to args[0] on a disk that takes no file past 4 KB, through args[1]: "plain" or
// "ciphered" (TUtils::StrToFile) or "save" (TStringsCipher::Save of the loaded file). Exit 0 when the
// write reported its failure (raised, or Save gave false), 1 when it claimed success.
QO_TEST_CHILD(writeTextOnAFullDisk)
{
    testing_support::limitFileSize(4096);
    const QString file = args.value(0), how = args.value(1);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("satır %1\r\n").arg(i);
    if (how == "save") {
        TStringsCipher list(file, true);
        list.SetText(text);
        return list.Save(true) ? 1 : 0;
    }
    try {
        TUtils::StrToFile(file, text, how == "ciphered");
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(HelperQoFiles, WritesThatFailLeaveTheOldFileWhole)
{
    for (const char* how : {"plain", "ciphered", "save"}) {
        SCOPED_TRACE(how);
        TempDir dir;
        const QString file = dir.file("not.txt");
        writeBytes(file, "old content\r\n");
        QProcess child;
        child.start(testing_support::childProgram(), testing_support::childArguments("writeTextOnAFullDisk", {file, how}));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << "the write did not report its failure";
        EXPECT_EQ(readBytes(file), QByteArray("old content\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"not.txt"});
    }
}

// Ciphered files hide something: they are private to their owner; a plain file keeps its mode.
TEST(HelperQoFiles, CipheredFilesArePrivateAndPlainOnesKeepTheirMode)
{
    TempDir dir;
    const QString plain = dir.file("plain.txt"), ciphered = dir.file("ciphered.txt");
    writeBytes(plain, "old");
    writeBytes(ciphered, "old");
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QFile::setPermissions(ciphered, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TUtils::StrToFile(plain, "a=1", false);
    TUtils::StrToFile(ciphered, "a=1", true);
    TUtils::StrToFile(dir.file("new.txt"), "a=1", true);
    EXPECT_EQ(testing_support::fileMode(plain), 0640);
    EXPECT_EQ(testing_support::fileMode(ciphered), 0600);
    EXPECT_EQ(testing_support::fileMode(dir.file("new.txt")), 0600);
    EXPECT_EQ(TUtils::FileToStr(ciphered, true), QString("a=1\r\n"));
}

TEST(HelperQoFiles, FileToStrOfAMissingFileIsEmpty)
{
    TempDir dir;
    EXPECT_EQ(TUtils::FileToStr(dir.file("yok.txt"), false), QString());
    EXPECT_EQ(TUtils::FileToStr(dir.file("yok.txt"), true), QString());
}

TEST(HelperQoFiles, NextFileNameAppendsTheTimeStampAndACounter)
{
    TempDir dir;
    const QString file = dir.file("rapor.txt");
    EXPECT_EQ(TUtils::NextFileName(file, "yyyymmdd"), file); // free: unchanged
    writeBytes(file, "x");
    const QString before = FormatDateTime("yyyymmdd", Now());
    const QString next = TUtils::NextFileName(file, "'_'yyyymmdd");
    const QString after = FormatDateTime("yyyymmdd", Now());
    EXPECT_TRUE(next == dir.file("rapor_" + before + "1.txt") || next == dir.file("rapor_" + after + "1.txt")) << next.toStdString();
    writeBytes(next, "y");
    EXPECT_TRUE(TUtils::NextFileName(file, "'_'yyyymmdd").endsWith("2.txt"));
}

TEST(HelperQoFiles, IsFileInUseMeansAnotherHolderLocksIt)
{
    TempDir dir;
    const QString file = dir.file("kilit.fdb");
    EXPECT_FALSE(TUtils::IsFileInUse(file)); // missing
    writeBytes(file, "data");
    EXPECT_FALSE(TUtils::IsFileInUse(file));

    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(TUtils::IsFileInUse(file)); // open but not locked
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_TRUE(TUtils::IsFileInUse(file));
    ::close(fd);
    EXPECT_FALSE(TUtils::IsFileInUse(file));
    EXPECT_FALSE(TUtils::IsFileInUse(dir.path())); // a folder is no file
}

TEST(HelperQoFiles, EncodeBase64BreaksLinesAfter76Characters)
{
    QByteArray data(120, 'a');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(50); // read from the start whatever the position
    const QString text = TUtils::EncodeBase64(buffer);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(lines.join("").toLatin1()), data);

    QByteArray exact(57, 'b'); // exactly one line: no trailing break
    QBuffer one(&exact);
    one.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TUtils::EncodeBase64(one).contains("\r\n"));
}
