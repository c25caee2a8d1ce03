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

// ================================================================================================ the host
// TQoPascalScript: the library's script host component. It owns one engine component, prepares a script text
// with the library's directives ("{$FilePath}", "{$fileexists(...)}", "{$CompFinder Form, Comp, Class[, Var]}"),
// compiles it with the function library and the host variables declared, runs it once, and afterwards lets its
// owner and other instances call back into the compiled script: events, one-shot timers, messages between
// instances and a store shared by every instance.
//
// Everything here runs on the user-interface thread: creation, compile, run, callbacks, timers and the
// instance's message receiver. ScriptInstances and GlobalStoreList are process-wide and unlocked.
// No address ever reaches or leaves a script: objects travel as handle numbers, posted calls as numbers of
// the instance's own table.

#include "Classes.h"
#include "ExtCtrls.h"
#include "Messages.h"
#include "PSEvents.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <type_traits>

class TPSScript;
class TQoGenelCmp;
class TQoPascalScript;

// The kind of a host variable.
enum TVType { VtObject, VtString, VtInteger, VtInt64, VtExtended, VtPointer };

// One host variable handed to scripts: a value copied into the script when a run starts (the value kinds), an
// object of the host (VtObject), or host memory the script reads and writes (VtPointer).
class TVariable {
public:
    QString Name;
    TVType VariableType = VtString;
    QVariant DefValue;                 // the value kinds
    QPointer<QObject> DefValueObject;  // VtObject (not owned; reads nil once freed elsewhere)
    QString ObjectClassName;           // VtObject: the script class type
    const void* Data = nullptr;        // VtPointer: the host memory (not owned), for identification only
    int PointerDataType = 0;           // VtPointer: the engine's base-type code of that memory
    // VtPointer: binds the script variable of that name to Data (made by AddVariablePointer from its C++ type).
    std::function<bool(TPSExec* Exec, const QString& Name)> BindPointer;
};

// A one-shot timer that runs the script procedure EventName.
class TMyTimer : public TTimer {
    Q_OBJECT
public:
    using TTimer::TTimer;
    QString EventName;
};

// The result of TQoPascalScript::Compile.
struct TCompileResult {
    bool Compile = false;  // the script compiled and its main block ran without error
    QString HataMsg;       // the compiler's errors joined with CR LF, or the run error text
    quint32 Pos = 0;       // place of the last compiler error
    quint32 Row = 0;
    quint32 Col = 0;
};

// One "{$CompFinder" directive of the last compile (all texts lower-case except FullText).
class TQoFormVariable {
public:
    QString FullText;   // the directive as it stood
    QString FormName;
    QString CompName;
    QString VarName;
    QString CompClassName;
    int ID = 0;         // 1-based number of the directive
};

enum TPSOpT { opConst, opVar, opProcedure, opFunction, opType };

// One declaration a debug-mode compile collected (what a script can use, for code completion).
class TPSOperation {
public:
    TPSOpT OpType = opConst;
    QString ConstName, ConstType, FClassName, VarName, VarType, MethodName, MethodParams, ResultType;
};

// One entry of the store shared by all instances. The object is not owned; one freed elsewhere reads nil.
class TGlobalStore {
public:
    QVariant StoreKey;
    QVariant StoreValue;
    QPointer<QObject> StoreObject;
};

// The live instances in order of creation.
extern QList<TQoPascalScript*> ScriptInstances;
// The shared store: made by the first instance, kept to the end of the process; owns its entries (not their
// objects). Null before the first instance.
extern TObjectList<TGlobalStore>* GlobalStoreList;

// The message an instance's own receiver handles; lParam is the kind (1 free the base component, 2 run a
// posted call by its number, 3 raise WMessage with wParam).
constexpr UINT WM_SCRIPTMESSAGE = 0x1416;

class TQoPascalScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool RegisterAllClass READ RegisterAllClass WRITE SetRegisterAllClass)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE SetDebugMode)
    Q_PROPERTY(QString UniqueID READ UniqueID WRITE SetUniqueID)

