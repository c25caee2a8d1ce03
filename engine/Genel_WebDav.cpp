// The WebDAV branches of CloudUpload and CloudQuota: TNextCloudAPI in-process, no helper program.

#include "Genel.h"

#include "D_Genel.h"
#include "NextCloudAPI.h"
#include "RemoteLeftovers.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kNoConnection =
    QStringLiteral("WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz.");

// Sets the account of WDVInfo on Client and tests the connection. While the client lives in Stop's scope,
// the engine's stop cancels it; a cancel that came before (Cancelled) cancels it at once.
bool connectWebDav(TNextCloudAPI& Client, const TCloudWDVInfo& WDVInfo)
{
    Client.SetUserName(WDVInfo.User);
    Client.SetPassword(WDVInfo.Pass);
    Client.SetServer(IncludeUrlSlash(WDVInfo.Host));
    Client.setConfig();
    return Client.getUrlControl();
}

// Keeps the engine's stop cancelling Client for the life of the object.
class StopCancels {
public:
    explicit StopCancels(TNextCloudAPI& Client)
    {
        if (D_Genel)
            FScope.emplace(D_Genel->StopSignal(), [&Client] { Client.setCancelUpload(); });
    }

private:
    std::optional<engine::RunStop::Scope> FScope;
};

// Removes the stamp folders of JobFolder other than Current that hold nothing but upload temporaries, at any
// depth (a run's files keep their folders there). A job folder that cannot be listed (not there yet) has none;
// failures are skipped.
void removeWebDavLeftovers(TNextCloudAPI& Client, const QString& JobFolder, const QString& Current)
{
    try {
        Client.getFileList(JobFolder);
        QStringList folders;
        for (const TFileInfo& entry : std::as_const(Client.FileDB))
            if (entry.IsFolder)
                folders << entry.FileName;
        for (const QString& stamp : engine::RemoteStampFolders(folders, Current)) {
            const QString path = JobFolder + u'/' + stamp;
            QStringList files, inner;
            Client.getFileTree(path, files, inner);
            if (engine::HoldsOnlyRemoteTemporaries(files, {}) && Client.deleteFile(path + u'/'))
                DebugLog(QStringLiteral("Yedekleme : sunucuda yarıda kalan yükleme silindi : ") + path);
        }
    } catch (const std::exception&) {
        // nothing to remove here
    }
}

} // namespace

namespace engine {

TCloudResult WebDavUpload(TNextCloudAPI& Client, const QString& BackupName, const TCloudWDVInfo& WDVInfo,
                          const QString& FileName, bool Replace, const QString& RemotePath)
{
    TCloudResult result;
    const StopCancels stop(Client);
    if (D_Genel && D_Genel->Cancelled())
        Client.setCancelUpload();
    if (!connectWebDav(Client, WDVInfo)) {
        result.Message = kNoConnection;
        result.Cancelled = Client.CancelUploadSet();
        return result;
    }
    // Every path below is "/"-separated: a "\" in a file's or folder's name (a database in such a folder of a
    // folder job) stays a character of the name.
    Client.setSlashSeparatesOnly();
    QString folder;
    const auto enter = [&](const QString& Part) {
        folder = folder.isEmpty() ? Part : folder + u'/' + Part;
        if (!Client.getDirExists(folder))
            Client.createFolder(folder);
    };
    // The job's folder is named as retention and the job editor's name check name it.
    const QStringList parts = TNextCloudAPI::JobFolderOf(BackupName).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        enter(part);
    // A stamp folder's job folder: what cut transfers of the job left there goes first.
    if (parts.size() >= 2 && !engine::RemoteStampFolders({parts.last()}, QString()).isEmpty())
        removeWebDavLeftovers(Client, parts.mid(0, parts.size() - 1).join(u'/'), parts.last());
    // Below it the file keeps the folders of its path, named as they are.
    QStringList below = RemotePath.split(u'/', Qt::SkipEmptyParts);
    const QString name = below.isEmpty() ? QFileInfo(FileName).fileName() : below.takeLast();
    for (const QString& part : std::as_const(below))
        enter(part);
    if (!folder.isEmpty())
        folder += u'/';
    if (D_Genel) {
        TD_Genel* module = D_Genel;
        Client.WorkBeginEvt = [module](QObject* S, TWorkMode M, qint64 N) { module->CstWorkBegin(S, M, N); };
        Client.WorkEvt = [module](QObject* S, TWorkMode M, qint64 N) { module->CstWork(S, M, N); };
        Client.WorkEndEvt = [module](QObject* S, TWorkMode M) { module->CstWorkEnd(S, M); };
    }
    // The bytes go to a temporary name that takes the archive's name only when the server holds them all: a cut
    // transfer never leaves a half archive under its real name.
    const QString temporary = engine::RemoteTemporaryName(name);
    result.Result = Client.uploadFile(FileName, folder, temporary);
    // Only a remote file of the local file's size, as the server tells it, takes the real name.
    if (result.Result) {
        const qint64 local = QFileInfo(FileName).size();
        const qint64 size = Client.fileSize(folder + temporary);
        if (size < 0) {
            result.Result = false;
            Client.LastError = QStringLiteral("Sunucudaki dosyanın boyutu öğrenilemedi. ") + Client.LastError;
        } else if (size != local) {
            result.Result = false;
            Client.LastError =
                QStringLiteral("Sunucudaki dosya boyutu (%1) yerel dosya boyutundan (%2) farklı.").arg(size).arg(local);
        } else {
            // A file of that name is never replaced: another run's backup (two runs in one minute), or this one,
            // sent by an attempt that ended before its queue row went; unless the caller replaces it.
            result.Result = Client.moveFile(folder + temporary, folder + name, Replace);
            if (!result.Result && !Client.CancelUploadSet())
                if (const qint64 there = Client.fileSize(folder + name); there >= 0) {
                    Client.deleteFile(folder + temporary); // the bytes stay here, for a later attempt
                    Client.LastError = there == local ? engine::RemoteAlreadyThereText() : engine::RemoteNameTakenText();
                }
        }
    }
    result.Message = Client.LastError;
    result.Cancelled = !result.Result && Client.CancelUploadSet();
    return result;
}

TCloudQuotaResult WebDavQuota(const TCloudWDVInfo& WDVInfo)
{
    TCloudQuotaResult quota;
    TNextCloudAPI client;
    const StopCancels stop(client);
    if (!connectWebDav(client, WDVInfo)) {
        quota.Message = kNoConnection;
        return quota;
    }
    TDiskInfo info;
    client.getDiskSize(info);
    quota.TotalSize = info.TotalSize;
    quota.Used = info.Used;
    quota.Result = client.LastError.isEmpty();
    quota.Message = client.LastError;
    return quota;
}

} // namespace engine
