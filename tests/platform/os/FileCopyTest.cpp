// Copying a file into place: the bytes, the times and the permission bits arrive whole, or nothing changes.

#include "FileCopy.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Nothing but the expected names in the folder: no temporary copy left behind.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(FileCopy, CopiesBytesWriteTimeAndModeAndReplacesAnExistingFile)
{
    TempDir dir;
    const QString source = dir.file("kaynak.bin"), target = dir.file("hedef/kaynak.bin");
    QByteArray bytes(5 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    writeBytes(source, bytes);
    ::chmod(QFile::encodeName(source).constData(), 0640);
    const timespec times[2] = {{1000000000, 0}, {1200000000, 123456789}};
    ::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0);
    QDir().mkpath(dir.file("hedef"));

    os::FileCopyResult r = os::copyFile(source, target);
    EXPECT_EQ(r.outcome, os::FileCopyResult::Copied);
    EXPECT_FALSE(r.replacedExisting);
    EXPECT_EQ(readBytes(target), bytes);
    EXPECT_EQ(fileMode(target), 0640);
    struct stat st {};
    ::stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);

    writeBytes(source, "yeni");
    r = os::copyFile(source, target);
    EXPECT_EQ(r.outcome, os::FileCopyResult::Copied);
    EXPECT_TRUE(r.replacedExisting);
    EXPECT_EQ(readBytes(target), "yeni");
    EXPECT_EQ(entries(dir.file("hedef")), QStringList{"kaynak.bin"});

    // A symlink gives the file it points to.
    ::symlink("kaynak.bin", QFile::encodeName(dir.file("bag")).constData());
    EXPECT_EQ(os::copyFile(dir.file("bag"), dir.file("hedef/bag")).outcome, os::FileCopyResult::Copied);
    EXPECT_FALSE(QFileInfo(dir.file("hedef/bag")).isSymLink());
    EXPECT_EQ(readBytes(dir.file("hedef/bag")), "yeni");
}

TEST(FileCopy, AFailureLeavesTheDestinationAsItWasAndNoTemporaryFile)
{
    TempDir dir;
    const QString source = dir.file("kaynak.txt");
    writeBytes(source, "içerik");
    QDir().mkpath(dir.file("hedef/klasor.txt"));
    ::mkfifo(QFile::encodeName(dir.file("boru")).constData(), 0600);

    const os::FileCopyResult toFolder = os::copyFile(source, dir.file("hedef/klasor.txt"));
    EXPECT_EQ(toFolder.outcome, os::FileCopyResult::Failed);
    EXPECT_FALSE(toFolder.errorText.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.file("hedef/klasor.txt")).isDir());

    EXPECT_EQ(os::copyFile(dir.file("boru"), dir.file("hedef/boru")).outcome, os::FileCopyResult::Failed);
    EXPECT_EQ(os::copyFile(dir.file("yok"), dir.file("hedef/yok")).outcome, os::FileCopyResult::SourceMissing);
    EXPECT_EQ(os::copyFile(source, dir.file("klasor-yok/kaynak.txt")).outcome, os::FileCopyResult::Failed);
    EXPECT_EQ(entries(dir.file("hedef")), QStringList{"klasor.txt"});
}

QO_TEST_CHILD(copyOntoAFullDisk)
{
    limitFileSize(4096); // writes beyond fail as on a full disk
    for (const QString& target : args.mid(1)) {
        const os::FileCopyResult r = os::copyFile(args.at(0), target);
        if (r.outcome != os::FileCopyResult::Failed || r.errorText.isEmpty() || r.systemError != EFBIG)
            return 1;
    }
    return 0;
}

TEST(FileCopy, ACopyThatRunsOutOfSpaceKeepsThePreviousFileAndLeavesNoNewOne)
{
    TempDir dir;
    writeBytes(dir.file("buyuk"), QByteArray(100000, 'b'));
    writeBytes(dir.file("hedef"), "önceki");
    QProcess child;
    child.start(childProgram(),
                childArguments("copyOntoAFullDisk", {dir.file("buyuk"), dir.file("hedef"), dir.file("yeni")}));
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(readBytes(dir.file("hedef")), "önceki");
    EXPECT_EQ(entries(dir.path()), QStringList({"buyuk", "hedef"}));
}
