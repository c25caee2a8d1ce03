// The process runner with real children of the test binary: exit codes, standard channels, the wait's event
// dispatching, and that a time-out or an end reaches the child's whole process group.

#include "ProcessRunner.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

using os::ProcessRunner;
using testing_support::TempDir;

namespace {

// Starts child (which writes its grandchild's process id into a file) and returns the grandchild's id once
// the file is there; 0 when it never came.
qint64 startWithGrandchild(ProcessRunner& runner, const TempDir& dir, const QString& child = "withGrandchild")
{
    const QString file = dir.file("pid");
    if (!runner.start(testing_support::childProgram(), testing_support::childArguments(child, {file})) ||
        !testing_support::waitForFile(file))
        return 0;
    return testing_support::readBytes(file).toLongLong();
}

// Writes the process id of a started grandchild into file (through a temporary name).
void writePid(const QString& file, qint64 pid)
{
    testing_support::writeBytes(file + ".tmp", QByteArray::number(pid));
    QFile::rename(file + ".tmp", file);
}

} // namespace

// Copies standard input to standard output, writes "err:" + args[0] to standard error, exits with args[1].
QO_TEST_CHILD(echoInput)
{
    QFile in, out;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    out.write(in.readAll());
    out.flush();
    std::fputs(("err:" + args.value(0).toStdString()).c_str(), stderr);
    return args.value(1).toInt();
}

// Writes its working folder and the variables named in args to standard output, one per line, with a line
// to standard error between them.
QO_TEST_CHILD(showPlace)
{
    std::fputs((QDir::currentPath() + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
    std::fputs("err\n", stderr);
    std::fflush(stderr);
    for (const QString& name : args)
        std::fputs((name + "=" + qEnvironmentVariable(name.toLocal8Bit().constData(), "<none>") + "\n").toUtf8().constData(),
                   stdout);
    return 0;
}

QO_TEST_CHILD(sleepLong)
{
    QThread::sleep(60);
    return 0;
}

// Starts sleepLong as a plain child (same process group), writes its id into args[0], then sleeps.
QO_TEST_CHILD(withGrandchild)
{
    QProcess grandchild;
    grandchild.start(testing_support::childProgram(), testing_support::childArguments("sleepLong"));
    if (!grandchild.waitForStarted())
        return 3;
    writePid(args.value(0), grandchild.processId());
    QThread::sleep(60);
    return 0;
}

// Starts sleepLong through a runner with endWithParent (a group of its own), writes its id into args[0],
// then sleeps: the grandchild is out of reach of this child's group.
QO_TEST_CHILD(withRunnerGrandchild)
{
    ProcessRunner runner;
    ProcessRunner::Options options;
    options.endWithParent = true;
    if (!runner.start(testing_support::childProgram(), testing_support::childArguments("sleepLong"), options))
        return 3;
    writePid(args.value(0), runner.processId());
    QThread::sleep(60);
    return 0;
}

// Writes its arguments after the first, one per line, into args[0].
QO_TEST_CHILD(recordArguments)
{
    testing_support::writeBytes(args.value(0), args.mid(1).join('\n').toUtf8());
    return 0;
}

TEST(ProcessRunner, AStandInScriptPassesItsOwnArgumentsOnToItsChild)
{
    TempDir dir;
    const QString program = testing_support::writeArgumentPassingChildScript(dir.file("program"), "recordArguments", {dir.file("args")});
    ProcessRunner runner;
    ASSERT_TRUE(runner.start(program, {"iki kelime", "'tırnak' $HOME", ""}));
    EXPECT_EQ(runner.wait(15000), ProcessRunner::Outcome::Finished);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(dir.file("args"))), "iki kelime\n'tırnak' $HOME\n");
}

TEST(ProcessRunner, PassesArgumentsAndInputAndReturnsOutputAndExitCode)
{
    const QByteArray input = QByteArray(300000, 'x') + "\nson"; // larger than a pipe holds
    ProcessRunner runner;
    ProcessRunner::Options options;
    options.standardInput = input;
    ASSERT_TRUE(runner.start(testing_support::childProgram(),
                             testing_support::childArguments("echoInput", {"iki kelime 'tırnak'", "7"}), options))
        << runner.errorString().toStdString();
    EXPECT_TRUE(runner.running());
    EXPECT_GT(runner.processId(), 0);
    EXPECT_EQ(runner.wait(15000), ProcessRunner::Outcome::Finished);
    EXPECT_EQ(runner.exitCode(), 7);
    EXPECT_EQ(runner.standardOutput(), input);
    EXPECT_EQ(runner.standardError(), QString("err:iki kelime 'tırnak'").toUtf8());
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.processId(), 0);
    runner.end(); // a collected child is out of reach: nothing happens
    EXPECT_EQ(runner.wait(), ProcessRunner::Outcome::Finished);
}

