#pragma once
// The program's context menu of text edits, in place of Qt's built-in one (English, and it passes by a
// paste step): "Geri Al", "-", "Kes", "Kopyala", "Yapıştır", "Sil", "-", "Tümünü Seç". "Kes" and
// "Kopyala" use the edit's own cut and copy (which refuse in password mode), "Yapıştır" the paste step
// of the library's edits (Edits.h) or the edit's own paste; each entry is enabled as the edit's state
// allows. Every QLineEdit, QPlainTextEdit and QTextEdit of the application gets it (editable combos and
// spin boxes included) through the application's hook (ApplicationHooks.h). User-interface thread.

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

namespace ui {

// Gives a menu for Edit in place of the program's one (the general component's menu with its
// appearance entry), or nullptr to leave Edit the program's menu. The provider keeps its menus.
using TEditMenuProvider = std::function<QMenu*(QWidget* Edit)>;
// Installs Provider (an empty one removes it); returns the previous one.
TEditMenuProvider SetEditMenuProvider(TEditMenuProvider Provider);

// The program's menu for Edit (a QLineEdit, QPlainTextEdit or QTextEdit), not shown; its entries act
// on Edit. Parent owns it (nullptr: the caller does).
QMenu* CreateEditContextMenu(QWidget* Edit, QWidget* Parent = nullptr);
// The text edit that Widget's context menu is about: Widget itself, the edit of a scroll area's
// viewport, the line edit of a spin box or combo; nullptr when it has none.
QWidget* EditOf(QWidget* Widget);
// Pops up Edit's menu at GlobalPos (without waiting): its own PopupMenu property when it holds one,
// else the provider's menu, else the program's. Returns the menu shown.
QMenu* ShowEditContextMenu(QWidget* Edit, const QPoint& GlobalPos);

} // namespace ui
