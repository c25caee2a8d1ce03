// The general component's dataset helpers on memory tables and real SQLite queries.

#include "QoGenelU.h"

#include "DebugCapture.h"
#include "FieldKinds.h"
#include "GeneralDbFixtures.h"
#include "GeneralTestSupport.h"
#include "QoMemoryData.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

using general_db_test::AnyDatabase;

namespace {

// A memory table of integer codes, each a record.
struct Codes {
    explicit Codes(const QList<int>& codes, QObject* owner = nullptr) : table(owner)
    {
        code = new TIntegerField(&table);
        code->SetFieldName("ID");
        code->SetDataSet(&table);
        table.Open();
        for (int c : codes) {
            table.Append();
            code->SetAsInteger(c);
            table.Post();
        }
        table.First();
    }
    TQoMemoryData table;
    TIntegerField* code;
};

// Counts the calls of a dataset's after-scroll handler.
struct ScrollCounter {
    explicit ScrollCounter(TDataSet& ds)
    {
        ds.AfterScroll = [this](TDataSet* d) {
            ++calls;
            lastRecNo = d->RecNo();
        };
    }
    int calls = 0;
    int lastRecNo = 0;
};

} // namespace

TEST(GenelDataset, StateTestsAndEndingAnEdit)
{
    TQoGenelCmp g;
    Codes c({1, 2});
    ScopedDialogSeam seam;
    struct Case {
        TDataSetState state;
        bool editInsert, edit, insert, deleteAllowed;
    };
    const Case cases[] = {{dsBrowse, false, false, false, true},
                          {dsEdit, true, true, false, false},
                          {dsInsert, true, false, true, true}};
    for (const Case& k : cases) {
        seam.requests.clear();
        if (k.state == dsEdit)
            c.table.Edit();
        if (k.state == dsInsert)
            c.table.Insert();
        ASSERT_EQ(c.table.State(), k.state);
        EXPECT_EQ(g.DsKontrol(&c.table, TQoGenelCmp::dksEditInsert), k.editInsert);
        EXPECT_EQ(g.DsKontrol(&c.table, TQoGenelCmp::dksEdit), k.edit);
        EXPECT_EQ(g.DsKontrol(&c.table, TQoGenelCmp::dksInsert), k.insert);
        EXPECT_EQ(g.DataSetDeleteEditKontrol(&c.table, nullptr), k.deleteAllowed);
        ASSERT_EQ(seam.requests.size(), k.deleteAllowed ? 0 : 1);
        if (!k.deleteAllowed) {
            EXPECT_EQ(seam.requests.first().Text, "Öncelikle kaydı tamamlayınız.");
        }
        g.DsCancel(&c.table);
        EXPECT_EQ(c.table.State(), dsBrowse);
    }
    EXPECT_EQ(c.table.RecordCount(), 2); // the cancelled insert left nothing

    c.table.Edit();
    c.code->SetAsInteger(7);
    g.DsPost(&c.table);
    EXPECT_EQ(c.table.State(), dsBrowse);
    EXPECT_EQ(c.code->AsInteger(), 7);
    g.DsPost(&c.table); // browse: nothing
}

TEST(GenelDataset, DsLocateCallsTheScrollHandlerOnceAtTheEndAndGivesItBack)
{
    TQoGenelCmp g;
    Codes c({10, 20, 30});
    ScrollCounter scroll(c.table);
    EXPECT_TRUE(g.DsLocate(&c.table, "ID", {30}, false));
    EXPECT_EQ(scroll.calls, 1);
    EXPECT_EQ(scroll.lastRecNo, 3);
    ASSERT_TRUE(c.table.AfterScroll);

    EXPECT_FALSE(g.DsLocate(&c.table, "ID", {99}, false));
    EXPECT_EQ(scroll.calls, 2); // called once even when nothing was found
    EXPECT_EQ(c.table.RecNo(), 3);

    EXPECT_THROW(g.DsLocate(&c.table, "NOFIELD", {1}, false), EDatabaseError);
    EXPECT_EQ(scroll.calls, 2);
    EXPECT_TRUE(c.table.AfterScroll); // given back on an error too
}

