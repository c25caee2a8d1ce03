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
    return FieldRefusalText(Caption, UnstorableCharacterText(Character));
}

QString FieldRefusalText(const QString& Caption, const QString& Refusal)
{
    return QStringLiteral("\"%1\" alanındaki ").arg(Caption) + Refusal;
}

QString UnstorableCharacterText(const QString& Character)
{
    return QStringLiteral("\"%1\" karakteri veritabanına kaydedilemez.").arg(Character);
}

QString TooLongText(int Used, int Most, bool Bytes)
{
    const QString unit = Bytes ? QStringLiteral("bayt") : QStringLiteral("karakter");
    return QStringLiteral("metin veritabanına sığmıyor: %1 %3, en çok %2 %3 olabilir.").arg(Used).arg(Most).arg(unit);
}

} // namespace db
