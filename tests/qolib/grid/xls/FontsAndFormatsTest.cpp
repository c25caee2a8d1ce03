// Font and cell-format tables, their BIFF8 record bodies, the palette and the size conversions.
#include "XLSFont.h"
#include "XLSFormat.h"
#include "XLSFormatXF.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Loads the entry of an item into the buffer, changes it and saves it, as the workbook's items do.
int changeFont(TVirtualFontTable& table, int index, const std::function<void(TFontData&)>& change)
{
    change(*table.LoadFontToBuffer(index));
    return table.SaveChangedBuffer();
}

// The XF of an item that points to another font.
int changeXFFont(TVirtualXFTable& table, int index, int font)
{
    table.LoadXFToBuffer(index)->FontIndex = quint16(font);
    return table.SaveChangedBuffer();
}

constexpr qint32 kFontsTestBlack = 0x000000;
constexpr qint32 kFontsTestWhite = 0xFFFFFF;

} // namespace

TEST(FontTables, InterningAsItemsChange)
{
    TVirtualFontTable fonts;
    TVirtualXFTable formats;
    EXPECT_EQ(fonts.Count(), 1);
    EXPECT_EQ(formats.Count(), 1);
    EXPECT_EQ(formats.DefaultIndex(), 0);

    // Bold, then italic on one cell.
    int cellFont = 0, cellXF = 0;
    cellFont = changeFont(fonts, cellFont, [](TFontData& f) { f.Bold = true; });
    cellXF = changeXFFont(formats, cellXF, cellFont);
    cellFont = changeFont(fonts, cellFont, [](TFontData& f) { f.Italic = true; });
    cellXF = changeXFFont(formats, cellXF, cellFont);
    EXPECT_EQ(fonts.Count(), 3);
    EXPECT_EQ(formats.Count(), 3);
    // The same on a second cell adds nothing.
    int otherFont = 0, otherXF = 0;
    otherFont = changeFont(fonts, otherFont, [](TFontData& f) { f.Bold = true; });
    otherXF = changeXFFont(formats, otherXF, otherFont);
    otherFont = changeFont(fonts, otherFont, [](TFontData& f) { f.Italic = true; });
    otherXF = changeXFFont(formats, otherXF, otherFont);
    EXPECT_EQ(fonts.Count(), 3);
    EXPECT_EQ(formats.Count(), 3);
    EXPECT_EQ(otherFont, cellFont);
    EXPECT_EQ(otherXF, cellXF);
    // An unchanged buffer gives back the loaded entry, also a duplicate.
    const int duplicate = [&] {
        fonts.LoadFontToBuffer(0);
        return fonts.SaveChangedBufferWithDuplicates();
    }();
    EXPECT_EQ(duplicate, 3);
    fonts.LoadFontToBuffer(duplicate);
    EXPECT_EQ(fonts.SaveChangedBuffer(), duplicate);
    EXPECT_THROW(fonts.LoadFontToBuffer(4), EListError);

    fonts.Clear();
    EXPECT_EQ(fonts.Count(), 0);
    formats.Clear();
    EXPECT_EQ(formats.Count(), 0);
    EXPECT_THROW(formats.LoadXFToBuffer(0), EListError);
}

TEST(FontTables, DefaultXFAfterReading)
{
    TVirtualXFTable formats;
    formats.Clear();
    TXFData* xf = formats.ClearBuffer();
    xf->HAlign = xlHAlignCenter;
    EXPECT_EQ(formats.SaveChangedBufferWithDuplicates(), 0);
    formats.UpdateDefaultIndex();
    EXPECT_EQ(formats.DefaultIndex(), 1);
    EXPECT_EQ(formats.Count(), 2);
    formats.UpdateDefaultIndex();
    EXPECT_EQ(formats.Count(), 2);
}

