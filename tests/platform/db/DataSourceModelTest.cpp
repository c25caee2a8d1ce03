// The table model over a data source, shown in a real (offscreen) QTableView.

#include "Application.h"
#include "DataSetFixtures.h"
#include "DataSource.h"
#include "DataSourceModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

using dbtest::makeCities;

namespace {

struct ViewFixture {
    std::unique_ptr<TJvMemoryData> table = makeCities();
    TDataSource source;
    db::DataSourceModel model;
    QTableView view;
    int afterScroll = 0;

    ViewFixture()
    {
        table->FieldByName("SEHIR")->SetDisplayLabel("Şehir");
        table->FieldByName("AKTIF")->SetVisible(false);
        table->AfterScroll = [this](TDataSet*) { ++afterScroll; };
        source.SetDataSet(table.get());
        model.setDataSource(&source);
        view.setModel(&model);
        model.setSelectionModel(view.selectionModel());
        view.resize(400, 300);
        view.show();
    }
};

} // namespace

TEST(DataSourceModel, ShowsTitlesAndDisplayTextOfVisibleFields)
{
    ViewFixture f;
    ASSERT_EQ(f.model.columnCount(), 4);
    EXPECT_EQ(f.model.rowCount(), 5);
    QStringList titles;
    for (int c = 0; c < f.model.columnCount(); ++c)
        titles << f.model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"KOD", "AD", "Şehir", "TUTAR"}));
    EXPECT_EQ(f.view.model()->index(1, 3).data().toString(), QString("7,25"));
    EXPECT_EQ(f.model.index(2, 2).data().toString(), QString("ısparta"));
    EXPECT_EQ(f.model.index(1, 3).data(Qt::EditRole).toDouble(), 7.25);
    EXPECT_EQ(f.model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    f.table->FieldByName("TUTAR")->OnGetText = [](TField*, QString& Text, bool) { Text = "gizli"; };
    EXPECT_EQ(f.model.index(4, 3).data().toString(), QString("gizli"));
    f.view.viewport()->repaint(); // painting reads rows and must not scroll
    EXPECT_EQ(f.afterScroll, 0);
    EXPECT_EQ(f.table->RecNo(), 1);
}

TEST(DataSourceModel, SelectingARowMovesTheCursorOnce)
{
    ViewFixture f;
    EXPECT_EQ(f.view.currentIndex().row(), 0);
    f.view.selectRow(2);
    EXPECT_EQ(f.table->RecNo(), 3);
    EXPECT_EQ(f.afterScroll, 1);
    EXPECT_EQ(f.view.currentIndex().row(), 2);
    f.view.setCurrentIndex(f.model.index(2, 1)); // another column of the same row
    EXPECT_EQ(f.afterScroll, 1);
}

TEST(DataSourceModel, MovingTheCursorMovesTheCurrentRow)
{
    ViewFixture f;
    f.table->Last();
    EXPECT_EQ(f.view.currentIndex().row(), 4);
    EXPECT_EQ(f.afterScroll, 1);
    f.table->Locate("AD", "Irmak", {});
    EXPECT_EQ(f.view.currentIndex().row(), 2);
    f.table->Append();
    EXPECT_EQ(f.model.rowCount(), 6);
    EXPECT_EQ(f.view.currentIndex().row(), 5);
    f.table->FieldByName("KOD")->SetAsInteger(6);
    f.table->FieldByName("AD")->SetAsString("Yeni");
    EXPECT_EQ(f.model.index(5, 1).data().toString(), QString("Yeni"));
    f.table->Cancel();
    EXPECT_EQ(f.model.rowCount(), 5);
    EXPECT_EQ(f.view.currentIndex().row(), 4);
    f.table->Close();
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_EQ(f.model.columnCount(), 0);
    f.table->Open();
    EXPECT_EQ(f.model.columnCount(), 5); // new default fields, AKTIF visible again
    EXPECT_EQ(f.model.rowCount(), 0);
}

TEST(DataSourceModel, ARefusedMoveKeepsTheViewOnTheCursor)
{
    ViewFixture f;
    auto app = TApplication::Instance();
    ASSERT_NE(app, nullptr);
    QStringList reported;
    auto saved = app->OnException;
    app->OnException = [&](const std::exception& e) { reported << QString::fromUtf8(e.what()); };
    f.table->Edit();
    f.table->FieldByName("KOD")->Clear(); // the post that the move needs fails
    f.view.selectRow(3);
    app->OnException = saved;
    EXPECT_EQ(reported, QStringList({"Field 'KOD' must have a value"}));
    EXPECT_EQ(f.table->RecNo(), 1);
    EXPECT_EQ(f.view.currentIndex().row(), 0);
    f.table->Cancel();
}
