#pragma once
// The interpreter behind TPSExec (the engine's own code; hosts use TPSExec).
//
// It walks the compiled tree: variables are frame slots resolved by the compiler, ordinals and floats are
// read through unboxed fast paths, calls between script routines go straight to the routine. Script
// exceptions travel as C++ exceptions of type ScriptRaise; Break, Continue and Exit as the Flow result of a
// statement.

#include "PSCurrency.h"
#include "PSExec.h"
#include "PSSyntax.h"

#include <QHash>
#include <QVarLengthArray>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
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

// FloatToStr of an Extended: 15 significant digits rounded from the value's own 18 (PSRuntimeLib.cpp).
QString floatToStr(long double v);
// An element of an array of const as Format takes it: a float as the Extended it is (formatted from its own
// digits, not a double's), a Currency as its exact amount.
QVariant formatArgument(const Value& item);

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
        if (FTop + n <= FSize) {
            Value* f = FBase + FTop;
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
        if (m.chunk != FChunk)
            enterChunk(m.chunk);
        FTop = m.top;
    }

private:
    struct Chunk {
        std::unique_ptr<Value[]> values;
        size_t size = 0;
    };
    Value* pushSlow(size_t n);
    // Makes chunk i the current one.
    void enterChunk(size_t i);
    std::vector<Chunk> FChunks;
    size_t FChunk = 0;
    size_t FTop = 0;
    // The current chunk's values and size (none before the first push).
    Value* FBase = nullptr;
    size_t FSize = 0;
};

// A frame of n values taken from a FrameStack for one call, given back when the call ends (also by an
// exception).
struct FrameLease {
    FrameLease(FrameStack& s, size_t count) : stack(s), mark(s.mark()), n(count), f(s.push(count)) {}
    FrameLease(const FrameLease&) = delete;
    FrameLease& operator=(const FrameLease&) = delete;
    ~FrameLease() { stack.pop(mark, f, n); }
    FrameStack& stack;
    FrameStack::Mark mark;
    size_t n;
    Value* f;
};

// What a var or out argument that stands for an item of a Variant array holds for its call: the Variant arrays on
// the way to the item (A and A[0] for A[0][1]), each of which counts the hold as no sharer of it.
struct ArgumentHold : Box {
    ArgumentHold() = default;
    ArgumentHold(const ArgumentHold&) = delete;
    ArgumentHold& operator=(const ArgumentHold&) = delete;
    ~ArgumentHold() override
    {
        for (const std::shared_ptr<ArrayBox>& array : arrays)
            --array->argumentHolds;
    }
    void hold(const std::shared_ptr<Box>& array)
    {
        auto box = std::static_pointer_cast<ArrayBox>(array);
        ++box->argumentHolds;
        arrays.push_back(std::move(box));
    }
    QVarLengthArray<std::shared_ptr<ArrayBox>, 4> arrays;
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
    // The amounts the host call under way was given (see HostAmounts); null outside host calls and while the
    // host runs script code again.
    HostAmounts* hostAmounts = nullptr;
    // Gives hostAmounts another value for a scope.
    struct HostAmountsScope {
        Interpreter& ip;
        HostAmounts* outer;
        HostAmountsScope(Interpreter& interpreter, HostAmounts* amounts)
            : ip(interpreter), outer(std::exchange(interpreter.hostAmounts, amounts))
        {
        }
        HostAmountsScope(const HostAmountsScope&) = delete;
        HostAmountsScope& operator=(const HostAmountsScope&) = delete;
        ~HostAmountsScope() { ip.hostAmounts = outer; }
    };
    std::vector<std::shared_ptr<ObjectBox>> handling;

    // --- running ---
    // Binds the host's and the library's routines by name (again after the host registered more).
    void bindRoutines();
    void runMain();
    Value callRoutine(const Routine* r, std::vector<Value>& args);
    // Runs a script routine on a frame already holding its parameters (taken from frames); its result stays
    // in the frame.
    void runFrame(const Routine* r, Value* f)
    {
        checkStack();
        if (r->index < 0 || FNeedsInit[size_t(r->index)] != 0)
            initLocals(r, f);
        // the caller's frame comes back however the call ends; its statement only when the call returns, so that
        // a failed allocation is reported at the statement that made it by the frame that catches it
        struct Restore {
            Interpreter& ip;
            Value* f;
            const Routine* r;
            ~Restore()
            {
                ip.frame = f;
                ip.current = r;
            }
        } restore{*this, frame, current};
        const SourcePos* const callerPos = pos;
        frame = f;
        current = r;
        if (r->body->kind == StmtKind::Compound)
            execList(r->body->as<CompoundStmt>()->body);
        else
            exec(r->body);
        pos = callerPos;
    }
    // Calls a script routine with the arguments evaluated straight into its frame; gives what take makes of
    // the result's slot (null for a procedure).
    template <class Take> auto callScript(const Routine* r, const std::vector<Expr*>& args, Take take)
    {
        PointerArgs sync{*this};
        FrameLease lease{frames, std::max(r->frame.size(), args.size())};
        fillArgs(r->signature, args, sync, lease.f);
        runFrame(r, lease.f);
        return take(r->result ? &lease.f[size_t(r->result->slot)] : nullptr);
    }
    FrameStack frames;
    // With writeBack, the new values of var and out arguments replace its items (same positions).
    QVariant callFromHost(const Routine* r, const QVariantList& args, QVariantList* writeBack = nullptr);

