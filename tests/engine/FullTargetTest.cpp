// A target that fills while a job writes into it: a real full disk (a tmpfs of a few kilobytes laid over the target
// folder by a child that runs the job in a mount namespace of its own) for every step that writes there, and the
// history row the user reads; and the reason texts themselves.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "ExecutablePath.h"
#include "FakeHelper.h"
#include "FakeSqlServerGateway.h"
#include "FirebirdFixture.h"
#include "LocalDatabaseFixture.h"
#include "MariaDbServer.h"
#include "QoIBQuery.h"
#include "RecordingApplicationView.h"
#include "SmallFileSystem.h"
#include "WriteFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <cerrno>
#include <memory>
#include <sys/statvfs.h>

using testing_support::BackupJobFixture;

namespace {

// Runs job args[2] on the local database args[1] (program folder args[0], clock args[3]) with a tmpfs of
// args[5] bytes laid over the folder args[4] first.
QO_TEST_CHILD(RunJobOnSmallDisk)
{
    testing_support::mountSmallFileSystem(args.at(4), args.at(5).toLongLong());
    qo::setExecutablePath(args.at(0));
    testing_support::RecordingApplicationView view;
    TD_Genel module;
    testing_support::startChildModule(module, view, args.at(3).toDouble(), args.at(1));
    return testing_support::runJobAndStop(module, args.at(2).toLongLong()) ? 0 : 2;
}

// Runs job args[2] on the local database args[1] (program folder args[0], clock args[3]) with a tmpfs of
// args[5] bytes laid over the second target args[4], holding first an older backup args[7] (a run folder with
// one small file); then the retention of the second target, as the worker runs it after the job. Writes what
// the second target holds afterwards (relative paths, one a line) to args[6].
QO_TEST_CHILD(RunJobOnSmallSecondTarget)
{
    const QString target2 = args.at(4);
    testing_support::mountSmallFileSystem(target2, args.at(5).toLongLong());
    QDir().mkpath(target2 + u'/' + args.at(7));
    testing_support::writeBytes(target2 + u'/' + args.at(7) + QStringLiteral("/eski.yedek"), "önceki tam yedek");
    qo::setExecutablePath(args.at(0));
    testing_support::RecordingApplicationView view;
    TD_Genel module;
    testing_support::startChildModule(module, view, args.at(3).toDouble(), args.at(1));
    TQoIBQuery& jobs = *module.YedekKontrol_Q;
    jobs.Open();
    if (!jobs.Locate(QStringLiteral("BLKODU"), args.at(2).toLongLong()))
        return 2;
    module.Yedekle(jobs);
    module.YedekSilKontrol(jobs, true);
    module.Stop();
    QStringList left;
    for (QDirIterator it(target2, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        left << QDir(target2).relativeFilePath(it.next());
    left.sort();
    testing_support::writeBytes(args.at(6), left.join(u'\n').toUtf8());
    return 0;
}

// Runs the jobs args[7] (keys joined by ",") one after another on the local database args[1] (program folder args[0],
// clock args[2]), SQL Server through the stand-in (no server runs here), with a tmpfs over the second target args[3]
// of args[4] bytes (0: none) and args[5] files and folders (0: any number); args[6] "1" fills it to the last byte.
QO_TEST_CHILD(RunJobsOnFullSecondTarget)
{
    const QString target2 = args.at(3);
    if (args.at(4).toLongLong() > 0)
        testing_support::mountSmallFileSystem(target2, args.at(4).toLongLong(), args.at(5).toLongLong());
    if (args.at(6) == QLatin1String("1")) {
        QFile fill(target2 + QStringLiteral("/.dolgu"));
        if (!fill.open(QIODevice::WriteOnly))
            return 3;
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    qo::setExecutablePath(args.at(0));
    testing_support::RecordingApplicationView view;
    testing_support::FakeSqlServerGateway sqlServer;
    sqlServer.LsnAnswers = {std::nullopt, QStringLiteral("1234567890123456789012345")};
    TD_Genel module;
    module.SetSqlServerGateway(&sqlServer);
    testing_support::startChildModule(module, view, args.at(2).toDouble(), args.at(1));
    return testing_support::runJobsAndStop(module, args.at(7).split(u',')) ? 0 : 2;
}

// Adds rows First..Last of 400 characters to the table CARI of the database File.
void addChainRows(const QString& File, int First, int Last)
{
    testing_support::FirebirdConnection c(File);
    for (int i = First; i <= Last; ++i)
        c.exec(QStringLiteral("INSERT INTO CARI VALUES (%1, '%2')").arg(i).arg(QString(400, QChar(u'a' + i % 26))));
}

// Runs the nbackup chain job args[2] (local database args[1], program folder args[0]) with a tmpfs of 64 MB over
// its second target args[3], source database args[4]: on 2024-05-17 14:30, then on 05-18 at 09:00 with rows
// added and target 2 filled to a few kilobytes, at 10:00 and 11:00 with room again and rows added before each.
// Copies what target 2 holds to args[5] (the tmpfs goes with the child).
QO_TEST_CHILD(RunChainOnFillingSecondTarget)
{
    const QString target2 = args.at(3), database = args.at(4);
    testing_support::mountSmallFileSystem(target2, 64 * 1024 * 1024);
    qo::setExecutablePath(args.at(0));
    testing_support::RecordingApplicationView view;
    TD_Genel module;
    testing_support::startChildModule(module, view, 0, args.at(1));
    double now = 0;
    module.CurrentTime = [&now] { return now; };
    TQoIBQuery& jobs = *module.YedekKontrol_Q;
    const auto runAt = [&](int Day, int Hour) {
        now = EncodeDateTime(2024, 5, Day, Hour, Hour == 14 ? 30 : 0, 0, 0);
        jobs.Close();
        jobs.Open();
        if (!jobs.Locate(QStringLiteral("BLKODU"), args.at(2).toLongLong()))
            return false;
        module.Yedekle(jobs);
        return true;
    };
    const QString filler = target2 + QStringLiteral("/.dolgu");
    if (!runAt(17, 14))
        return 2;
    addChainRows(database, 101, 2100); // a day level of some megabytes
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(target2).constData(), &room) != 0)
        return 3;
    QFile fill(filler);
    if (!fill.open(QIODevice::WriteOnly) || !fill.resize(qint64(room.f_bavail) * qint64(room.f_frsize) - 16 * 1024))
        return 4;
    // resize() leaves a hole that takes no room: write it.
    const QByteArray block(1 << 20, 'x');
    for (qint64 left = fill.size(); left > 0; left -= block.size())
        fill.write(block.constData(), std::min<qint64>(left, block.size()));
    fill.close();
    if (!runAt(18, 9))
        return 5;
    QFile::remove(filler);
    addChainRows(database, 2101, 2110);
    if (!runAt(18, 10))
        return 6;
    addChainRows(database, 2111, 2120);
    if (!runAt(18, 11))
        return 7;
    module.Stop();
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), target2 + QStringLiteral("/."), args.at(5)});
    return copy.waitForFinished(60000) && copy.exitCode() == 0 ? 0 : 8;
}

