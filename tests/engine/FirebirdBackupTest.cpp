// Firebird jobs run through Yedekle on databases of the embedded engine: services backups that gbak restores,
// folder sources, the errors of servers and files, and the nbackup chain of months, days and runs across an
// injected clock, with a restore of the latest chain by nbackup itself.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "FirebirdFixture.h"
#include "QoStorage.h"
#include "ScopedPath.h"
#include "SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using testing_support::BackupJobFixture;
using testing_support::createFirebirdDatabase;
using testing_support::FirebirdConnection;
using testing_support::readBytes;
using testing_support::ScopedPath;

namespace {

using FirebirdHistory = QList<BackupJobFixture::HistoryRow>;

const QString kFirebirdDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kFirebirdDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kFirebirdFailed = QStringLiteral("Firebird yedekleme işleminde problem meydana geldi.");
const QString kFirebirdPassword = QStringLiteral("gizli parola");

class FirebirdBackup : public BackupJobFixture {
protected:
    // A database with the table CARI holding Rows rows; returns its path.
    QString database(const QString& Path, int Rows = 3)
    {
        QDir().mkpath(QFileInfo(Path).path());
        createFirebirdDatabase(Path, {"CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(60))"});
        addRows(Path, 1, Rows);
        return Path;
    }
    // Rows First..Last added to CARI (the attachment is closed again).
    void addRows(const QString& Path, int First, int Last)
    {
        FirebirdConnection c(Path);
        for (int i = First; i <= Last; ++i)
            c.exec(QStringLiteral("INSERT INTO CARI VALUES (%1, 'Şirket %1')").arg(i));
    }
    static QVariant rowCount(const QString& Path)
    {
        FirebirdConnection c(Path);
        return c.scalar("SELECT COUNT(*) || '/' || MAX(AD) FROM CARI");
    }
    void addFirebirdJob(const QVariantMap& Values, qint64 Id = 1)
    {
        QVariantMap row{{"TIPI", 2}, {"DBUSERNAME", "SYSDBA"}, {"DBPASSWORD_ENC", EncryptToBase64(kFirebirdPassword)}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(row, Id);
    }
    // gbak's restore of Fbk into a new file; returns its path.
    QString restore(const QString& Fbk, const QString& Name)
    {
        const QString restored = dir.file(Name);
        int code = -1;
        const QString output = runProgram("gbak", {"-c", "-user", "SYSDBA", "-pas", "x", Fbk, restored}, &code);
        EXPECT_EQ(code, 0) << output.toStdString();
        return restored;
    }
    // The files below Folder but the digest lists, relative to it, sorted.
    static QStringList filesBelow(const QString& Folder)
    {
        QStringList found;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); it.fileName() != QLatin1String("SHA256SUMS"))
                found << QDir(Folder).relativeFilePath(path);
        found.sort();
        return found;
    }
    void clearErrorPair()
    {
        view.Progress().SetProgress_Hata(false);
        view.Progress().SetProgress_HataMesaj(QString());
    }
};

} // namespace

TEST(FirebirdJobSettings, SourcesAndWhereTheBackupServiceRuns)
{
    const struct {
        const char* source;
        const char* server;
        const char* database;
    } targets[] = {
        {"/data/erp.fdb", "", "/data/erp.fdb"},
        {"192.168.1.5:D:\\DATA\\ERP.FDB", "192.168.1.5", "D:\\DATA\\ERP.FDB"},
        {"srv:D:\\DATA\\ERP.FDB", "", "srv:D:\\DATA\\ERP.FDB"},
        {"db.example.com:/data/x.fdb", "db.example.com", "/data/x.fdb"},
        {"a.:/x.fdb", "a.", "/x.fdb"},
        {".:/x.fdb", "", ".:/x.fdb"},
        {"ERP", "", "ERP"},
    };
    for (const auto& c : targets) {
        const TD_Genel::TFbServiceTarget t = TD_Genel::FirebirdServiceTarget(c.source);
        EXPECT_EQ(t.ServerName, c.server) << c.source;
        EXPECT_EQ(t.DatabaseName, c.database) << c.source;
        EXPECT_EQ(t.Remote, !t.ServerName.isEmpty()) << c.source;
    }

    testing_support::TempDir dir;
    QDir().mkpath(dir.file("alt"));
    for (const char* f : {"a.fdb", "alt/B.FDB", "alt/c.Fdb", "notlar.txt", "alt/d.fdb.bak"})
        testing_support::writeBytes(dir.file(f), "x");
    bool multiple = false;
    EXPECT_EQ(TD_Genel::FirebirdSources(dir.path() + "/", multiple),
              QStringList({dir.file("a.fdb"), dir.file("alt/B.FDB"), dir.file("alt/c.Fdb")}));
    EXPECT_TRUE(multiple);
    EXPECT_EQ(TD_Genel::FirebirdSources(" " + dir.file("a.fdb") + " ", multiple), QStringList{dir.file("a.fdb")});
    EXPECT_FALSE(multiple);
    EXPECT_EQ(TD_Genel::FirebirdSources(" /x/a.fdb ; srv.local:/y.fdb;", multiple),
              QStringList({"/x/a.fdb", "srv.local:/y.fdb"}));
    EXPECT_TRUE(multiple);
    EXPECT_EQ(TD_Genel::FirebirdSources("ERP", multiple), QStringList{"ERP"});
    EXPECT_FALSE(multiple);
    EXPECT_EQ(TD_Genel::FirebirdChainDatabase(dir.file("a.fdb")), dir.file("a.fdb"));
    EXPECT_EQ(TD_Genel::FirebirdChainDatabase("srv:D:\\DATA\\ERP.FDB"), "ERP");
}

