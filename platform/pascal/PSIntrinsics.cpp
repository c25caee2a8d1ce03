// The intrinsic routines: those whose parameters the declaration syntax cannot state (any ordinal, any
// array, a type name, any object variable).

#include "PSCompilerCore.h"

#include <algorithm>

namespace pascal {

namespace {

bool isArrayKind(TypeKind k)
{
    return k == TypeKind::StaticArray || k == TypeKind::DynArray || k == TypeKind::OpenArray ||
           k == TypeKind::ArrayOfConst;
}

} // namespace

Expr* Compiler::parseIntrinsic(Intrinsic which, const QString& name, const SourcePos& pos)
{
    auto* e = program->make<IntrinsicExpr>();
    e->pos = pos;
    e->which = which;
    e->type = t.Void;

    // High and Low also take a type name
    if (which == Intrinsic::High || which == Intrinsic::Low) {
        const bool high = which == Intrinsic::High;
        expect(Tok::LParen);
        const SourcePos argPos = cur().pos;
        const Type* type = nullptr;
        Expr* arg = nullptr;
        const Symbol* sym = at(Tok::Identifier) ? lookup(cur().text) : nullptr;
        if (at(Tok::KwString) || (sym && sym->kind == SymKind::Type && peekTok().kind == Tok::RParen)) {
            type = parseTypeName();
            e->typeArg = type;
        } else {
            arg = parseExpression();
            type = arg->type;
        }
        expect(Tok::RParen);
        const TypeKind k = type->kind;
        if (k == TypeKind::Error)
            return errorExpr(pos);
        if (isOrdinal(k))
            return constExpr(ConstValue::ofInt(high ? type->high : type->low), type, pos);
        if (k == TypeKind::StaticArray)
            return constExpr(ConstValue::ofInt(high ? type->high : type->low), type->index, pos);
        if (arg && (isStringKind(k) || k == TypeKind::DynArray || k == TypeKind::OpenArray ||
                    k == TypeKind::ArrayOfConst)) {
            if (!high)
                return constExpr(ConstValue::ofInt(isStringKind(k) ? 1 : 0), t.Integer, pos);
            e->args.push_back(arg);
            e->type = t.Integer;
            return e;
        }
        error(argPos, QString::fromLatin1(msg::OrdinalExpected));
        return errorExpr(pos);
    }

    std::vector<Expr*> args = parseArguments(nullptr);
    for (const Expr* a : args)
        if (a->type->kind == TypeKind::Error)
            return errorExpr(pos);
    auto counts = [&](size_t min, size_t max) {
        if (args.size() < min) {
            error(pos, QString::fromLatin1(msg::NotEnoughArguments).arg(name));
            return false;
        }
        if (args.size() > max) {
            error(args[max]->pos, QString::fromLatin1(msg::TooManyArguments).arg(name));
            return false;
        }
        return true;
    };
    auto badArg = [&](size_t i, const QString& expected) {
        error(args[i]->pos, QString::fromLatin1(msg::ArgumentType).arg(QString::number(i + 1), name, expected,
                                                                       args[i]->type->displayName()));
        return errorExpr(pos);
    };
    auto variable = [&](size_t i) {
        QString why;
        if (args[i]->kind != ExprKind::Property && isAssignable(args[i], &why))
            return true;
        const bool forVariable = args[i]->kind == ExprKind::Variable &&
                                 std::find(activeForVariables.begin(), activeForVariables.end(),
                                           args[i]->as<VariableExpr>()->variable) != activeForVariables.end();
        error(args[i]->pos, forVariable ? why : QString::fromLatin1(msg::ArgumentNotVariable).arg(QString::number(i + 1), name));
        return false;
    };
    auto integerArg = [&](size_t i, const Type* to) {
        args[i] = convert(args[i], to, args[i]->pos,
                          QString::fromLatin1(msg::ArgumentType)
                              .arg(QString::number(i + 1), name, to->displayName(), args[i]->type->displayName()));
        return args[i]->type->kind != TypeKind::Error;
    };
    auto finish = [&](const Type* type) -> Expr* {
        e->args = args;
        e->type = type;
        return e;
    };
    auto kindOf = [&](size_t i) { return args[i]->type->base()->kind; };

    switch (which) {
    case Intrinsic::Length: {
        if (!counts(1, 1))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        if (args[0]->kind == ExprKind::Constant && isStringKind(k))
            return constExpr(ConstValue::ofInt(args[0]->as<ConstantExpr>()->value.s.size()), t.Integer, pos);
        if (args[0]->kind == ExprKind::Constant && isCharKind(k))
            return constExpr(ConstValue::ofInt(1), t.Integer, pos);
        if (k == TypeKind::StaticArray)
            return constExpr(ConstValue::ofInt(args[0]->type->high - args[0]->type->low + 1), t.Integer, pos);
        if (!isStringKind(k) && !isArrayKind(k) && k != TypeKind::Variant)
            return badArg(0, QStringLiteral("string or array"));
        return finish(t.Integer);
    }
    case Intrinsic::SetLength: {
        if (!counts(2, 64))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        if (!isStringKind(k) && k != TypeKind::DynArray)
            return badArg(0, QStringLiteral("string or dynamic array"));
        if (!variable(0))
            return errorExpr(pos);
        size_t depth = 0;
        for (const Type* a = args[0]->type; a && a->kind == TypeKind::DynArray; a = a->element)
            ++depth;
        if (isStringKind(k) ? args.size() != 2 : args.size() - 1 > depth) {
            error(args.back()->pos, QString::fromLatin1(msg::TooManyArguments).arg(name));
            return errorExpr(pos);
        }
        for (size_t i = 1; i < args.size(); ++i)
            if (!integerArg(i, t.Integer))
                return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Copy: {
        if (!counts(1, 3))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        const Type* result = nullptr;
        if (isStringKind(k) || isCharKind(k)) {
            result = (k == TypeKind::AnsiString || k == TypeKind::AnsiChar) ? t.AnsiString : t.String;
            args[0] = convert(args[0], result, args[0]->pos);
            if (args.size() < 2) {
                error(pos, QString::fromLatin1(msg::NotEnoughArguments).arg(name));
                return errorExpr(pos);
            }
        } else if (k == TypeKind::DynArray || k == TypeKind::OpenArray) {
            result = args[0]->type;
            if (k == TypeKind::OpenArray) {
                Type* dyn = newType(TypeKind::DynArray);
                dyn->element = args[0]->type->element;
                result = dyn;
            }
        } else {
            return badArg(0, QStringLiteral("string or dynamic array"));
        }
        for (size_t i = 1; i < args.size(); ++i)
            if (!integerArg(i, t.Integer))
                return errorExpr(pos);
        return finish(result);
    }
    case Intrinsic::Delete: {
        if (!counts(3, 3))
            return errorExpr(pos);
        if (!isStringKind(kindOf(0)))
            return badArg(0, QStringLiteral("string"));
        if (!variable(0) || !integerArg(1, t.Integer) || !integerArg(2, t.Integer))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Insert: {
        if (!counts(3, 3))
            return errorExpr(pos);
        if (!isStringKind(kindOf(1)))
            return badArg(1, QStringLiteral("string"));
        if (!variable(1) || !integerArg(0, args[1]->type) || !integerArg(2, t.Integer))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Inc:
    case Intrinsic::Dec: {
        if (!counts(1, 2))
            return errorExpr(pos);
        if (!isOrdinal(kindOf(0)))
            return badArg(0, QStringLiteral("ordinal"));
        if (!variable(0))
            return errorExpr(pos);
        if (args.size() == 2) {
            if (!isInteger(kindOf(1)) && kindOf(1) != TypeKind::Variant)
                return badArg(1, QStringLiteral("Int64"));
            if (!integerArg(1, t.Int64))
                return errorExpr(pos);
        }
        return finish(t.Void);
    }
    case Intrinsic::Ord: {
        if (!counts(1, 1))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        if (!isOrdinal(k))
            return badArg(0, QStringLiteral("ordinal"));
        const Type* result = (k == TypeKind::Int64 || k == TypeKind::Cardinal) ? t.Int64 : t.Integer;
        if (args[0]->kind == ExprKind::Constant)
            return constExpr(ConstValue::ofInt(args[0]->as<ConstantExpr>()->value.i), result, pos);
        return finish(result);
    }
    case Intrinsic::Chr: {
        if (!counts(1, 1))
            return errorExpr(pos);
        if (!isInteger(kindOf(0)))
            return badArg(0, QStringLiteral("Integer"));
        if (args[0]->kind == ExprKind::Constant) {
            const ConstValue v = args[0]->as<ConstantExpr>()->value;
            if (!checkConstRange(v, t.Char, args[0]->pos))
                return errorExpr(pos);
            return constExpr(v, t.Char, pos);
        }
        if (!integerArg(0, t.Integer))
            return errorExpr(pos);
        return finish(t.Char);
    }
    case Intrinsic::Succ:
    case Intrinsic::Pred: {
        if (!counts(1, 1))
            return errorExpr(pos);
        if (!isOrdinal(kindOf(0)))
            return badArg(0, QStringLiteral("ordinal"));
        if (args[0]->kind == ExprKind::Constant) {
            ConstValue v = args[0]->as<ConstantExpr>()->value;
            v.i += which == Intrinsic::Succ ? 1 : -1;
            if (!checkConstRange(v, args[0]->type, args[0]->pos))
                return errorExpr(pos);
            return constExpr(v, args[0]->type, pos);
        }
        return finish(args[0]->type);
    }
    case Intrinsic::Odd: {
        if (!counts(1, 1))
            return errorExpr(pos);
        if (!isInteger(kindOf(0)))
            return badArg(0, QStringLiteral("Integer"));
        if (args[0]->kind == ExprKind::Constant)
            return constExpr(ConstValue::ofInt(args[0]->as<ConstantExpr>()->value.i & 1), t.Boolean, pos);
        return finish(t.Boolean);
    }
    case Intrinsic::Abs:
    case Intrinsic::Sqr: {
        if (!counts(1, 1))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        const Type* result = nullptr;
        if (isInteger(k))
            result = promoted(args[0]->type);
        else if (isFloat(k) || k == TypeKind::Currency)
            result = typeForBaseKind(k);
        else if (k == TypeKind::Variant)
            result = t.Variant;
        else
            return badArg(0, QStringLiteral("number"));
        args[0] = convert(args[0], result, args[0]->pos);
        if (args[0]->kind == ExprKind::Constant) {
            ConstValue v = args[0]->as<ConstantExpr>()->value;
            if (v.kind == ConstValue::Kind::Int) {
                const quint64 u = quint64(v.i);
                const quint64 r = which == Intrinsic::Abs ? (v.i < 0 ? 0 - u : u) : u * u;
                v.i = result->kind == TypeKind::Integer ? qint64(qint32(quint32(r))) : qint64(r);
            } else if (v.kind == ConstValue::Kind::Float) {
                v.f = which == Intrinsic::Abs ? (v.f < 0 ? -v.f : v.f) : v.f * v.f;
            }
            return constExpr(v, result, pos);
        }
        return finish(result);
    }
    case Intrinsic::Include:
    case Intrinsic::Exclude: {
        if (!counts(2, 2))
            return errorExpr(pos);
        if (kindOf(0) != TypeKind::Set)
            return badArg(0, QStringLiteral("set"));
        if (!variable(0))
            return errorExpr(pos);
        if (!isOrdinal(kindOf(1)) || !setsCompatible(args[1]->type, args[0]->type->element))
            return badArg(1, args[0]->type->element ? args[0]->type->element->displayName() : QStringLiteral("ordinal"));
        if (args[1]->kind == ExprKind::Constant &&
            !checkConstRange(args[1]->as<ConstantExpr>()->value, args[0]->type->element, args[1]->pos))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Assigned: {
        if (!counts(1, 1))
            return errorExpr(pos);
        const TypeKind k = kindOf(0);
        if (k != TypeKind::Class && k != TypeKind::Procedural && k != TypeKind::Pointer && k != TypeKind::DynArray &&
            k != TypeKind::Nil)
            return badArg(0, QStringLiteral("object"));
        return finish(t.Boolean);
    }
    case Intrinsic::FreeAndNil: {
        if (!counts(1, 1))
            return errorExpr(pos);
        if (kindOf(0) != TypeKind::Class)
            return badArg(0, QStringLiteral("TObject"));
        if (!variable(0))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Str: {
        if (!counts(2, 2))
            return errorExpr(pos);
        if (!isNumeric(kindOf(0)))
            return badArg(0, QStringLiteral("number"));
        if (!isStringKind(kindOf(1)))
            return badArg(1, QStringLiteral("string"));
        if (!variable(1))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::Val: {
        if (!counts(3, 3))
            return errorExpr(pos);
        if (!isStringKind(kindOf(0)) && !isCharKind(kindOf(0)))
            return badArg(0, QStringLiteral("string"));
        args[0] = convert(args[0], t.String, args[0]->pos);
        if (!isNumeric(kindOf(1)))
            return badArg(1, QStringLiteral("number"));
        if (!isInteger(kindOf(2)))
            return badArg(2, QStringLiteral("Integer"));
        if (!variable(1) || !variable(2))
            return errorExpr(pos);
        return finish(t.Void);
    }
    case Intrinsic::High:
    case Intrinsic::Low:
        break;
    }
    return errorExpr(pos);
}

} // namespace pascal
