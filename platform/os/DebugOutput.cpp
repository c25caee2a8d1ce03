#include "DebugOutput.h"

#include <QMutex>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace os {
namespace {

std::atomic<bool> switchOn{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers need a lock-free flag");

QMutex sinkLock;
DebugSink sink;

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nothing sensible to do when standard error is gone
        data += n;
        size -= size_t(n);
    }
}

void writeToStandardError(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    QString lines = nul < 0 ? text : text.left(nul);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    lines.replace(u'\n', QStringLiteral("\n\t"));
    QByteArray record = lines.toUtf8();
    record.append('\n');
    static QMutex writeLock; // one record per write, even past PIPE_BUF
    QMutexLocker guard(&writeLock);
    writeAll(STDERR_FILENO, record.constData(), size_t(record.size()));
}

void onSignal(int sig)
{
    switchOn.store(sig == SIGUSR1, std::memory_order_relaxed);
}

} // namespace

void sendDebugOutput(const QString& text)
{
    DebugSink current;
    {
        QMutexLocker guard(&sinkLock);
        current = sink;
    }
    try {
        if (current)
            current(text);
        else
            writeToStandardError(text);
    } catch (...) {
        // tracing never breaks the traced code
    }
}

DebugSink setDebugSink(DebugSink newSink)
{
    QMutexLocker guard(&sinkLock);
    DebugSink old = std::move(sink);
    sink = std::move(newSink);
    return old;
}

bool debugSwitchOn()
{
    return switchOn.load(std::memory_order_relaxed);
}

void setDebugSwitch(bool on)
{
    switchOn.store(on, std::memory_order_relaxed);
}

void installDebugSwitchSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR1, &action, nullptr);
        sigaction(SIGUSR2, &action, nullptr);
    });
}

} // namespace os

// Runs as the program loads, before main and before the constructors of any other code of the program:
// a viewer's SIGUSR1/SIGUSR2 then only turns the switch, however early it comes, and never ends the
// process. Every executable that links this library gets it (platform/os/CMakeLists.txt names this
// symbol to the linker).
extern "C" __attribute__((constructor(101))) void qo_debug_switch_at_load()
{
    os::installDebugSwitchSignals();
}
