// The interpreter's expressions: values, places (lvalues), operators, intrinsics and calls.

#include "PSInterpreter.h"
#include "PSHostBinding.h"
#include "PSValText.h"

#include "Encoding.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QObject>
#include <QVariant>
#include <cmath>

namespace pascal {

namespace {

qint64 wrapInteger32(qint64 v)
{
    return qint64(qint32(quint32(quint64(v))));
}

qint64 wrapCardinal(qint64 v)
{
    return qint64(quint32(quint64(v)));
}

bool compareResult(BinaryOp op, int cmp)
{
    switch (op) {
    case BinaryOp::Equal: return cmp == 0;
    case BinaryOp::NotEqual: return cmp != 0;
    case BinaryOp::Less: return cmp < 0;
    case BinaryOp::Greater: return cmp > 0;
    case BinaryOp::LessEqual: return cmp <= 0;
    default: return cmp >= 0;
    }
}

bool isComparison(BinaryOp op)
{
    return op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual;
}

const std::bitset<256>& setBits(const Value& v)
{
    static const std::bitset<256> empty;
    return v.p ? static_cast<const SetBox*>(v.p.get())->bits : empty;
}

// The index of an array's first item: 0 in an open array, whatever the bounds of the array passed for it (a
// static array keeps its own low bound in its box, the parameter shares the box).
qint64 lowOf(const IndexExpr* ix, const ArrayBox& box)
{
    return ix->base->type->kind == TypeKind::OpenArray ? 0 : box.low;
}

Value setValue(const std::bitset<256>& bits)
{
    auto box = std::make_shared<SetBox>();
    box->bits = bits;
    Value v;
    v.p = std::move(box);
    return v;
}

} // namespace

// ------------------------------------------------------------------------------------------------- fast paths

qint64 Interpreter::evalInt(const Expr* e)
{
    switch (e->fast) {
    case FastPath::LocalVar: return frame[e->aux].i;
    case FastPath::GlobalVar: return globalSlot(e->aux).i;
    case FastPath::IntConst: return e->aux;
    case FastPath::AddI32: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return wrapInteger32(qint64(x + y)); });
    case FastPath::SubtractI32: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return wrapInteger32(qint64(x - y)); });
    case FastPath::MultiplyI32: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return wrapInteger32(qint64(x * y)); });
    case FastPath::AddI64: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return qint64(x + y); });
    case FastPath::SubtractI64: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return qint64(x - y); });
    case FastPath::MultiplyI64: return intBinary<quint64>(e, [](quint64 x, quint64 y) { return qint64(x * y); });
    case FastPath::DivI32: return intDivision(e, false, false);
    case FastPath::ModI32: return intDivision(e, true, false);
    case FastPath::DivI64: return intDivision(e, false, true);
    case FastPath::ModI64: return intDivision(e, true, true);
    case FastPath::Equal: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x == y; });
    case FastPath::NotEqual: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x != y; });
    case FastPath::Less: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x < y; });
    case FastPath::Greater: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x > y; });
    case FastPath::LessEqual: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x <= y; });
    case FastPath::GreaterEqual: return intBinary<qint64>(e, [](qint64 x, qint64 y) { return x >= y; });
    case FastPath::AndBool: {
        const auto* b = e->as<BinaryExpr>();
        return operandInt(b->left) != 0 && operandInt(b->right) != 0;
    }
    case FastPath::OrBool: {
        const auto* b = e->as<BinaryExpr>();
        return operandInt(b->left) != 0 || operandInt(b->right) != 0;
    }
    case FastPath::FloatCompare: return floatCompare(e->as<BinaryExpr>());
    case FastPath::CallScript: return callInt(e->as<CallExpr>());
    case FastPath::CallScriptOrdinal: return callIntOrdinals(e->as<CallExpr>());
    default: return evalIntGeneric(e);
    }
}

qint64 Interpreter::evalIntGeneric(const Expr* e)
{
    switch (e->kind) {
    case ExprKind::Constant: {
        const ConstValue& c = e->as<ConstantExpr>()->value;
        if (c.kind == ConstValue::Kind::Int && e->type->kind != TypeKind::Currency && e->type->kind != TypeKind::Variant)
            return c.i;
        break;
    }
    case ExprKind::Variable: {
        const Variable* v = e->as<VariableExpr>()->variable;
        if (!v->pointerBound)
            return slot(v).i;
        break;
    }
    case ExprKind::Binary: {
        const auto* b = e->as<BinaryExpr>();
        if (b->chain >= kLongChain)
            return evalChain(b).i;
        const TypeKind k = b->left->type->kind;
        if (b->op == BinaryOp::In)
            return evalIn(b);
        if (isOrdinal(k)) {
            if (k == TypeKind::Boolean && (b->op == BinaryOp::And || b->op == BinaryOp::Or)) {
                const bool x = evalInt(b->left) != 0;
                if (b->op == BinaryOp::And ? !x : x)
                    return x;
                return evalInt(b->right) != 0;
            }
            const qint64 x = operandInt(b->left);
            const qint64 y = operandInt(b->right);
            return ordinalBinary(b, x, y);
        } else if (isFloat(k) && isComparison(b->op)) {
            return floatCompare(b);
        }
        break;
    }
    case ExprKind::Convert: {
        const Expr* o = e->as<ConvertExpr>()->operand;
        if (isOrdinal(e->type->kind) && isOrdinal(o->type->kind))
            return wrapToKind(evalInt(o), e->type->kind);
        break;
    }
    case ExprKind::Call: {
        // a script function's ordinal result is read from its frame: no Value on the way
        const auto* c = e->as<CallExpr>();
        if (c->routine->origin == RoutineOrigin::Script && c->routine->result)
            return callInt(c);
        break;
    }
    default:
        break;
    }
    return evalIntSlow(e);
}

qint64 Interpreter::ordinalBinary(const BinaryExpr* b, qint64 x, qint64 y)
{
    const TypeKind k = b->left->type->kind;
    switch (b->op) {
    case BinaryOp::Equal: return x == y;
    case BinaryOp::NotEqual: return x != y;
    case BinaryOp::Less: return x < y;
    case BinaryOp::Greater: return x > y;
    case BinaryOp::LessEqual: return x <= y;
    case BinaryOp::GreaterEqual: return x >= y;
    default: break;
    }
    const bool wide = k == TypeKind::Int64;
    const bool card = k == TypeKind::Cardinal;
    auto wrap = [wide, card](quint64 r) __attribute__((always_inline)) {
        return wide ? qint64(r) : card ? wrapCardinal(qint64(r)) : wrapInteger32(qint64(r));
    };
    switch (b->op) {
    case BinaryOp::Add: return wrap(quint64(x) + quint64(y));
    case BinaryOp::Subtract: return wrap(quint64(x) - quint64(y));
    case BinaryOp::Multiply: return wrap(quint64(x) * quint64(y));
    case BinaryOp::IntDiv:
    case BinaryOp::Mod:
        if (y == 0)
            raiseDivByZero();
        if (y == -1)
            return b->op == BinaryOp::Mod ? 0 : wrap(0 - quint64(x));
        return wrap(quint64(b->op == BinaryOp::IntDiv ? x / y : x % y));
    case BinaryOp::Shl: return wrap(quint64(x) << (y & (wide ? 63 : 31)));
    case BinaryOp::Shr: return wide ? qint64(quint64(x) >> (y & 63)) : wrap(quint64(quint32(quint64(x))) >> (y & 31));
    case BinaryOp::And: return k == TypeKind::Boolean ? (x && y) : wrap(quint64(x & y));
    case BinaryOp::Or: return k == TypeKind::Boolean ? (x || y) : wrap(quint64(x | y));
    case BinaryOp::Xor: return k == TypeKind::Boolean ? (bool(x) != bool(y)) : wrap(quint64(x ^ y));
    default: return 0;
    }
}

