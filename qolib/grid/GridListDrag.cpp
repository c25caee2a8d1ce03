#include "GridListDrag.h"

#include "Application.h"

#include <QCursor>
#include <QDropEvent>
#include <QListWidget>
#include <QScrollBar>

namespace {

class ListDragRouter : public QObject {
public:
    ListDragRouter(QListWidget* List, qo::ListDragOver Over, qo::ListDragDrop Drop)
        : QObject(List), FOver(std::move(Over)), FDrop(std::move(Drop))
    {
        List->setDragDropMode(QAbstractItemView::InternalMove);
        List->setDefaultDropAction(Qt::MoveAction);
        List->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(Event);
            bool accept = false;
            ui::RunSlot([&] { accept = FOver(drag->source(), drag->position().toPoint()); });
            if (accept)
                return false;
            drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(Event);
            ui::RunSlot([&] { FDrop(drop->source(), drop->position().toPoint()); });
            // The handler moved the item: Qt must not move it again.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    qo::ListDragOver FOver;
    qo::ListDragDrop FDrop;
};

} // namespace

namespace qo {

void routeListDrags(QListWidget* List, ListDragOver Over, ListDragDrop Drop)
{
    new ListDragRouter(List, std::move(Over), std::move(Drop));
}

bool scrollListTowardsCursor(QListWidget* List, bool Dragging)
{
    const QPoint cursor = List->viewport()->mapFromGlobal(QCursor::pos());
    const QRect inside = List->viewport()->rect();
    if (!Dragging || inside.contains(cursor))
        return false;
    QScrollBar* bar = List->verticalScrollBar();
    if (cursor.y() < inside.top())
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (cursor.y() > inside.bottom())
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    return true;
}

void moveListItem(QListWidget* List, int From, int To)
{
    QListWidgetItem* moved = List->takeItem(From);
    List->insertItem(To, moved);
    List->setCurrentRow(To, QItemSelectionModel::ClearAndSelect);
}

} // namespace qo
