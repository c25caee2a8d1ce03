#pragma once
// The item store of the spreadsheet file library: cells, rows and columns that differ from the defaults. A
// collection hands out a temporary item for a position that holds none and stores it on its first change that
// matters; formats are views into the workbook's interning font and XF tables.

#include "HList.h"
#include "XLSFont.h"
#include "XLSFormat.h"
#include "XLSFormatXF.h"
#include "XLSNumberFormat.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TSheet;
class TCustomXLSItems;
class TCell;
struct THyperlinkArea;

enum TXLSProcessingState { psNothing, psReading, psDataFromFile };

// The shared tables every sheet and item reaches without a back reference to the workbook.
struct TCommonWorkbookCellData {
    TVirtualFontTable* FontTable = nullptr;
    TVirtualXFTable* XFTable = nullptr;
    TFormatStrings* FormatStringsTable = nullptr;
    TXLPalette* Palette = nullptr;
    TXLSProcessingState ProcessingState = psNothing;
};
using PCommonWorkbookCellData = TCommonWorkbookCellData*;

enum TCellHyperlinkType { hltAuto, hltURL, hltFile, hltUNC, hltCurrentWorkbook };

// A cell, row or column: its entry in the XF table and the format and font views on it.
class TCustomXLSItem {
public:
    TCustomXLSItem(TCustomXLSItems* AOwner, PCommonWorkbookCellData ACommonCellData);
    virtual ~TCustomXLSItem() = default;
    TCustomXLSItem(const TCustomXLSItem&) = delete;
    TCustomXLSItem& operator=(const TCustomXLSItem&) = delete;

    bool Stored() const { return FStored; }
    TCustomXLSItems* Owner() const { return FOwner; }

    TXLPattern FillPattern() const { return XF().FillPattern; }
    TXLColorIndex FillPatternFGColorIndex() const { return XF().FgColor; }
    TXLColorIndex FillPatternBGColorIndex() const { return XF().BgColor; }
    qint32 FillPatternFGColorRGB() const;
    qint32 FillPatternBGColorRGB() const;
    TCellHAlignment HAlign() const { return XF().HAlign; }
    TCellVAlignment VAlign() const { return XF().VAlign; }
    bool Wrap() const { return XF().Wrap; }
    quint8 Rotation() const { return XF().Rotation; }
    quint8 Indent() const { return XF().Indent; }
    bool Merged() const { return XF().Merge; }
    bool Locked() const { return XF().Locked; }
    int FormatStringIndex() const { return XF().FormatIndex; }
    // xlBorderAll reads as no border in colour 58.
    TXLBorderStyle BorderStyle(TCellBorderIndex AEdge) const;
    TXLColorIndex BorderColorIndex(TCellBorderIndex AEdge) const;
    qint32 BorderColorRGB(TCellBorderIndex AEdge) const;
    bool FontBold() const { return Font().Bold; }
    bool FontItalic() const { return Font().Italic; }
    bool FontUnderline() const { return Font().Underline; }
    bool FontStrikeOut() const { return Font().StrikeOut; }
    TXLFontUnderlineStyle FontUnderlineStyle() const { return Font().UnderlineStyle; }
    TXLFontSSStyle FontSSStyle() const { return Font().SSStyle; }
    QString FontName() const { return GetFontDataName(Font()); }
    TXLColorIndex FontColorIndex() const { return Font().ColorIndex; }
    qint32 FontColorRGB() const;
    quint16 FontHeight() const { return Font().Height; }
    int FontTableIndex() const { return XF().FontIndex; }
    int XFTableIndex() const { return FXFTableIndex; }
    int FormatIndex() const { return FXFTableIndex; }
    // Another value stores the item.
    void SetXFTableIndex(int AIndex);
    void SetFormatIndex(int AIndex) { SetXFTableIndex(AIndex); }

