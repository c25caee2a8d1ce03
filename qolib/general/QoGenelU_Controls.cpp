// Menu, action and control helpers of the general component.

#include "QoGenelU.h"

#include "ActnList.h"

#include <QAction>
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
