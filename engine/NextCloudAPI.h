#pragma once
// Unit NextCloudAPI: TNextCloudAPI, the engine's client for WebDAV servers (uploads, folders, listings and the
// account's quota), on the WebDAV verbs of platform/net.
//
// A client is made for one use: set UserName, Password and Server (ending with "/"), call setConfig, then the
// requests. Paths below Server are given with "/" or "\" between their segments ("/" alone after
// setSlashSeparatesOnly); every segment is percent-encoded as UTF-8 on the wire. TLS exactly when Server's scheme
// is https (in any letter case), with the peer verified against the system's store plus the CA file of the
// settings (TD_Genel::TlsCaBundle); a refused certificate's reason goes to the debug channel. Redirects are not
// followed.
//
// Threads: one thread at a time uses a client (its work events run on it); setCancelUpload alone may be called
// from any other thread while the client exists.

#include "Exceptions.h"
#include "WorkMode.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TDataSet;

namespace net {
class WebDavClient;
struct WebDavResult;
} // namespace net

// A request of getFileList that failed, or its reply that could not be read; Message() says why.
QO_DECLARE_EXCEPTION(EWebDavError, Exception)

// One entry of a folder listing.
struct TFileInfo {
    QString FilePath;  // the href as the server sent it (percent-encoded)
    QString FileName;  // its last path segment, percent-decoded ("Yedek_Şirket" for ".../Yedek_%C5%9Eirket/")
    QString FileSize;  // the text of getcontentlength (empty for most folders)
    QString FileDate;  // the text of getlastmodified
    bool IsFolder = false;
};

// An account's quota in bytes.
struct TDiskInfo {
    qint64 TotalSize = 0;
    qint64 Used = 0;
};

class TNextCloudAPI {
public:
    TNextCloudAPI();
    ~TNextCloudAPI();
    TNextCloudAPI(const TNextCloudAPI&) = delete;
    TNextCloudAPI& operator=(const TNextCloudAPI&) = delete;

    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    // The base address; callers end it with "/" (IncludeUrlSlash). Without a scheme it goes as plain http.
    const QString& Server() const { return FServer; }
    void SetServer(const QString& Value) { FServer = Value; }

    // The work events of uploadFile (begin with the file's size, progress with the bytes sent whenever that
    // number changed, end once after begin whatever the outcome); the sender is null, the mode wmWrite. Each
    // may be empty.
    std::function<void(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCountMax)> WorkBeginEvt;
    std::function<void(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCount)> WorkEvt;
    std::function<void(QObject* ASender, TWorkMode AWorkMode)> WorkEndEvt;

    // The entries of the last getFileList, keyed by FilePath.
    QMap<QString, TFileInfo> FileDB;
    // The reason of the last failure of createFolder, deleteFile, uploadFile, downloadFile or getDiskSize
    // (each empties it first); the other calls leave it as it is. Never holds the password.
    QString LastError;

    // Applies UserName, Password and Server (and the settings' CA file) to a new connection; call it after
    // setting them and before any request (a request before it fails). Basic authentication, user name and
    // password as UTF-8; a cancel that came before stays in force.
    void setConfig();
    // From now on paths separate their folders with "/" alone: a "\" is a character of a name (a file or folder
    // name here may hold one). Before, "/" and "\" both separate.
    void setSlashSeparatesOnly() { FSlashOnly = true; }

