#include "PSHostBinding.h"

#include "Encoding.h"
#include "PSInterpreter.h"

#include <cmath>

namespace pascal::binding {

namespace {

bool shapeFitsKind(Shape shape, const Type* t)
{
    const TypeKind k = t->kind;
    switch (shape) {
    case Shape::Bool: return k == TypeKind::Boolean;
    case Shape::Int:
        return k == TypeKind::Integer || k == TypeKind::SmallInt || k == TypeKind::ShortInt || k == TypeKind::Byte ||
               k == TypeKind::Word || k == TypeKind::Enum;
    case Shape::UInt: return k == TypeKind::Cardinal || k == TypeKind::Byte || k == TypeKind::Word;
    case Shape::Int64: return isInteger(k);
    case Shape::Float: return isFloat(k) || k == TypeKind::Currency;
    case Shape::Char: return isCharKind(k);
    case Shape::String: return isStringKind(k);
    case Shape::Variant: return k == TypeKind::Variant;
    case Shape::Object: return k == TypeKind::Class;
    case Shape::OpenArray: return false; // see fits()
    case Shape::None: return false;
    }
    return false;
}

bool fits(const ShapeInfo& s, const Type* t)
{
    if (!t)
        return false;
    if (s.shape == Shape::OpenArray) {
        if (t->kind == TypeKind::ArrayOfConst)
            return s.element == Shape::Variant;
        return t->kind == TypeKind::OpenArray && t->element && shapeFitsKind(s.element, t->element);
    }
    return shapeFitsKind(s.shape, t);
}

QString cppName(const ShapeInfo& s)
{
    QString name = QString::fromLatin1(s.cppName);
    return s.byRef ? name + QLatin1Char('&') : name;
}

} // namespace

QString mismatch(const HostSignature& host, const Signature& declared)
{
    if (host.params.size() != declared.params.size())
        return QStringLiteral("the declaration has %1 parameters, the C++ callable %2")
            .arg(declared.params.size())
            .arg(host.params.size());
    for (size_t i = 0; i < host.params.size(); ++i) {
        const ShapeInfo& s = host.params[i];
        const Param& p = declared.params[i];
        const bool byRef = p.mode == ParamMode::Var || p.mode == ParamMode::Out;
        if (s.byRef != byRef || !fits(s, p.type))
            return QStringLiteral("parameter %1 (%2%3: %4) is %5")
                .arg(i + 1)
                .arg(byRef ? QStringLiteral("var ") : QString(), p.name, p.type ? p.type->displayName() : p.typeName,
                     cppName(s));
    }
    if (!declared.result)
        return host.result.shape == Shape::None ? QString()
                                                : QStringLiteral("a procedure bound to a callable returning %1")
                                                      .arg(cppName(host.result));
    if (host.result.shape == Shape::None)
        return QStringLiteral("a function bound to a callable returning void");
    if (!fits(host.result, declared.result))
        return QStringLiteral("the result (%1) is %2").arg(declared.result->displayName(), cppName(host.result));
    return {};
}

qint64 readInt(const Value& v)
{
    return v.i;
}

long double readFloat(const Value& v, const Type* t)
{
    if (t && t->kind == TypeKind::Currency)
        return static_cast<long double>(v.i) / 10000.0L;
    return v.f;
}

QChar readChar(const Value& v, const Type* t)
{
    if (t && t->kind == TypeKind::AnsiChar)
        return rtl::fromCp1254(QByteArray(1, char(v.i))).at(0);
    return QChar(char16_t(v.i));
}

QString readString(const Value& v, const Type*)
{
    return v.s;
}

QVariant readVariant(TPSExec* exec, const Value& v, const Type* t)
{
    if (exec && exec->Engine() && t)
        return exec->Engine()->toQVariant(v, t);
    return variantToQVariant(v);
}

QObject* readObject(const Value& v)
{
    auto* obj = static_cast<const ObjectBox*>(v.p.get());
    if (!obj || obj->freed)
        return nullptr;
    if (obj->host.isNull())
        throw ArgumentMismatch{QStringLiteral("Cannot convert %1 to a host object").arg(obj->name())};
    return obj->host.data();
}

void writeInt(Value& v, qint64 x, const Type* t)
{
    v.i = t ? wrapToKind(x, t->kind) : x;
}

void writeFloat(Value& v, long double x, const Type* t)
{
    if (t && t->kind == TypeKind::Currency) {
        const std::optional<qint64> amount = currencyFromFloat(x);
        if (!amount)
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        v.i = *amount;
    } else
        v.f = t ? roundFloatTo(x, t->kind) : x;
}

void writeChar(Value& v, QChar x, const Type* t)
{
    v.i = t && t->kind == TypeKind::AnsiChar ? firstByte(rtl::toCp1254(QString(x))) : qint64(x.unicode());
}

void writeString(Value& v, const QString& x, const Type* t)
{
    v.s = t && t->kind == TypeKind::AnsiString ? rtl::fromCp1254(rtl::toCp1254(x)) : x;
}

void writeVariant(TPSExec* exec, Value& v, const QVariant& x, const Type* t)
{
    v = exec && exec->Engine() && t ? exec->Engine()->fromQVariant(x, t) : variantFromQVariant(x);
}

void writeObject(Value& v, QObject* x, const Type* t)
{
    v = Value();
    if (!x)
        return;
    auto obj = std::make_shared<ObjectBox>();
    obj->cls = t && t->kind == TypeKind::Class ? t : nullptr;
    obj->host = x;
    obj->hostOwned = true;
    v.p = std::move(obj);
}

const Type* elementOf(const Type* t)
{
    return t ? t->element : nullptr;
}

const ArrayBox* arrayOf(const Value& v)
{
    return static_cast<const ArrayBox*>(v.p.get());
}

} // namespace pascal::binding
