// SQL Server jobs run through Yedekle on the embedded local database and real files. No SQL Server can run
// here: the statements go to FakeSqlServerGateway, which writes the backup files they name; the unreachable
// server goes through the real AdCon and FreeTDS driver to a closed loopback port.

#include "BackupJobFixture.h"
#include "FakeSqlServerGateway.h"

#include "ADConnection.h"
#include "Classes.h"
#include "Crypto.h"
#include "ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing_support::BackupJobFixture;
using testing_support::FakeSqlServerGateway;
using testing_support::readBytes;

namespace {

using SqlServerHistory = QList<BackupJobFixture::HistoryRow>;

const QString kSqlServerDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kSqlServerDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kSqlServerFailed = QStringLiteral("MS SQLServer yedekleme işleminde problem meydana geldi.");
const QString kLsn1 = QStringLiteral("1234567890123456789012345");
const QString kLsn2 = QStringLiteral("9876543210987654321098765");
const QString kLsn3 = QStringLiteral("5555555555555555555555555");

// The names in a folder but its digest list, sorted; none for a missing folder.
QStringList entries(const QString& Folder)
{
    QStringList names = QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral("SHA256SUMS"));
    return names;
}

class SqlServerBackup : public BackupJobFixture {
protected:
    SqlServerBackup() { module->SetSqlServerGateway(&server); }

    // A SQL Server job (database "Muhasebe", server "srv\SQLEXPRESS", user "sa" with password "gizli") with
    // Values over it.
    void addSqlJob(const QVariantMap& Values, qint64 Id = 1)
    {
        QVariantMap row{{"TIPI", 3},
                        {"KAYNAK", "Muhasebe"},
                        {"DBINSTANCE", "srv\\SQLEXPRESS"},
                        {"DBUSERNAME", "sa"},
                        {"DBPASSWORD_ENC", EncryptToBase64("gizli")},
                        {"DBKIMLIKDOGRULAMASI", 0},
                        {"SQLCOMPRESS", 0},
                        {"NBACKUP", 0}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(row, Id);
    }
    // The month's chain folder of job "Yedek 1" in target Number (with its closing "/").
    QString chain(int Number, const QString& Lsn) const
    {
        return target(Number) + "/Yedek 1_2024/Muhasebe_2024/05_LSN" + Lsn + "/";
    }
    static QString lsnQuery()
    {
        return "SELECT differential_base_lsn FROM sys.master_files WHERE database_id=DB_ID(N'Muhasebe') AND TYPE=0";
    }
    void clearErrorPair()
    {
        view.Progress().SetProgress_Hata(false);
        view.Progress().SetProgress_HataMesaj(QString());
    }

    FakeSqlServerGateway server;
};

} // namespace

