// The directory job's three heavy steps on about 1 GB of mixed files (or a text tree), each against the standard
// tool over the same tree, in one run:
//   - the zip job (Yedekle with ZIP 1) against `zip -r -6` and 7-Zip's multi-threaded zip (`7zz a -tzip -mx=5
//     -mmt=N`, N the cores this process may use), a password on all sides or on none, with the archives' sizes,
//   - the file-by-file copy job (ZIP 0) against `cp -a`,
//   - the contents digest of change control (DegisiklikKontrol, mode 1) against `md5sum` of every file.
// Each pair runs twice in alternating order (ours, theirs, theirs, ours) and the better time of each side
// counts. Prints the times, their ratios (target: each at most 1.10; the zip job at most 0.5 of zip -6 and 1.0
// of 7-Zip on 4 cores), the CPU times of the zip step and this process's peak memory after each step (run it
// with two --largest values to see that the peak does not follow the largest file).
//
// Usage: bench_directory_backup [megabytes (default 1024)] [--password] [--largest MiB (default 64)]
//                               [--tree mixed|text (default mixed)] [--only zip|copy|digest]
// Run it under taskset to choose the cores; the tree is made in a temporary folder (TMPDIR chooses where).
// The jobs run through the data module on a copy of the delivered local database, as the worker runs them;
// no application view is set, so the progress lines go nowhere. Needs zip, 7zz, cp and md5sum. Run it on a
// quiet machine from the plain build.

#include "BenchTree.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "Genel.h"
#include "LocalDatabaseFixture.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("Parola-1");

double cpuSeconds(int who)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The CPU time (user + system) of the last call of seconds(): this process's and its children's.
double lastCpu = 0;

double seconds(const std::function<void()>& work)
{
    ::sync(); // what an earlier step wrote must not be flushed on this step's time
    const double cpu = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    work();
    const double wall = timer.nsecsElapsed() / 1e9;
    lastCpu = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN) - cpu;
    return wall;
}

void runTool(const QString& program, const QStringList& args, const QString& folder = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
}

qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

struct Pair {
    const char* name;
    double ours = 1e30, theirs = 1e30;
    double peak = 0;
};

// One tool's best zip run: its time, CPU time and archive size.
struct ZipRun {
    double wall = 1e30, cpu = 0, sizeMiB = 0;
    void take(double seconds, double size)
    {
        if (seconds < wall) {
            wall = seconds;
            cpu = lastCpu;
            sizeMiB = size / 1048576.0;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder (lock files, the engine's lock folder), removed at the end.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool password = args.contains(QStringLiteral("--password"));
    qint64 megabytes = 1024, largest = 64;
    QString only, treeKind = QStringLiteral("mixed");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--largest") && i + 1 < args.size())
            largest = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--tree") && i + 1 < args.size())
            treeKind = args[++i];
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i].toLongLong() > 0)
            megabytes = args[i].toLongLong();
    }

