// Retention: old backups deleted by the job's rule, in its targets and on its server. Retention reports
// nothing (no message, no progress line) but the backups stamped ahead of the present that it leaves alone, in one
// history row; what fails ends the job's retention and reaches the worker's guard (the debug channel).

#include "D_Genel.h"

#include "Classes.h"
#include "Crypto.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DigestList.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "FtpClient.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "JobRow.h"
#include "MemoryDataSet.h"
#include "NextCloudAPI.h"
#include "QoGenelSql.h"
#include "QoGenelSystem.h"
#include "QoIBQuery.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "RetentionRules.h"
#include "SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using engine::JobNumber;
using engine::JobText;

namespace {

// The history's word on backups stamped ahead of the present, which retention leaves alone.
const QString kAheadKept = QStringLiteral(
    "Tarihi ileride görünen yedekler silinmedi ve en son yedek sayılmadı (bilgisayarın saati değiştirilmiş olabilir) : ");
const QString kServerAheadKept = QStringLiteral("Sunucuda tarihi ileride görünen yedekler silinmedi ve en son yedek "
                                                "sayılmadı (bilgisayarın saati değiştirilmiş olabilir) : ");

// A column's decimal text; empty for a null one.
QString numberText(const TDataSet& Row, const char* Name)
{
    const TField* field = Row.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? QString() : QString::number(field->AsLargeInt());
}

// The bytes of the files below Folder (symlinks are not followed).
qint64 folderBytes(const QString& Folder)
{
    qint64 bytes = 0;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

bool isRealFolder(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The paths a digest list's lines name.
QStringList listedPaths(const QByteArray& List)
{
    QStringList paths;
    for (const engine::DigestLine& line : engine::ParseDigestList(List))
        paths << line.Path;
    return paths;
}

// A backup folder holds at least one entry that is no folder somewhere below it (symlinked folders are not
// entered).
bool holdsAFile(const QString& Folder)
{
    QDirIterator it(Folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext();
}

} // namespace

void TD_Genel::YedekSilBaslat()
{
    if (!JvMemoryYedekSil->Active())
        throw EInvalidOperation(QStringLiteral("JvMemoryYedekSil is closed"));
    JvMemoryYedekSil->EmptyTable();
}

void TD_Genel::YedekSilEkle(const QString& Klasor, const QDateTime& Zaman)
{
    const QDate d = Zaman.date();
    const QTime t = Zaman.time();
    TJvMemoryData& table = *JvMemoryYedekSil;
    table.Append();
    table.FieldByName(QStringLiteral("ZAMAN"))->SetAsDateTime(EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), 0, 0));
    table.FieldByName(QStringLiteral("GUN"))->SetAsDateTime(EncodeDate(d.year(), d.month(), d.day()));
    table.FieldByName(QStringLiteral("SAAT"))->SetAsDateTime(EncodeTime(t.hour(), t.minute(), 0, 0));
    table.FieldByName(QStringLiteral("KLASOR"))->SetAsString(Klasor);
    table.FieldByName(QStringLiteral("SIL"))->SetAsBoolean(false);
    table.Post();
}

QStringList TD_Genel::YedekSilIsaretle(int Rule, int X, QStringList& Ahead, const QHash<QString, QDateTime>& Instants)
{
    TJvMemoryData& table = *JvMemoryYedekSil;
    table.SortOnFields(QStringLiteral("ZAMAN"));
    // The times come again from the stamps that end every KLASOR, exactly as they were read; each counts at the
    // real instant of its run.
    QList<retention::TimedBackup> backups;
    for (table.First(); !table.Eof(); table.Next()) {
        const QString folder = table.FieldByName(QStringLiteral("KLASOR"))->AsString();
        const QString stamp = folder.right(retention::kStampLength);
        const QDateTime time = *retention::StampTime(stamp);
        backups.append({folder, time, Instants.value(stamp, retention::StampInstant(time))});
    }
    const QStringList chosen = retention::ChooseByRule(backups, Rule, X, PresentInstant(), &Ahead);
    const QSet<QString> marked(chosen.cbegin(), chosen.cend());
    for (table.First(); !table.Eof(); table.Next())
        if (marked.contains(table.FieldByName(QStringLiteral("KLASOR"))->AsString())) {
            table.Edit();
            table.FieldByName(QStringLiteral("SIL"))->SetAsBoolean(true);
            table.Post();
        }
    return chosen;
}

void TD_Genel::YedekSilKontrol(const TDataSet& Row, bool AHedef2)
{
    const int rule = JobNumber(Row, "YEDEKSIL");
    if (!retention::RetentionKind(JobNumber(Row, "YEDEKLEME_ARALIK")) || rule <= 0)
        return;
    // The root as the run folders were made in it: the trimmed HEDEF, or HEDEF2 as it stands.
    const QString hedef = AHedef2 ? JobText(Row, "HEDEF2") : Trim(JobText(Row, "HEDEF"));
    if (Trim(hedef).isEmpty())
        return;
    const QString root = QFileInfo(IncludeTrailingPathDelimiter(hedef)).canonicalFilePath();
    if (root.isEmpty())
        return;
    const QString prefix = JobText(Row, "ADI") + u'_';

    // Only the folders directly under the root named exactly ADI + "_" + a stamp belong to the job.
    YedekSilBaslat();
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + retention::kStampLength || !name.startsWith(prefix))
            continue;
        const std::optional<QDateTime> time = retention::StampTime(QStringView(name).right(retention::kStampLength));
        const QString path = root + u'/' + name;
        if (time && holdsAFile(path))
            YedekSilEkle(path, *time);
    }

    QStringList ahead;
    const QStringList chosen = YedekSilIsaretle(rule, JobNumber(Row, "YEDEKSIL_GUN"), ahead, RunInstantsOf(Row));
    // The folder of the run that just ended stays whatever the rule says (the clock may have gone back).
    QSet<QString> justMade;
    for (const QString& folder : RunFoldersOf(AHedef2 ? 2 : 1))
        if (QFileInfo(QFileInfo(folder).path()).canonicalFilePath() == root)
            justMade.insert(root + u'/' + QFileInfo(folder).fileName());
    for (const QString& path : chosen) {
        // Only a real folder that still lies directly in the root goes; remove_all removes a symlink inside
        // it, never what it points to.
        if (justMade.contains(path) || !isRealFolder(path) || QFileInfo(QFileInfo(path).path()).canonicalFilePath() != root)
            continue;
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    }
    QStringList aheadNames;
    for (const QString& path : std::as_const(ahead))
        aheadNames << QFileInfo(path).fileName();
    ReportAheadBackups(Row, kAheadKept, root + QStringLiteral(" içinde "), aheadNames, [&] {
        qint64 bytes = 0;
        for (const QString& path : std::as_const(ahead))
            bytes += folderBytes(path);
        return bytes;
    });
}

