// MySQL jobs run through Yedekle against a real MariaDB server and the real mysqldump: dumps that reload
// with equal checksums, the password kept off the command line and out of every file, zipping, and the
// failures mysqldump reports.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "MariaDbServer.h"
#include "ScopedPath.h"

#include <QDir>
#include <QElapsedTimer>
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

using MySqlHistory = QList<BackupJobFixture::HistoryRow>;

const QString kMySqlDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kMySqlDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kMySqlFailed = QStringLiteral("MySql yedekleme işleminde problem meydana geldi.");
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
                           "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON muhasebe.* TO 'yedekci'@'127.0.0.1';"
                           // and every routine's body: the account dumps the whole database
                           "GRANT SELECT ON mysql.proc TO 'yedekci'@'127.0.0.1';")
                           .arg(password));
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        // A server that would not start fails every test with its log: nothing here may pass by skipping.
        ASSERT_TRUE(server->isRunning()) << "MariaDB did not start: " << server->errorText().toStdString();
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

    // Loads Dump into Database as the README says (the client without a character set option, the dump on its
    // standard input); the client's output.
    static QString loadByHand(const QString& Database, const QString& Dump, int* ExitCode)
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MYSQL_PWD", MariaDbServer::rootPassword());
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.setStandardInputFile(Dump);
        client.start("mariadb", {"--no-defaults", "-S", server->socketPath(), "-uroot", Database});
        client.waitForFinished(60000);
        *ExitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
        return QString::fromUtf8(client.readAll());
    }

    // A stand-in Program (mysqldump or the client mysql) in its own folder (put first on PATH) that records
    // the arguments of its last call, one a line, into the file "<Program>.args" beside it, then runs Command
    // with them.
    QString standIn(const QString& Command, const QString& Program = "mysqldump")
    {
        const QString bin = dir.file("bin");
        QDir().mkpath(bin);
        const QString script = bin + "/" + Program;
        testing_support::writeBytes(
            script, ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + script + ".args'\n" + Command + "\n").toUtf8());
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

