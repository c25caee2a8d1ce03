// SQL Server discovery: the browser service of a SQL Server machine answers a one-byte request on UDP port
// 1434 with a text of NAME;VALUE; pairs (three header bytes first), one block per instance.

#include "QoGenelSystem.h"
#include "QoGenelU.h"

#include "Encoding.h"
#include "Exceptions.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

constexpr char kListAllInstances = 0x02;
constexpr int kReplyHeaderBytes = 3;

// Takes the text up to the next ";" off the front of Text, together with the ";"; the whole rest when no
// ";" follows.
QString takeField(QString& Text)
{
    const qsizetype end = Text.indexOf(u';');
    const QString field = end < 0 ? Text : Text.left(end);
    Text.remove(0, end < 0 ? Text.size() : end + 1);
    return field;
}

// Adds the instances of one reply to List: "(local)" for the default instance, else "SERVER\INSTANCE".
void addInstances(const QByteArray& Reply, TStringList& List)
{
    QString text = rtl::fromCp1254(QByteArrayView(Reply).sliced(qMin<qsizetype>(kReplyHeaderBytes, Reply.size())))
                       .toUpper();
    QString server, instance;
    while (!text.isEmpty()) {
        if (text.startsWith(u';')) {
            text.remove(0, 1);
            continue;
        }
        const QString name = takeField(text);
        const QString value = takeField(text);
        if (name == QLatin1String("SERVERNAME"))
            server = value;
        else if (name == QLatin1String("INSTANCENAME"))
            instance = value;
        if (server.trimmed().isEmpty() || instance.trimmed().isEmpty())
            continue;
        List.Add(instance == QLatin1String("MSSQLSERVER") ? QStringLiteral("(local)")
                                                         : QStringLiteral("%1\\%2").arg(server, instance));
        server.clear();
        instance.clear();
    }
}

} // namespace

void TQoGenelCmp::FindSQLServers(TStringList* aList, bool OnlyLocalMachine)
{
    aList->Clear();
    // Qt's UDP sockets are allowed to broadcast.
    const QString address = !SqlBrowserHost.isEmpty() ? SqlBrowserHost
                            : OnlyLocalMachine          ? qo::GetLocalIP()
                                                        : QStringLiteral("255.255.255.255");
    const QHostAddress host(address);
    if (host.isNull())
        throw EOSError(QStringLiteral("SQL Server browser request: \"%1\" is no IP address").arg(address));

    QUdpSocket socket;
    if (socket.writeDatagram(QByteArray(1, kListAllInstances), host, SqlBrowserPort) != 1)
        throw EOSError(QStringLiteral("SQL Server browser request to %1:%2 failed: %3")
                           .arg(address)
                           .arg(SqlBrowserPort)
                           .arg(socket.errorString()));
    while (socket.hasPendingDatagrams() || socket.waitForReadyRead(SqlBrowserTimeout)) {
        if (!socket.hasPendingDatagrams())
            break; // woken by an error, not by a reply
        addInstances(socket.receiveDatagram().data(), *aList);
        if (OnlyLocalMachine)
            break;
    }
}
