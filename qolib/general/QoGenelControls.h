#pragma once
// Menu, action and control helpers of the general component as free functions; TQoGenelCmp's methods
// of the same names forward here. Stateless; user-interface thread.

#include <QList>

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

} // namespace qo
