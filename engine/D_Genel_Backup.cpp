// The job run frame: the routine of each backup kind, its run folders and what a failed run removes of
// them, targets, free space, history, the copy to the second target and the queue insert.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "DigestList.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileCopy.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "IBServices.h"
#include "QoGenelFolders.h"
#include "QoGenelNumbers.h"
#include "QoGenelSql.h"
#include "QoStorage.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "RetentionRules.h"
#include "RunJournal.h"
#include "RunRemoval.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

// What the job in progress made in its targets, as its journal records it, so that a failed run removes
// exactly that (and an interrupted one, from the journal file, at the next start). Paths are absolute and
// cleaned (no closing "/").
struct JobRun {
    TDateTime Time = 0;
    QDateTime Instant; // the real instant (UTC) of Time
    bool Completed = false;
    QList<RunRecord> Records;
    QHash<QString, qsizetype> Folders; // the Folder records by path
    QSet<QString> Present;             // folders inside the run's folders known to exist (saves look-ups)
    QSet<QString> PrefixedFolders;     // folder + "\n" + prefix of the Prefixed records
    QStringList Roots;                 // the canonical folders the run folders were made in
    bool SecondTargetFailed = false;   // a copy to target 2 failed: what the run made there is gone
    // The digests of the files the run made in target 1, by their path: the folder whose list names the file,
    // the file's path below it, the digest; and those lists in the order they were first written.
    struct Digest {
        QString ListFolder;
        QString Relative;
        QString Hex;
    };
    QHash<QString, Digest> Digests;
    QStringList DigestLists;

    // The nearest Folder record that holds Path (or is it); null when none does.
    const RunRecord* holding(const QString& Path) const
    {
        for (QString p = Path;;) {
            const auto it = Folders.constFind(p);
            if (it != Folders.constEnd())
                return &Records.at(*it);
            const QString parent = QFileInfo(p).path();
            if (parent == p)
                return nullptr;
            p = parent;
        }
    }
    // Path lies in a folder this run made (or is one): it goes with that folder.
    bool inMadeFolder(const QString& Path) const
    {
        for (QString p = Path;;) {
            const auto it = Folders.constFind(p);
            if (it != Folders.constEnd() && Records.at(*it).created)
                return true;
            const QString parent = QFileInfo(p).path();
            if (parent == p)
                return false;
            p = parent;
        }
    }
};

} // namespace engine