QStringList TD_Genel::YedekSilListesi(const QStringList& AFolderList, const TDataSet& Dataset, QStringList* Ahead)
{
    const int rule = JobNumber(Dataset, "SUNUCUYEDEKSIL");
    if (rule <= 0 || Trim(AFolderList.join(QStringLiteral("\r\n"))).isEmpty())
        return {};
    const bool kind = retention::RetentionKind(JobNumber(Dataset, "YEDEKLEME_ARALIK"));
    YedekSilBaslat();
    for (qsizetype i = AFolderList.size() - 1; i >= 0; --i) {
        const QString& name = AFolderList[i];
        if (!kind || name.size() != retention::kStampLength)
            continue;
        if (const std::optional<QDateTime> time = retention::StampTime(name))
            YedekSilEkle(name, *time);
    }
    QStringList ahead;
    const QStringList chosen = YedekSilIsaretle(rule, JobNumber(Dataset, "SUNUCUYEDEKSIL_GUN"), ahead, RunInstantsOf(Dataset));
    if (Ahead)
        *Ahead = ahead;
    return chosen;
}

QHash<QString, QStringList> TD_Genel::OwedFilesByStamp(const TDataSet& Row)
{
    QHash<QString, QStringList> files;
    const QString key = QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt());
    db::FirebirdGuard guard(*ThreadYedek_DB);
    TQoIBQuery queue;
    queue.SetUniDirectional(true);
    queue.SetDatabase(ThreadYedek_DB);
    queue.SetTransaction(ThreadYedek_Tr);
    qo::SQLCalistirIB2(&queue, QStringLiteral("SELECT BACKUPFILENAME, PARSEZIP_ZAMANSTR FROM FTPQUEUE WHERE BLYEDEKKODU=") + key);
    const QString adi = JobText(Row, "ADI");
    for (; !queue.Eof(); queue.Next()) {
        const QString file = engine::RealFileName(JobText(queue, "BACKUPFILENAME"));
        const QString stamp = UploadStampOf(JobText(queue, "PARSEZIP_ZAMANSTR"), file, adi);
        if (!stamp.isEmpty())
            files[stamp] << engine::RemotePathInRun(file, adi, stamp);
    }
    queue.Close();
    // What the user gave up in the queue is still owed.
    qo::SQLCalistirIB2(&queue, QStringLiteral("SELECT ZAMANSTR, DOSYAADI FROM BEKLEYENYUKLEME WHERE YEDEKBLKODU=") + key);
    for (; !queue.Eof(); queue.Next()) {
        const QString name = engine::RealFileName(JobText(queue, "DOSYAADI"));
        QStringList& owed = files[JobText(queue, "ZAMANSTR")];
        if (!owed.contains(name))
            owed << name;
    }
    queue.Close();
    return files;
}