TEST(FontTables, RememberedFormatChangesLastUntilATableIsEmptied)
{
    TVirtualFontTable fonts;
    TVirtualXFTable formats;
    TVirtualXFTable::TXFChange found;
    EXPECT_FALSE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    formats.RememberChange(0, 1, 2, fonts.Generation(), {5, true});
    ASSERT_TRUE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    EXPECT_EQ(found.To, 5);
    EXPECT_TRUE(found.Changed);
    // Another entry, field or value is another change.
    EXPECT_FALSE(formats.FindChange(1, 1, 2, fonts.Generation(), found));
    EXPECT_FALSE(formats.FindChange(0, 2, 2, fonts.Generation(), found));
    EXPECT_FALSE(formats.FindChange(0, 1, 3, fonts.Generation(), found));
    // Entries added keep what was remembered; emptying either table forgets it.
    changeXFFont(formats, 0, 1);
    EXPECT_TRUE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    fonts.Clear();
    EXPECT_FALSE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    formats.RememberChange(0, 1, 2, fonts.Generation(), {4, false});
    ASSERT_TRUE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    EXPECT_EQ(found.To, 4);
    EXPECT_FALSE(found.Changed);
    formats.Clear();
    EXPECT_FALSE(formats.FindChange(0, 1, 2, fonts.Generation(), found));
    TVirtualFontTable otherFonts;
    EXPECT_NE(otherFonts.Generation(), fonts.Generation()) << "tables never share a generation";

    quint32 arial = 0, tahoma = 0, again = 0;
    ASSERT_TRUE(formats.FontNameKey(QStringLiteral("Arial"), arial));
    ASSERT_TRUE(formats.FontNameKey(QStringLiteral("Tahoma"), tahoma));
    ASSERT_TRUE(formats.FontNameKey(QStringLiteral("Arial"), again));
    EXPECT_NE(arial, tahoma);
    EXPECT_EQ(again, arial);
}

TEST(FontRecords, BodyByteForByte)
{
    TFontData font;
    SetDefaultFontData(font);
    font.Bold = true;
    font.Height = 12;
    font.ColorIndex = 2;
    SetFontDataName(font, QStringLiteral("Tahoma"));
    const QByteArray expected = QByteArray::fromHex("f000" "0000" "0900" "bc02" "0000" "00" "00" "01" "00" "06" "01")
                                + QByteArray("T\0a\0h\0o\0m\0a\0", 12);
    EXPECT_EQ(BuildFontRecord(font), expected);

    TFontData read;
    ASSERT_TRUE(ReadFontRecord(expected, read));
    EXPECT_EQ(FontDataImage(read), FontDataImage(font));

    // Italic, struck out, double underline, subscript.
    font.Bold = false;
    font.Italic = true;
    font.StrikeOut = true;
    font.UnderlineStyle = xlFontUnderlineDoubleAcc;
    font.Underline = true;
    font.SSStyle = xlFontSSSub;
    const QByteArray styled = BuildFontRecord(font);
    EXPECT_EQ(styled.mid(2, 2), QByteArray::fromHex("0a00"));
    EXPECT_EQ(styled.mid(6, 5), QByteArray::fromHex("9001" "0200" "22"));
    ASSERT_TRUE(ReadFontRecord(styled, read));
    EXPECT_EQ(FontDataImage(read), FontDataImage(font));

    // A name of one byte per character.
    const QByteArray narrow = QByteArray::fromHex("c800" "0000" "4000" "9001" "0000" "01" "00" "01" "00" "05" "00") + "Arial";
    ASSERT_TRUE(ReadFontRecord(narrow, read));
    EXPECT_EQ(GetFontDataName(read), QStringLiteral("Arial"));
    EXPECT_EQ(read.Height, 10);
    EXPECT_EQ(read.ColorIndex, 57);
    EXPECT_TRUE(read.Underline);
    EXPECT_FALSE(ReadFontRecord(narrow.left(narrow.size() - 1), read));
}

TEST(FontRecords, NamesAreCutToTheArea)
{
    TFontData font;
    SetFontDataName(font, QString(120, u'x'));
    EXPECT_EQ(GetFontDataName(font), QString(99, u'x'));
    SetFontDataName(font, QStringLiteral("Arial"));
    EXPECT_EQ(GetFontDataName(font), QStringLiteral("Arial"));
    EXPECT_EQ(FontDataImage(font).size(), 209);
    TXFData xf;
    EXPECT_EQ(XFDataImage(xf).size(), 23);
}

