#include "PSExec.h"

#include "PSHostBinding.h"
#include "PSInterpreter.h"

#include <QDateTime>

#include <algorithm>
#include <unordered_map>

namespace pascal {

void releaseWithoutRecursion(std::vector<Value>& values)
{
    std::vector<std::shared_ptr<Box>> pending;
    const auto take = [&pending](std::vector<Value>& from) {
        for (Value& v : from) {
            if (!v.p || !v.p->values())
                continue;
            // a box held elsewhere too loses this holder now, so that its last holder, wherever that is, frees
            // it here or in a loop of its own (not inside the destructor of the box that held it)
            if (v.p.use_count() == 1)
                pending.push_back(std::move(v.p));
            else
                v.p.reset();
        }
    };
    take(values);
    while (!pending.empty()) {
        std::shared_ptr<Box> box = std::move(pending.back());
        pending.pop_back();
        take(*box->values());
        // box is freed here, with no box of its own left to free
    }
}

namespace {

[[noreturn]] void nestedTooDeeply()
{
    throw EVariantError(QStringLiteral("Variant array nested too deeply: at most %1 levels").arg(kMaxHostVariantNesting));
}

// A Variant that holds no array.
QVariant scalarToQVariant(const Value& v, HostAmounts* amounts)
{
    switch (v.vt) {
    case kVarEmpty:
    case kVarNull: return {};
    case kVarBoolean: return QVariant(v.i != 0);
    case kVarSmallint: case kVarInteger: case kVarShortInt: case kVarByte: case kVarWord:
        return QVariant(int(v.i));
    case kVarLongWord: case kVarInt64: return QVariant(qlonglong(v.i));
    case kVarSingle: case kVarDouble: case kVarDate:
        if (amounts)
            amounts->noteFloat(double(v.f));
        return QVariant(double(v.f));
    case kVarCurrency: return amountToQVariant(v.i, amounts);
    case kVarOleStr: case kVarString: case kVarUString: return QVariant(v.s);
    case kVarUnknown: {
        auto obj = std::static_pointer_cast<ObjectBox>(v.p);
        return QVariant::fromValue<QObject*>(obj && !obj->freed ? obj->host.data() : nullptr);
    }
    default: return {};
    }
}

bool holdsArray(const Value& v)
{
    return (v.vt & kVarArray) && v.p;
}

// A QVariant that holds no list.
Value scalarFromQVariant(const QVariant& q, const HostAmounts* amounts)
{
    Value v;
    if (!q.isValid()) {
        v.vt = kVarEmpty;
        return v;
    }
    if (q.isNull() && q.typeId() != QMetaType::QString) {
        v.vt = kVarNull;
        return v;
    }
    switch (q.typeId()) {
    case QMetaType::Bool: v.vt = kVarBoolean; v.i = q.toBool(); break;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        v.vt = kVarInteger; v.i = q.toInt(); break;
    case QMetaType::UInt: v.vt = kVarLongWord; v.i = q.toUInt(); break;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        v.vt = kVarInt64; v.i = q.toLongLong(); break;
    case QMetaType::Float: v.vt = kVarSingle; v.f = q.toFloat(); break;
    case QMetaType::Double:
        if (const std::optional<qint64> amount = amounts ? amounts->amountOf(q.toDouble()) : std::nullopt) {
            v.vt = kVarCurrency;
            v.i = *amount;
        } else {
            v.vt = kVarDouble;
            v.f = q.toDouble();
        }
        break;
    case QMetaType::QObjectStar: {
        auto obj = std::make_shared<ObjectBox>();
        obj->host = q.value<QObject*>();
        obj->hostOwned = true;
        v.vt = kVarUnknown;
        if (obj->host)
            v.p = std::move(obj);
        break;
    }
    default: v.vt = kVarUString; v.s = q.toString(); break;
    }
    return v;
}

size_t arrayLength(const Value& array)
{
    return static_cast<const ArrayBox*>(array.p.get())->items.size();
}

// The list a QVariant holds, without a copy; null for any other QVariant.
const QVariantList* listOf(const QVariant& q)
{
    return q.typeId() == QMetaType::QVariantList ? static_cast<const QVariantList*>(q.constData()) : nullptr;
}

} // namespace

void HostAmounts::noteAmount(qint64 amount, double seen)
{
    const auto [at, added] = FSeen.try_emplace(seen, Seen{amount, false});
    if (!added && at->second.amount != amount)
        at->second.ambiguous = true;
}

void HostAmounts::noteFloat(double seen)
{
    FSeen[seen].ambiguous = true;
}

std::optional<qint64> HostAmounts::amountOf(double seen) const
{
    const auto at = FSeen.find(seen);
    if (at == FSeen.end() || at->second.ambiguous)
        return std::nullopt;
    return at->second.amount;
}

QVariant amountToQVariant(qint64 amount, HostAmounts* amounts)
{
    const double seen = double(amount) / 10000.0;
    if (amounts)
        amounts->noteAmount(amount, seen);
    return QVariant(seen);
}

QVariant variantToQVariant(const Value& v, HostAmounts* amounts)
{
    if (!holdsArray(v))
        return scalarToQVariant(v, amounts);
    // depth first over a stack of the arrays entered; an array that several values hold is converted once, and
    // where it is met again its list brings its own depth (levels, itself included)
    struct Level {
        const ArrayBox* box;
        size_t next = 0;
        QVariantList list;
        int depth = 1;
    };
    struct Converted {
        QVariant list;
        int depth;
    };
    std::vector<Level> levels;
    std::unordered_map<const Box*, Converted> shared;
    const auto enter = [&levels](const Value& array) {
        if (levels.size() >= size_t(kMaxHostVariantNesting))
            nestedTooDeeply();
        const auto* box = static_cast<const ArrayBox*>(array.p.get());
        levels.push_back({box, 0, {}});
        levels.back().list.reserve(qsizetype(box->items.size()));
    };
    enter(v);
    for (;;) {
        Level& top = levels.back();
        if (top.next < top.box->items.size()) {
            const Value& item = top.box->items[top.next++];
            if (!holdsArray(item)) {
                top.list.push_back(scalarToQVariant(item, amounts));
            } else if (const auto found = shared.find(item.p.get()); found != shared.end()) {
                if (levels.size() + size_t(found->second.depth) > size_t(kMaxHostVariantNesting))
                    nestedTooDeeply();
                top.list.push_back(found->second.list);
                top.depth = std::max(top.depth, found->second.depth + 1);
            } else {
                enter(item);
            }
            continue;
        }
        QVariant done(std::move(top.list));
        const ArrayBox* box = top.box;
        const int depth = top.depth;
        levels.pop_back();
        if (levels.empty())
            return done;
        // held by more than the item that led here: met again elsewhere
        if (levels.back().box->items[levels.back().next - 1].p.use_count() > 1)
            shared.emplace(box, Converted{done, depth});
        levels.back().list.push_back(std::move(done));
        levels.back().depth = std::max(levels.back().depth, depth + 1);
    }
}

Value variantFromQVariant(const QVariant& q, const HostAmounts* amounts)
{
    if (!listOf(q))
        return scalarFromQVariant(q, amounts);
    // as variantToQVariant, back: a list whose items several lists share (the same data) becomes one array,
    // which brings its own depth where it is met again
    struct Level {
        const QVariantList* list;
        qsizetype next = 0;
        std::shared_ptr<ArrayBox> box;
        int depth = 1;
    };
    struct Converted {
        Value array;
        int depth;
    };
    std::vector<Level> levels;
    std::unordered_map<const QVariant*, Converted> shared;
    const auto arrayOf = [](std::shared_ptr<ArrayBox> box) {
        Value v;
        v.vt = kVarArray | kVarVariant;
        v.p = std::move(box);
        return v;
    };
    const auto enter = [&levels](const QVariantList* list) {
        if (levels.size() >= size_t(kMaxHostVariantNesting))
            nestedTooDeeply();
        levels.push_back({list, 0, std::make_shared<ArrayBox>()});
        levels.back().box->items.reserve(size_t(list->size()));
    };
    enter(listOf(q));
    for (;;) {
        Level& top = levels.back();
        if (top.next < top.list->size()) {
            const QVariant& item = top.list->at(top.next++);
            const QVariantList* list = listOf(item);
            if (!list) {
                top.box->items.push_back(scalarFromQVariant(item, amounts));
            } else if (const auto found = shared.find(list->constData());
                       found != shared.end() && arrayLength(found->second.array) == size_t(list->size())) {
                if (levels.size() + size_t(found->second.depth) > size_t(kMaxHostVariantNesting))
                    nestedTooDeeply();
                top.box->items.push_back(found->second.array);
                top.depth = std::max(top.depth, found->second.depth + 1);
            } else {
                enter(list);
            }
            continue;
        }
        Value done = arrayOf(std::move(top.box));
        const QVariantList* list = top.list;
        const int depth = top.depth;
        levels.pop_back();
        if (levels.empty())
            return done;
        if (!list->isEmpty())
            shared.emplace(list->constData(), Converted{done, depth});
        levels.back().box->items.push_back(std::move(done));
        levels.back().depth = std::max(levels.back().depth, depth + 1);
    }
}

} // namespace pascal

