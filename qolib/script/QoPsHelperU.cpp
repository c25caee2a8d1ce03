#include "QoPsHelperU.h"

#include "PSCompiler.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSObjectHandles.h"
#include "PSRuntimeClassImporter.h"

#include <QLocale>
#include <QMetaProperty>
#include <memory>

namespace {

// The Q_PROPERTY Name of obj's class (letter case ignored, the exact spelling first); invalid when none.
QMetaProperty helperProperty(const QObject* obj, const QString& name)
{
    const QMetaObject* meta = obj->metaObject();
    const int exact = meta->indexOfProperty(name.toLatin1().constData());
    if (exact >= 0)
        return meta->property(exact);
    for (int i = meta->propertyCount() - 1; i >= 0; --i)
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return meta->property(i);
    return {};
}

// Whether a class of obj's chain lists Name in its "ScriptFields".
bool isScriptField(const QObject* obj, const QString& name)
{
    for (const QMetaObject* m = obj->metaObject(); m; m = m->superClass())
        for (int i = m->classInfoOffset(); i < m->classInfoCount(); ++i)
            if (qstrcmp(m->classInfo(i).name(), "ScriptFields") == 0)
                for (const QString& f : QString::fromLatin1(m->classInfo(i).value()).split(QLatin1Char(',')))
                    if (f.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                        return true;
    return false;
}

QMetaProperty helperField(const QObject* obj, const QString& name)
{
    return isScriptField(obj, name) ? helperProperty(obj, name) : QMetaProperty();
}

QObject* objectIn(const QVariant& v)
{
    return v.metaType().flags() & QMetaType::PointerToQObject ? *static_cast<QObject* const*>(v.constData()) : nullptr;
}

// Runs a method by name with QVariant arguments; false (nothing run) when the object has none.
bool invokeByName(QObject* obj, const QString& name, QVariantList& args, QVariant& result)
{
    pascal::meta::MethodShape shape;
    if (!pascal::meta::FindMethod(obj->metaObject(), name, int(args.size()), shape))
        return false;
    try {
        result = pascal::meta::Invoke(obj, shape, args);
    } catch (const pascal::binding::ArgumentMismatch& e) {
        throw EInvalidArgument(e.text);
    }
    return true;
}

// The member Name that the executer's program declares for obj's class and the host bound (a class of the
// engine's own imports, a member added by hand); false without an executer or such a member.
bool boundMember(TPSExec* exec, const QObject* obj, const QString& name, TPSBoundMember& member)
{
    return exec && obj && exec->FindBoundMember(obj, name, member);
}

// The read of one name in a path: the property (when readable), the field, then the method without
// arguments, then what the host bound under that name (a property read without index, a method called without
// arguments: one that needs them raises naming it); the first that gives what Want accepts.
template <class Want> QVariant readMember(QObject* obj, const QString& name, Want want, TPSExec* exec)
{
    if (const QMetaProperty p = helperProperty(obj, name); p.isValid() && p.isReadable()) {
        const QVariant v = p.read(obj);
        if (want(v))
            return v;
    }
    if (const QMetaProperty f = helperField(obj, name); f.isValid()) {
        const QVariant v = f.read(obj);
        if (want(v))
            return v;
    }
    QVariantList none;
    QVariant r;
    if (invokeByName(obj, name, none, r) && want(r))
        return r;
    if (TPSBoundMember bound; boundMember(exec, obj, name, bound)) {
        r = bound.IsProperty ? exec->ReadBoundProperty(obj, bound.Name) : exec->CallBoundMethod(obj, bound.Name, none);
        if (want(r))
            return r;
    }
    return {};
}

// Splits at commas outside single and double quotes.
QStringList splitArguments(const QString& text)
{
    QStringList parts;
    QString part;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

// A list or a collection the library models: reached through its Count and Items(Index).
QObject* checkedList(QObject* self)
{
    const QString name = THelper::ClassName(self).toUpper();
    const bool list = name.contains(QLatin1String("TLIST")) ||
                      QString::fromLatin1(self->metaObject()->className()).toUpper().contains(QLatin1String("TLIST"));
    const bool collection = name == QLatin1String("TDBGRIDCOLUMNS") || name == QLatin1String("TFIELDDEFS");
    if (!list && !collection)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return self;
}

} // namespace

// ------------------------------------------------------------------------------------------------ carriers

qint32 TToIntClass::ToInteger()
{
    return TPSObjectHandles::HandleOf(this);
}

// ------------------------------------------------------------------------------------------------ THelper

QString THelper::ClassName(const QObject* Self)
{
    return pascal::meta::ScriptClassName(Self->metaObject());
}

bool THelper::ClassNameIs(const QObject* Self, const QString& Name)
{
    return ClassName(Self).compare(Name, Qt::CaseInsensitive) == 0;
}

QString THelper::ClassParent(const QObject* Self)
{
    return pascal::meta::ScriptClassChain(Self->metaObject()).value(1);
}

QString THelper::UnitName(const QObject* Self)
{
    const QMetaObject* meta = Self->metaObject();
    const int at = meta->indexOfClassInfo("UnitName");
    return at >= 0 ? QString::fromLatin1(meta->classInfo(at).value()) : QString();
}

qint32 THelper::ToInteger(QObject* Self)
{
    return TPSObjectHandles::HandleOf(Self);
}

QObject* THelper::Items(QObject* Self, int Index)
{
    QVariantList args{Index};
    QVariant r;
    if (!invokeByName(checkedList(Self), QStringLiteral("Items"), args, r))
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return objectIn(r);
}

int THelper::Count(QObject* Self)
{
    const QVariant v =
        readMember(checkedList(Self), QStringLiteral("Count"), [](const QVariant& x) { return x.isValid(); }, nullptr);
    return v.toInt();
}

THelperValue* THelper::Value(QObject* Self, const QString& Name, TValType Kind, QObject* Parent)
{
    THelpValueType settings;
    settings.Name = Name;
    settings.Self = Self;
    settings.ValType = Kind;
    return new THelperValue(settings, Parent);
}

QVariant THelper::CallcPascal(QObject* Self, const QString& ACallcStr, TPSExec* Exec)
{
    return ValueToVariant(EvalPath(Self, ACallcStr, Exec));
}

// ------------------------------------------------------------------------------------------------ values

TPSExec* THelperValue::Executer() const
{
    return qobject_cast<TPSExec*>(parent());
}

bool THelperValue::boundProperty(TPSBoundMember& Member) const
{
    return ValueSettings.ValType == vtProperty && boundMember(Executer(), ValueSettings.Self, ValueSettings.Name, Member) &&
           Member.IsProperty;
}

QVariant THelperValue::ReadValue() const
{
    QObject* obj = ValueSettings.Self;
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    const bool byProperty = ValueSettings.ValType == vtProperty || ValueSettings.ValType == vtEvent;
    const QMetaProperty p = byProperty ? helperProperty(obj, ValueSettings.Name) : helperField(obj, ValueSettings.Name);
    if (TPSBoundMember bound; !p.isValid() && boundProperty(bound))
        return Executer()->ReadBoundProperty(obj, bound.Name);
    return p.isValid() && p.isReadable() ? p.read(obj) : QVariant();
}

void THelperValue::WriteValue(const QVariant& Value) const
{
    QObject* obj = ValueSettings.Self;
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    const bool byProperty = ValueSettings.ValType == vtProperty || ValueSettings.ValType == vtEvent;
    const QMetaProperty p = byProperty ? helperProperty(obj, ValueSettings.Name) : helperField(obj, ValueSettings.Name);
    if (TPSBoundMember bound; !p.isValid() && boundProperty(bound))
        Executer()->WriteBoundProperty(obj, bound.Name, Value);
    else if (p.isValid() && p.isWritable())
        p.write(obj, Value);
}

QObject* THelperValue::AsObject() const
{
    QObject* obj = ValueSettings.Self;
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    const QString& name = ValueSettings.Name;
    if (ValueSettings.ValType == vtEvent || ValueSettings.ValType == vtMethod) {
        QoMethod method;
        bool withResult = false;
        if (ValueSettings.ValType == vtEvent) {
            method = pascal::events::GetEvent(obj, name);
        } else {
            pascal::meta::MethodShape shape;
            TPSBoundMember bound;
            if (pascal::meta::FindMethod(obj->metaObject(), name, 0, shape)) {
                withResult = shape.function;
                QPointer<QObject> target(obj);
                method = QoMethod(
                    [target, name](QVariantList& args) -> QVariant {
                        QVariant r;
                        if (target)
                            invokeByName(target, name, args, r);
                        return r;
                    },
                    obj, name);
            } else if (boundMember(Executer(), obj, name, bound) && !bound.IsProperty) {
                withResult = bound.HasResult;
                QPointer<QObject> target(obj);
                QPointer<TPSExec> exec(Executer());
                method = QoMethod(
                    [target, exec, member = bound.Name](QVariantList& args) -> QVariant {
                        return target && exec ? exec->CallBoundMethod(target, member, args) : QVariant();
                    },
                    obj, name);
            }
        }
        if (method.IsEmpty())
            return nullptr;
        auto* event = new TQoCalcHelperEvent;
        event->Method = method;
        event->Handle = withResult;
        event->Obj = obj;
        event->HType = ValueSettings.ValType;
        event->MName = name;
        return event;
    }
    const QVariant v = ReadValue();
    if (!v.isValid())
        return nullptr;
    if (!(v.metaType().flags() & QMetaType::PointerToQObject))
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return objectIn(v);
}

void THelperValue::SetAsObject(QObject* Value) const
{
    QObject* obj = ValueSettings.Self;
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    if (ValueSettings.ValType == vtEvent) {
        auto* event = qobject_cast<TQoCalcHelperEvent*>(Value);
        pascal::events::SetEvent(obj, ValueSettings.Name, event ? event->Method : QoMethod());
        return;
    }
    WriteValue(QVariant::fromValue(Value));
}

bool THelperValue::Exists() const
{
    QObject* obj = ValueSettings.Self;
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    TPSBoundMember bound;
    return ValueSettings.ValType == vtProperty
               ? helperProperty(obj, ValueSettings.Name).isValid() || boundProperty(bound)
               : helperField(obj, ValueSettings.Name).isValid();
}

QVariant THelperValue::Exec(const QVariantList& AParams) const
{
    try {
        std::unique_ptr<QObject> target(AsObject());
        return ExecHelperEvent(target.get(), QString(), AParams);
    } catch (...) {
        return {};
    }
}

// ------------------------------------------------------------------------------------------------ paths

QVariant ParseValue(const QString& AText)
{
    const QString text = AText.trimmed();
    QString digits = text;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    bool numeric = !digits.isEmpty();
    for (QChar c : digits)
        numeric = numeric && (c.isDigit() || c == QLatin1Char('.'));
    if (numeric) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return QVariant(n);
        const double d = QLocale::c().toDouble(text, &ok);
        if (ok)
            return QVariant(d);
    }
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return QVariant(true);
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return QVariant(false);
    QString s = text;
    if (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    if (s.startsWith(QLatin1Char('"')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('"')))
        s.chop(1);
    return QVariant(s);
}

QVariantList ParseArgs(const QString& AText, bool AAssign)
{
    QString text = AText;
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    QVariantList args;
    if (text.trimmed().isEmpty())
        return args;
    if (AAssign) {
        const int at = text.indexOf(QLatin1String(":="));
        if (at >= 0)
            text.remove(at, 2);
        args << ParseValue(text);
        return args;
    }
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('(')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(')')))
        text.chop(1);
    if (text.trimmed().isEmpty())
        return args; // empty parentheses: no arguments
    for (const QString& part : splitArguments(text))
        args << ParseValue(part);
    return args;
}