QHash<QString, QHash<QString, qint64>> TD_Genel::SentFilesByStamp(const TDataSet& Row)
{
    QHash<QString, QHash<QString, qint64>> sent;
    db::FirebirdGuard guard(*ThreadYedek_DB);
    TQoIBQuery files;
    files.SetUniDirectional(true);
    files.SetDatabase(ThreadYedek_DB);
    files.SetTransaction(ThreadYedek_Tr);
    qo::SQLCalistirIB2(&files, QStringLiteral("SELECT ZAMANSTR, DOSYAADI, BOYUT FROM GONDERILENDOSYA WHERE YEDEKBLKODU=") +
                                   QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()));
    for (; !files.Eof(); files.Next())
        sent[JobText(files, "ZAMANSTR")].insert(engine::RealFileName(JobText(files, "DOSYAADI")),
                                                files.FieldByName(QStringLiteral("BOYUT"))->AsLargeInt());
    files.Close();
    return sent;
}

void TD_Genel::ForgetSentFiles(const TDataSet& Row, const QStringList& Stamps)
{
    if (Stamps.isEmpty())
        return;
    db::FirebirdGuard guard(*ThreadYedek_DB);
    if (!ThreadYedek_Tr->Active())
        ThreadYedek_Tr->StartTransaction();
    for (const QString& stamp : Stamps)
        qo::SQLCalistirIB3(ThreadYedek_Tr, QStringLiteral("DELETE FROM GONDERILENDOSYA WHERE YEDEKBLKODU=? AND ZAMANSTR=?"),
                           QVariantList{Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt(), stamp}, QVariant(), true);
}

QHash<QString, QDateTime> TD_Genel::RunInstantsOf(const TDataSet& Row)
{
    QHash<QString, QDateTime> instants;
    db::FirebirdGuard guard(*ThreadYedek_DB);
    TQoIBQuery runs;
    runs.SetUniDirectional(true);
    runs.SetDatabase(ThreadYedek_DB);
    runs.SetTransaction(ThreadYedek_Tr);
    qo::SQLCalistirIB2(&runs, QStringLiteral("SELECT ZAMANSTR, UTCSANIYE FROM CALISMAZAMANI WHERE YEDEKBLKODU=") +
                                  QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()));
    for (; !runs.Eof(); runs.Next())
        instants.insert(JobText(runs, "ZAMANSTR"),
                        QDateTime::fromSecsSinceEpoch(runs.FieldByName(QStringLiteral("UTCSANIYE"))->AsLargeInt(), Qt::UTC));
    runs.Close();
    return instants;
}

