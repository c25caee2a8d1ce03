// TUtils's network methods against real loopback peers: the HTTP(S) test server for StrGetHttp and
// DownloadFile, SNTP responders on UDP for the internet time, and a TCP peer that speaks the enciphered line
// protocol of SocketMsg.

#include "Encoding.h"
#include "ExecutablePath.h"
#include "HelperQo.h"
#include "HttpClient.h"
#include "HttpTestServer.h"
#include "QoCryptoCore.h"
#include "SntpTestResponder.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QScopeGuard>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using testing_support::HttpTestServer;
using testing_support::LoopbackSntpResponder;
using testing_support::readBytes;
using testing_support::sntpAnswer;
using testing_support::TempDir;
using testing_support::TestCa;

namespace {

constexpr qint64 kAnsweredTime = 1780000000123LL;    // 2026-05-28, UTC
constexpr qint64 kTooEarlyTime = 1590000000000LL;    // 2020-05-20, UTC

TDateTime localDateTimeOf(qint64 unixMs)
{
    return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(unixMs, QTimeZone::utc()).toLocalTime());
}

// The program folder in a temporary folder with the helper unit started, so that the logger writes to
// Logs/prog.log there; logText() flushes and reads it.
class NetTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::releaseUnitCaches();
        QDir().mkpath(dir.file("bin"));
        qo::setExecutablePath(dir.file("bin/prog"));
        qo::initializeHelperUnit();
        TUtils::SetNetTimeTimeout(std::chrono::milliseconds(100));
        SetTickSource([this] { return tick.load(); });
    }
    void TearDown() override
    {
        SetTickSource({});
        TUtils::SetNetTimeServers({});
        TUtils::SetNetTimeTimeout(std::chrono::milliseconds(0));
        qo::finalizeHelperUnit();
        qo::setExecutablePath({});
    }
    QString logText()
    {
        TUtils::xLog().Flush();
        return rtl::fromCp1254(readBytes(dir.file("bin/Logs/prog.log")));
    }
    static TNetTimeServer at(const LoopbackSntpResponder& responder) { return {"127.0.0.1", responder.port()}; }

    TempDir dir;
    std::atomic<std::uint64_t> tick{1000000};
};

// A TCP peer on 127.0.0.1 that reads one line, deciphers it under key 0 and, when it answers, sends back
// "Tamam^M" + what it read + " ", enciphered, and CR LF; then it waits for the client to go. Its own thread;
// every wait is bounded.
class LoopbackCipherPeer {
public:
    explicit LoopbackCipherPeer(bool answers) : FKey(GetKey(0))
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        FThread = std::thread([this, answers, &listening] { serve(answers, listening); });
        FPort = port.get();
    }
    ~LoopbackCipherPeer() { finish(); }
    quint16 port() const { return FPort; }
    // What the client sent, deciphered, once the exchange is over.
    QString finish()
    {
        if (FThread.joinable())
            FThread.join();
        return FReceived;
    }

private:
    void serve(bool answers, std::promise<quint16>& listening)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
        QByteArray line;
        while (!line.contains('\n') && client->waitForReadyRead(10000))
            line += client->readAll();
        FReceived = qo::crypto::madDecrypt(QString::fromLatin1(line), FKey).value_or(QStringLiteral("(çözülemedi)"));
        if (answers) {
            client->write(qo::crypto::madEncrypt(QStringLiteral("Tamam^M") + FReceived + u' ', FKey).toLatin1() + "\r\n");
            client->waitForBytesWritten(5000);
        }
        if (client->state() == QAbstractSocket::ConnectedState)
            client->waitForDisconnected(10000);
    }

    QString FKey;
    quint16 FPort = 0;
    QString FReceived;
    std::thread FThread;
};

} // namespace

TEST(HelperQoNet, StrGetHttpGivesTheUtf8PageOrNothing)
{
    TestCa ca;
    ASSERT_TRUE(ca.isValid()) << ca.errorText().toStdString();
    HttpTestServer server(ca);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    HttpTestServer otherHost(ca, true);
    ASSERT_TRUE(otherHost.isRunning()) << otherHost.errorText().toStdString();
    net::setDefaultCaFile(ca.caFile());
    const auto restore = qScopeGuard([] { net::setDefaultCaFile(QString()); });

    const QString page = QStringLiteral("Yedekleme sayfası: ğüşıöç ĞÜŞİÖÇ");
    server.setReply("/sayfa", 200, page.toUtf8());
    server.setReply("/eski", 302, QByteArray(), server.origin() + "/sayfa");
    server.setReply("/yok", 404, QStringLiteral("bulunamadı").toUtf8());
    otherHost.setReply("/sayfa", 200, page.toUtf8());
    EXPECT_EQ(TUtils::StrGetHttp(server.origin() + "/sayfa"), page);
    EXPECT_EQ(TUtils::StrGetHttp(server.origin() + "/eski"), page);

    const struct {
        const char* what;
        QString url;
    } failures[] = {
        {"a status of 404", server.origin() + "/yok"},
        {"a certificate for another host", otherHost.origin() + "/sayfa"},
        {"a port where nothing listens", QStringLiteral("https://127.0.0.1:%1/sayfa").arg(testing_support::freeLoopbackPort())},
        {"no address", QString()},
    };
    for (const auto& f : failures)
        EXPECT_EQ(TUtils::StrGetHttp(f.url), QString()) << f.what;
}