qint64 Interpreter::floatCompare(const BinaryExpr* b)
{
    const long double x = evalFloat(b->left);
    const long double y = evalFloat(b->right);
    return floatCompareValues(b->op, x, y);
}

qint64 Interpreter::floatCompareValues(BinaryOp op, long double x, long double y)
{
    return compareResult(op, x < y ? -1 : (x > y ? 1 : 0)) && !std::isnan(x) && !std::isnan(y)
               ? 1
               : (op == BinaryOp::NotEqual && (std::isnan(x) || std::isnan(y)));
}

qint64 Interpreter::callIntOrdinals(const CallExpr* c)
{
    return callOrdinals(c, [](const Value* result) { return result->i; });
}

long double Interpreter::callFloatOrdinals(const CallExpr* c)
{
    return callOrdinals(c, [](const Value* result) { return result->f; });
}

qint64 Interpreter::callInt(const CallExpr* c)
{
    return callScript(c->routine, c->args, [](const Value* result) { return result->i; });
}

long double Interpreter::callFloat(const CallExpr* c)
{
    return callScript(c->routine, c->args, [](const Value* result) { return result->f; });
}

qint64 Interpreter::evalIntSlow(const Expr* e)
{
    return eval(e).i;
}

long double Interpreter::evalFloatSlow(const Expr* e)
{
    return eval(e).f;
}

qint64 Interpreter::evalIn(const BinaryExpr* b)
{
    const qint64 x = evalInt(b->left);
    const Value set = eval(b->right);
    return x >= 0 && x < 256 && setBits(set).test(size_t(x));
}

