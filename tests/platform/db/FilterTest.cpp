#include "DataSetFixtures.h"

#include <gtest/gtest.h>

using dbtest::kod;
using dbtest::makeCities;

namespace {
QList<int> visibleKods(TDataSet& ds)
{
    QList<int> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << kod(ds);
    return out;
}
} // namespace

TEST(Filter, ExpressionsSelectTheVisibleRecords)
{
    struct Case {
        QString filter;
        TFilterOptions options;
        QList<int> kods;
    };
    const Case cases[] = {
        {"AKTIF = TRUE AND TUTAR > 10", {}, {1, 3, 5}},
        {"TUTAR >= 7.25 AND NOT (KOD = 3)", {}, {1, 2, 5}},
        {"SEHIR = 'İst*'", {}, {1}},
        {"SEHIR = 'İST*'", foCaseInsensitive, {1, 5}},
        {"SEHIR = 'ist*'", TFilterOptions(foCaseInsensitive | foNoPartialCompare), {}},
        {"[AD] <> 'Zeki' AND (KOD < 2 OR KOD > 3)", {}, {1, 4}},
        {"AD = 'Irmak' OR AD = 'ılgın'", {}, {3, 4}},
        {"AKTIF", {}, {1, 3, 5}},
    };
    for (const Case& c : cases) {
        auto t = makeCities();
        t->SetFilterOptions(c.options);
        t->SetFilter(c.filter);
        t->SetFiltered(true);
        EXPECT_EQ(visibleKods(*t), c.kods) << c.filter.toStdString();
        EXPECT_EQ(t->RecordCount(), c.kods.size()) << c.filter.toStdString();
    }
}

TEST(Filter, NullsMatchOnlyNullTests)
{
    auto t = makeCities();
    t->SetRecNo(2);
    t->Edit();
    t->FieldByName("TUTAR")->Clear();
    t->Post();
    t->SetFilter("TUTAR IS NULL");
    t->SetFiltered(true);
    EXPECT_EQ(visibleKods(*t), QList<int>({2}));
    t->SetFilter("TUTAR < 1000");
    EXPECT_EQ(visibleKods(*t), QList<int>({1, 3, 4, 5}));
    t->SetFilter("TUTAR <> NULL");
    EXPECT_EQ(visibleKods(*t), QList<int>({1, 3, 4, 5}));
}

TEST(Filter, OnFilterRecordAndPostedChangesAreApplied)
{
    auto t = makeCities();
    t->OnFilterRecord = [](TDataSet* ds, bool& Accept) { Accept = ds->FieldByName("KOD")->AsInteger() % 2 == 1; };
    t->SetFiltered(true);
    EXPECT_EQ(visibleKods(*t), QList<int>({1, 3, 5}));
    t->SetFilter("TUTAR > 20");
    EXPECT_EQ(visibleKods(*t), QList<int>({3, 5})); // both tests apply

    t->First();
    t->Edit();
    t->FieldByName("TUTAR")->SetAsFloat(1);
    t->Post(); // no longer passes: it leaves the view
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(kod(*t), 5);

    t->Append();
    t->FieldByName("KOD")->SetAsInteger(8);
    t->Post(); // an even code fails the event
    EXPECT_EQ(t->RecordCount(), 1);
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 6);
}

TEST(Filter, ABadExpressionIsRefusedAndTheOldOneStays)
{
    auto t = makeCities();
    t->SetFilter("KOD > 3");
    t->SetFiltered(true);
    for (const char* bad : {"KOD >", "KOD = 'abc", "(KOD = 1", "KOD ! 2"})
        EXPECT_THROW(t->SetFilter(bad), EDatabaseError) << bad;
    EXPECT_EQ(t->Filter(), QString("KOD > 3"));
    EXPECT_EQ(visibleKods(*t), QList<int>({4, 5}));
    EXPECT_THROW(t->SetFilter("YOK = 1"), EDatabaseError); // an unknown field
    EXPECT_EQ(visibleKods(*t), QList<int>({4, 5}));
}
