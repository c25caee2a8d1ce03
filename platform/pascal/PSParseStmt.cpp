// Statements, with the checks that belong to them: assignability, loops, case labels, exception handlers.

#include "PSCompilerCore.h"

#include <algorithm>
#include <map>

namespace pascal {

namespace {

bool endsStatement(Tok k)
{
    switch (k) {
    case Tok::Semicolon:
    case Tok::KwEnd:
    case Tok::KwElse:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::Eof:
        return true;
    default:
        return false;
    }
}

} // namespace

void Compiler::recoverInBranches()
{
    // the branches of a case statement or the handlers of an except part end at "else" or "end"
    const size_t start = tp;
    resync({Tok::KwElse});
    if (tp == start && !at(Tok::KwElse) && !at(Tok::KwEnd) && !at(Tok::Eof))
        next();
}

Stmt* Compiler::emptyStmt(const SourcePos& pos)
{
    auto* s = program->make<EmptyStmt>();
    s->pos = pos;
    return s;
}

CompoundStmt* Compiler::parseCompound()
{
    auto* block = program->make<CompoundStmt>();
    block->pos = cur().pos;
    expect(Tok::KwBegin);
    block->body = parseStatementList({Tok::KwEnd});
    lastCompoundEnd = cur().pos;
    expect(Tok::KwEnd);
    return block;
}

std::vector<Stmt*> Compiler::parseStatementList(std::initializer_list<Tok> terminators)
{
    auto terminated = [&] {
        if (at(Tok::Eof))
            return true;
        for (Tok k : terminators)
            if (at(k))
                return true;
        return false;
    };
    std::vector<Stmt*> out;
    while (!terminated()) {
        const size_t start = tp;
        try {
            Stmt* s = parseStatement();
            if (s && s->kind != StmtKind::Empty)
                out.push_back(s);
            if (accept(Tok::Semicolon))
                continue;
            if (terminated())
                break;
            expectedError(QStringLiteral(";"));
        } catch (const SyntaxError&) {
            resync(terminators);
            if (tp == start && !terminated())
                next();
        }
    }
    return out;
}

Stmt* Compiler::parseStatement()
{
    Nesting level(*this);
    const SourcePos pos = cur().pos;
    switch (kind()) {
    case Tok::Semicolon:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwElse:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::Eof:
        return emptyStmt(pos);
    case Tok::KwBegin:
        return parseCompound();
    case Tok::KwIf:
        return parseIf();
    case Tok::KwCase:
        return parseCase();
    case Tok::KwFor:
        return parseFor();
    case Tok::KwWhile:
        return parseWhile();
    case Tok::KwRepeat:
        return parseRepeat();
    case Tok::KwWith:
        return parseWith();
    case Tok::KwTry:
        return parseTry();
    case Tok::KwRaise:
        return parseRaise();
    case Tok::KwGoto:
        syntaxError(pos, QString::fromLatin1(msg::NoGoto));
    case Tok::KwAsm: {
        error(pos, QString::fromLatin1(msg::NoAsm));
        while (!at(Tok::KwEnd) && !at(Tok::Eof))
            next();
        accept(Tok::KwEnd);
        return emptyStmt(pos);
    }
    case Tok::KwInherited:
        syntaxError(pos, QString::fromLatin1(msg::NoInherited));
    case Tok::Identifier: {
        if (peekTok().kind == Tok::Colon)
            syntaxError(pos, QString::fromLatin1(msg::NoGoto));
        bool withMember = false;
        for (const WithItem& w : withItems) {
            const Type* st = w.temp->type;
            if ((st->kind == TypeKind::Record && st->fieldIndex(cur().text) >= 0) ||
                (st->kind == TypeKind::Class && st->classInfo &&
                 (st->classInfo->findProperty(cur().text) || st->classInfo->findMethod(cur().text))))
                withMember = true;
        }
        const Symbol* sym = withMember ? nullptr : lookup(cur().text);
        if (sym && sym->kind == SymKind::Special) {
            const QString name = cur().text;
            next();
            if (sym->special == Special::Exit) {
                auto* s = program->make<ExitStmt>();
                s->pos = pos;
                if (accept(Tok::LParen)) {
                    if (!accept(Tok::RParen)) {
                        const SourcePos valuePos = cur().pos;
                        Expr* value = parseExpression(routine && routine->result ? routine->result->type : nullptr);
                        expect(Tok::RParen);
                        if (!routine || !routine->result)
                            error(valuePos, QString::fromLatin1(msg::ExitValueInProcedure));
                        else
                            s->value = convert(value, routine->result->type, valuePos);
                    }
                }
                return s;
            }
            if (accept(Tok::LParen))
                expect(Tok::RParen);
            if (loopDepth == 0)
                error(pos, QString::fromLatin1(msg::BreakOutsideLoop).arg(name));
            if (sym->special == Special::Break) {
                auto* s = program->make<BreakStmt>();
                s->pos = pos;
                return s;
            }
            auto* s = program->make<ContinueStmt>();
            s->pos = pos;
            return s;
        }
        return parseSimpleStatement();
    }
    case Tok::KwString:
    case Tok::LParen:
        return parseSimpleStatement();
    default:
        syntaxError(pos, QString::fromLatin1(msg::StatementExpected).arg(describeToken(cur())));
    }
}

Stmt* Compiler::parseSimpleStatement()
{
    const SourcePos pos = cur().pos;
    Expr* e = at(Tok::LParen) ? parseFactor(nullptr) : parseDesignator(nullptr, true);
    if (at(Tok::Assign))
        return makeAssignment(e, pos);
    switch (e->kind) {
    case ExprKind::Call:
    case ExprKind::MethodCall:
    case ExprKind::ProcCall:
    case ExprKind::ConstructorCall:
    case ExprKind::Intrinsic: {
        auto* s = program->make<CallStmt>();
        s->pos = pos;
        s->call = e;
        return s;
    }
    default:
        break;
    }
    if (!endsStatement(kind()))
        expectedError(QStringLiteral(":="));
    if (e->type->kind != TypeKind::Error)
        error(pos, QString::fromLatin1(msg::IllegalExpressionStatement));
    return emptyStmt(pos);
}

Stmt* Compiler::makeAssignment(Expr* target, const SourcePos& pos)
{
    expect(Tok::Assign);
    QString why;
    const bool assignable = target->type->kind == TypeKind::Error || isAssignable(target, &why);
    const SourcePos valuePos = cur().pos;
    Expr* value = parseExpression(target->type);
    if (!assignable) {
        error(target->pos, why);
        return emptyStmt(pos);
    }
    auto* s = program->make<AssignStmt>();
    s->pos = pos;
    s->target = target;
    s->value = convert(value, target->type, valuePos);
    return s;
}

Stmt* Compiler::parseIf()
{
    auto* s = program->make<IfStmt>();
    s->pos = cur().pos;
    expect(Tok::KwIf);
    const SourcePos condPos = cur().pos;
    s->condition = convert(parseExpression(t.Boolean), t.Boolean, condPos);
    expect(Tok::KwThen);
    s->thenStmt = parseStatement();
    if (accept(Tok::KwElse))
        s->elseStmt = parseStatement();
    return s;
}

Stmt* Compiler::parseCase()
{
    auto* s = program->make<CaseStmt>();
    s->pos = cur().pos;
    expect(Tok::KwCase);
    const SourcePos selectorPos = cur().pos;
    Expr* selector = parseExpression();
    const Type* type = selector->type;
    if (type->kind != TypeKind::Error && !isOrdinal(type->base()->kind)) {
        error(selectorPos, QString::fromLatin1(msg::OrdinalExpected));
        type = t.Error;
    }
    s->selector = selector;
    expect(Tok::KwOf);
    // the labels so far as ranges that do not overlap, by their low end: a new label overlaps one of them only
    // if it overlaps the last that starts at or before its high end (a look-up, not a walk over them all)
    std::map<qint64, qint64> seen;
    auto label = [&](qint64* value) -> bool {
        const SourcePos labelPos = cur().pos;
        Expr* e = fold(parseExpression(type));
        if (e->kind != ExprKind::Constant) {
            error(labelPos, QString::fromLatin1(msg::ConstantExpected));
            return false;
        }
        e = convert(e, type, labelPos);
        if (e->kind != ExprKind::Constant || e->type->kind == TypeKind::Error)
            return false;
        *value = e->as<ConstantExpr>()->value.i;
        return true;
    };
    while (!at(Tok::KwElse) && !at(Tok::KwEnd) && !at(Tok::Eof)) {
        try {
            CaseBranch branch;
            do {
                const SourcePos labelPos = cur().pos;
                qint64 low = 0, high = 0;
                bool ok = label(&low);
                high = low;
                if (accept(Tok::DotDot))
                    ok = label(&high) && ok;
                if (!ok)
                    continue;
                if (high < low) {
                    error(labelPos, QString::fromLatin1(msg::OutOfRange));
                    continue;
                }
                const auto after = seen.upper_bound(high);
                if (after != seen.begin() && std::prev(after)->second >= low) {
                    error(labelPos, QString::fromLatin1(msg::DuplicateCaseLabel));
                    continue;
                }
                seen.emplace_hint(after, low, high);
                branch.labels.push_back({low, high});
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            branch.body = parseStatement();
            s->branches.push_back(std::move(branch));
            if (!accept(Tok::Semicolon)) {
                if (!at(Tok::KwElse) && !at(Tok::KwEnd))
                    expectedError(QStringLiteral(";"));
            }
        } catch (const SyntaxError&) {
            recoverInBranches();
        }
    }
    if (accept(Tok::KwElse)) {
        auto* otherwise = program->make<CompoundStmt>();
        otherwise->pos = cur().pos;
        otherwise->body = parseStatementList({Tok::KwEnd});
        s->elseStmt = otherwise;
    }
    expect(Tok::KwEnd);
    for (const CaseBranch& branch : s->branches)
        for (const CaseLabel& l : branch.labels)
            s->dispatch.push_back({l.low, l.high, branch.body});
    std::sort(s->dispatch.begin(), s->dispatch.end(), [](const CaseRange& a, const CaseRange& b) { return a.low < b.low; });
    return s;
}

Stmt* Compiler::parseFor()
{
    auto* s = program->make<ForStmt>();
    s->pos = cur().pos;
    expect(Tok::KwFor);
    const SourcePos varPos = cur().pos;
    const QString name = expectIdentifier();
    if (at(Tok::KwIn))
        syntaxError(cur().pos, QString::fromLatin1(msg::NoForIn));
    Symbol* sym = lookup(name);
    Variable* v = nullptr;
    if (!sym) {
        error(varPos, QString::fromLatin1(msg::UnknownIdentifier).arg(name));
        declare(SymKind::Error, name, varPos, false);
    } else if (sym->kind == SymKind::Variable && isOrdinal(sym->variable->type->base()->kind) &&
               !(sym->variable->storage == VarStorage::Param && sym->variable->mode != ParamMode::Value)) {
        v = sym->variable;
        ++v->uses;
        if (std::find(activeForVariables.begin(), activeForVariables.end(), v) != activeForVariables.end())
            error(varPos, QString::fromLatin1(msg::ForVariableAssigned).arg(v->name));
    } else if (sym->kind != SymKind::Error) {
        error(varPos, QString::fromLatin1(msg::ForVariableKind));
    }
    const Type* type = v ? v->type : t.Error;
    expect(Tok::Assign);
    const SourcePos fromPos = cur().pos;
    s->from = convert(parseExpression(type), type, fromPos);
    if (accept(Tok::KwDownto))
        s->downto = true;
    else
        expect(Tok::KwTo);
    const SourcePos toPos = cur().pos;
    s->to = convert(parseExpression(type), type, toPos);
    expect(Tok::KwDo);
    s->variable = v;
    if (v)
        activeForVariables.push_back(v);
    ++loopDepth;
    try {
        s->body = parseStatement();
    } catch (...) {
        --loopDepth;
        if (v)
            activeForVariables.pop_back();
        throw;
    }
    --loopDepth;
    if (v)
        activeForVariables.pop_back();
    return s;
}

Stmt* Compiler::parseWhile()
{
    auto* s = program->make<WhileStmt>();
    s->pos = cur().pos;
    expect(Tok::KwWhile);
    const SourcePos condPos = cur().pos;
    s->condition = convert(parseExpression(t.Boolean), t.Boolean, condPos);
    expect(Tok::KwDo);
    ++loopDepth;
    try {
        s->body = parseStatement();
    } catch (...) {
        --loopDepth;
        throw;
    }
    --loopDepth;
    return s;
}

Stmt* Compiler::parseRepeat()
{
    auto* s = program->make<RepeatStmt>();
    s->pos = cur().pos;
    expect(Tok::KwRepeat);
    ++loopDepth;
    s->body = parseStatementList({Tok::KwUntil});
    --loopDepth;
    expect(Tok::KwUntil);
    const SourcePos condPos = cur().pos;
    s->condition = convert(parseExpression(t.Boolean), t.Boolean, condPos);
    return s;
}

Stmt* Compiler::parseWith()
{
    auto* s = program->make<WithStmt>();
    s->pos = cur().pos;
    expect(Tok::KwWith);
    // each subject is seen by the subjects after it ("with R, TopLeft do")
    const size_t depth = withItems.size();
    try {
        do {
            const SourcePos subjectPos = cur().pos;
            Expr* subject = parseExpression();
            const TypeKind k = subject->type->kind;
            if (k != TypeKind::Record && k != TypeKind::Class) {
                if (k != TypeKind::Error)
                    error(subjectPos, QString::fromLatin1(msg::RecordOrObjectExpected));
                continue;
            }
            Variable* temp = addFrameVariable(routine, QString(), subject->type, VarStorage::Temp, subjectPos);
            temp->byReference = k == TypeKind::Record && isAssignable(subject, nullptr);
            s->items.push_back({subject, temp});
            withItems.push_back({subject, temp});
        } while (accept(Tok::Comma));
        expect(Tok::KwDo);
        s->body = parseStatement();
    } catch (...) {
        withItems.resize(depth);
        throw;
    }
    withItems.resize(depth);
    return s;
}

Stmt* Compiler::parseTry()
{
    const SourcePos pos = cur().pos;
    expect(Tok::KwTry);
    std::vector<Stmt*> body = parseStatementList({Tok::KwExcept, Tok::KwFinally});
    if (accept(Tok::KwFinally)) {
        auto* s = program->make<TryFinallyStmt>();
        s->pos = pos;
        s->body = std::move(body);
        s->finallyBody = parseStatementList({Tok::KwEnd});
        expect(Tok::KwEnd);
        return s;
    }
    if (!accept(Tok::KwExcept))
        expectedError(QStringLiteral("except"));
    auto* s = program->make<TryExceptStmt>();
    s->pos = pos;
    s->body = std::move(body);
    if (atIdent("on") && peekTok().kind == Tok::Identifier) {
        while (atIdent("on")) {
            try {
                next();
                ExceptHandler handler;
                QString varName;
                SourcePos varPos;
                if (peekTok().kind == Tok::Colon) {
                    varPos = cur().pos;
                    varName = expectIdentifier();
                    expect(Tok::Colon);
                }
                const SourcePos typePos = cur().pos;
                const Type* cls = parseTypeName();
                if (cls->kind != TypeKind::Class && cls->kind != TypeKind::Error) {
                    error(typePos, QString::fromLatin1(msg::ClassExpected));
                    cls = t.Error;
                }
                handler.classType = cls;
                expect(Tok::KwDo);
                Scope handlerScope;
                handlerScope.parent = scope;
                handlerScope.origin = scope->origin;
                Scope* saved = scope;
                scope = &handlerScope;
                if (!varName.isEmpty()) {
                    handler.variable = addFrameVariable(routine, varName, cls, VarStorage::Temp, varPos);
                    if (Symbol* sym = declare(SymKind::Variable, varName, varPos)) {
                        sym->variable = handler.variable;
                        sym->type = cls;
                    }
                }
                try {
                    handler.body = parseStatement();
                } catch (...) {
                    scope = saved;
                    throw;
                }
                scope = saved;
                s->handlers.push_back(handler);
                if (!accept(Tok::Semicolon)) {
                    if (!at(Tok::KwElse) && !at(Tok::KwEnd))
                        expectedError(QStringLiteral(";"));
                }
            } catch (const SyntaxError&) {
                recoverInBranches();
            }
        }
        if (accept(Tok::KwElse)) {
            s->catchAll = true;
            s->otherwise = parseStatementList({Tok::KwEnd});
        }
    } else {
        s->catchAll = true;
        s->otherwise = parseStatementList({Tok::KwEnd});
    }
    expect(Tok::KwEnd);
    return s;
}

Stmt* Compiler::parseRaise()
{
    auto* s = program->make<RaiseStmt>();
    s->pos = cur().pos;
    expect(Tok::KwRaise);
    if (endsStatement(kind()))
        return s;
    const SourcePos exprPos = cur().pos;
    Expr* e = parseExpression();
    if (e->type->kind != TypeKind::Class && e->type->kind != TypeKind::Error)
        error(exprPos, QString::fromLatin1(msg::ClassExpected));
    s->exception = e;
    return s;
}

void Compiler::checkUnusedAndResult(Routine* r, const SourcePos& endPos)
{
    for (const Variable* v : r->frame)
        if (v->storage == VarStorage::Local && v->uses == 0)
            hint(v->pos, QString::fromLatin1(msg::UnusedLocal).arg(v->name));
    if (r->result && r->body) {
        bool unsafeExit = false;
        const bool assigned = resultAssigned(r->body, r->result, false, unsafeExit);
        if (!assigned || unsafeExit)
            warning(endPos, QString::fromLatin1(msg::ResultMayBeUnset).arg(r->name));
    }
}

} // namespace pascal
