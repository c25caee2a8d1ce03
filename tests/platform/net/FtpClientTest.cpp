// The FTP client against a real pyftpdlib server on loopback: folder walks, listings with blanks (MLSD and
// LIST), uploads in both modes with resume, refused logins, an abort from another thread during a throttled
// transfer, and a session the server drops.

#include "FtpClient.h"
#include "FtpTestServer.h"
#include "TestSupport.h"
#include "TransferTestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using testing_support::FtpTestServer;
using testing_support::FtpTestServerOptions;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;
using transfer_test::EventLog;
using transfer_test::md5;
using transfer_test::randomBytes;

namespace {

const QString kFtpUser = QStringLiteral("yedek");
const QString kFtpPassword = QStringLiteral("Gizli Şifre-1");

net::FtpServer ftpServerFor(const FtpTestServer& server, bool passive = true)
{
    net::FtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.userName = kFtpUser;
    s.password = kFtpPassword;
    s.passive = passive;
    s.connectTimeout = std::chrono::milliseconds(10000);
    s.stallTimeout = std::chrono::milliseconds(10000);
    return s;
}

QString ftpDescribe(const net::FtpResult& r)
{
    return QStringLiteral("curl %1, reply %2 \"%3\": %4").arg(r.curlCode).arg(r.replyCode).arg(r.reply, r.errorText);
}

#define ASSERT_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()
#define ASSERT_OK(result) ASSERT_TRUE((result).ok) << ftpDescribe(result).toStdString()

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class FtpListingModes : public testing::TestWithParam<bool> {};

TEST_P(FtpListingModes, ListsFoldersAndFilesApartWithBlanksIntact)
{
    FtpTestServerOptions options;
    options.mlsd = GetParam();
    FtpTestServer server(kFtpUser, kFtpPassword, options);
    ASSERT_SERVER(server);
    const QStringList folders{QStringLiteral("Yedek Şirket"), QStringLiteral("a  b"), QStringLiteral(" lead")};
    const QStringList files{QStringLiteral("x y.zip"), QStringLiteral("trail "), QStringLiteral("Dec 14 2025 name")};
    for (const QString& f : folders)
        ASSERT_TRUE(QDir().mkpath(server.root(f)));
    for (const QString& f : files)
        writeBytes(server.root(f), "data");
    ASSERT_EQ(0, ::symlink("x y.zip", QFile::encodeName(server.root(QStringLiteral("link")))));

    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));
    net::FtpListing listing;
    for (int round = 0; round < 2; ++round) { // the second listing goes straight to the command that worked
        ASSERT_OK(client.list(listing));
        EXPECT_EQ(sorted(folders), sorted(listing.folders));
        // pyftpdlib's MLSD reports a link by its target's kind, its LIST as a link.
        EXPECT_EQ(sorted(files + (GetParam() ? QStringList{QStringLiteral("link")} : QStringList{})),
                  sorted(listing.files));
        // Each file's size as its line tells it.
        for (const QString& f : files)
            EXPECT_EQ(listing.sizes.value(f, -1), 4) << f.toStdString();
    }
}

// A small file comes back whole into memory; one beyond the limit gives nothing and fails, and the session
// goes on.
TEST_P(FtpListingModes, ASmallFileIsDownloadedWholeAndALargerOneIsRefused)
{
    FtpTestServerOptions options;
    options.mlsd = GetParam();
    FtpTestServer server(kFtpUser, kFtpPassword, options);
    ASSERT_SERVER(server);
    ASSERT_TRUE(QDir().mkpath(server.root(QStringLiteral("İş 1"))));
    const QByteArray list = randomBytes(70000, 3);
    writeBytes(server.root(QStringLiteral("İş 1/SHA 256 SUMS")), list);

    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));
    ASSERT_OK(client.enterListedFolder(QStringLiteral("İş 1")));
    QByteArray data = "eski";
    ASSERT_OK(client.download(QStringLiteral("SHA 256 SUMS"), data, 70000));
    EXPECT_EQ(md5(data), md5(list));
    const net::FtpResult tooLarge = client.download(QStringLiteral("SHA 256 SUMS"), data, 69999);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(client.download(QStringLiteral("yok"), data, 100).ok);
    net::FtpListing listing;
    ASSERT_OK(client.list(listing));
    EXPECT_EQ(listing.files, QStringList{QStringLiteral("SHA 256 SUMS")});
    EXPECT_EQ(listing.sizes.value(QStringLiteral("SHA 256 SUMS")), 70000);
}

