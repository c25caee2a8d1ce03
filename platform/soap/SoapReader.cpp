#include "SoapReader.h"

#include "SoapReplyScan.h"
#include "XSBuiltIns.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <unordered_map>

// The reply is bound while it streams: the result's objects are built as their elements arrive, and no
// element tree of the whole reply is kept. Only small parts whose meaning is known at the end (a fault, the
// headers, var parameters) are kept as elements and bound then. Binding follows the rules of a reader that
// sees each element whole: the last of duplicate single elements wins (a failure or an xsi:nil in an earlier
// one does not count), errors are reported in declaration order, and a malformed document is reported before
// any binding error.

namespace soap {

namespace {

[[noreturn]] void raiseMessage(const QString& text) { throw ESoapMessageError(text); }

QString placedMessage(const QString& what, const QString& path, qint64 line)
{
    return QStringLiteral("%1 at /%2 (line %3)").arg(what, path).arg(line);
}

// A value that does not parse: what is wrong, without its place (the binder adds the element path and line).
struct ReplyBadValue {
    QString what;
};

// An element kept whole, to be bound once the reply has ended.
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
};

// The start of an element as binding sees it, from the stream or from a kept element.
struct ReplyElement {
    QStringView ns, name;
    const QXmlStreamAttributes* attributes = nullptr;
    qint64 line = 0;
    bool hasXsiType = false;
    QString xsiTypeNs, xsiTypeName;
};

bool isNilElement(const QXmlStreamAttributes& attributes)
{
    if (attributes.isEmpty())
        return false;
    const auto nil = attributes.value(kXsiNamespace, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

// What one reply needs of the registrations, looked up once per type; and the parsing of simple values.
class ReplyBindContext {
public:
    ReplyBindContext(QString unit, QString envelopeNamespace)
        : FUnit(std::move(unit)), FEnvelopeNamespace(std::move(envelopeNamespace))
    {
    }

    struct PropShape {
        const PropInfo* prop = nullptr;
        QString name, ns; // on the wire; ns is empty for unqualified elements and attributes
        bool attribute = false, text = false, list = false;
    };
    struct ClassShape {
        std::vector<PropShape> props; // base class first, in declaration order
        bool hasAttributes = false, hasText = false;
    };

    const QString& unit() const { return FUnit; }
    const QString& envelopeNamespace() const { return FEnvelopeNamespace; }

    const ClassShape& shapeOf(const TypeInfo& cls)
    {
        auto found = FClasses.find(&cls);
        if (found != FClasses.end())
            return found->second;
        ClassShape shape;
        for (const auto& [declaring, p] : cls.allProps()) {
            PropShape s;
            s.prop = p;
            s.name = RemClassRegistry().externalPropName(*declaring, QString::fromUtf8(p->name), FUnit);
            s.ns = p->flags & pfUnqualified ? QString() : typeNamespace(*declaring);
            s.attribute = p->flags & pfAttribute;
            s.text = !s.attribute && (p->flags & pfText);
            s.list = !s.attribute && !s.text && p->array && (p->flags & pfList);
            shape.hasAttributes |= s.attribute;
            shape.hasText |= s.text;
            shape.props.push_back(std::move(s));
        }
        return FClasses.emplace(&cls, std::move(shape)).first->second;
    }

    QString typeNamespace(const TypeInfo& type)
    {
        auto found = FNamespaces.find(&type);
        if (found != FNamespaces.end())
            return found->second;
        const auto reg = RemClassRegistry().byInfo(type, FUnit);
        return FNamespaces.emplace(&type, reg ? reg->uri : QString()).first->second;
    }

    QString typeWireName(const TypeInfo& type) const
    {
        const auto reg = RemClassRegistry().byInfo(type, FUnit);
        return reg ? reg->wireName() : QLatin1String(type.name);
    }

    // The value of a simple kind from text, into out (a QString, qint32 ... as the kind says). A string takes
    // text over. Throws ReplyBadValue.
    void readSimple(TypeKind kind, QString& text, void* out) const
    {
        if (kind == TypeKind::String) {
            *static_cast<QString*>(out) = std::exchange(text, QString());
            return;
        }
        const QStringView t = QStringView(text).trimmed();
        bool ok = true;
        switch (kind) {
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
            auto decoded = QByteArray::fromBase64Encoding(std::move(compact), QByteArray::AbortOnBase64DecodingErrors);
            ok = bool(decoded) && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 128; });
            *static_cast<QByteArray*>(out) = std::move(decoded.decoded);
            break;
        }
        default: ok = false; break;
        }
        if (!ok)
            throw ReplyBadValue{QStringLiteral("Not a valid %1 value").arg(xsSimpleName(kind))};
    }

    // The ordinal of an enumeration member by its wire value. Throws ReplyBadValue.
    qint32 readEnum(const TypeInfo& type, QStringView text)
    {
        auto found = FMembers.find(&type);
        if (found == FMembers.end()) {
            std::vector<QString> values;
            for (std::size_t i = 0; i < type.members.size(); ++i)
                values.push_back(enumValueText(type, qint32(i), FUnit));
            found = FMembers.emplace(&type, std::move(values)).first;
        }
        const QStringView value = text.trimmed();
        for (std::size_t i = 0; i < found->second.size(); ++i)
            if (found->second[i] == value)
                return qint32(i);
        // The value stays out of the message: it may be anything a peer sent.
        throw ReplyBadValue{QStringLiteral("Not a value of %1").arg(QLatin1String(type.name))};
    }

