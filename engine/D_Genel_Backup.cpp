// The job run frame: the routine of each backup kind, its run folders and what a failed run removes of
// them, targets, free space, history, the copy to the second target and the queue insert.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileCopy.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "IBServices.h"
#include "QoGenelNumbers.h"
#include "QoGenelSql.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

// The run folders of the job in progress and what the run made in them, so that a failed run removes
// exactly that. Paths are absolute and cleaned (no closing "/").
struct JobRun {
    struct Folder {
        QString Path;
        QString Root;          // the canonical path of the target the folder lies in
        bool Created = false;  // this run made the folder: a failure removes it whole
        QStringList Files;     // files this run made in a folder that stood there before
        QStringList Folders;   // folders this run made inside it, parents first
        QSet<QString> Present; // folders inside it known to exist (saves a look-up per copied file)
    };
    TDateTime Time = 0;
    bool Completed = false;
    std::vector<Folder> Folders;

    Folder* find(const QString& Path)
    {
        for (Folder& f : Folders)
            if (f.Path == Path)
                return &f;
        return nullptr;
    }
    // The run folder that holds Path (or is it).
    Folder* holding(const QString& Path)
    {
        for (Folder& f : Folders)
            if (Path == f.Path || Path.startsWith(f.Path + u'/'))
                return &f;
        return nullptr;
    }
};

} // namespace engine

