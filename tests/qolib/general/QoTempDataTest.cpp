#include "FieldKinds.h"
#include "GeneralTestSupport.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QoTempData.h"
#include "SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A temporary dataset in a temporary program folder.
struct TempDataFixture : ::testing::Test {
    ScopedProgramFolder program;

    template <class F>
    static F* addField(TDataSet& ds, const QString& name, int size = 0)
    {
        auto* f = new F(&ds);
        f->SetFieldName(name);
        if (size)
            f->SetSize(size);
        f->SetDataSet(&ds);
        return f;
    }
    // A dataset with the key ID and the text AD, kept between openings.
    static void keyAndText(TQoTempData& ds, const QString& file)
    {
        ds.SetDatabaseName(file);
        addField<TAutoIncField>(ds, "ID");
        addField<TStringField>(ds, "AD", 20);
    }
    static void appendText(TQoTempData& ds, const QString& text)
    {
        ds.Append();
        ds.FieldByName("AD")->SetAsString(text);
        ds.Post();
    }
};

} // namespace

TEST_F(TempDataFixture, NewDatasetsNumberTheirTablesAndMakeTheirFileInTheProgramFolder)
{
    TQoTempData first, second;
    const int n = first.TableName().section('_', 1).toInt();
    EXPECT_EQ(first.TableName(), QStringLiteral("TQoTempData_%1").arg(n));
    EXPECT_EQ(second.TableName(), QStringLiteral("TQoTempData_%1").arg(n + 1));
    EXPECT_EQ(first.databaseFile(), program.path() + "DATA/Temp.qodb");

    // No fields and no table: stays closed, no error.
    EXPECT_NO_THROW(first.Open());
    EXPECT_FALSE(first.Active());

    addField<TAutoIncField>(second, "ID");
    second.Open();
    EXPECT_TRUE(second.Active());
    EXPECT_TRUE(QFileInfo::exists(program.path() + "DATA/Temp.qodb"));
}

TEST_F(TempDataFixture, RowsSurviveReopeningUntilTheFieldsChange)
{
    {
        TQoTempData ds;
        ds.SetDatabaseDelete(false);
        ds.SetTableDelete(false);
        ds.SetTableName("KALICI");
        keyAndText(ds, "keep.db");
        ds.Open();
        appendText(ds, "bir");
        appendText(ds, "iki");
        EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2); // the key the database gave
    }
    TQoTempData again;
    again.SetDatabaseDelete(false);
    again.SetTableDelete(false);
    again.SetTableName("KALICI");
    keyAndText(again, "keep.db");
    again.Open();
    EXPECT_EQ(again.RecordCount(), 2);

    // A field without a column re-creates the table.
    again.Close();
    addField<TIntegerField>(again, "YENI");
    again.Open();
    EXPECT_EQ(again.RecordCount(), 0);

    // With the table deleted at each opening the rows go.
    appendText(again, "uc");
    again.Close();
    again.SetTableDelete(true);
    again.Open();
    EXPECT_EQ(again.RecordCount(), 0);
}

TEST_F(TempDataFixture, AStringKeyFieldFailsTheCreate)
{
    TQoTempData ds;
    addField<TStringField>(ds, "KOD", 10);
    try {
        ds.Open();
        FAIL() << "opened";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("AUTOINCREMENT is only allowed on an INTEGER PRIMARY KEY")) << e.Message().toStdString();
    }
    EXPECT_FALSE(ds.Active());
}

// A second dataset that deletes its file at opening leaves a file the first one holds alone.
TEST_F(TempDataFixture, ASecondDatasetDoesNotDeleteAFileTheFirstHolds)
{
    TQoTempData first, second;
    keyAndText(first, "shared.db");
    first.Open();
    appendText(first, "bir");
    appendText(first, "iki");
    keyAndText(second, "shared.db");
    second.Open();
    appendText(second, "baska");
    second.Close();
    first.Close();
    first.SetDatabaseDelete(false);
    first.SetTableDelete(false);
    first.Open();
    EXPECT_EQ(first.RecordCount(), 2);

    // Once nobody holds it, the file is deleted at opening as asked.
    first.Close();
    first.SetDatabaseDelete(true);
    first.Open();
    EXPECT_EQ(first.RecordCount(), 0);
}

TEST_F(TempDataFixture, EmptyDataSetRemovesEveryRowAndCancelsAnInsert)
{
    TQoTempData ds;
    keyAndText(ds, "empty.db");
    ds.Open();
    appendText(ds, "bir");
    appendText(ds, "iki");
    ds.Append();
    ds.FieldByName("AD")->SetAsString("yarim");
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(TempDataFixture, CreateFieldAddsAColumnAndKeepsTheRows)
{
    TQoTempData ds;
    ds.SetDatabaseDelete(false);
    ds.SetTableDelete(false);
    keyAndText(ds, "add.db");
    ds.Open();
    appendText(ds, "bir");
    ds.CreateField(db::fieldClass<TWideStringField>(), "NOT", 30, 1);
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Fields()[1]->FieldName(), "NOT");
    EXPECT_EQ(ds.Fields()[1]->Size(), 30);
    ds.Edit();
    ds.FieldByName("NOT")->SetAsString("şğü");
    ds.Post();
    ds.Close();
    ds.Open();
    EXPECT_EQ(ds.FieldByName("AD")->AsString(), "bir");
    EXPECT_EQ(ds.FieldByName("NOT")->AsString(), "şğü");

    EXPECT_THROW(ds.CreateField(&QObject::staticMetaObject, "X", 0, -1), EDatabaseError);
}

