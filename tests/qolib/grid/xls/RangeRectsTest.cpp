// Column letters, A1 references, rectangle lists and their adjustment when rows, columns or cells move.
#include "RangeRects.h"
#include "XlsTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

struct RectRows {
    int From, To;
};

TRangeRects rectsOfRows(std::initializer_list<RectRows> rows)
{
    TRangeRects rects;
    for (const RectRows& r : rows)
        rects.AddRect(quint16(r.From), quint16(r.To), 0, 3);
    return rects;
}

QList<QPair<int, int>> rowsOf(const TRangeRects& rects)
{
    QList<QPair<int, int>> out;
    for (int i = 0; i < rects.RectsCount(); ++i)
        out.append({rects.Rects(i).RowFrom, rects.Rects(i).RowTo});
    return out;
}

} // namespace

TEST(CellReferences, ColumnLettersBothWays)
{
    const QList<QPair<int, QString>> cases = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
    for (const auto& [index, letters] : cases) {
        EXPECT_EQ(ColumnIndexToLetters(index), letters);
        EXPECT_EQ(ColumnLettersToIndex(letters), index);
        EXPECT_EQ(ColumnLettersToIndex(letters.toLower()), index);
    }
    EXPECT_EQ(ColumnLettersToIndex(QStringLiteral("IW")), -1);
    EXPECT_EQ(ColumnLettersToIndex(QString()), -1);
    EXPECT_EQ(ColumnLettersToIndex(QStringLiteral("A1")), -1);
    EXPECT_EQ(ColumnLettersToIndex(QString::fromUtf8("İ")), -1);
    EXPECT_EQ(ColumnIndexToLetters(-1), QString());
}

TEST(CellReferences, ParsesCellsAndAreas)
{
    XlsFormatSettingsScope settings(TFormatSettings::Turkish()); // the letter "i" under a Turkish locale
    TCellCoord cell;
    ASSERT_TRUE(ParseA1Cell(QStringLiteral("A1"), cell));
    EXPECT_EQ(cell.Row, 0);
    EXPECT_EQ(cell.Column, 0);
    EXPECT_EQ(cell.RelativeFlags, 0);
    ASSERT_TRUE(ParseA1Cell(QStringLiteral("$B$3"), cell));
    EXPECT_EQ(cell.Row, 2);
    EXPECT_EQ(cell.Column, 1);
    EXPECT_EQ(cell.RelativeFlags, 3);
    ASSERT_TRUE(ParseA1Cell(QStringLiteral("i1"), cell));
    EXPECT_EQ(cell.Column, 8);
    EXPECT_EQ(cell.Row, 0);
    ASSERT_TRUE(ParseA1Cell(QStringLiteral("IV65536"), cell));
    EXPECT_EQ(cell.Row, 65535);
    EXPECT_EQ(cell.Column, 255);

    for (const char* bad : {"IW1", "A0", "A65537", "A", "1", "", "A1B", "$$A1", "A-1"}) {
        TCellCoord untouched{7, 7, 0};
        EXPECT_FALSE(ParseA1Cell(QString::fromLatin1(bad), untouched)) << bad;
        EXPECT_EQ(untouched.Row, 7) << bad;
    }

    TRangeRect area;
    ASSERT_TRUE(ParseA1Area(QStringLiteral("A1:B2"), area));
    EXPECT_EQ(area.RowFrom, 0);
    EXPECT_EQ(area.RowTo, 1);
    EXPECT_EQ(area.ColumnFrom, 0);
    EXPECT_EQ(area.ColumnTo, 1);
    ASSERT_TRUE(ParseA1Area(QStringLiteral("C5"), area));
    EXPECT_EQ(area.RowFrom, 4);
    EXPECT_EQ(area.RowTo, 4);
    EXPECT_FALSE(ParseA1Area(QStringLiteral("A1:"), area));
}

TEST(CellReferences, AreaListsUseTheListSeparator)
{
    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    TRangeRects rects;
    EXPECT_TRUE(ParseA1Areas(QStringLiteral("A1:B2;D4"), rects));
    ASSERT_EQ(rects.RectsCount(), 2);
    EXPECT_EQ(rects.Rects(1).RowFrom, 3);
    EXPECT_EQ(rects.Rects(1).ColumnFrom, 3);

    TRangeRects none;
    EXPECT_FALSE(ParseA1Areas(QStringLiteral("A1:B2;X0"), none));
    EXPECT_EQ(none.RectsCount(), 0);
    try {
        ParseA1AreasOrRaise(QStringLiteral("A1;IW2"), none);
        FAIL() << "no exception";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.ErrorCode(), EXLS_BADROWCOL);
    }
}

