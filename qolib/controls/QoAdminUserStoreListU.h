#pragma once
// TK_AdminUserStoreListF: the list of a hidden administrator store's settings (TQoAdminUser), shown after a
// successful login. One row per named setting, sorted by name; a value is edited in a small panel dropped
// down at the current cell (a Boolean's "True"/"False", a text's memo, a number's calculator edit). "Tamam"
// writes every row's value into its variable (through OnStoreChangeValue) and saves the store; "Varsayılan
// Değerleri Yükle" deletes the store file after a question; "İptal" and Esc change nothing. The store creates
// the form by class name (RegisterQoControlsClasses) and hands itself over through the property
// "QoAdminUser". User-interface thread.

#include "Forms.h"

#include <QChar>
#include <QPointer>

class QRadioButton;
class TADMemTable;
class TButton;
class TCustomMemo;
class TDataSource;
class TField;
class TJvCalcEdit;
class TJvDBGrid;
class TQoAdminUser;
class TQoPopup;
class TsGroupBox;
class TsPanel;

class TK_AdminUserStoreListF : public TForm {
    Q_OBJECT
    Q_PROPERTY(QObject* QoAdminUser READ QoAdminUserObject WRITE SetQoAdminUserObject)
public:
    Q_INVOKABLE explicit TK_AdminUserStoreListF(QObject* AOwner = nullptr);

    // The store whose settings the form shows; set before the form shows.
    QPointer<TQoAdminUser> QoAdminUser;

    TsGroupBox* GroupStore;   // "Store Listesi"
    TJvDBGrid* DBGrid1;
    TADMemTable* MemStore;    // NAME, ACIKLAMA, VALUE, VARTYPE and the calculated VARTYPE_STR
    TDataSource* DataSource1;
    TsPanel* PanelButtons;
    TButton* BtnVarsayilan;   // "Varsayılan Değerleri Yükle"
    TButton* BtnTamam;        // "Tamam": half the button panel's width
    TButton* BtnIptal;        // "İptal" (Esc)
    TQoPopup* QoPopup1;
    TsPanel* PanelBoolean;    // the editing panels, dropped down at the current cell
    QRadioButton* RadioTrue;
    QRadioButton* RadioFalse;
    TsPanel* PanelString;
    TCustomMemo* MemoDeger;
    TButton* BtnMemoTamam;
    TsPanel* PanelNumber;
    TJvCalcEdit* CalcDeger;

    // Fills the rows from the store: one per setting with a non-blank name, sorted by name, the first one
    // current.
    void FormShow(QObject* Sender);
    // Opens the editing panel of the current row's type at the current cell, starting from the row's value
    // or from the key that opened it (a letter or digit for a text, a digit for a number).
    void DegerDuzenle();
    // The open panel closes: a text's memo or a number's value goes into VALUE and the row is posted.
    void PopupKapandi();
    // Writes every named row's value into its setting's variable (OnStoreChangeValue first) and saves the
    // store; the form then closes with mrOk. A value that does not convert raises (its row writes nothing).
    void BtnTamamClick(QObject* Sender);
    // Asks; on "Evet" deletes the store file, says that the program must restart and closes as cancelled.
    void BtnVarsayilanClick(QObject* Sender);

    TField* ValueField() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QObject* QoAdminUserObject() const;
    void SetQoAdminUserObject(QObject* Value);
    void WriteValue(const QString& Value);
    void BooleanChosen(bool Value);
    void GridKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void GridKeyPress(QChar& Key);
    void GridDblClick();
    void CloseValuePopup();

    QWidget* FEditPanel = nullptr; // the panel that is dropped down
    QChar FKey;                    // the key that opens the panel
};