public:
    using TScriptCompImport = std::function<void(QObject* Sender, TPSPascalCompiler* x)>;
    using TScriptExecImport = std::function<void(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x)>;
    using TScriptMessage =
        std::function<void(const QString& ASenderClassName, const QString& AMessage, qint64 AParam, QObject* AObject)>;
    using TWMessageEvent = std::function<void(int AValue)>;
    using TPSOnExceptionQo = std::function<void(const QString& AExceptText)>;

    explicit TQoPascalScript(QObject* AOwner = nullptr);
    ~TQoPascalScript() override;

    // Stores the general component (most script functions forward to it) and the component the script works
    // for (its form). Call before Compile.
    void SetComponent(TQoGenelCmp* AQoGenel, QObject* ABaseComponent);
    // Prepares, compiles and runs AScript (declarations without a main block). With "notcompile.txt" in the
    // program folder nothing is done (Compile False, no message). Exceptions of the owner's import events
    // pass on.
    TCompileResult Compile(const QString& AScript);

    bool RegisterAllClass() const { return FRegisterAllClass; }
    void SetRegisterAllClass(bool Value) { FRegisterAllClass = Value; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool Value) { FDebugMode = Value; }
    // The used classes: names after a debug-mode compile, decimal name hashes after its successful run.
    TStringList* AllClassListHash() const { return FAllClassListHash.get(); }
    // Copies Value into the owned list.
    void SetAllClassListHash(const TStringList& Value) { FAllClassListHash->Assign(Value); }
    QString UniqueID() const { return FUniqueID; }
    // Stored through Windows-1254 with only the letters a to z upper-cased.
    void SetUniqueID(const QString& Value);
    TPSScript* PSScript() const { return FPSScript; }
    // The general component given to SetComponent (null when none, or once it is gone).
    TQoGenelCmp* QoGenel() const;
    QObject* BaseComponent() const { return FBaseComponent.data(); }

    TScriptCompImport OnScriptCompImport; // raised last while the compiler's declarations are made
    TScriptExecImport OnScriptExecImport; // raised last while the run-time bindings are made
    TPSOnExceptionQo OnException;         // the text of a failed call out of the script

    TMessageWindow* FHWnd = nullptr;      // the instance's receiver (a child of the host)
    TWMessageEvent WMessage;              // raised by WM_SCRIPTMESSAGE kind 3
    TScriptMessage ScriptMessage;         // the script's procedure ScriptMessage after a successful compile
    TObjectList<TVariable> FDefVariableList;
    TObjectList<TVariable> FVariableList;
    TObjectList<TPSOperation> FOperationList;
    TObjectList<TQoFormVariable> FQoFormVariableList;
    QList<TClass> RegisterClassList;

    // --- host variables ---
    TVariable* AddVariable(const QString& AName, TVType AType, const QVariant& ADefValue);
    TVariable* AddVariableObject(const QString& AName, const QString& AObjectClassName, QObject* ADefValue);
    // A variable that stands for ADdata itself (which must outlive every run and call of the script). The base
    // type follows from T (qint16 SmallInt 4, int Integer 6, float Single 7, double Double 8, long double
    // Extended 9, QString String 10 or WideString 19, QVariant Variant 16, qint64 Int64 17, bool Boolean 1);
    // an explicit APointerDataType (bit 7 ignored) must name that type. Null, nothing added, for another code
    // (Pointer 13 and codes outside that table included).
    template <class T> TVariable* AddVariablePointer(const QString& AName, T& AData, int APointerDataType = -1);
    void ClearVariable();
    void DefaultVaraibleYukle();

    // --- events and timers (also the script's routines of these names) ---
    QObject* ComponentToGlobalVariable(QObject* AComponent, const QString& ACompName);
    // Installs the script procedure AMethod as the handler of AObject's event AEventName. Silent: nothing
    // changes for a nil object, an unknown event or procedure, or a procedure whose parameters differ from
    // the event's. The handler does nothing once the script is recompiled or the host is gone.
    void SetEventMethod(QObject* AObject, const QString& AEventName, const QString& AMethod);
    // A new TQoCalcHelperEvent (a child of the host; the caller may free it) holding the event's current
    // handler, or the script procedure when AObject is nil; nil when there is none.
    QObject* GetEvent(QObject* AObject, const QString& AMethodName);
    void RestoreEvent(QObject* AQoCalcHelperEvent);
    // Calls a held method, an event handler or method of AObject, or (AObject nil) the script procedure;
    // an integer that is a live TToIntClass handle arrives as what it carries. Errors give Unassigned.
    QVariant ExecEvent(QObject* AObject, const QString& AMethodName, const QVariantList& AParams);
    // The same with the result of the kind given by the scripts' TTypeKind ordinal (22 tkBoolean: a Boolean).
    QVariant ExecEvent1(QObject* AObject, const QString& AMethodName, const QVariantList& AParams, int AReturnTypeKind);
    bool ExecNotifyEvent(QObject* AObject, const QString& AMethodName);
    // Runs the script procedure once, AInterval ms from now (0 or less: on the next turn of the message loop).
    // The timer is the host's child: it never fires once the host is gone.
    void ExecTimerEvent(int AInterval, const QString& AEventName);

    // --- the shared store and messages between instances ---
    int GlobalStoreAdd(const QVariant& AKey, const QVariant& AValue, QObject* AObject);
    QVariant GlobalStoreGetValue(const QVariant& AKey);
    QObject* GlobalStoreGetObject(const QVariant& AKey);
    bool GlobalStoreExists(const QVariant& AKey);
    bool GlobalStoreDelete(const QVariant& AKey);
    void GlobalStoreClear();
    // The index of the first entry whose key equals AKey (Variant equality, which raises
    // EVariantTypeCastError for keys it cannot compare); -1 when none.
    static int IndexOfGlobalStore(const QVariant& AKey);
    static TGlobalStore* FindGlobalStore(const QVariant& AKey);
    // Calls ScriptMessage of every other instance (of that UniqueID when AReceiverClassName is not blank);
    // returns how many were called.
    int SendScriptMessage(const QString& AReceiverClassName, const QString& AMessage, int AParam, QObject* AObject);
    // Posts the script procedure AEventName to run from the message loop with ASender as its argument.
    void PostMessageCalcEvent(const QString& AEventName, QObject* ASender);
    // Posts AMsg to the program's visible top-level dialog titled AWindowTitle (the active window when the
    // title is blank): WM_CLOSE closes it, a TForm gets other messages through its receiver. False when
    // there is no such window.
    bool FindWindowMessage(const QString& AWindowTitle, UINT AMsg);
    // Frees the base component from the message loop, after the current handler has returned.
    void FreeMessageBaseComponent();
    // The instance receiver's handle.
    int Handle() const;