TEST(GenelDataset, DataSetYenileReopensAndReturnsToTheCurrentRecordCallingTheHandlerOnce)
{
    TQoGenelCmp g;
    AnyDatabase db(false);
    auto q = testing_support::adQuery(db.conn(), "SELECT ID, A FROM T ORDER BY ID");
    q->Open();
    q->SetRecNo(3);
    db.conn().ExecSQL("UPDATE T SET A = 'changed' WHERE ID = 3");
    db.conn().ExecSQL("INSERT INTO T (ID, A) VALUES (0, 'first now')");
    ScrollCounter scroll(*q);
    g.DataSetYenile(q.get());
    EXPECT_EQ(scroll.calls, 1);
    EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(q->FieldByName("A")->AsString(), "changed"); // reread
    EXPECT_EQ(q->RecNo(), 4);
}

TEST(GenelDataset, LoopBracketsRestoreTheHandlerAndEnableEveryDisabledLevel)
{
    TQoGenelCmp g;
    Codes c({1, 2, 3});
    c.table.Last();
    ScrollCounter scroll(c.table);
    const TDataSetNotifyEvent handler = c.table.AfterScroll;
    c.table.DisableControls(); // a level the caller left
    g.DataSetFirstBasla(&c.table, true);
    EXPECT_FALSE(c.table.AfterScroll);
    EXPECT_EQ(c.table.RecNo(), 1);
    for (; !c.table.Eof(); c.table.Next()) {
    }
    EXPECT_EQ(scroll.calls, 0);
    g.DataSetFirstBitir(&c.table, handler, true);
    EXPECT_EQ(scroll.calls, 1);
    EXPECT_FALSE(c.table.ControlsDisabled());
    EXPECT_TRUE(c.table.AfterScroll);
}

TEST(GenelDataset, DetayDsTemizleDeletesEveryRecordAndTurnsSoruSorOn)
{
    TQoGenelCmp g;
    Codes c({1, 2, 3});
    c.table.Last();
    bool askedDuringDelete = true;
    c.table.BeforeDelete = [&](TDataSet*) { askedDuringDelete = askedDuringDelete && g.SoruSor(); };
    g.SetSoruSor(false);
    g.DetayDsTemizle(&c.table, true);
    EXPECT_EQ(c.table.RecordCount(), 0);
    EXPECT_FALSE(askedDuringDelete);
    EXPECT_TRUE(g.SoruSor()); // on afterwards, whatever it was

    Codes d({1});
    g.SetSoruSor(false);
    g.DetayDsTemizle(&d.table, false);
    EXPECT_FALSE(g.SoruSor());
}

TEST(GenelDataset, DataSetAcIntBindsByPositionWithWideTextOnUnicodeDatabases)
{
    TQoGenelCmp g;
    AnyDatabase db(false);
    auto q = testing_support::adQuery(db.conn(), "SELECT ID FROM T WHERE ID >= :LOW AND A <> :SKIP ORDER BY ID");
    EXPECT_TRUE(g.DataSetAcInt(q.get(), {2, "b"}));
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->Params()[0].DataType(), ftInteger);
    EXPECT_EQ(q->Params()[1].DataType(), ftString);
    EXPECT_FALSE(g.DataSetAcInt(q.get(), {9, "b"}));

    g.SetDBIsUnicode(true);
    EXPECT_TRUE(g.DataSetAcInt(q.get(), {1, "x"}));
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->Params()[0].DataType(), ftInteger);
    EXPECT_EQ(q->Params()[1].DataType(), ftWideString);
    g.SetDBIsUnicode(false);
}

TEST(GenelDataset, DataSetAcIntAReopensOnlyForAnotherKey)
{
    TQoGenelCmp g;
    AnyDatabase db(false);
    auto q = testing_support::adQuery(db.conn(), "SELECT ID, A FROM T WHERE ID = :ID");
    int opens = 0;
    q->AfterOpen = [&](TDataSet*) { ++opens; };
    EXPECT_TRUE(g.DataSetAcIntA(q.get(), {2}, false)); // closed: opens
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(q->GetPrimaryKey(), "ID");
    EXPECT_TRUE(g.DataSetAcIntA(q.get(), {2}, false));
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(g.DataSetAcIntA(q.get(), {2}, true));
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(g.DataSetAcIntA(q.get(), {3}, false));
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(q->FieldByName("A")->AsString(), "c");
    EXPECT_FALSE(g.DataSetAcIntA(q.get(), {"not a key"}, false)); // comparing fails: reopened
    EXPECT_EQ(opens, 4);
}

