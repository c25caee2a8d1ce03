#pragma once
// The syntax tree of a compiled script: what the compiler hands to the interpreter.
//
// The tree is checked and resolved: every name is bound to its declaration, every expression has its type, and
// nothing is looked up by name at run time (except the host's bindings, found once by name when a run is
// prepared). What an interpreter may rely on:
//
// Ownership. A pascal::Program owns every node, type, variable, routine and class of one compile; nodes
//   point at each other and at those objects with plain pointers that stay valid for the program's life.
//   A compile that reported an error yields no program.
//
// Frames and slots. Variables live in frames. The global frame holds the script's global variables and the
//   variables the host registered (Program::globals; Variable::slot is the index). Each routine has a frame
//   of its own (Routine::frame): its parameters in declaration order, then Result (functions), then its local
//   variables, then temporaries (with-statement subjects, exception variables of "on E: T do"). The main
//   block is a routine without parameters (Program::main) whose frame holds only its temporaries. A
//   temporary's slot is reused by nothing else.
//
// Conversions are explicit. Where the dialect converts implicitly (an Integer assigned to a Double, a Char
//   passed as a string, anything to and from Variant, Byte to Integer before arithmetic, nil to a class) the
//   tree holds a ConvertExpr whose type is the target; the operand keeps its own type. A descendant class
//   given for an ancestor and a subrange given for its host need no conversion node. So for every AssignStmt
//   value->type fits target->type without a further conversion, and every argument fits its parameter.
//
// Operators. A BinaryExpr's operands were converted to one common type, the operation's domain, which the
//   interpreter reads from left->type->kind: Integer (32-bit, wraps), Cardinal (32-bit unsigned, wraps),
//   Int64, Single, Double, Extended, Currency, String, AnsiString (concatenation and comparison), Char,
//   AnsiChar, Boolean, Enum (comparison), Set (+ - * and comparison), Class, Pointer, Procedural, Nil
//   (comparison with nil), Variant (the dialect's Variant arithmetic and comparison). Exceptions: In (left
//   an ordinal of the set's element family, right a set), Shl and Shr (right any integer kind; the domain is
//   the left's). And, Or, Xor and Not over Boolean are logical, And and Or short-circuit; over integers they
//   are bitwise. Division "/" always has a float (or Variant) domain; Div and Mod an integer (or Variant) one.
//
// Statements and expressions carry their source position (SourcePos), which run-time errors report.

#include "PSTypes.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <vector>

