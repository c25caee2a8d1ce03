#pragma once
// TQODG_TabOrderF: the dialog in which a user switches a grid's custom Enter order on or off and picks the
// columns Enter visits, in order ("Sıralanmış alanlar", ListHedef) from the grid's visible columns
// ("Geçerli Alanlar", ListKaynak). TQORXDBGrid::ExecuteTabOrderDialog runs it modally and writes the
// grid's tab-order file on "Tamam"; Esc and "İptal" change nothing. Texts go through the grid's general
// component (the default one when the grid has none). User-interface thread.

#include "Forms.h"

#include <QPointer>

class QAction;
class QLabel;
class QListWidget;
class TButton;
class TQORXDBGrid;
class TQoGenelCmp;
class TsCheckBox;
class TsGroupBox;

class TQODG_TabOrderF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQODG_TabOrderF(QObject* AOwner = nullptr);

    QPointer<TQORXDBGrid> DBGrid;

    QLabel* sLabel3;
    TsCheckBox* CheckCUST;
    TsGroupBox* GroupLIST;
    QLabel* sLabel1;
    QListWidget* ListKaynak;
    QLabel* sLabel2;
    QListWidget* ListHedef;
    TButton *IncBtn, *IncAllBtn, *ExclBtn, *ExclAllBtn, *BtnMoveUp, *BtnMoveDown;
    TButton* sBitBtnQO1; // "Tamam"
    TButton* sBitBtnQO2; // "İptal"
    QAction* Kapat;

    // Fills "Geçerli Alanlar" with the grid's visible columns not yet ordered; the check box follows the
    // grid's custom order.
    void FormShow(QObject* Sender);
    void CheckCUSTClick(QObject* Sender);
    void IncBtnClick(QObject* Sender);
    void IncAllBtnClick(QObject* Sender);
    void ExclBtnClick(QObject* Sender);
    void ExclAllBtnClick(QObject* Sender);
    // Moves the focused item of ListHedef one place up (Sender BtnMoveUp) or down (BtnMoveDown).
    void BtnMoveUpClick(QObject* Sender);
    void ListKaynakClick(QObject* Sender);
    void ListHedefClick(QObject* Sender);
    void KapatExecute(QObject* Sender);
    // The items of ListHedef, in order.
    QStringList Hedef() const;

private:
    TQoGenelCmp* genel() const;
    void transfer(QListWidget* From, QListWidget* To);
    void setTransferButtons();
    void setMoveButtons();
};
