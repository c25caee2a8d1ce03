#pragma once
// TQo_SecCiktiF: the selected-columns output. The user moves fields of the grid's dataset from the
// alphabetical "Mevcut Alanlar" to "Seçilen alanlar" (in the order moved) and previews a list report
// ("Liste", size 8) of those fields over every record, which the preview prints or saves as PDF, CSV or
// text. Showing it sets each field's DisplayWidth from its grid column's width, so the printed widths follow
// the grid; the widths stay on the fields afterwards. TQORXDBGrid::SeciliCikti runs it modally.
// User-interface thread.

#include "Forms.h"

#include <QPointer>

class QAction;
class QLabel;
class QListWidget;
class TButton;
class TQORXDBGrid;
class TQoGenelCmp;
class TStatusBar;
class TsPanel;

class TQo_SecCiktiF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQo_SecCiktiF(QObject* AOwner = nullptr);

    QPointer<TQORXDBGrid> Grid;
    QPointer<TQoGenelCmp> QoGenel;

    TsPanel* Panel11;
    QLabel* Label6;
    QLabel* Image1; // the header's pictures
    QLabel* Image2;
    QLabel* Image3;
    QLabel* SrcLabel;
    QListWidget* SrcList;
    QLabel* DsTsLabel;
    QListWidget* DstList;
    TButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn;
    TButton* BitBtn2; // "Ön İzleme"
    TButton* BitBtn1; // "Kapat"
    QLabel* Label1;
    TStatusBar* StatusBar1;
    QAction* EscAction;

    // Translates, takes the main form's caption, fills the available list and sets the display widths.
    void FormShow(QObject* Sender);
    void IncludeBtnClick(QObject* Sender);
    void ExcludeBtnClick(QObject* Sender);
    void IncAllBtnClick(QObject* Sender);
    void ExcAllBtnClick(QObject* Sender);
    // Without a chosen field the message "Seçili çıktı için en az 1 alan seçilmelidir"; else the preview of
    // the list report, modally, with the dataset's controls disabled meanwhile.
    void BitBtn2Click(QObject* Sender);
    // ">" and ">>" while the available list has items, "<" and "<<" while the chosen list has.
    void SeTsButtons();
    // The chosen field names, in order.
    QStringList Secilenler() const;

private:
    TQoGenelCmp* genel() const;
    QString tr_(const QString& Text) const;
    // Moves Item to List: at the end, or in its alphabetical place when Sorted.
    void putItem(QListWidget* List, const QString& Text, bool Sorted);
    void moveSelected(QListWidget* From, QListWidget* To, bool Sorted);
};
