#pragma once
// The filter conditions of a form as free functions; TQoGenelCmp's methods of the same names forward here.
//
// The filter controls live in libraries above this one, so they are known by class name (the class or a
// class derived from it), tested in this order, the first match deciding:
//   TQoFiltreEdit, TQoFiltreComboBox, TQoFiltreDateEdit, TQoFiltreCalcEdit, TQoFiltreLangCombo,
//   TQoFiltreTimeEdit: group property "F_FiltreGrubu", condition GetFilterCode(field name, group)
//   TQORXDBGrid: group property "F_FilterGroup", condition GetSelectedFilterCode(group)
//   TQoFiltreCustom (exactly that class): member of every group, condition GetFilterCode(group)
// GetFilterCode and GetSelectedFilterCode are invokable methods returning a QString: empty, or a fragment
// such as " AND ..." that continues a WHERE clause. The walks take the components a form owns in creation
// order (ui::components) and walk a frame's own components in its place. Stateless; user-interface thread.

#include <QString>

class QObject;
class QWidget;
class TDataSet;

namespace qo {

// True when AComp takes part in the filter group FiltreGrubu: an exact TQoFiltreCustom always; otherwise
// a control (a widget) that publishes its group property, whatever its value when FiltreGrubu is blank,
// else when the value equals FiltreGrubu exactly (case-sensitive, untrimmed). False for null.
bool CompFiltreGrubuKontrol(const QObject* AComp, const QString& FiltreGrubu);

// The condition of one filter component for the group (by the class table above); empty for any other
// class or for null. The control itself answers only a request for its own group.
QString CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu);

// Collects the conditions of the group's members on Form: every condition that is not blank becomes one
// line, appended to the SQL text of Ds when Ds is a TQoAdQuery or a TQoIBQuery (other datasets receive
// nothing) and then the empty text is returned; with Ds null the lines are returned, each ended by CR LF.
// Nothing for a null Form.
QString FFormSQLKodAktar(TDataSet* Ds, QWidget* Form, const QString& FiltreGrubu);

// Clears every enabled member of the group on Form (a disabled control keeps its value): a text filter's
// text emptied; a combo filter's text set to one blank in the free-text style, else item 0; a date 0; a
// time 1.0 (no time); a number 0; a value-list combo its item F_ItemIndex when above 0, else item 0.
// "Enabled" is the control's own switch, not its parent's.
void FFormTemizle(QWidget* Form, const QString& FiltreGrubu);

// The control's published Boolean "F_Customized" (set on filters created at run time); false without one.
bool QoFiltreCompCustomized(const QObject* Control);

} // namespace qo