    // A property held in an attribute or in the element's text: a simple value, an enumeration member or a
    // schema class written as text. Throws ReplyBadValue or ESoapMessageError.
    void readScalarProperty(TRemotable& object, const PropInfo& p, QString& text)
    {
        if (p.getEnum)
            p.setEnum(&object, readEnum(*p.type, text));
        else if (p.field)
            readSimple(p.type->simpleKind(), text, p.field(&object));
        else if (p.getObject) {
            if (!p.type->create)
                throw ReplyBadValue{QStringLiteral("%1 cannot be created").arg(QLatin1String(p.type->name))};
            std::unique_ptr<TRemotable> value(p.type->create());
            if (auto* xs = dynamic_cast<TRemotableXS*>(value.get()))
                xs->XSToNative(text);
            delete p.getObject(&object);
            p.setObject(&object, value.release());
        }
    }

private:
    QString FUnit;
    QString FEnvelopeNamespace;
    std::unordered_map<const TypeInfo*, ClassShape> FClasses;
    std::unordered_map<const TypeInfo*, QString> FNamespaces;
    std::unordered_map<const TypeInfo*, std::vector<QString>> FMembers;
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

// One open element of a value being bound.
struct ReplyFrame {
    enum class Kind : quint8 { Skip, Value, Object, XsObject, Array };
    enum class Role : quint8 { Top, Property, ListItem, ArrayItem };
    enum class Slot : quint8 { Untouched, Set, Nil, Failed };

    Kind kind = Kind::Skip;
    Role role = Role::Top;
    int prop = -1; // Property, ListItem: the property's index in the parent's shape
    int item = -1; // ListItem, ArrayItem: the item's index in the array
    const TypeInfo* type = nullptr;
    QString pathName;
    qint64 line = 0;
    bool wantText = false;
    QString text;
    std::unique_ptr<TRemotable> object;
    const ReplyBindContext::ClassShape* shape = nullptr;
    std::vector<Slot> slotStates;                         // Object: per property of the shape
    std::vector<std::pair<int, QString>> slotErrors;  // Object: the error of each Failed property
    std::unique_ptr<ArrayBase> array;                 // Array: the new array being filled
    QString itemName;                                 // Array: the last item's element name
    bool failed = false;
    QString error;

    ReplyFrame() = default;
    ReplyFrame(ReplyFrame&&) = default;
    ReplyFrame& operator=(ReplyFrame&&) = default;
    ~ReplyFrame() { discardArray(); }

    void discardArray()
    {
        if (array) {
            array->freeObjects();
            array.reset();
        }
    }
    void fail(const QString& message)
    {
        if (!failed) {
            failed = true;
            error = message;
        }
    }
    void failSlot(int index, const QString& message)
    {
        slotStates[std::size_t(index)] = Slot::Failed;
        for (auto& e : slotErrors)
            if (e.first == index) {
                e.second = message;
                return;
            }
        slotErrors.emplace_back(index, message);
    }
    const QString& slotError(int index) const
    {
        for (const auto& e : slotErrors)
            if (e.first == index)
                return e.second;
        return error;
    }
    // Ready for another element (keeps the buffers' capacity).
    void clear()
    {
        kind = Kind::Skip;
        role = Role::Top;
        prop = item = -1;
        type = nullptr;
        wantText = false;
        text.resize(0);
        object.reset();
        shape = nullptr;
        slotStates.clear();
        slotErrors.clear();
        discardArray();
        failed = false;
        error.clear();
    }
};

// Binds the elements of one value (the value's own element and everything under it, given as events) into
// a pending value. Errors do not throw: the first that counts is kept in error().
class ReplyValueBinder {
public:
    // nilIsAbsent: a class value with xsi:nil="true" stays empty (results and var parameters); headers and
    // fault details are always read.
    ReplyValueBinder(ReplyBindContext& context, QString basePath, const TypeInfo& type, PendingValue& target,
                     bool nilIsAbsent)
        : FContext(context), FBasePath(std::move(basePath)), FType(type), FTarget(target), FNilIsAbsent(nilIsAbsent)
    {
        FTarget.type = &type;
    }

    // The binding error ("" when none).
    const QString& error() const { return FError; }

    void start(const ReplyElement& e)
    {
        if (FDepth == FFrames.size())
            FFrames.emplace_back();
        ReplyFrame& f = FFrames[FDepth++];
        f.clear();
        f.line = e.line;
        if (FDepth == 1) {
            f.pathName = e.name.toString();
            if (FType.isClass() && FNilIsAbsent && isNilElement(*e.attributes))
                return; // stays empty
            openValue(f, FType, e);
            return;
        }
        ReplyFrame& parent = FFrames[FDepth - 2];
        if (parent.failed)
            return;
        if (parent.kind == ReplyFrame::Kind::Object) {
            if (parent.shape) // else its SOAPToObject did not bind its properties
                openProperty(parent, f, e);
        } else if (parent.kind == ReplyFrame::Kind::Array) {
            openArrayItem(parent, f, e);
        }
    }

    void characters(QStringView text)
    {
        ReplyFrame& f = FFrames[FDepth - 1];
        if (f.wantText && !f.failed)
            f.text += text;
    }

