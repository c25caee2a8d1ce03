#pragma once
// The data grid base: TJvDBGrid shows the rows of a data source (a QTableView over db::DataSourceModel)
// through its own column collection (TDBGridColumns of TColumn), which decides which fields are shown, in
// which order, with which titles, widths, colours and fonts.
//
// Columns: a column names a field (FieldName); its Field is that field of the open dataset, or nullptr.
// Writing Index moves the column in the collection and on screen; freeing a column removes it; Visible
// false hides it. A column whose field the dataset lacks shows nothing (a second column on the same field
// is not shown either). A grid whose collection is empty when its dataset opens makes one default column
// per visible field (State csDefault), made afresh at every open; the first column added by code ends
// that state. A title drag (only with TitleButtonAllowMove) moves the column in the collection, so that
// Index always tells the order on screen; a user's width change is kept in Width.
//
// Painting reads rows through the dataset's side-effect-free row read: it never moves the cursor and
// fires no scroll event. The current row follows the dataset's cursor and a row chosen in the grid moves
// the cursor (the model's selection link). Each painted cell passes GetCellParams (which raises
// OnGetCellParams) with the column's colour and font while the fields read the painted row; PaintingRecNo
// tells the record being painted. The current row is always marked, with the grid's focus or without it:
// the indicator column points at it, and its cells that are not highlighted (the highlighted one: the
// current cell, or row with dgRowSelect, while the grid has the focus or with dgAlwaysShowSelection) show
// a light selection colour instead of their own background. A one-line cell whose text does not fit shows
// it shortened with an ellipsis (a path keeps its file or folder name: ui::ElideText) and the whole text as
// its tooltip.
//
// Rows: the grid shows the rows the dataset has fetched and pulls the next packet as it scrolls to the end
// (db::DataSourceModel); Ctrl+End fetches every row and goes to the last one.
//
// Editing (JvDBGridEdit.cpp): with dgEditing, and neither the grid, the column nor the field read-only,
// F2 or a typed character opens a line editor over the current cell (a typed character replaces the
// cell's text) once CanEditCell allowed it, and puts the dataset into edit state through the data source
// (AutoEdit off: no editor). Only the field's ValidChars can be typed. Esc drops the cell's change;
// Enter, leaving the cell or the grid, and the dataset's own post write the text through the field's
// Text (OnSetText runs); moving to another row then posts, as the dataset's navigation does. No key
// appends or deletes a row. ColExit runs once per change of the current column. After the current cell
// was painted while the grid has the focus, DrawColumnCell places what floats over it.
// Titles: a click on a title runs TitleBtnClick (the sorted column flips SortMarker between smUp and
// smDown, another column's field becomes SortedField with smUp; then OnTitleBtnClick); the header's sort
// indicator shows SortMarker on SortedField's column; the view itself never sorts.
//
// Keys: OnKeyDown and OnKeyPress as every control of the library (ControlKeys.h). Enter is consumed after
// the key-press step (it never reaches the form's Default button); Ctrl+C is consumed without copying;
// the other keys are the table view's (Ctrl+End: the last row of the whole result). The grid is one component of its form:
// what lies inside it (columns, titles, its model) belongs to the grid (ui::components). User-interface
// thread.

#include "ControlKeys.h"
#include "Graphics.h"

#include "Classes.h"
#include "DataSource.h"

#include <QPointer>
#include <QRect>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TJvDBGrid;
class TDBGridColumns;

namespace db {
class DataSourceModel;
}
class QLineEdit;

enum TSortMarker { smNone, smUp, smDown };