using pascal::Value;

// ------------------------------------------------------------------------------------------------- host calls

Value& TPSHostCall::Arg(int Index) const
{
    auto& v = const_cast<Value&>(FArgs.at(size_t(Index)));
    return v.ref ? *v.ref : v;
}

QVariant TPSHostCall::AsVariant(int Index) const
{
    const pascal::Type* t = size_t(Index) < FTypes.size() ? FTypes[size_t(Index)] : nullptr;
    if (!t || !FExec || !FExec->FInterp)
        return pascal::variantToQVariant(Arg(Index));
    return FExec->FInterp->toQVariant(Arg(Index), t);
}

QObject* TPSHostCall::Object(int Index) const
{
    auto obj = std::static_pointer_cast<pascal::ObjectBox>(Arg(Index).p);
    return obj && !obj->freed ? obj->host.data() : nullptr;
}

void TPSHostCall::SetVariant(const QVariant& V)
{
    if (FResultType && FExec && FExec->FInterp)
        FResult = FExec->FInterp->fromQVariant(V, FResultType);
    else
        FResult = pascal::variantFromQVariant(V);
}

void TPSHostCall::SetVariantAt(int Index, const QVariant& V)
{
    if (Index < 0) {
        SetVariant(V);
        return;
    }
    const pascal::Type* t = ArgType(Index);
    Value& target = Arg(Index);
    if (t && FExec && FExec->FInterp)
        target = FExec->FInterp->fromQVariant(V, t);
    else
        target = pascal::variantFromQVariant(V);
}