    void end()
    {
        finish(FDepth - 1);
        FFrames[FDepth - 1].clear();
        --FDepth;
    }

    void replay(const XmlNode& node)
    {
        ReplyElement e{node.ns, node.name, &node.attributes, node.line, node.hasXsiType, node.xsiTypeNs,
                       node.xsiTypeName};
        start(e);
        if (!node.text.isEmpty())
            characters(node.text);
        for (const XmlNode& c : node.children)
            replay(c);
        end();
    }

private:
    using Kind = ReplyFrame::Kind;
    using Role = ReplyFrame::Role;
    using Slot = ReplyFrame::Slot;

    // The error text for frame index (and an attribute of it).
    QString placed(const QString& what, std::size_t index, const QString& attribute = {}) const
    {
        QString path = FBasePath;
        for (std::size_t i = 0; i <= index; ++i)
            path += QLatin1Char('/') + FFrames[i].pathName;
        if (!attribute.isEmpty())
            path += QLatin1String("/@") + attribute;
        return placedMessage(what, path, FFrames[index].line);
    }
    std::size_t indexOf(const ReplyFrame& f) const { return std::size_t(&f - FFrames.data()); }

    void openValue(ReplyFrame& f, const TypeInfo& type, const ReplyElement& e)
    {
        f.type = &type;
        if (type.kind == TypeKind::Array) {
            f.kind = Kind::Array;
            f.array.reset(type.createArray());
            f.wantText = type.item->kind == TypeKind::Enumeration; // a list type
        } else if (type.isClass()) {
            openObject(f, type, e);
        } else {
            f.kind = Kind::Value;
            f.wantText = true;
        }
    }

    // An array item: an object unless nil (its slot stays empty), else a value read from its text.
    void openItem(ReplyFrame& f, const TypeInfo& item, const ReplyElement& e)
    {
        f.type = &item;
        if (item.isClass()) {
            if (!isNilElement(*e.attributes))
                openObject(f, item, e);
        } else {
            f.kind = Kind::Value;
            f.wantText = true;
        }
    }

    void openObject(ReplyFrame& f, const TypeInfo& declared, const ReplyElement& e)
    {
        f.kind = Kind::Object;
        const TypeInfo* cls = &declared;
        if (e.hasXsiType) {
            // Only a registered subclass of the declared class from the same unit.
            const auto reg = RemClassRegistry().byName(e.xsiTypeNs, e.xsiTypeName, FContext.unit());
            if (reg && reg->unit == FContext.unit() && reg->info->isClass() && reg->info->inheritsFrom(declared) &&
                reg->info->create)
                cls = reg->info;
        }
        if (!cls->create) {
            f.fail(placed(QStringLiteral("%1 cannot be created").arg(QLatin1String(cls->name)), indexOf(f)));
            return;
        }
        f.object.reset(cls->create());
        if (dynamic_cast<TRemotableXS*>(f.object.get())) {
            f.kind = Kind::XsObject;
            f.wantText = true;
            return;
        }
        ObjectElementReader reader(*this, f, e);
        try {
            f.object->SOAPToObject(reader);
        } catch (const ESoapMessageError& bad) {
            f.fail(placed(bad.Message(), indexOf(f)));
        }
    }

    // What SOAPToObject sees of the element that frame f reads.
    class ObjectElementReader final : public ElementReader {
    public:
        ObjectElementReader(ReplyValueBinder& binder, ReplyFrame& frame, const ReplyElement& element)
            : FBinder(binder), FFrame(frame), FElement(element)
        {
        }
        QString nameSpace() const override { return FElement.ns.toString(); }
        QString name() const override { return FElement.name.toString(); }
        QString attribute(const QString& ns, const QString& name) const override
        {
            return FElement.attributes->value(ns, name).toString();
        }
        const QString& envelopeNamespace() const override { return FBinder.FContext.envelopeNamespace(); }
        void readProperties(TRemotable& object) override
        {
            if (&object != FFrame.object.get())
                throw EInvalidArgument(QStringLiteral("readProperties reads only the object being read"));
            FBinder.bindProperties(FFrame, FElement);
        }

    private:
        ReplyValueBinder& FBinder;
        ReplyFrame& FFrame;
        const ReplyElement& FElement;
    };

    // Binds f's object by its descriptors: the element's attributes now, its children and text as they come.
    void bindProperties(ReplyFrame& f, const ReplyElement& e)
    {
        if (f.shape)
            return; // bound already
        f.shape = &FContext.shapeOf(f.object->SoapType());
        f.slotStates.assign(f.shape->props.size(), Slot::Untouched);
        f.wantText = f.shape->hasText;
        if (!f.shape->hasAttributes || e.attributes->isEmpty())
            return;
        for (std::size_t k = 0; k < f.shape->props.size(); ++k) {
            const ReplyBindContext::PropShape& ps = f.shape->props[k];
            if (!ps.attribute)
                continue;
            // Written unqualified; read also qualified with its class's namespace, as schemas that declare the
            // attribute globally have it (xmime:contentType).
            QString value;
            if (e.attributes->hasAttribute(QString(), ps.name))
                value = e.attributes->value(QString(), ps.name).toString();
            else if (!ps.ns.isEmpty() && e.attributes->hasAttribute(ps.ns, ps.name))
                value = e.attributes->value(ps.ns, ps.name).toString();
            else
                continue;
            readScalar(f, int(k), value, ps.name);
        }
    }

