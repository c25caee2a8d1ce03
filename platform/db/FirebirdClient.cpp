#include "FirebirdClient.h"

#include "FbApi.h"
#include "IBError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

QMutex handlerLock;
std::function<void()> terminationHandler;
QString lockFolder;

void defaultTermination()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    std::_Exit(128 + 15);
}

// Called by the client library on its own thread at the end of a shutdown. Only a shutdown started by a
// signal is answered; by then the engine has rolled back and closed every attachment of the process.
// (Refusing the engine's shutdown so that the program could close its attachments itself is no option:
// a detach after a refused shutdown can spin in the engine for ever.)
int shutdownCallback(const int reason, const int mask, void*)
{
    if (reason != fb_shutrsn_signal || mask != fb_shut_finish)
        return 0;
    std::function<void()> handler;
    {
        QMutexLocker guard(&handlerLock);
        handler = terminationHandler;
    }
    if (handler)
        handler();
    else
        defaultTermination();
    return 0;
}

// A private folder for the engine's lock files: created 0700, or checked to be ours when it exists.
QString ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw EIBClientError(QStringLiteral("Cannot create the Firebird lock folder %1: %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw EIBClientError(QStringLiteral("The Firebird lock folder %1 is not a folder of this user").arg(path));
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw EIBClientError(QStringLiteral("Cannot make the Firebird lock folder %1 private").arg(path));
    return path;
}

void prepareOnce()
{
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QString folder;
        if (!runtime.isEmpty() && QDir(runtime).exists())
            folder = runtime + QStringLiteral("/firebird");
        else
            folder = QStringLiteral("/tmp/firebird-%1").arg(uint(::getuid()));
        ensurePrivateFolder(folder);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    }
    lockFolder = qEnvironmentVariable("FIREBIRD_LOCK");

    fb::Status st;
    fb_shutdown_callback(&st, shutdownCallback, fb_shut_finish, nullptr);
    fb::check(st);
}

} // namespace

void prepareFirebirdClient()
{
    static std::once_flag once;
    std::call_once(once, prepareOnce); // a throw leaves it armed for the next caller
}

QString firebirdLockFolder()
{
    return lockFolder;
}

void setFirebirdTerminationHandler(std::function<void()> handler)
{
    QMutexLocker guard(&handlerLock);
    terminationHandler = std::move(handler);
}

} // namespace db