    // True when a PROPFIND (depth 1) of Folder succeeds and its reply does not say "Username or password was
    // incorrect"; false otherwise, leaving LastError as it is. The empty Folder is the base address.
    bool getDirExists(const QString& Folder);
    // The connection test: getDirExists of the base address.
    bool getUrlControl();
    // MKCOL of the folder FileName.
    bool createFolder(const QString& FileName);
    // DELETE of FileName; a folder is named with its closing "/" (or "\"), as servers want it.
    bool deleteFile(const QString& FileName);
    // PUT of the local file SourcePath into the folder DestPath ("\" or "/" between segments, a closing one
    // optional) under the file's own name (or RemoteName when given), with the work events.
    bool uploadFile(const QString& SourcePath, const QString& DestPath, const QString& RemoteName = QString());
    // MOVE of the file FromPath to ToPath. With Overwrite a file standing there is replaced (Overwrite: T);
    // without it the server refuses the move when ToPath exists (Overwrite: F).
    bool moveFile(const QString& FromPath, const QString& ToPath, bool Overwrite = true);
    // The size of the file FilePath as the server reports it: getcontentlength of a PROPFIND (depth 0), else,
    // when that request fails or tells no size, the Content-Length of a HEAD; -1 when neither tells it
    // (LastError then says why).
    qint64 fileSize(const QString& FilePath);
    // GET of FilePath into the local file DestPath, which is replaced only by a complete download (its folder
    // must exist).
    bool downloadFile(const QString& FilePath, const QString& DestPath);
    // The account's quota (quota-used-bytes and quota-available-bytes of a PROPFIND, depth 0, of the base
    // address, read from the response's 200 propstat): TotalSize = available + used, each 0 when missing or no
    // number. A negative available value (no quota, or not computed) leaves Info zero with LastError
    // "Bilinmiyor."; a failure leaves it zero with the failure in LastError.
    void getDiskSize(TDiskInfo& Info);
    // Fills FileDB with the entries of the folder Folder (a PROPFIND, depth 1), without the folder itself.
    // Raises EWebDavError for a failed request and for a reply that is no multistatus (with the XML parser's
    // text); FileDB is then empty. LastError stays as it is.
    void getFileList(const QString& Folder);
    // The files and folders at any depth below the folder Folder (getFileList of it and of each folder below),
    // as paths relative to Folder with "/" between segments, in listing order, folders before what they hold;
    // Sizes, when given, gets the files' sizes where the server tells them. Raises as getFileList does; FileDB is
    // left as the last listing filled it.
    void getFileTree(const QString& Folder, QStringList& Files, QStringList& Folders, QHash<QString, qint64>* Sizes = nullptr);
    // The file FilePath read whole through a temporary file of its own (removed again): no value when it cannot
    // be read (LastError then says why) or holds more than MaxBytes.
    std::optional<QByteArray> readFile(const QString& FilePath, qint64 MaxBytes);

    // Stops the transfer in progress at its next progress check and makes every later request fail at once.
    // Any thread; never blocks.
    void setCancelUpload();
    bool CancelUploadSet() const { return FCancel.load(); }

    // The server retention of the job row Dataset (NextCloudAPI_Retention.cpp): lists the job's folder (ADI
    // with every blank turned into "_", as the upload names it) and each of its stamp folders, asks D_Genel's
    // ServerBackupsToDelete which of the folders holding a complete backup to delete and deletes them, stopping
    // at the first that fails. AResult is "RESULT=OK" CR LF
    // "DESC=", or "RESULT=ERROR" CR LF "DESC=" and the reason of what failed. Never raises.
    void AutoBackupDelete(const TDataSet& Dataset, QString& AResult);
    // The folder of a job's backups on a WebDAV server: ADI (or a path below it) with every blank turned into "_".
    static QString JobFolderOf(const QString& Adi);

private:
    // The URL of Path below Server; AsFolder ends it with "/".
    QByteArray urlOf(const QString& Path, bool AsFolder) const;
    // Ends a failed request's result in LastError (with the TLS reason on the debug channel).
    bool finish(const net::WebDavResult& Result, bool SetLastError);

    QString FUserName, FPassword, FServer;
    std::unique_ptr<net::WebDavClient> FClient;
    std::mutex FClientLock; // guards replacing FClient against setCancelUpload
    std::atomic<bool> FCancel{false};
    bool FSlashOnly = false;
};