    // Rows and columns override these to reach their stored cells too (SetLocked excepted).
    virtual void SetFillPatternBGColorIndex(TXLColorIndex V);
    virtual void SetFillPatternFGColorIndex(TXLColorIndex V);
    virtual void SetFillPatternBGColorRGB(qint32 V);
    virtual void SetFillPatternFGColorRGB(qint32 V);
    virtual void SetFillPattern(TXLPattern V);
    virtual void SetHAlign(TCellHAlignment V);
    virtual void SetVAlign(TCellVAlignment V);
    virtual void SetMerged(bool V);
    virtual void SetWrap(bool V);
    virtual void SetRotation(quint8 V);
    // Clipped to 15.
    virtual void SetIndent(quint8 V);
    virtual void SetLocked(bool V);
    virtual void SetBorderColorIndex(TCellBorderIndex AEdge, TXLColorIndex V);
    virtual void SetBorderColorRGB(TCellBorderIndex AEdge, qint32 V);
    virtual void SetBorderStyle(TCellBorderIndex AEdge, TXLBorderStyle V);
    // A position outside the workbook's format list raises ERangeError "List index (n) out of bounds".
    virtual void SetFormatStringIndex(int V);
    virtual void SetFontBold(bool V);
    virtual void SetFontItalic(bool V);
    virtual void SetFontUnderline(bool V);
    virtual void SetFontStrikeOut(bool V);
    virtual void SetFontUnderlineStyle(TXLFontUnderlineStyle V);
    virtual void SetFontSSStyle(TXLFontSSStyle V);
    virtual void SetFontName(const QString& V);
    virtual void SetFontColorIndex(TXLColorIndex V);
    virtual void SetFontColorRGB(qint32 V);
    virtual void SetFontHeight(quint16 V);

protected:
    friend class TCustomXLSItems;
    friend class TCells;
    TXFData XF() const;
    TFontData Font() const;
    // Changes the item's own XF entry: Change returns false when the value is already there (nothing happens
    // then); the item is stored unless StoreWhenChanged is false. AOp (a field, with the edge for a border) and
    // AValue name the change, so that the XF table remembers its outcome and the next item with the same entry
    // takes it without Change; AOp 0 is not remembered.
    void ChangeOwnXF(quint32 AOp, quint32 AValue, const std::function<bool(TXFData&)>& Change, bool StoreWhenChanged);
    // The same for the font its XF entry names; a change always stores the item.
    void ChangeOwnFont(quint32 AOp, quint32 AValue, const std::function<bool(TFontData&)>& Change);
    // Calls Apply on each stored cell this item formats (none for a cell).
    virtual void ForEachFormattedCell(const std::function<void(TCustomXLSItem*)>& Apply) { Q_UNUSED(Apply); }
    // Stores the item through its collection.
    void StoreItem();

    TCustomXLSItems* FOwner;
    PCommonWorkbookCellData FCommonCellData;
    int FXFTableIndex;
    // After the index, where it takes no room of its own.
    bool FStored = false;
};

// A keyed store of items with one temporary item; it owns both.
class TCustomXLSItems {
public:
    explicit TCustomXLSItems(TSheet* AOwner, PCommonWorkbookCellData ACommonCellData);
    virtual ~TCustomXLSItems();
    TCustomXLSItems(const TCustomXLSItems&) = delete;
    TCustomXLSItems& operator=(const TCustomXLSItems&) = delete;

