// Directory jobs run through Yedekle on real files, the embedded local database and the real zip tools:
// archives and copies in both targets, the history, the queue, change control, cancels, and what a failed
// run leaves behind.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "FakeHelper.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "QoStorage.h"
#include "SourceScan.h"
#include "ZipWriter.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::BackupJobFixture;
using testing_support::readBytes;

namespace {

using DirectoryHistory = QList<BackupJobFixture::HistoryRow>;

const QString kDirectoryDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kDirectoryDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kCancelled = QStringLiteral("Kullanıcı tarafından iptal edildi.");

class DirectoryBackup : public BackupJobFixture {
protected:
    // The entry names of an archive, as unzip lists them.
    QStringList entries(const QString& Archive)
    {
        return runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive}).split(u'\n', Qt::SkipEmptyParts);
    }
    // unzip's test of every entry with the password.
    int unzipTest(const QString& Archive, const QString& Password = QString())
    {
        int code = -1;
        QStringList args{QStringLiteral("-t"), QStringLiteral("-qq")};
        if (!Password.isEmpty())
            args << QStringLiteral("-P") << Password;
        runProgram(QStringLiteral("unzip"), args << Archive, &code);
        return code;
    }
    static QString entryName(const QString& Path) { return archive::zipEntryName(Path); }
    // Nothing at all in the folder (or no folder).
    static bool emptyFolder(const QString& Folder)
    {
        return QDir(Folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    void clearErrorPair()
    {
        view.Progress().SetProgress_Hata(false);
        view.Progress().SetProgress_HataMesaj(QString());
    }
    void setModificationTime(const QString& Path, time_t Seconds)
    {
        const timespec times[2] = {{Seconds, 0}, {Seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), times, 0), 0);
    }
};

} // namespace

TEST_F(DirectoryBackup, TwoSourceZipJobHoldsExactlyTheFilteredFilesInBothTargetsAndIsQueuedOnlyWithAServer)
{
    const QString docs = source("Belgeler"), accounts = source("Hesaplar");
    const QStringList taken = {put(docs + "/.gizli.doc"), put(docs + "/Tablo.XLS"), put(docs + "/alt/not.doc"),
                               put(docs + "/rapor.doc"), put(accounts + "/ocak.xls")};
    put(docs + "/~rapor.doc");
    put(docs + "/BENIOKU");
    put(docs + "/resim.png");
    put(accounts + "/~kilit.xls");
    const QString password = QStringLiteral("gizli şifre 1");
    const QVariantMap job{{"KAYNAK", docs + " ; " + accounts + ";"},
                          {"HEDEF2", target(2)},
                          {"ZIP", 1},
                          {"DOSYALAR", "*.doc;*.xls"},
                          {"HARIC_DOSYA", "~*.*"},
                          {"ZIPPAROLA_ENC", EncryptToBase64(password)}};
    QVariantMap withServer = job, withoutServer = job;
    withServer["ADI"] = "Günlük Yedek";
    withServer["YEDEKSUNUCUBLKODU"] = 4;
    withoutServer["ADI"] = "Haftalık";
    withoutServer["YEDEKSUNUCUBLKODU"] = QVariant();
    addJob(withServer, 1);
    addJob(withoutServer, 2);

    run(1);
    run(2);

    const QString archive = runFolder(1, "Günlük Yedek") + "GUNLUK_YEDEK.zip";
    QStringList names;
    for (const QString& f : taken)
        names << entryName(f);
    EXPECT_EQ(entries(archive), names);
    EXPECT_EQ(unzipTest(archive, password), 0);
    EXPECT_NE(unzipTest(archive, "yanlış"), 0);
    EXPECT_EQ(readBytes(runFolder(2, "Günlük Yedek") + "GUNLUK_YEDEK.zip"), readBytes(archive));
    EXPECT_EQ(history(1), DirectoryHistory({{1, kDirectoryDone}, {1, kDirectoryDone2}}));
    // The archive's digest list lies beside it in both targets, and goes to the server after it.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(runFolder(n, "Günlük Yedek")), QStringList{"GUNLUK_YEDEK.zip"}) << n;
        EXPECT_TRUE(digestListChecks(runFolder(n, "Günlük Yedek"))) << n;
    }
    EXPECT_EQ(queue(), QStringList({archive + "|2024_05_17_14_30|1|0",
                                    runFolder(1, "Günlük Yedek") + "SHA256SUMS|2024_05_17_14_30|1|0"}));
    EXPECT_EQ(history(2), DirectoryHistory({{1, kDirectoryDone}, {1, kDirectoryDone2}}));
    EXPECT_TRUE(QFileInfo::exists(runFolder(1, "Haftalık") + "HAFTALIK.zip"));

    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());
    EXPECT_EQ(jobValue("MANUELYEDEKAL").toInt(), 0);
    EXPECT_FALSE(errorPairSent());
    EXPECT_EQ(view.Progress().Progress_Progress(), 100);
    EXPECT_EQ(view.Progress().Progress_ProgresMax(), 100);
    EXPECT_EQ(view.Progress().Progress_YedeklemeAdi(), "Haftalık");
    EXPECT_EQ(view.Progress().Progress_Hedef(), runFolder(1, "Haftalık"));
    EXPECT_EQ(view.Progress().Progress_Boyut(), ""); // a multiple source has no size
}

