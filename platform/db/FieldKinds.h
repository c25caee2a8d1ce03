#pragma once
// The field kinds, as classes of the original's names, each with its value type and texts:
//   TStringField, TWideStringField                       QString (cut to Size when Size > 0)
//   TSmallintField, TIntegerField, TWordField, TAutoIncField   int (range-checked)
//   TLargeintField                                       qlonglong
//   TFloatField, TCurrencyField                          double
//   TBCDField, TFMTBCDField                              TBcd (Size = digits after the point)
//   TBooleanField                                        bool ("Evet;" style DisplayValues)
//   TDateField, TTimeField, TDateTimeField, TSQLTimeStampField   QDate, QTime, QDateTime (AsDateTime: TDateTime)
//   TBytesField, TVarBytesField, TBlobField, TGraphicField       QByteArray
//   TMemoField, TWideMemoField                           QString
//   TVariantField                                        any QVariant
// Texts follow the process-wide FormatSettings (Turkish: 12,5 and 31.12.2024); DisplayFormat and
// EditFormat use FormatFloat / FormatDateTime. Converting a text that is not a value of the kind raises
// EDatabaseError ("'x' is not a valid integer value for field 'F'").

#include "Field.h"

// Integers, floats and decimals: right-aligned, with display and edit formats (FormatFloat masks).
class TNumericField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)
public:
    explicit TNumericField(QObject* AOwner = nullptr);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value) { FDisplayFormat = Value; }
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& Value) { FEditFormat = Value; }

protected:
    // Empty for null; else the value through DisplayFormat (display) or EditFormat (editing; the
    // display format when it is empty); without a format, UnformattedText.
    void GetText(QString& Text, bool DisplayText) const override;
    virtual QString UnformattedText(bool DisplayText) const = 0;

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

class TStringField : public TField {
    Q_OBJECT
    Q_PROPERTY(bool FixedChar READ FixedChar WRITE SetFixedChar)
    Q_PROPERTY(bool Transliterate READ Transliterate WRITE SetTransliterate)
public:
    Q_INVOKABLE explicit TStringField(QObject* AOwner = nullptr);
    bool FixedChar() const { return FFixedChar; }
    void SetFixedChar(bool Value) { FFixedChar = Value; }
    bool Transliterate() const { return FTransliterate; }
    void SetTransliterate(bool Value) { FTransliterate = Value; }
    QString AsString() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    TBcd AsBCD() const override;
    TDateTime AsDateTime() const override;
    bool AsBoolean() const override;

protected:
    QVariant Normalize(const QVariant& Value) const override;
    int DefaultWidth() const override { return Size() > 0 ? Size() : 20; }

private:
    // The trimmed text parsed by ParseText(text, result); 0 for an empty text; raises Message otherwise.
    template <typename T, typename Parse>
    T parsed(Parse ParseText, const char* Message) const;
    bool FFixedChar = false;
    bool FTransliterate = true;
};

// A GUID in its 38-character text form ("{...}").
class TGuidField : public TStringField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TGuidField(QObject* AOwner = nullptr);
};

class TWideStringField : public TStringField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWideStringField(QObject* AOwner = nullptr);
};

namespace db {
// The common part of the integer kinds (TIntegerField and its kinds, TLargeintField): texts and
// conversions from AsLargeInt.
class IntegralField : public TNumericField {
    Q_OBJECT
public:
    QString AsString() const override;
    double AsFloat() const override { return double(AsLargeInt()); }
    bool AsBoolean() const override { return AsLargeInt() != 0; }
    TBcd AsBCD() const override { return TBcd{AsLargeInt(), 0}; }

protected:
    explicit IntegralField(QObject* AOwner) : TNumericField(AOwner) {}
    QString UnformattedText(bool DisplayText) const override;
};
} // namespace db

class TIntegerField : public db::IntegralField {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
public:
    Q_INVOKABLE explicit TIntegerField(QObject* AOwner = nullptr);
    // A range of its own (both 0: the kind's whole range).
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    // True when Value lies in the range the field takes (its own range when set, else its kind's): a value
    // outside it is refused on assignment.
    bool InRange(qint64 Value) const;
    int AsInteger() const override;
    qint64 AsLargeInt() const override { return AsInteger(); }

protected:
    TIntegerField(QObject* AOwner, TFieldType Type, qint64 MinRange, qint64 MaxRange);
    QVariant Normalize(const QVariant& Value) const override;
    int DefaultWidth() const override { return 11; }

private:
    qint64 FMinRange, FMaxRange;
    int FMinValue = 0, FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSmallintField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWordField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 5; }
};

class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAutoIncField(QObject* AOwner = nullptr);
};

class TLargeintField : public db::IntegralField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLargeintField(QObject* AOwner = nullptr);
    qint64 AsLargeInt() const override;

protected:
    TLargeintField(QObject* AOwner, TFieldType Type);
    QVariant Normalize(const QVariant& Value) const override;
    int DefaultWidth() const override { return 15; }
};

// An 8-bit signed integer (-128 to 127).
class TShortintField : public TIntegerField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TShortintField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 4; }
};

// An 8-bit unsigned integer (0 to 255).
class TByteField : public TIntegerField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TByteField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 3; }
};

// A 32-bit unsigned integer, held as a 64-bit one.
class TLongWordField : public TLargeintField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLongWordField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 10; }
};

