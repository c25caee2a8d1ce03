// The built program as a process: start-up with and without its database, one instance per user, the
// restart hand-over, the orderly end on SIGTERM, after which the database holds the updated schema, and what
// the start clears.

#include "ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using appbin_tests::ProgramFolder;
using appbin_tests::ProgramRun;

namespace {

const QString kNoDatabaseFile = QStringLiteral("Veritabanı dosyası açılamadı.");

// The columns the update scripts add or widen, as SHOW TABLE prints them.
void expectUpdatedSchema(const QString& database)
{
    const QString columns = appbin_tests::showTable(database, QStringLiteral("YEDEK"));
    EXPECT_TRUE(columns.contains(QRegularExpression(QStringLiteral("\\bCRONTIME\\s+VARCHAR\\(50\\)")))) << qPrintable(columns);
    EXPECT_TRUE(columns.contains(QRegularExpression(QStringLiteral("\\bZIP_PARCAMB\\s+INTEGER\\b")))) << qPrintable(columns);
    EXPECT_TRUE(columns.contains(QRegularExpression(QStringLiteral("\\bHARIC_DOSYA\\s+VARCHAR\\(5000\\)")))) << qPrintable(columns);
}

// Ends a run with SIGTERM and expects the orderly end with 0.
void terminateInOrder(ProgramRun& run)
{
    run.terminate();
    ASSERT_TRUE(run.waitForEnd()) << "SIGTERM did not end the program";
    EXPECT_EQ(run.exitCode(), 0) << qPrintable(run.standardError());
}

// A start while another instance runs: it ends by itself with 0, saying nothing.
void expectSecondInstanceEnds(const ProgramFolder& folder)
{
    ProgramRun second(folder);
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.waitForEnd(10000)) << "a second instance kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.standardError(), QString());
}

// The user id of an account of this machine.
uid_t accountId(const char* name)
{
    const passwd* account = ::getpwnam(name);
    if (!account)
        throw std::runtime_error(std::string("no account ") + name);
    return account->pw_uid;
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        throw std::runtime_error("cannot stat " + path.toStdString());
    return st;
}

// Gives path to the account name (the folder's contents too), with mode.
void giveTo(const QString& path, const char* name, mode_t mode)
{
    const passwd* account = ::getpwnam(name);
    if (!account || ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0
        || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("cannot give " + path.toStdString() + " to " + name);
}

// A start that cannot go on: it ends by itself with 1 (never in an abort) and says why on standard error.
void expectStartRefused(ProgramRun& run, const QStringList& texts)
{
    ASSERT_TRUE(run.waitForEnd()) << "the program did not end: " << qPrintable(run.standardError());
    const QString error = run.standardError();
    EXPECT_EQ(run.exitCode(), 1) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("ZEPRALON Yedekleme başlatılamadı:"))) << qPrintable(error);
    for (const QString& text : texts)
        EXPECT_TRUE(error.contains(text)) << qPrintable(text) << " not in: " << qPrintable(error);
    EXPECT_FALSE(error.contains(QStringLiteral("terminate called"))) << qPrintable(error);
}

} // namespace

TEST(ProgramStart, DeliveredDatabaseLacksTheUpdatedColumns)
{
    // What the next tests find was added by the program, not delivered.
    ProgramFolder folder;
    const QString columns = appbin_tests::showTable(folder.database(), QStringLiteral("YEDEK"));
    ASSERT_TRUE(columns.contains(QStringLiteral("BLKODU"))) << qPrintable(columns);
    EXPECT_FALSE(columns.contains(QStringLiteral("CRONTIME"))) << qPrintable(columns);
    EXPECT_FALSE(columns.contains(QStringLiteral("ZIP_PARCAMB"))) << qPrintable(columns);
    EXPECT_FALSE(columns.contains(QStringLiteral("HARIC_DOSYA"))) << qPrintable(columns);
}

