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
#include <memory>
#include <unordered_map>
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

// The frames of script routines: slices of chunks that never move (a var argument refers into its caller's
// frame), taken and given back in call order. A slice given back is reset to default values.
class FrameStack {
public:
    struct Mark {
        size_t chunk = 0;
        size_t top = 0;
    };
    FrameStack() = default;
    FrameStack(const FrameStack&) = delete;
    FrameStack& operator=(const FrameStack&) = delete;
    Mark mark() const { return {FChunk, FTop}; }
    // Room for n values at their defaults.
    Value* push(size_t n)
    {
        if (FChunk < FChunks.size() && FTop + n <= FChunks[FChunk].size) {
            Value* f = FChunks[FChunk].values.get() + FTop;
            FTop += n;
            return f;
        }
        return pushSlow(n);
    }
    // Gives back n values taken at f after m was taken.
    void pop(const Mark& m, Value* f, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            Value& v = f[i];
            v.i = 0;
            v.f = 0;
            if (!v.s.isNull())
                v.s = QString();
            if (v.p)
                v.p.reset();
            v.ref = nullptr;
            v.vt = kVarEmpty;
        }
        FChunk = m.chunk;
        FTop = m.top;
    }

private:
    struct Chunk {
        std::unique_ptr<Value[]> values;
        size_t size = 0;
    };
    Value* pushSlow(size_t n);
    std::vector<Chunk> FChunks;
    size_t FChunk = 0;
    size_t FTop = 0;
};

