// Menu, action and control helpers of the general component.

#include "QoGenelControls.h"
#include "QoGenelU.h"

#include "ActnList.h"
#include "ComboBox.h"
#include "Graphics.h"
#include "PageControl.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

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

void TabSheetOnShow(QObject* Sender)
{
    auto* sheet = qobject_cast<QWidget*>(Sender);
    if (sheet && sheet->isVisible() && sheet->isEnabled() && sheet->window()->isEnabled())
        sheet->setFocus(Qt::OtherFocusReason);
}

void PageControlChange(QObject* Sender, bool&)
{
    if (auto* pages = qobject_cast<TsPageControl*>(Sender); pages && pages->ActivePage())
        TabSheetOnShow(pages->ActivePage());
}

void ComboDropDown(QObject* Sender)
{
    ComboBoxAutoDropDownWidht(Sender);
}

void ComboBoxAutoDropDownWidht(QObject* Sender)
{
    auto* combo = qobject_cast<TCustomComboBox*>(Sender);
    if (!combo)
        return;
    int width = 0;
    for (int i = 0; i < combo->count(); ++i)
        width = std::max(width, GetTextWidth(combo->window(), combo->itemText(i)) + 40);
    combo->SetDropDownWidth(width);
}

int GetTextWidth(QWidget* Form, const QString& Str)
{
    return ui::TextWidth(Str, Form ? Form->font() : QApplication::font());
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

void TQoGenelCmp::TabSheetOnShow(QObject* Sender) const
{
    qo::TabSheetOnShow(Sender);
}

void TQoGenelCmp::PageControlChange(QObject* Sender, bool& AllowChange) const
{
    qo::PageControlChange(Sender, AllowChange);
}

void TQoGenelCmp::ComboDropDown(QObject* Sender) const
{
    qo::ComboDropDown(Sender);
}

void TQoGenelCmp::ComboBoxAutoDropDownWidht(QObject* Sender) const
{
    qo::ComboBoxAutoDropDownWidht(Sender);
}

int TQoGenelCmp::GetTextWidth(QWidget* Form, const QString& Str) const
{
    return qo::GetTextWidth(Form, Str);
}
