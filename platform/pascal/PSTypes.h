#pragma once
// The script dialect's types and constant values, as the compiler builds them and the interpreter reads them.
//
// Contract for readers of a compiled program (the interpreter, the host's declaration walk):
// - Every Type is owned by the pascal::Program it belongs to and lives as long as that program; pointers to it
//   stay valid and never change after the compile ended. Nothing here is shared between two compiles.
// - Aliases ("type TFoo = Integer") are not types of their own: the name leads to the same Type object.
//   Only TDateTime, TDate and TTime (Double), WideString (String) and named subranges are separate Type
//   objects; they behave exactly like the kind they carry.
// - Kinds that carry the same run-time value are one kind: Integer and LongInt, Cardinal and LongWord, Int64
//   and LargeInt, Double and Real, String, UnicodeString and WideString, Char and WideChar.
// - Ordinal values (Boolean, the chars, enumerations, the integer kinds) are held as qint64; Boolean is 0 or 1;
//   an enumeration value is its position (from 0); a char is its code (UTF-16 unit for Char, Windows-1254 byte
//   for AnsiChar).

#include <QString>
#include <QStringList>
#include <bitset>
#include <memory>
#include <vector>

namespace pascal {

enum class TypeKind : quint8 {
    // ordinals
    Boolean,
    Char,     // one UTF-16 unit
    AnsiChar, // one Windows-1254 byte
    Enum,     // an enumeration "(a, b, c)" or a subrange of one
    Byte,
    ShortInt,
    SmallInt,
    Word,
    Integer,  // 32-bit signed
    Cardinal, // 32-bit unsigned
    Int64,
    // floats
    Single,
    Double,   // also TDateTime, TDate, TTime (isDateTime)
    Extended, // 80-bit long double
    Currency, // 64-bit integer scaled by 10000
    // strings
    String,     // UTF-16 (QString)
    AnsiString, // Windows-1254 text
    // others
    Variant,
    Pointer, // an opaque value: compared with nil and passed on, nothing else
    Nil,     // the type of the constant nil
    Set,
    Record,
    StaticArray,
    DynArray,
    OpenArray,    // parameters only: "array of T"
    ArrayOfConst, // parameters only: "array of const" (each element a Variant-like value with its own kind)
    Class,
    Procedural, // "procedure(...)", "function(...): T", with "of object" a method type
    Void,       // the type of a call of a procedure: no value
    Error       // the type of an expression that already failed its check; fits everywhere, reports nothing
};

struct Type;
struct Signature;
struct ClassInfo;

// One field of a record type.
struct RecordField {
    QString name;
    const Type* type = nullptr;
};

// A type. Which members are meaningful depends on kind (each says for which kinds it is set).
struct Type {
    TypeKind kind = TypeKind::Error;
    // The declared name ("Integer", "TColor"); empty for a type written in place ("array of Integer").
    QString name;

    // Ordinals: the smallest and largest value. For a subrange (and an enumeration's subrange) these are the
    // subrange's bounds and host is the type it narrows.
    qint64 low = 0;
    qint64 high = 0;
    const Type* host = nullptr;
    // Enum: the names of the values of the enumeration (from ordinal 0); a subrange of an enumeration finds
    // them through host.
    QStringList enumNames;

    // Set: the element type (an ordinal type whose values lie within 0..255).
    // StaticArray, DynArray, OpenArray: the element type.
    const Type* element = nullptr;
    // StaticArray: the index type (an ordinal type); low and high are the bounds of the index.
    const Type* index = nullptr;

    // Record: the fields in declaration order.
    std::vector<RecordField> fields;

    // Class: the class's members and parent (owned by the program).
    ClassInfo* classInfo = nullptr;

    // Procedural: the signature (owned by the program) and whether it is a method type ("of object").
    const Signature* signature = nullptr;
    bool ofObject = false;

    // Double: TDateTime, TDate or TTime (a Variant made from it has the date kind).
    bool isDateTime = false;

    // The type as a script would write it: the name, else a description ("array of Integer").
    QString displayName() const;
    // The type with subranges resolved to their host (an enumeration's subrange gives the enumeration).
    const Type* base() const;
    int fieldIndex(const QString& fieldName) const; // -1 when the record has no such field
};

// Kind groups.
inline bool isOrdinal(TypeKind k)
{
    return k <= TypeKind::Int64;
}
// Byte .. Int64
inline bool isInteger(TypeKind k)
{
    return k >= TypeKind::Byte && k <= TypeKind::Int64;
}
// Single, Double, Extended (Currency is not: see isNumeric)
inline bool isFloat(TypeKind k)
{
    return k == TypeKind::Single || k == TypeKind::Double || k == TypeKind::Extended;
}
// integers, floats and Currency
inline bool isNumeric(TypeKind k)
{
    return isInteger(k) || isFloat(k) || k == TypeKind::Currency;
}
inline bool isStringKind(TypeKind k)
{
    return k == TypeKind::String || k == TypeKind::AnsiString;
}
inline bool isCharKind(TypeKind k)
{
    return k == TypeKind::Char || k == TypeKind::AnsiChar;
}
// The value range of an integer kind (Byte: 0..255 and so on).
qint64 integerKindLow(TypeKind k);
qint64 integerKindHigh(TypeKind k);
// The name of a basic kind ("Integer", "String"); empty for structured kinds.
QString kindName(TypeKind k);

// A compile-time value: the value of a constant, a case label, a default parameter, a folded expression.
struct ConstValue {
    enum class Kind : quint8 {
        None,
        Int,       // every ordinal (see the file comment)
        Float,     // Single, Double, Extended, Currency (the unscaled value)
        String,    // String and AnsiString (held as UTF-16 text)
        Set,       // bit i = the element of ordinal i
        Nil,       // nil
        Aggregate  // a typed constant of a record or static array type: items in field or index order
    };
    Kind kind = Kind::None;
    qint64 i = 0;
    long double f = 0;
    QString s;
    std::bitset<256> set;
    std::vector<ConstValue> items;

    static ConstValue ofInt(qint64 v);
    static ConstValue ofFloat(long double v);
    static ConstValue ofString(const QString& v);
    static ConstValue ofSet(const std::bitset<256>& v);
    static ConstValue nil();
    bool operator==(const ConstValue& other) const;
};

} // namespace pascal
