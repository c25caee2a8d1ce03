// The zip writer against the real unzip tools (unzip and 7-Zip): passwords, stored suffixes, entry names, the
// entries' data compressed by one and by several workers, Zip64, progress by bytes, cancels from the writing
// thread and from another one, files that change or vanish while they are read, failure codes and flat memory.

#include "TestSupport.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <cerrno>
#include <gtest/gtest.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using archive::ZipProgress;
using archive::ZipWriter;
using testing_support::TempDir;

namespace {

struct RunResult {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end (timeoutMs at most) and returns its exit code and merged output.
RunResult runTool(const QString& program, const QStringList& args, int timeoutMs = 10000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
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

TEST(ZipWriter, TwoFilesOfOneNameWithoutFolderNamesFailTheWriteNamingBothAndWriteNothing)
{
    TempDir dir;
    QDir().mkpath(dir.file("t/a"));
    QDir().mkpath(dir.file("t/b"));
    testing_support::writeBytes(dir.file("t/a/x.txt"), "12345");
    testing_support::writeBytes(dir.file("t/b/x.txt"), "abc");
    testing_support::writeBytes(dir.file("t/a/y.txt"), "y");
    testing_support::writeBytes(dir.file("old.zip"), "the archive of an earlier run");

    ZipWriter writer;
    writer.setFolderNames(false);
    // The same file listed twice is one entry; another file of its name is a clash.
    writer.addFiles({dir.file("t/a/x.txt"), dir.file("t/a/y.txt"), dir.file("t/a/../a/x.txt"), dir.file("t/b/x.txt")});
    EXPECT_EQ(writer.files(), (QStringList{dir.file("t/a/x.txt"), dir.file("t/a/y.txt")}));
    EXPECT_FALSE(writer.write(dir.file("old.zip")));
    EXPECT_EQ(writer.errorCode(), ZipWriter::EntryExists);
    EXPECT_EQ(writer.errorText(),
              QStringLiteral("File already exists: x.txt (%1, %2)").arg(dir.file("t/a/x.txt"), dir.file("t/b/x.txt")));
    EXPECT_EQ(testing_support::readBytes(dir.file("old.zip")), "the archive of an earlier run");
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"old.zip", "t"}));

    // With folder names the two are different entries; a fresh list forgets the clash.
    writer.clearFiles();
    writer.setFolderNames(true);
    writer.addFiles({dir.file("t/a/x.txt"), dir.file("t/b/x.txt")});
    ASSERT_TRUE(writer.write(dir.file("new.zip"))) << writer.errorText().toStdString();
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), dir.file("new.zip")}).exitCode, 0);
    EXPECT_EQ(methodsByEntry(dir.file("new.zip")).size(), 2u);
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

  for (const int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    std::vector<ZipProgress> reports;
    ZipWriter writer;
    writer.setWorkerCount(workers);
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
    // Only the last report reads 100.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const ZipProgress& p) { return p.percent == 100; }), 1);
  }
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
    for (const int workers : {1, 4, 0}) {
        SCOPED_TRACE(workers);
        ZipWriter writer;
        writer.setWorkerCount(workers);
        writer.addFile(dir.file("large.bin"));
        std::mutex lock;
        std::condition_variable changed;
        bool running = false;
        bool cancelled = false;
        writer.setProgressInterval(std::chrono::milliseconds(0));
        // The first report waits for the other thread's cancel, so that the write cannot end before it.
        writer.setProgressHandler([&](const ZipProgress&) {
            std::unique_lock<std::mutex> guard(lock);
            running = true;
            changed.notify_all();
            changed.wait_for(guard, std::chrono::seconds(10), [&] { return cancelled; });
        });
        bool result = true;
        std::thread worker([&] { result = writer.write(dir.file("t.zip")); });
        {
            std::unique_lock<std::mutex> guard(lock);
            EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return running; }));
            writer.cancel();
            cancelled = true;
            changed.notify_all();
        }
        worker.join();
        EXPECT_FALSE(result);
        EXPECT_EQ(writer.errorCode(), ZipWriter::Cancelled);
        EXPECT_FALSE(writer.isCancelRequested());
        EXPECT_EQ(filesBelow(dir.path()), QStringList{"large.bin"});
    }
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
    // A file of one block uses one buffer; a larger one may fill the bounded pool of every worker, and no more.
