#pragma once
// TParam / TParams: the named parameters (":NAME") of every SQL dataset and statement. A parameter keeps
// a QVariant value and a data type: the typed setters set the type (SetAsString: ftString, SetAsInteger:
// ftInteger, SetAsBCD: ftBCD with a TBcd value, SetAsDateTime: ftDateTime with a QDateTime, ...);
// SetValue keeps the type, or derives it from the value while it is ftUnknown. The getters convert the
// value (null reads as "", 0, false) and raise EConvertError when it does not convert.
// Names compare without regard to case. Not thread-safe; a parameter list belongs to its statement.

#include "Bcd.h"
#include "DBTypes.h"
#include "DateUtils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TParams;

class TParam {
public:
    explicit TParam(TParams* Owner = nullptr, const QString& Name = {}, TFieldType DataType = ftUnknown,
                    TParamType ParamType = ptUnknown);

    TParams* Collection() const { return FOwner; }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    TFieldType DataType() const { return FDataType; }
    // Keeps the value; ftUnknown lets the next SetValue derive the type again.
    void SetDataType(TFieldType Value) { FDataType = Value; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType Value) { FParamType = Value; }

    QVariant Value() const { return FValue; }
    void SetValue(const QVariant& Value);
    bool IsNull() const { return db::isNull(FValue); }
    // Null value; the data type stays.
    void Clear() { FValue = QVariant(); }
    // Copies name, types and value.
    void Assign(const TParam& Source);

    QString AsString() const;
    void SetAsString(const QString& Value);
    int AsInteger() const;
    void SetAsInteger(int Value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 Value);
    double AsFloat() const;
    void SetAsFloat(double Value);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double Value);
    TBcd AsBCD() const;
    void SetAsBCD(const TBcd& Value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime Value);
    bool AsBoolean() const;
    void SetAsBoolean(bool Value);
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray& Value);
    QString AsMemo() const { return AsString(); }
    void SetAsMemo(const QString& Value);
    QString AsWideString() const { return AsString(); }
    void SetAsWideString(const QString& Value);

private:
    [[noreturn]] void convertError(const char* TypeName) const;
    void setTyped(TFieldType Type, QVariant Value);

    TParams* FOwner;
    QString FName;
    TFieldType FDataType;
    TParamType FParamType;
    QVariant FValue;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    int Count() const { return int(FItems.size()); }
    // Raises EListError outside 0..Count-1.
    TParam& Items(int Index) const;
    TParam& operator[](int Index) const { return Items(Index); }
    // nullptr when there is none.
    TParam* FindParam(const QString& Name) const;
    // Raises EDatabaseError "Parameter 'NAME' not found" when there is none.
    TParam& ParamByName(const QString& Name) const;
    // Appends a parameter; the reference stays valid until it is removed or the list cleared.
    TParam& CreateParam(TFieldType DataType, const QString& Name, TParamType ParamType = ptInput);
    void RemoveParam(const TParam& Param);
    void Clear() { FItems.clear(); }
    // Copies every parameter of Source (names, types and values).
    void Assign(const TParams& Source);
    // Copies the values (and types) of Source's parameters into the parameters of the same name.
    void AssignValues(const TParams& Source);
    // The SQL text with every parameter replaced by "?" (outside literals, quoted names and comments).
    // With DoCreate the list becomes the text's parameters in order of first appearance; one that
    // existed before under the same name keeps its type and value.
    QString ParseSQL(const QString& SQL, bool DoCreate);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};