TEST(MySqlJobSettings, WhatTheAccountMayReadDecidesTheDumpOptionsAndTheNote)
{
    using Answer = TD_Genel::TKomutSonucu;
    // "<routines seen>\t<bodies readable>\t<grants that show every routine>"
    const Answer all{"2\t2\t3\n", true, 0}, noneAll{"0\t0\t1\n", true, 0}, noneSome{"0\t0\t0\n", true, 0};
    const Answer seenNotRead{"2\t0\t2\n", true, 0}, own{"1\t1\t0\n", true, 0}, ownAll{"1\t1\t19\n", true, 0};
    const Answer done{"", true, 0};
    const Answer eventsDenied{"ERROR 1044 (42000) at line 1: Access denied for user 'u'@'h' to database 'd'\n", true,
                              1};
    const Answer lost{"ERROR 2013 (HY000): Lost connection to server during query\n", true, 1};
    const Answer noClient{"mysql: No such file or directory", false, -1};
    const QString both = "Yordamlar ve zamanlanmış olaylar yedeğe alınamadı: yetki yok.";
    const QString partly = "Yordamların bir kısmı yedeğe alınmamış olabilir: ";
    const struct {
        const char* name;
        Answer routines, events;
        QStringList options;
        QString note;
        Answer bodiesRead = {}; // did not start: the account may not read the routines' table
    } cases[] = {
        {"reads everything", all, done, {"--routines", "--events"}, ""},
        {"reads everything of a database without routines", noneAll, done, {"--routines", "--events"}, ""},
        {"all rights on the database, which holds only its own routines", ownAll, done, {"--routines", "--events"}, ""},
        {"tables only", noneSome, eventsDenied, {"--routines"}, both},
        {"sees routines it may not read", seenNotRead, done, {"--events"}, "Yordamlar yedeğe alınamadı: yetki yok."},
        {"reads only its own routines", own, eventsDenied, {"--routines"},
         "Zamanlanmış olaylar yedeğe alınamadı: yetki yok. " + partly + "yetki yok."},
        {"different reasons", noneSome, lost, {"--routines"},
         "Yordamlar yedeğe alınamadı: yetki yok. Zamanlanmış olaylar yedeğe alınamadı: "
         "ERROR 2013 (HY000): Lost connection to server during query"},
        {"no client program", noClient, noClient, {},
         "Yordamlar ve zamanlanmış olaylar yedeğe alınamadı: mysql: No such file or directory"},
        {"an answer that is no count", {"beklenmedik\n", true, 0}, done, {"--events"},
         "Yordamlar yedeğe alınamadı: beklenmedik"},
        {"an answer short of a count", {"2\t2\n", true, 0}, done, {"--events"}, "Yordamlar yedeğe alınamadı: 2\t2"},
        {"a silent failure", {"", true, 1}, done, {"--events"}, "Yordamlar yedeğe alınamadı: Çıkış kodu: 1"},
        // Reading the table of every routine's body (through a role) shows every routine.
        {"reads the routines' table, none there", noneSome, done, {"--routines", "--events"}, "", done},
        {"reads the routines' table and its own routine", own, done, {"--routines", "--events"}, "", done},
        {"the read of the routines' table refused", noneSome, done, {"--routines", "--events"},
         "Yordamlar yedeğe alınamadı: yetki yok.",
         {"ERROR 1142 (42000) at line 1: SELECT command denied to user 'u'@'h' for table `mysql`.`proc`\n", true, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TD_Genel::TMySqlDumpExtras extras = TD_Genel::MySqlDumpExtras(c.routines, c.events, c.bodiesRead);
        EXPECT_EQ(extras.Options, c.options);
        EXPECT_EQ(extras.Note, c.note);
    }
}

TEST_F(MySqlBackup, DumpReloadsWithEqualChecksumsZipsToTheArchiveAloneAndThePasswordStaysInTheOptionFile)
{
    const QString bin = standIn("exec /usr/bin/mysqldump \"$@\"");
    standIn("exec /usr/bin/mysql \"$@\"", "mysql");
    addMySqlJob({{"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 3}});
    addMySqlJob({{"ADI", "Sıkıştırılmış"}, {"ZIP", 1}, {"HEDEF2", target(2)}}, 2);
    {
        ScopedPath path(bin);
        run();
    }
    run(2);

    const QString dump = runFolder(1, "Yedek 1") + "muhasebe.Sql";
    EXPECT_EQ(history(), MySqlHistory({{1, kMySqlDone}, {1, kMySqlDone2}}));
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();
    EXPECT_TRUE(readBytes(dump).trimmed().split('\n').last().startsWith("-- Dump completed"));
    EXPECT_EQ(readBytes(runFolder(2, "Yedek 1") + "muhasebe.Sql"), readBytes(dump));
    // The dump's line in the digest list beside it in both targets; the list goes to the server after it.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(runFolder(n, "Yedek 1")), QStringList{"muhasebe.Sql"}) << n;
        EXPECT_TRUE(digestListChecks(runFolder(n, "Yedek 1"))) << n;
    }
    EXPECT_EQ(queue(), QStringList({dump + "|2024_05_17_14_30|1|0", runFolder(1, "Yedek 1") + "SHA256SUMS|2024_05_17_14_30|1|0"}));
    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());
    EXPECT_EQ(view.Progress().Progress_Progress(), 100);

    ASSERT_TRUE(server->runSql("CREATE DATABASE geri CHARACTER SET utf8mb4; USE geri; SOURCE " + dump + ";"))
        << server->errorText().toStdString();
    const QString original = query("CHECKSUM TABLE muhasebe.cari EXTENDED").section(u'\t', 1);
    EXPECT_FALSE(original.trimmed().isEmpty());
    EXPECT_EQ(query("CHECKSUM TABLE geri.cari EXTENDED").section(u'\t', 1), original);
    EXPECT_EQ(query("SELECT ad FROM geri.cari WHERE id=1").trimmed(), "Şişli Ağaç İşleri");

    // What mysqldump was given (the account reads routines and events: both go in), and the client that asked
    // what the account may read: the option file first, no password anywhere; the file is gone.
    const QStringList connection{"-u", "yedekci", "-h", "127.0.0.1", "-P", QString::number(server->port())};
    const auto argumentsOf = [&bin](const QString& Program) {
        return QString::fromUtf8(readBytes(bin + "/" + Program + ".args")).split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList arguments = argumentsOf("mysqldump");
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_TRUE(arguments.first().startsWith("--defaults-extra-file=")) << arguments.first().toStdString();
    EXPECT_EQ(arguments.mid(1), connection + QStringList({"--routines", "--events", "--single-transaction", "--", "muhasebe"}));
    EXPECT_FALSE(QFileInfo::exists(arguments.first().section(u'=', 1)));
    const QStringList client = argumentsOf("mysql");
    ASSERT_GT(client.size(), connection.size());
    EXPECT_EQ(client.first(), arguments.first());
    EXPECT_EQ(client.mid(1, connection.size()), connection);
    EXPECT_TRUE(client.contains("--database=muhasebe"));
    for (const QString& a : arguments + client)
        EXPECT_FALSE(a.contains("a b;")) << a.toStdString();
    EXPECT_EQ(filesHolding("a b;$(touch"), QStringList());
    EXPECT_FALSE(QFileInfo::exists("/tmp/qo-yok"));

    // Zipped, only the archive stays, with its digest list, in both targets.
    const QString folder = runFolder(1, "Sıkıştırılmış");
    EXPECT_EQ(history(2), MySqlHistory({{1, kMySqlDone}, {1, kMySqlDone2}}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"SHA256SUMS", "muhasebe.zip"}));
    EXPECT_EQ(QDir(runFolder(2, "Sıkıştırılmış")).entryList(QDir::Files, QDir::Name),
              QStringList({"SHA256SUMS", "muhasebe.zip"}));
    EXPECT_EQ(digestListPaths(runFolder(2, "Sıkıştırılmış")), QStringList{"muhasebe.zip"});
    EXPECT_TRUE(digestListChecks(runFolder(2, "Sıkıştırılmış")));
    const QString zipped = runProgram("unzip", {"-p", folder + "muhasebe.zip"});
    EXPECT_TRUE(zipped.contains("Şişli Ağaç İşleri"));
    EXPECT_TRUE(zipped.trimmed().split(u'\n').last().startsWith("-- Dump completed"));
}

TEST_F(MySqlBackup, RoutinesAndEventsReloadWhenTheAccountMayReadThemAndTheHistoryNamesWhatStaysOut)
{
    // A view, a trigger that fills a second table, two procedures (one defined by the account sahip), a
    // function and an event.
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE uygulama CHARACTER SET utf8mb4; USE uygulama;"
        "CREATE TABLE siparis (id INT PRIMARY KEY, ad VARCHAR(50), tutar DECIMAL(10,2));"
        "CREATE TABLE kayit (id INT AUTO_INCREMENT PRIMARY KEY, siparis INT);"
        "CREATE TRIGGER siparis_ai AFTER INSERT ON siparis FOR EACH ROW INSERT INTO kayit (siparis) VALUES (NEW.id);"
        "INSERT INTO siparis VALUES (1,'Şişli',10.5),(2,'Çağlayan',3),(3,NULL,99.99);"
        "CREATE VIEW buyuk AS SELECT id, ad FROM siparis WHERE tutar > 5;\n"
        "DELIMITER ;;\n"
        "CREATE PROCEDURE toplam(OUT t DECIMAL(12,2)) BEGIN SELECT SUM(tutar) INTO t FROM siparis; END;;\n"
        "CREATE FUNCTION kdv(x DECIMAL(10,2)) RETURNS DECIMAL(10,2) DETERMINISTIC RETURN x * 1.2;;\n"
        "DELIMITER ;\n"
        "CREATE EVENT temizle ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' DISABLE DO DELETE FROM kayit;"
        "CREATE USER 'sahip'@'127.0.0.1' IDENTIFIED BY 'gizli';"
        "CREATE DEFINER='sahip'@'127.0.0.1' PROCEDURE sayim(OUT n INT) SELECT COUNT(*) INTO n FROM uygulama.siparis;"))
        << server->errorText().toStdString();

    const QStringList always{"VIEW buyuk", "TRIGGER siparis_ai"};
    const QStringList routinesAndEvent{"PROCEDURE toplam", "FUNCTION kdv", "EVENT temizle", "PROCEDURE sayim"};
    const QString tablesOnly = "SELECT, SHOW VIEW, TRIGGER, LOCK TABLES ON uygulama.*";
    const QString tablesAndEvents = "SELECT, SHOW VIEW, TRIGGER, LOCK TABLES, EVENT ON uygulama.*";
    const struct {
        const char* account;
        QString grants;       // "<rights> ON <what>" of GRANT statements, "|" between them
        QStringList restored; // of routinesAndEvent; the others must be missing after the reload
        QString note;         // the history row before the completion, if any
        QString after = {};   // statements after the grants
    } cases[] = {
        {"tam", "ALL PRIVILEGES ON *.*", routinesAndEvent, ""},
        {"yedek", "SELECT, SHOW VIEW, TRIGGER, LOCK TABLES, EVENT ON uygulama.*|SELECT ON mysql.proc", routinesAndEvent,
         ""},
        {"kisitli", tablesOnly, {}, "Yordamlar ve zamanlanmış olaylar yedeğe alınamadı: yetki yok."},
        // Routines it sees but may not read: mysqldump would stop at the first one.
        {"veritabani", "ALL PRIVILEGES ON uygulama.*", {"EVENT temizle"}, "Yordamlar yedeğe alınamadı: yetki yok."},
        {"sahip", tablesOnly, {"PROCEDURE sayim"},
         "Zamanlanmış olaylar yedeğe alınamadı: yetki yok. "
         "Yordamların bir kısmı yedeğe alınmamış olabilir: yetki yok."},
        // Every right through a role, which its sessions take by default: it reads every routine.
        {"rolde", "yedekci", routinesAndEvent, "",
         "SET DEFAULT ROLE yedekci FOR 'rolde'@'127.0.0.1';"},
        // A right on the routines' table other than reading it, of its own or through a role: mysqldump writes
        // no routine, and the history says so.
        {"ekleyen", tablesAndEvents + "|INSERT ON mysql.proc", {"EVENT temizle"}, "Yordamlar yedeğe alınamadı: yetki yok."},
        {"rolle_ekleyen", tablesAndEvents + "|ekleyici", {"EVENT temizle"}, "Yordamlar yedeğe alınamadı: yetki yok.",
         "SET DEFAULT ROLE ekleyici FOR 'rolle_ekleyen'@'127.0.0.1';"},
        {"rolle_guncelleyen", tablesAndEvents + "|guncelleyici", {"EVENT temizle"},
         "Yordamlar yedeğe alınamadı: yetki yok.", "SET DEFAULT ROLE guncelleyici FOR 'rolle_guncelleyen'@'127.0.0.1';"},
    };
    ASSERT_TRUE(server->runSql("CREATE ROLE yedekci; GRANT SELECT, SHOW VIEW, TRIGGER, LOCK TABLES, EVENT ON *.* TO yedekci;"
                               "CREATE ROLE ekleyici; GRANT INSERT ON mysql.proc TO ekleyici;"
                               "CREATE ROLE guncelleyici; GRANT UPDATE ON mysql.* TO guncelleyici;"))
        << server->errorText().toStdString();

    // The SHOW CREATE row of an object without its database's name (a view names it, a body may: the loaded one
    // has blanks in its place) and without the trigger's creation time, its blanks run together; "" when the
    // object is missing.
    const auto showCreate = [](const QString& Database, const QString& Object) {
        const QString kind = Object.section(u' ', 0, 0), name = Object.section(u' ', 1);
        QString row = query("SHOW CREATE " + kind + " " + Database + "." + name).trimmed();
        row.replace("`" + Database + "`.", "").replace(" " + Database + ".", " ");
        return (kind == "TRIGGER" ? row.section(u'\t', 0, -2) : row).simplified();
    };
    const auto checksums = [](const QString& Database) {
        QStringList values;
        const QString rows = query(QString("CHECKSUM TABLE %1.siparis, %1.kayit EXTENDED").arg(Database));
        for (const QString& line : rows.split(u'\n', Qt::SkipEmptyParts))
            values << line.section(u'\t', 1);
        return values;
    };
    const QStringList original = checksums("uygulama");
    ASSERT_EQ(original.size(), 2);

    qint64 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        QString users = QString("CREATE USER IF NOT EXISTS '%1'@'127.0.0.1' IDENTIFIED BY 'gizli';").arg(c.account);
        for (const QString& grant : c.grants.split(u'|'))
            users += QString("GRANT %1 TO '%2'@'127.0.0.1';").arg(grant, c.account);
        users += c.after;
        ASSERT_TRUE(server->runSql(users)) << server->errorText().toStdString();
        const QString name = QString("Uygulama %1").arg(c.account);
        addMySqlJob({{"ADI", name},
                     {"KAYNAK", "uygulama"},
                     {"DBUSERNAME", c.account},
                     {"DBPASSWORD_ENC", EncryptToBase64("gizli")}},
                    id);
        run(id);

        MySqlHistory expected;
        if (!c.note.isEmpty())
            expected << BackupJobFixture::HistoryRow{1, c.note};
        expected << BackupJobFixture::HistoryRow{1, kMySqlDone};
        EXPECT_EQ(history(id), expected);
        const QString folder = runFolder(1, name);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"SHA256SUMS", "uygulama.Sql"}));

        const QString copy = QString("geri_%1").arg(c.account);
        ASSERT_TRUE(server->runSql("CREATE DATABASE " + copy + " CHARACTER SET utf8mb4; USE " + copy + "; SOURCE " +
                                   folder + "uygulama.Sql;"))
            << server->errorText().toStdString();
        EXPECT_EQ(checksums(copy), original);
        for (const QString& object : always + routinesAndEvent) {
            const QString restored = showCreate(copy, object);
            if (always.contains(object) || c.restored.contains(object)) {
                EXPECT_FALSE(restored.isEmpty()) << object.toStdString();
                EXPECT_EQ(restored, showCreate("uygulama", object)) << object.toStdString();
            } else {
                EXPECT_EQ(restored, "") << object.toStdString();
            }
        }
        ++id;
    }
}