QVariant EvalPath(QObject* AObject, const QString& S, TPSExec* AExec)
{
    QObject* current = AObject;
    QString path = S;
    if (!current)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    // 1. chains "a().b"
    for (int at = path.indexOf(QLatin1String(").")); at >= 0; at = path.indexOf(QLatin1String(")."))) {
        const QVariant step = EvalPath(current, path.left(at + 1), AExec);
        QObject* next = objectIn(step);
        if (!next)
            throw EInvalidCast(QStringLiteral("Invalid class typecast"));
        current = next;
        path = path.mid(at + 2);
    }
    // 2. the mode
    enum { Read, Call, Assign } mode = Read;
    QString argText;
    path = path.trimmed();
    if (const int at = path.indexOf(QLatin1Char('(')); at >= 0) {
        argText = path.mid(at);
        path = path.left(at);
        mode = Call;
    }
    if (const int at = path.indexOf(QLatin1String(":=")); at >= 0) {
        argText = path.mid(at);
        path = path.left(at);
        mode = Assign;
    }
    // 3. the arguments
    QVariantList args = ParseArgs(argText, mode == Assign);
    // 4. the names
    const QStringList names = path.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i + 1 < names.size(); ++i) {
        const QVariant v =
            readMember(current, names[i].trimmed(), [](const QVariant& x) { return objectIn(x) != nullptr; }, AExec);
        if (QObject* next = objectIn(v))
            current = next;
    }
    const QString last = names.last().trimmed();
    switch (mode) {
    case Read:
        return readMember(current, last, [](const QVariant& x) { return x.isValid(); }, AExec);
    case Assign: {
        TPSBoundMember bound;
        if (const QMetaProperty p = helperProperty(current, last); p.isValid()) {
            if (p.isWritable() && !args.isEmpty())
                p.write(current, args.first());
        } else if (boundMember(AExec, current, last, bound) && bound.IsProperty && !args.isEmpty()) {
            AExec->WriteBoundProperty(current, bound.Name, args.first());
        }
        return {};
    }
    case Call: {
        QVariant r;
        TPSBoundMember bound;
        if (!invokeByName(current, last, args, r) && boundMember(AExec, current, last, bound) && !bound.IsProperty)
            r = AExec->CallBoundMethod(current, bound.Name, args);
        return r;
    }
    }
    return {};
}