    TSheet* Sheet() const { return FOwner; }
    int Count() const { return FItems.Count(); }
    // Raises ERangeError "List index (n) out of bounds" outside the store.
    TCustomXLSItem* Items(int Index) const;
    // Stores the item unless storing is suspended; a temporary item stops being temporary.
    virtual void ItemChanged(TCustomXLSItem* AItem);
    virtual void GetItemKey(const TCustomXLSItem* AItem, QByteArray& Key) const = 0;
    // The position of the stored item with the item's key, or -1.
    virtual int IndexOfItem(const TCustomXLSItem* AItem);
    // The item's key as a number (the position's: row and column for a cell), which the store finds items by.
    virtual quint32 ItemNumberKey(const TCustomXLSItem* AItem) const = 0;
    bool PreventStoreItems() const { return FPreventStoreItems; }
    void SetPreventStoreItems(bool V) { FPreventStoreItems = V; }
    PCommonWorkbookCellData CommonCellData() const { return FCommonWorkbookCellData; }

protected:
    // The stored item with this key, else a new temporary one made by Make (the former temporary freed).
    template <class Make>
    TCustomXLSItem* ItemOrTemporary(quint32 AKey, const Make& AMake)
    {
        if (TCustomXLSItem* stored = FItems.ItemByKey(AKey))
            return stored;
        FreeTemporary();
        FTmpItem = AMake();
        return FTmpItem;
    }
    TCustomXLSItem* FindByKey(quint32 AKey) const { return FItems.ItemByKey(AKey); }
    // Removes and frees the stored items at these positions.
    void DeleteAt(const QList<int>& Positions);
    // After the key of the item at Index changed.
    void KeyChanged(int Index) { FItems.ItemKeyChanged(Index, ItemNumberKey(FItems.Items(Index))); }
    // Frees an item of this store (made by the subclass; a cell store keeps its cells in blocks of its own).
    virtual void FreeItem(TCustomXLSItem* AItem) { delete AItem; }
    void FreeTemporary();
    // Frees every item; a subclass that frees its items its own way calls it from its destructor.
    void FreeAll();

    TSheet* FOwner;
    // The temporary item (not stored), or null.
    TCustomXLSItem* FTmpItem = nullptr;
    TIntHashedList<TCustomXLSItem> FItems;
    bool FPreventStoreItems = false;
    PCommonWorkbookCellData FCommonWorkbookCellData;
};

class TCells;

class TCell : public TCustomXLSItem {
public:
    TCell(TCells* AOwner, quint16 ARow, quint16 ACol, PCommonWorkbookCellData ACommonCellData);

    quint16 Row() const { return FRow; }
    quint16 Col() const { return FCol; }
    const QVariant& Value() const { return FValue; }
    // Accepted: invalid (unassigned), null (std::nullptr_t), the signed integers of 8 to 64 bits, the unsigned
    // ones of 8 to 32 bits, float, double, QDate, QTime, QDateTime, bool, QString and QByteArray (a byte string
    // in the library code page) of at most 65535 characters; anything else raises EXLSError EXLS_BADCELLVALUE.
    void SetValue(const QVariant& V);
    // The value through the cell's number format.
    QString ValueAsString() const;
    QString Formula() const;
    void SetFormula(const QString& V);
    // Merged when its own format says so (SetMerged) or a merged range of its sheet holds it.
    bool Merged() const;
    // The cell's own link (SetHyperlink), else that of the last hyperlink area of its sheet that holds it.
    QString Hyperlink() const;
    // The link set on the cell itself, without the sheet's hyperlink areas.
    QString OwnHyperlink() const;
    // Sets the cell's own link (a different one than it has); also makes the font blue (index 5) and underlined
    // and, on an unassigned cell, the value the link text.
    void SetHyperlink(const QString& V);
    // The type of the link Hyperlink gives.
    TCellHyperlinkType HyperlinkType() const;
    // The type of the cell's own link. Does not store the cell by itself.
    void SetHyperlinkType(TCellHyperlinkType V);
    QString RichFormat() const;
    void SetRichFormat(const QString& V);
    const QByteArray& StringData() const { return FStringData; }

    // Frees a stored cell (the reference becomes invalid); an unstored cell is not changed.
    void Clear();
    // Value, string fields and format; stored when the source is.
    void Assign(const TCell* ASource);

private:
    friend class TCells;
    // Value, string fields and XF entry of ASource; stores this cell.
    void TakeContents(const TCell* ASource);
    void ApplyRowColFormat();
    // The sheet's hyperlink area that holds the cell, or null.
    const THyperlinkArea* HyperlinkArea() const;
    QString PackedText(const char* AKey) const;
    void SetPackedText(const char* AKey, const QString& V);

    QVariant FValue;
    QByteArray FStringData;
    quint16 FRow;
    quint16 FCol;
};

