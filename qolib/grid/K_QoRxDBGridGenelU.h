#pragma once
// TK_QoRxDBGridGenelF: the one hidden option form that every TQORXDBGrid shares. It is never shown; it
// holds the grid menu PopupGrid (popped up for the right-clicked grid, its PopupComponent) and the panels
// that grids show as popups through QoPopup1 or as modal dialogs: the column-visibility check list of
// the corner button, the footer's summary-type list, the memo panel and the date panel.
//
// One instance per process: TK_QoRxDBGridGenelF::Shared(Owner) makes it when none exists; the
// process-wide reference (Instance) is cleared whenever it is destroyed, whoever destroys it. Menu items
// act only when PopupComponent is a TQORXDBGrid. Every handler that Qt's signals call runs through
// ui::RunSlot. Texts pass through QoGenel's translation. User-interface thread.

#include "Forms.h"
#include "IniFiles.h"

#include <QPoint>
#include <QPointer>
#include <QRandomGenerator>

#include <memory>

class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class TButton;
class TCustomMemo;
class TImageList;
class TMenuItem;
class TPopupMenu;
class TQORXDBGrid;
class TQoCheckListBox;
class TQoDBTimeEdit;
class TQoGenelCmp;
class TQoPopup;
class TQoExcel;
class TQoRxDBGridPopup;
class TsBitBtn;
class TsCheckBox;
class TsComboEdit;
class TTimer;
class TsDBDateEdit;
class TsGroupBox;
class TsPanel;
class TsSpeedButton;
class TQoFiltreComboBox;
class TQoGridGrfRapor;
class TJvMemoryData;
class TDataSource;
class TDataSet;
class QLineEdit;

// The rights of the grid menu.
class TGridYetki : public QObject {
    Q_OBJECT
public:
    explicit TGridYetki(QObject* Owner = nullptr) : QObject(Owner) {}
    // False hides "Seçili Çıktı".
    bool SeciliCikti = true;
};