TEST_F(SqlServerBackup, FullBackupStatementsQuoteTheDatabaseAndThePath)
{
    struct Case {
        QString kaynak, target;
        int compress;
        QString file, statementHead;
    };
    const QString quoted = dir.file("hedef'li");
    const Case cases[] = {
        {"Muhasebe", target(1), 0, "Muhasebe.mdb", "BACKUP DATABASE [Muhasebe] TO DISK=N'"},
        {"Muhasebe", target(1), 1, "Muhasebe.mdb", "BACKUP DATABASE [Muhasebe] TO DISK=N'"},
        {"Mu]ha'sebe", target(1), 0, "Mu]ha'sebe.mdb", "BACKUP DATABASE [Mu]]ha'sebe] TO DISK=N'"},
        {"[Muhasebe]", target(1), 0, "[Muhasebe].mdb", "BACKUP DATABASE [Muhasebe] TO DISK=N'"},
        {"sql.firma.local:Stok", target(1), 0, "Stok.mdb", "BACKUP DATABASE [sql.firma.local:Stok] TO DISK=N'"},
        {"Muhasebe", quoted, 1, "Muhasebe.mdb", "BACKUP DATABASE [Muhasebe] TO DISK=N'"},
    };
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id; // before the call: its arguments are evaluated in no fixed order
        addSqlJob({{"ADI", QStringLiteral("Tam %1").arg(id)}, {"KAYNAK", c.kaynak}, {"HEDEF", c.target},
                   {"SQLCOMPRESS", c.compress}},
                  id);
    }
    id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kaynak.toStdString() + " " + c.target.toStdString());
        server.Statements.clear();
        run(++id);
        const QString file = TD_Genel::RunFolderPath(c.target, QStringLiteral("Tam %1").arg(id), now) + c.file;
        QString path = file;
        path.replace("'", "''");
        EXPECT_EQ(server.Statements, QStringList{c.statementHead + path + "' " +
                                                 (c.compress == 1 ? "WITH COMPRESSION" : "")});
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(history(id), SqlServerHistory({{1, kSqlServerDone}}));
    }
    EXPECT_EQ(server.Connects.first(),
              QStringList({"Database=master", "Server=srv\\SQLEXPRESS", "User_Name=sa", "Password=gizli",
                           "OSAuthent=No", "DriverID=MSSQL"}));
    EXPECT_EQ(server.UnguardedCalls, 0) << "the connection is held from its parameters to the last statement";
    EXPECT_FALSE(errorPairSent());
}

TEST_F(SqlServerBackup, DifferentialStatementsReadTheLsnAroundTheMonthsFullBackup)
{
    server.LsnAnswers = {std::nullopt, kLsn1};
    addSqlJob({{"NBACKUP", 1}, {"DBKIMLIKDOGRULAMASI", 1}, {"DBUSERNAME", "CORP\\yedek"}}, 1);
    addSqlJob({{"NBACKUP", 1}, {"SQLCOMPRESS", 1}, {"HEDEF", target(2)}}, 2);
    const QString temporary = target(1) + "/Gcc_143000000.mdb";
    const QString monthly = chain(1, kLsn1) + "Muhasebe_202405.mdb";
    const QString differential = chain(1, kLsn1) + "17_14/Muhasebe_20240517_143000.mdb";

    run(1);
    EXPECT_EQ(server.Statements,
              QStringList({lsnQuery(), "BACKUP DATABASE [Muhasebe] TO DISK=N'" + temporary + "' ", lsnQuery(),
                           "BACKUP DATABASE [Muhasebe] TO DISK=N'" + differential + "' WITH DIFFERENTIAL"}));
    EXPECT_EQ(server.Connects.last(),
              QStringList({"Database=master", "Server=srv\\SQLEXPRESS", "User_Name=CORP\\yedek", "Password=gizli",
                           "OSAuthent=Yes", "DriverID=MSSQL"}));

    server.Statements.clear();
    server.LsnAnswers = {std::nullopt, kLsn1};
    run(2);
    const QString compressed =
        target(2) + "/Yedek 2_2024/Muhasebe_2024/05_LSN" + kLsn1 + "/17_14/Muhasebe_20240517_143000.mdb";
    EXPECT_EQ(server.Statements,
              QStringList({lsnQuery(),
                           "BACKUP DATABASE [Muhasebe] TO DISK=N'" + target(2) + "/Gcc_143000000.mdb' WITH COMPRESSION",
                           lsnQuery(),
                           "BACKUP DATABASE [Muhasebe] TO DISK=N'" + compressed + "' WITH DIFFERENTIAL,COMPRESSION"}));
    EXPECT_TRUE(QFileInfo(monthly).isFile());
}

