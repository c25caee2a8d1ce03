#pragma once
// The class registration for scripts: makes the library's and the application's classes usable from scripts.
// For one class it builds a description from the class's meta-object (QoPsClassesU.h), declares the class to
// the script compiler with its methods, properties, fields, enumeration and set types, and binds the same
// class in the runtime importer: methods and constructors through the meta-object bridge, properties and
// fields through the generic property helpers. Beside that it declares a fixed set of constants and types.
//
// Everything here is shared by all script hosts of the process. Registration runs on the user-interface
// thread; the lists have no lock (two hosts must not register at the same time; a call from another thread
// fails an assertion in debug builds). The lists only grow: a class, once listed and described, keeps its
// entry and its description for the process's life.

#include "QoPsClassesU.h"

#include "PSCompiler.h"

#include <QList>
#include <functional>
#include <initializer_list>

class TPSPascalCompiler;
class TPSExec;
class TPSRuntimeClassImporter;
class TStringList;

// Every class the registration knows (AddAllClass, CreateClassInfo): the class, its hash and GlobalClass.
extern TObjectList<TQoClass> AllClassList;
// The cache of class descriptions, one per class, in the order classes were first described.
extern TObjectList<TClassInfo> ClassInfoList;
// Further type declarations handed to every compile that registers all classes (RegisterDataTypesComp).
extern TObjectList<TDataType> DataTypeList;

// Asked before every read and write of the generic property helpers; AAllow starts true. An exception of the
// handler is swallowed and leaves AAllow as the handler left it.
using TPropertyAccessEvent =
    std::function<void(bool AIsRead, QObject* AObject, const QString& APropertyName, bool& AAllow)>;
extern TPropertyAccessEvent OnPropertyAccess;

// The description of AClass, built and cached on first use (with every class its members need); null for
// a null class. A listed class keeps the GlobalClass of its first entry.
TClassInfo* CreateClassInfo(TClass AClass, bool AGlobalClass);
// The description of TObject: the method QoHelper.
TClassInfo* TObjectClassInfo();
// Appends one entry per class, in order, each with the flag (no test for classes listed already).
void AddAllClass(const QList<TClass>& AClasses, bool AGlobalClass);
TQoClass* FindAllClassByHash(qint32 AHash);
TQoClass* FindAllClassByClass(TClass AClass);
TClassInfo* FindClassInfo(TClass AClass);

// Declares AClass to the compiler (and first every class it needs). A class the compiler knows already gets
// nothing more.
void RegisterClassComp(TPSPascalCompiler* ACompiler, TClass AClass, bool AGlobalClass);
// Binds AClass in the runtime (and first every class it needs). A class the importer knows gets nothing more.
void RegisterClassExec(TPSRuntimeClassImporter* AImporter, TClass AClass, bool AGlobalClass);
// The constants and types of the dialog, message-box and cursor families, TTypeKind and the rest.
void RegisterConstComp(TPSPascalCompiler* ACompiler);
// Declares each entry of DataTypeList from its name and declaration text.
void RegisterDataTypesComp(TPSPascalCompiler* ACompiler);
// The default indexed properties of the list classes that the compiler (importer) knows.
void RegisterItemsComp(TPSPascalCompiler* ACompiler);
void RegisterItemsExec(TPSRuntimeClassImporter* AImporter);
// RegisterConstComp, TGenelClass, then the classes whose hashes AAllClassListHash holds (one per line) or,
// in debug mode or when the list holds no hash, every global class; then RegisterItemsComp.
void RegisterAllClassComp(TPSPascalCompiler* ACompiler, TStringList* AAllClassListHash, bool ADebugMode);
// The same choice of classes bound in the runtime, then RegisterItemsExec.
void RegisterAllClassExec(TPSExec* AExec, TPSRuntimeClassImporter* AImporter, TStringList* AAllClassListHash,
                          bool ADebugMode);

// The generic property helpers bound for every property and field: the member is the call's Member() (the
// name as registered), found on the object's class (property first, then field); Resolved skips the look-up.
// A read refused by OnPropertyAccess leaves the result untouched; a refused write changes nothing.
void PropertyHelperRead(TPSHostCall& Call, const pascal::meta::PropertyShape* Resolved = nullptr);
void PropertyHelperWrite(TPSHostCall& Call, const pascal::meta::PropertyShape* Resolved = nullptr);
// True when OnPropertyAccess is not assigned, when AObject is null, or when the handler allows the access.
bool CanAccessProperty(bool AIsRead, QObject* AObject, const QString& AName);

// A method declared by hand (its parameters are open arrays, which meta-objects do not describe): the
// class's script name, the method's name and declaration text, and the routine that runs it. The owner of
// the class adds its rows before the class is first described.
// AParamClasses: the classes its parameters name, declared before it.
void AddHandMethod(const QString& AClassName, const QString& AName, const QString& ADeclaration,
                   TPSExec::THostRoutine ACode, const QList<TClass>& AParamClasses = {});

// A member the class library has and the C++ class lacks (TComponent's Name, TControl's Left, TDataSet's
// Fields), declared and bound on the class of that script name wherever the registration declares it, also
// for a class that stands for a Qt class: a property (Types: its type, then its index types; Read or Write
// may be empty) or, with a declaration text, a method. Prepare runs on the compiler first (to declare a type
// the member needs). Added at start-up, before the first registration.
struct THandMember {
    QString ClassName;
    QString Name;
    QString Declaration;     // a method: its declaration text; empty for a property
    QString Types;           // a property
    TPSPropertyAccess Access = iptRW;
    bool Default = false;    // the class's default property
    TPSExec::THostRoutine Read, Write, Code;
    std::function<void(TPSPascalCompiler*)> Prepare;
    std::function<void(TPSRuntimeClassImporter*)> PrepareExec; // the same on the run side
};
void AddHandMember(THandMember AMember);