TEST_F(FirebirdBackup, AFullBackupRestoresWithGbakAndIsCopiedAndQueued)
{
    const QString db = database(source("ERP.FDB"), 5);
    addFirebirdJob({{"KAYNAK", db}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 2}});
    run();

    const QString fbk = runFolder(1, "Yedek 1") + "ERP.fbk";
    EXPECT_EQ(history(), FirebirdHistory({{1, kFirebirdDone}, {1, kFirebirdDone2}}));
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();
    EXPECT_EQ(readBytes(runFolder(2, "Yedek 1") + "ERP.fbk"), readBytes(fbk));
    // Its line in the digest list beside it in both targets; the list goes to the server after it.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(runFolder(n, "Yedek 1")), QStringList{"ERP.fbk"}) << n;
        EXPECT_TRUE(digestListChecks(runFolder(n, "Yedek 1"))) << n;
    }
    EXPECT_EQ(queue(), QStringList({fbk + "|2024_05_17_14_30|1|0",
                                    runFolder(1, "Yedek 1") + "SHA256SUMS|2024_05_17_14_30|1|0"}));
    EXPECT_TRUE(pauses.contains(2000));
    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());
    EXPECT_EQ(rowCount(restore(fbk, "geri.fdb")), rowCount(db));
}

// The program's own database is locked against other processes while the program runs; a job of the program
// backs it up all the same (the backup service runs in the program's own engine), and the copy holds its jobs.
TEST_F(FirebirdBackup, AJobBacksUpTheProgramsOwnDatabaseWhileTheProgramHoldsItOpen)
{
    addFirebirdJob({{"KAYNAK", file}});
    addFirebirdJob({{"ADI", "İkinci"}, {"KAYNAK", source()}}, 2);
    run(1);

    EXPECT_EQ(history(1), FirebirdHistory({{1, kFirebirdDone}}));
    const QString fbk = runFolder(1, "Yedek 1") + QFileInfo(file).completeBaseName() + ".fbk";
    ASSERT_TRUE(QFileInfo::exists(fbk)) << filesBelow(runFolder(1, "Yedek 1")).join(' ').toStdString();
    FirebirdConnection restored(restore(fbk, "ayar-geri.fdb"));
    EXPECT_EQ(restored.scalar("SELECT LIST(ADI, '|') FROM (SELECT ADI FROM YEDEK ORDER BY BLKODU)").toString(),
              QStringLiteral("Yedek 1|İkinci"));
}

TEST_F(FirebirdBackup, AFolderSourceBacksUpEachDatabaseInItsRelativeFolderAndZipsThemUnderTheFoldersName)
{
    database(source("a.fdb"), 2);
    database(source("alt/B.FDB"), 4);
    put(source("alt/notlar.txt"));
    addFirebirdJob({{"KAYNAK", source() + "/"}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 2}}, 1);
    addFirebirdJob({{"ADI", "Sıkıştır"}, {"KAYNAK", source()}, {"ZIP", 1}, {"HEDEF2", target(2)}}, 2);
    run(1);
    run(2);

    const QString f1 = runFolder(1, "Yedek 1");
    EXPECT_EQ(history(1), FirebirdHistory({{1, kFirebirdDone}, {1, kFirebirdDone2}}));
    EXPECT_EQ(filesBelow(f1), QStringList({"a.fbk", "alt/B.fbk"}));
    EXPECT_EQ(filesBelow(runFolder(2, "Yedek 1")), QStringList({"a.fbk", "alt/B.fbk"}));
    // One digest list in the run folder names each backup by its path below it, in both targets.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(runFolder(n, "Yedek 1")), QStringList({"a.fbk", "alt/B.fbk"})) << n;
        EXPECT_EQ(digestListProblems(runFolder(n, "Yedek 1")), "") << n;
    }
    EXPECT_EQ(queue(), QStringList({f1 + "a.fbk|2024_05_17_14_30|1|0", f1 + "alt/B.fbk|2024_05_17_14_30|1|0",
                                    f1 + "SHA256SUMS|2024_05_17_14_30|1|0"}));
    EXPECT_EQ(rowCount(restore(f1 + "alt/B.fbk", "b.fdb")).toString(), "4/Şirket 4");

    EXPECT_EQ(history(2), FirebirdHistory({{1, kFirebirdDone}, {1, kFirebirdDone2}}));
    const QString f1zip = runFolder(1, "Sıkıştır");
    EXPECT_EQ(filesBelow(f1zip), QStringList{"kaynak.zip"}); // the .fbk files went into the archive
    // The archive's copy goes into the run folder of the second target, as a single database's does.
    EXPECT_EQ(filesBelow(runFolder(2, "Sıkıştır")), QStringList{"kaynak.zip"});
    EXPECT_EQ(readBytes(runFolder(2, "Sıkıştır") + "kaynak.zip"), readBytes(f1zip + "kaynak.zip"));
    for (const int n : {1, 2})
        EXPECT_EQ(digestListPaths(runFolder(n, "Sıkıştır")), QStringList{"kaynak.zip"}) << n;
    const QStringList entries =
        runProgram("unzip", {"-Z1", f1zip + "kaynak.zip"}).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(entries.size(), 2);
}

