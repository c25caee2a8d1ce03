// TUtils's network methods: plain HTTP(S) reads and downloads, the internet time and the enciphered socket
// exchange.

#include "HelperQo.h"

#include "HttpClient.h"
#include "SntpClient.h"
#include "UDownThread.h"
#include "uLogThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUrl>

#include <mutex>

namespace {

constexpr std::chrono::milliseconds kNetTimeDefaultTimeout{5000};
constexpr int kNetTimePasses = 5;

struct NetTimeSettings {
    std::mutex lock;
    QList<TNetTimeServer> servers; // empty: kNetTimeServers
    std::chrono::milliseconds timeout = kNetTimeDefaultTimeout;
};

NetTimeSettings& netTimeSettings()
{
    static NetTimeSettings settings;
    return settings;
}

// The internet time and the tick count at which it came; held while a query runs, so one query serves
// callers that come meanwhile.
struct NetTimeCache {
    std::mutex lock;
    TDateTime time = 0;
    std::uint64_t tick = 0;
};

NetTimeCache& netTimeCache()
{
    static NetTimeCache cache;
    return cache;
}

// Up to five passes over the servers; the first answer dated after 1 January 2026 (local time), else 0.
TDateTime queryNetTime()
{
    const QList<TNetTimeServer> servers = TUtils::NetTimeServers();
    std::chrono::milliseconds timeout;
    {
        NetTimeSettings& s = netTimeSettings();
        std::lock_guard guard(s.lock);
        timeout = s.timeout;
    }
    const QDate earliest(2026, 1, 1);
    for (int pass = 0; pass < kNetTimePasses; ++pass) {
        for (const TNetTimeServer& server : servers) {
            const std::optional<qint64> msecs = net::sntpQuery(server.Host, server.Port, timeout);
            if (!msecs)
                continue;
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(*msecs, QTimeZone::utc()).toLocalTime();
            if (local.date() > earliest)
                return QDateTimeToDateTime(local);
        }
    }
    return 0;
}

// Waits up to MSec for bytes of Socket while dispatching the thread's events; ends early only when the
// connection is gone (nothing more can come then).
void socketWaitForReply(QTcpSocket& Socket, int MSec)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = MSec; left > 0; left = MSec - clock.elapsed()) {
        if (Socket.state() != QAbstractSocket::ConnectedState)
            return;
        Socket.waitForReadyRead(int(std::min<qint64>(left, 100)));
        QCoreApplication::processEvents();
    }
}

QString socketReadReply(QTcpSocket& Socket, QByteArray& Received)
{
    Received += Socket.readAll();
    return QString::fromUtf8(Received).trimmed();
}

} // namespace

QString TUtils::StrGetHttp(const QString& AURL)
{
    try {
        net::HttpRequest request;
        request.url = QUrl(AURL).toEncoded();
        request.connectTimeout = std::chrono::milliseconds(5000);
        request.readTimeout = std::chrono::milliseconds(5000);
        request.timeout = std::chrono::milliseconds(0);
        request.bodyLimit = -1;
        net::HttpClient client;
        const net::HttpReply reply = client.send(request);
        return reply.ok() ? QString::fromUtf8(reply.body) : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

bool TUtils::DownloadFile(const QString& AURL, const QString& ASaveFile, bool AWait)
{
    try {
        auto* thread = new TDownloadThread(AURL, ASaveFile);
        if (AWait) {
            bool stop = false;
            thread->StartWait(stop);
        } else {
            thread->Start();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QList<TNetTimeServer> TUtils::NetTimeServers()
{
    NetTimeSettings& s = netTimeSettings();
    std::lock_guard guard(s.lock);
    if (!s.servers.isEmpty())
        return s.servers;
    QList<TNetTimeServer> servers;
    for (const char* host : kNetTimeServers)
        servers.append({QByteArray(host), 123});
    return servers;
}

void TUtils::SetNetTimeServers(const QList<TNetTimeServer>& Servers)
{
    NetTimeSettings& s = netTimeSettings();
    std::lock_guard guard(s.lock);
    s.servers = Servers;
}

void TUtils::SetNetTimeTimeout(std::chrono::milliseconds Timeout)
{
    NetTimeSettings& s = netTimeSettings();
    std::lock_guard guard(s.lock);
    s.timeout = Timeout.count() > 0 ? Timeout : kNetTimeDefaultTimeout;
}

TDateTime TUtils::NetDate(bool aRefresh)
{
    NetTimeCache& cache = netTimeCache();
    std::lock_guard guard(cache.lock);
    if (aRefresh || cache.time == 0 || cache.tick == 0) {
        try {
            cache.time = queryNetTime();
            cache.tick = cache.time != 0 ? GetTickCount64() : 0;
        } catch (const std::exception&) {
            cache.time = 0;
            cache.tick = 0;
        }
        if (cache.time == 0)
            xLog().Error(QStringLiteral("İnternet saati alınamadı."));
    }
    if (cache.time == 0)
        return 0;
    const std::uint64_t now = GetTickCount64();
    const qint64 seconds = now > cache.tick ? qint64((now - cache.tick) / 1000) : 0;
    return IncSecond(cache.time, seconds);
}

TDateTime TUtils::NetDateOrDate(bool aRefresh)
{
    const TDateTime time = NetDate(aRefresh);
    return time == 0 ? Now() : time;
}

QString TUtils::SocketMsg(const QString& AMsg, int AWait, const QString& AIPAdr, const QString& APort)
{
    try {
        bool portOk = false;
        const uint port = APort.trimmed().toUInt(&portOk);
        if (!portOk || port == 0 || port > 65535)
            return QString();
        QTcpSocket socket;
        socket.connectToHost(AIPAdr.trimmed(), quint16(port));
        while (!socket.waitForConnected(100)) {
            if (socket.state() != QAbstractSocket::HostLookupState && socket.state() != QAbstractSocket::ConnectingState)
                return QString();
            QCoreApplication::processEvents();
        }
        const QByteArray key = GetKey(0).toUtf8();
        const QByteArray line = MadSifrele(AMsg.toUtf8(), key) + "\r\n";
        const qint64 written = socket.write(line);
        socket.waitForBytesWritten(5000);
        QString reply;
        if (written > 0 && AWait > 0) {
            QByteArray received;
            socketWaitForReply(socket, 500);
            reply = socketReadReply(socket, received);
            if (reply.isEmpty()) {
                socketWaitForReply(socket, AWait * 1000);
                reply = socketReadReply(socket, received);
            }
            if (!reply.isEmpty()) {
                while (reply.endsWith(u'\r') || reply.endsWith(u'\n'))
                    reply.chop(1);
                reply = QString::fromUtf8(MadSifreCoz(reply.toUtf8(), key));
                reply = reply.replace(QStringLiteral("^M"), QStringLiteral("\r\n")).trimmed();
            }
        }
        socket.abort();
        return reply;
    } catch (const std::exception&) {
        return QString();
    }
}
