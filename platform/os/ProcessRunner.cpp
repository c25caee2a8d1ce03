#include "ProcessRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace os {

namespace {

constexpr int kRoundMs = 10;

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : FFd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            FFd = other.FFd;
            other.FFd = -1;
        }
        return *this;
    }
    int get() const { return FFd; }
    bool valid() const { return FFd >= 0; }
    void reset()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

bool makePipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd = Fd(fds[0]);
    writeEnd = Fd(fds[1]);
    return true;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The child's side between fork and exec: only async-signal-safe calls. Never returns.
[[noreturn]] void execChild(const char* program, char* const* argv, char* const* envp, const char* workingDirectory,
                            int stdinFd, int stdoutFd, int stderrFd, int errorFd, bool endWithParent, pid_t parent)
{
    auto fail = [&errorFd](int error) {
        while (::write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    };
    if (::setsid() < 0)
        fail(errno);
    if (endWithParent) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            fail(errno);
        if (::getppid() != parent) // the parent ended before the request took effect
            ::_exit(127);
    }
    // Move every descriptor above the standard numbers first, so no dup2 below overwrites a source.
    const int sources[4] = {stdinFd, stdoutFd, stderrFd, errorFd};
    int moved[4];
    for (int i = 0; i < 4; ++i) {
        moved[i] = ::fcntl(sources[i], F_DUPFD, 10);
        if (moved[i] < 0)
            fail(errno);
    }
    errorFd = moved[3];
    for (int target = 0; target < 4; ++target)
        if (::dup2(moved[target], target) < 0)
            fail(errno);
    errorFd = 3; // the descriptor that exec closes
    ::fcntl(errorFd, F_SETFD, FD_CLOEXEC);
    if (::close_range(4, ~0U, 0) != 0) {
        const long last = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 4; fd < (last > 0 ? last : 1024); ++fd)
            ::close(fd);
    }
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &deflt, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (workingDirectory && ::chdir(workingDirectory) != 0)
        fail(errno);
    ::execve(program, argv, envp);
    fail(errno);
    ::_exit(127); // not reached: fail() ends the child
}

} // namespace

struct ProcessRunner::State {
    mutable std::mutex lock;   // guards pid and endRequested against end() from other threads
    pid_t pid = 0;             // the uncollected child, 0 when none
    bool endRequested = false; // end() ended the group
    bool started = false;
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    QString error;

    Fd in, out, err;
    QByteArray pendingInput;
    qsizetype inputWritten = 0;
    QByteArray standardOutput, standardError;

    // Ends the group when the child is still uncollected. Caller holds lock.
    void killGroupLocked()
    {
        if (pid > 0)
            ::kill(-pid, SIGKILL);
    }
};

ProcessRunner::ProcessRunner() : d(std::make_unique<State>()) {}

