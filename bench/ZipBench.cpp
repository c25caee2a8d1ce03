// Zipping a tree of mixed files with the zip writer against `zip -r -6` over the same tree, with a password on
// both sides or on neither; prints the times, their ratio and this process's peak memory.
//
// Usage: bench_zip [megabytes (default 1024)] [--password]
// The tree (bench::makeMixedTree) is made in a temporary folder and removed at the end. Needs the zip program.

#include "BenchTree.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool password = args.contains(QStringLiteral("--password"));
    qint64 megabytes = 1024;
    for (const QString& a : args)
        if (a.toLongLong() > 0)
            megabytes = a.toLongLong();

    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const qint64 bytes = bench::makeMixedTree(tree, megabytes * 1024 * 1024);
    QStringList files;
    for (QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    std::printf("%lld files, %.1f MiB, password: %s\n", qlonglong(files.size()), bytes / 1048576.0,
                password ? "yes" : "no");

    archive::ZipWriter writer;
    writer.addFiles(files);
    if (password)
        writer.setPassword(QStringLiteral("Parola-1"));
    QElapsedTimer timer;
    timer.start();
    if (!writer.write(dir.filePath(QStringLiteral("ours.zip")))) {
        std::fprintf(stderr, "zip writer failed: %d %s\n", writer.errorCode(), qPrintable(writer.errorText()));
        return 1;
    }
    const double ours = timer.elapsed() / 1000.0;
    const double peak = bench::peakMemoryMiB();

    QProcess zip;
    zip.setWorkingDirectory(tree);
    QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q")};
    if (password)
        zipArgs << QStringLiteral("-P") << QStringLiteral("Parola-1");
    zipArgs << dir.filePath(QStringLiteral("theirs.zip")) << QStringLiteral(".");
    timer.restart();
    zip.start(QStringLiteral("zip"), zipArgs);
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
        std::fprintf(stderr, "zip failed: %s\n", zip.readAllStandardError().constData());
        return 1;
    }
    const double theirs = timer.elapsed() / 1000.0;

    std::printf("zip writer: %.2f s, %.1f MiB | zip -r -6: %.2f s, %.1f MiB | ratio %.3f (target <= 1.10)\n", ours,
                QFileInfo(dir.filePath(QStringLiteral("ours.zip"))).size() / 1048576.0, theirs,
                QFileInfo(dir.filePath(QStringLiteral("theirs.zip"))).size() / 1048576.0, ours / theirs);
    std::printf("peak memory of this process: %.1f MiB (largest file 64 MiB)\n", peak);
    return 0;
}