#if defined(QO_SANITIZED)
    constexpr qint64 poolAllowanceKiB = 48 * 1024; // the sanitizer's allocator rounds blocks up to its size classes
#else
    constexpr qint64 poolAllowanceKiB = 32 * 1024;
#endif
    EXPECT_LT(largePeak - smallPeak, poolAllowanceKiB) << smallPeak << " KiB for 1 MiB, " << largePeak << " KiB for 256 MiB";
}

namespace {

// Lines of text that compress well and differ from one another.
QByteArray textBytes(qsizetype size, int seed)
{
    QByteArray bytes;
    QRandomGenerator generator{quint32(seed)};
    while (bytes.size() < size)
        bytes += QStringLiteral("%1;Şube %2;çalışan ı%3;tutar %4 TL\r\n")
                     .arg(bytes.size())
                     .arg(generator.bounded(40))
                     .arg(generator.bounded(900))
                     .arg(generator.bounded(100000))
                     .toUtf8();
    bytes.truncate(size);
    return bytes;
}

// An entry as the central directory lists it.
struct CentralEntry {
    QString name;
    quint16 versionNeeded = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 unixMode = 0;
    QByteArray extra;
};

// The central directory's entries, in order.
std::vector<CentralEntry> centralDirectory(const QByteArray& zipBytes)
{
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zipBytes[at]) | uchar(zipBytes[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    std::vector<CentralEntry> entries;
    for (qsizetype at = zipBytes.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zipBytes.size();) {
        CentralEntry e;
        e.versionNeeded = u16(at + 6);
        e.flags = u16(at + 8);
        e.method = u16(at + 10);
        e.crc = u32(at + 16);
        e.unixMode = u32(at + 38) >> 16;
        const int nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        e.name = QString::fromUtf8(zipBytes.mid(at + 46, nameLength));
        e.extra = zipBytes.mid(at + 46 + nameLength, extraLength);
        entries.push_back(e);
        at += 46 + nameLength + extraLength + commentLength;
        if (zipBytes.mid(at, 4) != "PK\x01\x02")
            break;
    }
    return entries;
}

struct TreeFile {
    QString path;
    QByteArray bytes;
    int mode = 0644;
    bool stored = false;
};

// A tree that reaches every path of the writer: Turkish and blank names, empty files, files of less than a
// block, of exactly one and two blocks, larger than a block (compressible or not), stored suffixes, and
// permission bits and a time of their own.
std::vector<TreeFile> makeTree(const TempDir& dir)
{
    const qsizetype block = ZipWriter::BlockSize;
    std::vector<TreeFile> files = {
        {dir.file("ağaç/Şube ğ/rapor ı.txt"), textBytes(30000, 1), 0640},
        {dir.file("ağaç/ /  "), QByteArray("a name of blanks"), 0644},
        {dir.file("ağaç/ baştaki ve sondaki .txt"), textBytes(500, 2), 0600},
        {dir.file("ağaç/boş.txt"), QByteArray(), 0644},
        {dir.file("ağaç/boş.png"), QByteArray(), 0644, true},
        {dir.file("ağaç/büyük.log"), textBytes(2 * block + block / 2, 3), 0755},
        {dir.file("ağaç/tam bir blok.txt"), textBytes(block, 4), 0644},
        {dir.file("ağaç/tam iki blok.txt"), textBytes(2 * block, 5), 0644},
        {dir.file("ağaç/rastgele.bin"), randomBytes(block + 12345), 0644},
        {dir.file("ağaç/resim.PNG"), randomBytes(block + block / 3), 0644, true},
        {dir.file("ağaç/arşiv.tar.gz"), randomBytes(7000), 0644, true},
        {dir.file("plain/ascii.txt"), textBytes(3000, 6), 0644},
    };
    // An even number of seconds, which the entries' MS-DOS times can hold exactly.
    const QDateTime time(QDate(2021, 3, 4), QTime(5, 6, 8));
    for (const TreeFile& f : files) {
        QDir().mkpath(QFileInfo(f.path).absolutePath());
        testing_support::writeBytes(f.path, f.bytes);
        QFile file(f.path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
        file.close();
        ::chmod(QFile::encodeName(f.path).constData(), mode_t(f.mode));
    }
    return files;
}

// Checks the archive with `unzip -t` and `7zz t`, extracts it with unzip and with 7zz, and compares every file
// byte for byte, with its time and permission bits; the central directory lists the files in order, stored or
// deflated as their suffixes say, encrypted when there is a password.
void expectEveryToolReadsTheArchive(const QString& archive, const std::vector<TreeFile>& files, const QString& password,
                                    const QString& scratch)
{
    const QStringList unzipPassword = password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-P"), password};
    const QStringList sevenZipPassword = QStringList{QStringLiteral("-p") + password};
    const RunResult unzipTest = runTool(QStringLiteral("unzip"), unzipPassword + QStringList{QStringLiteral("-tq"), archive});
    EXPECT_EQ(unzipTest.exitCode, 0) << unzipTest.output.toStdString();
    const RunResult sevenTest = runTool(QStringLiteral("7zz"), {QStringLiteral("t"), sevenZipPassword.front(), archive});
    EXPECT_EQ(sevenTest.exitCode, 0) << sevenTest.output.toStdString();

    const QString byUnzip = scratch + QStringLiteral("/unzip"), bySevenZip = scratch + QStringLiteral("/7zz");
    QDir().mkpath(byUnzip);
    const RunResult unzipped = runTool(QStringLiteral("unzip"), unzipPassword + QStringList{QStringLiteral("-q"), archive,
                                                                                  QStringLiteral("-d"), byUnzip});
    ASSERT_EQ(unzipped.exitCode, 0) << unzipped.output.toStdString();
    const RunResult sevenZipped = runTool(
        QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-bd"), sevenZipPassword.front(), QStringLiteral("-o") + bySevenZip, archive});
    ASSERT_EQ(sevenZipped.exitCode, 0) << sevenZipped.output.toStdString();
    for (const TreeFile& f : files) {
        const QString entry = archive::zipEntryName(f.path);
        SCOPED_TRACE(entry.toStdString());
        for (const QString& folder : {byUnzip, bySevenZip}) {
            const QString extracted = folder + QLatin1Char('/') + entry;
            EXPECT_EQ(testing_support::readBytes(extracted), f.bytes) << folder.toStdString();
            EXPECT_EQ(QFileInfo(extracted).lastModified(), QFileInfo(f.path).lastModified()) << folder.toStdString();
        }
        EXPECT_EQ(testing_support::fileMode(byUnzip + QLatin1Char('/') + entry), f.mode);
    }
    QDir(byUnzip).removeRecursively();
    QDir(bySevenZip).removeRecursively();

    const auto entries = centralDirectory(testing_support::readBytes(archive));
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(entries[i].name.toStdString());
        EXPECT_EQ(entries[i].name, archive::zipEntryName(files[i].path));
        EXPECT_EQ(entries[i].method, files[i].stored ? 0 : 8);
        EXPECT_EQ(entries[i].unixMode, quint32(S_IFREG | files[i].mode));
        EXPECT_EQ(bool(entries[i].flags & 0x0001), !password.isEmpty());
        const QByteArray name = entries[i].name.toUtf8();
        EXPECT_EQ(bool(entries[i].flags & 0x0800), std::any_of(name.begin(), name.end(), [](char c) { return uchar(c) >= 0x80; }));
        EXPECT_TRUE(entries[i].extra.isEmpty());
    }
}

} // namespace

TEST(ZipWriter, ArchivesOfOneAndOfSeveralWorkersReadTheSameInUnzipAndSevenZip)
{
    TempDir dir;
    const std::vector<TreeFile> files = makeTree(dir);
    for (const int workers : {1, 3}) {
        for (const QString& password : {QString(), QStringLiteral("Şifre-1 ü")}) {
            SCOPED_TRACE(workers);
            SCOPED_TRACE(password.toStdString());
            ZipWriter writer;
            writer.setWorkerCount(workers);
            writer.setPassword(password);
            for (const TreeFile& f : files)
                writer.addFile(f.path);
            const QString archivePath = dir.file(QStringLiteral("out/arşiv %1.zip").arg(workers));
            ASSERT_TRUE(writer.write(archivePath)) << writer.errorText().toStdString();
            expectEveryToolReadsTheArchive(archivePath, files, password, dir.file("x"));
            // Nothing else is left beside the archive.
            EXPECT_EQ(filesBelow(dir.file("out")), QStringList{QFileInfo(archivePath).fileName()});
            QFile::remove(archivePath);
        }
    }
}

TEST(ZipWriter, AFileRemovedBeforeItIsReadFailsTheWriteWithItsNameAndLeavesNothing)
{
    TempDir dir;
    // The first file has more blocks than the writer reads ahead, so the second is not open yet when the
    // first report comes.
    QFile first(dir.file("first.bin"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly) && first.resize(48 * ZipWriter::BlockSize));
    first.close();
    testing_support::writeBytes(dir.file("second.txt"), "second");
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        testing_support::writeBytes(dir.file("second.txt"), "second");
        ZipWriter writer;
        writer.setWorkerCount(workers);
        writer.addFiles({dir.file("first.bin"), dir.file("second.txt")});
        writer.setProgressHandler([&](const ZipProgress&) { QFile::remove(dir.file("second.txt")); });
        EXPECT_FALSE(writer.write(dir.file("out/r.zip")));
        EXPECT_EQ(writer.errorCode(), 11) << writer.errorText().toStdString();
        EXPECT_TRUE(writer.errorText().contains(dir.file("second.txt"))) << writer.errorText().toStdString();
        EXPECT_TRUE(filesBelow(dir.file("out")).isEmpty()) << filesBelow(dir.file("out")).join(',').toStdString();
    }
}

TEST(ZipWriter, EachFileIsReadToItsEndAsItIsWhenItsTurnComes)
{
    TempDir dir;
    QFile first(dir.file("first.bin"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly) && first.resize(48 * ZipWriter::BlockSize));
    first.close();
    const QByteArray grown = textBytes(3 * ZipWriter::BlockSize / 2, 9), shrunk = textBytes(100, 10);
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        testing_support::writeBytes(dir.file("grows.txt"), "short");
        testing_support::writeBytes(dir.file("shrinks.txt"), textBytes(5000, 11));
        std::vector<ZipProgress> reports;
        ZipWriter writer;
        writer.setWorkerCount(workers);
        writer.setPassword(QStringLiteral("pw"));
        writer.addFiles({dir.file("first.bin"), dir.file("grows.txt"), dir.file("shrinks.txt")});
        writer.setProgressInterval(std::chrono::milliseconds(0));
        writer.setProgressHandler([&](const ZipProgress& p) {
            if (reports.empty()) {
                testing_support::writeBytes(dir.file("grows.txt"), grown);
                testing_support::writeBytes(dir.file("shrinks.txt"), shrunk);
            }
            reports.push_back(p);
        });
        ASSERT_TRUE(writer.write(dir.file("c.zip"))) << writer.errorText().toStdString();

        const RunResult listing = runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("pw"),
                                                                    QStringLiteral("-p"), dir.file("c.zip"),
                                                                    archive::zipEntryName(dir.file("grows.txt"))});
        EXPECT_TRUE(listing.output.toUtf8() == grown);
        EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("pw"), QStringLiteral("-p"),
                                                    dir.file("c.zip"), archive::zipEntryName(dir.file("shrinks.txt"))})
                      .output.toUtf8(),
                  shrunk);
        EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), QStringLiteral("-P"), QStringLiteral("pw"),
                                                    dir.file("c.zip")})
                      .exitCode,
                  0);
        // Progress counts the bytes read, and reads 100 only in its last report.
        const qint64 read = 48 * ZipWriter::BlockSize + grown.size() + shrunk.size();
        EXPECT_EQ(reports.back().bytesDone, read);
        EXPECT_EQ(reports.back().percent, 100);
        for (size_t i = 0; i + 1 < reports.size(); ++i)
            EXPECT_LE(reports[i].percent, 99) << i;
    }
}

