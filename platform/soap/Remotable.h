#pragma once
// The remotable classes: TRemotable (the base of every message, document and schema type of a service unit),
// TSOAPHeader, the fault base ERemotableException, and the dynamic array types with reference semantics.
// Objects are plain C++ (not QObject); a holder owns the objects its properties and object arrays hold and
// frees them in its destructor (soap::destroyOwned); a setter never frees the object it replaces.

#include "Exceptions.h"
#include "SoapTypeInfo.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

namespace soap {
class ElementReader;
class ElementWriter;
}

enum TSerializationOption { xoHolderClass, xoAttributeOnLastMember, xoInlineArrays, xoLiteralParam };
// A set of TSerializationOption (bit n for member n).
class TSerializationOptions {
public:
    TSerializationOptions() = default;
    TSerializationOptions(std::initializer_list<TSerializationOption> options)
    {
        for (auto o : options)
            FBits |= 1u << o;
    }
    bool contains(TSerializationOption o) const { return FBits & (1u << o); }
    bool operator==(const TSerializationOptions&) const = default;

private:
    unsigned FBits = 0;
};

// Declares a generated class's descriptor: static StaticInfo() (defined by the class's unit) and its dynamic
// counterpart SoapType().
#define QO_REMOTABLE_CLASS(Name)                                                                      \
public:                                                                                               \
    static const soap::TypeInfo& StaticInfo();                                                        \
    const soap::TypeInfo& SoapType() const override { return StaticInfo(); }

class TRemotable {
public:
    TRemotable();
    virtual ~TRemotable();
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    static const soap::TypeInfo& StaticInfo();
    virtual const soap::TypeInfo& SoapType() const { return StaticInfo(); }

    // Writes the object's properties (attributes, then child elements or text) into the element the writer
    // has just started. Throws ESoapMessageError for a value that cannot be written.
    virtual void ObjectToSOAP(soap::ElementWriter& writer) const;
    // Reads the element the reader is at into the object. The default binds it by the class's descriptors
    // (reader.readProperties(*this)): its attributes at once, its child elements and text as they arrive. An
    // override may read more of the element first; one that throws ESoapMessageError fails the element (the
    // reply is refused with its place).
    virtual void SOAPToObject(soap::ElementReader& reader);

    void* FDataContext = nullptr;
    TSerializationOptions FSerializationOptions;

    // The number of TRemotable objects alive in the process (any thread).
    static qint64 LiveCount();

private:
    static std::atomic<qint64> FLiveCount;
};

// A SOAP header: a remotable class that also carries mustUnderstand and actor.
class TSOAPHeader : public TRemotable {
    QO_REMOTABLE_CLASS(TSOAPHeader)
    void ObjectToSOAP(soap::ElementWriter& writer) const override;
    // Also reads mustUnderstand and actor (role in SOAP 1.2) from the element's envelope attributes.
    void SOAPToObject(soap::ElementReader& reader) override;

    bool FMustUnderstand = false;
    QString FActor;
};

// A service fault. Fault classes of a unit derive from it and add their detail fields as properties; such a
// class holds simple properties only (it is thrown by value).
class ERemotableException : public Exception, public TRemotable {
public:
    explicit ERemotableException(QString message = {}) : Exception(std::move(message)) {}
    ERemotableException(const ERemotableException& other);
    const char* ClassName() const noexcept override { return "ERemotableException"; }
    static const soap::TypeInfo& StaticInfo();
    const soap::TypeInfo& SoapType() const override { return StaticInfo(); }

    QString FFaultActor;
    QString FFaultCode;
    QString FFaultDetail;
    QString FFaultReasonLang;
    QString FFaultNode;
    QString FFaultRole;
};

namespace soap {

// A dynamic array, seen by the layer without its item type.
class ArrayBase {
public:
    virtual ~ArrayBase() = default;
    virtual int Length() const = 0;
    virtual void SetLength(int n) = 0;
    // Simple items: the slot of item i (QString*, qint32*, qint64*, qint16*, bool*, double*, QByteArray*);
    // null for object and enumeration items.
    virtual void* slot(int i) = 0;
    // Object items (null for other kinds); setObjectAt never frees the object it replaces and is false when
    // the object is not of the item class.
    virtual TRemotable* objectAt(int i) const = 0;
    virtual bool setObjectAt(int i, TRemotable* object) = 0;
    // Enumeration items, by ordinal.
    virtual qint32 enumAt(int i) const = 0;
    virtual void setEnumAt(int i, qint32 value) = 0;
    virtual const TypeInfo& arrayType() const = 0;
    // Object arrays: frees every element (clearing its slot first) and empties the array.
    virtual void freeObjects() = 0;
    // Makes this array share other's block (other is of the same array type).
    virtual void shareFrom(const ArrayBase& other) = 0;
};

} // namespace soap

