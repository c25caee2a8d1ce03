#include "BenchTree.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace bench {
namespace {

// Writes size bytes: compressible text lines (kind 0) or random bytes.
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
        const qint64 want = std::min<qint64>(size, 1024 * 1024);
        while (chunk.size() < want) {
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
        if (f.write(chunk.constData(), n) != n) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        size -= n;
    }
}

} // namespace

qint64 makeMixedTree(const QString& root, qint64 totalBytes, qint64 largestBytes)
{
    QRandomGenerator random(2024);
    qint64 written = 0;
    // Small files, as documents and settings are: about 4 % of the bytes.
    for (int i = 0; written < totalBytes / 25; ++i) {
        const QString folder = root + QStringLiteral("/belgeler/klasör%1/alt%2").arg(i % 40).arg(i % 7);
        QDir().mkpath(folder);
        const qint64 size = std::min<qint64>(512 + random.bounded(16 * 1024 - 512), totalBytes - written);
        writeFile(folder + QStringLiteral("/not%1.txt").arg(i), size, 0, random);
        written += size;
    }
    const qint64 sizes[] = {64 << 10, 512 << 10, 4 << 20, 16 << 20, largestBytes};
    for (int i = 0; written < totalBytes; ++i) {
        const QString folder = root + QStringLiteral("/veri%1").arg(i % 7);
        QDir().mkpath(folder);
        const qint64 size = std::min(sizes[i % 5], totalBytes - written);
        const int kind = i % 5 == 3 ? 1 : 0; // one file in five is incompressible
        const char* suffix = i % 10 == 3 ? ".png" : kind ? ".bin" : ".txt";
        writeFile(folder + QStringLiteral("/dosya%1").arg(i) + QLatin1String(suffix), size, kind, random);
        written += size;
    }
    return written;
}

double peakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace bench