void Interpreter::raiseDivByZero()
{
    raise(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
}

long double Interpreter::evalFloat(const Expr* e)
{
    switch (e->fast) {
    case FastPath::LocalVar: return frame[e->aux].f;
    case FastPath::GlobalVar: return globalSlot(e->aux).f;
    case FastPath::FloatArith: return floatBinary(e->as<BinaryExpr>());
    case FastPath::IntToFloat:
        return roundFloatTo(static_cast<long double>(operandInt(e->as<ConvertExpr>()->operand)), e->type->kind);
    case FastPath::FloatToFloat: return roundFloatTo(operandFloat(e->as<ConvertExpr>()->operand), e->type->kind);
    case FastPath::FloatConst: return e->as<ConstantExpr>()->asFloat;
    case FastPath::CallScript: return callFloat(e->as<CallExpr>());
    case FastPath::CallScriptOrdinal: return callFloatOrdinals(e->as<CallExpr>());
    default: return evalFloatGeneric(e);
    }
}

long double Interpreter::evalFloatGeneric(const Expr* e)
{
    switch (e->kind) {
    case ExprKind::Variable: {
        const Variable* v = e->as<VariableExpr>()->variable;
        if (!v->pointerBound)
            return slot(v).f;
        break;
    }
    case ExprKind::Constant: {
        const ConstValue& c = e->as<ConstantExpr>()->value;
        if (isFloat(e->type->kind) && c.kind == ConstValue::Kind::Float)
            return roundFloatTo(c.f, e->type->kind);
        if (isFloat(e->type->kind) && c.kind == ConstValue::Kind::Int)
            return roundFloatTo(static_cast<long double>(c.i), e->type->kind);
        break;
    }
    case ExprKind::Convert: {
        const Expr* o = e->as<ConvertExpr>()->operand;
        if (isFloat(e->type->kind) && isInteger(o->type->kind))
            return roundFloatTo(static_cast<long double>(evalInt(o)), e->type->kind);
        if (isFloat(e->type->kind) && isFloat(o->type->kind))
            return roundFloatTo(evalFloat(o), e->type->kind);
        break;
    }
    case ExprKind::Binary: {
        const auto* b = e->as<BinaryExpr>();
        if (b->chain >= kLongChain)
            return evalChain(b).f;
        if (isFloat(b->left->type->kind) && !isComparison(b->op))
            return floatBinary(b);
        break;
    }
    case ExprKind::Call: {
        const auto* c = e->as<CallExpr>();
        if (c->routine->origin == RoutineOrigin::Script && c->routine->result)
            return callFloat(c);
        break;
    }
    default:
        break;
    }
    return evalFloatSlow(e);
}

// ------------------------------------------------------------------------------------------------- places

Value& Interpreter::lvalue(const Expr* e, std::shared_ptr<Box>& keep)
{
    switch (e->kind) {
    case ExprKind::Variable:
        return slot(e->as<VariableExpr>()->variable);
    case ExprKind::Field: {
        const auto* f = e->as<FieldExpr>();
        Value& rec = lvalue(f->record, keep);
        if (!rec.p)
            rec = defaultValue(f->record->type);
        keep = rec.p;
        return static_cast<RecordBox*>(rec.p.get())->fields[size_t(f->field)];
    }
    case ExprKind::Index: {
        const auto* ix = e->as<IndexExpr>();
        if (ix->base->type->kind == TypeKind::Variant)
            return variantItem(ix, keep, nullptr);
        Value& base = lvalue(ix->base, keep);
        const qint64 index = evalInt(ix->index);
        auto* box = static_cast<ArrayBox*>(base.p.get());
        const qint64 at = box ? index - lowOf(ix, *box) : -1;
        if (!box || at < 0 || at >= qint64(box->items.size()))
            raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
        keep = base.p;
        return box->items[size_t(at)];
    }
    default: {
        // not a place of its own (a function's result, a property): a temporary the caller may write to
        static thread_local Value scratch;
        scratch = eval(e);
        return scratch;
    }
    }
}

Value& Interpreter::variantItem(const IndexExpr* ix, std::shared_ptr<Box>& keep, ArgumentHold* hold)
{
    // the items from the innermost (A[I][J][K]: K, J, I) to the place that holds the outermost array
    QVarLengthArray<const IndexExpr*, 4> items;
    for (const Expr* at = ix; at->kind == ExprKind::Index && at->as<IndexExpr>()->base->type->kind == TypeKind::Variant;
         at = items.back()->base)
        items.push_back(at->as<IndexExpr>());
    Value* v = &lvalue(items.back()->base, keep);
    // every index is read before an array on the way is taken: a function an index calls may copy the array
    // (B := A), which then must not see the write
    QVarLengthArray<qint64, 4> indices(items.size());
    for (qsizetype k = items.size(); k-- > 0;)
        indices[k] = evalInt(items[k]->index);
    for (qsizetype k = items.size(); k-- > 0;) {
        if (!(v->vt & kVarArray))
            raise(QStringLiteral("EVariantError"), QStringLiteral("Variant is not an array"));
        // a Variant array is a value: one that another value shares is copied before it changes (its items'
        // arrays stay shared until they change in turn); the var and out arguments that hold it share nothing
        if (sharedVariantArray(v->p))
            v->p = copyOfVariantArray(v->p.get());
        if (hold && v->p)
            hold->hold(v->p);
        auto* box = static_cast<ArrayBox*>(v->p.get());
        const qint64 at = box ? indices[k] - lowOf(items[k], *box) : -1;
        if (!box || at < 0 || at >= qint64(box->items.size()))
            raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
        keep = v->p;
        v = &box->items[size_t(at)];
    }
    return *v;
}

Value& Interpreter::placeOf(const Expr* e, std::shared_ptr<Box>& keep, PointerArgs& sync)
{
    if (e->kind == ExprKind::Variable) {
        const Variable* var = e->as<VariableExpr>()->variable;
        if (var->pointerBound) {
            // host memory: the caller works on a copy that goes back when sync ends
            Value& shadow = globals[size_t(var->slot)];
            shadow = readPointer(var);
            sync.vars.push_back(var);
            return shadow;
        }
    }
    return lvalue(e, keep);
}

Value& Interpreter::argumentPlace(const Expr* e, std::shared_ptr<Box>& keep, PointerArgs& sync)
{
    if (e->kind != ExprKind::Index || e->as<IndexExpr>()->base->type->kind != TypeKind::Variant)
        return placeOf(e, keep, sync);
    // the hold lasts as long as the argument: Swap(A[0], A[1]) writes both items of A's one array
    auto hold = std::make_shared<ArgumentHold>();
    std::shared_ptr<Box> box;
    Value& place = variantItem(e->as<IndexExpr>(), box, hold.get());
    keep = std::move(hold);
    return place;
}

Value Interpreter::readPointer(const Variable* v)
{
    const TPSExec::PointerBinding& b = pointers[size_t(v->slot)];
    Value r;
    if (b.i16)
        r.i = *b.i16;
    else if (b.i32)
        r.i = *b.i32;
    else if (b.i64)
        r.i = *b.i64;
    else if (b.f32)
        r.f = *b.f32;
    else if (b.f64)
        r.f = *b.f64;
    else if (b.f80)
        r.f = *b.f80;
    else if (b.b)
        r.i = *b.b ? 1 : 0;
    else if (b.s)
        r.s = *b.s;
    else if (b.v)
        r = fromQVariant(*b.v, v->type);
    else
        return globals[size_t(v->slot)];
    return r;
}

bool Interpreter::writePointer(const Variable* var, const Value& v)
{
    TPSExec::PointerBinding& b = pointers[size_t(var->slot)];
    if (b.i16)
        *b.i16 = qint16(v.i);
    else if (b.i32)
        *b.i32 = int(v.i);
    else if (b.i64)
        *b.i64 = v.i;
    else if (b.f32)
        *b.f32 = float(v.f);
    else if (b.f64)
        *b.f64 = double(v.f);
    else if (b.f80)
        *b.f80 = v.f;
    else if (b.b)
        *b.b = v.i != 0;
    else if (b.s)
        *b.s = v.s;
    else if (b.v)
        *b.v = toQVariant(v, var->type);
    else
        return false;
    return true;
}

void Interpreter::assign(const Expr* target, Value v)
{
    switch (target->kind) {
    case ExprKind::Variable: {
        const Variable* var = target->as<VariableExpr>()->variable;
        if (var->pointerBound) {
            if (!writePointer(var, copyValue(v, target->type)))
                globals[size_t(var->slot)] = copyValue(v, target->type);
            return;
        }
        slot(var) = copyValue(v, target->type);
        return;
    }
    case ExprKind::Property:
        writeProperty(target->as<PropertyExpr>(), v);
        return;
    case ExprKind::Index: {
        const auto* ix = target->as<IndexExpr>();
        if (isStringKind(ix->base->type->kind)) {
            std::shared_ptr<Box> keep;
            PointerArgs sync{*this};
            Value& base = placeOf(ix->base, keep, sync);
            const qint64 index = evalInt(ix->index);
            if (index < 1 || index > base.s.size())
                raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
            base.s[qsizetype(index - 1)] = target->type->kind == TypeKind::AnsiChar
                                               ? rtl::fromCp1254(QByteArray(1, char(v.i))).at(0)
                                               : QChar(char16_t(v.i));
            return;
        }
        break;
    }
    default:
        break;
    }
    std::shared_ptr<Box> keep;
    Value& place = lvalue(target, keep);
    place = copyValue(v, target->type);
}

// ------------------------------------------------------------------------------------------------- values

Value Interpreter::eval(const Expr* e)
{
    switch (e->kind) {
    case ExprKind::Constant:
        return constValue(e->as<ConstantExpr>()->value, e->type);
    case ExprKind::Variable: {
        const Variable* v = e->as<VariableExpr>()->variable;
        if (v->pointerBound)
            return readPointer(v);
        Value r = slot(v);
        r.ref = nullptr;
        return r;
    }
    case ExprKind::Field: {
        const auto* f = e->as<FieldExpr>();
        const Value rec = eval(f->record);
        if (!rec.p)
            return defaultValue(e->type);
        return static_cast<const RecordBox*>(rec.p.get())->fields[size_t(f->field)];
    }
    case ExprKind::Index: {
        const auto* ix = e->as<IndexExpr>();
        const TypeKind bk = ix->base->type->kind;
        const Value base = eval(ix->base);
        const qint64 index = evalInt(ix->index);
        if (isStringKind(bk)) {
            if (index < 1 || index > base.s.size())
                raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
            const QChar c = base.s.at(qsizetype(index - 1));
            if (e->type->kind == TypeKind::AnsiChar)
                return Value::ofInt(quint8(firstByte(rtl::toCp1254(QString(c)))));
            return Value::ofInt(c.unicode());
        }
        if (bk == TypeKind::Variant && !(base.vt & kVarArray))
            raise(QStringLiteral("EVariantError"), QStringLiteral("Variant is not an array"));
        const auto* box = static_cast<const ArrayBox*>(base.p.get());
        const qint64 at = box ? index - lowOf(ix, *box) : -1;
        if (!box || at < 0 || at >= qint64(box->items.size()))
            raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
        return box->items[size_t(at)];
    }
    case ExprKind::Property:
        return evalProperty(e->as<PropertyExpr>());
    case ExprKind::Call: {
        const auto* c = e->as<CallExpr>();
        return evalCall(c->routine, c->args);
    }
    case ExprKind::MethodCall:
        return evalMethodCall(e->as<MethodCallExpr>());
    case ExprKind::ConstructorCall:
        return evalConstructor(e->as<ConstructorCallExpr>());
    case ExprKind::Intrinsic:
        return evalIntrinsic(e->as<IntrinsicExpr>());
    case ExprKind::Unary: {
        const auto* u = e->as<UnaryExpr>();
        const TypeKind k = u->operand->type->kind;
        if (k == TypeKind::Variant) {
            Value v = eval(u->operand);
            if (v.vt == kVarNull)
                return v;
            if (u->op == UnaryOp::Not) {
                if (v.vt == kVarBoolean) {
                    v.i = !v.i;
                    return v;
                }
                Value r;
                r.vt = v.vt == kVarInt64 ? kVarInt64 : kVarInteger;
                r.i = ~variantToInt(v);
                return r;
            }
            Value zero;
            zero.vt = kVarInteger;
            return variantBinary(BinaryOp::Subtract, zero, v);
        }
        if (u->op == UnaryOp::Not)
            return Value::ofInt(k == TypeKind::Boolean ? !evalInt(u->operand) : wrapToKind(~evalInt(u->operand), k));
        if (isFloat(k))
            return Value::ofFloat(-evalFloat(u->operand));
        if (k == TypeKind::Int64)
            return Value::ofInt(qint64(0 - quint64(evalInt(u->operand))));
        if (k == TypeKind::Currency) {
            const qint64 x = eval(u->operand).i;
            return Value::ofInt(currencyChecked(currencyNegated(x)));
        }
        return Value::ofInt(wrapToKind(qint64(0 - quint64(evalInt(u->operand))), k));
    }
    case ExprKind::Binary:
        return evalBinary(e->as<BinaryExpr>());
    case ExprKind::Convert: {
        const Expr* o = e->as<ConvertExpr>()->operand;
        if (isOrdinal(e->type->kind) && isOrdinal(o->type->kind))
            return Value::ofInt(wrapToKind(evalInt(o), e->type->kind));
        return convert(eval(o), o->type, e->type);
    }
    case ExprKind::Cast: {
        const Expr* o = e->as<CastExpr>()->operand;
        const TypeKind tk = e->type->kind;
        if (tk == TypeKind::Class && o->type->kind == TypeKind::Class) {
            Value v = eval(o);
            auto obj = objectOf(v);
            if (obj && !obj->freed && (obj->host || (obj->cls && obj->cls->classInfo)) && !objectIsA(*obj, e->type))
                raise(QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"));
            return v;
        }
        if (isOrdinal(tk) && isOrdinal(o->type->kind))
            return Value::ofInt(wrapToKind(evalInt(o), tk));
        return convert(eval(o), o->type, e->type);
    }
    case ExprKind::Is: {
        const auto* is = e->as<IsExpr>();
        auto obj = objectOf(eval(is->object));
        return Value::ofInt(obj && !obj->freed && objectIsA(*obj, is->classType));
    }
    case ExprKind::As: {
        const auto* as = e->as<AsExpr>();
        Value v = eval(as->object);
        auto obj = objectOf(v);
        if (obj && !obj->freed && !objectIsA(*obj, as->classType))
            raise(QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"));
        return v;
    }
    case ExprKind::SetConstructor: {
        std::bitset<256> bits;
        for (const SetElement& el : e->as<SetConstructorExpr>()->elements) {
            const qint64 lo = evalInt(el.low);
            const qint64 hi = el.high ? evalInt(el.high) : lo;
            for (qint64 i = std::max<qint64>(lo, 0); i <= std::min<qint64>(hi, 255); ++i)
                bits.set(size_t(i));
        }
        return setValue(bits);
    }
    case ExprKind::ArrayConstructor: {
        auto box = std::make_shared<ArrayBox>();
        const bool ofConst = e->type->kind == TypeKind::ArrayOfConst;
        for (const Expr* el : e->as<ArrayConstructorExpr>()->elements)
            box->items.push_back(ofConst ? toVariant(eval(el), el->type) : copyValue(eval(el), el->type));
        Value v;
        v.p = std::move(box);
        return v;
    }
    case ExprKind::MethodValue: {
        auto box = std::make_shared<MethodBox>();
        box->routine = e->as<MethodValueExpr>()->routine;
        box->instance = alive;
        Value v;
        v.p = std::move(box);
        return v;
    }
    case ExprKind::ProcCall:
        return evalProcCall(e->as<ProcCallExpr>());
    }
    return {};
}

long double Interpreter::floatBinary(const BinaryExpr* b)
{
    const long double x = operandFloat(b->left);
    const long double y = operandFloat(b->right);
    return floatOperation(b, x, y);
}

void Interpreter::raiseFloatDivByZero(long double x)
{
    if (x == 0 || std::isnan(x))
        raise(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
    raise(QStringLiteral("EZeroDivide"), QStringLiteral("Floating point division by zero"));
}

void Interpreter::checkFloatResult(long double r, long double x, long double y)
{
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y))
        raise(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
    if (std::isnan(r) && !std::isnan(x) && !std::isnan(y))
        raise(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
}

Value Interpreter::evalBinary(const BinaryExpr* b)
{
    if (b->chain >= kLongChain)
        return evalChain(b);
    const TypeKind k = b->left->type->kind;
    if (b->op == BinaryOp::In || isOrdinal(k))
        return Value::ofInt(evalInt(b));
    if (isFloat(k)) {
        if (isComparison(b->op))
            return Value::ofInt(evalInt(b));
        return Value::ofFloat(floatBinary(b));
    }
    if (k == TypeKind::Currency) {
        const CurrencyOperand x = currencyOperandOf(b->left);
        return currencyBinary(b, x, currencyOperandOf(b->right));
    }
    const Value x = eval(b->left);
    const Value y = eval(b->right);
    return otherBinary(b, x, y);
}

CurrencyOperand Interpreter::currencyOperandOf(const Expr* e)
{
    if (e->kind == ExprKind::Convert) {
        const Expr* o = e->as<ConvertExpr>()->operand;
        if (isInteger(o->type->kind))
            return CurrencyOperand::ofInt(evalInt(o));
    }
    return CurrencyOperand::ofAmount(operandInt(e));
}

Value Interpreter::currencyBinary(const BinaryExpr* b, const CurrencyOperand& x, const CurrencyOperand& y)
{
    if (isComparison(b->op))
        return Value::ofInt(compareResult(b->op, currencyCompare(x, y)));
    return Value::ofInt(currencyOperation(b->op, x, y));
}

Value Interpreter::evalChain(const BinaryExpr* top)
{
    // down the left operands to the first that is no operation, then each operation from the innermost out
    std::vector<const BinaryExpr*> spine;
    spine.reserve(size_t(top->chain) + 1);
    const Expr* e = top;
    for (; e->kind == ExprKind::Binary; e = e->as<BinaryExpr>()->left)
        spine.push_back(e->as<BinaryExpr>());
    // the first operand of an operation with an amount keeps an integer as itself
    CurrencyOperand first;
    const bool amountFirst = spine.back()->left->type->kind == TypeKind::Currency;
    Value acc;
    if (amountFirst)
        first = currencyOperandOf(e);
    else
        acc = eval(e);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const BinaryExpr* b = *it;
        const TypeKind k = b->left->type->kind;
        if (k == TypeKind::Currency) {
            const CurrencyOperand x = it == spine.rbegin() && amountFirst ? first : CurrencyOperand::ofAmount(acc.i);
            acc = currencyBinary(b, x, currencyOperandOf(b->right));
        } else if (b->op == BinaryOp::In) {
            const Value set = eval(b->right);
            acc = Value::ofInt(acc.i >= 0 && acc.i < 256 && setBits(set).test(size_t(acc.i)));
        } else if (k == TypeKind::Boolean && (b->op == BinaryOp::And || b->op == BinaryOp::Or)) {
            const bool x = acc.i != 0;
            acc = Value::ofInt(b->op == BinaryOp::And ? x && evalInt(b->right) != 0 : x || evalInt(b->right) != 0);
        } else if (isOrdinal(k)) {
            acc = Value::ofInt(ordinalBinary(b, acc.i, operandInt(b->right)));
        } else if (isFloat(k)) {
            const long double y = operandFloat(b->right);
            acc = isComparison(b->op) ? Value::ofInt(floatCompareValues(b->op, acc.f, y))
                                      : Value::ofFloat(floatOperation(b, acc.f, y));
        } else if (isStringKind(k) && b->op == BinaryOp::Add) {
            // appended in place: the text grows once, not once per term
            const Value y = eval(b->right);
            acc.s += y.s;
        } else {
            const Value y = eval(b->right);
            acc = otherBinary(b, acc, y);
        }
    }
    return acc;
}

Value Interpreter::otherBinary(const BinaryExpr* b, const Value& x, const Value& y)
{
    const TypeKind k = b->left->type->kind;
    switch (k) {
    case TypeKind::Currency:
        return currencyBinary(b, CurrencyOperand::ofAmount(x.i), CurrencyOperand::ofAmount(y.i));
    case TypeKind::String:
    case TypeKind::AnsiString:
        if (b->op == BinaryOp::Add)
            return Value::ofString(x.s + y.s);
        return Value::ofInt(compareResult(b->op, x.s.compare(y.s)));
    case TypeKind::Set: {
        const auto& a = setBits(x);
        const auto& c = setBits(y);
        switch (b->op) {
        case BinaryOp::Add: return setValue(a | c);
        case BinaryOp::Subtract: return setValue(a & ~c);
        case BinaryOp::Multiply: return setValue(a & c);
        case BinaryOp::Equal: return Value::ofInt(a == c);
        case BinaryOp::NotEqual: return Value::ofInt(a != c);
        case BinaryOp::LessEqual: return Value::ofInt((a & ~c).none());
        case BinaryOp::GreaterEqual: return Value::ofInt((c & ~a).none());
        default: return Value::ofInt(0);
        }
    }
    case TypeKind::Variant: {
        Value r = variantBinary(b->op, x, y);
        if (b->type->kind == TypeKind::Boolean)
            return Value::ofInt(r.i);
        return r;
    }
    case TypeKind::Procedural: {
        auto* mx = static_cast<const MethodBox*>(x.p.get());
        auto* my = static_cast<const MethodBox*>(y.p.get());
        const bool same = (!mx && !my) || (mx && my && mx->routine == my->routine && !mx->host && !my->host);
        return Value::ofInt(b->op == BinaryOp::Equal ? same : !same);
    }
    default: {
        bool same = x.p == y.p;
        if (!same && k == TypeKind::Class) {
            // two values the host handed over separately for the same object are that object
            const auto* ox = dynamic_cast<const ObjectBox*>(x.p.get());
            const auto* oy = dynamic_cast<const ObjectBox*>(y.p.get());
            same = ox && oy && ox->host && ox->host == oy->host;
        }
        return Value::ofInt(b->op == BinaryOp::Equal ? same : !same);
    }
    }
}

// ------------------------------------------------------------------------------------------------- intrinsics

Value Interpreter::evalIntrinsic(const IntrinsicExpr* e)
{
    const auto& a = e->args;
    auto kindOf = [&](size_t i) { return a[i]->type->kind; };
    switch (e->which) {
    case Intrinsic::Length: {
        const Value v = eval(a[0]);
        if (isStringKind(kindOf(0)))
            return Value::ofInt(v.s.size());
        if (isCharKind(kindOf(0)))
            return Value::ofInt(1);
        return Value::ofInt(v.p ? qint64(static_cast<const ArrayBox*>(v.p.get())->items.size()) : 0);
    }
    case Intrinsic::SetLength: {
        std::shared_ptr<Box> keep;
        PointerArgs sync{*this};
        Value& target = placeOf(a[0], keep, sync);
        std::vector<qint64> lengths;
        for (size_t i = 1; i < a.size(); ++i)
            lengths.push_back(std::max<qint64>(0, evalInt(a[i])));
        if (isStringKind(kindOf(0))) {
            target.s.resize(qsizetype(lengths[0]), QChar(0));
            return {};
        }
        std::function<void(Value&, const Type*, size_t)> resize = [&](Value& v, const Type* t, size_t level) {
            auto box = std::make_shared<ArrayBox>();
            const auto* old = static_cast<const ArrayBox*>(v.p.get());
            const size_t n = size_t(lengths[level]);
            box->items.reserve(n);
            for (size_t i = 0; i < n; ++i)
                box->items.push_back(old && i < old->items.size() ? old->items[i] : defaultValue(t->element));
            if (level + 1 < lengths.size() && t->element->kind == TypeKind::DynArray)
                for (Value& item : box->items)
                    resize(item, t->element, level + 1);
            v.p = n ? std::move(box) : nullptr;
        };
        resize(target, a[0]->type, 0);
        return {};
    }
    case Intrinsic::High:
    case Intrinsic::Low: {
        const bool high = e->which == Intrinsic::High;
        const Type* t = e->typeArg ? e->typeArg : a[0]->type;
        if (t->kind == TypeKind::StaticArray || (!e->typeArg && isOrdinal(t->kind)) || e->typeArg)
            if (t->kind != TypeKind::DynArray && t->kind != TypeKind::OpenArray && !isStringKind(t->kind))
                return Value::ofInt(high ? t->high : t->low);
        const Value v = eval(a[0]);
        if (isStringKind(t->kind))
            return Value::ofInt(high ? v.s.size() : 1);
        const qint64 n = v.p ? qint64(static_cast<const ArrayBox*>(v.p.get())->items.size()) : 0;
        return Value::ofInt(high ? n - 1 : 0);
    }
    case Intrinsic::Copy: {
        // a dynamic array alone is copied whole (a string always comes with its start)
        const Value v = eval(a[0]);
        const qint64 index = a.size() > 1 ? evalInt(a[1]) : 0;
        const qint64 count = a.size() > 2 ? evalInt(a[2]) : std::numeric_limits<qint32>::max();
        if (isStringKind(kindOf(0)) || isCharKind(kindOf(0))) {
            const QString s = isCharKind(kindOf(0)) ? convert(v, a[0]->type, e->type).s : v.s;
            const qint64 start = std::max<qint64>(index, 1);
            if (start > s.size() || count <= 0)
                return Value::ofString(QString());
            return Value::ofString(s.mid(qsizetype(start - 1), qsizetype(std::min<qint64>(count, s.size()))));
        }
        auto box = std::make_shared<ArrayBox>();
        if (const auto* src = static_cast<const ArrayBox*>(v.p.get())) {
            const qint64 n = qint64(src->items.size());
            // the items from index to index + count - 1 that exist: a start before the first item takes the
            // count from there, not from the first item
            const qint64 start = std::clamp<qint64>(index, 0, n);
            qint64 stop = 0;
            if (__builtin_add_overflow(index, std::max<qint64>(count, 0), &stop) || stop > n)
                stop = n;
            const qint64 end = std::max(stop, start);
            for (qint64 i = start; i < end; ++i)
                box->items.push_back(copyValue(src->items[size_t(i)], a[0]->type->element));
        }
        Value r;
        if (!box->items.empty())
            r.p = std::move(box);
        return r;
    }
    case Intrinsic::Delete: {
        std::shared_ptr<Box> keep;
        PointerArgs sync{*this};
        Value& s = placeOf(a[0], keep, sync);
        const qint64 index = evalInt(a[1]);
        const qint64 count = evalInt(a[2]);
        if (index >= 1 && index <= s.s.size() && count > 0)
            s.s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.s.size() - index + 1)));
        return {};
    }
    case Intrinsic::Insert: {
        const Value src = eval(a[0]);
        const QString text = isCharKind(kindOf(0)) ? convert(src, a[0]->type, a[1]->type).s : src.s;
        std::shared_ptr<Box> keep;
        PointerArgs sync{*this};
        Value& s = placeOf(a[1], keep, sync);
        const qint64 index = std::clamp<qint64>(evalInt(a[2]), 1, s.s.size() + 1);
        s.s.insert(qsizetype(index - 1), text);
        return {};
    }
    case Intrinsic::Inc:
    case Intrinsic::Dec: {
        std::shared_ptr<Box> keep;
        const qint64 step = a.size() > 1 ? evalInt(a[1]) : 1;
        PointerArgs sync{*this};
        Value& v = placeOf(a[0], keep, sync);
        const quint64 r = e->which == Intrinsic::Inc ? quint64(v.i) + quint64(step) : quint64(v.i) - quint64(step);
        v.i = wrapToKind(qint64(r), kindOf(0));
        return {};
    }
    case Intrinsic::Ord:
        return Value::ofInt(evalInt(a[0]));
    case Intrinsic::Chr:
        return Value::ofInt(qint64(quint16(evalInt(a[0]))));
    case Intrinsic::Succ:
        return Value::ofInt(wrapToKind(evalInt(a[0]) + 1, kindOf(0)));
    case Intrinsic::Pred:
        return Value::ofInt(wrapToKind(evalInt(a[0]) - 1, kindOf(0)));
    case Intrinsic::Odd:
        return Value::ofInt(evalInt(a[0]) & 1);
    case Intrinsic::Abs:
    case Intrinsic::Sqr: {
        const bool sqr = e->which == Intrinsic::Sqr;
        const TypeKind rk = e->type->kind;
        if (rk == TypeKind::Variant) {
            const Value v = eval(a[0]);
            if (sqr)
                return variantBinary(BinaryOp::Multiply, v, v);
            Value zero;
            zero.vt = kVarInteger;
            return variantBinary(BinaryOp::Less, v, zero).i ? variantBinary(BinaryOp::Subtract, zero, v) : v;
        }
        if (isFloat(rk)) {
            const long double x = evalFloat(a[0]);
            const long double r = roundFloatTo(sqr ? x * x : std::fabs(x), rk);
            if (std::isinf(r) && std::isfinite(x))
                raise(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
            return Value::ofFloat(r);
        }
        if (rk == TypeKind::Currency) {
            const qint64 x = eval(a[0]).i;
            if (sqr)
                return Value::ofInt(currencyChecked(currencyProduct(x, x)));
            return Value::ofInt(x < 0 ? currencyChecked(currencyNegated(x)) : x);
        }
        const qint64 x = evalInt(a[0]);
        const quint64 r = sqr ? quint64(x) * quint64(x) : (x < 0 ? 0 - quint64(x) : quint64(x));
        return Value::ofInt(wrapToKind(qint64(r), rk));
    }
    case Intrinsic::Include:
    case Intrinsic::Exclude: {
        const qint64 el = evalInt(a[1]);
        std::shared_ptr<Box> keep;
        Value& set = lvalue(a[0], keep);
        std::bitset<256> bits = setBits(set);
        if (el >= 0 && el < 256)
            bits.set(size_t(el), e->which == Intrinsic::Include);
        set.p = setValue(bits).p;
        return {};
    }
    case Intrinsic::Assigned:
        return Value::ofInt(eval(a[0]).p != nullptr);
    case Intrinsic::FreeAndNil: {
        std::shared_ptr<Box> keep;
        PointerArgs sync{*this};
        Value& v = placeOf(a[0], keep, sync);
        auto obj = objectOf(v);
        v.p.reset();
        if (obj && !obj->freed) {
            obj->freed = true;
            if (!obj->hostOwned && obj->host)
                delete obj->host.data();
        }
        return {};
    }
    case Intrinsic::Str: {
        // with the decimal separator "." whatever the program's settings, as Val reads it back
        const Value v = eval(a[0]);
        const TypeKind k = kindOf(0);
        const TFormatSettings point = TFormatSettings::Invariant();
        const QString text = isFloat(k) ? rtl::ExtendedToStrF(v.f, ffGeneral, 15, 0, point)
                           : k == TypeKind::Currency ? rtl::CurrToStr(v.i, point)
                                                     : IntToStr(v.i);
        assign(a[1], Value::ofString(text));
        return {};
    }
    case Intrinsic::Val: {
        const QString s = eval(a[0]).s;
        const Type* t = a[1]->type;
        const TypeKind k = t->kind;
        const ValReading r = isFloat(k)                 ? valFloat(s)
                             : k == TypeKind::Currency ? valCurrency(s)
                                                       : valInteger(s, k, t->low, t->high);
        Value out;
        if (r.outcome == ValReading::Outcome::OutOfRange)
            raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"));
        if (r.outcome == ValReading::Outcome::Read && isFloat(k)) {
            out.f = roundFloatTo(r.f, k);
            if (std::isinf(out.f))
                raise(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
        } else if (r.outcome == ValReading::Outcome::Read) {
            out.i = r.i;
        }
        assign(a[1], out);
        assign(a[2], Value::ofInt(r.outcome == ValReading::Outcome::Read ? 0 : r.code));
        return {};
    }
    }
    return {};
}

// ------------------------------------------------------------------------------------------------- calls

void PointerArgs::writeBack()
{
    for (const Variable* v : vars)
        ip.writePointer(v, ip.globals[size_t(v->slot)]);
}

void Interpreter::fillArgs(const Signature& sig, const std::vector<Expr*>& args, PointerArgs& sync, Value* out)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& p = sig.params[i];
        const TypeKind k = p.type->kind;
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            std::shared_ptr<Box> keep;
            Value& place = argumentPlace(args[i], keep, sync);
            out[i].ref = &place;
            out[i].p = std::move(keep);
        } else if (isOrdinal(k)) {
            out[i].i = operandInt(args[i]);
        } else if (isFloat(k)) {
            out[i].f = operandFloat(args[i]);
        } else if (p.mode == ParamMode::Const) {
            out[i] = eval(args[i]);
        } else if (k == TypeKind::OpenArray && args[i]->kind != ExprKind::ArrayConstructor) {
            // a value open array is the routine's own copy, indexed from 0
            Value given = eval(args[i]);
            auto box = std::make_shared<ArrayBox>();
            if (const auto* src = static_cast<const ArrayBox*>(given.p.get())) {
                box->items.reserve(src->items.size());
                for (const Value& item : src->items)
                    box->items.push_back(copyValue(item, p.type->element));
            }
            out[i] = Value();
            out[i].p = std::move(box);
        } else {
            out[i] = copyValue(eval(args[i]), p.type);
        }
    }
}