TEST(GenelDataset, QueryCreateGivesTheCallerAnOwnerlessQueryOpenedOnlyForText)
{
    TQoGenelCmp g;
    AnyDatabase db(false);
    auto blank = g.QueryCreate(&db.conn(), "  ", true);
    EXPECT_FALSE(blank->Active());
    EXPECT_EQ(blank->parent(), nullptr);
    EXPECT_TRUE(blank->FetchOptions().Unidirectional);
    EXPECT_EQ(blank->FetchOptions().Mode, fmAll);

    auto q = g.QueryCreate(&db.conn(), "SELECT COUNT(*) FROM T", false);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->Fields()[0]->AsInteger(), 3);
    EXPECT_THROW(g.QueryCreate(&db.conn(), "SELECT * FROM NOWHERE", false), EDatabaseError);

    std::unique_ptr<TQoAdQuery> fromWorker;
    std::thread([&] { fromWorker = g.QueryCreateT(&db.conn(), "SELECT A FROM T WHERE ID = 2", true); }).join();
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(fromWorker->parent(), nullptr);
    EXPECT_EQ(fromWorker->Fields()[0]->AsString(), "b");
}

TEST(GenelDataset, ParamByNameAddsTheAtSignOnSqlServer)
{
    TQoGenelCmp g;
    TParams params;
    params.CreateParam(ftInteger, "@GEN_NAME");
    params.CreateParam(ftInteger, "GEN_VALUE");
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(g.ParamByName(&params, "GEN_NAME").Name(), "@GEN_NAME");
    g.SetDatabaseType(TQoGenelCmp::dbtFirebird);
    EXPECT_EQ(g.ParamByName(&params, "GEN_VALUE").Name(), "GEN_VALUE");
    EXPECT_THROW(g.ParamByName(&params, "GEN_NAME"), EDatabaseError);
}

TEST(GenelDataset, FieldToUnicodeWidensTextFieldsInPlaceKeepingTheirSettings)
{
    TQoGenelCmp g;
    QObject form;
    auto* table = new TQoMemoryData(&form);
    auto addField = [&](TField* f, const char* name) {
        f->SetFieldName(name);
        f->setObjectName(QString("table") + name);
        f->SetDataSet(table);
        return f;
    };
    addField(new TIntegerField(&form), "ID");
    auto* ad = static_cast<TStringField*>(addField(new TStringField(&form), "AD"));
    ad->SetSize(30);
    ad->SetDisplayLabel("Adı");
    ad->SetOrigin("T.AD");
    ad->SetRequired(true);
    ad->SetVisible(false);
    ad->SetTag(5);
    ad->SetTransliterate(false);
    int getText = 0;
    ad->OnGetText = [&](TField*, QString&, bool) { ++getText; };
    addField(new TMemoField(&form), "NOT");
    table->Open();

    g.FieldToUnicode(&form, false); // neither Unicode nor forced: nothing
    EXPECT_EQ(table->FieldByName("AD")->DataType(), ftString);

    g.FieldToUnicode(&form, true);
    EXPECT_TRUE(table->Active()); // opened again
    ASSERT_EQ(table->FieldCount(), 3);
    EXPECT_EQ(table->Fields()[0]->DataType(), ftInteger);
    auto* wide = qobject_cast<TWideStringField*>(table->Fields()[1]);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->FieldName(), "AD");
    EXPECT_EQ(wide->objectName(), "tableAD");
    EXPECT_EQ(wide->parent(), &form);
    EXPECT_EQ(wide->Size(), 30);
    EXPECT_EQ(wide->DisplayLabel(), "Adı");
    EXPECT_EQ(wide->Origin(), "T.AD");
    EXPECT_TRUE(wide->Required());
    EXPECT_FALSE(wide->Visible());
    EXPECT_EQ(wide->Tag(), 5);
    EXPECT_FALSE(wide->Transliterate());
    table->Append();
    wide->DisplayText();
    EXPECT_EQ(getText, 1);
    table->Cancel();
    EXPECT_NE(qobject_cast<TWideMemoField*>(table->Fields()[2]), nullptr);
}

