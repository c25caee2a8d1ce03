#include "Params.h"

#include <gtest/gtest.h>

TEST(Params, TypedSettersSetTheTypeAndGettersConvert)
{
    TParams params;
    TParam& p = params.CreateParam(ftUnknown, "P");
    struct Case {
        std::function<void()> set;
        TFieldType type;
        QString text;
    };
    const Case cases[] = {
        {[&] { p.SetAsString("abc"); }, ftString, "abc"},
        {[&] { p.SetAsWideString("şçö"); }, ftWideString, "şçö"},
        {[&] { p.SetAsMemo("uzun"); }, ftMemo, "uzun"},
        {[&] { p.SetAsInteger(42); }, ftInteger, "42"},
        {[&] { p.SetAsLargeInt(9000000000LL); }, ftLargeint, "9000000000"},
        {[&] { p.SetAsFloat(12.5); }, ftFloat, "12,5"},
        {[&] { p.SetAsCurrency(3.25); }, ftCurrency, "3,25"},
        {[&] { p.SetAsBCD(TBcd{12340, 3}); }, ftBCD, "12,34"},
        {[&] { p.SetAsBoolean(true); }, ftBoolean, "True"},
        {[&] { p.SetAsDateTime(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0)); }, ftDateTime, "05.03.2024 10:30:00"},
        {[&] { p.SetAsBlob(QByteArray("xy")); }, ftBlob, "xy"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(p.DataType(), c.type) << c.text.toStdString();
        EXPECT_EQ(p.AsString(), c.text);
        EXPECT_FALSE(p.IsNull());
    }
    p.SetAsBCD(TBcd{1000000000000001LL, 2});
    EXPECT_EQ(p.AsBCD().Unscaled, 1000000000000001LL);
    p.SetAsString("12");
    EXPECT_EQ(p.AsInteger(), 12);
    EXPECT_EQ(p.AsFloat(), 12.0);
    p.SetAsString("on iki");
    EXPECT_THROW(p.AsInteger(), EConvertError);
    p.SetAsDateTime(EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.AsDateTime(), EncodeDate(2024, 3, 5));
    p.Clear();
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(p.DataType(), ftDateTime);
    EXPECT_EQ(p.AsString(), QString());
    EXPECT_EQ(p.AsInteger(), 0);
}

TEST(Params, ValueDerivesTheTypeOnlyWhileItIsUnknown)
{
    TParams params;
    TParam& p = params.CreateParam(ftUnknown, "P");
    const std::pair<QVariant, TFieldType> cases[] = {
        {QString("x"), ftString},          {int(1), ftInteger},       {qlonglong(1), ftLargeint},
        {2.5, ftFloat},                    {true, ftBoolean},         {QDate(2024, 1, 1), ftDate},
        {QDateTime(QDate(2024, 1, 1), QTime(1, 0)), ftDateTime},      {QByteArray("b"), ftBlob},
        {QVariant::fromValue(TBcd{1, 0}), ftFMTBcd},
    };
    for (const auto& [value, type] : cases) {
        p.SetDataType(ftUnknown);
        p.SetValue(value);
        EXPECT_EQ(p.DataType(), type) << value.typeName();
        EXPECT_EQ(p.Value(), value);
    }
    p.SetValue(QString("300")); // the type stays once known
    EXPECT_EQ(p.DataType(), ftFMTBcd);
    p.SetValue(QVariant());
    EXPECT_TRUE(p.IsNull());
}

TEST(Params, ParamByNameIgnoresCaseAndNamesAMissingParameter)
{
    TParams params;
    params.CreateParam(ftInteger, "BLKODU").SetAsInteger(5);
    EXPECT_EQ(params.ParamByName("blkodu").AsInteger(), 5);
    EXPECT_EQ(params.FindParam("YOK"), nullptr);
    try {
        params.ParamByName("YEDEKBLKODU");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString("Parameter 'YEDEKBLKODU' not found"));
    }
    EXPECT_THROW(params.Items(1), EListError);
}

TEST(Params, ParseSqlCreatesParametersAndKeepsKnownValues)
{
    TParams params;
    const QString sql = "SELECT * FROM YEDEK WHERE BLKODU = :KOD AND ADI = ':X' AND GRUBU = :GRUP OR BLKODU = :kod";
    EXPECT_EQ(params.ParseSQL(sql, true), QString("SELECT * FROM YEDEK WHERE BLKODU = ? AND ADI = ':X' AND GRUBU = ? OR BLKODU = ?"));
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0].Name(), QString("KOD"));
    EXPECT_EQ(params[1].Name(), QString("GRUP"));
    EXPECT_EQ(params[0].ParamType(), ptInput);
    params.ParamByName("GRUP").SetAsString("Sunucu");
    params.ParseSQL("UPDATE YEDEK SET GRUBU = :GRUP WHERE BLKODU = :YENI", true);
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0].AsString(), QString("Sunucu"));
    EXPECT_EQ(params[1].Name(), QString("YENI"));
    EXPECT_TRUE(params[1].IsNull());
    EXPECT_EQ(params[1].DataType(), ftUnknown);

    TParams copy;
    copy.Assign(params);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.ParamByName("GRUP").AsString(), QString("Sunucu"));
    params.ParamByName("GRUP").SetAsString("Yerel");
    EXPECT_EQ(copy.ParamByName("GRUP").AsString(), QString("Sunucu"));
    copy.AssignValues(params);
    EXPECT_EQ(copy.ParamByName("GRUP").AsString(), QString("Yerel"));
}