// A dynamic array of T with reference semantics: copies share one block, so a change through one holder
// (an element freed and its slot cleared, a new length) is seen by every other. Object items are raw pointers
// owned by the array's holder. Each array type of a unit is a distinct class derived from it.
template <class T>
class TSoapArray : public soap::ArrayBase {
    // Booleans are kept in a deque: std::vector<bool> has no addressable items for slot().
    using Storage = std::conditional_t<std::is_same_v<T, bool>, std::deque<bool>, std::vector<T>>;

public:
    TSoapArray() : FData(std::make_shared<Storage>()) {}
    TSoapArray(std::initializer_list<T> items) : FData(std::make_shared<Storage>(items)) {}
    TSoapArray(const TSoapArray&) = default;
    TSoapArray& operator=(const TSoapArray&) = default;

    int Length() const override { return int(FData->size()); }
    void SetLength(int n) override { FData->resize(std::size_t(std::max(n, 0))); }
    T& operator[](int i) { return FData->at(std::size_t(i)); }
    const T& operator[](int i) const { return FData->at(std::size_t(i)); }
    bool sharesWith(const TSoapArray& other) const { return FData == other.FData; }
    void* slot(int i) override
    {
        if constexpr (std::is_pointer_v<T> || std::is_enum_v<T>)
            return nullptr;
        else
            return &FData->at(std::size_t(i));
    }
    TRemotable* objectAt(int i) const override
    {
        if constexpr (std::is_pointer_v<T>)
            return FData->at(std::size_t(i));
        else
            return nullptr;
    }
    bool setObjectAt(int i, TRemotable* object) override
    {
        if constexpr (std::is_pointer_v<T>) {
            using Obj = std::remove_pointer_t<T>;
            if (object && !Obj::StaticInfo().isInstance(object))
                return false;
            FData->at(std::size_t(i)) = static_cast<T>(object);
            return true;
        } else {
            return false;
        }
    }
    qint32 enumAt(int i) const override
    {
        if constexpr (std::is_enum_v<T>)
            return qint32(FData->at(std::size_t(i)));
        else
            return 0;
    }
    void setEnumAt(int i, qint32 value) override
    {
        if constexpr (std::is_enum_v<T>)
            FData->at(std::size_t(i)) = T(value);
    }
    void shareFrom(const soap::ArrayBase& other) override
    {
        FData = static_cast<const TSoapArray&>(other).FData;
    }
    void freeObjects() override
    {
        if constexpr (std::is_pointer_v<T>) {
            for (auto& item : *FData) {
                T object = item;
                item = nullptr;
                delete object;
            }
            FData->clear();
        }
    }

private:
    std::shared_ptr<Storage> FData;
};

// Declares an array type of a unit: class Name : TSoapArray<Item> with its descriptor.
#define QO_SOAP_ARRAY(Name, Item)                                                                      \
    class Name : public TSoapArray<Item> {                                                             \
    public:                                                                                            \
        using TSoapArray<Item>::TSoapArray;                                                            \
        static const soap::TypeInfo& StaticInfo();                                                     \
        const soap::TypeInfo& arrayType() const override { return StaticInfo(); }                      \
    };

namespace soap {

// An array type's descriptor, with the item type.
template <class A>
TypeInfo arrayType(const char* name, const TypeInfo& item)
{
    TypeInfo t;
    t.kind = TypeKind::Array;
    t.name = name;
    t.item = &item;
    t.createArray = []() -> ArrayBase* { return new A; };
    return t;
}

// What a holder's destructor runs for the properties its own class declares (not its bases'): each array of
// objects (elements freed, slots cleared, array emptied), then each object property (field cleared, object
// freed), in declaration order.
void destroyOwned(TRemotable* self, const TypeInfo& own);

} // namespace soap
