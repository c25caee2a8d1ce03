#include "SoapReader.h"

#include "XSBuiltIns.h"

#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <limits>

namespace soap {

namespace {

// One element of the reply: the tree is small and read once, so binding can look ahead (the last of
// duplicate elements wins, a fault is known before any result is built).
struct XmlNode {
    QString ns, name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<XmlNode> children;
    qint64 line = 0;
    bool hasXsiType = false;
    QString xsiTypeNs, xsiTypeName; // xsi:type with its prefix resolved

    const XmlNode* lastChild(const QString& childNs, const QString& childName) const
    {
        const XmlNode* found = nullptr;
        for (const XmlNode& c : children)
            if (c.name == childName && c.ns == childNs)
                found = &c;
        return found;
    }
    const XmlNode* firstChild() const { return children.empty() ? nullptr : &children.front(); }
    bool is(const QString& nodeNs, const QLatin1String& nodeName) const { return ns == nodeNs && name == nodeName; }
};

[[noreturn]] void raiseMessage(const QString& text) { throw ESoapMessageError(text); }

XmlNode parseReply(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    XmlNode root;
    std::vector<XmlNode*> stack;
    std::vector<QXmlStreamNamespaceDeclarations> scopes; // declarations of each open element
    // Element names and namespaces repeat: every node shares one copy of each text.
    QSet<QString> names;
    auto shared = [&names](QStringView text) { return *names.insert(text.toString()); };
    bool haveRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            raiseMessage(QStringLiteral("The reply holds a DOCTYPE (line %1)").arg(xml.lineNumber()));
        case QXmlStreamReader::EntityReference:
            raiseMessage(QStringLiteral("The reply holds an entity reference (line %1)").arg(xml.lineNumber()));
        case QXmlStreamReader::StartElement: {
            if (int(stack.size()) >= kMaxElementDepth)
                raiseMessage(QStringLiteral("The reply nests deeper than %1 elements (line %2)")
                                 .arg(kMaxElementDepth)
                                 .arg(xml.lineNumber()));
            XmlNode* node;
            if (stack.empty()) {
                node = &root;
                haveRoot = true;
            } else {
                stack.back()->children.emplace_back();
                node = &stack.back()->children.back();
            }
            node->ns = shared(xml.namespaceUri());
            node->name = shared(xml.name());
            node->attributes = xml.attributes();
            node->line = xml.lineNumber();
            stack.push_back(node);
            scopes.push_back(xml.namespaceDeclarations());
            if (node->attributes.hasAttribute(kXsiNamespace, QStringLiteral("type"))) {
                const QString qname = node->attributes.value(kXsiNamespace, QStringLiteral("type")).toString().trimmed();
                const qsizetype colon = qname.indexOf(QLatin1Char(':'));
                const QString prefix = colon < 0 ? QString() : qname.left(colon);
                node->hasXsiType = true;
                node->xsiTypeName = qname.mid(colon + 1);
                for (auto scope = scopes.rbegin(); scope != scopes.rend() && node->xsiTypeNs.isNull(); ++scope)
                    for (const auto& d : *scope)
                        if (d.prefix() == prefix) {
                            node->xsiTypeNs = d.namespaceUri().toString();
                            if (node->xsiTypeNs.isNull())
                                node->xsiTypeNs = QLatin1String("");
                            break;
                        }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.back()->children.shrink_to_fit();
            stack.pop_back();
            scopes.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->text += xml.text();
            break;
        default: // comments, processing instructions, the declaration
            break;
        }
    }
    if (xml.hasError())
        raiseMessage(QStringLiteral("The reply is not XML: %1 (line %2, column %3)")
                         .arg(xml.errorString())
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber()));
    if (!haveRoot)
        raiseMessage(QStringLiteral("The reply is empty"));
    return root;
}

// Binds reply elements to values, tracking the element path for errors.
class Binder {
public:
    Binder(QString unit) : FUnit(std::move(unit)) {}

    [[noreturn]] void fail(const XmlNode& node, const QString& what) const
    {
        raiseMessage(QStringLiteral("%1 at /%2 (line %3)").arg(what, FPath.join(QLatin1Char('/'))).arg(node.line));
    }

    struct PathStep {
        PathStep(Binder& b, const QString& name) : binder(b) { binder.FPath.append(name); }
        ~PathStep() { binder.FPath.removeLast(); }
        Binder& binder;
    };

