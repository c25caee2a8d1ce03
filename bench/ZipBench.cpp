// Zipping a tree of mixed files with the zip writer against `zip -r -6` over the same tree, with a password on
// both sides or on neither; prints the times, their ratio and this process's peak memory.
//
// Usage: bench_zip [megabytes (default 1024)] [--password]
// The tree (text-like, random and already compressed files from 4 KiB to 64 MiB) is made in a temporary
// folder and removed at the end. Needs the zip program.

#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Writes size bytes: compressible text lines, random bytes, or a mix.
void writeFile(const QString& path, qint64 size, int kind, QRandomGenerator& random)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QByteArray chunk;
    while (size > 0) {
        chunk.clear();
        while (chunk.size() < 1024 * 1024) {
            if (kind == 0) {
                chunk += QStringLiteral("%1;Müşteri %2;İstanbul;Sipariş tutarı %3,%4 TL\r\n")
                             .arg(random.bounded(1000000)).arg(random.bounded(5000)).arg(random.bounded(100000))
                             .arg(random.bounded(100), 2, 10, QLatin1Char('0'))
                             .toUtf8();
            } else {
                QByteArray bytes(4096, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                chunk += bytes;
            }
        }
        const qint64 n = std::min<qint64>(size, chunk.size());
        f.write(chunk.constData(), n);
        size -= n;
    }
}

qint64 makeTree(const QString& root, qint64 totalBytes)
{
    QRandomGenerator random(2024);
    const qint64 sizes[] = {4 << 10, 64 << 10, 512 << 10, 4 << 20, 16 << 20, 64 << 20};
    qint64 written = 0;
    for (int i = 0; written < totalBytes; ++i) {
        const QString folder = root + QStringLiteral("/klasör%1").arg(i % 7);
        QDir().mkpath(folder);
        const qint64 size = std::min(sizes[i % 6], totalBytes - written);
        const int kind = i % 5 == 3 ? 1 : 0; // one file in five is incompressible
        const char* suffix = i % 10 == 3 ? ".png" : kind ? ".bin" : ".txt";
        writeFile(folder + QStringLiteral("/dosya%1").arg(i) + QLatin1String(suffix), size, kind, random);
        written += size;
    }
    return written;
}

} // namespace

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
    const qint64 bytes = makeTree(tree, megabytes * 1024 * 1024);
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
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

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
    std::printf("peak memory of this process: %.1f MiB (largest file 64 MiB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
