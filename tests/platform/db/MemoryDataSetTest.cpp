#include "DataSetFixtures.h"

#include "TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using dbtest::kod;
using dbtest::makeCities;

TEST(MemoryDataSet, LocateByOneAndTwoFieldsWithTurkishCaseRules)
{
    auto t = makeCities();
    struct Case {
        QString fields;
        QVariant values;
        TLocateOptions options;
        int expectedKod; // 0: not found
    };
    const Case cases[] = {
        {"AD", "Irmak", {}, 3},
        {"ad", "irmak", {}, 0},                                     // case-sensitive without the option
        {"AD", "AYŞE", loCaseInsensitive, 2},                       // ş / Ş
        {"SEHIR", "ISPARTA", loCaseInsensitive, 3},                 // ı folds to I
        {"SEHIR", "İSTANBUL", loCaseInsensitive, 1},                // i and İ fold together; first match
        {"SEHIR", "izmir", loCaseInsensitive, 0},                   // i is not the capital of I in Turkish
        {"AD", "ILG", TLocateOptions(loCaseInsensitive | loPartialKey), 4},
        {"AD", "Ah", loPartialKey, 1},
        {"AD", "ah", loPartialKey, 0},
        {"KOD", 4, {}, 4},
        {"TUTAR", "7,25", {}, 2},                                   // a key text in the locale's notation
        {"SEHIR;KOD", QVariantList{"İSTANBUL", 5}, loCaseInsensitive, 5},
        {"SEHIR;AKTIF", QVariantList{"istanbul", false}, loCaseInsensitive, 0},
    };
    for (const Case& c : cases) {
        t->SetRecNo(2);
        const bool found = t->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedKod != 0) << c.fields.toStdString() << " " << c.values.toString().toStdString();
        EXPECT_EQ(kod(*t), c.expectedKod ? c.expectedKod : 2) << c.fields.toStdString();
    }
}

TEST(MemoryDataSet, LocateFiresScrollEventsOnlyWhenFound)
{
    auto t = makeCities();
    dbtest::EventTrace trace;
    trace.attach(*t);
    EXPECT_FALSE(t->Locate("AD", "Yok", {}));
    EXPECT_EQ(trace.count("AfterScroll"), 0);
    EXPECT_TRUE(t->Locate("AD", "Zeki", {}));
    EXPECT_EQ(trace.count("AfterScroll"), 1);
    EXPECT_EQ(t->RecNo(), 5);
}

TEST(MemoryDataSet, LookupReturnsValuesWithoutMovingTheCursor)
{
    auto t = makeCities();
    t->SetRecNo(2);
    dbtest::EventTrace trace;
    trace.attach(*t);
    EXPECT_EQ(t->Lookup("KOD", 4, "AD").toString(), QString("ılgın"));
    EXPECT_EQ(t->Lookup("KOD", 3, "AD;TUTAR"), QVariant(QVariantList{"Irmak", 100.0}));
    EXPECT_FALSE(t->Lookup("KOD", 9, "AD").isValid());
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_TRUE(trace.events.isEmpty());
}

TEST(MemoryDataSet, BookmarksReturnToTheirRecordAfterOtherRecordsMove)
{
    auto t = makeCities();
    t->SetRecNo(3);
    const TBookmark mark = t->GetBookmark();
    t->Last();
    t->GotoBookmark(mark);
    EXPECT_EQ(kod(*t), 3);

    t->First();
    t->Insert();
    t->FieldByName("KOD")->SetAsInteger(0);
    t->Post();
    t->SortOnFields("TUTAR", true, true);
    EXPECT_TRUE(t->BookmarkValid(mark));
    t->GotoBookmark(mark);
    EXPECT_EQ(kod(*t), 3);
    EXPECT_EQ(t->RecNo(), 1); // the largest amount after a descending sort

    const TBookmark first = t->GetBookmark();
    t->Last();
    EXPECT_EQ(t->CompareBookmarks(first, t->GetBookmark()), -1);
    t->GotoBookmark(mark);
    t->Delete();
    EXPECT_FALSE(t->BookmarkValid(mark));
    EXPECT_THROW(t->GotoBookmark(mark), EDatabaseError);
}