    // --- host members by name (TPSExec::FindBoundMember and its calls; PSBoundMembers.cpp) ---
    // The class of the program for a host object: of the classes over the nearest C++ class of its class's chain
    // that one stands for, the one below the others; null when none.
    const Type* boundClassOf(const QObject* obj) const;
    QVariant readBound(QObject* obj, const Type* cls, const Property* p, const QVariantList& index);
    void writeBound(QObject* obj, const Type* cls, const Property* p, const QVariant& value, const QVariantList& index);
    QVariant callBound(QObject* obj, const Type* cls, const Method* m, QVariantList& args);

    // --- errors ---
    [[noreturn]] void raise(const QString& className, const QString& message);
    // The Currency amount, or EInvalidOp for one out of range.
    qint64 currencyChecked(std::optional<qint64> amount)
    {
        if (!amount)
            raiseInvalidOp();
        return *amount;
    }
    [[noreturn]] [[gnu::noinline]] void raiseInvalidOp();
    // A C++ exception of the project's hierarchy as the script sees it.
    [[noreturn]] void raiseCpp(const Exception& e);
    // EOutOfMemory at the current statement: an allocation of the run failed (std::bad_alloc), which the
    // innermost try statement, or the run or host call around everything, turns into the dialect's exception so
    // that the script or the host catches it.
    [[noreturn]] [[gnu::noinline]] void raiseOutOfMemory();
    // The script class a C++ exception is an instance of: the class of its ClassName when the script knows
    // one, else the nearest ancestor the script knows (the base hierarchy's classes and those the host
    // declared with TPSExec::RegisterExceptionClass), Exception at least.
    const Type* scriptClassOf(const Exception& e) const;
    std::shared_ptr<ObjectBox> makeObject(const QString& className, const QString& message);
    const Type* findClass(const QString& name) const;

    // --- values ---
    Value defaultValue(const Type* t) const;
    Value copyValue(const Value& v, const Type* t) const;
    // A Variant array that var or out arguments hold, for a value of its own: the held arrays in it copied.
    static Value copyOfHeldArray(const Value& v);
    Value constValue(const ConstValue& c, const Type* t);
    Value convert(const Value& v, const Type* from, const Type* to);
    Value toVariant(const Value& v, const Type* from);
    Value fromVariant(const Value& v, const Type* to);
    QString variantToString(const Value& v);
    long double variantToFloat(const Value& v, const char* target = "Double");
    qint64 variantToInt(const Value& v, const char* target = "Integer");
    bool variantToBool(const Value& v);
    // A Currency variable's amount from a Variant: text read exactly; EInvalidOp for a number outside the range.
    qint64 variantToCurrency(const Value& v);
    // A Variant as an operand of an operation with an amount: nothing for a number (float or text) outside
    // Currency's range; EVariantTypeCastError for a value that is no number.
    std::optional<CurrencyOperand> variantCurrencyOperand(const Value& v);
    // Add, Subtract, Multiply or Divide on two operands, one of them an amount, exactly: EInvalidOp for a result
    // outside Currency's range, EZeroDivide (EInvalidOp for 0 / 0) for a zero divisor.
    qint64 currencyOperation(BinaryOp op, const CurrencyOperand& x, const CurrencyOperand& y);
    Value variantBinary(BinaryOp op, const Value& a, const Value& b);
    // A value of type t to and from the host; a failed conversion (a Variant array nested too deeply, a value
    // that is not of type t) raises the script's exception.
    QVariant toQVariant(const Value& v, const Type* t);
    Value fromQVariant(const QVariant& q, const Type* t);

