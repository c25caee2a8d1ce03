// The upload queue: one queued backup file to its job's server (FTP, WebDAV or a cloud drive).

#include "D_Genel.h"

#include "Crypto.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DigestList.h"
#include "Exceptions.h"
#include "Field.h"
#include "FtpClient.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "QoGenelSql.h"
#include "QoGenelSystem.h"
#include "QoIBQuery.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "UThreadStringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// What an upload reads from its queue row, job row and server row.
struct TD_Genel::TUploadRow {
    qint64 Id = 0; // FTPQUEUE.BLKODU
    qint64 Job = 0; // FTPQUEUE.BLYEDEKKODU
    // The job (YEDEK) and the queue row.
    QString Adi;
    QString Hedef;
    bool NBackup = false;       // an incremental chain: its files go to their relative folder, without a stamp
    bool DeleteLocal = false;   // FTPGONDER_SIL = 1
    QString FileName;           // BACKUPFILENAME as the file is named (RealFileName)
    QString Stamp;              // UploadStampOf, else the upload's time "yyyy_mm_dd_hh_nn"
    // The server (YEDEKSUNUCU); Tip is empty when the row is gone.
    QString Tanim;              // SUNUCUTANIMI
    QString Tip;
    QString ServerKey;          // BLKODU as text: the cloud identity of the server
    QString FtpAddress;
    int FtpPort = 0;
    QString FtpUser;
    QString FtpPassEnc;         // deciphered where it is used
    bool FtpPassive = false;
    bool FtpKlasorAyni = false; // the remote folder repeats the job's target path
    QString WdvHost;
    QString WdvUser;
    QString WdvPassEnc;
};

namespace {

const QString kUploadCancelled = QStringLiteral("Kullanıcı tarafından iptal edildi.");

QString uploadText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

int uploadNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// A query on the worker's connection opened with Sql, for the caller alone (as QueryCreateIB makes it).
std::unique_ptr<TQoIBQuery> openWorkerQuery(TIBDatabase* Database, TIBTransaction* Transaction, const QString& Sql)
{
    auto query = std::make_unique<TQoIBQuery>();
    query->SetUniDirectional(true);
    query->SetDatabase(Database);
    query->SetTransaction(Transaction);
    qo::SQLCalistirIB2(query.get(), Sql);
    return query;
}

// The folder of an incremental chain's file relative to the job's target: "alt/iç" for the file
// "/yedek/alt/iç/x.nbk" and the target "/yedek/"; empty when the file lies directly in the target or outside it.
QString uploadChainFolder(const QString& FileName, const QString& Hedef)
{
    return RelativePath(QFileInfo(FileName).path(), Hedef.trimmed());
}

// The progress lines that show an upload's job, file and server: twice, the second time with the file's size.
QStringList uploadLines(const QString& Name, const QString& FileName, const QString& Target)
{
    const QStringList lines{QStringLiteral("YEDEKLEMEADI=") + Name, QStringLiteral("KAYNAK=") + FileName,
                            QStringLiteral("HEDEF=") + Target, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")};
    QStringList sized = lines;
    sized.last() += PathSizeText(FileName.trimmed());
    return lines + sized;
}

} // namespace

void TD_Genel::FtpUpload(qint64 Id)
{
    PostToMainForm(WM_PROGRESSRESET);
    Pause(100);

    TUploadRow row;
    row.Id = Id;
    bool jobFound = false;
    {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        const auto job = openWorkerQuery(ThreadYedek_DB, ThreadYedek_Tr,
                                         QStringLiteral("SELECT * FROM FTPQUEUE JOIN YEDEK ON(YEDEK.BLKODU=FTPQUEUE.BLYEDEKKODU) "
                                                        "WHERE FTPQUEUE.BLKODU=") + QString::number(Id));
        jobFound = !job->IsEmpty();
        if (jobFound) {
            row.Adi = uploadText(*job, "ADI");
            row.Hedef = uploadText(*job, "HEDEF");
            row.NBackup = uploadNumber(*job, "NBACKUP") == 1;
            row.DeleteLocal = uploadNumber(*job, "FTPGONDER_SIL") == 1;
            row.Job = job->FieldByName(QStringLiteral("BLYEDEKKODU"))->AsLargeInt();
            row.FileName = engine::RealFileName(uploadText(*job, "BACKUPFILENAME"));
            row.Stamp = uploadText(*job, "PARSEZIP_ZAMANSTR");
            const auto server = openWorkerQuery(ThreadYedek_DB, ThreadYedek_Tr,
                                                QStringLiteral("SELECT * FROM YEDEKSUNUCU WHERE BLKODU=") +
                                                    QString::number(job->FieldByName(QStringLiteral("YEDEKSUNUCUBLKODU"))->AsLargeInt()));
            if (!server->IsEmpty()) {
                row.Tanim = uploadText(*server, "SUNUCUTANIMI");
                row.Tip = uploadText(*server, "TIP");
                row.ServerKey = uploadText(*server, "BLKODU");
                row.FtpAddress = uploadText(*server, "FTP_SUNUCUADRESI");
                row.FtpPort = uploadNumber(*server, "FTP_PORT");
                row.FtpUser = uploadText(*server, "FTP_KULLANICI");
                row.FtpPassEnc = uploadText(*server, "FTP_SIFRE_ENC");
                row.FtpPassive = uploadNumber(*server, "FTP_PASIFMOD") == 1;
                row.FtpKlasorAyni = uploadNumber(*server, "FTP_KLASORAYNI") == 1;
                row.WdvHost = uploadText(*server, "WDV_SUNUCUADRESI");
                row.WdvUser = uploadText(*server, "WDV_KULLANICI");
                row.WdvPassEnc = uploadText(*server, "WDV_SIFRE_ENC");
            }
        }
    }
    if (!jobFound) {
        FtpUploadFailed(row, QStringLiteral("Geçerli yüklemenin bağlı olduğu yedekleme kaydı silinmiş.."), true);
        FtpQueueSil(Id);
        return;
    }
    if (!QFileInfo(row.FileName).isFile()) {
        FtpUploadFailed(row, QStringLiteral("Sunucuya gönderim için belirtilen dosya bulunamadı."), true);
        return;
    }
    // The file goes to the folder of the run that made it, however late it is sent; only a file that lies in
    // no run folder and was queued without a stamp takes the time of its upload.
    row.Stamp = UploadStampOf(row.Stamp, row.FileName, row.Adi);
    if (row.Stamp.isEmpty())
        row.Stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), CurrentTime());

    if (row.Tip == QLatin1String("FTP"))
        FtpUploadToFtp(row);
    else if (row.Tip == QLatin1String("WEBDAV") || row.Tip == QLatin1String("GDRIVE") ||
             row.Tip == QLatin1String("ONEDRIVE") || row.Tip == QLatin1String("DROPBOX") ||
             row.Tip == QLatin1String("YANDEX"))
        FtpUploadToCloud(row);
    // Any other kind (also none: the server row is gone) leaves the row waiting.
}