TEST(MemoryDataSet, EditPostChangesTheRowAndFiresPostEventsOnce)
{
    auto t = makeCities();
    t->SetRecNo(2);
    dbtest::EventTrace trace;
    trace.attach(*t);
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    t->FieldByName("AD")->SetAsString("Ayşe Nur");
    EXPECT_EQ(t->FieldByName("AD")->OldValue().toString(), QString("ayşe"));
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(trace.events, QStringList({"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    EXPECT_EQ(t->RecNo(), 2);
    t->First();
    t->Next();
    EXPECT_EQ(t->FieldByName("AD")->AsString(), QString("Ayşe Nur"));
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST(MemoryDataSet, CancelRestoresTheOldValuesAndDropsANewRecord)
{
    auto t = makeCities();
    t->SetRecNo(4);
    t->Edit();
    t->FieldByName("AD")->SetAsString("Değişti");
    t->FieldByName("TUTAR")->Clear();
    t->Cancel();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->FieldByName("AD")->AsString(), QString("ılgın"));
    EXPECT_EQ(t->FieldByName("TUTAR")->AsFloat(), 0.5);

    t->SetRecNo(2);
    t->Insert();
    EXPECT_EQ(t->RecNo(), 2);
    t->FieldByName("KOD")->SetAsInteger(9);
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_EQ(kod(*t), 2); // back on the record the insert stood before

    t->Append();
    t->Cancel();
    EXPECT_EQ(kod(*t), 5);
}

TEST(MemoryDataSet, DeleteMovesToTheNextRecordOrToThePreviousAfterTheLast)
{
    auto t = makeCities();
    t->SetRecNo(2);
    t->Delete();
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(kod(*t), 3);
    EXPECT_FALSE(t->Eof());

    t->Last();
    EXPECT_TRUE(t->Eof());
    t->Delete();
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(kod(*t), 4);
    EXPECT_FALSE(t->Eof());

    t->First();
    while (!t->Eof())
        t->Delete();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecNo(), 0);
    EXPECT_THROW(t->Delete(), EDatabaseError);
}

TEST(MemoryDataSet, NavigationSetsBofAndEofLikeTheOriginal)
{
    auto t = makeCities();
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    int seen = 0;
    while (!t->Eof()) {
        ++seen;
        t->Next();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(t->RecNo(), 5);
    EXPECT_EQ(t->MoveBy(-10), -4);
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->MoveBy(2), 2);
    EXPECT_EQ(kod(*t), 3);
    t->SetRecNo(0); // ignored
    EXPECT_EQ(t->RecNo(), 3);
}

TEST(MemoryDataSet, AppendWithoutChangesIsDroppedWhenTheCursorMoves)
{
    auto t = makeCities();
    t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("AKTIF")->SetAsBoolean(true); };
    t->Append();
    t->First();
    EXPECT_EQ(t->RecordCount(), 5);

    t->Append();
    t->FieldByName("KOD")->SetAsInteger(6);
    t->First(); // a modified record is posted
    EXPECT_EQ(t->RecordCount(), 6);
    t->Last();
    EXPECT_EQ(kod(*t), 6);
    EXPECT_TRUE(t->FieldByName("AKTIF")->AsBoolean());
}

TEST(MemoryDataSet, EditOnAnEmptyTableInserts)
{
    auto t = makeCities();
    t->EmptyTable();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Eof());
    t->Edit();
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("KOD")->SetAsInteger(1);
    t->Post();
    EXPECT_EQ(t->RecordCount(), 1);
}

TEST(MemoryDataSet, SortsStablyByTurkishCaseRulesAndKeepsTheCurrentRecord)
{
    auto t = makeCities();
    t->SetRecNo(4); // Ankara
    t->SortOnFields("SEHIR");
    QList<int> order;
    for (t->First(); !t->Eof(); t->Next())
        order << kod(*t);
    EXPECT_EQ(order, QList<int>({4, 3, 2, 1, 5})); // ANKARA, ISPARTA, IZMIR, İSTANBUL (1 before 5)

    t->SetRecNo(3);
    t->SortOnFields("AKTIF;TUTAR", true, true);
    EXPECT_EQ(kod(*t), 2); // still current
    order.clear();
    for (t->First(); !t->Eof(); t->Next())
        order << kod(*t);
    EXPECT_EQ(order, QList<int>({3, 5, 1, 2, 4}));
}