    // An attribute or text property of f's object; a failure is kept in its slot.
    void readScalar(ReplyFrame& f, int k, QString& text, const QString& attribute = {})
    {
        const PropInfo& p = *f.shape->props[std::size_t(k)].prop;
        try {
            FContext.readScalarProperty(*f.object, p, text);
            f.slotStates[std::size_t(k)] = Slot::Set;
        } catch (const ReplyBadValue& bad) {
            f.failSlot(k, placed(bad.what, indexOf(f), attribute));
        } catch (const ESoapMessageError& bad) {
            f.failSlot(k, placed(bad.Message(), indexOf(f), attribute));
        }
    }

    void openProperty(ReplyFrame& parent, ReplyFrame& f, const ReplyElement& e)
    {
        const auto& props = parent.shape->props;
        std::size_t k = 0;
        while (k < props.size() &&
               (props[k].attribute || props[k].text || props[k].name != e.name || props[k].ns != e.ns))
            ++k;
        if (k == props.size())
            return; // unknown: skipped
        const ReplyBindContext::PropShape& ps = props[k];
        f.pathName = ps.name;
        f.prop = int(k);
        const PropInfo& p = *ps.prop;
        if (ps.list) {
            if (parent.slotStates[k] == Slot::Failed)
                return;
            ArrayBase* array = p.array(parent.object.get());
            if (parent.slotStates[k] == Slot::Untouched) {
                array->SetLength(0);
                parent.slotStates[k] = Slot::Set;
            }
            f.role = Role::ListItem;
            f.item = array->Length();
            array->SetLength(f.item + 1);
            openItem(f, *array->arrayType().item, e);
            return;
        }
        f.role = Role::Property;
        if (isNilElement(*e.attributes)) {
            // Left unset, as if no earlier duplicate had come.
            if (parent.slotStates[k] == Slot::Set)
                resetProperty(parent, p);
            parent.slotStates[k] = Slot::Nil;
            return;
        }
        openValue(f, *p.type, e);
    }

    void openArrayItem(ReplyFrame& parent, ReplyFrame& f, const ReplyElement& e)
    {
        const TypeInfo& item = *parent.array->arrayType().item;
        if (item.kind == TypeKind::Enumeration)
            return; // a list type: its values are the text
        if (parent.itemName != e.name)
            parent.itemName = e.name.toString();
        f.pathName = parent.itemName;
        f.role = Role::ArrayItem;
        f.item = parent.array->Length();
        parent.array->SetLength(f.item + 1);
        openItem(f, item, e);
    }

    // A property read before and then given as nil: back to what a new object holds.
    void resetProperty(ReplyFrame& holder, const PropInfo& p)
    {
        TRemotable* object = holder.object.get();
        if (p.getObject) {
            delete p.getObject(object);
            p.setObject(object, nullptr);
        } else if (p.array) {
            p.array(object)->freeObjects();
            p.array(object)->SetLength(0);
        } else if (p.getEnum) {
            std::unique_ptr<TRemotable> fresh(object->SoapType().create());
            p.setEnum(object, p.getEnum(fresh.get()));
        } else if (p.field) {
            std::unique_ptr<TRemotable> fresh(object->SoapType().create());
            void* to = p.field(object);
            void* from = p.field(fresh.get());
            switch (p.type->simpleKind()) {
            case TypeKind::String: *static_cast<QString*>(to) = *static_cast<QString*>(from); break;
            case TypeKind::Integer: *static_cast<qint32*>(to) = *static_cast<qint32*>(from); break;
            case TypeKind::Int64: *static_cast<qint64*>(to) = *static_cast<qint64*>(from); break;
            case TypeKind::Smallint: *static_cast<qint16*>(to) = *static_cast<qint16*>(from); break;
            case TypeKind::Boolean: *static_cast<bool*>(to) = *static_cast<bool*>(from); break;
            case TypeKind::Double: *static_cast<double*>(to) = *static_cast<double*>(from); break;
            default: *static_cast<QByteArray*>(to) = *static_cast<QByteArray*>(from); break;
            }
        }
    }

    // A value of f's type from its text, into out (or the enumeration ordinal into *ordinal).
    void parseValue(ReplyFrame& f, void* out, qint32* ordinal)
    {
        try {
            if (f.type->kind == TypeKind::Enumeration)
                *ordinal = FContext.readEnum(*f.type, f.text);
            else
                FContext.readSimple(f.type->simpleKind(), f.text, out);
        } catch (const ReplyBadValue& bad) {
            f.fail(placed(bad.what, indexOf(f)));
        }
    }

    // Completes frame index and hands its value to its parent (or to the target).
    void finish(std::size_t index)
    {
        ReplyFrame& f = FFrames[index];
        if (f.kind == Kind::Skip)
            return;
        ReplyFrame* parent = index > 0 ? &FFrames[index - 1] : nullptr;
        if (f.kind == Kind::Value) {
            finishValue(f, parent);
            return;
        }
        if (!f.failed)
            complete(f);
        if (f.kind == Kind::Array)
            deliverArray(f, parent);
        else
            deliverObject(f, parent);
    }