// Pointer-bound variables passed as var arguments of one call: written back to host memory when the call ends
// (also by an exception).
struct PointerArgs {
    explicit PointerArgs(Interpreter& interpreter) : ip(interpreter) {}
    PointerArgs(const PointerArgs&) = delete;
    PointerArgs& operator=(const PointerArgs&) = delete;
    Interpreter& ip;
    std::vector<const Variable*> vars;
    ~PointerArgs()
    {
        if (!vars.empty())
            writeBack();
    }
    void writeBack();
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
    // Runs a script routine on a frame already holding its parameters (taken from frames); its result stays
    // in the frame.
    void runFrame(const Routine* r, Value* f);
    // Calls a script routine with the arguments evaluated straight into its frame; gives what take makes of
    // the result's slot (null for a procedure).
    template <class Take> auto callScript(const Routine* r, const std::vector<Expr*>& args, Take take)
    {
        PointerArgs sync{*this};
        const FrameStack::Mark m = frames.mark();
        const size_t n = std::max(r->frame.size(), args.size());
        Value* f = frames.push(n);
        struct Pop {
            FrameStack& stack;
            FrameStack::Mark m;
            Value* f;
            size_t n;
            ~Pop() { stack.pop(m, f, n); }
        } pop{frames, m, f, n};
        fillArgs(r->signature, args, sync, f);
        runFrame(r, f);
        return take(r->result ? &f[size_t(r->result->slot)] : nullptr);
    }
    FrameStack frames;
    // With writeBack, the new values of var and out arguments replace its items (same positions).
    QVariant callFromHost(const Routine* r, const QVariantList& args, QVariantList* writeBack = nullptr);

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
    // evalInt with the leaves (a variable, an integer constant) read in place, without a call.
    qint64 operandInt(const Expr* e)
    {
        if (e->kind == ExprKind::Variable) {
            const Variable* v = static_cast<const VariableExpr*>(e)->variable;
            if (!v->pointerBound)
                return slot(v).i;
        } else if (e->kind == ExprKind::Constant) {
            const ConstValue& c = static_cast<const ConstantExpr*>(e)->value;
            if (c.kind == ConstValue::Kind::Int && e->type->kind != TypeKind::Currency && e->type->kind != TypeKind::Variant)
                return c.i;
        }
        return evalInt(e);
    }
    long double evalFloat(const Expr* e);
    // evalFloat with the leaves (a variable, a float constant, an integer leaf made float) read in place.
    long double operandFloat(const Expr* e)
    {
        if (e->kind == ExprKind::Variable) {
            const Variable* v = static_cast<const VariableExpr*>(e)->variable;
            if (!v->pointerBound)
                return slot(v).f;
        } else if (e->kind == ExprKind::Constant) {
            const ConstValue& c = static_cast<const ConstantExpr*>(e)->value;
            if (isFloat(e->type->kind) && c.kind == ConstValue::Kind::Float)
                return roundFloatTo(c.f, e->type->kind);
            if (isFloat(e->type->kind) && c.kind == ConstValue::Kind::Int)
                return roundFloatTo(static_cast<long double>(c.i), e->type->kind);
        } else if (e->kind == ExprKind::Convert) {
            const Expr* o = static_cast<const ConvertExpr*>(e)->operand;
            if (isFloat(e->type->kind) && isInteger(o->type->kind))
                return roundFloatTo(static_cast<long double>(operandInt(o)), e->type->kind);
        }
        return evalFloat(e);
    }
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
    Flow execOther(const Stmt* s);
    Flow execList(const std::vector<Stmt*>& list);

private:
    // The cold parts of evalInt and evalFloat, apart so that the hot paths keep small frames.
    [[gnu::noinline]] qint64 evalIntSlow(const Expr* e);
    [[gnu::noinline]] long double evalFloatSlow(const Expr* e);
    [[gnu::noinline]] qint64 evalIn(const BinaryExpr* b);
    // A script function's ordinal or float result, read from its frame (no Value on the way).
    [[gnu::noinline]] qint64 callInt(const CallExpr* c);
    [[gnu::noinline]] long double callFloat(const CallExpr* c);
    [[noreturn]] [[gnu::noinline]] void raiseDivByZero();
    Value evalBinary(const BinaryExpr* b);
    long double floatBinary(const BinaryExpr* b);
    Value evalIntrinsic(const IntrinsicExpr* e);
    Value evalCall(const Routine* r, const std::vector<Expr*>& args);
    Value evalMethodCall(const MethodCallExpr* e);
    Value evalConstructor(const ConstructorCallExpr* e);
    Value evalProperty(const PropertyExpr* e);
    void writeProperty(const PropertyExpr* e, const Value& v);
    Value evalProcCall(const ProcCallExpr* e);
    Value callHost(const QString& className, const QString& member, const TPSExec::THostRoutine& fn,
                   QObject* self, const Signature& sig, std::vector<Value>& args, const Type* resultType);
    Value engineError(const QString& className, const QString& member, const QString& text,
                      const char* raiseClass, const Type* resultType);
    // The arguments, with room reserved for a frame of that size.
    void fillArgs(const Signature& sig, const std::vector<Expr*>& args, PointerArgs& sync, Value* out);
    std::vector<Value> evalArgs(const Signature& sig, const std::vector<Expr*>& args, PointerArgs& sync,
                                size_t room = 0);
    std::shared_ptr<ObjectBox> objectOf(const Value& v) const;
    // Whether the object may be taken as an instance of cls (casts, is, as): by its C++ class for a host
    // object, else by the class it was made with. Nil and freed objects are no instances.
    bool objectIsA(const ObjectBox& obj, const Type* cls) const;
    // The text of the engine's error for a dead Self: "Access violation: nil object" or "... object freed".
    static QString deadObjectText(const ObjectBox* obj);
    // The deepest class of the program whose C++ class meta inherits; null when none has one.
    const Type* hostClassOf(const QMetaObject* meta) const;
    mutable QHash<const QMetaObject*, const Type*> FHostClasses;
    ObjectBox* liveObject(const Expr* objectExpr, Value& holder);
    Flow execTry(const TryExceptStmt* t);
    Flow execFor(const ForStmt* f);
    // Raises EStackOverflow when the caller's frame lies below the limit of the thread that entered the
    // interpreter (enterThread: every run and call from the host).
    void checkStack()
    {
        // the frame address, not a local's: under the address sanitizer locals may live on a heap-side stack
        if (static_cast<const char*>(__builtin_frame_address(0)) < FStackFloor)
            raiseStackOverflow();
    }
    void enterThread();
    [[noreturn]] [[gnu::noinline]] void raiseStackOverflow();
    char* FStackFloor = nullptr;
    std::vector<bool> FNeedsInit; // by routine index: a local record or static array to set up per call
    // The host's binding of a method, property reader or writer for objects of cls (found through its parents),
    // kept per member and class until the host binds anything else; null when there is none. A call holds its
    // pointer, so a binding replaced meanwhile lives until the call ends.
    enum class BindingKind : quint8 { Method, Read, Write };
    using BindingPtr = std::shared_ptr<const TPSExec::THostRoutine>;
    BindingPtr hostBinding(const void* member, const Type* cls, BindingKind kind, const QString& name) const;
    // The class whose bindings serve a member of cls on obj: the object's own class when it is one of cls's
    // (a binding on a subclass wins), else cls (an object held under a wider type and cast to cls).
    static const Type* bindingClass(const ObjectBox& obj, const Type* cls);
    struct BindingKey {
        const void* member;
        const Type* cls;
        BindingKind kind;
        bool operator==(const BindingKey& o) const { return member == o.member && cls == o.cls && kind == o.kind; }
    };
    struct BindingKeyHash {
        size_t operator()(const BindingKey& k) const
        {
            return std::hash<const void*>()(k.member) * 31u + std::hash<const void*>()(k.cls) * 7u + size_t(k.kind);
        }
    };
    mutable std::unordered_map<BindingKey, BindingPtr, BindingKeyHash> FBindings;
    mutable quint64 FBindingsGeneration = ~quint64(0);

    std::vector<LibraryFn> FLibrary;                       // by routine index
    std::vector<TPSExec::THostRoutine> FHost;              // by routine index
    QHash<QString, const Type*> FClasses;                  // by upper-cased name
};

} // namespace pascal
