// The contract SQL datasets rely on: loading a described result, binding persistent fields, applying
// posts and deletes before the buffer changes (with the error events' fail/abort/retry), refreshing,
// and the overridable event steps.

#include "DataSetFixtures.h"

#include <gtest/gtest.h>

using dbtest::ResultDataSet;

namespace {

void describeJobs(ResultDataSet& ds)
{
    ds.columns = {{"BLKODU", ftLargeint, 0}, {"ADI", ftString, 50}, {"SONZAMAN", ftDateTime, 0}, {"TUTAR", ftFMTBcd, 2}};
    ds.rows = {
        {qlonglong(10), QString("Günlük"), QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QVariant::fromValue(TBcd{1250, 2})},
        {qlonglong(20), QString("Haftalık"), QVariant(), QVariant::fromValue(TBcd{5, 2})},
        {qlonglong(30), QString("Aylık"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QVariant()},
    };
}

} // namespace

TEST(DataSetContract, DefaultFieldsFollowTheDescribedColumns)
{
    ResultDataSet ds;
    describeJobs(ds);
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_NE(qobject_cast<TLargeintField*>(ds.Fields()[0]), nullptr);
    EXPECT_NE(qobject_cast<TFMTBCDField*>(ds.Fields()[3]), nullptr);
    EXPECT_EQ(ds.FieldByName("ADI")->Size(), 50);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("BLKODU")->AsLargeInt(), 10);
    EXPECT_EQ(ds.FieldByName("SONZAMAN")->DisplayText(), QString("02.01.2024 03:04:00"));
    EXPECT_EQ(ds.FieldByName("TUTAR")->AsString(), QString("12,5"));
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("SONZAMAN")->IsNull());
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0); // default fields go with the close
}