TEST(GenelDataset, FieldToUnicodeLeavesAMemoryTableWithRecordsAlone)
{
    TQoGenelCmp g;
    QObject form;
    auto* table = new TQoMemoryData(&form);
    auto* ad = new TStringField(&form);
    ad->SetFieldName("AD");
    ad->SetDataSet(table);
    table->Open();
    table->Append();
    ad->SetAsString("kayıt");
    table->Post();
    g.SetDBIsUnicode(true);
    g.FieldToUnicode(&form, false);
    g.SetDBIsUnicode(false);
    EXPECT_EQ(table->FieldByName("AD")->DataType(), ftString);
    EXPECT_EQ(table->RecordCount(), 1);
}

TEST(GenelDataset, TimeStampFieldsAreReplacedAtTheirPlace)
{
    // The factory form and the field-class handle replace the same way.
    const std::function<void(TQoGenelCmp&, TDataSet*)> replacers[] = {
        [](TQoGenelCmp& g, TDataSet* ds) {
            g.DataSetTimeStampToDate(ds, [](QObject* owner) { return new TDateTimeField(owner); });
        },
        [](TQoGenelCmp& g, TDataSet* ds) { g.DataSetTimeStampToDate(ds, db::fieldClass<TDateTimeField>()); },
    };
    for (const auto& replace : replacers) {
        TQoGenelCmp g;
        TQoMemoryData table;
        const QList<std::pair<TField*, QString>> fields = {{new TIntegerField(&table), "ID"},
                                                           {new TSQLTimeStampField(&table), "ZAMAN"},
                                                           {new TStringField(&table), "AD"}};
        for (const auto& [field, name] : fields) {
            field->SetFieldName(name);
            field->SetDataSet(&table);
        }
        replace(g, &table);
        ASSERT_EQ(table.FieldCount(), 3);
        EXPECT_EQ(table.Fields()[1]->FieldName(), "ZAMAN");
        EXPECT_EQ(table.Fields()[1]->DataType(), ftDateTime);
        EXPECT_EQ(table.Fields()[1]->parent(), &table);
    }
}

TEST(GenelDataset, AHandleThatMakesNoFieldLeavesTheTimeStampsAlone)
{
    TQoGenelCmp g;
    TQoMemoryData table;
    auto* stamp = new TSQLTimeStampField(&table);
    stamp->SetFieldName("ZAMAN");
    stamp->SetDataSet(&table);
    EXPECT_THROW(g.DataSetTimeStampToDate(&table, &QObject::staticMetaObject), EDatabaseError);
    EXPECT_THROW(g.DataSetTimeStampToDate(&table, TFieldClass(nullptr)), EDatabaseError);
    ASSERT_EQ(table.FieldCount(), 1);
    EXPECT_EQ(table.Fields()[0], stamp);
}

// ---------------------------------------------------------------- record navigation and deletion

namespace {

// A detail query on T showing one record, four navigation objects and two buttons. The next code is asked
// in the Firebird dialect, so navigation without a list runs on Firebird.
struct Navigation {
    explicit Navigation(bool firebird) : db(firebird)
    {
        detail = testing_support::adQuery(db.conn(), "SELECT ID, A FROM T WHERE ID = :ID");
    }
    void show(int code) { g.DataSetAcInt(detail.get(), {code}); }
    int shown() const { return detail->IsEmpty() ? 0 : detail->FieldByName("ID")->AsInteger(); }
    void go(QObject* sender, TDataSet* list = nullptr, const QString& ekSart = QString())
    {
        seam.requests.clear();
        g.DsPriorNext(list, detail.get(), sender, &first, &last, &prior, &next, &btnPrior, &btnNext, "T", "ID", ekSart);
    }
    QString message() const { return seam.requests.isEmpty() ? QString() : seam.requests.first().Text; }

    TQoGenelCmp g;
    AnyDatabase db;
    std::unique_ptr<TQoAdQuery> detail;
    QObject first, last, prior, next;
    QWidget btnPrior, btnNext;
    ScopedDialogSeam seam;
};

} // namespace

