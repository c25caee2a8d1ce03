#pragma once
// What the upload benchmarks share: the clock, failing loudly and the file they send.

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] inline void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

// Writes size random bytes (a fixed seed) into path; exits on a write failure.
inline void writeRandomFile(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    QRandomGenerator random(2026);
    QList<quint32> words(1 << 20); // 4 MiB
    while (size > 0) {
        random.fillRange(words.data(), words.size());
        const qint64 n = std::min<qint64>(size, words.size() * 4);
        if (f.write(reinterpret_cast<const char*>(words.constData()), n) != n)
            fail(QStringLiteral("cannot write ") + path);
        size -= n;
    }
}

} // namespace bench
