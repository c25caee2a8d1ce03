#include "RangeRects.h"

#include "Exceptions.h"
#include "XLSBase.h"

#include <algorithm>

namespace {

constexpr int kLastRow = 65535;
constexpr int kLastColumn = 255;

bool isColumnLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// One dimension (rows or columns) of a rectangle, shifted for moving t..b to start at d. False: delete it.
bool shiftSpan(int& from, int& to, int t, int b, int d, int limit)
{
    const int s = d - t;
    bool remove = false;
    const bool firstInBlock = from >= t && from <= b;
    const bool lastInBlock = to >= t && to <= b;
    if (firstInBlock || lastInBlock) {
        if (firstInBlock) {
            from += s;
            if (from < 0)
                from = 0;
            if (from > limit)
                remove = true;
        }
        if (lastInBlock) {
            to += s;
            if (to < 0)
                remove = true;
            if (to > limit)
                to = limit;
        }
    } else {
        const int oldFrom = from, oldTo = to;
        const int destLast = d + (b - t);
        if (d >= oldFrom && d <= oldTo) {
            to = d - 1;
            if (to < 0)
                remove = true;
        }
        if (destLast >= oldFrom && destLast <= oldTo) {
            from = destLast + 1;
            if (from > limit)
                remove = true;
        }
        if ((oldFrom >= d && oldTo <= t) || (oldFrom >= t && oldTo <= d))
            remove = true;
    }
    return !remove && to >= from;
}

template <class Get, class Set>
void shiftRects(TRangeRects& rects, int t, int b, int d, int limit, Get get, Set set)
{
    for (int i = rects.RectsCount() - 1; i >= 0; --i) {
        TRangeRect r = rects.Rects(i);
        int from, to;
        get(r, from, to);
        if (shiftSpan(from, to, t, b, d, limit)) {
            set(r, from, to);
            rects.SetRect(i, r.RowFrom, r.RowTo, r.ColumnFrom, r.ColumnTo);
        } else {
            rects.DeleteRect(i);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- TCellCoords

void TCellCoords::Add(quint16 Row, quint8 Column)
{
    FItems.append(TCellCoord{Row, Column, 0});
}

void TCellCoords::Remove(int Ind)
{
    if (Ind >= 0 && Ind < ItemsCount())
        FItems.removeAt(Ind);
}

void TCellCoords::AddCellCoords(const TCellCoords& ACellCoords)
{
    const QList<TCellCoord> items = ACellCoords.FItems; // the argument may be this list
    FItems.append(items);
}

quint32 TCellCoords::Items(int Index) const
{
    if (Index < 0 || Index >= ItemsCount())
        RaiseXLSListIndexError(Index);
    return quint32(FItems[Index].Row) | (quint32(FItems[Index].Column) << 16);
}

// ---------------------------------------------------------------- TRangeRects

void TRangeRects::AddRect(quint16 ARowFrom, quint16 ARowTo, quint8 AColumnFrom, quint8 AColumnTo)
{
    FRects.append(TRangeRect{ARowFrom, ARowTo, AColumnFrom, AColumnTo, 0});
    RectsChanged();
}

void TRangeRects::AddRectRec(const TRangeRect& ARect)
{
    FRects.append(ARect);
    RectsChanged();
}

void TRangeRects::AddRangeRects(const TRangeRects& ARangeRects)
{
    const QList<TRangeRect> rects = ARangeRects.FRects; // the argument may be this list
    FRects.append(rects);
    RectsChanged();
}

TRangeRect TRangeRects::Rects(int Index) const
{
    if (Index < 0 || Index >= RectsCount())
        RaiseXLSListIndexError(Index);
    return FRects[Index];
}

void TRangeRects::SetRect(int Ind, quint16 ARowFrom, quint16 ARowTo, quint8 AColumnFrom, quint8 AColumnTo)
{
    if (Ind < 0 || Ind >= RectsCount())
        return;
    TRangeRect& r = FRects[Ind];
    r.RowFrom = ARowFrom;
    r.RowTo = ARowTo;
    r.ColumnFrom = AColumnFrom;
    r.ColumnTo = AColumnTo;
    RectsChanged();
}

void TRangeRects::DeleteRect(int Ind)
{
    if (Ind >= 0 && Ind < RectsCount()) {
        FRects.removeAt(Ind);
        RectsChanged();
    }
}

bool TRangeRects::FindRectContainingCellCoord(int ARow, int AColumn, TRangeRect& ARect) const
{
    bool found = false;
    for (const TRangeRect& r : FRects) {
        if (ARow >= r.RowFrom && ARow <= r.RowTo && AColumn >= r.ColumnFrom && AColumn <= r.ColumnTo) {
            ARect = r;
            found = true;
        }
    }
    return found;
}

void TRangeRects::InternalShift(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                                int ADestLeftColumn, bool MoveCells)
{
    const int dRow = ADestTopRow - ATopRow;
    const int dCol = ADestLeftColumn - ALeftColumn;
    for (int i = RectsCount() - 1; i >= 0; --i) {
        const TRangeRect r = FRects[i];
        if (r.RowFrom < ATopRow || r.RowTo > ABottomRow || r.ColumnFrom < ALeftColumn || r.ColumnTo > ARightColumn)
            continue;
        int rowFrom = r.RowFrom + dRow, rowTo = r.RowTo + dRow;
        int colFrom = r.ColumnFrom + dCol, colTo = r.ColumnTo + dCol;
        const bool valid = rowFrom <= kLastRow && colFrom <= kLastColumn && rowTo >= 0 && colTo >= 0;
        TRangeRect shifted = r;
        shifted.RowFrom = quint16(qMax(0, rowFrom));
        shifted.RowTo = quint16(qMin(kLastRow, rowTo));
        shifted.ColumnFrom = quint8(qMax(0, colFrom));
        shifted.ColumnTo = quint8(qMin(kLastColumn, colTo));
        if (MoveCells) {
            if (valid)
                FRects[i] = shifted;
            else
                FRects.removeAt(i);
        } else if (valid) {
            FRects.append(shifted);
        }
    }
    RectsChanged();
}

// ---------------------------------------------------------------- TRectIndex

void TRectIndex::Build(const std::vector<TRangeRect>& ARects)
{
    FRects = ARects;
    FOrder.resize(FRects.size());
    for (size_t i = 0; i < FOrder.size(); ++i)
        FOrder[i] = int(i);
    std::stable_sort(FOrder.begin(), FOrder.end(), [this](int A, int B) { return FRects[size_t(A)].RowFrom < FRects[size_t(B)].RowFrom; });
    FReach.resize(FOrder.size());
    int reach = -1;
    for (size_t i = 0; i < FOrder.size(); ++i) {
        reach = qMax(reach, int(FRects[size_t(FOrder[i])].RowTo));
        FReach[i] = reach;
    }
}

int TRectIndex::Find(int ARow, int AColumn) const
{
    // The rectangles that begin at or above the row, back from the last of them while one so far reaches it.
    qsizetype k = std::upper_bound(FOrder.begin(), FOrder.end(), ARow,
                                   [this](int ARowOf, int AIndex) { return ARowOf < FRects[size_t(AIndex)].RowFrom; })
                  - FOrder.begin();
    int found = -1;
    while (--k >= 0 && FReach[size_t(k)] >= ARow) {
        const int i = FOrder[size_t(k)];
        const TRangeRect& r = FRects[size_t(i)];
        if (i > found && ARow <= r.RowTo && AColumn >= r.ColumnFrom && AColumn <= r.ColumnTo)
            found = i;
    }
    return found;
}

// ---------------------------------------------------------------- A1 references

int ColumnLettersToIndex(const QString& Letters)
{
    if (Letters.isEmpty())
        return -1;
    int sum = 0;
    for (QChar c : Letters) {
        if (!isColumnLetter(c))
            return -1;
        sum = sum * 26 + (c.toLatin1() & 0x1F); // 'A' and 'a' both give 1
        if (sum - 1 > kLastColumn)
            return -1;
    }
    return sum - 1;
}

QString ColumnIndexToLetters(int Index)
{
    QString letters;
    for (int n = Index + 1; n > 0;) {
        const int r = n % 26;
        if (r != 0) {
            letters.prepend(QChar(u'A' + r - 1));
            n /= 26;
        } else {
            letters.prepend(u'Z');
            n = n / 26 - 1;
        }
    }
    return letters;
}

bool ParseA1Cell(const QString& Text, TCellCoord& ACoord)
{
    qsizetype i = 0;
    quint8 flags = 0;
    if (i < Text.size() && Text[i] == u'$') {
        flags |= 1;
        ++i;
    }
    const qsizetype lettersStart = i;
    while (i < Text.size() && isColumnLetter(Text[i]))
        ++i;
    const int column = ColumnLettersToIndex(Text.mid(lettersStart, i - lettersStart));
    if (column < 0)
        return false;
    if (i < Text.size() && Text[i] == u'$') {
        flags |= 2;
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 number = 0;
    while (i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9' && number <= kLastRow + 1) {
        number = number * 10 + (Text[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsStart || i != Text.size() || number < 1 || number > kLastRow + 1)
        return false;
    ACoord = TCellCoord{quint16(number - 1), quint8(column), flags};
    return true;
}

bool ParseA1Area(const QString& Text, TRangeRect& ARect)
{
    const qsizetype colon = Text.indexOf(u':');
    TCellCoord first, second;
    if (colon < 0) {
        if (!ParseA1Cell(Text, first))
            return false;
        second = first;
    } else if (!ParseA1Cell(Text.left(colon), first) || !ParseA1Cell(Text.mid(colon + 1), second)) {
        return false;
    }
    ARect = TRangeRect{first.Row, second.Row, first.Column, second.Column,
                       quint8(second.RelativeFlags * 4 + first.RelativeFlags)};
    return true;
}

bool ParseA1Areas(const QString& Text, TRangeRects& ARects)
{
    const QChar separator = XLSListSeparator();
    QList<TRangeRect> found;
    const QString text = Text + separator;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, from)) {
        TRangeRect r;
        if (!ParseA1Area(text.mid(from, at - from), r))
            return false;
        found.append(r);
        from = at + 1;
    }
    for (const TRangeRect& r : std::as_const(found))
        ARects.AddRectRec(r);
    return true;
}

void ParseA1AreasOrRaise(const QString& Text, TRangeRects& ARects)
{
    if (!ParseA1Areas(Text, ARects))
        throw EXLSError(EXLS_BADROWCOL);
}

void ShiftRowsInRects(TRangeRects& ARects, int ATopRow, int ABottomRow, int ADestTopRow)
{
    shiftRects(
        ARects, ATopRow, ABottomRow, ADestTopRow, kLastRow,
        [](const TRangeRect& r, int& from, int& to) { from = r.RowFrom, to = r.RowTo; },
        [](TRangeRect& r, int from, int to) { r.RowFrom = quint16(from), r.RowTo = quint16(to); });
}

void ShiftColumnsInRects(TRangeRects& ARects, int ALeftColumn, int ARightColumn, int ADestLeftColumn)
{
    shiftRects(
        ARects, ALeftColumn, ARightColumn, ADestLeftColumn, kLastColumn,
        [](const TRangeRect& r, int& from, int& to) { from = r.ColumnFrom, to = r.ColumnTo; },
        [](TRangeRect& r, int from, int to) { r.ColumnFrom = quint8(from), r.ColumnTo = quint8(to); });
}
