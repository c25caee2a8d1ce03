#include "ClassRegistry.h"

#include "Exceptions.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>

namespace {

struct ClassRegistryTable {
    QMutex Lock;
    QHash<QString, const QMetaObject*> ByName;
    QList<const QMetaObject*> InOrder;
};

ClassRegistryTable& classRegistryTable()
{
    static ClassRegistryTable table;
    return table;
}

QString classRegistryKey(const QString& Name)
{
    return Name.toCaseFolded();
}

} // namespace

void RegisterClass(const QMetaObject& Class)
{
    const QString name = QString::fromLatin1(Class.className());
    auto& table = classRegistryTable();
    QMutexLocker locker(&table.Lock);
    const auto found = table.ByName.constFind(classRegistryKey(name));
    if (found != table.ByName.constEnd()) {
        if (*found == &Class)
            return;
        throw EInvalidOperation(QStringLiteral("A class named %1 is already registered").arg(name));
    }
    table.ByName.insert(classRegistryKey(name), &Class);
    table.InOrder.append(&Class);
}

void RegisterClasses(std::initializer_list<const QMetaObject*> Classes)
{
    for (const QMetaObject* c : Classes)
        RegisterClass(*c);
}

const QMetaObject* GetClass(const QString& Name)
{
    auto& table = classRegistryTable();
    QMutexLocker locker(&table.Lock);
    return table.ByName.value(classRegistryKey(Name), nullptr);
}

const QMetaObject& FindClass(const QString& Name)
{
    if (const QMetaObject* c = GetClass(Name))
        return *c;
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(Name));
}

QList<const QMetaObject*> RegisteredClasses()
{
    auto& table = classRegistryTable();
    QMutexLocker locker(&table.Lock);
    return table.InOrder;
}