    void complete(ReplyFrame& f)
    {
        if (f.kind == Kind::XsObject) {
            try {
                static_cast<TRemotableXS*>(f.object.get())->XSToNative(f.text);
            } catch (const ESoapMessageError& e) {
                f.fail(placed(e.Message(), indexOf(f)));
            }
        } else if (f.kind == Kind::Array) {
            if (f.array->arrayType().item->kind != TypeKind::Enumeration)
                return;
            const QStringList values = f.text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            f.array->SetLength(int(values.size()));
            try {
                for (int i = 0; i < values.size(); ++i)
                    f.array->setEnumAt(i, FContext.readEnum(*f.array->arrayType().item, values.at(i)));
            } catch (const ReplyBadValue& bad) {
                f.fail(placed(bad.what, indexOf(f)));
            }
        } else {
            // Properties in declaration order: the first failure counts; the others are marked present.
            for (std::size_t k = 0; k < f.slotStates.size(); ++k) {
                if (f.shape->props[k].text) {
                    QString text = f.text; // each text property reads the whole text
                    readScalar(f, int(k), text);
                }
                if (f.slotStates[k] == Slot::Failed) {
                    f.fail(f.slotError(int(k)));
                    return;
                }
                const PropInfo& p = *f.shape->props[k].prop;
                if (f.slotStates[k] == Slot::Set && p.markSpecified)
                    p.markSpecified(f.object.get());
            }
        }
    }

    void finishValue(ReplyFrame& f, ReplyFrame* parent)
    {
        qint32 ordinal = 0;
        switch (f.role) {
        case Role::Top:
            parseValue(f, FTarget.slotFor(f.type->simpleKind()), &FTarget.enumValue);
            if (f.failed)
                FError = f.error;
            return;
        case Role::Property: {
            const PropInfo& p = *parent->shape->props[std::size_t(f.prop)].prop;
            parseValue(f, p.field ? p.field(parent->object.get()) : nullptr, &ordinal);
            if (f.failed) {
                parent->failSlot(f.prop, f.error);
                return;
            }
            if (p.getEnum)
                p.setEnum(parent->object.get(), ordinal);
            parent->slotStates[std::size_t(f.prop)] = Slot::Set;
            return;
        }
        case Role::ListItem:
        case Role::ArrayItem: {
            ArrayBase* array = f.role == Role::ArrayItem
                                   ? parent->array.get()
                                   : parent->shape->props[std::size_t(f.prop)].prop->array(parent->object.get());
            parseValue(f, array->slot(f.item), &ordinal);
            if (f.failed)
                itemFailed(f, *parent);
            else if (f.type->kind == TypeKind::Enumeration)
                array->setEnumAt(f.item, ordinal);
            return;
        }
        }
    }

    void itemFailed(ReplyFrame& f, ReplyFrame& parent)
    {
        if (f.role == Role::ArrayItem)
            parent.fail(f.error);
        else if (parent.slotStates[std::size_t(f.prop)] != Slot::Failed)
            parent.failSlot(f.prop, f.error);
    }

    void deliverObject(ReplyFrame& f, ReplyFrame* parent)
    {
        switch (f.role) {
        case Role::Top:
            if (f.failed)
                FError = f.error;
            else
                FTarget.object = std::move(f.object);
            return;
        case Role::Property: {
            if (f.failed) {
                parent->failSlot(f.prop, f.error);
                return;
            }
            const PropInfo& p = *parent->shape->props[std::size_t(f.prop)].prop;
            TRemotable* holder = parent->object.get();
            delete p.getObject(holder); // the reader built the earlier one: never the caller's
            p.setObject(holder, f.object.release());
            parent->slotStates[std::size_t(f.prop)] = Slot::Set;
            return;
        }
        case Role::ListItem:
        case Role::ArrayItem: {
            if (f.failed) {
                itemFailed(f, *parent);
                return;
            }
            ArrayBase* array = f.role == Role::ArrayItem
                                   ? parent->array.get()
                                   : parent->shape->props[std::size_t(f.prop)].prop->array(parent->object.get());
            array->setObjectAt(f.item, f.object.release()); // owned by the array from here
            return;
        }
        }
    }

    void deliverArray(ReplyFrame& f, ReplyFrame* parent)
    {
        if (f.role == Role::Top) {
            if (f.failed)
                FError = f.error;
            else
                FTarget.array = std::move(f.array);
            return;
        }
        if (f.failed) {
            parent->failSlot(f.prop, f.error);
            return;
        }
        ArrayBase* held = parent->shape->props[std::size_t(f.prop)].prop->array(parent->object.get());
        held->freeObjects(); // an earlier duplicate the reader built
        held->shareFrom(*f.array);
        f.array.reset(); // the block lives on in the holder
        parent->slotStates[std::size_t(f.prop)] = Slot::Set;
    }

