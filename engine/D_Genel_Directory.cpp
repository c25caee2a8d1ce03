// The directory job: collecting the files of its sources through masks and exclusions, the change control
// over their contents or their file information, and the backup as a zip archive or as a copy of the tree.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileCopy.h"
#include "Genel.h"
#include "QoGenelSql.h"
#include "QoGenelText.h"
#include "SourceScan.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString directoryText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

int directoryNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// UTF-16 code units ordered as the code points they encode (a surrogate pair after U+E000..U+FFFF).
char16_t codePointKey(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return codePointKey(x) < codePointKey(y);
    }
    return a.size() < b.size();
}

// The parts of a ";"-separated list; empty parts name nothing.
QStringList listParts(const QString& Text)
{
    return Text.split(u';', Qt::SkipEmptyParts);
}

// A job's list column: line breaks separate like ";".
QString lineBreaksAsSeparators(QString Text)
{
    Text.replace(QLatin1String("\r\n"), QLatin1String(";"));
    Text.replace(u'\r', u';');
    Text.replace(u'\n', u';');
    return Text;
}

// A folder path without a closing separator ("/" stays "/").
QString cleanFolder(const QString& Folder)
{
    return QDir::cleanPath(Folder);
}

// The wildcards "*" (any run) and "?" (one character), compared without regard to case.
bool matchesMask(QStringView Name, QStringView Mask)
{
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && Mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < Mask.size() &&
                   (Mask[m] == u'?' || Mask[m].toCaseFolded() == Name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < Mask.size() && Mask[m] == u'*')
        ++m;
    return m == Mask.size();
}

// The file filter of a directory job.
class FileFilter {
public:
    FileFilter(const QString& MaskText, const QString& MaskNotText) : FMasks(listParts(MaskText))
    {
        for (QString exclusion : listParts(MaskNotText)) {
            exclusion.replace(u'\\', u'/'); // written the other platform's way
            const qsizetype slash = exclusion.lastIndexOf(u'/');
            if (slash < 0)
                FNameExclusions << exclusion;
            else
                FPathExclusions.push_back({qo::FUPEng(exclusion.left(slash + 1)), exclusion.mid(slash + 1)});
        }
    }

    // Name is the file's name, Folder the folder it lies in, Source the source folder being listed.
    bool accepts(const QString& Name, const QString& Folder, const QString& Source, const QString& FullPath) const
    {
        const bool noExtension = !Name.contains(u'.');
        for (const QString& mask : FMasks) {
            if (noExtension && mask == QLatin1String("*.*"))
                return true;
            if (!matchesMask(Name, mask))
                continue;
            return !excluded(Name, Folder, Source, FullPath);
        }
        return false;
    }

private:
    bool excluded(const QString& Name, const QString& Folder, const QString& Source, const QString& FullPath) const
    {
        for (const QString& exclusion : FNameExclusions)
            if (matchesMask(Name, exclusion))
                return true;
        if (FPathExclusions.empty() || Folder == Source)
            return false;
        const QString path = qo::FUPEng(FullPath);
        for (const PathExclusion& exclusion : FPathExclusions)
            if (path.contains(exclusion.folder) && matchesMask(Name, exclusion.mask))
                return true;
        return false;
    }

    struct PathExclusion {
        QString folder; // with its closing "/", after FUPEng
        QString mask;
    };
    QStringList FMasks;
    QStringList FNameExclusions;
    std::vector<PathExclusion> FPathExclusions;
};

[[noreturn]] void raiseUnreadable(const QString& Path, int Error)
{
    throw EInOutError(QStringLiteral("Dosya okunamadı. ") + Path + QStringLiteral(" : ") +
                      QString::fromLocal8Bit(std::strerror(Error)));
}

// One MD5 over the contents of the files, in the order of their lower-cased paths (code points; equal ones
// by their own path), each streamed.
QString contentsDigest(const QStringList& Files)
{
    struct Entry {
        QString key;
        QString path;
    };
    std::vector<Entry> order;
    order.reserve(Files.size());
    for (const QString& f : Files)
        order.push_back({f.toLower(), f});
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return codePointLess(a.key, b.key);
        return codePointLess(a.path, b.path);
    });

    QCryptographicHash md5(QCryptographicHash::Md5);
    std::vector<char> buffer(1 << 20);
    for (const Entry& e : order) {
        // Not blocking on a FIFO put in a listed file's place.
        const int fd = ::open(QFile::encodeName(e.path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            raiseUnreadable(e.path, errno);
        struct stat st {};
        const int statError = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
        if (statError != 0) {
            ::close(fd);
            raiseUnreadable(e.path, statError);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                ::close(fd);
                raiseUnreadable(e.path, error);
            }
            if (n == 0)
                break;
            md5.addData(QByteArrayView(buffer.data(), n));
        }
        ::close(fd);
    }
    return QString::fromLatin1(md5.result().toHex().toUpper());
}