TEST_F(FirebirdBackup, DatabasesOfOneFileNameInAListKeepABackupEachInBothTargetsAndTheQueue)
{
    const QString a = database(source("a/KORVANIS.FDB"), 2);
    const QString b = database(source("b/KORVANIS.FDB"), 5);
    addFirebirdJob({{"KAYNAK", a + "; " + b}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 2}});
    run();

    // The first keeps its name; the second takes its folder's name.
    const QStringList names{"KORVANIS.fbk", "KORVANIS_b.fbk"};
    const QString f1 = runFolder(1, "Yedek 1"), f2 = runFolder(2, "Yedek 1");
    EXPECT_EQ(history(), FirebirdHistory({{1, kFirebirdDone}, {1, kFirebirdDone2}}));
    EXPECT_EQ(filesBelow(f1), names);
    EXPECT_EQ(filesBelow(f2), names);
    EXPECT_EQ(rowCount(restore(f1 + names[0], "bir.fdb")).toString(), "2/Şirket 2");
    EXPECT_EQ(rowCount(restore(f1 + names[1], "iki.fdb")).toString(), "5/Şirket 5");
    for (const QString& name : names)
        EXPECT_EQ(readBytes(f2 + name), readBytes(f1 + name)) << name.toStdString();
    for (const QString& folder : {f1, f2}) {
        EXPECT_EQ(digestListPaths(folder), names);
        EXPECT_EQ(digestListProblems(folder), "");
    }
    EXPECT_EQ(queue(), QStringList({f1 + names[0] + "|2024_05_17_14_30|1|0", f1 + names[1] + "|2024_05_17_14_30|1|0",
                                    f1 + "SHA256SUMS|2024_05_17_14_30|1|0"}));
}

TEST_F(FirebirdBackup, DatabasesOfOneFileNameButForLetterCaseKeepABackupEachInTheZip)
{
    const QString a = database(source("a/KORVANIS.FDB"), 2);
    const QString c = database(source("c/korvanis.fdb"), 7); // a target may ignore letter case
    addFirebirdJob({{"ADI", "Sıkıştır"}, {"KAYNAK", a + ";" + c}, {"ZIP", 1}, {"HEDEF2", target(2)}});
    run();

    // The archive lies in each target's run folder; each database has its own backup in it.
    EXPECT_EQ(history(), FirebirdHistory({{1, kFirebirdDone}, {1, kFirebirdDone2}}));
    const QString zip = runFolder(1, "Sıkıştır") + "Sıkıştır.zip";
    EXPECT_EQ(filesBelow(runFolder(1, "Sıkıştır")), QStringList{"Sıkıştır.zip"});
    EXPECT_EQ(filesBelow(runFolder(2, "Sıkıştır")), QStringList{"Sıkıştır.zip"});
    const QString unpacked = dir.file("acilan");
    int code = -1;
    const QString output = runProgram("unzip", {"-q", zip, "-d", unpacked}, &code);
    ASSERT_EQ(code, 0) << output.toStdString();
    const QStringList fbks = filesBelow(unpacked);
    ASSERT_EQ(fbks.size(), 2) << fbks.join(", ").toStdString();
    EXPECT_TRUE(fbks[0].endsWith("/KORVANIS.fbk")) << fbks[0].toStdString();
    EXPECT_TRUE(fbks[1].endsWith("/korvanis_c.fbk")) << fbks[1].toStdString();
    EXPECT_EQ(rowCount(restore(unpacked + "/" + fbks[0], "bir.fdb")).toString(), "2/Şirket 2");
    EXPECT_EQ(rowCount(restore(unpacked + "/" + fbks[1], "iki.fdb")).toString(), "7/Şirket 7");
}

TEST_F(FirebirdBackup, AFolderWithoutADatabaseFailsTheJobNamingItAndLeavesNoRunFolder)
{
    put(source("notlar.txt"));
    put(source("alt/eski.fdb.bak"));
    QDir().mkpath(dir.file("prln"));
    module->FsAyar->SetStoredValue("PRLNDIR", dir.file("prln"));
    module->FsAyar->SetStoredValue("PRLNUSERS", "ali");
    module->FsAyar->SetStoredValue("BILDIRIM_AZAMI_SURE_TYPE", "0");
    module->FsAyar->SetStoredValue("BILDIRIM_AZAMI_SURE", "0");
    addFirebirdJob({{"KAYNAK", source()}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 2}}, 1);
    addFirebirdJob({{"ADI", "Zipli"}, {"KAYNAK", source() + "/"}, {"ZIP", 1}}, 2);
    addFirebirdJob({{"ADI", "Zincir"}, {"KAYNAK", source()}, {"NBACKUP", 1}}, 3);
    const QString message = "Kaynak dizinde yedeklenecek veritabanı bulunamadı: ";
    const QString kaynak[] = {source(), source() + "/", source()};
    for (qint64 id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        clearErrorPair();
        run(id);
        EXPECT_EQ(history(id), FirebirdHistory({{2, message + kaynak[id - 1]}}));
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), message + kaynak[id - 1]);
        EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI", id).isNull());
        EXPECT_TRUE(testing_support::readBytes(dir.file(QStringLiteral("prln/command_%1.txt").arg(id)))
                        .contains("Kaynak dizinde yedeklenecek veritaban\xFD bulunamad\xFD: "));
    }
    for (int n : {1, 2}) // not even an empty run folder
        EXPECT_EQ(QDir(target(n)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList()) << n;
    EXPECT_EQ(queue(), QStringList());
}