void TPSHostCall::SetObject(QObject* Object)
{
    FResult = Value();
    if (!Object)
        return;
    auto obj = std::make_shared<pascal::ObjectBox>();
    obj->cls = FResultType && FResultType->kind == pascal::TypeKind::Class ? FResultType : nullptr;
    obj->host = Object;
    obj->hostOwned = true;
    FResult.p = std::move(obj);
}

// ------------------------------------------------------------------------------------------------- executer

TPSExec::TPSExec(QObject* AOwner) : QObject(AOwner) {}

TPSExec::~TPSExec() = default;

struct TPSExec::TypedShape {
    pascal::binding::HostSignature signature;
    QString className; // methods and constructors
    QString member;
    bool constructor = false;
};

void TPSExec::checkTypedBinding(const QString& Key, const TypedShape& Shape) const
{
    if (!FProgram)
        return;
    QString name;
    QString detail;
    if (Shape.className.isEmpty()) {
        // the host's own declaration first: it replaces a library routine of that name (also an overloaded one)
        const pascal::Routine* declared = nullptr;
        for (const pascal::Routine* r : FProgram->routines) {
            if (r->origin == pascal::RoutineOrigin::Script || r->name.toUpper() != Key)
                continue;
            if (!declared || (r->origin == pascal::RoutineOrigin::Host && declared->origin != pascal::RoutineOrigin::Host))
                declared = r;
        }
        if (declared) {
            name = declared->name;
            detail = pascal::binding::mismatch(Shape.signature, declared->signature);
        }
    } else {
        for (const pascal::Type* c : FProgram->classes) {
            if (c->name.compare(Shape.className, Qt::CaseInsensitive) != 0 || !c->classInfo)
                continue;
            const pascal::Method* m = c->classInfo->findMethod(Shape.member);
            if (!m)
                break;
            name = c->name + QLatin1Char('.') + m->name;
            if (Shape.constructor) {
                pascal::Signature params = m->signature;
                params.result = nullptr;
                pascal::binding::HostSignature host = Shape.signature;
                const bool madeObject = host.result.shape == pascal::binding::Shape::Object;
                host.result = {};
                detail = pascal::binding::mismatch(host, params);
                if (detail.isEmpty() && !madeObject)
                    detail = QStringLiteral("a constructor must return the new object");
            } else {
                detail = pascal::binding::mismatch(Shape.signature, m->signature);
            }
            break;
        }
    }
    if (!detail.isEmpty())
        throw EInvalidArgument(QStringLiteral("%1: the host binding does not fit the declaration: %2").arg(name, detail));
}

