#include "FieldKinds.h"

#include "SysUtils.h"
#include "ValueConvert.h"

#include <limits>

namespace {

bool isText(const QVariant& Value)
{
    return Value.metaType().id() == QMetaType::QString;
}

bool isBlankText(const QVariant& Value)
{
    return isText(Value) && Trim(Value.toString()).isEmpty();
}

// --- date kinds, shared by TDateTimeField and TSQLTimeStampField ---

bool parseDateText(TFieldType Type, const QString& Text, TDateTime& Result)
{
    switch (Type) {
    case ftDate:
        return TryStrToDate(Text, Result) || TryStrToDateTime(Text, Result);
    case ftTime:
        return TryStrToTime(Text, Result) || TryStrToDateTime(Text, Result);
    default:
        return TryStrToDateTime(Text, Result) || TryStrToDate(Text, Result) || TryStrToTime(Text, Result);
    }
}

QVariant dateVariant(TFieldType Type, TDateTime Value)
{
    switch (Type) {
    case ftDate:
        return db::toQDate(Value);
    case ftTime:
        return db::toQTime(Value);
    default:
        return db::toQDateTime(Value);
    }
}

bool storedDateTime(const QVariant& Stored, TDateTime& Result)
{
    return db::tryToDateTime(Stored, Result);
}

QString dateText(TFieldType Type, const QVariant& Stored, const QString& DisplayFormat, bool DisplayText)
{
    TDateTime d = 0;
    if (!storedDateTime(Stored, d))
        return {};
    QString format;
    if (DisplayText && !DisplayFormat.isEmpty())
        format = DisplayFormat;
    else if (Type == ftDate)
        format = FormatSettings.ShortDateFormat;
    else if (Type == ftTime)
        format = FormatSettings.LongTimeFormat;
    else
        format = QStringLiteral("c");
    return FormatDateTime(format, d);
}

} // namespace

// --- TNumericField ---

TNumericField::TNumericField(QObject* AOwner) : TField(AOwner)
{
    SetAlignment(taRightJustify);
}

QString TNumericField::FormatFor(bool DisplayText) const
{
    return DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
}

// --- TStringField ---

TStringField::TStringField(QObject* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    SetSize(20);
}

QVariant TStringField::Normalize(const QVariant& Value) const
{
    QString s = isText(Value) ? Value.toString() : db::valueToText(Value);
    if (Size() > 0 && s.size() > Size())
        s.truncate(Size());
    return s;
}

QString TStringField::AsString() const
{
    const QVariant& v = FieldData();
    return isText(v) ? v.toString() : db::valueToText(v);
}

qint64 TStringField::AsLargeInt() const
{
    const QString s = Trim(AsString());
    if (s.isEmpty())
        return 0;
    qint64 r = 0;
    if (!TryStrToInt64(s, r))
        ConvertError(db::msg::InvalidIntegerValue, s);
    return r;
}

int TStringField::AsInteger() const
{
    return int(AsLargeInt());
}

double TStringField::AsFloat() const
{
    const QString s = Trim(AsString());
    if (s.isEmpty())
        return 0;
    double r = 0;
    if (!TryStrToFloat(s, r))
        ConvertError(db::msg::InvalidFloatValue, s);
    return r;
}

TBcd TStringField::AsBCD() const
{
    const QString s = Trim(AsString());
    if (s.isEmpty())
        return {};
    QVariant c = db::comparableValue(db::ValueClass::Decimal, s, false);
    if (db::isNull(c))
        ConvertError(db::msg::InvalidFloatValue, s);
    return c.value<TBcd>();
}

TDateTime TStringField::AsDateTime() const
{
    const QString s = Trim(AsString());
    if (s.isEmpty())
        return 0;
    TDateTime r = 0;
    if (!parseDateText(ftDateTime, s, r))
        ConvertError(db::msg::InvalidDateValue, s);
    return r;
}

bool TStringField::AsBoolean() const
{
    const QString s = AsString();
    return !s.isEmpty() && (s[0] == u'T' || s[0] == u't' || s[0] == u'Y' || s[0] == u'y');
}