TEST_F(FirebirdBackup, ADatabaseOrAFolderOfDatabasesNamedInBytesThatAreNotUtf8FailsTheFolderJobNamingIt)
{
    database(source("a.fdb"), 1);
    // cp1254 bytes of an old disk: "şube.fdb", a folder "klasör" holding a database below, and folders that hold
    // no database (notes, nothing).
    const QByteArray root = QFile::encodeName(source());
    const QByteArray file = root + "/\xfe" "ube.fdb";
    const QByteArray folder = root + "/kl\xe2s\xf6r";
    const QByteArray notes = root + "/notlar\xfe";
    const QByteArray empty = root + "/bo\xfe";
    const auto removeByBytes = qScopeGuard([&] {
        for (const QByteArray& f : {file, folder, notes, empty})
            std::filesystem::remove_all(f.toStdString());
    });
    for (const QByteArray& f : {folder, folder + "/ic", notes, empty})
        ASSERT_EQ(::mkdir(f.constData(), 0755), 0);
    const std::string a = QFile::encodeName(source("a.fdb")).toStdString();
    ASSERT_TRUE(std::filesystem::copy_file(a, file.toStdString()));
    ASSERT_TRUE(std::filesystem::copy_file(a, (folder + "/ic/b.fdb").toStdString()));
    ASSERT_TRUE(std::filesystem::copy_file(a, (notes + "/notlar.txt").toStdString()));
    // A linked folder of databases is not entered: the run names it.
    database(dir.file("disari/c.fdb"), 1);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("disari")).constData(), (root + "/bagli").constData()), 0);

    addFirebirdJob({{"KAYNAK", source()}}, 1);
    addFirebirdJob({{"ADI", "Zincir"}, {"KAYNAK", source()}, {"NBACKUP", 1}}, 2);
    for (qint64 id = 1; id <= 2; ++id) {
        run(id);
        EXPECT_EQ(history(id), FirebirdHistory({{2, "Adı geçerli UTF-8 olmayan 2 veritabanı ve klasör yedeklenemez, "
                                                    "adlarını değiştiriniz: " +
                                                        source() + "/\\xFEube.fdb, " + source() + "/kl\\xE2s\\xF6r/"}}))
            << id;
    }
    EXPECT_EQ(QDir(target(1)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // Without the two, the folders that hold no database stand in nobody's way.
    std::filesystem::remove(file.toStdString());
    std::filesystem::remove_all(folder.toStdString());
    const FirebirdHistory linked{{1, "Klasör bağlantıları izlenmez, içerikleri yedeklenmedi: " + source() + "/bagli"},
                                 {1, kFirebirdDone}};
    for (qint64 id = 1; id <= 2; ++id) {
        const qsizetype before = history(id).size();
        run(id);
        EXPECT_EQ(history(id).mid(before), linked) << id;
    }
    EXPECT_EQ(filesBelow(runFolder(1, "Yedek 1")), QStringList{"a.fbk"});
}

TEST_F(FirebirdBackup, TheEnginesStopEndsARunningBackupWithoutItsFileAndWithoutACompletion)
{
    const QString db = source("BUYUK.FDB");
    testing_support::createLargeFirebirdDatabase(db);
    addFirebirdJob({{"KAYNAK", db}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 2}});
    job(1); // connected before the clock starts

    // A moment after the start: once the backup service has said its first line.
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> ended{false};
    std::atomic<Clock::rep> stoppedAt{0};
    std::thread stopper([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!ended && !view.Progress().Progress_Mesaj().startsWith("gbak:") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stoppedAt = Clock::now().time_since_epoch().count();
        module->StopSignal().Raise();
    });
    run();
    const Clock::rep endedAt = Clock::now().time_since_epoch().count();
    ended = true;
    stopper.join();

    ASSERT_NE(stoppedAt.load(), 0);
    EXPECT_LT(endedAt - stoppedAt.load(), Clock::rep(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(10)).count()));
    EXPECT_EQ(history(), FirebirdHistory({{2, "Kullanıcı tarafından iptal edildi."}}));
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "Yedek 1"))) << filesBelow(runFolder(1, "Yedek 1")).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(runFolder(2, "Yedek 1")));
    EXPECT_EQ(queue(), QStringList());
    EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI").isNull());
}

TEST_F(FirebirdBackup, EveryFailureWritesOneErrorRowWithTheServersReasonAndRemovesTheRunFolder)
{
    const QString db = database(source("ERP.FDB"));
    QDir().mkpath(runFolder(1, "Var"));
    const struct {
        const char* name;
        QVariantMap job;
        QString message; // the whole history text, or its start when Prefix
        bool prefix;
    } cases[] = {
        {"a host that does not answer", {{"KAYNAK", "127.0.0.2:/data/x.fdb"}},
         kFirebirdFailed + "Server bilgisayar ile bağlantı kurulamadı.", false},
        {"a missing file", {{"KAYNAK", source("yok.fdb")}}, kFirebirdFailed, true},
        {"a source naming nothing", {{"KAYNAK", ""}}, kFirebirdFailed, true},
        {"an undecipherable password", {{"KAYNAK", db}, {"DBPASSWORD_ENC", "bozuk-metin"}}, "Yedekleme işleminde", true},
        {"the run folder exists", {{"ADI", "Var"}, {"KAYNAK", db}}, "Hedef dizin mevcut.", false},
    };
    qint64 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearErrorPair();
        QVariantMap job = c.job;
        if (!job.contains("ADI"))
            job["ADI"] = QStringLiteral("İş %1").arg(id);
        addFirebirdJob(job, id);
        run(id);
        const FirebirdHistory rows = history(id);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].type, 2);
        if (c.prefix) {
            EXPECT_TRUE(rows[0].message.startsWith(c.message)) << rows[0].message.toStdString();
            EXPECT_GT(rows[0].message.size(), c.message.size()) << "the reason is never empty";
        } else {
            EXPECT_EQ(rows[0].message, c.message);
        }
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), rows[0].message);
        if (job["ADI"] != "Var") {
            EXPECT_FALSE(QFileInfo::exists(runFolder(1, job["ADI"].toString())));
        }
        ++id;
    }
    // The server's text for a missing file, in Turkish.
    EXPECT_EQ(history(2).value(0).message, kFirebirdFailed + "Veritabanı dosyasına bağlanılamadı.");
    EXPECT_TRUE(QFileInfo(runFolder(1, "Var")).isDir()); // a folder that stood there stays
    EXPECT_EQ(queue(), QStringList());
}