    testing_support::TempDir root;
    const QString tree = root.file(QStringLiteral("kaynak"));
    const bool text = treeKind == QLatin1String("text");
    const qint64 bytes = text ? bench::makeTextTree(tree, megabytes << 20)
                              : bench::makeMixedTree(tree, megabytes << 20, largest << 20);
    QStringList files;
    for (QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    std::printf("%s tree: %lld files, %.1f MiB, password: %s, cores: %d\n", text ? "text" : "mixed",
                qlonglong(files.size()), bytes / 1048576.0, password ? "yes" : "no", QThread::idealThreadCount());

    const QString database = testing_support::updatedCopy(root);
    const QString zipTarget = root.file(QStringLiteral("zip")), copyTarget = root.file(QStringLiteral("kopya"));
    for (const auto& [id, target, zip] : {std::tuple{1, zipTarget, 1}, std::tuple{2, copyTarget, 0}})
        testing_support::insertRow(database, QStringLiteral("YEDEK"),
                                   {{"BLKODU", id}, {"ADI", QStringLiteral("Yedek %1").arg(id)}, {"TIPI", 1},
                                    {"KAYNAK", tree}, {"HEDEF", target}, {"ZIP", zip}, {"ALTDIZIN", 1},
                                    {"DOSYALAR", "*.*"}, {"HEDEFUZERINEYAZ", 0}, {"CHANGE_KONTROL", 0},
                                    {"MANUELYEDEKAL", 0}, {"YEDEKSUNUCUBLKODU", 0}, {"ZIP_PARCAMB", 0},
                                    {"ZIPPAROLA_ENC", password ? EncryptToBase64(kPassword) : QString()}});
    TD_Genel module;
    testing_support::connectModule(module, database);
    const auto runJob = [&module](int id) {
        module.YedekKontrol_Q->Close();
        module.YedekKontrol_Q->Open();
        module.YedekKontrol_Q->Locate(QStringLiteral("BLKODU"), id);
        module.Yedekle(*module.YedekKontrol_Q);
    };

    Pair zip{"zip job / zip -r -6"}, copy{"copy job / cp -a"}, digest{"mode-1 digest / md5sum"};
    ZipRun oursZip, zipSix, sevenZip;
    const QString theirsZip = root.file(QStringLiteral("theirs.zip")), theirsCopy = root.file(QStringLiteral("cp"));
    QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q")};
    QStringList sevenArgs{QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=5"),
                          QStringLiteral("-mmt=%1").arg(QThread::idealThreadCount()), QStringLiteral("-bd")};
    if (password) {
        zipArgs << QStringLiteral("-P") << kPassword;
        sevenArgs << QStringLiteral("-p") + kPassword;
    }
    zipArgs << theirsZip << QStringLiteral(".");
    sevenArgs << theirsZip << QStringLiteral(".");

    const auto runs = [&only](const Pair& p) {
        return only.isEmpty() || QString::fromLatin1(p.name).startsWith(only) ? 2 : 0;
    };
    for (int round = 0; round < runs(zip); ++round) {
        const auto ours = [&]() {
            const double wall = seconds([&]() { runJob(1); });
            oursZip.take(wall, double(bytesUnder(zipTarget)));
            if (bytesUnder(zipTarget) == 0) {
                std::fprintf(stderr, "the zip job wrote no archive\n");
                std::exit(1);
            }
            QDir(zipTarget).removeRecursively();
        };
        const auto theirs = [&](ZipRun& run, const QString& program, const QStringList& arguments) {
            const double wall = seconds([&]() { runTool(program, arguments, tree); });
            run.take(wall, double(QFileInfo(theirsZip).size()));
            QFile::remove(theirsZip);
        };
        const auto six = [&]() { theirs(zipSix, QStringLiteral("zip"), zipArgs); };
        const auto seven = [&]() { theirs(sevenZip, QStringLiteral("7zz"), sevenArgs); };
        round == 0 ? (ours(), six(), seven()) : (seven(), six(), ours());
    }
    zip.ours = oursZip.wall;
    zip.theirs = zipSix.wall;
    zip.peak = bench::peakMemoryMiB();

    for (int round = 0; round < runs(copy); ++round) {
        const auto ours = [&]() {
            copy.ours = std::min(copy.ours, seconds([&]() { runJob(2); }));
            if (bytesUnder(copyTarget) != bytes) {
                std::fprintf(stderr, "the copy job copied %lld of %lld bytes\n", bytesUnder(copyTarget), bytes);
                std::exit(1);
            }
            QDir(copyTarget).removeRecursively();
        };
        const auto theirs = [&]() {
            copy.theirs = std::min(copy.theirs, seconds([&]() {
                                       runTool(QStringLiteral("cp"), {QStringLiteral("-a"), tree, theirsCopy});
                                   }));
            QDir(theirsCopy).removeRecursively();
        };
        round == 0 ? (ours(), theirs()) : (theirs(), ours());
    }
    copy.peak = bench::peakMemoryMiB();

    TFileChangeParam param;
    param.DirList = tree;
    param.MaskText = QStringLiteral("*.*");
    param.SubDir = true;
    param.MD5Get = true;
    for (int round = 0; round < runs(digest); ++round) {
        const auto ours = [&]() {
            TFileChangeResult result;
            digest.ours = std::min(digest.ours, seconds([&]() { module.DegisiklikKontrol(param, result); }));
        };
        const auto theirs = [&]() {
            digest.theirs = std::min(digest.theirs, seconds([&]() { runTool(QStringLiteral("md5sum"), files); }));
        };
        round == 0 ? (ours(), theirs()) : (theirs(), ours());
    }
    digest.peak = bench::peakMemoryMiB();

    if (runs(zip) > 0) {
        std::printf("%-24s %8s %8s %9s\n", "zip step", "wall s", "CPU s", "size MiB");
        for (const auto& [name, r] : {std::pair{"zip job", oursZip}, std::pair{"zip -r -6", zipSix},
                                      std::pair{"7zz -tzip -mx=5 -mmt", sevenZip}})
            std::printf("%-24s %8.2f %8.2f %9.1f\n", name, r.wall, r.cpu, r.sizeMiB);
        std::printf("zip job: wall %.3f of zip -6 (target <= 0.5 on 4 cores), %.3f of 7-Zip (target <= 1.0); CPU %.3f "
                    "of zip -6; size %+.2f %% of zip -6's (target within 1 %%)\n",
                    oursZip.wall / zipSix.wall, oursZip.wall / sevenZip.wall, oursZip.cpu / zipSix.cpu,
                    100.0 * (oursZip.sizeMiB / zipSix.sizeMiB - 1));
    }
    for (const Pair& p : {zip, copy, digest})
        if (runs(p) > 0)
            std::printf("%-24s ours %7.2f s | theirs %7.2f s | ratio %.3f (target <= 1.10) | peak memory %.1f MiB\n",
                    p.name, p.ours, p.theirs, p.ours / p.theirs, p.peak);
    return 0;
}
