// The general component's record copies, dataset clones, property copies and single-field and precision
// helpers, on memory tables, SQLite and the embedded Firebird engine.

#include "QoGenelU.h"

#include "CalcEdits.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "GeneralDbFixtures.h"
#include "GeneralTestSupport.h"
#include "IBDatabase.h"
#include "MemoryDataSet.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"
#include "QoGenelText.h"
#include "QoMemoryData.h"
#include "TestSupport.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

using general_db_test::AnyDatabase;
using testing_support::FirebirdConnection;

namespace {

// A memory table of people: ID integer key, AD text, TUTAR float, NOT memo; rows (1, Ali, 12.5), (2, Veli, 3).
struct People {
    People()
    {
        id = addField<TIntegerField>("ID");
        ad = addField<TStringField>("AD");
        ad->SetSize(20);
        tutar = addField<TFloatField>("TUTAR");
        tutar->SetDisplayFormat(",0.00");
        tutar->SetEditFormat("0.00");
        not_ = addField<TMemoField>("NOT");
        table.Open();
        for (const auto& [key, name, amount] : {std::tuple{1, "Ali", 12.5}, std::tuple{2, "Veli", 3.0}}) {
            table.Append();
            id->SetAsInteger(key);
            ad->SetAsString(name);
            tutar->SetAsFloat(amount);
            table.Post();
        }
        table.First();
    }
    template <class F>
    F* addField(const char* name)
    {
        auto* f = new F(&table);
        f->SetFieldName(name);
        f->SetDataSet(&table);
        return f;
    }
    TQoMemoryData table;
    TIntegerField* id;
    TStringField* ad;
    TFloatField* tutar;
    TMemoField* not_;
};

TDateTime kFifth()
{
    return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
}

QStringList columnOf(TDataSet& ds, const QString& field)
{
    QStringList all;
    for (ds.First(); !ds.Eof(); ds.Next())
        all << ds.FieldByName(field)->AsString();
    return all;
}

} // namespace

TEST(GenelRecordCopy, DuplicatingARecordLeavesItInInsertStateWithoutTheLeftOutFields)
{
    TQoGenelCmp g;
    People p;
    p.table.Last();
    g.DuplicateDsRecord(&p.table, {"ID"});
    EXPECT_EQ(p.table.State(), dsInsert);
    EXPECT_TRUE(p.id->IsNull());
    EXPECT_EQ(p.ad->AsString(), "Veli");
    EXPECT_DOUBLE_EQ(p.tutar->AsFloat(), 3.0);
    p.id->SetAsInteger(3);
    p.table.Post();
    EXPECT_EQ(columnOf(p.table, "AD"), QStringList({"Ali", "Veli", "Veli"}));
}

TEST(GenelRecordCopy, ClonesIntoANewTableOrAGivenOne)
{
    TQoGenelCmp g;
    People p;
    p.table.SetRecNo(2);
    p.table.DisableControls();

    // Every record, the key left out, through the callbacks.
    QStringList seen;
    std::unique_ptr<TDataSet> all(g.DataSetClone(
        &p.table, nullptr, true, false, {"ID"},
        [&seen](TDataSet* target) {
            EXPECT_EQ(target->State(), dsInsert);
            seen << target->FieldByName("AD")->AsString();
        }));
    ASSERT_TRUE(qobject_cast<TADMemTable*>(all.get()));
    EXPECT_EQ(all->parent(), nullptr);
    EXPECT_EQ(seen, QStringList({"Ali", "Veli"}));
    EXPECT_EQ(all->FieldCount(), 3);
    EXPECT_EQ(all->FindField("ID"), nullptr);
    EXPECT_EQ(all->RecNo(), 1);
    EXPECT_EQ(p.table.RecNo(), 2);
    EXPECT_TRUE(p.table.ControlsDisabled()); // the caller's own bracket stays
    EXPECT_FALSE(all->ControlsDisabled());
    auto* tutar = qobject_cast<TFloatField*>(all->FieldByName("TUTAR"));
    ASSERT_TRUE(tutar);
    EXPECT_EQ(tutar->DisplayFormat(), ",0.00");
    EXPECT_EQ(columnOf(*all, "AD"), QStringList({"Ali", "Veli"}));

    // A filter that rejects everything: open, empty, with the source's fields.
    std::unique_ptr<TDataSet> none(
        g.DataSetClone(&p.table, nullptr, true, false, {}, {}, [](bool& accept, TDataSet*) { accept = false; }));
    EXPECT_TRUE(none->Active());
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_EQ(none->FieldCount(), 4);

    // A read-only field: every value is copied, then the copy is read-only too; the current record alone as well.
    p.ad->SetReadOnly(true);
    for (const bool allRecord : {true, false}) {
        SCOPED_TRACE(allRecord);
        std::unique_ptr<TDataSet> locked(g.DataSetClone(&p.table, nullptr, allRecord, true, {}));
        EXPECT_TRUE(locked->FieldByName("AD")->ReadOnly());
        EXPECT_FALSE(locked->FieldByName("ID")->ReadOnly());
        EXPECT_EQ(columnOf(*locked, "AD"), allRecord ? QStringList({"Ali", "Veli"}) : QStringList({"Veli"}));
    }
    p.ad->SetReadOnly(false);

    // The current record into a browsing target edits its current record.
    p.table.SetRecNo(1);
    all->Last();
    EXPECT_EQ(g.DataSetClone(&p.table, all.get(), false, false, {}), all.get());
    EXPECT_EQ(all->State(), dsEdit);
    EXPECT_EQ(all->FieldByName("AD")->AsString(), "Ali");
    all->Cancel();
    g.DataSetClone(&p.table, all.get(), false, true, {});
    EXPECT_EQ(all->State(), dsBrowse);
    EXPECT_EQ(columnOf(*all, "AD"), QStringList({"Ali", "Ali"}));
    p.table.EnableControls();
}