std::vector<Value> Interpreter::evalArgs(const Signature& sig, const std::vector<Expr*>& args, PointerArgs& sync,
                                         size_t room)
{
    std::vector<Value> values;
    values.reserve(std::max(room, args.size()));
    values.resize(args.size());
    fillArgs(sig, args, sync, values.data());
    return values;
}

Value Interpreter::evalCall(const Routine* r, const std::vector<Expr*>& args)
{
    if (r->origin == RoutineOrigin::Script)
        return callScript(r, args, [](Value* result) { return result ? std::move(*result) : Value(); });
    PointerArgs sync{*this};
    std::vector<Value> values = evalArgs(r->signature, args, sync);
    const SourcePos* here = pos;
    if (const TPSExec::THostRoutine& fn = FHost[size_t(r->index)])
        return callHost(QString(), r->name, fn, nullptr, r->signature, values, r->signature.result);
    if (LibraryFn fn = FLibrary[size_t(r->index)]) {
        Value result;
        try {
            fn(*this, values.data(), result);
        } catch (const ScriptRaise&) {
            throw;
        } catch (const Exception& ex) {
            pos = here;
            raiseCpp(ex);
        }
        return result;
    }
    return engineError(QString(), r->name, QStringLiteral("Routine '%1' is not bound").arg(r->name), "Exception",
                       r->signature.result);
}