const QString kFullDiskPassword = QStringLiteral("gizli");

// The database "satis" on Server, one row of 60 kB in it.
::testing::AssertionResult holdsSales(testing_support::MariaDbServer& Server)
{
    if (!Server.isRunning() || !Server.runSql("CREATE DATABASE satis; CREATE TABLE satis.fatura (metin TEXT);"
                                              "INSERT INTO satis.fatura VALUES (REPEAT('x', 60000));"))
        return ::testing::AssertionFailure() << Server.errorText().toStdString();
    return ::testing::AssertionSuccess();
}

// A Firebird job of the database Database, without zip.
QVariantMap firebirdJob(const QString& Database)
{
    return {{"TIPI", 2}, {"KAYNAK", Database}, {"DBUSERNAME", "SYSDBA"}, {"DBPASSWORD_ENC", EncryptToBase64(kFullDiskPassword)}};
}

class FullTarget : public BackupJobFixture {
protected:
    FullTarget()
    {
        // The children need the local database to themselves.
        module.reset();
    }
    // Runs job Id in a child in which Folder holds only Bytes.
    void runOnSmallDisk(qint64 Id, const QString& Folder, qint64 Bytes = 16 * 1024)
    {
        QDir().mkpath(Folder);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        testing_support::startInOwnMountNamespace(
            child, QStringLiteral("RunJobOnSmallDisk"),
            {dir.file(QStringLiteral("program/zepralon")), file, QString::number(Id), QString::number(now, 'g', 17),
             Folder, QString::number(Bytes)},
            dir.file(QStringLiteral("firebird-kilit")));
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0);
    }
    // A source file of Bytes random bytes, which no zip can shrink.
    QString randomSource(const QString& Name, qint64 Bytes)
    {
        QByteArray bytes(Bytes, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& c : bytes)
            c = char(generator.bounded(256));
        return put(source(Name), bytes);
    }
};

} // namespace