class TCells : public TCustomXLSItems {
public:
    using TCustomXLSItems::TCustomXLSItems;
    ~TCells() override;
    // The stored cell or a temporary one; a column above 255 raises EXLSError EXLS_BADROWCOL.
    TCell* Item(int ARow, int ACol);
    TCell* operator()(int ARow, int ACol) { return Item(ARow, ACol); }
    TCell* FindCell(int ARow, int ACol);
    TCell* Cell(int Index) const { return static_cast<TCell*>(Items(Index)); }
    void GetItemKey(const TCustomXLSItem* AItem, QByteArray& Key) const override;
    static QByteArray CellKey(int ARow, int ACol);
    // Removes and frees every stored cell inside the block, and the sheet's hyperlink areas inside it.
    void ClearCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn);
    void MoveCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                        int ADestLeftColumn);
    void CopyCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                        int ADestLeftColumn);
    // The block operation: moves or copies; carries merged ranges and hyperlink areas along when AShiftMerged.
    void ShiftCells(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                    int ADestLeftColumn, bool AMove, bool AShiftMerged);
    // Removes and frees the stored cell.
    void DeleteCell(TCell* ACell);
    quint32 ItemNumberKey(const TCustomXLSItem* AItem) const override;

protected:
    void FreeItem(TCustomXLSItem* AItem) override;

private:
    // The reader reserves room for the cells a sheet's dimensions announce.
    friend struct TCellsReservation;
    // Room for ACount cells in all, in one block, with the index sized for them; only in an empty store.
    void Reserve(int ACount);
    // A new cell in a free place of the blocks.
    TCell* MakeCell(int ARow, int ACol);
    // Appends a block of at least ACells places.
    void AddBlock(size_t ACells);

    // Cells live in blocks that this store allocates (a block per many cells instead of an allocation per
    // cell); a freed cell's place goes to the next one. The blocks are freed when no cell is left.
    struct TCellSlot {
        alignas(TCell) unsigned char Bytes[sizeof(TCell)];
    };
    struct TCellBlockFree {
        void operator()(TCellSlot* ABlock) const;
    };
    std::vector<std::unique_ptr<TCellSlot, TCellBlockFree>> FBlocks;
    size_t FLastBlockSize = 0;
    size_t FLastBlockUsed = 0;
    std::vector<TCellSlot*> FFreeSlots;
    size_t FLiveCells = 0;
};

class TCustomRowCols;

// A row or column: size, hidden flag, outline level.
class TCustomRowCol : public TCustomXLSItem {
public:
    TCustomRowCol(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData);
    quint16 Index() const { return FIndex; }
    quint8 OutlineLevel() const { return FOutlineLevel; }
    bool Changed() const { return FChanged; }
    bool SizeChanged() const { return FSizeChanged; }
    bool Hidden() const { return FHidden; }
    void SetHidden(bool V);
    void IncOutlineLevel();
    void DecOutlineLevel();
    // Default size, not hidden, default XF entry; level and flags stay.
    virtual void SetDefaults();
    // Size, hidden flag and XF entry; stores this item. The outline level is not taken.
    void Assign(const TCustomRowCol* ASource);
    // Clears this row (column) through its collection.
    void Clear();

