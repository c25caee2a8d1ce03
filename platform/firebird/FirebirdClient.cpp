#include "FirebirdClient.h"

#include "FbApi.h"
#include "IBError.h"
#include "PrivateFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace db {
namespace {

QMutex handlerLock;
std::function<void()> terminationHandler;
QString lockFolder;

// The self-pipe between the signal handler and the watcher thread.
int signalPipe[2] = {-1, -1};
std::atomic<int> signalsReceived{0};
std::once_flag shutdownOnce;

void shutdownEngine()
{
    std::call_once(shutdownOnce, [] {
        errno = 0; // see fb::Status
        fb_shutdown(10000, fb_shutrsn_app_stopped);
    });
}

// What runs after a termination signal: the handler set by the program, or the default.
// engineDown: the engine has shut itself down already (its own signal handler ran).
void requestTermination(int signalNumber, bool engineDown)
{
    std::function<void()> handler;
    {
        QMutexLocker guard(&handlerLock);
        handler = terminationHandler;
    }
    if (handler) {
        handler();
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    if (!engineDown)
        shutdownEngine();
    std::_Exit(128 + signalNumber);
}

// Called by the client library on its own thread at the end of a shutdown. Only a shutdown that the
// library's own signal handler started is answered: by then the engine has rolled back and closed
// every attachment of the process. (Refusing that shutdown is no option: a detach after a refused
// shutdown can spin in the engine for ever.)
int shutdownCallback(const int reason, const int mask, void*)
{
    if (reason == fb_shutrsn_signal && mask == fb_shut_finish && signalsReceived.fetch_add(1) == 0)
        requestTermination(SIGTERM, true);
    return 0;
}

extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (signalsReceived.fetch_add(1) > 0)
        ::_exit(128 + signalNumber); // the program did not end after the first one
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void watchSignals()
{
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(signalPipe[0], &byte, 1);
        if (n == 1)
            requestTermination(byte, false);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

void startWatcher()
{
    if (::pipe2(signalPipe, O_CLOEXEC) != 0)
        throw EIBClientError(QStringLiteral("Cannot create the signal pipe: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    std::thread(watchSignals).detach();
}

void installHandlers()
{
    static std::once_flag watcher;
    std::call_once(watcher, startWatcher);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The client library installs its own SIGTERM and SIGINT handlers at its first attach, and a signal that
// reaches them shuts the engine down under the program (the attach then fails with "connection shutdown",
// and the library's shutdown can crash the process). An attach that cannot succeed (a database in a folder
// that does not exist) brings the library up here, where the program can take the signals over before any
// connection of its own is made.
void bringUpClientLibrary()
{
    const QByteArray nowhere = QFile::encodeName(lockFolder + QStringLiteral("/no-such-folder/none.fdb"));
    fb::Status st;
    isc_db_handle handle = 0;
    {
        const ClientLibraryCall call;
        isc_attach_database(&st, 0, nowhere.constData(), &handle, 0, nullptr);
    }
    if (handle != 0) { // cannot happen; never leave an attachment behind
        fb::Status detached;
        isc_detach_database(&detached, &handle);
    }
}

// The account the engine gives a lock folder it creates itself to, when it runs as root; none when there is
// no such account.
std::optional<uid_t> engineAccount()
{
    if (const passwd* account = ::getpwnam("firebird"))
        return account->pw_uid;
    return std::nullopt;
}

// The engine's lock folder: the one FIREBIRD_LOCK names, else the program's own choice, a folder in the user's own
// runtime folder (never a shared one such as /tmp, where "firebird" is the engine's common folder), else a per-user
// folder in /tmp. Either is made private, or checked to be the user's alone (someone else could read or replace
// the locks). The engine, run as root, makes a missing folder its own account's (0770); root takes such a folder
// back where no other account could have made it. Raises EInOutError with the reason.
QString prepareLockFolder()
{
    rtl::PrivateFolderRules rules;
    rules.What = QStringLiteral("Firebird kilit klasörü");
    rules.TakeBackFrom = engineAccount();
    QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    if (folder.isEmpty()) {
        rules.OwnName = true;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && rtl::IsPrivateFolder(runtime))
            folder = runtime + QStringLiteral("/firebird");
        else
            folder = QStringLiteral("/tmp/firebird-%1").arg(uint(::getuid()));
    }
    rtl::EnsurePrivateFolder(folder, rules);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return folder;
}

void prepareOnce()
{
    lockFolder = prepareLockFolder();

    // Both signals wait on this thread while the client library comes up (threads it starts meanwhile
    // inherit that); one that arrives now is taken by the program's own handler once they are let through.
    sigset_t termination, previous;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &termination, &previous);
    const auto letThrough = qScopeGuard([&] { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); });

    // Before the first attach too: the client library then keeps this handler in the chain it installs.
    installHandlers();
    fb::Status st;
    fb_shutdown_callback(&st, shutdownCallback, fb_shut_finish, nullptr);
    fb::check(st);
    bringUpClientLibrary();
    takeOverTerminationSignals();
}

} // namespace

void prepareFirebirdClient()
{
    static std::once_flag once;
    std::call_once(once, prepareOnce); // a throw leaves it armed for the next caller
}

void takeOverTerminationSignals()
{
    static std::once_flag once;
    std::call_once(once, installHandlers);
}

void setFirebirdTerminationHandler(std::function<void()> handler)
{
    QMutexLocker guard(&handlerLock);
    terminationHandler = std::move(handler);
}

void shutdownFirebirdClient()
{
    shutdownEngine();
}

QString firebirdLockFolder()
{
    return lockFolder;
}

} // namespace db