TEST(ProcessRunner, WithoutInputTheChildReadsAnEmptyStreamAndOutputArrivesInPieces)
{
    ProcessRunner runner;
    QByteArray pieces;
    int rounds = 0;
    runner.OnStandardOutput = [&](const QByteArray& chunk) { pieces += chunk; };
    runner.OnWaitRound = [&] { ++rounds; };
    ASSERT_TRUE(runner.start(testing_support::childProgram(), testing_support::childArguments("echoInput", {"a", "0"})));
    EXPECT_EQ(runner.wait(15000), ProcessRunner::Outcome::Finished);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(runner.standardOutput(), "");
    EXPECT_EQ(pieces, "");
    EXPECT_EQ(runner.standardError(), "err:a");
    EXPECT_GT(rounds, 0);
}

TEST(ProcessRunner, AProgramThatCannotRunIsNotStarted)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("not-executable"), "#!/bin/sh\nexit 0\n");
    const struct {
        QString program;
        const char* reason;
    } cases[] = {
        {dir.file("missing"), "No such file"},
        {dir.file("not-executable"), "Permission denied"},
        {dir.path(), "Permission denied"},
    };
    for (const auto& c : cases) {
        ProcessRunner runner;
        EXPECT_FALSE(runner.start(c.program, {})) << c.program.toStdString();
        EXPECT_TRUE(runner.errorString().contains(c.reason)) << runner.errorString().toStdString();
        EXPECT_TRUE(runner.errorString().startsWith(c.program));
        EXPECT_FALSE(runner.running());
        EXPECT_EQ(runner.wait(), ProcessRunner::Outcome::NotStarted);
        EXPECT_EQ(runner.exitCode(), -1);
    }
}

TEST(ProcessRunner, RunsInTheGivenFolderWithAddedVariablesAndCanMergeItsChannels)
{
    TempDir dir;
    qputenv("QO_RUNNER_INHERITED", "eski");
    ProcessRunner::Options options;
    options.workingDirectory = dir.path();
    options.environment = {"QO_RUNNER_INHERITED=yeni değer", "QO_RUNNER_ADDED=a=b"};
    options.mergeChannels = true;
    ProcessRunner runner;
    ASSERT_TRUE(runner.start(testing_support::childProgram(),
                             testing_support::childArguments("showPlace", {"QO_RUNNER_INHERITED", "QO_RUNNER_ADDED", "HOME"}),
                             options))
        << runner.errorString().toStdString();
    EXPECT_EQ(runner.wait(15000), ProcessRunner::Outcome::Finished);
    EXPECT_EQ(QString::fromUtf8(runner.standardOutput()),
              QDir(dir.path()).canonicalPath() + "\nerr\nQO_RUNNER_INHERITED=yeni değer\nQO_RUNNER_ADDED=a=b\nHOME=" +
                  qEnvironmentVariable("HOME", "<none>") + "\n");
    EXPECT_EQ(runner.standardError(), "");
    EXPECT_EQ(qgetenv("QO_RUNNER_INHERITED"), "eski"); // the caller's own environment is untouched
    qunsetenv("QO_RUNNER_INHERITED");

    ProcessRunner elsewhere;
    ProcessRunner::Options missing;
    missing.workingDirectory = dir.file("yok");
    EXPECT_FALSE(elsewhere.start(testing_support::childProgram(), testing_support::childArguments("showPlace", {}), missing));
    EXPECT_TRUE(elsewhere.errorString().contains("No such file")) << elsewhere.errorString().toStdString();
}

TEST(ProcessRunner, StandardOutputCanGoOnAFileWhileTheErrorsAreCaptured)
{
    TempDir dir;
    const QString file = dir.file("cikti.txt");
    testing_support::writeBytes(file, "önce\n");
    ProcessRunner::Options options;
    options.workingDirectory = dir.path();
    options.mergeChannels = true;
    options.standardOutputFile = file;
    ProcessRunner runner;
    ASSERT_TRUE(runner.start(testing_support::childProgram(), testing_support::childArguments("showPlace", {"HOME"}), options))
        << runner.errorString().toStdString();
    EXPECT_EQ(runner.wait(15000), ProcessRunner::Outcome::Finished);
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(file)),
              "önce\n" + QDir(dir.path()).canonicalPath() + "\nHOME=" + qEnvironmentVariable("HOME", "<none>") + "\n")
        << "appended after what the file held";
    EXPECT_EQ(runner.standardOutput(), "err\n");

    ProcessRunner nowhere;
    options.standardOutputFile = dir.file("yok/cikti.txt");
    EXPECT_FALSE(nowhere.start(testing_support::childProgram(), testing_support::childArguments("showPlace", {}), options));
    EXPECT_TRUE(nowhere.errorString().startsWith(options.standardOutputFile + ": ")) << nowhere.errorString().toStdString();
}

TEST(ProcessRunner, AProgramNameIsNeverLookedUpOnThePath)
{
    ProcessRunner runner;
    EXPECT_FALSE(runner.start(QStringLiteral("sh"), {"-c", "exit 0"})); // /bin/sh exists, ./sh does not
    EXPECT_TRUE(runner.errorString().contains("No such file"));
}

