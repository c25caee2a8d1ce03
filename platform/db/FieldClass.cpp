#include "FieldClass.h"

#include "Field.h"

namespace db {

TFieldClass fieldClassOf(const TField* Field)
{
    return Field ? Field->metaObject() : nullptr;
}

bool fieldClassInherits(TFieldClass Class, TFieldClass Base)
{
    return Class && Base && Class->inherits(Base);
}

TField* createFieldOfClass(TFieldClass Class, QObject* Owner)
{
    if (!fieldClassInherits(Class, &TField::staticMetaObject))
        return nullptr;
    QObject* made = Class->newInstance(Q_ARG(QObject*, Owner));
    if (!made)
        return nullptr;
    return static_cast<TField*>(made);
}

} // namespace db
