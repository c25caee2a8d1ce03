#include "DBActns.h"

#include "Application.h"
#include "DataSet.h"

TDataSetAction::TDataSetAction(TNavigateBtn Kind, QObject* AOwner)
    : QAction(AOwner), FKind(Kind), FDataLink([this] { updateEnabled(); })
{
    ui::Connect(this, &QAction::triggered, this, [this] {
        // A shortcut may arrive after the state changed: act only when the action still can.
        if (TDataSet* dataSet = FDataLink.DataSet(); dataSet && ui::NavigateEnabled(FKind, FDataLink))
            ui::NavigateAction(FKind, *dataSet);
    });
    updateEnabled();
}

void TDataSetAction::SetDataSource(TDataSource* Value)
{
    FDataLink.SetDataSource(Value);
    updateEnabled();
}

void TDataSetAction::updateEnabled()
{
    setEnabled(ui::NavigateEnabled(FKind, FDataLink));
}