TEST(MemoryDataSet, PersistentFieldsDefineTheTableAndCloseDropsTheRecords)
{
    TJvMemoryData t;
    auto* ad = new TStringField(&t);
    ad->SetFieldName("AD");
    ad->SetSize(5);
    ad->SetDataSet(&t);
    auto* tarih = new TDateField(&t);
    tarih->SetFieldName("GUN");
    tarih->SetDataSet(&t);
    t.Open();
    EXPECT_EQ(t.FieldDefs().Count(), 2);
    EXPECT_EQ(t.FieldDefs().Items(0).Size(), 5);
    t.Append();
    ad->SetAsString("Uzun bir ad");
    tarih->SetAsDateTime(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
    t.Post();
    EXPECT_EQ(ad->AsString(), QString("Uzun "));
    EXPECT_EQ(tarih->AsDateTime(), EncodeDate(2024, 3, 5));
    t.Close();
    EXPECT_EQ(t.FieldCount(), 2); // persistent fields stay
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(MemoryDataSet, ReplacingAFieldKeepsItsPosition)
{
    TJvMemoryData t;
    for (const char* name : {"A", "B", "C"}) {
        auto* f = new TStringField(&t);
        f->SetFieldName(name);
        f->SetDataSet(&t);
    }
    QPointer<TField> old = t.FieldByName("B");
    auto* wide = new TWideStringField(&t);
    t.ReplaceField(old, wide);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(t.Fields()[1], wide);
    EXPECT_EQ(wide->FieldName(), QString("B"));

    // The other way code swaps fields: free the old one, attach the new one, move it to the old index.
    TField* c = t.FieldByName("C");
    const int index = c->Index();
    delete c;
    auto* memo = new TMemoField(&t);
    memo->SetFieldName("C");
    memo->SetDataSet(&t);
    memo->SetIndex(index);
    auto* a = t.FieldByName("A");
    a->SetIndex(2);
    EXPECT_EQ(t.Fields()[0], wide);
    EXPECT_EQ(t.Fields()[1], memo);
    EXPECT_EQ(t.Fields()[2], a);

    t.Open();
    EXPECT_THROW(t.ReplaceField(wide, new TStringField(&t)), EDatabaseError); // only while closed
    t.Append();
    memo->SetAsString("metin");
    t.Post();
    EXPECT_EQ(t.FieldByName("c")->AsString(), QString("metin"));
}

TEST(MemoryDataSet, FreeingAFieldClosesItsOpenDataset)
{
    auto t = makeCities();
    delete t->FieldByName("TUTAR");
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(t->FindField("TUTAR"), nullptr);
}

TEST(MemoryDataSet, MemoryTableClassesStayDistinct)
{
    TJvMemoryData jv;
    TADMemTable ad;
    EXPECT_EQ(qobject_cast<TADMemTable*>(static_cast<QObject*>(&jv)), nullptr);
    EXPECT_NE(qobject_cast<TMemoryDataSet*>(static_cast<QObject*>(&ad)), nullptr);
    ad.FieldDefs().Add("X", ftInteger);
    ad.CreateDataSet();
    ad.Append();
    ad.FieldByName("X")->SetAsInteger(1);
    ad.Post();
    ad.EmptyDataSet();
    EXPECT_EQ(ad.RecordCount(), 0);
    EXPECT_TRUE(ad.Active());
}

// A dataset opened on another thread than its own (a worker opening a table of the data module) makes its
// automatic fields there, without a parent of another thread; it still frees them, when it closes or when it goes
// while open.
TEST(MemoryDataSet, FieldsMadeOnAnotherThreadAreFreedByTheDataset)
{
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed, then freed" : "freed while open");
        auto table = std::make_unique<TJvMemoryData>();
        table->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        table->FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
        const testing_support::ThreadAffinityWarnings warnings;
        std::thread([&] { table->Open(); }).join();
        ASSERT_TRUE(table->Active());
        const QPointer<TField> id = table->FieldByName(QStringLiteral("ID"));
        const QPointer<TField> ad = table->FieldByName(QStringLiteral("AD"));
        ASSERT_TRUE(id && ad);
        table->Append();
        id->SetAsInteger(1);
        ad->SetAsString(QStringLiteral("Şube"));
        table->Post();
        if (closeFirst)
            table->Close();
        else
            table.reset();
        EXPECT_FALSE(id);
        EXPECT_FALSE(ad);
        EXPECT_EQ(warnings.messages(), QStringList());
    }
}
