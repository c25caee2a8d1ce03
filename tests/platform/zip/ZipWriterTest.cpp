// The zip writer against the real unzip tools: passwords, stored suffixes, entry names, progress by bytes,
// cancels from the writing thread and from another one, failure codes and flat memory.

#include "TestSupport.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using archive::ZipProgress;
using archive::ZipWriter;
using testing_support::TempDir;

namespace {

struct RunResult {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end (10 s at most) and returns its exit code and merged output.
RunResult runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
        return {-1, QStringLiteral("did not finish")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// The entries of an archive by name with their general-purpose flags, read from its central directory.
std::map<QString, quint16> centralDirectoryFlags(const QByteArray& zipBytes)
{
    std::map<QString, quint16> flags;
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zipBytes[at]) | uchar(zipBytes[at + 1]) << 8); };
    for (qsizetype at = zipBytes.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zipBytes.size();
         at = zipBytes.indexOf("PK\x01\x02", at + 46)) {
        const QString name = QString::fromUtf8(zipBytes.mid(at + 46, u16(at + 28)));
        flags[name] = u16(at + 8);
    }
    return flags;
}

// unzip -v lines by entry name: the method column ("Stored", "Defl:N", ...).
std::map<QString, QString> methodsByEntry(const QString& archivePath)
{
    std::map<QString, QString> methods;
    const RunResult listing = runTool(QStringLiteral("unzip"), {QStringLiteral("-v"), archivePath});
    for (const QString& line : listing.output.split(QLatin1Char('\n'))) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() >= 8 && (cols[1] == QLatin1String("Stored") || cols[1].startsWith(QLatin1String("Defl"))))
            methods[cols.mid(7).join(QLatin1Char(' '))] = cols[1];
    }
    return methods;
}

// Files of the folder, recursively, relative to it (temporary files of a write included).
QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        names << info.fileName();
    return names;
}

} // namespace

TEST(ZipWriter, PasswordedArchiveExtractsWithUnzipUnderFullPathNames)
{
    TempDir dir;
    QDir().mkpath(dir.file("src/Şube ğ"));
    const std::map<QString, QByteArray> files = {
        {dir.file("src/Şube ğ/rapor ı.txt"), QStringLiteral("Yedekleme raporu: çalıştı\r\n").toUtf8().repeated(500)},
        {dir.file("src/.gizli"), QByteArray("hidden file")},
        {dir.file("src/resim.PNG"), randomBytes(40000)},
        {dir.file("src/empty.txt"), QByteArray()},
    };
    ZipWriter writer;
    for (const auto& [path, bytes] : files) {
        testing_support::writeBytes(path, bytes);
        writer.addFile(path);
    }
    const QString password = QStringLiteral("Şifre-1 ü");
    writer.setPassword(password);
    const QString archivePath = dir.file("out/new folder/backup.zip");
    ASSERT_TRUE(writer.write(archivePath)) << writer.errorText().toStdString();
    EXPECT_EQ(writer.errorCode(), ZipWriter::NoError);

    const RunResult wrong = runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("wrong"),
                                                              QStringLiteral("-t"), archivePath});
    EXPECT_NE(wrong.exitCode, 0) << "the entries are not encrypted";

    const RunResult extract = runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"), password,
                                                                archivePath, QStringLiteral("-d"), dir.file("x")});
    ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();
    for (const auto& [path, bytes] : files) {
        const QString entry = archive::zipEntryName(path);
        EXPECT_EQ(entry, path.mid(1));
        EXPECT_EQ(testing_support::readBytes(dir.file("x/") + entry), bytes) << entry.toStdString();
    }
    // A name outside ASCII carries the UTF-8 flag (bit 11), and every entry is encrypted (bit 0).
    const auto flags = centralDirectoryFlags(testing_support::readBytes(archivePath));
    ASSERT_EQ(flags.size(), files.size());
    for (const auto& [name, flag] : flags) {
        EXPECT_TRUE(flag & 0x0001) << name.toStdString();
        if (name.contains(QStringLiteral("Şube"))) {
            EXPECT_TRUE(flag & 0x0800) << name.toStdString();
        }
    }
}

