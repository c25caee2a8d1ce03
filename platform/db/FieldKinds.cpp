#include "FieldKinds.h"

#include "DataSet.h"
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

QString dateText(TFieldType Type, const QVariant& Stored, const QString& DisplayFormat, bool DisplayText)
{
    TDateTime d = 0;
    if (!db::tryToDateTime(Stored, d))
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

void TNumericField::GetText(QString& Text, bool DisplayText) const
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const QString& format = DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
    Text = format.isEmpty() ? UnformattedText(DisplayText) : FormatFloat(format, AsFloat());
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
    if (Size() > 0 && s.size() > Size()) {
        // The size counts characters as the database does (a surrogate pair is one): the cut never halves one.
        qsizetype units = 0;
        for (int characters = 0; characters < Size() && units < s.size(); ++characters)
            units += s.at(units).isHighSurrogate() && units + 1 < s.size() && s.at(units + 1).isLowSurrogate() ? 2 : 1;
        s.truncate(units);
    }
    return s;
}

QString TStringField::AsString() const
{
    const QVariant& v = FieldData();
    return isText(v) ? v.toString() : db::valueToText(v);
}

template <typename T, typename Parse>
T TStringField::parsed(Parse ParseText, const char* Message) const
{
    const QString s = Trim(AsString());
    T r{};
    if (!s.isEmpty() && !ParseText(s, r))
        ConvertError(Message, s);
    return r;
}

qint64 TStringField::AsLargeInt() const
{
    return parsed<qint64>([](const QString& s, qint64& r) { return TryStrToInt64(s, r); }, db::msg::InvalidIntegerValue);
}

int TStringField::AsInteger() const
{
    return int(AsLargeInt());
}

double TStringField::AsFloat() const
{
    return parsed<double>([](const QString& s, double& r) { return TryStrToFloat(s, r); }, db::msg::InvalidFloatValue);
}

TBcd TStringField::AsBCD() const
{
    return parsed<TBcd>(
        [](const QString& s, TBcd& r) {
            const QVariant c = db::comparableValue(db::ValueClass::Decimal, s, false);
            r = c.value<TBcd>();
            return !db::isNull(c);
        },
        db::msg::InvalidFloatValue);
}