TEST_F(DirectoryBackup, CopyJobMirrorsEachSourceUnderItsOwnNameInBothTargetsAndIsNeverQueued)
{
    // The parent of the first source recurs inside it: only the leading occurrence is stripped.
    const QString first = source("p/q"), second = source("diger");
    put(first + "/a.txt", "a");
    put(first + "/alt/b.txt", "b");
    put(first + "/.gizli", "gizli");
    put(first + source("p") + "/ic.txt", "iç");
    put(second + "/c.txt", "c");
    addJob({{"KAYNAK", first + ";" + second}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 4}});

    run();

    for (int n : {1, 2}) {
        int code = -1;
        const QString folder = runFolder(n, "Yedek 1");
        EXPECT_EQ(runProgram("diff", {"-r", first, folder + "q"}, &code), "");
        EXPECT_EQ(code, 0) << folder.toStdString();
        EXPECT_EQ(runProgram("diff", {"-r", second, folder + "diger"}, &code), "");
        EXPECT_EQ(code, 0) << folder.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"diger", "q"}));
    }
    EXPECT_EQ(history(), DirectoryHistory({{1, kDirectoryDone}, {1, kDirectoryDone2}}));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(view.Progress().Progress_CancelType(), "DIZINFILE");
    EXPECT_EQ(view.Progress().Progress_Mesaj(), kDirectoryDone2);
    EXPECT_EQ(QFileInfo(runFolder(1, "Yedek 1") + "q/a.txt").lastModified(), QFileInfo(first + "/a.txt").lastModified());
}

TEST_F(DirectoryBackup, ASingleSourceArchiveIsNamedAfterItsFolderWithOrWithoutAClosingSeparator)
{
    put(source("Belgeler/a.txt"));
    addJob({{"ADI", "Bir"}, {"KAYNAK", source("Belgeler") + "/"}, {"ZIP", 1}}, 1);
    addJob({{"ADI", "İki"}, {"KAYNAK", "  " + source("Belgeler") + " "}, {"ZIP", 1}}, 2);
    run(1);
    run(2);
    EXPECT_EQ(entries(runFolder(1, "Bir") + "Belgeler.zip"), QStringList{entryName(source("Belgeler/a.txt"))});
    EXPECT_EQ(unzipTest(runFolder(1, "İki") + "Belgeler.zip"), 0);
    EXPECT_EQ(view.Progress().Progress_Kaynak(), source("Belgeler"));
    EXPECT_EQ(view.Progress().Progress_Boyut(), FormatByteSize(QFileInfo(source("Belgeler/a.txt")).size()));
}

TEST_F(DirectoryBackup, AnUnchangedTreeIsSkippedInAutomaticRunsAndAWriteTimeCountsOnlyForTheFileInformationDigest)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const QString adi = QStringLiteral("Mod %1").arg(mode);
        const QString tree = source(adi);
        put(tree + "/a.txt", "bir");
        const QString b = put(tree + "/alt/b.txt", "iki");
        addJob({{"ADI", adi}, {"KAYNAK", tree}, {"HEDEF2", target(2)}, {"CHANGE_KONTROL", mode}}, mode);
        now = EncodeDateTime(2024, 5, 17, 14, 30, 0, 0);
        module->ManuelYedekleme = false;

        run(mode);
        const QString digest = jobValue("CHANGE_MD5", mode).toString();
        EXPECT_EQ(digest.size(), 32);
        EXPECT_EQ(digest, digest.toUpper());

        // Unchanged: nothing is written, the run still counts.
        {
            testing_support::FirebirdConnection c(file);
            c.exec(QStringLiteral("UPDATE YEDEK SET SONYEDEKLEMEZAMANI='2001-01-01' WHERE BLKODU=%1").arg(mode));
        }
        now += 1.0 / 1440;
        run(mode);
        EXPECT_EQ(history(mode).last(), BackupJobFixture::HistoryRow({1, "Değişen dosya yok."}));
        EXPECT_FALSE(QFileInfo::exists(runFolder(1, adi)));
        EXPECT_FALSE(QFileInfo::exists(runFolder(2, adi)));
        EXPECT_GT(jobValue("SONYEDEKLEMEZAMANI", mode).toDateTime().date().year(), 2001);

        // Only the write time changes (by whole seconds): a backup under mode 2 only.
        setModificationTime(b, QFileInfo(b).lastModified().toSecsSinceEpoch() - 7200);
        now += 1.0 / 1440;
        run(mode);
        EXPECT_EQ(history(mode).last().message, mode == 2 ? kDirectoryDone2 : "Değişen dosya yok.");
        EXPECT_EQ(QFileInfo::exists(runFolder(1, adi)), mode == 2);
        EXPECT_EQ(jobValue("CHANGE_MD5", mode).toString() != digest, mode == 2);

        // A manual run always backs up.
        module->ManuelYedekleme = true;
        now += 1.0 / 1440;
        run(mode);
        EXPECT_EQ(history(mode).last().message, kDirectoryDone2);
        EXPECT_TRUE(QFileInfo::exists(runFolder(1, adi) + adi + "/alt/b.txt"));
    }
}

TEST_F(DirectoryBackup, TheContentsDigestReadsTheFilesInTheOrderOfTheirLowerCasedPaths)
{
    const QString tree = source("ozet");
    put(tree + "/B.txt", "bir");
    put(tree + "/a.txt", "iki");
    put(tree + "/c/D.txt", "üç");
    TFileChangeParam param;
    param.DirList = tree;
    param.MaskText = "*.*";
    param.SubDir = true;
    param.MD5Get = true;
    TFileChangeResult result;
    module->DegisiklikKontrol(param, result);

    EXPECT_EQ(result.MD5Str, QString::fromLatin1(QCryptographicHash::hash(QByteArray("iki") + "bir" + "üç",
                                                                           QCryptographicHash::Md5)
                                                      .toHex()
                                                      .toUpper()));
    EXPECT_EQ(result.FileListStr, QStringList({tree + "/B.txt", tree + "/a.txt", tree + "/c/D.txt"}).join("\r\n"));
    EXPECT_EQ(result.DirListStr, QStringList({tree, tree, tree}).join("\r\n"));
    EXPECT_EQ(view.Progress().Progress_Mesaj(), "Değişiklik kontrolü yapılıyor...");

    // The file-information digest is another digest, and the same for the same files.
    param.MD5FileInfo = true;
    TFileChangeResult info, again;
    module->DegisiklikKontrol(param, info);
    module->DegisiklikKontrol(param, again);
    EXPECT_EQ(info.MD5Str.size(), 32);
    EXPECT_NE(info.MD5Str, result.MD5Str);
    EXPECT_EQ(info.MD5Str, again.MD5Str);
}

