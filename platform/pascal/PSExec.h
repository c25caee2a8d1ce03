#pragma once
// TPSExec: the executer of a compiled script. It binds the host's routines, methods and variables by name,
// runs the main block and calls the script's routines from the host.
//
// Threads: an executer runs on the thread that runs its script (the UI thread in the program); nothing of it
// may be used from another thread while it runs. Calls from the host into the script are allowed at any time
// after LoadProgram, also re-entrantly from inside a host routine the script called: each call gets frames
// of its own, and global variables keep their values between calls.
//
// Errors: a script exception that nothing in the script catches ends the run (RunMain returns false and
// ExecErrorToString gives "Class (row:col): message"); one that leaves a routine the host called reaches the
// host as a C++ exception of the project's hierarchy with the script class's name and message
// (ScriptError). Host routines raise C++ exceptions of that hierarchy; see ExceptionPrefix for what a
// script sees of them.

#include "PSValue.h"

#include "Exceptions.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace pascal {
struct Program;
struct Routine;
struct Variable;
class Interpreter;
namespace binding {
struct HostSignature;
}
} // namespace pascal

class TPSExec;

// The engine's base-type codes of host memory bound to pointer variables (TPSExec::SetPointerToData).
enum TPSBaseType : int {
    btUnknown = 0,
    btBoolean = 1,
    btSmallInt = 4,
    btInteger = 6,
    btSingle = 7,
    btDouble = 8,
    btExtended = 9,
    btString = 10,
    btPointer = 13,
    btVariant = 16,
    btInt64 = 17,
    btWideString = 19
};

// An exception raised by a script that reached the host: ClassName() is the script class's name.
class EPSScriptError : public Exception {
public:
    EPSScriptError(QString className, QString message)
        : Exception(std::move(message)), FClassName(std::move(className)), FUtf8(FClassName.toStdString())
    {
    }
    const char* ClassName() const noexcept override { return FUtf8.c_str(); }
    const QString& ScriptClassName() const { return FClassName; }

private:
    QString FClassName;
    std::string FUtf8;
};

// One call of a host routine or method: its arguments (var and out arguments are the caller's variables),
// its result and Self for a method.
class TPSHostCall {
public:
    int Count() const { return int(FArgs.size()); }
    pascal::Value& Arg(int Index) const;
    qint64 Int(int Index) const { return Arg(Index).i; }
    long double Float(int Index) const { return Arg(Index).f; }
    QString String(int Index) const { return Arg(Index).s; }
    bool Bool(int Index) const { return Arg(Index).i != 0; }
    // The argument as a QVariant (any kind the host can read: numbers, strings, Booleans, Variants, objects as
    // QObject*; a Variant array as a QVariantList). A Variant array nested deeper than pascal::kMaxHostVariantNesting
    // raises EVariantError in the script, as do SetVariant and SetVariantAt for such a list.
    QVariant AsVariant(int Index) const;
    QObject* Object(int Index) const;
    // The result: set through the setter of its kind (the declaration's result type decides how it is read).
    void SetInt(qint64 V) { FResult.i = V; }
    void SetFloat(long double V) { FResult.f = V; }
    void SetString(const QString& V) { FResult.s = V; }
    void SetBool(bool V) { FResult.i = V ? 1 : 0; }
    void SetVariant(const QVariant& V);
    void SetObject(QObject* Object);
    // Sets a var argument (Index) or the result (Index -1) from a QVariant converted to its declared type.
    void SetVariantAt(int Index, const QVariant& V);
    // Self of a method call (null for a routine).
    QObject* Self() const { return FSelf; }
    TPSExec* Exec() const { return FExec; }
    // The routine's, method's or property's name as the declaration gives it.
    const QString& Member() const { return FMember; }
    // The declared types of the arguments and the result (the engine's values are read by them).
    const pascal::Type* ArgType(int Index) const
    {
        return size_t(Index) < FTypes.size() ? FTypes[size_t(Index)] : nullptr;
    }
    const pascal::Type* ResultType() const { return FResultType; }
    pascal::Value& Result() { return FResult; }

private:
    friend class pascal::Interpreter;
    std::vector<pascal::Value> FArgs;
    std::vector<const pascal::Type*> FTypes;
    pascal::Value FResult;
    const pascal::Type* FResultType = nullptr;
    QObject* FSelf = nullptr;
    TPSExec* FExec = nullptr;
    QString FMember;
};

// A member of a host object's class as the loaded program declares it (TPSExec::FindBoundMember).
struct TPSBoundMember {
    QString ClassName;       // the script name of the object's class
    QString Name;            // the member's name as declared
    bool IsProperty = false; // else a method
    bool Readable = false;   // a property
    bool Writable = false;
    int IndexCount = 0;      // a property's index arguments
    int ParamCount = 0;      // a method's parameters
    bool HasResult = false;  // a method with a result
};

