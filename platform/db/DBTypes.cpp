#include "DBTypes.h"

#include <QMetaEnum>

void DatabaseError(const QString& Message, const QObject* Component)
{
    if (Component && !Component->objectName().isEmpty())
        throw EDatabaseError(Component->objectName() + QStringLiteral(": ") + Message);
    throw EDatabaseError(Message);
}

namespace db {

QString fieldTypeName(TFieldType Type)
{
    const char* key = QMetaEnum::fromType<TFieldType>().valueToKey(Type);
    return key ? QString::fromLatin1(key + 2) : QStringLiteral("Unknown");
}

} // namespace db