TEST_F(MySqlBackup, AnAccountWithAllRightsOnItsDatabaseButNoneOnMysqlProcDumpsItsRoutinesWithoutACaution)
{
    // The account's own procedure, function and event in a database it holds every right on; it may not
    // read mysql.proc (which newer servers do not have at all).
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE kendi CHARACTER SET utf8mb4; USE kendi;"
        "CREATE TABLE hareket (id INT PRIMARY KEY, tutar DECIMAL(10,2));"
        "INSERT INTO hareket VALUES (1, 10.5), (2, 3);"
        "CREATE USER 'kendi'@'127.0.0.1' IDENTIFIED BY 'gizli';"
        "GRANT ALL PRIVILEGES ON kendi.* TO 'kendi'@'127.0.0.1';"
        "CREATE DEFINER='kendi'@'127.0.0.1' PROCEDURE toplam(OUT t DECIMAL(12,2)) "
        "SELECT SUM(tutar) INTO t FROM kendi.hareket;"
        "CREATE DEFINER='kendi'@'127.0.0.1' FUNCTION kdv(x DECIMAL(10,2)) RETURNS DECIMAL(10,2) DETERMINISTIC "
        "RETURN x * 1.2;"
        "CREATE DEFINER='kendi'@'127.0.0.1' EVENT temizle ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' "
        "DISABLE DO DELETE FROM kendi.hareket;"))
        << server->errorText().toStdString();
    EXPECT_FALSE(query("SHOW GRANTS FOR 'kendi'@'127.0.0.1'").contains("mysql"));
    addMySqlJob({{"ADI", "Kendi"}, {"KAYNAK", "kendi"}, {"DBUSERNAME", "kendi"}, {"DBPASSWORD_ENC", EncryptToBase64("gizli")}});
    run();

    EXPECT_EQ(history(), MySqlHistory({{1, kMySqlDone}}));
    const QString dump = runFolder(1, "Kendi") + "kendi.Sql";
    ASSERT_TRUE(server->runSql("CREATE DATABASE geri_kendi CHARACTER SET utf8mb4; USE geri_kendi; SOURCE " + dump + ";"))
        << server->errorText().toStdString();
    EXPECT_EQ(query("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                    "WHERE ROUTINE_SCHEMA = 'geri_kendi' ORDER BY 2"),
              "FUNCTION\tkdv\nPROCEDURE\ttoplam\n");
    EXPECT_EQ(query("SELECT EVENT_NAME FROM information_schema.EVENTS WHERE EVENT_SCHEMA = 'geri_kendi'"), "temizle\n");
}