void TD_Genel::FtpUploadToFtp(const TUploadRow& Row)
{
    QString password;
    try {
        password = DecryptFromBase64(Row.FtpPassEnc);
    } catch (const ECryptoError& e) {
        // A damaged or foreign stored value: an upload failure like any other, the row kept for a retry.
        FtpUploadFailed(Row, QStringLiteral("Ftp sunucusunun parolası okunamadı. ") + e.Message(), true);
        return;
    }
    if (Row.FtpAddress.trimmed().isEmpty() || Row.FtpUser.isEmpty() || password.isEmpty() || Row.FtpPort <= 0) {
        FtpUploadFailed(Row, QStringLiteral("Geçerli FTP yüklemesinin bağlı sunucu bilgileri eksik.."), true);
        FtpQueueSil(Row.Id);
        return;
    }

    const TFtpAddress address = FtpAddressOf(Row.FtpAddress);
    const QString& host = address.Host;

    // The job's folder: its chain's relative folder, its target path, or its name; below the URL folder and
    // the machine's folder, with the stamp's folder unless it is a chain. Empty segments count for nothing.
    QString folder;
    if (Row.NBackup)
        folder = uploadChainFolder(Row.FileName, Row.Hedef);
    else if (Row.FtpKlasorAyni)
        folder = QString(Row.Hedef).remove(u':').replace(u'\\', u'/');
    else
        folder = Row.Adi;
    QStringList segments = address.Folders;
    segments << qo::GetMachine();
    segments += folder.split(u'/', Qt::SkipEmptyParts);
    if (!Row.NBackup)
        segments << Row.Stamp;

    const QString target = host + u':' + QString::number(Row.FtpPort);
    ProgressBildir(uploadLines(folder, Row.FileName, target) << QStringLiteral("CANCELTYPE=FTP"));

    IdFtpClientCreate();
    // The engine's stop aborts the transfer as the progress window's cancel does; a cancel that came before
    // the client existed reaches it here.
    const engine::RunStop::Scope stopScope(StopSignal(), [this] { IdFtpClientAbort(); });
    if (Cancelled())
        IdFtpClientAbort();
    net::FtpServer server;
    server.host = host;
    server.port = Row.FtpPort;
    server.userName = Row.FtpUser;
    server.password = password;
    server.passive = Row.FtpPassive;
    const net::FtpResult connected = IdFtpClient->connect(server);
    if (!connected.ok) {
        FtpUploadFailed(Row, QStringLiteral("Ftp sunucusuna bağlanılamadı. (") + target + QStringLiteral(") ") +
                                 connected.errorText,
                        true);
        return;
    }
    QString walkError = FtpDizinOlustur(segments);
    // What cut transfers of the job left (stamp folders holding nothing but our temporary files) goes first;
    // then back into the folder of this upload.
    if (walkError.isEmpty() && !Row.NBackup) {
        FtpRemoveLeftovers(Row.Stamp);
        IdFtpClient->cwd(QStringLiteral("/"));
        walkError = FtpDizinOlustur(segments);
    }
    if (!walkError.isEmpty()) {
        FtpUploadFailed(Row, walkError, true);
        return;
    }

    net::TransferEvents events;
    events.onBegin = [this](qint64 Total) { IdFtpClientWorkBegin(nullptr, wmWrite, Total); };
    events.onProgress = [this](qint64 Done) { IdFtpClientWork(nullptr, wmWrite, Done); };
    events.onEnd = [this] { IdFtpClientWorkEnd(nullptr, wmWrite); };
    // The bytes go to a temporary name that takes the archive's name only when the remote file is whole: a cut
    // transfer never leaves a half archive under its real name (an earlier attempt's part is appended to).
    const QString name = QFileInfo(Row.FileName).fileName();
    const QString temporary = engine::RemoteTemporaryName(name);
    const QString failed = QStringLiteral("Ftp sunucusuna ") + Row.FileName + QStringLiteral(" dosyası gönderilemedi. ");
    const bool replaces = ReplacesOnServer(Row);
    // A file of that name in the stamp folder is never replaced: another run's backup (two runs in one minute), or
    // this one's, sent by an attempt that ended before its row went. Looked at before the transfer and again right
    // before the rename. A chain folder's digest list is the exception: it replaces the one there.
    const auto remoteNameTaken = [&] {
        if (replaces)
            return false;
        net::FtpListing listing;
        const net::FtpResult listed = IdFtpClient->list(listing);
        if (!listed.ok) {
            FtpUploadFailed(Row, failed + listed.errorText, true);
            return true;
        }
        if (!listing.files.contains(name) && !listing.others.contains(name))
            return false;
        qint64 remote = -1;
        const bool same = IdFtpClient->size(name, remote).ok && remote == QFileInfo(Row.FileName).size();
        UploadLanded(Row, false);
        FtpUploadFailed(Row, failed + (same ? engine::RemoteAlreadyThereText() : engine::RemoteNameTakenText()), true);
        return true;
    };
    if (remoteNameTaken())
        return;
    const net::FtpUploadResult sent = IdFtpClient->upload(Row.FileName, temporary, events);
    // Only a remote file of the local file's size counts as sent: then the row and the local file may go.
    if (sent.remoteComplete()) {
        if (remoteNameTaken())
            return;
        if (replaces)
            IdFtpClient->dele(name); // none there yet: the rename alone
        const net::FtpResult renamed = IdFtpClient->rename(temporary, name);
        if (!renamed.ok) {
            FtpUploadFailed(Row, failed + renamed.errorText, true);
            return;
        }
        FtpQueueSil(Row.Id);
        UploadLanded(Row, true);
        FtpUploadedFileSil(Row);
        IdFtpClient->disconnect();
        return;
    }
    if (!sent.ok && Cancelled())
        FtpUploadFailed(Row, failed + kUploadCancelled, false);
    else if (!sent.ok)
        FtpUploadFailed(Row, failed + sent.errorText, true);
    else
        FtpUploadFailed(Row,
                        failed + QStringLiteral("Sunucudaki dosya boyutu (%1) yerel dosya boyutundan (%2) farklı.")
                                     .arg(sent.remoteSize())
                                     .arg(sent.localSize),
                        true);
}

