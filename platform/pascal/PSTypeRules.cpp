// The dialect's rules for types: which values fit where (with the implicit conversions), identical types,
// the common type of an operation.

#include "PSCompilerCore.h"
#include "PSCurrency.h"

#include "Encoding.h"

#include <algorithm>

namespace pascal {

namespace {

int floatRank(TypeKind k)
{
    switch (k) {
    case TypeKind::Single: return 1;
    case TypeKind::Double: return 2;
    case TypeKind::Extended: return 3;
    default: return 0;
    }
}

bool isSignedSmall(TypeKind k)
{
    return k == TypeKind::ShortInt || k == TypeKind::SmallInt || k == TypeKind::Integer;
}

// The cost of widening or narrowing between two integer kinds.
int integerCost(TypeKind from, TypeKind to)
{
    if (from == to)
        return 0;
    const bool widening = integerKindLow(to) <= integerKindLow(from) && integerKindHigh(to) >= integerKindHigh(from);
    return widening ? 1 : 3;
}

// A constant AnsiChar or AnsiString value: characters outside Windows-1254 become "?".
QString throughCp1254(const QString& text)
{
    return rtl::fromCp1254(rtl::toCp1254(text));
}

// Whether a value can be an element of an "array of const".
bool fitsArrayOfConst(const Type* type)
{
    switch (type->kind) {
    case TypeKind::Set:
    case TypeKind::Record:
    case TypeKind::StaticArray:
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
    case TypeKind::ArrayOfConst:
    case TypeKind::Procedural:
        return false;
    default:
        return true;
    }
}

} // namespace

const Type* Compiler::setElementFamily(const Type* ordinal) const
{
    if (!ordinal)
        return t.Error;
    const Type* b = ordinal->base();
    if (isInteger(b->kind))
        return t.Byte;
    switch (b->kind) {
    case TypeKind::Char:
    case TypeKind::AnsiChar:
        return t.Char;
    case TypeKind::Boolean:
        return t.Boolean;
    case TypeKind::Enum:
        return b;
    default:
        return t.Error;
    }
}

bool Compiler::setsCompatible(const Type* a, const Type* b) const
{
    if (!a || !b || a->kind == TypeKind::Error || b->kind == TypeKind::Error)
        return true;
    return setElementFamily(a) == setElementFamily(b);
}

bool Compiler::typesIdentical(const Type* a, const Type* b) const
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    if (a->kind == TypeKind::Error || b->kind == TypeKind::Error)
        return true;
    a = a->base();
    b = b->base();
    if (a == b)
        return true;
    if (a->kind != b->kind)
        return false;
    switch (a->kind) {
    case TypeKind::Enum:
    case TypeKind::Record:
    case TypeKind::StaticArray:
    case TypeKind::Class:
        return false; // distinct declarations
    case TypeKind::Set:
        return setsCompatible(a->element, b->element);
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
        return typesIdentical(a->element, b->element);
    case TypeKind::Procedural:
        return a->signature && signatureMatchesProcType(*a->signature, b);
    default:
        return true;
    }
}

bool Compiler::fitsVarParam(const Type* given, const Type* param) const
{
    if (param->kind == TypeKind::OpenArray) {
        const TypeKind k = given->kind;
        return k == TypeKind::Error ||
               ((k == TypeKind::StaticArray || k == TypeKind::DynArray || k == TypeKind::OpenArray) &&
                typesIdentical(given->element, param->element));
    }
    return typesIdentical(given, param);
}

bool Compiler::signatureMatchesProcType(const Signature& sig, const Type* proc) const
{
    if (!proc || proc->kind != TypeKind::Procedural || !proc->signature)
        return false;
    const Signature& other = *proc->signature;
    if (sig.params.size() != other.params.size())
        return false;
    if ((sig.result == nullptr) != (other.result == nullptr))
        return false;
    if (sig.result && !typesIdentical(sig.result, other.result))
        return false;
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const Param& a = sig.params[i];
        const Param& b = other.params[i];
        const bool byRefA = a.mode == ParamMode::Var || a.mode == ParamMode::Out;
        const bool byRefB = b.mode == ParamMode::Var || b.mode == ParamMode::Out;
        if (byRefA != byRefB || !typesIdentical(a.type, b.type))
            return false;
    }
    return true;
}