TEST(RangeRects, ShiftingRowsInsertsAndDeletes)
{
    // Three rows inserted before row 10.
    TRangeRects rects = rectsOfRows({{5, 12}, {20, 25}, {0, 3}});
    ShiftRowsInRects(rects, 10, 65535, 13);
    EXPECT_EQ(rowsOf(rects), (QList<QPair<int, int>>{{5, 15}, {23, 28}, {0, 3}}));
    // Rows 10-12 deleted.
    TRangeRects deleted = rectsOfRows({{10, 12}, {20, 25}, {5, 11}});
    ShiftRowsInRects(deleted, 13, 65535, 10);
    EXPECT_EQ(rowsOf(deleted), (QList<QPair<int, int>>{{17, 22}, {5, 9}}));

    TRangeRects columns;
    columns.AddRect(0, 0, 2, 4);
    ShiftColumnsInRects(columns, 1, 255, 2);
    EXPECT_EQ(columns.Rects(0).ColumnFrom, 3);
    EXPECT_EQ(columns.Rects(0).ColumnTo, 5);
}

TEST(RangeRects, BlockMovesAndCopies)
{
    TRangeRects rects;
    rects.AddRect(1, 2, 1, 2);   // inside the block
    rects.AddRect(0, 9, 0, 9);   // not wholly inside
    rects.InternalShift(1, 3, 1, 3, 10, 5, false);
    ASSERT_EQ(rects.RectsCount(), 3);
    const TRangeRect copy = rects.Rects(2);
    EXPECT_EQ(copy.RowFrom, 10);
    EXPECT_EQ(copy.RowTo, 11);
    EXPECT_EQ(copy.ColumnFrom, 5);
    EXPECT_EQ(copy.ColumnTo, 6);
    EXPECT_EQ(rects.Rects(0).RowFrom, 1);

    rects.InternalShift(1, 3, 1, 3, 20, 1, true);
    ASSERT_EQ(rects.RectsCount(), 3);
    EXPECT_EQ(rects.Rects(0).RowFrom, 20);
    EXPECT_EQ(rects.Rects(0).RowTo, 21);

    TRangeRect found;
    TRangeRects overlapping;
    overlapping.AddRect(0, 10, 0, 10);
    overlapping.AddRect(5, 6, 5, 6);
    ASSERT_TRUE(overlapping.FindRectContainingCellCoord(5, 5, found));
    EXPECT_EQ(found.RowFrom, 5);
    ASSERT_TRUE(overlapping.FindRectContainingCellCoord(0, 10, found));
    EXPECT_EQ(found.RowFrom, 0);
    EXPECT_FALSE(overlapping.FindRectContainingCellCoord(11, 0, found));
    EXPECT_THROW(overlapping.Rects(2), EListError);
    overlapping.DeleteRect(5);
    EXPECT_EQ(overlapping.RectsCount(), 2);
}

// The index finds the last rectangle holding a cell, as a search through all of them does: rectangles apart,
// nested, overlapping, tall ones first and last, at the sheet's edges, over every cell of a small sheet corner
// and the sheet's last row and column.
TEST(RangeRects, IndexFindsTheLastRectangleHoldingACell)
{
    std::vector<TRangeRect> rects;
    std::uint32_t seed = 20240229;
    auto next = [&](int AEnd) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(AEnd));
    };
    for (int i = 0; i < 300; ++i) {
        const int row = next(60), col = next(40);
        rects.push_back(TRangeRect{quint16(row), quint16(row + next(i % 10 == 0 ? 40 : 4)), quint8(col), quint8(col + next(6)), 0});
    }
    rects.insert(rects.begin(), TRangeRect{0, 65535, 0, 0, 0});
    rects.push_back(TRangeRect{65535, 65535, 255, 255, 0});
    rects.push_back(TRangeRect{30, 65535, 20, 255, 0});
    TRangeRects all;
    for (const TRangeRect& r : rects)
        all.AddRectRec(r);
    TRectIndex index;
    index.Build(rects);
    auto lastHolding = [&](int ARow, int AColumn) {
        int found = -1;
        for (int i = 0; i < int(rects.size()); ++i)
            if (ARow >= rects[i].RowFrom && ARow <= rects[i].RowTo && AColumn >= rects[i].ColumnFrom && AColumn <= rects[i].ColumnTo)
                found = i;
        return found;
    };
    for (int row = 0; row < 110; ++row)
        for (int col = 0; col < 50; ++col)
            ASSERT_EQ(index.Find(row, col), lastHolding(row, col)) << row << "," << col;
    for (const auto& [row, col] : {std::pair{65535, 255}, {65535, 0}, {65534, 255}, {40000, 19}})
        EXPECT_EQ(index.Find(row, col), lastHolding(row, col)) << row << "," << col;
    TRectIndex empty;
    empty.Build({});
    EXPECT_EQ(empty.Find(0, 0), -1);
}
