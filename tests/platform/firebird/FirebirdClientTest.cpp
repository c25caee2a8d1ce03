// Process-wide behaviour of the client library: the private lock folder and an orderly end on SIGTERM.

#include "FirebirdClient.h"
#include "FirebirdTestBase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>

using testing_support::FirebirdConnection;

namespace {

QProcessEnvironment environmentWithoutLock()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    return env;
}

// Waits until the child prints a line containing text (or ends); returns everything it printed.
QByteArray waitForOutput(QProcess& child, const QByteArray& text)
{
    QByteArray out;
    while (!out.contains(text) && child.state() == QProcess::Running && child.waitForReadyRead(20000))
        out += child.readAllStandardOutput();
    return out;
}

} // namespace

// Holds an attachment with committed and pending work and runs the event loop until told to end;
// then closes its connection itself (rolling back the pending work), shuts the client down and says so.
QO_TEST_CHILD(holdAttachment)
{
    auto c = std::make_unique<FirebirdConnection>(args.value(0));
    c->exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    c->transaction->CommitRetaining();
    c->exec(QStringLiteral("INSERT INTO T VALUES (2)"));
    std::puts("ready");
    std::fflush(stdout);
    const int rc = QCoreApplication::exec();
    c->transaction->Rollback();
    const bool wasConnected = c->database->Connected();
    c->database->Close();
    c.reset();
    db::shutdownFirebirdClient();
    std::printf("closed in order %d %s\n", rc, wasConnected ? "by the program" : "by the engine");
    std::fflush(stdout);
    return 0;
}

// Sends the signal to a child holding an attachment with pending work; the child must close its
// connection itself and end normally, leaving the committed row and no lock on the file.
static void expectSignalEndsTheChildInOrder(const QString& path, int signalNumber)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("holdAttachment", {path}));
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out = waitForOutput(child, "ready");
    ASSERT_TRUE(out.contains("ready")) << out.constData() << child.readAllStandardError().constData();

    ::kill(pid_t(child.processId()), signalNumber);
    ASSERT_TRUE(child.waitForFinished(20000)) << "the child ignored the signal";
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(out.contains("closed in order 0 by the program"))
        << out.constData() << child.readAllStandardError().constData();

    FirebirdConnection after(path);
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT LIST(ID) FROM T")).toString(), "1");
}

// Several copies of these tests must pass when run at once: the client library's own signal handling
// swallowed a signal now and then under load, and a detach after an interrupted call could spin.
TEST_F(FirebirdTest, SigtermEndsAProgramHoldingAnAttachmentInOrder)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)")});
    conn.reset();
    expectSignalEndsTheChildInOrder(path, SIGTERM);
}

TEST_F(FirebirdTest, SigintEndsAProgramHoldingAnAttachmentInOrder)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)")});
    conn.reset();
    expectSignalEndsTheChildInOrder(path, SIGINT);
}

// Holds an attachment in a program that never returns to its event loop.
QO_TEST_CHILD(holdAttachmentBusy)
{
    FirebirdConnection c(args.value(0));
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST_F(FirebirdTest, ASecondSignalEndsAProgramThatDoesNotEndAtOnce)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)")});
    conn.reset();
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("holdAttachmentBusy", {path}));
    ASSERT_TRUE(child.waitForStarted());
    const QByteArray out = waitForOutput(child, "ready");
    ASSERT_TRUE(out.contains("ready")) << out.constData() << child.readAllStandardError().constData();

    ::kill(pid_t(child.processId()), SIGTERM);
    EXPECT_FALSE(child.waitForFinished(300)) << "the first signal only asks the program to end";
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 128 + SIGTERM);
}

// Opens a database with FIREBIRD_LOCK unset and reports the folder the program chose.
QO_TEST_CHILD(lockFolder)
{
    testing_support::createFirebirdDatabase(args.value(0));
    FirebirdConnection c(args.value(0));
    std::printf("lock=%s\n", qgetenv("FIREBIRD_LOCK").constData());
    return 0;
}

TEST(FirebirdClient, LockFolderIsPrivateToTheUser)
{
    testing_support::TempDir dir;
    const QString runtime = dir.file("runtime");
    // A runtime folder as the system makes it: private (with wider modes Qt makes one of its own in /tmp).
    ASSERT_TRUE(QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess child;
    QProcessEnvironment env = environmentWithoutLock();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    child.setProcessEnvironment(env);
    child.start(testing_support::childProgram(), testing_support::childArguments("lockFolder", {dir.file("l.fdb")}));
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    EXPECT_TRUE(out.contains("lock=" + QFile::encodeName(runtime) + "/firebird")) << out.constData();
    EXPECT_EQ(testing_support::fileMode(runtime + "/firebird"), 0700);

    // A folder that others can enter is made private before use.
    QProcess again;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime + "/firebird").constData(), 0777), 0);
    again.setProcessEnvironment(env);
    again.start(testing_support::childProgram(), testing_support::childArguments("lockFolder", {dir.file("m.fdb")}));
    ASSERT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().constData();
    EXPECT_EQ(testing_support::fileMode(runtime + "/firebird"), 0700);
}
