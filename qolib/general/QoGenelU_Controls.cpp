// Menu, action and control helpers of the general component.

#include "QoGenelControls.h"
#include "QoGenelU.h"

#include "ActnList.h"

#include <QAction>
#include <QTabWidget>
#include <QWidget>

namespace qo {

void ActionListEnabled(TActionList* ActLst, bool Enabled)
{
    if (!ActLst)
        return;
    for (int i = 0; i < ActLst->ActionCount(); ++i) {
        QAction* action = ActLst->Actions(i);
        if (action->isVisible())
            action->setEnabled(Enabled);
    }
}

void ThemeControlRefresh(QWidget* Control)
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

void PanelBackground(const QList<QWidget*>& Panels)
{
    for (QWidget* panel : Panels) {
        if (!panel)
            continue;
        panel->setAutoFillBackground(false);
        panel->setAutoFillBackground(true);
    }
}

void SetFocus(QWidget* Comp)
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

} // namespace qo

// ---------------------------------------------------------------- the methods

void TQoGenelCmp::ActionListEnabled(TActionList* ActLst, bool Enabled) const
{
    qo::ActionListEnabled(ActLst, Enabled);
}

void TQoGenelCmp::ThemeControlRefresh(QWidget* Control) const
{
    qo::ThemeControlRefresh(Control);
}

void TQoGenelCmp::PanelBackground(const QList<QWidget*>& Panels) const
{
    qo::PanelBackground(Panels);
}

void TQoGenelCmp::SetFocus(QWidget* Comp) const
{
    qo::SetFocus(Comp);
}
