// The SNTP client against a responder on a real loopback UDP socket (in this process): valid answers, forged
// and invalid ones that must be ignored, silence, and a closed port.

#include "SntpClient.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kNtpEpochOffset = 2208988800LL;

QByteArray ntpTimestamp(qint64 unixMs)
{
    const quint64 value = (quint64(unixMs / 1000 + kNtpEpochOffset) << 32) | ((quint64(unixMs % 1000) << 32) / 1000);
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(value >> (56 - 8 * i));
    return bytes;
}

// A reply to Request: mode 4, Stratum, version 4, Request's transmit time as originate, Time as transmit time.
QByteArray sntpAnswer(const QByteArray& request, qint64 timeMs, int stratum = 2, int leap = 0, int mode = 4)
{
    QByteArray reply(48, '\0');
    reply[0] = char((leap << 6) | (4 << 3) | mode);
    reply[1] = char(stratum);
    reply.replace(24, 8, request.mid(40, 8));
    reply.replace(40, 8, ntpTimestamp(timeMs));
    return reply;
}

// Answers each request on 127.0.0.1 with the datagrams Script makes of it (none: silence), until destroyed.
class LoopbackSntpResponder {
public:
    using Script = std::function<QList<QByteArray>(const QByteArray& request)>;
    explicit LoopbackSntpResponder(Script script) : FScript(std::move(script))
    {
        FFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { serve(); });
    }
    ~LoopbackSntpResponder()
    {
        FStop = true;
        FThread.join();
        ::close(FFd);
    }
    quint16 port() const { return FPort; }
    int requests() const { return FRequests.load(); }

private:
    void serve()
    {
        while (!FStop) {
            pollfd waiting{FFd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            char buffer[512];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n = ::recvfrom(FFd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0)
                continue;
            ++FRequests;
            for (const QByteArray& reply : FScript(QByteArray(buffer, int(n))))
                ::sendto(FFd, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    Script FScript;
    int FFd = -1;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FRequests{0};
    std::thread FThread;
};

constexpr qint64 kGivenTime = 1780000000123LL; // 2026-05-28

} // namespace

TEST(SntpClient, TakesOnlyAValidAnswerToItsOwnRequest)
{
    QByteArray seen;
    LoopbackSntpResponder responder([&](const QByteArray& request) {
        seen = request;
        QByteArray forged = sntpAnswer(request, 1000);
        forged[24] = char(forged[24] ^ 1); // another request's originate time
        return QList<QByteArray>{sntpAnswer(request, 2000, 2, 0, 3), sntpAnswer(request, 3000, 0),
                                 sntpAnswer(request, 4000, 2, 3), forged, QByteArray("kisa"),
                                 sntpAnswer(request, kGivenTime)};
    });
    QString error;
    const auto time = net::sntpQuery("127.0.0.1", responder.port(), std::chrono::milliseconds(5000), &error);
    ASSERT_TRUE(time.has_value()) << error.toStdString();
    EXPECT_EQ(*time, kGivenTime);
    ASSERT_EQ(seen.size(), 48);
    EXPECT_EQ(quint8(seen[0]), (4 << 3) | 3); // version 4, client mode
}

TEST(SntpClient, SilenceAndAClosedPortGiveNothing)
{
    LoopbackSntpResponder silent([](const QByteArray&) { return QList<QByteArray>{}; });
    QString error;
    EXPECT_FALSE(net::sntpQuery("127.0.0.1", silent.port(), std::chrono::milliseconds(200), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(silent.requests(), 1);

    quint16 closed = 0;
    {
        LoopbackSntpResponder gone([](const QByteArray&) { return QList<QByteArray>{}; });
        closed = gone.port();
    }
    EXPECT_FALSE(net::sntpQuery("127.0.0.1", closed, std::chrono::milliseconds(2000)).has_value());
    EXPECT_FALSE(net::sntpQuery("no-such-host.invalid", 123, std::chrono::milliseconds(200)).has_value());
}

TEST(SntpClient, ParsingChecksEveryField)
{
    QByteArray request(48, '\0');
    request.replace(40, 8, ntpTimestamp(42));
    const QByteArray originate = request.mid(40, 8);
    EXPECT_EQ(net::parseSntpReply(sntpAnswer(request, kGivenTime), originate), kGivenTime);
    EXPECT_FALSE(net::parseSntpReply(sntpAnswer(request, kGivenTime, 16), originate).has_value());
    EXPECT_FALSE(net::parseSntpReply(sntpAnswer(request, kGivenTime).left(47), originate).has_value());
    QByteArray noTransmit = sntpAnswer(request, kGivenTime);
    noTransmit.replace(40, 8, QByteArray(8, '\0'));
    EXPECT_FALSE(net::parseSntpReply(noTransmit, originate).has_value());
}
