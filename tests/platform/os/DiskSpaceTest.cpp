// Free space by path: measured on the mount of the nearest existing ancestor.

#include "DiskSpace.h"
#include "TestSupport.h"

#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr qint64 kTolerance = 64ll * 1024 * 1024; // other processes write between the two readings

qint64 availableOn(const QString& existingFolder)
{
    QStorageInfo storage(existingFolder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace

TEST(DiskSpace, PathsThatDoNotExistAreMeasuredOnTheirNearestExistingAncestor)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("file.txt"), "x");
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-target/of/a/link"), dir.file("dangling")));
    const qint64 expected = availableOn(dir.path());
    ASSERT_GT(expected, 0);

    const QStringList paths = {
        dir.path(),                               // the folder itself
        dir.file("missing"),                      // one level missing
        dir.file("missing/deeper/still/"),        // several levels, trailing separator
        dir.file("file.txt/sub/target"),          // a file stands where a folder should be
        dir.file("dangling/sub"),                 // a symlink that leads nowhere
        dir.file("a/../missing/./x"),             // not cleaned
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_NEAR(double(os::freeBytes(path)), double(expected), double(kTolerance));
    }
}

TEST(DiskSpace, AMissingPathUnderAnotherMountIsMeasuredOnThatMount)
{
    // /dev/shm is a memory file system of its own on every Linux machine (the C library keeps shared memory
    // there).
    const QString other = QStringLiteral("/dev/shm");
    struct stat shm {}, tmp {};
    testing_support::TempDir dir;
    ASSERT_EQ(::stat("/dev/shm", &shm), 0) << "no /dev/shm";
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &tmp), 0);
    ASSERT_NE(shm.st_dev, tmp.st_dev) << "/dev/shm is not a file system of its own";
    // Two mounts with the same free space could not tell the mounts apart: a ballast file on /dev/shm makes
    // them differ.
    QTemporaryDir ballastDir(other + QStringLiteral("/qo-test-XXXXXX"));
    ASSERT_TRUE(ballastDir.isValid());
    if (std::abs(availableOn(dir.path()) - availableOn(other)) <= 2 * kTolerance) {
        QFile ballast(ballastDir.filePath(QStringLiteral("ballast")));
        ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
        ASSERT_EQ(::posix_fallocate(ballast.handle(), 0, 6 * kTolerance), 0);
    }
    const qint64 expected = availableOn(other);
    ASSERT_GT(expected, 0);
    ASSERT_GT(std::abs(availableOn(dir.path()) - expected), kTolerance);
    EXPECT_NEAR(double(os::freeBytes(other + QStringLiteral("/qo-missing/backup/run"))), double(expected),
                double(kTolerance));
}

TEST(DiskSpace, AnEmptyPathMeasuresNothing)
{
    EXPECT_EQ(os::freeBytes(QString()), -1);
}
