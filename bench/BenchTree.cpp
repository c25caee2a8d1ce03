#include "BenchTree.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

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

// Words of Turkish-looking prose: syllables joined, a few thousand of them, drawn unevenly as words are.
class Prose {
public:
    explicit Prose(QRandomGenerator& random) : FRandom(random)
    {
        static const char* const syllables[] = {"ka", "le", "mi", "şu", "ğa", "ro", "te", "bi", "lar", "ler",
                                                "ın", "dı", "ya", "se", "ko", "nu", "ba", "çe", "ör", "ik",
                                                "an", "ve", "de", "üz", "tı", "ış", "em", "ol", "sa", "gi"};
        for (int i = 0; i < 3000; ++i) {
            QByteArray word;
            for (int n = 1 + int(random.bounded(4)); n > 0; --n)
                word += syllables[random.bounded(int(std::size(syllables)))];
            FWords.push_back(word);
        }
    }
    // Appends about size bytes: sentences, paragraphs, and with randomRuns now and then a run of random letters.
    void append(QByteArray& out, qint64 size, bool randomRuns)
    {
        const qint64 end = out.size() + size;
        while (out.size() < end) {
            const int words = 5 + int(FRandom.bounded(15));
            for (int i = 0; i < words; ++i) {
                // Squaring favours the first words, as frequent words are.
                const double r = FRandom.generateDouble();
                out += FWords[size_t(r * r * double(FWords.size()))];
                out += i + 1 < words ? ' ' : '.';
            }
            out += FRandom.bounded(6) == 0 ? "\r\n\r\n" : " ";
            if (randomRuns && FRandom.bounded(40) == 0) {
                for (int n = 64 + int(FRandom.bounded(448)); n > 0; --n)
                    out += char((FRandom.bounded(2) ? 'a' : 'A') + FRandom.bounded(26));
                out += "\r\n";
            }
        }
        out.truncate(end);
    }

private:
    QRandomGenerator& FRandom;
    std::vector<QByteArray> FWords;
};

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

qint64 makeTextTree(const QString& root, qint64 totalBytes)
{
    QRandomGenerator random(2025);
    Prose prose(random);
    qint64 written = 0;
    QByteArray text;
    for (int i = 0; written < totalBytes * 3 / 5; ++i) {
        const QString folder = root + QStringLiteral("/Belgeler/Proje %1/Yazışmalar %2").arg(i % 30).arg(i % 4);
        QDir().mkpath(folder);
        text.clear();
        prose.append(text, 2048 + random.bounded(118 * 1024), false);
        writeBytes(folder + QStringLiteral("/rapor %1.txt").arg(i), text);
        written += text.size();
    }
    QDir().mkpath(root + QStringLiteral("/Arşiv"));
    const qint64 large = (totalBytes - written) / 3;
    for (int i = 0; i < 3 && large > 0; ++i) {
        QFile f(root + QStringLiteral("/Arşiv/kayıtlar%1.log").arg(i));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            std::exit(1);
        }
        for (qint64 left = large; left > 0; left -= text.size()) {
            text.clear();
            prose.append(text, std::min<qint64>(left, 1 << 20), true);
            if (f.write(text) != text.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                std::exit(1);
            }
        }
        written += large;
    }
    return written;
}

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
