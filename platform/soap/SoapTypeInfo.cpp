#include "SoapTypeInfo.h"

namespace soap {

std::recursive_mutex& descriptorLock()
{
    static std::recursive_mutex lock;
    return lock;
}

const TypeInfo& TypeSlot::getSlow(TypeInfo (*build)())
{
    std::lock_guard guard(descriptorLock());
    if (!FReady.load(std::memory_order_relaxed) && !FBuilding) {
        FBuilding = true;
        try {
            FInfo = build();
        } catch (...) {
            FBuilding = false;
            throw;
        }
        FReady.store(true, std::memory_order_release);
    }
    return FInfo;
}

TypeInfo classInfo(const char* name, const TypeInfo* base, TRemotable* (*create)(),
                   bool (*isInstance)(const TRemotable*), void (*raise)(const TRemotable*),
                   std::initializer_list<PropInfo> props)
{
    TypeInfo t;
    t.kind = TypeKind::Class;
    t.name = name;
    t.base = base;
    t.create = create;
    t.isInstance = isInstance;
    t.props = props;
    t.raise = raise;
    return t;
}

bool TypeInfo::inheritsFrom(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

std::vector<std::pair<const TypeInfo*, const PropInfo*>> TypeInfo::allProps() const
{
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t && t->isClass(); t = t->base)
        chain.push_back(t);
    std::vector<std::pair<const TypeInfo*, const PropInfo*>> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const PropInfo& p : (*it)->props)
            result.emplace_back(*it, &p);
    return result;
}

namespace {
const TypeInfo& simpleTypeOf(TypeKind kind, const char* name)
{
    // One static per kind: the switch keeps each descriptor's address unique.
    auto make = [](TypeKind k, const char* n) {
        TypeInfo t;
        t.kind = k;
        t.name = n;
        return t;
    };
    switch (kind) {
    case TypeKind::String: { static const TypeInfo t = make(kind, name); return t; }
    case TypeKind::Integer: { static const TypeInfo t = make(kind, name); return t; }
    case TypeKind::Int64: { static const TypeInfo t = make(kind, name); return t; }
    case TypeKind::Smallint: { static const TypeInfo t = make(kind, name); return t; }
    case TypeKind::Boolean: { static const TypeInfo t = make(kind, name); return t; }
    case TypeKind::Double: { static const TypeInfo t = make(kind, name); return t; }
    default: { static const TypeInfo t = make(TypeKind::Bytes, "TByteDynArray"); return t; }
    }
}
} // namespace

const TypeInfo& stringType() { return simpleTypeOf(TypeKind::String, "string"); }
const TypeInfo& integerType() { return simpleTypeOf(TypeKind::Integer, "Integer"); }
const TypeInfo& int64Type() { return simpleTypeOf(TypeKind::Int64, "Int64"); }
const TypeInfo& smallintType() { return simpleTypeOf(TypeKind::Smallint, "SmallInt"); }
const TypeInfo& booleanType() { return simpleTypeOf(TypeKind::Boolean, "Boolean"); }
const TypeInfo& doubleType() { return simpleTypeOf(TypeKind::Double, "Double"); }
const TypeInfo& bytesType() { return simpleTypeOf(TypeKind::Bytes, "TByteDynArray"); }

TypeInfo namedType(const char* name, const TypeInfo& simple)
{
    TypeInfo t;
    t.kind = TypeKind::Named;
    t.name = name;
    t.base = &simple;
    return t;
}

TypeInfo enumType(const char* name, std::initializer_list<EnumMember> members)
{
    TypeInfo t;
    t.kind = TypeKind::Enumeration;
    t.name = name;
    t.members = members;
    return t;
}

int PortInfo::operationIndex(const QString& opName) const
{
    for (std::size_t i = 0; i < operations.size(); ++i)
        if (opName == QLatin1String(operations[i].name))
            return int(i);
    return -1;
}

} // namespace soap
