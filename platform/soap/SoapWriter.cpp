#include "SoapWriter.h"

#include "XSBuiltIns.h"

#include <QXmlStreamWriter>
#include <cmath>
#include <limits>

namespace soap {

QString xsSimpleName(TypeKind kind)
{
    switch (kind) {
    case TypeKind::String: return QStringLiteral("string");
    case TypeKind::Integer: return QStringLiteral("int");
    case TypeKind::Int64: return QStringLiteral("long");
    case TypeKind::Smallint: return QStringLiteral("short");
    case TypeKind::Boolean: return QStringLiteral("boolean");
    case TypeKind::Double: return QStringLiteral("double");
    case TypeKind::Bytes: return QStringLiteral("base64Binary");
    default: return {};
    }
}

namespace {

QString xsClassName(const TypeInfo& type)
{
    if (type.inheritsFrom(TXSDateTime::StaticInfo()))
        return QStringLiteral("dateTime");
    if (type.inheritsFrom(TXSDate::StaticInfo()))
        return QStringLiteral("date");
    if (type.inheritsFrom(TXSTime::StaticInfo()))
        return QStringLiteral("time");
    if (type.inheritsFrom(TXSDecimal::StaticInfo()))
        return QStringLiteral("decimal");
    return {};
}

// Characters XML 1.0 cannot carry (controls other than tab, line feed and carriage return, lone surrogates,
// U+FFFE and U+FFFF).
bool holdsOnlyXmlChars(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

ValueRef propValue(const PropInfo& p, TRemotable* object, qint32& enumScratch, TRemotable*& objectScratch)
{
    ValueRef v;
    v.type = p.type;
    if (p.field)
        v.simple = p.field(object);
    else if (p.getEnum) {
        enumScratch = p.getEnum(object);
        v.enumValue = &enumScratch;
    } else if (p.getObject) {
        objectScratch = p.getObject(object);
        v.object = &objectScratch;
    } else if (p.array)
        v.array = p.array(object);
    return v;
}

} // namespace

QString simpleValueText(TypeKind kind, const void* value)
{
    switch (kind) {
    case TypeKind::String: return *static_cast<const QString*>(value);
    case TypeKind::Integer: return QString::number(*static_cast<const qint32*>(value));
    case TypeKind::Int64: return QString::number(*static_cast<const qint64*>(value));
    case TypeKind::Smallint: return QString::number(*static_cast<const qint16*>(value));
    case TypeKind::Boolean: return *static_cast<const bool*>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case TypeKind::Double: {
        const double d = *static_cast<const double*>(value);
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        // The shortest text that reads back to the same double; QString::number ignores the locale.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case TypeKind::Bytes: return QString::fromLatin1(static_cast<const QByteArray*>(value)->toBase64());
    default: return {};
    }
}

QString enumValueText(const TypeInfo& type, qint32 ordinal, const QString& unit)
{
    if (ordinal < 0 || std::size_t(ordinal) >= type.members.size())
        throw ESoapMessageError(QStringLiteral("%1 has no member %2").arg(QLatin1String(type.name)).arg(ordinal));
    const EnumMember& m = type.members[std::size_t(ordinal)];
    // Names in descriptors are UTF-8 (a service's own names may hold Turkish letters).
    const QString name = QString::fromUtf8(m.name);
    const QString external = RemClassRegistry().externalPropName(type, name, unit);
    return external != name ? external : QString::fromUtf8(m.value);
}

ElementWriter::ElementWriter(QXmlStreamWriter& xml, QString unit, QString envelopeNamespace)
    : FXml(xml), FUnit(std::move(unit)), FEnvelopeNamespace(std::move(envelopeNamespace))
{
}

void ElementWriter::raiseAtPath(const QString& what) const
{
    throw ESoapMessageError(QStringLiteral("%1 at %2").arg(what, QLatin1Char('/') + FPath.join(QLatin1Char('/'))));
}

QString ElementWriter::checkedText(const QString& text) const
{
    if (!holdsOnlyXmlChars(text))
        raiseAtPath(QStringLiteral("A character XML cannot carry"));
    return text;
}

const ElementWriter::TypeShape& ElementWriter::shapeOf(const TypeInfo& type) const
{
    auto [it, added] = FShapes.try_emplace(&type);
    TypeShape& shape = it->second;
    if (!added)
        return shape;
    if (const auto reg = RemClassRegistry().byInfo(type, FUnit)) {
        shape.registered = true;
        shape.ns = reg->uri;
        shape.wireName = reg->wireName();
    }
    if (const QString xs = type.isClass() ? xsClassName(type) : xsSimpleName(type.kind); !xs.isEmpty())
        shape.wireName = xs;
    else if (!shape.registered && type.kind == TypeKind::Named)
        shape.wireName = xsSimpleName(type.simpleKind());
    if (type.kind == TypeKind::Enumeration)
        for (std::size_t i = 0; i < type.members.size(); ++i)
            shape.members.push_back(enumValueText(type, qint32(i), FUnit));
    return shape;
}

const std::vector<ElementWriter::PropShape>& ElementWriter::propsOf(const TypeInfo& type) const
{
    shapeOf(type);
    TypeShape& shape = FShapes[&type];
    if (shape.propsKnown)
        return shape.props;
    const auto props = type.allProps();
    shape.props.clear(); // a look-up that failed before may have left a part
    // Attributes first: they belong to the start tag.
    for (bool attributes : {true, false})
        for (const auto& [declaring, p] : props)
            if (bool(p->flags & pfAttribute) == attributes)
                shape.props.push_back(
                    {p, RemClassRegistry().externalPropName(*declaring, QString::fromUtf8(p->name), FUnit),
                     p->flags & (pfUnqualified | pfAttribute) ? QString() : typeNamespace(*declaring)});
    shape.propsKnown = true;
    return shape.props;
}

QString ElementWriter::memberText(const TypeInfo& type, qint32 ordinal) const
{
    const TypeShape& shape = shapeOf(type);
    if (ordinal < 0 || std::size_t(ordinal) >= shape.members.size())
        return enumValueText(type, ordinal, FUnit); // raises the error
    return shape.members[std::size_t(ordinal)];
}

QString ElementWriter::typeNamespace(const TypeInfo& type) const
{
    const TypeShape& shape = shapeOf(type);
    if (!shape.registered)
        throw ESoapRegistryError(QStringLiteral("The type %1 is not registered").arg(QLatin1String(type.name)));
    return shape.ns;
}

QString ElementWriter::typeWireName(const TypeInfo& type) const
{
    const TypeShape& shape = shapeOf(type);
    if (shape.wireName.isEmpty())
        throw ESoapRegistryError(QStringLiteral("The type %1 is not registered").arg(QLatin1String(type.name)));
    return shape.wireName;
}

QString ElementWriter::textOf(const ValueRef& value) const
{
    if (value.enumValue)
        return memberText(*value.type, *value.enumValue);
    if (value.object) {
        const auto* xs = dynamic_cast<const TRemotableXS*>(*value.object);
        return xs ? xs->NativeToXS() : QString();
    }
    return checkedText(simpleValueText(value.type->simpleKind(), value.simple));
}

void ElementWriter::writeText(const QString& text)
{
    // A carriage return as a character reference: a reader turns a raw one (and CR LF) into a line feed.
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), from)) {
        FXml.writeCharacters(text.mid(from, cr - from));
        FXml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    FXml.writeCharacters(from == 0 ? text : text.mid(from));
}

void ElementWriter::writeTextElement(const QString& ns, const QString& name, const QString& text)
{
    FXml.writeStartElement(ns, name);
    writeText(text);
    FXml.writeEndElement();
}

void ElementWriter::writeElement(const QString& ns, const QString& name, const ValueRef& value, int flags)
{
    if (value.array) {
        writeArray(ns, name, *value.array, flags);
        return;
    }
    if (value.object && !(flags & (pfAttribute | pfText))) {
        writeObject(ns, name, *value.object, *value.type, flags);
        return;
    }
    FPath.append(flags & pfAttribute ? QLatin1Char('@') + name : name);
    if (value.object && !*value.object) {
        // An absent object as an attribute or text: nothing to write.
    } else if (flags & pfAttribute) {
        FXml.writeAttribute(name, textOf(value));
    } else if (flags & pfText) {
        writeText(textOf(value));
    } else {
        writeTextElement(ns, name, textOf(value));
    }
    FPath.removeLast();
}

void ElementWriter::writeObject(const QString& ns, const QString& name, const TRemotable* object,
                                const TypeInfo& declared, int flags)
{
    FPath.append(name);
    if (!object) {
        if (flags & pfNillable) {
            FXml.writeStartElement(ns, name);
            FXml.writeAttribute(kXsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
            FXml.writeEndElement();
        } else {
            FXml.writeEmptyElement(ns, name);
        }
    } else if (const auto* xs = dynamic_cast<const TRemotableXS*>(object)) {
        writeTextElement(ns, name, xs->NativeToXS());
    } else {
        FXml.writeStartElement(ns, name);
        const TypeInfo& actual = object->SoapType();
        if (&actual != &declared && actual.inheritsFrom(declared)) {
            // A registered subclass travels with its type; an element wrapper (same wire name) does not.
            const TypeShape& reg = shapeOf(actual);
            if (reg.registered && reg.wireName != typeWireName(declared)) {
                QString typeName = reg.wireName;
                if (!reg.ns.isEmpty()) {
                    FXml.writeNamespace(reg.ns, QStringLiteral("xt"));
                    typeName.prepend(QStringLiteral("xt:"));
                }
                FXml.writeAttribute(kXsiNamespace, QStringLiteral("type"), typeName);
            }
        }
        object->ObjectToSOAP(*this);
        FXml.writeEndElement();
    }
    FPath.removeLast();
}

void ElementWriter::writeArray(const QString& ns, const QString& name, ArrayBase& array, int flags)
{
    const TypeInfo& item = *array.arrayType().item;
    auto itemRef = [&](int i, qint32& enumScratch, TRemotable*& objectScratch) {
        ValueRef v;
        v.type = &item;
        if (item.kind == TypeKind::Enumeration) {
            enumScratch = array.enumAt(i);
            v.enumValue = &enumScratch;
        } else if (item.isClass()) {
            objectScratch = array.objectAt(i);
            v.object = &objectScratch;
        } else {
            v.simple = array.slot(i);
        }
        return v;
    };
    qint32 enumScratch = 0;
    TRemotable* objectScratch = nullptr;
    if (flags & pfList) {
        for (int i = 0; i < array.Length(); ++i)
            writeElement(ns, name, itemRef(i, enumScratch, objectScratch));
        return;
    }
    FPath.append(name);
    if (item.kind == TypeKind::Enumeration) {
        QStringList values;
        for (int i = 0; i < array.Length(); ++i)
            values.append(memberText(item, array.enumAt(i)));
        writeTextElement(ns, name, values.join(QLatin1Char(' ')));
    } else {
        FXml.writeStartElement(ns, name);
        const QString itemName = typeWireName(item);
        for (int i = 0; i < array.Length(); ++i)
            writeElement(ns, itemName, itemRef(i, enumScratch, objectScratch));
        FXml.writeEndElement();
    }
    FPath.removeLast();
}

void ElementWriter::writeProperties(const TRemotable& object)
{
    auto* target = const_cast<TRemotable*>(&object); // the accessors only read here
    for (const PropShape& shape : propsOf(object.SoapType())) {
        if (!shape.prop->isStored(target))
            continue;
        qint32 enumScratch = 0;
        TRemotable* objectScratch = nullptr;
        const ValueRef value = propValue(*shape.prop, target, enumScratch, objectScratch);
        // An empty element (or a missing attribute or text) would not be of the property's type.
        if (value.object && !*value.object && !(shape.prop->flags & (pfOptional | pfNillable)))
            raiseAtPath(QStringLiteral("The required property %1 is not set").arg(shape.name));
        writeElement(shape.ns, shape.name, value, shape.prop->flags);
    }
}

void ElementWriter::writeHeaderAttributes(bool mustUnderstand, const QString& actor)
{
    const bool soap12 = FEnvelopeNamespace == kSoap12Namespace;
    if (mustUnderstand)
        FXml.writeAttribute(FEnvelopeNamespace, QStringLiteral("mustUnderstand"),
                            soap12 ? QStringLiteral("true") : QStringLiteral("1"));
    if (!actor.isEmpty())
        FXml.writeAttribute(FEnvelopeNamespace, soap12 ? QStringLiteral("role") : QStringLiteral("actor"),
                            checkedText(actor));
}

QByteArray writeRequestEnvelope(const PortRegistration& port, int operation, const RequestParts& parts)
{
    const OperationInfo& op = port.info->operations.at(std::size_t(operation));
    if (parts.params.size() != op.params.size())
        throw EInvalidArgument(QStringLiteral("%1 takes %2 parameters")
                                   .arg(QLatin1String(op.name))
                                   .arg(op.params.size()));
    const QString env = port.has(ioSOAP12) ? kSoap12Namespace : kSoap11Namespace;
    QByteArray body;
    QXmlStreamWriter xml(&body);
    ElementWriter writer(xml, port.unit, env);
    xml.writeNamespace(env, QStringLiteral("soap"));
    xml.writeNamespace(kXsiNamespace, QStringLiteral("xsi"));
    xml.writeStartElement(env, QStringLiteral("Envelope"));
    if (!parts.headers.empty()) {
        xml.writeStartElement(env, QStringLiteral("Header"));
        for (const TSOAPHeader* header : parts.headers) {
            const HeaderRegistration* reg = nullptr;
            for (const HeaderRegistration& h : port.headers)
                if (&header->SoapType() == h.cls)
                    reg = &h;
            if (!reg)
                throw ESoapRegistryError(QStringLiteral("The header %1 is not registered with the port %2")
                                             .arg(QLatin1String(header->SoapType().name),
                                                  QLatin1String(port.info->name)));
            TRemotable* object = const_cast<TSOAPHeader*>(header);
            writer.writeElement(reg->nameSpace, reg->name, ValueRef{reg->cls, nullptr, nullptr, &object, nullptr});
        }
        xml.writeEndElement();
    }
    xml.writeStartElement(env, QStringLiteral("Body"));
    const TypeInfo* firstType = op.params.empty() ? nullptr : op.params.front().type;
    const bool literal = firstType && (firstType->isClass() || firstType->kind == TypeKind::Array) &&
                         RemClassRegistry().isLiteral(*firstType, port.unit);
    std::size_t next = 0;
    if (literal) {
        writer.writeElement(writer.typeNamespace(*firstType), writer.typeWireName(*firstType), parts.params.front());
        next = 1;
    } else {
        xml.writeStartElement(port.nameSpace, QLatin1String(op.name));
    }
    for (std::size_t i = next; i < op.params.size(); ++i)
        writer.writeElement(port.nameSpace, port.wireParamName(operation, QLatin1String(op.params[i].name)),
                            parts.params[i]);
    if (!literal)
        xml.writeEndElement();
    xml.writeEndElement(); // Body
    xml.writeEndElement(); // Envelope
    return "<?xml version=\"1.0\" encoding=\"" + port.encoding.toLatin1() + "\"?>" + body;
}

} // namespace soap
