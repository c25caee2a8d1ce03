#pragma once
// Run-time values of the script engine.
//
// A Value carries no type tag of its own: the compiled program's static types say how to read it. Ordinals
// (Boolean, chars, enumerations, the integer kinds) and Currency (scaled by 10000) use i, floats use f,
// strings s; records, arrays, sets, objects and method values live in boxes behind p. Only a Variant says what
// it holds, by its type code vt (the dialect's varXxx codes).
//
// Value semantics: strings are QString (implicitly shared); records and static arrays are copied by
// copyValue() where the dialect copies (assignment, value parameters); dynamic arrays, objects and method
// values are shared references; sets are never changed in place (a change makes a new box); a Variant array is
// a value whose box its copies share until one of them changes an item (the write copies the box first when
// another value holds it too). A var or out argument that stands for an item of a Variant array holds the
// arrays on the way to it for the call without sharing them: writes through it and to the array's other items
// land in the one array, and a value copied from a held array gets a box of its own at once.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QObject;

namespace pascal {

struct Type;
struct Routine;

struct Value;

struct Box {
    virtual ~Box() = default;
    // The values a record or array box holds; null for the other boxes.
    virtual std::vector<Value>* values() { return nullptr; }
};

// Lets go of the record and array boxes these values hold without recursion: a box they alone hold is freed
// after the boxes inside it were let go of the same way, and a box held elsewhere too just loses this holder, so
// that whichever holder comes last frees it in a loop of this kind. A chain of arrays as deep as memory holds (a
// Variant array in a Variant array, a hundred thousand times, each level held twice or shared with other
// values) does not take the stack with it. The values stay, their boxes of that kind gone. Values are used by
// one thread at a time.
void releaseWithoutRecursion(std::vector<Value>& values);

// Variant type codes.
enum VarTypeCode : quint16 {
    kVarEmpty = 0,
    kVarNull = 1,
    kVarSmallint = 2,
    kVarInteger = 3,
    kVarSingle = 4,
    kVarDouble = 5,
    kVarCurrency = 6, // the amount in i, in ten-thousandths as a Currency variable holds it
    kVarDate = 7,
    kVarOleStr = 8,
    kVarBoolean = 11,
    kVarVariant = 12,
    kVarUnknown = 13,
    kVarShortInt = 16,
    kVarByte = 17,
    kVarWord = 18,
    kVarLongWord = 19,
    kVarInt64 = 20,
    kVarString = 256,
    kVarUString = 258,
    kVarArray = 0x2000
};

struct Value {
    qint64 i = 0;
    long double f = 0;
    QString s;
    std::shared_ptr<Box> p;
    // A var or out parameter, or a with-statement temporary held by reference: the variable it stands for
    // (p then keeps that variable's box alive).
    Value* ref = nullptr;
    quint16 vt = kVarEmpty; // Variants only

    static Value ofInt(qint64 v)
    {
        Value r;
        r.i = v;
        return r;
    }
    static Value ofFloat(long double v)
    {
        Value r;
        r.f = v;
        return r;
    }
    static Value ofString(QString v)
    {
        Value r;
        r.s = std::move(v);
        return r;
    }
};

struct RecordBox : Box {
    std::vector<Value> fields;
    ~RecordBox() override { releaseWithoutRecursion(fields); }
    std::vector<Value>* values() override { return &fields; }
};

// Static arrays (low = the index type's first value), dynamic arrays and Variant arrays (low = 0 or the
// declared low bound); items from 0.
struct ArrayBox : Box {
    std::vector<Value> items;
    qint64 low = 0;
    bool byValue = false; // a static array: copied on assignment
    // A Variant array's: how many var or out arguments of the calls under way hold it (they stand for an item
    // of it or of an array inside it). They keep the box alive but are no values sharing it.
    int argumentHolds = 0;
    ~ArrayBox() override { releaseWithoutRecursion(items); }
    std::vector<Value>* values() override { return &items; }
};

// A box of its own with the items (their arrays still shared) and the low bound of a Variant array.
inline std::shared_ptr<ArrayBox> copyOfVariantArray(const Box* box)
{
    const auto* from = static_cast<const ArrayBox*>(box);
    auto own = std::make_shared<ArrayBox>();
    own->items = from->items;
    own->low = from->low;
    return own;
}

// Whether a value besides its owner shares a Variant array's box (the holds of var and out arguments not
// counted): a write to an item then copies the box first.
inline bool sharedVariantArray(const std::shared_ptr<Box>& owner)
{
    return owner && owner.use_count() - static_cast<const ArrayBox*>(owner.get())->argumentHolds > 1;
}

// Whether v is a Variant array that a var or out argument holds.
inline bool argumentHeldArray(const Value& v)
{
    return (v.vt & kVarArray) && v.p && static_cast<const ArrayBox*>(v.p.get())->argumentHolds > 0;
}

struct SetBox : Box {
    std::bitset<256> bits;
};

// An object a script holds: an exception (class of the engine's library) or a host object.
struct ObjectBox : Box {
    const Type* cls = nullptr;
    // The class name when the class is not one the script knows (a C++ exception of a higher library).
    QString className;
    QString message; // exceptions
    QPointer<QObject> host;
    bool hostOwned = false; // a host object the script did not create
    bool freed = false;
    QString name() const;
};

struct ExecState;

// A procedural value: a script routine bound to its script instance, or a host callable.
struct MethodBox : Box {
    const Routine* routine = nullptr;
    std::weak_ptr<ExecState> instance;
    std::function<QVariant(const QVariantList&)> host;
};

// How deep a Variant array may nest to cross to or from the host as lists in lists: far beyond what scripts
// build, and within what host code that walks or frees such a list by recursion may take.
constexpr int kMaxHostVariantNesting = 1000;

// The dialect's Variant conversions to and from the host: a Variant array is a QVariantList of its items and
// back. Neither recurses, and an array that several values share is converted once (its list shared in turn),
// so a chain of arrays each held twice converts in time linear in its length. An array nested deeper than
// kMaxHostVariantNesting raises EVariantError, the levels of an array met again counted each time.
//
// A Currency amount reaches the host as the double nearest to it, the number host code reads. The doubles one host
// call was given are noted (HostAmounts), and a double the call gives back that it was given as one amount only,
// never as a float, is that amount again, a Currency: a routine that hands one of its Variants back keeps the
// amount exact.
class HostAmounts {
public:
    void noteAmount(qint64 amount, double seen);
    void noteFloat(double seen);
    // The amount behind a double the host gives back; none when no amount gave it, or something else did too.
    std::optional<qint64> amountOf(double seen) const;

private:
    struct Seen {
        qint64 amount = 0;
        bool ambiguous = false;
    };
    std::unordered_map<double, Seen> FSeen;
};
// A Currency amount for the host, noted in amounts when given.
QVariant amountToQVariant(qint64 amount, HostAmounts* amounts);
QVariant variantToQVariant(const Value& v, HostAmounts* amounts = nullptr);
Value variantFromQVariant(const QVariant& v, const HostAmounts* amounts = nullptr);

} // namespace pascal
