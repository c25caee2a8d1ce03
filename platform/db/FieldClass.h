#pragma once
// TFieldClass: a field class as a value (the original's "class of TField"), so that code can choose a
// kind of field at run time, create fields of it and test it against other classes. A handle is the
// class's QMetaObject; every field kind of FieldKinds.h can be created through it. Handles are constants:
// any thread may read them.

#include <QMetaObject>

class QObject;
class TField;

using TFieldClass = const QMetaObject*;

namespace db {

// The handle of the field class T (TStringField, TIntegerField, ...).
template <class T>
TFieldClass fieldClass()
{
    return &T::staticMetaObject;
}

// The class of Field; nullptr for nullptr.
TFieldClass fieldClassOf(const TField* Field);

// True when Class is Base or derives from it (TWideStringField inherits TStringField); false when either
// is nullptr.
bool fieldClassInherits(TFieldClass Class, TFieldClass Base);

// A new field of Class, owned by Owner (no name, no dataset). nullptr when Class is nullptr, is not a
// field class, or cannot be created (an abstract base without an invokable constructor).
TField* createFieldOfClass(TFieldClass Class, QObject* Owner);

} // namespace db