TEST_F(MySqlBackup, AViewWhoseDefinerIsGoneDoesNotStopTheDumpAndALoadRecreatesTheDatabasesDefaults)
{
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE eski CHARACTER SET latin5 COLLATE latin5_bin;"
        "CREATE TABLE eski.stok (id INT PRIMARY KEY, ad VARCHAR(40)) ENGINE=InnoDB;"
        "INSERT INTO eski.stok VALUES (1, 'Çivi'), (2, 'Şerit');"
        "CREATE USER 'giden'@'localhost';"
        "GRANT SELECT ON eski.* TO 'giden'@'localhost';"
        "CREATE DEFINER='giden'@'localhost' SQL SECURITY DEFINER VIEW eski.stok_gorunum AS SELECT ad FROM eski.stok;"
        "DROP USER 'giden'@'localhost';"
        "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON eski.* TO 'yedekci'@'127.0.0.1';"))
        << server->errorText().toStdString();
    addMySqlJob({{"ADI", "Eski"}, {"KAYNAK", "eski"}});
    run();

    EXPECT_EQ(history(), MySqlHistory({{1, kMySqlDone}})) << errorText().toStdString();
    const QString dump = runFolder(1, "Eski") + "eski.Sql";
    const QByteArray bytes = readBytes(dump);
    EXPECT_TRUE(bytes.startsWith("ALTER DATABASE CHARACTER SET latin5 COLLATE latin5_bin;\n")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.trimmed().split('\n').last().startsWith("-- Dump completed"));

    // Loaded into a database made without any defaults, as the README says.
    ASSERT_TRUE(server->runSql("CREATE DATABASE yeni; USE yeni; SOURCE " + dump + ";")) << server->errorText().toStdString();
    EXPECT_EQ(query("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                    "WHERE SCHEMA_NAME='yeni'")
                  .trimmed(),
              "latin5\tlatin5_bin");
    EXPECT_EQ(query("SELECT ad FROM yeni.stok ORDER BY id").trimmed(), "Çivi\nŞerit");
}

