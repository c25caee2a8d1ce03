#pragma once
// Menu, action and control helpers of the general component as free functions; TQoGenelCmp's methods
// of the same names forward here. Stateless; user-interface thread.

#include <QList>
#include <QString>

class QObject;
class QWidget;
class TActionList;

namespace qo {

// Enables or disables every visible action of ActLst (hidden actions keep their state); null: nothing.
void ActionListEnabled(TActionList* ActLst, bool Enabled);
// Repaints every control on Control; a failure on one is ignored.
void ThemeControlRefresh(QWidget* Control);
// Makes each control paint its own background again (parent background switched on and off).
void PanelBackground(const QList<QWidget*>& Panels);
// Brings the tab page that holds Comp (the nearest one) to front; then focuses Comp when it can take the
// focus and its window is visible and enabled. Nothing for null.
void SetFocus(QWidget* Comp);

// A tab sheet's show handler: the sheet (Sender) takes the focus when it can (shown, enabled, in a shown
// window). Anything that is no widget: nothing.
void TabSheetOnShow(QObject* Sender);
// A page control's changing handler: TabSheetOnShow on its active page (the page being left), when it
// has one. AllowChange is left as it is.
void PageControlChange(QObject* Sender, bool& AllowChange);
// A combo's drop-down handler: ComboBoxAutoDropDownWidht.
void ComboDropDown(QObject* Sender);
// Makes the drop-down list of the combo Sender (a TCustomComboBox) as wide as its widest item, measured
// with GetTextWidth on the combo's window, plus 40 pixels (0 without items: as wide as the combo).
void ComboBoxAutoDropDownWidht(QObject* Sender);
// The width in pixels of Str in Form's font (the application's font when Form is null).
int GetTextWidth(QWidget* Form, const QString& Str);

} // namespace qo
