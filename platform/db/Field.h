#pragma once
// TField: one column of a dataset as its records are read and written (value, text, display), with the
// original's properties and events; TFields: a dataset's ordered field list. The field kinds
// (TStringField, TIntegerField, ...) are in FieldKinds.h.
//
// Values: a field reads the dataset's active record (the cursor's record, or the row a grid reads or a
// calculation works on). Null is an invalid or null QVariant. Each kind keeps one value type (QString,
// int, qlonglong, double, TBcd, bool, QDate, QTime, QDateTime, QByteArray) and converts what it is given;
// a value that does not convert raises EDatabaseError with the original's text. Writing requires the
// dataset in edit or insert state (calculated fields: inside OnCalcFields).
//
// Ownership: a field's QObject parent is its owner; a field given to a dataset without an owner is owned
// by that dataset. A field belongs to at most one dataset and is attached or detached only while that
// dataset is closed. Destroying a field closes its dataset first (as the original does).
// Fields are used on the thread of their dataset.

#include "Bcd.h"
#include "DBTypes.h"
#include "DateUtils.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TField;

using TFieldGetTextEvent = std::function<void(TField* Sender, QString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const QString& Text)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;

class TField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(db::types::TFieldKind FieldKind READ FieldKind WRITE SetFieldKind)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(db::types::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(db::types::TProviderFlags ProviderFlags READ ProviderFlags WRITE SetProviderFlags)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)
    Q_PROPERTY(QString LookupKeyFields READ LookupKeyFields WRITE SetLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ LookupResultField WRITE SetLookupResultField)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString STORED false)
    Q_PROPERTY(int AsInteger READ AsInteger WRITE SetAsInteger STORED false)
    Q_PROPERTY(qint64 AsLargeInt READ AsLargeInt WRITE SetAsLargeInt STORED false)
    Q_PROPERTY(double AsFloat READ AsFloat WRITE SetAsFloat STORED false)
    Q_PROPERTY(double AsCurrency READ AsCurrency WRITE SetAsCurrency STORED false)
    Q_PROPERTY(double AsDateTime READ AsDateTime WRITE SetAsDateTime STORED false)
    Q_PROPERTY(bool AsBoolean READ AsBoolean WRITE SetAsBoolean STORED false)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue STORED false)
    Q_PROPERTY(bool IsNull READ IsNull STORED false)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
    Q_PROPERTY(QString DisplayText READ DisplayText STORED false)
    Q_PROPERTY(TDataSet* DataSet READ DataSet STORED false)
    Q_MOC_INCLUDE("DataSet.h")