private:
    void PSScriptCompImport(QObject* Sender, TPSPascalCompiler* x);
    void PSScriptExecImport(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x);
    void PSScriptCompile(TPSScript* Sender);
    void PSScriptExecute(TPSScript* Sender);
    void ExecExceptionText(const QString& AExceptText);
    void WmScriptMessage(TMessage& Message);
    void TimerFired(QObject* Sender);
    QVariant ExecEventCore(QObject* AObject, const QString& AMethodName, const QVariantList& AParams, int AKind);

    void ExpandFileDirectives();
    void ExpandCompFinder();
    void CollectCompileErrors(TCompileResult& AResult);
    void CollectOperations(TPSPascalCompiler* x);
    void UsedClassesToHashes();
    void DeclareVariables(TPSScript* Sender, const TObjectList<TVariable>& AList);
    void BindVariables(TPSScript* Sender, const TObjectList<TVariable>& AList);
    TVariable* addVariable(std::unique_ptr<TVariable> AVariable);

    // The types the host's own declarations name, declared when the compiler does not know them yet.
    void DeclareHostTypes(TPSPascalCompiler* x);
    // The function library's declarations and bindings (the library's own routines, then the host's).
    bool DeclareFunctionLibrary(TPSPascalCompiler* x);
    void BindFunctionLibrary(TPSExec* se);

    TPSScript* FPSScript = nullptr; // a child
    QPointer<TQoGenelCmp> FQoGenel;
    bool FRegisterAllClass = false;
    bool FDebugMode = false;
    std::unique_ptr<TStringList> FAllClassListHash;
    QString FUniqueID;
    QPointer<QObject> FBaseComponent;
    // Calls posted with WM_SCRIPTMESSAGE kind 2, by number; they go with the instance.
    struct PostedCall {
        QoMethod Method;
        QPointer<QObject> Sender;
    };
    QHash<int, PostedCall> FPostedCalls;
    int FNextPostedCall = 0;
};

// The scripts' text of a text as the host hands names on: through Windows-1254 with only a to z upper-cased.
QString ScriptAnsiUpperName(const QString& AText);

template <class T>
TVariable* TQoPascalScript::AddVariablePointer(const QString& AName, T& AData, int APointerDataType)
{
    using B = std::remove_cv_t<T>;
    int code = 0;
    if constexpr (std::is_same_v<B, qint16>)
        code = btSmallInt;
    else if constexpr (std::is_same_v<B, int>)
        code = btInteger;
    else if constexpr (std::is_same_v<B, float>)
        code = btSingle;
    else if constexpr (std::is_same_v<B, double>)
        code = btDouble;
    else if constexpr (std::is_same_v<B, long double>)
        code = btExtended;
    else if constexpr (std::is_same_v<B, QString>)
        code = btString;
    else if constexpr (std::is_same_v<B, QVariant>)
        code = btVariant;
    else if constexpr (std::is_same_v<B, qint64>)
        code = btInt64;
    else if constexpr (std::is_same_v<B, bool>)
        code = btBoolean;
    else
        static_assert(!sizeof(T), "a pointer variable stands for memory of one of the engine's base types");
    if (APointerDataType >= 0) {
        const int given = TPSExec::FindBaseType(APointerDataType);
        const bool wide = code == btString && given == btWideString;
        if (given != code && !wide)
            return nullptr;
        code = given;
    }
    auto v = std::make_unique<TVariable>();
    v->Name = AName;
    v->VariableType = VtPointer;
    v->Data = &AData;
    v->PointerDataType = code;
    T* data = &AData;
    v->BindPointer = [data, code](TPSExec* Exec, const QString& Name) {
        return Exec->SetPointerToData(Name, *data, TPSBaseType(code));
    };
    return addVariable(std::move(v));
}