TEST(ZipWriter, AlreadyCompressedSuffixesAreStoredAndTheRestDeflatedAtLevelSix)
{
    TempDir dir;
    struct Case {
        const char* name;
        bool stored;
    };
    const Case cases[] = {
        {"a.GIF", true},   {"b.png", true},  {"c.Z", true},     {"d.zip", true},   {"e.zoo", true},  {"f.arc", true},
        {"g.lzh", true},   {"h.ARJ", true},  {"i.taz", true},   {"j.tgz", true},   {"k.lha", true},  {"l.rar", true},
        {"m.ace", true},   {"n.cab", true},  {"o.tar.gz", true}, {"p.GZip", true}, {"q.jar", true},  {".gz", true},
        {"r.txt", false},  {"s.gif.txt", false}, {"t", false},  {"u.png.bak", false}, {"gz", false},
    };
    ZipWriter writer;
    for (const Case& c : cases) {
        testing_support::writeBytes(dir.file(c.name), QByteArray("compressible text ").repeated(200));
        writer.addFile(dir.file(c.name));
    }
    const QString archivePath = dir.file("suffixes.zip");
    ASSERT_TRUE(writer.write(archivePath)) << writer.errorText().toStdString();

    const auto methods = methodsByEntry(archivePath);
    ASSERT_EQ(methods.size(), std::size(cases));
    for (const Case& c : cases) {
        const auto it = methods.find(archive::zipEntryName(dir.file(c.name)));
        ASSERT_NE(it, methods.end()) << c.name;
        // unzip shows deflate level 6 as "Defl:N" (libzip's default level 9 shows "Defl:X").
        EXPECT_EQ(it->second, c.stored ? QStringLiteral("Stored") : QStringLiteral("Defl:N")) << c.name;
    }
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archivePath}).exitCode, 0);
}

TEST(ZipWriter, EntryNamesAreCleanedAbsolutePathsAndEachFileIsAddedOnce)
{
    TempDir dir;
    QDir().mkpath(dir.file("a/b"));
    testing_support::writeBytes(dir.file("a/b/f.txt"), "f");
    testing_support::writeBytes(dir.file("a/g.txt"), "g");
    ZipWriter writer;
    writer.addFiles({dir.file("a/b/f.txt"), dir.file("a/./b/../b/f.txt"), dir.file("a//g.txt")});
    EXPECT_EQ(writer.files().size(), 2);
    ASSERT_TRUE(writer.write(dir.file("names.zip")));

    const auto methods = methodsByEntry(dir.file("names.zip"));
    QStringList names;
    for (const auto& [name, method] : methods)
        names << name;
    EXPECT_EQ(names, (QStringList{dir.file("a/b/f.txt").mid(1), dir.file("a/g.txt").mid(1)}));

    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(archive::zipEntryName(QStringLiteral("a/g.txt")), dir.file("a/g.txt").mid(1));
    QDir::setCurrent(cwd);
}

TEST(ZipWriter, WritingAgainReplacesTheArchive)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("one.txt"), "1");
    testing_support::writeBytes(dir.file("two.txt"), "2");
    ZipWriter writer;
    writer.addFile(dir.file("one.txt"));
    ASSERT_TRUE(writer.write(dir.file("r.zip")));
    writer.clearFiles();
    writer.addFile(dir.file("two.txt"));
    ASSERT_TRUE(writer.write(dir.file("r.zip")));
    const auto methods = methodsByEntry(dir.file("r.zip"));
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods.begin()->first, dir.file("two.txt").mid(1));
}