    // --- expressions ---
    Value eval(const Expr* e);
    // An ordinal (or Currency, unscaled) value: the node's shortcut (FastPath), else the general path.
    qint64 evalInt(const Expr* e);
    // evalInt with the leaves (a variable, an integer constant) read in place, without a call.
    qint64 operandInt(const Expr* e)
    {
        if (e->fast == FastPath::LocalVar)
            return frame[e->aux].i;
        if (e->fast == FastPath::IntConst)
            return e->aux;
        if (e->fast == FastPath::GlobalVar)
            return globalSlot(e->aux).i;
        return evalInt(e);
    }
    long double evalFloat(const Expr* e);
    // evalFloat with the variables read in place.
    long double operandFloat(const Expr* e)
    {
        if (e->fast == FastPath::LocalVar)
            return frame[e->aux].f;
        if (e->fast == FastPath::GlobalVar)
            return globalSlot(e->aux).f;
        if (e->fast == FastPath::FloatConst)
            return e->as<ConstantExpr>()->asFloat;
        return evalFloat(e);
    }
    // The place an expression names, to be written (a Variant array on the way that another value shares is
    // copied first); keep holds the box the place is in.
    Value& lvalue(const Expr* e, std::shared_ptr<Box>& keep);
    // lvalue of an item of a Variant array (A[I][J]); with hold, the Variant arrays on the way are held by it.
    Value& variantItem(const IndexExpr* ix, std::shared_ptr<Box>& keep, ArgumentHold* hold);
    void assign(const Expr* target, Value v);
    // The place of a var argument or an intrinsic's target: lvalue, except that a pointer-bound variable gives
    // a copy of its host memory, written back when sync ends.
    Value& placeOf(const Expr* e, std::shared_ptr<Box>& keep, PointerArgs& sync);
    // The place of a var or out argument: placeOf, and for an item of a Variant array keep is an ArgumentHold.
    Value& argumentPlace(const Expr* e, std::shared_ptr<Box>& keep, PointerArgs& sync);
    Value readPointer(const Variable* v);
    // Writes a pointer variable's host memory; false when the variable is bound to none.
    bool writePointer(const Variable* v, const Value& value);
    Value& globalSlot(qint32 index)
    {
        Value& s = globals[size_t(index)];
        return s.ref ? *s.ref : s;
    }
    // The slot of a VariableExpr not bound to host memory.
    Value& variableSlot(const Expr* e)
    {
        if (e->fast == FastPath::LocalVar)
            return frame[e->aux];
        if (e->fast == FastPath::GlobalVar)
            return globalSlot(e->aux);
        return slot(e->as<VariableExpr>()->variable);
    }
    Value& slot(const Variable* v)
    {
        Value& s = v->storage == VarStorage::Global ? globals[size_t(v->slot)] : frame[v->slot];
        return s.ref ? *s.ref : s;
    }

