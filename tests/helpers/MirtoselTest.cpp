// The split-zip helper: its parameter handling, and the built program against the real 7zz.

#include "HelperRun.h"
#include "Mirtosel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using helper_tests::HelperRun;
using testing_support::TempDir;

namespace {

const QString kMirtoselProgram = QString::fromUtf8(QO_MIRTOSEL_PROGRAM);
constexpr qint64 kMiB = 1048576;

QString base64Files(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// A private folder with the helper's files, as the engine lays them out.
struct ZipJob {
    TempDir dir;
    QString password;
    QString zipName = dir.file("run/arsiv.zip");
    qint64 partBytes = 0;
    QStringList files;
    QString sevenZipFolder;
    QString command = QStringLiteral("ZIPCREATE");

    ZipJob() { QDir().mkpath(dir.file("run")); }
    QString parameterFile() const { return dir.file("params abc123"); }
    QString progressFile() const { return dir.file("progressabc123"); }
    QString cancelFile() const { return dir.file("cancelabc123"); }

    HelperRun run(const std::function<void(os::ProcessRunner&)>& onRound = {}) const
    {
        QString list = files.size() == 1 ? files[0] : QString();
        if (files.size() != 1)
            for (const QString& f : files)
                list += f + "\r\n";
        return helper_tests::runHelperProgram(kMirtoselProgram, parameterFile(),
                                              {{"COMMAND", command},
                                               {"OUTFILE", dir.file("resultabc123")},
                                               {"PROGRESSFILE", progressFile()},
                                               {"ZIPCANCELNAME", cancelFile()},
                                               {"ZIPPASS", password},
                                               {"ZIPNAME", zipName},
                                               {"ZIPBYTE", QString::number(partBytes)},
                                               {"ZIPFILES", base64Files(list)},
                                               {"SEVENZIPPATH", sevenZipFolder}},
                                              onRound);
    }

    // The helper's private folder holds only what the engine wrote and the helper's three answers.
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// Runs the real 7zz with args (a test's own check, after the helper has ended); returns its exit code.
int sevenZip(const QStringList& args, QByteArray* output = nullptr)
{
    os::ProcessRunner runner;
    if (!runner.start("/usr/bin/7zz", args))
        return -1;
    runner.wait(60000);
    if (output)
        *output = runner.standardOutput();
    return runner.exitCode();
}

// Process ids of the children of parent.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        const QByteArray stat = testing_support::readBytes("/proc/" + entry + "/stat");
        const qsizetype close = stat.lastIndexOf(')');
        if (close > 0 && stat.mid(close + 2).split(' ').value(1).toLongLong() == parent)
            children << entry.toLongLong();
    }
    return children;
}

// True when the process runs 7zz (its first argument names it), not what forked it before the exec.
bool runsSevenZip(qint64 pid)
{
    const QByteArray program = testing_support::readBytes("/proc/" + QString::number(pid) + "/cmdline").split('\0').value(0);
    return program.endsWith("/7zz");
}

// True when any process's command line holds needle.
bool anyCommandLineHolds(const QByteArray& needle)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs))
        if (testing_support::readBytes("/proc/" + entry + "/cmdline").contains(needle))
            return true;
    return false;
}

} // namespace

TEST(Mirtosel, ParametersGiveTheRequestOrNothingWhenMalformed)
{
    const helpers::ProtocolValues good({{"ZIPNAME", "/a/b.zip"},
                                        {"ZIPBYTE", "10485760"},
                                        {"ZIPPASS", "p=q"},
                                        {"SEVENZIPPATH", " /opt/7zip "},
                                        {"ZIPFILES", base64Files("/a/ş 1.txt\r\n/a/2.txt\r\n")}});
    const auto request = mirtosel::zipRequest(good);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->zipName, "/a/b.zip");
    EXPECT_EQ(request->partBytes, 10 * kMiB);
    EXPECT_EQ(request->password, "p=q");
    EXPECT_EQ(request->sevenZipFolder, "/opt/7zip");
    EXPECT_EQ(request->files, QStringList({"/a/ş 1.txt", "/a/2.txt"}));

    const auto single = mirtosel::zipRequest(helpers::ProtocolValues({{"ZIPNAME", "/a.zip"}, {"ZIPBYTE", ""}, {"ZIPFILES", base64Files("/tek dosya")}}));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->files, QStringList({"/tek dosya"}));
    EXPECT_EQ(single->partBytes, 0);

    const helpers::KeyValues malformed[] = {
        {{"ZIPBYTE", "0"}, {"ZIPFILES", ""}},                              // no ZIPNAME
        {{"ZIPNAME", "/a.zip"}, {"ZIPBYTE", "on"}},                         // no number
        {{"ZIPNAME", "/a.zip"}, {"ZIPBYTE", "-1"}},                         // negative
        {{"ZIPNAME", "/a.zip"}, {"ZIPBYTE", "0"}, {"ZIPFILES", "%%%bozuk"}}, // no Base64
    };
    for (const auto& parameters : malformed)
        EXPECT_FALSE(mirtosel::zipRequest(helpers::ProtocolValues(parameters)));
}