// A column's title: its caption (empty: the field's DisplayLabel), font and background colour.
class TColumnTitle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TColumnTitle(class TColumn* Column);

    QString Caption() const;
    void SetCaption(const QString& Value);
    TFontRecord Font() const;
    void SetFont(const TFontRecord& Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

private:
    TColumn* FColumn;
    QString FCaption;
    TFontRecord FFont;
    bool FFontSet = false;
    TColor FColor = clBtnFace;
};

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(TColumnTitle* Title READ Title)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
public:
    // The width of a new column.
    static constexpr int DefaultWidth = 64;

    // Made by TDBGridColumns::Add; freeing it removes it from its collection.
    explicit TColumn(TDBGridColumns* Collection);
    ~TColumn() override;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The field of that name in the grid's open dataset; nullptr when there is none.
    TField* Field() const;
    TColumnTitle* Title() const { return FTitle; }
    // The background of the column's cells (default clWindow).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The font of the column's cells; the grid's font until one is set.
    TFontRecord Font() const;
    void SetFont(const TFontRecord& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The position in the collection; writing it moves the column (clamped to the collection).
    int Index() const;
    void SetIndex(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(int Value) { FButtonStyle = TColumnButtonStyle(Value); }
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value) { FDropDownRows = Value; }
    TStringList& PickList() { return FPickList; }
    void SetPickList(const TStringList& Value) { FPickList = Value; }

    // Takes Source's field name, title (caption, font, colour), font, colour, width, visibility, read-only
    // state, button style and drop-down rows.
    void Assign(const TColumn* Source);

    TDBGridColumns* Collection() const { return FCollection; }
    TJvDBGrid* Grid() const;

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TJvDBGrid;
    void changed(bool Layout);

    TDBGridColumns* FCollection;
    TColumnTitle* FTitle;
    QString FFieldName;
    TColor FColor = clWindow;
    TFontRecord FFont;
    bool FFontSet = false;
    int FWidth = DefaultWidth;
    bool FVisible = true;
    bool FReadOnly = false;
    TColumnButtonStyle FButtonStyle = cbsAuto;
    int FDropDownRows = 7;
    TStringList FPickList;
    bool FDefault = false; // made by the grid for a field (State csDefault)
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit TDBGridColumns(TJvDBGrid* Grid);
    ~TDBGridColumns() override;

    // A new column at the end (ends the default state: the default columns go first).
    Q_INVOKABLE TColumn* Add();
    int Count() const { return int(FItems.size()); }
    // The column at Index (0-based); nullptr outside.
    Q_INVOKABLE TColumn* Items(int Index) const;
    TColumn* operator[](int Index) const { return Items(Index); }
    Q_INVOKABLE void Clear();
    // The columns become copies of Source's (TColumn::Assign), in one update.
    void Assign(const TDBGridColumns* Source);
    // Changes between BeginUpdate and the matching EndUpdate reach the screen once, at EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    TDBGridColumnsState State() const { return FState; }
    TJvDBGrid* Grid() const { return FGrid; }

private:
    friend class TColumn;
    friend class TJvDBGrid;
    void remove(TColumn* Column);
    void move(TColumn* Column, int NewIndex);
    void changed(bool Layout);
    void makeDefaultColumns(TDataSet* DataSet);

    TJvDBGrid* FGrid;
    std::vector<TColumn*> FItems;
    int FUpdateCount = 0;
    bool FPendingLayout = false;
    bool FClearing = false;
    TDBGridColumnsState FState = csDefault;
};

class TJvDBGrid : public ui::TKeyControl<QTableView> {
    Q_OBJECT
    Q_PROPERTY(TDBGridColumns* Columns READ Columns)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
    Q_PROPERTY(int RowsHeight READ RowsHeight WRITE SetRowsHeight)
    Q_PROPERTY(bool AutoSizeRows READ AutoSizeRows WRITE SetAutoSizeRows)
    Q_PROPERTY(int TitleRowHeight READ TitleRowHeight WRITE SetTitleRowHeight)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(bool UseXPThemes READ UseXPThemes WRITE SetUseXPThemes)
    Q_PROPERTY(bool BooleanEditor READ BooleanEditor WRITE SetBooleanEditor)
    Q_PROPERTY(bool TitleButtonAllowMove READ TitleButtonAllowMove WRITE SetTitleButtonAllowMove)
public:
    // The options of the grid (bits of the class library's set; others are not kept).
    enum TDBGridOption {
        dgEditing = 1 << 0,
        dgTitles = 1 << 2,
        dgIndicator = 1 << 3,
        dgRowSelect = 1 << 8,
        dgAlwaysShowSelection = 1 << 9,
        // Ctrl+click and Shift+click select several rows (SelectedRows); removing it clears them.
        dgMultiSelect = 1 << 12,
    };