void TD_Genel::ReportAheadBackups(const TDataSet& Row, const QString& Head, const QString& Place, QStringList Ahead,
                                  const std::function<qint64()>& Bytes)
{
    const qint64 job = Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
    const QString key = QString::number(job) + u'\n' + Head + Place;
    if (Ahead.isEmpty()) {
        FAheadReported.remove(key);
        return;
    }
    Ahead.sort();
    const auto reported = FAheadReported.constFind(key);
    if (reported != FAheadReported.constEnd() &&
        std::all_of(Ahead.cbegin(), Ahead.cend(), [&](const QString& name) { return reported->contains(name); }))
        return; // the same backups, or some of them that the clock has not reached yet
    const qint64 bytes = Bytes ? Bytes() : -1;
    QString text = Head + Place + QString::number(Ahead.size()) + QStringLiteral(" yedek");
    if (bytes >= 0)
        text += QStringLiteral(" (") + (bytes < 1024 ? QStringLiteral("%1 Bytes").arg(bytes) : FormatByteSize(bytes)) + u')';
    text += Ahead.size() == 1 ? QStringLiteral(": ") + Ahead.first()
                              : QStringLiteral(", ilki ") + Ahead.first() + QStringLiteral(", sonuncusu ") + Ahead.last();
    // The history keeps what the database holds ('?' for the rest), cut as WriteHistory cuts it.
    const auto storable = [](const QString& Text) { return rtl::fromCp1254(rtl::toCp1254(Text)); };
    if (reported == FAheadReported.constEnd()) {
        // The first look of this program's run: the newest such row the history holds may name these already.
        db::FirebirdGuard guard(*ThreadYedek_DB);
        if (!ThreadYedek_Tr->Active())
            ThreadYedek_Tr->StartTransaction();
        const QVariant last = qo::SQLCalistirIB3(
            ThreadYedek_Tr,
            QStringLiteral("SELECT FIRST 1 MESAJ FROM YEDEKLOG WHERE YEDEKBLKODU=? AND MESAJ STARTING WITH ? ORDER BY BLKODU DESC"),
            QVariantList{job, storable(Head + Place)}, QVariant(), false);
        if (last.toString() == storable(text.left(1000))) {
            FAheadReported.insert(key, Ahead);
            return;
        }
    }
    YedekLogEkle(Row, text, 1);
    FAheadReported.insert(key, Ahead);
}

QStringList TD_Genel::ServerBackupsToDelete(const TDataSet& Row, const QStringList& Folders,
                                            const TServerFileLister& ListFiles)
{
    if (JobNumber(Row, "SUNUCUYEDEKSIL") <= 0 || !retention::RetentionKind(JobNumber(Row, "YEDEKLEME_ARALIK")))
        return {};
    const QHash<QString, QStringList> owed = OwedFilesByStamp(Row);
    const QHash<QString, QHash<QString, qint64>> sent = SentFilesByStamp(Row);
    // What was kept of folders gone from the server goes too.
    QStringList gone;
    for (auto stamp = sent.cbegin(); stamp != sent.cend(); ++stamp)
        if (!Folders.contains(stamp.key()))
            gone << stamp.key();
    ForgetSentFiles(Row, gone);
    QStringList backups;
    for (const QString& folder : Folders) {
        // What is no stamp YedekSilListesi passes over by itself.
        if (folder.size() == retention::kStampLength && retention::StampTime(folder)) {
            const std::optional<TServerFolder> listed = ListFiles(folder);
            if (!listed)
                return {};
            if (!engine::HoldsCompleteBackup(listed->Files, owed.value(folder)))
                continue;
            // The run's digest list names what the folder must hold: a file gone since it arrived is seen. A folder
            // of an older version without a list counts by the rest alone.
            if (listed->Files.contains(QString::fromUtf16(engine::DigestListName)) &&
                !engine::HoldsListedFiles(listed->Files, listed->Sizes, listedPaths(listed->DigestList),
                                          sent.value(folder)))
                continue;
        }
        backups << folder;
    }
    QStringList ahead;
    QStringList chosen = YedekSilListesi(backups, Row, &ahead);
    // A folder this run uploaded to stays whatever the rule says (the clock may have gone back).
    const QString job = QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()) + u'\n';
    chosen.removeIf([&](const QString& Folder) { return FUploadedFolders.contains(job + Folder); });
    ReportAheadBackups(Row, kServerAheadKept, QString(), ahead, {});
    return chosen;
}