TEST(ProgramStart, SigtermEndsAnIdleProgramInOrderAfterItUpdatedTheDatabase)
{
    ProgramFolder folder;
    ProgramRun run(folder);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitUntilIdle(folder.database())) << qPrintable(run.standardError());
    terminateInOrder(run);
    EXPECT_FALSE(run.standardError().contains(QStringLiteral("Veritabanı"))) << qPrintable(run.standardError());
    expectUpdatedSchema(folder.database());
}

TEST(ProgramStart, SigtermWhileTheDatabaseIsBeingOpenedEndsInOrderWithoutAMessage)
{
    // The signal arrives while the first connection is being made: the end is still the orderly one, the
    // connection is not torn down under the program and no connection error is shown.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ProgramFolder folder;
        ProgramRun run(folder);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitUntilOpen(folder.database())) << qPrintable(run.standardError());
        terminateInOrder(run);
        EXPECT_FALSE(run.standardError().contains(QStringLiteral("Veritabanı"))) << qPrintable(run.standardError());
    }
}

TEST(ProgramStart, SecondInstanceEndsAtOnceWhileTheFirstGoesOn)
{
    ProgramFolder folder;
    ProgramRun first(folder);
    ASSERT_TRUE(first.waitUntilIdle(folder.database())) << qPrintable(first.standardError());
    expectSecondInstanceEnds(folder);
    EXPECT_TRUE(first.running());
    terminateInOrder(first);
}

TEST(ProgramStart, AKilledInstanceLeavesTheLockAndTheDatabaseToTheNextStart)
{
    ProgramFolder folder;
    {
        ProgramRun crashed(folder);
        ASSERT_TRUE(crashed.waitUntilOpen(folder.database())) << qPrintable(crashed.standardError());
        crashed.kill();
        ASSERT_TRUE(crashed.waitForEnd());
    }
    ProgramRun next(folder);
    ASSERT_TRUE(next.waitUntilIdle(folder.database())) << qPrintable(next.standardError());
    expectSecondInstanceEnds(folder); // the lock is the new instance's now
    EXPECT_TRUE(next.running());
    terminateInOrder(next);
}

TEST(ProgramStart, RestartedInstanceWaitsForTheLockAndRunsOnceTheOtherEnded)
{
    ProgramFolder folder;
    ProgramRun first(folder);
    ASSERT_TRUE(first.waitUntilIdle(folder.database())) << qPrintable(first.standardError());

    QProcessEnvironment hint;
    hint.insert(QStringLiteral("QO_RESTART_WAITS_FOR_LOCK"), QStringLiteral("1"));
    ProgramRun restarted(folder, {}, hint);
    ASSERT_TRUE(restarted.started());
    // It keeps waiting where a plain second instance ends at once (which the test above sees within
    // seconds), and it does not touch the database meanwhile.
    EXPECT_FALSE(restarted.waitUntilOpen(folder.database(), 3000));
    EXPECT_TRUE(restarted.running());

    terminateInOrder(first);
    ASSERT_TRUE(restarted.waitUntilIdle(folder.database())) << qPrintable(restarted.standardError());
    terminateInOrder(restarted);
}

TEST(ProgramStart, MissingDatabaseWithoutADisplayEndsWithTheFileAndTheReason)
{
    // Nobody could answer the message box: the text goes to standard error and the program ends with 1.
    ProgramFolder folder(false);
    ProgramRun run(folder);
    expectStartRefused(run, {kNoDatabaseFile + QStringLiteral("\n") + folder.database() + QStringLiteral(": ")
                             + QString::fromLocal8Bit(std::strerror(ENOENT))});
    EXPECT_FALSE(QFile::exists(folder.database()));
}