TEST(GenelDsPriorNext, WithoutAListTheTableGivesTheNeighbouringCode)
{
    Navigation n(true);
    n.show(2);
    struct Case {
        QObject* sender;
        QString ekSart;
        int from, to;
        QString message;
    };
    const Case cases[] = {
        {&n.next, "", 2, 3, ""},
        {&n.next, "", 3, 3, "Şu an son kayıttasınız."},
        {&n.prior, "", 3, 2, ""},
        {&n.prior, "", 1, 1, "Şu an ilk kayıttasınız."},
        {&n.last, "", 1, 3, ""},
        {&n.first, "", 3, 1, ""},
        {&n.next, " AND ID <> 2", 1, 3, ""},
    };
    for (const Case& c : cases) {
        n.show(c.from);
        n.go(c.sender, nullptr, c.ekSart);
        EXPECT_EQ(n.shown(), c.to) << c.from << " -> " << c.to;
        EXPECT_EQ(n.message(), c.message) << c.from << " -> " << c.to;
    }

    {
        testing_support::CapturedDebugChannel channel(true);
        n.show(1);
        n.go(&n.prior);
        EXPECT_TRUE(channel.records.contains("SELECT FIRST 1 ID FROM T WHERE ID<1  ORDER BY ID DESC\r\n"))
            << channel.records.join('\n').toStdString();
        EXPECT_EQ(n.message(), "Şu an ilk kayıttasınız.");
    }

    QObject listForm;
    Codes ownerless({2}), owned({2}, &listForm);
    n.show(3);
    n.go(&n.prior, &ownerless.table); // a list without an owner is no list: the table decides
    EXPECT_EQ(n.shown(), 2);
    n.go(&n.prior, &owned.table);
    EXPECT_EQ(n.shown(), 2);
    EXPECT_EQ(n.message(), "Şu an ilk kayıttasınız.");

    n.detail->Edit();
    n.go(&n.next);
    EXPECT_EQ(n.message(), "Öncelikle kaydı tamamlayınız.");
    EXPECT_EQ(n.detail->State(), dsEdit);
}

TEST(GenelDsPriorNext, AListFollowsItsOwnOrderAndNeverLeavesTheFormEmpty)
{
    Navigation n(false);
    QObject listForm;
    Codes list({3, 1, 98, 99}, &listForm); // codes 98 and 99 do not open
    n.show(3);
    n.go(&n.next, &list.table);
    EXPECT_EQ(n.shown(), 1);
    EXPECT_EQ(n.message(), "");

    n.go(&n.next, &list.table);
    EXPECT_EQ(n.message(), "Şu an son kayıttasınız.");
    EXPECT_EQ(n.shown(), 1); // the remembered record is shown again
    EXPECT_EQ(list.code->AsInteger(), 1);

    n.go(&n.prior, &list.table);
    EXPECT_EQ(n.shown(), 3);
    // As the list's cursor reports its beginning only after a move that hit it, the first press at the
    // top shows the first row again and the second one tells so.
    n.go(&n.prior, &list.table);
    EXPECT_EQ(n.message(), "");
    n.go(&n.prior, &list.table);
    EXPECT_EQ(n.message(), "Şu an ilk kayıttasınız.");
    EXPECT_EQ(n.shown(), 3);
    n.go(&n.last, &list.table);
    EXPECT_EQ(n.shown(), 3); // the last row fails to open: back to the remembered record
    n.go(&n.first, &list.table);
    EXPECT_EQ(n.shown(), 3);
}

TEST(GenelDsKayitSil, DeletesOnBothConnectionsOrRollsBothBack)
{
    TQoGenelCmp g;
    AnyDatabase main(false), second(false);
    auto ds = testing_support::adQuery(main.conn(), "SELECT * FROM T");
    ds->Open();
    TStringList one, two;
    one.Add("DELETE FROM T WHERE ID = 1");
    two.Add("DELETE FROM T WHERE ID = 2");
    two.Add("DELETE FROM NOWHERE");
    EXPECT_THROW(g.DsKayitSil(ds.get(), &main.conn(), &second.conn(), &one, &two), Exception);
    EXPECT_EQ(main.conn().ExecSQLScalar("SELECT COUNT(*) FROM T"), QVariant(3));
    EXPECT_EQ(second.conn().ExecSQLScalar("SELECT COUNT(*) FROM T"), QVariant(3));
    EXPECT_TRUE(ds->Active());

    one.Add("DELETE FROM T WHERE ID = 1");
    two.Add("DELETE FROM T WHERE ID = 2");
    g.DsKayitSil(ds.get(), &main.conn(), &second.conn(), &one, &two);
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(main.seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 1"), QVariant(0));
    EXPECT_EQ(second.seenElsewhere("SELECT COUNT(*) FROM T WHERE ID = 2"), QVariant(0));
}