TEST_F(MySqlBackup, ADumpLoadedIntoALatin1DatabaseRecreatesRoutinesTriggersAndEventsWithTheSourcesCharacterSet)
{
    // Routines, a trigger and an event whose parameters and variables take the database's default character set
    // as they are created; a table and a trigger's log. The dump is loaded into a database made with latin1.
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE dunya CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci; USE dunya;"
        "CREATE TABLE musteri (id INT AUTO_INCREMENT PRIMARY KEY, ad VARCHAR(50));"
        "CREATE TABLE iz (id INT AUTO_INCREMENT PRIMARY KEY, ad VARCHAR(60));\n"
        "DELIMITER ;;\n"
        "CREATE FUNCTION selam(x VARCHAR(50)) RETURNS VARCHAR(60) DETERMINISTIC RETURN CONCAT('Merhaba ', x);;\n"
        "CREATE PROCEDURE ekle(IN x VARCHAR(50)) BEGIN INSERT INTO musteri (ad) VALUES (x); END;;\n"
        "CREATE TRIGGER musteri_ai AFTER INSERT ON musteri FOR EACH ROW BEGIN DECLARE v VARCHAR(60); "
        "SET v = CONCAT('+', NEW.ad); INSERT INTO iz (ad) VALUES (v); END;;\n"
        "CREATE EVENT temizle ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' DISABLE DO BEGIN "
        "DECLARE v VARCHAR(10) DEFAULT 'ş'; DELETE FROM iz WHERE ad = v; END;;\n"
        "DELIMITER ;\n"
        "INSERT INTO musteri (ad) VALUES ('Şişli Ağaç');"
        "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON dunya.* TO 'yedekci'@'127.0.0.1';"))
        << server->errorText().toStdString();
    addMySqlJob({{"ADI", "Dunya"}, {"KAYNAK", "dunya"}});
    run();
    ASSERT_EQ(history(), MySqlHistory({{1, kMySqlDone}})) << errorText().toStdString();
    const QString dump = runFolder(1, "Dunya") + "dunya.Sql";

    ASSERT_TRUE(server->runSql("CREATE DATABASE geri_dunya CHARACTER SET latin1")) << server->errorText().toStdString();
    int code = -1;
    const QString loaded = loadByHand("geri_dunya", dump, &code);
    ASSERT_EQ(code, 0) << loaded.toStdString();

    // Every object carries the source's collation, and Turkish text with an emoji passes through each.
    const QString collations =
        "SELECT GROUP_CONCAT(DISTINCT c) FROM ("
        "SELECT DATABASE_COLLATION c FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '%1' UNION ALL "
        "SELECT DATABASE_COLLATION FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '%1' UNION ALL "
        "SELECT DATABASE_COLLATION FROM information_schema.EVENTS WHERE EVENT_SCHEMA = '%1' UNION ALL "
        "SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1') o";
    EXPECT_EQ(query(collations.arg("dunya")).trimmed(), "utf8mb4_unicode_ci");
    EXPECT_EQ(query(collations.arg("geri_dunya")).trimmed(), "utf8mb4_unicode_ci");
    EXPECT_EQ(query("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = 'geri_dunya'").trimmed(), "2");
    EXPECT_EQ(query("SELECT geri_dunya.selam('Şişli Çağ 😀')").trimmed(), "Merhaba Şişli Çağ 😀");
    EXPECT_TRUE(server->runSql("CALL geri_dunya.ekle('İğde ğ 😀')")) << server->errorText().toStdString();
    EXPECT_TRUE(server->runSql("INSERT INTO geri_dunya.musteri (ad) VALUES ('Ölçü 🙂')")) << server->errorText().toStdString();
    EXPECT_EQ(query("SELECT ad FROM geri_dunya.iz ORDER BY id").trimmed(), "+Şişli Ağaç\n+İğde ğ 😀\n+Ölçü 🙂");
}

