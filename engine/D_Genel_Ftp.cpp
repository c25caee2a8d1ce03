// The data module's FTP client: its making, its abort from any thread, its transfer events, and the walk that
// makes an upload's remote folders.

#include "D_Genel.h"

#include "FtpClient.h"
#include "Genel.h"
#include "RemoteLeftovers.h"
#include "SysUtils.h"

#include <utility>

void TD_Genel::TFtpClientDeleter::operator()(net::FtpClient* Client) const
{
    delete Client;
}

void TD_Genel::IdFtpClientCreate()
{
    std::unique_ptr<net::FtpClient, TFtpClientDeleter> fresh(new net::FtpClient);
    std::unique_ptr<net::FtpClient, TFtpClientDeleter> old;
    {
        const std::lock_guard lock(FFtpClientLock);
        old = std::exchange(IdFtpClient, std::move(fresh));
    }
    // The old session is closed here, outside the lock, so an abort never waits for it.
}

void TD_Genel::IdFtpClientAbort()
{
    const std::lock_guard lock(FFtpClientLock);
    if (IdFtpClient)
        IdFtpClient->abort();
}

void TD_Genel::IdFtpClientWorkBegin(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCountMax)
{
    FtpMax.store(AWorkCountMax);
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=0"),
                    QStringLiteral("MESAJ=Ftp sunucusuna gönderiliyor...")});
}

void TD_Genel::IdFtpClientWork(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCount)
{
    const qint64 total = FtpMax.load();
    const qint64 percent = total == 0 ? 0 : Round(double(AWorkCount) / double(total) * 100.0);
    ProgressBildir({QStringLiteral("PROGRESS=%1").arg(percent),
                    QStringLiteral("MESAJ=Ftp sunucusuna gönderiliyor : ") + FormatByteSize(AWorkCount)});
}

void TD_Genel::IdFtpClientWorkEnd(QObject* ASender, TWorkMode AWorkMode)
{
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=100")});
}

QString TD_Genel::FtpDizinOlustur(const QStringList& Segments)
{
    net::FtpClient& client = *IdFtpClient;
    QString expected;
    for (qsizetype i = 0; i < Segments.size(); ++i) {
        client.enterListedFolder(Segments[i]);
        expected += u'/' + Segments[i];
        QString current;
        client.pwd(current);
        if (current == expected)
            continue;
        // Not there: make it where the client stands, then walk from the root again.
        client.mkd(Segments[i]);
        client.cwd(QStringLiteral("/"));
        for (qsizetype j = 0; j <= i; ++j)
            client.enterListedFolder(Segments[j]);
        Pause(100);
        client.pwd(current);
        if (current != expected)
            return QStringLiteral("Ftp sunucusunda (%1)/(%2) dizini oluşturulamadı").arg(current, expected);
    }
    return {};
}

void TD_Genel::FtpRemoveLeftovers(const QString& Current)
{
    net::FtpClient& client = *IdFtpClient;
    net::FtpListing job;
    if (!client.cwd(QStringLiteral("..")).ok || !client.list(job).ok)
        return;
    for (const QString& folder : engine::RemoteStampFolders(job.folders, Current)) {
        if (!client.cwd(folder).ok)
            continue;
        net::FtpListing inside;
        bool removed = client.list(inside).ok && engine::HoldsOnlyRemoteTemporaries(inside.files, inside.folders, inside.others);
        for (qsizetype i = 0; removed && i < inside.files.size(); ++i)
            removed = client.dele(inside.files.at(i)).ok;
        // Lost in the server's folders, the upload walks again from the root.
        if (!client.cwd(QStringLiteral("..")).ok)
            return;
        if (removed && client.rmd(folder).ok)
            DebugLog(QStringLiteral("Yedekleme : sunucuda yarıda kalan yükleme silindi : ") + folder);
    }
}

TD_Genel::TFtpAddress TD_Genel::FtpAddressOf(const QString& Address)
{
    // "ftp://host/folder": the host and the URL folder; empty parts count for nothing.
    const QString address = QString(Address).remove(QStringLiteral("ftp://"), Qt::CaseInsensitive).trimmed();
    const qsizetype slash = address.indexOf(u'/');
    if (slash < 0)
        return {address, {}};
    return {address.left(slash), address.mid(slash + 1).split(u'/', Qt::SkipEmptyParts)};
}