TDateTime TStringField::AsDateTime() const
{
    return parsed<TDateTime>([](const QString& s, TDateTime& r) { return parseDateText(ftDateTime, s, r); },
                             db::msg::InvalidDateValue);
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

// --- integer kinds ---

namespace db {

QString IntegralField::AsString() const
{
    return IsNull() ? QString() : IntToStr(AsLargeInt());
}

QString IntegralField::UnformattedText(bool) const
{
    return IntToStr(AsLargeInt());
}

} // namespace db

TIntegerField::TIntegerField(QObject* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
{
}

TIntegerField::TIntegerField(QObject* AOwner, TFieldType Type, qint64 MinRange, qint64 MaxRange)
    : db::IntegralField(AOwner), FMinRange(MinRange), FMaxRange(MaxRange)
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
    if (!InRange(v)) {
        const bool own = FMinValue != 0 || FMaxValue != 0;
        DatabaseError(QString::fromLatin1(db::msg::FieldRangeError)
                          .arg(QString::number(v), DisplayName(), QString::number(own ? FMinValue : FMinRange),
                               QString::number(own ? FMaxValue : FMaxRange)));
    }
    return QVariant(int(v));
}

bool TIntegerField::InRange(qint64 Value) const
{
    if (FMinValue != 0 || FMaxValue != 0)
        return Value >= FMinValue && Value <= FMaxValue;
    return Value >= FMinRange && Value <= FMaxRange;
}

int TIntegerField::AsInteger() const
{
    const QVariant& v = FieldData();
    if (v.metaType().id() == QMetaType::Int)
        return v.toInt();
    return int(TField::AsLargeInt());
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

TLargeintField::TLargeintField(QObject* AOwner) : TLargeintField(AOwner, ftLargeint) {}

TLargeintField::TLargeintField(QObject* AOwner, TFieldType Type) : db::IntegralField(AOwner)
{
    SetDataType(Type);
}

TLongWordField::TLongWordField(QObject* AOwner) : TLargeintField(AOwner, ftLongWord) {}

TShortintField::TShortintField(QObject* AOwner) : TIntegerField(AOwner, ftShortint, -128, 127) {}

TByteField::TByteField(QObject* AOwner) : TIntegerField(AOwner, ftByte, 0, 255) {}

TExtendedField::TExtendedField(QObject* AOwner) : TFloatField(AOwner, ftExtended) {}

TSingleField::TSingleField(QObject* AOwner) : TFloatField(AOwner, ftSingle) {}

TGuidField::TGuidField(QObject* AOwner) : TStringField(AOwner)
{
    SetDataType(ftGuid);
    SetSize(38);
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

QString TFloatField::UnformattedText(bool DisplayText) const
{
    if (FCurrency)
        return FloatToStrF(AsFloat(), DisplayText ? ffCurrency : ffFixed, FPrecision, 2);
    return FloatToStrF(AsFloat(), ffGeneral, FPrecision, 0);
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

QString DecimalField::UnformattedText(bool DisplayText) const
{
    if (FCurrency)
        return FloatToStrF(AsFloat(), DisplayText ? ffCurrency : ffFixed, 18, 2);
    return AsString();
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

namespace db {

DateTimeFieldBase::DateTimeFieldBase(QObject* AOwner, TFieldType Type) : TField(AOwner)
{
    SetDataType(Type);
}

QVariant DateTimeFieldBase::Normalize(const QVariant& Value) const
{
    const int id = Value.metaType().id();
    if ((DataType() == ftDate && id == QMetaType::QDate) || (DataType() == ftTime && id == QMetaType::QTime)
        || (DataType() != ftDate && DataType() != ftTime && id == QMetaType::QDateTime))
        return Value;
    if (isBlankText(Value))
        return {};
    TDateTime d = 0;
    const bool ok = isText(Value) ? parseDateText(DataType(), Trim(Value.toString()), d) : tryToDateTime(Value, d);
    if (!ok)
        ConvertError(msg::InvalidDateValue, valueToText(Value));
    return dateVariant(DataType(), d);
}

TDateTime DateTimeFieldBase::AsDateTime() const
{
    TDateTime d = 0;
    return tryToDateTime(FieldData(), d) ? d : 0;
}

void DateTimeFieldBase::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(dateVariant(DataType(), Value));
}

QString DateTimeFieldBase::AsString() const
{
    return dateText(DataType(), FieldData(), FDisplayFormat, false);
}

void DateTimeFieldBase::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

void DateTimeFieldBase::GetText(QString& Text, bool DisplayText) const
{
    Text = dateText(DataType(), FieldData(), FDisplayFormat, DisplayText);
}

} // namespace db

TDateTimeField::TDateTimeField(QObject* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(QObject* AOwner, TFieldType Type) : db::DateTimeFieldBase(AOwner, Type) {}

TDateField::TDateField(QObject* AOwner) : TDateTimeField(AOwner, ftDate) {}

TTimeField::TTimeField(QObject* AOwner) : TDateTimeField(AOwner, ftTime) {}

TSQLTimeStampField::TSQLTimeStampField(QObject* AOwner) : db::DateTimeFieldBase(AOwner, ftTimeStamp) {}

// --- binary kinds ---

namespace db {

BinaryField::BinaryField(QObject* AOwner, TFieldType Type) : TField(AOwner)
{
    SetDataType(Type);
}

QVariant BinaryField::Normalize(const QVariant& Value) const
{
    if (Value.metaType().id() == QMetaType::QByteArray)
        return Value;
    if (isText(Value))
        return textBytes(Value.toString());
    AccessError(QStringLiteral("Bytes"));
}

QByteArray BinaryField::textBytes(const QString& Text) const
{
    return DataSet() ? DataSet()->FieldTextBytes(this, Text) : Text.toLatin1();
}

QByteArray BinaryField::AsBytes() const
{
    const QVariant& v = FieldData();
    return isText(v) ? textBytes(v.toString()) : v.toByteArray();
}

QString BinaryField::AsString() const
{
    return DataSet() ? DataSet()->FieldBytesText(this, AsBytes()) : QString::fromLatin1(AsBytes());
}

void BinaryField::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

} // namespace db

TBytesField::TBytesField(QObject* AOwner) : TBytesField(AOwner, ftBytes) {}

TBytesField::TBytesField(QObject* AOwner, TFieldType Type) : db::BinaryField(AOwner, Type)
{
    SetSize(16);
}

TVarBytesField::TVarBytesField(QObject* AOwner) : TBytesField(AOwner, ftVarBytes) {}

TBlobField::TBlobField(QObject* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(QObject* AOwner, TFieldType Type) : db::BinaryField(AOwner, Type) {}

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