TEST(GenelRecordCopy, AFailingPostInACloneReachesTheCallerWithTheControlsEnabled)
{
    TQoGenelCmp g;
    People p;
    People target;
    target.id->SetRequired(true);
    EXPECT_THROW(g.DataSetClone(&p.table, &target.table, true, false, {"ID"}), EDatabaseError);
    EXPECT_FALSE(p.table.ControlsDisabled());
    EXPECT_FALSE(target.table.ControlsDisabled());
}

TEST(GenelRecordCopy, CloningAFirebirdQueryKeepsTheFieldsAndEveryRowOfReadOnlyFieldsToo)
{
    testing_support::TempDir dir;
    const QString path = dir.file("clone.fdb");
    testing_support::createFirebirdDatabase(
        path, {"CREATE TABLE S (ID INTEGER, AD VARCHAR(30), TUTAR NUMERIC(15,2), ZAMAN TIMESTAMP)",
               "INSERT INTO S VALUES (1, 'Ayşe', 12.5, '2024-03-05 14:07:09')",
               "INSERT INTO S VALUES (2, 'Can', NULL, NULL)", "INSERT INTO S VALUES (3, 'Deniz', 3, NULL)"});
    FirebirdConnection conn(path);
    TQoGenelCmp g;
    auto source = g.QueryCreateIB(conn.database.get(), "SELECT * FROM S ORDER BY ID", false);
    source->FieldByName("AD")->SetDisplayLabel("Adı");
    source->FieldByName("AD")->SetReadOnly(true); // the copy holds its values all the same
    ui::SetPropValue(source->FieldByName("TUTAR"), "DisplayFormat", ",0.00");
    std::unique_ptr<TDataSet> copy(g.DataSetClone(source.get(), nullptr, true, false, {}));
    ASSERT_EQ(copy->FieldCount(), source->FieldCount());
    for (int i = 0; i < source->FieldCount(); ++i) {
        const TField* from = source->Fields()[i];
        const TField* to = copy->Fields()[i];
        EXPECT_EQ(to->metaObject(), from->metaObject()) << i;
        EXPECT_EQ(to->FieldName(), from->FieldName()) << i;
        EXPECT_EQ(to->Size(), from->Size()) << i;
        EXPECT_EQ(to->DisplayLabel(), from->DisplayLabel()) << i;
        EXPECT_EQ(to->ReadOnly(), from->ReadOnly()) << i;
    }
    EXPECT_EQ(ui::GetPropValue(copy->FieldByName("TUTAR"), "DisplayFormat").toString(), ",0.00");
    EXPECT_EQ(columnOf(*copy, "AD"), QStringList({"Ayşe", "Can", "Deniz"}));
    copy->First();
    EXPECT_DOUBLE_EQ(copy->FieldByName("TUTAR")->AsFloat(), 12.5);
    EXPECT_NEAR(copy->FieldByName("ZAMAN")->AsDateTime(), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), 1e-8);
}

