#include "ApplicationHooks.h"

#include "EditContextMenu.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QPushButton>

namespace ui {
namespace {

class Hooks : public QObject {
public:
    explicit Hooks(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("qt_ui_hooks")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->setAutoDefault(false);
        } else if (event->type() == QEvent::ContextMenu && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (QWidget* edit = EditOf(widget); edit && policyOf(widget) == Qt::DefaultContextMenu) {
                ShowEditContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A scroll area's viewport follows the area's policy.
    static Qt::ContextMenuPolicy policyOf(QWidget* Widget)
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget->parentWidget()); area && area->viewport() == Widget)
            return area->contextMenuPolicy();
        return Widget->contextMenuPolicy();
    }
};

} // namespace

void InstallApplicationHooks()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new Hooks(qApp);
    qApp->installEventFilter(installed);
}

} // namespace ui