void TD_Genel::BeginRunPass()
{
    FUploadedFolders.clear();
}

void TD_Genel::FtpDelete(const TDataSet& Row)
{
    TQoIBQuery server;
    // The row is read whole at the open; the query is closed, as it was opened, under the connection's guard.
    const auto closeServer = qScopeGuard([&] {
        try {
            db::FirebirdGuard guard(*ThreadYedek_DB);
            server.Close();
        } catch (const std::exception& e) {
            DebugLog(QStringLiteral("Yedekleme : ") + ExceptionMessage(e));
        }
    });
    {
        db::FirebirdGuard guard(*ThreadYedek_DB);
        server.SetUniDirectional(true);
        server.SetDatabase(ThreadYedek_DB);
        server.SetTransaction(ThreadYedek_Tr);
        qo::SQLCalistirIB2(&server, QStringLiteral("SELECT * FROM YEDEKSUNUCU WHERE BLKODU=") +
                                        QString::number(Row.FieldByName(QStringLiteral("YEDEKSUNUCUBLKODU"))->AsLargeInt()));
    }
    if (server.IsEmpty())
        return;
    const QString tip = JobText(server, "TIP");
    if (tip == QLatin1String("FTP")) {
        FtpDeleteOnFtp(Row, server);
    } else if (tip == QLatin1String("GDRIVE") || tip == QLatin1String("ONEDRIVE") || tip == QLatin1String("DROPBOX") ||
               tip == QLatin1String("YANDEX")) {
        QStringList parameters{QStringLiteral("DEL_BACKUP_NAME=") + JobText(Row, "ADI"),
                               QStringLiteral("DEL_BACKUPTIME_TYPE=") + numberText(Row, "YEDEKLEME_ARALIK"),
                               QStringLiteral("DEL_PROCESS_TYPE=") + numberText(Row, "SUNUCUYEDEKSIL"),
                               QStringLiteral("DEL_PROCESS_DAY=") + numberText(Row, "SUNUCUYEDEKSIL_GUN")};
        // A drive shows a file only once its upload is complete: the helper learns which files runs still owe
        // it, so that a folder missing them is not counted as a backup; which runs their stamps misplace; and
        // which folders this run uploaded to, which stay.
        if (const QString queued = engine::QueuedFilesText(OwedFilesByStamp(Row)); !queued.isEmpty())
            parameters << QStringLiteral("DEL_QUEUED=") + queued;
        if (const QString instants = engine::RunInstantsText(RunInstantsOf(Row)); !instants.isEmpty())
            parameters << QStringLiteral("DEL_INSTANTS=") + instants;
        // What runs sent, by size: a folder whose digest list names a file gone or cut there is no backup.
        if (const QString sent = engine::SentFilesText(SentFilesByStamp(Row)); !sent.isEmpty())
            parameters << QStringLiteral("DEL_SENT=") + sent;
        QStringList keep;
        const QString job = QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()) + u'\n';
        for (const QString& folder : std::as_const(FUploadedFolders))
            if (folder.startsWith(job))
                keep << folder.mid(job.size());
        if (!keep.isEmpty()) {
            keep.sort();
            parameters << QStringLiteral("DEL_KEEP=") + keep.join(u',');
        }
        TStringList answer;
        answer.SetText(FendraluCommand(QStringLiteral("AUTODELETE"), tip,
                                       server.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt(), parameters,
                                       AutoDeleteTimeoutMs.load()));
        // The folders the helper purged (also before a failure).
        ForgetSentFiles(Row, answer.Values(QStringLiteral("PURGED")).split(u',', Qt::SkipEmptyParts));
    } else if (tip == QLatin1String("WEBDAV")) {
        // The client stays in the shared slot until the next upload or retention replaces it.
        auto client = std::make_shared<TNextCloudAPI>();
        UploadNextCloudAPI.SetClient(client);
        client->SetUserName(JobText(server, "WDV_KULLANICI"));
        client->SetPassword(DecryptFromBase64(JobText(server, "WDV_SIFRE_ENC")));
        client->SetServer(IncludeUrlSlash(JobText(server, "WDV_SUNUCUADRESI")));
        client->setConfig();
        const engine::RunStop::Scope stopScope(StopSignal(), [client] { client->setCancelUpload(); });
        QString result;
        if (client->getUrlControl())
            client->AutoBackupDelete(Row, result);
    }
}