void TPSExec::RegisterTypedFunction(const QString& Name, THostRoutine Routine, pascal::binding::HostSignature Shape)
{
    auto shape = std::make_shared<TypedShape>();
    shape->signature = std::move(Shape);
    const QString key = Name.toUpper();
    checkTypedBinding(key, *shape);
    RegisterFunction(Name, std::move(Routine));
    FTypedShapes.insert(key, std::move(shape));
}

void TPSExec::RegisterTypedMethod(const QString& ClassName, const QString& MethodName, THostRoutine Method,
                                  pascal::binding::HostSignature Shape, bool Constructor)
{
    auto shape = std::make_shared<TypedShape>();
    shape->signature = std::move(Shape);
    shape->className = ClassName;
    shape->member = MethodName;
    shape->constructor = Constructor;
    const QString key = ClassName.toUpper() + QLatin1Char('.') + MethodName.toUpper();
    checkTypedBinding(key, *shape);
    RegisterMethod(ClassName, MethodName, std::move(Method));
    FTypedShapes.insert(key, std::move(shape));
}

void TPSExec::RegisterFunction(const QString& Name, THostRoutine Routine)
{
    FTypedShapes.remove(Name.toUpper());
    FFunctions.insert(Name.toUpper(), std::move(Routine));
    if (FInterp)
        FInterp->bindRoutines();
}

void TPSExec::RegisterLibraryFunction(const QString& Name)
{
    FLibraryBound.insert(Name.toUpper());
    if (FInterp)
        FInterp->bindRoutines();
}

void TPSExec::RegisterMethod(const QString& ClassName, const QString& MethodName, THostRoutine Method)
{
    FTypedShapes.remove(ClassName.toUpper() + QLatin1Char('.') + MethodName.toUpper());
    ++FBindingGeneration;
    FMethods.insert(ClassName.toUpper() + QLatin1Char('.') + MethodName.toUpper(), std::move(Method));
}

void TPSExec::RegisterProperty(const QString& ClassName, const QString& PropertyName, THostRoutine Read,
                               THostRoutine Write)
{
    ++FBindingGeneration;
    FProperties.insert(ClassName.toUpper() + QLatin1Char('.') + PropertyName.toUpper(),
                       {std::move(Read), std::move(Write)});
}