INSTANTIATE_TEST_SUITE_P(MlsdOrList, FtpListingModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Mlsd" : "List"; });

TEST(FtpClient, WalksMakesAndRemovesFoldersKeepingTheCurrentFolderAcrossCommands)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));
    EXPECT_TRUE(client.isConnected());

    QString folder;
    ASSERT_OK(client.pwd(folder));
    EXPECT_EQ(QStringLiteral("/"), folder);
    const QString job = QStringLiteral("Yedek \"Şirket\"");
    ASSERT_OK(client.mkd(job));
    ASSERT_OK(client.enterListedFolder(job));
    ASSERT_OK(client.pwd(folder));
    EXPECT_EQ(QStringLiteral("/") + job, folder);
    ASSERT_OK(client.mkd(QStringLiteral("2026_12_14_13_56")));

    // A refused command leaves the session and its folder as they were.
    const net::FtpResult missing = client.cwd(QStringLiteral("yok"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(550, missing.replyCode);
    EXPECT_EQ(missing.reply, missing.errorText);
    const net::FtpResult notListed = client.enterListedFolder(QStringLiteral("yok"));
    EXPECT_FALSE(notListed.ok);
    EXPECT_EQ(QStringLiteral("the folder \"yok\" is not listed"), notListed.errorText);
    ASSERT_OK(client.pwd(folder));
    EXPECT_EQ(QStringLiteral("/") + job, folder);

    ASSERT_OK(client.enterListedFolder(QStringLiteral("2026_12_14_13_56")));
    TempDir local;
    writeBytes(local.file(QStringLiteral("x y.zip")), "12345");
    ASSERT_OK(client.upload(local.file(QStringLiteral("x y.zip")), {}));
    EXPECT_EQ("12345", readBytes(server.root(job + QStringLiteral("/2026_12_14_13_56/x y.zip"))));
    qint64 bytes = 0;
    ASSERT_OK(client.size(QStringLiteral("x y.zip"), bytes));
    EXPECT_EQ(5, bytes);
    net::FtpListing listing;
    ASSERT_OK(client.list(listing));
    EXPECT_EQ(QStringList{QStringLiteral("x y.zip")}, listing.files);

    ASSERT_OK(client.dele(QStringLiteral("x y.zip")));
    EXPECT_FALSE(client.size(QStringLiteral("x y.zip"), bytes).ok);
    EXPECT_EQ(-1, bytes);
    ASSERT_OK(client.cwd(QStringLiteral("/")));
    ASSERT_OK(client.pwd(folder));
    EXPECT_EQ(QStringLiteral("/"), folder);
    ASSERT_OK(client.enterListedFolder(job));
    ASSERT_OK(client.rmd(QStringLiteral("2026_12_14_13_56")));
    ASSERT_OK(client.cwd(QStringLiteral("/")));
    ASSERT_OK(client.rmd(job));
    EXPECT_TRUE(QDir(server.root()).isEmpty());

    client.disconnect();
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.pwd(folder).ok);
}

TEST(FtpClient, MakingAFolderWhereAFileStandsFails)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    writeBytes(server.root(QStringLiteral("makine")), "a file, not a folder");
    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));

    const net::FtpResult made = client.mkd(QStringLiteral("makine"));
    EXPECT_FALSE(made.ok);
    EXPECT_EQ(550, made.replyCode) << ftpDescribe(made).toStdString();
    EXPECT_FALSE(made.errorText.isEmpty());
    EXPECT_FALSE(client.enterListedFolder(QStringLiteral("makine")).ok);
    EXPECT_TRUE(client.isConnected());
}