class TPSExec : public QObject {
    Q_OBJECT

public:
    using THostRoutine = std::function<void(TPSHostCall& Call)>;
    using TPSOnExceptionQo = std::function<void(const QString& AExceptText)>;

    explicit TPSExec(QObject* AOwner = nullptr);
    ~TPSExec() override;

    // --- the host's bindings (made before or after the compile; looked up by name, letter case ignored) ---
    // A routine the host declared with TPSPascalCompiler::AddFunction, or a library routine it replaces.
    void RegisterFunction(const QString& Name, THostRoutine Routine);
    // Binds a routine the host declared to the engine's library routine of the same name (its first
    // overload); the declaration must pass its parameters as the library's does.
    void RegisterLibraryFunction(const QString& Name);
    // A method (also a constructor: Self is null and the result is the new object) of a declared class.
    void RegisterMethod(const QString& ClassName, const QString& MethodName, THostRoutine Method);
    // A property of a declared class: Read gets Self and the index arguments and sets the result; Write gets
    // the index arguments followed by the new value. A property without a binding reads and writes the
    // object's Qt property of the same name.
    void RegisterProperty(const QString& ClassName, const QString& PropertyName, THostRoutine Read,
                          THostRoutine Write);
    // The typed binder's registrations (BindFunction, BindMethod, BindConstructor of PSHostBinding.h): the
    // C++ side's types are checked against the declaration when the program is loaded, or at once when one
    // is loaded; EInvalidArgument naming the routine when they differ (the binding is then not kept).
    void RegisterTypedFunction(const QString& Name, THostRoutine Routine, pascal::binding::HostSignature Shape);
    void RegisterTypedMethod(const QString& ClassName, const QString& MethodName, THostRoutine Method,
                             pascal::binding::HostSignature Shape, bool Constructor);

    // Declares a C++ exception class of a higher library to the engine: an exception of class T, or of a
    // class derived from it that the script does not know, reaches a script as an instance of the script
    // class ScriptClassName (declared to the compiler under Exception) with its own ClassName and message,
    // unless a nearer class matches. Without it such an exception is an instance of its nearest ancestor in
    // the base hierarchy (Exception at least).
    template <class T> void RegisterExceptionClass(const QString& ScriptClassName)
    {
        static_assert(std::is_base_of_v<Exception, T>, "exception classes derive from Exception");
        FExceptionClasses.emplace_back(ScriptClassName,
                                       [](const Exception& e) { return dynamic_cast<const T*>(&e) != nullptr; });
    }

    // --- running (TPSScript drives these) ---
    // Takes the program for the following runs and calls; a null program leaves nothing to run. Method
    // values made for the previous program are dead from now on. The program must outlive its use here.
    // Throws EInvalidArgument (and keeps no program) when a typed binding does not fit its declaration.
    void LoadProgram(const pascal::Program* Program);
    const pascal::Program* LoadedProgram() const { return FProgram; }
    // The interpreter of the loaded program (the engine's own code); null without a program.
    pascal::Interpreter* Engine() const { return FInterp.get(); }
    // Runs the main block. False when an exception ended it (see ExecErrorToString).
    bool RunMain();
    bool Running() const;
    // The error that ended the last run, "EDivByZero (12:5): Division by zero"; empty after a good run or
    // when the run ended by EAbort.
    QString ExecErrorToString() const { return FLastError; }
    QString LastErrorClassName() const { return FLastErrorClass; }
    // Calls the script routine of that name with the arguments converted to its parameters; gives its result
    // as a QVariant (invalid for a procedure). Throws EPSScriptError for an exception the routine did not
    // catch, EInvalidArgument for an unknown routine or arguments that do not fit.
    QVariant CallProc(const QString& Name, const QVariantList& Args = {});
    // A callable of the script routine of that name: empty when there is none. It calls into this executer
    // while the program it was taken from is loaded; afterwards it does nothing and gives an invalid value.
    std::function<QVariant(const QVariantList&)> GetProcMethod(const QString& Name);

