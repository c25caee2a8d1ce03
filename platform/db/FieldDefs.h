#pragma once
// TFieldDef / TFieldDefs: the columns of a dataset's result (name, type, size), from which the dataset
// creates its default fields or to which it binds persistent fields by name. A memory table defines
// them in code; a SQL dataset fills them from its result's column metadata when it opens.

#include "DBTypes.h"

#include <QString>
#include <memory>
#include <vector>

class TField;
class TFieldDefs;
class QObject;

class TFieldDef {
public:
    TFieldDef(TFieldDefs* Owner, const QString& Name, TFieldType DataType, int Size, bool Required);
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    // Characters of a text column, bytes of a binary one, digits after the point of a decimal one.
    int Size() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    // Total digits of a decimal column (0: not given).
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    // 1-based position among the definitions.
    int FieldNo() const;
    // A new field of the class that shows this type (TStringField for ftString, ...), with name, size,
    // precision and Required taken over, owned by Owner. Raises EDatabaseError for a type that has no
    // field class (ftADT, ftCursor, ...).
    TField* CreateField(QObject* Owner) const;

private:
    TFieldDefs* FOwner;
    QString FName;
    TFieldType FDataType;
    int FSize;
    int FPrecision = 0;
    bool FRequired;
};

class TFieldDefs {
public:
    TFieldDefs() = default;
    TFieldDefs(const TFieldDefs&) = delete;
    TFieldDefs& operator=(const TFieldDefs&) = delete;

    // Appends a definition; the reference stays valid until Clear.
    TFieldDef& Add(const QString& Name, TFieldType DataType, int Size = 0, bool Required = false);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // Raises EListError outside 0..Count-1.
    TFieldDef& Items(int Index) const;
    TFieldDef& operator[](int Index) const { return Items(Index); }
    // Case-insensitive; -1 / nullptr when none. Find raises EDatabaseError "Field 'X' not found".
    int IndexOf(const QString& Name) const;
    TFieldDef* FindDef(const QString& Name) const;
    TFieldDef& Find(const QString& Name) const;
    // Copies the definitions of Source.
    void Assign(const TFieldDefs& Source);

private:
    std::vector<std::unique_ptr<TFieldDef>> FItems;
};

namespace db {
// A new field of the class that shows Type, owned by Owner; nullptr for types without a field class.
TField* createFieldOfType(TFieldType Type, QObject* Owner);
}
