// The database backup jobs against the database tools run by hand, in the same run and on the same data:
// a Firebird job's full backup (the backup service of the embedded engine, through Yedekle with its history
// rows and second target off) against `gbak -b -se service_mgr`, and a MySQL job against plain mysqldump
// (with an option file, as the job hands the password over). The engine's waits are off. Prints every run,
// the best of each side and their ratio. The target: each job within 10 % of its tool. Then the digest the job
// takes of its .fbk (included in its time) alone against sha256sum over the same file, and the pass that takes the
// database's name out of the MySQL job's dump (included in its time) alone against cp of the same file.
//
// Usage: bench_database_backup [rows (default 300000)] [runs per side (default 3)]
// Each row is about 200 bytes. Everything is made in temporary folders and removed at the end; MariaDB runs
// as the tests' private server. Needs the packages of the tests (mariadb-server, firebird3.0-utils).

#include "D_Genel.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DigestList.h"
#include "BenchTiming.h"
#include "FirebirdFixture.h"
#include "LocalDatabaseFixture.h"
#include "MariaDbServer.h"
#include "MySqlDumpNames.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using bench::fail;
using bench::timed;

void runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(" failed (exit %1, status %2): ").arg(p.exitCode()).arg(int(p.exitStatus())) +
             QString::fromLocal8Bit(p.readAll()) + p.errorString());
}