    // The value of a simple kind from text, into out (a QString, qint32 ... as the kind says).
    void readSimple(const XmlNode& node, TypeKind kind, const QString& text, void* out) const
    {
        const QString t = kind == TypeKind::String ? text : text.trimmed();
        bool ok = true;
        switch (kind) {
        case TypeKind::String: *static_cast<QString*>(out) = t; break;
        case TypeKind::Integer: *static_cast<qint32*>(out) = t.toInt(&ok); break;
        case TypeKind::Int64: *static_cast<qint64*>(out) = t.toLongLong(&ok); break;
        case TypeKind::Smallint: *static_cast<qint16*>(out) = t.toShort(&ok); break;
        case TypeKind::Boolean:
            ok = t == QLatin1String("true") || t == QLatin1String("false") || t == QLatin1String("1") ||
                 t == QLatin1String("0");
            *static_cast<bool*>(out) = t == QLatin1String("true") || t == QLatin1String("1");
            break;
        case TypeKind::Double: {
            double d = 0;
            if (t == QLatin1String("INF"))
                d = std::numeric_limits<double>::infinity();
            else if (t == QLatin1String("-INF"))
                d = -std::numeric_limits<double>::infinity();
            else if (t == QLatin1String("NaN"))
                d = std::numeric_limits<double>::quiet_NaN();
            else {
                // C locale: "." whatever FormatSettings says; no "inf"/"nan" spellings, no hex.
                ok = !t.isEmpty() && !t.contains(QLatin1Char('x'), Qt::CaseInsensitive) &&
                     !t.contains(QLatin1Char('n'), Qt::CaseInsensitive);
                if (ok)
                    d = t.toDouble(&ok);
            }
            *static_cast<double*>(out) = d;
            break;
        }
        case TypeKind::Bytes: {
            QByteArray compact = t.toLatin1();
            compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            ok = bool(decoded) && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 128; });
            *static_cast<QByteArray*>(out) = decoded.decoded;
            break;
        }
        default: ok = false; break;
        }
        if (!ok)
            fail(node, QStringLiteral("Not a valid %1 value").arg(xsSimpleName(kind)));
    }

    qint32 readEnum(const XmlNode& node, const TypeInfo& type, const QString& text) const
    {
        const QString value = text.trimmed();
        for (std::size_t i = 0; i < type.members.size(); ++i)
            if (enumValueText(type, qint32(i), FUnit) == value)
                return qint32(i);
        fail(node, QStringLiteral("Unknown value \"%1\" of %2").arg(value, QLatin1String(type.name)));
    }

    static bool isNil(const XmlNode& node)
    {
        const auto nil = node.attributes.value(kXsiNamespace, QStringLiteral("nil"));
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    // A new object of declared (or of the registered subclass xsi:type names) read from node; the caller owns it.
    std::unique_ptr<TRemotable> readObject(const XmlNode& node, const TypeInfo& declared)
    {
        const TypeInfo* cls = &declared;
        if (node.hasXsiType) {
            // Only a registered subclass of the declared class from the same unit.
            const auto reg = RemClassRegistry().byName(node.xsiTypeNs, node.xsiTypeName, FUnit);
            if (reg && reg->unit == FUnit && reg->info->isClass() && reg->info->inheritsFrom(declared) &&
                reg->info->create)
                cls = reg->info;
        }
        if (!cls->create)
            fail(node, QStringLiteral("%1 cannot be created").arg(QLatin1String(cls->name)));
        std::unique_ptr<TRemotable> object(cls->create());
        if (auto* xs = dynamic_cast<TRemotableXS*>(object.get())) {
            try {
                xs->XSToNative(node.text);
            } catch (const ESoapMessageError& e) {
                fail(node, e.Message());
            }
        } else {
            readProperties(node, *object);
        }
        return object;
    }

    void readArrayItems(const std::vector<const XmlNode*>& items, ArrayBase& array)
    {
        const TypeInfo& item = *array.arrayType().item;
        array.SetLength(int(items.size()));
        for (int i = 0; i < int(items.size()); ++i) {
            const XmlNode& node = *items[std::size_t(i)];
            PathStep step(*this, node.name);
            if (item.isClass()) {
                if (!isNil(node))
                    array.setObjectAt(i, readObject(node, item).release()); // owned by the array from here
            } else if (item.kind == TypeKind::Enumeration) {
                array.setEnumAt(i, readEnum(node, item, node.text));
            } else {
                readSimple(node, item.simpleKind(), node.text, array.slot(i));
            }
        }
    }

    // A wrapped array element (items as children) or a list type (enumeration values in the text).
    void readWrappedArray(const XmlNode& node, ArrayBase& array)
    {
        const TypeInfo& item = *array.arrayType().item;
        if (item.kind == TypeKind::Enumeration) {
            const QStringList values = node.text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            array.SetLength(int(values.size()));
            for (int i = 0; i < values.size(); ++i)
                array.setEnumAt(i, readEnum(node, item, values.at(i)));
            return;
        }
        std::vector<const XmlNode*> items;
        for (const XmlNode& c : node.children)
            items.push_back(&c);
        readArrayItems(items, array);
    }

    // A fresh array of type holding node's items; freed (objects included) when reading fails.
    std::unique_ptr<ArrayBase> readArray(const XmlNode& node, const TypeInfo& type)
    {
        std::unique_ptr<ArrayBase> array(type.createArray());
        try {
            readWrappedArray(node, *array);
        } catch (...) {
            array->freeObjects();
            throw;
        }
        return array;
    }

    void readProperties(const XmlNode& node, TRemotable& object)
    {
        for (const auto& [declaring, p] : object.SoapType().allProps()) {
            const QString name = RemClassRegistry().externalPropName(*declaring, QString::fromUtf8(p->name), FUnit);
            const QString ns = p->flags & pfUnqualified ? QString() : typeNamespace(*declaring);
            if (p->flags & pfAttribute) {
                if (!node.attributes.hasAttribute(QString(), name))
                    continue;
                PathStep step(*this, QLatin1Char('@') + name);
                readScalarProperty(node, *p, object, node.attributes.value(QString(), name).toString());
            } else if (p->flags & pfText) {
                readScalarProperty(node, *p, object, node.text);
            } else if (p->array && (p->flags & pfList)) {
                std::vector<const XmlNode*> items;
                for (const XmlNode& c : node.children)
                    if (c.name == name && c.ns == ns)
                        items.push_back(&c);
                if (items.empty())
                    continue;
                p->array(&object)->SetLength(0);
                readArrayItems(items, *p->array(&object));
            } else if (const XmlNode* child = node.lastChild(ns, name)) {
                PathStep step(*this, name);
                if (isNil(*child))
                    continue; // left unset
                if (p->array) {
                    std::unique_ptr<ArrayBase> items = readArray(*child, *p->type);
                    p->array(&object)->freeObjects(); // an earlier duplicate the reader built
                    p->array(&object)->shareFrom(*items);
                } else if (p->getObject) {
                    std::unique_ptr<TRemotable> value = readObject(*child, *p->type);
                    delete p->getObject(&object); // the reader built the earlier one: never the caller's
                    p->setObject(&object, value.release());
                } else {
                    readScalarProperty(*child, *p, object, child->text);
                }
            } else {
                continue;
            }
            if (p->markSpecified)
                p->markSpecified(&object);
        }
    }

    void readScalarProperty(const XmlNode& node, const PropInfo& p, TRemotable& object, const QString& text)
    {
        if (p.getEnum)
            p.setEnum(&object, readEnum(node, *p.type, text));
        else if (p.field)
            readSimple(node, p.type->simpleKind(), text, p.field(&object));
        else if (p.getObject) {
            XmlNode holder = node;
            holder.text = text;
            holder.children.clear();
            std::unique_ptr<TRemotable> value = readObject(holder, *p.type);
            delete p.getObject(&object);
            p.setObject(&object, value.release());
        }
    }

    QString typeNamespace(const TypeInfo& type) const
    {
        const auto reg = RemClassRegistry().byInfo(type, FUnit);
        return reg ? reg->uri : QString();
    }

    QString typeWireName(const TypeInfo& type) const
    {
        const auto reg = RemClassRegistry().byInfo(type, FUnit);
        return reg ? reg->wireName() : QLatin1String(type.name);
    }

    QString FUnit;
    QStringList FPath;
};