TWideStringField::TWideStringField(QObject* AOwner) : TStringField(AOwner)
{
    SetDataType(ftWideString);
}

// --- TIntegerField and its ranges ---

TIntegerField::TIntegerField(QObject* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
{
}

TIntegerField::TIntegerField(QObject* AOwner, TFieldType Type, qint64 MinRange, qint64 MaxRange)
    : TNumericField(AOwner), FMinRange(MinRange), FMaxRange(MaxRange)
{
    SetDataType(Type);
}

QVariant TIntegerField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::Int && FMinValue == 0 && FMaxValue == 0
        && FMinRange <= std::numeric_limits<int>::min() && FMaxRange >= std::numeric_limits<int>::max())
        return Value;
    if (isBlankText(Value))
        return {};
    qint64 v = 0;
    if (!db::tryToInt64(Value, v))
        ConvertError(db::msg::InvalidIntegerValue, db::valueToText(Value));
    qint64 lo = FMinRange, hi = FMaxRange;
    if (FMinValue != 0 || FMaxValue != 0) {
        lo = FMinValue;
        hi = FMaxValue;
    }
    if (v < lo || v > hi)
        DatabaseError(QString::fromLatin1(db::msg::FieldRangeError)
                          .arg(QString::number(v), DisplayName(), QString::number(lo), QString::number(hi)));
    return QVariant(int(v));
}

int TIntegerField::AsInteger() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::Int)
        return v.toInt();
    return int(TField::AsLargeInt());
}

qint64 TIntegerField::AsLargeInt() const
{
    return AsInteger();
}

double TIntegerField::AsFloat() const
{
    return AsInteger();
}

bool TIntegerField::AsBoolean() const
{
    return AsInteger() != 0;
}

TBcd TIntegerField::AsBCD() const
{
    return TBcd{AsInteger(), 0};
}

QString TIntegerField::AsString() const
{
    return IsNull() ? QString() : IntToStr(AsInteger());
}

void TIntegerField::GetText(QString& Text, bool DisplayText) const
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const QString format = FormatFor(DisplayText);
    Text = format.isEmpty() ? IntToStr(AsInteger()) : FormatFloat(format, AsInteger());
}

TSmallintField::TSmallintField(QObject* AOwner)
    : TIntegerField(AOwner, ftSmallint, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())
{
}

TWordField::TWordField(QObject* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(QObject* AOwner)
    : TIntegerField(AOwner, ftAutoInc, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
{
}

// --- TLargeintField ---

TLargeintField::TLargeintField(QObject* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftLargeint);
}

QVariant TLargeintField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::LongLong)
        return Value;
    if (isBlankText(Value))
        return {};
    qint64 v = 0;
    if (!db::tryToInt64(Value, v))
        ConvertError(db::msg::InvalidIntegerValue, db::valueToText(Value));
    return QVariant(v);
}

qint64 TLargeintField::AsLargeInt() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::LongLong)
        return v.toLongLong();
    return TField::AsLargeInt();
}

int TLargeintField::AsInteger() const
{
    return int(AsLargeInt());
}

double TLargeintField::AsFloat() const
{
    return double(AsLargeInt());
}

bool TLargeintField::AsBoolean() const
{
    return AsLargeInt() != 0;
}

TBcd TLargeintField::AsBCD() const
{
    return TBcd{AsLargeInt(), 0};
}

QString TLargeintField::AsString() const
{
    return IsNull() ? QString() : IntToStr(AsLargeInt());
}

void TLargeintField::GetText(QString& Text, bool DisplayText) const
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const QString format = FormatFor(DisplayText);
    Text = format.isEmpty() ? IntToStr(AsLargeInt()) : FormatFloat(format, double(AsLargeInt()));
}

// --- TFloatField ---

TFloatField::TFloatField(QObject* AOwner) : TFloatField(AOwner, ftFloat) {}

TFloatField::TFloatField(QObject* AOwner, TFieldType Type) : TNumericField(AOwner)
{
    SetDataType(Type);
}