TEST(XFRecords, SolidPatternColoursAndFields)
{
    TXFData xf;
    SetDefaultXFData(xf);
    xf.FontIndex = 5;
    xf.FormatIndex = 3;
    xf.HAlign = xlHAlignRight;
    xf.Wrap = true;
    xf.VAlign = xlVAlignCenter;
    xf.Rotation = 90;
    xf.Indent = 2;
    xf.FillPattern = xlPatternSolid;
    xf.FgColor = 10;
    xf.BgColor = 3;
    xf.LeftBorderStyle = TXLBorderStyle::bsThin;
    xf.LeftBorderColor = 1;
    xf.BottomBorderStyle = TXLBorderStyle::bsDouble;
    xf.BottomBorderColor = 2;
    const QByteArray body = BuildXFRecord(xf);
    ASSERT_EQ(body.size(), 20);
    const QByteArray expected = QByteArray::fromHex("0500" "0300" "0100" "1b5a" "0204" "0160"
                                                    "0800" "8004" "0004" "8a08");
    EXPECT_EQ(body.toHex(), expected.toHex());
    TXFData read;
    ASSERT_TRUE(ReadXFRecord(body, read));
    EXPECT_EQ(XFDataImage(read).toHex(), [&] {
        TXFData back = xf;
        back.RightBorderColor = 1; // an edge without a line keeps no colour
        back.TopBorderColor = 1;
        return XFDataImage(back).toHex();
    }());
    EXPECT_FALSE(ReadXFRecord(body.left(19), read));

    TXFData style;
    style.StyleXF = true;
    EXPECT_EQ(BuildXFRecord(style).mid(4, 2), QByteArray::fromHex("f5ff"));
    EXPECT_TRUE(IsDefaultXF(TXFData{}));
    EXPECT_FALSE(IsDefaultXF(xf));
}

TEST(Palette, DefaultIsTheStandardPalette)
{
    bool ok = false;
    const QList<QByteArray> lines = runXlsReferencePython(
        "from xlrd.formatting import excel_default_palette_b8 as p\n"
        "for r, g, b in p: print(r | g << 8 | b << 16)\n",
        {}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lines.size(), 56);
    TXLPalette palette;
    ASSERT_EQ(palette.ColorCount(), 57);
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(palette.Colors(i), lines[i].toInt()) << i;
        EXPECT_EQ(DefaultPaletteColor(i + 1), lines[i].toInt()) << i;
    }
    EXPECT_EQ(palette.Colors(56), kFontsTestBlack);
    EXPECT_EQ(DefaultPaletteColor(58), kFontsTestBlack);

    EXPECT_EQ(palette.ColorToXLSColorIndex(kFontsTestBlack), 1);
    EXPECT_EQ(palette.ColorToXLSColorIndex(kFontsTestWhite), 2);
    EXPECT_EQ(palette.ColorToXLSColorIndex(0x0000FE), 3); // nearly red
    EXPECT_EQ(palette.XLSColorIndexToColorRGB(3), 0x0000FF);
    EXPECT_EQ(palette.XLSColorIndexToColorRGB(57), kFontsTestBlack);
    EXPECT_EQ(palette.XLSColorIndexToColorRGB(58), kFontsTestWhite);
    EXPECT_EQ(palette.XLSColorIndexToColorRGB(0), kFontsTestBlack);
    EXPECT_EQ(palette.XLSColorIndexToColorRGB(100), kFontsTestBlack);
    EXPECT_EQ(ColorToDefaultPaletteIndex(kFontsTestWhite), 2);
    EXPECT_THROW(palette.Colors(57), EListError);
}

TEST(Palette, ReadColoursReachLaterPalettesOnly)
{
    TXLPalette before;
    const qint32 saved = DefaultPaletteColor(3);
    SetDefaultPaletteColor(3, 0x123456);
    TXLPalette after;
    EXPECT_EQ(after.Colors(2), 0x123456);
    EXPECT_EQ(before.Colors(2), saved);
    SetDefaultPaletteColor(3, saved);
    after.SetDefault();
    EXPECT_EQ(after.Colors(2), saved);
}

