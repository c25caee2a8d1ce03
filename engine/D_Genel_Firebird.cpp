// The Firebird job: a services backup (.fbk) of each database into the run folder, zipped or copied to the
// second target and queued; or the nbackup chain of a month (level 0), its days (level 1) and its runs
// (level 2) in folders that the restore tools read back by name.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "IBQuery.h"
#include "IBServices.h"
#include "JobRow.h"
#include "SourceScan.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <optional>

using engine::JobNumber;
using engine::JobText;

namespace {

const QString kFirebirdFailed = QStringLiteral("Firebird yedekleme işleminde problem meydana geldi.");
const QString kFirebirdCancelled = QStringLiteral("Kullanıcı tarafından iptal edildi.");
// The backup service's "free disk space exhausted" (isc_gbak_disk_space_ex).
constexpr qint64 kGbakDiskSpaceExhausted = 336331022;

// " (<File> : diskte yeterli boş alan yok)" when the backup into File failed (E) for want of room; else empty.
QString backupDiskFullReason(const QString& File, const std::exception& E)
{
    const auto* error = dynamic_cast<const EIBError*>(&E);
    if (error && error->IBErrorCode() == kGbakDiskSpaceExhausted)
        return engine::WriteFailureReason(File, ENOSPC);
    return engine::DiskFullReason(File, ExceptionMessage(E));
}

// The file name of a source without its extension.
QString baseName(const QString& Source)
{
    const QString name = SourceFileName(Source);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The name a source's backups take in its folder of the run or of the chain: its base name. A later source
// whose name this run has taken already (two databases of one file name in a list) gets the name of the
// folder it lies in after "_", else a counter, so that every database keeps its own backups. Taken holds the
// run's names (with their relative folder, in lower case: a target may ignore letter case).
QString uniqueBaseName(const QString& Source, const QString& Relative, QSet<QString>& Taken)
{
    const QString base = baseName(Source);
    const QString path = TD_Genel::FirebirdServiceTarget(Source).DatabaseName;
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString folder = slash < 0 ? QString() : SourceFileName(path.left(slash));
    QStringList candidates{base};
    if (!folder.isEmpty())
        candidates << base + u'_' + folder;
    for (int n = 2;; ++n) {
        for (const QString& candidate : std::as_const(candidates)) {
            const QString key = (Relative + candidate).toLower();
            if (!Taken.contains(key)) {
                Taken.insert(key);
                return candidate;
            }
        }
        candidates = {base + u'_' + QString::number(n)};
    }
}

// The folder of a source below the folder KAYNAK, with a closing "/" (empty outside a folder job).
QString relativeFolder(const QString& Source, const QString& Kaynak, bool FromFolder)
{
    if (!FromFolder)
        return QString();
    const QString relative = RelativePath(QFileInfo(Source).path(), Kaynak);
    return relative.isEmpty() ? QString() : relative + u'/';
}

// A command as an nbackup error shows it (the password as [PASS]), then its output and exit code.
QString commandError(const QString& Command, const TD_Genel::TKomutSonucu& Result)
{
    QString output = Trim(Result.Output);
    if (Result.Started)
        output += (output.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("Çıkış kodu: ") +
                  QString::number(Result.ExitCode);
    return QStringLiteral("Command=") + Command + QStringLiteral(",Error=") + output;
}

QStringList nbackupEnvironment(const QString& UserName, const QString& Password)
{
    return {QStringLiteral("ISC_USER=") + UserName, QStringLiteral("ISC_PASSWORD=") + Password};
}

// One backup of a database's backup history (RDB$BACKUP_HISTORY): its order, its file as nbackup stored the name
// (cut at 255 bytes) and its GUID ("{...}"). Id -1: the history holds no backup of that level.
struct ChainHistoryEntry {
    qint64 Id = -1;
    QString File;
    QString Guid;
};

// The 16 bytes of a backup GUID as nbackup and the engine write it into files: the text's eight groups of four
// hexadecimal digits, each a 16-bit word stored low byte first. Empty when Text is no GUID.
QByteArray guidBytes(const QString& Text)
{
    QString digits = Text;
    digits.remove(u'{').remove(u'}').remove(u'-');
    const QByteArray hex = QByteArray::fromHex(digits.toLatin1());
    if (digits.size() != 32 || hex.size() != 16)
        return QByteArray();
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 16; i += 2) {
        bytes[i] = hex[i + 1];
        bytes[i + 1] = hex[i];
    }
    return bytes;
}

// Whether Folder holds a file, at any depth.
bool holdsFiles(const QString& Folder)
{
    return QDirIterator(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories).hasNext();
}

// Whether File is the nbackup file of the history's backup Entry: by the GUID both carry (a level file, "NBAK",
// at byte 8; a level 0, a copy of the database, among the entries of its header page), else by the name as
// stored.
bool isChainEntryFile(const QString& File, const ChainHistoryEntry& Entry)
{
    if (Entry.Id < 0)
        return false;
    const QByteArray guid = guidBytes(Entry.Guid);
    if (guid.isEmpty())
        return Entry.File == File;
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(65536);
    if (head.startsWith("NBAK"))
        return head.mid(8, 16) == guid;
    const int pageSize = head.size() >= 18 ? int(uchar(head[16])) | int(uchar(head[17])) << 8 : 0;
    return head.left(pageSize >= 1024 ? pageSize : head.size()).contains(guid);
}

// The reason, for the history, why the chain cannot go on at the level whose file is File (Exists: it is
// there), of which Newest is the history's newest backup; BelowKept: the level below it (if any) stays in the
// chain. JobFolders is where the job's chains of every year begin.
QString newChainReason(const QString& File, bool Exists, const ChainHistoryEntry& Newest, bool BelowKept,
                       const QString& JobFolders)
{
    if (!Exists)
        return QStringLiteral("zincirin dosyası yok: ") + File;
    if (Newest.Id < 0)
        return QStringLiteral("veritabanının yedek geçmişinde bu zincirin yedeği yok (veritabanı geri yüklenmiş "
                              "ya da yeni).");
    if (!BelowKept || isChainEntryFile(File, Newest))
        return QStringLiteral("zincirin düzeyleri veritabanının yedek geçmişiyle uyuşmuyor.");
    // A name cut at 255 bytes tells less: it belongs to the job when the job's folders start it.
    const bool ours = Newest.File.startsWith(JobFolders) || JobFolders.startsWith(Newest.File);
    if (!ours)
        return QStringLiteral("veritabanı başka bir yedeklemeyle yedeklenmiş: ") + Newest.File;
    if (Newest.File > File && !File.startsWith(Newest.File))
        return QStringLiteral("bilgisayarın saati geri alınmış, zincirin en yeni yedeği: ") + Newest.File;
    return QStringLiteral("veritabanı önceki bir noktaya geri yüklenmiş, yedek geçmişindeki en yeni yedek: ") +
           Newest.File;
}

} // namespace

// --- sources ----------------------------------------------------------------------------------------------

QStringList TD_Genel::FirebirdSources(const QString& Kaynak, bool& Multiple)
{
    const QString kaynak = Trim(Kaynak);
    const QFileInfo info(kaynak);
    Multiple = false;
    if (!kaynak.isEmpty() && info.isFile())
        return {kaynak};
    if (!kaynak.isEmpty() && info.isDir()) {
        Multiple = true;
        QStringList found;
        // Name filters compare without regard to case: "*.fdb" takes "a.fdb" and "B.FDB".
        QDirIterator it(QDir::cleanPath(kaynak), {QStringLiteral("*.fdb")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        std::sort(found.begin(), found.end());
        return found;
    }
    if (kaynak.contains(u';')) {
        Multiple = true;
        QStringList parts;
        for (const QString& part : kaynak.split(u';')) {
            const QString source = Trim(part);
            if (!source.isEmpty())
                parts << source;
        }
        return parts;
    }
    return {kaynak};
}

TD_Genel::TFbServiceTarget TD_Genel::FirebirdServiceTarget(const QString& Source)
{
    TFbServiceTarget target;
    const qsizetype colon = Source.indexOf(u':');
    const QString host = colon < 0 ? QString() : Source.left(colon);
    if (host.size() >= 2 && host.contains(u'.')) {
        target.ServerName = host;
        target.DatabaseName = Source.mid(colon + 1);
        target.Remote = true;
    } else {
        target.DatabaseName = Source;
    }
    return target;
}

QString TD_Genel::FirebirdChainDatabase(const QString& Source)
{
    return QFileInfo(Source).isFile() ? Source : baseName(Source);
}

// --- nbackup -----------------------------------------------------------------------------------------------

bool TD_Genel::NBackupYedekAl(const QString& Tool, const QString& Database, const QString& NbkFile, int Level,
                              const QString& UserName, const QString& Password, QString& Error)
{
    const TKomutSonucu result =
        KomutCalistir(Tool, {QStringLiteral("-B"), QString::number(Level), Database, NbkFile}, QFileInfo(Tool).path(),
                      nbackupEnvironment(UserName, Password));
    if (result.ExitCode == 0 && QFileInfo(NbkFile).isFile())
        return true;
    const QString arguments = QStringLiteral(" -U %1 -P [PASS] -B %2 \"%3\" \"%4\"")
                                  .arg(UserName, QString::number(Level), Database, NbkFile);
    Error = commandError(u'"' + Tool + QStringLiteral("\" ") + arguments, result);
    return false;
}

bool TD_Genel::NBackupKilitAc(const QString& DbPath, const QString& Tool, const QString& Database,
                              const QString& UserName, const QString& Password, QString& Error)
{
    const QString delta = DbPath + QStringLiteral(".delta");
    if (!QFileInfo::exists(delta))
        return true; // not in backup mode
    // nbackup's unlock merges the delta into the database; deleting the delta would lose every change made
    // since the lock.
    const TKomutSonucu result = KomutCalistir(Tool, {QStringLiteral("-N"), Database}, QFileInfo(Tool).path(),
                                              nbackupEnvironment(UserName, Password));
    if (result.ExitCode != 0) {
        Error = commandError(QStringLiteral(" -U %1 -P [PASS] -N \"%2\"").arg(UserName, Database), result);
        return false;
    }
    if (QFileInfo::exists(delta)) {
        Error = delta;
        return false;
    }
    return true;
}

// --- the Firebird job ----------------------------------------------------------------------------------------

void TD_Genel::FirebirdYedekle(const TDataSet& Row)
{
    const auto [t, adi, kaynak, hedef2, f1, f2] = BeginDatabaseJob(Row);
    ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                    QStringLiteral("HEDEF=") + f1, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
    if (!JobNameUsable(Row))
        return;

    bool multiple = false;
    const QStringList sources = FirebirdSources(kaynak, multiple);
    const bool fromFolder = multiple && QFileInfo(kaynak).isDir();
    // A database, or a folder holding one, whose name is not UTF-8 is out of the walk's sight: the run fails
    // naming it. Linked folders are not entered: the run names them.
    if (fromFolder) {
        engine::SourceScanRules rules;
        rules.Takes = [](const QString& Name, const QString&) {
            return Name.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive);
        };
        const engine::SourceScan scan = engine::ScanSource(kaynak, true, rules);
        if (!scan.Unreadable.isEmpty()) {
            FailJob(Row, engine::HistoryTextWithNames(QStringLiteral("Adı geçerli UTF-8 olmayan %1 veritabanı ve klasör "
                                                                     "yedeklenemez, adlarını değiştiriniz: ")
                                                          .arg(scan.Unreadable.size()),
                                                      scan.Unreadable));
            return;
        }
        if (!scan.FolderLinks.isEmpty())
            YedekLogEkle(Row,
                         engine::HistoryTextWithNames(
                             QStringLiteral("Klasör bağlantıları izlenmez, içerikleri yedeklenmedi: "), scan.FolderLinks),
                         1);
    }
    // Nothing to back up is a failure, never an empty success.
    if (sources.isEmpty()) {
        FailJob(Row, (fromFolder ? QStringLiteral("Kaynak dizinde yedeklenecek veritabanı bulunamadı: ")
                                 : QStringLiteral("Kaynakta yedeklenecek veritabanı bulunamadı: ")) +
                         kaynak);
        return;
    }
    if (QFileInfo::exists(f1) && JobNumber(Row, "HEDEFUZERINEYAZ") == 0) {
        FailJob(Row, QStringLiteral("Hedef dizin mevcut."));
        return;
    }
    if (!HedefMinumumBoyutKontrol(f1, Row))
        return;

    const QString user = JobText(Row, "DBUSERNAME");
    const QString password = engine::JobDatabasePassword(Row);

    if (JobNumber(Row, "NBACKUP") == 1) {
        // A chain grows over many runs: a failure reports, and never removes what earlier levels wrote.
        KeepRunOnFailure();
        struct Remembered {
            QString File;
            QString Folder2;
        };
        QList<Remembered> remembered;
        QSet<QString> taken;
        const auto format = [t = t](const char* Format) { return FormatDateTime(QString::fromLatin1(Format), t); };
        for (const QString& source : sources) {
            const QString relative = relativeFolder(source, kaynak, fromFolder);
            const QString base = uniqueBaseName(source, relative, taken);
            const QString tool = NBackupPath(QStringLiteral("127.0.0.1"), user, password);
            const QString database = FirebirdChainDatabase(source);
            // The newest entry of each level in the database's backup history: nbackup bases a level on the
            // newest entry one level below, whatever file the chain folder holds.
            ChainHistoryEntry newest[3];
            QString dbPath;
            try {
                const auto detach = qScopeGuard([this] {
                    TempFb_Q->Close();
                    TempFb_DB->Close(); // nbackup refuses a database that any process holds open embedded
                });
                TempFb_DB->Close();
                TempFb_DB->SetDatabaseName(database);
                TempFb_DB->SetLoginPrompt(false);
                TempFb_DB->Params().Clear();
                TempFb_DB->Params().Add(QStringLiteral("user_name=") + user);
                TempFb_DB->Params().Add(QStringLiteral("password=") + password);
                TempFb_DB->Params().Add(QStringLiteral("lc_ctype=WIN1254"));
                TempFb_DB->Open();
                TempFb_Q->Close();
                // The file names as nbackup stored them (its own bytes, whatever the connection's character set;
                // cut at 255 bytes), and each backup's GUID, which its file carries too.
                TempFb_Q->SQL().SetText(QStringLiteral(
                    "SELECT RDB$BACKUP_ID AS SIRA, RDB$BACKUP_LEVEL AS SEVIYE, RDB$GUID AS GUID, "
                    "CAST(RDB$FILE_NAME AS VARCHAR(1024) CHARACTER SET OCTETS) AS DOSYA "
                    "FROM RDB$BACKUP_HISTORY ORDER BY RDB$BACKUP_ID"));
                TempFb_Q->Open();
                while (!TempFb_Q->Eof()) {
                    const int n = TempFb_Q->FieldByName(QStringLiteral("SEVIYE"))->AsInteger();
                    if (n >= 0 && n < 3)
                        newest[n] = {TempFb_Q->FieldByName(QStringLiteral("SIRA"))->AsLargeInt(),
                                     QString::fromUtf8(TempFb_Q->FieldByName(QStringLiteral("DOSYA"))->Value().toByteArray()),
                                     TempFb_Q->FieldByName(QStringLiteral("GUID"))->AsString().trimmed()};
                    TempFb_Q->Next();
                }
                TempFb_Q->Close();
                TempFb_Q->SQL().SetText(
                    QStringLiteral("SELECT rdb$get_context('SYSTEM', 'DB_NAME') AS DBPATH FROM rdb$database"));
                TempFb_Q->Open();
                if (!TempFb_Q->Eof())
                    dbPath = TempFb_Q->FieldByName(QStringLiteral("DBPATH"))->AsString();
            } catch (const std::exception& e) {
                ReportError(Row, kFirebirdFailed + DBErrorMessage(ExceptionMessage(e)));
                return;
            }

            const QString chain = u'/' + relative + base + u'_' + format("yyyy") + u'/' + format("mm") + u'/';
            const QString jobFolders = IncludeTrailingPathDelimiter(Trim(JobText(Row, "HEDEF"))) + adi + u'_';
            const QString month = jobFolders + format("yyyy") + chain;
            const QString month2 =
                hedef2.isEmpty() ? QString() : IncludeTrailingPathDelimiter(hedef2) + adi + u'_' + format("yyyy") + chain;
            const char* const folderOfLevel[] = {nullptr, "dd", "hh"};
            const char* const stampOfLevel[] = {"yyyymm", "yyyymmdd", "yyyymmdd_hhnnss"};
            QString folders[3], files[3], folders2[3];
            for (int n = 0; n < 3; ++n) {
                const QString below = folderOfLevel[n] ? format(folderOfLevel[n]) + u'/' : QString();
                folders[n] = (n == 0 ? month : folders[n - 1]) + below;
                files[n] = folders[n] + base + u'_' + format(stampOfLevel[n]) + QStringLiteral(".nbk");
                if (!month2.isEmpty())
                    folders2[n] = (n == 0 ? month2 : folders2[n - 1]) + below;
            }
            // A level of the folder stays in the chain only when its file is the history's newest backup of its
            // level (by the GUID both carry), made after the level below it. A file that is not (the database
            // was restored to an earlier point or is new, another job backed it up, the clock went back) would
            // make the next level one that nbackup cannot chain to this folder's files: such a month starts a
            // new chain beside the old one, and the history says why.
            bool kept[3] = {false, false, false};
            QString why;
            for (int n = 0; n < 3 && why.isEmpty(); ++n) {
                const bool exists = QFileInfo::exists(files[n]);
                kept[n] = exists && isChainEntryFile(files[n], newest[n]) &&
                          (n == 0 || (kept[n - 1] && newest[n].Id > newest[n - 1].Id));
                // A month or day made anew over its old folder would give the old points below it a base
                // that is not theirs.
                if ((exists && !kept[n]) || (n < 2 && !kept[n] && holdsFiles(folders[n])))
                    why = newChainReason(files[n], exists, newest[n], n == 0 || kept[n - 1], jobFolders);
            }
            const QString aside = u'_' + format("yyyymmddhhnnss");
            bool second = !month2.isEmpty();
            if (!why.isEmpty()) {
                const QString old = ExcludeTrailingPathDelimiter(month);
                if (!QDir().rename(old, old + aside)) {
                    ReportError(Row, QStringLiteral("Yeni yedek zinciri başlatılamadı, önceki zincir klasörü taşınamadı: ") +
                                         old + QStringLiteral(" -> ") + old + aside);
                    return;
                }
                YedekLogEkle(Row, QStringLiteral("Yeni yedek zinciri başlatıldı, önceki zincir ") + old + aside +
                                      QStringLiteral(" klasörüne taşındı: ") + why, 1);
                // The second target's chain goes aside under the same name: a point is found in both alike.
                const QString old2 = ExcludeTrailingPathDelimiter(month2);
                if (second && QFileInfo::exists(old2) && !QDir().rename(old2, old2 + aside)) {
                    ReportError(Row, QStringLiteral("Hedef dizin 2 de yeni yedek zinciri başlatılamadı, önceki zincir "
                                                    "klasörü taşınamadı: ") +
                                         old2 + QStringLiteral(" -> ") + old2 + aside);
                    second = false; // this chain's levels stay out of target 2 this run
                }
                std::fill(std::begin(kept), std::end(kept), false);
            }

            // Before a level goes to target 2, the levels below it there must be the same backups as here: a
            // missing one is copied again (a copy that failed earlier); a chain there of other backups is set
            // aside as above and this one copied whole. A level whose base target 2 lacks never goes there.
            const auto copyToSecond = [&](int Level) {
                bool setAside = false;
                for (int k = 0; k <= Level && second; ++k) {
                    const QString there = folders2[k] + QFileInfo(files[k]).fileName();
                    if (k < Level && SecondTargetHolds(files[k], folders2[k]))
                        continue;
                    if (k < Level && QFileInfo::exists(there) && !setAside) {
                        const QString old2 = ExcludeTrailingPathDelimiter(month2);
                        if (!QDir().rename(old2, old2 + aside)) {
                            ReportError(Row, QStringLiteral("Hedef dizin 2 deki zincir klasörü taşınamadı: ") + old2 +
                                                 QStringLiteral(" -> ") + old2 + aside);
                            second = false;
                            break;
                        }
                        YedekLogEkle(Row, QStringLiteral("Hedef dizin 2 de yeni yedek zinciri başlatıldı, oradaki zincir ") +
                                              old2 + aside + QStringLiteral(" klasörüne taşındı: başka yedeklerin zinciri."),
                                     1);
                        setAside = true;
                        k = -1; // copy the chain from its month level on
                        continue;
                    }
                    second = CopyToSecondTarget(Row, files[k], folders2[k], engine::SecondTargetReport::Silent);
                }
            };

            for (int n = 0; n < 3; ++n) {
                const QString& level = folders[n];
                const QString& file = files[n];
                if (kept[n])
                    continue; // this level is in the chain already
                remembered.push_back({file, folders2[n]});
                ProgressBildir({QStringLiteral("YEDEKLEMEADI="), QStringLiteral("KAYNAK=") + source,
                                QStringLiteral("HEDEF=") + level, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
                if (!CreateChainFolder(level)) {
                    ReportError(Row, QStringLiteral("Hedef dizin oluşturulamadı."));
                    return;
                }
                if (tool.isEmpty() || !QFileInfo(tool).isFile()) {
                    ReportError(Row, QStringLiteral("nbackup.exe bulunamadı"));
                    return;
                }
                QString error;
                if (!dbPath.isEmpty() && !NBackupKilitAc(dbPath, tool, database, user, password, error)) {
                    ReportError(Row, QStringLiteral("Firebird veritabanı kilidi açılamadı : ") + error);
                    return;
                }
                ProgressBildir({QStringLiteral("YEDEKLEMEADI="), QStringLiteral("KAYNAK=") + source,
                                QStringLiteral("HEDEF=") + level, QStringLiteral("PROGRESSMAX=0"),
                                QStringLiteral("MESAJ=Yedekleme yapılıyor..."), QStringLiteral("PROGRESS=0")});
                try {
                    NoteRunFile(file);
                    if (!NBackupYedekAl(tool, database, file, n, user, password, error)) {
                        // A file left half-written would stand for this level in every later run.
                        QFile::remove(file);
                        error += engine::DiskFullReason(file, error);
                        YedekLogEkle(Row, kFirebirdFailed + error, 2);
                        ProgressBildir({QStringLiteral("HATA=TRUE"), QStringLiteral("HATAMESAJ=") + kFirebirdFailed +
                                                                         QStringLiteral(" [") + error + u']'});
                        return;
                    }
                    // The level's line in its folder's digest list, or no level: a file without its line would
                    // stand for this level in every later run, unprovable.
                    if (const QString failed = WriteBackupDigest(file, level); !failed.isEmpty()) {
                        QFile::remove(file);
                        ReportError(Row, kFirebirdFailed + u' ' + failed);
                        return;
                    }
                    Pause(2000);
                    if (QFileInfo(file).isFile())
                        copyToSecond(n);
                } catch (const std::exception& e) {
                    ReportError(Row, kFirebirdFailed + DBErrorMessage(ExceptionMessage(e)));
                    return;
                }
            }
        }
        QStringList made;
        for (const Remembered& r : std::as_const(remembered))
            if (QFileInfo(r.File).isFile())
                made << r.File;
        FtpQueueFiles(Row, made, FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), t));
        YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
        ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
        SonYedeklemeZamaniGuncelle(Row);
        return;
    }

    // The full backup: one .fbk per database through the backup service.
    QStringList files, folders2;
    QSet<QString> taken;
    QString lastFolder;
    for (const QString& source : sources) {
        if (Stopping()) {
            FailJob(Row, kFirebirdCancelled, false);
            return;
        }
        const QString relative = relativeFolder(source, kaynak, fromFolder);
        const QString folder = f1 + relative;
        const QString file = folder + uniqueBaseName(source, relative, taken) + QStringLiteral(".fbk");
        const QString folder2 = f2.isEmpty() ? QString() : f2 + relative;
        files << file;
        folders2 << folder2;
        lastFolder = folder;
        ProgressBildir({QStringLiteral("YEDEKLEMEADI="), QStringLiteral("KAYNAK=") + source,
                        QStringLiteral("HEDEF=") + folder, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
        if (!CreateRunFolder(f1) || !CreateFolderInRun(folder)) {
            FailJob(Row, QStringLiteral("Hedef dizin oluşturulamadı."));
            return;
        }
        ProgressBildir({QStringLiteral("YEDEKLEMEADI="), QStringLiteral("KAYNAK=") + source,
                        QStringLiteral("HEDEF=") + folder, QStringLiteral("PROGRESSMAX=0"),
                        QStringLiteral("MESAJ=Yedekleme yapılıyor..."), QStringLiteral("PROGRESS=0")});
        const TFbServiceTarget target = FirebirdServiceTarget(source);
        try {
            NoteRunFile(file);
            TIBBackupService service;
            service.SetLoginPrompt(false);
            service.SetServerName(target.ServerName);
            service.SetProtocol(target.Remote ? TCP : Local);
            service.SetDatabaseName(target.DatabaseName);
            service.SetVerbose(true);
            service.BackupFile().Add(file);
            service.Params().Add(QStringLiteral("user_name=") + user);
            service.Params().Add(QStringLiteral("password=") + password);
            service.Attach();
            service.ServiceStart();
            // The engine's stop ends an embedded engine's backup through a connection of its own; the reading
            // below then raises. A server's backup cannot be told from other attachments there: it runs on.
            std::optional<engine::RunStop::BlockingAbort> abort;
            if (!target.Remote)
                abort.emplace(StopSignal(), [&service] {
                    try {
                        service.CancelBackup();
                    } catch (const std::exception& e) {
                        DebugLog(QStringLiteral("Yedekleme : ") + ExceptionMessage(e));
                    }
                });
            while (!service.Eof()) {
                const QString line = service.GetNextLine();
                if (!service.Eof())
                    ProgressBildir({QStringLiteral("MESAJ=") + line});
            }
            service.Detach();
        } catch (const std::exception& e) {
            // A stop: the run's files go (the backup file with them), and the job counts as cancelled.
            const bool stopped = Stopping();
            FailJob(Row,
                    stopped ? kFirebirdCancelled
                            : kFirebirdFailed + DBErrorMessage(ExceptionMessage(e)) + backupDiskFullReason(file, e),
                    !stopped);
            return;
        }
        if (Stopping()) { // the backup was done before the stop reached it
            FailJob(Row, kFirebirdCancelled, false);
            return;
        }
        // A server writes the file on its own disk: only a file that is here is a backup of this job.
        if (QFileInfo(file).size() <= 0) {
            FailJob(Row, kFirebirdFailed + QStringLiteral("Yedek dosyası bu bilgisayarda oluşmadı: ") + file +
                             (target.Remote ? QStringLiteral(" (uzak sunucu yedeği kendi diskine yazar)") : QString()));
            return;
        }
        // A backup that stays unzipped gets its line in the run folder's digest list now, while it is fresh in
        // memory; an archive gets its own.
        if (JobNumber(Row, "ZIP") != 1)
            if (const QString failed = WriteBackupDigest(file, f1); !failed.isEmpty()) {
                FailJob(Row, kFirebirdFailed + u' ' + failed);
                return;
            }
    }

    const QString lastFolder2 = folders2.isEmpty() ? QString() : folders2.constLast();
    if (JobNumber(Row, "ZIP") == 1) {
        QString name = kaynak.contains(u';') ? QString() : SourceFileName(QDir::cleanPath(kaynak));
        if (name.isEmpty())
            name = adi; // a list of sources, or a folder given with its closing "/" as the root
        const QString zipName = f1 + name + QStringLiteral(".zip");
        ZipBackupFiles(Row, zipName, &files, t, f2, f1, QString()); // the archive lies in the run folder
        return;
    }

    MarkJobCompleted();
    YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
    ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
    SonYedeklemeZamaniGuncelle(Row);
    Pause(2000);
    // Structured bindings reach a lambda through init-captures (clang before 16 cannot capture them).
    const auto announceSecond = [&, &kaynak = kaynak](const QString& Folder) {
        ProgressBildir({QStringLiteral("YEDEKLEMEADI="), QStringLiteral("KAYNAK=") + kaynak,
                        QStringLiteral("HEDEF=") + Folder, QStringLiteral("MESAJ=Hedef dizin 2 ye kopyalanıyor."),
                        QStringLiteral("BOYUT=") + PathSizeText(lastFolder)});
    };
    const QString done2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
    if (multiple) {
        if (!lastFolder2.isEmpty() && CreateRunFolder(f2, 2) && CreateFolderInRun(lastFolder2)) {
            announceSecond(lastFolder2);
            bool copied = true;
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (!QFileInfo(files.at(i)).isFile() || !CreateFolderInRun(folders2.at(i)))
                    continue;
                ProgressBildir({QStringLiteral("KAYNAK=") + files.at(i)});
                copied = CopyToSecondTarget(Row, files.at(i), folders2.at(i), engine::SecondTargetReport::Silent);
                if (!copied)
                    break; // what the run made in target 2 is gone with the failure
            }
            if (copied) {
                YedekLogEkle(Row, done2, 1);
                ProgressBildir({QStringLiteral("MESAJ=") + done2});
            }
        }
        QStringList made;
        for (const QString& file : std::as_const(files))
            if (QFileInfo(file).isFile())
                made << file;
        FtpQueueFiles(Row, made, FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), t));
        return;
    }
    const QString file = files.value(0);
    if (!f2.isEmpty() && QFileInfo(file).isFile() && CreateRunFolder(f2, 2)) {
        announceSecond(f2);
        CopyToSecondTarget(Row, file, f2, engine::SecondTargetReport::Announcing);
    }
    FtpQueueEkle(Row, file, QString());
}
