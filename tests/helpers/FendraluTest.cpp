// The cloud helper: its parsing of rclone's output, and the built program against the real rclone with an
// "alias" remote over a temporary folder standing in for a cloud drive (no cloud drive is reachable here;
// LOGIN, which needs a person at a browser, is not run).

#include "Fendralu.h"
#include "HelperRun.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

using helper_tests::HelperRun;
using testing_support::TempDir;

namespace {

const QString kFendraluProgram = QString::fromUtf8(QO_FENDRALU_PROGRAM);

// The helper's private folder with an account "42" whose drive is the folder drive/.
struct CloudAccount {
    TempDir dir;
    QString drive = dir.file("drive");

    CloudAccount()
    {
        QDir().mkpath(drive);
        QDir().mkpath(dir.file("private"));
        writeConfig({{"42", drive}});
    }
    void writeConfig(const QList<QPair<QString, QString>>& sections) const
    {
        QByteArray text;
        for (const auto& [id, folder] : sections)
            text += "[" + id.toUtf8() + "]\ntype = alias\nremote = " + QFile::encodeName(folder) + "\n\n";
        testing_support::writeBytes(config(), text);
    }
    QString config() const { return dir.file("private/rclone.conf"); }
    QString privateFile(const QString& name) const { return dir.file("private/" + name); }

    HelperRun run(const QString& command, const helpers::KeyValues& extra = {}, const QString& cloudId = "42",
                  const QString& cloudType = "GDRIVE") const
    {
        helpers::KeyValues parameters{{"COMMAND", command}, {"CLOUDTYPE", cloudType}, {"CLOUDID", cloudId},
                                      {"OUTFILE", privateFile("resultq1w2e3r4t5")}};
        return helper_tests::runHelperProgram(kFendraluProgram, privateFile("paramsq1w2e3r4t5"), parameters + extra);
    }
    HelperRun upload(const QString& file, const QString& backupName = "Yedek İşi/2024_05_06_07_08") const
    {
        return run("UPLOAD", {{"UPLOADFILENAME", file}, {"BACKUPNAME", backupName}, {"PROGRESSFILENAME", privateFile("progressq1w2e3r4t5")}});
    }
};

} // namespace

TEST(Fendralu, CloudTypesMapToRcloneBackendsAndUploadsToTheBackupFolder)
{
    const struct {
        const char* type;
        const char* backend;
    } types[] = {{"GDRIVE", "drive"}, {"ONEDRIVE", "onedrive"}, {"DROPBOX", "dropbox"}, {"YANDEX", "yandex"}, {"WEBDAV", ""}, {"gdrive", ""}};
    for (const auto& t : types)
        EXPECT_EQ(fendralu::rcloneBackend(t.type), t.backend) << t.type;

    EXPECT_EQ(fendralu::remoteFile("7", "İş A/2024_01_02_03_04", "/yedek/a b.zip.001"), "7:İş A/2024_01_02_03_04/a b.zip.001");
    EXPECT_EQ(fendralu::remoteFile("7", "/klasör/", "/yedek/x.zip"), "7:klasör/x.zip");
    EXPECT_EQ(fendralu::remoteFile("7", "", "/yedek/x.zip"), "7:x.zip");
    // A file keeps its path below the folder (two files of one name in a run), and no segment leads out of it.
    EXPECT_EQ(fendralu::remoteFile("7", "İş A/2024_01_02_03_04", "/yedek/İş A_2024_01_02_03_04/alt 1/ERP.fbk", "alt 1/ERP.fbk"),
              "7:İş A/2024_01_02_03_04/alt 1/ERP.fbk");
    EXPECT_EQ(fendralu::remoteFile("7", "İş A/2024_01_02_03_04", "/yedek/x.fbk", "../../x.fbk"), "7:İş A/2024_01_02_03_04/x.fbk");
    EXPECT_EQ(fendralu::remoteFile("7", "İş A/2024_01_02_03_04", "/yedek/x.fbk", "/"), "7:İş A/2024_01_02_03_04/x.fbk");
    EXPECT_EQ(fendralu::configFile("/veri/Fendralu/params123"), "/veri/Fendralu/rclone.conf");
    for (const char* id : {"42", "a_b-1"})
        EXPECT_TRUE(fendralu::validCloudId(id)) << id;
    for (const char* id : {"", "4 2", "x:y", "a/b", "[x]", "ş"})
        EXPECT_FALSE(fendralu::validCloudId(QString::fromUtf8(id))) << id;
}