    ReplyBindContext& FContext;
    QString FBasePath;
    const TypeInfo& FType;
    PendingValue& FTarget;
    bool FNilIsAbsent;
    std::vector<ReplyFrame> FFrames; // reused: FDepth of them are open
    std::size_t FDepth = 0;
    QString FError;
};

// Binds a kept element as a value of type; throws the binding error.
void bindKept(ReplyBindContext& context, const XmlNode& node, const TypeInfo& type, PendingValue& target,
              bool nilIsAbsent)
{
    ReplyValueBinder binder(context, QStringLiteral("Envelope/Body"), type, target, nilIsAbsent);
    binder.replay(node);
    if (!binder.error().isEmpty())
        raiseMessage(binder.error());
}

QString nodeText(const XmlNode* node) { return node ? node->text.trimmed() : QString(); }

[[noreturn]] void throwFault(ReplyBindContext& context, const PortRegistration& port, const XmlNode& fault,
                             const QString& env)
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
            PendingValue value;
            bool bound = true;
            try {
                bindKept(context, *first, *reg->info, value, false);
            } catch (const ESoapMessageError&) {
                bound = false; // a detail that does not bind: the fault is still the server's, with its text
            }
            if (bound) {
                auto* e = dynamic_cast<ERemotableException*>(value.object.get());
                fill(*e);
                reg->info->raise(value.object.get());
            }
        }
    }
    ERemotableException e;
    fill(e);
    throw e;
}

// Reads a reply in one pass: the envelope's structure as it comes, the result bound while it streams, the
// parts decided at the end kept whole. What counts is decided when the reply has ended.
class ReplyReader {
public:
    ReplyReader(const PortRegistration& port, int operation, ResponseParts& parts,
                std::chrono::steady_clock::time_point deadline)
        : FDeadline(deadline), FPort(port), FOp(port.info->operations.at(std::size_t(operation))),
          FOperation(operation), FParts(parts), FEnv(port.has(ioSOAP12) ? kSoap12Namespace : kSoap11Namespace),
          FContext(port.unit, FEnv)
    {
        for (const ParamInfo& p : FOp.params)
            if (p.isVar)
                FVarNames << port.wireParamName(operation, QLatin1String(p.name));
        if (FOp.result) {
            FReturnName = port.returnName(operation);
            if (port.has(ioLiteral)) {
                FResultName = FReturnName.isEmpty() ? FContext.typeWireName(*FOp.result) : FReturnName;
                FResultNs = FContext.typeNamespace(*FOp.result);
            }
        }
    }

