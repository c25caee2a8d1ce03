// Expressions: operators with the dialect's precedence, designators (variables, fields, elements,
// properties, calls), constructors of sets and open arrays, typecasts.

#include "PSCompilerCore.h"

#include <climits>

namespace pascal {

namespace {

bool stringish(TypeKind k)
{
    return isStringKind(k) || isCharKind(k);
}

bool ansiish(TypeKind k)
{
    return k == TypeKind::AnsiString || k == TypeKind::AnsiChar;
}

} // namespace

// ---------------------------------------------------------------------------------------------- leaves

Expr* Compiler::errorExpr(const SourcePos& pos)
{
    auto* e = program->make<ConstantExpr>();
    e->type = t.Error;
    e->pos = pos;
    return e;
}

Expr* Compiler::constExpr(const ConstValue& value, const Type* type, const SourcePos& pos)
{
    auto* e = program->make<ConstantExpr>();
    e->type = type;
    e->value = value;
    e->pos = pos;
    return e;
}

Expr* Compiler::variableExpr(Variable* v, const SourcePos& pos)
{
    ++v->uses;
    auto* e = program->make<VariableExpr>();
    e->type = v->type;
    e->variable = v;
    e->pos = pos;
    return e;
}

Expr* Compiler::methodValue(const Routine* r, const Type* expected, const SourcePos& pos)
{
    auto* e = program->make<MethodValueExpr>();
    e->routine = r;
    e->pos = pos;
    if (expected && expected->kind == TypeKind::Procedural) {
        e->type = expected;
    } else {
        Type* proc = newType(TypeKind::Procedural);
        proc->signature = &r->signature;
        proc->ofObject = true;
        e->type = proc;
    }
    return e;
}

// ---------------------------------------------------------------------------------------------- operators

const Type* Compiler::parseClassOperand(const QString& op, const Expr* left)
{
    const SourcePos pos = cur().pos;
    next();
    const SourcePos typePos = cur().pos;
    const Type* cls = parseTypeName();
    if (cls->kind != TypeKind::Class && cls->kind != TypeKind::Error) {
        error(typePos, QString::fromLatin1(msg::ClassExpected));
        return nullptr;
    }
    if (left->type->kind == TypeKind::Error || cls->kind == TypeKind::Error)
        return nullptr;
    if (left->type->kind != TypeKind::Class) {
        error(pos, QString::fromLatin1(msg::OperatorNotApplicable).arg(op, left->type->displayName(), cls->displayName()));
        return nullptr;
    }
    return cls;
}

Expr* Compiler::parseExpression(const Type* expected)
{
    Nesting level(*this);
    Expr* left = parseSimpleExpression(expected);
    BinaryOp op;
    switch (kind()) {
    case Tok::Equal: op = BinaryOp::Equal; break;
    case Tok::NotEqual: op = BinaryOp::NotEqual; break;
    case Tok::Less: op = BinaryOp::Less; break;
    case Tok::Greater: op = BinaryOp::Greater; break;
    case Tok::LessEqual: op = BinaryOp::LessEqual; break;
    case Tok::GreaterEqual: op = BinaryOp::GreaterEqual; break;
    case Tok::KwIn: op = BinaryOp::In; break;
    case Tok::KwIs: {
        const SourcePos pos = cur().pos;
        const Type* cls = parseClassOperand(QStringLiteral("is"), left);
        if (!cls)
            return errorExpr(pos);
        auto* e = program->make<IsExpr>();
        e->pos = pos;
        e->type = t.Boolean;
        e->object = left;
        e->classType = cls;
        return e;
    }
    default:
        return left;
    }
    const SourcePos pos = cur().pos;
    next();
    Expr* right = parseSimpleExpression(op == BinaryOp::In ? nullptr : left->type);
    return makeBinary(op, left, right, pos);
}

Expr* Compiler::parseSimpleExpression(const Type* expected)
{
    Expr* left = parseTerm(expected);
    for (;;) {
        BinaryOp op;
        switch (kind()) {
        case Tok::Plus: op = BinaryOp::Add; break;
        case Tok::Minus: op = BinaryOp::Subtract; break;
        case Tok::KwOr: op = BinaryOp::Or; break;
        case Tok::KwXor: op = BinaryOp::Xor; break;
        default: return left;
        }
        const SourcePos pos = cur().pos;
        next();
        Expr* right = parseTerm(left->type);
        left = makeBinary(op, left, right, pos);
    }
}

Expr* Compiler::parseTerm(const Type* expected)
{
    Expr* left = parseFactor(expected);
    Nesting asChain(*this, 0);
    for (;;) {
        BinaryOp op;
        switch (kind()) {
        case Tok::Star: op = BinaryOp::Multiply; break;
        case Tok::Slash: op = BinaryOp::Divide; break;
        case Tok::KwDiv: op = BinaryOp::IntDiv; break;
        case Tok::KwMod: op = BinaryOp::Mod; break;
        case Tok::KwAnd: op = BinaryOp::And; break;
        case Tok::KwShl: op = BinaryOp::Shl; break;
        case Tok::KwShr: op = BinaryOp::Shr; break;
        case Tok::KwAs: {
            asChain.add();
            const SourcePos pos = cur().pos;
            const Type* cls = parseClassOperand(QStringLiteral("as"), left);
            if (!cls) {
                left = errorExpr(pos);
                continue;
            }
            auto* e = program->make<AsExpr>();
            e->pos = pos;
            e->type = cls;
            e->object = left;
            e->classType = cls;
            left = parseSuffixes(e, false);
            continue;
        }
        default:
            return left;
        }
        const SourcePos pos = cur().pos;
        next();
        Expr* right = parseFactor(left->type);
        left = makeBinary(op, left, right, pos);
    }
}

Expr* Compiler::parseFactor(const Type* expected)
{
    const Token& token = cur();
    const SourcePos pos = token.pos;
    switch (token.kind) {
    case Tok::IntLiteral: {
        const qint64 v = token.intValue;
        next();
        const bool small = v >= INT_MIN && v <= INT_MAX;
        return constExpr(ConstValue::ofInt(v), small ? t.Integer : t.Int64, pos);
    }
    case Tok::FloatLiteral: {
        const long double v = token.floatValue;
        next();
        return constExpr(ConstValue::ofFloat(v), t.Extended, pos);
    }
    case Tok::StringLiteral: {
        const QString v = token.text;
        next();
        if (v.size() == 1)
            return constExpr(ConstValue::ofInt(v.at(0).unicode()), t.Char, pos);
        return constExpr(ConstValue::ofString(v), t.String, pos);
    }
    case Tok::KwNil:
        next();
        return constExpr(ConstValue::nil(), t.Nil, pos);
    case Tok::LParen: {
        next();
        Expr* e = parseExpression(expected);
        expect(Tok::RParen);
        return parseSuffixes(e, false);
    }
    case Tok::KwNot: {
        Nesting level(*this);
        next();
        return makeUnary(UnaryOp::Not, parseFactor(nullptr), pos);
    }
    case Tok::Minus: {
        Nesting level(*this);
        next();
        return makeUnary(UnaryOp::Negate, parseFactor(nullptr), pos);
    }
    case Tok::Plus: {
        Nesting level(*this);
        next();
        Expr* e = parseFactor(nullptr);
        const TypeKind k = e->type->base()->kind;
        if (!isNumeric(k) && k != TypeKind::Variant && k != TypeKind::Error) {
            error(pos, QString::fromLatin1(msg::UnaryNotApplicable).arg(QStringLiteral("+"), e->type->displayName()));
            return errorExpr(pos);
        }
        return e;
    }
    case Tok::At: {
        next();
        const SourcePos namePos = cur().pos;
        const QString name = expectIdentifier();
        const Symbol* sym = lookup(name);
        if (sym && sym->kind == SymKind::Routine && sym->routines.size() == 1 &&
            sym->routines.front()->origin == RoutineOrigin::Script && !at(Tok::Dot) && !at(Tok::LBracket))
            return methodValue(sym->routines.front(), expected, pos);
        if (!sym) {
            error(namePos, QString::fromLatin1(msg::UnknownIdentifier).arg(name));
            return errorExpr(pos);
        }
        syntaxError(pos, QString::fromLatin1(msg::CannotTakeAddress).arg(name));
    }
    case Tok::LBracket:
        return parseSetConstructor();
    case Tok::Caret:
        syntaxError(pos, QString::fromLatin1(msg::NoDereference));
    case Tok::KwInherited:
        syntaxError(pos, QString::fromLatin1(msg::NoInherited));
    case Tok::Identifier:
    case Tok::KwString:
        return parseDesignator(expected);
    default:
        syntaxError(pos, QString::fromLatin1(msg::ExpressionExpected).arg(describeToken(token)));
    }
}

Expr* Compiler::makeUnary(UnaryOp op, Expr* operand, const SourcePos& pos)
{
    const Type* type = operand->type;
    const TypeKind k = type->base()->kind;
    if (k == TypeKind::Error)
        return errorExpr(pos);
    if (k == TypeKind::Void) {
        error(operand->pos, QString::fromLatin1(msg::NoValue));
        return errorExpr(pos);
    }
    const Type* result = nullptr;
    if (k == TypeKind::Variant)
        result = t.Variant;
    else if (op == UnaryOp::Negate) {
        if (isInteger(k))
            result = k == TypeKind::Cardinal ? t.Int64 : promoted(type);
        else if (isFloat(k) || k == TypeKind::Currency)
            result = typeForBaseKind(k);
    } else {
        if (k == TypeKind::Boolean)
            result = t.Boolean;
        else if (isInteger(k))
            result = promoted(type);
    }
    if (!result) {
        error(pos, QString::fromLatin1(msg::UnaryNotApplicable).arg(op == UnaryOp::Not ? QStringLiteral("not") : QStringLiteral("-"),
                                                                     type->displayName()));
        return errorExpr(pos);
    }
    auto* e = program->make<UnaryExpr>();
    e->pos = pos;
    e->op = op;
    e->type = result;
    e->operand = convert(operand, result, operand->pos);
    return fold(e);
}

Expr* Compiler::makeBinary(BinaryOp op, Expr* left, Expr* right, const SourcePos& pos)
{
    const TypeKind lk = left->type->base()->kind;
    const TypeKind rk = right->type->base()->kind;
    if (lk == TypeKind::Error || rk == TypeKind::Error)
        return errorExpr(pos);
    for (Expr* operand : {left, right}) {
        if (operand->type->kind == TypeKind::Void) {
            error(operand->pos, QString::fromLatin1(msg::NoValue));
            return errorExpr(pos);
        }
    }
    auto fail = [&]() -> Expr* {
        error(pos, QString::fromLatin1(msg::OperatorNotApplicable)
                       .arg(binaryOpText(op), left->type->displayName(), right->type->displayName()));
        return errorExpr(pos);
    };
    auto make = [&](const Type* domain, const Type* result) -> Expr* {
        auto* e = program->make<BinaryExpr>();
        e->pos = pos;
        e->op = op;
        e->type = result;
        e->left = convert(left, domain, left->pos);
        e->right = convert(right, domain, right->pos);
        if (e->left->type->kind == TypeKind::Error || e->right->type->kind == TypeKind::Error)
            return errorExpr(pos);
        e->chain = chainOver(e->left);
        return fold(e);
    };
    const bool variant = lk == TypeKind::Variant || rk == TypeKind::Variant;
    const bool leftSet = lk == TypeKind::Set || left->kind == ExprKind::SetConstructor;
    const bool rightSet = rk == TypeKind::Set || right->kind == ExprKind::SetConstructor;
    // the set type two set operands share: a declared set's type wins over a constructor's own
    auto commonSet = [&]() -> const Type* {
        if (left->kind != ExprKind::SetConstructor)
            return left->type;
        return right->type;
    };

    if (op == BinaryOp::In) {
        if (!isOrdinal(lk) || !rightSet)
            return fail();
        const Type* setType = right->type;
        if (right->kind == ExprKind::SetConstructor) {
            Type* made = newType(TypeKind::Set);
            const Type* family = setElementFamily(left->type);
            made->element = family == t.Char ? t.CharElement : family;
            setType = made;
        }
        if (!setsCompatible(left->type, setType->element))
            return fail();
        auto* e = program->make<BinaryExpr>();
        e->pos = pos;
        e->op = op;
        e->type = t.Boolean;
        e->left = left;
        e->right = convert(right, setType, right->pos);
        e->chain = chainOver(e->left);
        return fold(e);
    }

    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply: {
        if (leftSet || rightSet) {
            if (!leftSet || !rightSet)
                return fail();
            const Type* set = commonSet();
            return make(set, set);
        }
        if (op == BinaryOp::Add && stringish(lk) && stringish(rk)) {
            const Type* domain = ansiish(lk) && ansiish(rk) ? t.AnsiString : t.String;
            return make(domain, domain);
        }
        if (variant && (lk == TypeKind::Variant || isOrdinal(lk) || isNumeric(lk) || stringish(lk)) &&
            (rk == TypeKind::Variant || isOrdinal(rk) || isNumeric(rk) || stringish(rk)))
            return make(t.Variant, t.Variant);
        const Type* domain = arithmeticDomain(left->type, right->type);
        if (!domain)
            return fail();
        return make(domain, domain);
    }
    case BinaryOp::Divide: {
        if (variant && (lk == TypeKind::Variant || isNumeric(lk)) && (rk == TypeKind::Variant || isNumeric(rk)))
            return make(t.Variant, t.Variant);
        const Type* domain = arithmeticDomain(left->type, right->type);
        if (!domain)
            return fail();
        if (!isFloat(domain->kind))
            domain = t.Extended;
        return make(domain, domain);
    }
    case BinaryOp::IntDiv:
    case BinaryOp::Mod:
        if (variant && (lk == TypeKind::Variant || isInteger(lk)) && (rk == TypeKind::Variant || isInteger(rk)))
            return make(t.Variant, t.Variant);
        if (!isInteger(lk) || !isInteger(rk))
            return fail();
        return make(integerDomain(left->type, right->type), integerDomain(left->type, right->type));
    case BinaryOp::Shl:
    case BinaryOp::Shr: {
        if (variant && (lk == TypeKind::Variant || isInteger(lk)) && (rk == TypeKind::Variant || isInteger(rk)))
            return make(t.Variant, t.Variant);
        if (!isInteger(lk) || !isInteger(rk))
            return fail();
        const Type* domain = promoted(left->type);
        auto* e = program->make<BinaryExpr>();
        e->pos = pos;
        e->op = op;
        e->type = domain;
        e->left = convert(left, domain, left->pos);
        e->right = right;
        e->chain = chainOver(e->left);
        return fold(e);
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        if (lk == TypeKind::Boolean && rk == TypeKind::Boolean)
            return make(t.Boolean, t.Boolean);
        if (isInteger(lk) && isInteger(rk))
            return make(integerDomain(left->type, right->type), integerDomain(left->type, right->type));
        if (variant && (lk == TypeKind::Variant || lk == TypeKind::Boolean || isInteger(lk)) &&
            (rk == TypeKind::Variant || rk == TypeKind::Boolean || isInteger(rk)))
            return make(t.Variant, t.Variant);
        return fail();
    default:
        break;
    }

    // comparisons
    const bool ordering = op != BinaryOp::Equal && op != BinaryOp::NotEqual;
    if (variant) {
        const TypeKind other = lk == TypeKind::Variant ? rk : lk;
        if (other == TypeKind::Variant || isOrdinal(other) || isNumeric(other) || stringish(other))
            return make(t.Variant, t.Boolean);
        return fail();
    }
    if (isNumeric(lk) && isNumeric(rk))
        return make(arithmeticDomain(left->type, right->type), t.Boolean);
    if (stringish(lk) && stringish(rk)) {
        const Type* domain = (lk == TypeKind::Char && rk == TypeKind::Char)           ? t.Char
                             : (lk == TypeKind::AnsiChar && rk == TypeKind::AnsiChar) ? t.AnsiChar
                             : (ansiish(lk) && ansiish(rk))                           ? t.AnsiString
                                                                                      : t.String;
        return make(domain, t.Boolean);
    }
    if (lk == TypeKind::Boolean && rk == TypeKind::Boolean)
        return make(t.Boolean, t.Boolean);
    if (lk == TypeKind::Enum && rk == TypeKind::Enum) {
        if (left->type->base() != right->type->base())
            return fail();
        return make(left->type->base(), t.Boolean);
    }
    if (leftSet || rightSet) {
        if (!leftSet || !rightSet || op == BinaryOp::Less || op == BinaryOp::Greater)
            return fail();
        return make(commonSet(), t.Boolean);
    }
    if (ordering)
        return fail();
    auto nilOr = [&](TypeKind k, TypeKind other) { return k == other || k == TypeKind::Nil; };
    if ((lk == TypeKind::Class || lk == TypeKind::Nil) && (rk == TypeKind::Class || rk == TypeKind::Nil)) {
        if (lk == TypeKind::Nil && rk == TypeKind::Nil)
            return make(t.Nil, t.Boolean);
        if (lk == TypeKind::Class && rk == TypeKind::Class && !left->type->classInfo->inheritsFrom(right->type) &&
            !right->type->classInfo->inheritsFrom(left->type))
            return fail();
        return make(lk == TypeKind::Class ? left->type : right->type, t.Boolean);
    }
    for (TypeKind k : {TypeKind::Pointer, TypeKind::Procedural, TypeKind::DynArray}) {
        if (nilOr(lk, k) && nilOr(rk, k) && (lk == k || rk == k)) {
            const Type* domain = lk == k ? left->type : right->type;
            if (lk == k && rk == k && !typesIdentical(left->type, right->type))
                return fail();
            return make(domain, t.Boolean);
        }
    }
    return fail();
}

// ---------------------------------------------------------------------------------------------- [..]

Expr* Compiler::parseSetConstructor()
{
    auto* set = program->make<SetConstructorExpr>();
    set->pos = cur().pos;
    expect(Tok::LBracket);
    const Type* family = nullptr;
    if (!at(Tok::RBracket)) {
        do {
            SetElement element;
            element.low = parseExpression();
            if (accept(Tok::DotDot))
                element.high = parseExpression();
            if (!family && isOrdinal(element.low->type->base()->kind))
                family = setElementFamily(element.low->type);
            set->elements.push_back(element);
        } while (accept(Tok::Comma));
    }
    expect(Tok::RBracket);
    // its own type until the place it is given for decides (a set or an open array)
    if (!family || family == t.Byte) {
        set->type = t.ByteSet;
    } else {
        Type* made = newType(TypeKind::Set);
        made->element = family == t.Char ? t.CharElement : family;
        set->type = made;
    }
    return set;
}

// ---------------------------------------------------------------------------------------------- designators

Expr* Compiler::parseDesignator(const Type* expected, bool statement)
{
    Expr* e = parseIdentifierExpr(expected, statement);
    return parseSuffixes(e, statement);
}

Expr* Compiler::parseIdentifierExpr(const Type* expected, bool statement)
{
    const SourcePos pos = cur().pos;
    if (at(Tok::KwString)) {
        next();
        if (at(Tok::LParen))
            return parseTypecast(t.String, pos);
        syntaxError(pos, QString::fromLatin1(msg::NotAValue).arg(QStringLiteral("string")));
    }
    const QString name = cur().text;

    // the members of with-subjects come first, innermost first
    for (auto it = withItems.rbegin(); it != withItems.rend(); ++it) {
        const Type* st = it->temp->type;
        if (st->kind == TypeKind::Record) {
            const int index = st->fieldIndex(name);
            if (index >= 0) {
                next();
                auto* f = program->make<FieldExpr>();
                f->pos = pos;
                f->record = variableExpr(it->temp, pos);
                f->field = index;
                f->type = st->fields[size_t(index)].type;
                return f;
            }
        } else if (st->kind == TypeKind::Class && st->classInfo &&
                   (st->classInfo->findProperty(name) || st->classInfo->findMethod(name))) {
            next();
            return parseMember(variableExpr(it->temp, pos), name, pos, statement);
        }
    }

    Symbol* sym = lookup(name);
    next();
    if (!sym) {
        if (name.compare(QLatin1String("Result"), Qt::CaseInsensitive) == 0)
            error(pos, QString::fromLatin1(msg::ResultOutsideFunction));
        else if (name.compare(QLatin1String("Addr"), Qt::CaseInsensitive) == 0)
            error(pos, QString::fromLatin1(msg::NoAddr));
        else
            error(pos, QString::fromLatin1(msg::UnknownIdentifier).arg(name));
        // the same unknown name is not reported again in this scope
        if (scope != &libraryScope && scope != &hostScope)
            declare(SymKind::Error, name, pos, false);
        if (at(Tok::LParen))
            parseArguments(nullptr);
        return errorExpr(pos);
    }
    switch (sym->kind) {
    case SymKind::Error:
        if (at(Tok::LParen))
            parseArguments(nullptr);
        return errorExpr(pos);
    case SymKind::Constant:
        return constExpr(sym->value, sym->type, pos);
    case SymKind::Variable:
        return variableExpr(sym->variable, pos);
    case SymKind::Type: {
        noteClassUse(sym->type);
        if (at(Tok::LParen))
            return parseTypecast(sym->type, pos);
        if (at(Tok::Dot) && sym->type->kind == TypeKind::Class) {
            next();
            const SourcePos memberPos = cur().pos;
            const QString member = expectIdentifier();
            const Method* m = sym->type->classInfo->findMethod(member);
            if (!m) {
                error(memberPos, QString::fromLatin1(msg::UnknownMember).arg(sym->type->displayName(), member));
                if (at(Tok::LParen))
                    parseArguments(nullptr);
                return errorExpr(pos);
            }
            if (m->kind != MethodKind::Constructor) {
                error(memberPos, QString::fromLatin1(msg::NeedsObject).arg(m->name));
                if (at(Tok::LParen))
                    parseArguments(nullptr);
                return errorExpr(pos);
            }
            std::vector<Expr*> args;
            if (at(Tok::LParen))
                args = parseArguments(&m->signature);
            if (!bindArguments(m->signature, m->name, args, memberPos, true))
                return errorExpr(pos);
            auto* c = program->make<ConstructorCallExpr>();
            c->pos = pos;
            c->classType = sym->type;
            c->method = m;
            c->args = std::move(args);
            c->type = sym->type;
            return c;
        }
        error(pos, QString::fromLatin1(msg::NotAValue).arg(name));
        return errorExpr(pos);
    }
    case SymKind::Routine:
        // inside a function, its own name on the left of ":=" stands for its result
        if (statement && routine && routine->result && at(Tok::Assign) &&
            routine->name.compare(name, Qt::CaseInsensitive) == 0)
            return variableExpr(routine->result, pos);
        return parseCall(sym->routines, sym->name, pos, expected);
    case SymKind::Intrinsic:
        return parseIntrinsic(sym->intrinsic, sym->name, pos);
    case SymKind::Unit:
        error(pos, QString::fromLatin1(msg::UnitUsedAsValue).arg(name));
        return errorExpr(pos);
    case SymKind::Special:
        error(pos, QString::fromLatin1(msg::NotAValue).arg(name));
        if (at(Tok::LParen))
            parseArguments(nullptr);
        return errorExpr(pos);
    }
    return errorExpr(pos);
}

Expr* Compiler::parseSuffixes(Expr* e, bool statement)
{
    Nesting chain(*this, 0);
    for (;;) {
        if (at(Tok::Dot) || at(Tok::LBracket) || at(Tok::LParen))
            chain.add();
        if (at(Tok::Dot)) {
            next();
            const SourcePos pos = cur().pos;
            const QString name = expectIdentifier();
            e = parseMember(e, name, pos, statement);
            continue;
        }
        if (at(Tok::LBracket)) {
            const SourcePos pos = cur().pos;
            const TypeKind k = e->type->kind;
            if (k == TypeKind::Class) {
                const Property* p = e->type->classInfo ? e->type->classInfo->findDefaultProperty() : nullptr;
                if (!p) {
                    error(pos, QString::fromLatin1(msg::NotIndexable).arg(e->type->displayName()));
                    next();
                    while (!at(Tok::RBracket) && !at(Tok::Eof) && !at(Tok::Semicolon))
                        next();
                    accept(Tok::RBracket);
                    e = errorExpr(pos);
                    continue;
                }
                auto* pe = program->make<PropertyExpr>();
                pe->pos = e->pos;
                pe->object = e;
                pe->property = p;
                pe->type = p->type;
                parseIndexArguments(pe, pos);
                if (!p->readable && !(statement && at(Tok::Assign)))
                    error(pe->pos, QString::fromLatin1(msg::WriteOnlyProperty).arg(p->name));
                e = pe;
                continue;
            }
            next();
            do {
                Expr* index = parseExpression();
                const TypeKind bk = e->type->kind;
                auto* ix = program->make<IndexExpr>();
                ix->pos = e->pos;
                ix->base = e;
                switch (bk) {
                case TypeKind::String:
                    ix->type = t.Char;
                    ix->index = convert(index, t.Integer, index->pos);
                    break;
                case TypeKind::AnsiString:
                    ix->type = t.AnsiChar;
                    ix->index = convert(index, t.Integer, index->pos);
                    break;
                case TypeKind::StaticArray:
                    ix->type = e->type->element;
                    ix->index = convert(index, e->type->index, index->pos);
                    if (ix->index->kind == ExprKind::Constant && ix->index->type->kind != TypeKind::Error) {
                        const qint64 v = ix->index->as<ConstantExpr>()->value.i;
                        if (v < e->type->low || v > e->type->high)
                            error(index->pos, QString::fromLatin1(msg::OutOfRange));
                    }
                    break;
                case TypeKind::DynArray:
                case TypeKind::OpenArray:
                    ix->type = e->type->element;
                    ix->index = convert(index, t.Integer, index->pos);
                    break;
                case TypeKind::Variant:
                    ix->type = t.Variant;
                    ix->index = convert(index, t.Integer, index->pos);
                    break;
                case TypeKind::Error:
                    ix->type = t.Error;
                    ix->index = index;
                    break;
                default:
                    error(pos, QString::fromLatin1(msg::NotIndexable).arg(e->type->displayName()));
                    ix->type = t.Error;
                    ix->index = index;
                    break;
                }
                e = ix;
                if (at(Tok::Comma))
                    chain.add();
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
            continue;
        }
        if (at(Tok::Caret))
            syntaxError(cur().pos, QString::fromLatin1(msg::NoDereference));
        if (at(Tok::LParen) && e->type->kind == TypeKind::Procedural && e->type->signature) {
            e = makeProcCall(e);
            continue;
        }
        return e;
    }
}

// Value(args): a call through a variable, field or property of a procedural type.
Expr* Compiler::makeProcCall(Expr* callee)
{
    const SourcePos pos = cur().pos;
    const Signature& sig = *callee->type->signature;
    std::vector<Expr*> args = parseArguments(&sig);
    // messages name the variable called, else its type
    QString name = callee->type->displayName();
    if (callee->kind == ExprKind::Variable && !callee->as<VariableExpr>()->variable->name.isEmpty())
        name = callee->as<VariableExpr>()->variable->name;
    if (!bindArguments(sig, name, args, pos, true))
        return errorExpr(callee->pos);
    auto* call = program->make<ProcCallExpr>();
    call->pos = callee->pos;
    call->callee = callee;
    call->args = std::move(args);
    call->type = sig.result ? sig.result : t.Void;
    return call;
}

void Compiler::parseIndexArguments(PropertyExpr* pe, const SourcePos& pos)
{
    const Property* p = pe->property;
    expect(Tok::LBracket);
    size_t i = 0;
    do {
        Expr* arg = parseExpression(i < p->indexParams.size() ? p->indexParams[i].type : nullptr);
        if (i < p->indexParams.size())
            arg = convert(arg, p->indexParams[i].type, arg->pos);
        else if (i == p->indexParams.size())
            error(arg->pos, QString::fromLatin1(msg::TooManyArguments).arg(p->name));
        pe->indexArgs.push_back(arg);
        ++i;
    } while (accept(Tok::Comma));
    expect(Tok::RBracket);
    if (pe->indexArgs.size() < p->indexParams.size())
        error(pos, QString::fromLatin1(msg::NotEnoughArguments).arg(p->name));
}

Expr* Compiler::parseMember(Expr* object, const QString& name, const SourcePos& pos, bool statement)
{
    const Type* type = object->type;
    switch (type->kind) {
    case TypeKind::Record: {
        const int index = type->fieldIndex(name);
        if (index < 0)
            break;
        auto* f = program->make<FieldExpr>();
        f->pos = object->pos;
        f->record = object;
        f->field = index;
        f->type = type->fields[size_t(index)].type;
        return f;
    }
    case TypeKind::Class: {
        const ClassInfo* ci = type->classInfo;
        if (const Property* p = ci->findProperty(name)) {
            auto* pe = program->make<PropertyExpr>();
            pe->pos = pos;
            pe->object = object;
            pe->property = p;
            pe->type = p->type;
            if (!p->indexParams.empty())
                parseIndexArguments(pe, pos);
            if (!p->readable && !(statement && at(Tok::Assign)))
                error(pos, QString::fromLatin1(msg::WriteOnlyProperty).arg(p->name));
            return pe;
        }
        if (const Method* m = ci->findMethod(name)) {
            if (m->kind == MethodKind::Constructor) {
                error(pos, QString::fromLatin1(msg::ConstructorOnClass).arg(m->name));
                if (at(Tok::LParen))
                    parseArguments(nullptr);
                return errorExpr(pos);
            }
            std::vector<Expr*> args;
            if (at(Tok::LParen))
                args = parseArguments(&m->signature);
            if (!bindArguments(m->signature, m->name, args, pos, true))
                return errorExpr(pos);
            auto* call = program->make<MethodCallExpr>();
            call->pos = pos;
            call->object = object;
            call->method = m;
            call->args = std::move(args);
            call->type = m->signature.result ? m->signature.result : t.Void;
            return call;
        }
        break;
    }
    case TypeKind::Error:
        if (at(Tok::LParen))
            parseArguments(nullptr);
        return errorExpr(pos);
    default:
        break;
    }
    error(pos, QString::fromLatin1(msg::UnknownMember).arg(type->displayName(), name));
    if (at(Tok::LParen))
        parseArguments(nullptr);
    return errorExpr(pos);
}

// ---------------------------------------------------------------------------------------------- calls

std::vector<Expr*> Compiler::parseArguments(const Signature* single)
{
    std::vector<Expr*> args;
    expect(Tok::LParen);
    if (accept(Tok::RParen))
        return args;
    do {
        const Type* hint = nullptr;
        if (single && args.size() < single->params.size())
            hint = single->params[args.size()].type;
        args.push_back(parseExpression(hint));
    } while (accept(Tok::Comma));
    expect(Tok::RParen);
    return args;
}

Expr* Compiler::parseCall(const std::vector<Routine*>& candidates, const QString& name, const SourcePos& pos,
                          const Type* expected)
{
    if (at(Tok::LParen)) {
        std::vector<Expr*> args = parseArguments(candidates.size() == 1 ? &candidates.front()->signature : nullptr);
        return resolveCall(candidates, name, std::move(args), pos);
    }
    if (expected && expected->kind == TypeKind::Procedural && candidates.size() == 1 &&
        candidates.front()->origin == RoutineOrigin::Script)
        return methodValue(candidates.front(), expected, pos);
    return resolveCall(candidates, name, {}, pos);
}

int Compiler::argumentsCost(const Signature& sig, const std::vector<Expr*>& args) const
{
    if (args.size() > sig.params.size() || int(args.size()) < sig.requiredCount())
        return -1;
    int total = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& p = sig.params[i];
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            if (!fitsVarParam(args[i]->type, p.type) || !isAssignable(args[i], nullptr) ||
                args[i]->kind == ExprKind::Property)
                return -1;
            continue;
        }
        const int c = conversionCost(args[i], p.type);
        if (c < 0)
            return -1;
        total += c;
    }
    return total;
}

