#pragma once
// TCustomizeForm ("Tablo Özelleştirme"): edits a grid's columns (which are shown, their order, font and
// colour) and the grid's fixed columns and row height on a hidden working copy of its columns (RxDBGrid1),
// given back to the grid only on "Tamam". TQORXDBGrid::Customize runs it modally. Texts go through QoGenel
// (the default general component when it is unset). User-interface thread.

#include "Classes.h"
#include "Forms.h"

#include <QPointer>

class QLabel;
class TButton;
class TJvCalcEdit;
class TQORXDBGrid;
class TQoCheckListBox;
class TQoGenelCmp;
class TStatusBar;
class TTimer;
class TsCheckBox;
class TsPanel;

class TCustomizeForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCustomizeForm(QObject* AOwner = nullptr);

    QPointer<TQORXDBGrid> Grid;
    QPointer<TQoGenelCmp> QoGenel;
    // The field name of each check-list item, in item order.
    TStringList FieldNameList;

    TQoCheckListBox* CheckListBox1;
    TButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6; // "Yukarı", "Aşağı", "Font", "Renk"
    TButton* BitBtn1;                               // "Tamam"
    TButton* BitBtn2;                               // "Vazgeç"
    TsPanel* Panel1;
    TsCheckBox* CheckBox1;
    QLabel* Label1;
    TJvCalcEdit* RxCalcEdit1;
    QLabel* sLabel1;
    TJvCalcEdit* CalcEditSYukseklik;
    TQORXDBGrid* RxDBGrid1;
    TStatusBar* StatusBar1;
    TTimer* TimerMOVE;

    // Copies the grid's columns into the working grid and lists them, the grid's selected column selected.
    void FormShow(QObject* Sender);
    void CheckListBox1Click(QObject* Sender);
    void CheckListBox1MouseDown(QObject* Sender);
    void CheckListBox1DragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void CheckListBox1DragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void TimerMOVETimer(QObject* Sender);
    // Gives the working columns, FixedCols and the row height to the grid; with nothing checked shows
    // "En az bir tane alan seçmelisiniz" and stays open.
    void BitBtn1Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);
    void BitBtn6Click(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    // Moves item and working column From to To; the check-list item too when MoveItem.
    void MoveItem(int From, int To, bool MoveListItem);

private:
    QString tr_(const QString& Text) const;
    int MovingIndex = -1;
    bool FDragging = false;
};
