#include "PSMetaBridge.h"

#include "PSHostBinding.h"
#include "PSLexer.h"
#include "PSTypes.h"
#include "PSValue.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVariant>

namespace pascal::meta {

namespace {

struct ClassTable {
    QMutex lock;
    QHash<QByteArray, QStringList> rows;
    QHash<QString, QString> aliases; // upper-cased alias -> class name
};

ClassTable& classTable()
{
    static ClassTable* table = [] {
        auto* t = new ClassTable;
        t->rows.insert("QObject", {QStringLiteral("TComponent"), QStringLiteral("TPersistent"), QStringLiteral("TObject")});
        return t;
    }();
    return *table;
}

QStringList rowOf(const QMetaObject* meta)
{
    ClassTable& t = classTable();
    QMutexLocker guard(&t.lock);
    return t.rows.value(QByteArray(meta->className()));
}

QString lastPart(const QByteArray& name)
{
    const int at = name.lastIndexOf("::");
    return QString::fromLatin1(at < 0 ? name : name.mid(at + 2));
}

// The Q_ENUM or Q_FLAG of that C++ name seen from scope (its own class, then the meta type's class).
QMetaEnum enumeratorOf(const QByteArray& cppName, QMetaType mt, const QMetaObject* scope)
{
    const QByteArray shortName = lastPart(cppName).toLatin1();
    for (const QMetaObject* m : {mt.metaObject(), scope}) {
        for (; m; m = m->superClass()) {
            for (int i = 0; i < m->enumeratorCount(); ++i) {
                const QMetaEnum e = m->enumerator(i);
                if (shortName == e.name() || shortName == e.enumName())
                    return e;
            }
        }
    }
    return {};
}

// A Q_ENUM whose keys are 0, 1, 2 ... in order; a Q_FLAG whose keys are 1, 2, 4 ... in order.
bool describable(const QMetaEnum& e)
{
    if (!e.isValid() || e.keyCount() == 0)
        return false;
    for (int i = 0; i < e.keyCount(); ++i) {
        const qint64 expected = e.isFlag() ? (qint64(1) << i) : i;
        if (e.value(i) != expected)
            return false;
    }
    return true;
}

struct Basic {
    int id;
    const char* name;
    TTypeKind kind;
};

const Basic kBasics[] = {
    {QMetaType::QString, "String", tkUString},   {QMetaType::Int, "Integer", tkInteger},
    {QMetaType::UInt, "Cardinal", tkInteger},    {QMetaType::LongLong, "Int64", tkInt64},
    {QMetaType::Short, "SmallInt", tkInteger},   {QMetaType::UShort, "Word", tkInteger},
    {QMetaType::Bool, "Boolean", tkEnumeration}, {QMetaType::QChar, "Char", tkWChar},
    {QMetaType::Double, "Double", tkFloat},      {QMetaType::Float, "Single", tkFloat},
    {QMetaType::QVariant, "Variant", tkVariant}, {QMetaType::QStringList, "array of string", tkDynArray},
    {QMetaType::QVariantList, "array of Variant", tkDynArray},
};

QString scriptTypeText(const TypeRef& t)
{
    return t.name;
}

// A parameter's name as a declaration can hold it: P1, P2 ... for a missing name or a reserved word.
QString paramName(const MethodShape& m, int i)
{
    const QString n = i < m.paramNames.size() ? m.paramNames[i] : QString();
    const std::vector<Token> tokens = n.isEmpty() ? std::vector<Token>() : lexText(n, 0, false, {});
    const bool identifier = tokens.size() == 2 && tokens.front().kind == Tok::Identifier;
    return identifier ? n : QStringLiteral("P%1").arg(i + 1);
}

QString declarationOf(const MethodShape& m)
{
    QString text = m.constructor ? QStringLiteral("constructor ")
                 : m.function    ? QStringLiteral("function ")
                                 : QStringLiteral("procedure ");
    text += m.name;
    if (!m.params.empty()) {
        QStringList parts;
        for (size_t i = 0; i < m.params.size(); ++i)
            parts << (m.params[i].byRef ? QStringLiteral("var ") : QString()) + paramName(m, int(i)) +
                         QStringLiteral(": ") + scriptTypeText(m.params[i]);
        text += QLatin1Char('(') + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    if (m.function)
        text += QStringLiteral(": ") + scriptTypeText(m.result);
    return text + QLatin1Char(';');
}

QStringList scriptFieldsOf(const QMetaObject& meta)
{
    QStringList fields;
    for (int i = meta.classInfoOffset(); i < meta.classInfoCount(); ++i)
        if (qstrcmp(meta.classInfo(i).name(), "ScriptFields") == 0)
            for (const QString& f : QString::fromLatin1(meta.classInfo(i).value()).split(QLatin1Char(',')))
                if (!f.trimmed().isEmpty())
                    fields << f.trimmed();
    return fields;
}

// Fills a method's parameter types; false (with the reason) when one is outside the table.
bool readParams(const QMetaMethod& mm, const QMetaObject& owner, MethodShape& shape, QString& why)
{
    for (int i = 0; i < mm.parameterCount(); ++i) {
        QByteArray cpp = mm.parameterTypeName(i);
        TypeRef t = TypeOf(cpp, mm.parameterMetaType(i), &owner);
        if (!t.valid()) {
            why = QString::fromLatin1(cpp);
            return false;
        }
        shape.params.push_back(t);
    }
    for (const QByteArray& n : mm.parameterNames())
        shape.paramNames << QString::fromLatin1(n);
    return true;
}

// ---------------------------------------------------------------------------------------- value conversion

qint64 enumValueOfOrdinal(const QMetaEnum& e, qint64 ordinal)
{
    return ordinal >= 0 && ordinal < e.keyCount() ? e.value(int(ordinal)) : ordinal;
}

qint64 ordinalOfEnumValue(const QMetaEnum& e, qint64 value)
{
    for (int i = 0; i < e.keyCount(); ++i)
        if (e.value(i) == value)
            return i;
    return value;
}

// The integer in a QVariant of an integer, enumeration or flags type.
qint64 integerOf(const QVariant& v)
{
    const QMetaType mt = v.metaType();
    const bool enumLike = (mt.flags() & QMetaType::IsEnumeration) || QByteArray(mt.name()).startsWith("QFlags<");
    if (enumLike && mt.sizeOf() == sizeof(int))
        return *static_cast<const int*>(v.constData());
    if (enumLike && mt.sizeOf() == sizeof(qint64))
        return *static_cast<const qint64*>(v.constData());
    return v.toLongLong();
}

[[noreturn]] void mismatch(const QString& from, const TypeRef& t)
{
    throw binding::ArgumentMismatch{QStringLiteral("Cannot convert %1 to %2").arg(from, t.name)};
}

// A QVariant of exactly the C++ type (its storage is what metacall gets).
QVariant storageFor(const QVariant& v, const TypeRef& t)
{
    const QMetaType mt = t.metaType;
    if (t.kind == tkEnumeration && t.enumerator.isValid()) {
        QVariant out(mt);
        const int n = int(integerOf(v));
        if (mt.sizeOf() == sizeof(int))
            *static_cast<int*>(out.data()) = n;
        return out;
    }
    if (t.kind == tkSet) {
        QVariant out(mt);
        const int n = int(integerOf(v));
        if (mt.sizeOf() == sizeof(int))
            *static_cast<int*>(out.data()) = n;
        return out;
    }
    if (t.kind == tkClass) {
        QObject* o = v.value<QObject*>();
        if (o && !o->metaObject()->inherits(t.objectClass))
            mismatch(QString::fromLatin1(o->metaObject()->className()), t);
        QVariant out(mt);
        *static_cast<QObject**>(out.data()) = o;
        return out;
    }
    if (mt.id() == QMetaType::QVariant)
        return v; // passed by its own address (see argumentAddress)
    QVariant out = v;
    if (out.metaType() != mt && !out.convert(mt))
        mismatch(QString::fromLatin1(v.typeName()), t);
    return out;
}

// Reads a value that metacall wrote into storage of the C++ type.
QVariant fromStorage(const QVariant& stored, const TypeRef& t)
{
    if ((t.kind == tkEnumeration && t.enumerator.isValid()) || t.kind == tkSet)
        return t.metaType.sizeOf() == sizeof(int) ? QVariant(*static_cast<const int*>(stored.constData())) : QVariant();
    if (t.kind == tkClass)
        return QVariant::fromValue(*static_cast<QObject* const*>(stored.constData()));
    return stored;
}

// Where metacall finds an argument: in the storage of its C++ type, or the QVariant itself for a Variant.
void* argumentAddress(QVariant& stored, const TypeRef& t)
{
    return t.metaType.id() == QMetaType::QVariant ? static_cast<void*>(&stored) : stored.data();
}

void callMeta(QObject* self, const MethodShape& m, TPSHostCall& call)
{
    QVariantList args;
    for (size_t i = 0; i < m.params.size(); ++i)
        args.push_back(ArgumentAs(call, int(i), m.params[i]));
    const QVariant result = Invoke(self, m, args);
    for (size_t i = 0; i < m.params.size(); ++i)
        if (m.params[i].byRef)
            StoreValue(call, int(i), args[int(i)], m.params[i]);
    if (m.function)
        StoreValue(call, -1, result, m.result);
}

} // namespace

// --------------------------------------------------------------------------------------------- class table

void AddClassRow(const QByteArray& CppClass, const QStringList& Chain)
{
    ClassTable& t = classTable();
    QMutexLocker guard(&t.lock);
    t.rows.insert(CppClass, Chain);
}

void AddClassAlias(const QString& Alias, const QString& ClassName)
{
    ClassTable& t = classTable();
    QMutexLocker guard(&t.lock);
    t.aliases.insert(Alias.toUpper(), ClassName);
}

QString ClassAliasOf(const QString& Alias)
{
    ClassTable& t = classTable();
    QMutexLocker guard(&t.lock);
    return t.aliases.value(Alias.toUpper());
}

QStringList ClassAliases(const QString& ClassName)
{
    ClassTable& t = classTable();
    QMutexLocker guard(&t.lock);
    QStringList names;
    for (auto it = t.aliases.constBegin(); it != t.aliases.constEnd(); ++it)
        if (it.value().compare(ClassName, Qt::CaseInsensitive) == 0)
            names << it.key();
    names.sort();
    return names;
}

bool IsQtClass(const QMetaObject* Meta)
{
    const char* n = Meta->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

std::vector<ClassLink> ScriptClassLinks(const QMetaObject* Meta)
{
    std::vector<ClassLink> links;
    auto add = [&](const QString& name, const QMetaObject* meta, bool own) {
        for (const ClassLink& l : links)
            if (l.name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        links.push_back({name, meta, own});
    };
    for (const QMetaObject* m = Meta; m; m = m->superClass()) {
        const QStringList row = rowOf(m);
        const bool qt = IsQtClass(m);
        if (!row.isEmpty()) {
            for (int i = 0; i < row.size(); ++i)
                add(row[i], i == 0 ? m : nullptr, i == 0 && !qt);
            if (row.last().compare(QLatin1String("TObject"), Qt::CaseInsensitive) == 0)
                break;
        } else if (!qt) {
            add(lastPart(m->className()), m, true);
        }
    }
    if (links.empty() || links.back().name.compare(QLatin1String("TObject"), Qt::CaseInsensitive) != 0)
        add(QStringLiteral("TObject"), nullptr, false);
    return links;
}

QStringList ScriptClassChain(const QMetaObject* Meta)
{
    QStringList chain;
    for (const ClassLink& l : ScriptClassLinks(Meta))
        chain << l.name;
    return chain;
}

QString ScriptClassName(const QMetaObject* Meta)
{
    return ScriptClassChain(Meta).value(0);
}

// ------------------------------------------------------------------------------------------------- types

TypeRef TypeOf(const QByteArray& CppName, QMetaType MetaType, const QMetaObject* Scope)
{
    TypeRef t;
    QByteArray name = CppName.trimmed();
    if (name.endsWith('&')) {
        if (name.startsWith("const "))
            name = name.mid(6);
        else
            t.byRef = true;
        name.chop(1);
    }
    QMetaType mt = MetaType.isValid() && MetaType.id() != QMetaType::UnknownType ? MetaType : QMetaType::fromName(name);
    if (!mt.isValid())
        mt = QMetaType::fromName(name);
    t.metaType = mt;
    for (const Basic& b : kBasics) {
        if (mt.id() == b.id) {
            t.name = QString::fromLatin1(b.name);
            t.kind = b.kind;
            // a string or date type under its own name keeps it (TFileName, TDateTime)
            if ((b.id == QMetaType::QString && name != "QString") || (b.id == QMetaType::Double && name == "TDateTime"))
                t.name = lastPart(name);
            return t;
        }
    }
    if (mt.isValid() && (mt.flags() & QMetaType::PointerToQObject) && mt.metaObject()) {
        t.objectClass = mt.metaObject();
        t.name = ScriptClassName(t.objectClass);
        t.kind = tkClass;
        return t;
    }
    // a Q_ENUM or Q_FLAG (the meta type may spell a flag type "QFlags<E>")
    QMetaEnum e = enumeratorOf(name.startsWith("QFlags<") ? name.mid(7, name.size() - 8) : name, mt, Scope);
    const QByteArray metaName = mt.isValid() ? QByteArray(mt.name()) : QByteArray();
    const bool qflags = name.startsWith("QFlags<") || metaName.startsWith("QFlags<");
    if (!e.isValid() && metaName.startsWith("QFlags<"))
        e = enumeratorOf(metaName.mid(7, metaName.size() - 8), mt, Scope);
    if (e.isValid()) {
        if (!describable(e))
            return TypeRef{};
        t.enumerator = e;
        if (e.isFlag() && (qflags || lastPart(name) == QLatin1String(e.name()))) {
            t.kind = tkSet;
            t.name = QString::fromLatin1(e.name());
            t.setElement = QString::fromLatin1(e.enumName());
        } else {
            t.kind = tkEnumeration;
            t.name = QString::fromLatin1(e.enumName());
        }
        return t;
    }
    return TypeRef{};
}

ClassShape Describe(const QMetaObject& Meta)
{
    ClassShape shape;
    shape.meta = &Meta;
    shape.name = ScriptClassName(&Meta);
    if (IsQtClass(&Meta))
        return shape;
    const QStringList fields = scriptFieldsOf(Meta);
    for (int i = Meta.propertyOffset(); i < Meta.propertyCount(); ++i) {
        const QMetaProperty p = Meta.property(i);
        PropertyShape ps;
        ps.name = QString::fromLatin1(p.name());
        ps.type = TypeOf(p.typeName(), p.metaType(), &Meta);
        if (p.isEnumType() && p.enumerator().isValid() && !ps.type.enumerator.isValid())
            ps.type = TypeRef{};
        if (!ps.type.valid() || ps.type.byRef) {
            shape.skipped << QStringLiteral("%1.%2: type %3").arg(shape.name, ps.name, QString::fromLatin1(p.typeName()));
            continue;
        }
        ps.readable = p.isReadable();
        ps.writable = p.isWritable();
        ps.field = fields.contains(ps.name, Qt::CaseInsensitive);
        ps.index = i;
        shape.properties.push_back(ps);
    }
    auto addMethod = [&](const QMetaMethod& mm, bool constructor, int index) {
        if (mm.attributes() & QMetaMethod::Cloned)
            return;
        MethodShape m;
        QString why;
        if (!ShapeOfMethod(mm, Meta, constructor, index, m, why)) {
            shape.skipped << QStringLiteral("%1.%2: type %3").arg(shape.name, m.name, why);
            return;
        }
        shape.methods.push_back(m);
    };
    for (int i = 0; i < Meta.constructorCount(); ++i) {
        const QMetaMethod c = Meta.constructor(i);
        // only the constructors that take the owner
        if (c.parameterCount() == 1 && (c.parameterMetaType(0).flags() & QMetaType::PointerToQObject))
            addMethod(c, true, i);
    }
    for (int i = Meta.methodOffset(); i < Meta.methodCount(); ++i) {
        const QMetaMethod mm = Meta.method(i);
        const bool callable = mm.methodType() == QMetaMethod::Method ||
                              (mm.methodType() == QMetaMethod::Slot && mm.access() == QMetaMethod::Public);
        if (callable)
            addMethod(mm, false, i);
    }
    return shape;
}

bool ShapeOfMethod(const QMetaMethod& Method, const QMetaObject& Owner, bool Constructor, int Index, MethodShape& Shape,
                   QString& Why)
{
    MethodShape& m = Shape;
    m.name = Constructor ? QStringLiteral("Create") : QString::fromLatin1(Method.name());
    m.constructor = Constructor;
    m.index = Index;
    if (!readParams(Method, Owner, m, Why))
        return false;
    if (!Constructor && Method.returnMetaType().id() != QMetaType::Void) {
        m.result = TypeOf(Method.typeName(), Method.returnMetaType(), &Owner);
        if (!m.result.valid() || m.result.byRef) {
            Why = QString::fromLatin1(Method.typeName());
            return false;
        }
        m.function = true;
    }
    m.declaration = declarationOf(m);
    return true;
}

bool FindMethod(const QMetaObject* Meta, const QString& Name, int Count, MethodShape& Method)
{
    bool found = false;
    for (int i = 0; i < Meta->methodCount(); ++i) {
        const QMetaMethod mm = Meta->method(i);
        if (mm.methodType() == QMetaMethod::Signal ||
            (mm.methodType() == QMetaMethod::Slot && mm.access() != QMetaMethod::Public) ||
            QString::fromLatin1(mm.name()).compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        MethodShape shape;
        QString why;
        if (!ShapeOfMethod(mm, *Meta, false, i, shape, why))
            continue;
        if (mm.parameterCount() == Count) {
            Method = shape;
            return true;
        }
        if (!found)
            Method = shape;
        found = true;
    }
    return found;
}

QVariant Invoke(QObject* Obj, const MethodShape& Method, QVariantList& Args)
{
    const MethodShape& m = Method;
    if (Args.size() != int(m.params.size()))
        throw binding::ArgumentMismatch{QStringLiteral("%1 takes %2 arguments, not %3").arg(m.name).arg(m.params.size()).arg(Args.size())};
    std::vector<QVariant> storage;
    storage.reserve(m.params.size());
    for (size_t i = 0; i < m.params.size(); ++i)
        storage.push_back(storageFor(Args[int(i)], m.params[i]));
    QVariant result = m.function && m.result.metaType.id() != QMetaType::QVariant ? QVariant(m.result.metaType) : QVariant();
    std::vector<void*> argv(m.params.size() + 1, nullptr);
    argv[0] = m.function ? argumentAddress(result, m.result) : nullptr;
    for (size_t i = 0; i < storage.size(); ++i)
        argv[i + 1] = argumentAddress(storage[i], m.params[i]);
    QMetaObject::metacall(Obj, QMetaObject::InvokeMetaMethod, m.index, argv.data());
    for (size_t i = 0; i < m.params.size(); ++i)
        if (m.params[i].byRef)
            Args[int(i)] = fromStorage(storage[i], m.params[i]);
    return m.function ? fromStorage(result, m.result) : QVariant();
}

// ------------------------------------------------------------------------------------------------- calls

QVariant ArgumentAs(TPSHostCall& Call, int Index, const TypeRef& t)
{
    const Type* declared = Call.ArgType(Index);
    const Value& v = Call.Arg(Index);
    if (t.kind == tkSet) {
        qint64 mask = 0;
        if (const auto* set = static_cast<const SetBox*>(v.p.get()))
            for (int i = 0; i < t.enumerator.keyCount() && i < 256; ++i)
                if (set->bits.test(size_t(i)))
                    mask |= t.enumerator.value(i);
        return QVariant(int(mask));
    }
    if (t.kind == tkEnumeration && t.enumerator.isValid()) {
        const qint64 ordinal = declared && declared->kind == TypeKind::Variant ? Call.AsVariant(Index).toLongLong() : v.i;
        return QVariant(int(t.enumerator.isFlag() ? enumValueOfOrdinal(t.enumerator, ordinal) : ordinal));
    }
    if (t.kind == tkDynArray && declared && declared->kind != TypeKind::Variant) {
        QVariantList items;
        if (const auto* box = static_cast<const ArrayBox*>(v.p.get()))
            for (const Value& item : box->items)
                items << (declared->element && declared->element->kind != TypeKind::Variant
                              ? QVariant(item.s)
                              : variantToQVariant(item));
        if (t.metaType.id() == QMetaType::QStringList) {
            QStringList strings;
            for (const QVariant& item : items)
                strings << item.toString();
            return strings;
        }
        return items;
    }
    return Call.AsVariant(Index);
}

void StoreValue(TPSHostCall& Call, int Index, const QVariant& V, const TypeRef& t)
{
    Value& target = Index < 0 ? Call.Result() : Call.Arg(Index);
    if (t.kind == tkSet) {
        auto box = std::make_shared<SetBox>();
        const qint64 mask = integerOf(V);
        for (int i = 0; i < t.enumerator.keyCount() && i < 256; ++i)
            if (t.enumerator.value(i) != 0 && (mask & t.enumerator.value(i)) == t.enumerator.value(i))
                box->bits.set(size_t(i));
        target.p = std::move(box);
        return;
    }
    if (t.kind == tkEnumeration && t.enumerator.isValid()) {
        const qint64 value = integerOf(V);
        target.i = t.enumerator.isFlag() ? ordinalOfEnumValue(t.enumerator, value) : value;
        return;
    }
    if (t.kind == tkDynArray) {
        const Type* declared = Index < 0 ? Call.ResultType() : Call.ArgType(Index);
        if (declared && declared->kind != TypeKind::Variant) {
            auto box = std::make_shared<ArrayBox>();
            for (const QVariant& item : V.toList()) {
                if (declared->element && declared->element->kind != TypeKind::Variant)
                    box->items.push_back(Value::ofString(item.toString()));
                else
                    box->items.push_back(variantFromQVariant(item));
            }
            target.p = std::move(box);
            return;
        }
    }
    Call.SetVariantAt(Index, V);
}

TPSExec::THostRoutine MethodRoutine(const MethodShape& Method)
{
    return [m = Method](TPSHostCall& call) {
        QObject* self = call.Self();
        if (!self)
            throw binding::ArgumentMismatch{QStringLiteral("Access violation: nil object")};
        callMeta(self, m, call);
    };
}

TPSExec::THostRoutine ConstructorRoutine(const QMetaObject& Meta, const MethodShape& Constructor)
{
    return [meta = &Meta, m = Constructor](TPSHostCall& call) {
        std::vector<QVariant> args;
        for (size_t i = 0; i < m.params.size(); ++i)
            args.push_back(storageFor(ArgumentAs(call, int(i), m.params[i]), m.params[i]));
        QObject* made = nullptr;
        std::vector<void*> argv(m.params.size() + 1, nullptr);
        argv[0] = &made;
        for (size_t i = 0; i < args.size(); ++i)
            argv[i + 1] = argumentAddress(args[i], m.params[i]);
        meta->static_metacall(QMetaObject::CreateInstance, m.index, argv.data());
        call.SetObject(made);
    };
}

void ReadProperty(TPSHostCall& Call, const PropertyShape& Property)
{
    QObject* self = Call.Self();
    if (!self)
        return;
    StoreValue(Call, -1, self->metaObject()->property(Property.index).read(self), Property.type);
}

void WriteProperty(TPSHostCall& Call, const PropertyShape& Property)
{
    QObject* self = Call.Self();
    if (!self)
        return;
    QVariant v = ArgumentAs(Call, Call.Count() - 1, Property.type);
    if (Property.type.kind == tkClass || Property.type.kind == tkEnumeration || Property.type.kind == tkSet)
        v = storageFor(v, Property.type);
    self->metaObject()->property(Property.index).write(self, v);
}

TPSExec::THostRoutine PropertyReader(const PropertyShape& Property)
{
    return [p = Property](TPSHostCall& call) { ReadProperty(call, p); };
}

TPSExec::THostRoutine PropertyWriter(const PropertyShape& Property)
{
    return [p = Property](TPSHostCall& call) { WriteProperty(call, p); };
}

} // namespace pascal::meta
