// The Firebird services on the embedded engine: backup with verbose output, restore, server properties.

#include "FirebirdTestBase.h"
#include "IBError.h"
#include "IBServices.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <thread>

using testing_support::FirebirdConnection;

namespace {

void setLogin(TIBCustomService& service)
{
    service.SetLoginPrompt(false);
    service.Params().SetText(QStringLiteral("user_name=SYSDBA\npassword=masterkey"));
}

// Every row of the table, in key order.
QList<QList<QVariant>> rowsOf(const QString& path)
{
    FirebirdConnection c(path);
    TIBSQL q;
    q.SetTransaction(c.transaction.get());
    q.SQL().SetText(QStringLiteral("SELECT * FROM KAYIT ORDER BY ID"));
    QList<QList<QVariant>> rows;
    for (q.ExecQuery(); !q.Eof(); q.Next()) {
        QList<QVariant> row;
        q.ReadRow(row);
        rows << row;
    }
    return rows;
}

QStringList runToEnd(TIBControlAndQueryService& service)
{
    QStringList lines;
    service.ServiceStart();
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
        if (!service.Eof())
            lines << line;
    }
    return lines;
}

// The message of what fn raises; empty when it raises nothing.
template <typename Fn>
QString errorOf(Fn fn)
{
    try {
        fn();
    } catch (const EIBError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST_F(FirebirdTest, BackupReportsItsLinesAndRestoresIntoANewFile)
{
    create({QStringLiteral("CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40), "
                           "TUTAR NUMERIC(15,2), NOTLAR BLOB SUB_TYPE TEXT)")});
    auto insert = statement(QStringLiteral("INSERT INTO KAYIT VALUES (:ID, :AD, :TUTAR, :NOTLAR)"));
    for (int i = 1; i <= 50; ++i) {
        insert->ParamByName("ID").SetAsInteger(i);
        insert->ParamByName("AD").SetAsString(QStringLiteral("Şube %1 ığüşöç").arg(i));
        insert->ParamByName("TUTAR").SetAsBcd(TBcd{i * 1001, 2});
        insert->ParamByName("NOTLAR").SetAsString(QString(i * 20, u'ç'));
        insert->ExecQuery();
    }
    conn.reset();
    const auto original = rowsOf(path);

    TIBBackupService backup;
    setLogin(backup);
    backup.SetVerbose(true);
    backup.SetDatabaseName(path);
    backup.BackupFile().Add(dir.file("test.fbk"));
    const QStringList lines = runToEnd(backup);
    backup.Detach();
    EXPECT_TRUE(lines.join('\n').contains("writing data for table KAYIT")) << lines.join('\n').toStdString();
    EXPECT_GT(QFileInfo(dir.file("test.fbk")).size(), 0);

    TIBRestoreService restore;
    setLogin(restore);
    restore.SetVerbose(true);
    restore.DatabaseName().Add(dir.file("restored.fdb"));
    restore.BackupFile().Add(dir.file("test.fbk"));
    const QStringList restoreLines = runToEnd(restore);
    restore.Detach();
    EXPECT_FALSE(restoreLines.isEmpty());
    const auto restored = rowsOf(dir.file("restored.fdb"));
    EXPECT_EQ(restored.size(), 50);
    EXPECT_TRUE(restored == original);
}

TEST_F(FirebirdTest, RestoreReplacesOnlyWhenAskedAndTakesThePageSize)
{
    create({QStringLiteral("CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY)"),
            QStringLiteral("INSERT INTO KAYIT VALUES (7)")});
    conn.reset();
    TIBBackupService backup;
    setLogin(backup);
    backup.SetDatabaseName(path);
    backup.BackupFile().Add(dir.file("test.fbk"));
    backup.ServiceStart();
    backup.WaitForEnd(); // without verbose output: returns when the backup is done
    EXPECT_GT(QFileInfo(dir.file("test.fbk")).size(), 0);
    EXPECT_FALSE(backup.IsServiceRunning());

    const QString target = dir.file("target.fdb");
    testing_support::createFirebirdDatabase(target);
    TIBRestoreService restore;
    setLogin(restore);
    restore.DatabaseName().Add(target);
    restore.BackupFile().Add(dir.file("test.fbk"));
    restore.SetOptions(TIBRestoreService::CreateNewDB);
    const QString refused = errorOf([&] { runToEnd(restore); });
    EXPECT_TRUE(refused.contains("already exists")) << refused.toStdString();

    restore.SetOptions(TIBRestoreService::Replace | TIBRestoreService::CreateNewDB);
    restore.SetPageSize(16384);
    EXPECT_EQ(errorOf([&] { runToEnd(restore); }), QString());
    restore.Detach();
    FirebirdConnection c(target);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), QVariant(16384));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ID FROM KAYIT")), QVariant(7));
}

TEST_F(FirebirdTest, BackupOfAMissingFileReportsTheServersText)
{
    TIBBackupService backup;
    setLogin(backup);
    backup.SetVerbose(true);
    backup.SetDatabaseName(dir.file("missing.fdb"));
    backup.BackupFile().Add(dir.file("missing.fbk"));
    const QString message = errorOf([&] { runToEnd(backup); });
    EXPECT_TRUE(message.contains("Error while trying to open file")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing.fbk")));
}

TEST_F(FirebirdTest, CancelBackupFromAnotherThreadEndsTheRunningBackupWithoutItsFile)
{
    testing_support::createLargeFirebirdDatabase(path);
    const QString fbk = dir.file("buyuk.fbk");
    TIBBackupService backup;
    setLogin(backup);
    backup.SetVerbose(true);
    backup.SetDatabaseName(path);
    backup.BackupFile().Add(fbk);
    // Nothing to cancel before the backup runs.
    EXPECT_FALSE(backup.CancelBackup());

    backup.ServiceStart();
    EXPECT_FALSE(backup.GetNextLine().isEmpty()); // the backup has its attachment
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] { cancelled = backup.CancelBackup(); });
    QStringList lines;
    const QString message = errorOf([&] {
        while (!backup.Eof())
            lines << backup.GetNextLine();
    });
    canceller.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(message.contains("connection shutdown")) << message.toStdString() << "\n"
                                                          << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains("closing file")) << "the backup did not run to its end";
    EXPECT_FALSE(QFileInfo::exists(fbk));

    // The database is untouched and a new backup of it runs to its end.
    TIBBackupService again;
    setLogin(again);
    again.SetDatabaseName(path);
    again.BackupFile().Add(fbk);
    runToEnd(again);
    EXPECT_GT(QFileInfo(fbk).size(), 100 * 1024 * 1024);
    EXPECT_FALSE(again.CancelBackup());
}

TEST(FirebirdServices, ServerPropertiesReportVersionAndFolders)
{
    TIBServerProperties properties;
    setLogin(properties);
    properties.Fetch();
    EXPECT_TRUE(properties.VersionInfo().ServerVersion.contains("Firebird 3"))
        << properties.VersionInfo().ServerVersion.toStdString();
    EXPECT_FALSE(properties.VersionInfo().ServerImplementation.isEmpty());
    const QString root = properties.ConfigParams().BaseLocation;
    EXPECT_TRUE(root.endsWith('/')) << root.toStdString();
    EXPECT_TRUE(QDir(root).exists()) << root.toStdString();
    EXPECT_FALSE(properties.ConfigParams().LockFileLocation.isEmpty());
    EXPECT_FALSE(properties.ConfigParams().MessageFileLocation.isEmpty());
}
