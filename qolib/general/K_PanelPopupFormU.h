#pragma once
// TK_PanelPopupFormF: a frameless window that shows a panel of another form next to a control and gives
// the panel back when it closes. It closes itself when it loses activation and on Esc (the action Kapat).
// Its first close hides the panel and puts it back where it was (ui::returnControl); the window is then
// freed (once its close handling is over). When the panel's form is freed while it shows, it closes by
// itself and frees the panel with it. PanelPopupGoster (QoGenelU.h) makes and places it.
// User-interface thread.

#include "Forms.h"

#include <QPointer>

class QAction;
class TActionList;
class TQOFormHeader;

class TK_PanelPopupFormF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_PanelPopupFormF(QObject* AOwner = nullptr);

    TQOFormHeader* QOFormHeader1;
    TActionList* ActionList1;
    QAction* Kapat;

    bool Closed = false;               // the panel has been given back
    QPointer<QWidget> ExTsPanel;       // the panel shown
    QPointer<QWidget> ExTsPanelOldParent; // its parent before

    void KapatExecute(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);

protected:
    bool event(QEvent* Event) override;
    // Esc runs Kapat also when a control of the panel holds the focus and passes the key on.
    void keyPressEvent(QKeyEvent* Event) override;
};
