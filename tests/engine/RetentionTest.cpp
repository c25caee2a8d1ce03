// Retention: the job's rule over generated run folders in real targets, over stamp folders on a real pyftpdlib
// server and real WebDAV servers (rclone and Apache's mod_dav) on loopback, and the cloud helper's
// "AUTODELETE" as the engine writes it (a fake helper that copies its parameter file) and as the real helper
// carries it out (rclone over an "alias" folder).

#include "ApacheWebDavServer.h"
#include "BackupJobFixture.h"
#include "Crypto.h"
#include "ExecutablePath.h"
#include "FakeHelper.h"
#include "FtpTestServer.h"
#include "Genel.h"
#include "Field.h"
#include "LocalDatabaseFixture.h"
#include "MemoryDataSet.h"
#include "NextCloudAPI.h"
#include "RetentionRules.h"
#include "QoGenelSystem.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "WebDavTestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <type_traits>

using testing_support::BackupJobFixture;
using testing_support::FtpTestServer;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// "yyyy_mm_dd_hh_nn" in May 2024.
QString stamp(int Day, int Hour, int Minute = 0)
{
    return QStringLiteral("2024_05_%1_%2_%3")
        .arg(Day, 2, 10, QLatin1Char('0'))
        .arg(Hour, 2, 10, QLatin1Char('0'))
        .arg(Minute, 2, 10, QLatin1Char('0'));
}

QString named(const QString& Stamp)
{
    return QStringLiteral("Job_") + Stamp;
}