TEST_F(SqlServerBackup, ChainFilesTheFullBackupUnderTheRealLsnAndAddsOneDifferentialPerRun)
{
    addSqlJob({{"NBACKUP", 1}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 4}});
    const QString stamp1 = "2024_05_17_14_30";

    // The first run: no base yet; the full backup is filed under the LSN it created, never FIRSTBACKUP.
    server.LsnAnswers = {std::nullopt, kLsn1};
    run();
    const QString monthly = "Muhasebe_202405.mdb";
    const QString diff1 = "17_14/Muhasebe_20240517_143000.mdb";
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(entries(target(n)), QStringList{"Yedek 1_2024"});
        EXPECT_EQ(entries(target(n) + "/Yedek 1_2024/Muhasebe_2024"), QStringList{"05_LSN" + kLsn1});
        EXPECT_EQ(entries(chain(n, kLsn1)), QStringList({"17_14", monthly}));
        EXPECT_EQ(entries(chain(n, kLsn1) + "17_14"), QStringList{"Muhasebe_20240517_143000.mdb"});
        // The month's full backup in the month's digest list, the differential in its hour's.
        EXPECT_EQ(digestListPaths(chain(n, kLsn1)), QStringList{monthly});
        EXPECT_EQ(digestListPaths(chain(n, kLsn1) + "17_14"), QStringList{"Muhasebe_20240517_143000.mdb"});
        EXPECT_EQ(digestListProblems(chain(n, kLsn1)), "");
    }
    EXPECT_EQ(readBytes(chain(2, kLsn1) + monthly), readBytes(chain(1, kLsn1) + monthly));
    EXPECT_TRUE(readBytes(chain(1, kLsn1) + monthly).contains("Gcc_143000000.mdb"))
        << "the month's file is the copy of the temporary backup";
    EXPECT_EQ(history(), SqlServerHistory({{1, kSqlServerDone}}));
    EXPECT_EQ(queue(), QStringList({chain(1, kLsn1) + monthly + "|" + stamp1 + "|1|0",
                                    chain(1, kLsn1) + diff1 + "|" + stamp1 + "|1|0",
                                    chain(1, kLsn1) + "SHA256SUMS|" + stamp1 + "|1|0",
                                    chain(1, kLsn1) + "17_14/SHA256SUMS|" + stamp1 + "|1|0"}));
    EXPECT_EQ(pauses.count(500), 3); // after copying the temporary file, after each pass
    EXPECT_FALSE(jobValue("SONYEDEKLEMEZAMANI").isNull());

    // The same month and base an hour later: only a differential.
    now = EncodeDateTime(2024, 5, 17, 15, 45, 10, 250);
    server.Statements.clear();
    server.LsnAnswers = {kLsn1};
    run();
    const QString diff2 = "17_15/Muhasebe_20240517_154510.mdb";
    EXPECT_EQ(server.Statements,
              QStringList({lsnQuery(), "BACKUP DATABASE [Muhasebe] TO DISK=N'" + chain(1, kLsn1) + diff2 +
                                           "' WITH DIFFERENTIAL"}));
    EXPECT_TRUE(QFileInfo(chain(2, kLsn1) + diff2).isFile());
    EXPECT_EQ(queue().mid(4), QStringList({chain(1, kLsn1) + diff2 + "|2024_05_17_15_45|1|0",
                                           chain(1, kLsn1) + "17_15/SHA256SUMS|2024_05_17_15_45|1|0"}));

    // Somebody else's full backup moved the base: a new month folder beside the old one.
    now = EncodeDateTime(2024, 5, 18, 9, 5, 0, 7);
    server.LsnAnswers = {kLsn2, kLsn3};
    run();
    EXPECT_EQ(entries(target(1) + "/Yedek 1_2024/Muhasebe_2024"), QStringList({"05_LSN" + kLsn1, "05_LSN" + kLsn3}));
    EXPECT_EQ(entries(chain(1, kLsn3)), QStringList({"18_09", monthly}));
    EXPECT_EQ(entries(chain(2, kLsn3)), QStringList({"18_09", monthly}));
    for (int n : {1, 2})
        EXPECT_EQ(digestListProblems(target(n)), "") << n;
    EXPECT_EQ(entries(target(1)), QStringList{"Yedek 1_2024"}) << "every temporary file is gone";
    EXPECT_EQ(history(), SqlServerHistory({{1, kSqlServerDone}, {1, kSqlServerDone}, {1, kSqlServerDone}}));
    EXPECT_EQ(server.UnguardedCalls, 0);
    EXPECT_FALSE(errorPairSent());
}

