#include "GeneralTestSupport.h"
#include "QoGenelU.h"

#include "Classes.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

QString uniqueName(const char* prefix)
{
    return QString("%1_%2_%3").arg(prefix).arg(getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
}

QEvent::Type probeEventType()
{
    static const int type = QEvent::registerEventType();
    return QEvent::Type(type);
}

// Records whether and on which thread the probe event was handled.
class EventProbe : public QObject {
public:
    bool handled = false;
    Qt::HANDLE thread = nullptr;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != probeEventType())
            return QObject::event(e);
        handled = true;
        thread = QThread::currentThreadId();
        return true;
    }
};

} // namespace

TEST(QoGenelShell, CalisanProgramSayCountsProcessesByExecutableName)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    const QString name = uniqueName("qoSleep"); // longer than the 15 characters the kernel keeps as comm
    const QString program = dir.file(name);
    ASSERT_TRUE(QFile::copy("/usr/bin/sleep", program));
    QProcess sleepers[2];
    for (QProcess& p : sleepers) {
        p.start(program, {"60"});
        ASSERT_TRUE(p.waitForStarted());
    }
    EXPECT_EQ(g.CalisanProgramSay(name), 2);
    EXPECT_EQ(g.CalisanProgramSay(name.toUpper()), 2);
    EXPECT_EQ(g.CalisanProgramSay(name + ".exe"), 2);
    EXPECT_EQ(g.CalisanProgramSay(name.toLower() + ".EXE"), 2);
    EXPECT_EQ(g.CalisanProgramSay(name.left(name.size() - 1)), 0);
    EXPECT_EQ(g.CalisanProgramSay(""), 0);
    for (QProcess& p : sleepers) {
        p.kill();
        p.waitForFinished();
    }
    EXPECT_EQ(g.CalisanProgramSay(name), 0);
}

TEST(QoGenelShell, CalisanProgramSayCountsAScriptUnderItsOwnName)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    const QString name = uniqueName("qoScript") + ".sh";
    writeScript(dir.file(name), "read line\n");
    QProcess script;
    script.start(dir.file(name));
    ASSERT_TRUE(script.waitForStarted());
    // The start is reported once the interpreter's image replaced the child's, a moment before the kernel
    // records the new program's arguments (the script's name among them): on a loaded machine a count taken
    // in that moment still sees none.
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return g.CalisanProgramSay(name) == 1; }, 10000))
        << g.CalisanProgramSay(name);
    script.closeWriteChannel();
    EXPECT_TRUE(script.waitForFinished());
    EXPECT_EQ(g.CalisanProgramSay(name), 0);
}

TEST(QoGenelShell, QoDelayOnAWorkerServesTheWorkersOwnEvents)
{
    TQoGenelCmp g;
    for (bool useQThread : {true, false})
        EXPECT_TRUE(testing_support::workerServesPostedEventDuring(useQThread, [&](const auto&) { g.QoDelay(500); }))
            << "QThread: " << useQThread;
}

TEST(QoGenelShell, QoDelayServesTheUserInterfaceAndANegativeWaitReturnsAtOnce)
{
    TQoGenelCmp g;
    EventProbe probe;
    QCoreApplication::postEvent(&probe, new QEvent(probeEventType()));
    g.QoDelay(-1);
    EXPECT_FALSE(probe.handled);
    QElapsedTimer clock;
    clock.start();
    g.QoDelay(500);
    EXPECT_TRUE(probe.handled);
    EXPECT_EQ(probe.thread, QThread::currentThreadId());
    EXPECT_GE(clock.elapsed(), 500);
}

TEST(QoGenelShell, ShellExecStartsProgramsWithSplitParametersAndRefusesMissingFiles)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    EXPECT_FALSE(g.ShellExec(dir.file("yok.exe"), ""));
    EXPECT_FALSE(g.ShellExec("", ""));
    EXPECT_FALSE(g.ShellExec("qo-no-such-program-here", ""));

    writeRecorder(dir.file("run.sh"), dir.file("args.txt"));
    EXPECT_TRUE(g.ShellExec(dir.file("run.sh"), "\"iki kelime\" tek"));
    EXPECT_EQ(takeFile(dir.file("args.txt")), QByteArray("iki kelime\ntek\n"));

    // A program found on PATH by its name.
    EXPECT_TRUE(g.ShellExec("touch", "\"" + dir.file("touched") + "\""));
    EXPECT_TRUE(testing_support::waitForFile(dir.file("touched")));
}