TEST(Mirtosel, SevenZipIsFoundInTheGivenFolderAndThePasswordMustBePrintableAscii)
{
    EXPECT_EQ(mirtosel::sevenZipProgram(""), "/usr/bin/7zz");
    EXPECT_EQ(mirtosel::sevenZipProgram("  "), "/usr/bin/7zz");
    EXPECT_EQ(mirtosel::sevenZipProgram("/opt/7-Zip/"), "/opt/7-Zip/7zz");
    EXPECT_EQ(mirtosel::sevenZipProgram("/opt/7-Zip"), "/opt/7-Zip/7zz");
    EXPECT_TRUE(mirtosel::asciiPassword(""));
    EXPECT_TRUE(mirtosel::asciiPassword("Abc 123 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"));
    for (const char* refused : {"şifre", "parola\n", "tab\t", "é"})
        EXPECT_FALSE(mirtosel::asciiPassword(QString::fromUtf8(refused))) << refused;
}

TEST(Mirtosel, ProgressAndErrorLinesAreTakenFromSevenZipsOutput)
{
    EXPECT_EQ(mirtosel::lastPercentage(""), -1);
    EXPECT_EQ(mirtosel::lastPercentage("  0M Scan  /\b\b\b\b  0%\b\b\b\b    \b\b\b\b  9% + tmp/a.bin\b\b\b 20% + tmp/a.bin"), 20);
    EXPECT_EQ(mirtosel::errorLine("\n\nSystem ERROR:\nE_INVALIDARG : One or more arguments are invalid\n"),
              "E_INVALIDARG : One or more arguments are invalid");
    EXPECT_EQ(mirtosel::errorLine("\nScan WARNINGS for files and folders:\n\n/x/yok : errno=2 : No such file or directory\n"
                                  "----------------\nScan WARNINGS: 1\n"),
              "/x/yok : errno=2 : No such file or directory");
}