QString localTimeText(const statx_timestamp& Time)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(Time.tv_sec) * 1000 + Time.tv_nsec / 1000000);
    return DateTimeToStr(QDateTimeToDateTime(local));
}

// The MD5 of "(path)(created)(written)(size)" of every file in list order, joined by ",", as Windows-1254
// bytes.
QString fileInfoDigest(const QStringList& Files)
{
    QString s;
    for (const QString& f : Files) {
        struct statx st {};
        if (::statx(AT_FDCWD, QFile::encodeName(f).constData(), AT_STATX_SYNC_AS_STAT,
                    STATX_BTIME | STATX_MTIME | STATX_CTIME | STATX_SIZE, &st) != 0)
            raiseUnreadable(f, errno);
        // The creation time is the birth time where the file system keeps one, else the time of the last
        // change of the file's status (the closest this platform has).
        const statx_timestamp& created = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
        s += QStringLiteral(",(") + f + QStringLiteral(")(") + localTimeText(created) + QStringLiteral(")(") +
             localTimeText(st.stx_mtime) + QStringLiteral(")(") + QString::number(qulonglong(st.stx_size)) + u')';
    }
    if (s.startsWith(u','))
        s.remove(0, 1);
    return QString::fromLatin1(QCryptographicHash::hash(rtl::toCp1254(s), QCryptographicHash::Md5).toHex().toUpper());
}

// The parent of a source folder with its closing "/": what a copied file's path loses in the run folder,
// so that the source folder's own name is the first folder there.
QString copyBase(const QString& Source)
{
    return IncludeTrailingPathDelimiter(QFileInfo(cleanFolder(Source)).path());
}

const QString kFindFailed = QStringLiteral("Dosya bulunma işleminde problem meydana geldi.");

// The text of a run that fails on names that are not UTF-8 (shown as ScanSource shows them): their count and as
// many as the history row holds after kFindFailed.
QString unreadableNamesText(const QStringList& Names)
{
    return engine::HistoryTextWithNames(QStringLiteral(" Adı geçerli UTF-8 olmayan %1 dosya ve klasör yedeklenemez, "
                                                       "adlarını değiştiriniz: ")
                                            .arg(Names.size()),
                                        Names, kFindFailed.size());
}

} // namespace

// --- collecting files and the change control -----------------------------------------------------------

void TD_Genel::GetFolderFileList(const QString& AFolder, const QString& MaskText, QStringList& Files, bool SubDir,
                                 const QString& MaskNotText, QStringList* FolderLinks, QStringList* EmptyFolders,
                                 QStringList* DanglingLinks, QStringList* Unreadable, QStringList* UnreadableFolders)
{
    Files.clear();
    if (!QFileInfo(AFolder).isDir())
        return;
    const QString source = cleanFolder(AFolder);
    const FileFilter filter(MaskText, MaskNotText);
    // Regular files and symlinks to them, hidden ones too; no FIFOs, sockets or devices (QDir::System), no
    // symlinked folders entered.
    QDirIterator it(source, QDir::Files | QDir::Hidden,
                    SubDir ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString path = info.filePath();
        if (filter.accepts(info.fileName(), info.path(), source, path))
            Files << path;
    }
    std::sort(Files.begin(), Files.end(), [](const QString& a, const QString& b) { return codePointLess(a, b); });

    // What the walk above cannot see: names that are not UTF-8 of what the job would back up fail the run,
    // links to folders and links without a target are named.
    engine::SourceScanRules rules;
    rules.Takes = [&](const QString& Name, const QString& Folder) {
        return filter.accepts(Name, Folder, source, Folder + u'/' + Name);
    };
    rules.KeepsEmptyFolders = true;
    const engine::SourceScan scan = engine::ScanSource(source, SubDir, rules);
    if (Unreadable)
        *Unreadable += scan.Unreadable;
    else if (!scan.Unreadable.isEmpty())
        throw Exception(unreadableNamesText(scan.Unreadable));
    if (FolderLinks)
        *FolderLinks += scan.FolderLinks;
    if (DanglingLinks)
        *DanglingLinks += scan.DanglingLinks;
    if (UnreadableFolders)
        *UnreadableFolders += scan.UnreadableFolders;
    if (EmptyFolders) {
        QStringList empty = scan.EmptyFolders;
        std::sort(empty.begin(), empty.end(), [](const QString& a, const QString& b) { return codePointLess(a, b); });
        *EmptyFolders += empty;
    }
}