TEST(Fendralu, RcloneOutputGivesTheTransferredBytesTheQuotaAndTheErrorLine)
{
    const QByteArray stats = R"({"level":"warning","msg":"\nTransferred: ...","stats":{"bytes":4812800,"totalBytes":30000000}})";
    const QByteArray later = R"({"level":"warning","msg":"x","stats":{"bytes":9433088,"totalBytes":30000000}})";
    EXPECT_FALSE(fendralu::transferredBytes(""));
    EXPECT_FALSE(fendralu::transferredBytes(stats)); // a line still being written
    EXPECT_EQ(fendralu::transferredBytes(stats + "\n"), 4812800);
    EXPECT_EQ(fendralu::transferredBytes(stats + "\n" + later + "\n{\"level\":\"info\",\"msg\":\"Copied\"}\n" + later.left(20)), 9433088);

    const auto quota = fendralu::quotaValues("{\n\t\"total\": 270553174016,\n\t\"used\": 18961432576,\n\t\"free\": 1\n}\n");
    ASSERT_TRUE(quota);
    EXPECT_EQ(*quota, helpers::KeyValues({{"QUOTA", "270553174016"}, {"USED", "18961432576"}}));
    EXPECT_EQ(fendralu::quotaValues("{\"used\": 5}"), helpers::KeyValues({{"USED", "5"}}));
    EXPECT_FALSE(fendralu::quotaValues("Total: 5 GiB"));

    EXPECT_EQ(fendralu::errorLine("2026/12/14 11:21:23 Failed to about: about call failed: not a directory\n"),
              "Failed to about: about call failed: not a directory");
    EXPECT_EQ(fendralu::errorLine(R"({"level":"error","msg":"Attempt 3/3 failed with 1 errors","source":"cmd/cmd.go:283"})" "\n" + stats + "\n"),
              "Attempt 3/3 failed with 1 errors");
}

TEST(Fendralu, UploadPlacesTheFileUnderTheBackupFolderWithItsByteProgress)
{
    CloudAccount account;
    const QString file = account.dir.file("arsiv klasörü/yedek 1.zip.001");
    QDir().mkpath(QFileInfo(file).path());
    helper_tests::writeRandomFile(file, 4 * 1048576);
    const HelperRun run = account.upload(file);
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.desc(), "");
    EXPECT_EQ(testing_support::readBytes(account.drive + "/Yedek İşi/2024_05_06_07_08/yedek 1.zip.001"), testing_support::readBytes(file));
    const auto progress = helpers::readProtocolFile(account.privateFile("progressq1w2e3r4t5"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->value("MAX"), QString::number(4 * 1048576));
    EXPECT_EQ(progress->value("POSITION"), QString::number(4 * 1048576));
    EXPECT_TRUE(progress->contains("MESSAGE"));
    EXPECT_EQ(testing_support::fileMode(account.config()), 0600);
}

