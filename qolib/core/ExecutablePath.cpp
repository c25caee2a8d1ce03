#include "ExecutablePath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <mutex>

namespace qo {
namespace {
std::mutex gLock;
QString gInjected;
std::atomic<int> gGeneration{0};
} // namespace

QString executablePath()
{
    {
        std::lock_guard guard(gLock);
        if (!gInjected.isEmpty())
            return gInjected;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void setExecutablePath(const QString& Path)
{
    std::lock_guard guard(gLock);
    gInjected = Path;
    ++gGeneration;
}

int executablePathGeneration()
{
    return gGeneration;
}

} // namespace qo