TEST(ProcessRunner, ATimeOutEndsTheChildAndItsGrandchild)
{
    TempDir dir;
    ProcessRunner runner;
    const qint64 grandchild = startWithGrandchild(runner, dir);
    ASSERT_GT(grandchild, 0);
    const qint64 child = runner.processId();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runner.wait(200), ProcessRunner::Outcome::TimedOut);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(runner.exitCode(), -1);
    EXPECT_TRUE(testing_support::processEnded(child));
    EXPECT_TRUE(testing_support::processEnded(grandchild));
}

TEST(ProcessRunner, AnEndFromAnotherThreadEndsTheWholeGroupWhileTheOwnerWaits)
{
    TempDir dir;
    ProcessRunner runner;
    const qint64 grandchild = startWithGrandchild(runner, dir);
    ASSERT_GT(grandchild, 0);
    std::atomic<bool> waiting{false};
    runner.OnWaitRound = [&] { waiting = true; };
    std::thread ender([&] {
        while (!waiting)
            QThread::msleep(5);
        runner.end();
    });
    EXPECT_EQ(runner.wait(20000), ProcessRunner::Outcome::Ended);
    ender.join();
    EXPECT_EQ(runner.exitCode(), -1);
    EXPECT_TRUE(testing_support::processEnded(grandchild));
}

TEST(ProcessRunner, AChildStartedWithEndWithParentDiesWithItsParent)
{
    TempDir dir;
    ProcessRunner runner;
    const qint64 grandchild = startWithGrandchild(runner, dir, "withRunnerGrandchild");
    ASSERT_GT(grandchild, 0);
    EXPECT_NE(::getpgid(pid_t(grandchild)), ::getpgid(pid_t(runner.processId()))); // out of the group's reach
    runner.end();
    EXPECT_EQ(runner.wait(), ProcessRunner::Outcome::Ended);
    EXPECT_TRUE(testing_support::processEnded(grandchild));
}

TEST(ProcessRunner, DestroyingTheRunnerEndsARunningChild)
{
    TempDir dir;
    qint64 grandchild = 0;
    {
        ProcessRunner runner;
        grandchild = startWithGrandchild(runner, dir);
        ASSERT_GT(grandchild, 0);
    }
    EXPECT_TRUE(testing_support::processEnded(grandchild));
}

TEST(ProcessRunner, TheWaitServesTheWaitingThreadsOwnEvents)
{
    for (bool useQThread : {true, false}) {
        const bool served = testing_support::workerServesPostedEventDuring(useQThread, [](const std::function<bool()>& handled) {
            ProcessRunner runner;
            if (!runner.start(testing_support::childProgram(), testing_support::childArguments("sleepLong")))
                return;
            runner.OnWaitRound = [&] {
                if (handled())
                    runner.end();
            };
            runner.wait(10000);
        });
        EXPECT_TRUE(served) << "QThread: " << useQThread;
    }
}

TEST(ProcessRunner, WithDiscardedOutputWhatTheChildLeavesRunningWritesOnAfterTheWait)
{
    // The child leaves a process behind that writes to both channels after the child ended, then marks a file;
    // captured channels are closed after the wait, and that write would end it.
    for (const bool discard : {true, false}) {
        SCOPED_TRACE(discard);
        TempDir dir;
        const QString marker = dir.file("written");
        ProcessRunner runner;
        ProcessRunner::Options options;
        options.discardOutput = discard;
        ASSERT_TRUE(runner.start("/bin/sh", {"-c", "(sleep 0.5; echo out; echo err >&2; echo done > \"$0\") &", marker}, options));
        EXPECT_EQ(runner.wait(20000), ProcessRunner::Outcome::Finished);
        EXPECT_EQ(runner.exitCode(), 0);
        EXPECT_EQ(testing_support::waitForFile(marker, 5000), discard);
        EXPECT_TRUE(runner.standardOutput().isEmpty());
    }
}

TEST(ProcessRunner, WaitForLeavesAChildRunningAndReleaseLetsItGoOnAndBeCollected)
{
    TempDir dir;
    // A child that ends within the time is collected as by wait().
    {
        ProcessRunner quick;
        ASSERT_TRUE(quick.start("/bin/sh", {"-c", "exit 3"}));
        EXPECT_TRUE(quick.waitFor(20000));
        EXPECT_EQ(quick.outcome(), ProcessRunner::Outcome::Finished);
        EXPECT_EQ(quick.exitCode(), 3);
    }
    // One that still runs stays running; released, it outlives the runner and is collected when it ends.
    const QString marker = dir.file("ended");
    qint64 pid = 0;
    {
        ProcessRunner runner;
        ASSERT_TRUE(runner.start("/bin/sh", {"-c", "sleep 1; echo done > \"$0\"", marker}));
        pid = runner.processId();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(runner.waitFor(100));
        EXPECT_LT(clock.elapsed(), 900);
        EXPECT_TRUE(runner.running());
        runner.release();
        EXPECT_FALSE(runner.running());
        EXPECT_EQ(runner.processId(), 0);
        runner.end(); // a released child is out of the runner's reach
    }
    EXPECT_TRUE(testing_support::waitForFile(marker, 10000)) << "the released child was ended";
    QElapsedTimer clock;
    clock.start();
    while (::kill(pid_t(pid), 0) == 0 && clock.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the released child was never collected";
}