    Q_INVOKABLE explicit TJvDBGrid(QWidget* AOwner = nullptr);
    ~TJvDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Value);
    // The data source's dataset; nullptr without one.
    TDataSet* DataSet() const;
    TDBGridColumns* Columns() const { return FColumns; }

    // dgEditing, dgTitles and dgIndicator by default.
    int Options() const { return FOptions; }
    void SetOptions(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // The Index of the current column in Columns (-1 without one); writing it makes that column current.
    int SelectedIndex() const;
    void SetSelectedIndex(int Value);
    // The current column's field; nullptr without one.
    TField* SelectedField() const;
    // With dgMultiSelect: the bookmarks of the selected rows in record order once the user picked rows
    // (a Ctrl or Shift click or Shift with a move); empty otherwise, also when only the current row is
    // marked after a plain click or move.
    std::vector<TBookmark> SelectedRows() const;
    // With dgMultiSelect: makes the rows of Rows that the dataset still shows the picked rows, as if the
    // user had picked them; the current row stays. Without any such row only the current row is marked.
    void SetSelectedRows(const std::vector<TBookmark>& Rows);
    // The rectangle of a grid cell in the grid's coordinates. Grid cells count the fixed ones: with
    // dgIndicator column 0 is the indicator, with dgTitles row 0 the titles; data rows count from the
    // first row on screen and data columns are the shown columns in order. Empty for a cell not on screen.
    QRect CellRect(int ACol, int ARow) const;
    // The header section (model column) that shows Column; -1 when none does.
    int SectionOfColumn(const TColumn* Column) const { return sectionOf(Column); }
    // The height of every data row. With AutoSizeRows (default) a row is never lower than its font needs:
    // a wrapped row (WordWrap) shows whole as many lines of the grid's font as its height gives lines of
    // the class library's (13 pixels a line, less the cell's margins: 30 pixels are two lines).
    int RowsHeight() const;
    void SetRowsHeight(int Value);
    // The height SetRowsHeight was given (0: none), from which the rows' lines follow.
    int RowsHeightGiven() const { return FRowsHeight; }
    bool AutoSizeRows() const { return FAutoSizeRows; }
    void SetAutoSizeRows(bool Value);
    // The height of the title row; 0: as the titles' font needs.
    int TitleRowHeight() const { return FTitleRowHeight; }
    void SetTitleRowHeight(int Value);
    // Cell texts wrap onto further lines of a row.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Stored settings without a drawing effect here.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value) { FFixedCols = Value; }
    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value) { FUseXPThemes = Value; }
    bool BooleanEditor() const { return FBooleanEditor; }
    void SetBooleanEditor(bool Value) { FBooleanEditor = Value; }
    // A title drag moves its column (default false: titles stay where they are).
    bool TitleButtonAllowMove() const { return FTitleButtonAllowMove; }
    void SetTitleButtonAllowMove(bool Value);

    // The 1-based record number of the cell being painted (inside GetCellParams); 0 elsewhere.
    int PaintingRecNo() const { return FPaintingRow + 1; }

    // The line editor is open on the current cell.
    bool EditorMode() const;
    // Opens the line editor on the current cell when the rules above allow it; true when it is open.
    bool ShowEditor();
    // Closes the line editor; Commit writes a changed text through the field's Text (an error goes to the
    // application's handler and the change is dropped).
    void HideEditor(bool Commit);
    // The line editor (nullptr before it was first opened). In a column with a PickList, Alt+Down in it
    // opens the list of those items (DropDownRows high); the item chosen becomes the cell's text.
    QLineEdit* InplaceEditor() const;
    bool PickListOpen() const;
    // Runs DrawColumnCell for the current cell now when it is on screen and the grid has the focus.
    void PlaceFocusedCell();
    // The field name of the sorted column and its marker (smNone: no indicator).
    QString SortedField() const { return FSortedField; }
    void SetSortedField(const QString& Value);
    TSortMarker SortMarker() const { return FSortMarker; }
    void SetSortMarker(TSortMarker Value);

    // Asked before the line editor opens (AllowEdit true at first).
    std::function<void(QObject* Sender, TField* Field, bool& AllowEdit)> OnCanEditCell;
    // The current column changed.
    std::function<void(QObject* Sender)> OnColExit;
    // A title was clicked (ACol: the column's Index), after SortedField and SortMarker were updated.
    std::function<void(QObject* Sender, int ACol, TField* Field)> OnTitleBtnClick;

    std::function<void(QObject* Sender)> OnDblClick;
    std::function<void(QObject* Sender, TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight)>
        OnGetCellParams;