TEST_F(FullTarget, EveryStepNamesTheFileItCouldNotWriteAndThatTheDiskIsFull)
{
    randomSource("a.bin", 200 * 1024);
    const QString database = dir.file("veritabani/veri.fdb");
    QDir().mkpath(QFileInfo(database).path());
    testing_support::createLargeFirebirdDatabase(database, 10); // some 80 kB of backup
    testing_support::placeHelper(dir.file("program/Mirtosel/qomirtosel"), QString::fromUtf8(QO_MIRTOSEL_PROGRAM));
    testing_support::MariaDbServer mariaDb;
    ASSERT_TRUE(holdsSales(mariaDb));
    const QVariantMap firebird = firebirdJob(database);

    struct Case {
        const char* what;
        QVariantMap job;
        int fullTarget;  // the target whose folder fills
        QString prefix;  // the history row's text begins with this
        QString path;    // and ends with this file and the reason
    };
    const auto run1 = [this](const QString& Adi, const QString& File) { return runFolder(1, Adi) + File; };
    QVariantMap chain = firebird;
    chain.insert({{"ADI", "Zincir"}, {"NBACKUP", 1}});
    QVariantMap mySql{{"TIPI", 4}, {"KAYNAK", "satis"}, {"DBINSTANCE", QStringLiteral("127.0.0.1:%1").arg(mariaDb.port())},
                      {"DBUSERNAME", "root"}, {"DBPASSWORD_ENC", EncryptToBase64(testing_support::MariaDbServer::rootPassword())}};
    const QList<Case> cases{
        {"the zip engine", {{"ADI", "Zip"}, {"ZIP", 1}}, 1, "Zip işleminde problem meydana geldi. Error Code:6",
         run1("Zip", "kaynak.zip")},
        {"the split-zip helper", {{"ADI", "Parcali"}, {"ZIP", 1}, {"ZIP_PARCAMB", 10}}, 1,
         "Zip işleminde problem meydana geldi. Dönen Mesaj:", run1("Parcali", "kaynak.zip")},
        {"the copy", {{"ADI", "Kopya"}}, 1, "Dosya kopyalanamadı. " + source("a.bin") + " : ",
         run1("Kopya", "kaynak/a.bin")},
        {"the copy to target 2", {{"ADI", "Ikinci"}, {"HEDEF2", target(2)}}, 2, "Hedef dizin 2 ye kopyalama yapılamadı.",
         runFolder(2, "Ikinci") + "kaynak/a.bin"},
        {"the Firebird backup service", firebird, 1, "Firebird yedekleme işleminde problem meydana geldi.",
         runFolder(1, "Yedek 5") + "veri.fbk"},
        {"nbackup", chain, 1, "Firebird yedekleme işleminde problem meydana geldi.",
         target(1) + "/Zincir_2024/veri_2024/05/veri_202405.nbk"},
        {"mysqldump", mySql, 1, "MySql yedekleme işleminde problem meydana geldi.", run1("Yedek 7", "satis.Sql")},
    };
    for (qsizetype i = 0; i < cases.size(); ++i)
        addJob(cases[i].job, i + 1);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        runOnSmallDisk(i + 1, target(c.fullTarget));
        const QString reason = " (" + c.path + " : diskte yeterli boş alan yok)";
        QStringList failures;
        for (const HistoryRow& row : history(i + 1))
            if (row.type == 2)
                failures << row.message;
        ASSERT_EQ(failures.size(), 1) << failures.join(" | ").toStdString();
        EXPECT_TRUE(failures[0].startsWith(c.prefix)) << failures[0].toStdString();
        EXPECT_TRUE(failures[0].endsWith(reason)) << failures[0].toStdString();
    }
}