QVariant ValueToVariant(const QVariant& AValue)
{
    if (!AValue.isValid())
        return {};
    const QMetaType mt = AValue.metaType();
    switch (mt.id()) {
    case QMetaType::Bool: return AValue.toBool();
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return QVariant(AValue.toLongLong());
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray:
        return QVariant(AValue.toString());
    case QMetaType::Double: case QMetaType::Float:
        return QVariant(AValue.toDouble());
    default:
        break;
    }
    if (mt.flags() & QMetaType::IsEnumeration)
        return QVariant(qlonglong(mt.sizeOf() == sizeof(int) ? *static_cast<const int*>(AValue.constData()) : AValue.toLongLong()));
    return {};
}

// ------------------------------------------------------------------------------------------------ calls

QVariant InvokeMethodPointer(const QoMethod& AMethod, QVariantList& AArgs, bool WithResult)
{
    const QVariant r = AMethod.Call(AArgs);
    return WithResult ? r : QVariant();
}

QVariant InvokeEventOrMethod(QObject* AObject, const QString& AName, QVariantList& AArgs, TPSExec* AExec)
{
    if (!AObject)
        return {};
    if (pascal::events::findEvent(AObject, AName))
        return InvokeMethodPointer(pascal::events::GetEvent(AObject, AName), AArgs, false);
    TPSBoundMember bound;
    const bool boundFound = boundMember(AExec, AObject, AName, bound);
    if (helperProperty(AObject, AName).isValid() || (boundFound && bound.IsProperty))
        return {};
    QVariant r;
    if (!invokeByName(AObject, AName, AArgs, r) && boundFound)
        r = AExec->CallBoundMethod(AObject, bound.Name, AArgs);
    return r;
}

