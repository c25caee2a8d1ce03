// The handlers a grid takes over from its dataset (BeforeClose) and data source (OnDataChange): the form's
// own handlers keep running while grids come and go in any order, and what the grid installed never
// outlives it nor touches an object that is gone.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "Forms.h"
#include "MemoryDataSet.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using BeforeClose = qo::TakenOverEvent<TDataSet*>;
using DataChange = qo::TakenOverEvent<QObject*, TField*>;

// A memory table with a form's own before-close and data-change handlers that count their calls.
struct FormData {
    std::unique_ptr<TJvMemoryData> table = std::make_unique<TJvMemoryData>();
    std::unique_ptr<TDataSource> source = std::make_unique<TDataSource>();
    int closes = 0;
    int changes = 0;

    FormData()
    {
        table->FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
        table->Open();
        for (int i = 1; i <= 5; ++i) {
            table->Append();
            table->FieldByName(QStringLiteral("KOD"))->SetAsInteger(i);
            table->Post();
        }
        table->First();
        source->SetDataSet(table.get());
        table->BeforeClose = [this](TDataSet* ds) {
            EXPECT_EQ(ds, table.get());
            ++closes;
        };
        source->OnDataChange = [this](QObject*, TField*) { ++changes; };
    }

    std::unique_ptr<TQORXDBGrid> grid()
    {
        auto g = std::make_unique<TQORXDBGrid>();
        g->SetDataSource(source.get());
        g->Loaded();
        return g;
    }

    // The form's data-change calls of one scroll, and its before-close calls of a close and reopen.
    std::pair<int, int> callsOfOneScrollAndOneClose()
    {
        const int changesBefore = changes, closesBefore = closes;
        table->RecNo() < table->RecordCount() ? table->Next() : table->First();
        table->Close();
        table->Open();
        return {changes - changesBefore, closes - closesBefore};
    }

    bool ownHandlersInPlace() const
    {
        return !BeforeClose::isTakenOver(table->BeforeClose) && !DataChange::isTakenOver(source->OnDataChange);
    }
};

// A form that builds its data source and grid in its constructor, as the program's list forms do.
class TGridTestF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TGridTestF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        table = new TJvMemoryData(this);
        table->FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
        table->BeforeClose = [this](TDataSet*) { ++closes; };
        source = new TDataSource(this);
        source->SetDataSet(table);
        grid = new TQORXDBGrid(this);
        grid->SetDataSource(source);
    }
    TJvMemoryData* table;
    TDataSource* source;
    TQORXDBGrid* grid;
    int closes = 0;
};

} // namespace

TEST(GridHandlers, TheFormsCreationRunsTheGridsLoaded)
{
    std::unique_ptr<TGridTestF> form(ui::CreateForm<TGridTestF>());
    EXPECT_TRUE(BeforeClose::isTakenOver(form->table->BeforeClose));
    form->table->Open();
    form->table->Close();
    EXPECT_EQ(form->closes, 1);
}

TEST(GridHandlers, TheFormsHandlersRunThroughTheGridAndComeBackWhenItGoes)
{
    FormData f;
    const auto alone = f.callsOfOneScrollAndOneClose();
    ASSERT_GT(alone.first, 0);
    ASSERT_EQ(alone.second, 1);
    auto grid = f.grid();
    EXPECT_TRUE(BeforeClose::isTakenOver(f.table->BeforeClose));
    EXPECT_TRUE(DataChange::isTakenOver(f.source->OnDataChange));
    EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone);
    grid->Loaded(); // a second Loaded takes nothing over twice
    EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone);
    grid.reset();
    EXPECT_TRUE(f.ownHandlersInPlace());
    EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone);
}

TEST(GridHandlers, TwoGridsOnOneDatasetGiveBackInEitherOrder)
{
    for (bool firstGoesFirst : {true, false}) {
        FormData f;
        const auto alone = f.callsOfOneScrollAndOneClose();
        auto first = f.grid();
        auto second = f.grid();
        EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone) << firstGoesFirst;
        (firstGoesFirst ? first : second).reset();
        EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone) << firstGoesFirst;
        (firstGoesFirst ? second : first).reset();
        EXPECT_TRUE(f.ownHandlersInPlace()) << firstGoesFirst;
        EXPECT_EQ(f.callsOfOneScrollAndOneClose(), alone) << firstGoesFirst;
        auto third = f.grid(); // the dataset is free to be taken over again
        EXPECT_TRUE(BeforeClose::isTakenOver(f.table->BeforeClose));
    }
}

TEST(GridHandlers, AnExceptionOfTheFormsDataChangeHandlerStaysInTheGrid)
{
    FormData f;
    int thrown = 0;
    f.source->OnDataChange = [&](QObject*, TField*) {
        ++thrown;
        throw std::runtime_error("formun hatası");
    };
    auto grid = f.grid();
    EXPECT_NO_THROW(f.table->Next());
    EXPECT_NO_THROW(f.table->Last());
    EXPECT_GE(thrown, 2);
}

TEST(GridHandlers, ADatasetOrDataSourceDestroyedFirstIsLeftAlone)
{
    {
        FormData f;
        auto grid = f.grid();
        f.table.reset();
        grid.reset(); // touches no dataset
        EXPECT_FALSE(DataChange::isTakenOver(f.source->OnDataChange));
        f.source->OnDataChange(nullptr, nullptr);
        EXPECT_EQ(f.changes, 1);
    }
    {
        FormData f;
        auto grid = f.grid();
        f.source.reset();
        grid.reset();
        EXPECT_FALSE(BeforeClose::isTakenOver(f.table->BeforeClose));
        f.table->Close();
        EXPECT_EQ(f.closes, 1);
    }
}

TEST(GridHandlers, ALinkSomebodyStillHoldsOnlyForwardsOnceItsGridIsGone)
{
    FormData f;
    auto grid = f.grid();
    const std::function<void(TDataSet*)> held = f.table->BeforeClose; // e.g. a later component's kept one
    grid.reset();
    held(f.table.get());
    EXPECT_EQ(f.closes, 1);
}

TEST(QORXDBGridFilter, TheSelectedRowsConditionAnswersOnlyTheGridsOwnGroup)
{
    FormData f;
    TQORXDBGrid grid;
    grid.SetF_FilterGroup(QStringLiteral("G"));
    grid.SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU"));
    QString code = QStringLiteral("x");
    QMetaObject::invokeMethod(&grid, "GetSelectedFilterCode", Q_RETURN_ARG(QString, code), Q_ARG(QString, "G"));
    EXPECT_EQ(code, QString()); // no dataset
    grid.SetDataSource(f.source.get());
    for (const char* group : {"G", "g", "", "H"})
        EXPECT_EQ(grid.GetSelectedFilterCode(QString::fromUtf8(group)), QString()) << group;
}

#include "HandlerTakeOverTest.moc"