TEST(Fendralu, AnUploadNeverReplacesAFileOfItsNameThatAnotherRunPutThere)
{
    CloudAccount account;
    const QString landed = account.drive + "/Yedek İşi/2024_05_06_07_08/yedek.zip";
    QDir().mkpath(QFileInfo(landed).path());
    testing_support::writeBytes(landed, "birinci çalışma");
    testing_support::writeBytes(account.drive + "/Yedek İşi/2024_05_06_07_08/yedek.zip.001", "başka dosya");
    const QString file = account.dir.file("yedek.zip");
    testing_support::writeBytes(file, "ikinci çalışma");

    const HelperRun refused = account.upload(file);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.desc(), "Sunucuda aynı adlı bir dosya var; başka bir yedeğin üzerine yazılmadı.");
    EXPECT_EQ(testing_support::readBytes(landed), "birinci çalışma");

    // Another name in that folder, or a folder still to be made, takes the file.
    const QString other = account.dir.file("stok.fbk");
    testing_support::writeBytes(other, "stok");
    EXPECT_TRUE(account.upload(other).ok());
    EXPECT_TRUE(account.upload(other, "Yedek İşi/2024_05_07_07_08").ok());
    EXPECT_TRUE(account.upload(other, "").ok()) << "the drive's top";
    EXPECT_EQ(testing_support::readBytes(account.drive + "/Yedek İşi/2024_05_07_07_08/stok.fbk"), "stok");

    // A file of that name at another path in the run goes there, its folders made; sent again, it is there already.
    const auto atPath = [&](const QString& remoteName) {
        return account.run("UPLOAD", {{"UPLOADFILENAME", file}, {"BACKUPNAME", "Yedek İşi/2024_05_06_07_08"},
                                      {"PROGRESSFILENAME", account.privateFile("progressq1w2e3r4t5")}, {"REMOTEFILENAME", remoteName}});
    };
    EXPECT_TRUE(atPath("alt 1/iç/yedek.zip").ok());
    EXPECT_EQ(testing_support::readBytes(account.drive + "/Yedek İşi/2024_05_06_07_08/alt 1/iç/yedek.zip"), "ikinci çalışma");
    EXPECT_EQ(atPath("alt 1/iç/yedek.zip").desc(), "Dosya sunucuda zaten var (aynı ad ve boyutta); yeniden gönderilmedi.");
    EXPECT_EQ(testing_support::readBytes(landed), "birinci çalışma");
}

TEST(Fendralu, QuotaAnswersTheDrivesTotalAndUsedBytes)
{
    CloudAccount account;
    const HelperRun run = account.run("QUOTA");
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(account.drive).constData(), &fs), 0);
    EXPECT_EQ(run.result->value("QUOTA").toLongLong(), qint64(fs.f_blocks) * qint64(fs.f_frsize));
    const qint64 used = run.result->value("USED").toLongLong();
    EXPECT_GT(used, 0);
    EXPECT_LE(used, run.result->value("QUOTA").toLongLong());
}

TEST(Fendralu, LogoutRemovesOnlyItsOwnSectionAndThenTheAccountIsNotAuthorised)
{
    CloudAccount account;
    account.writeConfig({{"42", account.drive}, {"43", account.drive}});
    const HelperRun run = account.run("LOGOUT");
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    EXPECT_FALSE(fendralu::hasSection(account.config(), "42"));
    EXPECT_TRUE(fendralu::hasSection(account.config(), "43"));
    EXPECT_EQ(testing_support::fileMode(account.config()), 0600);
    EXPECT_TRUE(account.run("LOGOUT").ok()); // nothing left to remove
    EXPECT_EQ(account.run("QUOTA").desc(), "Bulut hesabı yetkilendirilmemiş.");
}