namespace {

QString text(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

int number(const TDataSet& Row, const char* Name)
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

QString canonicalParent(const QString& Path)
{
    return QFileInfo(QFileInfo(Path).path()).canonicalFilePath();
}

bool isRealFolder(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A run folder may be removed only while it still is a real folder (no symlink put in its place) directly in
// the target it was made in.
bool removableRunFolder(const engine::JobRun::Folder& Folder)
{
    return !Folder.Root.isEmpty() && isRealFolder(Folder.Path) && canonicalParent(Folder.Path) == Folder.Root;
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
    struct ClearOnExit {
        std::atomic<bool>& Flag;
        ~ClearOnExit() { Flag.store(false); }
    } clear{YedeklemeBasladi};

    BeginJobRun(0);
    try {
        switch (number(Dataset, "TIPI")) {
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
}

TDateTime TD_Genel::JobRunTime() const
{
    return FJobRun ? FJobRun->Time : 0;
}

bool TD_Genel::CreateRunFolder(const QString& Folder)
{
    if (!FJobRun)
        BeginJobRun(0);
    const QString path = cleanAbsolute(Folder);
    engine::JobRun::Folder* known = FJobRun->find(path);
    const bool existed = QFileInfo(path).isDir();
    QDir().mkpath(path);
    const bool exists = QFileInfo(path).isDir();
    if (!known) {
        engine::JobRun::Folder entry;
        entry.Path = path;
        entry.Created = exists && !existed;
        entry.Root = canonicalParent(path);
        FJobRun->Folders.push_back(std::move(entry));
    }
    return exists;
}

bool TD_Genel::CreateFolderInRun(const QString& Folder)
{
    const QString path = cleanAbsolute(Folder);
    engine::JobRun::Folder* run = FJobRun ? FJobRun->holding(path) : nullptr;
    if (run && (path == run->Path || run->Present.contains(path)))
        return true;
    // The folders missing between the run folder and path, parents first.
    QStringList missing;
    for (QString p = path; !QFileInfo(p).isDir();) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    QDir().mkpath(path);
    const bool exists = QFileInfo(path).isDir();
    if (run && exists) {
        run->Present.insert(path);
        if (!run->Created)
            for (const QString& p : std::as_const(missing))
                if (p.startsWith(run->Path + u'/'))
                    run->Folders << p;
    }
    return exists;
}

void TD_Genel::NoteRunFile(const QString& File)
{
    const QString path = cleanAbsolute(File);
    engine::JobRun::Folder* run = FJobRun ? FJobRun->holding(path) : nullptr;
    if (run && !run->Created && path != run->Path)
        run->Files << path;
}

void TD_Genel::MarkJobCompleted()
{
    if (FJobRun)
        FJobRun->Completed = true;
}

void TD_Genel::RemoveRunFolder(const QString& Folder)
{
    engine::JobRun::Folder* run = FJobRun ? FJobRun->find(cleanAbsolute(Folder)) : nullptr;
    if (!run || !removableRunFolder(*run))
        return;
    if (run->Created) {
        // remove_all removes a symlink inside the folder, never what it points to.
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(run->Path).toStdString()), error);
        if (error)
            DebugLog(QStringLiteral("Yedekleme : %1 silinemedi (%2)").arg(run->Path, QString::fromStdString(error.message())));
    } else {
        const QString canonicalRun = QFileInfo(run->Path).canonicalFilePath() + u'/';
        for (const QString& file : std::as_const(run->Files)) {
            struct stat st {};
            const QByteArray native = QFile::encodeName(file);
            if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
                (canonicalParent(file) + u'/').startsWith(canonicalRun))
                ::unlink(native.constData());
        }
        for (auto it = run->Folders.crbegin(); it != run->Folders.crend(); ++it)
            ::rmdir(QFile::encodeName(*it).constData()); // only empty ones go; never through a symlink
    }
    run->Created = false;
    run->Files.clear();
    run->Folders.clear();
    run->Present.clear();
}

void TD_Genel::RemoveRunFolders()
{
    if (!FJobRun)
        return;
    QStringList paths;
    for (const engine::JobRun::Folder& f : FJobRun->Folders)
        paths << f.Path;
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
    const bool usable = JobNameFitsFolder(text(Row, "ADI"));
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
    const QString folder = RunFolderPath(Trim(text(Row, "HEDEF")), text(Row, "ADI"), t);
    const QString source = ASource.isEmpty() ? Trim(text(Row, "KAYNAK")) : ASource;
    if (number(Row, "TIPI") == 1 && !QFileInfo(source).isDir()) {
        FailJob(Row, QStringLiteral("Kaynak dizin bulunamadı."));
        return false;
    }
    if (ASource.isEmpty() && QFileInfo::exists(folder) && number(Row, "HEDEFUZERINEYAZ") == 0) {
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
    if (Target2Folder.isEmpty() || !QFileInfo(FileName).isFile() || !CreateRunFolder(Target2Folder))
        return false;
    const QString destination = IncludeTrailingPathDelimiter(Target2Folder) + QFileInfo(FileName).fileName();
    const os::FileCopyResult copy = os::copyFile(FileName, destination);
    if (copy.outcome == os::FileCopyResult::Copied) {
        if (!copy.replacedExisting)
            NoteRunFile(destination);
        if (Variant != engine::SecondTargetReport::Silent) {
            YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)"), 1);
            ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.(Hedef 2)")});
        }
        return true;
    }
    DebugLog(QStringLiteral("Yedekleme : %1 -> %2 : %3").arg(FileName, destination, copy.errorText));
    ReportError(Row, QStringLiteral("Hedef dizin 2 ye kopyalama yapılamadı."));
    // A run folder of target 2 left empty would count as a backup there.
    if (QDir(Target2Folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        RemoveRunFolder(Target2Folder);
    return false;
}

// --- history, run time, queue --------------------------------------------------------------------------

void TD_Genel::YedekLogEkle(const TDataSet& Row, const QString& Message, int LogTipi)
{
    const qint64 key = jobKey(Row);
    insertOnWorkerConnection(ThreadYedek_DB, ThreadYedek_Tr,
                             QStringLiteral("INSERT INTO YEDEKLOG (BLKODU, YEDEKBLKODU,ZAMAN,MESAJ,LOGTIPI) "
                                            "VALUES(GEN_ID(YEDEKLOG_GEN,1),:P1,CURRENT_TIMESTAMP,:P2,:P3)"),
                             {{QStringLiteral("P1"), key}, {QStringLiteral("P2"), Message.left(1000)},
                              {QStringLiteral("P3"), LogTipi}});
    if (LogTipi != 2)
        return;
    qo::SQLCalistirIB3(ThreadYedek_Tr, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=0 WHERE BLKODU=") + QString::number(key),
                       QVariant(), true);
    Pause(25);
    if (!ManualRun())
        HataBildirimGonder(QStringLiteral("Yedekleme sırasında hata oluştu.\r\nHata Mesajı: ") + Message +
                           QStringLiteral("\r\nYedekleme Adı: ") + text(Row, "ADI"));
}

void TD_Genel::SonYedeklemeZamaniGuncelle(const TDataSet& Row)
{
    qo::SQLCalistirIB3(ThreadYedek_Tr,
                       QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI=CURRENT_TIMESTAMP, MANUELYEDEKAL=0 WHERE BLKODU=") +
                           QString::number(jobKey(Row)),
                       QVariant(), true);
}

void TD_Genel::FtpQueueEkle(const TDataSet& Dataset, const QString& FileName, const QString& ZamanStr)
{
    const TField* server = Dataset.FieldByName(QStringLiteral("YEDEKSUNUCUBLKODU"));
    if (server->IsNull() || server->AsLargeInt() == 0)
        return;
    insertOnWorkerConnection(
        ThreadYedek_DB, ThreadYedek_Tr,
        QStringLiteral("insert into FTPQUEUE    (BACKUPFILENAME, BLKODU, BLYEDEKKODU, FTPERROR, IPTAL, ZAMAN, "
                       "PARSEZIP_ZAMANSTR)  values    (:PBACKUPFILENAME, GEN_ID(FTPQUEUE_GEN,1), :PBLYEDEKKODU, "
                       ":PFTPERROR, 0, CURRENT_TIMESTAMP, :PPARSEZIP_ZAMANSTR)"),
        {{QStringLiteral("PBACKUPFILENAME"), FileName},
         {QStringLiteral("PBLYEDEKKODU"), jobKey(Dataset)},
         {QStringLiteral("PFTPERROR"), QStringLiteral("")},
         {QStringLiteral("PPARSEZIP_ZAMANSTR"), ZamanStr.isNull() ? QStringLiteral("") : ZamanStr}});
}