TEST(ProgramStart, StartupRetriesUntilTheDatabaseIsPutIntoPlace)
{
    ProgramFolder folder(false);
    ProgramRun run(folder, {QStringLiteral("-startup")});
    ASSERT_TRUE(run.started());
    // The retries span about fifteen seconds from the first attempt; the file comes within them.
    QThread::msleep(3000);
    folder.provideDatabase();
    ASSERT_TRUE(run.waitUntilIdle(folder.database())) << qPrintable(run.standardError());
    terminateInOrder(run);
    EXPECT_FALSE(run.standardError().contains(QStringLiteral("Veritabanı"))) << qPrintable(run.standardError());
    expectUpdatedSchema(folder.database());
}

// Root used the engine through a tool (isql-fb, gbak, nbackup, or scripts/run) while the lock folder did not
// exist yet: the engine made it its own account's (0770). The next start as the desktop entry starts it takes the
// folder back and runs.
TEST(ProgramStart, ALockFolderTheEngineMadeAsRootIsTakenBackAndTheProgramRuns)
{
    ASSERT_EQ(::geteuid(), 0u) << "the engine makes the lock folder its account's only when root runs it";
    ProgramFolder folder;
    const QString lock = folder.runtimeFolder() + QStringLiteral("/firebird");
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            folder.database()});
    ASSERT_TRUE(isql.waitForStarted(10000));
    isql.write("SELECT COUNT(*) FROM RDB$RELATIONS;\nquit;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
    ASSERT_EQ(statOf(lock).st_uid, accountId("firebird")) << "the engine did not make the folder its own";

    ProgramRun run(folder, {QStringLiteral("-startup")});
    ASSERT_TRUE(run.waitUntilIdle(folder.database())) << qPrintable(run.standardError());
    const struct stat taken = statOf(lock);
    EXPECT_EQ(taken.st_uid, 0u);
    EXPECT_EQ(taken.st_mode & 0777, 0700u);
    terminateInOrder(run);
}

// What the program cannot use at its start is named, and the program ends by itself with 1: a lock folder of
// another user (not the engine's account), a settings file or folder that another user's copy left (root without
// the right to override file modes stands for a user who is not root).
TEST(ProgramStart, AStartOnAnotherUsersFoldersEndsWithTheReasonInsteadOfAnAbort)
{
    ASSERT_EQ(::geteuid(), 0u) << "the folders are given to another account";
    {
        SCOPED_TRACE("a lock folder of another user");
        ProgramFolder folder;
        const QString lock = folder.runtimeFolder() + QStringLiteral("/firebird");
        ASSERT_TRUE(QDir().mkpath(lock));
        giveTo(lock, "nobody", 0700);
        ProgramRun run(folder, {QStringLiteral("-startup")});
        expectStartRefused(run, {lock, QStringLiteral("nobody")});
        EXPECT_EQ(statOf(lock).st_uid, accountId("nobody")); // left as it was
    }
    const QStringList withoutOverride = {QStringLiteral("setpriv"),
                                         QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                                         QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
    const struct {
        const char* what;
        mode_t folderMode;
        const char* named; // below the program folder
    } settings[] = {
        {"a settings file of another user in a folder others may read", 0755, "/Settings/Ini/ayar.ini\""},
        {"a settings file in a folder of another user that others may not read", 0700, "/Settings/Ini\""},
    };
    for (const auto& c : settings) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const QString ini = folder.path() + QStringLiteral("/Settings/Ini");
        ASSERT_TRUE(QDir().mkpath(ini));
        testing_support::writeBytes(ini + QStringLiteral("/ayar.ini"), "[QoStored]\r\n");
        giveTo(ini + QStringLiteral("/ayar.ini"), "nobody", 0600);
        giveTo(ini, "nobody", c.folderMode);
        ProgramRun run(folder, {QStringLiteral("-startup")}, QProcessEnvironment(), withoutOverride);
        expectStartRefused(run, {folder.path() + QString::fromUtf8(c.named)});
    }
}