void TPSExec::LoadProgram(const pascal::Program* Program)
{
    if (FInterp && FInterp->running)
        throw EInvalidOperation(QStringLiteral("Script engine already running"));
    FInterp.reset();
    FProgram = Program;
    FLastError.clear();
    FLastErrorClass.clear();
    if (!Program)
        return;
    try {
        for (auto it = FTypedShapes.cbegin(); it != FTypedShapes.cend(); ++it)
            checkTypedBinding(it.key(), *it.value());
    } catch (...) {
        FProgram = nullptr;
        throw;
    }
    FInterp = std::make_unique<pascal::Interpreter>(this, Program);
}

bool TPSExec::Running() const
{
    return FInterp && FInterp->running > 0;
}

bool TPSExec::RunMain()
{
    FLastError.clear();
    FLastErrorClass.clear();
    if (!FInterp || !FProgram || !FProgram->main)
        return false;
    ++FInterp->running;
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{FInterp->running};
    try {
        FInterp->bindRoutines();
        FInterp->runMain();
        return true;
    } catch (const pascal::ScriptRaise& e) {
        FLastErrorClass = e.object->name();
        if (FLastErrorClass.compare(QLatin1String("EAbort"), Qt::CaseInsensitive) != 0)
            FLastError = QStringLiteral("%1 (%2:%3): %4").arg(FLastErrorClass).arg(e.pos.row).arg(e.pos.col).arg(e.object->message);
        return false;
    } catch (const std::bad_alloc&) {
        // outside every frame of the script (binding its routines): no statement to name
        FLastErrorClass = QStringLiteral("EOutOfMemory");
        FLastError = QStringLiteral("EOutOfMemory: Out of memory");
        return false;
    }
}

QVariant TPSExec::CallProc(const QString& Name, const QVariantList& Args)
{
    const pascal::Routine* r = FProgram ? FProgram->findScriptRoutine(Name) : nullptr;
    if (!r || !FInterp)
        throw EInvalidArgument(QStringLiteral("Unknown script routine '%1'").arg(Name));
    return FInterp->callFromHost(r, Args);
}

std::function<QVariant(const QVariantList&)> TPSExec::GetProcMethod(const QString& Name)
{
    const pascal::Routine* r = FProgram ? FProgram->findScriptRoutine(Name) : nullptr;
    if (!r || !FInterp)
        return {};
    std::weak_ptr<pascal::ExecState> instance = FInterp->alive;
    QPointer<TPSExec> self(this);
    return [self, instance, r](const QVariantList& args) -> QVariant {
        const auto alive = instance.lock();
        if (!self || !alive || !self->FInterp || self->FInterp->alive != alive)
            return {};
        return self->FInterp->callFromHost(r, args);
    };
}

namespace {

const pascal::Variable* globalNamed(const pascal::Program* p, const QString& name)
{
    return p ? p->findGlobal(name) : nullptr;
}

} // namespace

bool TPSExec::SetVarToInstance(const QString& VarName, QObject* Instance)
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp || v->type->kind != pascal::TypeKind::Class)
        return false;
    Value value;
    if (Instance) {
        auto obj = std::make_shared<pascal::ObjectBox>();
        obj->cls = v->type;
        obj->host = Instance;
        obj->hostOwned = true;
        value.p = std::move(obj);
    }
    FInterp->globals[size_t(v->slot)] = std::move(value);
    return true;
}

bool TPSExec::SetString(const QString& VarName, const QString& Value)
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp || !(pascal::isStringKind(v->type->kind) || v->type->kind == pascal::TypeKind::Variant))
        return false;
    pascal::Value value = pascal::Value::ofString(Value);
    if (v->type->kind == pascal::TypeKind::Variant)
        value.vt = pascal::kVarUString;
    FInterp->globals[size_t(v->slot)] = value;
    return true;
}

bool TPSExec::SetInt(const QString& VarName, qint32 Value)
{
    return SetInt64(VarName, Value);
}