    // --- statements ---
    Flow exec(const Stmt* s);
    Flow execOther(const Stmt* s);
    Flow execList(const std::vector<Stmt*>& list);
    // execList for the body of a try statement: an allocation that fails in it becomes EOutOfMemory there.
    Flow execGuarded(const std::vector<Stmt*>& list);

private:
    // The cold parts of evalInt and evalFloat, apart so that the hot paths keep small frames.
    [[gnu::noinline]] qint64 evalIntSlow(const Expr* e);
    [[gnu::noinline]] long double evalFloatSlow(const Expr* e);
    // evalInt and evalFloat for a node without a shortcut.
    [[gnu::noinline]] qint64 evalIntGeneric(const Expr* e);
    [[gnu::noinline]] long double evalFloatGeneric(const Expr* e);
    [[gnu::noinline]] qint64 floatCompare(const BinaryExpr* b);
    static qint64 floatCompareValues(BinaryOp op, long double x, long double y);
    // An operator over ordinals (its domain is its left operand's type) on the operands' values.
    qint64 ordinalBinary(const BinaryExpr* b, qint64 x, qint64 y);
    // A two-sided ordinal operator: its operands in order, left first, as the general path reads them.
    template <class Operand, class Op> qint64 intBinary(const Expr* e, Op op)
    {
        const auto* b = static_cast<const BinaryExpr*>(e);
        const Operand x = Operand(operandInt(b->left));
        const Operand y = Operand(operandInt(b->right));
        return qint64(op(x, y));
    }
    // div and mod over Integer (wrapped to 32 bits) or Int64 (wide).
    qint64 intDivision(const Expr* e, bool mod, bool wide)
    {
        const auto* b = static_cast<const BinaryExpr*>(e);
        const qint64 x = operandInt(b->left);
        const qint64 y = operandInt(b->right);
        if (y == 0)
            raiseDivByZero();
        if (y == -1)
            return mod ? 0 : wide ? qint64(0 - quint64(x)) : wrapToKind(qint64(0 - quint64(x)), TypeKind::Integer);
        const qint64 r = mod ? x % y : x / y;
        return wide ? r : wrapToKind(r, TypeKind::Integer);
    }
    // A script function whose parameters are all ordinals or floats by value (FastPath::CallScriptOrdinal):
    // the arguments go straight into its frame and the result comes back without a Value.
    template <class Take> auto callOrdinals(const CallExpr* c, Take take)
    {
        const Routine* r = c->routine;
        FrameLease lease{frames, r->frame.size()};
        Value* f = lease.f;
        const Param* params = r->signature.params.data();
        for (size_t i = 0, count = c->args.size(); i < count; ++i) {
            if (isFloat(params[i].type->kind))
                f[i].f = operandFloat(c->args[i]);
            else
                f[i].i = operandInt(c->args[i]);
        }
        runFrame(r, f);
        return take(&f[size_t(r->result->slot)]);
    }
    [[gnu::noinline]] qint64 callIntOrdinals(const CallExpr* c);
    [[gnu::noinline]] long double callFloatOrdinals(const CallExpr* c);
    [[gnu::noinline]] qint64 evalIn(const BinaryExpr* b);
    // A script function's ordinal or float result, read from its frame (no Value on the way).
    [[gnu::noinline]] qint64 callInt(const CallExpr* c);
    [[gnu::noinline]] long double callFloat(const CallExpr* c);
    [[noreturn]] [[gnu::noinline]] void raiseDivByZero();
    // Raises EZeroDivide, or EInvalidOp for 0 / 0.
    [[noreturn]] [[gnu::noinline]] void raiseFloatDivByZero(long double x);
    // Raises EOverflow or EInvalidOp for a result r of x and y that is no finite number, unless an operand
    // was already none.
    [[gnu::noinline]] void checkFloatResult(long double r, long double x, long double y);
    Value evalBinary(const BinaryExpr* b);
    // A long chain of operators (BinaryExpr::chain of kLongChain or more), by a loop: the operands in the same
    // order, the same results and errors as the recursive paths give.
    [[gnu::noinline]] Value evalChain(const BinaryExpr* top);
    // An operator over Currency, strings, sets, Variants, procedural values and objects on the operands' values.
    Value otherBinary(const BinaryExpr* b, const Value& x, const Value& y);
    // An operand of an operator over Currency: an integer the compiler made an amount stays the integer it is.
    CurrencyOperand currencyOperandOf(const Expr* e);
    // An operator over Currency (a comparison, +, - or *) on its operands, exactly.
    Value currencyBinary(const BinaryExpr* b, const CurrencyOperand& x, const CurrencyOperand& y);
    long double floatBinary(const BinaryExpr* b);
    // A float operator (not a comparison) on the operands' values: rounded to the domain, checked. Here, so that
    // floatBinary's hot path keeps it inline.
    [[gnu::always_inline]] long double floatOperation(const BinaryExpr* b, long double x, long double y)
    {
        long double r = 0;
        switch (b->op) {
        case BinaryOp::Add: r = x + y; break;
        case BinaryOp::Subtract: r = x - y; break;
        case BinaryOp::Multiply: r = x * y; break;
        default:
            if (y == 0)
                raiseFloatDivByZero(x);
            r = x / y;
            break;
        }
        r = roundFloatTo(r, b->type->kind);
        // r - r is 0 for every finite r and NaN for an infinity or NaN: one test on the common path
        if (!(r - r == 0))
            checkFloatResult(r, x, y);
        return r;
    }
    Value evalIntrinsic(const IntrinsicExpr* e);
    Value evalCall(const Routine* r, const std::vector<Expr*>& args);
    Value evalMethodCall(const MethodCallExpr* e);
    Value evalConstructor(const ConstructorCallExpr* e);
    Value evalProperty(const PropertyExpr* e);
    void writeProperty(const PropertyExpr* e, const Value& v);
    Value evalProcCall(const ProcCallExpr* e);
    Value callHost(const QString& className, const QString& member, const TPSExec::THostRoutine& fn,
                   QObject* self, const Signature& sig, std::vector<Value>& args, const Type* resultType);
    // A binding called for the run-time type bridge: QVariant arguments converted to the parameters, the C++
    // exceptions passed on (see TPSExec::ReadBoundProperty); var arguments get their new values.
    QVariant callBinding(const Type* cls, const QString& member, const TPSExec::THostRoutine& fn, QObject* self,
                         const std::vector<Param>& params, QVariantList& args, const Type* resultType);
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
    // Whether the class or one of its parents lets a nil object run its members (Self null).
    static bool acceptsNilSelf(const Type* cls);
    // The deepest class of the program whose C++ class meta inherits; null when none has one.
    const Type* hostClassOf(const QMetaObject* meta) const;
    mutable QHash<const QMetaObject*, const Type*> FHostClasses;
    mutable QHash<const QMetaObject*, const Type*> FBoundClasses; // boundClassOf's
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
    // Sets up the local records and static arrays of a routine's new frame.
    [[gnu::noinline]] void initLocals(const Routine* r, Value* f);
    [[noreturn]] [[gnu::noinline]] void raiseStackOverflow();
    char* FStackFloor = nullptr;
    std::vector<quint8> FNeedsInit; // by routine index: a local record or static array to set up per call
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
