// The members the host bound for its classes, reached by name from C++ (the run-time type bridge): a host
// object's class in the loaded program, its declared properties and methods, and calls of their bindings
// with QVariant arguments.

#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSInterpreter.h"

namespace pascal {

namespace {

[[noreturn]] void unreachable(const Type* cls, const QString& member, const QString& why)
{
    throw EInvalidOperation(QStringLiteral("%1.%2: %3").arg(cls->name, member, why));
}

// what: "argument" or "index argument"
void checkCount(const Type* cls, const QString& member, const std::vector<Param>& params, qsizetype given,
                const char* what)
{
    qsizetype required = 0;
    while (required < qsizetype(params.size()) && !params[size_t(required)].hasDefault)
        ++required;
    if (given < required || given > qsizetype(params.size()))
        unreachable(cls, member, QStringLiteral("takes %1 %2%3, not %4")
                                     .arg(params.size())
                                     .arg(QLatin1String(what), params.size() == 1 ? QString() : QStringLiteral("s"))
                                     .arg(given));
}

bool byReference(const Param& p)
{
    return p.mode == ParamMode::Var || p.mode == ParamMode::Out;
}

} // namespace

const Type* Interpreter::boundClassOf(const QObject* obj) const
{
    if (!obj)
        return nullptr;
    const QMetaObject* meta = obj->metaObject();
    if (auto it = FBoundClasses.constFind(meta); it != FBoundClasses.constEnd())
        return it.value();
    // the nearest C++ class first: a class directly under TObject (TList) is no TComponent for being a QObject
    // (of the classes over one C++ class, the one below the others: TEdit over TCustomEdit's class)
    const Type* best = nullptr;
    for (const QMetaObject* m = meta; m && !best; m = m->superClass())
        for (const Type* c : program->classes)
            if (c->classInfo && c->classInfo->meta == m && (!best || c->classInfo->inheritsFrom(best)))
                best = c;
    FBoundClasses.insert(meta, best);
    return best;
}

QVariant Interpreter::callBinding(const Type* cls, const QString& member, const TPSExec::THostRoutine& fn,
                                  QObject* self, const std::vector<Param>& params, QVariantList& args,
                                  const Type* resultType)
{
    TPSHostCall call;
    call.FSelf = self;
    call.FExec = host;
    call.FMember = member;
    call.FResultType = resultType;
    for (size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        call.FTypes.push_back(p.type);
        if (qsizetype(i) >= args.size()) {
            call.FArgs.push_back(constValue(p.defaultValue, p.type));
            continue;
        }
        try {
            call.FArgs.push_back(fromQVariant(args[qsizetype(i)], p.type));
        } catch (const ScriptRaise& e) {
            throw EVariantTypeCastError(QStringLiteral("%1.%2: %3").arg(cls->name, member, e.object->message));
        }
    }
    if (resultType)
        call.FResult = defaultValue(resultType);
    struct Restore {
        Interpreter& ip;
        const SourcePos* pos;
        const Routine* current;
        Value* frame;
        ~Restore()
        {
            ip.pos = pos;
            ip.current = current;
            ip.frame = frame;
            // the exception-prefix switch is on again after every external call
            ip.host->FExceptionPrefix = true;
        }
    } restore{*this, pos, current, frame};
    try {
        fn(call);
        for (size_t i = 0; i < params.size() && qsizetype(i) < args.size(); ++i)
            if (byReference(params[i]))
                args[qsizetype(i)] = toQVariant(call.FArgs[i], params[i].type);
    } catch (const binding::ArgumentMismatch& ex) {
        throw EInvalidCast(QStringLiteral("%1.%2: %3").arg(cls->name, member, ex.text));
    } catch (const ScriptRaise& e) {
        // the script's exception (a conversion that failed) as the host's
        throw EPSScriptError(e.object->name(), e.object->message);
    }
    if (!resultType)
        return {};
    if (isFloat(resultType->kind))
        call.FResult.f = roundFloatTo(call.FResult.f, resultType->kind);
    else if (isOrdinal(resultType->kind))
        call.FResult.i = wrapToKind(call.FResult.i, resultType->kind);
    try {
        return toQVariant(call.FResult, resultType);
    } catch (const ScriptRaise& e) {
        throw EPSScriptError(e.object->name(), e.object->message);
    }
}

QVariant Interpreter::readBound(QObject* obj, const Type* cls, const Property* p, const QVariantList& index)
{
    if (!p->readable)
        unreachable(cls, p->name, QStringLiteral("the property is write-only"));
    checkCount(cls, p->name, p->indexParams, index.size(), "index argument");
    if (const BindingPtr fn = hostBinding(p, cls, BindingKind::Read, p->name)) {
        QVariantList args = index;
        return callBinding(cls, p->name, *fn, obj, p->indexParams, args, p->type);
    }
    // as a script reads it: the object's Qt property of that name
    const QVariant q = p->indexParams.empty() ? obj->property(p->name.toLatin1().constData()) : QVariant();
    if (!q.isValid())
        unreachable(cls, p->name, QStringLiteral("Property is not bound"));
    return q;
}

void Interpreter::writeBound(QObject* obj, const Type* cls, const Property* p, const QVariant& value,
                             const QVariantList& index)
{
    if (!p->writable)
        unreachable(cls, p->name, QStringLiteral("the property is read-only"));
    checkCount(cls, p->name, p->indexParams, index.size(), "index argument");
    if (const BindingPtr fn = hostBinding(p, cls, BindingKind::Write, p->name)) {
        std::vector<Param> params = p->indexParams;
        Param v;
        v.type = p->type;
        params.push_back(v);
        QVariantList args = index;
        args.push_back(value);
        callBinding(cls, p->name, *fn, obj, params, args, nullptr);
        return;
    }
    if (!p->indexParams.empty() || !obj->setProperty(p->name.toLatin1().constData(), value))
        unreachable(cls, p->name, QStringLiteral("Property is not bound"));
}

QVariant Interpreter::callBound(QObject* obj, const Type* cls, const Method* m, QVariantList& args)
{
    checkCount(cls, m->name, m->signature.params, args.size(), "argument");
    const BindingPtr fn = hostBinding(m, cls, BindingKind::Method, m->name);
    if (!fn)
        unreachable(cls, m->name, QStringLiteral("Method is not bound"));
    return callBinding(cls, m->name, *fn, obj, m->signature.params, args, m->signature.result);
}

} // namespace pascal