// A value read for a slot, applied only when the whole reply has been read.
struct PendingValue {
    ValueRef target;
    const TypeInfo* type = nullptr;
    std::unique_ptr<TRemotable> object;
    std::unique_ptr<ArrayBase> array;
    QString string;
    qint64 int64 = 0;
    qint32 int32 = 0, enumValue = 0;
    qint16 int16 = 0;
    bool boolean = false;
    double real = 0;
    QByteArray bytes;

    PendingValue() = default;
    PendingValue(PendingValue&&) = default;
    ~PendingValue()
    {
        if (array)
            array->freeObjects();
    }

    void read(Binder& binder, const XmlNode& node, const TypeInfo& valueType)
    {
        type = &valueType;
        if (valueType.kind == TypeKind::Array)
            array = binder.readArray(node, valueType);
        else if (valueType.isClass()) {
            if (!Binder::isNil(node))
                object = binder.readObject(node, valueType);
        } else if (valueType.kind == TypeKind::Enumeration)
            enumValue = binder.readEnum(node, valueType, node.text);
        else
            binder.readSimple(node, valueType.simpleKind(), node.text, slotFor(valueType.simpleKind()));
    }

    void* slotFor(TypeKind kind)
    {
        switch (kind) {
        case TypeKind::String: return &string;
        case TypeKind::Integer: return &int32;
        case TypeKind::Int64: return &int64;
        case TypeKind::Smallint: return &int16;
        case TypeKind::Boolean: return &boolean;
        case TypeKind::Double: return &real;
        default: return &bytes;
        }
    }