namespace {

QString backupText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

int backupNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

qint64 jobKey(const TDataSet& Row)
{
    return Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
}

QString cleanAbsolute(const QString& Path)
{
    return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

QString backupCanonicalParent(const QString& Path)
{
    return QFileInfo(QFileInfo(Path).path()).canonicalFilePath();
}

// The digest Run recorded for File (any form of its path); null when none.
const engine::JobRun::Digest* digestOf(const std::shared_ptr<engine::JobRun>& Run, const QString& File)
{
    if (!Run)
        return nullptr;
    const auto it = Run->Digests.constFind(cleanAbsolute(File));
    return it == Run->Digests.constEnd() ? nullptr : &*it;
}

bool existsNoFollow(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0;
}

// Runs one INSERT of the history or the queue on the worker's connection and commits retaining, as one unit
// of work under the connection's guard. Errors pass to the caller.
void insertOnWorkerConnection(TIBDatabase* Database, TIBTransaction* Transaction, const QString& Sql,
                              const QList<QPair<QString, QVariant>>& Params)
{
    db::FirebirdGuard guard(*Database);
    if (!Transaction->InTransaction())
        Transaction->StartTransaction();
    TIBSQL statement;
    statement.SetDatabase(Database);
    statement.SetTransaction(Transaction);
    statement.SQL().SetText(Sql);
    for (const auto& [name, value] : Params)
        statement.ParamByName(name).SetValue(value);
    statement.ExecQuery();
    if (Transaction->InTransaction())
        Transaction->CommitRetaining();
}

} // namespace

// --- the run and its folders ---------------------------------------------------------------------------

void TD_Genel::Yedekle(const TDataSet& Dataset)
{
    if (YedeklemeBasladi.exchange(true))
        return;
    // The journal's last step, after whatever the run did: a run that ends leaves no journal behind.
    struct EndRun {
        TD_Genel& Module;
        ~EndRun()
        {
            if (Module.FRunJournal)
                Module.FRunJournal->end();
            Module.FRunJournal.reset();
            Module.YedeklemeBasladi.store(false);
        }
    } endRun{*this};

    BeginJobRun(0);
    try {
        FRunJournal = std::make_unique<engine::RunJournalWriter>(
            RunJournalFile(), engine::RunJournalHeader{jobKey(Dataset), backupText(Dataset, "ADI"), ManualRun()});
        switch (backupNumber(Dataset, "TIPI")) {
        case 1:
            DizinYedekle(Dataset);
            break;
        case 2:
            FirebirdYedekle(Dataset);
            break;
        case 3:
            MSSQLYedekle(Dataset);
            break;
        case 4:
            MySQLYedekle(Dataset);
            break;
        default:
            break; // the database kinds come with their own routines; other types do nothing
        }
    } catch (const std::exception& e) {
        if (!FJobRun->Completed)
            RemoveRunFolders();
        // A failure to write this row passes on to the caller.
        ReportError(Dataset, QStringLiteral("Yedekleme işleminde problem meydana geldi. ") + ExceptionMessage(e));
    }
    // Before retention looks at the run's folders.
    try {
        KeepRunInstant(Dataset);
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Yedekleme : ") + ExceptionMessage(e));
    }
}

void TD_Genel::KeepRunInstant(const TDataSet& Row)
{
    // Only a run that holds its folder: one that found another run's folder there ("Hedef dizin mevcut.") or
    // removed its own tells nothing of the folder's instant.
    if (!FJobRun || FJobRun->Time == 0 || (RunFoldersOf(1).isEmpty() && RunFoldersOf(2).isEmpty()))
        return;
    const QString stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), FJobRun->Time);
    const std::optional<QDateTime> time = retention::StampTime(stamp);
    if (!time || !retention::StampMisplacesRun(*time, FJobRun->Instant))
        return;
    // One instant per stamp: a run of the same stamp again (its folder overwritten) replaces it.
    db::FirebirdGuard guard(*ThreadYedek_DB);
    if (!ThreadYedek_Tr->Active())
        ThreadYedek_Tr->StartTransaction();
    qo::SQLCalistirIB3(ThreadYedek_Tr, QStringLiteral("DELETE FROM CALISMAZAMANI WHERE YEDEKBLKODU=? AND ZAMANSTR=?"),
                       QVariantList{jobKey(Row), stamp}, QVariant(), true);
    insertOnWorkerConnection(ThreadYedek_DB, ThreadYedek_Tr,
                             QStringLiteral("INSERT INTO CALISMAZAMANI (BLKODU, YEDEKBLKODU, ZAMANSTR, UTCSANIYE) "
                                            "VALUES (GEN_ID(CALISMAZAMANI_GEN,1), :P1, :P2, :P3)"),
                             {{QStringLiteral("P1"), jobKey(Row)}, {QStringLiteral("P2"), stamp},
                              {QStringLiteral("P3"), FJobRun->Instant.toSecsSinceEpoch()}});
}

QString TD_Genel::RunJournalFile()
{
    // The data folder (made by the journal's first record when it is missing, never just by asking).
    return qo::ProgramDizini() + QStringLiteral("Settings/yedekleme.gunluk");
}

QString TD_Genel::RunFolderPath(const QString& Target, const QString& Adi, TDateTime T)
{
    return IncludeTrailingPathDelimiter(Target) + Adi + u'_' + FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), T) +
           u'/';
}

void TD_Genel::BeginJobRun(TDateTime T)
{
    FJobRun = std::make_shared<engine::JobRun>();
    FJobRun->Time = T;
    if (T != 0)
        FJobRun->Instant = PresentInstant();
}