Value Interpreter::engineError(const QString& className, const QString& member, const QString& text,
                               const char* raiseClass, const Type* resultType)
{
    if (host->OnExceptionQo) {
        host->OnExceptionQo(className.isEmpty() || member.isEmpty()
                                ? text
                                : QStringLiteral("%1.%2: %3").arg(className, member, text));
        return resultType ? defaultValue(resultType) : Value();
    }
    raise(QString::fromLatin1(raiseClass), text);
}

Value Interpreter::callHost(const QString& className, const QString& member, const TPSExec::THostRoutine& fn,
                            QObject* self, const Signature& sig, std::vector<Value>& args, const Type* resultType)
{
    TPSHostCall call;
    call.FArgs = std::move(args);
    for (const Param& p : sig.params)
        call.FTypes.push_back(p.type);
    call.FResultType = resultType;
    call.FSelf = self;
    call.FExec = host;
    call.FMember = member;
    if (resultType)
        call.FResult = defaultValue(resultType);
    // the floats the host reads without a conversion count among the numbers it was given
    HostAmounts amounts;
    for (size_t i = 0; i < sig.params.size() && i < call.FArgs.size(); ++i)
        if (isFloat(sig.params[i].type->kind))
            amounts.noteFloat(double(call.Arg(int(i)).f));
    const HostAmountsScope scope(*this, &amounts);
    const SourcePos* here = pos;
    const Routine* routineHere = current;
    Value* frameHere = frame;
    auto restore = [&] {
        pos = here;
        current = routineHere;
        frame = frameHere;
    };
    // an exception without a message failed as much as one with a message
    bool failed = false;
    QString failure;
    bool aborted = false;
    try {
        fn(call);
    } catch (const binding::ArgumentMismatch& ex) {
        restore();
        host->FExceptionPrefix = true;
        return engineError(className, member, ex.text, "EInvalidCast", resultType);
    } catch (const EAbort& ex) {
        aborted = true;
        failure = ex.Message();
    } catch (const Exception& ex) {
        failed = true;
        failure = ex.Message();
    } catch (const std::bad_alloc&) {
        // the script's EOutOfMemory, at the calling statement, whatever the prefix switch says
        restore();
        host->FExceptionPrefix = true;
        raiseOutOfMemory();
    } catch (const std::exception& ex) {
        failed = true;
        failure = QString::fromUtf8(ex.what());
    } catch (const ScriptRaise&) {
        restore();
        host->FExceptionPrefix = true;
        throw;
    }
    restore();
    const bool prefix = host->FExceptionPrefix;
    host->FExceptionPrefix = true;
    if (aborted)
        raise(QStringLiteral("EAbort"), failure);
    if (failed) {
        if (prefix)
            raise(QStringLiteral("Exception"), QStringLiteral("Script Hatası :") + QStringLiteral("\r\n") + failure);
        return resultType ? defaultValue(resultType) : Value();
    }
    if (resultType && isFloat(resultType->kind))
        call.FResult.f = roundFloatTo(call.FResult.f, resultType->kind);
    else if (resultType && isOrdinal(resultType->kind))
        call.FResult.i = wrapToKind(call.FResult.i, resultType->kind);
    if (resultType && resultType->kind == TypeKind::Class)
        if (auto obj = std::static_pointer_cast<ObjectBox>(call.FResult.p); obj && !obj->cls)
            obj->cls = resultType;
    return std::move(call.FResult);
}

