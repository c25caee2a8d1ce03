#pragma once
// The class registry: classes that code must create or find by name (a lower library creating a class of
// a higher one, the script engine's class look-ups). A library registers its classes in one explicit
// registration function that the program's start-up calls (static libraries drop object files nothing
// references, so a static initialiser in a class's own file is not enough here). Names are compared
// without regard to letter case (invariant folding). Safe from any thread.

#include "Exceptions.h"

#include <QList>
#include <QString>
#include <initializer_list>

struct QMetaObject;

// Registers Class under its class name. Registering the same class again does nothing; registering
// another class under a taken name (in any letter case) raises EInvalidOperation.
void RegisterClass(const QMetaObject& Class);
void RegisterClasses(std::initializer_list<const QMetaObject*> Classes);
// The class registered under Name; raises EClassNotFound "Class <Name> not found" when there is none.
const QMetaObject& FindClass(const QString& Name);
// The class registered under Name, nullptr when there is none.
const QMetaObject* GetClass(const QString& Name);
// Every registered class, in registration order.
QList<const QMetaObject*> RegisteredClasses();
