// TNextCloudAPI against a real rclone WebDAV server on loopback (plain and TLS with the test CA), the quota
// against the scripted PROPFIND stand-in (no server that runs here reports quota), and a listing reply that
// is no XML from a scripted responder.

#include "ApacheWebDavServer.h"
#include "D_Genel.h"
#include "DebugCapture.h"
#include "LoopbackServer.h"
#include "NextCloudAPI.h"
#include "QoStorage.h"
#include "QuotaPropfindStandIn.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "WebDavTestServer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using testing_support::ApacheWebDavServer;
using testing_support::QuotaPropfindStandIn;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::TestCa;
using testing_support::WebDavTestServer;
using testing_support::writeBytes;

namespace {

const QString kNextCloudUser = QStringLiteral("yedek kullanıcı");
const QString kNextCloudPassword = QStringLiteral("Gizli Şifre:ğüı 1");

const TestCa& nextCloudTestCa()
{
    static const TestCa ca;
    return ca;
}

QByteArray nextCloudRandomBytes(qsizetype Size, quint32 Seed)
{
    QList<quint32> words((Size + 3) / 4);
    QRandomGenerator(Seed).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), Size);
}

// A client configured for Address.
std::unique_ptr<TNextCloudAPI> clientFor(const QString& Address, const QString& Password = kNextCloudPassword)
{
    auto api = std::make_unique<TNextCloudAPI>();
    api->SetUserName(kNextCloudUser);
    api->SetPassword(Password);
    api->SetServer(Address);
    api->setConfig();
    return api;
}

#define ASSERT_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

} // namespace

namespace {

// The whole life of a backup on a server at Address whose served folder is Root: folders made one by one,
// the upload with its work events, the listing, the download and the deletes.
void roundTrip(const QString& Address, const std::function<QString(const QString&)>& Root)
{
    TempDir local;
    const QByteArray data = nextCloudRandomBytes(256 * 1024 + 3, 5);
    writeBytes(local.file(QStringLiteral("x y%.zip")), data);
    const auto api = clientFor(Address);

    ASSERT_TRUE(api->getUrlControl()) << Address.toStdString();
    EXPECT_FALSE(api->getDirExists(QStringLiteral("Yedek_Şirket")));
    const QStringList folders = TD_Genel::GetWebDavFolderPath(QStringLiteral("Yedek_Şirket/2026_12_14_13_56"));
    EXPECT_EQ(folders, QStringList({QStringLiteral("Yedek_Şirket"), QStringLiteral("Yedek_Şirket\\2026_12_14_13_56")}));
    for (const QString& folder : folders)
        ASSERT_TRUE(api->createFolder(folder)) << api->LastError.toStdString();
    EXPECT_TRUE(api->getDirExists(QStringLiteral("Yedek_Şirket\\2026_12_14_13_56")));

    QList<qint64> begins, progress;
    int ends = 0;
    api->WorkBeginEvt = [&](QObject*, TWorkMode Mode, qint64 Max) { begins << (Mode == wmWrite ? Max : -1); };
    api->WorkEvt = [&](QObject*, TWorkMode, qint64 Count) { progress << Count; };
    api->WorkEndEvt = [&](QObject*, TWorkMode) { ++ends; };
    ASSERT_TRUE(api->uploadFile(local.file(QStringLiteral("x y%.zip")), QStringLiteral("Yedek_Şirket\\2026_12_14_13_56\\")))
        << api->LastError.toStdString();
    EXPECT_EQ(readBytes(Root(QStringLiteral("Yedek_Şirket/2026_12_14_13_56/x y%.zip"))), data);
    EXPECT_EQ(begins, QList<qint64>{data.size()});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), data.size());
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_LT(progress[i - 1], progress[i]) << "only a changed count is reported";
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(api->LastError.isEmpty());

    // The listing leaves out the folder itself and decodes the names.
    api->getFileList(QStringLiteral("Yedek_Şirket"));
    ASSERT_EQ(api->FileDB.size(), 1);
    const TFileInfo stampFolder = api->FileDB.first();
    EXPECT_EQ(stampFolder.FileName, QStringLiteral("2026_12_14_13_56"));
    EXPECT_TRUE(stampFolder.IsFolder);
    EXPECT_TRUE(stampFolder.FilePath.contains(QStringLiteral("%C5%9E"), Qt::CaseInsensitive))
        << stampFolder.FilePath.toStdString();
    api->getFileList(QStringLiteral("Yedek_Şirket/2026_12_14_13_56/"));
    ASSERT_EQ(api->FileDB.size(), 1);
    const TFileInfo file = api->FileDB.first();
    EXPECT_EQ(file.FileName, QStringLiteral("x y%.zip"));
    EXPECT_FALSE(file.IsFolder);
    EXPECT_EQ(file.FileSize, QString::number(data.size()));
    EXPECT_FALSE(file.FileDate.isEmpty());

    ASSERT_TRUE(api->downloadFile(QStringLiteral("Yedek_Şirket/2026_12_14_13_56/x y%.zip"), local.file(QStringLiteral("geri"))))
        << api->LastError.toStdString();
    EXPECT_EQ(readBytes(local.file(QStringLiteral("geri"))), data);

    ASSERT_TRUE(api->deleteFile(QStringLiteral("Yedek_Şirket/2026_12_14_13_56/x y%.zip"))) << api->LastError.toStdString();
    ASSERT_TRUE(api->deleteFile(QStringLiteral("Yedek_Şirket\\"))) << api->LastError.toStdString();
    EXPECT_TRUE(QDir(Root(QString())).isEmpty());

    // A failure names itself in LastError; the next success empties it.
    EXPECT_FALSE(api->deleteFile(QStringLiteral("yok.zip")));
    EXPECT_TRUE(api->LastError.contains(QStringLiteral("404"))) << api->LastError.toStdString();
    EXPECT_FALSE(api->downloadFile(QStringLiteral("yok.zip"), local.file(QStringLiteral("yok"))));
    EXPECT_FALSE(QFileInfo::exists(local.file(QStringLiteral("yok"))));
    EXPECT_TRUE(api->createFolder(QStringLiteral("yeni")));
    EXPECT_TRUE(api->LastError.isEmpty());
}

} // namespace

