// Zipping generated trees with the zip writer against `zip -r -6` and 7-Zip's own multi-threaded zip
// (`7zz a -tzip -mx=5 -mmt=N`, N the cores this process may use), side by side in one run: for each tree (the
// mixed tree of bench::makeMixedTree and the text tree of bench::makeTextTree) and each password setting,
// the three tools run in alternating order (ours, zip, 7zz, then 7zz, zip, ours) and the better run of each
// counts. Every run is a child process, measured the same way: wall time, its CPU time (user + system) and peak
// memory, and the archive's size. Prints a table with the ratios to `zip -6` and to 7-Zip.
//
// Usage: bench_zip [--mixed MiB (default 1024)] [--text MiB (default 400)] [--password yes|no|both (default both)]
//                  [--runs 1|2 (default 2)]
// Run it under taskset to choose the cores (`taskset -c 4-7 bench_zip` for 4); the writer takes one worker per
// core it may use. The trees and archives are made in a temporary folder (TMPDIR chooses where; the default
// trees take 1.4 GB), removed at the end. A size of 0 leaves a tree out. Needs zip and 7zz.

#include "BenchTree.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Parola-1");

struct Run {
    double wall = 1e30, cpu = 1e30, peakMiB = 0, sizeMiB = 0;
};

double cpuSeconds(const rusage& u)
{
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

// Runs a program in folder to its end (standard output discarded) and keeps the better of its runs: wall
// time, and the program's own CPU time and peak memory as wait4() returns them.
void measure(Run& best, const QString& program, const QStringList& args, const QString& folder, const QString& archive)
{
    QFile::remove(archive);
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    posix_spawn_file_actions_addchdir_np(&actions, nativeFolder.constData());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        fail(program + QStringLiteral(" could not be started"));
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(program + QStringLiteral(" failed"));
    if (wall < best.wall) {
        best.wall = wall;
        best.cpu = cpuSeconds(usage);
        best.sizeMiB = QFileInfo(archive).size() / 1048576.0;
    }
    best.peakMiB = std::max(best.peakMiB, usage.ru_maxrss / 1024.0);
    QFile::remove(archive);
}

// The child that runs the zip writer: --write archive listFile [password].
int writeArchive(const QStringList& args)
{
    QFile list(args.value(1));
    if (!list.open(QIODevice::ReadOnly))
        return 2;
    archive::ZipWriter writer;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty())
            writer.addFile(QString::fromUtf8(line));
    writer.setPassword(args.value(2));
    if (!writer.write(args.value(0))) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorText()));
        return 1;
    }
    return 0;
}

QString argument(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--write"))
        return writeArchive(args.mid(1));

    const qint64 mixedMiB = argument(args, QStringLiteral("--mixed"), QStringLiteral("1024")).toLongLong();
    const qint64 textMiB = argument(args, QStringLiteral("--text"), QStringLiteral("400")).toLongLong();
    const QString passwords = argument(args, QStringLiteral("--password"), QStringLiteral("both"));
    const int runs = std::clamp(argument(args, QStringLiteral("--runs"), QStringLiteral("2")).toInt(), 1, 2);
    QTemporaryDir temporary;
    if (!temporary.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    const QString root = temporary.path();
    const int cores = QThread::idealThreadCount();
    std::printf("cores: %d (the writer's workers and 7-Zip's -mmt)\n", cores);

    struct Tree {
        const char* name;
        qint64 mib;
    };
    for (const Tree& tree : {Tree{"mixed", mixedMiB}, Tree{"text", textMiB}}) {
        if (tree.mib <= 0)
            continue;
        const QString folder = root + QStringLiteral("/tree-") + QLatin1String(tree.name);
        QDir(folder).removeRecursively();
        const qint64 bytes = QLatin1String(tree.name) == QLatin1String("mixed") ? bench::makeMixedTree(folder, tree.mib << 20)
                                                                                : bench::makeTextTree(folder, tree.mib << 20);
        QStringList files;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        files.sort();
        const QString listFile = root + QStringLiteral("/files.txt");
        {
            QFile list(listFile);
            if (!list.open(QIODevice::WriteOnly) || list.write(files.join(QLatin1Char('\n')).toUtf8()) < 0)
                fail(QStringLiteral("cannot write ") + listFile);
        }
        std::printf("\n%s tree: %lld files, %.1f MiB\n", tree.name, qlonglong(files.size()), bytes / 1048576.0);
        std::printf("%-9s %-22s %8s %8s %8s %9s %10s %10s\n", "password", "tool", "wall s", "CPU s", "peak MiB",
                    "size MiB", "wall/zip6", "wall/7zz");
        for (const bool password : {false, true}) {
            if ((password && passwords == QLatin1String("no")) || (!password && passwords == QLatin1String("yes")))
                continue;
            const QString archive = root + QStringLiteral("/out.zip");
            Run ours, zip, seven;
            QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q")};
            QStringList sevenArgs{QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=5"),
                                  QStringLiteral("-mmt=%1").arg(cores), QStringLiteral("-bd"), QStringLiteral("-bso0")};
            QStringList oursArgs{QStringLiteral("--write"), archive, listFile};
            if (password) {
                zipArgs << QStringLiteral("-P") << kPassword;
                sevenArgs << QStringLiteral("-p") + kPassword;
                oursArgs << kPassword;
            }
            zipArgs << archive << QStringLiteral(".");
            sevenArgs << archive << QStringLiteral(".");
            const auto runOurs = [&] { measure(ours, app.applicationFilePath(), oursArgs, folder, archive); };
            const auto runZip = [&] { measure(zip, QStringLiteral("zip"), zipArgs, folder, archive); };
            const auto runSeven = [&] { measure(seven, QStringLiteral("7zz"), sevenArgs, folder, archive); };
            runOurs(), runZip(), runSeven();
            if (runs > 1)
                runSeven(), runZip(), runOurs();
            for (const auto& [name, r] : {std::pair{"zip writer", ours}, std::pair{"zip -r -6", zip},
                                          std::pair{"7zz -tzip -mx=5 -mmt", seven}})
                std::printf("%-9s %-22s %8.2f %8.2f %8.1f %9.1f %10.3f %10.3f\n", password ? "yes" : "no", name,
                            r.wall, r.cpu, r.peakMiB, r.sizeMiB, r.wall / zip.wall, r.wall / seven.wall);
            std::printf("%-9s ours/zip -6: CPU %.3f, size %+.2f %%\n", "", ours.cpu / zip.cpu,
                        100.0 * (ours.sizeMiB / zip.sizeMiB - 1));
        }
        QDir(folder).removeRecursively();
        QFile::remove(listFile);
    }
    return 0;
}