QVariant TFloatField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::Double)
        return Value;
    if (isBlankText(Value))
        return {};
    double v = 0;
    if (!db::tryToDouble(Value, v))
        ConvertError(db::msg::InvalidFloatValue, db::valueToText(Value));
    return v;
}

double TFloatField::AsFloat() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::Double)
        return v.toDouble();
    return TField::AsFloat();
}

int TFloatField::AsInteger() const
{
    return int(Round(AsFloat()));
}

qint64 TFloatField::AsLargeInt() const
{
    return Round(AsFloat());
}

TBcd TFloatField::AsBCD() const
{
    return TBcd::FromDouble(AsFloat(), 4);
}

QString TFloatField::AsString() const
{
    return IsNull() ? QString() : FloatToStr(AsFloat());
}

void TFloatField::GetText(QString& Text, bool DisplayText) const
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const double v = AsFloat();
    const QString format = FormatFor(DisplayText);
    if (!format.isEmpty())
        Text = FormatFloat(format, v);
    else if (FCurrency)
        Text = FloatToStrF(v, DisplayText ? ffCurrency : ffFixed, FPrecision, 2);
    else
        Text = FloatToStrF(v, ffGeneral, FPrecision, 0);
}

TCurrencyField::TCurrencyField(QObject* AOwner) : TFloatField(AOwner, ftCurrency)
{
    SetCurrency(true);
}

// --- exact decimals ---

namespace db {

DecimalField::DecimalField(QObject* AOwner, TFieldType Type, int DefaultScale) : TNumericField(AOwner)
{
    SetDataType(Type);
    SetSize(DefaultScale);
}

QVariant DecimalField::Normalize(const QVariant& Value) const
{
    if (isBlankText(Value))
        return {};
    TBcd b;
    if (!tryToBcd(Value, Size(), b))
        ConvertError(msg::InvalidFloatValue, valueToText(Value));
    return QVariant::fromValue(b);
}

TBcd DecimalField::AsBCD() const
{
    const QVariant& v = FieldData();
    if (isNull(v))
        return TBcd{0, Size()};
    if (isBcdValue(v))
        return v.value<TBcd>();
    TBcd b;
    if (!tryToBcd(v, Size(), b))
        AccessError(QStringLiteral("BCD"));
    return b;
}

double DecimalField::AsFloat() const
{
    return IsNull() ? 0 : AsBCD().ToDouble();
}

int DecimalField::AsInteger() const
{
    return int(AsLargeInt());
}

qint64 DecimalField::AsLargeInt() const
{
    return IsNull() ? 0 : Round(AsBCD().ToDouble());
}

QString DecimalField::AsString() const
{
    return IsNull() ? QString() : bcdToText(AsBCD());
}

void DecimalField::GetText(QString& Text, bool DisplayText) const
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const QString format = FormatFor(DisplayText);
    if (!format.isEmpty())
        Text = FormatFloat(format, AsFloat());
    else if (FCurrency)
        Text = FloatToStrF(AsFloat(), DisplayText ? ffCurrency : ffFixed, 18, 2);
    else
        Text = AsString();
}

} // namespace db

TBCDField::TBCDField(QObject* AOwner) : db::DecimalField(AOwner, ftBCD, 4) {}

TFMTBCDField::TFMTBCDField(QObject* AOwner) : db::DecimalField(AOwner, ftFMTBcd, 8) {}

// --- TBooleanField ---

TBooleanField::TBooleanField(QObject* AOwner) : TField(AOwner)
{
    SetDataType(ftBoolean);
}

void TBooleanField::SetDisplayValues(const QString& Value)
{
    FDisplayValues = Value;
    if (Value.isEmpty()) {
        FTrueText = QStringLiteral("True");
        FFalseText = QStringLiteral("False");
        return;
    }
    const qsizetype p = Value.indexOf(u';');
    FTrueText = p < 0 ? Value : Value.left(p);
    FFalseText = p < 0 ? QString() : Value.mid(p + 1);
}

