#include "SingleInstance.h"

#include "Exceptions.h"
#include "PrivateFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

QString safeName(const QString& name)
{
    QString out;
    for (QChar c : name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
                          || c == u'_' || c == u'-';
        out += keep ? c : QChar(u'_');
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace

QString lockFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !rtl::IsPrivateFolder(folder))
        folder = QDir::tempPath() + QStringLiteral("/qo-") + QString::number(uint(::getuid()));
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : FFileName(lockFolder() + safeName(name) + QStringLiteral(".lock"))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    unlock();
}

bool SingleInstanceLock::attempt(bool wait)
{
    FErrorText.clear();
    if (FFd >= 0)
        return true;
    const QString folder = QFileInfo(FFileName).path();
    if (!rtl::IsPrivateFolder(folder)) {
        // A folder of the program's own naming in the temporary folder, which any account could have made first.
        rtl::PrivateFolderRules rules;
        rules.What = QStringLiteral("Program kilit klasörü");
        rules.OwnName = true;
        try {
            rtl::EnsurePrivateFolder(folder, rules);
        } catch (const Exception& e) {
            FErrorText = e.Message();
            return false;
        }
    }
    const int fd = ::open(QFile::encodeName(FFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        FErrorText = QStringLiteral("Program kilit dosyası %1 açılamadı: %2")
                         .arg(FFileName, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    FFd = fd;
    return true;
}

bool SingleInstanceLock::tryLock()
{
    return attempt(false);
}

bool SingleInstanceLock::lock(int timeoutMs)
{
    if (timeoutMs < 0)
        return attempt(true);
    QElapsedTimer clock;
    clock.start();
    while (!attempt(false)) {
        if (!FErrorText.isEmpty() || clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(25);
    }
    return true;
}

void SingleInstanceLock::unlock()
{
    if (FFd < 0)
        return;
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
    FFd = -1;
}

bool startRestartedInstance(const QString& program, QString* errorText)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRestartHintVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments({});
    const bool started = process.startDetached();
    if (!started && errorText)
        *errorText = process.errorString();
    return started;
}

bool restartedInstance()
{
    static std::once_flag once;
    static bool restarted = false;
    std::call_once(once, [] {
        restarted = qgetenv(kRestartHintVariable) == "1";
        qunsetenv(kRestartHintVariable);
    });
    return restarted;
}

bool acquireSingleInstance(SingleInstanceLock& lock, int restartWaitMs)
{
    if (restartedInstance())
        return lock.lock(restartWaitMs);
    return lock.tryLock();
}

} // namespace os