public:
    explicit TField(QObject* AOwner = nullptr);
    ~TField() override;

    // --- binding ---
    TDataSet* DataSet() const { return FDataSet; }
    // Attaches the field to ADataSet (nullptr detaches). Raises EDatabaseError when either dataset is
    // open or ADataSet already has a field of that name. A field without an owner becomes owned by ADataSet.
    void SetDataSet(TDataSet* ADataSet);
    // 1-based position of the field's column among the dataset's field definitions; 0 when unbound or
    // not a data field.
    int FieldNo() const { return FFieldNo; }
    // Position in the dataset's field list; setting it moves the field there (clamped).
    int Index() const;
    void SetIndex(int Value);

    // --- definition ---
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The caption of grids and messages: DisplayLabel when set, else FieldName.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& Value) { FDisplayLabel = Value; }
    QString DisplayName() const { return DisplayLabel(); }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    virtual void SetSize(int Value) { FSize = Value; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    // Calculated or lookup: the value comes from OnCalcFields or the lookup, not from the record.
    bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
    bool Lookup() const { return FFieldKind == fkLookup; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    // The table and column the field comes from ("YEDEK.BLKODU"), as the query declares it.
    QString Origin() const { return FOrigin; }
    void SetOrigin(const QString& Value) { FOrigin = Value; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags Value) { FProviderFlags = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    virtual bool IsBlob() const { return false; }
    // True when a value may be written now (dataset editable, field not read-only).
    bool CanModify() const;
    // The characters a grid's cell editor accepts for the field; empty accepts every character. By
    // default: digits and signs for the integer kinds, and for the float kinds (BCD included) also the
    // decimal separator of the process-wide FormatSettings and "E"/"e"; empty for every other kind.
    // Setting a value (an empty one too) replaces the default.
    QString ValidChars() const;
    void SetValidChars(const QString& Value);
    // Whether the cell editor takes Char.
    bool IsValidChar(QChar Char) const;

    // --- lookup fields: the value of LookupResultField in LookupDataSet's record whose LookupKeyFields
    // equal this record's KeyFields (fields separated by ";") ---
    TDataSet* LookupDataSet() const;
    // Not owned; forgotten when that dataset is destroyed.
    void SetLookupDataSet(TDataSet* Value);
    QString KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& Value) { FKeyFields = Value; }
    QString LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString& Value) { FLookupKeyFields = Value; }
    QString LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString& Value) { FLookupResultField = Value; }

    // --- value of the active record (null reads give "", 0, false) ---
    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant& Value) { SetAsVariant(Value); }
    virtual QVariant AsVariant() const;
    virtual void SetAsVariant(const QVariant& Value);
    virtual QString AsString() const;
    virtual void SetAsString(const QString& Value);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int Value);
    virtual qint64 AsLargeInt() const;
    virtual void SetAsLargeInt(qint64 Value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual double AsCurrency() const { return AsFloat(); }
    virtual void SetAsCurrency(double Value) { SetAsFloat(Value); }
    virtual TBcd AsBCD() const;
    virtual void SetAsBCD(const TBcd& Value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual QByteArray AsBytes() const;
    virtual void SetAsBytes(const QByteArray& Value);
    bool IsNull() const;
    // Sets the value to null.
    Q_INVOKABLE void Clear();
    // The edit text (OnGetText with DisplayText false, else the kind's edit format).
    QString Text() const;
    // Through OnSetText when assigned, else AsString.
    void SetText(const QString& Value);
    // The shown text (OnGetText with DisplayText true, else the kind's display format).
    QString DisplayText() const;
    // The value before the current edit: the stored record's value in edit state, null in insert state,
    // the current value otherwise.
    QVariant OldValue() const;
    // Asks the controls linked to this field to take the focus.
    void FocusControl();

    // --- events ---
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    // Called with the new value already readable through the field; raising rejects the value.
    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    // The value of the active record as stored (not converted); a null variant when there is none.
    const QVariant& FieldData() const;
    // Writes a value (already of the kind's type, or null) with the dataset's checks and notifications.
    void SetFieldData(const QVariant& Value);
    // Converts Value to the kind's value type; raises EDatabaseError when it does not convert.
    virtual QVariant Normalize(const QVariant& Value) const;
    // The text of the current value for display (DisplayText) or editing.
    virtual void GetText(QString& Text, bool DisplayText) const;
    virtual int DefaultWidth() const { return 10; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    [[noreturn]] void AccessError(const QString& TypeName) const;
    [[noreturn]] void ConvertError(const char* Message, const QString& Text) const;

private:
    friend class TDataSet;
    friend class TFields;
    TDataSet* FDataSet = nullptr;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    QString FFieldName;
    QString FDisplayLabel;
    QString FOrigin;
    QString FKeyFields, FLookupKeyFields, FLookupResultField;
    QPointer<TDataSet> FLookupDataSet;
    TProviderFlags FProviderFlags = TProviderFlags(pfInUpdate | pfInWhere);
    TAlignment FAlignment = taLeftJustify;
    int FSize = 0;
    int FDisplayWidth = 0;
    int FTag = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FValidCharsSet = false;
    QString FValidChars;
    // Set by the dataset while it is open: where the value lives in a record (a definition's column
    // for data fields, a calculated slot otherwise), -1 when unbound.
    int FSlot = -1;
    int FFieldNo = 0;
    bool FAutomatic = false; // created by the dataset from its field definitions; freed at close
};

// A dataset's fields in order. Names compare without regard to case.
class TFields {
public:
    explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}
    int Count() const { return int(FList.size()); }
    // Raises EListError outside 0..Count-1.
    TField* Fields(int Index) const;
    TField* operator[](int Index) const { return Fields(Index); }
    // The field of that name, nullptr when none.
    TField* FindField(const QString& FieldName) const;
    // Raises EDatabaseError "Field 'X' not found" when none.
    TField* FieldByName(const QString& FieldName) const;
    int IndexOf(const TField* Field) const;
    TDataSet* DataSet() const { return FDataSet; }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    friend class TDataSet;
    friend class TField;
    TDataSet* FDataSet;
    std::vector<TField*> FList;
};