int Compiler::conversionCost(const Expr* value, const Type* to) const
{
    if (!value || !to)
        return -1;
    const Type* from = value->type;
    if (!from)
        return -1;
    if (to->kind == TypeKind::Error || from->kind == TypeKind::Error)
        return 0;
    const TypeKind tk = to->kind;

    // [a, b] written in place: a set, or the elements of an open array
    if (value->kind == ExprKind::SetConstructor) {
        const auto* set = value->as<SetConstructorExpr>();
        if (tk == TypeKind::Set) {
            for (const SetElement& e : set->elements)
                for (const Expr* bound : {e.low, e.high})
                    if (bound && bound->type->kind != TypeKind::Error &&
                        (!isOrdinal(bound->type->base()->kind) || !setsCompatible(bound->type, to->element)))
                        return -1;
            return 0;
        }
        if (tk == TypeKind::OpenArray || tk == TypeKind::ArrayOfConst) {
            int worst = 0;
            for (const SetElement& e : set->elements) {
                if (e.high)
                    return -1;
                const int c = tk == TypeKind::OpenArray ? conversionCost(e.low, to->element)
                                                        : (fitsArrayOfConst(e.low->type) ? 0 : -1);
                if (c < 0)
                    return -1;
                worst = std::max(worst, c);
            }
            return worst + 1;
        }
        return -1;
    }
    if (value->kind == ExprKind::MethodValue)
        return tk == TypeKind::Procedural && signatureMatchesProcType(value->as<MethodValueExpr>()->routine->signature, to) ? 0 : -1;

    if (from == to)
        return 0;
    const TypeKind fk = from->kind;
    if (fk == TypeKind::Nil) {
        switch (tk) {
        case TypeKind::Class:
        case TypeKind::Pointer:
        case TypeKind::Procedural:
        case TypeKind::DynArray:
            return 1;
        default:
            return -1;
        }
    }
    constexpr int kFromVariant = 6;
    constexpr int kToVariant = 5;
    if (isInteger(tk)) {
        if (isInteger(fk))
            return integerCost(fk, tk);
        return fk == TypeKind::Variant ? kFromVariant : -1;
    }
    switch (tk) {
    case TypeKind::Boolean:
        return fk == TypeKind::Boolean ? 0 : fk == TypeKind::Variant ? kFromVariant : -1;
    case TypeKind::Char:
        if (fk == TypeKind::Char)
            return 0;
        if (fk == TypeKind::AnsiChar)
            return 2;
        return fk == TypeKind::Variant ? kFromVariant : -1;
    case TypeKind::AnsiChar:
        if (fk == TypeKind::AnsiChar)
            return 0;
        if (fk == TypeKind::Char && value->kind == ExprKind::Constant)
            return rtl::isCp1254(QString(QChar(char16_t(value->as<ConstantExpr>()->value.i)))) ? 1 : -1;
        return fk == TypeKind::Variant ? kFromVariant : -1;
    case TypeKind::Enum:
        return fk == TypeKind::Enum && from->base() == to->base() ? 0 : -1;
    case TypeKind::Single:
    case TypeKind::Double:
    case TypeKind::Extended:
        if (isInteger(fk))
            return 3;
        if (isFloat(fk))
            return fk == tk ? 0 : floatRank(fk) < floatRank(tk) ? 1 : 2;
        if (fk == TypeKind::Currency)
            return 3;
        return fk == TypeKind::Variant ? kFromVariant : -1;
    case TypeKind::Currency:
        if (isInteger(fk) || isFloat(fk))
            return 3;
        return fk == TypeKind::Variant ? kFromVariant : -1;
    case TypeKind::String:
        switch (fk) {
        case TypeKind::String: return 0;
        case TypeKind::Char: return 1;
        case TypeKind::AnsiString:
        case TypeKind::AnsiChar: return 2;
        case TypeKind::Variant: return kFromVariant;
        default: return -1;
        }
    case TypeKind::AnsiString:
        switch (fk) {
        case TypeKind::AnsiString: return 0;
        case TypeKind::AnsiChar: return 1;
        case TypeKind::String:
        case TypeKind::Char: return 2;
        case TypeKind::Variant: return kFromVariant;
        default: return -1;
        }
    case TypeKind::Variant:
        if (fk == TypeKind::Variant)
            return 0;
        if (isOrdinal(fk) || isNumeric(fk) || isStringKind(fk))
            return kToVariant;
        return -1;
    case TypeKind::Pointer:
        return fk == TypeKind::Pointer ? 0 : -1;
    case TypeKind::Class:
        if (fk != TypeKind::Class || !from->classInfo || !from->classInfo->inheritsFrom(to))
            return -1;
        return 1;
    case TypeKind::Procedural:
        return fk == TypeKind::Procedural && typesIdentical(from, to) ? 0 : -1;
    case TypeKind::Set:
        return fk == TypeKind::Set && setsCompatible(from->element, to->element) ? 0 : -1;
    case TypeKind::DynArray:
        return fk == TypeKind::DynArray && typesIdentical(from->element, to->element) ? 0 : -1;
    case TypeKind::OpenArray:
        if ((fk == TypeKind::StaticArray || fk == TypeKind::DynArray || fk == TypeKind::OpenArray) &&
            typesIdentical(from->element, to->element))
            return 1;
        return -1;
    case TypeKind::ArrayOfConst:
        return fk == TypeKind::ArrayOfConst ? 0 : -1;
    default:
        return -1; // records and static arrays: only the identical type
    }
}