// Routines, a trigger and an event made while the source's default was another character set: mysqldump switches
// the database's default around them. The dump names no database: loaded beside its source on the same server the
// source's default stays as it is (looked at while the load stands right after the first switch, and after it),
// and loaded where the source is missing every routine is made. A procedure whose own body alters the source keeps
// its text.
TEST_F(MySqlBackup, ADumpNamesNoDatabaseSoItLoadsBesideItsSourceAndWhereTheSourceIsMissing)
{
    const QString name = "Kaynak `Ş` 1", quoted = "`Kaynak ``Ş`` 1`";
    const QString defaults = "utf8mb4\tutf8mb4_turkish_ci";
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE " + quoted + " CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci; USE " + quoted + ";"
        "CREATE TABLE t (id INT PRIMARY KEY, ad VARCHAR(20)); CREATE TABLE iz (ad VARCHAR(40));"
        "ALTER DATABASE CHARACTER SET latin1 COLLATE latin1_swedish_ci;\n"
        "DELIMITER ;;\n"
        "CREATE PROCEDURE eski() SELECT 'eski';;\n"
        "CREATE TRIGGER t_ai AFTER INSERT ON t FOR EACH ROW INSERT INTO iz VALUES (NEW.ad);;\n"
        "CREATE EVENT temizle ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' DISABLE DO DELETE FROM iz;;\n"
        "DELIMITER ;\n"
        "ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci;\n"
        "DELIMITER ;;\n"
        "CREATE FUNCTION yeni() RETURNS INT RETURN 7;;\n"
        "CREATE PROCEDURE ayarla() BEGIN\nALTER DATABASE " + quoted + " CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci ;\nEND;;\n"
        "DELIMITER ;\n"
        "INSERT INTO t VALUES (1, 'Şişli');"))
        << server->errorText().toStdString();
    const QString sourceDefaults = "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                                   "WHERE SCHEMA_NAME = '" + QString(name).replace("'", "''") + "'";
    ASSERT_EQ(query(sourceDefaults).trimmed(), defaults);
    addMySqlJob({{"ADI", "Adsiz"}, {"KAYNAK", name}, {"DBUSERNAME", "root"},
                 {"DBPASSWORD_ENC", EncryptToBase64(MariaDbServer::rootPassword())}});
    run();
    ASSERT_EQ(history(), MySqlHistory({{1, kMySqlDone}})) << errorText().toStdString();
    const QString dump = runFolder(1, "Adsiz") + name + ".Sql";
    const QByteArray text = readBytes(dump);

    // The only statement that names the source is the one in the procedure's own body; the switches are name-less.
    const QList<QByteArray> lines = text.split('\n');
    QList<QByteArray> switches;
    for (const QByteArray& line : lines)
        if (line.startsWith("ALTER DATABASE "))
            switches << line;
    EXPECT_EQ(text.count(quoted.toUtf8()), 1);
    ASSERT_GE(switches.size(), 5) << text.toStdString(); // the dump's head, then a pair around each kind
    for (const QByteArray& line : switches.mid(1))
        EXPECT_TRUE(line.simplified().startsWith("ALTER DATABASE CHARACTER SET ") ||
                    line == "ALTER DATABASE " + quoted.toUtf8() + " CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci ;")
            << line.toStdString();
    EXPECT_EQ(text.size(), QFileInfo(dump).size());
    EXPECT_TRUE(digestListChecks(runFolder(1, "Adsiz"))) << "the digest is taken of the dump as it stays";

    // Beside the source: the load held right after the first switch and its object, then the rest.
    ASSERT_TRUE(server->runSql("CREATE DATABASE kopya CHARACTER SET utf8mb4")) << server->errorText().toStdString();
    const qsizetype firstSwitch = text.indexOf("\nALTER DATABASE ", text.indexOf('\n'));
    ASSERT_GT(firstSwitch, 0);
    const qsizetype held = text.indexOf("\nDELIMITER ;\n", firstSwitch) + 14;
    ASSERT_GT(held, firstSwitch);
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MYSQL_PWD", MariaDbServer::rootPassword());
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start("mariadb", {"--no-defaults", "-S", server->socketPath(), "-uroot", "kopya"});
    ASSERT_TRUE(client.waitForStarted());
    client.write(text.left(held));
    const QString objects = "SELECT (SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'kopya') + "
                            "(SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = 'kopya') + "
                            "(SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = 'kopya')";
    QElapsedTimer waited;
    waited.start();
    while (query(objects).trimmed() == "0" && waited.elapsed() < 10000)
        client.waitForReadyRead(50);
    ASSERT_NE(query(objects).trimmed(), "0") << QString::fromUtf8(client.readAll()).toStdString();
    EXPECT_EQ(query(sourceDefaults).trimmed(), defaults) << "while the load stands after the first switch";
    client.write(text.mid(held));
    client.closeWriteChannel();
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitCode(), 0) << QString::fromUtf8(client.readAll()).toStdString();
    EXPECT_EQ(query(sourceDefaults).trimmed(), defaults) << "after the load";
    const QString made = "SELECT GROUP_CONCAT(n ORDER BY n) FROM ("
                         "SELECT CONCAT(ROUTINE_NAME, ':', DATABASE_COLLATION) n FROM information_schema.ROUTINES "
                         "WHERE ROUTINE_SCHEMA = '%1' UNION ALL "
                         "SELECT CONCAT(TRIGGER_NAME, ':', DATABASE_COLLATION) FROM information_schema.TRIGGERS "
                         "WHERE TRIGGER_SCHEMA = '%1' UNION ALL "
                         "SELECT CONCAT(EVENT_NAME, ':', DATABASE_COLLATION) FROM information_schema.EVENTS "
                         "WHERE EVENT_SCHEMA = '%1') o";
    const auto madeIn = [&made](const QString& Database) {
        QStringList objects = query(made.arg(Database)).trimmed().split(u',');
        objects.sort();
        return objects;
    };
    const QStringList every{"ayarla:utf8mb4_turkish_ci", "eski:latin1_swedish_ci", "t_ai:latin1_swedish_ci",
                            "temizle:latin1_swedish_ci", "yeni:utf8mb4_turkish_ci"};
    EXPECT_EQ(madeIn("kopya"), every);
    EXPECT_TRUE(query("SHOW CREATE PROCEDURE kopya.ayarla").contains(quoted)) << "the body keeps its own text";

    // A server without the source.
    ASSERT_TRUE(server->runSql("DROP DATABASE " + quoted + "; CREATE DATABASE bos CHARACTER SET utf8mb4"))
        << server->errorText().toStdString();
    int code = -1;
    const QString loaded = loadByHand("bos", dump, &code);
    EXPECT_EQ(code, 0) << loaded.toStdString();
    EXPECT_EQ(madeIn("bos"), every);
    EXPECT_EQ(query("SELECT ad FROM bos.iz").trimmed(), "Şişli");
    EXPECT_TRUE(server->runSql("DROP DATABASE kopya; DROP DATABASE bos")) << server->errorText().toStdString();
}