std::shared_ptr<ObjectBox> Interpreter::objectOf(const Value& v) const
{
    return std::static_pointer_cast<ObjectBox>(v.p);
}

bool Interpreter::objectIsA(const ObjectBox& obj, const Type* cls) const
{
    const ClassInfo* target = cls ? cls->classInfo : nullptr;
    if (!target || obj.freed)
        return false;
    if (target->acceptsAnyObject)
        return true;
    if (obj.cls && obj.cls->classInfo && obj.cls->classInfo->inheritsFrom(cls))
        return true;
    const QObject* hostObject = obj.host.data();
    if (!hostObject)
        return false;
    // a host object is what its C++ class is
    const QMetaObject* meta = hostObject->metaObject();
    if (target->meta)
        return meta->inherits(target->meta);
    const Type* dynamic = hostClassOf(meta);
    return dynamic && dynamic->classInfo->inheritsFrom(cls);
}

const Type* Interpreter::hostClassOf(const QMetaObject* meta) const
{
    auto it = FHostClasses.constFind(meta);
    if (it != FHostClasses.constEnd())
        return it.value();
    // the deepest class whose C++ class the object's class inherits
    const Type* best = nullptr;
    int bestDepth = -1;
    for (const Type* c : program->classes) {
        if (!c->classInfo || !c->classInfo->meta || !meta->inherits(c->classInfo->meta))
            continue;
        int depth = 0;
        for (const ClassInfo* p = c->classInfo; p->parent; p = p->parent->classInfo)
            ++depth;
        if (depth > bestDepth) {
            best = c;
            bestDepth = depth;
        }
    }
    FHostClasses.insert(meta, best);
    return best;
}