TEST_F(FullTarget, ASecondTargetThatFillsKeepsItsOlderBackupAndNothingOfTheFailedRun)
{
    // A split archive of three parts (10 MB, 10 MB, the rest) and two databases without zip; target 2 has room
    // for the first part, or the first database's backup, and not for the next one.
    randomSource("a.bin", 25 * 1024 * 1024);
    testing_support::placeHelper(dir.file("program/Mirtosel/qomirtosel"), QString::fromUtf8(QO_MIRTOSEL_PROGRAM));
    QStringList databases;
    for (const char* name : {"cari", "stok"}) {
        databases << dir.file(QStringLiteral("veritabani/%1.fdb").arg(QLatin1String(name)));
        QDir().mkpath(QFileInfo(databases.last()).path());
        testing_support::createLargeFirebirdDatabase(databases.last(), 10);
    }
    int code = -1;
    runProgram("gbak", {"-b", "-user", "SYSDBA", "-pas", kFullDiskPassword, databases[0], dir.file("olcu.fbk")}, &code);
    ASSERT_EQ(code, 0);
    const qint64 fbk = QFileInfo(dir.file("olcu.fbk")).size();
    ASSERT_GT(fbk, 8192);

    const QVariantMap keepOne{{"HEDEF2", target(2)}, {"YEDEKLEME_ARALIK", 5}, {"YEDEKSIL", 1}, {"YEDEKSIL_GUN", 1}};
    struct Case {
        const char* what;
        QVariantMap job;
        qint64 room; // bytes of target 2
    };
    QVariantMap split = keepOne, firebird = keepOne;
    split.insert({{"ADI", "Parcali"}, {"ZIP", 1}, {"ZIP_PARCAMB", 10}});
    firebird.insert({{"ADI", "Veritabanlari"}, {"TIPI", 2}, {"KAYNAK", databases.join(u';')}, {"DBUSERNAME", "SYSDBA"},
                     {"DBPASSWORD_ENC", EncryptToBase64(kFullDiskPassword)}});
    const QList<Case> cases{{"the parts of a split archive", split, 15 * 1024 * 1024 + 8192},
                            {"the backups of two databases", firebird, fbk * 3 / 2 + 8192}};
    for (qsizetype i = 0; i < cases.size(); ++i)
        addJob(cases[i].job, i + 1);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString older = c.job.value("ADI").toString() + "_2024_05_16_14_30";
        QDir().mkpath(target(2));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        testing_support::startInOwnMountNamespace(
            child, QStringLiteral("RunJobOnSmallSecondTarget"),
            {dir.file(QStringLiteral("program/zepralon")), file, QString::number(i + 1), QString::number(now, 'g', 17),
             target(2), QString::number(c.room), dir.file(QStringLiteral("kalan%1").arg(i)), older},
            dir.file(QStringLiteral("firebird-kilit")));
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
        ASSERT_EQ(child.exitCode(), 0);

        EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(dir.file(QStringLiteral("kalan%1").arg(i)))),
                  older + "\n" + older + "/eski.yedek")
            << "target 2 keeps its older backup and holds nothing of the failed run";
        const QList<HistoryRow> rows = history(i + 1);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], (HistoryRow{1, "Yedekleme işlemi tamamlandı."}));
        EXPECT_EQ(rows[1].type, 2);
        EXPECT_TRUE(rows[1].message.startsWith("Hedef dizin 2 ye kopyalama yapılamadı.")) << rows[1].message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(runFolder(1, c.job.value("ADI").toString()))) << "target 1 keeps the backup";
    }
}