    // Hands the value to its slot (the caller then owns an object or array).
    void apply()
    {
        if (target.array && array) {
            target.array->shareFrom(*array);
            array.reset();
        } else if (target.object)
            *target.object = object.release();
        else if (target.enumValue)
            *target.enumValue = enumValue;
        else if (target.simple) {
            switch (type->simpleKind()) {
            case TypeKind::String: *static_cast<QString*>(target.simple) = string; break;
            case TypeKind::Integer: *static_cast<qint32*>(target.simple) = int32; break;
            case TypeKind::Int64: *static_cast<qint64*>(target.simple) = int64; break;
            case TypeKind::Smallint: *static_cast<qint16*>(target.simple) = int16; break;
            case TypeKind::Boolean: *static_cast<bool*>(target.simple) = boolean; break;
            case TypeKind::Double: *static_cast<double*>(target.simple) = real; break;
            default: *static_cast<QByteArray*>(target.simple) = bytes; break;
            }
        }
    }
};

QString nodeText(const XmlNode* node) { return node ? node->text.trimmed() : QString(); }

[[noreturn]] void throwFault(const PortRegistration& port, const XmlNode& fault, const QString& env, Binder& binder)
{
    const bool soap12 = env == kSoap12Namespace;
    QString code, reason, lang, actor, node, role;
    const XmlNode* detail = nullptr;
    if (soap12) {
        const XmlNode* codeNode = fault.lastChild(env, QStringLiteral("Code"));
        code = nodeText(codeNode ? codeNode->lastChild(env, QStringLiteral("Value")) : nullptr);
        const XmlNode* reasonNode = fault.lastChild(env, QStringLiteral("Reason"));
        const XmlNode* text = reasonNode ? reasonNode->firstChild() : nullptr;
        reason = text ? text->text : QString();
        if (text)
            lang = text->attributes.value(QStringLiteral("http://www.w3.org/XML/1998/namespace"), QStringLiteral("lang"))
                       .toString();
        node = nodeText(fault.lastChild(env, QStringLiteral("Node")));
        role = nodeText(fault.lastChild(env, QStringLiteral("Role")));
        detail = fault.lastChild(env, QStringLiteral("Detail"));
    } else {
        code = nodeText(fault.lastChild(QString(), QStringLiteral("faultcode")));
        const XmlNode* text = fault.lastChild(QString(), QStringLiteral("faultstring"));
        reason = text ? text->text : QString();
        actor = nodeText(fault.lastChild(QString(), QStringLiteral("faultactor")));
        detail = fault.lastChild(QString(), QStringLiteral("detail"));
    }
    auto fill = [&](ERemotableException& e) {
        e.SetMessage(reason);
        e.FFaultCode = code;
        e.FFaultActor = actor;
        e.FFaultReasonLang = lang;
        e.FFaultNode = node;
        e.FFaultRole = role;
        e.FFaultDetail = detail ? detail->text.trimmed() : QString();
    };
    if (const XmlNode* first = detail ? detail->firstChild() : nullptr) {
        const auto reg = RemClassRegistry().byName(first->ns, first->name, port.unit);
        if (reg && reg->info->inheritsFrom(ERemotableException::StaticInfo()) && reg->info->raise) {
            Binder::PathStep step(binder, first->name);
            std::unique_ptr<TRemotable> object = binder.readObject(*first, *reg->info);
            auto* e = dynamic_cast<ERemotableException*>(object.get());
            fill(*e);
            reg->info->raise(object.get());
        }
    }
    ERemotableException e;
    fill(e);
    throw e;
}

} // namespace

bool looksLikeEnvelope(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("Envelope") &&
                   (xml.namespaceUri() == kSoap11Namespace || xml.namespaceUri() == kSoap12Namespace);
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}