TEST(ZipWriter, ProgressGoesByBytesAndReachesOneHundredOnlyAfterTheLastByte)
{
    TempDir dir;
    const QString small = dir.file("small.txt");
    const QString large = dir.file("large.bin");
    testing_support::writeBytes(small, QByteArray(1024, 's'));
    testing_support::writeBytes(large, randomBytes(6 * 1024 * 1024));
    const qint64 total = 1024 + 6 * 1024 * 1024;

    std::vector<ZipProgress> reports;
    ZipWriter writer;
    writer.setProgressInterval(std::chrono::milliseconds(0));
    writer.setProgressHandler([&](const ZipProgress& p) { reports.push_back(p); });
    writer.addFiles({small, large});
    ASSERT_TRUE(writer.write(dir.file("p.zip")));

    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().itemName, small);
    EXPECT_EQ(reports.front().bytesDone, 1024);
    bool sawLargeMidway = false;
    for (size_t i = 0; i < reports.size(); ++i) {
        const ZipProgress& p = reports[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_GE(p.bytesDone, reports[i - 1].bytesDone);
            EXPECT_GE(p.percent, reports[i - 1].percent);
        }
        EXPECT_EQ(p.bytesTotal, total);
        if (i + 1 < reports.size()) {
            EXPECT_EQ(p.percent, std::min<qint64>(99, p.bytesDone * 100 / total));
        }
        EXPECT_EQ(p.itemName, p.bytesDone <= 1024 ? small : large);
        sawLargeMidway |= p.itemName == large && p.percent > 0 && p.percent < 100;
    }
    EXPECT_TRUE(sawLargeMidway);
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_EQ(reports.back().bytesDone, total);
}

TEST(ZipWriter, ProgressReportsKeepTheirInterval)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("large.bin"), randomBytes(12 * 1024 * 1024));
    std::vector<std::chrono::steady_clock::time_point> times;
    ZipWriter writer;
    writer.setProgressInterval(std::chrono::milliseconds(40));
    writer.setProgressHandler([&](const ZipProgress&) { times.push_back(std::chrono::steady_clock::now()); });
    writer.addFile(dir.file("large.bin"));
    ASSERT_TRUE(writer.write(dir.file("i.zip")));
    ASSERT_GE(times.size(), 2u);
    // The closing 100 % report comes whenever the write ends. The handler runs a moment after the writer read
    // the clock, so two handler calls may lie a little closer than the interval, never much closer.
    for (size_t i = 1; i + 1 < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(30)) << i;
}

TEST(ZipWriter, ACancelRequestedBeforeTheWriteLeavesNoArchiveAndIsConsumed)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.txt"), "a");
    ZipWriter writer;
    writer.addFile(dir.file("a.txt"));
    writer.cancel();
    EXPECT_FALSE(writer.write(dir.file("out/c.zip")));
    EXPECT_EQ(writer.errorCode(), ZipWriter::Cancelled);
    EXPECT_FALSE(writer.isCancelRequested());
    EXPECT_TRUE(filesBelow(dir.file("out")).isEmpty()) << filesBelow(dir.file("out")).join(',').toStdString();
    // The next write runs normally.
    EXPECT_TRUE(writer.write(dir.file("out/c.zip")));
}

TEST(ZipWriter, ACancelDuringTheWriteKeepsThePreviousArchiveIntact)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("small.txt"), "small");
    testing_support::writeBytes(dir.file("large.bin"), randomBytes(8 * 1024 * 1024));
    ZipWriter writer;
    writer.addFile(dir.file("small.txt"));
    ASSERT_TRUE(writer.write(dir.file("c.zip")));
    const QByteArray previous = testing_support::readBytes(dir.file("c.zip"));

    writer.addFile(dir.file("large.bin"));
    writer.setProgressInterval(std::chrono::milliseconds(0));
    writer.setProgressHandler([&](const ZipProgress& p) {
        if (p.itemName.endsWith(QLatin1String("large.bin")))
            writer.cancel();
    });
    EXPECT_FALSE(writer.write(dir.file("c.zip")));
    EXPECT_EQ(writer.errorCode(), ZipWriter::Cancelled);
    EXPECT_FALSE(writer.isCancelRequested());
    EXPECT_EQ(testing_support::readBytes(dir.file("c.zip")), previous);
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"c.zip", "large.bin", "small.txt"}));
}