TEST_F(FullTarget, AChainLevelThatCouldNotReachTheSecondTargetIsCopiedThereBeforeTheLevelsAboveIt)
{
    const QString database = dir.file("veritabani/erp.fdb");
    QDir().mkpath(QFileInfo(database).path());
    testing_support::createFirebirdDatabase(database, {"CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(400))"});
    addChainRows(database, 1, 100);
    addJob({{"TIPI", 2}, {"ADI", "Zincir"}, {"KAYNAK", database}, {"NBACKUP", 1}, {"HEDEF2", target(2)},
            {"DBUSERNAME", "SYSDBA"}, {"DBPASSWORD_ENC", EncryptToBase64(kFullDiskPassword)}});
    QDir().mkpath(target(2));
    const QString copied = dir.file("hedef2-kopya");
    QDir().mkpath(copied);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    testing_support::startInOwnMountNamespace(child, QStringLiteral("RunChainOnFillingSecondTarget"),
                                              {dir.file(QStringLiteral("program/zepralon")), file, "1", target(2),
                                               database, copied},
                                              dir.file(QStringLiteral("firebird-kilit")));
    ASSERT_TRUE(child.waitForFinished(300000)) << "the child did not end";
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);

    const QString done = "Yedekleme işlemi tamamlandı.";
    const QString month2 = copied + "/Zincir_2024/erp_2024/05/";
    const QString day2 = month2 + "18/erp_20240518.nbk";
    EXPECT_EQ(history(), QList<HistoryRow>({{1, done},
                                            {2, "Hedef dizin 2 ye kopyalama yapılamadı. (" + target(2) +
                                                    "/Zincir_2024/erp_2024/05/18/erp_20240518.nbk : "
                                                    "diskte yeterli boş alan yok)"},
                                            {1, done},
                                            {1, done},
                                            {1, done}}));
    // Every point target 2 holds of that day restores with nbackup from the files there, as the restore tool takes
    // them (the month's level, the day's, the hour's): the day level was copied again before the first hour
    // level that builds on it.
    EXPECT_EQ(QDir(month2 + "18").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"10", "11"}));
    const struct {
        const char* hour;
        int rows;
    } points[] = {{"11/erp_20240518_110000.nbk", 2120}, {"10/erp_20240518_100000.nbk", 2110}};
    for (const auto& p : points) {
        QStringList chain{month2 + "erp_202405.nbk"};
        for (const QString& level : QDir(month2 + "18").entryList({"*.nbk"}, QDir::Files))
            chain << month2 + "18/" + level;
        chain << month2 + "18/" + p.hour;
        const QString restored = dir.file(QStringLiteral("geri_%1.fdb").arg(p.rows));
        int code = -1;
        const QString output = runProgram("nbackup", QStringList{"-R", restored} + chain, &code);
        ASSERT_EQ(code, 0) << output.toStdString();
        testing_support::FirebirdConnection c(restored);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM CARI").toInt(), p.rows) << p.hour;
    }
    EXPECT_EQ(testing_support::readBytes(day2),
              testing_support::readBytes(target(1) + "/Zincir_2024/erp_2024/05/18/erp_20240518.nbk"));
    // Target 2's lists name what it holds, the day level copied again with the line it was given when made.
    EXPECT_EQ(digestListProblems(copied), "");
    EXPECT_EQ(digestListPaths(month2 + "18"), QStringList{"erp_20240518.nbk"});
}

