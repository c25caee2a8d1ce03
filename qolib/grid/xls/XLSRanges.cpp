#include "XLSRanges.h"

#include "Exceptions.h"
#include "XLSWorkbook.h"

#include <QRegularExpression>
#include <algorithm>

TRange::TRange(TSheet* ASheet) : FSheet(ASheet) {}

std::unique_ptr<TRange> TRange::CreateFromA1Ref(TSheet* ASheet, const QString& ARangeA1Ref)
{
    auto range = std::make_unique<TRange>(ASheet);
    if (!ARangeA1Ref.trimmed().isEmpty())
        ParseA1AreasOrRaise(ARangeA1Ref, *range);
    return range;
}

void TRange::SetName(const QString& AName)
{
    // Names that read as a cell (A1, IV65536, R1C1) or a number would change what formulas mean.
    static const QRegularExpression cellLike(QStringLiteral("^(\\$?[A-Za-z]{1,3}\\$?[0-9]+|[Rr][0-9]*[Cc]?[0-9]*|[Cc][0-9]*)$"));
    bool valid = AName.isEmpty() || (!AName[0].isDigit() && !cellLike.match(AName).hasMatch());
    for (const QChar c : AName)
        valid = valid && (c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'\\');
    if (!valid)
        throw EXLSError::CreateFmt(EXLS_INVALIDNAME, {AName});
    FName = AName;
}

void TRange::ForEachCell(const std::function<void(TCell*)>& Apply)
{
    TCells* cells = FSheet->Cells();
    for (int i = 0; i < RectsCount(); ++i) {
        const TRangeRect r = Rects(i);
        for (int row = r.RowFrom; row <= r.RowTo; ++row)
            for (int col = r.ColumnFrom; col <= r.ColumnTo; ++col)
                Apply(cells->Item(row, col));
    }
}

void TRange::SetFirstOrEach(const std::function<void(TCell*)>& Apply)
{
    if (FMerged) {
        if (!Empty())
            Apply(FSheet->Cells()->Item(Rects(0).RowFrom, Rects(0).ColumnFrom));
        return;
    }
    ForEachCell(Apply);
}

void TRange::SetValue(const QVariant& V)
{
    SetFirstOrEach([&](TCell* c) { c->SetValue(V); });
}

void TRange::SetFormula(const QString& V)
{
    SetFirstOrEach([&](TCell* c) { c->SetFormula(V); });
}

void TRange::SetHyperlink(const QString& V)
{
    SetFirstOrEach([&](TCell* c) { c->SetHyperlink(V); });
}

void TRange::SetHyperlinkType(TCellHyperlinkType V)
{
    SetFirstOrEach([&](TCell* c) { c->SetHyperlinkType(V); });
}

// Each format setter of a range is the cell's on all its cells.
#define QO_XLS_RANGE_SETTER(Name, Type)                                                                   \
    void TRange::Name(Type V)                                                                             \
    {                                                                                                     \
        ForEachCell([&V](TCell* c) { c->Name(V); });                                                      \
    }
QO_XLS_RANGE_SETTER(SetFillPattern, TXLPattern)
QO_XLS_RANGE_SETTER(SetFillPatternFGColorIndex, TXLColorIndex)
QO_XLS_RANGE_SETTER(SetFillPatternBGColorIndex, TXLColorIndex)
QO_XLS_RANGE_SETTER(SetFillPatternFGColorRGB, qint32)
QO_XLS_RANGE_SETTER(SetFillPatternBGColorRGB, qint32)
QO_XLS_RANGE_SETTER(SetFormatStringIndex, int)
QO_XLS_RANGE_SETTER(SetHAlign, TCellHAlignment)
QO_XLS_RANGE_SETTER(SetVAlign, TCellVAlignment)
QO_XLS_RANGE_SETTER(SetWrap, bool)
QO_XLS_RANGE_SETTER(SetRotation, quint8)
QO_XLS_RANGE_SETTER(SetIndent, quint8)
QO_XLS_RANGE_SETTER(SetLocked, bool)
QO_XLS_RANGE_SETTER(SetFontBold, bool)
QO_XLS_RANGE_SETTER(SetFontItalic, bool)
QO_XLS_RANGE_SETTER(SetFontUnderline, bool)
QO_XLS_RANGE_SETTER(SetFontStrikeOut, bool)
QO_XLS_RANGE_SETTER(SetFontUnderlineStyle, TXLFontUnderlineStyle)
QO_XLS_RANGE_SETTER(SetFontSSStyle, TXLFontSSStyle)
QO_XLS_RANGE_SETTER(SetFontName, const QString&)
QO_XLS_RANGE_SETTER(SetFontColorIndex, TXLColorIndex)
QO_XLS_RANGE_SETTER(SetFontColorRGB, qint32)
QO_XLS_RANGE_SETTER(SetFontHeight, quint16)
#undef QO_XLS_RANGE_SETTER