bool Compiler::bindArguments(const Signature& sig, const QString& name, std::vector<Expr*>& args, const SourcePos& pos,
                             bool report)
{
    bool ok = true;
    if (args.size() > sig.params.size()) {
        if (report)
            error(args[sig.params.size()]->pos, QString::fromLatin1(msg::TooManyArguments).arg(name));
        return false;
    }
    if (int(args.size()) < sig.requiredCount()) {
        if (report)
            error(pos, QString::fromLatin1(msg::NotEnoughArguments).arg(name));
        return false;
    }
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const Param& p = sig.params[i];
        if (i >= args.size()) {
            args.push_back(constExpr(p.defaultValue, p.type, pos));
            continue;
        }
        Expr*& a = args[i];
        if (a->type->kind == TypeKind::Error)
            continue;
        const QString number = QString::number(i + 1);
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            QString why;
            if (a->kind == ExprKind::Property || !isAssignable(a, &why)) {
                error(a->pos, QString::fromLatin1(msg::ArgumentNotVariable).arg(number, name));
                ok = false;
            } else if (!fitsVarParam(a->type, p.type)) {
                error(a->pos, QString::fromLatin1(msg::ArgumentVariableType).arg(number, name, p.type->displayName()));
                ok = false;
            }
            continue;
        }
        if (a->type->kind == TypeKind::Void) {
            error(a->pos, QString::fromLatin1(msg::NoValue));
            ok = false;
            continue;
        }
        a = convert(a, p.type, a->pos,
                    QString::fromLatin1(msg::ArgumentType).arg(number, name, p.type->displayName(), a->type->displayName()));
        ok = ok && a->type->kind != TypeKind::Error;
    }
    return ok;
}

