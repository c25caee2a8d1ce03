#pragma once
// What the transfer benchmarks share: the clock, failing loudly, a timed curl run and the file they send.

#include <QFile>
#include <QProcess>
#include <QStringList>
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

// Runs curl with args (its errors on our standard error) and returns the seconds it took; exits when it fails.
inline double timedCurl(const QStringList& args)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        fail(QStringLiteral("curl failed: ") + curl.errorString());
    return secondsSince(start);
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