void TRange::Clear()
{
    for (int i = 0; i < RectsCount(); ++i) {
        const TRangeRect r = Rects(i);
        FSheet->Cells()->ClearCellsRange(r.RowFrom, r.RowTo, r.ColumnFrom, r.ColumnTo);
    }
}

void TRange::MergeCells()
{
    FMerged = true;
    RectsChanged();
}

void TRange::UnMergeCells()
{
    FMerged = false;
    RectsChanged();
}

void TRange::RectsChanged()
{
    if (FSheet)
        FSheet->RangesChanged();
}

void TRange::BordersOutline(TXLColorIndex AColorIndex, TXLBorderStyle AStyle)
{
    for (TCellBorderIndex edge : {xlBorderTop, xlBorderBottom, xlBorderLeft, xlBorderRight})
        BordersEdge(AColorIndex, AStyle, edge);
}

void TRange::BordersEdge(TXLColorIndex AColorIndex, TXLBorderStyle AStyle, TCellBorderIndex Edge)
{
    if (Edge == xlBorderAll) {
        BordersOutline(AColorIndex, AStyle);
        return;
    }
    TCells* cells = FSheet->Cells();
    for (int i = 0; i < RectsCount(); ++i) {
        const TRangeRect r = Rects(i);
        const bool rowEdge = Edge == xlBorderTop || Edge == xlBorderBottom;
        const int fixed = Edge == xlBorderTop ? r.RowFrom
                          : Edge == xlBorderBottom ? r.RowTo
                          : Edge == xlBorderLeft   ? r.ColumnFrom
                                                   : r.ColumnTo;
        const int from = rowEdge ? r.ColumnFrom : r.RowFrom;
        const int to = rowEdge ? r.ColumnTo : r.RowTo;
        for (int k = from; k <= to; ++k) {
            TCell* c = rowEdge ? cells->Item(fixed, k) : cells->Item(k, fixed);
            c->SetBorderStyle(Edge, AStyle);
            c->SetBorderColorIndex(Edge, AColorIndex);
        }
    }
}

void TRange::BordersOutlineRGB(qint32 AColorRGB, TXLBorderStyle AStyle)
{
    BordersOutline(FSheet->Workbook()->Palette()->ColorToXLSColorIndex(AColorRGB), AStyle);
}

void TRange::BordersEdgeRGB(qint32 AColorRGB, TXLBorderStyle AStyle, TCellBorderIndex Edge)
{
    BordersEdge(FSheet->Workbook()->Palette()->ColorToXLSColorIndex(AColorRGB), AStyle, Edge);
}

void TRange::Assign(const TRange* ASource)
{
    FName = ASource->FName;
    FMerged = ASource->FMerged;
    AddRangeRects(*ASource);
    RectsChanged();
}

TRange* TRanges::Add()
{
    FItems.push_back(std::make_unique<TRange>(FSheet));
    if (FSheet)
        FSheet->RangesChanged();
    return FItems.back().get();
}

