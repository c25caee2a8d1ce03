// The interpreter's shortcuts (FastPath), chosen once per node when a compile hands its program over.
//
// A shortcut only names the case the general path would take for that node anyway; a node that fits none
// keeps FastPath::Generic. So the choice depends on nothing but the tree, and a program may be run by any
// number of interpreters.

#include "PSSyntax.h"

#include <limits>

namespace pascal {

namespace {

// A variable the routine's own frame holds as a plain value: ordinal, float and Currency locals, results and
// by-value parameters are never references (var parameters and with-temporaries are).
bool isPlainLocal(const Variable* v)
{
    const TypeKind k = v->type->kind;
    if (!isOrdinal(k) && !isFloat(k) && k != TypeKind::Currency)
        return false;
    switch (v->storage) {
    case VarStorage::Local:
    case VarStorage::Result: return true;
    case VarStorage::Param: return v->mode == ParamMode::Value || v->mode == ParamMode::Const;
    default: return false;
    }
}

FastPath variablePath(const VariableExpr* e)
{
    const Variable* v = e->variable;
    if (v->pointerBound || v->slot < 0)
        return FastPath::Generic;
    if (v->storage == VarStorage::Global)
        return FastPath::GlobalVar;
    return isPlainLocal(v) ? FastPath::LocalVar : FastPath::Generic;
}

FastPath binaryPath(const BinaryExpr* b)
{
    const TypeKind k = b->left->type->kind;
    switch (b->op) {
    case BinaryOp::Equal: return isOrdinal(k) ? FastPath::Equal : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::NotEqual: return isOrdinal(k) ? FastPath::NotEqual : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::Less: return isOrdinal(k) ? FastPath::Less : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::Greater: return isOrdinal(k) ? FastPath::Greater : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::LessEqual: return isOrdinal(k) ? FastPath::LessEqual : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::GreaterEqual:
        return isOrdinal(k) ? FastPath::GreaterEqual : isFloat(k) ? FastPath::FloatCompare : FastPath::Generic;
    case BinaryOp::And: return k == TypeKind::Boolean ? FastPath::AndBool : FastPath::Generic;
    case BinaryOp::Or: return k == TypeKind::Boolean ? FastPath::OrBool : FastPath::Generic;
    default: break;
    }
    if (isFloat(k))
        return b->op == BinaryOp::Add || b->op == BinaryOp::Subtract || b->op == BinaryOp::Multiply ||
                       b->op == BinaryOp::Divide
                   ? FastPath::FloatArith
                   : FastPath::Generic;
    if (k != TypeKind::Integer && k != TypeKind::Int64)
        return FastPath::Generic;
    const bool wide = k == TypeKind::Int64;
    switch (b->op) {
    case BinaryOp::Add: return wide ? FastPath::AddI64 : FastPath::AddI32;
    case BinaryOp::Subtract: return wide ? FastPath::SubtractI64 : FastPath::SubtractI32;
    case BinaryOp::Multiply: return wide ? FastPath::MultiplyI64 : FastPath::MultiplyI32;
    case BinaryOp::IntDiv: return wide ? FastPath::DivI64 : FastPath::DivI32;
    case BinaryOp::Mod: return wide ? FastPath::ModI64 : FastPath::ModI32;
    default: return FastPath::Generic;
    }
}

FastPath callPath(const CallExpr* c)
{
    const Routine* r = c->routine;
    if (r->origin != RoutineOrigin::Script || !r->result)
        return FastPath::Generic;
    if (c->args.size() > r->frame.size() || c->args.size() != r->signature.params.size())
        return FastPath::CallScript;
    for (const Param& p : r->signature.params)
        if ((p.mode != ParamMode::Value && p.mode != ParamMode::Const) || (!isOrdinal(p.type->kind) && !isFloat(p.type->kind)))
            return FastPath::CallScript;
    return FastPath::CallScriptOrdinal;
}

} // namespace

void chooseFastPath(Expr* e)
{
    if (!e->type)
        return;
    switch (e->kind) {
    case ExprKind::Variable: {
        const auto* v = e->as<VariableExpr>();
        e->fast = variablePath(v);
        if (e->fast != FastPath::Generic)
            e->aux = v->variable->slot;
        break;
    }
    case ExprKind::Constant: {
        auto* k = e->as<ConstantExpr>();
        const ConstValue& c = k->value;
        const TypeKind t = e->type->kind;
        if (c.kind == ConstValue::Kind::Int && isOrdinal(t) && c.i >= std::numeric_limits<qint32>::min() &&
            c.i <= std::numeric_limits<qint32>::max()) {
            e->fast = FastPath::IntConst;
            e->aux = qint32(c.i);
        } else if (isFloat(t) && (c.kind == ConstValue::Kind::Float || c.kind == ConstValue::Kind::Int)) {
            e->fast = FastPath::FloatConst;
            const long double v = c.kind == ConstValue::Kind::Float ? c.f : static_cast<long double>(c.i);
            k->asFloat = t == TypeKind::Single   ? static_cast<long double>(static_cast<float>(v))
                       : t == TypeKind::Double ? static_cast<long double>(static_cast<double>(v))
                                               : v;
        }
        break;
    }
    case ExprKind::Binary: {
        const auto* b = e->as<BinaryExpr>();
        if (b->left && b->right && b->left->type && b->right->type && b->chain < kLongChain)
            e->fast = binaryPath(b);
        break;
    }
    case ExprKind::Convert: {
        const Expr* o = e->as<ConvertExpr>()->operand;
        if (o && o->type && isFloat(e->type->kind) && isInteger(o->type->kind))
            e->fast = FastPath::IntToFloat;
        else if (o && o->type && isFloat(e->type->kind) && isFloat(o->type->kind))
            e->fast = FastPath::FloatToFloat;
        // a float variable made Extended is read as the variable itself
        if (e->fast == FastPath::FloatToFloat && e->type->kind == TypeKind::Extended && o->kind == ExprKind::Variable) {
            const FastPath read = variablePath(o->as<VariableExpr>());
            if (read != FastPath::Generic) {
                e->fast = read;
                e->aux = o->as<VariableExpr>()->variable->slot;
            }
        }
        break;
    }
    case ExprKind::Call:
        e->fast = callPath(e->as<CallExpr>());
        break;
    default:
        break;
    }
}

void chooseFastPath(Stmt* s)
{
    if (s->kind != StmtKind::Assign)
        return;
    const Expr* target = s->as<AssignStmt>()->target;
    if (!target || target->kind != ExprKind::Variable || target->as<VariableExpr>()->variable->pointerBound)
        return;
    const TypeKind k = target->as<VariableExpr>()->variable->type->kind;
    if (isOrdinal(k) || k == TypeKind::Currency)
        s->fast = FastPath::AssignOrdinal;
    else if (isFloat(k))
        s->fast = s->as<AssignStmt>()->value->fast == FastPath::FloatToFloat ? FastPath::AssignFloatConverted
                                                                              : FastPath::AssignFloat;
}

} // namespace pascal