// The folders (and symlinks to folders) in Folder, sorted by code points.
QStringList foldersOf(const QString& Folder)
{
    QStringList names = QDir(Folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    names.sort();
    return names;
}

// Runs the test Test of this program in a child process in the time zone Zone with the variable Variable set to
// Value (the test's own part runs there), and expects it to pass.
void passesInTimeZone(const char* Zone, const char* Test, const char* Variable, const char* Value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(Zone));
    environment.insert(QString::fromLatin1(Variable), QString::fromLatin1(Value));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(testing_support::childProgram(), {QStringLiteral("--gtest_filter=") + QLatin1String(Test)});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The files directly in Folder, sorted by code points.
QStringList stampFolderFiles(const QString& Folder)
{
    QStringList names = QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    names.sort();
    return names;
}

class Retention : public BackupJobFixture {
protected:
    // A job (ADI "Job", schedule kind 5) with Values over it.
    void addRetentionJob(qint64 Id, const QVariantMap& Values)
    {
        QVariantMap row{{"ADI", QStringLiteral("Job")}, {"YEDEKLEME_ARALIK", 5}, {"YEDEKSIL", 1}, {"YEDEKSIL_GUN", 1}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(row, Id);
    }
    // A backup folder Name in Folder holding a file one level down.
    void putBackup(const QString& Folder, const QString& Name) { put(Folder + u'/' + Name + QStringLiteral("/alt/a.zip")); }
};

} // namespace

TEST_F(Retention, EachRuleDeletesTheRunFoldersItChoosesInTheTarget)
{
    struct Case {
        const char* what;
        int rule;
        int x;
        QStringList folders;   // made with a file inside
        QStringList remaining; // afterwards, sorted
    };
    const QString d9 = named(stamp(9, 23, 59)), d2 = named(stamp(2, 0, 0)), d1 = named(stamp(1, 23, 59));
    const QList<Case> cases{
        {"rule 1 keeps the 3 newest of five", 1, 3,
         {named(stamp(1, 10)), named(stamp(2, 10)), named(stamp(3, 10)), named(stamp(4, 10)), named(stamp(5, 10))},
         {named(stamp(3, 10)), named(stamp(4, 10)), named(stamp(5, 10))}},
        {"rule 1 with three folders", 1, 3,
         {named(stamp(1, 10)), named(stamp(2, 10)), named(stamp(3, 10))},
         {named(stamp(1, 10)), named(stamp(2, 10)), named(stamp(3, 10))}},
        {"rule 1 with X 0 keeps the newest", 1, 0, {named(stamp(1, 10)), named(stamp(2, 10))}, {named(stamp(2, 10))}},
        {"rule 1 with a negative X keeps the newest", 1, -4, {named(stamp(1, 10)), named(stamp(2, 10))}, {named(stamp(2, 10))}},
        {"rule 2: 8 days go, 7 days stay, whatever the time", 2, 7, {d1, d2, d9}, {d2, d9}},
        {"rule 2 with X 0 keeps the newest day", 2, 0,
         {named(stamp(8, 23)), named(stamp(9, 1)), named(stamp(9, 2))}, {named(stamp(9, 1)), named(stamp(9, 2))}},
        {"rule 2 with a negative X counts as 0", 2, -3, {named(stamp(8, 23)), named(stamp(9, 1))}, {named(stamp(9, 1))}},
        {"rule 3 keeps each old day's last", 3, 2,
         {named(stamp(7, 8)), named(stamp(7, 12)), named(stamp(7, 20)), named(stamp(8, 8)), named(stamp(8, 9)), named(stamp(10, 1))},
         {named(stamp(10, 1)), named(stamp(7, 20)), named(stamp(8, 8)), named(stamp(8, 9))}},
        {"rule 4: 24 h 59 min stays, 25 h goes", 4, 24,
         {named(stamp(1, 10)), named(stamp(1, 10, 1)), named(stamp(2, 11))}, {named(stamp(1, 10, 1)), named(stamp(2, 11))}},
        {"rule 4 with X 0 keeps the newest hour", 4, 0,
         {named(stamp(2, 9, 59)), named(stamp(2, 10, 0)), named(stamp(2, 10, 59))}, {named(stamp(2, 10, 0)), named(stamp(2, 10, 59))}},
        {"a rule outside 0 to 4 deletes nothing", 5, 1, {named(stamp(1, 10)), named(stamp(2, 10))}, {named(stamp(1, 10)), named(stamp(2, 10))}},
        {"no stamps: month 13, letters, a minute 61, a short one", 1, 1,
         {"Job_2024_13_01_10_00", "Job_2024_O5_01_10_00", "Job_2024_05_01_10_61", "Job_2024_05_01_10_0", named(stamp(1, 9)), named(stamp(2, 9))},
         {"Job_2024_05_01_10_0", "Job_2024_05_01_10_61", "Job_2024_13_01_10_00", "Job_2024_O5_01_10_00", named(stamp(2, 9))}},
        {"another job's folders stay", 1, 1,
         {"Job2_" + stamp(1, 9), "Jo_" + stamp(1, 9), "Job_x" + stamp(1, 9), named(stamp(2, 9)), named(stamp(3, 9))},
         {"Jo_" + stamp(1, 9), "Job2_" + stamp(1, 9), "Job_x" + stamp(1, 9), named(stamp(3, 9))}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString target = dir.file(QStringLiteral("t%1").arg(i));
        for (const QString& name : cases[i].folders)
            putBackup(target, name);
        addRetentionJob(i + 1, {{"HEDEF", target}, {"YEDEKSIL", cases[i].rule}, {"YEDEKSIL_GUN", cases[i].x}});
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        module->YedekSilKontrol(job(i + 1), false);
        QStringList expected = cases[i].remaining;
        expected.sort();
        EXPECT_EQ(foldersOf(dir.file(QStringLiteral("t%1").arg(i))), expected);
    }
    EXPECT_TRUE(history(1).isEmpty()) << "retention writes no history";
    EXPECT_FALSE(errorPairSent());
}

TEST_F(Retention, EmptyFoldersSymlinksAndLongPathsAreHandledSafely)
{
    // An empty stamp folder is no backup: it neither counts nor goes.
    const QString empty = dir.file("bos");
    putBackup(empty, named(stamp(1, 9)));
    putBackup(empty, named(stamp(2, 9)));
    QDir().mkpath(empty + u'/' + named(stamp(3, 9)) + QStringLiteral("/alt"));
    addRetentionJob(1, {{"HEDEF", empty}});

    // A symlink named like a stamp that points outside the root stays, and so does what it points to.
    const QString linked = dir.file("bagli");
    const QString outside = put(dir.file("disarida/" + named(stamp(1, 8)) + "/kalsin.zip"));
    putBackup(linked, named(stamp(2, 9)));
    putBackup(linked, named(stamp(3, 9)));
    ASSERT_TRUE(QFile::link(QFileInfo(outside).path(), linked + u'/' + named(stamp(1, 8))));
    // A symlink inside a deleted folder goes; its target stays.
    const QString inside = put(dir.file("disarida/ic/kalsin.zip"));
    ASSERT_TRUE(QFile::link(QFileInfo(inside).path(), linked + u'/' + named(stamp(2, 9)) + QStringLiteral("/baglanti")));
    addRetentionJob(2, {{"HEDEF", linked}});

    // HEDEF (up to 200 characters), a long ADI and the stamp make a path of more than 250 characters.
    QString deep = dir.file("derin");
    while (deep.size() < 190)
        deep += QStringLiteral("/uzun_klasor");
    const QString longName = QStringLiteral("Uzun Adli Bir Yedekleme Isi ") + QString(20, u'x');
    const QString oldDeep = longName + u'_' + stamp(1, 9), newDeep = longName + u'_' + stamp(2, 9);
    ASSERT_GT((deep + u'/' + oldDeep).size(), 250);
    putBackup(deep, oldDeep);
    put(deep + u'/' + oldDeep + QStringLiteral("/b/c/d.zip"));
    putBackup(deep, newDeep);
    put(deep + QStringLiteral("/baska.txt"));
    addRetentionJob(3, {{"ADI", longName}, {"HEDEF", QStringLiteral("  ") + deep + QStringLiteral("/  ")}});

    for (qint64 id : {1, 2, 3})
        module->YedekSilKontrol(job(id), false);

    EXPECT_EQ(foldersOf(empty), QStringList({named(stamp(2, 9)), named(stamp(3, 9))}));
    EXPECT_EQ(foldersOf(linked), QStringList({named(stamp(1, 8)), named(stamp(3, 9))}));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_EQ(foldersOf(deep), QStringList({newDeep}));
    EXPECT_TRUE(QFile::exists(deep + QStringLiteral("/baska.txt")));
}

TEST_F(Retention, EachTargetIsHandledOnItsOwnAndOnlyForKindsOneToSixWithARule)
{
    struct Case {
        const char* what;
        QVariantMap values;
        bool first;  // the first target is trimmed
        bool second; // the second target is trimmed
    };
    const QList<Case> cases{
        {"both targets", {}, true, true},
        {"kind 0", {{"YEDEKLEME_ARALIK", 0}}, false, false},
        {"kind 7", {{"YEDEKLEME_ARALIK", 7}}, false, false},
        {"kind 6", {{"YEDEKLEME_ARALIK", 6}}, true, true},
        {"no rule", {{"YEDEKSIL", 0}}, false, false},
        {"a blank second target", {{"HEDEF2", QStringLiteral("  ")}}, true, false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString first = dir.file(QStringLiteral("c%1/hedef1").arg(i)), second = dir.file(QStringLiteral("c%1/hedef2").arg(i));
        for (const QString& folder : {first, second})
            for (int day : {1, 2})
                putBackup(folder, named(stamp(day, 9)));
        QVariantMap values{{"HEDEF", first}, {"HEDEF2", second}};
        for (auto it = cases[i].values.begin(); it != cases[i].values.end(); ++it)
            values[it.key()] = it.value();
        addRetentionJob(i + 1, values);
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString first = dir.file(QStringLiteral("c%1/hedef1").arg(i)), second = dir.file(QStringLiteral("c%1/hedef2").arg(i));
        module->YedekSilKontrol(job(i + 1), false);
        EXPECT_EQ(foldersOf(first).size(), cases[i].first ? 1 : 2);
        EXPECT_EQ(foldersOf(second).size(), 2) << "the first target's pass leaves the second alone";
        module->YedekSilKontrol(job(i + 1), true);
        EXPECT_EQ(foldersOf(second).size(), cases[i].second ? 1 : 2);
    }
    EXPECT_EQ(foldersOf(dir.file("c5")), QStringList({"hedef1", "hedef2"}));
}

namespace {

const QString kAheadKept = QStringLiteral(
    "Tarihi ileride görünen yedekler silinmedi ve en son yedek sayılmadı (bilgisayarın saati değiştirilmiş olabilir) : ");

TDateTime at(int Y, int Mo, int D, int H, int Mi)
{
    return EncodeDateTime(Y, Mo, D, H, Mi, 0, 0);
}

// The history's row on the folders Names (sorted) of the target Target left alone for lying ahead: their count,
// size, first and last.
QString aheadText(const QString& Target, const QStringList& Names)
{
    const QString root = QFileInfo(Target).canonicalFilePath();
    qint64 bytes = 0;
    for (const QString& name : Names) {
        QDirIterator it(root + u'/' + name, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
    }
    return kAheadKept + root +
           QStringLiteral(" içinde %1 yedek (%2)").arg(Names.size()).arg(bytes < 1024 ? QStringLiteral("%1 Bytes").arg(bytes) : FormatByteSize(bytes)) +
           (Names.size() == 1 ? QStringLiteral(": ") + Names.first()
                              : QStringLiteral(", ilki ") + Names.first() + QStringLiteral(", sonuncusu ") + Names.last());
}

// Count readings ten minutes apart from From.
QList<TDateTime> everyTenMinutes(TDateTime From, int Count)
{
    QList<TDateTime> readings;
    for (int i = 0; i < Count; ++i)
        readings << IncMinute(From, 10 * i);
    return readings;
}

// Directory jobs named "Job" every 10 minutes, each in a target of its own, that run and then keep their target
// by a rule, as the worker does.
class RetentionAfterRuns : public Retention {
protected:
    RetentionAfterRuns() { put(source(QStringLiteral("rapor.txt"))); }

    QString targetOf(qint64 Id) const { return dir.file(QStringLiteral("c%1").arg(Id)); }
    void addJobWithRule(qint64 Id, int Rule, int X, const QVariantMap& Values = {})
    {
        QVariantMap values{{"HEDEF", targetOf(Id)}, {"YEDEKSIL", Rule}, {"YEDEKSIL_GUN", X}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            values[it.key()] = it.value();
        addRetentionJob(Id, values);
    }
    // The run folder of job Id for the clock's reading At, without the closing "/".
    QString folderAt(qint64 Id, TDateTime At) const
    {
        return TD_Genel::RunFolderPath(targetOf(Id), QStringLiteral("Job"), At).chopped(1);
    }
    // One run of job Id at the clock's reading At, then retention in its target; true when the run made its
    // folder and the folder is still there afterwards.
    bool runAt(qint64 Id, TDateTime At)
    {
        now = At;
        run(Id);
        module->YedekSilKontrol(job(Id), false);
        return QFileInfo(folderAt(Id, At)).isDir();
    }
};

} // namespace

TEST_F(RetentionAfterRuns, TheBackupJustMadeStaysAndBackupsStampedAheadAreLeftAloneAndNamed)
{
    struct Clock {
        const char* what;
        QList<TDateTime> readings; // of the runs after those at 12:00 to 12:50 on 17.05.2024
    };
    const QList<Clock> clocks{
        {"set back a day", everyTenMinutes(at(2024, 5, 16, 13, 0), 5)},
        {"a year ahead for one run, then corrected", QList<TDateTime>{at(2025, 5, 17, 13, 0)} + everyTenMinutes(at(2024, 5, 17, 13, 10), 5)},
        {"reset to 2000", everyTenMinutes(at(2000, 1, 1, 0, 0), 5)},
    };
    // Keep 3; all of days before the newest's; all more than 2 hours older than the newest.
    const QList<QPair<int, int>> rules{{1, 3}, {2, 0}, {4, 2}};
    const QList<TDateTime> before = everyTenMinutes(at(2024, 5, 17, 12, 0), 6);
    qint64 id = 0;
    for (qsizetype c = 0; c < clocks.size(); ++c)
        for (const auto& rule : rules)
            addJobWithRule(++id, rule.first, rule.second);
    id = 0;
    for (const Clock& clock : clocks)
        for (const auto& rule : rules) {
            ++id;
            SCOPED_TRACE(QStringLiteral("%1, rule %2 with X %3").arg(QString::fromUtf8(clock.what)).arg(rule.first).arg(rule.second).toStdString());
            for (TDateTime reading : before)
                ASSERT_TRUE(runAt(id, reading));
            const QStringList kept = foldersOf(targetOf(id));
            QStringList named; // the folders ahead that the history named last
            for (TDateTime reading : clock.readings) {
                EXPECT_TRUE(runAt(id, reading)) << "the backup just made was deleted: " << FormatDateTime("yyyy_mm_dd_hh_nn", reading).toStdString();
                // What stood ahead of the clock stays, named in the history after the run's own row when the history
                // has not named it yet.
                QStringList ahead;
                for (const QString& name : foldersOf(targetOf(id)))
                    if (retention::StampAhead(*retention::StampTime(name.right(16)), *retention::StampTime(FormatDateTime("yyyy_mm_dd_hh_nn", now))))
                        ahead << name;
                const QList<HistoryRow> rows = history(id);
                ASSERT_GE(rows.size(), 2);
                const bool news = std::any_of(ahead.cbegin(), ahead.cend(), [&](const QString& name) { return !named.contains(name); });
                if (!news) {
                    EXPECT_EQ(rows.last(), (HistoryRow{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}));
                } else {
                    EXPECT_EQ(rows.last(), (HistoryRow{1, aheadText(targetOf(id), ahead)}));
                    EXPECT_EQ(rows[rows.size() - 2], (HistoryRow{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}));
                    named = ahead;
                }
                if (ahead.isEmpty())
                    named.clear();
            }
            // The backups of before the jump stay while they lie ahead, and the rule goes on among the new ones.
            const QStringList after = foldersOf(targetOf(id));
            if (clock.readings.first() < before.first()) {
                for (const QString& name : kept)
                    EXPECT_TRUE(after.contains(name)) << name.toStdString();
            }
            if (rule.first == 1) {
                const QString newest = QFileInfo(folderAt(id, clock.readings.last())).fileName();
                EXPECT_TRUE(after.contains(newest));
                EXPECT_FALSE(after.contains(QFileInfo(folderAt(id, clock.readings[clock.readings.size() - 4])).fileName()))
                    << "keep 3 goes on among the backups made since";
            }
        }
}

// A week's runs made while the clock was a year ahead lie ahead of it for a year once it is right again: the
// history names them once, with their count, size, first and last, not at every pass and never cut in a path.
TEST_F(RetentionAfterRuns, BackupsAheadOfTheClockAreNamedOnceWhileTheyStayTheSame)
{
    addJobWithRule(1, 1, 3);
    const QList<TDateTime> ahead = everyTenMinutes(at(2025, 5, 17, 13, 0), 30);
    for (TDateTime reading : ahead)
        ASSERT_TRUE(runAt(1, reading));
    // The rest of the week ahead, made under another copy of the job.
    for (int i = 1; i <= 20; ++i)
        putBackup(targetOf(1), QFileInfo(folderAt(1, IncHour(ahead.last(), 8 * i))).fileName());
    const auto aheadNow = [this] {
        QStringList names;
        for (const QString& name : foldersOf(targetOf(1)))
            if (retention::StampAhead(*retention::StampTime(name.right(16)), *retention::StampTime(FormatDateTime("yyyy_mm_dd_hh_nn", now))))
                names << name;
        return names;
    };
    const auto aheadRows = [this] {
        QStringList rows;
        for (const HistoryRow& row : history(1))
            if (row.message.startsWith(kAheadKept))
                rows << row.message;
        return rows;
    };

    const QList<TDateTime> right = everyTenMinutes(at(2024, 5, 17, 13, 0), 6);
    ASSERT_TRUE(runAt(1, right.first()));
    const QStringList named = aheadNow();
    ASSERT_EQ(named.size(), 23);
    for (TDateTime reading : right.mid(1))
        ASSERT_TRUE(runAt(1, reading));
    EXPECT_EQ(aheadRows(), QStringList{aheadText(targetOf(1), named)});
    EXPECT_LT(aheadRows().value(0).size(), 1000);

    // The program started again: the history names them already.
    restartModule();
    ASSERT_TRUE(runAt(1, IncMinute(right.last(), 10)));
    EXPECT_EQ(aheadRows().size(), 1);

    // A run while the clock is ahead again: what lies ahead once the clock is right is named again, all of it.
    ASSERT_TRUE(runAt(1, IncMinute(ahead.last(), 10)));
    ASSERT_TRUE(runAt(1, IncMinute(right.last(), 20)));
    const QStringList rows = aheadRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.last(), aheadText(targetOf(1), aheadNow()));
    EXPECT_NE(aheadNow(), named);
}

// The hour that the fall-back change repeats, in a child process of the test program in the time zone; the
// child walks real instants ten minutes apart and reads the local clock at each, as the program reads both.
TEST_F(RetentionAfterRuns, TheFallBackHourKeepsTheBackupsJustMadeAndTheNewestInRealTime)
{
    const QByteArray start = qgetenv("QO_RETENTION_FALLBACK_UTC");
    if (start.isEmpty()) {
        const struct {
            const char* zone;
            const char* start; // four hours around the change, in UTC
        } zones[] = {{"Europe/Berlin", "2024-10-26T23:00:00Z"}, {"America/New_York", "2024-11-03T04:00:00Z"}};
        for (const auto& zone : zones) {
            SCOPED_TRACE(zone.zone);
            passesInTimeZone(zone.zone, "RetentionAfterRuns.TheFallBackHourKeepsTheBackupsJustMadeAndTheNewestInRealTime",
                             "QO_RETENTION_FALLBACK_UTC", zone.start);
        }
        return;
    }
    // Keep 3, overwriting a folder of the same minute (the repeated hour makes the same stamps again).
    addJobWithRule(1, 1, 3, {{"HEDEFUZERINEYAZ", 1}});
    const QDateTime first = QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate);
    ASSERT_TRUE(first.isValid());
    QHash<QString, QDateTime> latest; // the folders made, by name, at the instant of their last run
    int repeated = 0;
    for (int i = 0; i < 24; ++i) {
        const QDateTime instant = first.addSecs(600 * i);
        const QDateTime local = instant.toLocalTime();
        const TDateTime reading = EncodeDateTime(local.date().year(), local.date().month(), local.date().day(),
                                                 local.time().hour(), local.time().minute(), 0, 0);
        module->CurrentInstant = [instant] { return instant; };
        EXPECT_TRUE(runAt(1, reading)) << "the backup just made was deleted: " << local.toString(Qt::ISODate).toStdString();
        const QString made = QFileInfo(folderAt(1, reading)).fileName();
        repeated += latest.contains(made);
        latest.insert(made, instant);
        // The three newest in real time stay, whatever their stamps say; none counts as ahead of the clock.
        QStringList newest = latest.keys();
        std::sort(newest.begin(), newest.end(), [&](const QString& a, const QString& b) { return latest[a] > latest[b]; });
        newest = newest.mid(0, 3);
        newest.sort();
        EXPECT_EQ(foldersOf(targetOf(1)), newest) << local.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(history(1).last().message.startsWith(kAheadKept)) << local.toString(Qt::ISODate).toStdString();
    }
    EXPECT_GT(repeated, 0) << "the walk never reached the repeated hour: " << qgetenv("TZ").toStdString();
}

TEST(RetentionRules, TheCloudHelpersChoiceLeavesFoldersAheadOfItsClockAlone)
{
    const QDateTime present = retention::StampInstant(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 59), Qt::UTC));
    const QStringList names{stamp(1, 9), stamp(2, 9), stamp(3, 9), "2024_05_17_14_35", "2024_05_17_14_36", "2025_01_01_00_00"};
    // Keep 2: the newest that count are the 3rd and 14:35 (within the margin).
    EXPECT_EQ(retention::ServerFoldersToDelete(names, 5, 1, 2, present), QStringList({stamp(1, 9), stamp(2, 9)}));
    // All more than an hour older than the newest that counts.
    EXPECT_EQ(retention::ServerFoldersToDelete(names, 5, 4, 1, present), QStringList({stamp(1, 9), stamp(2, 9), stamp(3, 9)}));
}

TEST_F(Retention, TheServerListIsChosenFromStampNamesOnlyOldestFirst)
{
    addRetentionJob(1, {{"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 2}});
    addRetentionJob(2, {{"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 2}, {"YEDEKLEME_ARALIK", 0}});
    addRetentionJob(3, {{"SUNUCUYEDEKSIL", 0}, {"SUNUCUYEDEKSIL_GUN", 2}});
    const QStringList names{stamp(4, 9), stamp(1, 9), "2024_05_01_09_0", "2024_05_01_09_000", stamp(3, 9), stamp(2, 9), "notlar"};
    EXPECT_EQ(module->YedekSilListesi(names, job(1)), QStringList({stamp(1, 9), stamp(2, 9)}));
    EXPECT_EQ(module->YedekSilListesi(names, job(2)), QStringList());
    EXPECT_EQ(module->YedekSilListesi(names, job(3)), QStringList());
    EXPECT_EQ(module->YedekSilListesi({QStringLiteral("  ")}, job(1)), QStringList());
}

namespace {

const QString kUser = QStringLiteral("yedek");
const QString kPassword = QStringLiteral("Gizli Şifre-1");
constexpr qint64 kRetentionServer = 7;

// Server retention against an FTP server of the test's own.
class FtpRetention : public Retention {
protected:
    FtpRetention() : server(kUser, kPassword) {}

    // The server row Key (below the URL folder "arsiv") with Values over it.
    void addServer(QVariantMap Values = {}, qint64 Key = kRetentionServer)
    {
        Values.insert(QStringLiteral("FTP_SUNUCUADRESI"),
                      Values.value(QStringLiteral("FTP_SUNUCUADRESI"), QStringLiteral("ftp://127.0.0.1/arsiv")));
        addFtpServer(Key, server.port(), kUser, kPassword, Values);
    }
    // The job's folder on the server, as the upload makes it.
    QString jobFolder(const QString& Adi = QStringLiteral("Job")) const
    {
        return server.root(QStringLiteral("arsiv/") + qo::GetMachine() + u'/' + Adi);
    }
    // Seven stamp folders (the 1st to the 7th) with two files each, and folders that are no stamps.
    QStringList putSevenStamps(const QString& Folder)
    {
        QStringList stamps;
        for (int day = 1; day <= 7; ++day) {
            stamps << stamp(day, 9);
            put(Folder + u'/' + stamps.last() + QStringLiteral("/a.zip"));
            put(Folder + u'/' + stamps.last() + QStringLiteral("/b c.zip"));
        }
        put(Folder + QStringLiteral("/2024_05_01_09_0/a.zip"));
        put(Folder + QStringLiteral("/notlar/a.zip"));
        return stamps;
    }

    FtpTestServer server;
};

#define ASSERT_SERVER() ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString()

} // namespace

TEST_F(FtpRetention, RuleOneWithThreeLeavesTheThreeNewestStampFoldersOnTheServer)
{
    ASSERT_SERVER();
    const QStringList stamps = putSevenStamps(jobFolder());
    addServer();
    addRetentionJob(1, {{"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 3}});

    module->FtpDelete(job(1));

    EXPECT_EQ(foldersOf(jobFolder()), QStringList({"2024_05_01_09_0", stamps[4], stamps[5], stamps[6], "notlar"}))
        << server.log().toStdString();
    EXPECT_FALSE(errorPairSent());
    EXPECT_TRUE(view.received().isEmpty()) << "retention reports nothing";
}

TEST_F(FtpRetention, StampFoldersAheadOfTheClockStayAndAreNamedInTheHistory)
{
    ASSERT_SERVER();
    // The clock reads 17.05.2024 14:30: a folder made a year ahead and one six minutes ahead; four minutes ahead
    // is within the margin of clocks that differ a little.
    const QStringList stamps = putSevenStamps(jobFolder());
    for (const char* ahead : {"2025_05_17_13_00", "2024_05_17_14_36", "2024_05_17_14_34"})
        put(jobFolder() + u'/' + QLatin1String(ahead) + QStringLiteral("/a.zip"));
    addServer();
    addRetentionJob(1, {{"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 3}});

    module->FtpDelete(job(1));
    module->FtpDelete(job(1)); // the same folders ahead: named once

    EXPECT_EQ(foldersOf(jobFolder()), QStringList({"2024_05_01_09_0", stamps[5], stamps[6], "2024_05_17_14_34",
                                                   "2024_05_17_14_36", "2025_05_17_13_00", "notlar"}))
        << server.log().toStdString();
    EXPECT_EQ(history(1), QList<HistoryRow>({{1, QStringLiteral("Sunucuda tarihi ileride görünen yedekler silinmedi ve en son "
                                                                 "yedek sayılmadı (bilgisayarın saati değiştirilmiş olabilir) : "
                                                                 "2 yedek, ilki 2024_05_17_14_36, sonuncusu 2025_05_17_13_00")}}));
    EXPECT_FALSE(errorPairSent());
}

// A clock set back by four minutes (within the margin that clocks sharing a server may differ by): the folder
// stamped before the change looks newer than the one just uploaded, which stays all the same.
TEST_F(FtpRetention, TheFolderARunUploadedToStaysWhenAnotherLooksNewer)
{
    ASSERT_SERVER();
    put(source(QStringLiteral("rapor.txt")));
    put(jobFolder() + QStringLiteral("/2024_05_17_14_34/Job.zip"));
    addServer();
    addRetentionJob(1, {{"ZIP", 1}, {"HEDEF", target(1)}, {"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1},
                        {"SUNUCUYEDEKSIL_GUN", 1}, {"YEDEKSIL", 0}});
    run(1);
    uploadAndKeepServer(1);
    EXPECT_EQ(foldersOf(jobFolder()), QStringList({"2024_05_17_14_30", "2024_05_17_14_34"})) << server.log().toStdString();
    EXPECT_EQ(stampFolderFiles(jobFolder() + QStringLiteral("/2024_05_17_14_30")), QStringList({"SHA256SUMS", "kaynak.zip"}));

    // The next run: the newest in real time stays alone.
    now = EncodeDateTime(2024, 5, 17, 14, 40, 0, 0);
    run(1);
    uploadAndKeepServer(1);
    EXPECT_EQ(foldersOf(jobFolder()), QStringList{"2024_05_17_14_40"}) << server.log().toStdString();
}

// An every-10-minutes zip job that deletes its archive once uploaded, the server keeping the newest backup, across
// the hour that the fall-back change repeats (in a child process of the test program in the time zone, walking
// real instants and reading the local clock at each): the backup just uploaded, the only copy there is, stays.
TEST_F(FtpRetention, InTheFallBackHourTheBackupJustUploadedStaysAsTheNewestInRealTime)
{
    if (qgetenv("QO_SERVER_FALLBACK") != "1") {
        passesInTimeZone("Europe/Berlin", "FtpRetention.InTheFallBackHourTheBackupJustUploadedStaysAsTheNewestInRealTime",
                         "QO_SERVER_FALLBACK", "1");
        return;
    }
    ASSERT_SERVER();
    put(source(QStringLiteral("rapor.txt")));
    addServer();
    addRetentionJob(1, {{"ZIP", 1}, {"HEDEF", target(1)}, {"FTPGONDER_SIL", 1}, {"YEDEKSUNUCUBLKODU", kRetentionServer},
                        {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}, {"YEDEKSIL", 0}});
    // 02:03 to 02:53 summer time, then 02:00 to 03:00 winter time (27.10.2024, Berlin).
    QList<QDateTime> instants;
    for (int i = 0; i < 6; ++i)
        instants << QDateTime(QDate(2024, 10, 27), QTime(0, 3 + 10 * i), Qt::UTC);
    for (int i = 0; i <= 6; ++i)
        instants << QDateTime(QDate(2024, 10, 27), QTime(1 + i / 6, (10 * i) % 60), Qt::UTC);
    for (const QDateTime& instant : std::as_const(instants)) {
        const QDateTime local = instant.toLocalTime();
        SCOPED_TRACE(local.toString(Qt::ISODateWithMs).toStdString() + " " + local.timeZoneAbbreviation().toStdString());
        now = EncodeDateTime(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                             local.time().minute(), 0, 0);
        module->CurrentInstant = [instant] { return instant; };
        run(1);
        const QString stamp = local.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
        ASSERT_TRUE(QFileInfo::exists(runFolder(1, QStringLiteral("Job")) + QStringLiteral("kaynak.zip")));
        uploadAndKeepServer(1);
        EXPECT_FALSE(QFileInfo::exists(runFolder(1, QStringLiteral("Job")))) << "the archive was deleted here once sent";
        EXPECT_EQ(foldersOf(jobFolder()), QStringList{stamp}) << server.log().toStdString();
        EXPECT_EQ(stampFolderFiles(jobFolder() + u'/' + stamp), QStringList({"SHA256SUMS", "kaynak.zip"}));
    }
    for (const HistoryRow& row : history(1))
        EXPECT_EQ(row, (HistoryRow{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}));
}

TEST_F(FtpRetention, AServerKeepingTheTargetsPathAndAnUnreachableOneAreLeftAlone)
{
    ASSERT_SERVER();
    putSevenStamps(jobFolder());
    addServer({{"FTP_KLASORAYNI", 1}});
    addServer({{"FTP_PORT", testing_support::freeLoopbackPort()}}, kRetentionServer + 1);
    addServer({{"TIP", QStringLiteral("SFTP")}}, kRetentionServer + 2);
    addRetentionJob(1, {{"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});
    addRetentionJob(2, {{"YEDEKSUNUCUBLKODU", kRetentionServer + 1}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});
    addRetentionJob(3, {{"YEDEKSUNUCUBLKODU", kRetentionServer + 2}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});
    addRetentionJob(4, {{"YEDEKSUNUCUBLKODU", 99}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});
    addServer({{"FTP_SIFRE_ENC", QStringLiteral("bozuk")}}, kRetentionServer + 3);
    addRetentionJob(5, {{"YEDEKSUNUCUBLKODU", kRetentionServer + 3}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});

    for (qint64 id : {1, 2, 3, 4})
        module->FtpDelete(job(id));
    EXPECT_ANY_THROW(module->FtpDelete(job(5))) << "a password that does not decipher reaches the worker's guard";

    EXPECT_EQ(foldersOf(jobFolder()).size(), 9);
    EXPECT_EQ(server.log().count(QStringLiteral("FTP session opened")), 0) << server.log().toStdString();
}

// A run's files keep their folders in its stamp folder: such a folder goes whole. A link in it goes itself, never
// what it leads to, also where the server lists it as a folder (pyftpdlib's MLSD does). A stamp folder that cannot
// be walked (a link out of the server's root, which it refuses to enter or delete) leaves retention choosing nothing.
TEST_F(FtpRetention, AStampFolderGoesWithItsSubFoldersAndItsLinksButNeverWhatTheyLeadTo)
{
    ASSERT_SERVER();
    const QString folder = jobFolder(QStringLiteral("Job A"));
    const QStringList stamps = putSevenStamps(folder);
    put(folder + u'/' + stamps[1] + QStringLiteral("/alt/c.zip"));
    put(folder + u'/' + stamps[1] + QStringLiteral("/alt/iç/d.zip"));
    QDir().mkpath(folder + u'/' + stamps[1] + QStringLiteral("/boş"));
    const QString elsewhere = put(server.root(QStringLiteral("başka/kalır.zip")));
    ASSERT_TRUE(QFile::link(server.root(QStringLiteral("başka")), folder + u'/' + stamps[2] + QStringLiteral("/bağ")));
    ASSERT_TRUE(QFile::link(elsewhere, folder + u'/' + stamps[2] + QStringLiteral("/dosya bağı")));
    const QString outside = put(dir.file(QStringLiteral("sunucu dışı/kalır.zip")));
    const QString outsideLink = folder + u'/' + stamps[3] + QStringLiteral("/dış bağ");
    ASSERT_TRUE(QFile::link(QFileInfo(outside).path(), outsideLink));
    addServer();
    addRetentionJob(1, {{"ADI", QStringLiteral("Job A")}, {"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 3}});
    const QStringList all = foldersOf(folder);

    module->FtpDelete(job(1));
    EXPECT_EQ(foldersOf(folder), all) << server.log().toStdString();
    EXPECT_EQ(readBytes(outside), "içerik");

    ASSERT_TRUE(QFile::remove(outsideLink));
    module->FtpDelete(job(1));
    EXPECT_EQ(foldersOf(folder), QStringList({"2024_05_01_09_0", stamps[4], stamps[5], stamps[6], "notlar"}))
        << server.log().toStdString();
    EXPECT_EQ(readBytes(elsewhere), "içerik");
    EXPECT_EQ(QDir(folder + u'/' + stamps[4]).entryList(QDir::Files).size(), 2) << "later folders stay whole";
}

namespace {

// Server retention on cloud drives through the cloud helper: a fake one that copies its parameter file, or
// the real one over an "alias" folder standing in for the drive of server kServer.
class CloudRetention : public Retention {
protected:
    CloudRetention()
    {
        for (qint64 key : {kRetentionServer, kRetentionServer + 1})
            testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"), {{"BLKODU", key}, {"TIP", QStringLiteral("ONEDRIVE")}});
    }
    QString helper() const { return dir.file(QStringLiteral("program/Fendralu/qofendralu")); }
    // The real helper in place, its drive an rclone "alias" over a folder of the test; the folder.
    QString realHelperDrive()
    {
        testing_support::placeHelper(helper(), QString::fromUtf8(QO_FENDRALU_PROGRAM));
        const QString drive = dir.file(QStringLiteral("sürücü"));
        const QString settings = dir.file(QStringLiteral("program/Settings/Fendralu"));
        QDir().mkpath(settings);
        writeBytes(settings + QStringLiteral("/rclone.conf"),
                   QStringLiteral("[%1]\ntype = alias\nremote = %2\n").arg(kRetentionServer).arg(drive).toUtf8());
        return drive;
    }
};

} // namespace

TEST_F(CloudRetention, TheHelperGetsTheJobsFourLinesInOrderWithAnEmptyDayForANullColumn)
{
    const QString copy = dir.file("params-copy");
    testing_support::writeFakeHelper(helper(), QStringLiteral("none"), copy);
    addRetentionJob(1, {{"ADI", QStringLiteral("Yedek İşi")}, {"YEDEKLEME_ARALIK", 3}, {"YEDEKSUNUCUBLKODU", kRetentionServer},
                        {"SUNUCUYEDEKSIL", 2}, {"SUNUCUYEDEKSIL_GUN", QVariant()}});

    module->FtpDelete(job(1));

    const QStringList lines = QString::fromUtf8(readBytes(copy)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].endsWith("COMMAND=AUTODELETE")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "CLOUDTYPE=ONEDRIVE");
    EXPECT_EQ(lines[2], QStringLiteral("CLOUDID=%1").arg(kRetentionServer));
    EXPECT_TRUE(lines[3].startsWith("OUTFILE="));
    EXPECT_EQ(lines.mid(4, 4), QStringList({"DEL_BACKUP_NAME=Yedek İşi", "DEL_BACKUPTIME_TYPE=3", "DEL_PROCESS_TYPE=2",
                                            "DEL_PROCESS_DAY="}));
    EXPECT_TRUE(view.received().isEmpty()) << "retention reports nothing";
}

TEST_F(CloudRetention, TheRealHelperLeavesTheThreeNewestOfSevenAndAJobNotUploadedYetIsNoFailure)
{
    const QString drive = realHelperDrive();
    QStringList stamps;
    for (int day = 1; day <= 7; ++day) {
        stamps << stamp(day, 9);
        put(drive + QStringLiteral("/Yedek İşi/") + stamps.last() + QStringLiteral("/a.zip"));
    }
    addRetentionJob(1, {{"ADI", QStringLiteral("Yedek İşi")}, {"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1},
                        {"SUNUCUYEDEKSIL_GUN", 3}});

    module->FtpDelete(job(1));
    EXPECT_EQ(foldersOf(drive + QStringLiteral("/Yedek İşi")), stamps.mid(4));

    const QString answer = FendraluCommand(QStringLiteral("AUTODELETE"), QStringLiteral("ONEDRIVE"), kRetentionServer,
                                           {QStringLiteral("DEL_BACKUP_NAME=Yok"), QStringLiteral("DEL_BACKUPTIME_TYPE=1"),
                                            QStringLiteral("DEL_PROCESS_TYPE=1"), QStringLiteral("DEL_PROCESS_DAY=1")});
    EXPECT_TRUE(answer.contains(QStringLiteral("RESULT=OK"))) << answer.toStdString();
}

// The real helper spares the folder that an upload of the run went to, though another looks newer, and takes a
// run at the instant kept for it where its stamp misplaces it.
TEST_F(CloudRetention, TheRealHelperSparesTheFolderUploadedInThisRunAndOrdersByTheKeptInstants)
{
    const QString drive = realHelperDrive();
    const QVariantMap keepNewest{{"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1},
                                 {"NBACKUP", 0}, {"FTPGONDER_SIL", 0}};
    QVariantMap second = keepNewest;
    second.insert("ADI", QStringLiteral("İkinci"));
    addRetentionJob(1, keepNewest);
    addRetentionJob(2, second);

    // Job 1: a folder stamped four minutes on stands there; this run's upload goes to 14:30 (the clock was set back).
    put(drive + QStringLiteral("/Job/2024_05_17_14_34/a.zip"));
    const QString local = put(target(1) + QStringLiteral("/Job_2024_05_17_14_30/a.zip"));
    module->FtpQueueEkle(job(1), local, QString());
    uploadAndKeepServer(1);
    EXPECT_EQ(foldersOf(drive + QStringLiteral("/Job")), QStringList({"2024_05_17_14_30", "2024_05_17_14_34"}));
    module->BeginRunPass(); // the next run uploads nothing there
    module->FtpDelete(job(1));
    EXPECT_EQ(foldersOf(drive + QStringLiteral("/Job")), QStringList({"2024_05_17_14_34"}));

    // Job 2: the run stamped 14:30 came an hour after the one stamped 14:35 (the clock went back an hour).
    put(drive + QStringLiteral("/İkinci/2024_05_17_14_30/a.zip"));
    put(drive + QStringLiteral("/İkinci/2024_05_17_14_35/a.zip"));
    testing_support::insertRow(file, QStringLiteral("CALISMAZAMANI"),
                               {{"BLKODU", 1}, {"YEDEKBLKODU", 2}, {"ZAMANSTR", QStringLiteral("2024_05_17_14_30")},
                                {"UTCSANIYE", QDateTime(QDate(2024, 5, 17), QTime(15, 30), Qt::UTC).toSecsSinceEpoch()}});
    module->FtpDelete(job(2));
    EXPECT_EQ(foldersOf(drive + QStringLiteral("/İkinci")), QStringList({"2024_05_17_14_30"}));
}

TEST_F(CloudRetention, AHelperThatHangsIsEndedWithItsGroupAfterTheTimeOut)
{
    // The helper is this test program started anew: the time-out leaves it room to start on a loaded machine.
    const QString pidFile = dir.file("grandchild.pid");
    testing_support::writeFakeHelper(helper(), QStringLiteral("hang"), QString(), pidFile);
    addRetentionJob(1, {{"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 3}});
    TDataSet& row = job(1);
    const int before = TD_Genel::AutoDeleteTimeoutMs.exchange(4000);

    std::thread caller([&] { module->FtpDelete(row); });
    const bool started = testing_support::waitForFile(pidFile, 10000);
    caller.join();
    TD_Genel::AutoDeleteTimeoutMs.store(before);

    ASSERT_TRUE(started);
    EXPECT_TRUE(testing_support::processEnded(readBytes(pidFile).toLongLong()));
}

namespace {

// Server retention on a WebDAV server of the test's own: rclone serve webdav and Apache's mod_dav.
template <typename Server>
class WebDavRetention : public Retention {
protected:
    WebDavRetention() : server(kUser, kPassword) {}

    void addServer(const QVariantMap& Values = {}, qint64 Key = kRetentionServer)
    {
        QVariantMap row{{"BLKODU", Key},
                        {"TIP", QStringLiteral("WEBDAV")},
                        {"WDV_SUNUCUADRESI", server.address().chopped(1)}, // the slash is added
                        {"WDV_KULLANICI", kUser},
                        {"WDV_SIFRE_ENC", EncryptToBase64(kPassword)}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"), row);
    }
    // Seven stamp folders with a file each in Folder, and folders of 15 and 17 characters.
    QStringList putSevenStamps(const QString& Folder)
    {
        QStringList stamps;
        for (int day = 1; day <= 7; ++day) {
            stamps << stamp(day, 9);
            put(Folder + u'/' + stamps.last() + QStringLiteral("/a.zip"));
        }
        put(Folder + QStringLiteral("/2024_05_01_09_0/a.zip"));
        put(Folder + QStringLiteral("/2024_05_01_09_000/a.zip"));
        return stamps;
    }
    // What the test put into the served folder becomes the server's, as uploads through it would be.
    bool served()
    {
        if constexpr (std::is_same_v<Server, testing_support::ApacheWebDavServer>)
            return server.handOver();
        return true;
    }
    void TearDown() override
    {
        if (this->HasFailure())
            ADD_FAILURE() << server.log().toStdString();
    }

    Server server;
};

struct WebDavServerName {
    template <typename Server>
    static std::string GetName(int)
    {
        return std::is_same_v<Server, testing_support::ApacheWebDavServer> ? "Apache" : "Rclone";
    }
};

using WebDavServers = ::testing::Types<testing_support::WebDavTestServer, testing_support::ApacheWebDavServer>;
TYPED_TEST_SUITE(WebDavRetention, WebDavServers, WebDavServerName);

} // namespace

TYPED_TEST(WebDavRetention, TheJobsFolderWithBlanksAsUnderscoresKeepsItsThreeNewestStampFolders)
{
    auto& server = this->server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QStringList stamps = this->putSevenStamps(server.root(QStringLiteral("Yedek_İşi_A")));
    this->put(server.root(QStringLiteral("Yedek İşi A/2024_05_01_09_00/a.zip"))); // not the job's folder
    ASSERT_TRUE(this->served());
    this->addServer();
    this->addRetentionJob(1, {{"ADI", QStringLiteral("Yedek İşi A")}, {"YEDEKSUNUCUBLKODU", kRetentionServer},
                              {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 3}});

    this->module->FtpDelete(this->job(1));

    EXPECT_EQ(foldersOf(server.root(QStringLiteral("Yedek_İşi_A"))),
              QStringList({"2024_05_01_09_0", "2024_05_01_09_000", stamps[4], stamps[5], stamps[6]}));
    EXPECT_EQ(foldersOf(server.root(QStringLiteral("Yedek İşi A"))), QStringList({stamp(1, 9)}));
    ASSERT_TRUE(UploadNextCloudAPI.Client()) << "the client stays in the shared slot";
    EXPECT_TRUE(this->view.received().isEmpty()) << "retention reports nothing";
}

TYPED_TEST(WebDavRetention, AJobNamedLikeAStampKeepsItsFolderAndAFailedLoginDeletesNothing)
{
    auto& server = this->server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString stampedJob = stamp(9, 9);
    this->putSevenStamps(server.root(stampedJob));
    this->putSevenStamps(server.root(QStringLiteral("Job")));
    ASSERT_TRUE(this->served());
    this->addServer();
    this->addServer({{"WDV_SIFRE_ENC", EncryptToBase64(QStringLiteral("yanlış"))}}, kRetentionServer + 1);
    this->addRetentionJob(1, {{"ADI", stampedJob}, {"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", 1},
                              {"SUNUCUYEDEKSIL_GUN", 1}});
    this->addRetentionJob(2, {{"YEDEKSUNUCUBLKODU", kRetentionServer + 1}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});

    this->module->FtpDelete(this->job(1));
    this->module->FtpDelete(this->job(2));

    EXPECT_EQ(foldersOf(server.root()), QStringList({stampedJob, "Job"}));
    EXPECT_EQ(foldersOf(server.root(stampedJob)), QStringList({"2024_05_01_09_0", "2024_05_01_09_000", stamp(7, 9)}));
    EXPECT_EQ(foldersOf(server.root(QStringLiteral("Job"))).size(), 9);
}

namespace {

// The servers a job's server retention runs on, each as its uploads leave the job's folder there.
struct FtpRetentionServer {
    static constexpr const char* Name = "Ftp";
    FtpTestServer server{kUser, kPassword};
    QString jobFolder(const QString& Adi) const
    {
        return server.root(QStringLiteral("arsiv/") + qo::GetMachine() + u'/' + Adi);
    }
    QVariantMap serverRow() const
    {
        return {{"TIP", QStringLiteral("FTP")}, {"FTP_SUNUCUADRESI", QStringLiteral("ftp://127.0.0.1/arsiv")},
                {"FTP_PORT", server.port()}, {"FTP_KULLANICI", kUser}, {"FTP_SIFRE_ENC", EncryptToBase64(kPassword)},
                {"FTP_PASIFMOD", 1}, {"FTP_KLASORAYNI", 0}};
    }
    bool served() const { return true; }
};

template <typename Server, const char* ServerName>
struct WebDavRetentionServer {
    static constexpr const char* Name = ServerName;
    Server server{kUser, kPassword};
    QString jobFolder(const QString& Adi) const { return server.root(TNextCloudAPI::JobFolderOf(Adi)); }
    QVariantMap serverRow() const
    {
        return {{"TIP", QStringLiteral("WEBDAV")}, {"WDV_SUNUCUADRESI", server.address()}, {"WDV_KULLANICI", kUser},
                {"WDV_SIFRE_ENC", EncryptToBase64(kPassword)}};
    }
    // What the test put there becomes the server's own, as if it had come up through it.
    bool served() const
    {
        if constexpr (std::is_same_v<Server, testing_support::ApacheWebDavServer>)
            return server.handOver();
        return true;
    }
};

// A cloud drive: the real cloud helper with an rclone "alias" remote over a folder standing in for the drive.
struct CloudRetentionServer {
    static constexpr const char* Name = "Cloud";
    struct Drive {
        testing_support::TempDir dir;
        bool isRunning() const { return true; }
        QString errorText() const { return {}; }
        QString log() const { return {}; }
    } server;
    QString jobFolder(const QString& Adi) const { return server.dir.file(QStringLiteral("sürücü/") + Adi); }
    static QVariantMap serverRow() { return {{"TIP", QStringLiteral("ONEDRIVE")}}; }
    bool served() const
    {
        const QString program = QFileInfo(qo::executablePath()).absolutePath();
        testing_support::placeHelper(program + QStringLiteral("/Fendralu/qofendralu"), QString::fromUtf8(QO_FENDRALU_PROGRAM));
        const QString settings = program + QStringLiteral("/Settings/Fendralu");
        QDir().mkpath(server.dir.file(QStringLiteral("sürücü")));
        QDir().mkpath(settings);
        testing_support::writeBytes(settings + QStringLiteral("/rclone.conf"),
                                    QStringLiteral("[%1]\ntype = alias\nremote = %2\n")
                                        .arg(kRetentionServer)
                                        .arg(server.dir.file(QStringLiteral("sürücü")))
                                        .toUtf8());
        return QFileInfo::exists(settings + QStringLiteral("/rclone.conf"));
    }
};

// The cloud helper starts rclone a few times for every file it sends: on it the suite's longer cases run by hand
// (QO_SERVER_SWEEP_LONG=1), a first one in every run.
template <typename Kind>
bool shortenedOn()
{
    return std::is_same_v<Kind, CloudRetentionServer> && qgetenv("QO_SERVER_SWEEP_LONG") != "1";
}

constexpr char kRcloneName[] = "Rclone";
constexpr char kApacheName[] = "Apache";

template <typename Kind>
class CompleteBackupRetention : public Retention {
protected:
    // The kind's server running, taking what the test put there as its own, and its row kRetentionServer.
    ::testing::AssertionResult serverInPlace()
    {
        if (!kind.server.isRunning())
            return ::testing::AssertionFailure() << kind.server.errorText().toStdString();
        if (!kind.served())
            return ::testing::AssertionFailure() << "the server does not take the test's files";
        QVariantMap row = kind.serverRow();
        row.insert("BLKODU", kRetentionServer);
        testing_support::insertRow(this->file, QStringLiteral("YEDEKSUNUCU"), row);
        return ::testing::AssertionSuccess();
    }
    void TearDown() override
    {
        if (this->HasFailure())
            ADD_FAILURE() << kind.server.log().toStdString();
    }
    Kind kind;
};

struct CompleteBackupServerName {
    template <typename Kind>
    static std::string GetName(int)
    {
        return Kind::Name;
    }
};

using CompleteBackupServers =
    ::testing::Types<FtpRetentionServer, WebDavRetentionServer<testing_support::WebDavTestServer, kRcloneName>,
                     WebDavRetentionServer<testing_support::ApacheWebDavServer, kApacheName>, CloudRetentionServer>;
TYPED_TEST_SUITE(CompleteBackupRetention, CompleteBackupServers, CompleteBackupServerName);

} // namespace

TYPED_TEST(CompleteBackupRetention, EachRuleCountsOnlyStampFoldersHoldingACompleteBackup)
{
    auto& kind = this->kind;
    ASSERT_TRUE(kind.server.isRunning()) << kind.server.errorText().toStdString();
    struct Folder {
        QString stamp;
        QStringList files;
    };
    struct Case {
        const char* what;
        int rule;
        int x;
        QList<Folder> folders;
        QStringList queued;    // "stamp|file" of the job's queue rows
        QStringList remaining; // the stamp folders afterwards, sorted
        QStringList owed = {}; // "stamp|name" of the files its runs owe the server, their queue rows given up
    };
    const QString d16 = stamp(16, 9), d16b = stamp(16, 10), d17 = stamp(17, 9), d18 = stamp(18, 9);
    const QString h7 = stamp(17, 7), h8 = stamp(17, 8), h11 = stamp(17, 11);
    const QStringList whole{"a.zip"}, cut{"a.zip.qoyukleme"};
    const QList<Case> cases{
        {"keep the newest 1: a folder of a cut upload only is no backup", 1, 1, {{d17, whole}, {d18, cut}}, {},
         {d17, d18}},
        {"older than 0 days before the newest", 2, 0, {{d16, whole}, {d17, whole}, {d18, cut}}, {}, {d17, d18}},
        {"one a day beyond 0 days", 3, 0, {{d16, whole}, {d16b, cut}, {d17, whole}}, {}, {d16, d16b, d17}},
        {"older than 1 hour before the newest", 4, 1, {{h7, whole}, {h8, whole}, {d17, whole}, {h11, cut}}, {},
         {h8, d17, h11}},
        {"an empty folder is no backup", 1, 1, {{d17, whole}, {d18, {}}}, {}, {d17, d18}},
        {"a split archive with a part in a temporary", 1, 1,
         {{d17, {"a.zip.001", "a.zip.002"}}, {d18, {"a.zip.001", "a.zip.002.qoyukleme"}}}, {}, {d17, d18}},
        {"a split archive with a part still queued", 1, 1, {{d17, {"a.zip.001", "a.zip.002"}}, {d18, {"a.zip.001"}}},
         {d18 + "|/yerel/Is_7/a.zip.002"}, {d17, d18}},
        {"a split archive with a gap", 1, 1, {{d17, {"a.zip.001"}}, {d18, {"a.zip.001", "a.zip.003"}}}, {}, {d17, d18}},
        {"two databases, the second run's upload of one cut", 1, 1,
         {{d17, {"cari.fbk", "stok.fbk"}}, {d18, {"cari.fbk", "stok.fbk.qoyukleme"}}}, {d18 + "|/yerel/Is 9_" + d18 + "/stok.fbk"},
         {d17, d18}},
        {"two databases, one still queued in a row without a stamp", 1, 1,
         {{d17, {"cari.fbk", "stok.fbk"}}, {d18, {"cari.fbk"}}}, {"|/yerel/Is 10_" + d18 + "/stok.fbk"}, {d17, d18}},
        {"whole split archives count, whatever another run still queues", 1, 1, {{d17, {"a.zip.001", "a.zip.002"}}, {d18, {"a.zip.001", "a.zip.002"}}},
         {d16 + "|/yerel/Is_9/a.zip.002"}, {d18}},
        {"a split archive whose last part was given up", 1, 1, {{d17, {"a.zip.001", "a.zip.002"}}, {d18, {"a.zip.001", "a.zip.002"}}},
         {}, {d17, d18}, {d18 + "|a.zip.003"}},
        {"a database named in another script, given up", 1, 1, {{d17, {"cari.fbk", "Склад.fbk"}}, {d18, {"cari.fbk"}}},
         {}, {d17, d18}, {d18 + "|Склад.fbk"}},
    };
    // A clock after every stamp: none lies ahead of it.
    this->now = EncodeDateTime(2024, 5, 19, 12, 0, 0, 0);
    QVariantMap serverRow = kind.serverRow();
    serverRow.insert("BLKODU", kRetentionServer);
    testing_support::insertRow(this->file, QStringLiteral("YEDEKSUNUCU"), serverRow);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString adi = QStringLiteral("Is %1").arg(i + 1);
        for (const Folder& folder : c.folders) {
            QDir().mkpath(kind.jobFolder(adi) + u'/' + folder.stamp);
            for (const QString& name : folder.files)
                this->put(kind.jobFolder(adi) + u'/' + folder.stamp + u'/' + name);
        }
        for (qsizetype q = 0; q < c.queued.size(); ++q)
            testing_support::insertRow(this->file, QStringLiteral("FTPQUEUE"),
                                       {{"BLKODU", (i + 1) * 100 + q}, {"BLYEDEKKODU", i + 1},
                                        {"BACKUPFILENAME", c.queued[q].section(u'|', 1)},
                                        {"PARSEZIP_ZAMANSTR", c.queued[q].section(u'|', 0, 0)}, {"IPTAL", 1}});
        for (qsizetype q = 0; q < c.owed.size(); ++q)
            testing_support::insertRow(this->file, QStringLiteral("BEKLEYENYUKLEME"),
                                       {{"BLKODU", (i + 1) * 100 + q}, {"YEDEKBLKODU", i + 1},
                                        {"ZAMANSTR", c.owed[q].section(u'|', 0, 0)},
                                        {"DOSYAADI", engine::StoredFileName(c.owed[q].section(u'|', 1))}});
        this->addRetentionJob(i + 1, {{"ADI", adi}, {"YEDEKSUNUCUBLKODU", kRetentionServer}, {"SUNUCUYEDEKSIL", c.rule},
                                      {"SUNUCUYEDEKSIL_GUN", c.x}});
    }
    ASSERT_TRUE(kind.served());

    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        this->module->FtpDelete(this->job(i + 1));
        QStringList expected = c.remaining;
        expected.sort();
        EXPECT_EQ(foldersOf(kind.jobFolder(QStringLiteral("Is %1").arg(i + 1))), expected);
    }
    EXPECT_TRUE(this->view.received().isEmpty()) << "retention reports nothing";
}

namespace {

// Job Id, "Is <Id>", on the server kRetentionServer keeping the newest backup there, with Values over it.
QVariantMap serverJob(qint64 Id, const QVariantMap& Values)
{
    QVariantMap row{{"ADI", QStringLiteral("Is %1").arg(Id)}, {"YEDEKLEME_ARALIK", 5}, {"YEDEKSUNUCUBLKODU", kRetentionServer},
                    {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}, {"FTPGONDER_SIL", 0}, {"NBACKUP", 0}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// A Firebird job over the databases of Folder, one .fbk each, without zip.
QVariantMap firebirdFolderJob(const QString& Folder)
{
    return {{"TIPI", 2}, {"KAYNAK", Folder + u'/'}, {"ZIP", 0}, {"DBUSERNAME", QStringLiteral("SYSDBA")},
            {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("gizli parola"))}};
}

} // namespace

// Day 17 sends both databases; on day 18 one file cannot reach the server (its local file is gone, so the retry
// can never succeed), and the user gives its row up in the upload history. Day 18's folder lacks a database of its
// run: it never counts, and day 17's, the only complete backup there, stays.
TYPED_TEST(CompleteBackupRetention, AFolderMissingAFileOfItsRunNeverCountsWhateverBecomesOfTheQueueRows)
{
    auto& kind = this->kind;
    ASSERT_TRUE(this->serverInPlace());
    QDir().mkpath(this->source(QStringLiteral("db")));
    for (const char* name : {"cari.fdb", "stok.fdb"})
        testing_support::createFirebirdDatabase(this->source(QStringLiteral("db/") + QLatin1String(name)),
                                                {"CREATE TABLE T (I INTEGER)"});
    const struct {
        const char* what;
        const char* given; // how the user gives the failed row up: as the upload history's buttons do
    } cases[] = {{"\"Kayıt silinsin mi?\"", "DELETE FROM FTPQUEUE WHERE BLKODU=%1"},
                 {"\"Tüm kayıtlar silinsin mi?\"", "DELETE FROM FTPQUEUE"}};
    for (qint64 id = 1; id <= 2; ++id)
        this->addJob(serverJob(id, firebirdFolderJob(this->source(QStringLiteral("db")))), id);
    const QString d17 = QStringLiteral("2024_05_17_10_00"), d18 = QStringLiteral("2024_05_18_10_00");
    for (qint64 id = 1; id <= 2; ++id) {
        SCOPED_TRACE(cases[id - 1].what);
        const QString adi = QStringLiteral("Is %1").arg(id);
        const QString folder = kind.jobFolder(adi);
        this->now = EncodeDateTime(2024, 5, 17, 10, 0, 0, 0);
        this->run(id);
        this->uploadAndKeepServer(id);
        ASSERT_EQ(stampFolderFiles(folder + u'/' + d17), QStringList({"SHA256SUMS", "cari.fbk", "stok.fbk"}));

        this->now = EncodeDateTime(2024, 5, 18, 10, 0, 0, 0);
        this->run(id);
        ASSERT_TRUE(QFile::remove(this->runFolder(1, adi) + QStringLiteral("stok.fbk")));
        this->uploadAndKeepServer(id);
        ASSERT_EQ(foldersOf(folder), QStringList({d17, d18})) << "while the failed row stands";
        {
            testing_support::FirebirdConnection c(this->file);
            const qint64 failed = c.scalar(QStringLiteral("SELECT BLKODU FROM FTPQUEUE WHERE IPTAL=1")).toLongLong();
            ASSERT_GT(failed, 0);
            c.exec(QString::fromUtf8(cases[id - 1].given).arg(failed));
        }
        ASSERT_EQ(this->queue(), QStringList());

        this->uploadAndKeepServer(id);
        EXPECT_EQ(foldersOf(folder), QStringList({d17, d18}));
        EXPECT_EQ(stampFolderFiles(folder + u'/' + d17), QStringList({"SHA256SUMS", "cari.fbk", "stok.fbk"}));
        EXPECT_EQ(stampFolderFiles(folder + u'/' + d18), QStringList({"SHA256SUMS", "cari.fbk"}));
    }
}

// A Firebird folder job finds databases whose names the local database cannot hold (its text is Windows-1254):
// every file of the run is queued and sent under its own name (sha256sum -c passes on the run's list), and the
// folder then counts as the complete backup it is. (The other kinds name their files after texts the job editor
// stored: those the database holds.)
TYPED_TEST(CompleteBackupRetention, EveryFileOfARunReachesTheServerWhateverScriptItsNameIsWrittenIn)
{
    auto& kind = this->kind;
    ASSERT_TRUE(this->serverInPlace());
    // The last one's path, as the queue keeps it, is longer than the 200 characters the queue once held.
    const QString longName = QStringLiteral("Бухгалтерия_предприятия_основная");
    // A backslash is a character of a folder's name here: the file lies in one folder of that name on the server.
    for (const QString& name : {QStringLiteral("a.fdb"), QStringLiteral("Склад.fdb"), QStringLiteral("z.fdb"),
                                QStringLiteral("Депо/b.fdb"), QStringLiteral("ters\\bölü/c.fdb"),
                                longName + QStringLiteral(".fdb")}) {
        QDir().mkpath(QFileInfo(this->source(QStringLiteral("db/") + name)).path());
        testing_support::createFirebirdDatabase(this->source(QStringLiteral("db/") + name), {"CREATE TABLE T (I INTEGER)"});
    }
    this->addJob(serverJob(1, firebirdFolderJob(this->source(QStringLiteral("db")))), 1);
    const QString folder = kind.jobFolder(QStringLiteral("Is 1"));

    for (const int day : {17, 18}) {
        SCOPED_TRACE(day);
        this->now = EncodeDateTime(2024, 5, day, 10, 0, 0, 0);
        const QString stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), this->now);
        this->run(1);
        EXPECT_EQ(this->history(1).last(), (BackupJobFixture::HistoryRow{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}));
        EXPECT_EQ(this->waitingUploads().size(), 6 + 1); // and the digest list
        const QString checked = "cd \"$1\" && sha256sum -c --strict --quiet SHA256SUMS";
        EXPECT_EQ(this->runProgram("sh", {"-c", checked, "sh", this->runFolder(1, QStringLiteral("Is 1"))}), "");
        EXPECT_GT(engine::StoredFileName(this->runFolder(1, QStringLiteral("Is 1")) + longName + QStringLiteral(".fbk")).size(), 200);
        this->uploadAndKeepServer(1);
        EXPECT_EQ(this->queue(), QStringList());
        // The run's folder holds every file at its path in the run; the day before's, complete too, went for the
        // newer complete one.
        EXPECT_EQ(foldersOf(folder), QStringList{stamp});
        EXPECT_EQ(testing_support::filesBelow(folder + u'/' + stamp),
                  QStringList({"SHA256SUMS", "a.fbk", "ters\\bölü/c.fbk", "z.fbk", longName + QStringLiteral(".fbk"),
                               "Депо/b.fbk", "Склад.fbk"}));
    }
    EXPECT_FALSE(this->errorPairSent()) << this->errorText().toStdString();
}

// A Firebird folder job over two databases of one name and different contents in two folders of its source: each
// reaches the server at its path in the run, beside the other, and none is said to be there already. Judged by
// the server's files after the user gives up every failed row: each day's folder holds both databases, and the
// rule keeping the newest backup leaves the newest day's alone.
TYPED_TEST(CompleteBackupRetention, TwoDatabasesOfOneNameInARunBothReachTheServerAtTheirPaths)
{
    auto& kind = this->kind;
    ASSERT_TRUE(this->serverInPlace());
    for (const int n : {1, 2}) {
        const QString database = this->source(QStringLiteral("db/alt%1/ERP.fdb").arg(n));
        QDir().mkpath(QFileInfo(database).path());
        testing_support::createFirebirdDatabase(
            database, {"CREATE TABLE T (I INTEGER)", QStringLiteral("INSERT INTO T VALUES (%1)").arg(n)});
    }
    this->addJob(serverJob(1, firebirdFolderJob(this->source(QStringLiteral("db")))), 1);
    const QString folder = kind.jobFolder(QStringLiteral("Is 1"));

    for (const int day : shortenedOn<TypeParam>() ? QList<int>{17} : QList<int>{17, 18}) {
        SCOPED_TRACE(day);
        this->now = EncodeDateTime(2024, 5, day, 10, 0, 0, 0);
        const QString stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), this->now);
        this->run(1);
        const QString run = this->runFolder(1, QStringLiteral("Is 1"));
        const QByteArray first = readBytes(run + QStringLiteral("alt1/ERP.fbk"));
        const QByteArray second = readBytes(run + QStringLiteral("alt2/ERP.fbk"));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_NE(first, second);
        this->uploadAndKeepServer(1);
        // The user gives up every row that failed, and the worker's next pass keeps the server.
        testing_support::FirebirdConnection(this->file).exec("DELETE FROM FTPQUEUE WHERE IPTAL=1");
        this->uploadAndKeepServer(1);

        EXPECT_EQ(foldersOf(folder), QStringList{stamp});
        EXPECT_EQ(testing_support::filesBelow(folder + u'/' + stamp), QStringList({"SHA256SUMS", "alt1/ERP.fbk", "alt2/ERP.fbk"}));
        EXPECT_EQ(readBytes(folder + u'/' + stamp + QStringLiteral("/alt1/ERP.fbk")), first);
        EXPECT_EQ(readBytes(folder + u'/' + stamp + QStringLiteral("/alt2/ERP.fbk")), second);
    }
    EXPECT_FALSE(this->errorPairSent()) << this->errorText().toStdString();
    EXPECT_EQ(this->history(1).last(), (BackupJobFixture::HistoryRow{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}));
}

// A Firebird folder job whose first database in the walk lies 1,200 characters of Cyrillic folders deep (its path as
// the queue keeps it runs past 7,000 characters): both databases are queued, the run says it is done only after
// that, and each reaches the server at its path in the run, where the folder counts as the complete backup it is.
TEST_F(FtpRetention, APathOfAnyLengthIsQueuedWithEveryFileOfItsRunAndReachesTheServer)
{
    ASSERT_SERVER();
    QString deep;
    for (int i = 0; i < 12; ++i)
        deep += QString(99, QChar(0x0411 + i)) + u'/';
    const QString first = deep + QStringLiteral("База.fdb"), second = QStringLiteral("Я.fdb");
    ASSERT_GE(first.size(), 1200);
    for (const QString& name : {first, second}) {
        QDir().mkpath(QFileInfo(source(QStringLiteral("db/") + name)).path());
        testing_support::createFirebirdDatabase(source(QStringLiteral("db/") + name), {"CREATE TABLE T (I INTEGER)"});
    }
    addServer();
    addJob(serverJob(1, firebirdFolderJob(source(QStringLiteral("db")))), 1);

    run(1);

    const QString local = runFolder(1, QStringLiteral("Is 1")) + deep + QStringLiteral("База.fbk");
    ASSERT_TRUE(QFileInfo::exists(local)) << history(1).last().message.toStdString();
    EXPECT_GT(engine::StoredFileName(local).size(), 7000);
    EXPECT_EQ(history(1), QList<HistoryRow>({{1, QStringLiteral("Yedekleme işlemi tamamlandı.")}}));
    EXPECT_EQ(waitingUploads().size(), 2 + 1); // and the digest list
    uploadAndKeepServer(1);
    EXPECT_EQ(queue(), QStringList());
    const QString folder = jobFolder(QStringLiteral("Is 1"));
    const QString made = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), now);
    EXPECT_EQ(foldersOf(folder), QStringList{made});
    EXPECT_EQ(testing_support::filesBelow(folder + u'/' + made),
              QStringList({QStringLiteral("SHA256SUMS"), deep + QStringLiteral("База.fbk"), QStringLiteral("Я.fbk")}))
        << server.log().right(3000).toStdString();
    EXPECT_EQ(readBytes(folder + u'/' + made + u'/' + deep + QStringLiteral("База.fbk")), readBytes(local));
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();
}

// A run's folder on the server holds the run's digest list: retention counts it only while it holds every file the
// list names, of the size the run sent. Three jobs: days 17 and 18 go up whole, then a database of day 18 is removed
// from the server, cut there, or removed with the list (as a folder of an older version, which has none, would
// look). Keeping the newest backup, day 17's, the last complete one, stays beside the damaged one; without a list
// the rule of today counts what is there.
TYPED_TEST(CompleteBackupRetention, AFileGoneFromTheServerAfterItArrivedLeavesItsFolderUncounted)
{
    auto& kind = this->kind;
    ASSERT_TRUE(this->serverInPlace());
    QDir().mkpath(this->source(QStringLiteral("db")));
    testing_support::createFirebirdDatabase(this->source(QStringLiteral("db/ERP.fdb")), {"CREATE TABLE T (I INTEGER)"});
    const QString d17 = QStringLiteral("2024_05_17_10_00"), d18 = QStringLiteral("2024_05_18_10_00");
    const struct {
        const char* what;
        std::function<void(const QString& Folder)> damage; // on day 18's folder on the server
        QStringList remaining;
    } cases[] = {
        {"the database removed", [](const QString& Folder) { QFile::remove(Folder + QStringLiteral("/ERP.fbk")); },
         {d17, d18}},
        {"the database cut", [](const QString& Folder) { QFile(Folder + QStringLiteral("/ERP.fbk")).resize(1000); },
         {d17, d18}},
        {"the database and the list removed",
         [](const QString& Folder) {
             QFile::remove(Folder + QStringLiteral("/ERP.fbk"));
             QFile::remove(Folder + QStringLiteral("/SHA256SUMS"));
             testing_support::writeBytes(Folder + QStringLiteral("/notlar.txt"), "kullanıcının");
         },
         {d18}},
    };
    // The two newest stay while the runs go up.
    const qint64 jobs = shortenedOn<TypeParam>() ? 1 : 3;
    for (qint64 id = 1; id <= jobs; ++id)
        this->addJob(serverJob(id, firebirdFolderJob(this->source(QStringLiteral("db")))), id);
    testing_support::FirebirdConnection(this->file).exec(QStringLiteral("UPDATE YEDEK SET SUNUCUYEDEKSIL_GUN=2"));
    for (qint64 id = 1; id <= jobs; ++id) {
        const auto& c = cases[id - 1];
        SCOPED_TRACE(c.what);
        const QString folder = kind.jobFolder(QStringLiteral("Is %1").arg(id));
        for (const int day : {17, 18}) {
            this->now = EncodeDateTime(2024, 5, day, 10, 0, 0, 0);
            this->run(id);
            this->uploadAndKeepServer(id);
            ASSERT_EQ(this->queue(), QStringList());
        }
        ASSERT_EQ(testing_support::filesBelow(folder + u'/' + d18), QStringList({"ERP.fbk", "SHA256SUMS"}));
        c.damage(folder + u'/' + d18);
        ASSERT_TRUE(kind.served());
        testing_support::FirebirdConnection(this->file).exec(
            QStringLiteral("UPDATE YEDEK SET SUNUCUYEDEKSIL_GUN=1 WHERE BLKODU=%1").arg(id));

        this->module->BeginRunPass();
        this->module->FtpDelete(this->job(id));

        EXPECT_EQ(foldersOf(folder), c.remaining);
        // What was kept of a run's files goes with its folder.
        testing_support::FirebirdConnection db(this->file);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM GONDERILENDOSYA WHERE YEDEKBLKODU=%1 AND ZAMANSTR='%2'")
                                .arg(id)
                                .arg(d17))
                      .toInt(),
                  c.remaining.contains(d17) ? 2 : 0);
    }
    EXPECT_FALSE(this->errorPairSent()) << this->errorText().toStdString();
}

TEST(CompleteBackup, AFolderCountsWhenItHoldsEveryFileItsListNamesOfTheSizeItsRunSent)
{
    struct Case {
        const char* what;
        QStringList files;
        QHash<QString, qint64> sizes;
        QStringList listed;
        QHash<QString, qint64> sent;
        bool complete;
    };
    const QStringList both{"SHA256SUMS", "alt1/ERP.fbk", "alt2/ERP.fbk"};
    const QStringList listed{"alt1/ERP.fbk", "alt2/ERP.fbk"};
    const QHash<QString, qint64> sizes{{"alt1/ERP.fbk", 10}, {"alt2/ERP.fbk", 20}};
    const Case cases[] = {
        {"every file, the sizes sent", both, sizes, listed, sizes, true},
        {"every file, no size told", both, {}, listed, sizes, true},
        {"every file, no size kept", both, sizes, listed, {}, true},
        {"one gone", {"SHA256SUMS", "alt1/ERP.fbk"}, sizes, listed, sizes, false},
        {"the same name at another path", {"SHA256SUMS", "alt1/ERP.fbk", "ERP.fbk"}, sizes, listed, sizes, false},
        {"one cut", both, {{"alt1/ERP.fbk", 10}, {"alt2/ERP.fbk", 19}}, listed, sizes, false},
        {"a list naming nothing", both, sizes, {}, sizes, false},
        {"more than the list names", both + QStringList{"notlar.txt"}, sizes, listed, sizes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::HoldsListedFiles(c.files, c.sizes, c.listed, c.sent), c.complete);
    }
    const QHash<QString, QHash<QString, qint64>> sent{{"2024_05_17_10_00", sizes}, {"2024_05_18_10_00", {{"Склад.fbk", 5000000000}}}};
    EXPECT_EQ(engine::SentFilesFromText(engine::SentFilesText(sent)), sent);
    EXPECT_EQ(engine::SentFilesText({}), QString());
    EXPECT_FALSE(engine::SentFilesFromText(QStringLiteral("{\"a\":[1]}")));
}

TEST(CompleteBackup, AFolderCountsWhenItHoldsARealFileAndEverySplitArchiveWhole)
{
    struct Case {
        const char* what;
        QStringList files;
        QStringList queued;
        bool complete;
    };
    QStringList thousand;
    for (int part = 1; part <= 1000; ++part)
        thousand << QStringLiteral("a.zip.%1").arg(part, 3, 10, QLatin1Char('0'));
    const Case cases[] = {
        {"one archive", {"a.zip"}, {}, true},
        {"databases of one run, one cut", {"cari.fbk", "stok.fbk.qoyukleme"}, {}, false},
        {"nothing", {}, {}, false},
        {"temporaries only", {"a.zip.qoyukleme", "b.fbk.qoyukleme"}, {}, false},
        {"parts from the second", {"a.zip.002", "a.zip.003"}, {}, false},
        {"a thousand parts", thousand, {}, true},
        {"two whole archives", {"a.zip.001", "a.zip.002", "b.zip.001"}, {}, true},
        {"a whole file beside a cut archive", {"a.fbk", "b.zip.001", "b.zip.002.qoyukleme"}, {}, false},
        {"a queued part of another archive", {"a.zip.001"}, {"b.zip.001"}, false},
        {"a queued whole file", {"a.fbk"}, {"b.fbk"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::HoldsCompleteBackup(c.files, c.queued), c.complete);
    }
}

TEST(WebDavAutoBackupDelete, AListingThatFailsGivesTheErrorResult)
{
    testing_support::TempDir dir;
    TNextCloudAPI api;
    api.SetUserName(kUser);
    api.SetPassword(kPassword);
    api.SetServer(QStringLiteral("http://127.0.0.1:%1/").arg(testing_support::freeLoopbackPort()));
    api.setConfig();
    TJvMemoryData row;
    row.FieldDefs().Add(QStringLiteral("ADI"), ftString, 50);
    row.Open();
    row.Append();
    row.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Job"));
    row.Post();
    QString result;
    api.AutoBackupDelete(row, result);
    EXPECT_TRUE(result.startsWith(QStringLiteral("RESULT=ERROR\r\nDESC="))) << result.toStdString();
    EXPECT_GT(result.size(), QStringLiteral("RESULT=ERROR\r\nDESC=").size());
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_SERVER

// An nbackup chain sends its folders' digest lists with its levels; a second run in the same hour adds its level's
// line to the hour's list, and that list replaces the one on the server: no failed row, and the server's list names
// both levels of the hour, as the local one does.
TYPED_TEST(CompleteBackupRetention, AChainHoursDigestListOnTheServerGrowsWithEachRunOfTheHour)
{
    auto& kind = this->kind;
    ASSERT_TRUE(this->serverInPlace());
    const QString db = this->source(QStringLiteral("ERP.fdb"));
    QDir().mkpath(this->source());
    testing_support::createFirebirdDatabase(db, {"CREATE TABLE T (I INTEGER)"});
    QVariantMap job = firebirdFolderJob(db);
    job.insert({{"KAYNAK", db}, {"NBACKUP", 1}, {"SUNUCUYEDEKSIL", 0}});
    this->addJob(serverJob(1, job), 1);
    const QString hour = QStringLiteral("Is 1_2025/ERP_2025/03/05/14");
    for (const int minute : {5, 20}) {
        SCOPED_TRACE(minute);
        this->now = EncodeDateTime(2025, 3, 5, 14, minute, 9, 0);
        {
            testing_support::FirebirdConnection c(db);
            c.exec(QStringLiteral("INSERT INTO T VALUES (%1)").arg(minute));
        }
        this->run(1);
        this->uploadAndKeepServer(1);
        EXPECT_EQ(this->queue(), QStringList());
    }
    const QString local = this->target(1) + u'/' + hour;
    EXPECT_EQ(BackupJobFixture::digestListPaths(local),
              QStringList({"ERP_20250305_140509.nbk", "ERP_20250305_142009.nbk"}));
    ASSERT_TRUE(kind.served());
    EXPECT_EQ(stampFolderFiles(kind.jobFolder(hour)),
              QStringList({"ERP_20250305_140509.nbk", "ERP_20250305_142009.nbk", "SHA256SUMS"}));
    EXPECT_EQ(readBytes(kind.jobFolder(hour) + QStringLiteral("/SHA256SUMS")), readBytes(local + QStringLiteral("/SHA256SUMS")));
    EXPECT_TRUE(BackupJobFixture::digestListChecks(kind.jobFolder(hour)));
    EXPECT_FALSE(this->errorPairSent()) << this->errorText().toStdString();
}