Expr* Compiler::resolveCall(const std::vector<Routine*>& candidates, const QString& name, std::vector<Expr*> args,
                            const SourcePos& pos)
{
    const Routine* chosen = candidates.front();
    if (candidates.size() > 1) {
        for (const Expr* a : args)
            if (a->type->kind == TypeKind::Error)
                return errorExpr(pos);
        int best = INT_MAX;
        chosen = nullptr;
        for (const Routine* r : candidates) {
            const int cost = argumentsCost(r->signature, args);
            if (cost >= 0 && cost < best) {
                best = cost;
                chosen = r;
            }
        }
        if (!chosen) {
            error(pos, QString::fromLatin1(msg::NoOverload).arg(name));
            return errorExpr(pos);
        }
    }
    if (!bindArguments(chosen->signature, chosen->name, args, pos, true))
        return errorExpr(pos);
    auto* call = program->make<CallExpr>();
    call->pos = pos;
    call->routine = chosen;
    call->args = std::move(args);
    call->type = chosen->signature.result ? chosen->signature.result : t.Void;
    return call;
}

// ---------------------------------------------------------------------------------------------- T(x)

Expr* Compiler::parseTypecast(const Type* target, const SourcePos& pos)
{
    expect(Tok::LParen);
    Expr* operand = parseExpression(target);
    expect(Tok::RParen);
    const Type* from = operand->type;
    if (from->kind == TypeKind::Error || target->kind == TypeKind::Error)
        return errorExpr(pos);
    const TypeKind fk = from->base()->kind;
    const TypeKind tk = target->base()->kind;
    bool allowed = false;
    if (tk == TypeKind::Class)
        allowed = fk == TypeKind::Class || fk == TypeKind::Nil;
    else if (isOrdinal(tk))
        allowed = isOrdinal(fk) || fk == TypeKind::Variant;
    else if (isFloat(tk) || tk == TypeKind::Currency)
        allowed = isNumeric(fk) || fk == TypeKind::Variant;
    else if (isStringKind(tk))
        allowed = stringish(fk) || fk == TypeKind::Variant;
    else if (tk == TypeKind::Variant)
        allowed = conversionCost(operand, t.Variant) >= 0;
    else if (tk == TypeKind::Pointer)
        allowed = fk == TypeKind::Pointer || fk == TypeKind::Nil;
    else
        allowed = typesIdentical(from, target) || conversionCost(operand, target) >= 0;
    if (!allowed) {
        error(pos, QString::fromLatin1(msg::InvalidTypecast).arg(from->displayName(), target->displayName()));
        return errorExpr(pos);
    }
    if (operand->kind == ExprKind::MethodValue || operand->kind == ExprKind::SetConstructor)
        return convert(operand, target, pos);
    if (operand->kind == ExprKind::Constant && isOrdinal(tk) && isOrdinal(fk)) {
        ConstValue v = operand->as<ConstantExpr>()->value;
        if (isInteger(tk)) {
            const TypeKind k = tk;
            quint64 raw = quint64(v.i);
            switch (k) {
            case TypeKind::Byte: v.i = quint8(raw); break;
            case TypeKind::ShortInt: v.i = qint8(raw); break;
            case TypeKind::SmallInt: v.i = qint16(raw); break;
            case TypeKind::Word: v.i = quint16(raw); break;
            case TypeKind::Integer: v.i = qint32(raw); break;
            case TypeKind::Cardinal: v.i = quint32(raw); break;
            default: break;
            }
        } else if (tk == TypeKind::Boolean) {
            v.i = v.i != 0;
        } else if (tk == TypeKind::Char) {
            v.i = quint16(quint64(v.i));
        } else if (tk == TypeKind::AnsiChar) {
            v.i = quint8(quint64(v.i));
        }
        return constExpr(v, target, pos);
    }
    auto* cast = program->make<CastExpr>();
    cast->pos = pos;
    cast->type = target;
    cast->operand = operand;
    return cast;
}

} // namespace pascal