// --- the nbackup chain ---------------------------------------------------------------------------------------

class FirebirdChain : public FirebirdBackup {
protected:
    void SetUp() override
    {
        db = database(source("ERP.FDB"), 1);
        addFirebirdJob({{"ADI", "Zincir"}, {"KAYNAK", db}, {"NBACKUP", 1}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 3}});
    }
    // The month folder of the chain in target Number for year and month.
    QString month(int Number, const char* YearMonth) const
    {
        const QString ym = QString::fromLatin1(YearMonth);
        return target(Number) + "/Zincir_" + ym.left(4) + "/ERP_" + ym.left(4) + "/" + ym.mid(4) + "/";
    }
    // Runs job Id at the given time and returns its history rows of that run.
    FirebirdHistory runAt(int Year, int Month, int Day, int Hour, int Minute, int Second, qint64 Id = 1)
    {
        const qsizetype before = history(Id).size();
        now = EncodeDateTime(Year, Month, Day, Hour, Minute, Second, 0);
        run(Id);
        return history(Id).mid(before);
    }
    // The files of the latest point of the chain in Month (with its closing "/"), as the restore tool takes them:
    // the month's level 0, the last day's level 1, the last run's level 2 of that day's last hour.
    static QStringList latestPoint(const QString& Month)
    {
        QStringList files;
        QString folder = Month;
        for (int level = 0; level < 3; ++level) {
            const QStringList levelFiles = QDir(folder).entryList({"*.nbk"}, QDir::Files, QDir::Name);
            if (levelFiles.isEmpty())
                return files;
            files << folder + levelFiles.last();
            const QStringList below = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (below.isEmpty())
                return files;
            folder += below.last() + "/";
        }
        return files;
    }
    // Restores Files with the real nbackup into a new database and returns its rows as rowCount gives them
    // ("" when the restore failed, with nbackup's words in the test's output).
    QString restoredRows(const QStringList& Files)
    {
        const QString restored = dir.file(QStringLiteral("geri%1.fdb").arg(++restores));
        int code = -1;
        const QString output = runProgram("nbackup", QStringList{"-R", restored} + Files, &code);
        EXPECT_EQ(code, 0) << output.toStdString() << Files.join(" ").toStdString();
        return code == 0 ? rowCount(restored).toString() : QString();
    }
    int restores = 0;
    // Replaces the database by a copy that gbak backed up and restored: its backup history is empty.
    void replaceByGbakCopy()
    {
        const QString fbk = dir.file("erp.fbk");
        int code = -1;
        runProgram("gbak", {"-b", "-user", "SYSDBA", "-pas", "x", db, fbk}, &code);
        ASSERT_EQ(code, 0);
        ASSERT_TRUE(QFile::remove(db));
        runProgram("gbak", {"-c", "-user", "SYSDBA", "-pas", "x", fbk, db}, &code);
        ASSERT_EQ(code, 0);
    }
    QString db;
};

TEST_F(FirebirdChain, WritesTheLevelsADayAndAMonthNeedAndRestoresTheLatestRowsWithNbackup)
{
    EXPECT_EQ(runAt(2025, 3, 5, 14, 5, 9), FirebirdHistory({{1, kFirebirdDone}}));
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();
    const QStringList first{"05/14/ERP_20250305_140509.nbk", "05/ERP_20250305.nbk", "ERP_202503.nbk"};
    EXPECT_EQ(filesBelow(month(1, "202503")), first);
    EXPECT_EQ(filesBelow(month(2, "202503")), first);
    // Each level's line in the digest list of its own folder, in both targets; the lists follow the levels into the
    // queue.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(month(n, "202503")), QStringList{"ERP_202503.nbk"}) << n;
        EXPECT_EQ(digestListPaths(month(n, "202503") + "05"), QStringList{"ERP_20250305.nbk"}) << n;
        EXPECT_EQ(digestListProblems(month(n, "202503")), "") << n;
    }
    QStringList queued;
    for (const char* f : {"ERP_202503.nbk", "05/ERP_20250305.nbk", "05/14/ERP_20250305_140509.nbk", "SHA256SUMS",
                          "05/SHA256SUMS", "05/14/SHA256SUMS"})
        queued << month(1, "202503") + f + "|2025_03_05_14_05|1|0";
    EXPECT_EQ(queue(), queued);
    EXPECT_EQ(pauses.count(2000), 3);

    addRows(db, 2, 2);
    runAt(2025, 3, 5, 14, 20, 0); // the same day: a run of its own
    addRows(db, 3, 3);
    runAt(2025, 3, 6, 9, 0, 0); // the next day
    EXPECT_EQ(filesBelow(month(1, "202503")),
              QStringList({"05/14/ERP_20250305_140509.nbk", "05/14/ERP_20250305_142000.nbk", "05/ERP_20250305.nbk",
                           "06/09/ERP_20250306_090000.nbk", "06/ERP_20250306.nbk", "ERP_202503.nbk"}));
    EXPECT_EQ(filesBelow(month(2, "202503")), filesBelow(month(1, "202503")));
    // The hour's list holds both runs of the hour.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(month(n, "202503") + "05/14"),
                  QStringList({"ERP_20250305_140509.nbk", "ERP_20250305_142000.nbk"}))
            << n;
        EXPECT_EQ(digestListProblems(month(n, "202503")), "") << n;
    }

    addRows(db, 4, 6);
    EXPECT_EQ(runAt(2025, 4, 1, 8, 30, 0), FirebirdHistory({{1, kFirebirdDone}}));
    const QStringList april{"01/08/ERP_20250401_083000.nbk", "01/ERP_20250401.nbk", "ERP_202504.nbk"};
    EXPECT_EQ(filesBelow(month(1, "202504")), april);
    EXPECT_EQ(queue().size(), 2 * (3 + 1 + 2 + 3));

    const QString restored = dir.file("geri.fdb");
    int code = -1;
    const QString output = runProgram("nbackup", {"-R", restored, month(1, "202504") + april[2],
                                                  month(1, "202504") + april[1], month(1, "202504") + april[0]},
                                      &code);
    ASSERT_EQ(code, 0) << output.toStdString();
    EXPECT_EQ(rowCount(restored).toString(), "6/Şirket 6");
}