class TK_QoRxDBGridGenelF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_QoRxDBGridGenelF(QObject* AOwner = nullptr);
    ~TK_QoRxDBGridGenelF() override;

    // The shared option form; nullptr while none exists.
    static TK_QoRxDBGridGenelF* Instance();
    // The shared option form, made with Owner (a TQoRxDBGridPopup or a grid) when none exists.
    static TK_QoRxDBGridGenelF* Shared(QObject* Owner);

    // The popup component that owns the form; nullptr when another object does.
    TQoRxDBGridPopup* QoRxDBGridPopup() const;
    // The owning popup component's general component, else QoGenelVarsayilan (may be nullptr).
    TQoGenelCmp* QoGenel() const;
    // PopupGrid's PopupComponent when it is a TQORXDBGrid, else nullptr.
    TQORXDBGrid* GetQoRxDbGrid() const;

    // The grid menu and its items (object names as the items' names).
    TPopupMenu* PopupGrid;
    TMenuItem *GridArrange1, *TabloYerleiminiKaydet1, *KayitliTabloYerlesiminiYukle1, *N9,
        *OrjinalTabloYerleiminiYukle1, *N12, *DisaAktar1, *ExceleAktar1, *OpenOfficeAktar1, *ExceleAktar2,
        *ExceleAktar3, *N3, *HTMLyeAktar1, *XMLAktar1, *N4, *ExceldenAktar1, *GrafikRaporu, *GrfOnizleme1, *N2,
        *GrfEkle1, *GrfTasarla1, *GrfSil1, *SeciliCikti1, *N13, *CokluSecim1, *Ozelletir1, *TabCustomize1, *N1,
        *AltToplam, *AlToplamCizgi, *TamEkran1, *N5, *AlanAl1;

    TQoPopup* QoPopup1;
    // Six pictures: sum, average, count, maximum, minimum, none.
    TImageList* ImageList16;
    TsPanel* PanelColVisbleState;
    TQoCheckListBox* CheckListBoxCol;
    TsPanel* PanelSummaryType;
    QListWidget* SummaryTypeList;
    TsPanel* PanelBLOB;
    TCustomMemo* MemoBLOB;
    TButton* BtnOK;
    TsGroupBox* GroupDATE;
    TsDBDateEdit* sDBDateEdit1;
    TQoDBTimeEdit* QoDBTimeEdit1;
    TButton* sButton1;
    TTimer* TimerMOVE;

    // The grid the column-visibility popup or the summary-type panel acts for.
    QPointer<TQORXDBGrid> GccQoRxDbGrid;
    // The footer cell whose MathType the summary-type panel sets (any object publishing MathType).
    QPointer<QObject> QoFooterCalcEdit;
    TGridYetki* GridYetki = nullptr;
    // "GlbGridSettings.ini" in the settings folder, opened on the first popup of the menu.
    std::unique_ptr<TMemIniFile> GlobalIni;
    // True offers the multi-select item for grids without F_FieldOrigin.
    bool CookluSecim = false;
    int MovingIndex = -1;

    // Recomputes the menu for the right-clicked grid (visibility, captions, OnShowPopup).
    void PopupGridPopup(QObject* Sender);
    void TabloYerleiminiKaydet1Click(QObject* Sender);
    void KayitliTabloYerlesiminiYukle1Click(QObject* Sender);
    void OrjinalTabloYerleiminiYukle1Click(QObject* Sender);
    void SeciliCikti1Click(QObject* Sender);
    void CokluSecim1Click(QObject* Sender);
    void Ozelletir1Click(QObject* Sender);
    void TabCustomize1Click(QObject* Sender);
    void AltToplamClick(QObject* Sender);
    void TamEkran1Click(QObject* Sender);
    void AlanAl1Click(QObject* Sender);
    // The grid's exports (K_QoRxDBGridGenelU_Exports.cpp), each run through ui::RunSlot: "Excel' e Aktar" and
    // "Open Office Aktar" raise the owning popup component's OnExceleAktar first, then write the text file
    // (kind 3 for "Open Office Aktar", else 1) with its ExcelSifreStr; HTML and XML write the file base's
    // ".html" and ".xml". The file base is "Temp" in the general component's TempDizini.
    void ExceleAktar1Click(QObject* Sender);
    void HTMLyeAktar1Click(QObject* Sender);
    void XMLAktar1Click(QObject* Sender);
    QString ExportFileBase() const;
    // The formatted .XLS exports (K_QoRxDBGridGenelU_FormatliExcel.cpp): "Excel'e Formatlı Aktar" writes the
    // grid, "Excel'e Formatlı Aktar (Detaylı)" (Sender ExceleAktar3) also its header, detail and sub-total
    // grids; run through ui::RunSlot, so a library error (a row past 65,535, a column past 255) reaches the
    // application's handler after the busy display ended, and no file is left.
    void DetayliAktarClick(QObject* Sender);
    // Writes Grid into a new workbook with the nine decimal formats "0.0" to "0.000000000" (list positions 36
    // to 44), fits the columns, saves it as XlsDosyaAdiBul's file and opens it with ShellExec; the busy
    // display shows on the option form meanwhile. Errors reach the caller (no file is left behind then).
    void FormatliExcelAktar(TQORXDBGrid* Grid, bool Detayli);
    // Writes grid G from sheet column c0 at the export's current row, recursively for its related grids
    // (Detayli): the header grids, the title row, each record followed by the detail grids one column further
    // right, an empty row, the sub-total grids. Nothing for a closed or empty dataset or outside an export;
    // the dataset is left at its end with its controls enabled.
    void GridXlsYaz(TQORXDBGrid* G, int c0);
    // The export's file: the first ExportFileBase() + n + ".XLS" that no spreadsheet holds open, made empty.
    QString XlsDosyaAdiBul();
    // The position of the added decimal format (36 to 44) a float field with DisplayFormat gets: the
    // characters between the first "." and the first ";" counted, or where that leaves 36 to 44 the digit
    // placeholders ("0", "#") after the "." up to the next ";" (at most nine); -1 for no format (no "." or no
    // ";", or no placeholder).
    static int XlsFloatFormatIndex(const QString& DisplayFormat);
    // Writes the field list of the grid's dataset for the language files: dd + ".txt" in the program folder
    // (the home folder without a general component). A dd that is empty or holds a path separator writes
    // nothing. Returns the file written, or an empty text.
    QString AlanAlYaz(TQORXDBGrid* Grid, const QString& g, const QString& gd, const QString& d, const QString& dd);

    // Opens the column-visibility popup for the grid at its corner (only RowHeights is used); nothing
    // for a grid whose Qo_PopupMenuType is not gptFullMenu.
    void ColVisibleFormAc(TQORXDBGrid* QoRxDbGrid, int ColWidths, int RowHeights);
    void CheckListBoxColClickCheck(QObject* Sender);
    void CheckListBoxColMouseDown(QObject* Sender);
    // Accepts drags from CheckListBoxCol only (TimerMOVE runs exactly while accepted); raises OnCustomize and
    // OnCustomizePanel on every call.
    void CheckListBoxColDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    // Moves the item (and the grid column) from MovingIndex to the item at (X, Y) of the list's viewport;
    // nothing when no item lies there.
    void CheckListBoxColDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void TimerMOVETimer(QObject* Sender);
    void QoPopup1PopupClose(QObject* Sender, TCloseAction& Action);
    void SummaryTypeListClick(QObject* Sender);
    void MemoBLOBKeyPress(QObject* Sender, QChar& Key);
    void sDBDateEdit1KeyPress(QObject* Sender, QChar& Key);
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);

    // Whether the grid has a column the spreadsheet import could fill.
    bool AktarilabilirAlanVar(TQORXDBGrid* Grid) const;

    // The spreadsheet import (K_QoRxDBGridGenelU_Import.cpp): its panel, shown as a modal dialog, and the
    // spreadsheet component it reads through.
    TsPanel* PanelExceldenAktar;
    QLabel* sLabel1;
    // The file name; its button picks a file.
    TsComboEdit* FilenameEditExcel;
    // The sheet number, 1 to 100.
    QSpinBox* SpinEditExcelPage;
    // "Excel Türü": item 0 "Microsoft Office Excel", item 1 "Open Office".
    TsGroupBox* RadioGroupExcelType;
    QRadioButton *RadioExcelTypeMS, *RadioExcelTypeOO;
    TsGroupBox* sGroupBox1;
    QListWidget* ListBoxAktarimList;
    TsCheckBox* CheckBASLIK;
    TsBitBtn *sBitBtnQO6, *sBitBtnQO3;
    TQoExcel* QoExcel1;
    // The checked item of RadioGroupExcelType (0 or 1); setting it checks that item.
    int RadioGroupExcelTypeItemIndex() const;
    void SetRadioGroupExcelTypeItemIndex(int Value);
    // Fills the import list for the menu's grid and shows the import panel; ends with a message when the grid
    // has no importable column.
    void ExceldenAktar1Click(QObject* Sender);
    void RadioGroupExcelTypeClick(QObject* Sender);
    // Stores the choices, then reads the sheet into the grid's dataset row by row (columns by position);
    // closes the panel with OK when done, shows the error with its sheet row and column and keeps the panel
    // open otherwise.
    void sBitBtnQO6Click(QObject* Sender);

    // The graph report editor (K_QoRxDBGridGenelU_Graphics.cpp): the editor panel, the field picker and the
    // list of saved reports, each shown as a modal dialog, and the in-memory series table.
    TsPanel* PanelGrfRaporEkle;
    TsPanel* PanelHeader;
    QLabel *LabelGrfAdi, *LabelYatayField, *LabelAnlzTipi;
    QLineEdit* EditGrfAdi;
    TQoFiltreComboBox* ComboBoxYatayField;
    TsPanel* TrhPanelAnaliz;
    TQoFiltreComboBox* ComboBoxAnlzTipi;
    TQORXDBGrid* QORXDBGrid1;
    TsSpeedButton *sSpeedButton2, *sSpeedButton1;
    TsBitBtn *sBitBtnQO2, *sBitBtnQO1;
    TsPanel* PanelFieldList;
    QListWidget *ListBoxFieldList, *ListBoxFieldListValue;
    TsPanel* PanelGrfRapor;
    QListWidget* ListBoxRaporlar;
    TsBitBtn *sBitBtnQO5, *sBitBtnQO4;
    TJvMemoryData* GrfRapor_M;
    TDataSource* GrfRapor_S;
    // The report the editor works on (while it is open).
    QPointer<TQoGridGrfRapor> GccQoGridGrfRapor;
    // Draws the colours of new series (tests seed it).
    QRandomGenerator GrfRenkUretici{QRandomGenerator::securelySeeded()};

    // The report file of Grid: "Graphics/" in the settings folder (made when missing), then
    // "<parent form name>_<grid name>.ini".
    QString GrafikIniDosyaAdi(TQORXDBGrid* Grid) const;
    void GrfEkleClick(QObject* Sender);
    // "Grafik Raporu Önizleme", "Kayıtlı Grafik Raporu Tasarla" and "Grafik Raporu Sil" (by Sender).
    void GrfOnizlemeClick(QObject* Sender);
    void GrafikRaporYukle(TQoGridGrfRapor* Rapor);
    // Shows the editor for Rapor and, on "Tamam", writes its line into the report file.
    void GrafikRaporTasarla(TQoGridGrfRapor* Rapor);
    // The names of DataSet's fields (their origin when it finds the field) into List, numbers only when asked.
    void AlanListesiDoldur(TDataSet* DataSet, TStringList& List, bool NumericOnly) const;
    QString AlanBasligiBul(const QString& Name) const;
    void ComboBoxYatayFieldChange(QObject* Sender);
    void sBitBtnQO2Click(QObject* Sender);
    void sBitBtnQO5Click(QObject* Sender);
    void sSpeedButton1Click(QObject* Sender);
    void sSpeedButton2Click(QObject* Sender);
    // A double click on the series grid's column of FieldName.
    void QORXDBGrid1DblClick(const QString& FieldName);
    void sBitBtnQO3Click(QObject* Sender);

private:
    QString tr_(const QString& Text) const;
    void createImportPanel();
    void createGraphPanels();
    // The host dialog of a shown panel ends with Result.
    void endPanel(QWidget* Panel, int Result);
    QPointer<TQORXDBGrid> FGrfGrid;
    void FilenameEditExcelButtonClick(QObject* Sender);
    TMenuItem* item(const char* Name, const QString& Caption, TMenuItem* Parent);
    void saveUserLayout(TQORXDBGrid* Grid);
    // Loads the grid's layout file named "<owner class>_<grid><suffix>" + Ending, then OnCustomize.
    void loadLayout(const QString& Ending);
    void raiseCustomize(TQORXDBGrid* Grid);
    // The formatted export in progress (FormatliExcelAktar); nullptr outside one.
    struct XlsExport;
    XlsExport* FXls = nullptr;
    bool FFillingColumns = false;
    bool FDragging = false;
};