TEST_F(SqlServerBackup, ADifferentialGoesToTheSecondTargetOnlyBesideItsFullBackupWhichIsCopiedAgainWhenItFailed)
{
    addSqlJob({{"NBACKUP", 1}, {"HEDEF2", target(2)}});
    const QString monthly = "Muhasebe_202405.mdb";
    // The month's full backup cannot reach target 2: a folder stands in its place there.
    put(chain(2, kLsn1) + monthly + "/engel.txt", "engel");
    server.LsnAnswers = {std::nullopt, kLsn1};
    run();
    const SqlServerHistory rows = history();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith("Hedef dizin 2 ye kopyalama yapılamadı.")) << rows[0].message.toStdString();
    EXPECT_EQ(rows[1], (HistoryRow{1, kSqlServerDone}));
    EXPECT_EQ(entries(chain(2, kLsn1)), QStringList{monthly}) << "no differential without its full backup";

    // The way is free again: the next run's differential follows the full backup into target 2.
    QDir(chain(2, kLsn1) + monthly).removeRecursively();
    now = EncodeDateTime(2024, 5, 17, 15, 45, 10, 250);
    server.LsnAnswers = {kLsn1};
    run();
    EXPECT_EQ(history().mid(2), SqlServerHistory({{1, kSqlServerDone}}));
    EXPECT_EQ(entries(chain(2, kLsn1)), QStringList({"17_15", monthly}));
    EXPECT_EQ(readBytes(chain(2, kLsn1) + monthly), readBytes(chain(1, kLsn1) + monthly));
    EXPECT_EQ(entries(chain(2, kLsn1) + "17_15"), QStringList{"Muhasebe_20240517_154510.mdb"});
    // The full backup copied again carries the line it was given when it was made.
    EXPECT_EQ(digestListPaths(chain(2, kLsn1)), QStringList{monthly});
    EXPECT_EQ(digestListProblems(target(2)), "");
}