// Writes args[0] (a list of files) into args[1] with a file size limit of args[2] bytes: the write fails as
// on a full disk. Prints the error code and text, "|", the system's error number, "|" and the file concerned.
QO_TEST_CHILD(zipWithFileSizeLimit)
{
    testing_support::limitFileSize(args.value(2).toLongLong());
    ZipWriter writer;
    writer.setWorkerCount(3);
    writer.addFiles(args.value(0).split(QLatin1Char('|')));
    const bool written = writer.write(args.value(1));
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(QByteArray::number(writer.errorCode()) + ' ' + writer.errorText().toUtf8() + '|' +
              QByteArray::number(writer.systemError()) + '|' + writer.errorPath().toUtf8());
    return written ? 1 : 0;
}

TEST(ZipWriter, AFullDiskFailsTheWriteWithAWriteErrorAndLeavesNothing)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.bin"), randomBytes(3 * ZipWriter::BlockSize));
    testing_support::writeBytes(dir.file("b.bin"), randomBytes(3 * ZipWriter::BlockSize));
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("zipWithFileSizeLimit",
                                                {dir.file("a.bin") + '|' + dir.file("b.bin"), dir.file("out/w.zip"),
                                                 QString::number(4 * ZipWriter::BlockSize)}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(output.startsWith(QLatin1String("6 Write error: File too large"))) << output.toStdString();
    EXPECT_TRUE(output.endsWith(QStringLiteral("|%1|").arg(EFBIG))) << "the archive's own write failed" << output.toStdString();
    EXPECT_TRUE(filesBelow(dir.file("out")).isEmpty()) << filesBelow(dir.file("out")).join(',').toStdString();
}

