#include "ChildMeasure.h"

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double benchNowMs()
{
    static const bool cpu = qEnvironmentVariableIsSet("QO_BENCH_CPU_TIME");
    if (cpu) {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void printChildResult(double ms, long startKb)
{
    std::printf("%.1f %ld %ld\n", ms, peakKb(), startKb);
}

ChildResult measureInChildren(const QString& Program, const QStringList& Arguments, int Runs)
{
    ChildResult best;
    for (int r = 0; r < Runs; ++r) {
        QProcess p;
        p.start(Program, Arguments);
        p.waitForFinished(-1);
        const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
        if (p.exitCode() != 0 || parts.size() != 3) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(Arguments.join(u' ')), p.readAllStandardError().constData());
            std::exit(1);
        }
        best.ms = std::min(best.ms, parts[0].toDouble());
        if (r == 0) {
            best.peakKb = parts[1].toLong();
            best.startKb = parts[2].trimmed().toLong();
        }
    }
    return best;
}
