#include "PSInterpreter.h"
#include "PSStackLimit.h"

#include "DateUtils.h"
#include "Encoding.h"
#include "SysUtils.h"

#include <QObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pascal {

namespace {

const QString kRangeError = QStringLiteral("Range check error");

quint16 variantCodeOf(const Type* t)
{
    switch (t->kind) {
    case TypeKind::Boolean: return kVarBoolean;
    case TypeKind::Byte: return kVarByte;
    case TypeKind::ShortInt: return kVarShortInt;
    case TypeKind::SmallInt: return kVarSmallint;
    case TypeKind::Word: return kVarWord;
    case TypeKind::Cardinal: return kVarLongWord;
    case TypeKind::Int64: return kVarInt64;
    case TypeKind::Single: return kVarSingle;
    case TypeKind::Double: return t->isDateTime ? kVarDate : kVarDouble;
    case TypeKind::Extended: return kVarDouble;
    case TypeKind::Currency: return kVarCurrency;
    case TypeKind::AnsiString: return kVarString;
    case TypeKind::String:
    case TypeKind::Char:
    case TypeKind::AnsiChar: return kVarUString;
    case TypeKind::Class: return kVarUnknown;
    default: return kVarInteger;
    }
}

bool variantIsInt(quint16 vt)
{
    switch (vt) {
    case kVarSmallint: case kVarInteger: case kVarShortInt: case kVarByte: case kVarWord: case kVarLongWord:
    case kVarInt64: case kVarBoolean:
        return true;
    default:
        return false;
    }
}

// The Variants that hold a float in f (a Currency holds its amount in i).
bool variantIsFloat(quint16 vt)
{
    return vt == kVarSingle || vt == kVarDouble || vt == kVarDate;
}

bool variantIsStr(quint16 vt)
{
    return vt == kVarOleStr || vt == kVarString || vt == kVarUString;
}

QString variantTypeName(quint16 vt)
{
    switch (vt) {
    case kVarEmpty: return QStringLiteral("Empty");
    case kVarNull: return QStringLiteral("Null");
    case kVarSmallint: return QStringLiteral("SmallInt");
    case kVarInteger: return QStringLiteral("Integer");
    case kVarSingle: return QStringLiteral("Single");
    case kVarDouble: return QStringLiteral("Double");
    case kVarCurrency: return QStringLiteral("Currency");
    case kVarDate: return QStringLiteral("Date");
    case kVarBoolean: return QStringLiteral("Boolean");
    case kVarShortInt: return QStringLiteral("ShortInt");
    case kVarByte: return QStringLiteral("Byte");
    case kVarWord: return QStringLiteral("Word");
    case kVarLongWord: return QStringLiteral("LongWord");
    case kVarInt64: return QStringLiteral("Int64");
    case kVarString: return QStringLiteral("String");
    case kVarUString: return QStringLiteral("UnicodeString");
    default: return (vt & kVarArray) ? QStringLiteral("Array") : QStringLiteral("Unknown");
    }
}

} // namespace

QString ObjectBox::name() const
{
    if (!className.isEmpty())
        return className;
    return cls ? cls->name : QStringLiteral("TObject");
}

Interpreter::Interpreter(TPSExec* e, const Program* p) : host(e), program(p)
{
    for (const Type* c : p->classes)
        FClasses.insert(c->name.toUpper(), c);
    globals.reserve(p->globals.size());
    for (const Variable* v : p->globals)
        globals.push_back(defaultValue(v->type));
    pointers.resize(p->globals.size());
    FNeedsInit.resize(p->routines.size());
    for (const Routine* r : p->routines)
        for (size_t i = r->signature.params.size(); i < r->frame.size(); ++i) {
            const TypeKind k = r->frame[i]->type->kind;
            if (k == TypeKind::Record || k == TypeKind::StaticArray)
                FNeedsInit[size_t(r->index)] = true;
        }
    enterThread();
    bindRoutines();
}

void Interpreter::bindRoutines()
{
    FLibrary.assign(program->routines.size(), nullptr);
    FHost.assign(program->routines.size(), {});
    for (const Routine* r : program->routines) {
        if (r->origin == RoutineOrigin::Script)
            continue;
        auto it = host->FFunctions.constFind(r->name.toUpper());
        if (it != host->FFunctions.constEnd())
            FHost[size_t(r->index)] = it.value();
        else if (r->origin == RoutineOrigin::Library)
            FLibrary[size_t(r->index)] = findLibraryRoutine(r->name.toUpper(), r->overloadIndex);
        else if (host->FLibraryBound.contains(r->name.toUpper()))
            FLibrary[size_t(r->index)] = findLibraryRoutine(r->name.toUpper(), 0);
    }
}

// ------------------------------------------------------------------------------------------------- errors

const Type* Interpreter::findClass(const QString& name) const
{
    return FClasses.value(name.toUpper(), nullptr);
}

std::shared_ptr<ObjectBox> Interpreter::makeObject(const QString& className, const QString& message)
{
    auto obj = std::make_shared<ObjectBox>();
    obj->cls = findClass(className);
    if (!obj->cls) {
        obj->cls = findClass(QStringLiteral("Exception"));
        obj->className = className;
    }
    obj->message = message;
    return obj;
}

void Interpreter::raise(const QString& className, const QString& message)
{
    throw ScriptRaise{makeObject(className, message), pos ? *pos : SourcePos{}};
}

