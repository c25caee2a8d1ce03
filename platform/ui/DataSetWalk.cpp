#include "DataSetWalk.h"

#include "DataSet.h"
#include "JvDBGrid.h"

#include <QApplication>
#include <QThread>

namespace ui {

namespace {

// The grids that show DataSet. Only the user-interface thread has widgets: a dataset that another thread
// walks shows in none.
QList<TJvDBGrid*> gridsShowing(const TDataSet* DataSet)
{
    QList<TJvDBGrid*> grids;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(app) || QThread::currentThread() != app->thread())
        return grids;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* grid = qobject_cast<TJvDBGrid*>(widget); grid && grid->DataSet() == DataSet)
            grids << grid;
    return grids;
}

} // namespace

DataSetWalk::DataSetWalk(TDataSet* DataSet) : FDataSet(DataSet)
{
    if (!DataSet || !DataSet->Active())
        return;
    FCurrent = DataSet->GetBookmark();
    for (TJvDBGrid* grid : gridsShowing(DataSet))
        if (std::vector<TBookmark> rows = grid->SelectedRows(); !rows.empty())
            FPicked.append({grid, std::move(rows)});
    DataSet->DisableControls();
    FDisabled = true;
}

void DataSetWalk::GoBack()
{
    if (FWentBack || FStay)
        return;
    FWentBack = true;
    TDataSet* ds = FDataSet.data();
    if (!ds || !ds->Active() || FCurrent.IsNull() || ds->rowOfBookmark(FCurrent) < 0)
        return;
    try {
        ds->GotoBookmark(FCurrent);
    } catch (const std::exception&) {
        // the dataset refused to leave the record the walk ended on: the cursor stays there
    }
}

DataSetWalk::~DataSetWalk()
{
    if (!FDisabled)
        return;
    GoBack();
    TDataSet* ds = FDataSet.data();
    if (!ds)
        return;
    try {
        ds->EnableControls();
    } catch (const std::exception&) {
        // a control's error on hearing the change: the walk's result stands
    }
    if (!ds->Active())
        return;
    for (const PickedRows& picked : std::as_const(FPicked))
        if (picked.Grid && picked.Grid->DataSet() == ds)
            picked.Grid->SetSelectedRows(picked.Rows);
}

} // namespace ui