bool TPSExec::SetInt64(const QString& VarName, qint64 Value)
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp)
        return false;
    const auto k = v->type->kind;
    if (pascal::isFloat(k))
        return SetExtended(VarName, static_cast<long double>(Value));
    if (!pascal::isOrdinal(k) && k != pascal::TypeKind::Variant)
        return false;
    pascal::Value value = pascal::Value::ofInt(Value);
    if (k == pascal::TypeKind::Variant)
        value.vt = pascal::kVarInt64;
    FInterp->globals[size_t(v->slot)] = value;
    return true;
}

bool TPSExec::SetExtended(const QString& VarName, long double Value)
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp || !pascal::isFloat(v->type->kind))
        return false;
    FInterp->globals[size_t(v->slot)] = pascal::Value::ofFloat(Value);
    return true;
}

QVariant TPSExec::GetVariable(const QString& VarName) const
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp)
        return {};
    try {
        const pascal::Value value = v->pointerBound ? FInterp->readPointer(v) : FInterp->globals[size_t(v->slot)];
        return FInterp->toQVariant(value, v->type);
    } catch (const pascal::ScriptRaise& e) {
        throw EPSScriptError(e.object->name(), e.object->message);
    }
}

TPSBaseType TPSExec::FindBaseType(int BaseTypeCode)
{
    switch (BaseTypeCode & ~0x80) {
    case btBoolean: return btBoolean;
    case btSmallInt: return btSmallInt;
    case btInteger: return btInteger;
    case btSingle: return btSingle;
    case btDouble: return btDouble;
    case btExtended: return btExtended;
    case btString: return btString;
    case btPointer: return btPointer;
    case btVariant: return btVariant;
    case btInt64: return btInt64;
    case btWideString: return btWideString;
    default: return btUnknown;
    }
}

bool TPSExec::bindPointer(const QString& VarName, const PointerBinding& Binding, TPSBaseType CppType, TPSBaseType Type)
{
    const pascal::Variable* v = globalNamed(FProgram, VarName);
    if (!v || !FInterp || !v->pointerBound)
        return false;
    // String and WideString are the same memory (QString)
    const bool textual = CppType == btString && (Type == btString || Type == btWideString);
    if (Type != btUnknown && Type != CppType && !textual)
        return false;
    pascal::TypeKind wanted = pascal::TypeKind::Error;
    switch (CppType) {
    case btBoolean: wanted = pascal::TypeKind::Boolean; break;
    case btSmallInt: wanted = pascal::TypeKind::SmallInt; break;
    case btInteger: wanted = pascal::TypeKind::Integer; break;
    case btSingle: wanted = pascal::TypeKind::Single; break;
    case btDouble: wanted = pascal::TypeKind::Double; break;
    case btExtended: wanted = pascal::TypeKind::Extended; break;
    case btString: wanted = pascal::TypeKind::String; break;
    case btVariant: wanted = pascal::TypeKind::Variant; break;
    case btInt64: wanted = pascal::TypeKind::Int64; break;
    default: return false;
    }
    if (v->type->kind != wanted)
        return false;
    FInterp->pointers[size_t(v->slot)] = Binding;
    return true;
}

#define QO_PS_POINTER_SETTER(CppType, Member, Code)                                                     \
    bool TPSExec::SetPointerToData(const QString& VarName, CppType& Data, TPSBaseType Type)             \
    {                                                                                                   \
        PointerBinding b;                                                                               \
        b.Member = &Data;                                                                               \
        return bindPointer(VarName, b, Code, Type);                                                     \
    }

QO_PS_POINTER_SETTER(qint16, i16, btSmallInt)
QO_PS_POINTER_SETTER(int, i32, btInteger)
QO_PS_POINTER_SETTER(qint64, i64, btInt64)
QO_PS_POINTER_SETTER(float, f32, btSingle)
QO_PS_POINTER_SETTER(double, f64, btDouble)
QO_PS_POINTER_SETTER(long double, f80, btExtended)
QO_PS_POINTER_SETTER(bool, b, btBoolean)
QO_PS_POINTER_SETTER(QString, s, btString)
QO_PS_POINTER_SETTER(QVariant, v, btVariant)
#undef QO_PS_POINTER_SETTER