    // --- members by name (the run-time type bridge reaches a host object through what the host bound) ---
    // The property or method Name (letter case ignored; not a constructor) of Obj's class in the loaded program:
    // the deepest class whose C++ class Obj's class inherits. False when there is no program, no such class or
    // no such member.
    bool FindBoundMember(const QObject* Obj, const QString& Name, TPSBoundMember& Member) const;
    // Reads or writes the property through the host's binding (or, without one, the object's Qt property of the
    // same name), Index its index arguments; runs the method through the host's binding, Args converted to its
    // parameters, var arguments replaced by their new values (the result is invalid for a procedure). A member
    // that cannot be reached raises naming it ("TStringList.Count: ..."): EInvalidOperation for an unknown or
    // unbound member, a read-only or write-only property, a wrong count of arguments; EVariantTypeCastError
    // for an argument that does not convert; EInvalidCast for a binding that refuses the object. The binding's
    // own exceptions pass on.
    QVariant ReadBoundProperty(QObject* Obj, const QString& Name, const QVariantList& Index = {});
    void WriteBoundProperty(QObject* Obj, const QString& Name, const QVariant& Value, const QVariantList& Index = {});
    QVariant CallBoundMethod(QObject* Obj, const QString& Name, QVariantList& Args);

    // --- host variables (after LoadProgram) ---
    // Gives a registered object variable its object. False for an unknown variable.
    bool SetVarToInstance(const QString& VarName, QObject* Instance);
    // Setters of registered variables of the matching kinds; false for an unknown variable.
    bool SetString(const QString& VarName, const QString& Value);
    bool SetInt(const QString& VarName, qint32 Value);
    bool SetInt64(const QString& VarName, qint64 Value);
    bool SetExtended(const QString& VarName, long double Value);
    // The value of a global variable as a QVariant (invalid for an unknown name). Throws EPSScriptError
    // (EVariantError) for a Variant array nested deeper than pascal::kMaxHostVariantNesting.
    QVariant GetVariable(const QString& VarName) const;
    // The engine's base type of a code as hosts give it (bit 7 ignored); btUnknown for another code.
    static TPSBaseType FindBaseType(int BaseTypeCode);
    // Binds a pointer variable (AddRegisteredPTRVariable) to host memory of its type: the script reads and
    // writes that memory as its type, also through a var parameter. The C++ type says the base type
    // (qint16 SmallInt, int Integer, qint64 Int64, float Single, double Double, long double Extended, bool
    // Boolean, QString String or WideString, QVariant Variant); a Type other than btUnknown must be that one.
    // False for an unknown variable or a type that differs from the variable's. The memory must outlive the
    // runs and calls.
    bool SetPointerToData(const QString& VarName, qint16& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, int& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, qint64& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, float& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, double& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, long double& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, bool& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, QString& Data, TPSBaseType Type = btUnknown);
    bool SetPointerToData(const QString& VarName, QVariant& Data, TPSBaseType Type = btUnknown);

    // The exception-prefix switch: on, a C++ exception leaving a host routine reaches the script as a new
    // Exception with the message "Script Hatası :" CR LF and the original message; off, it is dropped and
    // the call counts as completed. Set on again after every external call. EAbort always passes unchanged.
    bool ExceptionPrefix() const { return FExceptionPrefix; }
    void SetExceptionPrefix(bool Value) { FExceptionPrefix = Value; }

    // A failed call out of the script that the engine itself detected (nil Self, missing binding, an
    // argument it cannot convert): the text "%s.%s: %s" goes here instead of an exception when assigned.
    TPSOnExceptionQo OnExceptionQo;

private:
    friend class pascal::Interpreter;
    friend class TPSHostCall;
    // Host memory of a pointer variable: one of the members is set.
    struct PointerBinding {
        qint16* i16 = nullptr;
        int* i32 = nullptr;
        qint64* i64 = nullptr;
        float* f32 = nullptr;
        double* f64 = nullptr;
        long double* f80 = nullptr;
        bool* b = nullptr;
        QString* s = nullptr;
        QVariant* v = nullptr;
    };
    bool bindPointer(const QString& VarName, const PointerBinding& Binding, TPSBaseType CppType, TPSBaseType Type);

    const pascal::Program* FProgram = nullptr;
    std::unique_ptr<pascal::Interpreter> FInterp;
    QHash<QString, THostRoutine> FFunctions;
    QSet<QString> FLibraryBound;
    QHash<QString, THostRoutine> FMethods;  // "CLASS.METHOD"
    QHash<QString, std::pair<THostRoutine, THostRoutine>> FProperties;
    std::vector<std::pair<QString, std::function<bool(const Exception&)>>> FExceptionClasses;
    struct TypedShape;
    QHash<QString, std::shared_ptr<const TypedShape>> FTypedShapes; // "NAME" or "CLASS.METHOD"
    void checkTypedBinding(const QString& Key, const TypedShape& Shape) const;
    QString FLastError;
    QString FLastErrorClass;
    bool FExceptionPrefix = true;
    quint64 FBindingGeneration = 0; // changes with every method or property binding
};