QVariant ExecHelperEvent(QObject* AObject, const QString& AName, const QVariantList& AParams, TPSExec* AExec)
{
    QVariant result;
    try {
        QVariantList args;
        for (const QVariant& p : AParams) {
            QVariant arg = p;
            const int id = p.typeId();
            if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong) {
                // a carrier's handle stands for what it carries
                if (auto* carrier = qobject_cast<TToIntClass*>(TPSObjectHandles::ObjectOf(qint32(p.toLongLong())));
                    carrier && p.toLongLong() == qint64(qint32(p.toLongLong()))) {
                    arg = carrier->DataType == qchDTObject ? QVariant::fromValue<QObject*>(carrier->ObjectData.data())
                                                           : carrier->PointerData;
                    delete carrier;
                }
            }
            args << arg;
        }
        if (auto* event = qobject_cast<TQoCalcHelperEvent*>(AObject)) {
            if (event->HType == vtMethod)
                result = InvokeMethodPointer(event->Method, args, event->Handle);
            else
                result = InvokeEventOrMethod(event->Obj, event->MName, args, AExec);
        } else {
            result = InvokeEventOrMethod(AObject, AName, args, AExec);
        }
    } catch (...) {
    }
    return result;
}

// ------------------------------------------------------------------------------------------------ QoHelper

QObject* TQoHelper::QoHelper(QObject* Self, QObject* Argument)
{
    return Self ? Self : Argument;
}

TPSExec::THostRoutine TQoHelper::QoHelperRoutine()
{
    return [](TPSHostCall& call) { call.SetObject(QoHelper(call.Self())); };
}

