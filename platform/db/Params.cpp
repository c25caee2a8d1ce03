#include "Params.h"

#include "SqlParams.h"
#include "ValueConvert.h"

namespace {

TFieldType typeOfValue(const QVariant& Value)
{
    if (db::isBcdValue(Value))
        return ftFMTBcd;
    switch (Value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ftSmallint;
    case QMetaType::Int:
        return ftInteger;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QString:
        return ftString;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftUnknown;
    }
}

} // namespace

TParam::TParam(TParams* Owner, const QString& Name, TFieldType DataType, TParamType ParamType)
    : FOwner(Owner), FName(Name), FDataType(DataType), FParamType(ParamType)
{
}

void TParam::SetValue(const QVariant& Value)
{
    if (FDataType == ftUnknown && !db::isNull(Value))
        FDataType = typeOfValue(Value);
    FValue = db::isNull(Value) ? QVariant() : Value;
}

void TParam::setTyped(TFieldType Type, QVariant Value)
{
    FDataType = Type;
    FValue = std::move(Value);
}

void TParam::Assign(const TParam& Source)
{
    if (&Source == this)
        return;
    FName = Source.FName;
    FDataType = Source.FDataType;
    FParamType = Source.FParamType;
    FValue = Source.FValue;
}

void TParam::convertError(const char* TypeName) const
{
    throw EConvertError(QStringLiteral("Could not convert the value of parameter '%1' into type (%2)")
                            .arg(FName, QString::fromLatin1(TypeName)));
}

QString TParam::AsString() const
{
    return db::valueToText(FValue);
}

void TParam::SetAsString(const QString& Value)
{
    setTyped(FDataType == ftFixedChar ? ftFixedChar : ftString, Value);
}

int TParam::AsInteger() const
{
    return int(AsLargeInt());
}

void TParam::SetAsInteger(int Value)
{
    setTyped(ftInteger, Value);
}

qint64 TParam::AsLargeInt() const
{
    if (IsNull())
        return 0;
    qint64 v = 0;
    if (!db::tryToInt64(FValue, v))
        convertError("Integer");
    return v;
}

void TParam::SetAsLargeInt(qint64 Value)
{
    setTyped(ftLargeint, QVariant(Value));
}

double TParam::AsFloat() const
{
    if (IsNull())
        return 0;
    double v = 0;
    if (!db::tryToDouble(FValue, v))
        convertError("Double");
    return v;
}

void TParam::SetAsFloat(double Value)
{
    setTyped(ftFloat, Value);
}

void TParam::SetAsCurrency(double Value)
{
    setTyped(ftCurrency, Value);
}

TBcd TParam::AsBCD() const
{
    if (IsNull())
        return {};
    if (db::isBcdValue(FValue))
        return FValue.value<TBcd>();
    const QVariant c = db::comparableValue(db::ValueClass::Decimal, FValue, false);
    if (db::isNull(c))
        convertError("BCD");
    return c.value<TBcd>();
}

void TParam::SetAsBCD(const TBcd& Value)
{
    setTyped(ftBCD, QVariant::fromValue(Value));
}

TDateTime TParam::AsDateTime() const
{
    if (IsNull())
        return 0;
    TDateTime v = 0;
    if (!db::tryToDateTime(FValue, v))
        convertError("Date");
    return v;
}

void TParam::SetAsDateTime(TDateTime Value)
{
    setTyped(ftDateTime, db::toQDateTime(Value));
}

bool TParam::AsBoolean() const
{
    if (IsNull())
        return false;
    bool v = false;
    if (!db::tryToBoolean(FValue, v))
        convertError("Boolean");
    return v;
}

void TParam::SetAsBoolean(bool Value)
{
    setTyped(ftBoolean, Value);
}

QByteArray TParam::AsBlob() const
{
    if (IsNull())
        return {};
    if (FValue.metaType().id() == QMetaType::QByteArray)
        return FValue.toByteArray();
    return AsString().toUtf8();
}

void TParam::SetAsBlob(const QByteArray& Value)
{
    setTyped(ftBlob, Value);
}

void TParam::SetAsMemo(const QString& Value)
{
    setTyped(ftMemo, Value);
}

void TParam::SetAsWideString(const QString& Value)
{
    setTyped(ftWideString, Value);
}

// --- TParams ---

TParam& TParams::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *FItems[std::size_t(Index)];
}

TParam* TParams::FindParam(const QString& Name) const
{
    for (const auto& p : FItems)
        if (p->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const QString& Name) const
{
    TParam* p = FindParam(Name);
    if (!p)
        DatabaseError(QString::fromLatin1(db::msg::ParameterNotFound).arg(Name));
    return *p;
}

TParam& TParams::CreateParam(TFieldType DataType, const QString& Name, TParamType ParamType)
{
    FItems.push_back(std::make_unique<TParam>(this, Name, DataType, ParamType));
    return *FItems.back();
}

void TParams::RemoveParam(const TParam& Param)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if (it->get() == &Param) {
            FItems.erase(it);
            return;
        }
    }
}

void TParams::Assign(const TParams& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto& p : Source.FItems)
        CreateParam(ftUnknown, {}).Assign(*p);
}

void TParams::AssignValues(const TParams& Source)
{
    for (const auto& p : Source.FItems) {
        if (TParam* mine = FindParam(p->Name())) {
            mine->SetDataType(p->DataType());
            mine->SetValue(p->Value());
        }
    }
}

QString TParams::ParseSQL(const QString& SQL, bool DoCreate)
{
    if (DoCreate) {
        std::vector<std::unique_ptr<TParam>> old = std::move(FItems);
        FItems.clear();
        for (const QString& name : db::sqlParamNames(SQL)) {
            auto it = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<TParam>& p) {
                return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it != old.end()) {
                FItems.push_back(std::move(*it));
                FItems.back()->SetName(name);
            } else {
                FItems.push_back(std::make_unique<TParam>(this, name, ftUnknown, ptInput));
            }
        }
    }
    return db::replaceSqlParams(SQL);
}
