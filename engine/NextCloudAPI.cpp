#include "NextCloudAPI.h"

#include "D_Genel.h"
#include "Genel.h"
#include "WebDavClient.h"
#include "WebDavMultistatus.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

namespace {

const QString kUnknownQuota = QStringLiteral("Bilinmiyor.");
// The longest relative path getFileTree follows (characters; a path holds at most 4096 bytes).
constexpr qsizetype kDeepestTree = 4096;

// A folder path without its closing separators, for comparing decoded paths.
QString withoutClosingSlash(QString Path)
{
    while (Path.endsWith(u'/'))
        Path.chop(1);
    return Path;
}

// The last segment of a decoded path ("/dav/a/b/" and "/dav/a/b" give "b").
QString lastSegment(const QString& Path)
{
    const QString path = withoutClosingSlash(Path);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

qint64 numberOrZero(const QString& Text)
{
    bool ok = false;
    const qint64 number = Text.trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

TNextCloudAPI::TNextCloudAPI() = default;

TNextCloudAPI::~TNextCloudAPI() = default;

void TNextCloudAPI::setConfig()
{
    net::WebDavAccount account;
    account.server = FServer;
    account.userName = FUserName;
    account.password = FPassword;
    if (D_Genel)
        account.tls.caFile = D_Genel->TlsCaBundle();
    auto client = std::make_unique<net::WebDavClient>(account);
    std::lock_guard lock(FClientLock);
    if (FCancel.load())
        client->cancel();
    FClient = std::move(client);
}

void TNextCloudAPI::setCancelUpload()
{
    FCancel.store(true);
    std::lock_guard lock(FClientLock);
    if (FClient)
        FClient->cancel();
}

QByteArray TNextCloudAPI::urlOf(const QString& Path, bool AsFolder) const
{
    if (!FClient)
        return {};
    QString path = Path;
    if (AsFolder && !path.isEmpty() && !path.endsWith(u'/') && (FSlashOnly || !path.endsWith(u'\\')))
        path += u'/';
    return FClient->urlOf(path, !FSlashOnly);
}

bool TNextCloudAPI::finish(const net::WebDavResult& Result, bool SetLastError)
{
    if (Result.tlsFailure)
        DebugLog(QStringLiteral("TNextCloudAPI TLS : ") + Result.errorText);
    if (!Result.ok && SetLastError)
        LastError = Result.errorText;
    return Result.ok;
}

bool TNextCloudAPI::getDirExists(const QString& Folder)
{
    if (!FClient)
        return false;
    const net::WebDavResult result = FClient->propfind(urlOf(Folder, true), 1);
    return finish(result, false) && !result.body.contains("Username or password was incorrect");
}

bool TNextCloudAPI::getUrlControl()
{
    return getDirExists(QString());
}

bool TNextCloudAPI::createFolder(const QString& FileName)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return false;
    }
    return finish(FClient->mkcol(urlOf(FileName, true)), true);
}

bool TNextCloudAPI::deleteFile(const QString& FileName)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return false;
    }
    return finish(FClient->remove(urlOf(FileName, false)), true);
}

bool TNextCloudAPI::uploadFile(const QString& SourcePath, const QString& DestPath, const QString& RemoteName)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return false;
    }
    QString folder = DestPath;
    if (!FSlashOnly)
        folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    net::TransferEvents events;
    if (WorkBeginEvt)
        events.onBegin = [this](qint64 Total) { WorkBeginEvt(nullptr, wmWrite, Total); };
    if (WorkEvt)
        events.onProgress = [this](qint64 Done) { WorkEvt(nullptr, wmWrite, Done); };
    if (WorkEndEvt)
        events.onEnd = [this] { WorkEndEvt(nullptr, wmWrite); };
    const QString name = RemoteName.isEmpty() ? QFileInfo(SourcePath).fileName() : RemoteName;
    return finish(FClient->put(urlOf(folder + name, false), SourcePath, events), true);
}

bool TNextCloudAPI::moveFile(const QString& FromPath, const QString& ToPath, bool Overwrite)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return false;
    }
    return finish(FClient->move(urlOf(FromPath, false), urlOf(ToPath, false), Overwrite), true);
}

qint64 TNextCloudAPI::fileSize(const QString& FilePath)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return -1;
    }
    const QByteArray url = urlOf(FilePath, false);
    const net::WebDavResult found = FClient->propfind(url, 0);
    QList<net::WebDavResponse> responses;
    QString unread;
    if (found.ok && net::parseMultistatus(found.body, responses, unread) && !responses.isEmpty()) {
        bool ok = false;
        const qint64 size =
            responses.first().davProperty(QStringLiteral("getcontentlength")).trimmed().toLongLong(&ok);
        if (ok && size >= 0)
            return size;
    }
    // Some servers list a file without its size, or not at all: its headers may still tell it.
    const net::WebDavResult head = FClient->head(url);
    if (!finish(head, true))
        return -1;
    if (head.contentLength < 0)
        LastError = QStringLiteral("the server tells no size of the file");
    return head.contentLength;
}

