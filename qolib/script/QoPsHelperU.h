#pragma once
// The run-time type bridge: lets scripts reach what the compiler was never told about, any property, field,
// event or method of any object, by name at run time. Scripts see every object as a THelper (a cast the
// engine accepts for any object, the method QoHelper of TObject, the host's function Helper), ask it for a
// THelperValue naming one member, and read, write or run that member; or they hand a whole dotted call text
// to THelper.CallcPascal. TToIntClass carries an object through a script as an integer (its handle number,
// never an address); TQoCalcHelperEvent holds a method value the host can install as an event handler or call.
//
// Fields are the properties a class lists in Q_CLASSINFO("ScriptFields", ...); events are the entries of the
// event table (PSEvents.h); methods are Q_INVOKABLE methods and public slots. Beside them the bridge reaches
// what the running script's executer bound for the object's class (the classes of the engine's own imports,
// such as TStringList, and the members added by hand, such as TControl.Left): a property or method of that
// name which the Qt members lack. Such a member that cannot be reached (an indexed property read by name, a
// read-only one written, a method given arguments that do not fit) raises an error naming it
// ("TStringList.Count: the property is read-only"); a name the object has nowhere reads empty and is neither
// written nor called. User-interface thread.

#include "PSEvents.h"
#include "PSExec.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class TPSPascalCompiler;
class TPSRuntimeClassImporter;

enum TValType { vtProperty, vtField, vtEvent, vtMethod };

struct THelpValueType {
    QString Name;
    QPointer<QObject> Self;
    TValType ValType = vtProperty;
};

enum TQoCalcHelperDataType { qchDTObject, qchDTPointer };

// Carries an object (or a plain value in place of the original's pointer) through a script as an integer:
// its handle number (ToInteger).
class TToIntClass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TQoCalcHelperDataType DataType = qchDTObject;
    QPointer<QObject> ObjectData;
    QVariant PointerData;
    // The number a script passes around (the carrier's handle).
    qint32 ToInteger();
};

// A method value with what it belongs to. Owned by whoever asked for it (AsObject's caller).
class TQoCalcHelperEvent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QoMethod Method;
    bool Handle = false; // the method has a result
    QPointer<QObject> Obj;
    TValType HType = vtEvent;
    QString MName;
};

// One member of one object, for exactly one access: every read, write, Exists or Exec frees it.
class THelperValue : public QObject {
    Q_OBJECT
public:
    explicit THelperValue(THelpValueType Settings, QObject* Parent = nullptr)
        : QObject(Parent), ValueSettings(std::move(Settings))
    {
    }
    THelpValueType ValueSettings;

    // The member's value (invalid when the object lacks it).
    QVariant ReadValue() const;
    // Sets the member (nothing when the object lacks it or it cannot be written).
    void WriteValue(const QVariant& Value) const;
    // An event or method as a new TQoCalcHelperEvent (the caller's), or the object a property or field
    // holds (EInvalidCast when it holds something else); null when there is nothing.
    QObject* AsObject() const;
    // Installs the method of a TQoCalcHelperEvent as the event's handler (anything else removes it); for the
    // other kinds writes the object.
    void SetAsObject(QObject* Value) const;
    bool Exists() const;
    // Runs the event or method with the parameters (ExecHelperEvent); errors are swallowed.
    QVariant Exec(const QVariantList& AParams) const;

private:
    // The executer the value was made for (its parent); null for a value made outside a script.
    TPSExec* Executer() const;
    // The property the executer's program declares under the name for the object's class (vtProperty only).
    bool boundProperty(TPSBoundMember& Member) const;
};

// THelper's operations, each on the object it is called for (Self).
namespace THelper {
QString ClassName(const QObject* Self);
bool ClassNameIs(const QObject* Self, const QString& Name);
// The script name of the parent class (the dialect has no class references); empty for TObject.
QString ClassParent(const QObject* Self);
// The class's Q_CLASSINFO("UnitName", ...); empty when it has none.
QString UnitName(const QObject* Self);
// The handle number of the object.
qint32 ToInteger(QObject* Self);
// A list's or collection's items: Self must be a list (its class name holds "TLIST" in any case) or a
// collection the library models (the grid's column collection, TFieldDefs), reached through its Count and
// Items(Index); anything else raises EInvalidCast "Invalid class typecast".
QObject* Items(QObject* Self, int Index);
int Count(QObject* Self);
// A new one-shot value naming the member (owned by Parent, the executer, until its access frees it).
THelperValue* Value(QObject* Self, const QString& Name, TValType Kind, QObject* Parent);
// Evaluates a dotted call text on Self ("Child.SetName('a')", "Edit1.Text:='abc';") and gives its value.
// Errors of the invocation pass on; a chain step after ")." that yields no object raises EInvalidCast. Exec:
// the executer whose bound members are reached too (none without it).
QVariant CallcPascal(QObject* Self, const QString& ACallcStr, TPSExec* Exec = nullptr);
} // namespace THelper

// TObject's method QoHelper: the object itself as a THelper.
namespace TQoHelper {
QObject* QoHelper(QObject* Self, QObject* Argument = nullptr);
TPSExec::THostRoutine QoHelperRoutine();
} // namespace TQoHelper

// A typed value of EvalPath: the value as its C++ type (invalid: empty).
QVariant EvalPath(QObject* AObject, const QString& S, TPSExec* AExec = nullptr);
// The call's arguments: assign mode ":=..." gives one value, call mode "(a, 'b,c')" one per part (quotes
// protect commas), a trailing ";" is dropped; an empty text gives none.
QVariantList ParseArgs(const QString& AText, bool AAssign);
// A number (a leading "+" or "-" allowed; "." the decimal point), TRUE or FALSE, else a string without one
// pair of surrounding quotes.
QVariant ParseValue(const QString& AText);
// The Variant of a typed value: integers as Int64, strings and characters as strings, floats as Double,
// Booleans as Boolean, enumerations as their ordinal; anything else unassigned.
QVariant ValueToVariant(const QVariant& AValue);
// Runs an event or method with the parameters: an integer that is the handle of a live TToIntClass is replaced
// by what it carries and the carrier freed. Errors are swallowed; the result stays as far as it got.
QVariant ExecHelperEvent(QObject* AObject, const QString& AName, const QVariantList& AParams, TPSExec* AExec = nullptr);
// Calls the event handler of that name (its result dropped) or, when the object has no such event or
// property, the method of that name with the arguments (a Qt one, else one AExec bound).
QVariant InvokeEventOrMethod(QObject* AObject, const QString& AName, QVariantList& AArgs, TPSExec* AExec = nullptr);
// Calls a method value with its own bound object; the result only when WithResult.
QVariant InvokeMethodPointer(const QoMethod& AMethod, QVariantList& AArgs, bool WithResult);

// The declarations and bindings of THelper, THelperValue, TToIntClass and TQoCalcHelperEvent (the class
// registration makes them when it declares TObject's QoHelper).
void DeclareHelperClasses(TPSPascalCompiler* ACompiler);
void BindHelperClasses(TPSRuntimeClassImporter* AImporter);
// The host function "function Helper(AObject: TObject): THelper;" and its binding (with the classes above).
void DeclareHelperFunction(TPSPascalCompiler* ACompiler);
void BindHelperFunction(TPSRuntimeClassImporter* AImporter);