TEST(Fendralu, FailuresAnswerWithTheirTexts)
{
    CloudAccount account;
    testing_support::writeBytes(account.dir.file("yedek.zip"), "yedek");
    testing_support::writeBytes(account.dir.file("blocker"), "klasör yerine dosya");
    account.writeConfig({{"42", account.drive}, {"44", account.dir.file("blocker/alt")}});

    const HelperRun notAuthorised = account.run("UPLOAD", {{"UPLOADFILENAME", account.dir.file("yedek.zip")}, {"BACKUPNAME", "a"}}, "99");
    EXPECT_EQ(notAuthorised.desc(), "Bulut hesabı yetkilendirilmemiş.");
    EXPECT_EQ(notAuthorised.result->value("RESULT"), "ERROR");
    EXPECT_EQ(notAuthorised.exitCode, 1);

    EXPECT_EQ(account.upload(account.dir.file("yok.zip")).desc(), "Dosya bulunamadı: " + account.dir.file("yok.zip"));
    EXPECT_EQ(account.run("DOWNLOAD").desc(), "Bilinmeyen komut: DOWNLOAD");
    EXPECT_EQ(account.run("QUOTA", {}, "4:2").desc(), "Parametre dosyası okunamadı.");

    const HelperRun rcloneFailed = account.run("UPLOAD", {{"UPLOADFILENAME", account.dir.file("yedek.zip")}, {"BACKUPNAME", "a"}}, "44");
    EXPECT_EQ(rcloneFailed.result->value("RESULT"), "ERROR");
    EXPECT_TRUE(rcloneFailed.desc().startsWith("rclone hata verdi (çıkış kodu 1): ")) << rcloneFailed.desc().toStdString();
    EXPECT_TRUE(rcloneFailed.desc().contains("not a directory")) << rcloneFailed.desc().toStdString();
    EXPECT_FALSE(rcloneFailed.desc().contains("\"level\""));

    const HelperRun quotaFailed = account.run("QUOTA", {}, "44");
    EXPECT_TRUE(quotaFailed.desc().startsWith("rclone hata verdi (çıkış kodu 1): Failed to about")) << quotaFailed.desc().toStdString();

    EXPECT_EQ(account.run("LOGIN", {}, "42", "WEBDAV").desc(), "Bilinmeyen bulut türü: WEBDAV"); // a real LOGIN needs a browser
}

TEST(Fendralu, AMissingRcloneAnswersWithItsPath)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("rclone.conf"), "[42]\ntype = alias\nremote = /tmp\n");
    const auto result = fendralu::runCommand(helpers::ProtocolValues({{"COMMAND", "QUOTA"}, {"CLOUDID", "42"}}), dir.file("params"),
                                             dir.file("rclone yok"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.desc, "rclone programı bulunamadı: " + dir.file("rclone yok"));
}

namespace {

// Seven stamp folders of the job "Yedek İşi" on the account's drive, a day apart, each with a file, and folders
// that are no stamps (15 and 17 characters, letters).
QStringList putStampFolders(const CloudAccount& account)
{
    QStringList stamps;
    for (int day = 1; day <= 7; ++day)
        stamps << QStringLiteral("2024_05_%1_10_00").arg(day, 2, 10, QLatin1Char('0'));
    for (const QString& name : stamps + QStringList{"2024_05_01_10_0", "2024_05_01_10_000", "yedek_notlari_16"}) {
        QDir().mkpath(account.drive + "/Yedek İşi/" + name);
        testing_support::writeBytes(account.drive + "/Yedek İşi/" + name + "/a.zip", "yedek");
    }
    return stamps;
}

QStringList foldersOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// An upload cut short (the helper killed) leaves the drive's stamp folder without the file, which the drives show
// only once complete; the next upload of the job removes such folders, so that retention never counts them.
TEST(Fendralu, AnUploadRemovesTheJobsStampFoldersThatACutUploadLeftEmptyAndNothingElse)
{
    CloudAccount account;
    const QString job = account.drive + "/Yedek İşi/";
    for (const char* folder : {"2024_05_01_10_00", "2024_05_02_10_00", "2024_05_03_10_00/alt/iç", "2024_05_04_10_00",
                               "2024_05_05_10_00/alt", "notlar", "2024_05_31_10_000"})
        QDir().mkpath(job + folder);
    testing_support::writeBytes(job + "2024_05_02_10_00/a.zip", "yedek");
    testing_support::writeBytes(job + "2024_05_05_10_00/alt/b.fbk", "yedek");
    QDir().mkpath(account.drive + "/Başka İş/2024_05_01_10_00");
    const QString file = account.dir.file("yedek.zip");
    testing_support::writeBytes(file, "arşiv");

    const HelperRun run = account.upload(file);
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    // A folder holding empty folders alone is such a leftover too (a run's files keep their folders there).
    EXPECT_EQ(foldersOf(job), QStringList({"2024_05_02_10_00", "2024_05_05_10_00", "2024_05_06_07_08",
                                           "2024_05_31_10_000", "notlar"}));
    EXPECT_EQ(testing_support::readBytes(job + "2024_05_06_07_08/yedek.zip"), "arşiv");
    EXPECT_EQ(foldersOf(account.drive + "/Başka İş"), QStringList({"2024_05_01_10_00"}));

    // The stamp of the upload at hand is never named, and a listing that is no JSON names nothing.
    const QByteArray listing = R"([{"Path":"2024_05_06_07_08","Name":"2024_05_06_07_08","IsDir":true},
                                   {"Path":"2024_05_01_10_00","Name":"2024_05_01_10_00","IsDir":true}])";
    EXPECT_EQ(fendralu::emptyStampFolders(listing, "2024_05_06_07_08"), QStringList({"2024_05_01_10_00"}));
    EXPECT_EQ(fendralu::emptyStampFolders("Failed to lsjson", "2024_05_06_07_08"), QStringList());
}