TEST(FtpClient, CommandsWithLineBreaksAreNeverSent)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    writeBytes(server.root(QStringLiteral("x")), "keep");
    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));

    EXPECT_FALSE(client.mkd(QStringLiteral("a\r\nDELE x")).ok);
    EXPECT_FALSE(client.command(QStringLiteral("NOOP\nDELE x")).ok);
    EXPECT_FALSE(client.upload(server.root(QStringLiteral("x")), QStringLiteral("y\r\nDELE x")).ok);
    EXPECT_TRUE(QFileInfo::exists(server.root(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(server.root(QStringLiteral("a"))));
}

class FtpUploadModes : public testing::TestWithParam<bool> {};

TEST_P(FtpUploadModes, UploadsWholeWithTransferEvents)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    TempDir local;
    const QByteArray data = randomBytes(3 * 1024 * 1024 + 17, 7);
    writeBytes(local.file(QStringLiteral("arşiv.zip")), data);

    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server, GetParam())));
    EventLog log;
    const net::FtpUploadResult r = client.upload(local.file(QStringLiteral("arşiv.zip")), {}, log.events());
    ASSERT_OK(r);
    EXPECT_EQ(md5(data), md5(readBytes(server.root(QStringLiteral("arşiv.zip")))));
    EXPECT_EQ(226, r.replyCode);
    EXPECT_EQ(data.size(), r.localSize);
    EXPECT_EQ(-1, r.remoteSizeBefore);
    EXPECT_EQ(0, r.offset);
    EXPECT_EQ(data.size(), r.bytesSent);
    EXPECT_EQ(data.size(), r.remoteSizeAfter);
    EXPECT_TRUE(r.remoteComplete());

    EXPECT_EQ(QList<qint64>{data.size()}, log.begins);
    ASSERT_FALSE(log.progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
    EXPECT_EQ(log.progress.size(), QSet<qint64>(log.progress.begin(), log.progress.end()).size());
    EXPECT_EQ(data.size(), log.progress.last());
    EXPECT_EQ(1, log.ends);
}

INSTANTIATE_TEST_SUITE_P(PassiveOrActive, FtpUploadModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Passive" : "Active"; });

TEST(FtpClient, ResumesOnlyWhenTheRemoteFileIsShorter)
{
    const QByteArray data = randomBytes(1024 * 1024 + 3, 11);
    const qsizetype half = data.size() / 2;
    struct Case {
        const char* name;
        QByteArray remote;    // on the server before the upload
        qint64 offset;        // where the upload begins
        bool alreadyComplete; // nothing sent
    };
    const Case cases[] = {
        {"shorter: the rest is appended", data.left(half), half, false},
        {"equal: left as it is", data, 0, true},
        {"larger: overwritten whole", data + QByteArray("more bytes than the local file"), 0, false},
        {"empty: sent whole", QByteArray(), 0, false},
    };
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    TempDir local;
    writeBytes(local.file(QStringLiteral("x.zip")), data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(server.root(QStringLiteral("x.zip")), c.remote);
        net::FtpClient client;
        ASSERT_OK(client.connect(ftpServerFor(server)));
        EventLog log;
        const net::FtpUploadResult r = client.upload(local.file(QStringLiteral("x.zip")), {}, log.events());
        ASSERT_OK(r);
        EXPECT_EQ(md5(data), md5(readBytes(server.root(QStringLiteral("x.zip")))));
        EXPECT_EQ(c.remote.size(), r.remoteSizeBefore);
        EXPECT_EQ(c.alreadyComplete, r.alreadyComplete);
        EXPECT_EQ(c.offset, r.offset);
        const qint64 sent = c.alreadyComplete ? 0 : data.size() - c.offset;
        EXPECT_EQ(sent, r.bytesSent);
        EXPECT_EQ(c.alreadyComplete ? QList<qint64>{} : QList<qint64>{sent}, log.begins);
        EXPECT_EQ(data.size(), r.remoteSize());
        EXPECT_TRUE(r.remoteComplete());
    }
}

TEST(FtpClient, ARefusedLoginGivesTheServersReplyAndNeverThePassword)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    net::FtpServer wrong = ftpServerFor(server);
    wrong.password = QStringLiteral("Yanlış-Parola-42");
    net::FtpClient client;
    const net::FtpResult r = client.connect(wrong);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(CURLE_LOGIN_DENIED, r.curlCode);
    EXPECT_EQ(530, r.replyCode);
    EXPECT_TRUE(r.errorText.startsWith(QStringLiteral("530 "))) << r.errorText.toStdString();
    EXPECT_FALSE(r.errorText.contains(wrong.password));
    EXPECT_FALSE(client.isConnected());
}