TEST(HelperQoNet, DownloadFileLeavesTheFileWithAndWithoutWaiting)
{
    HttpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QByteArray bytes = QByteArray("paket").repeated(3000);
    server.putFile("paket.zip", bytes);
    TempDir dir;

    QDir().mkpath(dir.file("bekle"));
    ASSERT_TRUE(TUtils::DownloadFile(server.origin() + "/paket.zip", dir.file("bekle/paket.zip"), true));
    EXPECT_EQ(readBytes(dir.file("bekle/paket.zip")), bytes);
    EXPECT_FALSE(QFileInfo::exists(dir.file("bekle/paket.zip.down")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("bekle/paket.zip.downinfo")));

    ASSERT_TRUE(TUtils::DownloadFile(server.origin() + "/paket.zip", dir.file("paket.zip"), false));
    EXPECT_TRUE(testing_support::processEventsUntil(
        [&] { return QFileInfo(dir.file("paket.zip")).size() == bytes.size(); }, 10000));
    EXPECT_EQ(readBytes(dir.file("paket.zip")), bytes);
}

TEST_F(NetTime, EveryServerSilentGivesZeroAfterFivePassesAndOneLogLine)
{
    LoopbackSntpResponder first([](const QByteArray&) { return QList<QByteArray>{}; });
    LoopbackSntpResponder second([](const QByteArray& request) { return QList<QByteArray>{sntpAnswer(request, kTooEarlyTime)}; });
    TUtils::SetNetTimeServers({at(first), at(second)});

    EXPECT_EQ(TUtils::NetDate(true), 0.0);
    EXPECT_EQ(first.requests(), 5);
    EXPECT_EQ(second.requests(), 5); // a time before 2026 counts as no answer
    EXPECT_EQ(logText().count(QStringLiteral("] [Error] İnternet saati alınamadı.")), 1);

    const TDateTime before = Now();
    const TDateTime local = TUtils::NetDateOrDate(false); // nothing cached: asks again, then the local clock
    EXPECT_GE(local, before);
    EXPECT_LE(local, Now());
    EXPECT_EQ(first.requests(), 10);
}

TEST_F(NetTime, TheFirstValidAnswerIsCachedAndAdvancesWithTheTickCount)
{
    LoopbackSntpResponder silent([](const QByteArray&) { return QList<QByteArray>{}; });
    LoopbackSntpResponder early([](const QByteArray& request) { return QList<QByteArray>{sntpAnswer(request, kTooEarlyTime)}; });
    LoopbackSntpResponder good([](const QByteArray& request) { return QList<QByteArray>{sntpAnswer(request, kAnsweredTime)}; });
    LoopbackSntpResponder later([](const QByteArray& request) { return QList<QByteArray>{sntpAnswer(request, kAnsweredTime + 3600000)}; });
    TUtils::SetNetTimeServers({at(silent), at(early), at(good), at(later)});

    const TDateTime answered = localDateTimeOf(kAnsweredTime);
    constexpr double kOneMs = 1.0 / 86400000.0;
    EXPECT_NEAR(TUtils::NetDate(true), answered, kOneMs);
    EXPECT_EQ(later.requests(), 0);

    // 2.9 s later by the tick count: two whole seconds, from the cache.
    tick += 2900;
    EXPECT_NEAR(TUtils::NetDateOrDate(false), localDateTimeOf(kAnsweredTime + 2000), kOneMs);
    EXPECT_EQ(good.requests(), 1);
    // A refresh asks again and restarts the count.
    EXPECT_NEAR(TUtils::NetDate(true), answered, kOneMs);
    EXPECT_EQ(good.requests(), 2);
    EXPECT_FALSE(logText().contains(QStringLiteral("İnternet saati alınamadı.")));
}

TEST(HelperQoNet, SocketMsgExchangesEncipheredLines)
{
    const QString message = QStringLiteral("DURUM? şube 3");
    {
        LoopbackCipherPeer peer(true);
        EXPECT_EQ(TUtils::SocketMsg(message, 2, QStringLiteral("127.0.0.1"), QString::number(peer.port())),
                  QStringLiteral("Tamam\r\n") + message);
        EXPECT_EQ(peer.finish(), message);
    }
    {
        LoopbackCipherPeer silent(false);
        EXPECT_EQ(TUtils::SocketMsg(message, 1, QStringLiteral("127.0.0.1"), QString::number(silent.port())), QString());
        EXPECT_EQ(silent.finish(), message);
    }
    {
        // Without waiting the line is sent and nothing is read.
        LoopbackCipherPeer peer(true);
        EXPECT_EQ(TUtils::SocketMsg(message, 0, QStringLiteral("127.0.0.1"), QString::number(peer.port())), QString());
        EXPECT_EQ(peer.finish(), message);
    }
    const QString closed = QString::number(testing_support::freeLoopbackPort());
    EXPECT_EQ(TUtils::SocketMsg(message, 1, QStringLiteral("127.0.0.1"), closed), QString());
    EXPECT_EQ(TUtils::SocketMsg(message, 1, QStringLiteral("127.0.0.1"), QStringLiteral("port")), QString());
}