QDateTime TD_Genel::PresentInstant() const
{
    const engine::ClockReading reading = CurrentTime.Read();
    const TDateTime now = reading.Local;
    if (reading.UtcOffset) // the clock knows which pass of a repeated hour it reads
        return QDateTime(DateTimeToQDate(now), DateTimeToQTime(now), Qt::OffsetFromUTC, *reading.UtcOffset).toUTC();
    const QDateTime wall(DateTimeToQDate(now), DateTimeToQTime(now), Qt::UTC);
    if (CurrentInstant) {
        const QDateTime instant = CurrentInstant().toUTC();
        const QDateTime local = instant.toLocalTime();
        if (std::abs(QDateTime(local.date(), local.time(), Qt::UTC).secsTo(wall)) <= 120)
            return instant;
    }
    return retention::StampInstant(wall);
}

TDateTime TD_Genel::JobRunTime() const
{
    return FJobRun ? FJobRun->Time : 0;
}

QStringList TD_Genel::RunFoldersOf(int Target) const
{
    QStringList folders;
    if (FJobRun)
        for (const engine::RunRecord& record : std::as_const(FJobRun->Records))
            if (record.kind == engine::RunRecord::Kind::Folder && record.target == Target)
                folders << record.path;
    return folders;
}

void TD_Genel::NoteRunRecord(const engine::RunRecord& Record)
{
    if (!FJobRun)
        BeginJobRun(0);
    // A record without its folder names nothing that can be made (the folder is missing).
    if (Record.root.isEmpty())
        return;
    // Durable first: what the journal does not hold is never made.
    if (FRunJournal)
        FRunJournal->add(Record);
    FJobRun->Records << Record;
    if (Record.kind == engine::RunRecord::Kind::Folder)
        FJobRun->Folders.insert(Record.path, FJobRun->Records.size() - 1);
}

