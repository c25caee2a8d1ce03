// The restore service in the restore helper: a sound backup restores there with its output as the service gives it,
// the login never shows on the helper's command line or in its environment, a helper that crashes, leaves without
// its end or writes what is no record is a crash, one that cannot start says why, and leaving the wait ends it. Run
// by the restore tool, a crashing helper is a refusal with the old database kept and nothing left beside it.

#include "RestoreHelper.h"
#include "RestoreTestSupport.h"

#include "FirebirdFixture.h"
#include "IBServices.h"
#include "K_BackupRestoreU.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

namespace restore_helper {

const QString kHelperCrashRefusal = QStringLiteral(
    "Geri yükleme işleminde hata oluştu\r\nGeri yükleme hizmeti yedeği okurken beklenmedik biçimde sonlandı (yedek "
    "dosyası bozuk olabilir); yedek geri yüklenemedi, son satırı:\r\n");

class RestoreToolHelper : public RestoreToolTest {
protected:
    void SetUp() override
    {
        RestoreToolTest::SetUp();
        const QString source = root.file("veri/ANA.fdb");
        QDir().mkpath(root.file("veri"));
        makeCariDatabase(source, 30);
        hedef = root.file("hedef");
        QDir().mkpath(hedef);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        addFirebirdJob(1, "Ana", source, hedef);
        ASSERT_TRUE(runJob(1, EncodeDateTime(2024, 7, 1, 9, 0, 0, 0)));
        backup = hedef + "/Ana_2024_07_01_09_00/ANA.fbk";
        ASSERT_TRUE(QFileInfo(backup).isFile());
        geri = root.file("geri");
        QDir().mkpath(geri);
        makeCariDatabase(geri + "/eski.fdb", 5);
    }
    QString helper() const { return f.programFolder() + "fbrestore/qofbrestore"; }

    QString hedef, backup, geri;
};

} // namespace restore_helper

TEST_F(RestoreToolHelper, ACrashOfTheRestoreIsARefusalWithTheOldDatabaseKept)
{
    RecordingOpener opener;
    auto form = showTool<TK_BackupRestore>(hedef, QStringLiteral("2"));
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(backup);
    const struct {
        const char* name;
        QByteArray output, ending;
        QString last;
    } crashes[] = {
        {"after a line", helperLineRecord("gbak:restoring table CARI  "), "kill -SEGV $$", QStringLiteral("gbak:restoring table CARI")},
        {"before any", QByteArray(), "kill -KILL $$", QString()},
    };
    for (const auto& c : crashes) {
        ASSERT_TRUE(QFile::remove(helper()));
        writeHelperStandIn(helper(), c.output, c.ending);
        const QStringList texts = restoreAnsweringYes(*form, geri, "eski");
        EXPECT_EQ(texts.value(texts.size() - 1), kHelperCrashRefusal + c.last) << c.name;
        EXPECT_EQ(cariRows(geri + "/eski.fdb").size(), 5) << c.name;
        EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"eski.fdb"})
            << c.name;
    }

    // The helper itself restores the same backup over it.
    ASSERT_TRUE(QFile::remove(helper()));
    ASSERT_TRUE(QFile::remove(helper() + ".out"));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(QO_FBRESTORE_PROGRAM), helper()));
    EXPECT_EQ(restoreAnsweringYes(*form, geri, "eski").value(2), QStringLiteral("Geri yükleme tamamlandı"));
    EXPECT_EQ(cariRows(geri + "/eski.fdb").size(), 30);
}

TEST_F(RestoreToolHelper, TheHelperEndsWithTheProgram)
{
    const QString pidFile = root.file("yardimci.pid");
    ASSERT_TRUE(QFile::remove(helper()));
    writeHelperStandIn(helper(), helperLineRecord("gbak:restoring table CARI"),
                       "echo $$ > '" + QFile::encodeName(pidFile) + ".yeni' && mv '" + QFile::encodeName(pidFile) +
                           ".yeni' '" + QFile::encodeName(pidFile) + "'\nexec sleep 60");
    QProcess program;
    program.start(childProgram(), childArguments("restoreFirebirdBackup",
                                                 {backup, geri, "eski", f.programFolder() + "zepralon-yedekleme"}));
    ASSERT_TRUE(waitForFile(pidFile, 30000));
    const qint64 pid = readBytes(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(processEnded(pid, 200));
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(processEnded(pid, 5000));
    EXPECT_EQ(cariRows(geri + "/eski.fdb").size(), 5);
}