// Every job kind meets a second target it cannot use: one below a file, one on a disk without room for a folder,
// one on a full disk. Each writes one error row that names target 2 and why; the database kinds keep their backup
// in target 1 with its digest list (a directory job whose target 2 cannot be made fails whole, as it always did).
TEST_F(FullTarget, ASecondTargetThatCannotBeMadeOrWrittenGetsAnErrorRowNamingItForEveryJobKind)
{
    randomSource("a.bin", 64 * 1024);
    const QString database = dir.file("veritabani/veri.fdb");
    for (const char* folder : {"alt1", "alt2"})
        QDir().mkpath(dir.file(QStringLiteral("veritabani/%1").arg(QLatin1String(folder))));
    testing_support::createLargeFirebirdDatabase(database, 10);
    // Two databases of one name in sub-folders of a folder source.
    for (const char* folder : {"alt1", "alt2"})
        ASSERT_TRUE(QFile::copy(database, dir.file(QStringLiteral("veritabani/%1/ERP.fdb").arg(QLatin1String(folder)))));
    testing_support::MariaDbServer mariaDb;
    ASSERT_TRUE(holdsSales(mariaDb));
    const QVariantMap firebird = firebirdJob(database);
    const QVariantMap sqlServer{{"TIPI", 3}, {"KAYNAK", "Muhasebe"}, {"DBINSTANCE", "srv\\SQLEXPRESS"},
                                {"DBUSERNAME", "sa"}, {"DBPASSWORD_ENC", EncryptToBase64("gizli")}};
    const auto with = [](QVariantMap Job, const QVariantMap& Values) {
        Job.insert(Values);
        return Job;
    };
    struct Kind {
        QVariantMap job;
        QString folder; // the folder its run makes in a target (the first one it makes in target 2)
    };
    const QList<Kind> kinds{
        {{{"ADI", "Zip"}, {"ZIP", 1}}, "Zip_2024_05_17_14_30"},
        {{{"ADI", "Kopya"}}, "Kopya_2024_05_17_14_30"},
        {with(firebird, {{"ADI", "Firebird"}}), "Firebird_2024_05_17_14_30"},
        {with(firebird, {{"ADI", "Klasor"}, {"KAYNAK", dir.file("veritabani") + "/"}}), "Klasor_2024_05_17_14_30"},
        {with(firebird, {{"ADI", "Zincir"}, {"NBACKUP", 1}}), "Zincir_2024"},
        {{{"ADI", "MySql"}, {"TIPI", 4}, {"KAYNAK", "satis"},
          {"DBINSTANCE", QStringLiteral("127.0.0.1:%1").arg(mariaDb.port())}, {"DBUSERNAME", "root"},
          {"DBPASSWORD_ENC", EncryptToBase64(testing_support::MariaDbServer::rootPassword())}},
         "MySql_2024_05_17_14_30"},
        {with(sqlServer, {{"ADI", "SqlServer"}, {"NBACKUP", 0}}), "SqlServer_2024_05_17_14_30"},
        {with(sqlServer, {{"ADI", "SqlZincir"}, {"NBACKUP", 1}}), "SqlZincir_2024"},
    };
    const QString blocker = put(dir.file("engel"), "bir dosya");
    const QString full = " : diskte yeterli boş alan yok)";
    struct Way {
        const char* what;
        QString target2;
        qint64 bytes, inodes; // 0 bytes: no tmpfs
        bool fill;
        QString message; // the error row: all of it, or (ending in "/") its beginning, the rest the path and why
    };
    const QList<Way> ways{
        {"below a file", blocker + "/hedef2", 0, 0, false,
         "Hedef dizin 2 oluşturulamadı. (" + blocker + "/hedef2 : " + qt_error_string(ENOTDIR) + ")"},
        {"no room for a folder", target(2), 1024 * 1024, 1, false, "Hedef dizin 2 oluşturulamadı. (" + target(2) + "/"},
        {"a full disk", target(2), 64 * 1024, 0, true, "Hedef dizin 2 ye kopyalama yapılamadı. (" + target(2) + "/"},
    };
    // The jobs of every way, a block of kinds each; the first two ways share a child (the file stands outside the
    // tmpfs), the full disk has its own.
    const auto target1Of = [&](qsizetype Way) { return target(1) + QStringLiteral("_%1").arg(Way); };
    QStringList ids[2];
    for (qsizetype w = 0; w < ways.size(); ++w)
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            const qint64 id = w * kinds.size() + k + 1;
            addJob(with(kinds[k].job, {{"HEDEF", target1Of(w)}, {"HEDEF2", ways[w].target2}}), id);
            ids[ways[w].fill ? 1 : 0] << QString::number(id);
        }
    for (const Way& way : {ways[1], ways[2]}) {
        QDir().mkpath(target(2));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        testing_support::startInOwnMountNamespace(
            child, QStringLiteral("RunJobsOnFullSecondTarget"),
            {dir.file(QStringLiteral("program/zepralon")), file, QString::number(now, 'g', 17), way.target2,
             QString::number(way.bytes), QString::number(way.inodes), way.fill ? "1" : "0", ids[way.fill ? 1 : 0].join(u',')},
            dir.file(QStringLiteral("firebird-kilit")));
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0);
    }

    for (qsizetype w = 0; w < ways.size(); ++w) {
        const Way& way = ways[w];
        SCOPED_TRACE(way.what);
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            const Kind& kind = kinds[k];
            SCOPED_TRACE(kind.folder.toStdString());
            const QList<HistoryRow> rows = history(w * kinds.size() + k + 1);
            QStringList failures;
            for (const HistoryRow& row : rows)
                if (row.type == 2)
                    failures << row.message;
            if (failures.size() != 1) {
                ADD_FAILURE() << "error rows: " << failures.join(" | ").toStdString();
                continue;
            }
            if (!way.message.endsWith(u'/'))
                EXPECT_EQ(failures[0], way.message);
            else if (way.inodes > 0)
                EXPECT_EQ(failures[0], way.message + kind.folder + full);
            else
                EXPECT_TRUE(failures[0].startsWith(way.message + kind.folder + "/") && failures[0].endsWith(full))
                    << failures[0].toStdString();
            const bool directory = kind.job.value("TIPI", 1).toInt() == 1;
            const bool done = !directory || way.fill;
            EXPECT_EQ(rows.contains(HistoryRow{1, "Yedekleme işlemi tamamlandı."}), done);
            if (done && kind.folder != "Kopya_2024_05_17_14_30") {
                EXPECT_EQ(digestListProblems(target1Of(w) + "/" + kind.folder), "");
            }
        }
    }
}