TEST(Mirtosel, OnlyScanWarningsAboutUnlistedPathsLeaveTheArchiveWhole)
{
    const QByteArray scan = "WARNING: errno=2 : No such file or directory\n/k/y/kopuk\n\n\n"
                            "Scan WARNINGS for files and folders:\n\n/k/y/kopuk : errno=2 : No such file or directory\n"
                            "----------------\nScan WARNINGS: 1\n";
    const struct {
        QByteArray output;
        QStringList files;
        bool whole;
    } cases[] = {
        {scan, {"/k/y/a*b.txt"}, true},
        {scan, {"/k/y/a*b.txt", "/k/y/kopuk"}, false},   // a listed file was not read
        {scan, {"/k/y/a*b.txt", "/k/y"}, false},         // inside a listed folder
        {scan + "System ERROR:\nE_FAIL\n", {"/k/y/a*b.txt"}, false},
        {"", {"/k/y/a*b.txt"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mirtosel::onlyUnlistedScanWarnings(c.output, c.files), c.whole) << c.output.toStdString();
}

TEST(Mirtosel, SplitsIntoPartsThatSevenZipAcceptsWithThePasswordWhichNeverShowsOnACommandLine)
{
    ZipJob job;
    const QString data = job.dir.file("veri klasörü/büyük veri.bin");
    QDir().mkpath(QFileInfo(data).path());
    helper_tests::writeRandomFile(data, 35 * kMiB);
    testing_support::writeBytes(job.dir.file("veri klasörü/küçük.txt"), "küçük");
    job.password = "Gz7-kA!x_" + QString::number(QRandomGenerator::global()->generate());
    job.partBytes = 10 * kMiB;
    job.files = {data, job.dir.file("veri klasörü/küçük.txt")};

    bool sawSevenZip = false;
    bool passwordSeen = false;
    QList<qint64> positions;
    const HelperRun run = job.run([&](os::ProcessRunner&) {
        passwordSeen = passwordSeen || anyCommandLineHolds(job.password.toLatin1());
        sawSevenZip = sawSevenZip || anyCommandLineHolds(QByteArray("-i@") + QFile::encodeName(job.parameterFile()));
        const auto progress = helpers::readProtocolFile(job.progressFile());
        if (progress && (positions.isEmpty() || positions.last() != progress->value("POSITION").toLongLong()))
            positions << progress->value("POSITION").toLongLong();
    });
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(sawSevenZip);
    EXPECT_FALSE(passwordSeen);

    const QStringList parts{job.zipName + ".001", job.zipName + ".002", job.zipName + ".003", job.zipName + ".004"};
    EXPECT_EQ(run.desc(), parts.join("|_|"));
    for (const QString& part : parts)
        EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(QFileInfo(parts[0]).size(), 10 * kMiB);
    EXPECT_FALSE(QFile::exists(job.zipName + ".005"));

    QByteArray listing;
    EXPECT_EQ(sevenZip({"t", "-p" + job.password, parts[0]}), 0);
    EXPECT_NE(sevenZip({"t", "-pyanlis", parts[0]}), 0);
    EXPECT_EQ(sevenZip({"l", "-slt", "-p" + job.password, parts[0]}, &listing), 0);
    EXPECT_TRUE(listing.contains("Path = " + QFile::encodeName(data.mid(1)) + "\n")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("Encrypted = +"));

    const auto progress = helpers::readProtocolFile(job.progressFile());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->value("MAX"), "100");
    EXPECT_EQ(progress->value("POSITION"), "100");
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(job.folderFiles(), QStringList({"params abc123", "progressabc123", "resultabc123"}));
}

TEST(Mirtosel, WithoutPartSizeOrPasswordItMakesOnePlainArchive)
{
    ZipJob job;
    testing_support::writeBytes(job.dir.file("tek.txt"), "tek dosya");
    job.files = {job.dir.file("tek.txt")};
    const HelperRun run = job.run();
    ASSERT_TRUE(run.ok()) << run.desc().toStdString();
    EXPECT_EQ(run.desc(), job.zipName);
    EXPECT_FALSE(QFile::exists(job.zipName + ".001"));
    QByteArray listing;
    EXPECT_EQ(sevenZip({"l", "-slt", job.zipName}, &listing), 0);
    EXPECT_FALSE(listing.contains("Encrypted = +"));
    EXPECT_EQ(sevenZip({"t", job.zipName}), 0);
}

TEST(Mirtosel, FailuresAnswerWithTheirTextsAndLeaveNoArchive)
{
    TempDir outside;
    testing_support::writeBytes(outside.file("var.txt"), "var");
    const struct {
        const char* name;
        std::function<void(ZipJob&)> setUp;
        std::function<QString(const ZipJob&)> desc;
    } cases[] = {
        {"non-ASCII password", [&](ZipJob& j) { j.password = "şifre"; }, [](const ZipJob&) { return mirtosel::kPasswordNotAscii; }},
        {"7zz missing", [&](ZipJob& j) { j.sevenZipFolder = j.dir.file("7zip yok"); },
         [](const ZipJob& j) { return "7-Zip programı bulunamadı: " + j.dir.file("7zip yok") + "/7zz"; }},
        {"unknown command", [&](ZipJob& j) { j.command = "ZIPEXTRACT"; }, [](const ZipJob&) { return QString("Bilinmeyen komut: ZIPEXTRACT"); }},
        {"malformed parameters", [&](ZipJob& j) { j.partBytes = -5; }, [](const ZipJob&) { return mirtosel::kParameterFileUnreadable; }},
        {"cancel before the start",
         [&](ZipJob& j) { testing_support::writeBytes(j.cancelFile(), "CANCEL\r\n"); },
         [](const ZipJob&) { return mirtosel::kCancelled; }},
        {"a listed file is missing", [&](ZipJob& j) { j.files << outside.file("yok.txt"); },
         [&](const ZipJob&) { return "7-Zip hata verdi (çıkış kodu 1): " + outside.file("yok.txt") + " : errno=2 : No such file or directory"; }},
    };
    for (const auto& c : cases) {
        ZipJob job;
        job.files = {outside.file("var.txt")};
        job.partBytes = kMiB;
        c.setUp(job);
        const HelperRun run = job.run();
        ASSERT_TRUE(run.result) << c.name;
        EXPECT_EQ(run.result->value("RESULT"), "ERROR") << c.name;
        EXPECT_EQ(run.desc(), c.desc(job)) << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(QDir(job.dir.file("run")).entryList(QDir::Files), QStringList()) << c.name;
        EXPECT_FALSE(QFile::exists(job.parameterFile() + ".list")) << c.name;
    }
}

TEST(Mirtosel, ACancelEndsSevenZipAndRemovesTheParts)
{
    ZipJob job;
    helper_tests::writeRandomFile(job.dir.file("veri.bin"), 35 * kMiB);
    job.files = {job.dir.file("veri.bin")};
    job.partBytes = 10 * kMiB;
    job.password = "parola";
    qint64 sevenZipPid = 0;
    const HelperRun run = job.run([&](os::ProcessRunner& helper) {
        const qint64 child = childrenOf(helper.processId()).value(0);
        // Only once the child is 7zz: stopped between its fork and its exec, it would hold the helper in its
        // start, which waits for the exec, and the helper would never look at the cancel file.
        if (sevenZipPid == 0 && child > 0 && runsSevenZip(child)) {
            sevenZipPid = child;
            // Held still, so that a loaded machine cannot let it finish before the helper's next look at the
            // cancel file; the helper's end kills it all the same.
            ::kill(pid_t(sevenZipPid), SIGSTOP);
            testing_support::writeBytes(job.cancelFile(), "CANCEL\r\n");
        }
    });
    ASSERT_GT(sevenZipPid, 0);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->value("RESULT"), "ERROR");
    EXPECT_EQ(run.desc(), "İşlem iptal edildi.");
    EXPECT_TRUE(testing_support::processEnded(sevenZipPid));
    EXPECT_EQ(QDir(job.dir.file("run")).entryList(QDir::Files), QStringList());
}

