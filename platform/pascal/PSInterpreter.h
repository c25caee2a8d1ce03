#pragma once
// The interpreter behind TPSExec (the engine's own code; hosts use TPSExec).
//
// It walks the compiled tree: variables are frame slots resolved by the compiler, ordinals and floats are
// read through unboxed fast paths, calls between script routines go straight to the routine. Script
// exceptions travel as C++ exceptions of type ScriptRaise; Break, Continue and Exit as the Flow result of a
// statement.

#include "PSExec.h"
#include "PSSyntax.h"

#include <QHash>
#include <vector>

namespace pascal {

struct ExecState {};

// The first byte of an encoded text (0 for an empty one).
inline qint64 firstByte(const QByteArray& bytes)
{
    return bytes.isEmpty() ? 0 : quint8(bytes.at(0));
}

// An ordinal value cut to its kind's width, as the dialect's arithmetic wraps.
inline qint64 wrapToKind(qint64 v, TypeKind k)
{
    switch (k) {
    case TypeKind::Byte:
    case TypeKind::AnsiChar: return qint64(quint8(v));
    case TypeKind::ShortInt: return qint64(qint8(v));
    case TypeKind::SmallInt: return qint64(qint16(v));
    case TypeKind::Word:
    case TypeKind::Char: return qint64(quint16(v));
    case TypeKind::Integer: return qint64(qint32(quint32(quint64(v))));
    case TypeKind::Cardinal: return qint64(quint32(quint64(v)));
    case TypeKind::Boolean: return v != 0 ? 1 : 0;
    default: return v;
    }
}

// A float rounded to the precision of its kind (Single and Double; Extended keeps all of it).
inline long double roundFloatTo(long double v, TypeKind k)
{
    if (k == TypeKind::Single)
        return static_cast<long double>(static_cast<float>(v));
    if (k == TypeKind::Double)
        return static_cast<long double>(static_cast<double>(v));
    return v;
}

// A script exception on its way up: the exception object and the place of the statement that raised it.
struct ScriptRaise {
    std::shared_ptr<ObjectBox> object;
    SourcePos pos;
};

enum class Flow : quint8 { Normal, Break, Continue, Exit };

class Interpreter;

// Pointer-bound variables passed as var arguments of one call: written back to host memory when the call ends
// (also by an exception).
struct PointerArgs {
    Interpreter& ip;
    std::vector<const Variable*> vars;
    ~PointerArgs();
};

// A library routine: the arguments (a var or out argument has ref set) and the result to fill.
using LibraryFn = void (*)(Interpreter& ip, Value* args, Value& result);
// The library routine bound to a name and overload index; null when the engine has none.
LibraryFn findLibraryRoutine(const QString& upperName, int overloadIndex);

class Interpreter {
public:
    Interpreter(TPSExec* host, const Program* program);

    TPSExec* host;
    const Program* program;
    std::shared_ptr<ExecState> alive = std::make_shared<ExecState>();
    std::vector<Value> globals;
    std::vector<TPSExec::PointerBinding> pointers; // by global slot
    Value* frame = nullptr;
    const SourcePos* pos = nullptr;
    const Routine* current = nullptr;
    int running = 0;
    std::vector<std::shared_ptr<ObjectBox>> handling;

    // --- running ---
    // Binds the host's and the library's routines by name (again after the host registered more).
    void bindRoutines();
    void runMain();
    Value callRoutine(const Routine* r, std::vector<Value>& args);
    QVariant callFromHost(const Routine* r, const QVariantList& args);

    // --- errors ---
    [[noreturn]] void raise(const QString& className, const QString& message);
    // A C++ exception of the project's hierarchy as the script sees it.
    [[noreturn]] void raiseCpp(const Exception& e);
    // The script class a C++ exception is an instance of: the class of its ClassName when the script knows
    // one, else the nearest ancestor the script knows (the base hierarchy's classes and those the host
    // declared with TPSExec::RegisterExceptionClass), Exception at least.
    const Type* scriptClassOf(const Exception& e) const;
    std::shared_ptr<ObjectBox> makeObject(const QString& className, const QString& message);
    const Type* findClass(const QString& name) const;

    // --- values ---
    Value defaultValue(const Type* t) const;
    Value copyValue(const Value& v, const Type* t) const;
    Value constValue(const ConstValue& c, const Type* t) const;
    Value convert(const Value& v, const Type* from, const Type* to);
    Value toVariant(const Value& v, const Type* from);
    Value fromVariant(const Value& v, const Type* to);
    QString variantToString(const Value& v);
    long double variantToFloat(const Value& v, const char* target = "Double");
    qint64 variantToInt(const Value& v, const char* target = "Integer");
    bool variantToBool(const Value& v);
    Value variantBinary(BinaryOp op, const Value& a, const Value& b);
    QVariant toQVariant(const Value& v, const Type* t);
    Value fromQVariant(const QVariant& q, const Type* t);

    // --- expressions ---
    Value eval(const Expr* e);
    qint64 evalInt(const Expr* e);
    long double evalFloat(const Expr* e);
    Value& lvalue(const Expr* e, std::shared_ptr<Box>& keep);
    void assign(const Expr* target, Value v);
    // The place of a var argument or an intrinsic's target: lvalue, except that a pointer-bound variable gives
    // a copy of its host memory, written back when sync ends.
    Value& placeOf(const Expr* e, std::shared_ptr<Box>& keep, PointerArgs& sync);
    Value readPointer(const Variable* v);
    // Writes a pointer variable's host memory; false when the variable is bound to none.
    bool writePointer(const Variable* v, const Value& value);
    Value& slot(const Variable* v)
    {
        Value& s = v->storage == VarStorage::Global ? globals[size_t(v->slot)] : frame[v->slot];
        return s.ref ? *s.ref : s;
    }

    // --- statements ---
    Flow exec(const Stmt* s);
    Flow execList(const std::vector<Stmt*>& list);

private:
    Value evalBinary(const BinaryExpr* b);
    long double floatBinary(const BinaryExpr* b);
    Value evalIntrinsic(const IntrinsicExpr* e);
    Value evalCall(const Routine* r, const std::vector<Expr*>& args);
    Value evalMethodCall(const MethodCallExpr* e);
    Value evalConstructor(const ConstructorCallExpr* e);
    Value evalProperty(const PropertyExpr* e);
    void writeProperty(const PropertyExpr* e, const Value& v);
    Value evalProcCall(const ProcCallExpr* e);
    Value callHost(const QString& className, const QString& member, TPSExec::THostRoutine fn,
                   QObject* self, const Signature& sig, std::vector<Value>& args, const Type* resultType);
    Value engineError(const QString& className, const QString& member, const QString& text,
                      const char* raiseClass, const Type* resultType);
    // The arguments, with room reserved for a frame of that size.
    std::vector<Value> evalArgs(const Signature& sig, const std::vector<Expr*>& args, PointerArgs& sync,
                                size_t room = 0);
    std::shared_ptr<ObjectBox> objectOf(const Value& v) const;
    ObjectBox* liveObject(const Expr* objectExpr, Value& holder);
    Flow execTry(const TryExceptStmt* t);
    Flow execFor(const ForStmt* f);
    void checkStack();
    TPSExec::THostRoutine findMethodBinding(const Type* cls, const QString& member) const;

    std::vector<LibraryFn> FLibrary;                       // by routine index
    std::vector<TPSExec::THostRoutine> FHost;              // by routine index
    QHash<QString, const Type*> FClasses;                  // by upper-cased name
};

} // namespace pascal