// Runs the sides in turns and prints each run, the best of each and the ratio.
void compare(const char* name, const std::function<double(int)>& job, const std::function<double(int)>& tool, int runs)
{
    double bestJob = 1e300, bestTool = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double t = tool(i), j = job(i);
        std::printf("%s run %d: tool %.3f s, job %.3f s\n", name, i + 1, t, j);
        bestTool = std::min(bestTool, t);
        bestJob = std::min(bestJob, j);
    }
    std::printf("%s best: tool %.3f s, job %.3f s, job/tool %.3f\n", name, bestTool, bestJob, bestJob / bestTool);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 300000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

    testing_support::TempDir dir;
    const QString local = testing_support::updatedCopy(dir);
    const QString fdb = dir.file(QStringLiteral("kaynak/ERP.FDB"));
    QDir().mkpath(QFileInfo(fdb).path());
    testing_support::createFirebirdDatabase(
        fdb, {QStringLiteral("CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(100), "
                             "ADRES VARCHAR(100), TUTAR NUMERIC(15,2))")});
    int isqlCode = -1;
    const QString isqlOutput = testing_support::runIsql(
        fdb,
        QStringLiteral("SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (:I < %1) DO BEGIN "
                       "INSERT INTO CARI VALUES (:I, 'Şirket ' || :I || ' Ağaç İşleri Ticaret Ltd.', "
                       "'Çarşı Mahallesi ' || :I || ' Sokak No 1 İstanbul', :I * 1.25); I = I + 1; END END^\n"
                       "COMMIT^\n")
            .arg(rows),
        &isqlCode);
    if (isqlCode != 0)
        fail(isqlOutput);
    std::printf("Firebird: %d rows, database %.1f MB\n", rows, QFileInfo(fdb).size() / 1048576.0);

    testing_support::MariaDbServer server;
    if (!server.isRunning())
        fail(QStringLiteral("MariaDB did not start: ") + server.errorText());
    if (!server.runSql(QStringLiteral("CREATE DATABASE muhasebe CHARACTER SET utf8mb4; CREATE TABLE muhasebe.cari (id INT PRIMARY KEY, "
                                      "ad VARCHAR(100), adres VARCHAR(100), tutar DECIMAL(15,2)); "
                                      "INSERT INTO muhasebe.cari SELECT seq, CONCAT('Şirket ', seq, ' Ağaç İşleri "
                                      "Ticaret Ltd.'), CONCAT('Çarşı Mahallesi ', seq, ' Sokak No 1 İstanbul'), "
                                      "seq * 1.25 FROM muhasebe.seq_1_to_%1;")
                           .arg(rows)))
        fail(server.errorText());

    const QString target = dir.file(QStringLiteral("hedef"));
    const auto addJob = [&](qint64 Id, int Tipi, const QString& Kaynak, const QString& Instance, const QString& User) {
        testing_support::insertRow(local, QStringLiteral("YEDEK"),
                                   {{"BLKODU", Id}, {"ADI", QStringLiteral("Bench%1").arg(Id)}, {"TIPI", Tipi},
                                    {"OTOMATIK_YEDEK", 1}, {"KAYNAK", Kaynak}, {"HEDEF", target}, {"HEDEF2", QString()},
                                    {"HEDEFUZERINEYAZ", 1}, {"ZIP", 0}, {"NBACKUP", 0}, {"MANUELYEDEKAL", 0},
                                    {"YEDEKSUNUCUBLKODU", 0}, {"ZIP_PARCAMB", 0}, {"DBINSTANCE", Instance},
                                    {"DBUSERNAME", User}, {"DBPASSWORD_ENC", QString()}});
    };
    addJob(1, 2, fdb, QString(), QStringLiteral("SYSDBA"));
    // root with an empty password on loopback, so the job and the tool log in alike.
    if (!server.runSql(QStringLiteral("CREATE USER 'bench'@'127.0.0.1'; GRANT ALL ON muhasebe.* TO 'bench'@'127.0.0.1';")))
        fail(server.errorText());
    addJob(2, 4, QStringLiteral("muhasebe"), QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("bench"));

    TD_Genel module;
    TDateTime now = EncodeDateTime(2025, 1, 1, 0, 0, 0, 0);
    module.CurrentTime = [&now] { return now; };
    module.Pause = [](int) {};
    testing_support::connectModule(module, local);
    const auto runJob = [&](qint64 Id) {
        now += 1.0 / 1440; // a run folder of its own
        TQoIBQuery& jobs = *module.YedekKontrol_Q;
        jobs.Close();
        jobs.Open();
        if (!jobs.Locate(QStringLiteral("BLKODU"), Id))
            fail(QStringLiteral("no job row"));
        return timed([&] { module.Yedekle(jobs); });
    };

    // A job that failed would be quick: its file must be there.
    const auto checked = [&](qint64 Id, const QString& Name) {
        const double seconds = runJob(Id);
        const QString file = TD_Genel::RunFolderPath(target, QStringLiteral("Bench%1").arg(Id), now) + Name;
        if (QFileInfo(file).size() <= 0)
            fail(QStringLiteral("the job wrote no ") + file);
        return seconds;
    };
    compare("firebird", [&](int) { return checked(1, QStringLiteral("ERP.fbk")); },
            [&](int i) {
                const QString out = dir.file(QStringLiteral("gbak%1.fbk").arg(i));
                return timed([&] { runTool(QStringLiteral("gbak"), {"-b", "-se", "service_mgr", "-user", "SYSDBA", fdb, out}); });
            },
            runs);

    // The digest each backup file now gets before the run counts as done (part of the job's time above), on its
    // own against sha256sum over the same .fbk: what the digest adds to a run.
    const QString fbk = TD_Genel::RunFolderPath(target, QStringLiteral("Bench1"), now) + QStringLiteral("ERP.fbk");
    std::printf("digest of %.1f MB\n", QFileInfo(fbk).size() / 1048576.0);
    compare("digest", [&](int) { return timed([&] {
                if (engine::Sha256OfFile(fbk).Hex.isEmpty())
                    fail(QStringLiteral("no digest of ") + fbk);
            }); },
            [&](int) { return timed([&] { runTool(QStringLiteral("sha256sum"), {fbk}); }); }, runs);

    const QString options = dir.file(QStringLiteral("bench.cnf"));
    testing_support::writeBytes(options, "[client]\npassword=\"\"\n");
    compare("mysql", [&](int) { return checked(2, QStringLiteral("muhasebe.Sql")); },
            [&](int i) {
                const QString out = dir.file(QStringLiteral("dump%1.sql").arg(i));
                return timed([&] {
                    runTool(QStringLiteral("mysqldump"), {"--defaults-extra-file=" + options, "-u", "bench", "-h", "127.0.0.1",
                                                          "-P", QString::number(server.port()), "--result-file=" + out,
                                                          "muhasebe"});
                });
            },
            runs);

    // The pass that takes the database's name out of the job's dump (part of the job's time above), on its own
    // against a plain copy of the same file: what it adds to a run.
    const QString dump = TD_Genel::RunFolderPath(target, QStringLiteral("Bench2"), now) + QStringLiteral("muhasebe.Sql");
    std::printf("name pass over a dump of %.1f MB\n", QFileInfo(dump).size() / 1048576.0);
    compare("unname", [&](int) { return timed([&] {
                if (engine::UnnameDumpDatabase(dump, QStringLiteral("muhasebe")) != 0)
                    fail(QStringLiteral("the name pass failed on ") + dump);
            }); },
            [&](int) { return timed([&] { runTool(QStringLiteral("cp"), {dump, dir.file(QStringLiteral("kopya.sql"))}); }); },
            runs);
    return 0;
}
