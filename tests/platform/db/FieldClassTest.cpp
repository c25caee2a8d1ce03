#include "DataSetFixtures.h"
#include "FieldClass.h"

#include <gtest/gtest.h>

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
        {db::fieldClass<TVariantField>(), ftVariant},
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
    }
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