TEST(DataSetContract, PersistentFieldsBindToColumnsByName)
{
    ResultDataSet ds;
    describeJobs(ds);
    auto* tutar = new TBCDField(&ds);
    tutar->SetFieldName("tutar");
    tutar->SetSize(2);
    tutar->SetDataSet(&ds);
    auto* kod = new TLargeintField(&ds);
    kod->SetFieldName("BLKODU");
    kod->SetDataSet(&ds);
    ds.Open();
    EXPECT_EQ(ds.FieldCount(), 2); // only the declared fields, in their order
    EXPECT_EQ(ds.Fields()[0], tutar);
    EXPECT_EQ(tutar->FieldNo(), 4);
    EXPECT_EQ(kod->FieldNo(), 1);
    EXPECT_EQ(tutar->AsBCD(), (TBcd{1250, 2}));
    EXPECT_EQ(ds.FindField("ADI"), nullptr);
    ds.Close();

    auto* missing = new TStringField(&ds);
    missing->SetFieldName("YOK");
    missing->SetDataSet(&ds);
    ds.setObjectName("Isler");
    try {
        ds.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString("Isler: Field 'YOK' not found"));
    }
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.rowCount(), 0);
    delete missing;
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(DataSetContract, PostReachesTheDatabaseBeforeTheBufferChanges)
{
    ResultDataSet ds;
    describeJobs(ds);
    ds.Open();
    QStringList applied;
    ds.applyPost = [&](ResultDataSet& d) {
        TField* ad = d.FieldByName("ADI");
        applied << QString("%1 %2 -> %3").arg(d.State() == dsEdit ? "UPDATE" : "INSERT", ad->OldValue().toString(), ad->AsString());
        if (d.State() == dsInsert)
            d.StoreFieldValue(d.FieldByName("BLKODU"), qlonglong(99)); // a generated key
    };
    ds.Edit();
    ds.FieldByName("ADI")->SetAsString("Gece");
    ds.Post();
    ds.Append();
    ds.FieldByName("ADI")->SetAsString("Yeni");
    ds.Post();
    EXPECT_EQ(applied, QStringList({"UPDATE Günlük -> Gece", "INSERT  -> Yeni"}));
    EXPECT_EQ(ds.FieldByName("BLKODU")->AsLargeInt(), 99);
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(DataSetContract, PostErrorsGoThroughOnPostErrorWithFailAbortAndRetry)
{
    struct Case {
        TDataAction action;
        bool expectPosted;
        const char* expectedException; // nullptr: none
    };
    const Case cases[] = {
        {daFail, false, "EDatabaseError"},
        {daAbort, false, "EAbort"},
        {daRetry, true, nullptr},
    };
    for (const Case& c : cases) {
        ResultDataSet ds;
        describeJobs(ds);
        ds.Open();
        int attempts = 0;
        ds.applyPost = [&](ResultDataSet&) {
            if (++attempts == 1)
                throw EDatabaseError("deadlock");
        };
        QStringList seen;
        int afterPost = 0;
        ds.AfterPost = [&](TDataSet*) { ++afterPost; };
        ds.OnPostError = [&](TDataSet*, Exception& E, TDataAction& Action) {
            seen << E.Message();
            Action = c.action;
        };
        ds.Edit();
        ds.FieldByName("ADI")->SetAsString("Gece");
        const char* thrown = nullptr;
        try {
            ds.Post();
        } catch (const EAbort&) {
            thrown = "EAbort";
        } catch (const EDatabaseError&) {
            thrown = "EDatabaseError";
        }
        EXPECT_STREQ(thrown, c.expectedException);
        EXPECT_EQ(seen, QStringList({"deadlock"}));
        EXPECT_EQ(afterPost, c.expectPosted ? 1 : 0);
        EXPECT_EQ(ds.State(), c.expectPosted ? dsBrowse : dsEdit);
        EXPECT_EQ(ds.FieldByName("ADI")->AsString(), QString("Gece"));
        if (!c.expectPosted) {
            ds.Cancel();
            EXPECT_EQ(ds.FieldByName("ADI")->AsString(), QString("Günlük"));
        }
    }
}

TEST(DataSetContract, DeleteErrorsKeepTheRecord)
{
    ResultDataSet ds;
    describeJobs(ds);
    ds.Open();
    ds.Next();
    ds.applyDelete = [](ResultDataSet& d) {
        if (d.FieldByName("BLKODU")->AsLargeInt() == 20)
            throw std::runtime_error("foreign key");
    };
    QString message;
    ds.OnDeleteError = [&](TDataSet*, Exception& E, TDataAction&) { message = E.Message(); };
    EXPECT_THROW(ds.Delete(), std::runtime_error);
    EXPECT_EQ(message, QString("foreign key"));
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Next();
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSetContract, DeletingAnEditedRecordDeletesTheStoredOne)
{
    ResultDataSet ds;
    describeJobs(ds);
    ds.Open();
    QString deletedName;
    ds.applyDelete = [&](ResultDataSet& d) { deletedName = d.FieldByName("ADI")->AsString(); };
    ds.Edit();
    ds.FieldByName("ADI")->SetAsString("Değişmiş");
    ds.Delete();
    EXPECT_EQ(deletedName, QString("Günlük"));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName("BLKODU")->AsLargeInt(), 20);
}

// A delete refused while a record is being edited changes nothing: the edit goes on with its values and
// the stored ones, and can still be cancelled or posted.
TEST(DataSetContract, RefusedDeleteOfAnEditedRecordKeepsTheEdit)
{
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "then Post" : "then Cancel");
        ResultDataSet ds;
        describeJobs(ds);
        ds.Open();
        ds.Next();
        QString deletedName;
        ds.applyDelete = [&](ResultDataSet& d) {
            deletedName = d.FieldByName("ADI")->AsString();
            throw EDatabaseError("violation of FOREIGN KEY constraint");
        };
        QStringList posted;
        ds.applyPost = [&](ResultDataSet& d) { posted << d.FieldByName("ADI")->AsString(); };
        ds.Edit();
        ds.FieldByName("ADI")->SetAsString("Değişmiş");
        EXPECT_THROW(ds.Delete(), EDatabaseError);
        EXPECT_EQ(deletedName, QString("Haftalık")) << "the stored record is what a delete removes";
        EXPECT_EQ(ds.State(), dsEdit);
        EXPECT_TRUE(ds.Modified());
        EXPECT_EQ(ds.RecordCount(), 3);
        EXPECT_EQ(ds.RecNo(), 2);
        EXPECT_EQ(ds.FieldByName("ADI")->AsString(), QString("Değişmiş"));
        EXPECT_EQ(ds.FieldByName("ADI")->OldValue().toString(), QString("Haftalık"));
        EXPECT_EQ(ds.FieldByName("BLKODU")->OldValue().toLongLong(), 20);

        if (post)
            ds.Post();
        else
            ds.Cancel();
        EXPECT_EQ(posted, post ? QStringList{"Değişmiş"} : QStringList());
        const QString expected = post ? "Değişmiş" : "Haftalık";
        EXPECT_EQ(ds.FieldByName("ADI")->AsString(), expected);
        EXPECT_EQ(ds.FieldByName("BLKODU")->AsLargeInt(), 20);
        ds.Next();
        ds.Prior();
        EXPECT_EQ(ds.FieldByName("ADI")->AsString(), expected);
        EXPECT_EQ(ds.FieldByName("TUTAR")->AsString(), QString("0,05"));
        ds.Edit();
        ds.FieldByName("ADI")->SetAsString("Yine");
        ds.Cancel();
        EXPECT_EQ(ds.FieldByName("ADI")->AsString(), expected);
    }
}

