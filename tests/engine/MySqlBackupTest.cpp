// MySQL jobs run through Yedekle against a real MariaDB server and the real mysqldump: dumps that reload
// with equal checksums, the password kept off the command line and out of every file, zipping, and the
// failures mysqldump reports.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "MariaDbServer.h"
#include "ScopedPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <sys/stat.h>

using testing_support::BackupJobFixture;
using testing_support::MariaDbServer;
using testing_support::readBytes;
using testing_support::ScopedPath;

namespace {

using History = QList<BackupJobFixture::HistoryRow>;

const QString kDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kFailed = QStringLiteral("MySql yedekleme işleminde problem meydana geldi.");
const QString kFailedPair = QStringLiteral("MySQL yedekleme işleminde problem meydana geldi.");
// Every character that a shell or an option file would read as something else.
const QString kTrickyPassword = QStringLiteral("a b;$(touch /tmp/qo-yok)\"\\#ş'");

class MySqlBackup : public BackupJobFixture {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<MariaDbServer>();
        if (!server->isRunning())
            return;
        const QString password = QString(kTrickyPassword).replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        server->runSql(QStringLiteral(
                           "CREATE DATABASE muhasebe CHARACTER SET utf8mb4;"
                           "CREATE TABLE muhasebe.cari (id INT PRIMARY KEY, ad VARCHAR(100), tutar DECIMAL(12,2));"
                           "INSERT INTO muhasebe.cari VALUES (1,'Şişli Ağaç İşleri',1250.50),(2,'Çağlayan Ünlü',-3.25),"
                           "(3,NULL,0),(4,'tırnak '' ve \\\\ ters',7);"
                           "CREATE DATABASE gizli;"
                           "CREATE USER 'yedekci'@'127.0.0.1' IDENTIFIED BY '%1';"
                           "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON muhasebe.* TO 'yedekci'@'127.0.0.1';")
                           .arg(password));
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!server->isRunning())
            GTEST_SKIP() << "MariaDB did not start: " << server->errorText().toStdString();
    }

    // A MySQL job on the suite's server as the user yedekci.
    void addMySqlJob(const QVariantMap& Values, qint64 Id = 1)
    {
        QVariantMap row{{"TIPI", 4},
                        {"KAYNAK", "muhasebe"},
                        {"DBINSTANCE", QStringLiteral("127.0.0.1:%1").arg(server->port())},
                        {"DBUSERNAME", "yedekci"},
                        {"DBPASSWORD_ENC", EncryptToBase64(kTrickyPassword)}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(row, Id);
    }

    // What the mariadb client prints for Sql, as root.
    static QString query(const QString& Sql)
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MYSQL_PWD", MariaDbServer::rootPassword());
        client.setProcessEnvironment(env);
        client.start("mariadb", {"--no-defaults", "--default-character-set=utf8mb4", "-S", server->socketPath(), "-uroot",
                                 "-N", "-e", Sql});
        client.waitForFinished(60000);
        return QString::fromUtf8(client.readAllStandardOutput());
    }

    // A stand-in mysqldump in its own folder (put first on PATH) that records its arguments, one a line, into
    // the file "args" beside it, then runs Command with them.
    QString standIn(const QString& Command)
    {
        const QString bin = dir.file("bin");
        QDir().mkpath(bin);
        const QString script = bin + "/mysqldump";
        testing_support::writeBytes(script, ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + bin + "/args'\n" + Command + "\n").toUtf8());
        ::chmod(QFile::encodeName(script).constData(), 0755);
        return bin;
    }

    // The files under the test's folder whose bytes hold Text.
    QStringList filesHolding(const QString& Text)
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (readBytes(it.next()).contains(Text.toUtf8()))
                found << it.filePath();
        return found;
    }

    static inline std::unique_ptr<MariaDbServer> server;
};

} // namespace

TEST(MySqlJobSettings, ServerOfTheInstanceAndTheOptionFileText)
{
    const struct {
        const char* instance;
        const char* host;
        const char* port;
    } servers[] = {
        {"", "127.0.0.1", ""}, {"db.example.com", "db.example.com", ""}, {"10.0.0.5:3307", "10.0.0.5", "3307"},
        {"localhost:", "localhost", ""},
    };
    for (const auto& c : servers) {
        const TD_Genel::TMySqlServer s = TD_Genel::MySqlServerOf(c.instance);
        EXPECT_EQ(s.Host, c.host) << c.instance;
        EXPECT_EQ(s.Port, c.port) << c.instance;
    }
    EXPECT_EQ(TD_Genel::MySqlOptionFileText(kTrickyPassword),
              QStringLiteral("[client]\npassword=\"a b;$(touch /tmp/qo-yok)\\\"\\\\#ş'\"\n").toUtf8());
    EXPECT_EQ(TD_Genel::MySqlOptionFileText("a\nb"), "[client]\npassword=\"a\\nb\"\n");
}