TEST_F(FirebirdChain, ADatabaseWithoutHistoryStartsANewMonthBesideTheOldOneInBothTargetsNamedAlikeAndSaysWhy)
{
    runAt(2025, 3, 5, 14, 5, 9);
    // A copy restored by gbak has an empty backup history.
    ASSERT_NO_FATAL_FAILURE(replaceByGbakCopy());

    const QString old1 = ExcludeTrailingPathDelimiter(month(1, "202503")) + "_20250305160001";
    const QString old2 = ExcludeTrailingPathDelimiter(month(2, "202503")) + "_20250305160001";
    EXPECT_EQ(runAt(2025, 3, 5, 16, 0, 1),
              FirebirdHistory({{1, "Yeni yedek zinciri başlatıldı, önceki zincir " + old1 +
                                       " klasörüne taşındı: veritabanının yedek geçmişinde bu zincirin yedeği yok "
                                       "(veritabanı geri yüklenmiş ya da yeni)."},
                               {1, kFirebirdDone}}));
    EXPECT_EQ(filesBelow(old1), QStringList({"05/14/ERP_20250305_140509.nbk", "05/ERP_20250305.nbk", "ERP_202503.nbk"}));
    EXPECT_EQ(filesBelow(old2), filesBelow(old1));
    const QStringList fresh{"05/16/ERP_20250305_160001.nbk", "05/ERP_20250305.nbk", "ERP_202503.nbk"};
    EXPECT_EQ(filesBelow(month(1, "202503")), fresh);
    EXPECT_EQ(filesBelow(month(2, "202503")), fresh);
    for (const QString& folder : {old1, old2, month(1, "202503"), month(2, "202503")})
        EXPECT_EQ(digestListProblems(folder), "");
}

TEST_F(FirebirdChain, PathsLongerThanTheHistoryKeepsGoOnInOneChain)
{
    // Targets whose chain files' paths are longer than the 255 bytes the database's backup history keeps of a name.
    const QString deep = QString(120, QChar(u'ğ'));
    const QString t1 = target(1) + "/" + deep, t2 = target(2) + "/" + deep;
    addFirebirdJob({{"ADI", "Uzun"}, {"KAYNAK", db}, {"NBACKUP", 1}, {"HEDEF", t1}, {"HEDEF2", t2}}, 2);
    const QString month1 = t1 + "/Uzun_2025/ERP_2025/03/", month2 = t2 + "/Uzun_2025/ERP_2025/03/";
    ASSERT_GT(QFile::encodeName(month1 + "ERP_202503.nbk").size(), 255 + 20);

    EXPECT_EQ(runAt(2025, 3, 5, 14, 5, 9, 2), FirebirdHistory({{1, kFirebirdDone}}));
    addRows(db, 2, 2);
    EXPECT_EQ(runAt(2025, 3, 5, 14, 20, 0, 2), FirebirdHistory({{1, kFirebirdDone}}));
    addRows(db, 3, 4);
    EXPECT_EQ(runAt(2025, 3, 6, 9, 0, 0, 2), FirebirdHistory({{1, kFirebirdDone}}));
    const QStringList chain{"05/14/ERP_20250305_140509.nbk", "05/14/ERP_20250305_142000.nbk", "05/ERP_20250305.nbk",
                            "06/09/ERP_20250306_090000.nbk", "06/ERP_20250306.nbk", "ERP_202503.nbk"};
    EXPECT_EQ(filesBelow(month1), chain);
    EXPECT_EQ(filesBelow(month2), chain);
    for (const QString& t : {t1, t2})
        EXPECT_EQ(QDir(t + "/Uzun_2025/ERP_2025").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"03"})
            << "no chain set aside";
    EXPECT_EQ(restoredRows(latestPoint(month2)), "4/Şirket 4");
}