TEST(WriteFailureReason, AFullDiskInTurkishAnyOtherErrorInTheSystemsWords)
{
    struct Case {
        int error;
        QString reason;
    };
    const Case cases[] = {
        {ENOSPC, " (/hedef/a.zip : diskte yeterli boş alan yok)"},
        {EDQUOT, " (/hedef/a.zip : diskte yeterli boş alan yok)"},
        {EACCES, " (/hedef/a.zip : " + qt_error_string(EACCES) + ")"},
        {EFBIG, " (/hedef/a.zip : " + qt_error_string(EFBIG) + ")"},
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(engine::WriteFailureReason("/hedef/a.zip", c.error), c.reason);
    }

    // Texts of other programs: the system's words for a full disk or quota, in this process's language or English.
    EXPECT_EQ(engine::DiskFullReason("/h/x.nbk", "IO error writing file: /h/x.nbk\n-No space left on device"),
              " (/h/x.nbk : diskte yeterli boş alan yok)");
    EXPECT_FALSE(engine::DiskFullReason("/h/x", "-" + qt_error_string(EDQUOT)).isEmpty());
    EXPECT_FALSE(engine::DiskFullReason("/h/x", qt_error_string(ENOSPC).toUpper()).isEmpty());
    EXPECT_EQ(engine::DiskFullReason("/h/x", "Got error: 1044: Access denied"), "");
    EXPECT_EQ(engine::DiskFullReason("/h/x", ""), "");
}
