#pragma once
// Ranges of a sheet: named groups of cell rectangles that set values and formats on all their cells, merge
// cells and draw borders.

#include "RangeRects.h"
#include "XLSItems.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TSheet;

class TRange : public TRangeRects {
public:
    explicit TRange(TSheet* ASheet);
    // The rectangles the reference names (areas separated by the library's list separator); a blank text gives
    // an empty range, one that does not parse raises EXLSError EXLS_BADROWCOL.
    static std::unique_ptr<TRange> CreateFromA1Ref(TSheet* ASheet, const QString& ARangeA1Ref);

    TSheet* Sheet() const { return FSheet; }
    bool Empty() const { return RectsCount() == 0; }
    bool Merged() const { return FMerged; }
    const QString& Name() const { return FName; }
    // A name holding a blank raises EXLSError EXLS_INVALIDNAME.
    void SetName(const QString& AName);

    // Each cell of each rectangle in turn; only the first cell when merged.
    void SetValue(const QVariant& V);
    void SetFormula(const QString& V);
    void SetHyperlink(const QString& V);
    void SetHyperlinkType(TCellHyperlinkType V);
    // Format setters: the cell's setter on every cell of every rectangle, merged or not.
    void SetFillPattern(TXLPattern V);
    void SetFillPatternFGColorIndex(TXLColorIndex V);
    void SetFillPatternBGColorIndex(TXLColorIndex V);
    void SetFillPatternFGColorRGB(qint32 V);
    void SetFillPatternBGColorRGB(qint32 V);
    void SetFormatStringIndex(int V);
    void SetHAlign(TCellHAlignment V);
    void SetVAlign(TCellVAlignment V);
    void SetWrap(bool V);
    void SetRotation(quint8 V);
    void SetIndent(quint8 V);
    void SetLocked(bool V);
    void SetFontBold(bool V);
    void SetFontItalic(bool V);
    void SetFontUnderline(bool V);
    void SetFontStrikeOut(bool V);
    void SetFontUnderlineStyle(TXLFontUnderlineStyle V);
    void SetFontSSStyle(TXLFontSSStyle V);
    void SetFontName(const QString& V);
    void SetFontColorIndex(TXLColorIndex V);
    void SetFontColorRGB(qint32 V);
    void SetFontHeight(quint16 V);
    // Calls Apply on every cell of every rectangle (rows top to bottom, columns left to right).
    void ForEachCell(const std::function<void(TCell*)>& Apply);

    // Removes every stored cell inside the rectangles.
    void Clear();
    // The rectangles become merged areas, or cease to be: the range keeps them as rectangles, whatever their
    // size, and a cell inside one reads as merged (TCell::Merged); no cell is made or changed.
    void MergeCells();
    void UnMergeCells();
    void BordersOutline(TXLColorIndex AColorIndex, TXLBorderStyle AStyle);
    void BordersEdge(TXLColorIndex AColorIndex, TXLBorderStyle AStyle, TCellBorderIndex Edge);
    void BordersOutlineRGB(qint32 AColorRGB, TXLBorderStyle AStyle);
    void BordersEdgeRGB(qint32 AColorRGB, TXLBorderStyle AStyle, TCellBorderIndex Edge);
    // Name, merged flag and the source's rectangles added to these.
    void Assign(const TRange* ASource);

protected:
    // Tells the sheet, whose index of merged areas goes stale.
    void RectsChanged() override;

private:
    void SetFirstOrEach(const std::function<void(TCell*)>& Apply);

    TSheet* FSheet;
    QString FName;
    bool FMerged = false;
};

// A hyperlink over a rectangle of cells, as a file holds one (HLINK): it reaches every cell of the rectangle,
// stored or not, without making cells.
struct THyperlinkArea {
    TRangeRect Rect;
    QString Link;
    TCellHyperlinkType LinkType = hltAuto;
};

// A sheet's hyperlink areas in the order added; where two overlap the later one holds. A cell's own hyperlink
// (TCell::SetHyperlink) comes before them all. An area costs the same whatever the number of its cells. They
// move with the cells: rows and columns inserted, deleted or moved, blocks of cells moved or copied (as merged
// ranges do); clearing a block of cells removes the areas inside it.
class THyperlinkAreas {
public:
    void Add(const TRangeRect& ARect, const QString& ALink, TCellHyperlinkType AType);
    void AddAreas(const THyperlinkAreas& ASource);
    int Count() const { return int(FAreas.size()); }
    // Raises EListError outside the list.
    const THyperlinkArea& Items(int Index) const;
    // The last area holding the cell, or null.
    const THyperlinkArea* Find(int ARow, int AColumn) const;
    void Clear();
    // As ShiftRowsInRects and ShiftColumnsInRects do with rectangles.
    void ShiftRows(int ATopRow, int ABottomRow, int ADestTopRow);
    void ShiftColumns(int ALeftColumn, int ARightColumn, int ADestLeftColumn);
    // As TRangeRects::InternalShift: an area wholly inside the block moves with it, or a copy comes after all
    // others.
    void ShiftBlock(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                    int ADestLeftColumn, bool AMove);
    // Removes the areas that lie wholly inside the block.
    void RemoveWithin(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn);

private:
    // Applies AChange to each area's rectangle as a list of one: an area whose list ends empty goes, the first
    // rectangle stays the area's, any further one is a copy of the area appended after all.
    void ChangeRects(const std::function<void(TRangeRects&)>& AChange);

    std::vector<THyperlinkArea> FAreas;
    // Built on the first Find after a change.
    mutable TRectIndex FIndex;
    mutable bool FIndexed = false;
};

class TRanges {
public:
    explicit TRanges(TSheet* ASheet) : FSheet(ASheet) {}
    TSheet* Sheet() const { return FSheet; }
    TRange* Add();
    TRange* AddFromA1Ref(const QString& ARangeA1Ref);
    int RangesCount() const { return int(FItems.size()); }
    // Raises ERangeError "List index (n) out of bounds" outside the list.
    TRange* Items(int Index) const;

private:
    TSheet* FSheet;
    std::vector<std::unique_ptr<TRange>> FItems;
};
