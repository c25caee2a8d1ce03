#include "Exceptions.h"

#include <QMutex>

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

QString ExceptionMessage(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

namespace {

QMutex handlerLock;
std::function<void(const std::exception& e)> applicationHandler;

} // namespace

void SetApplicationExceptionHandler(std::function<void(const std::exception& e)> Handler)
{
    QMutexLocker guard(&handlerLock);
    applicationHandler = std::move(Handler);
}

bool ApplicationHandleException(const std::exception& e)
{
    std::function<void(const std::exception& e)> handler;
    {
        QMutexLocker guard(&handlerLock);
        handler = applicationHandler;
    }
    if (!handler)
        return false;
    handler(e);
    return true;
}