namespace pascal {

// A place in the compiled text: file 0 is the script itself, other numbers name include files
// (Program::files). pos is the 1-based character position in that file's text, row and col are 1-based
// (UTF-16 units, a tab counting one). All zero when there is no place (a host declaration).
struct SourcePos {
    int file = 0;
    int pos = 0;
    int row = 0;
    int col = 0;
    bool valid() const { return row > 0; }
};

enum class ParamMode : quint8 { Value, Const, Var, Out };

struct Param {
    QString name;
    const Type* type = nullptr;
    // The type as the declaration wrote it ("TDateTime", "array of TField").
    QString typeName;
    ParamMode mode = ParamMode::Value;
    bool hasDefault = false;
    ConstValue defaultValue; // converted to the parameter's type
};

struct Signature {
    std::vector<Param> params;
    const Type* result = nullptr; // nullptr: a procedure
    QString resultTypeName;
    // The number of parameters without a default value before the first one with one.
    int requiredCount() const;
};

struct Stmt;
struct Routine;

enum class VarStorage : quint8 {
    Global, // Program::globals
    Param,  // a parameter of Variable::owner
    Result, // Result of a function
    Local,  // a local variable of a routine
    Temp    // a with-statement subject or an exception variable
};

struct Variable {
    QString name; // empty for a with-statement temporary
    const Type* type = nullptr;
    QString typeName;
    SourcePos pos;
    VarStorage storage = VarStorage::Global;
    int slot = -1;
    ParamMode mode = ParamMode::Value; // parameters
    const Routine* owner = nullptr;    // null for globals
    // Declared by the host (TPSScript::AddRegisteredVariable, TPSPascalCompiler::AddVariable): the host gives it
    // its value by name before the main block runs.
    bool hostBound = false;
    // Declared by TPSScript::AddRegisteredPTRVariable: stands for host memory, bound by name at run time.
    bool pointerBound = false;
    // A with-statement temporary that refers to its subject (a record variable or field) instead of holding
    // a copy: writes through it reach the subject.
    bool byReference = false;
    // Compile-time bookkeeping.
    int uses = 0;
};

// ---------------------------------------------------------------------------------------------- routines

enum class RoutineOrigin : quint8 {
    Script,  // declared and implemented by the script (body set)
    Host,    // declared by the host (TPSPascalCompiler::AddFunction); bound by name at run time
    Library  // the engine's own library; bound by name and overloadIndex at run time
};

struct Routine {
    QString name;
    RoutineOrigin origin = RoutineOrigin::Script;
    Signature signature;
    // Host and library routines: the declaration text as it was given.
    QString declaration;
    SourcePos pos;
    int index = -1;         // position in Program::routines
    int overloadIndex = 0;  // library routines sharing a name: 0, 1, ... in declaration order
    // Script routines: the body (a CompoundStmt) and the frame (see the file comment).
    Stmt* body = nullptr;
    std::vector<Variable*> frame;
    Variable* result = nullptr;
    // Compile-time bookkeeping.
    bool forward = false;
    bool overload = false;
    bool isFunction() const { return signature.result != nullptr; }
};

// ---------------------------------------------------------------------------------------------- classes

enum class MethodKind : quint8 { Procedure, Function, Constructor };

struct Method {
    QString name;
    MethodKind kind = MethodKind::Procedure;
    Signature signature; // a constructor's result is its class
    QString declaration;
    const Type* owner = nullptr;
    int index = -1; // position in the owner's ClassInfo::methods
};

struct Property {
    QString name;
    const Type* type = nullptr;
    QString typeName;
    std::vector<Param> indexParams; // an indexed property's index parameters (by value)
    bool readable = true;
    bool writable = true;
    const Type* owner = nullptr;
    int index = -1; // position in the owner's ClassInfo::properties
};

// A class declared by the host (or the engine's own exception classes). Scripts do not declare classes.
struct ClassInfo {
    const Type* type = nullptr;
    const Type* parent = nullptr; // null for a root class
    std::vector<std::unique_ptr<Method>> methods;
    std::vector<std::unique_ptr<Property>> properties;
    const Property* defaultProperty = nullptr; // its own, or null (then the parent's counts)
    bool library = false;                       // one of the engine's own classes
    // The C++ class whose objects are of this class (a host class over a Qt meta-object); null for a class
    // that stands for no C++ class of its own. Casts and the is/as tests check a host object against it.
    const QMetaObject* meta = nullptr;
    // Every object casts to this class (a view on any object); its methods get the object as Self.
    bool acceptsAnyObject = false;
    // A nil object of this class runs its methods and properties with Self null (the host routine decides)
    // instead of raising the nil-object error; a freed object still raises.
    bool acceptsNilSelf = false;
    // Lookups by name, ignoring letter case, through the parents.
    const Method* findMethod(const QString& name) const;
    const Property* findProperty(const QString& name) const;
    const Property* findDefaultProperty() const;
    bool inheritsFrom(const Type* ancestor) const; // also true for the class itself
};

// ---------------------------------------------------------------------------------------------- expressions

enum class ExprKind : quint8 {
    Constant,
    Variable,
    Field,
    Index,
    Property,
    Call,
    MethodCall,
    ConstructorCall,
    Intrinsic,
    Unary,
    Binary,
    Convert,
    Cast,
    Is,
    As,
    SetConstructor,
    ArrayConstructor,
    MethodValue,
    ProcCall
};

// The interpreter's shortcut for a node, chosen once when the compile ends (Program::prepareFastPaths) from
// the node's kind, types and operator, so that the hot paths need not look at them again. Generic: the
// interpreter's general path, which gives the same result for every node.
enum class FastPath : quint8 {
    Generic,
    // expressions
    LocalVar,  // an ordinal, float or Currency variable of the routine's own frame, never by reference (aux: slot);
               // also a Single or Double such variable made Extended (exact: the value stays as it is)
    GlobalVar, // a global variable not bound to host memory (aux: slot); also such a float made Extended
    IntConst,  // an ordinal constant within 32 bits (aux: the value)
    AddI32, SubtractI32, MultiplyI32, DivI32, ModI32, // Integer domain
    AddI64, SubtractI64, MultiplyI64, DivI64, ModI64, // Int64 domain
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, // comparison of two ordinals
    AndBool, OrBool,  // Boolean and, or (short-circuit)
    FloatArith,       // + - * / over a float domain
    FloatCompare,     // comparison of two floats
    IntToFloat,       // an integer made a float
    FloatToFloat,     // a float made a float of another precision
    FloatConst,       // a float constant (ConstantExpr::asFloat)
    CallScript,       // a script function's call
    CallScriptOrdinal, // likewise, every parameter an ordinal or float by value or const
    // statements
    AssignOrdinal, // an ordinal or Currency variable, not bound to host memory, := an expression
    AssignFloat,   // a float variable likewise
    AssignFloatConverted // likewise, of a float of another precision (the value a FloatToFloat node)
};

struct Expr {
    ExprKind kind;
    FastPath fast = FastPath::Generic;
    qint32 aux = 0; // see FastPath
    const Type* type = nullptr;
    SourcePos pos;
    explicit Expr(ExprKind k) : kind(k) {}
    virtual ~Expr() = default;
    template <class T> const T* as() const { return static_cast<const T*>(this); }
    template <class T> T* as() { return static_cast<T*>(this); }
};

// A folded value: literals, constants, constant expressions, typed constants (an Aggregate for a record or
// array constant).
struct ConstantExpr : Expr {
    ConstantExpr() : Expr(ExprKind::Constant) {}
    ConstValue value;
    long double asFloat = 0; // FastPath::FloatConst: the value rounded to the node's float type
};

struct VariableExpr : Expr {
    VariableExpr() : Expr(ExprKind::Variable) {}
    Variable* variable = nullptr;
};

// record.field
struct FieldExpr : Expr {
    FieldExpr() : Expr(ExprKind::Field) {}
    Expr* record = nullptr;
    int field = -1; // index in record->type->fields
};

// base[index] over a string (1-based, gives Char or AnsiChar), a static array (index from the index type's
// low), a dynamic or open array (from 0) or a Variant array. index has the index type (Integer for strings
// and dynamic arrays). Bounds are checked at run time.
struct IndexExpr : Expr {
    IndexExpr() : Expr(ExprKind::Index) {}
    Expr* base = nullptr;
    Expr* index = nullptr;
};

// object.Property or object.Property[args], also a default indexed property (List[0]); as an assignment's
// target it is a write.
struct PropertyExpr : Expr {
    PropertyExpr() : Expr(ExprKind::Property) {}
    Expr* object = nullptr;
    const Property* property = nullptr;
    std::vector<Expr*> indexArgs;
};

// A call of a script, host or library routine. args has one entry per parameter (defaults filled in as
// constants); a var or out argument is an assignable expression of the parameter's type (an object variable
// for the engine's FreeAndNil).
struct CallExpr : Expr {
    CallExpr() : Expr(ExprKind::Call) {}
    const Routine* routine = nullptr;
    std::vector<Expr*> args;
};

// A call through a procedural or method value (a variable, field or property of a procedural type): callee's
// type holds the signature; args are bound as for a CallExpr. Calling nil raises at run time.
struct ProcCallExpr : Expr {
    ProcCallExpr() : Expr(ExprKind::ProcCall) {}
    Expr* callee = nullptr;
    std::vector<Expr*> args;
};

struct MethodCallExpr : Expr {
    MethodCallExpr() : Expr(ExprKind::MethodCall) {}
    Expr* object = nullptr;
    const Method* method = nullptr;
    std::vector<Expr*> args;
};

// TClass.Create(...): makes a new object; type is the class named (also when the constructor is inherited).
struct ConstructorCallExpr : Expr {
    ConstructorCallExpr() : Expr(ExprKind::ConstructorCall) {}
    const Type* classType = nullptr;
    const Method* method = nullptr;
    std::vector<Expr*> args;
};

// The intrinsic routines whose parameter types the declaration syntax cannot state.
enum class Intrinsic : quint8 {
    Length,      // (string | array | Variant array): Integer
    SetLength,   // (var string | var dynamic array, Integer [, Integer ...]) -- more lengths for nested arrays
    High,        // (ordinal type | ordinal | array | string): the index's or type's last value (typeArg set for a type)
    Low,         // likewise the first
    Copy,        // (string, Integer [, Integer]): string; (dynamic array, Integer, Integer): the same array type
    Delete,      // (var string, Integer, Integer)
    Insert,      // (string, var string, Integer)
    Inc,         // (var ordinal [, Integer])
    Dec,         // (var ordinal [, Integer])
    Ord,         // (ordinal): Int64 or Integer
    Chr,         // (Integer): Char
    Succ,        // (ordinal): the same type
    Pred,        // (ordinal): the same type
    Odd,         // (integer): Boolean
    Abs,         // (integer | float | Variant): the argument's type (integers below Integer give Integer)
    Sqr,         // likewise
    Include,     // (var set, element)
    Exclude,     // (var set, element)
    Assigned,    // (object | method value | Pointer | dynamic array): Boolean
    FreeAndNil,  // (var object of any class): frees it and sets the variable to nil
    Str,         // (number, var string)
    Val          // (string, var number, var Integer)
};

struct IntrinsicExpr : Expr {
    IntrinsicExpr() : Expr(ExprKind::Intrinsic) {}
    Intrinsic which = Intrinsic::Length;
    std::vector<Expr*> args;
    const Type* typeArg = nullptr; // High and Low of a type name
};

enum class UnaryOp : quint8 { Negate, Not };

struct UnaryExpr : Expr {
    UnaryExpr() : Expr(ExprKind::Unary) {}
    UnaryOp op = UnaryOp::Negate;
    Expr* operand = nullptr; // has the result's type (converted before the operation)
};

enum class BinaryOp : quint8 {
    Add, Subtract, Multiply, Divide, IntDiv, Mod, Shl, Shr, And, Or, Xor,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, In
};

struct BinaryExpr : Expr {
    BinaryExpr() : Expr(ExprKind::Binary) {}
    BinaryOp op = BinaryOp::Add;
    Expr* left = nullptr;
    Expr* right = nullptr;
    // The BinaryExpr nodes straight down the left operand (0 for a + b, 1 at the top of a + b + c): a chain of
    // kLongChain or more is evaluated by a loop over it, not by recursion, and its nodes take no shortcut.
    qint32 chain = 0;
};

inline constexpr qint32 kLongChain = 32;

// BinaryExpr::chain of a node made over that left operand.
inline qint32 chainOver(const Expr* left)
{
    return left->kind == ExprKind::Binary ? static_cast<const BinaryExpr*>(left)->chain + 1 : 0;
}

// An implicit conversion of operand (its own type) to this expression's type.
struct ConvertExpr : Expr {
    ConvertExpr() : Expr(ExprKind::Convert) {}
    Expr* operand = nullptr;
};

// An explicit typecast T(x): between ordinal types (the value's ordinal taken as the target's), between the
// string kinds, to and from Variant, and between classes (checked at run time; nil passes).
struct CastExpr : Expr {
    CastExpr() : Expr(ExprKind::Cast) {}
    Expr* operand = nullptr;
};

// object is TClass (Boolean; false for nil)
struct IsExpr : Expr {
    IsExpr() : Expr(ExprKind::Is) {}
    Expr* object = nullptr;
    const Type* classType = nullptr;
};

// object as TClass (checked; nil passes); type is the class
struct AsExpr : Expr {
    AsExpr() : Expr(ExprKind::As) {}
    Expr* object = nullptr;
    const Type* classType = nullptr;
};

// [a, b..c] as a set; every bound has the set's element type.
struct SetElement {
    Expr* low = nullptr;
    Expr* high = nullptr; // null for a single element
};

struct SetConstructorExpr : Expr {
    SetConstructorExpr() : Expr(ExprKind::SetConstructor) {}
    std::vector<SetElement> elements;
};

// [a, b, c] passed for an open-array parameter: type is the OpenArray (each element converted to the
// element type) or ArrayOfConst (each element as it is: an ordinal, float, string, char, Boolean, Variant,
// object, Pointer or nil).
struct ArrayConstructorExpr : Expr {
    ArrayConstructorExpr() : Expr(ExprKind::ArrayConstructor) {}
    std::vector<Expr*> elements;
};

// @Routine (or a routine's name where a procedural value is expected): the script routine bound to the
// running script instance; type is the Procedural type it was given for.
struct MethodValueExpr : Expr {
    MethodValueExpr() : Expr(ExprKind::MethodValue) {}
    const Routine* routine = nullptr;
};

// ---------------------------------------------------------------------------------------------- statements

enum class StmtKind : quint8 {
    Empty,
    Compound,
    Assign,
    Call,
    If,
    Case,
    For,
    While,
    Repeat,
    Break,
    Continue,
    Exit,
    With,
    TryExcept,
    TryFinally,
    Raise
};

struct Stmt {
    StmtKind kind;
    FastPath fast = FastPath::Generic;
    SourcePos pos;
    explicit Stmt(StmtKind k) : kind(k) {}
    virtual ~Stmt() = default;
    template <class T> const T* as() const { return static_cast<const T*>(this); }
    template <class T> T* as() { return static_cast<T*>(this); }
};

struct EmptyStmt : Stmt {
    EmptyStmt() : Stmt(StmtKind::Empty) {}
};

struct CompoundStmt : Stmt {
    CompoundStmt() : Stmt(StmtKind::Compound) {}
    std::vector<Stmt*> body;
};

// target := value. target is assignable: a variable (not a const parameter, not a running for-loop's
// variable), a field or element of one, or a writable property.
struct AssignStmt : Stmt {
    AssignStmt() : Stmt(StmtKind::Assign) {}
    Expr* target = nullptr;
    Expr* value = nullptr;
};

// A call whose result (if any) is dropped: a Call, MethodCall, ConstructorCall, ProcCall or Intrinsic
// expression.
struct CallStmt : Stmt {
    CallStmt() : Stmt(StmtKind::Call) {}
    Expr* call = nullptr;
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(StmtKind::If) {}
    Expr* condition = nullptr; // Boolean
    Stmt* thenStmt = nullptr;  // never null (an EmptyStmt at least)
    Stmt* elseStmt = nullptr;  // null when there is no else
};

struct CaseLabel {
    qint64 low = 0;
    qint64 high = 0; // equal to low for a single value
};

struct CaseBranch {
    std::vector<CaseLabel> labels; // distinct across the whole statement
    Stmt* body = nullptr;
};

// A label of a case statement with the body of its branch.
struct CaseRange {
    qint64 low = 0;
    qint64 high = 0;
    const Stmt* body = nullptr;
};

struct CaseStmt : Stmt {
    CaseStmt() : Stmt(StmtKind::Case) {}
    Expr* selector = nullptr; // an ordinal
    std::vector<CaseBranch> branches;
    Stmt* elseStmt = nullptr; // null when there is no else
    // The labels of all branches by their low end (they do not overlap): a run finds the selector's branch by
    // a binary search, whatever the number of labels.
    std::vector<CaseRange> dispatch;
};

// for variable := from to|downto to do body. from and to have the variable's type and are evaluated once,
// before the first pass; the body does not assign the variable.
struct ForStmt : Stmt {
    ForStmt() : Stmt(StmtKind::For) {}
    Variable* variable = nullptr;
    Expr* from = nullptr;
    Expr* to = nullptr;
    bool downto = false;
    Stmt* body = nullptr;
};

struct WhileStmt : Stmt {
    WhileStmt() : Stmt(StmtKind::While) {}
    Expr* condition = nullptr;
    Stmt* body = nullptr;
};

struct RepeatStmt : Stmt {
    RepeatStmt() : Stmt(StmtKind::Repeat) {}
    std::vector<Stmt*> body;
    Expr* condition = nullptr;
};

struct BreakStmt : Stmt {
    BreakStmt() : Stmt(StmtKind::Break) {}
};

struct ContinueStmt : Stmt {
    ContinueStmt() : Stmt(StmtKind::Continue) {}
};

// Exit or Exit(value): value (functions only) has the result's type and is stored in Result first.
struct ExitStmt : Stmt {
    ExitStmt() : Stmt(StmtKind::Exit) {}
    Expr* value = nullptr;
};

// with a, b do body: each subject is evaluated once, in order, into its temporary; inside body the names of
// the subject's fields or members are expressions over a VariableExpr of that temporary. A record subject
// that is assignable is held by reference (Variable::byReference), any other by value; an object subject
// holds the object.
struct WithItem {
    Expr* subject = nullptr;
    Variable* temp = nullptr;
};

struct WithStmt : Stmt {
    WithStmt() : Stmt(StmtKind::With) {}
    std::vector<WithItem> items;
    Stmt* body = nullptr;
};

// on E: TClass do body -- the first handler whose class the exception object inherits from runs, with the
// object in variable (null without a name).
struct ExceptHandler {
    Variable* variable = nullptr;
    const Type* classType = nullptr;
    Stmt* body = nullptr;
};

// try body except handlers [else otherwise] end, or try body except otherwise end (no handlers).
// catchAll: an exception that no handler takes runs otherwise (also when it is empty) and is done; without
// catchAll it leaves the statement.
struct TryExceptStmt : Stmt {
    TryExceptStmt() : Stmt(StmtKind::TryExcept) {}
    std::vector<Stmt*> body;
    std::vector<ExceptHandler> handlers;
    bool catchAll = false;
    std::vector<Stmt*> otherwise;
};

struct TryFinallyStmt : Stmt {
    TryFinallyStmt() : Stmt(StmtKind::TryFinally) {}
    std::vector<Stmt*> body;
    std::vector<Stmt*> finallyBody;
};

// raise object, or raise; (re-raises the exception being handled).
struct RaiseStmt : Stmt {
    RaiseStmt() : Stmt(StmtKind::Raise) {}
    Expr* exception = nullptr;
};

// The shortcut of one node (PSFastPaths.cpp); Program::prepareFastPaths calls them for every node.
void chooseFastPath(Expr* e);
void chooseFastPath(Stmt* s);

// ---------------------------------------------------------------------------------------------- the program

// A compiled script (or a compiled expression: then main is null and expression is set).
struct Program {
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The global frame: slot i is globals[i].
    std::vector<Variable*> globals;
    // Every routine a call can reach (script, host and library routines), by Routine::index.
    std::vector<Routine*> routines;
    // Every class type, parents before children.
    std::vector<const Type*> classes;
    // The main block (a routine without parameters; its body is the main block's CompoundStmt).
    Routine* main = nullptr;
    // A compiled expression (TPSPascalCompiler::CompileExpression).
    Expr* expression = nullptr;
    // Names of the include files, by SourcePos::file (entry 0 is the script itself, an empty name).
    QStringList files;

    // A script routine by name (letter case ignored); null when the script has none.
    const Routine* findScriptRoutine(const QString& name) const;
    // A global variable by name (letter case ignored); null when there is none.
    const Variable* findGlobal(const QString& name) const;
    // Chooses the interpreter's shortcut (FastPath) of every node; the compiler calls it once, when it hands
    // the program over.
    void prepareFastPaths();

    // --- construction (the compiler) ---
    template <class T, class... Args> T* make(Args&&... args)
    {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        own(std::move(node));
        return raw;
    }

private:
    struct Owned;
    void own(std::unique_ptr<Expr> node);
    void own(std::unique_ptr<Stmt> node);
    void own(std::unique_ptr<Type> node);
    void own(std::unique_ptr<Variable> node);
    void own(std::unique_ptr<Routine> node);
    void own(std::unique_ptr<Signature> node);
    void own(std::unique_ptr<ClassInfo> node);
    std::unique_ptr<Owned> FOwned;
};

} // namespace pascal
