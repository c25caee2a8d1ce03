// TQORXDBGrid's sorting by a title click through the form's sorter, the condition of the multi-selected
// rows and the blink timer.

#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "DebugOutput.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "QoLangComboBox.h"
#include "ValueConvert.h"

#include <QAbstractButton>
#include <QAction>

namespace {

struct SorterParts {
    QAction* Action = nullptr;
    TQoLangComboBox* Combo = nullptr;
    QAbstractButton* Desc = nullptr;
};

// The sorter's three parts when all are set and the grid has a dataset; else nothing.
bool sorterParts(const TQoDBGridSorter* Sorter, const TJvDBGrid* Grid, SorterParts& Parts)
{
    Parts.Action = qobject_cast<QAction*>(Sorter->FilterAction());
    Parts.Combo = qobject_cast<TQoLangComboBox*>(Sorter->SortCombo());
    Parts.Desc = qobject_cast<QAbstractButton*>(Sorter->DescCheck());
    return Parts.Action && Parts.Combo && Parts.Desc && Grid->DataSource() && Grid->DataSet();
}

bool integerField(const TField* Field)
{
    return db::valueClassOf(Field->DataType()) == db::ValueClass::Integer;
}

} // namespace

void TQORXDBGrid::TitleBtnClick(int ACol, TField* Field)
{
    SorterParts parts;
    if (!sorterParts(FQo_Sorter, this, parts)) {
        TJvDBGrid::TitleBtnClick(ACol, Field);
        return;
    }
    TField* field = Field ? DataSet()->FindField(Field->FieldName()) : nullptr;
    if (!field)
        return;
    const int entry = parts.Combo->FieldList().IndexOf(field->Origin());
    if (entry < 0)
        return;
    TJvDBGrid::TitleBtnClick(ACol, Field);
    parts.Combo->SetItemIndex(entry);
    parts.Desc->setChecked(SortMarker() == smDown);
    parts.Action->trigger();
    viewport()->update();
}

void TQORXDBGrid::linkSorter()
{
    SorterParts parts;
    if (!sorterParts(FQo_Sorter, this, parts) || parts.Combo->ItemIndex() < 0)
        return;
    const int item = parts.Combo->ItemIndex();
    if (item >= parts.Combo->FieldList().Count())
        return;
    const QString origin = parts.Combo->FieldList()[item];
    for (TField* field : DataSet()->Fields())
        if (field->Origin() == origin) {
            SetSortedField(field->FieldName());
            SetSortMarker(parts.Desc->isChecked() ? smDown : smUp);
            return;
        }
}

void TQORXDBGrid::SetSelectedFilterCode()
{
    LastFilterCode.clear();
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const std::vector<TBookmark> rows = SelectedRows();
    if (rows.empty())
        return;
    TField* field = nullptr;
    for (TField* f : ds->Fields())
        if (f->Origin() == FFieldOrigin) {
            field = f;
            break;
        }
    if (!field)
        return;
    // The values are written into the statement: only whole numbers go there.
    if (!integerField(field)) {
        os::sendDebugOutput(QStringLiteral("%1: the multi-selection filter of %2 is left out: %3 is no integer field")
                                .arg(objectName(), FFieldOrigin, field->FieldName()));
        return;
    }
    QString values;
    const ui::DataSetWalk walk(ds);
    for (const TBookmark& row : rows) {
        ds->GotoBookmark(row);
        if (!field->IsNull())
            values += QStringLiteral(",") + QString::number(field->AsLargeInt());
    }
    LastFilterCode = QStringLiteral(" AND %1 IN (-1%2)").arg(FFieldOrigin, values);
}

TTimer* TQORXDBGrid::GetTimerDrawCell()
{
    if (!FTimerDrawCell) {
        FTimerDrawCell = new TTimer(this);
        FTimerDrawCell->SetEnabled(false);
        FTimerDrawCell->SetInterval(2000);
        FTimerDrawCell->OnTimer = [this](QObject*) {
            FTimerDrawBlink = !FTimerDrawBlink;
            viewport()->repaint();
        };
    }
    return FTimerDrawCell;
}
