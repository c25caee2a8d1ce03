#pragma once
// TF_SmartTabsF: the results of the smart tab strip's menu search. Its hidden panel PanelPopupAramaSonuc
// (what the strip's popup shows) holds the list JvImageListBox1: one row per menu item found, its caption
// without "&", the item's icon, the item itself in the row's data. A double click or Enter on a row runs
// that item (through the message WM_RUNMENUITEM posted to the form) and closes the search. One results form
// exists per program (SmartTabsResultsForm). User-interface thread.

#include "Forms.h"

#include <QHash>
#include <QListWidget>
#include <QPointer>

class TMenuItem;
class TQoSmartTabs;
class TsPanel;

class TF_SmartTabsF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_SmartTabsF(QObject* AOwner = nullptr);

    TsPanel* PanelPopupAramaSonuc;
    QListWidget* JvImageListBox1;

    // The menu item of row Index; nullptr outside the list or when the item is gone.
    TMenuItem* RowItem(int Index) const;
    // Posts WM_RUNMENUITEM for the selected row's menu item and closes the strip's search; nothing without
    // a selected row.
    void RunSelectedRow();
    // The handle that WM_RUNMENUITEM carries for Item (made on first use).
    qintptr ItemHandle(TMenuItem* Item);

protected:
    void WndProc(TMessage& Message) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TQoSmartTabs;
    QPointer<TQoSmartTabs> FQoSmartTabs;
    QHash<qintptr, QPointer<TMenuItem>> FItemHandles;
    qintptr FNextHandle = 0;
};

// The program's one results form; nullptr while no strip has made one (or after its strip has gone).
TF_SmartTabsF* SmartTabsResultsForm();
// Makes Form the program's results form (the strip's Loaded).
void SetSmartTabsResultsForm(TF_SmartTabsF* Form);
