#include "ComponentClasses.h"

#include "ClassRegistry.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QMetaObject>
#include <QWidget>

namespace {

bool componentClassInherits(const QMetaObject& Class, const QMetaObject& Base)
{
    for (const QMetaObject* mo = &Class; mo; mo = mo->superClass())
        if (mo == &Base)
            return true;
    return false;
}

} // namespace

namespace ui {

QObject* CreateComponent(const QString& ClassName, QObject* Parent)
{
    const QMetaObject& Class = FindClass(ClassName);
    if (componentClassInherits(Class, TForm::staticMetaObject))
        return CreateForm(Class, Parent);
    const QString name = QString::fromLatin1(Class.className());
    QObject* created = nullptr;
    if (componentClassInherits(Class, QWidget::staticMetaObject) && (!Parent || Parent->isWidgetType()))
        created = Class.newInstance(Q_ARG(QWidget*, static_cast<QWidget*>(Parent)));
    else if (componentClassInherits(Class, QWidget::staticMetaObject))
        throw EInvalidOperation(QStringLiteral("%1 needs a parent control").arg(name));
    if (!created)
        created = Class.newInstance(Q_ARG(QObject*, Parent));
    if (!created)
        throw EInvalidOperation(QStringLiteral("%1 has no invokable constructor taking its parent").arg(name));
    return created;
}

} // namespace ui