TEST(Mirtosel, EndingTheHelpersGroupEndsItsSevenZipToo)
{
    ZipJob job;
    helper_tests::writeRandomFile(job.dir.file("veri.bin"), 35 * kMiB);
    job.files = {job.dir.file("veri.bin")};
    job.partBytes = 10 * kMiB;
    qint64 sevenZipPid = 0;
    const HelperRun run = job.run([&](os::ProcessRunner& helper) {
        const auto progress = helpers::readProtocolFile(job.progressFile());
        if (sevenZipPid == 0 && progress && progress->value("POSITION").toInt() > 0) {
            sevenZipPid = childrenOf(helper.processId()).value(0);
            helper.end(); // as the engine ends a helper: its group, not 7zz's
        }
    });
    ASSERT_GT(sevenZipPid, 0);
    EXPECT_EQ(run.outcome, os::ProcessRunner::Outcome::Ended);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(testing_support::processEnded(sevenZipPid));
    QStringList left = job.folderFiles();
    // Ended while it wrote its progress, the helper leaves that file's ".tmp", which the engine removes with the rest.
    left.removeAll(QStringLiteral("progressabc123.tmp"));
    EXPECT_EQ(left, QStringList({"params abc123", "progressabc123", "veri.bin"})); // no list file
}

TEST(Mirtosel, AnUnreadableParameterFileGivesNoResult)
{
    TempDir dir;
    os::ProcessRunner runner;
    ASSERT_TRUE(runner.start(kMirtoselProgram, {dir.file("yok")}));
    EXPECT_EQ(runner.wait(30000), os::ProcessRunner::Outcome::Finished);
    EXPECT_EQ(runner.exitCode(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}