    void SetFillPatternBGColorIndex(TXLColorIndex V) override;
    void SetFillPatternFGColorIndex(TXLColorIndex V) override;
    void SetFillPatternBGColorRGB(qint32 V) override;
    void SetFillPatternFGColorRGB(qint32 V) override;
    void SetFillPattern(TXLPattern V) override;
    void SetHAlign(TCellHAlignment V) override;
    void SetVAlign(TCellVAlignment V) override;
    void SetWrap(bool V) override;
    void SetRotation(quint8 V) override;
    void SetIndent(quint8 V) override;
    void SetBorderColorIndex(TCellBorderIndex AEdge, TXLColorIndex V) override;
    void SetBorderColorRGB(TCellBorderIndex AEdge, qint32 V) override;
    void SetBorderStyle(TCellBorderIndex AEdge, TXLBorderStyle V) override;
    void SetFormatStringIndex(int V) override;
    void SetFontBold(bool V) override;
    void SetFontItalic(bool V) override;
    void SetFontUnderline(bool V) override;
    void SetFontStrikeOut(bool V) override;
    void SetFontUnderlineStyle(TXLFontUnderlineStyle V) override;
    void SetFontSSStyle(TXLFontSSStyle V) override;
    void SetFontName(const QString& V) override;
    void SetFontColorIndex(TXLColorIndex V) override;
    void SetFontColorRGB(qint32 V) override;
    void SetFontHeight(quint16 V) override;

protected:
    friend class TCustomRowCols;
    virtual int DefaultSizePx() const = 0;
    double DefaultSize() const;
    // The size unit (points or characters) and pixels.
    virtual double SizeToPixels(double ASize) const = 0;
    virtual double PixelsToSize(double APixels) const = 0;
    void InitDefaultSize();
    // A different size stores the item with the size marked as set by hand.
    void SetSize(double V);
    void SetSizePx(int V);
    // Sets the size in the collection's unit (points or characters) with its pixel value.
    void SetSizeValue(double ASize, int ASizePx);
    virtual bool IsRow() const = 0;
    void ForEachFormattedCell(const std::function<void(TCustomXLSItem*)>& Apply) override;
    // Runs the item's own setter, then the same on each stored cell of this row or column.
    void ApplyAll(const std::function<void(TCustomXLSItem*)>& Apply);

    quint8 FOutlineLevel = 0;
    double FSize = 0;
    int FSizePx = 0;
    bool FHidden = false;
    quint16 FIndex;
    bool FChanged = false;
    bool FSizeChanged = false;
};

class TRow : public TCustomRowCol {
public:
    TRow(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData);
    double Height() const { return FSize; }
    int HeightPx() const { return FSizePx; }
    void SetHeight(double V) { SetSize(V); }
    void SetHeightPx(int V) { SetSizePx(V); }
    double VisibleHeight() const { return FHidden ? 0 : FSize; }
    int VisibleHeightPx() const { return FHidden ? 0 : FSizePx; }
    // Clears SizeChanged: a spreadsheet program fits the height again.
    void AutoFit() { FSizeChanged = false; }

protected:
    int DefaultSizePx() const override;
    double SizeToPixels(double ASize) const override { return PointsToPixels(ASize); }
    double PixelsToSize(double APixels) const override { return PixelsToPoints(APixels); }
    bool IsRow() const override { return true; }
};

// A sheet column (named apart from the data grid's column, which the same program links).
class TXLSColumn : public TCustomRowCol {
public:
    TXLSColumn(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData);
    double Width() const { return FSize; }
    int WidthPx() const { return FSizePx; }
    void SetWidth(double V) { SetSize(V); }
    void SetWidthPx(int V) { SetSizePx(V); }
    double VisibleWidth() const { return FHidden ? 0 : FSize; }
    int VisibleWidthPx() const { return FHidden ? 0 : FSizePx; }

protected:
    int DefaultSizePx() const override;
    double SizeToPixels(double ASize) const override { return ColumnWidthToPixels(ASize); }
    double PixelsToSize(double APixels) const override { return PixelsToColumnWidth(APixels); }
    bool IsRow() const override { return false; }
};

class TCustomRowCols : public TCustomXLSItems {
public:
    using TCustomXLSItems::TCustomXLSItems;
    void GetItemKey(const TCustomXLSItem* AItem, QByteArray& Key) const override;
    quint32 ItemNumberKey(const TCustomXLSItem* AItem) const override;
    TCustomRowCol* Find(int AIndex);
    bool Exists(int AIndex) { return Find(AIndex) != nullptr; }
    TCustomRowCol* RowCol(int Index) const { return static_cast<TCustomRowCol*>(Items(Index)); }
    void DeleteItem(TCustomRowCol* AItem);
    // Moves or copies the rows (columns) AFrom..ATo to start at ADest, with their cells.
    void ShiftItems(int AFrom, int ATo, bool AMove, int ADest);
    // Stored rows (columns) of the span get their defaults and stay stored; their cells are removed.
    void ClearSpan(int AFrom, int ATo);
    // Clears the span, then moves what follows it up (left).
    void DeleteSpan(int AFrom, int ATo);
    // Moves what follows AAfter down (right) by ACount.
    void InsertSpan(int AAfter, int ACount);

protected:
    friend class TCustomRowCol;
    virtual int LastIndex() const = 0;
    virtual TCustomRowCol* ItemAt(int AIndex) = 0;
    virtual bool IsRows() const = 0;
};

