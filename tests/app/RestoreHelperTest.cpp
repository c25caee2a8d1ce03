// The restore service in the restore helper: a sound backup restores there with its output as the service gives it,
// the login never shows on the helper's command line or in its environment, a helper that crashes, leaves without
// its end or writes what is no record is a crash, one that cannot start says why, and leaving the wait ends it.

#include "RestoreHelper.h"
#include "RestoreTestSupport.h"

#include "FirebirdFixture.h"
#include "IBServices.h"
#include "K_BackupRestoreU.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <unistd.h>

using namespace testing_support;

namespace restore_helper {

const QString kHelperPassword = QStringLiteral("Gizli-Parola-7319");

// The processes whose parent is this process.
QList<qint64> processesBelowThis()
{
    QList<qint64> children;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(entry));
        // "pid (name) state ppid ...": the name may hold blanks, so the fields are counted after its ')'.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self.toLatin1())
            children << entry.toLongLong();
    }
    return children;
}

// A backup of a database of CARI rows 1..Rows, made by the engine in this process.
QString cariBackupByEngine(const TempDir& Dir, int Rows)
{
    const QString database = Dir.file(QStringLiteral("kaynak.fdb"));
    makeCariDatabase(database, Rows);
    TIBBackupService backup;
    backup.Params().Add(QStringLiteral("user_name=SYSDBA"));
    backup.SetDatabaseName(database);
    backup.BackupFile().Add(Dir.file(QStringLiteral("kaynak.fbk")));
    backup.ServiceStart();
    backup.WaitForEnd();
    backup.Detach();
    return Dir.file(QStringLiteral("kaynak.fbk"));
}

db::restore::Request helperRequest(const QString& Backup, const QString& Database)
{
    db::restore::Request request;
    request.BackupFile = Backup;
    request.DatabaseName = Database;
    request.UserName = QStringLiteral("SYSDBA");
    request.Password = kHelperPassword;
    request.Options = TIBRestoreService::CreateNewDB;
    return request;
}

// A stand-in for the helper at File (a script; the crashes of a real engine cannot be ordered): it reads its request,
// writes Output and then runs Ending.
QString writeHelperStandIn(const QString& File, const QByteArray& Output, const QByteArray& Ending)
{
    writeBytes(File + QStringLiteral(".out"), Output);
    writeBytes(File, "#!/bin/sh\ncat > /dev/null\ncat '" + QFile::encodeName(File) + ".out'\n" + Ending + '\n');
    QFile::setPermissions(File, QFile::permissions(File) | QFile::ExeOwner);
    return File;
}

QByteArray helperLineRecord(const char* Line)
{
    return db::restore::EncodeRecord('L', QString::fromUtf8(Line));
}

} // namespace restore_helper

using namespace restore_helper;

TEST(RestoreHelper, ASoundBackupRestoresInTheHelperWithTheLoginOffItsCommandLineAndEnvironment)
{
    TempDir dir;
    const QString backup = cariBackupByEngine(dir, 40);
    const QString database = dir.file(QStringLiteral("geri.fdb"));
    QByteArray commandLine, environment;
    int seen = 0;
    const app::HelperRestore run = app::RunRestoreInHelper(
        helperRequest(backup, database),
        [&](const QString&) {
            if (seen++ > 0)
                return;
            const QList<qint64> children = processesBelowThis();
            ASSERT_EQ(children.size(), 1);
            commandLine = readBytes(QStringLiteral("/proc/%1/cmdline").arg(children.first()));
            environment = readBytes(QStringLiteral("/proc/%1/environ").arg(children.first()));
        },
        QString::fromUtf8(QO_FBRESTORE_PROGRAM));
    ASSERT_EQ(int(run.Outcome), int(app::HelperRestore::End::Done)) << run.Error.toStdString();
    EXPECT_EQ(seen, run.Lines.size());
    EXPECT_TRUE(run.Lines.join(u'\n').contains(QStringLiteral("gbak:finishing, closing, and going home")))
        << run.Lines.join(u'\n').toStdString();
    ASSERT_TRUE(commandLine.contains("qofbrestore")) << commandLine.constData();
    EXPECT_FALSE(commandLine.contains(kHelperPassword.toUtf8()));
    EXPECT_FALSE(environment.isEmpty());
    EXPECT_FALSE(environment.contains(kHelperPassword.toUtf8()));
    EXPECT_EQ(cariRows(database).size(), 40);

    // The engine's error ends it with the engine's text: the target is there already.
    const app::HelperRestore again =
        app::RunRestoreInHelper(helperRequest(backup, database), {}, QString::fromUtf8(QO_FBRESTORE_PROGRAM));
    EXPECT_EQ(int(again.Outcome), int(app::HelperRestore::End::Failed));
    EXPECT_TRUE(again.Error.contains(database)) << again.Error.toStdString();
}

TEST(RestoreHelper, AHelperThatEndsBeforeTheServiceDidIsACrash)
{
    TempDir dir;
    const QByteArray line = helperLineRecord("gbak:restoring table CARI");
    const struct {
        const char* name;
        QByteArray output, ending;
        QString error;
    } cases[] = {
        {"killed by a signal", line, "kill -SEGV $$", QStringLiteral("killed by a signal")},
        {"aborted", line + helperLineRecord("gbak:restoring data"), "kill -ABRT $$", QStringLiteral("killed by a signal")},
        {"no end", line, "exit 0", QStringLiteral("exit code 0")},
        {"an exit code after its end", line + db::restore::EncodeRecord('D', QString()), "exit 3", QStringLiteral("exit code 3")},
        {"no record", "Segmentation fault (core dumped)\n", "exit 0", QStringLiteral("unreadable output: Segmentation fault (core dumped)\n")},
        {"half a record", line.chopped(3), "exit 0", QStringLiteral("exit code 0")},
    };
    for (const auto& c : cases) {
        const QString standIn = writeHelperStandIn(dir.file(QStringLiteral("yerine")), c.output, c.ending);
        QStringList shown;
        const app::HelperRestore run = app::RunRestoreInHelper(
            helperRequest(dir.file("yok.fbk"), dir.file("yok.fdb")), [&](const QString& Line) { shown << Line; }, standIn);
        EXPECT_EQ(int(run.Outcome), int(app::HelperRestore::End::Crashed)) << c.name;
        EXPECT_EQ(run.Error, c.error) << c.name;
        EXPECT_EQ(shown, run.Lines) << c.name;
    }
    const app::HelperRestore missing =
        app::RunRestoreInHelper(helperRequest(dir.file("yok.fbk"), dir.file("yok.fdb")), {}, dir.file("fbrestore/yok"));
    EXPECT_EQ(int(missing.Outcome), int(app::HelperRestore::End::NotStarted));
    EXPECT_TRUE(missing.Error.startsWith(dir.file("fbrestore/yok") + QStringLiteral(": "))) << missing.Error.toStdString();
}

TEST(RestoreHelper, LeavingTheWaitEndsTheHelper)
{
    TempDir dir;
    const QString standIn = writeHelperStandIn(dir.file(QStringLiteral("yerine")), helperLineRecord("gbak:restoring table CARI"), "sleep 60");
    qint64 helper = 0;
    EXPECT_THROW(app::RunRestoreInHelper(
                     helperRequest(dir.file("yok.fbk"), dir.file("yok.fdb")),
                     [&](const QString&) {
                         helper = processesBelowThis().value(0);
                         throw std::runtime_error("vazgeçildi");
                     },
                     standIn),
                 std::runtime_error);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(processEnded(helper, 5000));
    EXPECT_TRUE(processesBelowThis().isEmpty());
}