void TD_Genel::FtpDeleteOnFtp(const TDataSet& Row, const TDataSet& Server)
{
    // Such a server keeps the target's path, not the job's folder.
    if (JobNumber(Server, "FTP_KLASORAYNI") == 1)
        return;
    const TFtpAddress address = FtpAddressOf(JobText(Server, "FTP_SUNUCUADRESI"));
    net::FtpServer login;
    login.host = address.Host;
    login.port = JobNumber(Server, "FTP_PORT");
    login.userName = JobText(Server, "FTP_KULLANICI");
    login.password = DecryptFromBase64(JobText(Server, "FTP_SIFRE_ENC"));
    login.passive = JobNumber(Server, "FTP_PASIFMOD") == 1;
    if (address.Host.isEmpty() || login.userName.isEmpty() || login.password.isEmpty() || login.port <= 0)
        return;

    IdFtpClientCreate();
    const engine::RunStop::Scope stopScope(StopSignal(), [this] { IdFtpClientAbort(); });
    net::FtpClient& client = *IdFtpClient;
    if (!client.connect(login).ok)
        return;

    // The job's folder as the upload makes it: the URL folder's parts, the machine, ADI.
    const QString adi = JobText(Row, "ADI");
    const QStringList jobFolder = address.Folders + QStringList{qo::GetMachine()} + adi.split(u'/', Qt::SkipEmptyParts);
    const auto currentEndsWith = [&client](const QString& Name) {
        QString current;
        return client.pwd(current).ok && current.endsWith(Name);
    };
    const auto enterJobFolder = [&] {
        for (const QString& part : jobFolder)
            if (!client.enterListedFolder(part).ok)
                return false;
        return currentEndsWith(adi);
    };

    // A stamp folder's files at any depth (a run's files keep their folders there); back in the job folder
    // afterwards, or no value.
    const auto listStampFolder = [&](const QString& Name) -> std::optional<TServerFolder> {
        const std::optional<TFtpTree> tree =
            FtpListTree(Name, QString::fromUtf16(engine::DigestListName), kLargestDigestList);
        if (!tree)
            return std::nullopt;
        return TServerFolder{tree->Files, tree->Sizes, tree->Read};
    };

    [&] {
        net::FtpListing listing;
        if (!enterJobFolder() || !client.list(listing).ok || listing.folders.isEmpty())
            return;
        // A folder goes whole, or retention stops there.
        for (const QString& name : ServerBackupsToDelete(Row, listing.folders, listStampFolder)) {
            if (!FtpRemoveTree(name))
                return;
            ForgetSentFiles(Row, {name});
        }
    }();
    client.disconnect();
}