    void read(const QByteArray& reply)
    {
        // A device: the reader decodes a few kilobytes at a time instead of the whole reply at once.
        QBuffer device;
        device.setData(reply);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        int untilCheck = 0;
        while (!xml.atEnd()) {
            // The call's deadline covers the reading too (a token costs at most a bounded start tag).
            if (untilCheck-- == 0) {
                untilCheck = 255;
                if (std::chrono::steady_clock::now() >= FDeadline)
                    throw ESoapTransportError(QStringLiteral("The call timed out"));
            }
            switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                raiseMessage(QStringLiteral("The reply holds a DOCTYPE (line %1)").arg(xml.lineNumber()));
            case QXmlStreamReader::EntityReference:
                raiseMessage(QStringLiteral("The reply holds an entity reference (line %1)").arg(xml.lineNumber()));
            case QXmlStreamReader::StartElement:
                if (FDepth >= kMaxElementDepth)
                    raiseMessage(QStringLiteral("The reply nests deeper than %1 elements (line %2)")
                                     .arg(kMaxElementDepth)
                                     .arg(xml.lineNumber()));
                ++FDepth;
                startElement(xml);
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                if (!FScopes.empty() && FScopes.back().first == FDepth)
                    FScopes.pop_back();
                --FDepth;
                break;
            case QXmlStreamReader::Characters:
                if (FSub == Sub::Bind)
                    FBinder->characters(xml.text());
                else if (FSub == Sub::Keep)
                    FKeepStack.back()->text += xml.text();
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
        if (!FHaveRoot)
            raiseMessage(QStringLiteral("The reply is empty"));
        complete();
    }

private:
    enum class Sub { None, Skip, Keep, Bind }; // what handles the current subtree

    struct BodyState {
        bool present = false;
        qint64 line = 0;
        int children = 0;                 // element children seen
        bool fault = false;               // the first child is a Fault
        XmlNode faultNode;
        bool wrapper = false;             // the first child wraps the result
        qint64 wrapperLine = 0;
        bool resultFound = false;
        QString resultError;
        std::unique_ptr<PendingValue> result;
        std::optional<XmlNode> resultNode; // the result kept whole (it may also be a var parameter)
        QString resultVarName;             // ... of this name
        std::map<QString, XmlNode> varNodes;      // the last element of each var parameter's name
    };

    ReplyElement elementOf(const QXmlStreamReader& xml, const QXmlStreamAttributes& attributes)
    {
        ReplyElement e{xml.namespaceUri(), xml.name(), &attributes, xml.lineNumber(), false, {}, {}};
        if (attributes.isEmpty() || !attributes.hasAttribute(kXsiNamespace, QStringLiteral("type")))
            return e;
        const QString qname = attributes.value(kXsiNamespace, QStringLiteral("type")).toString().trimmed();
        const qsizetype colon = qname.indexOf(QLatin1Char(':'));
        const QString prefix = colon < 0 ? QString() : qname.left(colon);
        e.hasXsiType = true;
        e.xsiTypeName = qname.mid(colon + 1);
        for (auto scope = FScopes.rbegin(); scope != FScopes.rend() && e.xsiTypeNs.isNull(); ++scope)
            for (const auto& d : scope->second)
                if (d.prefix() == prefix) {
                    e.xsiTypeNs = d.namespaceUri().toString();
                    if (e.xsiTypeNs.isNull())
                        e.xsiTypeNs = QLatin1String("");
                    break;
                }
        return e;
    }

    void startElement(const QXmlStreamReader& xml)
    {
        const QXmlStreamNamespaceDeclarations declarations = xml.namespaceDeclarations();
        if (!declarations.isEmpty())
            FScopes.emplace_back(FDepth, declarations);
        if (FSub == Sub::Skip)
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        const ReplyElement e = elementOf(xml, attributes);
        if (FSub == Sub::Bind) {
            FBinder->start(e);
            return;
        }
        if (FSub == Sub::Keep) {
            FKeepStack.back()->children.emplace_back();
            keepStart(&FKeepStack.back()->children.back(), e);
            return;
        }
        switch (FDepth) {
        case 1: startRoot(e); break;
        case 2: startEnvelopeChild(e); break;
        case 3: startBodyChild(e); break;
        default: startWrapperChild(e); break; // only the wrapper stays open at this depth
        }
    }

    void endElement()
    {
        if (FSub == Sub::None)
            return;
        if (FSub == Sub::Bind)
            FBinder->end();
        else if (FSub == Sub::Keep)
            FKeepStack.pop_back();
        if (FDepth != FSubDepth)
            return;
        if (FSub == Sub::Bind) {
            if (!FBinder->error().isEmpty()) {
                FBody.resultError = FBinder->error();
                FBody.result.reset(); // frees what was built
            }
            FBinder.reset();
        } else if (FSub == Sub::Keep && FBody.resultNode && !FBody.resultVarName.isEmpty() && FKeepingResult) {
            FBody.varNodes[FBody.resultVarName] = *FBody.resultNode;
        }
        FKeepingResult = false;
        FSub = Sub::None;
    }

    void skip()
    {
        FSub = Sub::Skip;
        FSubDepth = FDepth;
    }

    void keep(XmlNode* node, const ReplyElement& e)
    {
        *node = XmlNode();
        FKeepStack.clear();
        keepStart(node, e);
        FSub = Sub::Keep;
        FSubDepth = FDepth;
    }

    void keepStart(XmlNode* node, const ReplyElement& e)
    {
        node->ns = e.ns.toString();
        node->name = e.name.toString();
        node->attributes = *e.attributes;
        node->line = e.line;
        node->hasXsiType = e.hasXsiType;
        node->xsiTypeNs = e.xsiTypeNs;
        node->xsiTypeName = e.xsiTypeName;
        FKeepStack.push_back(node);
    }

    void bindResult(const ReplyElement& e)
    {
        FBody.resultFound = true;
        if (isVarName(e)) {
            // Also a var parameter: kept whole and bound twice at the end.
            FBody.resultVarName = e.name.toString();
            FBody.resultNode.emplace();
            FKeepingResult = true;
            keep(&*FBody.resultNode, e);
            return;
        }
        FBody.result = std::make_unique<PendingValue>();
        FBody.result->target = FParts.result;
        FBinder = std::make_unique<ReplyValueBinder>(FContext, QStringLiteral("Envelope/Body"), *FOp.result,
                                                     *FBody.result, true);
        FSub = Sub::Bind;
        FSubDepth = FDepth;
        FBinder->start(e);
    }

    bool isVarName(const ReplyElement& e) const
    {
        return !FVarNames.isEmpty() && e.ns == FPort.nameSpace && FVarNames.contains(e.name.toString());
    }

    void keepIfVar(const ReplyElement& e)
    {
        if (isVarName(e))
            keep(&FBody.varNodes[e.name.toString()], e);
        else
            skip();
    }

    void startRoot(const ReplyElement& e)
    {
        FHaveRoot = true;
        FRootLine = e.line;
        if (e.name != QLatin1String("Envelope") || (e.ns != kSoap11Namespace && e.ns != kSoap12Namespace))
            FStructureError = QStringLiteral("The reply is not a SOAP envelope");
        else if (e.ns != FEnv)
            FStructureError = QStringLiteral("The reply is a SOAP %1 envelope; the port speaks SOAP %2")
                                  .arg(e.ns == kSoap12Namespace ? QStringLiteral("1.2") : QStringLiteral("1.1"),
                                       FEnv == kSoap12Namespace ? QStringLiteral("1.2") : QStringLiteral("1.1"));
        if (!FStructureError.isEmpty())
            skip(); // only well-formedness counts from here
    }

    void startEnvelopeChild(const ReplyElement& e)
    {
        if (e.ns == FEnv && e.name == QLatin1String("Header")) {
            FHeader.emplace();
            keep(&*FHeader, e);
        } else if (e.ns == FEnv && e.name == QLatin1String("Body")) {
            FBody = BodyState();
            FBody.present = true;
            FBody.line = e.line;
        } else {
            skip();
        }
    }

    void startBodyChild(const ReplyElement& e)
    {
        const int k = FBody.children++;
        if (FBody.fault) {
            skip();
            return;
        }
        if (k == 0 && e.ns == FEnv && e.name == QLatin1String("Fault")) {
            FBody.fault = true;
            keep(&FBody.faultNode, e);
            return;
        }
        if (!FOp.result) {
            keepIfVar(e); // var parameters are children of the Body
            return;
        }
        if (k > 0) {
            if (FPort.has(ioLiteral))
                keepIfVar(e);
            else
                skip();
            return;
        }
        if (!FPort.has(ioLiteral)) {
            FBody.wrapper = true; // the result and var parameters are its children
            FBody.wrapperLine = e.line;
            return;
        }
        if (e.name != FResultName || e.ns != FResultNs) {
            FBody.resultError = placedMessage(QStringLiteral("The result is {%1}%2, not {%3}%4")
                                                  .arg(e.ns.toString(), e.name.toString(), FResultNs, FResultName),
                                              QStringLiteral("Envelope/Body"), e.line);
            skip();
            return;
        }
        bindResult(e);
    }

    void startWrapperChild(const ReplyElement& e)
    {
        if (!FBody.resultFound && (FReturnName.isEmpty() || e.name == FReturnName))
            bindResult(e);
        else
            keepIfVar(e);
    }

    // Everything read: decides what counts, in the order a whole-tree reader would, and hands it over.
    void complete()
    {
        if (!FStructureError.isEmpty())
            raiseMessage(FStructureError);
        if (!FBody.present)
            raiseMessage(placedMessage(QStringLiteral("The reply has no Body"), QStringLiteral("Envelope"), FRootLine));
        if (FBody.fault)
            throwFault(FContext, FPort, FBody.faultNode, FEnv);

        // Headers of the port's registered classes; an unknown one the peer insists on is an error.
        std::vector<std::unique_ptr<TSOAPHeader>> headers;
        if (FHeader) {
            for (const XmlNode& h : FHeader->children) {
                const HeaderRegistration* reg = nullptr;
                for (const HeaderRegistration& r : FPort.headers)
                    if (r.name.trimmed() == h.name && r.nameSpace == h.ns && r.methodType != hmtRequest)
                        reg = &r;
                const auto must = h.attributes.value(FEnv, QStringLiteral("mustUnderstand"));
                const bool mustUnderstand = must == QLatin1String("1") || must == QLatin1String("true");
                if (!reg) {
                    if (mustUnderstand)
                        raiseMessage(placedMessage(QStringLiteral("The header %1 must be understood").arg(h.name),
                                                   QStringLiteral("Envelope/Body"), h.line));
                    continue;
                }
                PendingValue value;
                bindKept(FContext, h, *reg->cls, value, false);
                auto* typed = dynamic_cast<TSOAPHeader*>(value.object.get()); // with its mustUnderstand and actor
                value.object.release();
                headers.emplace_back(typed);
            }
        }

        std::vector<PendingValue> pending;
        if (FOp.result) {
            if (FBody.children == 0)
                raiseMessage(placedMessage(QStringLiteral("The reply's Body is empty"), QStringLiteral("Envelope/Body"),
                                           FBody.line));
            if (!FBody.resultError.isEmpty())
                raiseMessage(FBody.resultError);
            if (!FBody.resultFound)
                raiseMessage(placedMessage(QStringLiteral("The reply carries no result"),
                                           QStringLiteral("Envelope/Body"), FBody.wrapperLine));
            if (FBody.resultNode) {
                FBody.result = std::make_unique<PendingValue>();
                FBody.result->target = FParts.result;
                bindKept(FContext, *FBody.resultNode, *FOp.result, *FBody.result, true);
            }
            pending.push_back(std::move(*FBody.result));
        }
        // Var parameters, by their names on the wire.
        for (std::size_t i = 0; i < FOp.params.size() && i < FParts.params.size(); ++i) {
            if (!FOp.params[i].isVar)
                continue;
            const auto node = FBody.varNodes.find(FPort.wireParamName(FOperation, QLatin1String(FOp.params[i].name)));
            if (node == FBody.varNodes.end())
                continue;
            PendingValue value;
            value.target = FParts.params[i];
            bindKept(FContext, node->second, *FOp.params[i].type, value, true);
            pending.push_back(std::move(value));
        }
        // Everything read: hand it over.
        for (PendingValue& value : pending)
            value.apply();
        if (FParts.headers)
            for (auto& h : headers)
                FParts.headers->push_back(std::move(h));
    }

    const std::chrono::steady_clock::time_point FDeadline;
    const PortRegistration& FPort;
    const OperationInfo& FOp;
    int FOperation;
    ResponseParts& FParts;
    QString FEnv;
    ReplyBindContext FContext;
    QStringList FVarNames;
    QString FReturnName, FResultName, FResultNs;

    int FDepth = 0; // open elements
    std::vector<std::pair<int, QXmlStreamNamespaceDeclarations>> FScopes; // declarations by the depth making them
    Sub FSub = Sub::None;
    int FSubDepth = 0; // the depth of the element whose subtree FSub handles
    std::unique_ptr<ReplyValueBinder> FBinder;
    std::vector<XmlNode*> FKeepStack;
    bool FKeepingResult = false;

    bool FHaveRoot = false;
    qint64 FRootLine = 0;
    QString FStructureError;
    std::optional<XmlNode> FHeader; // the last Header
    BodyState FBody;                // the last Body
};

} // namespace

bool looksLikeEnvelope(const QByteArray& bytes)
{
    // Only up to the end of the first start tag, once the scan has bounded it.
    const qsizetype end = firstStartTagEnd(bytes);
    if (end < 0)
        return false;
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.constData(), end));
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

void readResponseEnvelope(const PortRegistration& port, int operation, const QByteArray& reply, ResponseParts& parts,
                          std::chrono::steady_clock::time_point deadline)
{
    scanReply(reply, deadline);
    ReplyReader reader(port, operation, parts, deadline);
    reader.read(reply);
}

} // namespace soap