// The lock folder the engine keeps its locks in is checked however it is named: by FIREBIRD_LOCK (which scripts/run
// no longer sets), or as the program's own choice in /tmp when the session has no runtime folder of its own (su,
// ssh without a login manager). Another account's folder, one anyone may write into and a link are refused, and
// left as they were.
TEST(ProgramStart, ALockFolderOfAnotherAccountIsRefusedHoweverItIsNamed)
{
    ASSERT_EQ(::geteuid(), 0u) << "the folders are given to another account";
    const struct {
        const char* what;
        const char* lock;    // below the work folder; nothing: the program's own choice
        const char* prepare; // shell commands in the program's private /tmp
        QStringList texts;
    } cases[] = {
        {"named by FIREBIRD_LOCK, another account's that anyone may write into", "ortak/kilit", nullptr,
         {QStringLiteral("nobody kullanıcısının")}},
        {"named by FIREBIRD_LOCK, the user's that anyone may write into", "ortak/acik-kilit", nullptr,
         {QStringLiteral("başka kullanıcıların da yazabildiği")}},
        {"named by FIREBIRD_LOCK, a link to a private folder of the user's", "ortak/bag", nullptr,
         {QStringLiteral("sembolik bir bağlantı")}},
        {"the program's own choice without a runtime folder, made first by another account", nullptr,
         "mkdir -m 0777 /tmp/firebird-0 && chown nobody /tmp/firebird-0",
         {QStringLiteral("/tmp/firebird-0"), QStringLiteral("nobody kullanıcısının")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        QProcessEnvironment environment;
        // The named folders lie in a folder that anyone may write into, as /tmp.
        const QString work = folder.workFolder();
        const QString shared = work + QStringLiteral("/ortak");
        for (const char* name : {"kilit", "acik-kilit", "gercek"})
            ASSERT_TRUE(QDir().mkpath(shared + u'/' + QString::fromLatin1(name)));
        giveTo(shared, "root", 01777);
        giveTo(shared + QStringLiteral("/kilit"), "nobody", 0777);
        giveTo(shared + QStringLiteral("/acik-kilit"), "root", 0777);
        giveTo(shared + QStringLiteral("/gercek"), "root", 0700);
        ASSERT_TRUE(QFile::link(shared + QStringLiteral("/gercek"), shared + QStringLiteral("/bag")));
        if (c.lock)
            environment.insert(QStringLiteral("FIREBIRD_LOCK"), work + u'/' + QString::fromLatin1(c.lock));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        const QString lock = c.lock ? work + u'/' + QString::fromLatin1(c.lock) : QString();
        struct stat before {};
        if (c.lock)
            before = statOf(lock);
        ProgramRun run(folder, {QStringLiteral("-startup")}, environment,
                       appbin_tests::privateTmpLauncher(work, QString::fromLatin1(c.prepare ? c.prepare : "")));
        expectStartRefused(run, c.lock ? c.texts + QStringList{lock} : c.texts);
        if (c.lock) {
            const struct stat after = statOf(lock);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
}

// Root whose runtime folder is a shared one (XDG_RUNTIME_DIR=/tmp, a common work-around) finds the engine's own
// common folder "firebird" there, its account's: it neither takes nor uses it, but keeps its locks in a folder of
// its own, and runs.
TEST(ProgramStart, RootLeavesTheEnginesFolderInASharedRuntimeFolderAlone)
{
    ASSERT_EQ(::geteuid(), 0u) << "the folder is given to the engine's account";
    ProgramFolder folder;
    const QString shared = folder.workFolder() + QStringLiteral("/ortak");
    const QString engines = shared + QStringLiteral("/firebird");
    ASSERT_TRUE(QDir().mkpath(engines));
    giveTo(shared, "root", 01777);
    giveTo(engines, "firebird", 0770);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), shared);
    ProgramRun run(folder, {QStringLiteral("-startup")}, environment,
                   appbin_tests::privateTmpLauncher(folder.workFolder()));
    ASSERT_TRUE(run.waitUntilIdle(folder.database())) << qPrintable(run.standardError());
    const struct stat after = statOf(engines);
    EXPECT_EQ(after.st_uid, accountId("firebird"));
    EXPECT_EQ(after.st_mode & 07777, 0770u);
    terminateInOrder(run);
}

// Started in the background (the offscreen platform, where nobody can answer a message box), a start that cannot
// open what it needs ends within seconds with 1, the file and the reason on standard error (the log of
// scripts/run --background), instead of waiting on a box. Root without the right to override file modes stands
// for a user who is not root.
TEST(ProgramStart, ABackgroundStartThatCannotOpenWhatItNeedsEndsWithTheReason)
{
    ASSERT_EQ(::geteuid(), 0u) << "the files are given to another account";
    const QStringList withoutOverride = {QStringLiteral("setpriv"),
                                         QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                                         QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    enum Launch { Plain, NoOverride, FullDisk };
    const struct Case {
        const char* what;
        QStringList arguments;
        Launch launch;
        // Prepares the program folder and returns the variables to add.
        std::function<QProcessEnvironment(const ProgramFolder&)> prepare;
        // The texts standard error holds, given the program folder.
        std::function<QStringList(const ProgramFolder&)> texts;
    } cases[] = {
        {"a database another account restored (0660)", {}, NoOverride,
         [](const ProgramFolder& f) {
             giveTo(f.database(), "nobody", 0660);
             return QProcessEnvironment();
         },
         [&](const ProgramFolder& f) {
             return QStringList{kNoDatabaseFile + QStringLiteral("\n") + f.database() + QStringLiteral(": ") + denied};
         }},
        {"FIREBIRD_LOCK naming a file", {QStringLiteral("-startup")}, Plain,
         [](const ProgramFolder& f) {
             testing_support::writeBytes(f.workFolder() + QStringLiteral("/kilit"), "dosya");
             QProcessEnvironment e;
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.workFolder() + QStringLiteral("/kilit"));
             return e;
         },
         [](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/kilit bir klasör değil")};
         }},
        {"FIREBIRD_LOCK naming another account's folder", {QStringLiteral("-startup")}, Plain,
         [](const ProgramFolder& f) {
             QDir().mkpath(f.workFolder() + QStringLiteral("/kilit"));
             giveTo(f.workFolder() + QStringLiteral("/kilit"), "nobody", 0700);
             QProcessEnvironment e;
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.workFolder() + QStringLiteral("/kilit"));
             return e;
         },
         [](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/kilit programı çalıştıran kullanıcının değil, nobody "
                                                                "kullanıcısının")};
         }},
        {"FIREBIRD_LOCK below a missing folder", {QStringLiteral("-startup")}, Plain,
         [](const ProgramFolder& f) {
             QProcessEnvironment e;
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.workFolder() + QStringLiteral("/yok/kilit"));
             return e;
         },
         [](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/yok/kilit oluşturulamadı: ") + f.workFolder()
                                + QStringLiteral("/yok: ") + QString::fromLocal8Bit(std::strerror(ENOENT))};
         }},
        {"FIREBIRD_LOCK below a folder the user may not write into", {QStringLiteral("-startup")}, NoOverride,
         [](const ProgramFolder& f) {
             QDir().mkpath(f.workFolder() + QStringLiteral("/salt-okunur"));
             giveTo(f.workFolder() + QStringLiteral("/salt-okunur"), "nobody", 0755);
             QProcessEnvironment e;
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.workFolder() + QStringLiteral("/salt-okunur/kilit"));
             return e;
         },
         [&](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/salt-okunur/kilit oluşturulamadı: ") + denied};
         }},
        {"FIREBIRD_LOCK on a full disk", {QStringLiteral("-startup")}, FullDisk,
         [](const ProgramFolder& f) {
             QDir().mkpath(f.workFolder() + QStringLiteral("/dolu"));
             QProcessEnvironment e;
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.workFolder() + QStringLiteral("/dolu/kilit"));
             return e;
         },
         [](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/dolu/kilit oluşturulamadı: ")
                                + QString::fromLocal8Bit(std::strerror(ENOSPC))};
         }},
        {"the single-instance lock folder made first by another account", {QStringLiteral("-startup")}, Plain,
         [](const ProgramFolder& f) {
             // No runtime folder of the user's own: the lock goes to "qo-<uid>" in the temporary folder.
             const QString temporary = f.workFolder() + QStringLiteral("/gecici");
             QDir().mkpath(temporary + QStringLiteral("/qo-0"));
             giveTo(temporary, "root", 01777);
             giveTo(temporary + QStringLiteral("/qo-0"), "nobody", 0777);
             QProcessEnvironment e;
             e.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
             e.insert(QStringLiteral("TMPDIR"), temporary);
             e.insert(QStringLiteral("FIREBIRD_LOCK"), f.runtimeFolder() + QStringLiteral("/firebird"));
             return e;
         },
         [](const ProgramFolder& f) {
             return QStringList{f.workFolder() + QStringLiteral("/gecici/qo-0 programı çalıştıran kullanıcının değil, "
                                                                "nobody kullanıcısının")};
         }},
        {"a single-instance lock file the user may not open", {QStringLiteral("-startup")}, NoOverride,
         [](const ProgramFolder& f) {
             testing_support::writeBytes(f.runtimeFolder() + QStringLiteral("/QOKORVNS5.lock"), "");
             giveTo(f.runtimeFolder() + QStringLiteral("/QOKORVNS5.lock"), "nobody", 0600);
             return QProcessEnvironment();
         },
         [&](const ProgramFolder& f) {
             return QStringList{QStringLiteral("Program kilit dosyası ") + f.runtimeFolder()
                                + QStringLiteral("/QOKORVNS5.lock açılamadı: ") + denied};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const QProcessEnvironment environment = c.prepare(folder);
        QStringList launcher;
        if (c.launch == NoOverride)
            launcher = withoutOverride;
        else if (c.launch == FullDisk)
            // A tmpfs of one inode, its root's: no folder can be made in it.
            launcher = {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--"),
                        QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("set -e; mount --make-rprivate /; mount -t tmpfs -o nr_inodes=1 none \"$1\"; "
                                       "shift; exec \"$@\""),
                        QStringLiteral("full-disk"), folder.workFolder() + QStringLiteral("/dolu")};
        QElapsedTimer clock;
        clock.start();
        ProgramRun run(folder, c.arguments, environment, launcher);
        expectStartRefused(run, c.texts(folder));
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

TEST(ProgramStart, TheStartRemovesWhatAKilledRestoreLeftBesideItsTargetAndNothingElse)
{
    ProgramFolder folder;
    testing_support::TempDir targets;
    // A restore into targets/arsiv.fdb killed while it ran: its new database and an archive's backup unpacked in
    // clear, both named in the data folder's list of what restores made.
    const QString database = targets.file(".arsiv.fdb.geriyukleme");
    const QString unpacked = targets.file(".arsiv.fdb.geriyukleme-arsiv");
    testing_support::writeBytes(database, "yarım veritabanı");
    QDir().mkpath(unpacked);
    testing_support::writeBytes(unpacked + "/ERP.fbk", "açık yedek");
    // A list line naming what no restore makes is not followed.
    const QString old = targets.file("arsiv.fdb");
    testing_support::writeBytes(old, "eski veritabanı");
    testing_support::writeBytes(folder.path() + "/Settings/geriyukleme.lst",
                                QFile::encodeName(database + '\n' + unpacked + '\n' + old + '\n'));
    ProgramRun run(folder);
    ASSERT_TRUE(run.waitUntilIdle(folder.database())) << qPrintable(run.standardError());
    EXPECT_EQ(QDir(targets.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"arsiv.fdb"});
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/Settings/geriyukleme.lst"));
    terminateInOrder(run);
}
