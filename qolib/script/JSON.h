#pragma once
// TJSON: a small mutable tree of JSON nodes with its own lenient parser and writer, which scripts build and
// read node by node. A node is a value (text, number, Boolean, null), an object (children with keys) or an
// array (children by position); it owns its children. Keys are kept in lower case and matched without
// regard to case. Reading Item, Value and Key may add nodes.
//
// A text value keeps its JSON form (escapes as written): setStr escapes what it is given, getStr decodes, and
// a parsed string is written back exactly as it was read. Parse errors raise Exception "JSON parsing error
// \"%s\" is a bullshit" with the rest of the text; the nodes parsed so far stay. Getters never raise.
// Not safe for use from two threads at once.

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QObject;

enum JDType { dtValue, dtObject, dtArray, dtUnset };
enum JVType { vtText, vtNumber, vtBoolean, vtNull };

class TJSON {
public:
    TJSON();
    ~TJSON();
    TJSON(const TJSON&) = delete;
    TJSON& operator=(const TJSON&) = delete;

    // The node's key in its parent object (lower case); empty for the root and array elements.
    QString Name() const { return fKey; }
    // The child of that key (case ignored); makes the node an object and appends the child when missing.
    TJSON* Item(const QString& AName);
    // The child at that position: nullptr past the end of an object, for a value node or a negative index;
    // an array first grows to Index + 1 elements and fills its empty slots.
    TJSON* Value(int Index);
    // The key of Value(Index) (so it may grow an array); empty when there is none.
    QString Key(int Index);
    // Whether a child has that key (case ignored).
    bool Has(const QString& AName) const;

    // The JSON text with the key in front ("key":...) when the node has one.
    QString Code() const;
    // Frees the children and parses Text into the node; raises the parse error.
    void SetCode(const QString& Text);
    // The JSON text without the key.
    QString getJSON() const;

    // Frees all children (kind, value and key stay).
    void Clear();
    int Count() const { return int(fChild.size()); }
    // Frees the child at N and closes the gap; nothing when N is out of range.
    void Remove(int N);

    // Reads a file (lines trimmed and joined; UTF-8 when Utf, else Windows-1254; a UTF-8 byte-order mark is
    // skipped) and parses it; raises Exception "JSON: Failed to load %s" when it cannot be read.
    void LoadFromFile(const QString& FileName, bool Utf);
    // Writes Code() in Windows-1254 (other characters as \uXXXX escapes), through a temporary file renamed
    // when complete; raises Exception "JSON: Failed to save %s" when that fails.
    void SaveToFile(const QString& FileName) const;

    void setInt64(qint64 V);
    void setInt(int V);
    // NaN and the infinities make a null value.
    void setNum(double V);
    void setStr(const QString& V);
    void setBool(bool V);
    void setNull();
    void setType(JDType AType);
    // Makes the node an array with at least NewLength elements (it never shrinks).
    void setArray(int NewLength);

    // The node read as that kind, or Default when it is not a value or does not read as one.
    int getInt(int Default = 0) const;
    qint64 getInt64(qint64 Default = 0) const;
    double getNum(double Default = 0) const;
    QString getStr(const QString& Default = QString()) const;
    bool getBool(bool Default = false) const;
    JDType getType() const { return fType; }
    bool isNull() const { return fValType == vtNull; }

    // The kind of value and its text as written in JSON (a string's text without quotes, escapes kept).
    JVType ValType() const { return fValType; }
    QString RawValue() const { return fValue; }

    // The object a script holds for this node, if any: freed with the node. Used by the script import.
    QObject* ScriptHandle() const { return fHandle; }
    void SetScriptHandle(QObject* Handle) { fHandle = Handle; }

    // The longest chain of nested arrays and objects the parser reads.
    static constexpr int MaxDepth = 512;

private:
    friend class TJSONParser;
    void makeValue(JVType Kind, const QString& Text);
    TJSON* append(const QString& Key);
    void write(QString& Out) const;

    QString fKey;
    JDType fType = dtValue;
    JVType fValType = vtText;
    QString fValue;
    std::vector<std::unique_ptr<TJSON>> fChild;
    QPointer<QObject> fHandle;
};

namespace json_text {
// The JSON escape form of Text (the quote, the backslash and control characters escaped).
QString escape(const QString& Text);
// Text with its JSON escapes decoded; an escape that is none stays as it is.
QString unescape(const QString& Text);
} // namespace json_text