void TD_Genel::FtpUploadToCloud(const TUploadRow& Row)
{
    const QString folder = Row.NBackup ? uploadChainFolder(Row.FileName, Row.Hedef) : Row.Adi + u'/' + Row.Stamp;
    ProgressBildir(uploadLines(Row.Adi, Row.FileName, Row.Tanim) << QStringLiteral("CANCELTYPE=") + Row.Tip);

    const QString failed = QStringLiteral("Bulut sunucusuna ") + Row.FileName + QStringLiteral(" dosyası gönderilemedi. ");
    TCloudWDVInfo wdv;
    wdv.Host = Row.WdvHost;
    wdv.User = Row.WdvUser;
    if (Row.Tip == QLatin1String("WEBDAV")) { // only a WebDAV server logs in with it
        try {
            wdv.Pass = DecryptFromBase64(Row.WdvPassEnc);
        } catch (const Exception& e) {
            FtpUploadFailed(Row, failed + e.Message(), true);
            return;
        }
    }
    const TCloudResult result =
        CloudUpload(Row.Tip, Row.ServerKey.toLongLong(), folder, wdv, Row.FileName, ReplacesOnServer(Row));
    if (result.Result) {
        ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=100")});
        FtpQueueSil(Row.Id);
        UploadLanded(Row, true);
        FtpUploadedFileSil(Row);
        RequestsDiskStatus->Add(Row.ServerKey + QStringLiteral(",-1"));
        PostToMainForm(WM_DISKSTATUSREQUEST);
        return;
    }
    // A file of its name stands in the stamp folder already: the folder is not short of it.
    if (result.Message == engine::RemoteNameTakenText() || result.Message == engine::RemoteAlreadyThereText())
        UploadLanded(Row, false);
    if (Cancelled() || result.Cancelled)
        FtpUploadFailed(Row, failed + kUploadCancelled, false);
    else
        FtpUploadFailed(Row, failed + result.Message, true);
}