// Every class of the type map keeps its values through the file, also for names that are SQL words.
TEST_F(TempDataFixture, EveryMappedKindRoundTrips)
{
    TQoTempData ds;
    ds.SetDatabaseDelete(false);
    ds.SetTableDelete(false);
    ds.SetDatabaseName("kinds.db");
    addField<TAutoIncField>(ds, "ID");
    addField<TStringField>(ds, "ORDER", 10); // a reserved word as a name
    addField<TWideStringField>(ds, "a b", 10);
    addField<TSmallintField>(ds, "SI");
    addField<TLargeintField>(ds, "LI");
    addField<TBooleanField>(ds, "B");
    addField<TFloatField>(ds, "F");
    addField<TCurrencyField>(ds, "C");
    addField<TDateField>(ds, "D");
    addField<TTimeField>(ds, "T");
    addField<TDateTimeField>(ds, "DT");
    addField<TSQLTimeStampField>(ds, "TS");
    addField<TMemoField>(ds, "M");
    addField<TWideMemoField>(ds, "WM");
    addField<TBlobField>(ds, "BL");
    const QDateTime stamp(QDate(2024, 12, 31), QTime(23, 59, 58));
    ds.Open();
    ds.Append();
    ds.FieldByName("ORDER")->SetAsString("sira");
    ds.FieldByName("a b")->SetAsString("İçerik");
    ds.FieldByName("SI")->SetAsInteger(-7);
    ds.FieldByName("LI")->SetAsLargeInt(5000000000LL);
    ds.FieldByName("B")->SetAsBoolean(true);
    ds.FieldByName("F")->SetAsFloat(12.5);
    ds.FieldByName("C")->SetAsFloat(3.25);
    ds.FieldByName("D")->SetValue(stamp.date());
    ds.FieldByName("T")->SetValue(stamp.time());
    ds.FieldByName("DT")->SetValue(stamp);
    ds.FieldByName("TS")->SetValue(stamp);
    ds.FieldByName("M")->SetAsString("not");
    ds.FieldByName("WM")->SetAsString("uzun ğ");
    ds.FieldByName("BL")->SetAsBytes(QByteArray("\x00\x01\xff", 3));
    ds.Post();
    ds.Close();
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("ORDER")->AsString(), "sira");
    EXPECT_EQ(ds.FieldByName("a b")->AsString(), "İçerik");
    EXPECT_EQ(ds.FieldByName("SI")->AsInteger(), -7);
    EXPECT_EQ(ds.FieldByName("LI")->AsLargeInt(), 5000000000LL);
    EXPECT_TRUE(ds.FieldByName("B")->AsBoolean());
    EXPECT_DOUBLE_EQ(ds.FieldByName("F")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(ds.FieldByName("C")->AsFloat(), 3.25);
    EXPECT_EQ(ds.FieldByName("D")->Value().toDate(), stamp.date());
    EXPECT_EQ(ds.FieldByName("T")->Value().toTime(), stamp.time());
    EXPECT_EQ(ds.FieldByName("DT")->Value().toDateTime(), stamp);
    EXPECT_EQ(ds.FieldByName("TS")->Value().toDateTime(), stamp);
    EXPECT_EQ(ds.FieldByName("M")->AsString(), "not");
    EXPECT_EQ(ds.FieldByName("WM")->AsString(), "uzun ğ");
    EXPECT_EQ(ds.FieldByName("BL")->AsBytes(), QByteArray("\x00\x01\xff", 3));
}

TEST_F(TempDataFixture, CopyStructureAndCopyRecordTakeTheSourcesFieldsAndRows)
{
    TQoGenelCmp genel;
    TJvMemoryData source;
    addField<TIntegerField>(source, "NO");
    addField<TStringField>(source, "AD", 15);
    addField<TDateField>(source, "GUN");
    addField<TVariantField>(source, "V"); // not in the map: skipped
    source.Open();
    for (int i = 1; i <= 3; ++i) {
        source.Append();
        source.FieldByName("NO")->SetAsInteger(i);
        source.FieldByName("AD")->SetAsString(QStringLiteral("ad %1").arg(i));
        source.FieldByName("GUN")->SetValue(QDate(2024, 1, i));
        source.Post();
    }

    TQoTempData ds;
    ds.SetDatabaseName("copy.db");
    addField<TAutoIncField>(ds, "ID");
    ds.CopyStructure(&source);
    ASSERT_TRUE(ds.Active());
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(db::fieldClassOf(ds.FieldByName("GUN")), db::fieldClass<TDateTimeField>());
    EXPECT_EQ(ds.FieldByName("AD")->Size(), 15);
    EXPECT_EQ(ds.FindField("V"), nullptr);

    ds.CopyRecord(genel, &source, {"NO"}, true);
    ASSERT_EQ(ds.RecordCount(), 3);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("AD")->AsString(), "ad 3");
    EXPECT_TRUE(ds.FieldByName("NO")->IsNull());
    EXPECT_EQ(ds.FieldByName("GUN")->Value().toDateTime().date(), QDate(2024, 1, 3));

    source.First();
    ds.CopyRecord(genel, &source, {}, false);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldByName("NO")->AsInteger(), 1);

    // A source sharing no field name copies nothing.
    TJvMemoryData other;
    addField<TIntegerField>(other, "BASKA");
    other.Open();
    other.Append();
    other.Post();
    ds.CopyRecord(genel, &other, {}, true);
    EXPECT_EQ(ds.RecordCount(), 4);

    // Everything copied is committed: a second connection sees it.
    ds.Close();
    ds.SetDatabaseDelete(false);
    ds.SetTableDelete(false);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 4);
}