bool TD_Genel::CreateRunFolder(const QString& Folder, int Target)
{
    if (!FJobRun)
        BeginJobRun(0);
    const QString path = cleanAbsolute(Folder);
    if (!FJobRun->Folders.contains(path)) {
        const bool existed = QFileInfo(path).isDir();
        // The target may be missing: it is made first, and stays; the run folder is the run's.
        const QString parent = QFileInfo(path).path();
        QDir().mkpath(parent);
        const QString root = QFileInfo(parent).canonicalFilePath();
        engine::RunRecord record;
        record.path = path;
        record.root = root;
        record.target = Target;
        record.created = !existed;
        NoteRunRecord(record);
        if (!root.isEmpty() && !FJobRun->Roots.contains(root))
            FJobRun->Roots << root;
    }
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool TD_Genel::CreateFolderInRun(const QString& Folder)
{
    const QString path = cleanAbsolute(Folder);
    const engine::RunRecord* run = FJobRun ? FJobRun->holding(path) : nullptr;
    if (run && (path == run->path || FJobRun->Present.contains(path)))
        return true;
    if (run && !FJobRun->inMadeFolder(path))
        NoteMissingFolders(path, run->target);
    QDir().mkpath(path);
    const bool exists = QFileInfo(path).isDir();
    if (run && exists)
        FJobRun->Present.insert(path);
    return exists;
}

bool TD_Genel::CreateChainFolder(const QString& Folder, int Target)
{
    if (!FJobRun)
        BeginJobRun(0);
    const QString path = cleanAbsolute(Folder);
    if (!FJobRun->inMadeFolder(path)) {
        if (!existsNoFollow(path)) {
            NoteMissingFolders(path, Target);
        } else if (!FJobRun->Folders.contains(path)) {
            // A folder of the chain that stands there: the run's files in it are noted one by one.
            engine::RunRecord record;
            record.path = path;
            record.root = backupCanonicalParent(path);
            record.target = Target;
            NoteRunRecord(record);
        }
    }
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

void TD_Genel::NoteMissingFolders(const QString& Path, int Target)
{
    // The first missing folder on the way down: everything below it will be the run's.
    QString top;
    for (QString p = Path; !existsNoFollow(p);) {
        top = p;
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    if (top.isEmpty())
        return;
    engine::RunRecord record;
    record.path = top;
    record.root = backupCanonicalParent(top);
    record.target = Target;
    record.created = true;
    NoteRunRecord(record);
}

void TD_Genel::NoteRunFile(const QString& File)
{
    const QString path = cleanAbsolute(File);
    const engine::RunRecord* run = FJobRun ? FJobRun->holding(path) : nullptr;
    // In a folder the run made the file goes with the folder; one that stands there is never the run's.
    if (!run || FJobRun->inMadeFolder(path) || existsNoFollow(path))
        return;
    engine::RunRecord record;
    record.kind = engine::RunRecord::Kind::File;
    record.path = path;
    record.root = backupCanonicalParent(path);
    record.target = run->target;
    NoteRunRecord(record);
}

void TD_Genel::NoteRunFiles(const QString& Folder, const QString& Prefix, bool Temporary)
{
    const QString path = cleanAbsolute(Folder);
    const engine::RunRecord* run = FJobRun ? FJobRun->holding(path) : nullptr;
    const QString key = path + u'\n' + Prefix;
    if (!run || FJobRun->PrefixedFolders.contains(key))
        return;
    engine::RunRecord record;
    record.kind = engine::RunRecord::Kind::Prefixed;
    record.path = path;
    record.root = QFileInfo(path).canonicalFilePath();
    record.target = run->target;
    record.prefix = Prefix;
    record.temporary = Temporary;
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(Prefix))
            record.spare << name;
    NoteRunRecord(record);
    FJobRun->PrefixedFolders.insert(key);
}

void TD_Genel::NoteRunCopy(const QString& Destination)
{
    NoteRunFile(Destination);
    // A copy over a file that stands there (or where a file cannot be made unnamed) goes through a temporary
    // name beside it; in a folder the run made that goes with the folder.
    const QString folder = QFileInfo(cleanAbsolute(Destination)).path();
    if (FJobRun && !FJobRun->inMadeFolder(folder))
        NoteRunFiles(folder, os::CopyTemporaryPrefix, true);
}

void TD_Genel::MarkJobCompleted()
{
    if (!FJobRun)
        return;
    if (FRunJournal && !FJobRun->Completed)
        FRunJournal->complete();
    FJobRun->Completed = true;
}

void TD_Genel::KeepRunOnFailure()
{
    if (FJobRun)
        FJobRun->Completed = true;
}

void TD_Genel::RemoveRunFolder(const QString& Folder)
{
    if (!FJobRun)
        return;
    const QString path = cleanAbsolute(Folder);
    RemoveRunRecordsWhere([&path](const engine::RunRecord& r) { return r.path == path || r.path.startsWith(path + u'/'); });
}

void TD_Genel::RemoveRunRecordsWhere(const std::function<bool(const engine::RunRecord&)>& Chosen)
{
    if (!FJobRun)
        return;
    QList<engine::RunRecord> records;
    QList<engine::RunRecord> rest;
    for (const engine::RunRecord& r : std::as_const(FJobRun->Records))
        (Chosen(r) ? records : rest) << r;
    if (records.isEmpty())
        return;
    engine::RemoveRunRecords(records, FJobRun->Roots, false);
    // What was removed is no longer the run's: a later removal leaves whatever stands there then.
    FJobRun->Records = rest;
    FJobRun->Folders.clear();
    for (qsizetype i = 0; i < FJobRun->Records.size(); ++i)
        if (FJobRun->Records.at(i).kind == engine::RunRecord::Kind::Folder)
            FJobRun->Folders.insert(FJobRun->Records.at(i).path, i);
    FJobRun->Present.clear();
    FJobRun->PrefixedFolders.clear();
}

void TD_Genel::RemoveRunFolders()
{
    if (!FJobRun)
        return;
    QStringList paths;
    for (const engine::RunRecord& r : std::as_const(FJobRun->Records))
        if (r.kind == engine::RunRecord::Kind::Folder && !FJobRun->holding(QFileInfo(r.path).path()))
            paths << r.path;
    for (const QString& path : std::as_const(paths))
        RemoveRunFolder(path);
}

bool TD_Genel::JobNameFitsFolder(const QString& Adi)
{
    return !Adi.isEmpty() && Adi != QLatin1String(".") && Adi != QLatin1String("..") && !Adi.contains(u'/') &&
           !Adi.contains(u'\\') && !Adi.contains(QChar(0));
}

QString TD_Genel::JobNameRefusedText()
{
    return QStringLiteral("Yedekleme adı klasör adı olarak kullanılamaz.");
}

bool TD_Genel::JobNameUsable(const TDataSet& Row)
{
    const bool usable = JobNameFitsFolder(backupText(Row, "ADI"));
    if (!usable)
        FailJob(Row, JobNameRefusedText());
    return usable;
}

void TD_Genel::ReportError(const TDataSet& Row, const QString& Message)
{
    YedekLogEkle(Row, Message, 2);
    ProgressBildir({QStringLiteral("HATA=TRUE"), QStringLiteral("HATAMESAJ=") + Message});
}

void TD_Genel::FailJob(const TDataSet& Row, const QString& Message, bool Pair)
{
    if (Pair)
        ReportError(Row, Message);
    else
        YedekLogEkle(Row, Message, 2);
    RemoveRunFolders();
}

// --- targets -------------------------------------------------------------------------------------------

bool TD_Genel::HedefDizinKontrol(const TDataSet& Row, const QString& ASource)
{
    const TDateTime t = JobRunTime() != 0 ? JobRunTime() : CurrentTime();
    const QString folder = RunFolderPath(Trim(backupText(Row, "HEDEF")), backupText(Row, "ADI"), t);
    const QString source = ASource.isEmpty() ? Trim(backupText(Row, "KAYNAK")) : ASource;
    if (backupNumber(Row, "TIPI") == 1 && !QFileInfo(source).isDir()) {
        FailJob(Row, QStringLiteral("Kaynak dizin bulunamadı."));
        return false;
    }
    // The run folder is looked at once, whatever the number of sources: a folder this run made is its own.
    const bool ours = FJobRun && FJobRun->Folders.contains(cleanAbsolute(folder));
    if (!ours && QFileInfo::exists(folder) && backupNumber(Row, "HEDEFUZERINEYAZ") == 0) {
        FailJob(Row, QStringLiteral("Hedef dizin mevcut."));
        return false;
    }
    if (!CreateRunFolder(folder)) {
        FailJob(Row, QStringLiteral("Hedef dizin oluşturulamadı."));
        return false;
    }
    return true;
}

bool TD_Genel::HedefMinumumBoyutKontrol(const QString& AHedefPath, const TDataSet& ADataset)
{
    QString message;
    try {
        const QString kind = FsAyar->StoredValue(QStringLiteral("MINIMUM_DISK_KONTROL_TIPI")).toString();
        double limit = 0;
        if (kind.isEmpty() ||
            !TryStrToFloat(FsAyar->StoredValue(QStringLiteral("MINIMUM_DISK_KONTROL_DEGERI")).toString(), limit) ||
            !(limit > 0) || !FreeBytes)
            return true;
        const qint64 free = FreeBytes(AHedefPath);
        if (free < 0)
            return true;
        const bool megabytes = kind == QLatin1String("MB");
        const double value = megabytes ? GetByteToMB(free) : GetByteToGB(free);
        if (value >= limit)
            return true;
        message = QStringLiteral("Hedef diskte yeterli alan yok. [Boş Alan : ") + FloatToStr(value) +
                  (megabytes ? QStringLiteral(" MB") : QStringLiteral(" GB")) + QStringLiteral("] [Hedef : ") +
                  AHedefPath + u']';
    } catch (const std::exception&) {
        return true; // a check that cannot be made does not stop the job
    }
    ReportError(ADataset, message);
    return false;
}

double TD_Genel::GetByteToGB(qint64 AByte)
{
    return double(qo::SayiYuvarla((long double)AByte / 1073741824.0L, 2, qo::sydOtomatik));
}

double TD_Genel::GetByteToMB(qint64 AByte)
{
    return double(qo::SayiYuvarla((long double)AByte / 1048576.0L, 2, qo::sydOtomatik));
}

qint64 TD_Genel::GetMBToByte(qint64 AMB)
{
    return AMB * 1048576;
}

int TD_Genel::SurucuNo(const QString& Drive)
{
    if (Drive.isEmpty())
        return 0;
    const char16_t c = Drive.at(0).unicode();
    return c >= u'B' && c <= u'Z' ? int(c - u'A') + 1 : 0;
}

QString TD_Genel::NBackupPath(const QString& AIp, const QString& AUserName, const QString& AUserPass)
{
    // No server listens on this machine: its address stands for the embedded engine of this process.
    const bool local = AIp == QLatin1String("127.0.0.1");
    try {
        TIBServerProperties server;
        server.SetLoginPrompt(false);
        // One item each: a line break inside a value cannot add a parameter.
        server.Params().Add(QStringLiteral("user_name=") + AUserName);
        server.Params().Add(QStringLiteral("password=") + AUserPass);
        server.SetProtocol(local ? Local : TCP);
        server.SetServerName(local ? QString() : AIp);
        server.Attach();
        server.Fetch();
        const QString base = server.ConfigParams().BaseLocation;
        server.Detach();
        const QString tool = IncludeTrailingPathDelimiter(base) + QStringLiteral("bin/nbackup");
        // An installation under one root has the tool in its bin/; a distribution's lies on PATH.
        if (!local || QFileInfo(tool).isFile())
            return tool;
    } catch (const std::exception&) {
        if (!local)
            return QString();
    }
    return QStandardPaths::findExecutable(QStringLiteral("nbackup"));
}

bool TD_Genel::CopyToSecondTarget(const TDataSet& Row, const QString& FileName, const QString& Target2Folder,
                                  engine::SecondTargetReport Variant)
{
    // After a failed copy the run leaves target 2 alone: a part of a set there is no backup.
    if (Target2Folder.isEmpty() || (FJobRun && FJobRun->SecondTargetFailed) || !QFileInfo(FileName).isFile() ||
        !CreateRunFolder(Target2Folder, 2))
        return false;
    const QString destination = IncludeTrailingPathDelimiter(Target2Folder) + QFileInfo(FileName).fileName();
    NoteRunCopy(destination);
    const os::FileCopyResult copy = os::copyFile(FileName, destination);
    QString failedPath = destination;
    int failedError = copy.systemError;
    QString failedText = copy.errorText;
    if (copy.outcome == os::FileCopyResult::Copied) {
        // The copy's line goes into the list of target 2 as the file's line went into target 1's.
        failedPath.clear();
        if (const auto [folder, relative, hex] = SecondTargetDigestLine(FileName, Target2Folder); !hex.isEmpty()) {
            failedError = PutRunDigestLine(folder, relative, hex);
            if (failedError != 0) {
                failedPath = folder + u'/' + QString::fromUtf16(engine::DigestListName);
                failedText = QString::fromLocal8Bit(std::strerror(failedError));
            }
        }
    }
    if (failedPath.isEmpty()) {
        if (Variant != engine::SecondTargetReport::Silent) {
            YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)"), 1);
            ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.(Hedef 2)")});
        }
        return true;
    }
    DebugLog(QStringLiteral("Yedekleme : %1 -> %2 : %3").arg(FileName, failedPath, failedText));
    ReportError(Row, QStringLiteral("Hedef dizin 2 ye kopyalama yapılamadı.") +
                         engine::WriteFailureReason(failedPath, failedError));
    // Whatever the run made in target 2 goes (the run folder there with the files copied before): an incomplete
    // set would count as the newest backup there and cost the older complete ones.
    if (FJobRun)
        FJobRun->SecondTargetFailed = true;
    RemoveRunRecordsWhere([](const engine::RunRecord& r) { return r.target == 2; });
    return false;
}

TD_Genel::TDigestPlace TD_Genel::SecondTargetDigestLine(const QString& FileName, const QString& Target2Folder) const
{
    const QString name = QFileInfo(FileName).fileName();
    QString folder = cleanAbsolute(Target2Folder);
    const engine::JobRun::Digest* it = digestOf(FJobRun, FileName);
    if (!it) {
        // A file of an earlier run (a chain's lower level copied again): the line its own folder's list gives it.
        return {folder, name, engine::DigestInList(QFileInfo(FileName).path(), name)};
    }
    // The copy lies as far below target 2's list folder as the file lies below its own.
    const QString below = QFileInfo(it->Relative).path();
    if (below != QLatin1String(".")) {
        if (!folder.endsWith(u'/' + below))
            return {folder, name, it->Hex};
        folder.chop(below.size() + 1);
    }
    return {folder, it->Relative, it->Hex};
}

int TD_Genel::PutRunDigestLine(const QString& ListFolder, const QString& Relative, const QString& Hex)
{
    const QString folder = cleanAbsolute(ListFolder);
    // The list, when this run makes it, and its temporary files are the run's.
    NoteRunFile(folder + u'/' + QString::fromUtf16(engine::DigestListName));
    NoteRunFiles(folder, QLatin1String(engine::DigestListTemporaryPrefix), true);
    return engine::PutDigestLine(folder, Relative, Hex);
}

QString TD_Genel::WriteBackupDigest(const QString& File, const QString& ListFolder)
{
    if (!FJobRun)
        BeginJobRun(0);
    const QString path = cleanAbsolute(File);
    const QString folder = cleanAbsolute(ListFolder);
    const QString relative = path.startsWith(folder + u'/') ? path.mid(folder.size() + 1) : QFileInfo(path).fileName();
    const QString failed = QStringLiteral("Yedek dosyasının özeti (SHA256SUMS) yazılamadı.");
    const engine::FileDigest digest = engine::Sha256OfFile(path, [this] { return Stopping(); });
    if (digest.Hex.isEmpty())
        return failed + engine::WriteFailureReason(path, digest.Error);
    if (const int error = PutRunDigestLine(folder, relative, digest.Hex); error != 0)
        return failed + engine::WriteFailureReason(folder + u'/' + QString::fromUtf16(engine::DigestListName), error);
    FJobRun->Digests.insert(path, {folder, relative, digest.Hex});
    const QString list = folder + u'/' + QString::fromUtf16(engine::DigestListName);
    if (!FJobRun->DigestLists.contains(list))
        FJobRun->DigestLists << list;
    return QString();
}

QStringList TD_Genel::WithDigestLists(const QStringList& Files) const
{
    QStringList lists;
    for (const QString& file : Files)
        if (const engine::JobRun::Digest* digest = digestOf(FJobRun, file))
            if (const QString list = digest->ListFolder + u'/' + QString::fromUtf16(engine::DigestListName);
                !lists.contains(list) && !Files.contains(list))
                lists << list;
    return Files + lists;
}

bool TD_Genel::SecondTargetHolds(const QString& FileName, const QString& Target2Folder)
{
    const QFileInfo original(FileName);
    const QFileInfo copy(IncludeTrailingPathDelimiter(Target2Folder) + original.fileName());
    if (!original.isFile() || !copy.isFile() || copy.isSymLink() || copy.size() != original.size())
        return false;
    QFile a(original.filePath()), b(copy.filePath());
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.read(65536) == b.read(65536);
}

// --- history, run time, queue --------------------------------------------------------------------------

void TD_Genel::YedekLogEkle(const TDataSet& Row, const QString& Message, int LogTipi)
{
    WriteHistory(Row, Message, LogTipi, ManualRun());
}

void TD_Genel::WriteHistory(const TDataSet& Row, const QString& Message, int LogTipi, bool Manual)
{
    const qint64 key = jobKey(Row);
    // A history line is never lost to a character the database cannot hold (a file's name in an error): such
    // characters are written as '?' here, knowingly, where the connection would refuse the whole line.
    const QString storable = rtl::fromCp1254(rtl::toCp1254(Message.left(1000)));
    insertOnWorkerConnection(ThreadYedek_DB, ThreadYedek_Tr,
                             QStringLiteral("INSERT INTO YEDEKLOG (BLKODU, YEDEKBLKODU,ZAMAN,MESAJ,LOGTIPI) "
                                            "VALUES(GEN_ID(YEDEKLOG_GEN,1),:P1,CURRENT_TIMESTAMP,:P2,:P3)"),
                             {{QStringLiteral("P1"), key}, {QStringLiteral("P2"), storable},
                              {QStringLiteral("P3"), LogTipi}});
    if (LogTipi != 2)
        return;
    qo::SQLCalistirIB3(ThreadYedek_Tr, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=0 WHERE BLKODU=") + QString::number(key),
                       QVariant(), true);
    Pause(25);
    if (!Manual)
        HataBildirimGonder(QStringLiteral("Yedekleme sırasında hata oluştu.\r\nHata Mesajı: ") + Message +
                           QStringLiteral("\r\nYedekleme Adı: ") + backupText(Row, "ADI"));
}

void TD_Genel::SonYedeklemeZamaniGuncelle(const TDataSet& Row)
{
    // The program's clock, which the due test reads, not the database's; with its offset, so that a run in the
    // hour a fall-back repeats is told from one an hour later.
    const engine::ClockReading now = CurrentTime.Read();
    qo::SQLCalistirIB3(ThreadYedek_Tr,
                       QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI=?, SONYEDEKLEMEZAMANI_UTCFARKI=?, "
                                      "MANUELYEDEKAL=0 WHERE BLKODU=?"),
                       QVariantList{DateTimeToQDateTime(now.Local), now.UtcOffset ? QVariant(*now.UtcOffset) : QVariant(),
                                    jobKey(Row)},
                       QVariant(), true);
}