TEST(GenelRecordCopy, ActiveAssignAppendsTheSelectedRowWithoutPostingOnBothDatabases)
{
    for (bool firebird : {false, true}) {
        AnyDatabase db(firebird);
        TQoGenelCmp g;
        auto target = testing_support::adQuery(db.conn(), "SELECT * FROM T ORDER BY ID");
        target->Open();
        g.ActiveAssignDsRecord(&db.conn(), target.get(), "SELECT ID, A FROM T WHERE ID = 2", {"ID"});
        EXPECT_EQ(target->State(), dsInsert) << firebird;
        EXPECT_TRUE(target->FieldByName("ID")->IsNull()) << firebird;
        EXPECT_EQ(target->FieldByName("A")->AsString(), "b") << firebird;
        target->Cancel();
        EXPECT_THROW(g.ActiveAssignDsRecord(&db.conn(), target.get(), "SELECT NOPE FROM T", {}), Exception);
        EXPECT_EQ(target->State(), dsBrowse) << firebird;
        QObject other;
        EXPECT_THROW(g.ActiveAssignDsRecord(&other, target.get(), "SELECT * FROM T", {}), EInvalidArgument);
    }
    // A Firebird database as the connection, the receiving query on SQLite.
    testing_support::TempDir dir;
    testing_support::createFirebirdDatabase(dir.file("a.fdb"), {"CREATE TABLE T (ID INTEGER, A VARCHAR(5))",
                                                                "INSERT INTO T VALUES (7, 'fb')"});
    FirebirdConnection conn(dir.file("a.fdb"));
    AnyDatabase sqlite(false);
    auto target = testing_support::adQuery(sqlite.conn(), "SELECT * FROM T");
    target->Open();
    TQoGenelCmp g;
    g.ActiveAssignDsRecord(conn.database.get(), target.get(), "SELECT ID, A FROM T", {});
    EXPECT_EQ(target->State(), dsInsert);
    EXPECT_EQ(target->FieldByName("ID")->AsInteger(), 7);
    EXPECT_EQ(target->FieldByName("A")->AsString(), "fb");
}

TEST(GenelRecordCopy, SingleFieldHelpers)
{
    TQoGenelCmp g;
    People p;
    // Old values: in edit the stored one, in insert none.
    p.table.Edit();
    p.id->SetAsInteger(10);
    EXPECT_EQ(g.FieldOldValueInt(p.id, 0), 1);
    p.table.Cancel();
    p.table.Append();
    p.id->SetAsInteger(5);
    EXPECT_EQ(g.FieldOldValueInt(p.id, -1), 5);
    EXPECT_EQ(g.FieldOldValueInt(p.id, 0), 0);

    // Dates that stand for no date.
    EXPECT_FALSE(g.DBDateValueAktar(0).isValid());
    EXPECT_EQ(g.DBDateValueAktar(EncodeDate(2024, 3, 5)).toDateTime().date(), QDate(2024, 3, 5));
    TDateTimeField* when = nullptr;
    {
        TQoMemoryData table;
        when = new TDateTimeField(&table);
        when->SetFieldName("W");
        when->SetDataSet(&table);
        table.Open();
        table.Append();
        g.DBDateValueAktar2(when, kFifth());
        EXPECT_NEAR(when->AsDateTime(), kFifth(), 1e-8);
        g.DBDateValueAktar2(when, 0);
        EXPECT_TRUE(when->IsNull());
        g.DBDateValueAktar2(when, kFifth());
        g.DBDateValueAktar2(when, -2);
        EXPECT_TRUE(when->IsNull());
    }
    p.table.Cancel();

    // Named blocks of a memo.
    p.table.First();
    p.table.Edit();
    p.not_->SetAsString(qo::StringSetPart(qo::StringSetPart("", "A", "birinci"), "C", "son"));
    p.table.Post();
    const QString block = "satır 1\r\nsatır 2\r\nüç";
    g.BlobSetPart(p.not_, "B", block);
    EXPECT_EQ(p.table.State(), dsEdit);
    p.table.Post();
    EXPECT_EQ(g.BlobGetPart(p.not_, "B"), block);
    EXPECT_EQ(g.BlobGetPart(p.not_, "A"), "birinci");
    EXPECT_EQ(g.BlobGetPart(p.not_, "C"), "son");
}

