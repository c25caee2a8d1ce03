// The run journal and what an interrupted or failed run may remove: the one rule both follow (a table of
// cases on real files and symlinks), journals as they are read back (ended, cut short, hand-edited), the
// start-up clean-up with journals that cannot be trusted, and backup runs in a child process killed with
// SIGKILL at chosen points, then cleaned up at the next start.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "ExecutablePath.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "LocalDatabaseFixture.h"
#include "QoIBQuery.h"
#include "RecordingApplicationView.h"
#include "RunJournal.h"
#include "RunRemoval.h"
#include "ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <unistd.h>

using engine::RemovalAction;
using engine::RunRecord;
using testing_support::BackupJobFixture;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

using JournalHistory = QList<BackupJobFixture::HistoryRow>;

const QString kJournalDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kJournalDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kInterrupted = QStringLiteral("Yedekleme yarıda kaldı; bıraktığı dosyalar silindi.");

QString canonical(const QString& Path)
{
    return QFileInfo(Path).canonicalFilePath();
}

QString put(const QString& Path, const QByteArray& Bytes = "x")
{
    QDir().mkpath(QFileInfo(Path).path());
    writeBytes(Path, Bytes);
    return Path;
}

void link(const QString& Target, const QString& Link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Link).constData()), 0);
}

RunRecord folderRecord(const QString& Path, bool Created, int Target = 1)
{
    RunRecord r;
    r.path = QDir::cleanPath(Path);
    r.root = canonical(QFileInfo(r.path).path());
    r.created = Created;
    r.target = Target;
    return r;
}

RunRecord fileRecord(const QString& Path, int Target = 1)
{
    RunRecord r = folderRecord(Path, false, Target);
    r.kind = RunRecord::Kind::File;
    return r;
}

RunRecord prefixedRecord(const QString& Folder, const QString& Prefix, bool Temporary, int Target = 1,
                         const QStringList& Spare = {})
{
    RunRecord r;
    r.kind = RunRecord::Kind::Prefixed;
    r.path = QDir::cleanPath(Folder);
    r.root = canonical(Folder);
    r.prefix = Prefix;
    r.temporary = Temporary;
    r.target = Target;
    r.spare = Spare;
    return r;
}