TEST(FtpClient, AnUnreachableServerGivesLibcurlsReason)
{
    net::FtpServer nobody;
    nobody.host = QStringLiteral("127.0.0.1");
    nobody.port = testing_support::freeLoopbackPort();
    nobody.userName = kFtpUser;
    nobody.password = kFtpPassword;
    net::FtpClient client;
    const net::FtpResult r = client.connect(nobody);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(CURLE_COULDNT_CONNECT, r.curlCode);
    EXPECT_TRUE(r.errorText.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << r.errorText.toStdString();

    nobody.port = 0;
    EXPECT_EQ(CURLE_URL_MALFORMAT, client.connect(nobody).curlCode);
}

TEST(FtpClient, AnAbortFromAnotherThreadStopsAThrottledUploadAndAFreshClientWorks)
{
    FtpTestServerOptions options;
    options.bytesPerSecond = 256 * 1024;
    FtpTestServer server(kFtpUser, kFtpPassword, options);
    ASSERT_SERVER(server);
    TempDir local;
    writeBytes(local.file(QStringLiteral("big.zip")), randomBytes(16 * 1024 * 1024, 3)); // a minute at that rate
    writeBytes(local.file(QStringLiteral("small.zip")), "small");

    auto client = std::make_unique<net::FtpClient>();
    ASSERT_OK(client->connect(ftpServerFor(server)));
    std::promise<void> moving;
    bool signalled = false;
    EventLog log;
    net::TransferEvents events = log.events();
    events.onProgress = [&](qint64 done) {
        if (done > 0 && !signalled) {
            signalled = true;
            moving.set_value();
        }
    };
    QElapsedTimer timer;
    timer.start();
    auto upload = std::async(std::launch::async, [&] {
        return client->upload(local.file(QStringLiteral("big.zip")), {}, events);
    });
    ASSERT_EQ(std::future_status::ready, moving.get_future().wait_for(std::chrono::seconds(10)));
    std::thread([&] { client->abort(); }).join();
    ASSERT_EQ(std::future_status::ready, upload.wait_for(std::chrono::seconds(10)));
    const net::FtpUploadResult r = upload.get();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.aborted);
    EXPECT_FALSE(r.remoteComplete());
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(1, log.begins.size());
    EXPECT_EQ(1, log.ends);
    // The aborted client refuses everything from now on, at once.
    QString folder;
    const net::FtpResult later = client->pwd(folder);
    EXPECT_TRUE(later.aborted);
    EXPECT_FALSE(later.ok);

    client = std::make_unique<net::FtpClient>();
    ASSERT_OK(client->connect(ftpServerFor(server)));
    ASSERT_OK(client->upload(local.file(QStringLiteral("small.zip")), {}));
    EXPECT_EQ("small", readBytes(server.root(QStringLiteral("small.zip"))));
}

TEST(FtpClient, AThrowingEventHandlerAbortsTheUploadAndItsExceptionLeavesIt)
{
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    TempDir local;
    writeBytes(local.file(QStringLiteral("x.zip")), randomBytes(2 * 1024 * 1024, 5));
    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));
    int ends = 0;
    net::TransferEvents events;
    events.onProgress = [](qint64 done) {
        if (done > 0)
            throw std::runtime_error("handler failed");
    };
    events.onEnd = [&ends] { ++ends; };
    EXPECT_THROW(client.upload(local.file(QStringLiteral("x.zip")), {}, events), std::runtime_error);
    EXPECT_EQ(1, ends);
}