void Interpreter::raiseInvalidOp()
{
    raise(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
}

namespace {

template <class T> bool isCppClass(const Exception& e)
{
    return dynamic_cast<const T*>(&e) != nullptr;
}

// The C++ classes of the base hierarchy by the name the script knows them under.
struct CppExceptionClass {
    const char* name;
    bool (*matches)(const Exception&);
};

#define QO_PS_CPP_CLASS(Name) {#Name, &isCppClass<Name>}
const CppExceptionClass kCppExceptionClasses[] = {
    QO_PS_CPP_CLASS(EAbort),           QO_PS_CPP_CLASS(EConvertError),         QO_PS_CPP_CLASS(EListError),
    QO_PS_CPP_CLASS(EStringListError), QO_PS_CPP_CLASS(EInOutError),           QO_PS_CPP_CLASS(EStreamError),
    QO_PS_CPP_CLASS(EFOpenError),      QO_PS_CPP_CLASS(EFCreateError),         QO_PS_CPP_CLASS(EReadError),
    QO_PS_CPP_CLASS(EWriteError),      QO_PS_CPP_CLASS(EInvalidOperation),     QO_PS_CPP_CLASS(EInvalidArgument),
    QO_PS_CPP_CLASS(EOSError),         QO_PS_CPP_CLASS(EAssertionFailed),      QO_PS_CPP_CLASS(EAbstractError),
    QO_PS_CPP_CLASS(EVariantError),    QO_PS_CPP_CLASS(EVariantTypeCastError), QO_PS_CPP_CLASS(EIntError),
    QO_PS_CPP_CLASS(ERangeError),      QO_PS_CPP_CLASS(EDivByZero),            QO_PS_CPP_CLASS(EMathError),
    QO_PS_CPP_CLASS(EZeroDivide),      QO_PS_CPP_CLASS(EInvalidOp),            QO_PS_CPP_CLASS(EOverflow),
    QO_PS_CPP_CLASS(EInvalidCast),     QO_PS_CPP_CLASS(EAccessViolation),      QO_PS_CPP_CLASS(EStackOverflow),
    QO_PS_CPP_CLASS(EClassNotFound),
};
#undef QO_PS_CPP_CLASS

int classDepth(const Type* t)
{
    int depth = 0;
    for (; t && t->classInfo; t = t->classInfo->parent)
        ++depth;
    return depth;
}

} // namespace

const Type* Interpreter::scriptClassOf(const Exception& e) const
{
    const Type* exception = findClass(QStringLiteral("Exception"));
    auto isException = [&](const Type* t) {
        return t && t->classInfo && exception && t->classInfo->inheritsFrom(exception);
    };
    if (const Type* exact = findClass(QString::fromLatin1(e.ClassName())); isException(exact))
        return exact;
    // the nearest ancestor the script knows: the deepest script class among the C++ classes e is one of
    const Type* nearest = nullptr;
    auto consider = [&](const QString& name) {
        const Type* t = findClass(name);
        if (isException(t) && classDepth(t) > classDepth(nearest))
            nearest = t;
    };
    for (const CppExceptionClass& c : kCppExceptionClasses)
        if (c.matches(e))
            consider(QString::fromLatin1(c.name));
    for (const auto& [name, matches] : host->FExceptionClasses)
        if (matches(e))
            consider(name);
    return nearest ? nearest : exception;
}

void Interpreter::raiseCpp(const Exception& e)
{
    if (auto* se = dynamic_cast<const EPSScriptError*>(&e))
        raise(se->ScriptClassName(), se->Message());
    auto obj = std::make_shared<ObjectBox>();
    obj->cls = scriptClassOf(e);
    const QString name = QString::fromLatin1(e.ClassName());
    if (!obj->cls || obj->cls->name.compare(name, Qt::CaseInsensitive) != 0)
        obj->className = name;
    obj->message = e.Message();
    throw ScriptRaise{std::move(obj), pos ? *pos : SourcePos{}};
}

// ------------------------------------------------------------------------------------------------- values

Value Interpreter::defaultValue(const Type* t) const
{
    Value v;
    switch (t->kind) {
    case TypeKind::Record: {
        auto box = std::make_shared<RecordBox>();
        box->fields.reserve(t->fields.size());
        for (const RecordField& f : t->fields)
            box->fields.push_back(defaultValue(f.type));
        v.p = std::move(box);
        break;
    }
    case TypeKind::StaticArray: {
        auto box = std::make_shared<ArrayBox>();
        box->low = t->low;
        box->byValue = true;
        const qint64 n = t->high - t->low + 1;
        box->items.reserve(size_t(std::max<qint64>(n, 0)));
        for (qint64 i = 0; i < n; ++i)
            box->items.push_back(defaultValue(t->element));
        v.p = std::move(box);
        break;
    }
    case TypeKind::Enum:
    case TypeKind::Byte: case TypeKind::ShortInt: case TypeKind::SmallInt: case TypeKind::Word:
    case TypeKind::Integer: case TypeKind::Cardinal: case TypeKind::Int64:
        // a subrange starts at zero even when zero lies outside it, as the dialect's memory does
        break;
    default:
        break;
    }
    return v;
}

Value Interpreter::copyValue(const Value& v, const Type* t) const
{
    if (t->kind == TypeKind::Record && v.p) {
        auto src = static_cast<const RecordBox*>(v.p.get());
        auto box = std::make_shared<RecordBox>();
        box->fields.reserve(src->fields.size());
        for (size_t i = 0; i < src->fields.size(); ++i)
            box->fields.push_back(copyValue(src->fields[i], t->fields[i].type));
        Value r;
        r.p = std::move(box);
        return r;
    }
    if (t->kind == TypeKind::StaticArray && v.p) {
        auto src = static_cast<const ArrayBox*>(v.p.get());
        auto box = std::make_shared<ArrayBox>();
        box->low = src->low;
        box->byValue = true;
        box->items.reserve(src->items.size());
        for (const Value& item : src->items)
            box->items.push_back(copyValue(item, t->element));
        Value r;
        r.p = std::move(box);
        return r;
    }
    if (t->kind == TypeKind::Variant && argumentHeldArray(v))
        return copyOfHeldArray(v);
    Value r = v;
    r.ref = nullptr;
    return r;
}

Value Interpreter::copyOfHeldArray(const Value& v)
{
    // the held arrays are those on the way to the items that arguments stand for: this one and some of those
    // inside it, each copied here (the others stay shared until they change)
    Value r = v;
    r.ref = nullptr;
    std::vector<Value*> pending{&r};
    while (!pending.empty()) {
        Value& at = *pending.back();
        pending.pop_back();
        std::shared_ptr<ArrayBox> own = copyOfVariantArray(at.p.get());
        for (Value& item : own->items)
            if (argumentHeldArray(item))
                pending.push_back(&item);
        at.p = std::move(own);
    }
    return r;
}

Value Interpreter::constValue(const ConstValue& c, const Type* t)
{
    Value v;
    const TypeKind k = t->kind;
    switch (c.kind) {
    case ConstValue::Kind::None:
        return defaultValue(t);
    case ConstValue::Kind::Int:
        if (k == TypeKind::Variant) {
            v.i = c.i;
            v.vt = (c.i >= std::numeric_limits<qint32>::min() && c.i <= std::numeric_limits<qint32>::max())
                       ? kVarInteger
                       : kVarInt64;
        } else if (isFloat(k)) {
            v.f = roundFloatTo(static_cast<long double>(c.i), k);
        } else if (k == TypeKind::Currency) {
            v.i = currencyChecked(currencyFromInt(c.i));
        } else if (isStringKind(k)) {
            v.s = QString(QChar(char16_t(c.i)));
        } else {
            v.i = c.i;
        }
        return v;
    case ConstValue::Kind::Float:
        if (k == TypeKind::Currency)
            v.i = currencyChecked(currencyFromFloat(c.f));
        else
            v.f = roundFloatTo(c.f, k);
        if (k == TypeKind::Variant)
            v.vt = kVarDouble;
        return v;
    case ConstValue::Kind::String:
        if (isCharKind(k)) {
            v.i = c.s.isEmpty() ? 0 : c.s.at(0).unicode();
            if (k == TypeKind::AnsiChar)
                v.i = quint8(firstByte(rtl::toCp1254(c.s.left(1))));
            return v;
        }
        v.s = k == TypeKind::AnsiString ? rtl::fromCp1254(rtl::toCp1254(c.s)) : c.s;
        if (k == TypeKind::Variant)
            v.vt = kVarUString;
        return v;
    case ConstValue::Kind::Set: {
        auto box = std::make_shared<SetBox>();
        box->bits = c.set;
        v.p = std::move(box);
        return v;
    }
    case ConstValue::Kind::Nil:
        return v;
    case ConstValue::Kind::Aggregate:
        if (k == TypeKind::Record) {
            auto box = std::make_shared<RecordBox>();
            for (size_t i = 0; i < t->fields.size(); ++i)
                box->fields.push_back(i < c.items.size() ? constValue(c.items[i], t->fields[i].type)
                                                         : defaultValue(t->fields[i].type));
            v.p = std::move(box);
        } else {
            auto box = std::make_shared<ArrayBox>();
            box->low = t->kind == TypeKind::StaticArray ? t->low : 0;
            box->byValue = t->kind == TypeKind::StaticArray;
            for (const ConstValue& item : c.items)
                box->items.push_back(constValue(item, t->element));
            v.p = std::move(box);
        }
        return v;
    }
    return v;
}

Value Interpreter::toVariant(const Value& v, const Type* from)
{
    const TypeKind fk = from->kind;
    if (fk == TypeKind::Variant)
        return copyValue(v, from);
    Value r;
    r.vt = variantCodeOf(from);
    if (fk == TypeKind::Char)
        r.s = QString(QChar(char16_t(v.i)));
    else if (fk == TypeKind::AnsiChar)
        r.s = rtl::fromCp1254(QByteArray(1, char(v.i)));
    else if (isStringKind(fk))
        r.s = v.s;
    else if (isFloat(fk))
        r.f = v.f;
    else if (fk == TypeKind::Class || fk == TypeKind::Nil)
        r.p = v.p;
    else if (fk == TypeKind::DynArray || fk == TypeKind::StaticArray || fk == TypeKind::OpenArray) {
        auto box = std::make_shared<ArrayBox>();
        if (auto src = static_cast<const ArrayBox*>(v.p.get()))
            for (const Value& item : src->items)
                box->items.push_back(toVariant(item, from->element));
        r.vt = kVarArray | kVarVariant;
        r.p = std::move(box);
    } else
        r.i = v.i;
    return r;
}

QString Interpreter::variantToString(const Value& v)
{
    const quint16 vt = v.vt;
    if (vt == kVarEmpty)
        return {};
    if (vt == kVarNull)
        raise(QStringLiteral("EVariantTypeCastError"),
              QStringLiteral("Could not convert variant of type (Null) into type (UnicodeString)"));
    if (vt == kVarBoolean)
        return v.i ? QStringLiteral("True") : QStringLiteral("False");
    if (variantIsInt(vt))
        return IntToStr(v.i);
    if (vt == kVarDate)
        return DateTimeToStr(double(v.f));
    if (vt == kVarCurrency)
        return rtl::CurrToStr(v.i);
    if (variantIsFloat(vt))
        return FloatToStr(double(v.f));
    if (variantIsStr(vt))
        return v.s;
    raise(QStringLiteral("EVariantTypeCastError"),
          QStringLiteral("Could not convert variant of type (%1) into type (UnicodeString)").arg(variantTypeName(vt)));
}

long double Interpreter::variantToFloat(const Value& v, const char* target)
{
    const quint16 vt = v.vt;
    if (vt == kVarEmpty)
        return 0;
    if (vt == kVarBoolean)
        return v.i ? -1 : 0;
    if (variantIsInt(vt))
        return static_cast<long double>(v.i);
    if (vt == kVarCurrency)
        return static_cast<long double>(v.i) / 10000.0L;
    if (variantIsFloat(vt))
        return v.f;
    if (variantIsStr(vt)) {
        double d = 0;
        qint64 n = 0;
        if (TryStrToInt64(v.s, n))
            return static_cast<long double>(n);
        if (TryStrToFloat(v.s, d))
            return d;
    }
    raise(QStringLiteral("EVariantTypeCastError"), QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                                       .arg(variantTypeName(vt), QString::fromLatin1(target)));
}

qint64 Interpreter::variantToInt(const Value& v, const char* target)
{
    if (variantIsInt(v.vt))
        return v.vt == kVarBoolean ? (v.i ? -1 : 0) : v.i;
    if (v.vt == kVarCurrency)
        return currencyRounded(v.i);
    qint64 n = 0;
    if (variantIsStr(v.vt) && TryStrToInt64(v.s, n))
        return n; // exactly, up to the ends of Int64
    const long double f = variantToFloat(v, target);
    // past Int64's ends (2^63 and -2^63 are exact in a long double)
    if (!std::isfinite(f) || f >= 9223372036854775808.0L || f < -9223372036854775808.0L)
        raise(QStringLiteral("EVariantTypeCastError"),
              QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                  .arg(variantTypeName(v.vt), QString::fromLatin1(target)));
    return qint64(std::nearbyintl(f));
}

bool Interpreter::variantToBool(const Value& v)
{
    if (variantIsStr(v.vt)) {
        if (v.s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return variantToFloat(v, "Boolean") != 0;
}

std::optional<CurrencyOperand> Interpreter::variantCurrencyOperand(const Value& v)
{
    const quint16 vt = v.vt;
    if (vt == kVarCurrency)
        return CurrencyOperand::ofAmount(v.i);
    if (vt == kVarEmpty)
        return CurrencyOperand::ofInt(0);
    if (variantIsInt(vt))
        return CurrencyOperand::ofInt(variantToInt(v));
    if (variantIsFloat(vt)) {
        const std::optional<qint64> amount = currencyFromFloat(v.f);
        return amount ? std::optional(CurrencyOperand::ofAmount(*amount)) : std::nullopt;
    }
    if (variantIsStr(vt)) {
        qint64 n = 0;
        if (TryStrToInt64(v.s, n))
            return CurrencyOperand::ofInt(n);
        if (rtl::TryStrToCurr(v.s, n))
            return CurrencyOperand::ofAmount(n);
        long double f = 0;
        if (rtl::TryStrToExtended(v.s, f))
            return std::nullopt;
    }
    raise(QStringLiteral("EVariantTypeCastError"), QStringLiteral("Could not convert variant of type (%1) into type (Currency)")
                                                       .arg(variantTypeName(vt)));
}

qint64 Interpreter::variantToCurrency(const Value& v)
{
    const std::optional<CurrencyOperand> x = variantCurrencyOperand(v);
    if (!x)
        raiseInvalidOp();
    return currencyChecked(currencyFromWide(x->amount));
}

qint64 Interpreter::currencyOperation(BinaryOp op, const CurrencyOperand& x, const CurrencyOperand& y)
{
    switch (op) {
    case BinaryOp::Add: return currencyChecked(currencySum(x, y));
    case BinaryOp::Subtract: return currencyChecked(currencyDifference(x, y));
    case BinaryOp::Multiply: return currencyChecked(currencyProduct(x, y));
    default:
        if (y.amount == 0)
            raiseFloatDivByZero(x.amount == 0 ? 0 : 1);
        return currencyChecked(currencyQuotient(x, y));
    }
}

Value Interpreter::fromVariant(const Value& v, const Type* to)
{
    const TypeKind tk = to->kind;
    Value r;
    if (tk == TypeKind::Variant)
        return copyValue(v, to);
    if (tk == TypeKind::Boolean) {
        r.i = variantToBool(v) ? 1 : 0;
    } else if (isCharKind(tk)) {
        const QString s = variantToString(v);
        r.i = s.isEmpty() ? 0 : s.at(0).unicode();
    } else if (isOrdinal(tk)) {
        r.i = wrapToKind(variantToInt(v, kindName(tk).toLatin1().constData()), tk);
    } else if (tk == TypeKind::Currency) {
        r.i = variantToCurrency(v);
    } else if (isFloat(tk)) {
        r.f = roundFloatTo(variantToFloat(v, tk == TypeKind::Single ? "Single" : "Double"), tk);
    } else if (isStringKind(tk)) {
        r.s = variantToString(v);
        if (tk == TypeKind::AnsiString)
            r.s = rtl::fromCp1254(rtl::toCp1254(r.s));
    } else if (tk == TypeKind::DynArray && (v.vt & kVarArray) && v.p) {
        auto box = std::make_shared<ArrayBox>();
        for (const Value& item : static_cast<const ArrayBox*>(v.p.get())->items)
            box->items.push_back(fromVariant(item, to->element));
        r.p = std::move(box);
    } else if (tk == TypeKind::Class || tk == TypeKind::Pointer) {
        r.p = v.p;
    } else {
        raise(QStringLiteral("EVariantTypeCastError"),
              QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                  .arg(variantTypeName(v.vt), to->displayName()));
    }
    return r;
}

Value Interpreter::convert(const Value& v, const Type* from, const Type* to)
{
    const TypeKind fk = from->kind;
    const TypeKind tk = to->kind;
    if (tk == TypeKind::Variant)
        return toVariant(v, from);
    if (fk == TypeKind::Variant)
        return fromVariant(v, to);
    Value r;
    switch (tk) {
    case TypeKind::Single:
    case TypeKind::Double:
    case TypeKind::Extended:
        if (fk == TypeKind::Currency)
            r.f = roundFloatTo(static_cast<long double>(v.i) / 10000.0L, tk);
        else if (isFloat(fk))
            r.f = roundFloatTo(v.f, tk);
        else
            r.f = roundFloatTo(static_cast<long double>(v.i), tk);
        if (std::isinf(r.f) && !std::isinf(v.f) && isFloat(fk))
            raise(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
        return r;
    case TypeKind::Currency:
        if (isFloat(fk))
            r.i = currencyChecked(currencyFromFloat(v.f));
        else if (fk == TypeKind::Currency)
            r.i = v.i;
        else
            r.i = currencyChecked(currencyFromInt(v.i));
        return r;
    case TypeKind::String:
        if (fk == TypeKind::Char)
            r.s = QString(QChar(char16_t(v.i)));
        else if (fk == TypeKind::AnsiChar)
            r.s = rtl::fromCp1254(QByteArray(1, char(v.i)));
        else
            r.s = v.s;
        return r;
    case TypeKind::AnsiString:
        if (fk == TypeKind::AnsiChar)
            r.s = rtl::fromCp1254(QByteArray(1, char(v.i)));
        else if (fk == TypeKind::Char)
            r.s = rtl::fromCp1254(rtl::toCp1254(QString(QChar(char16_t(v.i)))));
        else
            r.s = fk == TypeKind::AnsiString ? v.s : rtl::fromCp1254(rtl::toCp1254(v.s));
        return r;
    case TypeKind::Char:
        if (fk == TypeKind::AnsiChar)
            r.i = rtl::fromCp1254(QByteArray(1, char(v.i))).at(0).unicode();
        else if (isStringKind(fk))
            r.i = v.s.isEmpty() ? 0 : v.s.at(0).unicode();
        else
            r.i = wrapToKind(v.i, tk);
        return r;
    case TypeKind::AnsiChar:
        if (fk == TypeKind::Char)
            r.i = quint8(firstByte(rtl::toCp1254(QString(QChar(char16_t(v.i))))));
        else if (isStringKind(fk))
            r.i = quint8(firstByte(rtl::toCp1254(v.s.left(1))));
        else
            r.i = wrapToKind(v.i, tk);
        return r;
    default:
        if (isOrdinal(tk)) {
            r.i = wrapToKind(v.i, tk);
            return r;
        }
        return copyValue(v, to);
    }
}

QVariant Interpreter::toQVariant(const Value& v, const Type* t)
{
    const TypeKind k = t->kind;
    if (k == TypeKind::Variant) {
        try {
            return variantToQVariant(v, hostAmounts);
        } catch (const Exception& e) {
            raiseCpp(e);
        }
    }
    if (k == TypeKind::Boolean)
        return QVariant(v.i != 0);
    if (k == TypeKind::Char)
        return QVariant(QString(QChar(char16_t(v.i))));
    if (k == TypeKind::Int64 || k == TypeKind::Cardinal)
        return QVariant(v.i);
    if (isOrdinal(k))
        return QVariant(int(v.i));
    if (k == TypeKind::Currency)
        return amountToQVariant(v.i, hostAmounts);
    if (isFloat(k)) {
        if (hostAmounts)
            hostAmounts->noteFloat(double(v.f));
        return QVariant(double(v.f));
    }
    if (isStringKind(k))
        return QVariant(v.s);
    if (k == TypeKind::Class) {
        auto obj = std::static_pointer_cast<ObjectBox>(v.p);
        return obj && !obj->freed ? QVariant::fromValue<QObject*>(obj->host.data()) : QVariant::fromValue<QObject*>(nullptr);
    }
    return {};
}

Value Interpreter::fromQVariant(const QVariant& q, const Type* t)
{
    Value v;
    try {
        v = variantFromQVariant(q, hostAmounts);
    } catch (const Exception& e) {
        raiseCpp(e);
    }
    if (t->kind == TypeKind::Variant)
        return v;
    if (t->kind == TypeKind::Class) {
        Value r;
        if (QObject* o = q.value<QObject*>()) {
            auto obj = std::make_shared<ObjectBox>();
            obj->cls = t;
            obj->host = o;
            obj->hostOwned = true;
            r.p = std::move(obj);
        }
        return r;
    }
    return fromVariant(v, t);
}

// ------------------------------------------------------------------------------------------------- variants

Value Interpreter::variantBinary(BinaryOp op, const Value& a, const Value& b)
{
    const bool comparison = op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual;
    // an amount meets an operand other than a date: the operand enters as an amount (an integer as itself)
    const bool amounts = (a.vt == kVarCurrency || b.vt == kVarCurrency) && a.vt != kVarDate && b.vt != kVarDate;
    Value r;
    if (comparison) {
        r.vt = kVarBoolean;
        int cmp = 0;
        if (a.vt == kVarNull || b.vt == kVarNull) {
            // Null equals Null only and lies below every other value (Unassigned too)
            cmp = a.vt == b.vt ? 0 : (a.vt == kVarNull ? -1 : 1);
        } else if (variantIsStr(a.vt) && variantIsStr(b.vt)) {
            cmp = a.s.compare(b.s);
        } else if ((variantIsStr(a.vt) || a.vt == kVarEmpty) && (variantIsStr(b.vt) || b.vt == kVarEmpty)) {
            cmp = variantToString(a).compare(variantToString(b));
        } else {
            // as amounts, exactly; a float or text outside Currency's range compares as a float
            std::optional<CurrencyOperand> cx, cy;
            if (amounts && (cx = variantCurrencyOperand(a)) && (cy = variantCurrencyOperand(b))) {
                cmp = currencyCompare(*cx, *cy);
            } else {
                const long double x = variantToFloat(a);
                const long double y = variantToFloat(b);
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
        }
        switch (op) {
        case BinaryOp::Equal: r.i = cmp == 0; break;
        case BinaryOp::NotEqual: r.i = cmp != 0; break;
        case BinaryOp::Less: r.i = cmp < 0; break;
        case BinaryOp::Greater: r.i = cmp > 0; break;
        case BinaryOp::LessEqual: r.i = cmp <= 0; break;
        default: r.i = cmp >= 0; break;
        }
        return r;
    }
    if (a.vt == kVarNull || b.vt == kVarNull) {
        r.vt = kVarNull;
        return r;
    }
    if (op == BinaryOp::Add && variantIsStr(a.vt) && variantIsStr(b.vt)) {
        r.vt = kVarUString;
        r.s = a.s + b.s;
        return r;
    }
    if ((op == BinaryOp::And || op == BinaryOp::Or || op == BinaryOp::Xor) && a.vt == kVarBoolean &&
        b.vt == kVarBoolean) {
        r.vt = kVarBoolean;
        r.i = op == BinaryOp::And ? (a.i && b.i) : op == BinaryOp::Or ? (a.i || b.i) : (bool(a.i) != bool(b.i));
        return r;
    }
    auto integral = [&](const Value& v) {
        if (variantIsInt(v.vt) || v.vt == kVarEmpty)
            return true;
        if (variantIsStr(v.vt)) {
            qint64 n;
            return TryStrToInt64(v.s, n);
        }
        return false;
    };
    const bool ints = integral(a) && integral(b);
    const bool intOnly = op == BinaryOp::IntDiv || op == BinaryOp::Mod || op == BinaryOp::And || op == BinaryOp::Or ||
                         op == BinaryOp::Xor || op == BinaryOp::Shl || op == BinaryOp::Shr;
    if ((ints && op != BinaryOp::Divide) || intOnly) {
        const qint64 x = variantToInt(a, "Int64");
        const qint64 y = variantToInt(b, "Int64");
        const bool wide = a.vt == kVarInt64 || b.vt == kVarInt64 || a.vt == kVarLongWord || b.vt == kVarLongWord;
        // a sum, difference or product past Int64's range is a Double, never a wrapped number
        qint64 exact = 0;
        if ((op == BinaryOp::Add && __builtin_add_overflow(x, y, &exact)) ||
            (op == BinaryOp::Subtract && __builtin_sub_overflow(x, y, &exact)) ||
            (op == BinaryOp::Multiply && __builtin_mul_overflow(x, y, &exact))) {
            const long double fx = static_cast<long double>(x);
            const long double fy = static_cast<long double>(y);
            r.vt = kVarDouble;
            r.f = static_cast<double>(op == BinaryOp::Add ? fx + fy : op == BinaryOp::Subtract ? fx - fy : fx * fy);
            return r;
        }
        quint64 res = 0;
        switch (op) {
        case BinaryOp::Add:
        case BinaryOp::Subtract:
        case BinaryOp::Multiply: res = quint64(exact); break;
        case BinaryOp::IntDiv:
        case BinaryOp::Mod:
            if (y == 0)
                raise(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
            if (y == -1)
                res = op == BinaryOp::IntDiv ? 0 - quint64(x) : 0;
            else
                res = quint64(op == BinaryOp::IntDiv ? x / y : x % y);
            break;
        case BinaryOp::And: res = quint64(x & y); break;
        case BinaryOp::Or: res = quint64(x | y); break;
        case BinaryOp::Xor: res = quint64(x ^ y); break;
        case BinaryOp::Shl: res = quint64(x) << (y & 63); break;
        default: res = quint64(x) >> (y & 63); break;
        }
        const qint64 s = qint64(res);
        if (!wide && s >= std::numeric_limits<qint32>::min() && s <= std::numeric_limits<qint32>::max()) {
            r.vt = kVarInteger;
        } else {
            r.vt = kVarInt64;
        }
        r.i = s;
        return r;
    }
    if (amounts) {
        // + - * give an amount, and so does / of an amount; / of another number by an amount gives a Double
        const std::optional<CurrencyOperand> x = variantCurrencyOperand(a);
        const std::optional<CurrencyOperand> y = variantCurrencyOperand(b);
        if (!x || !y)
            raiseInvalidOp();
        if (op == BinaryOp::Divide && a.vt != kVarCurrency) {
            if (y->amount == 0)
                raiseFloatDivByZero(x->amount == 0 ? 0 : 1);
            r.vt = kVarDouble;
            r.f = static_cast<double>(static_cast<long double>(x->amount) / static_cast<long double>(y->amount));
            return r;
        }
        r.vt = kVarCurrency;
        r.i = currencyOperation(op, *x, *y);
        return r;
    }
    const long double x = variantToFloat(a);
    const long double y = variantToFloat(b);
    long double res = 0;
    switch (op) {
    case BinaryOp::Add: res = x + y; break;
    case BinaryOp::Subtract: res = x - y; break;
    case BinaryOp::Multiply: res = x * y; break;
    case BinaryOp::Divide:
        if (y == 0)
            raiseFloatDivByZero(x);
        res = x / y;
        break;
    default:
        raise(QStringLiteral("EVariantError"), QStringLiteral("Invalid variant operation"));
    }
    r.vt = (a.vt == kVarDate || b.vt == kVarDate) && op != BinaryOp::Divide ? kVarDate : kVarDouble;
    r.f = static_cast<long double>(static_cast<double>(res));
    if (std::isinf(r.f) && std::isfinite(x) && std::isfinite(y))
        raise(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
    return r;
}

// ------------------------------------------------------------------------------------------------- running

void Interpreter::enterThread()
{
    FStackFloor = stackFloor();
}

void Interpreter::raiseStackOverflow()
{
    raise(QStringLiteral("EStackOverflow"), QStringLiteral("Stack overflow"));
}

void Interpreter::raiseOutOfMemory()
{
    raise(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
}

Flow Interpreter::execGuarded(const std::vector<Stmt*>& list)
{
    try {
        return execList(list);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

Value* FrameStack::pushSlow(size_t n)
{
    // the next chunk that holds n values (chunks stay for later calls)
    size_t next = FChunk < FChunks.size() && FTop > 0 ? FChunk + 1 : FChunk;
    while (next < FChunks.size() && FChunks[next].size < n)
        ++next;
    if (next >= FChunks.size()) {
        Chunk c;
        c.size = std::max<size_t>(n, 4096);
        c.values = std::make_unique<Value[]>(c.size);
        FChunks.push_back(std::move(c));
        next = FChunks.size() - 1;
    }
    enterChunk(next);
    FTop = n;
    return FBase;
}

void FrameStack::enterChunk(size_t i)
{
    FChunk = i;
    FBase = i < FChunks.size() ? FChunks[i].values.get() : nullptr;
    FSize = i < FChunks.size() ? FChunks[i].size : 0;
}

void Interpreter::initLocals(const Routine* r, Value* f)
{
    for (size_t i = r->signature.params.size(); i < r->frame.size(); ++i) {
        const TypeKind k = r->frame[i]->type->kind;
        if (k == TypeKind::Record || k == TypeKind::StaticArray)
            f[i] = defaultValue(r->frame[i]->type);
    }
}

Value Interpreter::callRoutine(const Routine* r, std::vector<Value>& args)
{
    const HostAmountsScope outsideHostCalls(*this, nullptr);
    FrameLease lease{frames, std::max(r->frame.size(), args.size())};
    for (size_t i = 0; i < args.size(); ++i)
        lease.f[i] = std::move(args[i]);
    try {
        runFrame(r, lease.f);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(); // no try statement caught it: at the statement that failed
    }
    return r->result ? std::move(lease.f[size_t(r->result->slot)]) : Value();
}

void Interpreter::runMain()
{
    enterThread();
    std::vector<Value> none;
    callRoutine(program->main, none);
}

QVariant Interpreter::callFromHost(const Routine* r, const QVariantList& args, QVariantList* writeBack)
{
    enterThread();
    const HostAmountsScope outsideHostCalls(*this, nullptr);
    const Signature& sig = r->signature;
    if (args.size() > qsizetype(sig.params.size()) || args.size() < sig.requiredCount())
        throw EInvalidArgument(QStringLiteral("Wrong number of arguments for '%1'").arg(r->name));
    std::vector<Value> values;
    std::vector<Value> holders(sig.params.size());
    values.reserve(sig.params.size());
    for (size_t i = 0; i < sig.params.size(); ++i) {
        const Param& p = sig.params[i];
        try {
            holders[i] = i < size_t(args.size()) ? fromQVariant(args[qsizetype(i)], p.type)
                                                 : constValue(p.defaultValue, p.type);
        } catch (const ScriptRaise& e) {
            throw EInvalidArgument(e.object->message);
        }
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            Value ref;
            ref.ref = &holders[i];
            values.push_back(ref);
        } else {
            values.push_back(holders[i]);
        }
    }
    ++running;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{running};
    try {
        Value result = callRoutine(r, values);
        if (writeBack)
            for (size_t i = 0; i < sig.params.size() && i < size_t(writeBack->size()); ++i)
                if (sig.params[i].mode == ParamMode::Var || sig.params[i].mode == ParamMode::Out)
                    (*writeBack)[qsizetype(i)] = toQVariant(holders[i], sig.params[i].type);
        return r->isFunction() ? toQVariant(result, sig.result) : QVariant();
    } catch (const ScriptRaise& e) {
        throw EPSScriptError(e.object->name(), e.object->message);
    }
}

// ------------------------------------------------------------------------------------------------- statements

Flow Interpreter::execList(const std::vector<Stmt*>& list)
{
    for (const Stmt* s : list) {
        const Flow f = exec(s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

Flow Interpreter::execFor(const ForStmt* f)
{
    const qint64 from = evalInt(f->from);
    const qint64 to = evalInt(f->to);
    if (f->downto ? from < to : from > to)
        return Flow::Normal;
    Value& var = slot(f->variable);
    for (qint64 i = from;; f->downto ? --i : ++i) {
        var.i = i;
        const Flow fl = exec(f->body);
        if (fl == Flow::Break)
            break;
        if (fl == Flow::Exit)
            return fl;
        if (i == to)
            break;
    }
    return Flow::Normal;
}

Flow Interpreter::execTry(const TryExceptStmt* t)
{
    try {
        return execGuarded(t->body);
    } catch (ScriptRaise& raised) {
        const std::shared_ptr<ObjectBox> obj = raised.object;
        const ExceptHandler* chosen = nullptr;
        for (const ExceptHandler& h : t->handlers) {
            if (obj->cls && obj->cls->classInfo && obj->cls->classInfo->inheritsFrom(h.classType)) {
                chosen = &h;
                break;
            }
        }
        if (!chosen && !t->catchAll)
            throw;
        handling.push_back(obj);
        struct Pop {
            std::vector<std::shared_ptr<ObjectBox>>& v;
            ~Pop() { v.pop_back(); }
        } pop{handling};
        if (chosen) {
            if (chosen->variable) {
                Value v;
                v.p = obj;
                slot(chosen->variable) = std::move(v);
            }
            return exec(chosen->body);
        }
        return execList(t->otherwise);
    }
}

Flow Interpreter::exec(const Stmt* s)
{
    // the statements of loops and calls, without the frame of the rest (execOther)
    pos = &s->pos;
    switch (s->kind) {
    case StmtKind::Empty:
        return Flow::Normal;
    case StmtKind::Compound:
        return execList(s->as<CompoundStmt>()->body);
    case StmtKind::Assign: {
        const auto* a = s->as<AssignStmt>();
        if (s->fast == FastPath::AssignOrdinal) {
            const qint64 n = operandInt(a->value);
            variableSlot(a->target).i = n;
            return Flow::Normal;
        }
        if (s->fast == FastPath::AssignFloat) {
            const long double f = operandFloat(a->value);
            variableSlot(a->target).f = f;
            return Flow::Normal;
        }
        if (s->fast == FastPath::AssignFloatConverted) {
            const long double f = roundFloatTo(operandFloat(a->value->as<ConvertExpr>()->operand), a->value->type->kind);
            variableSlot(a->target).f = f;
            return Flow::Normal;
        }
        return execOther(s);
    }
    case StmtKind::If: {
        const auto* i = s->as<IfStmt>();
        if (operandInt(i->condition))
            return exec(i->thenStmt);
        return i->elseStmt ? exec(i->elseStmt) : Flow::Normal;
    }
    case StmtKind::For:
        return execFor(s->as<ForStmt>());
    case StmtKind::While: {
        const auto* w = s->as<WhileStmt>();
        while (operandInt(w->condition)) {
            const Flow f = exec(w->body);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        return Flow::Normal;
    }
    case StmtKind::Break:
        return Flow::Break;
    case StmtKind::Continue:
        return Flow::Continue;
    default:
        return execOther(s);
    }
}

Flow Interpreter::execOther(const Stmt* s)
{
    switch (s->kind) {
    case StmtKind::Assign: {
        const auto* a = s->as<AssignStmt>();
        const Expr* target = a->target;
        if (target->kind == ExprKind::Variable && isStringKind(target->type->kind) &&
            a->value->kind == ExprKind::Binary) {
            // S := S + X appends in place: the string is not copied when nothing else shares it
            const auto* b = a->value->as<BinaryExpr>();
            const Variable* v = target->as<VariableExpr>()->variable;
            if (b->op == BinaryOp::Add && b->left->kind == ExprKind::Variable &&
                b->left->as<VariableExpr>()->variable == v && !v->pointerBound &&
                b->left->type->kind == target->type->kind) {
                const Value tail = eval(b->right);
                slot(v).s += tail.s;
                return Flow::Normal;
            }
        }
        assign(target, eval(a->value));
        return Flow::Normal;
    }
    case StmtKind::Call: {
        const Expr* call = s->as<CallStmt>()->call;
        if (call->kind == ExprKind::Call && call->as<CallExpr>()->routine->origin == RoutineOrigin::Script) {
            const auto* c = call->as<CallExpr>();
            callScript(c->routine, c->args, [](const Value*) { return 0; });
            return Flow::Normal;
        }
        eval(call);
        return Flow::Normal;
    }
    case StmtKind::Case: {
        const auto* c = s->as<CaseStmt>();
        const qint64 v = evalInt(c->selector);
        // the last label that starts at or before the selector is the only one that may hold it
        const auto after = std::upper_bound(c->dispatch.begin(), c->dispatch.end(), v,
                                            [](qint64 x, const CaseRange& r) { return x < r.low; });
        if (after != c->dispatch.begin() && v <= std::prev(after)->high)
            return exec(std::prev(after)->body);
        return c->elseStmt ? exec(c->elseStmt) : Flow::Normal;
    }
    case StmtKind::Repeat: {
        const auto* r = s->as<RepeatStmt>();
        for (;;) {
            const Flow f = execList(r->body);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
            if (evalInt(r->condition))
                break;
        }
        return Flow::Normal;
    }
    case StmtKind::Exit: {
        const auto* e = s->as<ExitStmt>();
        if (e->value && current && current->result)
            slot(current->result) = copyValue(eval(e->value), current->result->type);
        return Flow::Exit;
    }
    case StmtKind::With: {
        const auto* w = s->as<WithStmt>();
        for (const WithItem& item : w->items) {
            Value& tmp = frame[item.temp->slot];
            if (item.temp->byReference) {
                std::shared_ptr<Box> keep;
                Value& target = lvalue(item.subject, keep);
                tmp = Value();
                tmp.ref = &target;
                tmp.p = std::move(keep);
            } else {
                tmp = eval(item.subject);
            }
        }
        return exec(w->body);
    }
    case StmtKind::TryExcept:
        return execTry(s->as<TryExceptStmt>());
    case StmtKind::TryFinally: {
        const auto* t = s->as<TryFinallyStmt>();
        Flow f;
        try {
            f = execGuarded(t->body);
        } catch (...) {
            const Flow ff = execList(t->finallyBody);
            if (ff != Flow::Normal)
                return ff; // leaving the finally part by Exit or Break ends the exception, as the dialect does
            throw;
        }
        const Flow ff = execList(t->finallyBody);
        return ff != Flow::Normal ? ff : f;
    }
    case StmtKind::Raise: {
        const auto* r = s->as<RaiseStmt>();
        if (!r->exception) {
            if (handling.empty())
                raise(QStringLiteral("Exception"), QStringLiteral("No exception to re-raise"));
            throw ScriptRaise{handling.back(), *pos};
        }
        Value v = eval(r->exception);
        auto obj = std::static_pointer_cast<ObjectBox>(v.p);
        if (!obj || obj->freed)
            raise(QStringLiteral("EAccessViolation"), QStringLiteral("Access violation"));
        throw ScriptRaise{obj, s->pos};
    }
    default: // the statements exec runs itself
        break;
    }
    return Flow::Normal;
}

} // namespace pascal