TEST_F(FirebirdChain, ANewChainStartsWhenTheDatabasesHistoryDoesNotGoOnAndTheHistoryRowSaysWhy)
{
    const QString started = "Yeni yedek zinciri başlatıldı, önceki zincir ";
    const auto aside = [this](const char* Stamp) {
        return ExcludeTrailingPathDelimiter(month(1, "202503")) + "_" + QString::fromLatin1(Stamp);
    };
    runAt(2025, 3, 5, 14, 5, 9);
    addRows(db, 2, 2);
    runAt(2025, 3, 6, 9, 0, 0);

    // The clock set back a day: the day's level the folder holds is not the history's newest.
    addRows(db, 3, 3);
    EXPECT_EQ(runAt(2025, 3, 5, 18, 0, 0),
              FirebirdHistory({{1, started + aside("20250305180000") +
                                       " klasörüne taşındı: bilgisayarın saati geri alınmış, zincirin en yeni yedeği: " +
                                       month(1, "202503") + "06/ERP_20250306.nbk"},
                               {1, kFirebirdDone}}));

    // The database restored to an earlier point of the chain.
    addRows(db, 4, 4);
    runAt(2025, 3, 6, 9, 30, 0);
    const QStringList earlier{month(1, "202503") + "ERP_202503.nbk", month(1, "202503") + "05/ERP_20250305.nbk",
                              month(1, "202503") + "05/18/ERP_20250305_180000.nbk"};
    const QString point = dir.file("nokta.fdb");
    int code = -1;
    runProgram("nbackup", QStringList{"-R", point} + earlier, &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QFile::rename(point, db));
    EXPECT_EQ(runAt(2025, 3, 6, 10, 0, 0),
              FirebirdHistory({{1, started + aside("20250306100000") +
                                       " klasörüne taşındı: veritabanı önceki bir noktaya geri yüklenmiş, yedek "
                                       "geçmişindeki en yeni yedek: " +
                                       month(1, "202503") + "05/ERP_20250305.nbk"},
                               {1, kFirebirdDone}}));

    // Another job backed the database up.
    addFirebirdJob({{"ADI", "Diger"}, {"KAYNAK", db}, {"NBACKUP", 1}}, 2);
    EXPECT_EQ(runAt(2025, 3, 6, 11, 0, 0, 2), FirebirdHistory({{1, kFirebirdDone}}));
    addRows(db, 5, 6);
    EXPECT_EQ(runAt(2025, 3, 6, 12, 0, 0),
              FirebirdHistory({{1, started + aside("20250306120000") +
                                       " klasörüne taşındı: veritabanı başka bir yedeklemeyle yedeklenmiş: " + target(1) +
                                       "/Diger_2025/ERP_2025/03/ERP_202503.nbk"},
                               {1, kFirebirdDone}}));

    // Each chain set aside under one name in both targets, whole; the latest point restores from either.
    const QStringList set = QDir(target(1) + "/Zincir_2025/ERP_2025").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(set, QStringList({"03", "03_20250305180000", "03_20250306100000", "03_20250306120000"}));
    EXPECT_EQ(QDir(target(2) + "/Zincir_2025/ERP_2025").entryList(QDir::Dirs | QDir::NoDotAndDotDot), set);
    for (const QString& folder : set)
        EXPECT_EQ(filesBelow(target(2) + "/Zincir_2025/ERP_2025/" + folder),
                  filesBelow(target(1) + "/Zincir_2025/ERP_2025/" + folder))
            << folder.toStdString();
    // Row 4 went with the restore.
    EXPECT_EQ(restoredRows(latestPoint(month(1, "202503"))), "5/Şirket 6");
    EXPECT_EQ(restoredRows(latestPoint(month(2, "202503"))), "5/Şirket 6");
}

TEST_F(FirebirdChain, ASecondTargetWhoseChainCouldNotBeSetAsideGetsTheNewChainWholeAtTheNextRun)
{
    runAt(2025, 3, 5, 14, 5, 9);
    const QStringList old = filesBelow(month(2, "202503"));
    // A copy restored by gbak has an empty backup history; target 2's name for the chain set aside is taken.
    ASSERT_NO_FATAL_FAILURE(replaceByGbakCopy());
    const QString blocked = ExcludeTrailingPathDelimiter(month(2, "202503")) + "_20250305160001";
    put(blocked + "/baska.txt", "başka");

    const FirebirdHistory rows = runAt(2025, 3, 5, 16, 0, 1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].message.startsWith("Yeni yedek zinciri başlatıldı")) << rows[0].message.toStdString();
    EXPECT_EQ(rows[1], (HistoryRow{2, "Hedef dizin 2 de yeni yedek zinciri başlatılamadı, önceki zincir klasörü "
                                      "taşınamadı: " +
                                          ExcludeTrailingPathDelimiter(month(2, "202503")) + " -> " + blocked}));
    EXPECT_EQ(rows[2], (HistoryRow{1, kFirebirdDone}));
    EXPECT_EQ(filesBelow(month(2, "202503")), old) << "nothing of the new chain beside the old one";

    addRows(db, 2, 3);
    const QString aside2 = ExcludeTrailingPathDelimiter(month(2, "202503")) + "_20250305170000";
    EXPECT_EQ(runAt(2025, 3, 5, 17, 0, 0),
              FirebirdHistory({{1, "Hedef dizin 2 de yeni yedek zinciri başlatıldı, oradaki zincir " + aside2 +
                                       " klasörüne taşındı: başka yedeklerin zinciri."},
                               {1, kFirebirdDone}}));
    EXPECT_EQ(filesBelow(aside2), old);
    EXPECT_EQ(filesBelow(month(2, "202503")),
              QStringList({"05/17/ERP_20250305_170000.nbk", "05/ERP_20250305.nbk", "ERP_202503.nbk"}));
    // The lower levels copied at this run carry the lines they were given when they were made.
    EXPECT_EQ(digestListProblems(month(2, "202503")), "");
    EXPECT_EQ(digestListPaths(month(2, "202503")), QStringList{"ERP_202503.nbk"});
    EXPECT_EQ(restoredRows(latestPoint(month(2, "202503"))), "3/Şirket 3");
}

TEST_F(FirebirdChain, ALockedDatabaseIsUnlockedWithItsChangesMergedBeforeTheBackup)
{
    int code = -1;
    const QString output = runProgram("nbackup", {"-L", db}, &code);
    ASSERT_EQ(code, 0) << output.toStdString();
    addRows(db, 2, 4); // written into the delta while locked
    ASSERT_TRUE(QFileInfo::exists(db + ".delta"));

    EXPECT_EQ(runAt(2025, 3, 5, 14, 5, 9), FirebirdHistory({{1, kFirebirdDone}}));
    EXPECT_FALSE(QFileInfo::exists(db + ".delta"));
    EXPECT_EQ(rowCount(db).toString(), "4/Şirket 4");
    const QString restored = dir.file("geri.fdb");
    runProgram("nbackup", {"-R", restored, month(1, "202503") + "ERP_202503.nbk"}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rowCount(restored).toString(), "4/Şirket 4");
}

