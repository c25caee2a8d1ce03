#include "FieldDefs.h"

#include "FieldKinds.h"

TFieldDef::TFieldDef(TFieldDefs* Owner, const QString& Name, TFieldType DataType, int Size, bool Required)
    : FOwner(Owner), FName(Name), FDataType(DataType), FSize(Size), FRequired(Required)
{
}

int TFieldDef::FieldNo() const
{
    for (int i = 0; i < FOwner->Count(); ++i)
        if (&FOwner->Items(i) == this)
            return i + 1;
    return 0;
}

TField* TFieldDef::CreateField(QObject* Owner) const
{
    TField* f = db::createFieldOfType(FDataType, Owner);
    if (!f)
        DatabaseError(QString::fromLatin1(db::msg::FieldTypeNotSupported).arg(FName, db::fieldTypeName(FDataType)));
    f->SetFieldName(FName);
    f->SetRequired(FRequired);
    switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftBytes:
    case ftVarBytes:
    case ftGuid:
        f->SetSize(FSize);
        break;
    case ftBCD:
    case ftFMTBcd:
        f->SetSize(FSize);
        static_cast<db::DecimalField*>(f)->SetPrecision(FPrecision);
        break;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        if (FPrecision > 0)
            static_cast<TFloatField*>(f)->SetPrecision(FPrecision);
        break;
    default:
        break;
    }
    if (FDataType == ftFixedChar || FDataType == ftFixedWideChar)
        static_cast<TStringField*>(f)->SetFixedChar(true);
    return f;
}

TFieldDef& TFieldDefs::Add(const QString& Name, TFieldType DataType, int Size, bool Required)
{
    FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required));
    return *FItems.back();
}

TFieldDef& TFieldDefs::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *FItems[std::size_t(Index)];
}

int TFieldDefs::IndexOf(const QString& Name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TFieldDef* TFieldDefs::FindDef(const QString& Name) const
{
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : FItems[std::size_t(i)].get();
}

TFieldDef& TFieldDefs::Find(const QString& Name) const
{
    TFieldDef* d = FindDef(Name);
    if (!d)
        DatabaseError(QString::fromLatin1(db::msg::FieldNotFound).arg(Name));
    return *d;
}

void TFieldDefs::Assign(const TFieldDefs& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto& d : Source.FItems) {
        TFieldDef& n = Add(d->Name(), d->DataType(), d->Size(), d->Required());
        n.SetPrecision(d->Precision());
    }
}

namespace db {

TField* createFieldOfType(TFieldType Type, QObject* Owner)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
        return new TStringField(Owner);
    case ftGuid:
        return new TGuidField(Owner);
    case ftWideString:
    case ftFixedWideChar:
        return new TWideStringField(Owner);
    case ftSmallint:
        return new TSmallintField(Owner);
    case ftShortint:
        return new TShortintField(Owner);
    case ftByte:
        return new TByteField(Owner);
    case ftInteger:
        return new TIntegerField(Owner);
    case ftWord:
        return new TWordField(Owner);
    case ftAutoInc:
        return new TAutoIncField(Owner);
    case ftLargeint:
        return new TLargeintField(Owner);
    case ftLongWord:
        return new TLongWordField(Owner);
    case ftFloat:
        return new TFloatField(Owner);
    case ftExtended:
        return new TExtendedField(Owner);
    case ftSingle:
        return new TSingleField(Owner);
    case ftCurrency:
        return new TCurrencyField(Owner);
    case ftBCD:
        return new TBCDField(Owner);
    case ftFMTBcd:
        return new TFMTBCDField(Owner);
    case ftBoolean:
        return new TBooleanField(Owner);
    case ftDate:
        return new TDateField(Owner);
    case ftTime:
        return new TTimeField(Owner);
    case ftDateTime:
        return new TDateTimeField(Owner);
    case ftTimeStamp:
        return new TSQLTimeStampField(Owner);
    case ftBytes:
        return new TBytesField(Owner);
    case ftVarBytes:
        return new TVarBytesField(Owner);
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
        return new TBlobField(Owner);
    case ftGraphic:
        return new TGraphicField(Owner);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return new TMemoField(Owner);
    case ftWideMemo:
        return new TWideMemoField(Owner);
    case ftVariant:
        return new TVariantField(Owner);
    default:
        return nullptr;
    }
}

} // namespace db
