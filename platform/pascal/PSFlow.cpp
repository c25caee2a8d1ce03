// Whether a function's result is set on every path through its body (for the warning about an unset
// result). A path that leaves by raise or Exit(value) counts as setting it; a plain Exit before the result
// was set makes the result unsafe.

#include "PSCompilerCore.h"

namespace pascal {

namespace {

bool isResult(const Expr* e, const Variable* result)
{
    return e && e->kind == ExprKind::Variable && e->as<VariableExpr>()->variable == result;
}

// A call that hands the result to a var or out parameter sets it.
bool callSetsResult(const Expr* e, const Variable* result)
{
    if (!e)
        return false;
    const std::vector<Expr*>* args = nullptr;
    if (e->kind == ExprKind::Call)
        args = &e->as<CallExpr>()->args;
    else if (e->kind == ExprKind::MethodCall)
        args = &e->as<MethodCallExpr>()->args;
    else if (e->kind == ExprKind::ProcCall)
        args = &e->as<ProcCallExpr>()->args;
    else if (e->kind == ExprKind::Intrinsic)
        args = &e->as<IntrinsicExpr>()->args;
    if (!args)
        return false;
    for (const Expr* a : *args)
        if (isResult(a, result))
            return true;
    return false;
}

// Whether a loop body holds a break of that loop (not of a loop nested in it).
bool breaksOut(const Stmt* s)
{
    if (!s)
        return false;
    auto any = [](const std::vector<Stmt*>& body) {
        for (const Stmt* child : body)
            if (breaksOut(child))
                return true;
        return false;
    };
    switch (s->kind) {
    case StmtKind::Break:
        return true;
    case StmtKind::Compound:
        return any(s->as<CompoundStmt>()->body);
    case StmtKind::If:
        return breaksOut(s->as<IfStmt>()->thenStmt) || breaksOut(s->as<IfStmt>()->elseStmt);
    case StmtKind::Case: {
        const auto* c = s->as<CaseStmt>();
        for (const CaseBranch& b : c->branches)
            if (breaksOut(b.body))
                return true;
        return breaksOut(c->elseStmt);
    }
    case StmtKind::With:
        return breaksOut(s->as<WithStmt>()->body);
    case StmtKind::TryExcept: {
        const auto* t = s->as<TryExceptStmt>();
        for (const ExceptHandler& h : t->handlers)
            if (breaksOut(h.body))
                return true;
        return any(t->body) || any(t->otherwise);
    }
    case StmtKind::TryFinally:
        return any(s->as<TryFinallyStmt>()->body) || any(s->as<TryFinallyStmt>()->finallyBody);
    default:
        return false; // loops nested in the body have their own breaks
    }
}

bool isConstant(const Expr* e, qint64 value)
{
    return e && e->kind == ExprKind::Constant && e->as<ConstantExpr>()->value.kind == ConstValue::Kind::Int &&
           e->as<ConstantExpr>()->value.i == value;
}

} // namespace

bool Compiler::resultAssigned(const Stmt* s, const Variable* result, bool assigned, bool& unsafeExit) const
{
    if (!s)
        return assigned;
    auto sequence = [&](const std::vector<Stmt*>& body, bool in) {
        for (const Stmt* child : body)
            in = resultAssigned(child, result, in, unsafeExit);
        return in;
    };
    switch (s->kind) {
    case StmtKind::Empty:
    case StmtKind::Break:
    case StmtKind::Continue:
        return assigned;
    case StmtKind::Compound:
        return sequence(s->as<CompoundStmt>()->body, assigned);
    case StmtKind::Assign: {
        const Expr* target = s->as<AssignStmt>()->target;
        while (target && (target->kind == ExprKind::Field || target->kind == ExprKind::Index))
            target = target->kind == ExprKind::Field ? target->as<FieldExpr>()->record : target->as<IndexExpr>()->base;
        return assigned || isResult(target, result);
    }
    case StmtKind::Call:
        return assigned || callSetsResult(s->as<CallStmt>()->call, result);
    case StmtKind::If: {
        const auto* i = s->as<IfStmt>();
        const bool a = resultAssigned(i->thenStmt, result, assigned, unsafeExit);
        const bool b = i->elseStmt ? resultAssigned(i->elseStmt, result, assigned, unsafeExit) : assigned;
        return a && b;
    }
    case StmtKind::Case: {
        const auto* c = s->as<CaseStmt>();
        bool all = c->elseStmt ? resultAssigned(c->elseStmt, result, assigned, unsafeExit) : assigned;
        for (const CaseBranch& b : c->branches)
            all = resultAssigned(b.body, result, assigned, unsafeExit) && all;
        return all;
    }
    case StmtKind::For:
        resultAssigned(s->as<ForStmt>()->body, result, assigned, unsafeExit);
        return assigned;
    case StmtKind::While: {
        const auto* w = s->as<WhileStmt>();
        resultAssigned(w->body, result, assigned, unsafeExit);
        // "while True" without a break is left only by exit or raise
        return assigned || (isConstant(w->condition, 1) && !breaksOut(w->body));
    }
    case StmtKind::Repeat: {
        const auto* r = s->as<RepeatStmt>();
        const bool body = sequence(r->body, assigned);
        bool endless = isConstant(r->condition, 0);
        for (const Stmt* child : r->body)
            endless = endless && !breaksOut(child);
        return body || endless;
    }
    case StmtKind::Exit:
        if (!s->as<ExitStmt>()->value && !assigned)
            unsafeExit = true;
        return true;
    case StmtKind::Raise:
        return true;
    case StmtKind::With:
        return resultAssigned(s->as<WithStmt>()->body, result, assigned, unsafeExit);
    case StmtKind::TryExcept: {
        const auto* t = s->as<TryExceptStmt>();
        bool all = sequence(t->body, assigned);
        for (const ExceptHandler& h : t->handlers)
            all = resultAssigned(h.body, result, assigned, unsafeExit) && all;
        if (t->catchAll)
            all = sequence(t->otherwise, assigned) && all;
        return all;
    }
    case StmtKind::TryFinally: {
        const auto* t = s->as<TryFinallyStmt>();
        const bool body = sequence(t->body, assigned);
        return sequence(t->finallyBody, body);
    }
    }
    return assigned;
}

} // namespace pascal