// Every file and folder below Folder, relative to it, sorted (symlinks are not followed).
QStringList everythingBelow(const QString& Folder)
{
    QStringList found;
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(Folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

// --- the rule ----------------------------------------------------------------------------------------------

TEST(RunRemoval, DecidesFromTheFileSystemAsItStandsAndNeverLeavesTheTargets)
{
    TempDir dir;
    const QString target = dir.file("hedef"), target2 = dir.file("hedef2"), outside = dir.file("disari");
    put(outside + "/kalir.txt");
    put(target + "/Is_yeni/a.txt");
    put(target + "/Is_eski/onceki.txt");
    put(target + "/Is_eski/yeni.txt");
    put(target2 + "/Is_yeni/a.txt");
    link(outside, target + "/Is_bag");
    link(outside + "/kalir.txt", target + "/Is_eski/bag.txt");
    QDir().mkpath(target + "/Is_eski/klasor");
    put(target + "/dosya_olan");
    const QStringList roots = engine::CanonicalTargets({target, target2});

    RunRecord outsideClaimed = folderRecord(outside, true);
    outsideClaimed.root = canonical(target); // a root that does not hold the path
    RunRecord throughLink = fileRecord(target + "/Is_bag/kalir.txt");
    throughLink.root = canonical(target);
    RunRecord unclean = fileRecord(target + "/Is_eski/yeni.txt");
    unclean.path = target + "/Is_eski/../../disari/kalir.txt";
    RunRecord relative = fileRecord(target + "/Is_eski/yeni.txt");
    relative.path = "hedef/Is_eski/yeni.txt";
    const struct {
        const char* what;
        RunRecord record;
        RemovalAction action;
    } cases[] = {
        {"a folder the run made, in the target", folderRecord(target + "/Is_yeni", true), RemovalAction::RemoveTree},
        {"the same in the second target", folderRecord(target2 + "/Is_yeni", true, 2), RemovalAction::RemoveTree},
        {"a folder that stood there", folderRecord(target + "/Is_eski", false), RemovalAction::Keep},
        {"a file the run made in it", fileRecord(target + "/Is_eski/yeni.txt"), RemovalAction::RemoveFile},
        {"a symlink put where the run's folder was", folderRecord(target + "/Is_bag", true), RemovalAction::Keep},
        {"a symlink to a file outside: the link itself", fileRecord(target + "/Is_eski/bag.txt"), RemovalAction::RemoveFile},
        {"a file reached through a symlinked folder", throughLink, RemovalAction::Keep},
        {"a folder outside the targets", folderRecord(outside, true), RemovalAction::Keep},
        {"a file outside the targets", fileRecord(outside + "/kalir.txt"), RemovalAction::Keep},
        {"a root that does not hold the path", outsideClaimed, RemovalAction::Keep},
        {"a path with ..", unclean, RemovalAction::Keep},
        {"a relative path", relative, RemovalAction::Keep},
        {"the target itself", folderRecord(target, true), RemovalAction::Keep},
        {"nothing there", fileRecord(target + "/Is_eski/yok.txt"), RemovalAction::Keep},
        {"a folder where a file was recorded", fileRecord(target + "/Is_eski/klasor"), RemovalAction::Keep},
        {"a file where a folder was recorded", folderRecord(target + "/dosya_olan", true), RemovalAction::Keep},
        {"a prefix record is decided per file", prefixedRecord(target + "/Is_eski", "yeni", true), RemovalAction::Keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::RemovalOf(c.record, roots), c.action) << c.what;
    // Without the second target among the roots nothing of it is the run's.
    EXPECT_EQ(engine::RemovalOf(folderRecord(target2 + "/Is_yeni", true, 2), engine::CanonicalTargets({target})),
              RemovalAction::Keep);
}

TEST(RunRemoval, RemovesWhatTheRecordsNameKeepsACompletedFirstTargetButNeverItsTemporaries)
{
    TempDir dir;
    const QString target = dir.file("hedef"), target2 = dir.file("hedef2");
    const QString run = target + "/Is_2024_05_17_14_30", run2 = target2 + "/Is_2024_05_17_14_30";
    const QString stood = target + "/Is_2024_05_17_14_00";
    QDir().mkpath(target2);
    put(stood + "/onceki.zip");
    put(stood + "/onceki.zip.qozip-eskiii"); // stood there before the run: spared
    const QList<RunRecord> records = {
        folderRecord(run, true),
        folderRecord(stood, false),
        fileRecord(stood + "/yeni.zip"),
        prefixedRecord(stood, "yeni.zip.qozip-", true, 1),
        prefixedRecord(stood, "parca.zip", false, 1, {"parca.zip.notlar"}),
        folderRecord(run2, true, 2),
    };
    const auto lay = [&] {
        put(run + "/a.fbk");
        put(stood + "/yeni.zip");
        put(stood + "/yeni.zip.qozip-AbCdEf");
        put(stood + "/parca.zip.001");
        put(stood + "/parca.zip.notlar");
        put(run2 + "/a.fbk");
    };
    const QStringList roots = engine::CanonicalTargets({target, target2});
    const QStringList spared = {"Is_2024_05_17_14_00", "Is_2024_05_17_14_00/onceki.zip",
                                "Is_2024_05_17_14_00/onceki.zip.qozip-eskiii", "Is_2024_05_17_14_00/parca.zip.notlar"};

    lay();
    engine::RemoveRunRecords(records, roots, false);
    EXPECT_EQ(everythingBelow(target), spared);
    EXPECT_EQ(everythingBelow(target2), QStringList());

    lay();
    const QStringList removed = engine::RemoveRunRecords(records, roots, true);
    EXPECT_EQ(removed, QStringList({run2, stood + "/yeni.zip.qozip-AbCdEf"}));
    EXPECT_EQ(everythingBelow(target),
              QStringList({"Is_2024_05_17_14_00", "Is_2024_05_17_14_00/onceki.zip",
                           "Is_2024_05_17_14_00/onceki.zip.qozip-eskiii", "Is_2024_05_17_14_00/parca.zip.001",
                           "Is_2024_05_17_14_00/parca.zip.notlar", "Is_2024_05_17_14_00/yeni.zip",
                           "Is_2024_05_17_14_30", "Is_2024_05_17_14_30/a.fbk"}));
    EXPECT_EQ(everythingBelow(target2), QStringList());
    EXPECT_TRUE(engine::RunRecordsInTargets(records, roots));
    EXPECT_FALSE(engine::RunRecordsInTargets(records, engine::CanonicalTargets({target})));
}

// --- the journal file ----------------------------------------------------------------------------------------

TEST(RunJournal, ReadsBackWhatTheWriterMadeDurableAndTrustsNothingElse)
{
    TempDir dir;
    const QString file = dir.file("Settings/yedekleme.gunluk");
    const QString folder = dir.file("hedef/İş Yedeği_2024_05_17_14_30");
    QDir().mkpath(folder);
    const QList<RunRecord> records = {folderRecord(folder, true), fileRecord(folder + "/a b.zip"),
                                      prefixedRecord(folder, "a b.zip.qozip-", true, 1, {"a b.zip.qozip-eski"})};

    EXPECT_EQ(engine::ReadRunJournal(file).state, engine::RunJournalContents::State::Absent);
    {
        engine::RunJournalWriter writer(file, {42, QStringLiteral("İş Yedeği"), true});
        writer.complete(); // nothing yet: no file
        EXPECT_FALSE(QFileInfo::exists(file));
        for (const RunRecord& r : records)
            writer.add(r);
        EXPECT_EQ(testing_support::fileMode(file), 0600);
        engine::RunJournalContents open = engine::ReadRunJournal(file);
        EXPECT_EQ(open.state, engine::RunJournalContents::State::Open);
        EXPECT_EQ(open.header.job, 42);
        EXPECT_EQ(open.header.name, "İş Yedeği");
        EXPECT_TRUE(open.header.manual);
        EXPECT_EQ(open.records, records);
        EXPECT_FALSE(open.completed);
        EXPECT_TRUE(open.problem.isEmpty());
        writer.complete();
        EXPECT_TRUE(engine::ReadRunJournal(file).completed);
        const QByteArray bytes = readBytes(file);

        // A last line cut short announced nothing: the lines before it are followed.
        writeBytes(file, bytes + engine::RunJournalLine(R"({"k":"file","p":"/a/b","r":"/a","t":1})").left(20));
        open = engine::ReadRunJournal(file);
        EXPECT_EQ(open.state, engine::RunJournalContents::State::Open);
        EXPECT_EQ(open.records, records);
        EXPECT_FALSE(open.problem.isEmpty());

        const QByteArray header = bytes.left(bytes.indexOf('\n') + 1);
        const QByteArray goodJson = R"({"c":true,"k":"dir","p":"/a/b","r":"/a","t":1})";
        const struct {
            const char* what;
            QByteArray bytes;
        } damaged[] = {
            {"a hand-edited path", QByteArray(bytes).replace("a b.zip", "a c.zip")},
            {"a line cut in the middle of the file", bytes.left(bytes.indexOf('\n') + 30) + '\n' + bytes.mid(bytes.indexOf('\n') + 1)},
            {"bytes that are no UTF-8", header + engine::RunJournalLine("{\"k\":\"file\",\"p\":\"/a/\xff\",\"r\":\"/a\",\"t\":1}")},
            {"no header", engine::RunJournalLine(goodJson)},
            {"an empty file", QByteArray()},
            {"a relative path", header + engine::RunJournalLine(R"({"k":"file","p":"a/b","r":"/a","t":1})")},
            {"a path with ..", header + engine::RunJournalLine(R"({"k":"file","p":"/a/../b","r":"/a","t":1})")},
            {"a third target", header + engine::RunJournalLine(R"({"k":"file","p":"/a/b","r":"/a","t":3})")},
            {"a prefix that is a path", header + engine::RunJournalLine(R"({"k":"pre","p":"/a","r":"/a","t":1,"x":"../b","s":[],"tmp":true})")},
            {"an empty prefix", header + engine::RunJournalLine(R"({"k":"pre","p":"/a","r":"/a","t":1,"x":"","s":[],"tmp":true})")},
            {"an unknown kind", header + engine::RunJournalLine(R"({"k":"rm","p":"/a/b","r":"/a","t":1})")},
            {"a record after the end", header + engine::RunJournalLine(R"({"k":"end"})") + engine::RunJournalLine(goodJson)},
        };
        for (const auto& c : damaged) {
            writeBytes(file, c.bytes);
            EXPECT_EQ(engine::ReadRunJournal(file).state, engine::RunJournalContents::State::Damaged) << c.what;
            EXPECT_TRUE(engine::ReadRunJournal(file).records.isEmpty()) << c.what;
        }
        writeBytes(file, bytes);
        writer.end();
    }
    EXPECT_FALSE(QFileInfo::exists(file));

    // An end line that outlived a lost unlink: the run ended.
    engine::RunJournalWriter again(file, {7, "x", false});
    again.add(records.first());
    const QByteArray ended = readBytes(file) + engine::RunJournalLine(R"({"k":"end"})");
    writeBytes(file, ended);
    EXPECT_EQ(engine::ReadRunJournal(file).state, engine::RunJournalContents::State::Ended);

    const QString aside = engine::SetRunJournalAside(file);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(aside.startsWith(file + ".bozuk-")) << aside.toStdString();
    EXPECT_EQ(readBytes(aside), ended);
}

// --- the start-up clean-up --------------------------------------------------------------------------------

namespace {

// A backup job's run in a child process that stops for good at a chosen point (its progress, as the
// progress window would see it, says it is there), so that the test can kill it with SIGKILL there.
class StallingView : public engine::IApplicationView {
public:
    StallingView(std::function<bool(const engine::ProgressFields&)> Stall, QString Marker)
        : FStall(std::move(Stall)), FMarker(std::move(Marker))
    {
    }
    HWND MainFormHandle() const override { return 0; }
    HWND ProgressFormHandle() const override { return 0; }
    HWND FtpLogFormHandle() const override { return 0; }
    engine::ProgressFields& Progress() override
    {
        if (FStall && FStall(FFields)) {
            writeBytes(FMarker, "durdu");
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return FFields;
    }
    engine::IAdminLoginDialog& AdminLoginDialog() override { return FLogin; }

private:
    std::function<bool(const engine::ProgressFields&)> FStall;
    QString FMarker;
    engine::ProgressFields FFields;
    testing_support::RecordingLoginDialog FLogin;
};

// The points a run is stopped at, by name: what the progress shows when the run gets there.
std::function<bool(const engine::ProgressFields&)> stallPoint(const QString& Name)
{
    if (Name == QLatin1String("zip")) // the zip engine is writing its temporary archive
        return [](const engine::ProgressFields& f) { return f.Progress_Mesaj().startsWith(QStringLiteral("Sıkıştırılıyor")); };
    if (Name == QLatin1String("fbk")) // the embedded engine's backup service is writing the .fbk
        return [](const engine::ProgressFields& f) { return f.Progress_Mesaj().contains(QStringLiteral("writing data for table")); };
    if (Name == QLatin1String("copy")) // the first target's copy has copied a file or two
        return [](const engine::ProgressFields& f) { return f.Progress_Mesaj().startsWith(QStringLiteral("Kopyalanıyor")); };
    if (Name == QLatin1String("target2")) // the copy to the second target has copied its first file
        return [](const engine::ProgressFields& f) { return f.Progress_Kaynak().endsWith(QStringLiteral(".fbk")); };
    return {};
}

// Runs job args[2] on the local database args[1] with the program folder of args[0] at the clock args[3] (a
// TDateTime), stopping for good at the point args[4] ("none": runs to the end); the marker file args[5] appears
// when it stops.
QO_TEST_CHILD(RunJobInChild)
{
    qo::setExecutablePath(args.at(0));
    StallingView view(stallPoint(args.at(4)), args.at(5));
    TD_Genel module;
    module.ZipMaster1->setProgressInterval(std::chrono::milliseconds(0));
    testing_support::startChildModule(module, view, args.at(3).toDouble(), args.at(1));
    return testing_support::runJobAndStop(module, args.at(2).toLongLong()) ? 0 : 2;
}

class InterruptedRun : public BackupJobFixture {
protected:
    InterruptedRun()
    {
        // The fixture's module would hold the local database open: the children need it to themselves.
        module.reset();
    }
    ~InterruptedRun() override
    {
        if (FChild.state() != QProcess::NotRunning) {
            FChild.kill();
            FChild.waitForFinished(5000);
        }
    }

    // A data module of this process on the local database, as the program has it after its start.
    std::unique_ptr<TD_Genel> startModule(TDateTime Now)
    {
        auto m = std::make_unique<TD_Genel>();
        m->SetApplicationView(&view);
        m->CurrentTime = [Now] { return Now; };
        m->Pause = [](int) {};
        testing_support::connectModule(*m, file);
        return m;
    }
    // The start-up clean-up, in this process.
    void cleanUp() { startModule(now)->RemoveInterruptedRun(); }
    // Job Id run to its end in this process at Now.
    void runHere(qint64 Id, TDateTime Now)
    {
        auto m = startModule(Now);
        TQoIBQuery& jobs = *m->YedekKontrol_Q;
        jobs.Open();
        ASSERT_TRUE(jobs.Locate(QStringLiteral("BLKODU"), Id));
        m->Yedekle(jobs);
    }
    // Job Id run in a child at Now up to Point; false when it did not get there within the time (it is ended).
    bool runChildUntil(qint64 Id, TDateTime Now, const QString& Point)
    {
        const QString marker = dir.file(QStringLiteral("durdu-%1").arg(++FChildren));
        FChild.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FChild.start(testing_support::childProgram(),
                     testing_support::childArguments(QStringLiteral("RunJobInChild"),
                                                     {dir.file(QStringLiteral("program/zepralon")), file,
                                                      QString::number(Id), QString::number(Now, 'g', 17), Point, marker}));
        if (Point == QLatin1String("none"))
            return FChild.waitForFinished(60000) && FChild.exitCode() == 0;
        // Whatever happens, the child is ended before this returns.
        const bool stopped = testing_support::waitForFile(marker, 30000);
        ::kill(pid_t(FChild.processId()), SIGKILL);
        FChild.waitForFinished(5000);
        return stopped;
    }
    QString journal() const { return TD_Genel::RunJournalFile(); }
    int interruptedRows(qint64 Id) { return int(history(Id).count(HistoryRow{2, kInterrupted})); }

    QProcess FChild;
    int FChildren = 0;
};

} // namespace

TEST_F(InterruptedRun, AJournalThatCannotBeTrustedIsSetAsideAndNothingOutsideTheTargetsGoes)
{
    addJob({{"HEDEF2", target(2)}});
    const QString outside = dir.file("disari");
    put(outside + "/kalir.txt");
    const QString folder = runFolder(1, "Yedek 1");
    const auto laidAside = [this] {
        return QDir(QFileInfo(journal()).path()).entryList({"yedekleme.gunluk.bozuk-*"}, QDir::Files).size();
    };
    const auto write = [this](qint64 Job, const QList<RunRecord>& Records) {
        engine::RunJournalWriter writer(journal(), {Job, "Yedek 1", false});
        for (const RunRecord& r : Records)
            writer.add(r);
    };

    // A path outside the job's targets: nothing of it is followed.
    QDir().mkpath(folder);
    write(1, {folderRecord(folder, true), folderRecord(outside, true)});
    cleanUp();
    EXPECT_TRUE(QFileInfo::exists(outside + "/kalir.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_EQ(laidAside(), 1);
    EXPECT_EQ(history(), JournalHistory());

    // A hand-edited line, and a job that is gone: the same.
    write(1, {folderRecord(folder, true)});
    writeBytes(journal(), readBytes(journal()).replace("14_30", "14_31"));
    cleanUp();
    write(99, {folderRecord(folder, true)});
    cleanUp();
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_EQ(laidAside(), 3);
    EXPECT_EQ(history(), JournalHistory());

    // The run's folder replaced by a symlink to a folder outside: the link stays, and what it points to.
    QDir().rmdir(folder);
    link(outside, QDir::cleanPath(folder));
    write(1, {folderRecord(folder, true)});
    cleanUp();
    EXPECT_TRUE(QFileInfo(QDir::cleanPath(folder)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "/kalir.txt"));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_EQ(history(), JournalHistory({{2, kInterrupted}}));
    QFile::remove(QDir::cleanPath(folder));

    // A journal cut short in its last line: what its whole lines say is undone, and it is kept aside.
    put(folder + "a.txt");
    write(1, {folderRecord(folder, true)});
    writeBytes(journal(), readBytes(journal()) + engine::RunJournalLine(R"({"k":"file","p":"/x/y"})").left(25));
    cleanUp();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(laidAside(), 4);
    EXPECT_EQ(history(), JournalHistory({{2, kInterrupted}, {2, kInterrupted}}));

    // The program goes on: the next run backs up.
    put(source("a.txt"));
    runHere(1, now);
    EXPECT_EQ(history().last().type, 1) << history().last().message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "kaynak/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

namespace {

// One run of the job per kill point, each in a test of its own (a fresh local database and targets).
class InterruptedRunAt : public InterruptedRun, public ::testing::WithParamInterface<const char*> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(KillPoints, InterruptedRunAt, ::testing::Values("zip", "fbk", "copy", "target2", "sameMinute"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

TEST_P(InterruptedRunAt, LeavesNothingAfterTheNextStartAndTheNextRunSucceeds)
{
    const TDateTime earlier = now - 1.0 / 24, later = now + 1.0 / 1440;
    QString fbSource;
    const auto firebirdJob = [&](const QVariantMap& Values) {
        QVariantMap row{{"TIPI", 2}, {"DBUSERNAME", "SYSDBA"}, {"DBPASSWORD_ENC", EncryptToBase64("x")}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        return row;
    };
    const auto randomBytes = [](int Size) {
        QByteArray bytes(Size, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), Size / 4);
        return bytes;
    };
    const struct {
        const char* name;
        const char* point;
        const char* what;
        std::function<QVariantMap(const QString& Source)> job; // the job over the defaults; Source is its folder
        std::function<void(const QString& Source)> sources;
        bool firstTargetKept; // the run had completed its first target
        QStringList atKill;   // paths below the run folder of target 1 that stand when the run is killed
        bool sameMinute = false; // the earlier backup ran in the same minute, into the same run folder
        std::function<void(const QString& Source)> between = {}; // changes to the sources after it
    } cases[] = {
        {"zip", "zip", "while the zip engine's temporary archive grows",
         [](const QString& Source) { return QVariantMap{{"KAYNAK", Source}, {"ZIP", 1}}; },
         [&](const QString& Source) {
             put(Source + "/buyuk.bin", randomBytes(6 << 20));
             put(Source + "/kucuk.txt");
         },
         false, {}},
        {"fbk", "fbk", "while the embedded engine's backup writes its .fbk",
         [&](const QString&) { return firebirdJob({{"KAYNAK", fbSource}}); },
         [&](const QString& Source) {
             fbSource = Source + "/BUYUK.FDB";
             QDir().mkpath(Source);
             testing_support::createLargeFirebirdDatabase(fbSource, 3000);
         },
         false, {"BUYUK.fbk"}},
        {"copy", "copy", "in the middle of a file-by-file copy",
         [](const QString& Source) { return QVariantMap{{"KAYNAK", Source}}; },
         [&](const QString& Source) {
             for (const char* name : {"a.txt", "b.txt", "c.txt", "d/e.txt"})
                 put(Source + "/" + name);
         },
         false, {"kaynak-copy/a.txt"}},
        {"target2", "target2", "while copying to the second target",
         [&](const QString& Source) { return firebirdJob({{"KAYNAK", Source + "/"}}); },
         [](const QString& Source) {
             QDir().mkpath(Source + "/alt");
             testing_support::createFirebirdDatabase(Source + "/A.FDB", {"CREATE TABLE T (X INTEGER)"});
             testing_support::createFirebirdDatabase(Source + "/alt/B.FDB", {"CREATE TABLE T (X INTEGER)"});
         },
         true, {"A.fbk", "alt/B.fbk"}},
        {"sameMinute", "copy", "in the middle of a copy into the minute's run folder that an earlier run filled",
         [](const QString& Source) { return QVariantMap{{"KAYNAK", Source}, {"HEDEFUZERINEYAZ", 1}}; },
         [&](const QString& Source) {
             put(Source + "/a.txt", "ilk");
             put(Source + "/b.txt", "ilk");
         },
         false, {"kaynak-ayni-dakika/0yeni.txt"}, true,
         [&](const QString& Source) { put(Source + "/0yeni.txt", "yeni"); }},
    };
    const auto c = std::find_if(std::begin(cases), std::end(cases),
                                [](const auto& k) { return QLatin1String(k.name) == QLatin1String(GetParam()); });
    ASSERT_NE(c, std::end(cases));
    SCOPED_TRACE(c->what);
    const qint64 id = 1;
    const QString name = QStringLiteral("İş %1").arg(id);
    const QString t1 = dir.file(QStringLiteral("hedef-%1-1").arg(id));
    const QString t2 = dir.file(QStringLiteral("hedef-%1-2").arg(id));
    const QString src = source(c->sameMinute ? QStringLiteral("kaynak-ayni-dakika") : QStringLiteral("kaynak-%1").arg(c->point));
    c->sources(src);
    QVariantMap values = c->job(src);
    values.insert("ADI", name);
    values.insert("HEDEF", t1);
    values.insert("HEDEF2", t2);
    addJob(values, id);

    // An earlier backup of the job, and a file of the user's, in both targets.
    ASSERT_TRUE(runChildUntil(id, c->sameMinute ? now : earlier, "none"));
    if (c->between)
        c->between(src);
    put(t1 + "/benim.txt", "kullanıcının");
    put(t2 + "/benim.txt", "kullanıcının");
    const QStringList before1 = everythingBelow(t1), before2 = everythingBelow(t2);
    const JournalHistory historyBefore = history(id);
    ASSERT_EQ(historyBefore.count(BackupJobFixture::HistoryRow{1, kJournalDone}), 1);

    const QString run1 = TD_Genel::RunFolderPath(t1, name, now), run2 = TD_Genel::RunFolderPath(t2, name, now);
    ASSERT_TRUE(runChildUntil(id, now, c->point)) << "the run never got to the point";
    ASSERT_TRUE(QFileInfo::exists(journal()));
    ASSERT_TRUE(QFileInfo(run1).isDir());
    if (c->sameMinute) {
        EXPECT_EQ(readBytes(run1 + "kaynak-ayni-dakika/a.txt"), "ilk");
    }
    for (const QString& path : c->atKill)
        EXPECT_TRUE(QFileInfo::exists(run1 + path)) << path.toStdString();
    if (QLatin1String(c->point) == QLatin1String("zip")) {
        const QStringList temporary = QDir(run1).entryList({"*.zip.qozip-*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(temporary.size(), 1);
        EXPECT_EQ(QDir(run1).entryList({"*.zip"}, QDir::Files), QStringList());
    }
    if (QLatin1String(c->point) == QLatin1String("target2")) {
        EXPECT_TRUE(QFileInfo::exists(run2 + "A.fbk"));
    }
    const QStringList completed = everythingBelow(t1);

    cleanUp();
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_EQ(everythingBelow(t1), c->firstTargetKept ? completed : before1);
    EXPECT_EQ(everythingBelow(t2), before2);
    EXPECT_EQ(readBytes(t1 + "/benim.txt"), "kullanıcının");
    EXPECT_EQ(interruptedRows(id), 1);
    EXPECT_EQ(history(id).last(), BackupJobFixture::HistoryRow({2, kInterrupted}));
    // A second start finds nothing more to do.
    cleanUp();
    EXPECT_EQ(interruptedRows(id), 1);

    runHere(id, later);
    EXPECT_EQ(history(id).last().type, 1) << history(id).last().message.toStdString();
    EXPECT_TRUE(QFileInfo(TD_Genel::RunFolderPath(t2, name, later)).isDir());
    EXPECT_FALSE(QFileInfo::exists(journal()));
}