void readResponseEnvelope(const PortRegistration& port, int operation, const QByteArray& reply, ResponseParts& parts)
{
    const OperationInfo& op = port.info->operations.at(std::size_t(operation));
    const QString env = port.has(ioSOAP12) ? kSoap12Namespace : kSoap11Namespace;
    const XmlNode root = parseReply(reply);
    if (root.name != QLatin1String("Envelope") || (root.ns != kSoap11Namespace && root.ns != kSoap12Namespace))
        raiseMessage(QStringLiteral("The reply is not a SOAP envelope"));
    if (root.ns != env)
        raiseMessage(QStringLiteral("The reply is a SOAP %1 envelope; the port speaks SOAP %2")
                         .arg(root.ns == kSoap12Namespace ? QStringLiteral("1.2") : QStringLiteral("1.1"),
                              env == kSoap12Namespace ? QStringLiteral("1.2") : QStringLiteral("1.1")));
    Binder binder(port.unit);
    Binder::PathStep envelopeStep(binder, root.name);
    const XmlNode* body = root.lastChild(env, QStringLiteral("Body"));
    if (!body)
        binder.fail(root, QStringLiteral("The reply has no Body"));
    Binder::PathStep bodyStep(binder, body->name);
    const XmlNode* first = body->firstChild();
    if (first && first->is(env, QLatin1String("Fault")))
        throwFault(port, *first, env, binder);

    // Headers of the port's registered classes; an unknown one the peer insists on is an error.
    std::vector<std::unique_ptr<TSOAPHeader>> headers;
    if (const XmlNode* header = root.lastChild(env, QStringLiteral("Header"))) {
        for (const XmlNode& h : header->children) {
            const HeaderRegistration* reg = nullptr;
            for (const HeaderRegistration& r : port.headers)
                if (r.name.trimmed() == h.name && r.nameSpace == h.ns && r.methodType != hmtRequest)
                    reg = &r;
            if (!reg) {
                const auto must = h.attributes.value(env, QStringLiteral("mustUnderstand"));
                if (must == QLatin1String("1") || must == QLatin1String("true"))
                    binder.fail(h, QStringLiteral("The header %1 must be understood").arg(h.name));
                continue;
            }
            Binder::PathStep step(binder, h.name);
            std::unique_ptr<TRemotable> object = binder.readObject(h, *reg->cls);
            auto* typed = dynamic_cast<TSOAPHeader*>(object.get());
            const auto must = h.attributes.value(env, QStringLiteral("mustUnderstand"));
            typed->FMustUnderstand = must == QLatin1String("1") || must == QLatin1String("true");
            typed->FActor = h.attributes.value(env, env == kSoap12Namespace ? QStringLiteral("role") : QStringLiteral("actor")).toString();
            object.release();
            headers.emplace_back(typed);
        }
    }

    std::vector<PendingValue> pending;
    // The result.
    const XmlNode* container = body; // where var parameters are looked for
    if (op.result) {
        if (!first)
            binder.fail(*body, QStringLiteral("The reply's Body is empty"));
        const QString returnName = port.returnName(operation);
        const XmlNode* resultNode = nullptr;
        if (port.has(ioLiteral)) {
            const QString expected = returnName.isEmpty() ? binder.typeWireName(*op.result) : returnName;
            const QString expectedNs = binder.typeNamespace(*op.result);
            if (first->name != expected || first->ns != expectedNs)
                binder.fail(*first, QStringLiteral("The result is {%1}%2, not {%3}%4")
                                        .arg(first->ns, first->name, expectedNs, expected));
            resultNode = first;
        } else {
            container = first;
            for (const XmlNode& c : first->children)
                if (returnName.isEmpty() ? true : c.name == returnName) {
                    resultNode = &c;
                    break;
                }
            if (!resultNode)
                binder.fail(*first, QStringLiteral("The reply carries no result"));
        }
        Binder::PathStep step(binder, resultNode->name);
        PendingValue value;
        value.target = parts.result;
        value.read(binder, *resultNode, *op.result);
        pending.push_back(std::move(value));
    }
    // Var parameters, by their names on the wire.
    for (std::size_t i = 0; i < op.params.size() && i < parts.params.size(); ++i) {
        if (!op.params[i].isVar)
            continue;
        const QString name = port.wireParamName(operation, QLatin1String(op.params[i].name));
        const XmlNode* node = container->lastChild(port.nameSpace, name);
        if (!node)
            continue;
        Binder::PathStep step(binder, name);
        PendingValue value;
        value.target = parts.params[i];
        value.read(binder, *node, *op.params[i].type);
        pending.push_back(std::move(value));
    }
    // Everything read: hand it over.
    for (PendingValue& value : pending)
        value.apply();
    if (parts.headers)
        for (auto& h : headers)
            parts.headers->push_back(std::move(h));
}

} // namespace soap
