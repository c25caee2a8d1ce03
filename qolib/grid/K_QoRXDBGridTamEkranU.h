#pragma once
// TK_QoRXDBGridTamEkranF: a borderless window over the whole screen showing a read-only copy of a grid
// (same data source, a copy of its columns, its cell colours, its sorting by a title click) with a larger or
// smaller font and an optional refresh every few minutes. The copy's columns fit the whole screen unless the
// copy's own stored layout gives them widths. Font size and period are kept per grid in "GridFullScreen.Ini" in
// the grid folder ("<form class>_<grid>_Interval" and "..._FontSize"), written when the form goes.
// TQoGenelCmp::GridTamEkran creates it by class name, shows it modally and frees it. Esc closes it.
// User-interface thread.

#include "Classes.h"
#include "Forms.h"

#include <QPointer>

#include <memory>

class QLabel;
class QSpinBox;
class TButton;
class TImageList;
class TQORXDBGrid;
class TTimer;
class TsPanel;
class TsSpeedButton;

class TK_QoRXDBGridTamEkranF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_QoRXDBGridTamEkranF(QObject* AOwner = nullptr);
    // Writes the settings file (FormDestroy).
    ~TK_QoRXDBGridTamEkranF() override;

    // The source grid and the general component (a TQoGenelCmp).
    QPointer<TQORXDBGrid> FGrid;
    QPointer<QObject> FQoGenel;
    int FontSize = 0;

    TQORXDBGrid* QORXDBGrid1;
    TsPanel* sPanel1;
    QLabel* sLabel1;
    QSpinBox* sSpinEdit1;
    TsSpeedButton* sSpeedButton2;     // smaller
    TsSpeedButton* SpeedButtonBuyult; // larger
    TsSpeedButton* sSpeedButton1;     // close
    TButton* Button1;                 // Esc
    TTimer* Timer1;
    TImageList* Image32;

    // Makes the copy of aGrid and applies the stored font size and period; aQoGenel is handed to the copy.
    Q_INVOKABLE void SetGrid(QObject* aGrid, QObject* aQoGenel);
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    // One point larger (SpeedButtonBuyult) or smaller (sSpeedButton2); nothing without columns.
    void SpeedButtonBuyultClick(QObject* Sender);
    void sSpeedButton1Click(QObject* Sender);
    // The refresh period: the spin edit's minutes; off at 0.
    void sSpinEdit1Change(QObject* Sender);
    // Reopens the source grid's query with its parameter values; a dataset without a statement is left alone.
    void Timer1Timer(QObject* Sender);
    // Gives the copy and each of its columns the font size S (a size below 1 is not applied).
    void ApplyFontSize(int S);

private:
    QString settingsFile() const;
    QString keyPrefix() const;
    std::unique_ptr<TStringList> FList;
};