bool TD_Genel::ReplacesOnServer(const TUploadRow& Row)
{
    // A chain's folder keeps its digest list across runs: each run adds its level's line, and sends it again.
    return Row.NBackup && QFileInfo(Row.FileName).fileName() == QString::fromUtf16(engine::DigestListName);
}

QString TD_Genel::UploadStampOf(const QString& RowStamp, const QString& FileName, const QString& Adi)
{
    return RowStamp.isEmpty() ? engine::RunStampOfFile(FileName, Adi) : RowStamp;
}

void TD_Genel::FtpUploadFailed(const TUploadRow& Row, const QString& Message, bool Show)
{
    {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        Ftp_SQL->Close();
    }
    Pause(25);
    if (!ManualRun())
        HataBildirimGonder(Row.Adi + QStringLiteral(" sunucuya gönderilemedi. ") + Message);
    if (Show)
        ProgressBildir({QStringLiteral("HATA=TRUE"), QStringLiteral("HATAMESAJ=sunucuya gönderilemedi.") + Message});
    MarkQueueRowFailed(Row.Id, Message);
}

void TD_Genel::FtpQueueSil(qint64 Id)
{
    db::FirebirdGuard guard(*ThreadYedek_DB);
    qo::SQLCalistirIB3(ThreadYedek_Tr, QStringLiteral("DELETE FROM FTPQUEUE WHERE BLKODU=") + QString::number(Id),
                       QVariant(), true);
}

void TD_Genel::UploadLanded(const TUploadRow& Row, bool Sent)
{
    if (Sent)
        FUploadedFolders.insert(QString::number(Row.Job) + u'\n' + Row.Stamp);
    db::FirebirdGuard guard(*ThreadYedek_DB);
    if (!ThreadYedek_Tr->Active())
        ThreadYedek_Tr->StartTransaction();
    qo::SQLCalistirIB3(ThreadYedek_Tr,
                       QStringLiteral("DELETE FROM BEKLEYENYUKLEME WHERE YEDEKBLKODU=? AND ZAMANSTR=? AND DOSYAADI=?"),
                       QVariantList{Row.Job, Row.Stamp, engine::StoredFileName(QFileInfo(Row.FileName).fileName())},
                       QVariant(), true);
}

void TD_Genel::FtpUploadedFileSil(const TUploadRow& Row)
{
    if (!Row.DeleteLocal)
        return;
    QFile::remove(Row.FileName);
    // Only an empty folder goes: one that still holds a file or a folder (a chain's deeper levels) stays.
    QDir().rmdir(QFileInfo(Row.FileName).path());
}