TEST(FtpClient, ASessionTheServerDroppedIsNotSilentlyOpenedAgain)
{
    // Logging in again would put the session back in "/": a delete meant for a sub-folder must not run there.
    FtpTestServer server(kFtpUser, kFtpPassword);
    ASSERT_SERVER(server);
    ASSERT_TRUE(QDir().mkpath(server.root(QStringLiteral("a"))));
    writeBytes(server.root(QStringLiteral("x")), "root");
    writeBytes(server.root(QStringLiteral("a/x")), "sub");
    net::FtpClient client;
    ASSERT_OK(client.connect(ftpServerFor(server)));
    ASSERT_OK(client.cwd(QStringLiteral("a")));
    ASSERT_OK(client.command(QStringLiteral("XDRP"))); // the server closes the session, as on an idle time-out
    QThread::msleep(300); // until the close has arrived: libcurl then opens a new connection for the next command

    const net::FtpResult r = client.dele(QStringLiteral("x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(QStringLiteral("the connection to the FTP server was lost"), r.errorText);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(QFileInfo::exists(server.root(QStringLiteral("x"))));
    EXPECT_TRUE(QFileInfo::exists(server.root(QStringLiteral("a/x"))));
    QString folder;
    EXPECT_EQ(QStringLiteral("the connection to the FTP server was lost"), client.pwd(folder).errorText);
}

TEST(FtpListing, ReadsUnixAndDosListings)
{
    const QByteArray list =
        "total 12\r\n"
        "drwxr-xr-x   2 root     root         4096 Dec 14 13:56 Yedek Şirket\r\n"
        "-rw-r--r--   1 1000     1000            3 Jan  2  2025 x y.zip \r\n"
        "drwxr-xr-x   2 ftp      4096 Mar  1 09:05 no group\r\n"
        "lrwxrwxrwx   1 root     root            5 Dec 14 13:56 link -> x y.zip\r\n"
        "drwxr-xr-x   2 root     root         4096 Dec 14 13:56 .\r\n"
        "12-14-26  01:56PM       <DIR>          DOS folder\r\n"
        "12-14-2026  13:56             1024 dos file.zip\r\n"
        "something else\r\n";
    const net::FtpListing l = net::parseListListing(list);
    EXPECT_EQ((QStringList{QStringLiteral("Yedek Şirket"), QStringLiteral("no group"), QStringLiteral("DOS folder")}),
              l.folders);
    EXPECT_EQ((QStringList{QStringLiteral("x y.zip "), QStringLiteral("dos file.zip")}), l.files);
    EXPECT_EQ((QStringList{QStringLiteral("link"), QStringLiteral("something else")}), l.others);
    EXPECT_EQ((QHash<QString, qint64>{{QStringLiteral("x y.zip "), 3}, {QStringLiteral("dos file.zip"), 1024}}), l.sizes);

    const QByteArray mlsd = "type=cdir;modify=20261214135631; .\r\n"
                            "Type=DIR;modify=20261214135631; a;b c\r\n"
                            "type=file;size=3; x  y.zip\r\n"
                            "type=OS.unix=slink:/x; link\r\n";
    const net::FtpListing m = net::parseMlsdListing(mlsd);
    EXPECT_EQ(QStringList{QStringLiteral("a;b c")}, m.folders);
    EXPECT_EQ(QStringList{QStringLiteral("x  y.zip")}, m.files);
    EXPECT_EQ(QStringList{QStringLiteral("link")}, m.others);
    EXPECT_EQ((QHash<QString, qint64>{{QStringLiteral("x  y.zip"), 3}}), m.sizes);
    // A size that is no number is no size.
    EXPECT_TRUE(net::parseMlsdListing("type=file;size=x; a\r\ntype=file;size=-1; b\r\n").sizes.isEmpty());
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_OK
#undef ASSERT_SERVER
