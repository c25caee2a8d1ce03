#pragma once
// TQORXDBGrid: the data grid of every list form, on the grid base TJvDBGrid.
//
// What it adds here: Loaded takes over its dataset's BeforeClose (unless another grid already did) and
// its data source's OnDataChange, calls the kept handlers (every exception of the data-change one is
// swallowed) and gives them back when the grid is destroyed, in whatever order grids on the same dataset
// go; a dataset or data source destroyed first is not touched. Cells of odd-numbered records whose
// column is white or clWindow get the alternate colour $00FFE9D2 while the form has no OnGetCellParams
// of its own (the painted record's number, outside painting the dataset's RecNo); the selected cell gets clHighlight and clHighlightText (then the form's handler runs).
// HideScroll hides both scroll bars. Keys: Ctrl+End goes to the last row only with KeyVK_END; Ctrl+C
// copies the selected cell's display text (a blank one leaves the clipboard alone); on a read-only grid
// over a browsing dataset Ctrl with the keypad's minus narrows the selected column to 50 and with the
// keypad's plus fits the widths (FitColumnWidths). Handing a general component over (QoGenel1) writes
// the design layout, applies the user's and reads the tab-order file; when no stored layout gave the
// columns a width (every shown column still has the default width, also after a layout file whose widths
// are all the default), the columns then fit the window (AutoFitColumns) until the user drags one.
// GetSelectedFilterCode answers the condition of the multi-selected rows for the grid's own filter group
// (empty until that filter is built). A grid made while a default TQoRxDBGridPopup exists takes the shared
// option form's menu (a right click sets its PopupComponent before it shows); the corner cell of titles and
// indicator is the corner button, which opens the option form's column list (it takes the place of the
// table's select-all). The other published properties hold their defaults for the parts of the grid built
// later.
// The general component reaches the grid by class name, published properties and the Q_INVOKABLE
// methods. User-interface thread.

#include "GridEventChain.h"
#include "JvDBGrid.h"
#include "QORXDBGridFooter.h"

#include "Classes.h"
#include "ComCtrls.h"

#include <QPointer>
#include <QString>

#include <vector>

class TDataSet;
class TDataSource;
class TField;

class TDetailGrid;
class TQORXDBGrid;
class TQoDGCheckBox;
class TQoDGComboBox;
class TQoDGDateEdit;
class TQoDGTimeEdit;
class TTimer;
class TPopupMenu;
class TQoGenelCmp;
class QAbstractButton;

// The related grids of a grid with their roles (TDetailGrid), which the option form's formatted export
// reads. Owned by the grid; owns its items.
class TDetailGrids : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit TDetailGrids(QObject* Owner) : QObject(Owner) {}
    ~TDetailGrids() override;
    int Count() const { return int(FItems.size()); }
    // A new item at the end.
    TDetailGrid* Add();
    // A new item moved to Index (clamped to the collection).
    TDetailGrid* Insert(int Index);
    // Deletes item 0 until none is left.
    void Clear();
    // Item Index; nullptr outside the collection.
    TDetailGrid* Items(int Index) const;
    int IndexOf(const TDetailGrid* Item) const;
    // Tells every item, from the last to the first, that AComponent is going.
    void Notification(QObject* AComponent);

private:
    friend class TDetailGrid;
    std::vector<TDetailGrid*> FItems;
};

// The title-click sorting link: the form's filter action, sort combo and descending check box. A part
// that is destroyed reads as nullptr.
class TQoDBGridSorter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* FilterAction READ FilterAction WRITE SetFilterAction)
    Q_PROPERTY(QObject* SortCombo READ SortCombo WRITE SetSortCombo)
    Q_PROPERTY(QObject* DescCheck READ DescCheck WRITE SetDescCheck)
public:
    explicit TQoDBGridSorter(QObject* Owner) : QObject(Owner) {}
    QObject* FilterAction() const { return FFilterAction; }
    void SetFilterAction(QObject* Value) { FFilterAction = Value; }
    QObject* SortCombo() const { return FSortCombo; }
    void SetSortCombo(QObject* Value) { FSortCombo = Value; }
    QObject* DescCheck() const { return FDescCheck; }
    void SetDescCheck(QObject* Value) { FDescCheck = Value; }

