#pragma once
// The application-wide hooks of the user interface, installed once on the running QApplication
// (TApplication does it): every push button, also those Qt's own dialogs make, gets autoDefault off
// before it first shows (so Enter never clicks a button Qt picked); every text edit's context menu
// is the program's (EditContextMenu.h) unless the widget asked for no menu or a menu of its own
// through its context-menu policy. User-interface thread.

namespace ui {

// Installs the hooks on the application (once; later calls do nothing). Needs a QApplication.
void InstallApplicationHooks();

} // namespace ui