bool Interpreter::acceptsNilSelf(const Type* cls)
{
    for (const Type* c = cls; c && c->classInfo; c = c->classInfo->parent)
        if (c->classInfo->acceptsNilSelf)
            return true;
    return false;
}

QString Interpreter::deadObjectText(const ObjectBox* obj)
{
    return obj ? QStringLiteral("Access violation: object freed") : QStringLiteral("Access violation: nil object");
}

const Type* Interpreter::bindingClass(const ObjectBox& obj, const Type* cls)
{
    if (!cls || (obj.cls && obj.cls->classInfo && obj.cls->classInfo->inheritsFrom(cls)))
        return obj.cls ? obj.cls : cls;
    return cls;
}

Interpreter::BindingPtr Interpreter::hostBinding(const void* member, const Type* cls, BindingKind kind,
                                                 const QString& name) const
{
    if (FBindingsGeneration != host->FBindingGeneration) {
        FBindings.clear();
        FBindingsGeneration = host->FBindingGeneration;
    }
    const BindingKey key{member, cls, kind};
    if (auto it = FBindings.find(key); it != FBindings.end())
        return it->second;
    TPSExec::THostRoutine found;
    const QString upper = QLatin1Char('.') + name.toUpper();
    for (const Type* c = cls; c && !found; c = c->classInfo ? c->classInfo->parent : nullptr) {
        const QString k = c->name.toUpper() + upper;
        if (kind == BindingKind::Method) {
            if (auto it = host->FMethods.constFind(k); it != host->FMethods.constEnd())
                found = it.value();
        } else if (auto it = host->FProperties.constFind(k); it != host->FProperties.constEnd()) {
            found = kind == BindingKind::Read ? it->first : it->second;
        }
    }
    BindingPtr made = found ? std::make_shared<const TPSExec::THostRoutine>(std::move(found)) : nullptr;
    FBindings.emplace(key, made);
    return made;
}

