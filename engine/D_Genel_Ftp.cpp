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
        // Lost in the server's folders, the upload walks again from the root.
        const std::optional<TFtpTree> tree = FtpListTree(folder);
        if (!tree)
            return;
        if (!engine::HoldsOnlyRemoteTemporaries(tree->Files, {}, tree->Others))
            continue;
        if (!FtpRemoveTree(folder))
            return;
        DebugLog(QStringLiteral("Yedekleme : sunucuda yarıda kalan yükleme silindi : ") + folder);
    }
}

namespace {

// The longest relative path a walk below a folder follows (a path holds at most 4096 bytes): deeper, the folders
// lead into themselves (links on the server).
constexpr qsizetype kDeepestFtpTree = 4096;

QString withoutClosingSlash(const QString& Path)
{
    return Path.size() > 1 && Path.endsWith(u'/') ? Path.chopped(1) : Path;
}

// Whether the client stands in the folder Path.
bool standsIn(net::FtpClient& Client, const QString& Path)
{
    QString current;
    return Client.pwd(current).ok && !current.isEmpty() && withoutClosingSlash(current) == withoutClosingSlash(Path);
}

// Enters the folder Name from the current folder, checked by its path; Start gets the folder it left. Listed: the
// caller's listing names Name as a folder; otherwise the current folder is listed first.
bool enterChecked(net::FtpClient& Client, const QString& Name, bool Listed, QString& Start)
{
    if (!Client.pwd(Start).ok || Start.isEmpty())
        return false;
    Start = withoutClosingSlash(Start);
    return (Listed ? Client.cwd(Name) : Client.enterListedFolder(Name)).ok &&
           standsIn(Client, (Start == u'/' ? QString() : Start) + u'/' + Name);
}

// Walks the folder Name of the client's current folder (Listed as for enterChecked): notes what it holds into Tree
// (paths after Prefix; at the top, the file Tree->ReadName read into Tree->Read), with Remove deletes what it holds
// and itself; the client back where it stood. False at the first failure.
bool walkFtpFolder(net::FtpClient& Client, const QString& Name, bool Listed, const QString& Prefix,
                   TD_Genel::TFtpTree* Tree, bool Remove)
{
    QString start;
    if (Prefix.size() > kDeepestFtpTree || !enterChecked(Client, Name, Listed, start))
        return false;
    net::FtpListing listing;
    if (!Client.list(listing).ok)
        return false;
    if (Tree && Prefix.isEmpty() && !Tree->ReadName.isEmpty() && listing.files.contains(Tree->ReadName))
        Client.download(Tree->ReadName, Tree->Read, Tree->ReadLimit);
    // A link goes as a file does, never what it leads to.
    for (const QString& file : listing.files + listing.others) {
        if (Tree)
            (listing.files.contains(file) ? Tree->Files : Tree->Others) << Prefix + file;
        if (Tree && listing.sizes.contains(file))
            Tree->Sizes.insert(Prefix + file, listing.sizes.value(file));
        if (Remove && !Client.dele(file).ok)
            return false;
    }
    for (const QString& folder : std::as_const(listing.folders)) {
        if (Tree)
            Tree->Folders << Prefix + folder;
        // Some servers list a link to a folder as a folder: DELE takes such a link (and no server deletes a
        // folder by it), so that nothing is deleted outside the folder through it.
        if (Remove && Client.dele(folder).ok)
            continue;
        if (!walkFtpFolder(Client, folder, true, Prefix + folder + u'/', Tree, Remove))
            return false;
    }
    return Client.cwd(QStringLiteral("..")).ok && standsIn(Client, start) && (!Remove || Client.rmd(Name).ok);
}

} // namespace

std::optional<TD_Genel::TFtpTree> TD_Genel::FtpListTree(const QString& Name, const QString& ReadName, qint64 ReadLimit)
{
    TFtpTree tree;
    tree.ReadName = ReadName;
    tree.ReadLimit = ReadLimit;
    if (!walkFtpFolder(*IdFtpClient, Name, false, QString(), &tree, false))
        return std::nullopt;
    return tree;
}

bool TD_Genel::FtpRemoveTree(const QString& Name)
{
    return walkFtpFolder(*IdFtpClient, Name, false, QString(), nullptr, true);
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