void TD_Genel::FtpQueueEkle(const TDataSet& Dataset, const QString& FileName, const QString& ZamanStr)
{
    FtpQueueFiles(Dataset, {FileName}, ZamanStr);
}

void TD_Genel::FtpQueueFiles(const TDataSet& Dataset, const QStringList& RunFiles, const QString& ZamanStr)
{
    // Each file's digest list goes with it: the server's folder holds what proves the files whole.
    const QStringList Files = WithDigestLists(RunFiles);
    const TField* server = Dataset.FieldByName(QStringLiteral("YEDEKSUNUCUBLKODU"));
    if (server->IsNull() || server->AsLargeInt() == 0)
        return;
    const auto stampOf = [&](const QString& FileName) {
        return ZamanStr.isEmpty() ? engine::RunStampOfFile(FileName, backupText(Dataset, "ADI")) : ZamanStr;
    };
    // What the run owes its server first: a queue that fails half way still leaves the run's folder incomplete.
    for (const QString& file : Files)
        if (const QString stamp = stampOf(file); !stamp.isEmpty())
            insertOnWorkerConnection(ThreadYedek_DB, ThreadYedek_Tr,
                                     QStringLiteral("INSERT INTO BEKLEYENYUKLEME (BLKODU, YEDEKBLKODU, ZAMANSTR, DOSYAADI) "
                                                    "VALUES (GEN_ID(BEKLEYENYUKLEME_GEN,1), :P1, :P2, :P3)"),
                                     {{QStringLiteral("P1"), jobKey(Dataset)}, {QStringLiteral("P2"), stamp},
                                      {QStringLiteral("P3"), engine::StoredFileName(QFileInfo(file).fileName())}});
    for (const QString& file : Files)
        insertOnWorkerConnection(
            ThreadYedek_DB, ThreadYedek_Tr,
            QStringLiteral("insert into FTPQUEUE    (BACKUPFILENAME, BLKODU, BLYEDEKKODU, FTPERROR, IPTAL, ZAMAN, "
                           "PARSEZIP_ZAMANSTR)  values    (:PBACKUPFILENAME, GEN_ID(FTPQUEUE_GEN,1), :PBLYEDEKKODU, "
                           ":PFTPERROR, 0, CURRENT_TIMESTAMP, :PPARSEZIP_ZAMANSTR)"),
            {{QStringLiteral("PBACKUPFILENAME"), engine::StoredFileName(file)},
             {QStringLiteral("PBLYEDEKKODU"), jobKey(Dataset)},
             {QStringLiteral("PFTPERROR"), QStringLiteral("")},
             {QStringLiteral("PPARSEZIP_ZAMANSTR"), stampOf(file)}});
}
