#pragma once
// The application-wide hooks of the user interface, installed once on the running QApplication
// (TApplication does it): every push button, also those Qt's own dialogs make, gets autoDefault off
// before it first shows (so Enter never clicks a button Qt picked); every text edit's context menu
// is the program's (EditContextMenu.h) unless the widget asked for no menu or a menu of its own
// through its context-menu policy.
//
// Keys: when a key is pressed, the OnShortCut of the focused control's form runs first, then the
// application's (TApplication::OnShortCut), before any action shortcut or the control itself sees it. A key
// that one marks Handled, or whose handler ends with the silent abort, is taken: no shortcut, QMdiArea
// window switch or control gets it. A key press that passes reaches the OnKeyDown of a form with
// KeyPreview before its control; setting the key to 0 drops it. User-interface thread.

class QKeyEvent;

namespace ui {

// Installs the hooks on the application (once; later calls do nothing). Needs a QApplication.
void InstallApplicationHooks();
// True for the key press of a key an OnShortCut has just taken (the hooks drop it).
bool KeyTakenByShortCut(const QKeyEvent& Event);

} // namespace ui
