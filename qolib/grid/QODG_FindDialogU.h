#pragma once
// TQODG_FindDialogF: the find dialog of the data grids. One instance, owned by the application, serves
// every grid (TQORXDBGrid::ExecuteFindDialog): a small tool window above the grid's window that searches
// the grid's string fields for a text, forwards ("Sonrakini Bul", F3) or backwards ("Öncekini Bul", F2),
// record by record and column by column (hidden columns too), letting pending events through after each
// record so that "Dur" (Esc) can stop it. A hit selects the record and the column; without one the
// dataset goes back to where it was and "Aranan kelime bulunamadı." is shown. Texts, the upper-casing and
// the message go through the grid's general component (the default one when the grid has none).
// A grid or dataset that goes away during a search ends it. User-interface thread.

#include "Forms.h"

#include <QPointer>

class QAction;
class QLabel;
class TActionList;
class TCustomEdit;
class TQORXDBGrid;
class TQoGenelCmp;
class TTimer;
class TsBitBtnQO;

class TQODG_FindDialogF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQODG_FindDialogF(QObject* AOwner = nullptr);

    // The shared dialog; nullptr until Shared() made it (or after it was freed).
    static TQODG_FindDialogF* Instance();
    // The shared dialog, made on first use (owner: the application).
    static TQODG_FindDialogF* Shared();

    QPointer<TQORXDBGrid> DBGrid;
    bool FindFirst = true;
    bool Finding = false;
    bool IsStop = false;

    QLabel* sLabel1;
    TCustomEdit* EditFIND;
    TActionList* ActionList1;
    QAction* FindNext;
    QAction* FindPrior;
    QAction* Kapat;
    TsBitBtnQO* sBitBtnQO3; // FindNext
    TsBitBtnQO* sBitBtnQO1; // FindPrior
    TsBitBtnQO* sBitBtnQO2; // Kapat
    TTimer* Timer1;

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void EditFINDChange(QObject* Sender);
    void EditFINDKeyPress(QObject* Sender, QChar& Key);
    // Searches forwards for FindNext, backwards for FindPrior; nothing while a search runs.
    void FindNextExecute(QObject* Sender);
    void KapatExecute(QObject* Sender);
    void Timer1Timer(QObject* Sender);

private:
    TQoGenelCmp* genel() const;
    QString tr_(const QString& Text) const;
};