namespace {

struct Found {
    const pascal::Type* cls = nullptr;
    const pascal::Property* property = nullptr;
    const pascal::Method* method = nullptr;
};

// The member Name of Obj's class in the interpreter's program; nothing for a constructor or the engine's own
// classes.
Found findMember(const pascal::Interpreter* ip, const QObject* obj, const QString& name)
{
    Found f;
    f.cls = ip ? ip->boundClassOf(obj) : nullptr;
    if (!f.cls || !f.cls->classInfo || f.cls->classInfo->library)
        return {};
    f.property = f.cls->classInfo->findProperty(name);
    if (!f.property) {
        f.method = f.cls->classInfo->findMethod(name);
        if (f.method && f.method->kind == pascal::MethodKind::Constructor)
            f.method = nullptr;
    }
    return f;
}

// The member for a call; EInvalidOperation "Class.Name: ..." when the class has none of that kind.
Found requireMember(const pascal::Interpreter* ip, const QObject* obj, const QString& name, bool property)
{
    if (!obj)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    const Found f = findMember(ip, obj, name);
    if (property ? !f.property : !f.method) {
        const QString cls = f.cls ? f.cls->name : QString::fromLatin1(obj->metaObject()->className());
        throw EInvalidOperation(QStringLiteral("%1.%2: %3").arg(cls, name,
                                                                property ? QStringLiteral("no such property")
                                                                         : QStringLiteral("no such method")));
    }
    return f;
}

} // namespace

bool TPSExec::FindBoundMember(const QObject* Obj, const QString& Name, TPSBoundMember& Member) const
{
    const Found f = findMember(FInterp.get(), Obj, Name);
    if (!f.property && !f.method)
        return false;
    Member = TPSBoundMember();
    Member.ClassName = f.cls->name;
    if (f.property) {
        Member.Name = f.property->name;
        Member.IsProperty = true;
        Member.Readable = f.property->readable;
        Member.Writable = f.property->writable;
        Member.IndexCount = int(f.property->indexParams.size());
    } else {
        Member.Name = f.method->name;
        Member.ParamCount = int(f.method->signature.params.size());
        Member.HasResult = f.method->signature.result != nullptr;
    }
    return true;
}

QVariant TPSExec::ReadBoundProperty(QObject* Obj, const QString& Name, const QVariantList& Index)
{
    const Found f = requireMember(FInterp.get(), Obj, Name, true);
    return FInterp->readBound(Obj, f.cls, f.property, Index);
}

void TPSExec::WriteBoundProperty(QObject* Obj, const QString& Name, const QVariant& Value, const QVariantList& Index)
{
    const Found f = requireMember(FInterp.get(), Obj, Name, true);
    FInterp->writeBound(Obj, f.cls, f.property, Value, Index);
}

QVariant TPSExec::CallBoundMethod(QObject* Obj, const QString& Name, QVariantList& Args)
{
    const Found f = requireMember(FInterp.get(), Obj, Name, false);
    return FInterp->callBound(Obj, f.cls, f.method, Args);
}