// The folders retention may count, from a recursive listing: a stamp folder's files at any depth, and, where it
// holds its run's digest list, every file the list names, of the size its run sent.
TEST(Fendralu, AStampFolderCountsWhenItHoldsEveryFileItsDigestListNamesOfTheSizeSent)
{
    const QByteArray listing = R"([
        {"Path":"2024_05_01_10_00","IsDir":true},
        {"Path":"2024_05_01_10_00/alt1","IsDir":true},
        {"Path":"2024_05_01_10_00/alt1/ERP.fbk","Size":10,"IsDir":false},
        {"Path":"2024_05_01_10_00/alt2/ERP.fbk","Size":20,"IsDir":false},
        {"Path":"2024_05_01_10_00/SHA256SUMS","Size":150,"IsDir":false},
        {"Path":"2024_05_02_10_00","IsDir":true},
        {"Path":"2024_05_02_10_00/alt1/ERP.fbk","Size":10,"IsDir":false},
        {"Path":"2024_05_02_10_00/SHA256SUMS","Size":150,"IsDir":false},
        {"Path":"2024_05_03_10_00","IsDir":true},
        {"Path":"2024_05_03_10_00/alt1/ERP.fbk","Size":10,"IsDir":false},
        {"Path":"2024_05_03_10_00/alt2/ERP.fbk","Size":19,"IsDir":false},
        {"Path":"2024_05_03_10_00/SHA256SUMS","Size":150,"IsDir":false},
        {"Path":"2024_05_04_10_00","IsDir":true},
        {"Path":"2024_05_04_10_00/alt/a.zip","Size":5,"IsDir":false},
        {"Path":"notlar","IsDir":true}])";
    const QByteArray list = QByteArray(64, 'a') + "  alt1/ERP.fbk\n" + QByteArray(64, 'b') + "  alt2/ERP.fbk\n";
    const QHash<QString, qint64> sizes{{"alt1/ERP.fbk", 10}, {"alt2/ERP.fbk", 20}};
    const QHash<QString, QHash<QString, qint64>> sent{
        {"2024_05_01_10_00", sizes}, {"2024_05_02_10_00", sizes}, {"2024_05_03_10_00", sizes}};
    QStringList read;
    const auto digestList = [&](const QString& stamp) {
        read << stamp;
        return list;
    };
    EXPECT_EQ(fendralu::countedFolders(listing, {}, sent, digestList),
              QStringList({"2024_05_01_10_00", "2024_05_04_10_00", "notlar"}));
    EXPECT_EQ(read, QStringList({"2024_05_01_10_00", "2024_05_02_10_00", "2024_05_03_10_00"}));
    // Without the sizes sent, a cut file is not seen; a list that cannot be read names nothing.
    EXPECT_EQ(fendralu::countedFolders(listing, {}, {}, digestList),
              QStringList({"2024_05_01_10_00", "2024_05_03_10_00", "2024_05_04_10_00", "notlar"}));
    EXPECT_EQ(fendralu::countedFolders(listing, {}, sent, [](const QString&) { return QByteArray(); }),
              QStringList({"2024_05_04_10_00", "notlar"}));
}