TEST_F(SqlServerBackup, AChainWhoseDatabaseNameIsNoFolderNameIsRefusedBeforeAnythingIsWritten)
{
    const QString refused = QStringLiteral("Veritabanı adı klasör adı olarak kullanılamaz.");
    const QString names[] = {"../../dış", "a/b", "..\\dış", ".", "..", "sql.firma.local:../../dış",
                             QStringLiteral("x") + QChar(0) + QStringLiteral("y")};
    // Every path below the test's folder, so that anything made outside a target shows.
    const auto everything = [this] {
        QStringList paths;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        return paths;
    };
    qint64 id = 0;
    for (const QString& name : names)
        addSqlJob({{"KAYNAK", name}, {"NBACKUP", 1}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 4}}, ++id);
    job(1); // the module connected: its own files are in place before the first look
    const QStringList before = everything();
    id = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(QString(name).replace(QChar(0), "\\0").toStdString());
        server.LsnAnswers = {std::nullopt, kLsn1};
        clearErrorPair();
        run(++id);
        EXPECT_EQ(history(id), SqlServerHistory({{2, refused}}));
        EXPECT_TRUE(errorPairSent());
        EXPECT_EQ(errorText(), refused);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(server.Connects.isEmpty());
    EXPECT_TRUE(server.Statements.isEmpty());
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(SqlServerBackup, FolderInPlaceOfTheMonthsFileFailsTheJobAndKeepsTheTemporaryFile)
{
    addSqlJob({{"NBACKUP", 1}, {"YEDEKSUNUCUBLKODU", 4}});
    server.LsnAnswers = {kLsn2, kLsn1};
    const QString blocked = chain(1, kLsn1) + "Muhasebe_202405.mdb";
    ASSERT_TRUE(QDir().mkpath(blocked + "/icerik"));

    run();
    const SqlServerHistory rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith(kSqlServerFailed + " " + target(1) + "/Gcc_143000000.mdb -> " + blocked + " : "))
        << rows[0].message.toStdString();
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(errorText(), rows[0].message);
    EXPECT_TRUE(QFileInfo(target(1) + "/Gcc_143000000.mdb").isFile());
    EXPECT_EQ(server.Statements.size(), 3) << "no differential without the month's full backup";
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(SqlServerBackup, StatementOrConnectionFailuresEndTheJobWithOneHistoryRow)
{
    struct Case {
        int nbackup;
        QString connectError, failingText, failingMessage, password;
        QString message;
        bool pair;
        int statements;
    };
    const Case cases[] = {
        // A wrong login, for either kind.
        {0, "[FreeTDS][SQL Server]Login failed for user 'sa'.", "", "", "", kSqlServerFailed + "Geçersiz kullanıcı adı veya parolası.",
         true, 0},
        {1, "[FreeTDS][SQL Server]Login failed for user 'sa'.", "", "", "", kSqlServerFailed + "Geçersiz kullanıcı adı veya parolası.",
         false, 0},
        // A refused BACKUP of a full job; of the chain's differential; reading the LSN.
        {0, "", "BACKUP", "Database 'Muhasebe' does not exist.", "", kSqlServerFailed + "Database 'Muhasebe' does not exist.", true, 1},
        {1, "", "DIFFERENTIAL", "Cannot perform a differential backup.", "",
         kSqlServerFailed + "Cannot perform a differential backup.", true, 4},
        {1, "", "differential_base_lsn", "Invalid object name 'sys.master_files'.", "",
         kSqlServerFailed + "Invalid object name 'sys.master_files'.", false, 1},
    };
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id;
        SCOPED_TRACE(id);
        addSqlJob({{"NBACKUP", c.nbackup}, {"ADI", QStringLiteral("Hata %1").arg(id)}}, id);
        server.ConnectError = c.connectError;
        server.FailingText = c.failingText;
        server.FailingMessage = c.failingMessage;
        server.Statements.clear();
        server.LsnAnswers = {std::nullopt, kLsn1};
        clearErrorPair();
        run(id);
        EXPECT_EQ(history(id), SqlServerHistory({{2, c.message}}));
        EXPECT_EQ(errorPairSent(), c.pair);
        EXPECT_EQ(server.Statements.size(), c.statements);
        EXPECT_FALSE(QFileInfo::exists(runFolder(1, QStringLiteral("Hata %1").arg(id)))) << "run folder removed";
    }
}

TEST_F(SqlServerBackup, PasswordThatDoesNotDecipherConnectsNowhere)
{
    addSqlJob({{"DBPASSWORD_ENC", "bozuk-parola"}});
    run();
    const SqlServerHistory rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith(kSqlServerFailed)) << rows[0].message.toStdString();
    EXPECT_TRUE(server.Connects.isEmpty());
    EXPECT_TRUE(server.Statements.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "Yedek 1")));
}