#if !defined(QO_SANITIZED)
// Four gibibytes to read and compress are the plain lane's; the code they run is the same as for any entry.
TEST(ZipWriter, AFileOfMoreThanFourGibibytesGetsZip64FieldsThatUnzipAndSevenZipRead)
{
    TempDir dir;
    const qint64 size = (4ll << 30) + 3 * ZipWriter::BlockSize / 2;
    QFile large(dir.file("büyük.img"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(size)); // sparse: zeros cost no disk
    large.close();
    testing_support::writeBytes(dir.file("after.txt"), "after the large file");
    ZipWriter writer;
    writer.addFiles({dir.file("büyük.img"), dir.file("after.txt")});
    const QString archivePath = dir.file("z.zip");
    ASSERT_TRUE(writer.write(archivePath)) << writer.errorText().toStdString();

    const QByteArray zipBytes = testing_support::readBytes(archivePath);
    const auto entries = centralDirectory(zipBytes);
    ASSERT_EQ(entries.size(), 2u);
    // The large entry's size is in a Zip64 field (its compressed size fits in 32 bits); the small one needs none.
    EXPECT_EQ(entries[0].versionNeeded, 45);
    ASSERT_EQ(entries[0].extra.size(), 12);
    EXPECT_EQ(entries[0].extra.left(4), QByteArray("\x01\x00\x08\x00", 4));
    qint64 listed = 0;
    for (int i = 7; i >= 0; --i)
        listed = listed << 8 | uchar(entries[0].extra[4 + i]);
    EXPECT_EQ(listed, size);
    EXPECT_EQ(entries[1].versionNeeded, 20);
    EXPECT_TRUE(entries[1].extra.isEmpty());

    // The entry's data, after its local header (with its own Zip64 field), inflates to the file's zeros with
    // the listed CRC. (Here rather than by `unzip -t` or `7zz t`, which take several times as long over the
    // same bytes; their listings below show that they read the Zip64 records.)
    const auto u16 = [&](qsizetype at) { return int(uchar(zipBytes[at]) | uchar(zipBytes[at + 1]) << 8); };
    ASSERT_EQ(u16(30 - 2), 20);
    const qsizetype dataStart = 30 + u16(26) + u16(28);
    z_stream z {};
    ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipBytes.constData() + dataStart));
    z.avail_in = uInt(zipBytes.size() - dataStart);
    std::vector<Bytef> out(ZipWriter::BlockSize);
    const std::vector<Bytef> zeroBlock(out.size(), 0);
    qint64 inflated = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool zeros = true;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        const size_t n = out.size() - z.avail_out;
        crc = crc32(crc, out.data(), uInt(n));
        // memcmp rather than a loop of this (unoptimised) test: four gibibytes byte by byte take a minute.
        zeros = zeros && std::memcmp(out.data(), zeroBlock.data(), n) == 0;
        inflated += qint64(n);
    }
    inflateEnd(&z);
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(inflated, size);
    EXPECT_TRUE(zeros);
    EXPECT_EQ(crc, entries[0].crc);

    for (const auto& [tool, list] : {std::pair{"unzip", "-l"}, std::pair{"7zz", "l"}}) {
        const RunResult listing = runTool(QString::fromLatin1(tool), {QString::fromLatin1(list), archivePath});
        EXPECT_EQ(listing.exitCode, 0) << listing.output.toStdString();
        EXPECT_TRUE(listing.output.contains(QString::number(size))) << listing.output.toStdString();
    }
    const RunResult small = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archivePath,
                                                              archive::zipEntryName(dir.file("after.txt"))});
    EXPECT_EQ(small.output, QStringLiteral("after the large file"));
}
#endif
