#pragma once
// Static type descriptors of the SOAP layer, in place of run-time type information: what a generated unit
// declares about its classes (name, base, factory, properties in declaration order), arrays (item type),
// enumerations (members with their wire values), named simple types and ports (operations in slot order).
// Descriptors are built once (function-local statics of the generated code) and never change; they are safe
// to read from any thread.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

class TRemotable;

namespace soap {

class ArrayBase;

enum class TypeKind {
    String, Integer, Int64, Smallint, Boolean, Double, Bytes, // simple types
    Class,       // a TRemotable descendant (the schema classes TXSDateTime... included)
    Array,       // a dynamic array type of the unit
    Enumeration, // members stored as qint32 ordinals
    Named        // a named simple type: base is the string or integer type it renames
};

// Property flags (combinable).
enum PropFlag : int {
    pfOptional = 1, pfList = 2, pfNillable = 4, pfUnqualified = 8, pfAttribute = 16, pfText = 32
};

struct TypeInfo;

// One published property. Exactly the accessors of its kind are set; specified is null for a required one.
struct PropInfo {
    const char* name = ""; // UTF-8: the service's own name (it may hold Turkish letters)
    const TypeInfo* type = nullptr;
    int flags = 0;
    bool (*specified)(const TRemotable*) = nullptr; // the stored test of an optional property
    void (*markSpecified)(TRemotable*) = nullptr;   // what the setter does besides storing
    void* (*field)(TRemotable*) = nullptr;           // simple kinds: QString*, qint32*, qint64*, qint16*, bool*,
                                                      // double*, QByteArray*
    qint32 (*getEnum)(const TRemotable*) = nullptr;
    void (*setEnum)(TRemotable*, qint32) = nullptr;
    TRemotable* (*getObject)(const TRemotable*) = nullptr;
    // Stores the object (never frees the one it replaces); false when it is not of the property's class.
    bool (*setObject)(TRemotable*, TRemotable*) = nullptr;
    ArrayBase* (*array)(TRemotable*) = nullptr;

    bool isOptional() const { return flags & pfOptional; }
    bool isStored(const TRemotable* o) const { return !specified || specified(o); }
};

struct EnumMember {
    const char* name; // the member's name (TRY_; UTF-8, the service's own letters)
    const char* value; // its value on the wire (TRY; UTF-8)
};

// The descriptor of a type. Two descriptors are the same type only when they are the same object.
struct TypeInfo {
    TypeKind kind = TypeKind::String;
    const char* name = "";
    const TypeInfo* base = nullptr;           // Class: base class (null for TRemotable); Named: the simple type
    TRemotable* (*create)() = nullptr;        // Class: a new object (null for abstract bases)
    bool (*isInstance)(const TRemotable*) = nullptr; // Class: the object is of this class or a descendant
    std::vector<PropInfo> props;              // Class: its own properties, in declaration order
    const TypeInfo* item = nullptr;           // Array: the item type
    ArrayBase* (*createArray)() = nullptr;    // Array: a new empty array of this type
    std::vector<EnumMember> members;          // Enumeration: in declaration order
    bool xsScalar = false;                    // Class: a schema class written as text (TXSDateTime ...)
    void (*raise)(const TRemotable*) = nullptr; // Class: throws a copy (exception classes only)