TRange* TRanges::AddFromA1Ref(const QString& ARangeA1Ref)
{
    FItems.push_back(TRange::CreateFromA1Ref(FSheet, ARangeA1Ref));
    if (FSheet)
        FSheet->RangesChanged();
    return FItems.back().get();
}

TRange* TRanges::Items(int Index) const
{
    if (Index < 0 || Index >= RangesCount())
        throw ERangeError(QStringLiteral("List index (%1) out of bounds").arg(Index));
    return FItems[size_t(Index)].get();
}

// ---------------------------------------------------------------- THyperlinkAreas

void THyperlinkAreas::Add(const TRangeRect& ARect, const QString& ALink, TCellHyperlinkType AType)
{
    FAreas.push_back({ARect, ALink, AType});
    FIndexed = false;
}

void THyperlinkAreas::AddAreas(const THyperlinkAreas& ASource)
{
    const std::vector<THyperlinkArea> areas = ASource.FAreas; // the argument may be this list
    FAreas.insert(FAreas.end(), areas.begin(), areas.end());
    FIndexed = false;
}

const THyperlinkArea& THyperlinkAreas::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseXLSListIndexError(Index);
    return FAreas[size_t(Index)];
}

const THyperlinkArea* THyperlinkAreas::Find(int ARow, int AColumn) const
{
    if (FAreas.empty())
        return nullptr;
    if (!FIndexed) {
        std::vector<TRangeRect> rects;
        rects.reserve(FAreas.size());
        for (const THyperlinkArea& area : FAreas)
            rects.push_back(area.Rect);
        FIndex.Build(rects);
        FIndexed = true;
    }
    const int i = FIndex.Find(ARow, AColumn);
    return i < 0 ? nullptr : &FAreas[size_t(i)];
}

void THyperlinkAreas::Clear()
{
    FAreas.clear();
    FIndexed = false;
}

void THyperlinkAreas::ChangeRects(const std::function<void(TRangeRects&)>& AChange)
{
    std::vector<THyperlinkArea> kept, copies;
    for (const THyperlinkArea& area : FAreas) {
        TRangeRects rects;
        rects.AddRectRec(area.Rect);
        AChange(rects);
        for (int k = 0; k < rects.RectsCount(); ++k)
            (k == 0 ? kept : copies).push_back({rects.Rects(k), area.Link, area.LinkType});
    }
    kept.insert(kept.end(), copies.begin(), copies.end());
    FAreas = std::move(kept);
    FIndexed = false;
}

void THyperlinkAreas::ShiftRows(int ATopRow, int ABottomRow, int ADestTopRow)
{
    if (!FAreas.empty())
        ChangeRects([&](TRangeRects& ARects) { ShiftRowsInRects(ARects, ATopRow, ABottomRow, ADestTopRow); });
}

void THyperlinkAreas::ShiftColumns(int ALeftColumn, int ARightColumn, int ADestLeftColumn)
{
    if (!FAreas.empty())
        ChangeRects([&](TRangeRects& ARects) { ShiftColumnsInRects(ARects, ALeftColumn, ARightColumn, ADestLeftColumn); });
}

void THyperlinkAreas::ShiftBlock(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                                 int ADestLeftColumn, bool AMove)
{
    if (!FAreas.empty())
        ChangeRects([&](TRangeRects& ARects) {
            ARects.InternalShift(ATopRow, ABottomRow, ALeftColumn, ARightColumn, ADestTopRow, ADestLeftColumn, AMove);
        });
}

void THyperlinkAreas::RemoveWithin(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn)
{
    const auto inside = [&](const THyperlinkArea& A) {
        return A.Rect.RowFrom >= ATopRow && A.Rect.RowTo <= ABottomRow && A.Rect.ColumnFrom >= ALeftColumn
               && A.Rect.ColumnTo <= ARightColumn;
    };
    const auto end = std::remove_if(FAreas.begin(), FAreas.end(), inside);
    if (end != FAreas.end()) {
        FAreas.erase(end, FAreas.end());
        FIndexed = false;
    }
}