TEST(Fendralu, AutoDeletePurgesTheStampFoldersTheRuleChoosesAndNothingElse)
{
    CloudAccount account;
    const QStringList stamps = putStampFolders(account);
    const HelperRun run = account.run("AUTODELETE", {{"DEL_BACKUP_NAME", "Yedek İşi"},
                                                     {"DEL_BACKUPTIME_TYPE", "1"},
                                                     {"DEL_PROCESS_TYPE", "1"},
                                                     {"DEL_PROCESS_DAY", "3"}});
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    EXPECT_EQ(foldersOf(account.drive + "/Yedek İşi"),
              QStringList({"2024_05_01_10_0", "2024_05_01_10_000", stamps[4], stamps[5], stamps[6], "yedek_notlari_16"}));
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->value("PURGED"), stamps.mid(0, 4).join(u','));

    // Rule 2 with an empty day count (0): every day before the newest goes.
    const HelperRun byDate = account.run("AUTODELETE", {{"DEL_BACKUP_NAME", "/Yedek İşi/"},
                                                        {"DEL_BACKUPTIME_TYPE", "6"},
                                                        {"DEL_PROCESS_TYPE", "2"},
                                                        {"DEL_PROCESS_DAY", ""}});
    ASSERT_TRUE(byDate.ok()) << byDate.desc().toStdString();
    EXPECT_EQ(foldersOf(account.drive + "/Yedek İşi"),
              QStringList({"2024_05_01_10_0", "2024_05_01_10_000", stamps[6], "yedek_notlari_16"}));
}

TEST(Fendralu, AutoDeleteLeavesTheDriveAloneWithoutARuleOrKindAndAnswersOkForAJobNotUploadedYet)
{
    CloudAccount account;
    putStampFolders(account);
    const QStringList before = foldersOf(account.drive + "/Yedek İşi");
    const struct {
        const char* name;
        const char* kind;
        const char* rule;
    } cases[] = {{"Yedek İşi", "0", "1"}, {"Yedek İşi", "7", "1"}, {"Yedek İşi", "1", "0"}, {"Yedek İşi", "1", "5"},
                 {"Yedek İşi", "", "1"}, {"", "1", "1"}, {"Henüz Yüklenmemiş", "1", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.kind + " " + c.rule);
        const HelperRun run = account.run("AUTODELETE", {{"DEL_BACKUP_NAME", QString::fromUtf8(c.name)},
                                                         {"DEL_BACKUPTIME_TYPE", c.kind},
                                                         {"DEL_PROCESS_TYPE", c.rule},
                                                         {"DEL_PROCESS_DAY", "1"}});
        EXPECT_TRUE(run.ok()) << run.desc().toStdString();
        EXPECT_EQ(foldersOf(account.drive + "/Yedek İşi"), before);
    }
    EXPECT_EQ(foldersOf(account.drive), QStringList({"Yedek İşi"}));

    // What is still queued or was sent, when it cannot be read, deletes nothing.
    for (const char* key : {"DEL_QUEUED", "DEL_SENT"})
        for (const char* queued : {"[\"a.zip.002\"]", "{\"2024_05_06_07_08\": 3}", "yok"}) {
            SCOPED_TRACE(std::string(key) + " " + queued);
            const HelperRun unreadable = account.run("AUTODELETE", {{"DEL_BACKUP_NAME", "Yedek İşi"},
                                                                    {"DEL_BACKUPTIME_TYPE", "1"},
                                                                    {"DEL_PROCESS_TYPE", "1"},
                                                                    {"DEL_PROCESS_DAY", "1"},
                                                                    {key, queued}});
            EXPECT_EQ(unreadable.desc(), "Yükleme kuyruğu bilgisi okunamadı.");
            EXPECT_EQ(foldersOf(account.drive + "/Yedek İşi"), before);
        }

    const HelperRun notAuthorised = account.run("AUTODELETE", {{"DEL_BACKUP_NAME", "Yedek İşi"},
                                                               {"DEL_BACKUPTIME_TYPE", "1"},
                                                               {"DEL_PROCESS_TYPE", "1"},
                                                               {"DEL_PROCESS_DAY", "1"}}, "99");
    EXPECT_EQ(notAuthorised.desc(), "Bulut hesabı yetkilendirilmemiş.");
}