TEST(Palette, NearestIndexFollowsThePalette)
{
    // The nearest entry by the palette's own colours, the first of equally near ones.
    const auto nearest = [](const TXLPalette& APalette, qint32 AColor) {
        int best = 0;
        for (int i = 1; i < APalette.ColorCount(); ++i)
            if (ColorDistance(AColor, APalette.Colors(i)) < ColorDistance(AColor, APalette.Colors(best)))
                best = i;
        return TXLColorIndex(best + 1);
    };
    TXLPalette palette;
    // Looked up twice: many colours share a remembered place, so later ones displace earlier ones.
    for (int pass = 0; pass < 2; ++pass)
        for (qint32 c = 0; c < 0x1000000; c += 0x0A1B2C)
            ASSERT_EQ(palette.ColorToXLSColorIndex(c), nearest(palette, c)) << std::hex << c;
    EXPECT_EQ(palette.ColorToXLSColorIndex(qint32(0x80000005)), 2) << "the system's window colour is white";

    const qint32 odd = 0x123456;
    const TXLColorIndex before = palette.ColorToXLSColorIndex(odd);
    const qint32 saved = DefaultPaletteColor(20);
    SetDefaultPaletteColor(20, odd);
    EXPECT_EQ(palette.ColorToXLSColorIndex(odd), before) << "the palette keeps its colours until SetDefault";
    palette.SetDefault();
    EXPECT_EQ(palette.ColorToXLSColorIndex(odd), 20);
    SetDefaultPaletteColor(20, saved);
    palette.SetDefault();
    EXPECT_EQ(palette.ColorToXLSColorIndex(odd), before);
}

TEST(Palette, ColourIndexConversions)
{
    EXPECT_EQ(BIFFToColorIndex(64), 57);
    EXPECT_EQ(BIFFToColorIndex(65), 58);
    EXPECT_EQ(BIFFToColorIndex(7), 1);
    EXPECT_EQ(BIFFToColorIndex(66), 1);
    EXPECT_EQ(BIFFToColorIndex(8), 1);
    EXPECT_EQ(ColorIndexToBIFF(57), 64);
    EXPECT_EQ(ColorIndexToBIFF(1), 8);
    EXPECT_EQ(ColorDistance(0x000000, 0x030404), 6);
    EXPECT_EQ(BorderStyleWidthPx(TXLBorderStyle::bsMedium), 1);
    EXPECT_EQ(BorderStyleWidthPx(TXLBorderStyle::bsThick), 2);
    EXPECT_EQ(BorderStyleWidthPx(TXLBorderStyle::bsMediumDashDotDot), 2);
}

TEST(ScreenSizes, ConversionsAt96DotsPerInch)
{
    ASSERT_EQ(XLSScreenDpi(), 96);
    EXPECT_EQ(qRound(ColumnWidthToPixels(8.43)), 64);
    EXPECT_DOUBLE_EQ(PixelsToColumnWidth(64), 59.0 / 7.0);
    EXPECT_DOUBLE_EQ(PixelsToColumnWidth(11), 11 * 0.0834);
    EXPECT_DOUBLE_EQ(ColumnWidthToPixels(0.5), 0.5 / 0.0834);
    EXPECT_EQ(ColumnWidthToBIFF(8.43), 2341); // 64.01 px / 7 * 256
    EXPECT_DOUBLE_EQ(BIFFToColumnWidth(256 * 9), (9 * 7 - 5) / 7.0);
    EXPECT_DOUBLE_EQ(PixelsToPoints(20), 15);
    EXPECT_DOUBLE_EQ(PointsToPixels(15), 20);
    EXPECT_EQ(XLSScreenMetrics().DefaultRowHeightPx, 17);

    SetXLSScreenDpi(120);
    EXPECT_EQ(XLSScreenMetrics().MaxDigitWidthPx, 9);
    EXPECT_DOUBLE_EQ(PixelsToPoints(20), 12);
    SetXLSScreenDpi(96);
}

TEST(MeasureText, EstimateWithoutAMeasurerAndAnInstalledOne)
{
    TVirtualFontTable fonts;
    EXPECT_EQ(MeasureText(QString(), 0, fonts), QSize(0, 0));
    // 10 points at 96 dpi: 7 pixels a character, height round(10 * 96 / 72 * 1.2) = 16.
    EXPECT_EQ(MeasureText(QStringLiteral("abc"), 0, fonts), QSize(21, 16));
    EXPECT_THROW(MeasureText(QStringLiteral("abc"), 1, fonts), EListError);

    SetXLSTextMeasurer([](const QString& text, const TFontData& font) {
        return QSize(int(text.size()) * 100, font.Height);
    });
    EXPECT_EQ(MeasureText(QStringLiteral("ab"), 0, fonts), QSize(200, 10));
    SetXLSTextMeasurer({});
    EXPECT_EQ(MeasureText(QStringLiteral("ab"), 0, fonts), QSize(14, 16));
}
