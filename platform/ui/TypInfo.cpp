#include "TypInfo.h"

#include <QMetaObject>
#include <QObject>

namespace ui {

QMetaProperty PublishedProperty(const QObject* Obj, const QString& Name)
{
    if (!Obj || Name.isEmpty())
        return {};
    const QMetaObject* mo = Obj->metaObject();
    const int exact = mo->indexOfProperty(Name.toLatin1().constData());
    if (exact >= 0)
        return mo->property(exact);
    // Derived classes' properties come last: look from the end.
    for (int i = mo->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = mo->property(i);
        if (QLatin1String(p.name()).compare(Name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

bool IsPublishedProp(const QObject* Obj, const QString& Name)
{
    return PublishedProperty(Obj, Name).isValid();
}

QVariant GetPropValue(const QObject* Obj, const QString& Name)
{
    const QMetaProperty p = PublishedProperty(Obj, Name);
    if (!p.isValid())
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(Name));
    return p.read(Obj);
}

void SetPropValue(QObject* Obj, const QString& Name, const QVariant& Value)
{
    const QMetaProperty p = PublishedProperty(Obj, Name);
    if (!p.isValid())
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(Name));
    if (!p.write(Obj, Value))
        throw EPropertyError(QStringLiteral("Property %1 cannot be written").arg(Name));
}

} // namespace ui