private:
    QPointer<QObject> FFilterAction, FSortCombo, FDescCheck;
};

class TQORXDBGrid : public TJvDBGrid {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(TStatusBar* StatusBar READ StatusBar WRITE SetStatusBar)
    Q_PROPERTY(TDetailGrids* QO_DetailGrid READ QO_DetailGrid)
    Q_PROPERTY(bool DefaultPopupMenu READ DefaultPopupMenu WRITE SetDefaultPopupMenu)
    Q_PROPERTY(bool GridSaveMD5 READ GridSaveMD5 WRITE SetGridSaveMD5)
    Q_PROPERTY(QString F_FieldOrigin READ F_FieldOrigin WRITE SetF_FieldOrigin)
    Q_PROPERTY(QString F_FilterGroup READ F_FilterGroup WRITE SetF_FilterGroup)
    Q_PROPERTY(TQoGridPopupMenuType Qo_PopupMenuType READ Qo_PopupMenuType WRITE SetQo_PopupMenuType)
    Q_PROPERTY(bool HideScroll READ HideScroll WRITE SetHideScroll)
    Q_PROPERTY(bool Qo_CustomTabOrder READ Qo_CustomTabOrder WRITE SetQo_CustomTabOrder)
    Q_PROPERTY(TQoDBGridSorter* Qo_Sorter READ Qo_Sorter)
    Q_PROPERTY(int Qo_Options READ Qo_Options WRITE SetQo_Options)
    Q_PROPERTY(bool Qo_SummaryFooter READ Qo_SummaryFooter WRITE SetQo_SummaryFooter)
    Q_PROPERTY(bool Qo_SummaryFooterEnabled READ Qo_SummaryFooterEnabled WRITE SetQo_SummaryFooterEnabled)
    Q_PROPERTY(TQo_SummaryFooterCollection* Qo_SummaryFooterMT READ Qo_SummaryFooterMT)
    Q_PROPERTY(QObject* QoGenel1 READ QoGenel1 WRITE SetQoGenel1)
    Q_PROPERTY(bool KeyVK_END READ KeyVK_END WRITE SetKeyVK_END)
    Q_PROPERTY(QString QO_IniEkParam READ QO_IniEkParam WRITE SetQO_IniEkParam)
    Q_PROPERTY(bool Qo_KeyDownSearchEnabled READ Qo_KeyDownSearchEnabled WRITE SetQo_KeyDownSearchEnabled)
public:
    enum TQoGridPopupMenuType { gptFullMenu, gptExcel };
    Q_ENUM(TQoGridPopupMenuType)
    // Qo_Options holds 1 << Export_Graphics for the graph report entries of the option form.
    enum TQoOption { Export_Graphics };
    Q_ENUM(TQoOption)

    // Takes the default popup component's menu (TQoRxDBGridPopup) when one exists.
    Q_INVOKABLE explicit TQORXDBGrid(QWidget* AOwner = nullptr);
    // Gives the dataset and the data source back the handlers Loaded kept; closes the shared find dialog
    // when it shows this grid.
    ~TQORXDBGrid() override;

    // Takes over the dataset's before-close and the data source's data-change handlers (once).
    Q_INVOKABLE void Loaded();