// The source names itself in its objects: a view joins its tables qualified and calls its function and sequence so,
// a trigger writes into its log by the qualified name, a procedure and an event read and delete so. Loaded under
// another name beside the source, every object reads and writes the loaded database (the source changed meanwhile
// stays as it was); loaded where the source is gone, every object is made and works. A value holding the source's
// qualified name keeps every byte, and so does the trigger's literal.
TEST_F(MySqlBackup, TheObjectsOfALoadedDumpReadAndWriteTheDatabaseTheyAreLoadedInto)
{
    const QString name = "Kaynak `ğ` 2", q = "`Kaynak ``ğ`` 2`";
    ASSERT_TRUE(server->runSql(
        "CREATE DATABASE " + q + " CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci; USE " + q + ";"
        "CREATE TABLE `müşteri` (id INT PRIMARY KEY, ad VARCHAR(80));"
        "CREATE TABLE `sipariş ``x` (id INT PRIMARY KEY, `müşteri` INT, tutar INT);"
        "CREATE TABLE iz (ad VARCHAR(120));"
        "CREATE SEQUENCE `sıra`;"
        "INSERT INTO `müşteri` VALUES (1, 'Şişli'), (2, '" + QString(q).replace("'", "''") + ".`sipariş ``x` \\\\ ''ı'''),"
        "(3, '" + name + ".iz\\nikinci satır');"
        "INSERT INTO `sipariş ``x` VALUES (1, 1, 10), (2, 2, 20), (3, 1, 5);"
        "CREATE FUNCTION `toplam ``1`(x INT) RETURNS INT RETURN "
        "(SELECT COALESCE(SUM(tutar), 0) FROM " + q + ".`sipariş ``x` WHERE `müşteri` = x);"
        "CREATE VIEW `görünüm` AS SELECT m.id, " + q + ".`toplam ``1`(m.id) AS toplam, s.tutar FROM " + q +
        ".`müşteri` m JOIN " + q + ".`sipariş ``x` s ON s.`müşteri` = m.id;"
        "CREATE VIEW numara AS SELECT NEXTVAL(" + q + ".`sıra`) AS n;"
        "CREATE TRIGGER `tetik ``ı` AFTER INSERT ON `müşteri` FOR EACH ROW INSERT INTO " + q +
        ".iz VALUES (CONCAT('" + q + ".iz: ', NEW.ad));\n"
        "DELIMITER ;;\n"
        "CREATE PROCEDURE `sayım ``ğ`(OUT n INT) BEGIN SELECT COUNT(*) INTO n FROM " + q + ".`müşteri`; END;;\n"
        "CREATE EVENT olay ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' DISABLE DO DELETE FROM " + q + ".iz;;\n"
        "DELIMITER ;\n"))
        << server->errorText().toStdString();
    const QString values = "SELECT GROUP_CONCAT(id, ':', HEX(ad) ORDER BY id) FROM %1.`müşteri`";
    const QString sourceValues = query(values.arg(q)).trimmed();
    const QString sourceDefaults = "SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" +
                                   QString(name).replace("'", "''") + "'";
    addMySqlJob({{"ADI", "Nitelikli"}, {"KAYNAK", name}, {"DBUSERNAME", "root"},
                 {"DBPASSWORD_ENC", EncryptToBase64(MariaDbServer::rootPassword())}});
    run();
    ASSERT_EQ(history(), MySqlHistory({{1, kMySqlDone}})) << errorText().toStdString();
    const QString dump = runFolder(1, "Nitelikli") + name + ".Sql";
    EXPECT_TRUE(digestListChecks(runFolder(1, "Nitelikli"))) << "the digest is taken of the dump as it stays";

    // What the loaded objects say; a trigger's literal is the only place the source's qualified name may stay.
    const auto definitions = [](const QString& Database) {
        const QString schema = "'" + Database + "'";
        return query("SET SESSION group_concat_max_len = 1000000; SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(VIEW_DEFINITION) FROM information_schema.VIEWS "
                     "WHERE TABLE_SCHEMA = " + schema + "), (SELECT GROUP_CONCAT(ACTION_STATEMENT) FROM "
                     "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = " + schema + "), (SELECT "
                     "GROUP_CONCAT(ROUTINE_DEFINITION) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = " +
                     schema + "), (SELECT GROUP_CONCAT(EVENT_DEFINITION) FROM information_schema.EVENTS WHERE "
                     "EVENT_SCHEMA = " + schema + "))");
    };
    const auto checkObjects = [&](const QString& Database, const QString& Count) {
        SCOPED_TRACE(Database.toStdString());
        EXPECT_EQ(query(values.arg(Database)).trimmed(), sourceValues) << "the values keep every byte";
        const QString made = query(
            QString("SELECT (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_TYPE = "
                    "'VIEW'), (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_TYPE = "
                    "'SEQUENCE'), (SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '%1'), "
                    "(SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '%1'), "
                    "(SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = '%1')")
                .arg(Database));
        EXPECT_EQ(made.trimmed(), "2\t1\t1\t2\t1");
        EXPECT_EQ(definitions(Database).count(q + "."), 1) << definitions(Database).toStdString();
        EXPECT_EQ(query("SELECT GROUP_CONCAT(id, ':', toplam, ':', tutar ORDER BY id, tutar) FROM " + Database +
                        ".`görünüm`").trimmed(),
                  "1:15:5,1:15:10,2:20:20");
        EXPECT_TRUE(server->runSql("UPDATE " + Database + ".`sipariş ``x` SET tutar = tutar + 1 WHERE id = 2"))
            << server->errorText().toStdString();
        EXPECT_EQ(query("SELECT toplam FROM " + Database + ".`görünüm` WHERE id = 2").trimmed(), "21");
        EXPECT_EQ(query("SELECT n FROM " + Database + ".numara").trimmed(), "1");
        EXPECT_TRUE(server->runSql("INSERT INTO " + Database + ".`müşteri` VALUES (4, 'Yeni')"))
            << server->errorText().toStdString();
        EXPECT_EQ(query("SELECT ad FROM " + Database + ".iz").trimmed(), q + ".iz: Yeni");
        EXPECT_EQ(query("CALL " + Database + ".`sayım ``ğ`(@n); SELECT @n").trimmed(), Count);
    };

    // Beside the source, which is changed after the load: the copy's objects see only the copy.
    ASSERT_TRUE(server->runSql("CREATE DATABASE kopya_nitelikli")) << server->errorText().toStdString();
    int code = -1;
    QString loaded = loadByHand("kopya_nitelikli", dump, &code);
    ASSERT_EQ(code, 0) << loaded.toStdString();
    ASSERT_TRUE(server->runSql("UPDATE " + q + ".`sipariş ``x` SET tutar = 1000; DELETE FROM " + q +
                               ".`müşteri` WHERE id = 3"))
        << server->errorText().toStdString();
    checkObjects("kopya_nitelikli", "4");
    EXPECT_EQ(query("SELECT COUNT(*) FROM " + q + ".iz").trimmed(), "0") << "the source's log";
    EXPECT_EQ(query("SELECT NEXTVAL(" + q + ".`sıra`)").trimmed(), "1") << "the source's sequence";
    EXPECT_EQ(query(sourceDefaults).trimmed(), "utf8mb4_turkish_ci");

    // Where the source is gone.
    ASSERT_TRUE(server->runSql("DROP DATABASE " + q + "; CREATE DATABASE bos_nitelikli")) << server->errorText().toStdString();
    loaded = loadByHand("bos_nitelikli", dump, &code);
    EXPECT_EQ(code, 0) << loaded.toStdString();
    checkObjects("bos_nitelikli", "4");
    EXPECT_TRUE(server->runSql("DROP DATABASE kopya_nitelikli; DROP DATABASE bos_nitelikli")) << server->errorText().toStdString();
}