TEST(ZipWriter, ACancelFromAnotherThreadStopsTheWrite)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("large.bin"), randomBytes(32 * 1024 * 1024));
    ZipWriter writer;
    writer.addFile(dir.file("large.bin"));
    std::mutex lock;
    std::condition_variable started;
    bool running = false;
    writer.setProgressInterval(std::chrono::milliseconds(0));
    writer.setProgressHandler([&](const ZipProgress& p) {
        std::lock_guard<std::mutex> guard(lock);
        running = true;
        started.notify_one();
    });
    bool result = true;
    std::thread worker([&] { result = writer.write(dir.file("t.zip")); });
    {
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(started.wait_for(guard, std::chrono::seconds(10), [&] { return running; }));
    }
    writer.cancel();
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(writer.errorCode(), ZipWriter::Cancelled);
    EXPECT_FALSE(writer.isCancelRequested());
    EXPECT_FALSE(QFileInfo::exists(dir.file("t.zip")));
}

TEST(ZipWriter, FailuresCarryLibzipsCodeAndLeaveNoArchive)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.txt"), "a");
    testing_support::writeBytes(dir.file("blocker"), "a file where a folder should be");
    QDir().mkpath(dir.file("folder.zip"));
    struct Case {
        const char* what;
        QStringList files;
        QString archive;
        int code;
        const char* textHas;
    };
    const Case cases[] = {
        {"nothing to add", {}, dir.file("e.zip"), 18, "no files"},
        {"a missing file", {dir.file("a.txt"), dir.file("gone.txt")}, dir.file("m.zip"), 11, "gone.txt"},
        {"a folder in the list", {dir.path()}, dir.file("d.zip"), 11, "directory"},
        {"a file where the archive's folder should be", {dir.file("a.txt")}, dir.file("blocker/x.zip"), 5,
         "Not a directory"},
        {"a folder where the archive should be", {dir.file("a.txt")}, dir.file("folder.zip"), 28, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipWriter writer;
        writer.addFiles(c.files);
        EXPECT_FALSE(writer.write(c.archive));
        EXPECT_EQ(writer.errorCode(), c.code) << writer.errorText().toStdString();
        EXPECT_TRUE(writer.errorText().contains(QLatin1String(c.textHas))) << writer.errorText().toStdString();
    }
    // Nothing was written anywhere, not even a temporary file.
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"a.txt", "blocker", "folder.zip"}));
    EXPECT_TRUE(filesBelow(dir.file("folder.zip")).isEmpty());
}

TEST(ZipWriter, AThrowingProgressHandlerEndsTheWriteWithItsException)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.txt"), "abc");
    ZipWriter writer;
    writer.addFile(dir.file("a.txt"));
    writer.setProgressHandler([](const ZipProgress&) { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(writer.write(dir.file("h.zip")), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.file("h.zip")));
}

// Zips the file args[0] into args[1] and prints the peak resident memory in KiB.
QO_TEST_CHILD(zipAndReportPeakMemory)
{
    ZipWriter writer;
    writer.setPassword(QStringLiteral("pw"));
    writer.addFile(args.value(0));
    if (!writer.write(args.value(1)))
        return 2;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(QByteArray::number(qint64(usage.ru_maxrss)));
    return 0;
}

TEST(ZipWriter, MemoryStaysFlatInTheFileSize)
{
    TempDir dir;
    auto peakKiB = [&](const QString& file, qint64 size) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size)); // sparse: zeros cost no disk
        f.close();
        QProcess child;
        child.start(testing_support::childProgram(),
                    testing_support::childArguments("zipAndReportPeakMemory", {file, file + QStringLiteral(".zip")}));
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0);
        return child.readAllStandardOutput().toLongLong();
    };
    const qint64 smallPeak = peakKiB(dir.file("small.bin"), 1024 * 1024);
    const qint64 largePeak = peakKiB(dir.file("large.bin"), 256ll * 1024 * 1024);
    ASSERT_GT(smallPeak, 0);
    EXPECT_LT(largePeak - smallPeak, 32 * 1024) << smallPeak << " KiB for 1 MiB, " << largePeak << " KiB for 256 MiB";
}
