// The replay of fuzz inputs without the fuzzer, built with the project's normal compiler: the ctest test of
// every target runs its committed seeds (fuzz/corpus/<target>/) and the inputs of fuzz/regressions/<target>/
// through it, so the mends of what a fuzzer once found stay guarded without a fuzzer.
//
//   fuzz_replay TARGET FILE_OR_FOLDER...
//
// Each file is one input (a folder gives its files in name order), run in this process one after the other.
// Exit 0 when every input ended within the limit (5 s each, the fuzzer's own limit in scripts/fuzz: an input it
// once hung on takes a fraction of a second now, several times that on a loaded machine with the sanitizers;
// QO_REPLAY_LIMIT_MS changes it); exit 1 as soon as one takes longer (a watchdog ends a hung input); a crash
// ends the process as it would the fuzzer. The input being run is named on standard output before it starts.

#include "FuzzSupport.h"
#include "ReplayTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process when the input being run has not returned by its deadline.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit) : FLimit(limit), FThread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard guard(FLock);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    void start(const QString& name)
    {
        std::lock_guard guard(FLock);
        FName = name;
        FDeadline = Clock::now() + FLimit;
        FRunning = true;
        FWake.notify_all();
    }
    void finish()
    {
        std::lock_guard guard(FLock);
        FRunning = false;
    }

private:
    void watch()
    {
        std::unique_lock guard(FLock);
        while (!FStop) {
            if (!FRunning) {
                FWake.wait(guard);
                continue;
            }
            if (FWake.wait_until(guard, FDeadline) == std::cv_status::timeout && FRunning && Clock::now() >= FDeadline) {
                std::printf("replay: %s has not ended within %lld ms\n", qPrintable(FName),
                            static_cast<long long>(FLimit.count()));
                std::fflush(stdout);
                std::_Exit(1);
            }
        }
    }

    const std::chrono::milliseconds FLimit;
    std::mutex FLock;
    std::condition_variable FWake;
    QString FName;
    Clock::time_point FDeadline;
    bool FRunning = false;
    bool FStop = false;
    std::thread FThread;
};

QStringList inputFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {path};
    QStringList files;
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << file.filePath();
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    const fuzz::ReplayTarget* target = argc >= 2 ? fuzz::findReplayTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET FILE_OR_FOLDER...\ntargets:", argv[0]);
        for (const fuzz::ReplayTarget* t = fuzz::kReplayTargets; t->name; ++t)
            std::fprintf(stderr, " %s", t->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "replay: %s does not exist\n", argv[i]);
            return 2;
        }
        files << inputFiles(path);
    }
    if (target->initialize)
        target->initialize(&argc, &argv);

    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("QO_REPLAY_LIMIT_MS", &ok);
    Watchdog watchdog(std::chrono::milliseconds(ok && limit > 0 ? limit : 5000));
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(name));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        std::printf("replay: %s (%lld bytes)\n", qPrintable(name), static_cast<long long>(bytes.size()));
        std::fflush(stdout);
        watchdog.start(name);
        target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        watchdog.finish();
    }
    std::printf("replay: %lld inputs ended\n", static_cast<long long>(files.size()));
    return 0;
}