Value Interpreter::evalMethodCall(const MethodCallExpr* e)
{
    const Value self = eval(e->object);
    auto obj = objectOf(self);
    const Type* staticClass = e->object->type;
    const QString className = obj && obj->cls ? obj->name() : staticClass->name;
    const QString& member = e->method->name;
    const Type* resultType = e->method->signature.result;
    const bool library = e->method->owner && e->method->owner->classInfo && e->method->owner->classInfo->library;

    if (library && member.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0) {
        if (obj && !obj->freed) {
            obj->freed = true;
            if (!obj->hostOwned && obj->host)
                delete obj->host.data();
        }
        return {};
    }
    const bool libraryObject = obj && obj->cls && obj->cls->classInfo && obj->cls->classInfo->library;
    if (!obj && acceptsNilSelf(e->method->owner)) {
        if (const BindingPtr fn = hostBinding(e->method, e->method->owner, BindingKind::Method, member)) {
            PointerArgs sync{*this};
            std::vector<Value> args = evalArgs(e->method->signature, e->args, sync);
            return callHost(className, member, *fn, nullptr, e->method->signature, args, resultType);
        }
    }
    const bool dead = !obj || obj->freed || (!libraryObject && obj->host.isNull());
    if (dead)
        return engineError(className, member, deadObjectText(obj.get()), "EAccessViolation", resultType);
    // a view on any object (a class every object casts to) runs its own methods on it
    const bool view = e->method->owner && e->method->owner->classInfo && e->method->owner->classInfo->acceptsAnyObject;
    const BindingPtr fn =
        hostBinding(e->method, view ? e->method->owner : bindingClass(*obj, staticClass), BindingKind::Method, member);
    if (fn) {
        PointerArgs sync{*this};
        std::vector<Value> args = evalArgs(e->method->signature, e->args, sync);
        return callHost(className, member, *fn, obj->host.data(), e->method->signature, args, resultType);
    }
    if (library) {
        if (member.compare(QLatin1String("ClassName"), Qt::CaseInsensitive) == 0)
            return Value::ofString(obj->name());
        if (member.compare(QLatin1String("ClassNameIs"), Qt::CaseInsensitive) == 0)
            return Value::ofInt(obj->name().compare(eval(e->args[0]).s, Qt::CaseInsensitive) == 0);
        return {};
    }
    return engineError(className, member, QStringLiteral("Method is not bound"), "Exception", resultType);
}

Value Interpreter::evalConstructor(const ConstructorCallExpr* e)
{
    const Type* cls = e->classType;
    const QString& member = e->method->name;
    if (const BindingPtr fn = hostBinding(e->method, cls, BindingKind::Method, member)) {
        PointerArgs sync{*this};
        std::vector<Value> args = evalArgs(e->method->signature, e->args, sync);
        Value made = callHost(cls->name, member, *fn, nullptr, e->method->signature, args, cls);
        if (auto obj = objectOf(made)) {
            obj->cls = cls;
            obj->hostOwned = false;
        }
        return made;
    }
    if (!cls->classInfo || !cls->classInfo->library) {
        // a host class without a bound constructor
        return engineError(cls->name, member, QStringLiteral("Constructor is not bound"), "Exception", cls);
    }
    auto obj = std::make_shared<ObjectBox>();
    obj->cls = cls;
    if (member.compare(QLatin1String("CreateFmt"), Qt::CaseInsensitive) == 0) {
        const QString fmt = eval(e->args[0]).s;
        const Value list = eval(e->args[1]);
        QVariantList values;
        try {
            if (const auto* box = static_cast<const ArrayBox*>(list.p.get()))
                for (const Value& item : box->items)
                    values.push_back(formatArgument(item));
            obj->message = Format(fmt, values);
        } catch (const Exception& ex) {
            raiseCpp(ex);
        }
    } else if (!e->args.empty()) {
        obj->message = eval(e->args[0]).s;
    }
    Value v;
    v.p = std::move(obj);
    return v;
}

Value Interpreter::evalProperty(const PropertyExpr* e)
{
    const Value self = eval(e->object);
    auto obj = objectOf(self);
    const QString className = obj ? obj->name() : e->object->type->name;
    const Property* prop = e->property;
    if (!obj && acceptsNilSelf(prop->owner))
        if (const BindingPtr fn = hostBinding(prop, prop->owner, BindingKind::Read, prop->name)) {
            Signature sig;
            sig.params = prop->indexParams;
            std::vector<Value> args;
            for (const Expr* a : e->indexArgs)
                args.push_back(eval(a));
            return callHost(className, prop->name, *fn, nullptr, sig, args, e->type);
        }
    if (!obj || obj->freed)
        return engineError(className, prop->name, deadObjectText(obj.get()), "EAccessViolation", e->type);
    if (prop->owner && prop->owner->classInfo && prop->owner->classInfo->library &&
        prop->name.compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0)
        return Value::ofString(obj->message);
    if (obj->host.isNull())
        return engineError(className, prop->name, deadObjectText(obj.get()), "EAccessViolation", e->type);
    if (const BindingPtr fn = hostBinding(prop, bindingClass(*obj, e->object->type), BindingKind::Read, prop->name)) {
        Signature sig;
        sig.params = prop->indexParams;
        std::vector<Value> args;
        for (const Expr* a : e->indexArgs)
            args.push_back(eval(a));
        return callHost(className, prop->name, *fn, obj->host.data(), sig, args, e->type);
    }
    const QVariant q = obj->host->property(prop->name.toLatin1().constData());
    if (!q.isValid())
        return engineError(className, prop->name, QStringLiteral("Property is not bound"), "Exception", e->type);
    return fromQVariant(q, e->type);
}

void Interpreter::writeProperty(const PropertyExpr* e, const Value& v)
{
    const Value self = eval(e->object);
    auto obj = objectOf(self);
    const QString className = obj ? obj->name() : e->object->type->name;
    const Property* prop = e->property;
    const bool nilSelf = !obj && acceptsNilSelf(prop->owner);
    if (!nilSelf) {
        if (!obj || obj->freed) {
            engineError(className, prop->name, deadObjectText(obj.get()), "EAccessViolation", nullptr);
            return;
        }
        if (prop->owner && prop->owner->classInfo && prop->owner->classInfo->library) {
            obj->message = v.s;
            return;
        }
        if (obj->host.isNull()) {
            engineError(className, prop->name, deadObjectText(obj.get()), "EAccessViolation", nullptr);
            return;
        }
    }
    if (const BindingPtr fn = hostBinding(prop, obj ? bindingClass(*obj, e->object->type) : prop->owner,
                                          BindingKind::Write, prop->name)) {
        Signature sig;
        sig.params = prop->indexParams;
        Param value;
        value.type = e->type;
        sig.params.push_back(value);
        std::vector<Value> args;
        for (const Expr* a : e->indexArgs)
            args.push_back(eval(a));
        args.push_back(v);
        callHost(className, prop->name, *fn, nilSelf ? nullptr : obj->host.data(), sig, args, nullptr);
        return;
    }
    if (nilSelf) {
        engineError(className, prop->name, deadObjectText(nullptr), "EAccessViolation", nullptr);
        return;
    }
    if (!obj->host->setProperty(prop->name.toLatin1().constData(), toQVariant(v, e->type)))
        engineError(className, prop->name, QStringLiteral("Property is not bound"), "Exception", nullptr);
}

Value Interpreter::evalProcCall(const ProcCallExpr* e)
{
    const Value callee = eval(e->callee);
    const Signature& sig = *e->callee->type->signature;
    auto method = std::static_pointer_cast<MethodBox>(callee.p);
    if (!method)
        raise(QStringLiteral("EAccessViolation"), QStringLiteral("Access violation: the procedural value is nil"));
    PointerArgs sync{*this};
    std::vector<Value> args = evalArgs(sig, e->args, sync);
    if (method->host) {
        QVariantList list;
        for (size_t i = 0; i < args.size(); ++i)
            list.push_back(toQVariant(args[i].ref ? *args[i].ref : args[i], sig.params[i].type));
        QVariant r;
        try {
            r = method->host(list);
        } catch (const Exception& ex) {
            raiseCpp(ex);
        }
        return sig.result ? fromQVariant(r, sig.result) : Value();
    }
    const auto instance = method->instance.lock();
    if (!instance || instance != alive || !method->routine)
        return sig.result ? defaultValue(sig.result) : Value();
    return callRoutine(method->routine, args);
}

} // namespace pascal
