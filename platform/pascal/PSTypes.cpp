#include "PSTypes.h"

#include "PSSyntax.h"

#include <limits>

namespace pascal {

qint64 integerKindLow(TypeKind k)
{
    switch (k) {
    case TypeKind::ShortInt:
        return -128;
    case TypeKind::SmallInt:
        return -32768;
    case TypeKind::Integer:
        return std::numeric_limits<qint32>::min();
    case TypeKind::Int64:
        return std::numeric_limits<qint64>::min();
    default:
        return 0;
    }
}

qint64 integerKindHigh(TypeKind k)
{
    switch (k) {
    case TypeKind::Byte:
        return 255;
    case TypeKind::ShortInt:
        return 127;
    case TypeKind::SmallInt:
        return 32767;
    case TypeKind::Word:
        return 65535;
    case TypeKind::Integer:
        return std::numeric_limits<qint32>::max();
    case TypeKind::Cardinal:
        return std::numeric_limits<quint32>::max();
    case TypeKind::Int64:
        return std::numeric_limits<qint64>::max();
    case TypeKind::Boolean:
        return 1;
    case TypeKind::Char:
        return 0xFFFF;
    case TypeKind::AnsiChar:
        return 0xFF;
    default:
        return 0;
    }
}

QString kindName(TypeKind k)
{
    switch (k) {
    case TypeKind::Boolean: return QStringLiteral("Boolean");
    case TypeKind::Char: return QStringLiteral("Char");
    case TypeKind::AnsiChar: return QStringLiteral("AnsiChar");
    case TypeKind::Byte: return QStringLiteral("Byte");
    case TypeKind::ShortInt: return QStringLiteral("ShortInt");
    case TypeKind::SmallInt: return QStringLiteral("SmallInt");
    case TypeKind::Word: return QStringLiteral("Word");
    case TypeKind::Integer: return QStringLiteral("Integer");
    case TypeKind::Cardinal: return QStringLiteral("Cardinal");
    case TypeKind::Int64: return QStringLiteral("Int64");
    case TypeKind::Single: return QStringLiteral("Single");
    case TypeKind::Double: return QStringLiteral("Double");
    case TypeKind::Extended: return QStringLiteral("Extended");
    case TypeKind::Currency: return QStringLiteral("Currency");
    case TypeKind::String: return QStringLiteral("String");
    case TypeKind::AnsiString: return QStringLiteral("AnsiString");
    case TypeKind::Variant: return QStringLiteral("Variant");
    case TypeKind::Pointer: return QStringLiteral("Pointer");
    case TypeKind::Nil: return QStringLiteral("nil");
    default: return {};
    }
}

QString Type::displayName() const
{
    if (!name.isEmpty())
        return name;
    switch (kind) {
    case TypeKind::Set:
        return QStringLiteral("set of %1").arg(element ? element->displayName() : QString());
    case TypeKind::StaticArray:
        return QStringLiteral("array[%1..%2] of %3").arg(low).arg(high).arg(element ? element->displayName() : QString());
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
        return QStringLiteral("array of %1").arg(element ? element->displayName() : QString());
    case TypeKind::ArrayOfConst:
        return QStringLiteral("array of const");
    case TypeKind::Record:
        return QStringLiteral("record");
    case TypeKind::Procedural: {
        QString text = signature && signature->result ? QStringLiteral("function") : QStringLiteral("procedure");
        if (signature && !signature->params.empty()) {
            QStringList params;
            for (const Param& p : signature->params)
                params << (p.name + QStringLiteral(": ") + p.typeName);
            text += QLatin1Char('(') + params.join(QStringLiteral("; ")) + QLatin1Char(')');
        }
        if (signature && signature->result)
            text += QStringLiteral(": ") + signature->result->displayName();
        if (ofObject)
            text += QStringLiteral(" of object");
        return text;
    }
    case TypeKind::Enum:
        if (host)
            return QStringLiteral("%1..%2").arg(host->base()->enumNames.value(int(low)), host->base()->enumNames.value(int(high)));
        return QLatin1Char('(') + enumNames.join(QStringLiteral(", ")) + QLatin1Char(')');
    case TypeKind::Error:
        return QStringLiteral("<error>");
    case TypeKind::Void:
        return QStringLiteral("no value");
    default:
        if (host)
            return QStringLiteral("%1..%2").arg(low).arg(high);
        return kindName(kind);
    }
}

const Type* Type::base() const
{
    const Type* t = this;
    while (t->host)
        t = t->host;
    return t;
}

int Type::fieldIndex(const QString& fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

ConstValue ConstValue::ofInt(qint64 v)
{
    ConstValue c;
    c.kind = Kind::Int;
    c.i = v;
    return c;
}

ConstValue ConstValue::ofFloat(long double v)
{
    ConstValue c;
    c.kind = Kind::Float;
    c.f = v;
    return c;
}

ConstValue ConstValue::ofString(const QString& v)
{
    ConstValue c;
    c.kind = Kind::String;
    c.s = v;
    return c;
}

ConstValue ConstValue::ofSet(const std::bitset<256>& v)
{
    ConstValue c;
    c.kind = Kind::Set;
    c.set = v;
    return c;
}

ConstValue ConstValue::nil()
{
    ConstValue c;
    c.kind = Kind::Nil;
    return c;
}

bool ConstValue::operator==(const ConstValue& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Int:
        return i == other.i;
    case Kind::Float:
        return f == other.f;
    case Kind::String:
        return s == other.s;
    case Kind::Set:
        return set == other.set;
    case Kind::Aggregate:
        return items == other.items;
    default:
        return true;
    }
}

} // namespace pascal
