#include "ApplicationView.h"

#include <QMutexLocker>

namespace engine {

QString ProgressFields::text(const QString& Field) const
{
    QMutexLocker guard(&FLock);
    return Field; // an implicitly shared copy, taken under the lock
}

void ProgressFields::setText(QString& Field, const QString& Value)
{
    QString old;
    QMutexLocker guard(&FLock);
    old.swap(Field); // the old text is released after the lock
    Field = Value;
}

} // namespace engine