TEST_F(FirebirdChain, WithoutNbackupOrWithAFailingOneTheJobFailsAndNoHalfFileStays)
{
    {
        ScopedPath path(dir.file("bos"), true);
        EXPECT_EQ(runAt(2025, 3, 5, 14, 5, 9), FirebirdHistory({{2, "nbackup.exe bulunamadı"}}));
    }
    EXPECT_EQ(errorText(), "nbackup.exe bulunamadı");
    EXPECT_EQ(filesBelow(month(1, "202503")), QStringList());

    // A stand-in that writes half a file, reports and fails; it records the password it was handed.
    const QString bin = dir.file("bin");
    QDir().mkpath(bin);
    const QString tool = bin + "/nbackup";
    testing_support::writeBytes(tool, ("#!/bin/sh\nprintf '%s' \"$ISC_PASSWORD\" > '" + bin + "/env'\n"
                                       "printf yarim > \"$4\"\necho 'disk dolu' >&2\nexit 3\n").toUtf8());
    ::chmod(QFile::encodeName(tool).constData(), 0755);
    clearErrorPair();
    FirebirdHistory rows;
    {
        ScopedPath path(bin, true);
        rows = runAt(2025, 3, 5, 14, 6, 0);
    }
    const QString file = month(1, "202503") + "ERP_202503.nbk";
    const QString error = "Command=\"" + tool + "\"  -U SYSDBA -P [PASS] -B 0 \"" + db + "\" \"" + file +
                          "\",Error=disk dolu Çıkış kodu: 3";
    EXPECT_EQ(rows, FirebirdHistory({{2, kFirebirdFailed + error}}));
    EXPECT_EQ(errorText(), kFirebirdFailed + " [" + error + "]");
    EXPECT_EQ(readBytes(bin + "/env"), kFirebirdPassword.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(queue(), QStringList());
}

TEST_F(FirebirdBackup, AChainOfTwoDatabasesOfOneFileNameKeepsAChainEach)
{
    const QString a = database(source("a/ERP.FDB"), 2);
    const QString b = database(source("b/ERP.FDB"), 5);
    addFirebirdJob({{"ADI", "Zincir"}, {"KAYNAK", a + ";" + b}, {"NBACKUP", 1}, {"YEDEKSUNUCUBLKODU", 3}});
    now = EncodeDateTime(2025, 3, 5, 14, 5, 9, 0);
    run();

    EXPECT_EQ(history(), FirebirdHistory({{1, kFirebirdDone}}));
    const QString year = target(1) + "/Zincir_2025/";
    EXPECT_EQ(filesBelow(year),
              QStringList({"ERP_2025/03/05/14/ERP_20250305_140509.nbk", "ERP_2025/03/05/ERP_20250305.nbk",
                           "ERP_2025/03/ERP_202503.nbk", "ERP_b_2025/03/05/14/ERP_b_20250305_140509.nbk",
                           "ERP_b_2025/03/05/ERP_b_20250305.nbk", "ERP_b_2025/03/ERP_b_202503.nbk"}));
    EXPECT_EQ(queue().size(), 12); // a digest list beside each level
    EXPECT_EQ(digestListProblems(year), "");
    const struct {
        const char* base;
        const char* rows;
    } chains[] = {{"ERP", "2/Şirket 2"}, {"ERP_b", "5/Şirket 5"}};
    for (const auto& c : chains) {
        const QString month = year + c.base + "_2025/03/";
        const QString restored = dir.file(QStringLiteral("geri_%1.fdb").arg(c.base));
        int code = -1;
        const QString output = runProgram(
            "nbackup", {"-R", restored, month + c.base + "_202503.nbk", month + "05/" + c.base + "_20250305.nbk",
                        month + "05/14/" + c.base + "_20250305_140509.nbk"},
            &code);
        ASSERT_EQ(code, 0) << output.toStdString();
        EXPECT_EQ(rowCount(restored).toString(), c.rows) << c.base;
    }
}

TEST(FirebirdTools, NbackupIsFoundBesideTheEmbeddedEngineOrOnThePath)
{
    const QString found = TD_Genel::NBackupPath("127.0.0.1", "SYSDBA", "x");
    EXPECT_TRUE(QFileInfo(found).isExecutable()) << found.toStdString();
    EXPECT_EQ(QFileInfo(found).fileName(), "nbackup");
    testing_support::TempDir dir;
    ScopedPath path(dir.path(), true);
    EXPECT_EQ(TD_Genel::NBackupPath("127.0.0.1", "SYSDBA", "x"), "");
}

TEST_F(FirebirdBackup, TheCommandRunnerMergesBothChannelsDecodesTheOutputAndEndsAtTheStop)
{
    // Windows-1254 output (0xFE is "ş") that is no UTF-8, from both channels in the order written.
    TD_Genel::TKomutSonucu result =
        module->KomutCalistir("sh", {"-c", "printf 'bir\\n'; printf 'i\\376' >&2; printf '\\nuc'; exit 4"}, dir.path());
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.ExitCode, 4);
    EXPECT_EQ(result.Output, "bir\niş\nuc");
    result = module->KomutCalistir("sh", {"-c", "pwd; printf 'çıktı'"}, dir.path(), {"QO_X=1"});
    EXPECT_EQ(result.Output, QDir(dir.path()).canonicalPath() + "\nçıktı");

    result = module->KomutCalistir("qo-olmayan-program", {}, dir.path());
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.ExitCode, -1);
    EXPECT_EQ(result.Output, "qo-olmayan-program: No such file or directory");

    std::thread stopper([this] {
        QThread::msleep(300);
        module->StopSignal().Raise();
    });
    QElapsedTimer clock;
    clock.start();
    result = module->KomutCalistir("sleep", {"30"}, dir.path());
    stopper.join();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.ExitCode, -1); // ended, not finished
}