TEST(QoGenelShell, DocumentsAddressesAndHelpGoToTheDesktopOpener_FakeOpener)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    QDir().mkpath(dir.file("bin"));
    const QString out = dir.file("opened.txt");
    writeRecorder(dir.file("bin/xdg-open"), out);
    ScopedEnv path("PATH", QFile::encodeName(dir.file("bin")) + ":" + qgetenv("PATH"));

    const QString document = dir.file("rapor.html");
    testing_support::writeBytes(document, "<html></html>");
    EXPECT_TRUE(g.ShellExec(document, ""));
    EXPECT_EQ(takeFile(out), QFile::encodeName(document) + "\n");

    g.WebTo("https://example.org/a b");
    EXPECT_EQ(takeFile(out), QByteArray("https://example.org/a b\n"));
    g.MailTo("destek@example.org");
    EXPECT_EQ(takeFile(out), QByteArray("mailto:destek@example.org\n"));

    const QString help = dir.file("yardim.chm");
    testing_support::writeBytes(help, "ITSF");
    TStringList topics{"TAnaF=ana.htm", "QDialog=kayit/yedek.htm"};
    QDialog listed;
    EXPECT_TRUE(g.RunCHMFile(help, &listed, &topics));
    EXPECT_EQ(takeFile(out), QFile::encodeName(help) + "::/kayit/yedek.htm\n");
    QWidget unlisted;
    EXPECT_TRUE(g.RunCHMFile(help, &unlisted, &topics));
    EXPECT_EQ(takeFile(out), QFile::encodeName(help) + "\n");
    EXPECT_TRUE(g.RunCHMFile(help, nullptr, nullptr));
    EXPECT_EQ(takeFile(out), QFile::encodeName(help) + "\n");
    EXPECT_FALSE(g.RunCHMFile(dir.file("yok.chm"), nullptr, nullptr));
}

TEST(QoGenelShell, SpoolFileHandsTheFileToLp_FakeLp)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    QDir().mkpath(dir.file("bin"));
    const QString out = dir.file("lp.txt");
    writeRecorder(dir.file("bin/lp"), out, "${FAKE_LP_EXIT:-0}");
    ScopedEnv path("PATH", QFile::encodeName(dir.file("bin")) + ":" + qgetenv("PATH"));
    const QString document = dir.file("belge.txt");
    testing_support::writeBytes(document, "yazdır");

    EXPECT_EQ(g.SpoolFile(document, "Ofis Yazıcısı"), 0);
    EXPECT_EQ(takeFile(out), "-dOfis Yazıcısı\n" + QFile::encodeName(document) + "\n");
    EXPECT_EQ(g.SpoolFile(document, ""), 0);
    EXPECT_EQ(takeFile(out), QFile::encodeName(document) + "\n");
    {
        ScopedEnv refuse("FAKE_LP_EXIT", "1");
        EXPECT_EQ(g.SpoolFile(document, "yok"), 1);
    }
    EXPECT_EQ(g.SpoolFile(dir.file("missing.txt"), ""), ENOENT);
}

TEST(QoGenelShell, SpoolFileReportsAPrinterThatDoesNotExist)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("belge.txt"), "yazdır");
    EXPECT_NE(g.SpoolFile(dir.file("belge.txt"), uniqueName("qoNoSuchPrinter")), 0);
}

TEST(QoGenelShell, RemoteSessionsAreSeenFromTheEnvironment)
{
    ScopedEnv sshConnection("SSH_CONNECTION", QByteArray());
    ScopedEnv sshClient("SSH_CLIENT", QByteArray());
    struct Case {
        const char* display;
        bool remote;
    };
    const Case cases[] = {{":0", false}, {"unix:0", false}, {"", false}, {"10.0.0.5:0.0", true}, {"localhost:10.0", true}};
    for (const Case& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        EXPECT_EQ(TQoGenelCmp::IsRemoteSession(), c.remote) << c.display;
    }
    ScopedEnv ssh("SSH_CONNECTION", "10.0.0.9 50000 10.0.0.1 22");
    EXPECT_TRUE(TQoGenelCmp::IsRemoteSession());
    TQoGenelCmp g;
    EXPECT_EQ(g.GetTerServExeCount(), 0);
}