QVariant TBooleanField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::Bool)
        return Value;
    if (isText(Value)) {
        const QString s = Value.toString();
        if (s.isEmpty()) {
            if (FFalseText.isEmpty())
                return false;
            if (FTrueText.isEmpty())
                return true;
            return {};
        }
        // A leading part of either text (false first, as the original compares), then a number.
        auto leadingPartOf = [&s](const QString& text) {
            return s.size() <= text.size() && AnsiSameText(text.left(s.size()), s);
        };
        if (leadingPartOf(FFalseText))
            return false;
        if (leadingPartOf(FTrueText))
            return true;
        qint64 n = 0;
        if (TryStrToInt64(Trim(s), n))
            return n != 0;
        ConvertError(db::msg::InvalidBoolValue, s);
    }
    bool b = false;
    if (!db::tryToBoolean(Value, b))
        ConvertError(db::msg::InvalidBoolValue, db::valueToText(Value));
    return b;
}

void TBooleanField::SetAsString(const QString& Value)
{
    SetAsVariant(Value.isEmpty() ? QVariant(Normalize(Value)) : QVariant(Value));
}

bool TBooleanField::AsBoolean() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    return TField::AsBoolean();
}

int TBooleanField::AsInteger() const
{
    return AsBoolean() ? 1 : 0;
}

QString TBooleanField::AsString() const
{
    if (IsNull())
        return {};
    return AsBoolean() ? FTrueText : FFalseText;
}

void TBooleanField::GetText(QString& Text, bool /*DisplayText*/) const
{
    Text = AsString();
}

int TBooleanField::DefaultWidth() const
{
    return int(std::max(FTrueText.size(), FFalseText.size()));
}

// --- date kinds ---

TDateTimeField::TDateTimeField(QObject* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(QObject* AOwner, TFieldType Type) : TField(AOwner)
{
    SetDataType(Type);
}

QVariant TDateTimeField::Normalize(const QVariant& Value) const
{
    const int id = Value.metaType().id();
    if ((DataType() == ftDate && id == QMetaType::QDate) || (DataType() == ftTime && id == QMetaType::QTime)
        || (DataType() == ftDateTime && id == QMetaType::QDateTime))
        return Value;
    if (isBlankText(Value))
        return {};
    TDateTime d = 0;
    const bool ok = isText(Value) ? parseDateText(DataType(), Trim(Value.toString()), d) : db::tryToDateTime(Value, d);
    if (!ok)
        ConvertError(db::msg::InvalidDateValue, db::valueToText(Value));
    return dateVariant(DataType(), d);
}

TDateTime TDateTimeField::AsDateTime() const
{
    TDateTime d = 0;
    return storedDateTime(FieldData(), d) ? d : 0;
}

void TDateTimeField::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(dateVariant(DataType(), Value));
}

QString TDateTimeField::AsString() const
{
    return dateText(DataType(), FieldData(), FDisplayFormat, false);
}

void TDateTimeField::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

void TDateTimeField::GetText(QString& Text, bool DisplayText) const
{
    Text = dateText(DataType(), FieldData(), FDisplayFormat, DisplayText);
}

TDateField::TDateField(QObject* AOwner) : TDateTimeField(AOwner, ftDate) {}

TTimeField::TTimeField(QObject* AOwner) : TDateTimeField(AOwner, ftTime) {}

TSQLTimeStampField::TSQLTimeStampField(QObject* AOwner) : TField(AOwner)
{
    SetDataType(ftTimeStamp);
}

QVariant TSQLTimeStampField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::QDateTime)
        return Value;
    if (isBlankText(Value))
        return {};
    TDateTime d = 0;
    const bool ok = isText(Value) ? parseDateText(ftDateTime, Trim(Value.toString()), d) : db::tryToDateTime(Value, d);
    if (!ok)
        ConvertError(db::msg::InvalidDateValue, db::valueToText(Value));
    return db::toQDateTime(d);
}

