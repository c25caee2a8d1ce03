#pragma once
// Cell positions and rectangles of the spreadsheet file library: the two records, their lists, A1-style
// references (cells, areas with ":", absolute parts with "$", lists of areas separated by the library's list
// separator), column letters, and the adjustment of rectangles when rows, columns or blocks of cells move.
// Rows are 0 to 65535 and columns 0 to 255 (letters A to IV); a reference outside them does not parse.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <vector>

struct TCellCoord {
    quint16 Row = 0;
    quint8 Column = 0;
    // Bit 0: "$" before the column; bit 1: "$" before the row.
    quint8 RelativeFlags = 0;
};

struct TRangeRect {
    quint16 RowFrom = 0;
    quint16 RowTo = 0;
    quint8 ColumnFrom = 0;
    quint8 ColumnTo = 0;
    // The first corner's flags (as TCellCoord's) in bits 0-1, the second corner's in bits 2-3.
    quint8 RelativeFlags = 0;
};

// A list of cell positions (a sheet's page breaks). Getters raise EListError outside the list; Remove
// ignores a position outside it.
class TCellCoords {
public:
    void Add(quint16 Row, quint8 Column);
    void Remove(int Ind);
    void AddCellCoords(const TCellCoords& ACellCoords);
    // The position as a 32-bit value: the row in the low 16 bits, the column in bits 16-23.
    quint32 Items(int Index) const;
    int ItemsCount() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    QList<TCellCoord> FItems;
};

// A list of rectangles in the order added. The getter raises EListError outside the list; SetRect and
// DeleteRect ignore a position outside it. Every change calls RectsChanged, which a holder of an index over
// the rectangles overrides.
class TRangeRects {
public:
    virtual ~TRangeRects() = default;
    void AddRect(quint16 ARowFrom, quint16 ARowTo, quint8 AColumnFrom, quint8 AColumnTo);
    void AddRectRec(const TRangeRect& ARect);
    void AddRangeRects(const TRangeRects& ARangeRects);
    TRangeRect Rects(int Index) const;
    // Sets the rows and columns of the rectangle at Ind (its flags stay).
    void SetRect(int Ind, quint16 ARowFrom, quint16 ARowTo, quint8 AColumnFrom, quint8 AColumnTo);
    void DeleteRect(int Ind);
    int RectsCount() const { return int(FRects.size()); }
    void ClearRects()
    {
        FRects.clear();
        RectsChanged();
    }
    // True when a rectangle holds the cell (bounds included); ARect gets the last such rectangle.
    bool FindRectContainingCellCoord(int ARow, int AColumn, TRangeRect& ARect) const;
    // For a block of cells moved (MoveCells) or copied to ADestTopRow, ADestLeftColumn: every rectangle lying
    // wholly inside the block is shifted with it, cut at the sheet's edges; moving replaces it (or deletes it
    // when nothing of it is left on the sheet), copying adds the shifted copy.
    void InternalShift(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                       int ADestLeftColumn, bool MoveCells);

protected:
    // Called after the rectangles changed.
    virtual void RectsChanged() {}

private:
    QList<TRangeRect> FRects;
};

// Finds among rectangles the last one (in the order given) that holds a cell: sorted by first row, a search
// looks only at those that begin above the cell and may reach down to it, so rectangles that lie apart (merged
// areas, hyperlinks) cost a few steps each, whatever their number and size.
class TRectIndex {
public:
    void Build(const std::vector<TRangeRect>& ARects);
    // The position in the given list of the last rectangle holding the cell (bounds included), or -1.
    int Find(int ARow, int AColumn) const;

private:
    std::vector<TRangeRect> FRects;
    // Positions ordered by first row, and along that order the furthest last row reached so far.
    std::vector<int> FOrder;
    std::vector<int> FReach;
};

// "A" 0 ... "Z" 25, "AA" 26 ... "IV" 255, letters of either case; -1 for an empty text, any other character,
// or a column past IV.
int ColumnLettersToIndex(const QString& Letters);
// 0 "A", 25 "Z", 26 "AA", 255 "IV"; empty for a negative index.
QString ColumnIndexToLetters(int Index);
// "B3", "$B$3", "b3": false (ACoord untouched) for anything else, a row number of 0 or above 65536, or a
// column past IV.
bool ParseA1Cell(const QString& Text, TCellCoord& ACoord);
// A cell, or two cells joined by ":" (the corners as written, not reordered).
bool ParseA1Area(const QString& Text, TRangeRect& ARect);
// Areas separated by the library's list separator, appended to ARects; when one does not parse, nothing is
// appended and the result is false.
bool ParseA1Areas(const QString& Text, TRangeRects& ARects);
// The same; a text that does not parse raises EXLSError EXLS_BADROWCOL.
void ParseA1AreasOrRaise(const QString& Text, TRangeRects& ARects);

// Adjusts the rectangles (last to first) for moving rows ATopRow..ABottomRow to start at ADestTopRow
// (inserting and deleting rows move everything below); rectangles that end up with no row are deleted.
void ShiftRowsInRects(TRangeRects& ARects, int ATopRow, int ABottomRow, int ADestTopRow);
// The same for columns.
void ShiftColumnsInRects(TRangeRects& ARects, int ALeftColumn, int ARightColumn, int ADestLeftColumn);