protected:
    // The data link became active or inactive (the dataset opened or closed); the base makes the default
    // columns and lays the columns out.
    virtual void LinkActive(bool Value);
    // The columns or their layout changed; the base shows them.
    virtual void LayoutChanged();
    // The colours and font of one cell before it is painted; Highlight: the cell is the selected one. The
    // base raises OnGetCellParams.
    virtual void GetCellParams(TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight);
    // A double click; the base raises OnDblClick.
    virtual void DblClick();
    // Whether AField may be edited in its cell; the base raises OnCanEditCell (true by default).
    virtual bool CanEditCell(TField* AField);
    // The current column changed (the line editor was closed before); the base raises OnColExit.
    virtual void ColExit();
    // The focus left the grid and everything inside it for another control of its window; the base
    // writes the line editor's text back.
    virtual void GridExit();
    // The current cell was painted while the grid has the focus: Rect is its rectangle on the viewport,
    // DataCol the column's Index. The base does nothing.
    virtual void DrawColumnCell(const QRect& Rect, int DataCol, TColumn* Column);
    // A title click on Column (ACol its Index, Field its field or nullptr): see the top of this file.
    virtual void TitleBtnClick(int ACol, TField* Field);
    // The visible part of the grid changed: it scrolled, was resized, or a column was resized, moved or
    // laid out anew. The base does nothing.
    virtual void TopLeftChanged();
    // Keeps Height pixels free under the rows (the rows end above them; the scroll bars stay at the
    // edges). The area is viewport()->geometry() moved below the viewport.
    void SetBottomMargin(int Height);
    int BottomMargin() const { return FBottomMargin; }
    void updateGeometries() override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void scrollContentsBy(int DX, int DY) override;
    void paintEvent(QPaintEvent* Event) override;

    bool KeyPressed(QKeyEvent* Event) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    class Link;
    class Model;
    class Delegate;
    class InplaceEdit;
    friend class TDBGridColumns;
    friend class TColumn;
    friend class TColumnTitle;

    void columnsChanged(bool Layout);
    void forgetColumn(const TColumn* Column);
    void applyColumns();
    void applyOptions();
    void applyRowHeight();
    void titleMoved(int Logical, int OldVisual, int NewVisual);
    void titleResized(int Logical, int OldSize, int NewSize);
    int sectionOf(const TColumn* Column) const;
    TColumn* columnOfSection(int Section) const;
    bool highlighted(const QModelIndex& Index) const;
    void titleClicked(int Section);
    void applySortIndicator();
    void focusMoved(QWidget* Old, QWidget* Now);
    bool editorKey(QKeyEvent* Event);
    void placeEditor();
    void paintCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index);
    // Whether Text of the cell at Index, drawn in the rectangle Cell, is cut (too wide, or too high when wrapped).
    bool cellTextCut(const QRect& Cell, const QModelIndex& Index, const QString& Text) const;

    std::unique_ptr<Link> FLink;
    Model* FModel;
    TDBGridColumns* FColumns;
    int FOptions = dgEditing | dgTitles | dgIndicator;
    bool FReadOnly = false;
    int FRowsHeight = 0;
    bool FAutoSizeRows = true;
    int FTitleRowHeight = 0;
    bool FWordWrap = false;
    int FFixedCols = 0;
    bool FUseXPThemes = true;
    bool FBooleanEditor = true;
    bool FTitleButtonAllowMove = false;
    bool FApplying = false;
    bool FDestroying = false;
    int FPaintingRow = -1;
    std::vector<TColumn*> FSectionColumns; // the column shown in each section of the model
    InplaceEdit* FEditor = nullptr;
    QPointer<TField> FEditField;
    bool FEditModified = false;
    bool FHidingEditor = false;
    bool FFocusedCellPainted = false;
    bool FPlacementQueued = false;
    QString FSortedField;
    TSortMarker FSortMarker = smNone;
    int FBottomMargin = 0;
    bool FRowsPicked = false;
    bool FUpdatingGeometries = false;

};
