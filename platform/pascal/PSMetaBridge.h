#pragma once
// The bridge over Qt's meta-objects: reads a QObject class in the script dialect's terms (its script name
// and parents, its published properties, fields, methods and constructors with their types) and calls the
// members it describes through QMetaObject::metacall, converting the engine's values to the C++ types and
// back. Only Qt Core: the rows that name widget classes come from the libraries above (AddClassRow).
//
// Class names: a class is named by its C++ class name (its last part after "::"). A Qt class stands for a
// class of the script's class library only through a row of the class table (QObject is TComponent under
// TPersistent under TObject); Qt classes without a row are skipped, and they contribute no members.
//
// Types (anything else leaves its member out, with the reason in Skipped):
//   QString String, int Integer, uint Cardinal, qlonglong Int64, short SmallInt, ushort Word, bool Boolean,
//   QChar Char, double Double, float Single, QVariant Variant, a pointer to a QObject class that class,
//   a Q_ENUM enumeration (keys in declared order, each key's value its position), a Q_FLAG set (one bit per
//   key in declared order: "set of E" with bit i the key of position i), QStringList "array of string",
//   QVariantList "array of Variant"; a non-const reference parameter is var.
//
// Threads: the class table is filled at start-up (AddClassRow) and may be read from any thread; calls run on
// the object's thread (the user-interface thread for widgets).

#include "PSExec.h"

#include <QByteArray>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <vector>

// The dialect's run-time type kinds, in the order scripts see them.
enum TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
    tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
    tkClassRef, tkPointer, tkProcedure, tkBoolean
};

namespace pascal::meta {

// A C++ type read in the dialect's terms.
struct TypeRef {
    QString name;                              // "Integer", "TStrings", "TFieldKind", "array of string"
    TTypeKind kind = tkUnknown;                // tkUnknown: a type outside the table
    const QMetaObject* objectClass = nullptr;  // tkClass: the class
    QMetaEnum enumerator;                      // tkEnumeration of a Q_ENUM, tkSet of a Q_FLAG
    QMetaType metaType;
    bool byRef = false;                        // a var parameter
    QString setElement;                        // tkSet: the enumeration's name ("TFilterOption")
    bool valid() const { return kind != tkUnknown; }
};

struct PropertyShape {
    QString name;
    TypeRef type;
    bool readable = false;
    bool writable = false;
    bool field = false; // listed in the class's Q_CLASSINFO("ScriptFields", "A,B")
    int index = -1;     // the meta-object's (absolute) property index
};

struct MethodShape {
    QString name;
    QString declaration;   // "function Foo(A: Integer; var B: String): Boolean;"
    bool constructor = false;
    bool function = false;
    TypeRef result;
    std::vector<TypeRef> params;
    QStringList paramNames;
    int index = -1;        // the meta-object's method index, or its constructor index
};

// The members a class declares itself (its own part of the meta-object), read in the dialect's terms.
struct ClassShape {
    QString name;            // the class's script name
    const QMetaObject* meta = nullptr;
    std::vector<PropertyShape> properties; // fields among them (field set)
    std::vector<MethodShape> methods;      // constructors among them (constructor set)
    QStringList skipped;                   // "Class.Member: type X" for members left out
};

// One row of the class table: objects of the C++ class CppClass are, for scripts, of the classes Chain
// (most derived first; each under the next), under what the C++ base class stands for. A row's first name
// may be the C++ class's own name (a script class above it: {"TJvDBGrid", "TDBGrid"}); a row that ends
// with "TObject" ends the chain there (a class directly under TObject whatever its C++ base).
void AddClassRow(const QByteArray& CppClass, const QStringList& Chain);
// Names scripts may also use for a class ("TADCustomConnection" for "TADConnection").
void AddClassAlias(const QString& Alias, const QString& ClassName);
QString ClassAliasOf(const QString& Alias); // the class the alias names; empty when none
QStringList ClassAliases(const QString& ClassName);

// True for a class of Qt itself (its members are not described).
bool IsQtClass(const QMetaObject* Meta);
// The script classes meta stands for, most derived first, down to the root (ending with "TObject"): its own
// name (or its row's names), then what its bases stand for; Qt classes without a row are skipped.
QStringList ScriptClassChain(const QMetaObject* Meta);
// The script name of a class (the first of its chain).
QString ScriptClassName(const QMetaObject* Meta);
// One class of a chain: its script name and the C++ class behind it (null for a class that stands for no
// C++ class of its own, such as TPersistent); own: the C++ class's own members are the script class's.
struct ClassLink {
    QString name;
    const QMetaObject* meta = nullptr;
    bool own = false;
};
// The chain of ScriptClassChain with the C++ classes behind its names, most derived first.
std::vector<ClassLink> ScriptClassLinks(const QMetaObject* Meta);

// A type by its C++ name as moc writes it and its meta type; scope is the class whose members use it
// (for its enumerations).
TypeRef TypeOf(const QByteArray& CppName, QMetaType MetaType, const QMetaObject* Scope);
// The class's own members; none for a Qt class.
ClassShape Describe(const QMetaObject& Meta);

// The shape of one method (Index: its method index, or its constructor index); false with the C++ type that
// is outside the table in Why.
bool ShapeOfMethod(const QMetaMethod& Method, const QMetaObject& Owner, bool Constructor, int Index, MethodShape& Shape,
                   QString& Why);
// The method Name (letter case ignored) of Meta or its bases that takes Count arguments, else the most derived
// one of that name; signals and non-public slots are no methods. False when there is none of a known shape.
bool FindMethod(const QMetaObject* Meta, const QString& Name, int Count, MethodShape& Method);
// Calls a method on Obj with QVariant arguments converted to its C++ types; var arguments are replaced by
// their new values. Throws binding::ArgumentMismatch for a wrong count or an argument that does not convert.
QVariant Invoke(QObject* Obj, const MethodShape& Method, QVariantList& Args);

// --- calls (the engine's host routines for described members) ---
// A host routine that calls the method (Self the object), converting the arguments to its C++ types and
// the result back; var arguments are written back. An argument that does not convert is the engine's
// error of the call (EInvalidCast in the script, or OnExceptionQo).
TPSExec::THostRoutine MethodRoutine(const MethodShape& Method);
// A host routine that creates an object with the constructor (Self null; the result is the new object).
TPSExec::THostRoutine ConstructorRoutine(const QMetaObject& Meta, const MethodShape& Constructor);
// A reader and a writer of the property (by its index, never looked up by name).
TPSExec::THostRoutine PropertyReader(const PropertyShape& Property);
TPSExec::THostRoutine PropertyWriter(const PropertyShape& Property);
// What they do: read the property of Self into the call's result; write the call's last argument into it.
// Nothing for a null Self. A setter's exception passes on.
void ReadProperty(TPSHostCall& Call, const PropertyShape& Property);
void WriteProperty(TPSHostCall& Call, const PropertyShape& Property);

// Reads the engine's value of a call's argument (or a property's new value) as the C++ type t; throws
// binding::ArgumentMismatch when it does not convert.
QVariant ArgumentAs(TPSHostCall& Call, int Index, const TypeRef& t);
// Stores a C++ value as the engine's value of the declared type (the result when Index is -1, else a var
// argument).
void StoreValue(TPSHostCall& Call, int Index, const QVariant& Value, const TypeRef& t);

} // namespace pascal::meta