class TRows : public TCustomRowCols {
public:
    using TCustomRowCols::TCustomRowCols;
    TRow* Item(int AIndex);
    TRow* operator[](int AIndex) { return Item(AIndex); }
    TRow* FindRow(int AIndex) { return static_cast<TRow*>(Find(AIndex)); }
    void ClearRows(int ATopRow, int ABottomRow) { ClearSpan(ATopRow, ABottomRow); }
    void DeleteRows(int ATopRow, int ABottomRow) { DeleteSpan(ATopRow, ABottomRow); }
    void InsertRows(int ARowAfter, int RowCountToInsert) { InsertSpan(ARowAfter, RowCountToInsert); }
    void CopyRows(int ATopRow, int ABottomRow, int ADestTopRow) { ShiftItems(ATopRow, ABottomRow, false, ADestTopRow); }
    void MoveRows(int ATopRow, int ABottomRow, int ADestTopRow) { ShiftItems(ATopRow, ABottomRow, true, ADestTopRow); }

protected:
    int LastIndex() const override { return 65535; }
    TCustomRowCol* ItemAt(int AIndex) override { return Item(AIndex); }
    bool IsRows() const override { return true; }
};

class TColumns : public TCustomRowCols {
public:
    using TCustomRowCols::TCustomRowCols;
    // A column above 255 raises EXLSError EXLS_BADROWCOL.
    TXLSColumn* Item(int AIndex);
    TXLSColumn* operator[](int AIndex) { return Item(AIndex); }
    TXLSColumn* FindColumn(int AIndex) { return static_cast<TXLSColumn*>(Find(AIndex)); }
    void ClearColumns(int ALeftColumn, int ARightColumn) { ClearSpan(ALeftColumn, ARightColumn); }
    void DeleteColumns(int ALeftColumn, int ARightColumn) { DeleteSpan(ALeftColumn, ARightColumn); }
    void InsertColumns(int AColumnAfter, int ColumnCountToInsert) { InsertSpan(AColumnAfter, ColumnCountToInsert); }
    void CopyColumns(int ALeftColumn, int ARightColumn, int ADestLeftColumn)
    {
        ShiftItems(ALeftColumn, ARightColumn, false, ADestLeftColumn);
    }
    void MoveColumns(int ALeftColumn, int ARightColumn, int ADestLeftColumn)
    {
        ShiftItems(ALeftColumn, ARightColumn, true, ADestLeftColumn);
    }
    // Fits the widths of the columns to the widest formatted text of their stored cells in the rows; a wrapped
    // text wider than its column and a merged cell count nothing; widths are cut to AMaxWidthPx.
    void AutoFit(int ALeftColumn, int ARightColumn, int ATopRow, int ABottomRow, int AMaxWidthPx);
    void AutoFit(int ALeftColumn, int ARightColumn, int AMaxWidthPx) { AutoFit(ALeftColumn, ARightColumn, 0, 65535, AMaxWidthPx); }
    void AutoFit(int ALeftColumn, int ARightColumn) { AutoFit(ALeftColumn, ARightColumn, 0, 65535, 10000); }
    void AutoFit() { AutoFit(0, 255, 0, 65535, 10000); }

protected:
    int LastIndex() const override { return 255; }
    TCustomRowCol* ItemAt(int AIndex) override { return Item(AIndex); }
    bool IsRows() const override { return false; }
};

// The width in pixels of a cell's formatted text in its font and rich format, rotation counted
// (RichTextWidthPx).
int CellTextWidthPx(const TCell* ACell);