TEST(DataSetContract, RefreshReloadsAndReturnsToTheSameKey)
{
    ResultDataSet ds;
    describeJobs(ds);
    auto* kod = new TLargeintField(&ds);
    kod->SetFieldName("BLKODU");
    kod->SetProviderFlags(TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
    kod->SetDataSet(&ds);
    auto* ad = new TStringField(&ds);
    ad->SetFieldName("ADI");
    ad->SetSize(50);
    ad->SetDataSet(&ds);
    ds.Open();
    ds.Locate("BLKODU", 20, {});
    std::reverse(ds.rows.begin(), ds.rows.end());
    ds.rows[1][1] = QString("Haftalık (yeni)");
    dbtest::EventTrace trace;
    trace.attach(ds);
    ds.Refresh();
    EXPECT_EQ(ds.refreshCount, 1);
    EXPECT_EQ(kod->AsLargeInt(), 20);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ad->AsString(), QString("Haftalık (yeni)"));
    EXPECT_EQ(trace.count("AfterScroll"), 0);
}

namespace {
// A subclass that wraps the event steps, as the library's query classes do.
class TracingDataSet : public ResultDataSet {
public:
    using ResultDataSet::ResultDataSet;
    QStringList trace;

protected:
    void DoBeforeOpen() override
    {
        trace << "own BeforeOpen";
        ResultDataSet::DoBeforeOpen();
    }
    void DoAfterOpen() override
    {
        ResultDataSet::DoAfterOpen();
        trace << "own AfterOpen";
    }
    void DoBeforeScroll() override
    {
        trace << "own BeforeScroll";
        ResultDataSet::DoBeforeScroll();
    }
    void DoAfterScroll() override
    {
        ResultDataSet::DoAfterScroll();
        trace << "own AfterScroll";
    }
};
} // namespace

TEST(DataSetContract, SubclassStepsWrapTheEvents)
{
    TracingDataSet ds;
    describeJobs(ds);
    ds.BeforeOpen = [&](TDataSet*) { ds.trace << "BeforeOpen"; };
    ds.AfterOpen = [&](TDataSet*) { ds.trace << "AfterOpen"; };
    ds.AfterScroll = [&](TDataSet*) { ds.trace << "AfterScroll"; };
    ds.Open();
    ds.Next();
    EXPECT_EQ(ds.trace, QStringList({"own BeforeOpen", "BeforeOpen", "AfterOpen", "AfterScroll", "own AfterScroll",
                                     "own AfterOpen", "own BeforeScroll", "AfterScroll", "own AfterScroll"}));
}

TEST(DataSetContract, InsertAndCancelFireTheOriginalSequence)
{
    ResultDataSet ds;
    describeJobs(ds);
    ds.Open();
    dbtest::EventTrace trace;
    trace.attach(ds);
    ds.Insert();
    ds.Cancel();
    ds.Append();
    ds.FieldByName("ADI")->SetAsString("x");
    ds.Post();
    EXPECT_EQ(trace.events, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                         "BeforeCancel", "AfterCancel", "BeforeInsert", "BeforeScroll", "OnNewRecord",
                                         "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
}

TEST(DataSetContract, ReadOnlyDatasetsRefuseChanges)
{
    class ReadOnlyResult : public ResultDataSet {
    public:
        using ResultDataSet::ResultDataSet;
        bool CanModify() const override { return false; }
    } ds;
    describeJobs(ds);
    ds.Open();
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_FALSE(ds.FieldByName("ADI")->CanModify());
}