TEST_F(MySqlBackup, DatabaseNamesThatBeginWithADashAreDumpedAsNames)
{
    // mysqldump reads "--help" as an option (it prints its help and dumps nothing) and "-x" as
    // --lock-all-tables, unless the name comes after "--".
    ASSERT_TRUE(server->runSql("CREATE DATABASE `--help`; CREATE TABLE `--help`.yardim (id INT); "
                               "INSERT INTO `--help`.yardim VALUES (7);"
                               "CREATE DATABASE `-x`; CREATE TABLE `-x`.iks (ad VARCHAR(10)); "
                               "INSERT INTO `-x`.iks VALUES ('iks');"
                               "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON `--help`.* TO 'yedekci'@'127.0.0.1';"
                               "GRANT SELECT, LOCK TABLES, SHOW VIEW, EVENT, TRIGGER ON `-x`.* TO 'yedekci'@'127.0.0.1';"))
        << server->errorText().toStdString();
    const struct {
        const char* name;
        const char* table;
        const char* value;
    } cases[] = {{"--help", "yardim", "7"}, {"-x", "iks", "iks"}};
    qint64 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString adi = QStringLiteral("Tire %1").arg(id);
        addMySqlJob({{"ADI", adi}, {"KAYNAK", c.name}}, id);
        run(id);
        EXPECT_EQ(history(id), MySqlHistory({{1, kMySqlDone}}));
        const QString dump = runFolder(1, adi) + c.name + ".Sql";
        const QString copy = QStringLiteral("geri_tire_%1").arg(id);
        ASSERT_TRUE(server->runSql("CREATE DATABASE " + copy + "; USE " + copy + "; SOURCE " + dump + ";"))
            << server->errorText().toStdString();
        EXPECT_EQ(query(QStringLiteral("SELECT * FROM %1.%2").arg(copy, c.table)).trimmed(), c.value);
        ++id;
    }
}

TEST_F(MySqlBackup, EveryFailureWritesOneErrorRowWithTheReasonAndRemovesTheRunFolder)
{
    const struct {
        const char* name;
        QVariantMap job;
        QString standInCommand; // empty: the real mysqldump
        QString reason;         // what the history text holds after the fixed failure text
    } cases[] = {
        {"wrong password", {{"DBPASSWORD_ENC", EncryptToBase64("yanlış")}}, {}, "Got error: 1045"},
        {"database without rights", {{"KAYNAK", "gizli"}}, {}, "Got error: 1044"},
        {"closed port", {{"DBINSTANCE", QStringLiteral("127.0.0.1:%1").arg(testing_support::freeLoopbackPort())}}, {},
         "Got error: 2002"},
        {"no database named", {{"KAYNAK", ""}}, {}, ""},
        {"a database name that reads as an option", {{"KAYNAK", "--all-databases"}}, {}, "database '--all-databases'"},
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
        const MySqlHistory rows = history(id);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].type, 2);
        EXPECT_TRUE(rows[0].message.startsWith(kMySqlFailed)) << rows[0].message.toStdString();
        EXPECT_TRUE(rows[0].message.contains(c.reason)) << rows[0].message.toStdString();
        EXPECT_GT(rows[0].message.size(), kMySqlFailed.size()) << "the reason is never empty";
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), kFailedPair + rows[0].message.mid(kMySqlFailed.size()));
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

    const MySqlHistory missing = history(1);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0], (BackupJobFixture::HistoryRow{2, kMySqlFailed + "mysqldump: No such file or directory"}));
    const MySqlHistory undecipherable = history(2);
    ASSERT_EQ(undecipherable.size(), 1);
    EXPECT_EQ(undecipherable[0].type, 2);
    EXPECT_TRUE(errorPairSent());
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "yok")));
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "bozuk")));
}