// ------------------------------------------------------------------------------------------------ scripts

namespace {

const char* const kHelperMethods[] = {
    "function ClassName: string;",
    "function ClassNameIs(const Name: string): Boolean;",
    "function ClassParent: string;",
    "function UnitName: string;",
    "function ToInteger: Integer;",
    "function Items(Index: Integer): TObject;",
    "function Count: Integer;",
    "function Fields(AFieldName: string): THelperValue;",
    "function Propertys(APropertyName: string): THelperValue;",
    "function Events(AEventName: string): THelperValue;",
    "function Methods(AMethodName: string): THelperValue;",
    "function CallcPascal(ACallcStr: string): Variant;",
};

struct ValueProperty {
    const char* name;
    const char* type;
};

const ValueProperty kValueProperties[] = {
    {"AsObject", "TObject"}, {"AsInteger", "Integer"}, {"AsBoolean", "Boolean"},   {"AsExtended", "Extended"},
    {"AsInt64", "Int64"},    {"AsString", "string"},   {"AsVariant", "Variant"},   {"AsCurrency", "Currency"},
};

QVariantList openArrayOf(TPSHostCall& call, int index)
{
    QVariantList list;
    if (const pascal::ArrayBox* box = pascal::binding::arrayOf(call.Arg(index)))
        for (const pascal::Value& item : box->items)
            list << pascal::variantToQVariant(item);
    return list;
}

// Runs one access of the THelperValue that is Self and frees it (also when the access fails).
template <class Access> void oneAccess(TPSHostCall& call, Access access)
{
    std::unique_ptr<THelperValue> value(qobject_cast<THelperValue*>(call.Self()));
    if (!value)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    access(*value);
}

} // namespace

void DeclareHelperClasses(TPSPascalCompiler* ACompiler)
{
    TPSCompileTimeClass* root = ACompiler->FindClass(QStringLiteral("TObject"));
    if (ACompiler->FindClass(QStringLiteral("THelper")) || !root)
        return;
    ACompiler->AddType(QStringLiteral("TValType"), QStringLiteral("(vtProperty, vtField, vtEvent, vtMethod)"));
    ACompiler->AddType(QStringLiteral("TQoCalcHelperDataType"), QStringLiteral("(qchDTObject, qchDTPointer)"));
    TPSCompileTimeClass* value = ACompiler->AddClass(root, QStringLiteral("THelperValue"));
    value->SetMetaObject(&THelperValue::staticMetaObject);
    for (const ValueProperty& p : kValueProperties)
        value->RegisterProperty(QString::fromLatin1(p.name), QString::fromLatin1(p.type), iptRW);
    value->RegisterProperty(QStringLiteral("Exists"), QStringLiteral("Boolean"), iptR);
    value->RegisterMethod(QStringLiteral("function Exec(AParams: Array of Variant): Variant;"));
    TPSCompileTimeClass* helper = ACompiler->AddClass(root, QStringLiteral("THelper"));
    helper->SetAcceptsAnyObject(true);
    for (const char* m : kHelperMethods)
        helper->RegisterMethod(QString::fromLatin1(m));
    TPSCompileTimeClass* carrier = ACompiler->AddClass(root, QStringLiteral("TToIntClass"));
    carrier->SetMetaObject(&TToIntClass::staticMetaObject);
    carrier->RegisterMethod(QStringLiteral("function ToInteger: Integer;"));
    TPSCompileTimeClass* event = ACompiler->AddClass(root, QStringLiteral("TQoCalcHelperEvent"));
    event->SetMetaObject(&TQoCalcHelperEvent::staticMetaObject);
    event->RegisterProperty(QStringLiteral("MName"), QStringLiteral("string"), iptR);
    event->RegisterProperty(QStringLiteral("HType"), QStringLiteral("TValType"), iptR);
}

