// The SNTP client against a responder on a real loopback UDP socket (in this process): valid answers, forged
// and invalid ones that must be ignored, silence, and a closed port.

#include "SntpClient.h"
#include "SntpTestResponder.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

using testing_support::LoopbackSntpResponder;
using testing_support::ntpTimestamp;
using testing_support::sntpAnswer;

namespace {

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