class TFloatField : public TNumericField {
    Q_OBJECT
    Q_PROPERTY(bool Currency READ Currency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
public:
    Q_INVOKABLE explicit TFloatField(QObject* AOwner = nullptr);
    // Without a format, show the value as money (FloatToStrF ffCurrency, two decimals).
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    // Significant digits of the unformatted text (default 15).
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    QString AsString() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    TBcd AsBCD() const override;

protected:
    TFloatField(QObject* AOwner, TFieldType Type);
    QVariant Normalize(const QVariant& Value) const override;
    QString UnformattedText(bool DisplayText) const override;

private:
    bool FCurrency = false;
    int FPrecision = 15;
};

// Floating-point kinds of other widths, held as doubles.
class TExtendedField : public TFloatField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TExtendedField(QObject* AOwner = nullptr);
};

class TSingleField : public TFloatField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSingleField(QObject* AOwner = nullptr);
};

class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCurrencyField(QObject* AOwner = nullptr);
};

namespace db {
// The common part of the exact decimal kinds (TBCDField, TFMTBCDField).
class DecimalField : public TNumericField {
    Q_OBJECT
    Q_PROPERTY(bool Currency READ Currency WRITE SetCurrency)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
public:
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    QString AsString() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    TBcd AsBCD() const override;

protected:
    DecimalField(QObject* AOwner, TFieldType Type, int DefaultScale);
    QVariant Normalize(const QVariant& Value) const override;
    QString UnformattedText(bool DisplayText) const override;

private:
    bool FCurrency = false;
    int FPrecision = 0;
};
} // namespace db

class TBCDField : public db::DecimalField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBCDField(QObject* AOwner = nullptr);
};

class TFMTBCDField : public db::DecimalField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFMTBCDField(QObject* AOwner = nullptr);
};

class TBooleanField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ DisplayValues WRITE SetDisplayValues)
public:
    Q_INVOKABLE explicit TBooleanField(QObject* AOwner = nullptr);
    // "TrueText;FalseText" ("Evet;" shows "Evet" for true and nothing for false); empty: "True;False".
    QString DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& Value);
    QString AsString() const override;
    // Accepts a leading part of either text, case-insensitive; an empty text gives the value whose text
    // is empty, else null.
    void SetAsString(const QString& Value) override;
    bool AsBoolean() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override { return AsInteger(); }

protected:
    QVariant Normalize(const QVariant& Value) const override;
    void GetText(QString& Text, bool DisplayText) const override;
    int DefaultWidth() const override;

private:
    QString FDisplayValues;
    QString FTrueText = QStringLiteral("True");
    QString FFalseText = QStringLiteral("False");
};

namespace db {
// The common part of the date kinds (TDateTimeField and its kinds, TSQLTimeStampField).
class DateTimeFieldBase : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    // A FormatDateTime mask for display; empty: the short date (dates), the long time (times), or the
    // short date and long time ("c").
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value) { FDisplayFormat = Value; }
    QString AsString() const override;
    void SetAsString(const QString& Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    double AsFloat() const override { return AsDateTime(); }
    void SetAsFloat(double Value) override { SetAsDateTime(Value); }

protected:
    DateTimeFieldBase(QObject* AOwner, TFieldType Type);
    QVariant Normalize(const QVariant& Value) const override;
    void GetText(QString& Text, bool DisplayText) const override;
    int DefaultWidth() const override { return 18; }

private:
    QString FDisplayFormat;
};
} // namespace db

class TDateTimeField : public db::DateTimeFieldBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDateTimeField(QObject* AOwner = nullptr);

protected:
    TDateTimeField(QObject* AOwner, TFieldType Type);
};

class TDateField : public TDateTimeField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDateField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTimeField(QObject* AOwner = nullptr);

protected:
    int DefaultWidth() const override { return 10; }
};

// A database timestamp (kept apart from TDateTimeField, as code tells the two classes apart).
class TSQLTimeStampField : public db::DateTimeFieldBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSQLTimeStampField(QObject* AOwner = nullptr);
};

namespace db {
// The common part of the binary kinds (bytes as QByteArray; texts as Latin-1, one byte per character).
class BinaryField : public TField {
    Q_OBJECT
public:
    QByteArray AsBytes() const override;
    QString AsString() const override;
    void SetAsString(const QString& Value) override;

protected:
    BinaryField(QObject* AOwner, TFieldType Type);
    QVariant Normalize(const QVariant& Value) const override;

private:
    // Text as this field stores it (TDataSet::FieldTextBytes).
    QByteArray textBytes(const QString& Text) const;
};
} // namespace db

class TBytesField : public db::BinaryField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBytesField(QObject* AOwner = nullptr);

protected:
    TBytesField(QObject* AOwner, TFieldType Type);
};

class TVarBytesField : public TBytesField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVarBytesField(QObject* AOwner = nullptr);
};

// Binary large objects; DisplayText shows the kind ("(BLOB)", "(Blob)" when empty), the text is the
// content.
class TBlobField : public db::BinaryField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBlobField(QObject* AOwner = nullptr);
    bool IsBlob() const override { return true; }

protected:
    TBlobField(QObject* AOwner, TFieldType Type);
    void GetText(QString& Text, bool DisplayText) const override;
};

class TGraphicField : public TBlobField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TGraphicField(QObject* AOwner = nullptr);
};

// Text large objects ("(MEMO)" as DisplayText, the text itself as AsString and Text).
class TMemoField : public TBlobField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TMemoField(QObject* AOwner = nullptr);
    QByteArray AsBytes() const override;
    QString AsString() const override;
    void SetAsString(const QString& Value) override;

protected:
    TMemoField(QObject* AOwner, TFieldType Type);
    QVariant Normalize(const QVariant& Value) const override;
};

class TWideMemoField : public TMemoField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWideMemoField(QObject* AOwner = nullptr);
};

// Holds any value as given.
class TVariantField : public TField {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVariantField(QObject* AOwner = nullptr);
    QString AsString() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    TDateTime AsDateTime() const override;
    bool AsBoolean() const override;

protected:
    QVariant Normalize(const QVariant& Value) const override { return Value; }
};
