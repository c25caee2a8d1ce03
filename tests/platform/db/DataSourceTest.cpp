#include "DataSetFixtures.h"
#include "DataSource.h"

#include <gtest/gtest.h>

using dbtest::makeCities;

namespace {

// Counts what a control would hear.
class CountingLink : public TDataLink {
public:
    int active = 0, changed = 0, scrolled = 0, record = 0, editing = 0, updates = 0;
    QList<TField*> fields;

protected:
    void ActiveChanged() override { ++active; }
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int) override { ++scrolled; }
    void RecordChanged(TField* Field) override
    {
        ++record;
        fields << Field;
    }
    void EditingChanged() override { ++editing; }
    void UpdateData() override { ++updates; }
};

} // namespace

TEST(DataSource, DisabledControlsHearOneChangeForAHundredAppends)
{
    auto t = makeCities();
    TDataSource source;
    source.SetDataSet(t.get());
    CountingLink link;
    link.SetDataSource(&source);
    int dataChanges = 0;
    source.OnDataChange = [&](QObject*, TField*) { ++dataChanges; };
    t->DisableControls();
    t->DisableControls();
    for (int i = 0; i < 100; ++i) {
        t->Append();
        t->FieldByName("KOD")->SetAsInteger(100 + i);
        t->Post();
    }
    t->EnableControls();
    EXPECT_EQ(link.changed, 0); // still disabled once
    t->EnableControls();
    EXPECT_EQ(link.changed, 1);
    EXPECT_EQ(link.scrolled, 0);
    EXPECT_EQ(link.record, 0);
    EXPECT_EQ(dataChanges, 1);
    EXPECT_FALSE(t->ControlsDisabled());
    EXPECT_EQ(t->RecordCount(), 105);
}

TEST(DataSource, LinksFollowStateScrollsAndFieldChanges)
{
    auto t = makeCities();
    TDataSource source;
    CountingLink link;
    link.SetDataSource(&source);
    EXPECT_FALSE(link.Active());
    source.SetDataSet(t.get());
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(link.active, 1);
    int states = 0;
    source.OnStateChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &source);
        ++states;
    };
    t->Next();
    EXPECT_EQ(link.scrolled, 1);
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(link.editing, 1);
    t->FieldByName("AD")->SetAsString("Ayşe");
    EXPECT_EQ(link.fields.back(), t->FieldByName("AD"));
    t->Post();
    EXPECT_EQ(link.updates, 1); // asked for its edit before the post
    EXPECT_EQ(link.editing, 2);
    EXPECT_EQ(states, 2);
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    source.SetEnabled(true);
    t->Close();
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.State(), dsInactive);
}

TEST(DataSource, ReadOnlyLinksAndDisabledAutoEditDoNotEdit)
{
    auto t = makeCities();
    TDataSource source;
    source.SetDataSet(t.get());
    CountingLink link;
    link.SetDataSource(&source);
    link.SetReadOnly(true);
    EXPECT_FALSE(link.Edit());
    source.SetAutoEdit(false);
    link.SetReadOnly(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);
}

TEST(DataSource, FieldLinkShowsEditsAndWritesItsField)
{
    auto t = makeCities();
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    QString shown;
    QString typed;
    int editingChanges = 0;
    link.OnDataChange = [&](TFieldDataLink* l) { shown = l->Field() ? l->Field()->DisplayText() : QString(); };
    link.OnEditingChange = [&](TFieldDataLink*) { ++editingChanges; };
    link.OnUpdateData = [&](TFieldDataLink* l) { l->Field()->SetAsString(typed); };
    link.SetDataSource(&source);
    link.SetFieldName("tutar");
    EXPECT_EQ(shown, QString("12,5"));
    t->Next();
    EXPECT_EQ(shown, QString("7,25"));

    ASSERT_TRUE(link.Edit());
    EXPECT_TRUE(link.Editing());
    typed = "8,5";
    link.Modified();
    t->Post(); // the control writes its text first
    EXPECT_EQ(t->FieldByName("TUTAR")->AsFloat(), 8.5);
    EXPECT_EQ(shown, QString("8,5"));
    EXPECT_FALSE(link.Editing());
    EXPECT_EQ(editingChanges, 2);

    t->FieldByName("TUTAR")->SetReadOnly(true);
    EXPECT_FALSE(link.Edit());
    t->Close();
    EXPECT_EQ(link.Field(), nullptr);
}

TEST(DataSource, DestroyingTheDatasetLeavesSourcesAndLinksInactive)
{
    auto t = makeCities();
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("AD");
    ASSERT_NE(link.Field(), nullptr);
    t.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);

    auto other = makeCities();
    {
        TDataSource shortLived;
        shortLived.SetDataSet(other.get());
        link.SetDataSource(&shortLived);
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(link.DataSource(), nullptr);
    other->Next(); // no notification reaches the freed source
}
