#pragma once
// Published properties by name, as the library's walks read and write them: a published property is a
// Q_PROPERTY of the object's class or of a base class. Names are compared without regard to letter
// case; a property of exactly the asked spelling wins, else the most derived class's. User-interface
// thread (or the object's thread).

#include "Exceptions.h"

#include <QMetaProperty>
#include <QString>
#include <QVariant>

class QObject;

// Raised for a property that the object does not publish.
QO_DECLARE_EXCEPTION(EPropertyError, Exception)

namespace ui {

// The published property Name of Obj; an invalid QMetaProperty when it has none (or Obj is nullptr).
QMetaProperty PublishedProperty(const QObject* Obj, const QString& Name);
// True when Obj publishes a property Name.
bool IsPublishedProp(const QObject* Obj, const QString& Name);
// The value of the published property Name. Raises EPropertyError when Obj publishes none.
QVariant GetPropValue(const QObject* Obj, const QString& Name);
// Writes the published property Name (the value converted to the property's type). Raises
// EPropertyError when Obj publishes none, or when the property refuses the value.
void SetPropValue(QObject* Obj, const QString& Name, const QVariant& Value);

} // namespace ui
