#pragma once
// Owners and their components. The owner of an object is the form (TForm), frame (TFrame) or top
// object without a parent (a data module) on which it was built: its nearest such Qt ancestor. The
// owner is kept apart from the Qt parent where a control moves into another window for a while (a
// popup host, a panel shown as a dialog) or a form is Qt-parented to a modal window so that it gets
// input: such an object, and everything on it, keeps the owner it had.
//
// Classes whose objects own the components placed on them register themselves from their source file:
//
//     const bool registered = ui::RegisterComponentOwner(TMyFrame::staticMetaObject);
//
// Registering and asking IsComponentOwner are safe from any thread; everything else runs on the
// user-interface thread.

#include <QList>

class QObject;
class QWidget;
struct QMetaObject;

namespace ui {

// Registers Class (and so every class derived from it) as an owner of its components. Returns true.
bool RegisterComponentOwner(const QMetaObject& Class);
// True when Obj's class or a base class of it is registered.
bool IsComponentOwner(const QObject* Obj);

// The owner of Obj: its recorded owner when it has one (a borrowed control, a form built with an
// owner), else its nearest Qt ancestor that owns components or has no parent; a control on a
// borrowed control has the borrowed control's owner. nullptr for nullptr and for an object without a
// parent and without a recorded owner.
QObject* ownerOf(const QObject* Obj);

// What Owner owns, in creation order (Qt's child order): its Qt descendants; a component owner among
// them (a frame, a form) is one component whose inside belongs to it. A borrowed control is counted
// at its old place (with what lies on it) and left out of the window that borrows it; a form with a
// recorded owner that is no widget is counted at the end of that owner's components. Qt's own parts of
// widgets are no components: objects named "qt_..." (or "_q_..."), unnamed objects of Qt's own classes
// (layouts, menus, the inner parts of edits and combos), and every object of Qt's classes inside a
// control that Qt builds of parts (a tab bar's scroll buttons, a combo's list, a file dialog's
// widgets); what lies in unnamed containers (a menu bar's actions, a tab widget's pages, a scroll
// area's content, a plain panel's controls) is walked.
QList<QObject*> components(const QObject* Owner);

// Moves Control into Host (its Qt parent becomes Host) and records its owner, its parent, its place
// among the parent's children and in the parent's layout, its geometry, its "Align" value (when it
// publishes one) and its visibility. A control already borrowed keeps its first record. Should Host
// be destroyed before the return, the control is returned first.
void borrowControl(QWidget* Control, QWidget* Host);
// Puts a borrowed control back as it was: Qt parent, place among the children and in the layout,
// geometry, "Align" value, visibility. Nothing for a control that is not borrowed. A control whose old
// parent (or a widget above it, up to a borrowed one) is gone or being destroyed goes back nowhere: it
// stays in its host, which frees it, and is no longer borrowed. A control that came from no parent (a
// window) always goes back.
void returnControl(QWidget* Control);
// True while Control is borrowed.
bool isBorrowed(const QWidget* Control);

// Records Owner as the owner of Obj for as long as Obj lives (a form built with an owner that is not
// its Qt parent, or whose Qt parent is only lent for input): ownerOf(Obj) gives Owner, and the walks
// count Obj under Owner, not under Obj's Qt parent. Owner may be nullptr (an object that nobody
// owns). An Owner that is no widget frees Obj when it is destroyed.
void setRecordedOwner(QObject* Obj, QObject* Owner);

} // namespace ui