bool TNextCloudAPI::downloadFile(const QString& FilePath, const QString& DestPath)
{
    LastError.clear();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return false;
    }
    return finish(FClient->get(urlOf(FilePath, false), DestPath), true);
}

void TNextCloudAPI::getDiskSize(TDiskInfo& Info)
{
    LastError.clear();
    Info = TDiskInfo();
    if (!FClient) {
        LastError = QStringLiteral("setConfig was not called");
        return;
    }
    const net::WebDavResult result = FClient->propfind(urlOf(QString(), true), 0, net::quotaPropfindBody());
    if (!finish(result, true))
        return;
    QList<net::WebDavResponse> responses;
    if (!net::parseMultistatus(result.body, responses, LastError))
        return;
    if (responses.isEmpty()) {
        LastError = kUnknownQuota;
        return;
    }
    const net::WebDavResponse& response = responses.first();
    const qint64 used = numberOrZero(response.davProperty(QStringLiteral("quota-used-bytes")));
    const qint64 available = numberOrZero(response.davProperty(QStringLiteral("quota-available-bytes")));
    if (available < 0) {
        LastError = kUnknownQuota;
        return;
    }
    Info.Used = used;
    Info.TotalSize = available + used;
}

void TNextCloudAPI::getFileList(const QString& Folder)
{
    FileDB.clear();
    if (!FClient)
        throw EWebDavError(QStringLiteral("setConfig was not called"));
    const QByteArray url = urlOf(Folder, true);
    const net::WebDavResult result = FClient->propfind(url, 1);
    if (!finish(result, false))
        throw EWebDavError(result.errorText);
    QList<net::WebDavResponse> responses;
    QString error;
    if (!net::parseMultistatus(result.body, responses, error))
        throw EWebDavError(error);

    const QString own = withoutClosingSlash(QUrl::fromEncoded(url).path(QUrl::FullyDecoded));
    for (const net::WebDavResponse& response : std::as_const(responses)) {
        if (response.href.isEmpty() || withoutClosingSlash(response.path) == own)
            continue;
        TFileInfo info;
        info.FilePath = response.href;
        info.FileName = lastSegment(response.path);
        info.FileSize = response.davProperty(QStringLiteral("getcontentlength"));
        info.FileDate = response.davProperty(QStringLiteral("getlastmodified"));
        info.IsFolder = response.isCollection;
        FileDB.insert(info.FilePath, info);
    }
}

void TNextCloudAPI::getFileTree(const QString& Folder, QStringList& Files, QStringList& Folders,
                                QHash<QString, qint64>* Sizes)
{
    Files.clear();
    Folders.clear();
    if (Sizes)
        Sizes->clear();
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString below = pending.takeFirst();
        // Deeper than any path a file system holds: folders that lead into themselves (links on the server).
        if (below.size() > kDeepestTree)
            throw EWebDavError(QStringLiteral("the folder tree is deeper than a path can be: ") + below.left(200));
        getFileList(below.isEmpty() ? Folder : Folder + u'/' + below);
        const QString prefix = below.isEmpty() ? QString() : below + u'/';
        QStringList inner;
        for (const TFileInfo& entry : std::as_const(FileDB)) {
            if (entry.FileName.isEmpty())
                continue;
            (entry.IsFolder ? inner : Files) << prefix + entry.FileName;
            bool number = false;
            const qint64 size = entry.FileSize.trimmed().toLongLong(&number);
            if (Sizes && !entry.IsFolder && number && size >= 0)
                Sizes->insert(prefix + entry.FileName, size);
        }
        Folders += inner;
        pending = inner + pending;
    }
}

std::optional<QByteArray> TNextCloudAPI::readFile(const QString& FilePath, qint64 MaxBytes)
{
    QTemporaryFile local;
    if (!local.open()) {
        LastError = local.errorString();
        return std::nullopt;
    }
    local.close();
    if (!downloadFile(FilePath, local.fileName()))
        return std::nullopt;
    QFile read(local.fileName());
    if (!read.open(QIODevice::ReadOnly) || read.size() > MaxBytes) {
        LastError = read.errorString();
        return std::nullopt;
    }
    return read.readAll();
}

QStringList TD_Genel::GetWebDavFolderPath(const QString& ADir)
{
    QStringList paths;
    for (const QString& part : ADir.split(u'/', Qt::SkipEmptyParts))
        paths << (paths.isEmpty() ? part : paths.last() + u'\\' + part);
    return paths;
}