TEST_F(SqlServerBackup, FullJobZipsToOnlyTheArchiveOrCopiesToTheSecondTargetAndQueuesWithTheRunsStamp)
{
    addSqlJob({{"ADI", "Zipli"}, {"ZIP", 1}, {"YEDEKSUNUCUBLKODU", 4}}, 1);
    addSqlJob({{"ADI", "Duz"}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 4}}, 2);

    run(1);
    EXPECT_EQ(entries(runFolder(1, "Zipli")), QStringList{"Muhasebe.zip"});
    EXPECT_EQ(BackupJobFixture::runProgram("unzip", {"-Z1", runFolder(1, "Zipli") + "Muhasebe.zip"}).trimmed(),
              archive::zipEntryName(runFolder(1, "Zipli") + "Muhasebe.mdb"));
    EXPECT_EQ(history(1), SqlServerHistory({{1, kSqlServerDone}}));

    run(2);
    const QString file = runFolder(1, "Duz") + "Muhasebe.mdb";
    EXPECT_EQ(entries(runFolder(1, "Duz")), QStringList{"Muhasebe.mdb"});
    EXPECT_EQ(readBytes(runFolder(2, "Duz") + "Muhasebe.mdb"), readBytes(file));
    EXPECT_EQ(history(2), SqlServerHistory({{1, kSqlServerDone}, {1, kSqlServerDone2}}));
    for (const QString& folder : {runFolder(1, "Zipli"), runFolder(1, "Duz"), runFolder(2, "Duz")})
        EXPECT_TRUE(digestListChecks(folder)) << folder.toStdString();
    EXPECT_EQ(digestListPaths(runFolder(2, "Duz")), QStringList{"Muhasebe.mdb"});
    EXPECT_EQ(queue(), QStringList({runFolder(1, "Zipli") + "Muhasebe.zip|2024_05_17_14_30|1|0",
                                    runFolder(1, "Zipli") + "SHA256SUMS|2024_05_17_14_30|1|0", file + "|2024_05_17_14_30|2|0",
                                    runFolder(1, "Duz") + "SHA256SUMS|2024_05_17_14_30|2|0"}));
    EXPECT_FALSE(errorPairSent());
}

// The real connection: FreeTDS finds nothing listening on a closed loopback port. The port stays bound (never
// listening) for the test's length, so no other server can take it meanwhile.
class UnreachableSqlServer : public BackupJobFixture {
protected:
    UnreachableSqlServer()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (FSocket >= 0 && ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            closedPort = ntohs(address.sin_port);
    }
    ~UnreachableSqlServer() override { ::close(FSocket); }

    int closedPort = 0;

private:
    int FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
};

TEST_F(UnreachableSqlServer, FailsAFullJobWithThePairAndADifferentialWithAHistoryRowOnly)
{
    ASSERT_NE(closedPort, 0);
    const QString instance = "127.0.0.1," + QString::number(closedPort);
    const QVariantMap job{{"TIPI", 3},
                          {"KAYNAK", "Muhasebe"},
                          {"DBINSTANCE", instance},
                          {"DBUSERNAME", "sa"},
                          {"DBPASSWORD_ENC", EncryptToBase64("gizli")},
                          {"DBKIMLIKDOGRULAMASI", 0},
                          {"SQLCOMPRESS", 0},
                          {"NBACKUP", 0}};
    QVariantMap differential = job;
    differential["NBACKUP"] = 1;
    differential["ADI"] = "Fark";
    addJob(job, 1);
    addJob(differential, 2);
    const QString unreachable = "Unable to connect: Adaptive Server is unavailable or does not exist";

    run(1);
    SqlServerHistory rows = history(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith(kSqlServerFailed + "[FreeTDS][SQL Server]" + unreachable))
        << rows[0].message.toStdString();
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(errorText(), rows[0].message);
    EXPECT_FALSE(QFileInfo::exists(runFolder(1, "Yedek 1")));
    EXPECT_EQ(module->AdCon->Params().Text(), "Database=master\r\nServer=" + instance +
                                                  "\r\nUser_Name=sa\r\nPassword=gizli\r\nOSAuthent=No\r\n"
                                                  "DriverID=MSSQL\r\n");

    view.Progress().SetProgress_Hata(false);
    run(2);
    rows = history(2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].message.startsWith(kSqlServerFailed + "[FreeTDS][SQL Server]" + unreachable))
        << rows[0].message.toStdString();
    EXPECT_FALSE(errorPairSent());
    EXPECT_EQ(entries(target(1)), QStringList()) << "nothing made in the base folder";
}
