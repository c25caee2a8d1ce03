#include "SntpClient.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
namespace {

constexpr qint64 kNtpToUnixSeconds = 2208988800LL; // 1900-01-01 to 1970-01-01
constexpr int kSntpPacketSize = 48;

quint64 sntpReadBigEndian64(const char* p)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(p[i]);
    return value;
}

// A file descriptor that closes itself.
class SntpSocket {
public:
    explicit SntpSocket(int fd) : FFd(fd) {}
    ~SntpSocket()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    SntpSocket(const SntpSocket&) = delete;
    SntpSocket& operator=(const SntpSocket&) = delete;
    int fd() const { return FFd; }

private:
    int FFd;
};

} // namespace

std::optional<qint64> parseSntpReply(const QByteArray& Reply, const QByteArray& Originate)
{
    if (Reply.size() < kSntpPacketSize || Originate.size() != 8)
        return std::nullopt;
    const quint8 first = quint8(Reply[0]);
    const int leap = first >> 6;
    const int mode = first & 7;
    const int stratum = quint8(Reply[1]);
    if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15)
        return std::nullopt;
    if (Reply.mid(24, 8) != Originate)
        return std::nullopt;
    const quint64 transmit = sntpReadBigEndian64(Reply.constData() + 40);
    if (transmit == 0)
        return std::nullopt;
    const qint64 seconds = qint64(transmit >> 32) - kNtpToUnixSeconds;
    const qint64 millis = qint64(((transmit & 0xFFFFFFFFULL) * 1000 + (1ULL << 31)) >> 32); // rounded
    return seconds * 1000 + millis;
}

std::optional<qint64> sntpQuery(const QByteArray& Host, quint16 Port, std::chrono::milliseconds Timeout, QString* Error)
{
    const auto fail = [Error](const QString& text) -> std::optional<qint64> {
        if (Error)
            *Error = text;
        return std::nullopt;
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(Port);
    if (const int rc = getaddrinfo(Host.constData(), port.constData(), &hints, &found); rc != 0 || !found)
        return fail(QStringLiteral("cannot resolve %1: %2").arg(QString::fromUtf8(Host), QString::fromUtf8(gai_strerror(rc))));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

    SntpSocket socket(::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol));
    if (socket.fd() < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A connected UDP socket receives datagrams from the asked address and port only.
    if (::connect(socket.fd(), found->ai_addr, found->ai_addrlen) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    QByteArray request(kSntpPacketSize, '\0');
    request[0] = char((0 << 6) | (4 << 3) | 3); // no leap warning, version 4, client
    // Our transmit time, with random low bits so that a forged reply cannot guess it.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const quint64 seconds = quint64(now / 1000 + kNtpToUnixSeconds);
    const quint64 fraction = (quint64(now % 1000) << 32) / 1000;
    const quint64 transmit = (seconds << 32) | ((fraction & 0xFFFF0000ULL) | QRandomGenerator::system()->bounded(0x10000u));
    for (int i = 0; i < 8; ++i)
        request[40 + i] = char(transmit >> (56 - 8 * i));
    const QByteArray originate = request.mid(40, 8);
    if (::send(socket.fd(), request.constData(), size_t(request.size()), 0) != request.size())
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return fail(QStringLiteral("no answer from %1 within %2 ms").arg(QString::fromUtf8(Host)).arg(Timeout.count()));
        pollfd waiting{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (ready <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof(buffer), 0);
        if (n < 0) {
            if (errno == ECONNREFUSED) // nobody listens there
                return fail(QStringLiteral("%1 refused the request").arg(QString::fromUtf8(Host)));
            continue;
        }
        if (const auto time = parseSntpReply(QByteArray(buffer, int(n)), originate))
            return time;
    }
}

} // namespace net