QStringList TD_Genel::GetDirListFileList(const QString& DirList, const QString& MaskText, QString& DirListStr,
                                         bool SubDir, const QString& MaskNotText)
{
    QStringList result, dirs;
    for (const QString& folder : listParts(DirList)) {
        QStringList files;
        GetFolderFileList(folder, MaskText, files, SubDir, MaskNotText);
        result += files;
        for (qsizetype i = 0; i < files.size(); ++i)
            dirs << folder;
    }
    DirListStr = dirs.join(QLatin1String("\r\n"));
    return result;
}

void TD_Genel::DegisiklikKontrol(const TFileChangeParam& Param, TFileChangeResult& Result)
{
    Result = TFileChangeResult();
    const QStringList folders = Param.Dirs.isEmpty() ? listParts(Param.DirList) : Param.Dirs;
    QStringList unreadable;
    for (const QString& folder : folders) {
        QStringList files;
        QStringList empty;
        GetFolderFileList(folder, Param.MaskText, files, Param.SubDir, Param.MaskNotText, &Result.FolderLinks, &empty,
                          &Result.DanglingLinks, &unreadable, &Result.UnreadableFolders);
        Result.Files += files;
        for (qsizetype i = 0; i < files.size(); ++i)
            Result.Dirs << folder;
        Result.EmptyFolders += empty;
        for (qsizetype i = 0; i < empty.size(); ++i)
            Result.EmptyFolderDirs << folder;
    }
    if (!unreadable.isEmpty())
        throw Exception(unreadableNamesText(unreadable));
    if (Result.Files.isEmpty())
        return;
    Result.FileListStr = Result.Files.join(QLatin1String("\r\n"));
    Result.DirListStr = Result.Dirs.join(QLatin1String("\r\n"));
    if (!Param.MD5Get)
        return;
    ProgressBildir({QStringLiteral("MESAJ=Değişiklik kontrolü yapılıyor..."), QStringLiteral("PROGRESS=0"),
                    QStringLiteral("PROGRESSMAX=100")});
    Result.MD5Str = Param.MD5FileInfo ? fileInfoDigest(Result.Files) : contentsDigest(Result.Files);
}

void TD_Genel::ChangeMD5Guncelle(const TDataSet& Row, const QString& Digest)
{
    qo::SQLCalistirIB3(ThreadYedek_Tr,
                       QStringLiteral("UPDATE YEDEK SET CHANGE_MD5=") + QuotedStr(Digest) + QStringLiteral(" WHERE BLKODU=") +
                           QString::number(Row.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()),
                       QVariant(), true);
}

bool DizinBekle(const QString& Folder, const std::function<void(int Ms)>& Pause)
{
    for (int slept = 0;; slept += 25) {
        if (QFileInfo(Folder).isDir())
            return true;
        if (slept >= 5000)
            return false;
        if (Pause)
            Pause(25);
        else
            QThread::msleep(25);
    }
}

// --- the directory job ---------------------------------------------------------------------------------