void BindHelperClasses(TPSRuntimeClassImporter* AImporter)
{
    if (AImporter->FindClass(QStringLiteral("THelper")))
        return;
    TPSExec* exec = AImporter->Exec();
    TPSRuntimeClass* helper = AImporter->Add(QStringLiteral("THelper"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetString(THelper::ClassName(c.Self())); }, QStringLiteral("ClassName"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetBool(THelper::ClassNameIs(c.Self(), c.String(0))); },
                           QStringLiteral("ClassNameIs"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetString(THelper::ClassParent(c.Self())); }, QStringLiteral("ClassParent"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetString(THelper::UnitName(c.Self())); }, QStringLiteral("UnitName"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetInt(THelper::ToInteger(c.Self())); }, QStringLiteral("ToInteger"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetObject(THelper::Items(c.Self(), int(c.Int(0)))); }, QStringLiteral("Items"));
    helper->RegisterMethod([](TPSHostCall& c) { c.SetInt(THelper::Count(c.Self())); }, QStringLiteral("Count"));
    const std::pair<const char*, TValType> kinds[] = {
        {"Fields", vtField}, {"Propertys", vtProperty}, {"Events", vtEvent}, {"Methods", vtMethod}};
    for (const auto& [name, kind] : kinds) {
        const TValType k = kind;
        helper->RegisterMethod([k, exec](TPSHostCall& c) { c.SetObject(THelper::Value(c.Self(), c.String(0), k, exec)); },
                               QString::fromLatin1(name));
    }
    helper->RegisterMethod([](TPSHostCall& c) { c.SetVariant(THelper::CallcPascal(c.Self(), c.String(0), c.Exec())); },
                           QStringLiteral("CallcPascal"));

    TPSRuntimeClass* value = AImporter->Add(QStringLiteral("THelperValue"));
    value->RegisterPropertyHelper(
        [](TPSHostCall& c) {
            oneAccess(c, [&](THelperValue& v) {
                QObject* o = v.AsObject();
                if (auto* made = qobject_cast<TQoCalcHelperEvent*>(o))
                    made->setParent(c.Exec()); // the caller's; dies with the executer at the latest
                c.SetObject(o);
            });
        },
        [](TPSHostCall& c) { oneAccess(c, [&](THelperValue& v) { v.SetAsObject(c.Object(c.Count() - 1)); }); },
        QStringLiteral("AsObject"));
    value->RegisterPropertyHelper(
        [](TPSHostCall& c) { oneAccess(c, [&](THelperValue& v) { c.SetBool(v.Exists()); }); }, nullptr,
        QStringLiteral("Exists"));
    for (const ValueProperty& p : kValueProperties) {
        if (qstrcmp(p.name, "AsObject") == 0)
            continue;
        value->RegisterPropertyHelper(
            [](TPSHostCall& c) { oneAccess(c, [&](THelperValue& v) { c.SetVariant(v.ReadValue()); }); },
            [](TPSHostCall& c) { oneAccess(c, [&](THelperValue& v) { v.WriteValue(c.AsVariant(c.Count() - 1)); }); },
            QString::fromLatin1(p.name));
    }
    value->RegisterMethod(
        [](TPSHostCall& c) {
            oneAccess(c, [&](THelperValue& v) { c.SetVariant(v.Exec(openArrayOf(c, 0))); });
        },
        QStringLiteral("Exec"));

    TPSRuntimeClass* carrier = AImporter->Add(QStringLiteral("TToIntClass"));
    carrier->RegisterMethod(
        [](TPSHostCall& c) {
            auto* self = qobject_cast<TToIntClass*>(c.Self());
            c.SetInt(self ? self->ToInteger() : 0);
        },
        QStringLiteral("ToInteger"));
    TPSRuntimeClass* event = AImporter->Add(QStringLiteral("TQoCalcHelperEvent"));
    event->RegisterPropertyHelper(
        [](TPSHostCall& c) {
            auto* self = qobject_cast<TQoCalcHelperEvent*>(c.Self());
            c.SetString(self ? self->MName : QString());
        },
        nullptr, QStringLiteral("MName"));
    event->RegisterPropertyHelper(
        [](TPSHostCall& c) {
            auto* self = qobject_cast<TQoCalcHelperEvent*>(c.Self());
            c.SetInt(self ? self->HType : 0);
        },
        nullptr, QStringLiteral("HType"));
}

void DeclareHelperFunction(TPSPascalCompiler* ACompiler)
{
    DeclareHelperClasses(ACompiler);
    ACompiler->AddFunction(QStringLiteral("function Helper(AObject: TObject): THelper;"));
}

void BindHelperFunction(TPSRuntimeClassImporter* AImporter)
{
    BindHelperClasses(AImporter);
    AImporter->Exec()->RegisterFunction(QStringLiteral("Helper"), [](TPSHostCall& c) { c.SetObject(c.Object(0)); });
}