    bool isClass() const { return kind == TypeKind::Class; }
    // The class and its bases, this one included.
    bool inheritsFrom(const TypeInfo& other) const;
    // The simple kind under a named type (the kind itself for others).
    TypeKind simpleKind() const { return kind == TypeKind::Named && base ? base->simpleKind() : kind; }
    // All properties with the class that declares each, base classes' first.
    std::vector<std::pair<const TypeInfo*, const PropInfo*>> allProps() const;
};

// The descriptors of the simple types.
const TypeInfo& stringType();
const TypeInfo& integerType();
const TypeInfo& int64Type();
const TypeInfo& smallintType();
const TypeInfo& booleanType();
const TypeInfo& doubleType();
const TypeInfo& bytesType();

// A named simple type (string or integer renamed), as generated code declares it.
TypeInfo namedType(const char* name, const TypeInfo& simple);
// An enumeration's descriptor.
TypeInfo enumType(const char* name, std::initializer_list<EnumMember> members);

// One parameter of an operation.
struct ParamInfo {
    const char* name;
    const TypeInfo* type;
    bool isVar = false; // passed by reference (sent like a constant, updated from the reply)
};

struct OperationInfo {
    const char* name;
    std::vector<ParamInfo> params;
    const TypeInfo* result = nullptr; // null: no result
};

// A port (an invokable interface): its name, GUID ("{...}") and operations in slot order.
struct PortInfo {
    const char* name;
    const char* guid;
    std::vector<OperationInfo> operations;
    int operationIndex(const QString& name) const; // -1 when absent
};

namespace detail {
template <class T> struct MemberOf;
template <class C, class F> struct MemberOf<F C::*> { using Class = C; using Field = F; };
} // namespace detail

// A property descriptor for the field Member (and the presence flag Specified of an optional property), as a
// generated class's StaticInfo() writes it. type names the property's type: the simple types may omit it.
template <auto Member, auto Specified = nullptr>
PropInfo prop(const char* name, int flags = 0, const TypeInfo* type = nullptr)
{
    using C = typename detail::MemberOf<decltype(Member)>::Class;
    using F = typename detail::MemberOf<decltype(Member)>::Field;
    PropInfo p;
    p.name = name;
    p.flags = flags;
    if constexpr (!std::is_same_v<decltype(Specified), std::nullptr_t>) {
        p.specified = [](const TRemotable* o) { return static_cast<const C*>(o)->*Specified; };
        p.markSpecified = [](TRemotable* o) { static_cast<C*>(o)->*Specified = true; };
        p.flags |= pfOptional;
    }
    if constexpr (std::is_pointer_v<F>) {
        using Obj = std::remove_pointer_t<F>;
        static_assert(std::is_base_of_v<TRemotable, Obj>, "an object property holds a TRemotable");
        p.type = type ? type : &Obj::StaticInfo();
        p.getObject = [](const TRemotable* o) -> TRemotable* { return static_cast<const C*>(o)->*Member; };
        p.setObject = [](TRemotable* o, TRemotable* v) {
            if (v && !Obj::StaticInfo().isInstance(v))
                return false;
            static_cast<C*>(o)->*Member = static_cast<Obj*>(v);
            return true;
        };
    } else if constexpr (std::is_base_of_v<ArrayBase, F>) {
        p.type = type ? type : &F::StaticInfo();
        p.array = [](TRemotable* o) -> ArrayBase* { return &(static_cast<C*>(o)->*Member); };
    } else if constexpr (std::is_enum_v<F>) {
        static_assert(sizeof(F) <= sizeof(qint32));
        p.type = type;
        p.getEnum = [](const TRemotable* o) { return qint32(static_cast<const C*>(o)->*Member); };
        p.setEnum = [](TRemotable* o, qint32 v) { static_cast<C*>(o)->*Member = F(v); };
    } else {
        p.field = [](TRemotable* o) -> void* { return &(static_cast<C*>(o)->*Member); };
        if constexpr (std::is_same_v<F, QString>)
            p.type = type ? type : &stringType();
        else if constexpr (std::is_same_v<F, qint32>)
            p.type = type ? type : &integerType();
        else if constexpr (std::is_same_v<F, qint64>)
            p.type = type ? type : &int64Type();
        else if constexpr (std::is_same_v<F, qint16>)
            p.type = type ? type : &smallintType();
        else if constexpr (std::is_same_v<F, bool>)
            p.type = type ? type : &booleanType();
        else if constexpr (std::is_same_v<F, double>)
            p.type = type ? type : &doubleType();
        else if constexpr (std::is_same_v<F, QByteArray>)
            p.type = type ? type : &bytesType();
        else
            static_assert(sizeof(F) == 0, "no SOAP kind for this field type");
    }
    return p;
}

// The lock under which descriptors held in a TypeSlot are first built (recursive: building one builds others).
std::recursive_mutex& descriptorLock();

// A descriptor built once, on first use, for types that may refer to each other in a cycle (a line holding its
// sub-lines, a party its agent party): asked for again while it is being built, on the building thread, it
// hands out its address, and it is complete when the outermost build returns. Other threads wait for a build
// under way. A generated unit's StaticInfo() keeps its descriptor in a function-local TypeSlot.
class TypeSlot {
public:
    // build makes the descriptor (a lambda without captures converts). Not a template: the thousands of
    // generated descriptors share one compiled copy of the locking.
    const TypeInfo& get(TypeInfo (*build)())
    {
        if (FReady.load(std::memory_order_acquire))
            return FInfo;
        return getSlow(build);
    }

private:
    const TypeInfo& getSlow(TypeInfo (*build)());

    TypeInfo FInfo;
    std::atomic<bool> FReady{false};
    bool FBuilding = false;
};

// The non-template part of classType: the descriptor from its functions (create and raise may be null).
TypeInfo classInfo(const char* name, const TypeInfo* base, TRemotable* (*create)(),
                   bool (*isInstance)(const TRemotable*), void (*raise)(const TRemotable*),
                   std::initializer_list<PropInfo> props);

// A class's descriptor: C's name, its base's descriptor (null for TRemotable itself) and its own properties.
template <class C>
TypeInfo classType(const char* name, const TypeInfo* base, std::initializer_list<PropInfo> props)
{
    TRemotable* (*create)() = nullptr;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        create = []() -> TRemotable* { return new C; };
    void (*raise)(const TRemotable*) = nullptr;
    if constexpr (std::is_base_of_v<std::exception, C> && std::is_copy_constructible_v<C>)
        raise = [](const TRemotable* o) { throw C(*dynamic_cast<const C*>(o)); };
    return classInfo(name, base, create, [](const TRemotable* o) { return dynamic_cast<const C*>(o) != nullptr; },
                     raise, props);
}

} // namespace soap
