// Menu, action and control helpers of the general component.

#include "QoGenelU.h"

#include "ActnList.h"

#include <QAction>
#include <QTabWidget>
#include <QWidget>

void TQoGenelCmp::ActionListEnabled(TActionList* ActLst, bool Enabled) const
{
    if (!ActLst)
        return;
    for (int i = 0; i < ActLst->ActionCount(); ++i) {
        QAction* action = ActLst->Actions(i);
        if (action->isVisible())
            action->setEnabled(Enabled);
    }
}

QString TQoGenelCmp::AccellTemizle(const QString& MenuCaption) const
{
    QString caption = MenuCaption;
    return caption.remove(u'&');
}

void TQoGenelCmp::ThemeControlRefresh(QWidget* Control) const
{
    if (!Control)
        return;
    for (QWidget* child : Control->findChildren<QWidget*>()) {
        try {
            child->update();
        } catch (...) {
            // One control that fails to repaint must not stop the others.
        }
    }
}

void TQoGenelCmp::PanelBackground(const QList<QWidget*>& Panels) const
{
    for (QWidget* panel : Panels) {
        if (!panel)
            continue;
        panel->setAutoFillBackground(false);
        panel->setAutoFillBackground(true);
    }
}

void TQoGenelCmp::SetFocus(QWidget* Comp) const
{
    if (!Comp)
        return;
    // A tab page is the child of a tab widget's page stack.
    for (QWidget* page = Comp; page && !page->isWindow(); page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0) {
            tabs->setCurrentWidget(page);
            break;
        }
    }
    QWidget* form = Comp->window();
    if (Comp->focusPolicy() != Qt::NoFocus && Comp->isEnabled() && form->isVisible() && form->isEnabled()
        && Comp->isVisibleTo(form))
        Comp->setFocus(Qt::OtherFocusReason);
}