TDateTime TSQLTimeStampField::AsDateTime() const
{
    TDateTime d = 0;
    return storedDateTime(FieldData(), d) ? d : 0;
}

void TSQLTimeStampField::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(db::toQDateTime(Value));
}

QString TSQLTimeStampField::AsString() const
{
    return dateText(ftDateTime, FieldData(), FDisplayFormat, false);
}

void TSQLTimeStampField::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

void TSQLTimeStampField::GetText(QString& Text, bool DisplayText) const
{
    Text = dateText(ftDateTime, FieldData(), FDisplayFormat, DisplayText);
}

// --- binary kinds ---

TBytesField::TBytesField(QObject* AOwner) : TBytesField(AOwner, ftBytes) {}

TBytesField::TBytesField(QObject* AOwner, TFieldType Type) : TField(AOwner)
{
    SetDataType(Type);
    SetSize(16);
}

QVariant TBytesField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::QByteArray)
        return Value;
    if (isText(Value))
        return Value.toString().toLatin1();
    AccessError(QStringLiteral("Bytes"));
}

QByteArray TBytesField::AsBytes() const
{
    const QVariant& v = FieldData();
    return isText(v) ? v.toString().toLatin1() : v.toByteArray();
}

QString TBytesField::AsString() const
{
    return QString::fromLatin1(AsBytes());
}

void TBytesField::SetAsString(const QString& Value)
{
    SetAsVariant(Value.toLatin1());
}

TVarBytesField::TVarBytesField(QObject* AOwner) : TBytesField(AOwner, ftVarBytes) {}

TBlobField::TBlobField(QObject* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(QObject* AOwner, TFieldType Type) : TField(AOwner)
{
    SetDataType(Type);
}

QVariant TBlobField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::QByteArray)
        return Value;
    if (isText(Value))
        return Value.toString().toLatin1();
    AccessError(QStringLiteral("Bytes"));
}

QByteArray TBlobField::AsBytes() const
{
    const QVariant& v = FieldData();
    return isText(v) ? v.toString().toLatin1() : v.toByteArray();
}

QString TBlobField::AsString() const
{
    return QString::fromLatin1(AsBytes());
}

void TBlobField::SetAsString(const QString& Value)
{
    SetAsVariant(Value.toLatin1());
}

void TBlobField::GetText(QString& Text, bool DisplayText) const
{
    if (!DisplayText) {
        Text = AsString();
        return;
    }
    Text = QStringLiteral("(") + db::fieldTypeName(DataType()) + QStringLiteral(")");
    if (!IsNull())
        Text = Text.toUpper();
}

TGraphicField::TGraphicField(QObject* AOwner) : TBlobField(AOwner, ftGraphic) {}

TMemoField::TMemoField(QObject* AOwner) : TMemoField(AOwner, ftMemo) {}

TMemoField::TMemoField(QObject* AOwner, TFieldType Type) : TBlobField(AOwner, Type) {}

QVariant TMemoField::Normalize(const QVariant& Value) const
{
    if (isText(Value))
        return Value;
    if (Value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(Value.toByteArray());
    return db::valueToText(Value);
}

QString TMemoField::AsString() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return db::valueToText(v);
}

QByteArray TMemoField::AsBytes() const
{
    return AsString().toUtf8();
}

void TMemoField::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

TWideMemoField::TWideMemoField(QObject* AOwner) : TMemoField(AOwner, ftWideMemo) {}

// --- TVariantField ---

TVariantField::TVariantField(QObject* AOwner) : TField(AOwner)
{
    SetDataType(ftVariant);
}

QString TVariantField::AsString() const
{
    return db::valueToText(FieldData());
}

qint64 TVariantField::AsLargeInt() const
{
    return TField::AsLargeInt();
}

int TVariantField::AsInteger() const
{
    return int(AsLargeInt());
}

double TVariantField::AsFloat() const
{
    return TField::AsFloat();
}

TDateTime TVariantField::AsDateTime() const
{
    return TField::AsDateTime();
}

bool TVariantField::AsBoolean() const
{
    return TField::AsBoolean();
}
