// The local Firebird server against a private Firebird 3 server on loopback: its folder, waiting for it to
// start, copying UDF files into it (questions answered through the dialog seam, the service commands
// recorded), and the client library's generation.

#include "FirebirdServer.h"
#include "GeneralTestSupport.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

#include "QoGenelU.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class GenelFirebirdServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isRunning())
            GTEST_FAIL() << server.errorText().toStdString();
        g.FirebirdServiceHost = server.host();
        // Recording commands in place of the system's service control.
        g.FirebirdStopCommand = {"/bin/sh", "-c", "echo stop >> " + dir.file("commands")};
        g.FirebirdStartCommand = {"/bin/sh", "-c", "echo start >> " + dir.file("commands")};
        testing_support::writeBytes(dir.file("udf.so"), "new library");
        testing_support::writeBytes(dir.file("second.so"), "second");
    }
    QString target(const QString& name) const { return server.root() + "UDF/" + name; }
    QString commands() const { return QString::fromUtf8(testing_support::readBytes(dir.file("commands"))); }

    testing_support::FirebirdServer server;
    testing_support::TempDir dir;
    TQoGenelCmp g;
};

} // namespace

TEST_F(GenelFirebirdServer, ThePathIsTheServersRoot)
{
    EXPECT_EQ(g.GetFirebirdPath(server.sysdbaPassword()), server.root());
    try {
        g.GetFirebirdPath("wrong");
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("Your user name and password are not defined")) << e.Message().toStdString();
    }
}

TEST_F(GenelFirebirdServer, UdfFilesAreCopiedAskingOnlyToReplaceADifferentOne)
{
    {
        ScopedDialogSeam seam(qo::IDYES);
        g.FirebirdUDFKopyala({dir.file("udf.so"), dir.file("second.so")}, server.sysdbaPassword());
        EXPECT_TRUE(seam.requests.isEmpty());
    }
    EXPECT_EQ(testing_support::readBytes(target("udf.so")), "new library");
    EXPECT_EQ(testing_support::readBytes(target("second.so")), "second");
    EXPECT_EQ(commands(), QString());

    {
        ScopedDialogSeam seam(qo::IDYES); // identical content: nothing to do
        g.FirebirdUDFKopyala({dir.file("udf.so")}, server.sysdbaPassword());
        EXPECT_TRUE(seam.requests.isEmpty());
    }
    EXPECT_EQ(commands(), QString());

    testing_support::writeBytes(target("udf.so"), "old library");
    {
        ScopedDialogSeam seam(qo::IDNO);
        EXPECT_THROW(g.FirebirdUDFKopyala({dir.file("udf.so")}, server.sysdbaPassword()), EAbort);
        ASSERT_EQ(seam.requests.size(), 1);
        EXPECT_TRUE(seam.requests[0].Text.endsWith("Devam etmek istiyor musunuz?"));
    }
    EXPECT_EQ(testing_support::readBytes(target("udf.so")), "old library");
    EXPECT_EQ(commands(), QString());

    {
        ScopedDialogSeam seam(qo::IDYES);
        g.FirebirdUDFKopyala({dir.file("udf.so")}, server.sysdbaPassword());
        EXPECT_EQ(seam.requests.size(), 1);
    }
    EXPECT_EQ(testing_support::readBytes(target("udf.so")), "new library");
    EXPECT_EQ(commands(), "stop\nstart\n");
}

TEST_F(GenelFirebirdServer, ACopyThatDoesNotTakeEffectIsReportedAndAborts)
{
    QFile::remove(target("udf.so"));
    ASSERT_TRUE(QDir().mkpath(target("udf.so"))); // a folder in the way: the copy fails
    // The report opens the target folder with the desktop's opener: a recording stand-in on PATH.
    ASSERT_TRUE(QDir().mkpath(dir.file("bin")));
    const QString opened = dir.file("opened.txt");
    testing_support::writeBytes(dir.file("bin/xdg-open"),
                                "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + QFile::encodeName(opened) + ".part' && mv '" +
                                    QFile::encodeName(opened) + ".part' '" + QFile::encodeName(opened) + "'\n");
    QFile::setPermissions(dir.file("bin/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnv path("PATH", QFile::encodeName(dir.file("bin")) + ":" + qgetenv("PATH"));
    ScopedDialogSeam seam(qo::IDYES);
    EXPECT_THROW(g.FirebirdUDFKopyala({dir.file("udf.so")}, server.sysdbaPassword()), EAbort);
    ASSERT_EQ(seam.requests.size(), 2); // the question, then the report
    const QString report = seam.requests[1].Text;
    EXPECT_TRUE(report.contains("\"udf.so\" dosyası kopyalanamadı")) << report.toStdString();
    EXPECT_TRUE(report.contains("Hedef Klasör : " + server.root() + "UDF"));
    EXPECT_EQ(commands(), "stop\nstart\n");
    ASSERT_TRUE(testing_support::waitForFile(opened));
    EXPECT_EQ(testing_support::readBytes(opened), QFile::encodeName(server.root() + "UDF") + "\n");
}

TEST(GenelFirebirdWait, WaitingTriesUntilTheServerListens)
{
    testing_support::FirebirdServer server(false);
    ASSERT_TRUE(server.errorText().isEmpty()) << server.errorText().toStdString();
    TQoGenelCmp g;
    g.FirebirdServiceHost = server.host();

    EXPECT_FALSE(g.WaitForFirebird(server.sysdbaPassword(), 0, 200, true));
    EXPECT_FALSE(g.WaitForFirebird(server.sysdbaPassword(), 3, 200, false));
    try {
        g.WaitForFirebird(server.sysdbaPassword(), 3, 200, true);
        ADD_FAILURE() << "no error without a server";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().toLower().contains("unable to complete network request")) << e.Message().toStdString();
    }

    bool started = false;
    QTimer::singleShot(1000, [&] { started = server.start(); });
    EXPECT_TRUE(g.WaitForFirebird(server.sysdbaPassword(), 20, 200, true));
    EXPECT_TRUE(started) << server.errorText().toStdString();
    EXPECT_FALSE(g.WaitForFirebird("wrong", 20, 200, false)); // not a starting server: no retry
}

TEST(GenelFirebirdClient, TheLinkedClientIsSupported)
{
    ScopedDialogSeam seam;
    TQoGenelCmp g;
    EXPECT_TRUE(g.FirebirdSurumKontrol());
    EXPECT_TRUE(seam.requests.isEmpty());

    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("lib.so.version"), "3.0.11.33703\n");
    EXPECT_EQ(TQoGenelCmp::GetFileProductVersion(dir.file("lib.so")), "3.0.11.33703");
}
