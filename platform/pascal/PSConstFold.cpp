// Constant expressions: operations whose operands are all constants become one constant, computed as the
// interpreter would compute them at run time (32-bit integer arithmetic wraps).

#include "PSCompilerCore.h"
#include "PSCurrency.h"

#include <cmath>
#include <limits>

namespace pascal {

namespace {

// The value wrapped to the integer kind (Integer and Cardinal wrap at 32 bits).
qint64 wrapTo(TypeKind kind, quint64 raw)
{
    switch (kind) {
    case TypeKind::Integer:
        return qint32(quint32(raw));
    case TypeKind::Cardinal:
        return qint64(quint32(raw));
    default:
        return qint64(raw);
    }
}

long double asFloat(const ConstValue& v)
{
    return v.kind == ConstValue::Kind::Float ? v.f : static_cast<long double>(v.i);
}

int compareValues(const ConstValue& a, const ConstValue& b, TypeKind domain)
{
    if (isStringKind(domain))
        return a.s.compare(b.s);
    if (isFloat(domain) || domain == TypeKind::Currency) {
        const long double x = asFloat(a), y = asFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (domain == TypeKind::Cardinal || domain == TypeKind::Int64 || isOrdinal(domain))
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    return 0;
}

} // namespace

bool Compiler::checkConstRange(const ConstValue& v, const Type* to, const SourcePos& pos)
{
    if (v.kind != ConstValue::Kind::Int || !isOrdinal(to->kind))
        return true;
    if (to->kind == TypeKind::Int64 && !to->host)
        return true;
    if (v.i < to->low || v.i > to->high) {
        error(pos, QString::fromLatin1(msg::OutOfRange));
        return false;
    }
    return true;
}

Expr* Compiler::fold(Expr* e)
{
    if (!e)
        return e;
    switch (e->kind) {
    case ExprKind::Unary: {
        auto* u = e->as<UnaryExpr>();
        if (!isConst(u->operand))
            return e;
        ConstValue v = u->operand->as<ConstantExpr>()->value;
        const TypeKind k = e->type->kind;
        if (u->op == UnaryOp::Negate) {
            if (v.kind == ConstValue::Kind::Float)
                v.f = -v.f;
            else if (v.kind == ConstValue::Kind::Int)
                v.i = wrapTo(k, 0 - quint64(v.i));
            else
                return e;
        } else {
            if (v.kind != ConstValue::Kind::Int)
                return e;
            v.i = k == TypeKind::Boolean ? !v.i : wrapTo(k, ~quint64(v.i));
        }
        return constExpr(v, e->type, e->pos);
    }
    case ExprKind::Binary: {
        auto* b = e->as<BinaryExpr>();
        if (!isConst(b->left) || !isConst(b->right))
            return e;
        const ConstValue& x = b->left->as<ConstantExpr>()->value;
        const ConstValue& y = b->right->as<ConstantExpr>()->value;
        const TypeKind domain = b->left->type->base()->kind;
        ConstValue r;
        switch (b->op) {
        case BinaryOp::Equal:
        case BinaryOp::NotEqual:
        case BinaryOp::Less:
        case BinaryOp::Greater:
        case BinaryOp::LessEqual:
        case BinaryOp::GreaterEqual: {
            if (domain == TypeKind::Set) {
                bool value = false;
                if (b->op == BinaryOp::Equal || b->op == BinaryOp::NotEqual)
                    value = (x.set == y.set) == (b->op == BinaryOp::Equal);
                else if (b->op == BinaryOp::LessEqual)
                    value = (x.set & ~y.set).none();
                else if (b->op == BinaryOp::GreaterEqual)
                    value = (y.set & ~x.set).none();
                else
                    return e;
                return constExpr(ConstValue::ofInt(value), t.Boolean, e->pos);
            }
            if (x.kind == ConstValue::Kind::Nil || y.kind == ConstValue::Kind::Nil) {
                if (x.kind != y.kind)
                    return e;
                return constExpr(ConstValue::ofInt(b->op == BinaryOp::Equal), t.Boolean, e->pos);
            }
            if (x.kind == ConstValue::Kind::None || x.kind == ConstValue::Kind::Aggregate)
                return e;
            const int c = compareValues(x, y, domain);
            bool value = false;
            switch (b->op) {
            case BinaryOp::Equal: value = c == 0; break;
            case BinaryOp::NotEqual: value = c != 0; break;
            case BinaryOp::Less: value = c < 0; break;
            case BinaryOp::Greater: value = c > 0; break;
            case BinaryOp::LessEqual: value = c <= 0; break;
            default: value = c >= 0; break;
            }
            return constExpr(ConstValue::ofInt(value), t.Boolean, e->pos);
        }
        case BinaryOp::In:
            if (x.kind != ConstValue::Kind::Int || y.kind != ConstValue::Kind::Set)
                return e;
            return constExpr(ConstValue::ofInt(x.i >= 0 && x.i < 256 && y.set.test(size_t(x.i))), t.Boolean, e->pos);
        default:
            break;
        }
        if (domain == TypeKind::Set) {
            std::bitset<256> s;
            if (b->op == BinaryOp::Add)
                s = x.set | y.set;
            else if (b->op == BinaryOp::Subtract)
                s = x.set & ~y.set;
            else if (b->op == BinaryOp::Multiply)
                s = x.set & y.set;
            else
                return e;
            return constExpr(ConstValue::ofSet(s), e->type, e->pos);
        }
        if (isStringKind(domain)) {
            if (b->op != BinaryOp::Add)
                return e;
            // the left operand's node is dropped with the operation: its text is taken and appended to, so that
            // a chain of n literals folds in time and memory linear in its length
            ConstValue joined = std::move(b->left->as<ConstantExpr>()->value);
            joined.s += y.s;
            return constExpr(std::move(joined), e->type, e->pos);
        }
        if (domain == TypeKind::Boolean) {
            bool value = false;
            if (b->op == BinaryOp::And)
                value = x.i && y.i;
            else if (b->op == BinaryOp::Or)
                value = x.i || y.i;
            else if (b->op == BinaryOp::Xor)
                value = bool(x.i) != bool(y.i);
            else
                return e;
            return constExpr(ConstValue::ofInt(value), t.Boolean, e->pos);
        }
        if (isInteger(domain)) {
            const TypeKind rk = e->type->base()->kind;
            if (!isInteger(rk)) {
                if (b->op != BinaryOp::Divide)
                    return e;
            }
            const quint64 ux = quint64(x.i), uy = quint64(y.i);
            switch (b->op) {
            case BinaryOp::Add: r = ConstValue::ofInt(wrapTo(domain, ux + uy)); break;
            case BinaryOp::Subtract: r = ConstValue::ofInt(wrapTo(domain, ux - uy)); break;
            case BinaryOp::Multiply: r = ConstValue::ofInt(wrapTo(domain, ux * uy)); break;
            case BinaryOp::IntDiv:
            case BinaryOp::Mod:
                if (y.i == 0) {
                    error(b->right->pos, QString::fromLatin1(msg::DivisionByZero));
                    return errorExpr(e->pos);
                }
                if (x.i == std::numeric_limits<qint64>::min() && y.i == -1)
                    r = ConstValue::ofInt(b->op == BinaryOp::IntDiv ? x.i : 0);
                else
                    r = ConstValue::ofInt(wrapTo(domain, quint64(b->op == BinaryOp::IntDiv ? x.i / y.i : x.i % y.i)));
                break;
            case BinaryOp::And: r = ConstValue::ofInt(wrapTo(domain, ux & uy)); break;
            case BinaryOp::Or: r = ConstValue::ofInt(wrapTo(domain, ux | uy)); break;
            case BinaryOp::Xor: r = ConstValue::ofInt(wrapTo(domain, ux ^ uy)); break;
            case BinaryOp::Shl:
            case BinaryOp::Shr: {
                const bool wide = domain == TypeKind::Int64;
                const int count = int(uy & (wide ? 63 : 31));
                const quint64 base = wide ? ux : quint64(quint32(ux));
                r = ConstValue::ofInt(wrapTo(domain, b->op == BinaryOp::Shl ? base << count : base >> count));
                break;
            }
            default:
                return e;
            }
            return constExpr(r, e->type, e->pos);
        }
        if (isFloat(domain) || domain == TypeKind::Currency) {
            const long double fx = asFloat(x), fy = asFloat(y);
            long double value = 0;
            switch (b->op) {
            case BinaryOp::Add: value = fx + fy; break;
            case BinaryOp::Subtract: value = fx - fy; break;
            case BinaryOp::Multiply: value = fx * fy; break;
            case BinaryOp::Divide:
                if (fy == 0) {
                    error(b->right->pos, QString::fromLatin1(msg::DivisionByZero));
                    return errorExpr(e->pos);
                }
                value = fx / fy;
                break;
            default:
                return e;
            }
            if (domain == TypeKind::Currency && !currencyFromFloat(value)) {
                error(e->pos, QString::fromLatin1(msg::OutOfRange));
                return errorExpr(e->pos);
            }
            return constExpr(ConstValue::ofFloat(value), e->type, e->pos);
        }
        return e;
    }
    case ExprKind::SetConstructor: {
        auto* s = e->as<SetConstructorExpr>();
        std::bitset<256> bits;
        for (const SetElement& el : s->elements) {
            if (!isConst(el.low) || (el.high && !isConst(el.high)))
                return e;
            const qint64 lo = el.low->as<ConstantExpr>()->value.i;
            const qint64 hi = el.high ? el.high->as<ConstantExpr>()->value.i : lo;
            for (qint64 v = std::max<qint64>(lo, 0); v <= hi && v < 256; ++v)
                bits.set(size_t(v));
        }
        if (s->elements.empty() && s->type->kind != TypeKind::Set)
            return e;
        return constExpr(ConstValue::ofSet(bits), e->type, e->pos);
    }
    default:
        return e;
    }
}

ConstValue Compiler::parseConstValue(const Type** type, const SourcePos& pos)
{
    Expr* e = fold(parseExpression());
    if (e->kind != ExprKind::Constant) {
        error(pos, QString::fromLatin1(msg::ConstantExpected));
        if (type)
            *type = t.Error;
        return {};
    }
    if (type)
        *type = e->type;
    return e->as<ConstantExpr>()->value;
}

} // namespace pascal
