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

QString UnstorableFieldText(const QString& Caption, const QString& Character)
{
    return QStringLiteral("\"%1\" alanındaki ").arg(Caption) + UnstorableCharacterText(Character);
}

QString UnstorableCharacterText(const QString& Character)
{
    return QStringLiteral("\"%1\" karakteri veritabanına kaydedilemez.").arg(Character);
}

} // namespace db
