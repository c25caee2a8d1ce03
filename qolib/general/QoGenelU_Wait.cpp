// The wait state of a busy form: a wait form or a wait panel with a message, the form and its visible
// actions disabled until the state ends.

#include "QoGenelU.h"

#include "ActnList.h"
#include "PanelFiltreA.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

const QString kPanelName = QStringLiteral("PanelFILTRE");

QList<QWidget*> waitPanels(QWidget* Form)
{
    return Form->findChildren<QWidget*>(kPanelName, Qt::FindDirectChildrenOnly);
}

} // namespace

void TQoGenelCmp::FFormFiltreBasla(QWidget* Form, TActionList* ActList, const QString& Mesaj)
{
    try {
        const QString message = Mesaj.isEmpty() ? _(QStringLiteral("Lütfen Bekleyiniz...")) : Mesaj;
        if (K_FiltreForm) {
            if (auto* label = K_FiltreForm->findChild<QLabel*>(QStringLiteral("RxLabel1")))
                label->setText(message);
            if (!K_FiltreForm->isVisible()) {
                if (Form)
                    Form->setEnabled(false);
                ActionListEnabled(ActList, false);
                K_FiltreForm->show();
            }
        } else {
            if (Form && waitPanels(Form).isEmpty()) {
                auto* panel = new TPanelFiltreA(Form, this);
                panel->setObjectName(kPanelName);
                panel->move((Form->width() - panel->width()) / 2, (Form->height() - panel->height()) / 2);
                PanelBackground({panel});
                panel->show();
                panel->raise();
                panel->Label1->setText(message);
            }
            if (Form)
                Form->setEnabled(false);
            ActionListEnabled(ActList, false);
        }
        QCoreApplication::processEvents();
    } catch (...) {
        // A failing wait display must never stop the caller's work.
    }
}

void TQoGenelCmp::FFormFiltreBitir(QWidget* Form, TActionList* ActList)
{
    try {
        if (K_FiltreForm) {
            if (Form)
                Form->setEnabled(true);
            ActionListEnabled(ActList, true);
            K_FiltreForm->close();
        } else {
            if (Form) {
                for (QWidget* panel : waitPanels(Form))
                    delete panel;
            }
            ActionListEnabled(ActList, true);
            if (Form)
                Form->setEnabled(true);
        }
        QCoreApplication::processEvents();
    } catch (...) {
        // As on starting: never stop the caller.
    }
}