TEST_F(DirectoryBackup, FilterTakesMasksExclusionsHiddenFilesAndSymlinksToFilesOnly)
{
    const QString f = source("f");
    for (const char* name : {"a.doc", "B.DOC", "c.txt", "BENIOKU", ".gizli.doc", "~x.doc", "h.tmp", "alt/d.doc",
                             "alt/f.tmp", "alt/Gecici/e.tmp", "Gecici/g.tmp", ".saklı/i.doc"})
        put(f + "/" + name);
    ASSERT_EQ(::symlink("a.doc", QFile::encodeName(f + "/link.doc").constData()), 0);
    ASSERT_EQ(::symlink("alt", QFile::encodeName(f + "/linkdir").constData()), 0);
    ASSERT_EQ(::symlink("yok.doc", QFile::encodeName(f + "/kopuk.doc").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(f + "/boru.doc").constData(), 0600), 0);

    const struct {
        const char* masks;
        QString exclusions;
        bool subDir;
        QStringList expected;
    } cases[] = {
        {"*.doc", "", false, {".gizli.doc", "B.DOC", "a.doc", "link.doc", "~x.doc"}},
        {"*.DOC", "~*.*", true, {".gizli.doc", ".saklı/i.doc", "B.DOC", "a.doc", "alt/d.doc", "link.doc"}},
        {"?.doc", "", false, {"B.DOC", "a.doc"}},
        // A name without extension is taken by "*.*", whatever the exclusions say.
        {"*.*", "~*.*;BENIOKU;*.doc", false, {"BENIOKU", "c.txt", "h.tmp"}},
        {"*.txt", "", true, {"c.txt"}},
        // "\" in an exclusion means "/"; its folder is looked for anywhere in the path, case-blind.
        {"*.tmp", "ALT\\gecici\\*.tmp", true, {"Gecici/g.tmp", "alt/f.tmp", "h.tmp"}},
        {"*.tmp", "Gecici/*.tmp", true, {"alt/f.tmp", "h.tmp"}},
        // An exclusion with a folder is not applied to files directly in the source folder.
        {"*.tmp", f + "/*.tmp", true, {"h.tmp"}},
    };
    for (const auto& c : cases) {
        QStringList files;
        TD_Genel::GetFolderFileList(f + "/", c.masks, files, c.subDir, c.exclusions);
        QStringList expected;
        for (const QString& name : c.expected)
            expected << f + "/" + name;
        EXPECT_EQ(files, expected) << c.masks << " " << c.exclusions.toStdString();
    }

    QStringList none;
    TD_Genel::GetFolderFileList(source("yok"), "*.*", none, true, "");
    EXPECT_TRUE(none.isEmpty());
    QString dirs;
    const QStringList both = TD_Genel::GetDirListFileList(f + "/alt;" + f + "/Gecici;", "*.tmp", dirs, true, "");
    EXPECT_EQ(both, QStringList({f + "/alt/Gecici/e.tmp", f + "/alt/f.tmp", f + "/Gecici/g.tmp"}));
    EXPECT_EQ(dirs, QStringList({f + "/alt", f + "/alt", f + "/Gecici"}).join("\r\n"));
}

TEST_F(DirectoryBackup, CancellingTheCopyOrTheZipRemovesBothRunFoldersWithoutAnErrorPair)
{
    put(source("a.txt"));
    put(source("b.txt"));
    for (int zip : {0, 1}) {
        SCOPED_TRACE(zip);
        addJob({{"ADI", QStringLiteral("İptal %1").arg(zip)}, {"ZIP", zip}, {"HEDEF2", target(2)}}, 10 + zip);
        // As the progress window does: the flag, and for a zip also the zip engine's own.
        view.Progress().SetProgress_Cancel(true);
        if (zip)
            module->ZipMaster1->cancel();
        run(10 + zip);
        view.Progress().SetProgress_Cancel(false);

        EXPECT_EQ(history(10 + zip), DirectoryHistory({{2, kCancelled}}));
        EXPECT_TRUE(emptyFolder(target(1)));
        EXPECT_TRUE(emptyFolder(target(2)));
        EXPECT_FALSE(errorPairSent());
        EXPECT_EQ(errorText(), "");
        EXPECT_FALSE(module->ZipMaster1->isCancelRequested());
        EXPECT_EQ(view.Progress().Progress_CancelType(), zip ? "DIZINZIP" : "DIZINFILE");
    }
}

