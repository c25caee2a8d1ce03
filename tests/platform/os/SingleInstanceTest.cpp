// The single-instance lock and the restart hand-over, with real child processes.

#include "SingleInstance.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString uniqueLockName()
{
    return QStringLiteral("qotest_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

QString writeProgramScript(const testing_support::TempDir& dir, const QString& child, const QStringList& args)
{
    return testing_support::writeChildScript(dir.file("program.sh"), child, args, dir.file("argc.txt"));
}

// Writes text into file at once (through a temporary name, so a reader never sees half of it).
void writeResult(const QString& file, const QByteArray& text)
{
    testing_support::writeBytes(file + ".tmp", text);
    QFile::rename(file + ".tmp", file);
}

} // namespace

// Holds the lock args[0], says so on standard output and keeps it until standard input closes.
QO_TEST_CHILD(holdLock)
{
    os::SingleInstanceLock lock(args.value(0));
    if (!lock.tryLock())
        return 2;
    std::puts("locked");
    std::fflush(stdout);
    char buffer[16];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

// The start-up of a program instance: acquires the lock args[0] by the start-up rule and writes what
// happened into args[1]: "<restarted> <acquired> <hint still in environment>".
QO_TEST_CHILD(startInstance)
{
    const bool restarted = os::restartedInstance();
    os::SingleInstanceLock lock(args.value(0));
    const bool acquired = os::acquireSingleInstance(lock, 10000);
    const bool hintLeft = qEnvironmentVariableIsSet(os::kRestartHintVariable);
    writeResult(args.value(1), QByteArray::number(restarted) + ' ' + QByteArray::number(acquired) + ' ' + QByteArray::number(hintLeft));
    return 0;
}

// A running program that restarts itself: holds the lock args[0], starts args[1] as its new instance and
// ends at once without releasing anything by hand.
QO_TEST_CHILD(restartSelf)
{
    os::SingleInstanceLock lock(args.value(0));
    if (!lock.tryLock())
        return 2;
    if (!os::startRestartedInstance(args.value(1)))
        return 3;
    QThread::msleep(300); // the new instance is up and waiting meanwhile
    std::fflush(nullptr);
    ::_exit(0);
}

TEST(SingleInstanceLock, OnlyOneHolderAtATimeAndTheFileIsPrivate)
{
    const QString name = uniqueLockName();
    os::SingleInstanceLock first(name);
    os::SingleInstanceLock second(name);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()); // holding it already
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.lock(200));
    EXPECT_EQ(testing_support::fileMode(first.fileName()), 0600);
    EXPECT_TRUE(first.fileName().startsWith(os::lockFolder()));
    first.unlock();
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(first.tryLock());
}

TEST(SingleInstanceLock, NamesCannotLeaveTheLockFolder)
{
    os::SingleInstanceLock lock(QStringLiteral("../x/y z"));
    EXPECT_EQ(lock.fileName(), os::lockFolder() + QStringLiteral(".._x_y_z.lock"));
}

// Without a runtime folder of the user's own (none, or a shared one such as /tmp) the lock goes into "qo-<uid>" in
// the temporary folder, where any account could have made that folder first: such a folder is refused, named in
// errorText(), at once and without a file put into it.
TEST(SingleInstanceLock, WithoutARuntimeFolderOfItsOwnTheLockFolderIsAPrivateOneOfTheUsers)
{
    ASSERT_EQ(::geteuid(), 0u) << "a folder is given to another account";
    testing_support::TempDir dir;
    const QString shared = dir.file(QStringLiteral("ortak"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    const testing_support::ScopedEnv temporary("TMPDIR", QFile::encodeName(shared));
    const QString folder = shared + QStringLiteral("/qo-") + QString::number(::getuid());
    const QString name = uniqueLockName();
    {
        os::SingleInstanceLock lock(name);
        EXPECT_EQ(lock.fileName(), folder + u'/' + name + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.tryLock()) << qPrintable(lock.errorText());
        EXPECT_EQ(lock.errorText(), QString());
        EXPECT_EQ(testing_support::fileMode(folder), 0700);
    }
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    os::SingleInstanceLock lock(name);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(lock.lock(10000));
    EXPECT_LT(clock.elapsed(), 2000) << "it waited for a lock it can never take";
    EXPECT_TRUE(lock.errorText().startsWith(QStringLiteral("Program kilit klasörü ") + folder + u' '))
        << qPrintable(lock.errorText());
    EXPECT_TRUE(lock.errorText().contains(QStringLiteral("nobody kullanıcısının"))) << qPrintable(lock.errorText());
    EXPECT_FALSE(QFile::exists(lock.fileName()));
}

TEST(SingleInstanceLock, AnotherProcessHoldsItUntilItEnds)
{
    const QString name = uniqueLockName();
    QProcess holder;
    holder.start(testing_support::childProgram(), testing_support::childArguments("holdLock", {name}));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));

    os::SingleInstanceLock lock(name);
    EXPECT_FALSE(lock.tryLock());
    holder.closeWriteChannel(); // the holder ends
    EXPECT_TRUE(lock.lock(10000));
    EXPECT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitCode(), 0);
}

TEST(RestartHandOver, ASecondInstanceGivesUpButARestartedOneWaits)
{
    testing_support::TempDir dir;
    const QString name = uniqueLockName();
    os::SingleInstanceLock held(name);
    ASSERT_TRUE(held.tryLock());

    // An ordinary second start gives up at once.
    QProcess second;
    second.start(testing_support::childProgram(), testing_support::childArguments("startInstance", {name, dir.file("second.txt")}));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(testing_support::readBytes(dir.file("second.txt")), QByteArray("0 0 0"));

    // A restarted instance waits while the lock is held and runs once it is free.
    const QString program = writeProgramScript(dir, "startInstance", {name, dir.file("restarted.txt")});
    ASSERT_TRUE(os::startRestartedInstance(program));
    ASSERT_TRUE(testing_support::waitForFile(dir.file("argc.txt")));
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(dir.file("restarted.txt")));
    held.unlock();
    ASSERT_TRUE(testing_support::waitForFile(dir.file("restarted.txt")));
    EXPECT_EQ(testing_support::readBytes(dir.file("restarted.txt")), QByteArray("1 1 0"));
    EXPECT_EQ(testing_support::readBytes(dir.file("argc.txt")).trimmed(), QByteArray("0"));
}

TEST(RestartHandOver, TheNewInstanceGetsTheLockWhenTheOldOneEnds)
{
    testing_support::TempDir dir;
    const QString name = uniqueLockName();
    const QString program = writeProgramScript(dir, "startInstance", {name, dir.file("restarted.txt")});
    QProcess old;
    old.start(testing_support::childProgram(), testing_support::childArguments("restartSelf", {name, program}));
    ASSERT_TRUE(old.waitForFinished(60000));
    EXPECT_EQ(old.exitCode(), 0);
    ASSERT_TRUE(testing_support::waitForFile(dir.file("restarted.txt")));
    // The old process's lock went with it: nothing it started kept the lock file open.
    EXPECT_EQ(testing_support::readBytes(dir.file("restarted.txt")), QByteArray("1 1 0"));
}
