// The directory job's three heavy steps on about 1 GB of mixed files, each against the standard tool over the
// same tree, in one run:
//   - the zip job (Yedekle with ZIP 1) against `zip -r -6` (a password on both sides or on neither),
//   - the file-by-file copy job (ZIP 0) against `cp -a`,
//   - the contents digest of change control (DegisiklikKontrol, mode 1) against `md5sum` of every file.
// Each pair runs twice in alternating order (ours, theirs, theirs, ours) and the better time of each side
// counts. Prints the times, their ratios (target: each at most 1.10) and this process's peak memory after each
// step (run it with two --largest values to see that the peak does not follow the largest file).
//
// Usage: bench_directory_backup [megabytes (default 1024)] [--password] [--largest MiB (default 64)]
//                               [--only zip|copy|digest]
// The jobs run through the data module on a copy of the delivered local database, as the worker runs them;
// no application view is set, so the progress lines go nowhere. Needs zip, cp and md5sum. Run it on a quiet
// machine from the plain build.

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
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("Parola-1");

double seconds(const std::function<void()>& work)
{
    ::sync(); // what an earlier step wrote must not be flushed on this step's time
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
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
    QString only;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--largest") && i + 1 < args.size())
            largest = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i].toLongLong() > 0)
            megabytes = args[i].toLongLong();
    }

    testing_support::TempDir root;
    const QString tree = root.file(QStringLiteral("kaynak"));
    const qint64 bytes = bench::makeMixedTree(tree, megabytes << 20, largest << 20);
    QStringList files;
    for (QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    std::printf("%lld files, %.1f MiB, largest %lld MiB, password: %s\n", qlonglong(files.size()), bytes / 1048576.0,
                largest, password ? "yes" : "no");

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
    const QString theirsZip = root.file(QStringLiteral("theirs.zip")), theirsCopy = root.file(QStringLiteral("cp"));
    QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q")};
    if (password)
        zipArgs << QStringLiteral("-P") << kPassword;
    zipArgs << theirsZip << QStringLiteral(".");

    const auto runs = [&only](const Pair& p) {
        return only.isEmpty() || QString::fromLatin1(p.name).startsWith(only) ? 2 : 0;
    };
    for (int round = 0; round < runs(zip); ++round) {
        const auto ours = [&]() {
            zip.ours = std::min(zip.ours, seconds([&]() { runJob(1); }));
            if (bytesUnder(zipTarget) == 0) {
                std::fprintf(stderr, "the zip job wrote no archive\n");
                std::exit(1);
            }
            QDir(zipTarget).removeRecursively();
        };
        const auto theirs = [&]() {
            zip.theirs = std::min(zip.theirs, seconds([&]() { runTool(QStringLiteral("zip"), zipArgs, tree); }));
            QFile::remove(theirsZip);
        };
        round == 0 ? (ours(), theirs()) : (theirs(), ours());
    }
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

    for (const Pair& p : {zip, copy, digest})
        if (runs(p) > 0)
            std::printf("%-24s ours %7.2f s | theirs %7.2f s | ratio %.3f (target <= 1.10) | peak memory %.1f MiB\n",
                    p.name, p.ours, p.theirs, p.ours / p.theirs, p.peak);
    return 0;
}
