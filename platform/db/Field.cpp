#include "Field.h"

#include "DataSet.h"
#include "FormatSettings.h"
#include "ValueConvert.h"

#include <QDebug>

namespace {
const QVariant kFieldNullValue;
}

TField::TField(QObject* AOwner) : QObject(AOwner) {}

TField::~TField()
{
    if (TDataSet* ds = FDataSet) {
        ds->detachField(this);
        if (ds->Active() && !ds->FDestroying) {
            // As the original does: a field cannot vanish from an open dataset.
            try {
                ds->Close();
            } catch (const std::exception& e) {
                qWarning("Closing the dataset of a freed field failed: %s", e.what());
            }
        }
    }
}

void TField::SetDataSet(TDataSet* ADataSet)
{
    if (ADataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    if (ADataSet) {
        ADataSet->CheckInactive();
        if (!FFieldName.isEmpty() && ADataSet->FindField(FFieldName))
            DatabaseError(QString::fromLatin1(db::msg::DuplicateFieldName).arg(FFieldName), ADataSet);
    }
    if (FDataSet)
        FDataSet->detachField(this);
    if (ADataSet) {
        ADataSet->attachField(this);
        if (!parent())
            setParent(ADataSet);
    }
}

int TField::Index() const
{
    return FDataSet ? FDataSet->Fields().IndexOf(this) : -1;
}

void TField::SetIndex(int Value)
{
    if (FDataSet)
        FDataSet->moveField(this, Value);
}

void TField::SetFieldName(const QString& Value)
{
    if (Value == FFieldName)
        return;
    if (FDataSet) {
        FDataSet->CheckInactive();
        TField* other = FDataSet->FindField(Value);
        if (other && other != this)
            DatabaseError(QString::fromLatin1(db::msg::DuplicateFieldName).arg(Value), FDataSet);
    }
    FFieldName = Value;
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (Value == FFieldKind)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldKind = Value;
}

void TField::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

TDataSet* TField::LookupDataSet() const
{
    return FLookupDataSet.data();
}

void TField::SetLookupDataSet(TDataSet* Value)
{
    FLookupDataSet = Value;
}

bool TField::CanModify() const
{
    if (FReadOnly || !FDataSet || !FDataSet->Active() || !FDataSet->CanModify())
        return false;
    return FFieldKind == fkData || FFieldKind == fkInternalCalc;
}

QString TField::ValidChars() const
{
    if (FValidCharsSet)
        return FValidChars;
    const QString integers = QStringLiteral("+-0123456789");
    switch (db::valueClassOf(FDataType)) {
    case db::ValueClass::Integer:
        return integers;
    case db::ValueClass::Float:
    case db::ValueClass::Decimal:
        return integers + FormatSettings.DecimalSeparator + QStringLiteral("Ee");
    default:
        return {};
    }
}

void TField::SetValidChars(const QString& Value)
{
    FValidChars = Value;
    FValidCharsSet = true;
}

bool TField::IsValidChar(QChar Char) const
{
    const QString valid = ValidChars();
    return valid.isEmpty() || valid.contains(Char);
}

const QVariant& TField::FieldData() const
{
    return FDataSet ? FDataSet->fieldValue(this) : kFieldNullValue;
}

void TField::SetFieldData(const QVariant& Value)
{
    if (!FDataSet)
        DatabaseError(QString::fromLatin1(db::msg::DataSetMissing).arg(DisplayName()));
    FDataSet->setFieldValue(this, Value);
}

QVariant TField::Normalize(const QVariant& Value) const
{
    return Value;
}

void TField::GetText(QString& Text, bool /*DisplayText*/) const
{
    Text = AsString();
}

void TField::AccessError(const QString& TypeName) const
{
    DatabaseError(QString::fromLatin1(db::msg::FieldAccessError).arg(DisplayName(), TypeName));
}

void TField::ConvertError(const char* Message, const QString& Text) const
{
    DatabaseError(QString::fromLatin1(Message).arg(Text, DisplayName()));
}

// --- value access: the base converts what it can and reports the rest as access errors ---

QVariant TField::AsVariant() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return {};
    return v;
}

void TField::SetAsVariant(const QVariant& Value)
{
    if (db::isNull(Value))
        SetFieldData(QVariant());
    else
        SetFieldData(Normalize(Value));
}

QString TField::AsString() const
{
    return db::valueToText(FieldData());
}

void TField::SetAsString(const QString& Value)
{
    SetAsVariant(Value);
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

void TField::SetAsInteger(int Value)
{
    SetAsVariant(Value);
}

qint64 TField::AsLargeInt() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return 0;
    qint64 r = 0;
    if (!db::tryToInt64(v, r))
        AccessError(QStringLiteral("Integer"));
    return r;
}

void TField::SetAsLargeInt(qint64 Value)
{
    SetAsVariant(QVariant(Value));
}

double TField::AsFloat() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return 0;
    double r = 0;
    if (!db::tryToDouble(v, r))
        AccessError(QStringLiteral("Float"));
    return r;
}

void TField::SetAsFloat(double Value)
{
    SetAsVariant(Value);
}

TBcd TField::AsBCD() const
{
    return TBcd::FromDouble(AsFloat(), 4);
}

void TField::SetAsBCD(const TBcd& Value)
{
    SetAsVariant(QVariant::fromValue(Value));
}

TDateTime TField::AsDateTime() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return 0;
    TDateTime r = 0;
    if (!db::tryToDateTime(v, r))
        AccessError(QStringLiteral("TDateTime"));
    return r;
}

void TField::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(db::toQDateTime(Value));
}

bool TField::AsBoolean() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return false;
    bool r = false;
    if (!db::tryToBoolean(v, r))
        AccessError(QStringLiteral("Boolean"));
    return r;
}

void TField::SetAsBoolean(bool Value)
{
    SetAsVariant(Value);
}

QByteArray TField::AsBytes() const
{
    const QVariant& v = FieldData();
    if (db::isNull(v))
        return {};
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    AccessError(QStringLiteral("Bytes"));
}

void TField::SetAsBytes(const QByteArray& Value)
{
    SetAsVariant(Value);
}

bool TField::IsNull() const
{
    return db::isNull(FieldData());
}

void TField::Clear()
{
    SetFieldData(QVariant());
}

QString TField::Text() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, false);
    else
        GetText(text, false);
    return text;
}

void TField::SetText(const QString& Value)
{
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

QString TField::DisplayText() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, true);
    else
        GetText(text, true);
    return text;
}

QVariant TField::OldValue() const
{
    return FDataSet ? FDataSet->oldFieldValue(this) : QVariant();
}

void TField::FocusControl()
{
    if (FDataSet && FDataSet->Active())
        FDataSet->DataEvent(deFocusControl, this);
}

// --- TFields ---

TField* TFields::Fields(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList[std::size_t(Index)];
}

TField* TFields::FindField(const QString& FieldName) const
{
    for (TField* f : FList)
        if (f->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TFields::FieldByName(const QString& FieldName) const
{
    TField* f = FindField(FieldName);
    if (!f)
        DatabaseError(QString::fromLatin1(db::msg::FieldNotFound).arg(FieldName), FDataSet);
    return f;
}

int TFields::IndexOf(const TField* Field) const
{
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == Field)
            return int(i);
    return -1;
}