Expr* Compiler::convert(Expr* value, const Type* to, const SourcePos& pos, const QString& failure)
{
    if (!value)
        return errorExpr(pos);
    const Type* from = value->type;
    if (from->kind == TypeKind::Void && to->kind != TypeKind::Error) {
        error(value->pos, QString::fromLatin1(msg::NoValue));
        return errorExpr(pos);
    }
    if (conversionCost(value, to) < 0) {
        error(pos, failure.isEmpty() ? QString::fromLatin1(msg::IncompatibleTypes).arg(to->displayName(), from->displayName())
                                     : failure);
        return errorExpr(pos);
    }
    if (to->kind == TypeKind::Error || from->kind == TypeKind::Error)
        return value;

    if (value->kind == ExprKind::SetConstructor) {
        auto* set = value->as<SetConstructorExpr>();
        if (to->kind == TypeKind::Set) {
            // the bounds keep their own ordinal type; constants must lie within the set's element range
            for (SetElement& e : set->elements)
                for (Expr* bound : {e.low, e.high})
                    if (bound && bound->kind == ExprKind::Constant)
                        checkConstRange(bound->as<ConstantExpr>()->value, to->element, bound->pos);
            set->type = to;
            return fold(set);
        }
        auto* array = program->make<ArrayConstructorExpr>();
        array->pos = set->pos;
        array->type = to;
        for (SetElement& e : set->elements)
            array->elements.push_back(to->kind == TypeKind::OpenArray ? convert(e.low, to->element, e.low->pos) : e.low);
        return array;
    }
    if (value->kind == ExprKind::MethodValue) {
        value->type = to;
        return value;
    }

    // constants take their new type at once; a text constant of that very type stays the node it is (so that
    // folding a long text appends to one text instead of copying it at every step)
    if (value->kind == ExprKind::Constant && from == to && isStringKind(to->kind))
        return value;
    if (value->kind == ExprKind::Constant) {
        ConstValue v = value->as<ConstantExpr>()->value;
        const TypeKind tk = to->kind;
        bool folded = true;
        if (v.kind == ConstValue::Kind::Nil) {
        } else if (isOrdinal(tk)) {
            if (tk == TypeKind::AnsiChar && from->kind == TypeKind::Char) {
                const QByteArray bytes = rtl::toCp1254(QString(QChar(char16_t(v.i))));
                v.i = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
            } else if (tk == TypeKind::Char && from->kind == TypeKind::AnsiChar) {
                const QString text = rtl::fromCp1254(QByteArray(1, char(v.i)));
                v.i = text.isEmpty() ? 0 : text.at(0).unicode();
            }
            if (v.kind != ConstValue::Kind::Int)
                folded = false;
            else
                checkConstRange(v, to, pos);
        } else if (isFloat(tk) || tk == TypeKind::Currency) {
            if (v.kind == ConstValue::Kind::Int)
                v = ConstValue::ofFloat(static_cast<long double>(v.i));
            folded = v.kind == ConstValue::Kind::Float;
            if (folded && tk == TypeKind::Currency && !currencyFromFloat(v.f))
                error(pos, QString::fromLatin1(msg::OutOfRange));
        } else if (isStringKind(tk)) {
            if (from->kind == TypeKind::Char)
                v = ConstValue::ofString(QString(QChar(char16_t(v.i))));
            else if (from->kind == TypeKind::AnsiChar)
                v = ConstValue::ofString(rtl::fromCp1254(QByteArray(1, char(v.i))));
            if (v.kind != ConstValue::Kind::String)
                folded = false;
            else if (tk == TypeKind::AnsiString && from->kind != TypeKind::AnsiString)
                v.s = throughCp1254(v.s);
        } else if (tk == TypeKind::Set) {
            folded = v.kind == ConstValue::Kind::Set;
        } else {
            folded = false;
        }
        if (folded)
            return constExpr(v, to, value->pos);
    }

    const Type* fb = from->base();
    const Type* tb = to->base();
    if (fb->kind == tb->kind) {
        switch (tb->kind) {
        case TypeKind::Class:
        case TypeKind::Set:
        case TypeKind::DynArray:
        case TypeKind::OpenArray:
        case TypeKind::Procedural:
            return value;
        default:
            if (!isInteger(tb->kind) && !isFloat(tb->kind))
                return value;
            if (from->kind == to->kind)
                return value;
        }
    }
    auto* conv = program->make<ConvertExpr>();
    conv->pos = value->pos;
    conv->type = to;
    conv->operand = value;
    return conv;
}