    QString About() const { return QStringLiteral("s1.09"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TStatusBar* StatusBar() const { return FStatusBar; }
    void SetStatusBar(TStatusBar* Value) { FStatusBar = Value; }
    TDetailGrids* QO_DetailGrid() const { return FDetailGrids; }
    bool DefaultPopupMenu() const { return FDefaultPopupMenu; }
    // False detaches the shared grid menu when it is the grid's menu; another menu stays.
    void SetDefaultPopupMenu(bool Value);
    bool GridSaveMD5() const { return FGridSaveMD5; }
    void SetGridSaveMD5(bool Value) { FGridSaveMD5 = Value; }
    TStringList& BoolControlsList() { return FBoolControlsList; }
    void SetBoolControlsList(const TStringList& Value) { FBoolControlsList = Value; }
    TStringList& TStampControlsList() { return FTStampControlsList; }
    void SetTStampControlsList(const TStringList& Value) { FTStampControlsList = Value; }
    QString F_FieldOrigin() const { return FFieldOrigin; }
    void SetF_FieldOrigin(const QString& Value) { FFieldOrigin = Value; }
    QString F_FilterGroup() const { return FFilterGroup; }
    void SetF_FilterGroup(const QString& Value) { FFilterGroup = Value; }
    TQoGridPopupMenuType Qo_PopupMenuType() const { return FPopupMenuType; }
    void SetQo_PopupMenuType(TQoGridPopupMenuType Value) { FPopupMenuType = Value; }
    bool HideScroll() const { return FHideScroll; }
    void SetHideScroll(bool Value);
    TStringList& Qo_ComboList() { return FQo_ComboList; }
    void SetQo_ComboList(const TStringList& Value) { FQo_ComboList = Value; }
    bool Qo_CustomTabOrder() const { return FQo_CustomTabOrder; }
    void SetQo_CustomTabOrder(bool Value) { FQo_CustomTabOrder = Value; }
    TQoDBGridSorter* Qo_Sorter() const { return FQo_Sorter; }
    int Qo_Options() const { return FOptions; }
    void SetQo_Options(int Value) { FOptions = Value; }
    bool Qo_SummaryFooter() const { return FSummaryFooterVisible; }
    // Makes the footer (hidden) when none exists; true: it holds the dataset's events, shows in the
    // grid's bottom margin, gets its cells and calculates; false: hidden, the rows take the whole height.
    void SetQo_SummaryFooter(bool Value);
    bool Qo_SummaryFooterEnabled() const { return FSummaryFooterEnabled; }
    void SetQo_SummaryFooterEnabled(bool Value) { FSummaryFooterEnabled = Value; }
    TQo_SummaryFooterCollection* Qo_SummaryFooterMT() const { return FQoSumColl; }

    // The general component (TQoGenelCmp); writing it prepares the grid for the form it shows.
    QObject* QoGenel1() const { return FQoGenel; }
    void SetQoGenel1(QObject* Value);
    // Called by the general component's form set-up; does nothing.
    Q_INVOKABLE void RaporGridSakla() {}

    // Layout files in the general component's grid folder, named "<owner class>_<grid name><suffix>":
    // the user's ".agr" and the design "_o.agr" (the names end in ".ini", the legacy record files'
    // extension; Save and Load use ".agr"). Empty without a general component (Save and Load then do
    // nothing).
    Q_INVOKABLE QString GetIniFileNameUser() const;
    Q_INVOKABLE QString GetIniFileNameOrj() const;
    QString GetTabOrderFileName() const;
    // The field names of the columns joined, as MD5 of their Windows-1254 bytes (32 upper-case hex digits).
    Q_INVOKABLE QString GetColumnsMD5() const;
    // Writes the columns (one section per field: INDEX, COLOR, VISIBLE, WIDTH, FONT_*) and SELFGRID
    // (FIXEDCOLS, ROWSHEIGHT) into the ".agr" file of FileName (UTF-8 with a byte-order mark), keeping
    // the sections of other fields; a ".ini" of that name is deleted. Errors are swallowed.
    Q_INVOKABLE void Save(const QString& FileName);
    // Applies the ".agr" file of FileName (blank: the user's); sections of fields no column shows are
    // skipped; an INDEX below 0 stops the reading there. Loading a file other than a design one rebuilds
    // FUserColVisible. Errors are swallowed and end the reading.
    Q_INVOKABLE void Load(const QString& FileName);
    // Loads "<owner class>_<columns digest>_<grid name><suffix>.agr", then raises OnCustomize.
    Q_INVOKABLE void LoadMD5();
    // The suffix of the layout names; another value goes back to the design layout, then saves and
    // loads under the new names.
    QString QO_IniEkParam() const { return FQO_IniEkParam; }
    void SetQO_IniEkParam(const QString& Value);
    // The custom tab order: the tab-order file switches it on (line 1 "1", the field names follow) and
    // Qo_CustomTabOrder allows it.
    bool GetIsCustomTabOrder() const { return FIsCustomTabOrder && FQo_CustomTabOrder; }
    const TStringList& Qo_CustTabOrderList() const { return FQo_CustTabOrderList; }
    // Reads the tab-order file.
    void ReadTabOrderFile();
    // After loading a user's layout: "<field name>=1" or "=0" per applied column.
    TStringList FUserColVisible;
    // Raised after the layout files were applied and after the customise dialog was confirmed.
    TNotifyEvent OnCustomize;
    // Raised by the option form's column-visibility list after OnCustomize (sender: the option form).
    TNotifyEvent OnCustomizePanel;
    // The corner button is pressed (its column-visibility popup is open).
    bool ColVisibleBtnState = false;

    // Only with an open dataset: the customise dialog (TCustomizeForm, owner the application) modally;
    // on OK raises OnCustomize and saves the user's layout.
    Q_INVOKABLE void Customize();
    // Nothing on a read-only grid; else the tab-order dialog (TQODG_TabOrderF) modally, filled with the
    // custom order; on OK writes the tab-order file ("1" or "0", then the field names, UTF-8) and reads it
    // back. Errors writing the file reach the caller.
    Q_INVOKABLE void ExecuteTabOrderDialog();
    // Only with a data source: the selected-columns output dialog (TQo_SecCiktiF, owner the application)
    // modally, with QoGenel and Grid set; freed afterwards.
    Q_INVOKABLE void SeciliCikti();

    // Exports of the visible columns, in column order, over every record (QORXDBGridExport.cpp). Each does
    // nothing unless the grid has a data source whose dataset is open. While one runs, a progress bar lies
    // on the status bar (freed at the end, also after an error), the dataset's controls are disabled and
    // its after-scroll handler is held back (given back and called once afterwards). The file exports
    // create the folder of DosyaAdi when missing; errors reach the caller. A grid or dataset freed or
    // closed while pending events run ends the walk: nothing is written, nothing opened.
    // DosyaDurum 1 or 3: a tab-separated UTF-16 text file DosyaAdi + n + ".txt" (the first n from 1 that no
    // spreadsheet holds open), opened in the spreadsheet; ExcelSifreStr, when not blank, enciphers every
    // cell. Any other DosyaDurum raises: the automation sheet needs an office program that is not here.
    // MMSize has no effect.
    Q_INVOKABLE void ExcelAktar(const QString& DosyaAdi, double MMSize, int DosyaDurum, const QString& ExcelSifreStr);
    // DosyaAdi + ".xml" (UTF-8 with BOM: ROWS, one ROW per record, one element per column, its cell text in
    // CDATA with a carriage return as a character reference between two sections), then opened.
    Q_INVOKABLE void ExportToXML(const QString& DosyaAdi);
    // DosyaAdi + ".html" (UTF-8 with BOM: one table), then opened.
    Q_INVOKABLE void HTMLAktar(const QString& DosyaAdi);
    // The rows as an HTML table for a mail body (lines ended with CR LF); empty without an open dataset.
    Q_INVOKABLE QString MailHTMLAktar();
    // Writes the tab-order file: "1" when Custom, else "0", then the names; then reads it back.
    void WriteTabOrderFile(bool Custom, const QStringList& FieldNames);
    // The corner button (the indicator column's title cell) exists: the shared option form exists and
    // Options holds dgIndicator.
    bool CornerButtonExists() const;
    // Tells the detail-grid items, from the last to the first, that AComponent is going (the status bar
    // and the sorter's parts clear themselves when freed).
    void Notification(QObject* AComponent);
    // The colours and font of Field's cell in the dataset's current record, as painting gives them with
    // highlight false (the alternate colour of odd records, then the form's OnGetCellParams): for writers
    // that walk the dataset outside painting, such as the option form's formatted export.
    void GetExportCellParams(TField* Field, TFontRecord& AFont, TColor& Background);
    // The visibility the user's layout gives a column shown again: always true.
    Q_INVOKABLE bool GetUserColVisible(const QString& aFieldName) const;
    // The condition of the multi-selected rows when FilterGroup is the grid's F_FilterGroup (exactly),
    // F_FieldOrigin is set and the grid has a dataset; else empty.
    Q_INVOKABLE QString GetSelectedFilterCode(const QString& FilterGroup) const;

    // Ctrl+End moves to the last row only while this is true (default).
    bool KeyVK_END() const { return FKeyVK_END; }
    void SetKeyVK_END(bool Value) { FKeyVK_END = Value; }
    // Ctrl+F opens the find dialog while this is true (default); the grid then claims the key over any
    // action of its form.
    bool Qo_KeyDownSearchEnabled() const { return FQo_KeyDownSearchEnabled; }
    void SetQo_KeyDownSearchEnabled(bool Value) { FQo_KeyDownSearchEnabled = Value; }
    // Shows the shared find dialog (TQODG_FindDialogF) for this grid above the grid's window; nothing
    // while the grid has no open dataset.
    Q_INVOKABLE void ExecuteFindDialog();
    // Sets every column's width to the widest of its title (+ 5) and the display texts of up to 100
    // rows around the current one (from 50 rows before it), + 3; the current row stays.
    void FitColumnWidths();
    // Whether the shown columns take their widths from what they show, within the grid's width: set when the
    // general component is handed over and no stored layout gave a column a width of its own; ended by
    // the user's drag of a column's edge. While it holds, the widths follow every opening of the dataset
    // and every change of the grid's width.
    bool AutoFitColumns() const { return FAutoFitColumns; }
    // Sizes the shown columns within the grid's visible width: each gets the room of its title and, as far
    // as the width allows, of the widest display text of its rows; the long text columns (text fields of
    // 100 characters or more) share the width that remains. When the width is short, every other column
    // keeps the room of its content while the long text columns can give room: they share what the others
    // leave, down to 120 pixels alike, then down to their titles; only then do the other columns give up
    // room (none below its title). In a grid of one-line cells a column that shows paths gives up room
    // first, down to the room of its file and folder names (the cells shorten paths to keep them), and the
    // widest other long text column (the messages) takes the width that remains on a wide grid. Reads the
    // rows through the grid's model: the cursor does not move.
    void FitColumnsToWindow();

    // ---- the summary footer (QORXDBGridFooter.cpp) ----
    // The footer (nullptr until Qo_SummaryFooter was first set).
    TQoSummaryFooter* FSummaryFooter = nullptr;
    // The cell whose field's name is AFieldName exactly; nullptr without a footer or for a blank name.
    TQoFooterCalcEdit* GetSummaryFooterCalcEdit(const QString& AFieldName) const;
    // That cell's Value, or 0.
    double GetSummaryFooterValue(const QString& AFieldName) const;
    // The cell whose field's name is AFieldName, case ignored; nullptr without a footer.
    TQoFooterCalcEdit* GetCalcEdit(const QString& AFieldName) const;
    // The footer is on and shown.
    bool SummaryFooterShown() const;

    // ---- sorting, the multi-selection filter and the blink timer (QORXDBGridSorting.cpp) ----
    // Rebuilds the condition of the multi-selected rows (GetSelectedFilterCode): " AND <F_FieldOrigin>
    // IN (-1,<values>)" over the rows in record order, null values left out; empty without a selection,
    // without a field of that origin, or when that field holds no integers (the values go into SQL text).
    // Runs when the dataset closes; leaves the dataset on the last selected row.
    void SetSelectedFilterCode();
    // The blink timer, made on first call (owned by the grid, disabled, 2000 ms); each tick flips
    // DrawCellIsBlink and repaints the grid. The grid never enables it.
    TTimer* GetTimerDrawCell();
    bool DrawCellIsBlink() const { return FTimerDrawBlink; }

    // ---- in-cell editing (QORXDBGridEdit.cpp) ----
    // With dgEditing on a grid that is not read-only, the focused cell gets the editor of its field: the
    // date edit for date fields and for date-time fields not in TStampControlsList unless the column's
    // DropDownRows is 99, the time edit for time fields and for date-time fields with DropDownRows 99
    // (both only when the column is not read-only), the check box for fields in BoolControlsList ("True"
    // and "False" for Boolean fields, "1" and "0" otherwise), the combo for the fields named in
    // Qo_ComboList ("DURUM=Aktif|1|Pasif|0": captions and stored values alternating). F2 and typed
    // characters go to the editor bound to the selected field; a date-time field in TStampControlsList
    // opens the date-and-time panel on F2 or on typing while the line editor is open; Enter follows the
    // custom tab order while it is on. With a general component, a float field being edited takes an
    // arithmetic expression ("12*3+4" stores 40); the field gets its own set-text handler and valid
    // characters back when the column or the grid is left and when the grid is destroyed. The editors are
    // hidden and unbound on a change of column and when the dataset closes.
    TQoDGCheckBox* DGCheckBox() const { return FDGCheckBox; }
    TQoDGDateEdit* DGDateEdit() const { return FDGDateEdit; }
    TQoDGTimeEdit* DGTimeEdit() const { return FDGTimeEdit; }
    // The in-cell combo.
    TQoDGComboBox* FDGComboBox = nullptr;
    // The float field held by the expression entry (nullptr when none).
    TField* HeldFloatField() const;
    // Shows the shared option form's GroupDATE (made, owned by the grid, when no option form exists)
    // bound to the selected field, titled "Tarihi Girişi", through the general component; nothing without
    // one.
    void OpenDateTimePanel();
    // Selects the column of the custom tab order's entry after the selected field; without one (not in
    // the list, the last entry, or no visible column of that name) posts the grid a Tab.
    void NextCustomTabColumn();

protected:
    // With a complete sorter: only a column whose field's origin is in the sort combo's FieldList (case
    // ignored) sorts: the base marker step, the combo's item, DescCheck by smDown, the filter action.
    void TitleBtnClick(int ACol, TField* Field) override;
    bool CanEditCell(TField* AField) override;
    // On a memo or BLOB field (with a general component): a text holding "<html>" (any case) is written
    // to "TempHtmlFile.html" in TempDizini (UTF-8, mode 0600) and opened by the desktop; any other text
    // shows in the option form's PanelBLOB (made, owned by the grid, when none exists) titled by the
    // column, read-only when the field, the grid or the missing dgEditing says so, with the size kept in
    // "<data source's owner>_<grid>_<field>.ini" of IniDizini (PANELBLOB_W, PANELBLOB_H); a confirmed
    // change is written into the field. Elsewhere the base (OnDblClick).
    void DblClick() override;
    void ColExit() override;
    void GridExit() override;
    void DrawColumnCell(const QRect& Rect, int DataCol, TColumn* Column) override;
    void KeyPress(QChar& Key) override;
    // F2 for the editors and the date-and-time panel; true when it took the key.
    bool editorKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void FloatSetText(TField* Sender, const QString& Text);
    void RestoreFloatField();

private:
    // With a complete sorter whose combo has a chosen item: SortedField and SortMarker from it.
    void linkSorter();
    TTimer* FTimerDrawCell = nullptr;
    bool FTimerDrawBlink = false;
    void createEditors();
    void unbindEditors();
    std::vector<QWidget*> editors() const;
    TQoDGDateEdit* FDGDateEdit = nullptr;
    TQoDGTimeEdit* FDGTimeEdit = nullptr;
    TQoDGCheckBox* FDGCheckBox = nullptr;
    QPointer<TField> OldFloatField;
    std::function<void(TField*, const QString&)> OldFloatSetText;
    QString OldFloatFieldValidChars;

protected:
    void GetCellParams(TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight) override;
    // The base, then the footer's cells are made and placed.
    void LayoutChanged() override;
    // The footer follows the visible part of the grid (scrolls, sizes, column moves).
    void TopLeftChanged() override;
    // The data-change step of the footer: a new pass unless the controls were enabled at the last one and
    // the record count is the same.
    void SummaryFooterDataChange();
    // Ctrl+End (only with KeyVK_END), Ctrl+C (copies the selected cell's display text unless it is
    // blank, then goes on), Ctrl with the keypad's minus (selected column 50 wide) or plus
    // (FitColumnWidths) on a read-only grid over a browsing dataset.
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Ctrl+F (with Qo_KeyDownSearchEnabled) opens the find dialog before any other key step and is
    // claimed over the shortcuts of the grid's form.
    bool event(QEvent* Event) override;
    // Saves the design layout, loads the user's and raises OnCustomize.
    void RaporGridSakla2();
    void LinkActive(bool Value) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // While the option form's popup host has a popup open, a press on the grid is swallowed.
    void mousePressEvent(QMouseEvent* Event) override;

    // The last condition built from the multi-selected rows.
    QString LastFilterCode;

private:
    QPointer<TStatusBar> FStatusBar;
    TDetailGrids* FDetailGrids;
    bool FDefaultPopupMenu = true;
    bool FGridSaveMD5 = false;
    TStringList FBoolControlsList;
    TStringList FTStampControlsList;
    TQoGridPopupMenuType FPopupMenuType = gptFullMenu;
    QString FFieldOrigin;
    QString FFilterGroup;
    TColor FQo_AlternateColor = TColor(0x00FFE9D2);
    bool FHideScroll = false;
    TStringList FQo_ComboList;
    QPointer<QObject> FQoGenel;
    bool FQo_CustomTabOrder = false;
    TQoDBGridSorter* FQo_Sorter;
    int FOptions = 0;
    bool FSummaryFooterVisible = false;
    bool LoadedComplated = false;
    TQo_SummaryFooterCollection* FQoSumColl;
    bool FSummaryFooterEnabled = true;
    bool FKeyVK_END = true;
    QString FQO_IniEkParam;
    bool FIsCustomTabOrder = false;
    TStringList FQo_CustTabOrderList;
    bool FQo_KeyDownSearchEnabled = true;
    bool FAutoFitColumns = false;
    bool FFitting = false;
    bool FFitQueued = false;
    void queueFit();
    // The corner button: QTableView's corner widget, painted and handled here.
    QAbstractButton* cornerButton() const;
    bool cornerEvent(QAbstractButton* Corner, QEvent* Event);
    void paintCorner(QAbstractButton* Corner, QEvent* Event);
    bool FCornerHot = false;

    qo::TakenOverEvent<TDataSet*> FDatasetBeforeClose;
    QPointer<TDataSet> FHookedDataSet;
    qo::TakenOverEvent<QObject*, TField*> FOldDataChange;
    QPointer<TDataSource> FHookedDataSource;
};

// One related grid of a grid and its role. Its display name is the grid's name, or "Item <index>"
// without one; a grid that is freed clears the reference.
class TDetailGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(TQORXDBGrid* Grid READ Grid WRITE SetGrid)
    Q_PROPERTY(TQODBGridDGType GridType READ GridType WRITE SetGridType)
public:
    enum TQODBGridDGType { dgtDetail, dgtSubTotal, dgtHeader };
    Q_ENUM(TQODBGridDGType)

    explicit TDetailGrid(TDetailGrids* Collection);
    ~TDetailGrid() override;
    TQORXDBGrid* Grid() const;
    void SetGrid(TQORXDBGrid* Value);
    TQODBGridDGType GridType() const { return FGridType; }
    void SetGridType(TQODBGridDGType Value) { FGridType = Value; }
    int Index() const;
    QString DisplayName() const;
    // Clears Grid when AComponent is it.
    void Notification(QObject* AComponent);

private:
    TDetailGrids* FCollection;
    // Held as a plain object: it is compared while the grid is being destroyed, when it is no grid any more.
    QPointer<QObject> FGrid;
    TQODBGridDGType FGridType = dgtDetail;
};

// The component that owns the one shared option form (TK_QoRxDBGridGenelF) with the grid menu. The first
// one created makes the option form (when none exists) and becomes the default popup component, whose
// menu every grid created afterwards takes. Freeing it frees the option form (whoever made it).
// User-interface thread.
class TQoRxDBGridPopup : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQoRxDBGridPopup(QObject* AOwner = nullptr);
    ~TQoRxDBGridPopup() override;

    // Raised with the menu as sender before the formatted exports follow "Excel' e Aktar".
    TNotifyEvent OnShowPopup;
    // Lets a form supply the password of a spreadsheet export.
    std::function<void(QObject* Sender, TQORXDBGrid* Grid, QString& ExcelSifreStr)> OnExceleAktar;
    // The shared option form's grid menu; nullptr without one.
    TPopupMenu* PopupMenu() const;
    QPointer<TQoGenelCmp> QoGenel;
    QString ExcelSifreStr;
    // Stores the general component; shows the option form's "****** Alan Al ******" only when
    // "../programci_dil_dosyasi.txt" exists relative to the program folder.
    void SetComponent(TQoGenelCmp* AQoGenel);

    // The default popup component (the first one created while none was); nullptr when none.
    static TQoRxDBGridPopup* Default();
};
