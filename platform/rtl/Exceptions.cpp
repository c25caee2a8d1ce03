#include "Exceptions.h"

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