ProcessRunner::~ProcessRunner()
{
    std::lock_guard guard(d->lock);
    if (d->pid > 0) {
        d->killGroupLocked();
        while (::waitpid(d->pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        d->pid = 0;
    }
}

bool ProcessRunner::start(const QString& program, const QStringList& arguments, const Options& options)
{
    if (d->started) {
        d->error = QStringLiteral("a runner starts one child only");
        return false;
    }
    d->started = true;

    const QByteArray path = QFile::encodeName(program);
    // A program named by its whole path that cannot be run fails here as exec would fail in the child, and
    // with the same error: a fork copies the page tables of this whole process, which costs more than asking.
    if (path.startsWith('/') && ::access(path.constData(), X_OK) != 0) {
        d->error = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    std::vector<QByteArray> argBytes{path};
    for (const QString& a : arguments)
        argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The environment: the inherited one with the caller's entries replacing those of the same name.
    std::vector<QByteArray> envBytes;
    QList<QByteArray> overrides;
    for (const QString& e : options.environment)
        overrides << e.toLocal8Bit();
    auto nameOf = [](const QByteArray& entry) {
        const qsizetype eq = entry.indexOf('=');
        return eq < 0 ? entry : entry.left(eq);
    };
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const QByteArray& o : std::as_const(overrides))
            replaced = replaced || nameOf(o) == nameOf(entry);
        if (!replaced)
            envBytes.push_back(entry);
    }
    for (const QByteArray& o : std::as_const(overrides))
        envBytes.push_back(o);
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray workingDirectory = QFile::encodeName(options.workingDirectory);

    Fd childIn, outRead, outWrite, errRead, errWrite, failRead, failWrite, nowhere;
    if (options.discardOutput)
        nowhere = Fd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (options.standardInput.isEmpty()) {
        childIn = Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    } else {
        // A socket rather than a pipe: writing to a child that stopped reading gives EPIPE without SIGPIPE.
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            d->in = Fd(pair[0]);
            childIn = Fd(pair[1]);
            ::shutdown(pair[0], SHUT_RD);
        }
    }
    const bool pipes = options.discardOutput ? nowhere.valid() : makePipe(outRead, outWrite) && makePipe(errRead, errWrite);
    if (!childIn.valid() || !pipes || !makePipe(failRead, failWrite)) {
        d->error = QString::fromLocal8Bit(std::strerror(errno));
        d->in.reset();
        return false;
    }
    Fd outFile;
    if (!options.standardOutputFile.isEmpty()) {
        outFile = Fd(::open(QFile::encodeName(options.standardOutputFile).constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
        if (!outFile.valid()) {
            d->error = options.standardOutputFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            d->in.reset();
            return false;
        }
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        d->error = QString::fromLocal8Bit(std::strerror(errno));
        d->in.reset();
        return false;
    }
    if (pid == 0) {
        const int outFd = options.discardOutput ? nowhere.get() : outWrite.get();
        const int errFd = options.discardOutput ? nowhere.get() : options.mergeChannels ? outWrite.get() : errWrite.get();
        execChild(path.constData(), argv.data(), envp.data(),
                  workingDirectory.isEmpty() ? nullptr : workingDirectory.constData(), childIn.get(),
                  outFile.valid() ? outFile.get() : outFd, errFd, failWrite.get(), options.endWithParent, parent);
    }

    nowhere.reset();
    childIn.reset();
    outFile.reset();
    outWrite.reset();
    errWrite.reset();
    failWrite.reset();
    int childError = 0;
    ssize_t n;
    while ((n = ::read(failRead.get(), &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    if (n > 0) { // exec failed: the child has ended already
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        d->error = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(childError));
        d->in.reset();
        return false;
    }

    d->out = std::move(outRead);
    d->err = std::move(errRead);
    if (d->out.valid())
        setNonBlocking(d->out.get());
    if (d->err.valid())
        setNonBlocking(d->err.get());
    if (d->in.valid())
        setNonBlocking(d->in.get());
    d->pendingInput = options.standardInput;
    {
        std::lock_guard guard(d->lock);
        d->pid = pid;
    }
    return true;
}

namespace {

// Reads what fd holds now into buffer; returns the new bytes. Closes fd at its end.
QByteArray readAvailable(Fd& fd, QByteArray& buffer)
{
    QByteArray chunk;
    char bytes[65536];
    while (fd.valid()) {
        const ssize_t n = ::read(fd.get(), bytes, sizeof bytes);
        if (n > 0) {
            chunk.append(bytes, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            fd.reset();
        break;
    }
    buffer += chunk;
    return chunk;
}

} // namespace

ProcessRunner::Outcome ProcessRunner::wait(int timeoutMs)
{
    waitLoop(timeoutMs, true);
    return d->outcome;
}

bool ProcessRunner::waitFor(int timeoutMs)
{
    return waitLoop(std::max(timeoutMs, 0), false);
}

bool ProcessRunner::waitLoop(int timeoutMs, bool endOnTimeout)
{
    if (!running())
        return true;

    QEventLoop loop; // gives a thread without an event dispatcher one, so its posted events are served
    QTimer round;
    round.start(kRoundMs);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;

    auto serviceChannels = [&] {
        while (d->in.valid() && d->inputWritten < d->pendingInput.size()) {
            const ssize_t n = ::send(d->in.get(), d->pendingInput.constData() + d->inputWritten,
                                     size_t(d->pendingInput.size() - d->inputWritten), MSG_NOSIGNAL);
            if (n > 0)
                d->inputWritten += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && errno == EAGAIN)
                break;
            else
                d->in.reset(); // the child closed its input
        }
        if (d->in.valid() && d->inputWritten >= d->pendingInput.size())
            d->in.reset();
        const QByteArray out = readAvailable(d->out, d->standardOutput);
        const QByteArray err = readAvailable(d->err, d->standardError);
        if (!out.isEmpty() && OnStandardOutput)
            OnStandardOutput(out);
        if (!err.isEmpty() && OnStandardError)
            OnStandardError(err);
    };

    for (;;) {
        serviceChannels();
        siginfo_t info{};
        const pid_t pid = processId();
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            break;
        if (OnWaitRound)
            OnWaitRound();
        if (!timedOut && timeoutMs >= 0 && clock.elapsed() >= timeoutMs) {
            if (!endOnTimeout)
                return false;
            std::lock_guard guard(d->lock);
            d->killGroupLocked();
            timedOut = true;
        }
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    serviceChannels(); // what the child wrote just before it ended
    int status = 0;
    {
        std::lock_guard guard(d->lock);
        while (::waitpid(d->pid, &status, 0) < 0 && errno == EINTR) {
        }
        d->pid = 0;
        d->outcome = d->endRequested ? Outcome::Ended : timedOut ? Outcome::TimedOut : Outcome::Finished;
    }
    d->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    d->in.reset();
    d->out.reset(); // children of the child may hold the other ends: nothing more is read
    d->err.reset();
    return true;
}

void ProcessRunner::release()
{
    pid_t pid = 0;
    {
        std::lock_guard guard(d->lock);
        pid = d->pid;
        d->pid = 0;
    }
    if (pid <= 0)
        return;
    d->in.reset();
    d->out.reset();
    d->err.reset();
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void ProcessRunner::end()
{
    std::lock_guard guard(d->lock);
    if (d->pid > 0) {
        d->endRequested = true;
        d->killGroupLocked();
    }
}

bool ProcessRunner::running() const
{
    std::lock_guard guard(d->lock);
    return d->pid > 0;
}

qint64 ProcessRunner::processId() const
{
    std::lock_guard guard(d->lock);
    return d->pid;
}

int ProcessRunner::exitCode() const
{
    return d->exitCode;
}

ProcessRunner::Outcome ProcessRunner::outcome() const
{
    return d->outcome;
}

QString ProcessRunner::errorString() const
{
    return d->error;
}

QByteArray ProcessRunner::standardOutput() const
{
    return d->standardOutput;
}

QByteArray ProcessRunner::standardError() const
{
    return d->standardError;
}

} // namespace os
