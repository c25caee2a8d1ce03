#pragma once
// Dragging items within a list of the grid's dialogs (the option form's column list, the customise
// form's list): the dialog decides whether a drag over the list is taken (DragOver) and what a drop does
// (DragDrop, which moves the item itself), and a timer keeps the list scrolling while the cursor is above
// or below it. Both handlers run through ui::RunSlot. User-interface thread.

#include <QPoint>

#include <functional>

class QListWidget;
class QObject;

namespace qo {

// Source: the drag's source widget (nullptr from another program); At: in List's viewport coordinates.
using ListDragOver = std::function<bool(QObject* Source, QPoint At)>;
using ListDragDrop = std::function<void(QObject* Source, QPoint At)>;

// Lets List's items be dragged within it and routes the drag's steps to the handlers (for as long as
// List lives). Qt never moves the item itself.
void routeListDrags(QListWidget* List, ListDragOver Over, ListDragDrop Drop);

// One step of the drag-scroll timer: scrolls List a line up while the cursor is above it and a line down
// while it is below it; returns false (the timer stops) when no drag runs or the cursor is inside.
bool scrollListTowardsCursor(QListWidget* List, bool Dragging);

// Moves item From of List (with its check) to To and makes it the current item.
void moveListItem(QListWidget* List, int From, int To);

} // namespace qo