TEST_F(MySqlBackup, DumpReloadsWithEqualChecksumsZipsToTheArchiveAloneAndThePasswordStaysInTheOptionFile)
{
    const QString bin = standIn("exec /usr/bin/mysqldump \"$@\"");
    addMySqlJob({{"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 3}});
    addMySqlJob({{"ADI", "Sıkıştırılmış"}, {"ZIP", 1}, {"HEDEF2", target(2)}}, 2);
    {
        ScopedPath path(bin);
        run();
    }
    run(2);

    const QString dump = runFolder(1, "Yedek 1") + "muhasebe.Sql";
    EXPECT_EQ(history(), History({{1, kDone}, {1, kDone2}}));
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();
    EXPECT_TRUE(readBytes(dump).trimmed().split('\n').last().startsWith("-- Dump completed"));
    EXPECT_EQ(readBytes(runFolder(2, "Yedek 1") + "muhasebe.Sql"), readBytes(dump));
    EXPECT_EQ(queue(), QStringList{dump + "||1|0"});
    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());
    EXPECT_EQ(view.Progress().Progress_Progress(), 100);

    ASSERT_TRUE(server->runSql("CREATE DATABASE geri CHARACTER SET utf8mb4; USE geri; SOURCE " + dump + ";"))
        << server->errorText().toStdString();
    const QString original = query("CHECKSUM TABLE muhasebe.cari EXTENDED").section(u'\t', 1);
    EXPECT_FALSE(original.trimmed().isEmpty());
    EXPECT_EQ(query("CHECKSUM TABLE geri.cari EXTENDED").section(u'\t', 1), original);
    EXPECT_EQ(query("SELECT ad FROM geri.cari WHERE id=1").trimmed(), "Şişli Ağaç İşleri");

    // What mysqldump was given: the option file first, no password anywhere; the file is gone.
    const QStringList arguments = QString::fromUtf8(readBytes(bin + "/args")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_TRUE(arguments.first().startsWith("--defaults-extra-file=")) << arguments.first().toStdString();
    EXPECT_EQ(arguments.mid(1), QStringList({"-u", "yedekci", "-h", "127.0.0.1", "-P", QString::number(server->port()),
                                             "--result-file=" + dump, "muhasebe"}));
    EXPECT_FALSE(QFileInfo::exists(arguments.first().section(u'=', 1)));
    for (const QString& a : arguments)
        EXPECT_FALSE(a.contains("a b;")) << a.toStdString();
    EXPECT_EQ(filesHolding("a b;$(touch"), QStringList());
    EXPECT_FALSE(QFileInfo::exists("/tmp/qo-yok"));

    // Zipped, only the archive stays, in both targets.
    const QString folder = runFolder(1, "Sıkıştırılmış");
    EXPECT_EQ(history(2), History({{1, kDone}, {1, kDone2}}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"muhasebe.zip"});
    EXPECT_EQ(QDir(runFolder(2, "Sıkıştırılmış")).entryList(QDir::Files), QStringList{"muhasebe.zip"});
    const QString zipped = runProgram("unzip", {"-p", folder + "muhasebe.zip"});
    EXPECT_TRUE(zipped.contains("Şişli Ağaç İşleri"));
    EXPECT_TRUE(zipped.trimmed().split(u'\n').last().startsWith("-- Dump completed"));
}

TEST_F(MySqlBackup, EveryFailureWritesOneErrorRowWithTheReasonAndRemovesTheRunFolder)
{
    const struct {
        const char* name;
        QVariantMap job;
        QString standInCommand; // empty: the real mysqldump
        QString reason;         // what the history text holds after the Part's words
    } cases[] = {
        {"wrong password", {{"DBPASSWORD_ENC", EncryptToBase64("yanlış")}}, {}, "Got error: 1045"},
        {"database without rights", {{"KAYNAK", "gizli"}}, {}, "Got error: 1044"},
        {"closed port", {{"DBINSTANCE", QStringLiteral("127.0.0.1:%1").arg(testing_support::freeLoopbackPort())}}, {},
         "Got error: 2002"},
        {"no database named", {{"KAYNAK", ""}}, {}, ""},
        {"a dump without its closing line", {}, "echo 'partial' >&2; exit 0", "partial"},
        {"silence and exit code 0", {}, "exit 0", "Çıkış kodu: 0"},
    };
    qint64 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.Progress().SetProgress_Hata(false);
        view.Progress().SetProgress_HataMesaj(QString());
        QVariantMap job = c.job;
        job["ADI"] = QStringLiteral("İş %1").arg(id);
        addMySqlJob(job, id);
        {
            std::unique_ptr<ScopedPath> path;
            if (!c.standInCommand.isEmpty())
                path = std::make_unique<ScopedPath>(standIn(c.standInCommand));
            run(id);
        }
        const History rows = history(id);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].type, 2);
        EXPECT_TRUE(rows[0].message.startsWith(kFailed)) << rows[0].message.toStdString();
        EXPECT_TRUE(rows[0].message.contains(c.reason)) << rows[0].message.toStdString();
        EXPECT_GT(rows[0].message.size(), kFailed.size()) << "the reason is never empty";
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), kFailedPair + rows[0].message.mid(kFailed.size()));
        EXPECT_FALSE(QFileInfo::exists(runFolder(1, job["ADI"].toString())));
        EXPECT_TRUE(jobValue("SONYEDEKLEMEZAMANI", id).isNull());
        ++id;
    }
    EXPECT_EQ(filesHolding("a b;$(touch"), QStringList());
    EXPECT_EQ(queue(), QStringList());
}

// No server is needed to fail before mysqldump reaches one.
using MySqlJob = BackupJobFixture;

TEST_F(MySqlJob, AMissingMysqldumpOnThePathAndAnUndecipherablePasswordFailTheJob)
{
    addJob({{"TIPI", 4}, {"ADI", "yok"}, {"KAYNAK", "muhasebe"}}, 1);
    addJob({{"TIPI", 4}, {"ADI", "bozuk"}, {"KAYNAK", "muhasebe"}, {"DBPASSWORD_ENC", "bozuk-metin"}}, 2);
    {
        ScopedPath path(dir.file("bos"), true);
        run(1);
    }
    run(2);

    const History missing = history(1);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0], (BackupJobFixture::HistoryRow{2, kFailed + "mysqldump: No such file or directory"}));
    const History undecipherable = history(2);
    ASSERT_EQ(undecipherable.size(), 1);
    EXPECT_EQ(undecipherable[0].type, 2);
    EXPECT_TRUE(errorPairSent());
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "yok")));
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "bozuk")));
}