TEST(NextCloudAPI, UploadsIntoNewFoldersListsDownloadsAndDeletesOnRclone)
{
    WebDavTestServer server(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(server);
    roundTrip(server.address(), [&](const QString& Path) { return server.root(Path); });
}

TEST(NextCloudAPI, UploadsIntoNewFoldersListsDownloadsAndDeletesOnApache)
{
    ApacheWebDavServer server(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(server);
    roundTrip(server.address(), [&](const QString& Path) { return server.root(Path); });
    if (HasFailure())
        ADD_FAILURE() << server.log().toStdString();
}

TEST(NextCloudAPI, AWrongPasswordFailsTheTestAndEveryRequest)
{
    WebDavTestServer server(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(server);
    TempDir local;
    writeBytes(local.file(QStringLiteral("x.zip")), "x");
    const QString wrong = QStringLiteral("Yanlış");
    const auto api = clientFor(server.address(), wrong);

    api->LastError = QStringLiteral("önceki");
    EXPECT_FALSE(api->getUrlControl());
    EXPECT_EQ(api->LastError, QStringLiteral("önceki")) << "the connection test leaves LastError alone";
    EXPECT_FALSE(api->uploadFile(local.file(QStringLiteral("x.zip")), QString()));
    EXPECT_TRUE(api->LastError.contains(QStringLiteral("401"))) << api->LastError.toStdString();
    EXPECT_FALSE(api->LastError.contains(wrong));
    EXPECT_THROW(api->getFileList(QString()), EWebDavError);
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST(NextCloudAPI, AnEmptyOrSchemelessAddress)
{
    TNextCloudAPI empty;
    empty.setConfig();
    EXPECT_FALSE(empty.getUrlControl());
    TDiskInfo info;
    empty.getDiskSize(info);
    EXPECT_FALSE(empty.LastError.isEmpty());

    WebDavTestServer server(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(server);
    const auto plain = clientFor(QStringLiteral("127.0.0.1:%1/").arg(server.port()));
    EXPECT_TRUE(plain->getUrlControl()) << "an address without a scheme goes as plain http";
}

TEST(NextCloudAPI, TlsNeedsTheCaSettingAndTellsTheDebugChannelWhy)
{
    ASSERT_TRUE(nextCloudTestCa().isValid()) << nextCloudTestCa().errorText().toStdString();
    WebDavTestServer server(kNextCloudUser, kNextCloudPassword, &nextCloudTestCa());
    ASSERT_SERVER(server);
    TempDir dir;
    TD_Genel module;
    const QString address = QStringLiteral("HTTPS://127.0.0.1:%1/").arg(server.port());

    {
        testing_support::CapturedDebugChannel debug(true);
        EXPECT_FALSE(clientFor(address)->getUrlControl());
        EXPECT_TRUE(debug.records.join(u'\n').contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
            << debug.records.join(u'\n').toStdString();
    }
    writeBytes(dir.file(QStringLiteral("ayar.ini")), "[TLS]\r\nCABUNDLE=" + nextCloudTestCa().caFile().toUtf8() + "\r\n");
    module.FsAyar->SetFileName(dir.file(QStringLiteral("ayar.ini")));
    const auto api = clientFor(address);
    EXPECT_TRUE(api->getUrlControl());
    EXPECT_TRUE(api->createFolder(QStringLiteral("güvenli"))) << api->LastError.toStdString();
    EXPECT_TRUE(QFileInfo(server.root(QStringLiteral("güvenli"))).isDir());
}

TEST(NextCloudAPI, QuotaIsAvailablePlusUsedFromTheDavProperties)
{
    struct Case {
        const char* used;
        const char* available;
        qint64 total;
        qint64 usedBytes;
        const char* error;
    } cases[] = {
        {"1000", "9000", 10000, 1000, ""},
        {"5368709120", "5368709120", 10737418240LL, 5368709120LL, ""},
        {"abc", "70", 70, 0, ""},      // not a number: 0
        {"", "70", 70, 0, ""},         // reported in a 404 propstat: 0
        {"100", "-3", 0, 0, "Bilinmiyor."}, // no quota
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.used) + "/" + c.available);
        QuotaPropfindStandIn standIn(kNextCloudUser, kNextCloudPassword, QString::fromLatin1(c.used), QString::fromLatin1(c.available));
        ASSERT_SERVER(standIn);
        const auto api = clientFor(standIn.address());
        TDiskInfo info;
        api->getDiskSize(info);
        EXPECT_EQ(api->LastError, QString::fromLatin1(c.error));
        EXPECT_EQ(info.TotalSize, c.total);
        EXPECT_EQ(info.Used, c.usedBytes);
        ASSERT_EQ(standIn.requests().size(), 1);
        const QJsonObject request = standIn.requests().first();
        EXPECT_EQ(request[QStringLiteral("depth")].toString(), QStringLiteral("0"));
        EXPECT_TRUE(request[QStringLiteral("body")].toString().contains(QStringLiteral("quota-available-bytes")));
    }

    QuotaPropfindStandIn standIn(kNextCloudUser, kNextCloudPassword, QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_SERVER(standIn);
    const auto wrong = clientFor(standIn.address(), QStringLiteral("yanlış"));
    TDiskInfo info;
    wrong->getDiskSize(info);
    EXPECT_TRUE(wrong->LastError.contains(QStringLiteral("401"))) << wrong->LastError.toStdString();
    EXPECT_EQ(info.TotalSize, 0);
}

TEST(NextCloudAPI, ServersWithoutQuotaGiveZeroWithoutAnError)
{
    WebDavTestServer rclone(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(rclone);
    ApacheWebDavServer apache(kNextCloudUser, kNextCloudPassword);
    ASSERT_SERVER(apache);
    for (const QString& address : {rclone.address(), apache.address()}) {
        SCOPED_TRACE(address.toStdString());
        const auto api = clientFor(address);
        TDiskInfo info{1, 1};
        api->getDiskSize(info);
        EXPECT_TRUE(api->LastError.isEmpty()) << api->LastError.toStdString();
        EXPECT_EQ(info.TotalSize, 0);
        EXPECT_EQ(info.Used, 0);
    }
}

TEST(NextCloudAPI, AListingReplyThatIsNoXmlFailsWithTheParsersError)
{
    // A scripted responder that answers every PROPFIND with 207 and a body that is no XML, but says what some
    // servers say to a wrong login.
    TempDir dir;
    const int port = testing_support::freeLoopbackPort();
    const QString script = QStringLiteral(
        "import http.server, os, sys, threading, time\n"
        "class H(http.server.BaseHTTPRequestHandler):\n"
        "    def do_PROPFIND(self):\n"
        "        body = b'this is <no xml: Username or password was incorrect'\n"
        "        self.send_response(207)\n"
        "        self.send_header('Content-Length', str(len(body)))\n"
        "        self.end_headers()\n"
        "        self.wfile.write(body)\n"
        "    def log_message(self, *a):\n"
        "        pass\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', %1), H)\n").arg(port) +
        QString::fromLatin1(testing_support::pythonServeUntilParentEnds());
    QProcess responder;
    QString error;
    ASSERT_TRUE(testing_support::startServerSayingReady(responder, QStringLiteral("/usr/bin/python3"),
                                                        {QStringLiteral("-c"), script}, QProcessEnvironment(),
                                                        dir.file(QStringLiteral("log")), error))
        << error.toStdString();
    const auto api = clientFor(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_FALSE(api->getUrlControl()) << "the reply's text fails the connection test";
    try {
        api->getFileList(QStringLiteral("Yedek"));
        ADD_FAILURE() << "no exception";
    } catch (const EWebDavError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_TRUE(api->FileDB.isEmpty());
    testing_support::stopServerProcess(responder, 2000);
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_SERVER