bool Compiler::isAssignable(const Expr* e, QString* why) const
{
    switch (e->kind) {
    case ExprKind::Variable: {
        const Variable* v = e->as<VariableExpr>()->variable;
        if (v->storage == VarStorage::Param && v->mode == ParamMode::Const) {
            if (why)
                *why = QString::fromLatin1(msg::ConstParamAssigned).arg(v->name);
            return false;
        }
        if (std::find(activeForVariables.begin(), activeForVariables.end(), v) != activeForVariables.end()) {
            if (why)
                *why = QString::fromLatin1(msg::ForVariableAssigned).arg(v->name);
            return false;
        }
        if (v->storage == VarStorage::Temp && !v->byReference && v->type->kind == TypeKind::Record) {
            if (why)
                *why = QString::fromLatin1(msg::NotAssignable);
            return false;
        }
        return true;
    }
    case ExprKind::Field:
        return isAssignable(e->as<FieldExpr>()->record, why);
    case ExprKind::Index: {
        const Expr* base = e->as<IndexExpr>()->base;
        if (base->type->kind == TypeKind::DynArray || base->type->kind == TypeKind::Variant)
            return true;
        return isAssignable(base, why);
    }
    case ExprKind::Property: {
        const Property* p = e->as<PropertyExpr>()->property;
        if (!p->writable) {
            if (why)
                *why = QString::fromLatin1(msg::ReadOnlyProperty).arg(p->name);
            return false;
        }
        return true;
    }
    case ExprKind::Constant:
        if (why)
            *why = QString::fromLatin1(msg::NotAssignable);
        return e->type->kind == TypeKind::Error;
    default:
        if (why)
            *why = QString::fromLatin1(msg::NotAssignable);
        return false;
    }
}

const Type* Compiler::promoted(const Type* integerType) const
{
    switch (integerType->base()->kind) {
    case TypeKind::Cardinal:
        return t.Cardinal;
    case TypeKind::Int64:
        return t.Int64;
    default:
        return t.Integer;
    }
}

const Type* Compiler::integerDomain(const Type* a, const Type* b) const
{
    const TypeKind ka = a->base()->kind;
    const TypeKind kb = b->base()->kind;
    if (ka == TypeKind::Int64 || kb == TypeKind::Int64)
        return t.Int64;
    if (ka == TypeKind::Cardinal || kb == TypeKind::Cardinal)
        return (isSignedSmall(ka) || isSignedSmall(kb)) ? t.Int64 : t.Cardinal;
    return t.Integer;
}

const Type* Compiler::arithmeticDomain(const Type* a, const Type* b) const
{
    const TypeKind ka = a->base()->kind;
    const TypeKind kb = b->base()->kind;
    if (ka == TypeKind::Variant || kb == TypeKind::Variant)
        return t.Variant;
    if (isInteger(ka) && isInteger(kb))
        return integerDomain(a, b);
    if (!isNumeric(ka) || !isNumeric(kb))
        return nullptr;
    if (ka == TypeKind::Currency || kb == TypeKind::Currency) {
        const bool other = ka == TypeKind::Currency ? (isInteger(kb) || kb == TypeKind::Currency)
                                                    : isInteger(ka);
        return other ? t.Currency : t.Extended;
    }
    if (isFloat(ka) && isFloat(kb)) {
        const int rank = std::max(floatRank(ka), floatRank(kb));
        return rank == 1 ? t.Single : rank == 2 ? t.Double : t.Extended;
    }
    return t.Extended;
}

} // namespace pascal
