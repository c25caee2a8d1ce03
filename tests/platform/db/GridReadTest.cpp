// Grids read any row without moving the cursor; calculated and lookup values belong to each row.

#include "DataSetFixtures.h"

#include <gtest/gtest.h>

using dbtest::makeCities;

namespace {

// The cities table with a calculated ETIKET (AD/KOD) and a lookup BOLGE from a second table.
struct CalcTable {
    std::unique_ptr<TJvMemoryData> regions = std::make_unique<TJvMemoryData>();
    TJvMemoryData table;
    TStringField* etiket = nullptr;
    TStringField* bolge = nullptr;
    int calcCalls = 0;

    CalcTable()
    {
        regions->FieldDefs().Add("SEHIR", ftString, 20);
        regions->FieldDefs().Add("BOLGE", ftString, 20);
        regions->Open();
        for (auto [s, b] : {std::pair{"Ankara", "İç Anadolu"}, std::pair{"Izmir", "Ege"}}) {
            regions->Append();
            regions->FieldByName("SEHIR")->SetAsString(s);
            regions->FieldByName("BOLGE")->SetAsString(QString::fromUtf8(b));
            regions->Post();
        }
        auto source = makeCities();
        for (TField* f : source->Fields()) {
            TField* copy = source->FieldDefs().Find(f->FieldName()).CreateField(&table);
            copy->SetDataSet(&table);
        }
        etiket = new TStringField(&table);
        etiket->SetFieldName("ETIKET");
        etiket->SetFieldKind(fkCalculated);
        etiket->SetDataSet(&table);
        bolge = new TStringField(&table);
        bolge->SetFieldName("BOLGE");
        bolge->SetFieldKind(fkLookup);
        bolge->SetLookupDataSet(regions.get());
        bolge->SetKeyFields("SEHIR");
        bolge->SetLookupKeyFields("SEHIR");
        bolge->SetLookupResultField("BOLGE");
        bolge->SetDataSet(&table);
        table.OnCalcFields = [this](TDataSet* ds) {
            ++calcCalls;
            etiket->SetAsString(ds->FieldByName("AD")->AsString() + "/" + ds->FieldByName("KOD")->AsString());
        };
        table.Open();
        for (source->First(); !source->Eof(); source->Next()) {
            table.Append();
            for (TField* f : source->Fields())
                table.FieldByName(f->FieldName())->SetValue(f->Value());
            table.Post();
        }
        table.First();
    }
};

} // namespace

TEST(GridRead, ReadingEveryRowNeverMovesTheCursor)
{
    CalcTable t;
    t.table.SetRecNo(2);
    int scrolls = 0;
    t.table.AfterScroll = [&](TDataSet*) { ++scrolls; };
    t.table.BeforeScroll = [&](TDataSet*) { ++scrolls; };
    QStringList labels, regions, amounts;
    for (int row = 0; row < t.table.rowCount(); ++row) {
        labels << t.table.valueAt(row, t.etiket).toString();
        regions << t.table.displayTextAt(row, t.bolge);
        amounts << t.table.displayTextAt(row, t.table.FieldByName("TUTAR"));
    }
    EXPECT_EQ(labels, QStringList({"Ahmet/1", "ayşe/2", "Irmak/3", "ılgın/4", "Zeki/5"}));
    EXPECT_EQ(regions, QStringList({"", "Ege", "", "İç Anadolu", ""}));
    EXPECT_EQ(amounts, QStringList({"12,5", "7,25", "100", "0,5", "33"}));
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(t.table.RecNo(), 2);
    EXPECT_EQ(t.table.FieldByName("KOD")->AsInteger(), 2);
    EXPECT_EQ(t.etiket->AsString(), QString("ayşe/2"));
    EXPECT_FALSE(t.table.valueAt(99, t.etiket).isValid());
}

TEST(GridRead, CalculatedValuesAreKeptWithEachRowUntilItChanges)
{
    CalcTable t;
    for (int pass = 0; pass < 3; ++pass)
        for (int row = 0; row < t.table.rowCount(); ++row)
            t.table.displayTextAt(row, t.etiket);
    const int afterReads = t.calcCalls;
    EXPECT_LE(afterReads, 5 + 5); // once per row (posting recalculated some already)
    for (int row = 0; row < t.table.rowCount(); ++row)
        t.table.displayTextAt(row, t.etiket);
    EXPECT_EQ(t.calcCalls, afterReads);

    t.table.SetRecNo(3);
    t.table.Edit();
    t.table.FieldByName("AD")->SetAsString("Irmak");
    EXPECT_EQ(t.etiket->AsString(), QString("Irmak/3")); // recalculated while editing
    EXPECT_EQ(t.table.displayTextAt(1, t.etiket), QString("ayşe/2"));
    t.table.Cancel();
    EXPECT_EQ(t.etiket->AsString(), QString("Irmak/3"));
}

TEST(GridRead, DisplayTextOfARowGoesThroughOnGetText)
{
    auto t = makeCities();
    TField* tutar = t->FieldByName("TUTAR");
    tutar->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = Sender->AsFloat() > 20 ? QStringLiteral("büyük") : QStringLiteral("küçük");
    };
    QStringList shown;
    for (int row = 0; row < t->rowCount(); ++row)
        shown << t->displayTextAt(row, tutar);
    EXPECT_EQ(shown, QStringList({"küçük", "küçük", "büyük", "küçük", "büyük"}));
    EXPECT_EQ(t->valueAt(2, tutar).toDouble(), 100.0);
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(GridRead, AnInsertedRecordIsARowUntilCancelled)
{
    auto t = makeCities();
    t->SetRecNo(3);
    t->Insert();
    EXPECT_EQ(t->rowCount(), 6);
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_TRUE(t->valueAt(2, t->FieldByName("KOD")).isNull());
    EXPECT_EQ(t->valueAt(3, t->FieldByName("KOD")).toInt(), 3);
    EXPECT_TRUE(t->GetBookmark().IsNull());
    t->Cancel();
    EXPECT_EQ(t->rowCount(), 5);
}
