#pragma once
// Grid helpers of the general component as free functions on the grid base (TJvDBGrid, TColumn); the
// methods of TQoGenelCmp of the same names forward here, and those that need the component (the rights,
// the dual-list dialog, the full-screen grid) live in QoGenelU_Grid.cpp. Column field names compare
// exactly. A grid of the library's own class is reached by its Q_INVOKABLE methods only, so nothing
// here names it. User-interface thread.

#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QObject;
class QWidget;
class TColumn;
class TDataSet;
class TField;
class TJvDBGrid;

namespace qo {

// The first column of FieldName, or nullptr.
TColumn* GriddeAlanBulCol(const TJvDBGrid* Grid, const QString& FieldName);
// The index of the first column of FieldName (only visible ones count with VisibleControl), or -1.
int GriddeAlanBulIndex(const TJvDBGrid* Grid, const QString& FieldName, bool VisibleControl);
// The first column of Alan is shown when Vsb and the grid's GetUserColVisible (when it has one) allow it,
// else hidden.
void GriddeAlanSakla(TJvDBGrid* Grid, const QString& Alan, bool Vsb);
// The same for every column whose field is in Alan.
void GriddeAlanSaklaA(TJvDBGrid* Grid, const QStringList& Alan, bool Vsb);
// Frees every column whose field is in Alan, from the last column to the first.
void GriddeAlanSil(TJvDBGrid* Grid, const QStringList& Alan);
// The four audit columns: who created and changed a record, and when.
QStringList AuditColumns();
// Applies the rights: the tab of TabSheet (a TsTabSheet; may be nullptr) is visible exactly with
// KaydDegs; without it the audit columns are hidden (Remove: freed); "CheckSHOWDELETE", "QoBtnYET1" and
// "QoBtnYET2" of TabSheet's form (names without regard to case) are visible exactly with VTIslem.
void FFormYetkiliDuzenle(QWidget* TabSheet, TJvDBGrid* Grid, bool KaydDegs, bool VTIslem, bool Remove);
// Sizes the grid's parent (ParentVar) or the grid for its rows: (RowsHeight + 1) x (records + 1, or 2
// without records) + EkDeger + 15 (+ the grid's top for the parent), at most MaxHeight when it is above 0.
// A query's rows are fetched first so that the count is complete.
void GridParentYukseklikAyarla(TJvDBGrid* Grid, bool ParentVar, int EkDeger, int MaxHeight);
// A title click on Field: selects the sort combo's entry of the field's origin (a "..._C" field without
// an entry of its own takes the entry of the field without "_C"); runs Filtrele when the selection
// changed and the combo holds the origin. The combo is reached by its published FieldList and ItemIndex.
void GridTitleClick(TDataSet* DataSet, QObject* Combo, TField* Field, QAction* Filtrele);
// The point 2 pixels right of the current cell's left edge and a row height + 2 below its top: on the
// screen (ScreenPosition) or in the grid's parent.
QPoint GridXY(const TJvDBGrid* Grid, bool ScreenPosition);
// The spreadsheet letters of a column counted from 1 (1 A, 26 Z, 27 AA, 703 AAA); empty below 1.
QString GridCollNameBul(int ACollIndex);
// Starts editing in Form's focused control (a posted F2) and then opens the cell's pick list (Alt+Down to the
// control that has the focus by then). Nothing for a null Form or one without a focused control.
void GridPickListAutoPopup(QWidget* Form);

} // namespace qo