TEST_F(DirectoryBackup, AFolderWhereTargetTwosArchiveGoesFailsOnlyTheSecondCopy)
{
    put(source("a.txt"));
    addJob({{"ZIP", 1}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 7}});
    QDir().mkpath(runFolder(2, "Yedek 1") + "kaynak.zip/icerik");

    run();

    const QString archive = runFolder(1, "Yedek 1") + "kaynak.zip";
    const QString refused = "Hedef dizin 2 ye kopyalama yapılamadı. (" + runFolder(2, "Yedek 1") + "kaynak.zip : " +
                            qt_error_string(EISDIR) + ")";
    EXPECT_EQ(history(), DirectoryHistory({{1, kDirectoryDone}, {2, refused}}));
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(errorText(), refused);
    EXPECT_NE(view.Progress().Progress_Mesaj(), kDirectoryDone2);
    EXPECT_EQ(unzipTest(archive), 0);
    EXPECT_EQ(queue(), QStringList({archive + "|2024_05_17_14_30|1|0",
                                    runFolder(1, "Yedek 1") + "SHA256SUMS|2024_05_17_14_30|1|0"}));
    // What stood in target 2 stays, and no temporary copy is left beside it.
    EXPECT_EQ(QDir(runFolder(2, "Yedek 1")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kaynak.zip"});
    EXPECT_TRUE(QFileInfo::exists(runFolder(2, "Yedek 1") + "kaynak.zip/icerik"));
}

TEST_F(DirectoryBackup, ACancelledSecondRunInTheSameMinuteLeavesTheFirstArchiveIntact)
{
    put(source("a.txt"), QByteArray(200000, 'a'));
    addJob({{"ZIP", 1}, {"HEDEFUZERINEYAZ", 1}});
    run();
    const QString archive = runFolder(1, "Yedek 1") + "kaynak.zip";
    const QByteArray first = readBytes(archive);
    ASSERT_FALSE(first.isEmpty());

    view.Progress().SetProgress_Cancel(true);
    module->ZipMaster1->cancel();
    run();

    EXPECT_EQ(history().last(), BackupJobFixture::HistoryRow({2, kCancelled}));
    EXPECT_EQ(readBytes(archive), first);
    EXPECT_EQ(unzipTest(archive), 0);
}

TEST_F(DirectoryBackup, AFailedCopyIntoAnExistingRunFolderRemovesOnlyWhatThisRunWrote)
{
    put(source("a.txt"));
    put(source("b.txt"));
    put(source("c.txt"));
    addJob({{"HEDEFUZERINEYAZ", 1}});
    const QString folder = runFolder(1, "Yedek 1");
    put(folder + "eski.txt", "önceki");
    QDir().mkpath(folder + "kaynak/b.txt"); // a folder where a copied file goes

    run();

    const DirectoryHistory rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith("Dosya kopyalanamadı. " + source("b.txt") + " : ")) << rows[0].message.toStdString();
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(errorText(), rows[0].message);
    EXPECT_FALSE(QFileInfo::exists(folder + "kaynak/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "kaynak/c.txt"));
    EXPECT_EQ(readBytes(folder + "eski.txt"), "önceki");
    EXPECT_TRUE(QFileInfo(folder + "kaynak/b.txt").isDir());
    EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI").isNull());
}

TEST_F(DirectoryBackup, FailuresBeforeTheBackupWriteOneErrorRowAndLeaveNothingBehind)
{
    put(source("var/a.txt"));
    const QString fileInPlace = put(dir.file("dosya"));
    const struct {
        QVariantMap job;
        QString message;
    } cases[] = {
        {{{"KAYNAK", source("yok")}}, "Kaynak dizin bulunamadı."},
        {{{"KAYNAK", fileInPlace}}, "Kaynak dizin bulunamadı."},
        {{{"KAYNAK", source("var") + ";" + source("yok")}}, "Kaynak dizin bulunamadı."},
        {{{"HEDEF", fileInPlace}}, "Hedef dizin oluşturulamadı."},
        {{{"HEDEF", fileInPlace + "/alt"}}, "Hedef dizin oluşturulamadı."},
        {{{"HEDEF2", fileInPlace}}, "Hedef dizin 2 oluşturulamadı."},
        {{{"ADI", ""}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
        {{{"ADI", "."}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
        {{{"ADI", ".."}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
        {{{"ADI", "a/b"}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
        {{{"ADI", "a\\b"}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
        {{{"ADI", "../x"}, {"HEDEF2", target(2)}}, "Yedekleme adı klasör adı olarak kullanılamaz."},
    };
    qint64 id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.firstKey().toStdString() + "=" + c.job.first().toString().toStdString());
        QVariantMap job = c.job;
        if (!job.contains("ADI"))
            job["ADI"] = QStringLiteral("İş %1").arg(id);
        if (!job.contains("HEDEF2"))
            job["HEDEF2"] = target(2);
        job["KAYNAK"] = job.value("KAYNAK", source("var"));
        addJob(job, ++id);
        clearErrorPair();
        run(id);
        EXPECT_EQ(history(id), DirectoryHistory({{2, c.message}}));
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), c.message);
        EXPECT_TRUE(emptyFolder(target(1)));
        EXPECT_TRUE(emptyFolder(target(2)));
        EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI", id).isNull());
    }
    // Two dots inside a name are no path.
    addJob({{"ADI", "Yedek..eski"}, {"KAYNAK", source("var")}}, 999);
    run(999);
    EXPECT_EQ(history(999), DirectoryHistory({{1, kDirectoryDone}}));
    EXPECT_TRUE(QFileInfo::exists(target(1) + "/Yedek..eski_2024_05_17_14_30/var/a.txt"));
}

TEST_F(DirectoryBackup, AnExistingRunFolderIsRefusedUnlessTheJobMayWriteIntoIt)
{
    put(source("a.txt"));
    addJob({});
    addJob({{"ADI", "Yedek 1"}, {"HEDEFUZERINEYAZ", 1}}, 2);
    const QString folder = put(runFolder(1, "Yedek 1") + "eski.txt", "önceki");

    run(1);
    EXPECT_EQ(history(1), DirectoryHistory({{2, "Hedef dizin mevcut."}}));
    EXPECT_EQ(errorText(), "Hedef dizin mevcut.");
    EXPECT_EQ(readBytes(folder), "önceki");

    run(2);
    EXPECT_EQ(history(2), DirectoryHistory({{1, kDirectoryDone}}));
    EXPECT_TRUE(QFileInfo::exists(runFolder(1, "Yedek 1") + "kaynak/a.txt"));
    EXPECT_EQ(readBytes(folder), "önceki");

    // With several sources the run folder is looked at once, as with one: an earlier run's copy or zip of the
    // same minute stays as it was.
    const QString sources = put(source("a/a.txt")).chopped(6) + ";" + put(source("b/b.txt")).chopped(6);
    const struct {
        const char* adi;
        int zip;
        const char* earlier; // what the earlier run left in the run folder
    } cases[] = {{"Kopya", 0, "a/a.txt"}, {"Zipli", 1, "KOPYA.zip"}};
    qint64 id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adi);
        const QString earlier = put(runFolder(1, c.adi) + c.earlier, "önceki çalışma");
        addJob({{"ADI", c.adi}, {"KAYNAK", sources}, {"ZIP", c.zip}}, ++id);
        clearErrorPair();
        run(id);
        EXPECT_EQ(history(id), DirectoryHistory({{2, "Hedef dizin mevcut."}}));
        EXPECT_EQ(errorText(), "Hedef dizin mevcut.");
        QStringList left;
        for (QDirIterator it(runFolder(1, c.adi), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            left << QDir(runFolder(1, c.adi)).relativeFilePath(it.next());
        EXPECT_EQ(left, QStringList{c.earlier});
        EXPECT_EQ(readBytes(earlier), "önceki çalışma");
    }
}

TEST_F(DirectoryBackup, TooLittleFreeSpaceStopsTheJobWithTheFreeSpaceInTheSettingsUnit)
{
    put(source("a.txt"));
    const qint64 mb = 1048576, gb = 1073741824;
    const struct {
        const char* kind;
        const char* limit;
        qint64 free1, free2;
        QString message; // empty: the job runs
    } cases[] = {
        {"MB", "500", 400 * mb, 400 * mb, "[Boş Alan : 400 MB] [Hedef : %1]"},
        {"GB", "2", gb + gb / 2, 5 * gb, "[Boş Alan : 1,5 GB] [Hedef : %1]"},
        {"mb", "2", gb + gb / 2, 5 * gb, "[Boş Alan : 1,5 GB] [Hedef : %1]"},
        {"MB", "500", 600 * mb, 100 * mb, "[Boş Alan : 100 MB] [Hedef : %2]"},
        {"MB", "500", 600 * mb, 600 * mb, ""},
        {"MB", "0", 1, 1, ""},
        {"MB", "on", 1, 1, ""},
        {"", "500", 1, 1, ""},
        {"MB", "500", -1, -1, ""}, // cannot be measured
    };
    qint64 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.limit);
        module->FsAyar->SetStoredValue("MINIMUM_DISK_KONTROL_TIPI", c.kind);
        module->FsAyar->SetStoredValue("MINIMUM_DISK_KONTROL_DEGERI", c.limit);
        const QString adi = QStringLiteral("Alan %1").arg(++id);
        const QString f1 = runFolder(1, adi), f2 = runFolder(2, adi);
        module->FreeBytes = [f1, f2, free1 = c.free1, free2 = c.free2](const QString& path) {
            return path == f2 ? free2 : path == f1 ? free1 : qint64(-1);
        };
        addJob({{"ADI", adi}, {"HEDEF2", target(2)}}, id);
        clearErrorPair();
        run(id);
        if (c.message.isEmpty()) {
            EXPECT_EQ(history(id).first(), BackupJobFixture::HistoryRow({1, kDirectoryDone}));
            continue;
        }
        const QString message =
            "Hedef diskte yeterli alan yok. " + QString(c.message).replace("%1", f1).replace("%2", f2);
        EXPECT_EQ(history(id), DirectoryHistory({{2, message}}));
        EXPECT_EQ(errorText(), message);
        EXPECT_FALSE(QFileInfo::exists(f1));
        EXPECT_FALSE(QFileInfo::exists(f2));
    }
}

TEST_F(DirectoryBackup, APasswordThatDoesNotDecipherFailsTheJobAndClearsItsManualFlag)
{
    put(source("a.txt"));
    addJob({{"ZIP", 1}, {"ZIPPAROLA_ENC", "şifre değil"}, {"MANUELYEDEKAL", 1}, {"HEDEF2", target(2)}});
    QString cipherMessage;
    try {
        DecryptFromBase64("şifre değil");
    } catch (const ECryptoError& e) {
        cipherMessage = e.Message();
    }
    ASSERT_FALSE(cipherMessage.isEmpty());

    run();

    const QString message = "Yedekleme işleminde problem meydana geldi. " + cipherMessage;
    EXPECT_EQ(history(), DirectoryHistory({{2, message}}));
    EXPECT_EQ(errorText(), message);
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
    EXPECT_FALSE(module->YedeklemeBasladi);
    EXPECT_EQ(jobValue("MANUELYEDEKAL").toInt(), 0);
    EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI").isNull());
}

TEST_F(DirectoryBackup, AFileThatCannotBeReadForTheDigestFailsTheSearch)
{
    put(source("a.txt"));
    // Reading this process's memory from offset 0 fails with an I/O error, even for root.
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(source("bellek.bin")).constData()), 0);
    addJob({{"CHANGE_KONTROL", 1}, {"HEDEF2", target(2)}});

    run();

    const DirectoryHistory rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith("Dosya bulunma işleminde problem meydana geldi.Dosya okunamadı. " +
                                           source("bellek.bin") + " : "))
        << rows[0].message.toStdString();
    EXPECT_TRUE(errorPairSent());
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
}

TEST_F(DirectoryBackup, NothingToBackUpStoresTheRunTimeAndLeavesNoRunFolder)
{
    put(source("a.txt"));
    addJob({{"DOSYALAR", "*.doc\r\n*.xls\r\n"}, {"HEDEF2", target(2)}});
    run();
    EXPECT_EQ(history(), DirectoryHistory({{1, "Yedeklenecek dosya yok."}}));
    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
    EXPECT_EQ(view.Progress().Progress_Mesaj(), "Yedeklenecek dosya yok.");
    EXPECT_TRUE(pauses.contains(10));
}

TEST_F(DirectoryBackup, TheSplitZipHelperIsChosenByPartSizeOrSevenZipFolderForEveryKind)
{
    put(source("a.txt"));
    const struct {
        QVariant partMb;
        const char* sevenZip;
        bool helper;
    } cases[] = {
        {9, "", false}, {10, "", true}, {QVariant(), "", false}, {0, "   ", false}, {0, "/opt/7zip", true},
    };
    qint64 id = 0;
    for (const auto& c : cases) {
        module->FsAyar->SetStoredValue("SEVENZIPDIR", c.sevenZip);
        ++id; // before the call: its arguments are evaluated in no fixed order
        addJob({{"ADI", QStringLiteral("Parça %1").arg(id)}, {"ZIP", 1}, {"ZIP_PARCAMB", c.partMb}}, id);
        EXPECT_EQ(module->UsesSplitZipHelper(job(id)), c.helper) << c.partMb.toString().toStdString() << c.sevenZip;
    }
    // Without the helper program the split path fails with its empty message.
    module->FsAyar->SetStoredValue("SEVENZIPDIR", "");
    addJob({{"ADI", "Parçalı"}, {"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"HEDEF2", target(2)}}, 50);
    run(50);
    EXPECT_EQ(history(50), DirectoryHistory({{2, "Zip işleminde problem meydana geldi. Dönen Mesaj:"}}));
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(view.Progress().Progress_CancelType(), "DIZINZIP2");
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
}

TEST_F(DirectoryBackup, AnArchiveOfMoreThan65535FilesCarriesZip64CountsThatUnzipSevenZipAndPythonRead)
{
    // Empty files, made with the system's calls directly: the number of entries is what counts here.
    constexpr int kFiles = 65537; // two past the largest count a classic end record holds
    const QString folder = source("Cok");
    ASSERT_TRUE(QDir().mkpath(folder));
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    for (int i = 0; i < kFiles; ++i) {
        const int fd = ::openat(folderFd, QByteArray("d").append(QByteArray::number(i).rightJustified(5, '0')).constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << i;
        ::close(fd);
    }
    ::close(folderFd);
    addJob({{"ADI", "Çok"}, {"KAYNAK", folder}, {"ZIP", 1}});
    run();
    EXPECT_EQ(history(), DirectoryHistory({{1, kDirectoryDone}}));
    const QString archive = runFolder(1, "Çok") + "Cok.zip";

    // The classic end record's counts stand at their largest; the Zip64 end record and its locator precede it.
    const QByteArray tail = readBytes(archive).right(22 + 20 + 56);
    ASSERT_EQ(tail.size(), 98);
    EXPECT_EQ(tail.left(4), QByteArray("PK\x06\x06"));
    EXPECT_EQ(tail.mid(56, 4), QByteArray("PK\x06\x07"));
    EXPECT_EQ(tail.mid(76, 4), QByteArray("PK\x05\x06"));
    EXPECT_EQ(tail.mid(76 + 8, 4), QByteArray("\xFF\xFF\xFF\xFF"));

    // Every tool reads all entries back and finds each one sound.
    const QStringList listed = entries(archive);
    EXPECT_EQ(listed.size(), kFiles);
    EXPECT_TRUE(listed.contains(entryName(folder + "/d65536")));
    EXPECT_EQ(unzipTest(archive), 0);
    int sevenZipCode = -1;
    const QString sevenZip = runProgram("7zz", {"t", archive}, &sevenZipCode);
    EXPECT_EQ(sevenZipCode, 0) << sevenZip.toStdString();
    EXPECT_TRUE(sevenZip.contains(QStringLiteral("Files: %1\n").arg(kFiles))) << sevenZip.toStdString();
    EXPECT_TRUE(sevenZip.contains("Everything is Ok")) << sevenZip.toStdString();
    const QString python = runProgram("/usr/bin/python3", {"-c",
                                                           "import sys, zipfile\n"
                                                           "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                                           "    print(len(z.infolist()), z.testzip())\n",
                                                           archive});
    EXPECT_EQ(python.trimmed(), QStringLiteral("%1 None").arg(kFiles));
}

// --- what a walk by decoded names cannot see ----------------------------------------------------------------

TEST_F(DirectoryBackup, NamesThatAreNotUtf8FailEveryModeNamingThemAndLinkedFoldersAreNamedInTheHistory)
{
    testing_support::placeHelper(dir.file("program/Mirtosel/qomirtosel"), QString::fromUtf8(QO_MIRTOSEL_PROGRAM));
    // An old disk's names in cp1254 bytes: a folder "eski_klasör" and a file "şube.txt".
    const QByteArray folder = QFile::encodeName(source("eski")) + "/eski_kl\xe2s\xf6r";
    const QByteArray file = QFile::encodeName(source("eski")) + "/\xfe" "ube.txt";
    put(source("eski/düz.txt"), "düz");
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::close(::open((folder + "/ic.txt").constData(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(::close(::open(file.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    // The temporary folder's removal walks by decoded names too: these go by their bytes.
    const auto removeByBytes = qScopeGuard([&] {
        ::unlink((folder + "/ic.txt").constData());
        ::rmdir(folder.constData());
        ::unlink(file.constData());
    });
    const QString shown = source("eski") + "/\\xFEube.txt, " + source("eski") + "/eski_kl\\xE2s\\xF6r/";

    const struct {
        const char* mode;
        QVariantMap values;
    } modes[] = {
        {"zip", {{"ZIP", 1}}},
        {"split", {{"ZIP", 1}, {"ZIP_PARCAMB", 10}}},
        {"copy", {{"ZIP", 0}}},
        {"change control", {{"ZIP", 1}, {"CHANGE_KONTROL", 1}}},
    };
    qint64 id = 0;
    for (const auto& m : modes) {
        QVariantMap values = m.values;
        values["ADI"] = QStringLiteral("Eski %1").arg(++id);
        values["KAYNAK"] = source("eski");
        values["ALTDIZIN"] = 1;
        addJob(values, id);
        run(id);
        EXPECT_EQ(history(id),
                  DirectoryHistory({{2, "Dosya bulunma işleminde problem meydana geldi. Adı geçerli UTF-8 olmayan 2 "
                                        "dosya ve klasör yedeklenemez, adlarını değiştiriniz: " + shown}}))
            << m.mode;
        EXPECT_TRUE(emptyFolder(target(1))) << m.mode;
    }
    // An exclusion that leaves the file out leaves only the folder (whose file the job takes) to name.
    addJob({{"ADI", "Eski maske"}, {"KAYNAK", source("eski")}, {"ALTDIZIN", 1}, {"HARIC_DOSYA", "?ube.txt"}}, ++id);
    run(id);
    ASSERT_EQ(history(id).size(), 1);
    EXPECT_TRUE(history(id)[0].message.endsWith(" 1 dosya ve klasör yedeklenemez, adlarını değiştiriniz: " +
                                                source("eski") + "/eski_kl\\xE2s\\xF6r/"))
        << history(id)[0].message.toStdString();

    // A link to a folder inside the source is not followed: the run names it and backs up the rest.
    const QString linked = source("bagli");
    put(linked + "/alt/b.txt", "b");
    put(linked + "/a.txt", "a");
    ASSERT_EQ(::symlink("alt", QFile::encodeName(linked + "/kisayol").constData()), 0);
    for (const bool zip : {true, false}) {
        addJob({{"ADI", zip ? "Bagli zip" : "Bagli kopya"}, {"KAYNAK", linked}, {"ALTDIZIN", 1}, {"ZIP", zip ? 1 : 0}},
               ++id);
        run(id);
        EXPECT_EQ(history(id),
                  DirectoryHistory({{1, "Klasör bağlantıları izlenmez, içerikleri yedeklenmedi: " + linked + "/kisayol"},
                                    {1, kDirectoryDone}}))
            << zip;
        const QString run = runFolder(1, zip ? "Bagli zip" : "Bagli kopya");
        if (zip) {
            EXPECT_EQ(runProgram("/usr/bin/python3",
                                 {"-c", "import sys, zipfile; print(sorted(zipfile.ZipFile(sys.argv[1]).namelist()))",
                                  run + "bagli.zip"})
                          .trimmed(),
                      "['" + entryName(linked + "/a.txt") + "', '" + entryName(linked + "/alt/b.txt") + "']");
        } else {
            int code = -1;
            EXPECT_EQ(runProgram("diff", {"-r", "--no-dereference", linked + "/alt", run + "bagli/alt"}, &code), "");
            EXPECT_EQ(readBytes(run + "bagli/a.txt"), "a");
            EXPECT_FALSE(QFileInfo::exists(run + "bagli/kisayol"));
        }
    }
}

TEST_F(DirectoryBackup, ANameThatIsNotUtf8FailsOnlyAJobThatWouldBackUpWhatItNamesAndLinksWithoutTargetAreNamed)
{
    // Each case: a source of its own holding "b.txt" and the entries below (bytes; a closing "/" makes a
    // folder, "@target" a symbolic link), the job's settings, and the name the run fails on (empty: the run
    // backs up b.txt) or the information row before its completion.
    const struct {
        const char* what;
        QList<QByteArray> entries;
        QVariantMap job;
        QString failsOn = {};
        QString row = {};
    } cases[] = {
        {"a folder of a job without sub-folders", {"kl\xe2s\xf6r/a.txt"}, {{"ALTDIZIN", 0}}},
        {"a folder under a path exclusion", {"cache/\xfe/a.txt", "cache/\xfe/ic/b.txt"}, {{"HARIC_DOSYA", "cache/*"}}},
        {"a folder holding only files the masks leave out", {"\xfe/a.log", "\xfe/alt/b.log"}, {{"DOSYALAR", "*.txt"}}},
        {"a file the masks leave out", {"\xfe.log"}, {{"DOSYALAR", "*.txt"}}},
        {"a link to a folder", {"alt/a.txt", "\xfe@alt"}, {},
         {}, "Klasör bağlantıları izlenmez, içerikleri yedeklenmedi: <k>/\\xFE"},
        {"a link without a target", {"yok.txt@hic", "yok.log@hic"}, {{"DOSYALAR", "*.txt"}},
         {}, "Hedefi bulunamayan bağlantılar yedeklenmedi: <k>/yok.txt"},
        {"a folder holding a file deep below", {"alt/\xfe/ic/a.txt"}, {}, "<k>/alt/\\xFE/"},
        {"an empty folder, which the backup keeps", {"\xfe/"}, {}, "<k>/\\xFE/"},
        {"a file of a job without sub-folders", {"\xfe.txt", "alt/\xfd.txt"}, {{"ALTDIZIN", 0}}, "<k>/\\xFE.txt"},
    };
    std::vector<QByteArray> made;
    const auto removeByBytes = qScopeGuard([&] {
        for (const QByteArray& folder : made)
            std::filesystem::remove_all(folder.toStdString());
    });
    qint64 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString kaynak = source(QStringLiteral("k%1").arg(++id));
        put(kaynak + "/b.txt", "b");
        const QByteArray root = QFile::encodeName(kaynak);
        made.push_back(root);
        for (const QByteArray& entry : c.entries) {
            const qsizetype at = entry.indexOf('@');
            const QByteArray path = root + '/' + (at < 0 ? entry : entry.left(at));
            std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
            if (at >= 0) {
                ASSERT_EQ(::symlink(entry.mid(at + 1).constData(), path.constData()), 0);
            } else if (!entry.endsWith('/')) {
                ASSERT_EQ(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0644)), 0);
            }
        }
        QVariantMap job{{"ADI", QStringLiteral("Karisik %1").arg(id)}, {"KAYNAK", kaynak}, {"ALTDIZIN", 1}};
        for (auto it = c.job.begin(); it != c.job.end(); ++it)
            job[it.key()] = it.value();
        addJob(job, id);
        run(id);
        const QString failsOn = QString(c.failsOn).replace("<k>", kaynak);
        if (!failsOn.isEmpty()) {
            EXPECT_EQ(history(id), DirectoryHistory({{2, "Dosya bulunma işleminde problem meydana geldi. Adı geçerli UTF-8 "
                                                         "olmayan 1 dosya ve klasör yedeklenemez, adlarını değiştiriniz: " +
                                                             failsOn}}));
            continue;
        }
        DirectoryHistory expected;
        if (!c.row.isEmpty())
            expected << HistoryRow{1, QString(c.row).replace("<k>", kaynak)};
        expected << HistoryRow{1, kDirectoryDone};
        EXPECT_EQ(history(id), expected);
        EXPECT_EQ(readBytes(runFolder(1, job["ADI"].toString()) + QStringLiteral("k%1/b.txt").arg(id)), "b");
    }

    // Many such names: their count, and as many whole names as the row holds.
    const QString kaynak = source("cok");
    put(kaynak + "/b.txt", "b");
    made.push_back(QFile::encodeName(kaynak));
    QStringList shown;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "uzun_bir_dosya_ad\xfd_" + QByteArray::number(100 + i) + ".txt";
        ASSERT_EQ(::close(::open((QFile::encodeName(kaynak) + '/' + name).constData(), O_CREAT | O_WRONLY, 0644)), 0);
        shown << kaynak + "/uzun_bir_dosya_ad\\xFD_" + QString::number(100 + i) + ".txt";
    }
    addJob({{"ADI", "Cok"}, {"KAYNAK", kaynak}}, ++id);
    run(id);
    const DirectoryHistory rows = history(id);
    ASSERT_EQ(rows.size(), 1);
    const QString lead = "Dosya bulunma işleminde problem meydana geldi. Adı geçerli UTF-8 olmayan 40 dosya ve klasör "
                         "yedeklenemez, adlarını değiştiriniz: ";
    ASSERT_TRUE(rows[0].message.startsWith(lead)) << rows[0].message.toStdString();
    EXPECT_LE(rows[0].message.size(), 1000);
    const qsizetype more = rows[0].message.lastIndexOf(" ve ");
    ASSERT_GT(more, 0);
    const QStringList listed = rows[0].message.mid(lead.size(), more - lead.size()).split(", ");
    EXPECT_EQ(listed, shown.mid(0, listed.size())) << "whole names, in order";
    EXPECT_EQ(rows[0].message.mid(more), QStringLiteral(" ve %1 tane daha").arg(40 - listed.size()));
    EXPECT_GT(rows[0].message.size() + shown.value(listed.size()).size(), 1000 - 20) << "as many as fit";
}

TEST(HistoryNames, AsManyWholeNamesAsFitThenHowManyAreLeftOut)
{
    const QStringList names{"/veri/birinci", "/veri/ikinci", "/veri/ucuncu", "/veri/dorduncu"}; // 57 characters joined
    const struct {
        qsizetype room;
        QString text;
    } cases[] = {
        {100, "/veri/birinci, /veri/ikinci, /veri/ucuncu, /veri/dorduncu"},
        {57, "/veri/birinci, /veri/ikinci, /veri/ucuncu, /veri/dorduncu"},
        {56, "/veri/birinci, /veri/ikinci, /veri/ucuncu ve 1 tane daha"},
        {45, "/veri/birinci, /veri/ikinci ve 2 tane daha"},
        {28, "/veri/birinci ve 3 tane daha"},
        {27, "4 tane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::NamesThatFit(names, c.room), c.text) << c.room;
    EXPECT_EQ(engine::NamesThatFit({}, 10), "");
    EXPECT_EQ(engine::HistoryTextWithNames("Adlar: ", names, 1000 - 7 - 28), "Adlar: /veri/birinci ve 3 tane daha");
}

TEST_F(DirectoryBackup, EmptyFoldersAreKeptInTheZipTheSplitArchiveAndTheCopy)
{
    testing_support::placeHelper(dir.file("program/Mirtosel/qomirtosel"), QString::fromUtf8(QO_MIRTOSEL_PROGRAM));
    const QString kaynak = source("bos");
    put(kaynak + "/a.txt", "a");
    for (const char* folder : {"/ic/bos1", "/bos2", "/ic/dolu"})
        QDir().mkpath(kaynak + folder);
    put(kaynak + "/ic/dolu/b.txt", "b");
    const struct {
        const char* mode;
        QVariantMap values;
        const char* sevenZip;
    } modes[] = {
        {"zip", {{"ZIP", 1}}, ""},
        {"7-Zip", {{"ZIP", 1}}, "/usr/bin/"},
        {"copy", {{"ZIP", 0}}, ""},
    };
    qint64 id = 0;
    for (const auto& m : modes) {
        module->FsAyar->SetStoredValue("SEVENZIPDIR", m.sevenZip);
        QVariantMap values = m.values;
        values["ADI"] = QStringLiteral("Bos %1").arg(++id);
        values["KAYNAK"] = kaynak;
        values["ALTDIZIN"] = 1;
        addJob(values, id);
        run(id);
        EXPECT_EQ(history(id), DirectoryHistory({{1, kDirectoryDone}})) << m.mode;
        const QString run = runFolder(1, values["ADI"].toString());
        if (m.values["ZIP"] == 1) {
            // Folders as python's zipfile reads them (names ending in "/").
            const QString listed = runProgram(
                "/usr/bin/python3",
                {"-c", "import sys, zipfile; print('|'.join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() "
                       "if n.endswith('/') and 'bos' in n.split('/')[-2])))",
                 run + "bos.zip"});
            EXPECT_EQ(listed.trimmed(), entryName(kaynak + "/bos2") + "/|" + entryName(kaynak + "/ic/bos1") + "/")
                << m.mode;
        } else {
            EXPECT_TRUE(QFileInfo(run + "bos/ic/bos1").isDir());
            EXPECT_TRUE(QFileInfo(run + "bos/bos2").isDir());
            EXPECT_EQ(readBytes(run + "bos/ic/dolu/b.txt"), "b");
        }
    }
}