TEST(GenelRecordCopy, PrecisionFormats)
{
    struct Case {
        int decimals;
        QString display, edit;
    };
    const Case cases[] = {
        {0, ",0.;-,0.", "0.;-0."},
        {2, ",0.00;-,0.00", "0.00;-0.00"},
        {12, ",0.0000000000;-,0.0000000000", "0.0000000000;-0.0000000000"},
    };
    for (const Case& c : cases) {
        QString display, edit;
        qint16 decimals = -1;
        TQoGenelCmp::HassasiyetBul(display, edit, decimals, c.decimals);
        EXPECT_EQ(display, c.display) << c.decimals;
        EXPECT_EQ(edit, c.edit) << c.decimals;
        EXPECT_EQ(decimals, c.decimals);
    }

    People source, dest;
    dest.tutar->SetDisplayFormat("");
    TQoGenelCmp::HassasiyetKopyala(&source.table, &dest.table);
    EXPECT_EQ(dest.tutar->DisplayFormat(), ",0.00");
    EXPECT_EQ(dest.tutar->EditFormat(), "0.00");

    TQoGenelCmp::FieldHassAyarla({dest.tutar, nullptr, dest.ad}, ",0.000", "0.000");
    EXPECT_EQ(dest.tutar->DisplayFormat(), ",0.000");
    EXPECT_EQ(dest.tutar->EditFormat(), "0.000");
    TQoMemoryData dates;
    auto* date = new TDateTimeField(&dates); // a display format but no edit format
    date->SetFieldName("TARIH");
    date->SetDataSet(&dates);
    EXPECT_THROW(TQoGenelCmp::FieldHassAyarla({date}, "dd.mm.yyyy", ""), EPropertyError);
    EXPECT_EQ(date->DisplayFormat(), "dd.mm.yyyy");

    TJvCalcEdit calc;
    TJvDBCalcEdit dbCalc;
    TJvCustomCalcEdit bare;
    bare.SetDecimalPlaces(1);
    TQoGenelCmp::JvCalcHassAyarla({&calc, nullptr, &dbCalc, &bare}, ",0.000", 3);
    for (TJvCustomCalcEdit* edit : {static_cast<TJvCustomCalcEdit*>(&calc), static_cast<TJvCustomCalcEdit*>(&dbCalc)}) {
        EXPECT_EQ(edit->DecimalPlaces(), 3);
        EXPECT_EQ(edit->DisplayFormat(), ",0.000");
    }
    EXPECT_EQ(bare.DecimalPlaces(), 1);
    EXPECT_EQ(bare.DisplayFormat(), TJvCustomCalcEdit().DisplayFormat());
}

TEST(GenelRecordCopy, PropertiesCopiedByNameUntilOneFails)
{
    TQoGenelCmp g;
    TJvCalcEdit source;
    source.SetDecimalPlaces(4);
    source.SetDisplayFormat(",0.0000");
    source.SetMaxValue(99);
    TStringField sourceField;
    sourceField.SetAlignment(db::types::taCenter);
    for (bool showError : {false, true}) {
        ScopedDialogSeam seam;
        TJvCalcEdit first, second;
        g.AssignObject(&source, {&first, &second}, {"DecimalPlaces", "DisplayFormt", "MaxValue"}, showError);
        for (TJvCalcEdit* dest : {&first, &second}) {
            EXPECT_EQ(dest->DecimalPlaces(), 4) << showError;
            EXPECT_EQ(dest->DisplayFormat(), TJvCalcEdit().DisplayFormat()) << showError; // misspelt: skipped
            EXPECT_EQ(dest->MaxValue(), 0) << showError;                                 // with the rest
        }
        const QStringList expected =
            showError ? QStringList({"DisplayFormt property not found.", "DisplayFormt property not found."})
                      : QStringList();
        EXPECT_EQ(seam.texts(), expected);
        for (const qo::DialogRequest& r : seam.requests)
            EXPECT_EQ(r.Flags & 0xF, unsigned(qo::MB_OK));
    }
    // Enumerations go over as their names.
    TStringField dest;
    g.AssignObject(&sourceField, {&dest}, {"Alignment", "Size"}, false);
    EXPECT_EQ(dest.Alignment(), db::types::taCenter);
}