void TD_Genel::DizinYedekle(const TDataSet& Row)
{
    const TDateTime t = BeginJobRunNow();
    const QString adi = directoryText(Row, "ADI");
    const QString kaynak = Trim(directoryText(Row, "KAYNAK"));
    const QString hedef2 = directoryText(Row, "HEDEF2");
    const QString f1 = RunFolderPath(Trim(directoryText(Row, "HEDEF")), adi, t);
    const QString f2 = hedef2.isEmpty() ? QString() : RunFolderPath(hedef2, adi, t);

    const auto announce = [&](const QString& size) {
        ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                        QStringLiteral("HEDEF=") + f1, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=") + size});
    };
    announce(QString());
    announce(PathSizeText(IncludeTrailingPathDelimiter(kaynak)));
    if (!JobNameUsable(Row))
        return;

    if (!HedefMinumumBoyutKontrol(f1, Row) || (!f2.isEmpty() && !HedefMinumumBoyutKontrol(f2, Row)))
        return;

    const bool multiple = !QFileInfo(kaynak).isDir() && kaynak.contains(u';');
    QStringList sources;
    if (multiple) {
        for (const QString& part : kaynak.split(u';')) {
            const QString source = Trim(part);
            if (!source.isEmpty())
                sources << source;
        }
        for (const QString& source : std::as_const(sources))
            if (!HedefDizinKontrol(Row, source))
                return;
    } else {
        sources << kaynak;
        if (!HedefDizinKontrol(Row))
            return;
    }

    QString zipBase = qo::FUPEng(adi);
    zipBase.replace(u' ', u'_');

    if (!CreateRunFolder(f1) || !DizinBekle(f1, Pause)) {
        FailJob(Row, QStringLiteral("Hedef dizin oluşturulamadı."));
        return;
    }
    if (!f2.isEmpty() && (!CreateRunFolder(f2, 2) || !DizinBekle(f2, Pause))) {
        FailJob(Row, QStringLiteral("Hedef dizin 2 oluşturulamadı.") + FolderFailureReason(f2));
        return;
    }

    ProgressBildir({QStringLiteral("MESAJ=Yedeklenecek dosyalar bulunuyor..."), QStringLiteral("PROGRESS=0"),
                    QStringLiteral("PROGRESSMAX=100")});
    TFileChangeParam param;
    param.DirList = sources.join(u';');
    param.Dirs = sources;
    const QString dosyalar = directoryText(Row, "DOSYALAR");
    param.MaskText = Trim(dosyalar).isEmpty() ? QStringLiteral("*.*") : lineBreaksAsSeparators(dosyalar);
    param.MaskNotText = lineBreaksAsSeparators(directoryText(Row, "HARIC_DOSYA"));
    param.SubDir = directoryNumber(Row, "ALTDIZIN") == 1;
    param.MD5Get = directoryNumber(Row, "CHANGE_KONTROL") > 0;
    param.MD5FileInfo = directoryNumber(Row, "CHANGE_KONTROL") == 2;
    TFileChangeResult found;
    try {
        DegisiklikKontrol(param, found);
    } catch (const std::exception& e) {
        FailJob(Row, kFindFailed + ExceptionMessage(e));
        return;
    }

    if (!found.FolderLinks.isEmpty())
        YedekLogEkle(Row,
                     engine::HistoryTextWithNames(QStringLiteral("Klasör bağlantıları izlenmez, içerikleri yedeklenmedi: "),
                                                  found.FolderLinks),
                     1);
    if (!found.DanglingLinks.isEmpty())
        YedekLogEkle(
            Row, engine::HistoryTextWithNames(QStringLiteral("Hedefi bulunamayan bağlantılar yedeklenmedi: "), found.DanglingLinks),
            1);
    if (!found.UnreadableFolders.isEmpty())
        YedekLogEkle(Row, engine::HistoryTextWithNames(engine::UnreadableFoldersText(), found.UnreadableFolders), 1);

    const auto nothingToDo = [&](const QString& message) {
        YedekLogEkle(Row, message, 1);
        ProgressBildir({QStringLiteral("MESAJ=") + message, QStringLiteral("PROGRESS=100"),
                        QStringLiteral("PROGRESSMAX=100")});
        SonYedeklemeZamaniGuncelle(Row);
        RemoveRunFolders(); // only what this run made: the empty run folders
        Pause(10);
    };
    if (found.Files.isEmpty()) {
        nothingToDo(QStringLiteral("Yedeklenecek dosya yok."));
        return;
    }
    const QString lastDigest = directoryText(Row, "CHANGE_MD5");
    if (!ManualRun() && !lastDigest.isEmpty() && lastDigest == found.MD5Str) {
        nothingToDo(QStringLiteral("Değişen dosya yok."));
        return;
    }
    Pause(10);

    if (directoryNumber(Row, "ZIP") == 1) {
        // A source given with a closing "/" is named after its last real component.
        QString name = multiple ? zipBase : QFileInfo(cleanFolder(kaynak)).fileName();
        if (name.isEmpty())
            name = zipBase;
        const QString zipName = f1 + name + QStringLiteral(".zip");
        // Empty folders are kept: as folder entries, or named to 7-Zip as folders.
        const bool made = UsesSplitZipHelper(Row)
                              ? ZipWithHelper(Row, zipName, found.Files + found.EmptyFolders, t, f2, f1, &found.MD5Str)
                              : ZipWithEngine(Row, zipName, found.Files, f2, f1, &found.MD5Str, found.EmptyFolders);
        if (!made)
            return;
    } else {
        ProgressBildir({QStringLiteral("PROGRESSMAX=%1").arg(found.Files.size()), QStringLiteral("PROGRESS=0")});
        ProgressBildir({QStringLiteral("CANCELTYPE=DIZINFILE")});
        if (CopyFilesInto(Row, found, f1, false) != CopyOutcome::Done)
            return;
        MarkJobCompleted();
        bool second = false;
        if (!f2.isEmpty() && CreateRunFolder(f2, 2)) {
            const CopyOutcome outcome = CopyFilesInto(Row, found, f2, true);
            if (outcome == CopyOutcome::JobEnded)
                return;
            second = outcome == CopyOutcome::Done;
        }
        YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
        ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
        SonYedeklemeZamaniGuncelle(Row);
        ChangeMD5Guncelle(Row, found.MD5Str);
        if (second && QFileInfo(f2).isDir()) {
            YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)"), 1);
            ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.(Hedef 2)")});
        }
    }
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=100")});
}

