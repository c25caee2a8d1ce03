#include "DataSetFixtures.h"
#include "FieldClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FieldClassCase {
    TFieldClass cls;
    TFieldType dataType;
};

} // namespace

// Every field kind is made through its handle, with the owner given and the kind's own data type, and the
// made field works in an open dataset.
TEST(FieldClass, EveryKindIsCreatedThroughItsHandle)
{
    const FieldClassCase cases[] = {
        {db::fieldClass<TStringField>(), ftString},       {db::fieldClass<TWideStringField>(), ftWideString},
        {db::fieldClass<TSmallintField>(), ftSmallint},   {db::fieldClass<TIntegerField>(), ftInteger},
        {db::fieldClass<TWordField>(), ftWord},           {db::fieldClass<TAutoIncField>(), ftAutoInc},
        {db::fieldClass<TLargeintField>(), ftLargeint},   {db::fieldClass<TFloatField>(), ftFloat},
        {db::fieldClass<TCurrencyField>(), ftCurrency},   {db::fieldClass<TBCDField>(), ftBCD},
        {db::fieldClass<TFMTBCDField>(), ftFMTBcd},       {db::fieldClass<TBooleanField>(), ftBoolean},
        {db::fieldClass<TDateField>(), ftDate},           {db::fieldClass<TTimeField>(), ftTime},
        {db::fieldClass<TDateTimeField>(), ftDateTime},   {db::fieldClass<TSQLTimeStampField>(), ftTimeStamp},
        {db::fieldClass<TBytesField>(), ftBytes},         {db::fieldClass<TVarBytesField>(), ftVarBytes},
        {db::fieldClass<TBlobField>(), ftBlob},           {db::fieldClass<TGraphicField>(), ftGraphic},
        {db::fieldClass<TMemoField>(), ftMemo},           {db::fieldClass<TWideMemoField>(), ftWideMemo},
        {db::fieldClass<TVariantField>(), ftVariant},     {db::fieldClass<TShortintField>(), ftShortint},
        {db::fieldClass<TByteField>(), ftByte},           {db::fieldClass<TLongWordField>(), ftLongWord},
        {db::fieldClass<TExtendedField>(), ftExtended},   {db::fieldClass<TSingleField>(), ftSingle},
        {db::fieldClass<TGuidField>(), ftGuid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls->className());
        TJvMemoryData table;
        TField* f = db::createFieldOfClass(c.cls, &table);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->parent(), &table);
        EXPECT_EQ(db::fieldClassOf(f), c.cls);
        EXPECT_EQ(f->DataType(), c.dataType);
        f->SetFieldName("F");
        if (c.dataType == ftString || c.dataType == ftWideString || c.dataType == ftBytes || c.dataType == ftVarBytes)
            f->SetSize(10);
        f->SetDataSet(&table);
        table.Open();
        EXPECT_EQ(table.FieldByName("F"), f);
        table.Append();
        table.Post();
        EXPECT_EQ(table.RecordCount(), 1);
        // The field type's own class comes back from the type as well.
        std::unique_ptr<TField> byType(db::createFieldOfType(c.dataType, nullptr));
        ASSERT_NE(byType, nullptr);
        EXPECT_EQ(db::fieldClassOf(byType.get()), c.cls);
    }
}

// The narrow integer kinds keep their ranges; a GUID is a 38-character string.
TEST(FieldClass, NarrowKindsKeepTheirRanges)
{
    TJvMemoryData table;
    auto* shortint = new TShortintField(&table);
    shortint->SetFieldName("S");
    shortint->SetDataSet(&table);
    auto* byte = new TByteField(&table);
    byte->SetFieldName("B");
    byte->SetDataSet(&table);
    auto* longWord = new TLongWordField(&table);
    longWord->SetFieldName("L");
    longWord->SetDataSet(&table);
    auto* guid = new TGuidField(&table);
    guid->SetFieldName("G");
    guid->SetDataSet(&table);
    EXPECT_EQ(guid->Size(), 38);
    table.Open();
    table.Append();
    shortint->SetAsInteger(-128);
    byte->SetAsInteger(255);
    longWord->SetAsLargeInt(4294967295LL);
    guid->SetAsString("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
    table.Post();
    EXPECT_EQ(shortint->AsInteger(), -128);
    EXPECT_EQ(byte->AsInteger(), 255);
    EXPECT_EQ(longWord->AsLargeInt(), 4294967295LL);
    EXPECT_EQ(guid->AsString(), "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
    table.Edit();
    EXPECT_ANY_THROW(shortint->SetAsInteger(128));
    EXPECT_ANY_THROW(byte->SetAsInteger(-1));
    table.Cancel();
}

// Class tests follow inheritance, so that a table of classes tested in order gives a derived class the
// first entry that it matches.
TEST(FieldClass, ClassTestsFollowInheritance)
{
    using namespace db;
    EXPECT_TRUE(fieldClassInherits(fieldClass<TWideStringField>(), fieldClass<TStringField>()));
    EXPECT_TRUE(fieldClassInherits(fieldClass<TAutoIncField>(), fieldClass<TIntegerField>()));
    EXPECT_TRUE(fieldClassInherits(fieldClass<TDateField>(), fieldClass<TDateTimeField>()));
    EXPECT_TRUE(fieldClassInherits(fieldClass<TWideMemoField>(), fieldClass<TBlobField>()));
    EXPECT_TRUE(fieldClassInherits(fieldClass<TIntegerField>(), fieldClass<TIntegerField>()));
    EXPECT_FALSE(fieldClassInherits(fieldClass<TStringField>(), fieldClass<TWideStringField>()));
    EXPECT_FALSE(fieldClassInherits(fieldClass<TLargeintField>(), fieldClass<TIntegerField>()));
    EXPECT_FALSE(fieldClassInherits(fieldClass<TSQLTimeStampField>(), fieldClass<TDateTimeField>()));
    EXPECT_FALSE(fieldClassInherits(nullptr, fieldClass<TField>()));
}

// A handle that is no field class, or names no creatable class, makes nothing.
TEST(FieldClass, NonFieldClassesMakeNothing)
{
    QObject owner;
    EXPECT_EQ(db::createFieldOfClass(nullptr, &owner), nullptr);
    EXPECT_EQ(db::createFieldOfClass(&QObject::staticMetaObject, &owner), nullptr);
    EXPECT_EQ(db::createFieldOfClass(&TField::staticMetaObject, &owner), nullptr);
    EXPECT_TRUE(owner.children().isEmpty());
}