TD_Genel::CopyOutcome TD_Genel::CopyFilesInto(const TDataSet& Row, const TFileChangeResult& Found,
                                              const QString& RunFolder, bool Second)
{
    const auto folderFailed = [&](const QString& Folder) {
        if (!Second) {
            FailJob(Row, QStringLiteral("Hedef dizin oluşturulamadı."));
            return CopyOutcome::JobEnded;
        }
        ReportError(Row, QStringLiteral("Hedef dizin 2 oluşturulamadı.") + FolderFailureReason(Folder));
        RemoveRunFolder(RunFolder);
        return CopyOutcome::SecondTargetFailed;
    };
    QString lastSource, base, lastFolder;
    for (qsizetype i = 0; i < Found.Files.size(); ++i) {
        const QString& file = Found.Files.at(i);
        if (Found.Dirs.at(i) != lastSource) {
            lastSource = Found.Dirs.at(i);
            base = copyBase(lastSource);
        }
        // The base is stripped once, from the front: a base of "/" must not flatten the tree.
        const QString relative = file.startsWith(base) ? file.mid(base.size()) : QFileInfo(file).fileName();
        const QString destination = RunFolder + relative;
        if (Cancelled()) {
            FailJob(Row, QStringLiteral("Kullanıcı tarafından iptal edildi."), false);
            return CopyOutcome::JobEnded;
        }
        // The files of one folder come one after another: its folder is made and awaited once.
        const QString folder = QFileInfo(destination).path();
        if (folder != lastFolder && (!CreateFolderInRun(folder) || !DizinBekle(folder, Pause)))
            return folderFailed(folder);
        lastFolder = folder;
        NoteRunCopy(destination);
        const os::FileCopyResult copy = os::copyFile(file, destination);
        if (copy.outcome == os::FileCopyResult::Failed) {
            if (!Second) {
                FailJob(Row, QStringLiteral("Dosya kopyalanamadı. ") + file + QStringLiteral(" : ") + copy.errorText +
                                 (engine::IsDiskFullError(copy.systemError)
                                      ? engine::WriteFailureReason(destination, copy.systemError)
                                      : QString()));
                return CopyOutcome::JobEnded;
            }
            DebugLog(QStringLiteral("Yedekleme : %1 -> %2 : %3").arg(file, destination, copy.errorText));
            ReportError(Row, QStringLiteral("Hedef dizin 2 ye kopyalama yapılamadı.") +
                                 engine::WriteFailureReason(destination, copy.systemError));
            RemoveRunFolder(RunFolder);
            return CopyOutcome::SecondTargetFailed;
        }
        // A file that vanished since it was listed is skipped.
        if (!Second)
            ProgressBildir({QStringLiteral("PROGRESS=%1").arg(i), QStringLiteral("MESAJ=Kopyalanıyor : ") + file});
    }
    // The empty folders of the sources, kept as folders.
    for (qsizetype i = 0; i < Found.EmptyFolders.size(); ++i) {
        const QString& folder = Found.EmptyFolders.at(i);
        const QString base = copyBase(Found.EmptyFolderDirs.at(i));
        if (!folder.startsWith(base))
            continue;
        if (!CreateFolderInRun(RunFolder + folder.mid(base.size())))
            return folderFailed(RunFolder + folder.mid(base.size()));
    }
    return CopyOutcome::Done;
}
