#pragma once
// Cell-format enumerations of the spreadsheet file library (their ordinals are the BIFF8 codes), the library's
// colour indexes and the workbook palette, the screen metrics and the unit conversions of column widths and
// row heights.
//
// Colours are the class library's 32-bit values $00BBGGRR (red in the lowest byte); a value with the top bit
// set names a system colour (0x80000000 plus the system's colour index), resolved with the system's classic
// default colours. Colour indexes: 1 to 56 name the palette entries, 57 is the automatic foreground (BIFF8
// colour 64) and 58 the automatic background (BIFF8 colour 65).

#include <QList>
#include <QtGlobal>

enum TCellHAlignment : quint8 {
    xlHAlignGeneral,
    xlHAlignLeft,
    xlHAlignCenter,
    xlHAlignRight,
    xlHAlignFill,
    xlHAlignJustify,
    xlHAlignCenterAcrossSelection
};

enum TCellVAlignment : quint8 { xlVAlignTop, xlVAlignCenter, xlVAlignBottom, xlVAlignJustify };

enum TCellBorderIndex : quint8 { xlBorderLeft, xlBorderRight, xlBorderTop, xlBorderBottom, xlBorderAll };

// The BIFF8 border line codes 0 to 13. Scoped: the class library's form and brush styles use bsNone too.
enum class TXLBorderStyle : quint8 {
    bsNone,
    bsThin,
    bsMedium,
    bsDashed,
    bsDotted,
    bsThick,
    bsDouble,
    bsHair,
    bsMediumDashed,
    bsDashDot,
    bsMediumDashDot,
    bsDashDotDot,
    bsMediumDashDotDot,
    bsSlantedDashDot
};

// The BIFF8 fill pattern codes 0 to 18.
enum TXLPattern : quint8 {
    xlPatternNone,
    xlPatternSolid,
    xlPatternGray50,
    xlPatternGray75,
    xlPatternGray25,
    xlPatternHorizontal,
    xlPatternVertical,
    xlPatternDown,
    xlPatternUp,
    xlPatternCrissCross,
    xlPatternChecker,
    xlPatternLightHorizontal,
    xlPatternLightVertical,
    xlPatternLightDown,
    xlPatternLightUp,
    xlPatternGrid,
    xlPatternSemiGray75,
    xlPatternGray16,
    xlPatternGray8
};

enum TXLFontUnderlineStyle : quint8 {
    xlFontUnderlineNone,
    xlFontUnderlineSingle,
    xlFontUnderlineDouble,
    xlFontUnderlineSingleAcc,
    xlFontUnderlineDoubleAcc
};

enum TXLFontSSStyle : quint8 { xlFontSSNone, xlFontSSSuper, xlFontSSSub };

enum TXLSPageOrientation : quint8 { xlLandscape, xlPortrait };

enum TXLSPrintOrder : quint8 { xlDownOver, xlOverDown };

// Each value's number is the BIFF8 paper size code of the size it names.
enum TXLPaperSize : quint8 {
    xlPaperDefault,
    xlPaperLetter,
    xlPaperLetterSmall,
    xlPaperTabloid,
    xlPaperLedger,
    xlPaperLegal,
    xlPaperStatement,
    xlPaperExecutive,
    xlPaperA3,
    xlPaperA4,
    xlPaperA4Small,
    xlPaperA5,
    xlPaperB4,
    xlPaperB5,
    xlPaperFolio,
    xlPaperQuarto,
    xlPaper10x14,
    xlPaper11x17,
    xlPaperNote,
    xlPaperEnvelope9,
    xlPaperEnvelope10,
    xlPaperEnvelope11,
    xlPaperEnvelope12,
    xlPaperEnvelope14,
    xlPaperCsheet,
    xlPaperDsheet,
    xlPaperEsheet,
    xlPaperEnvelopeDL,
    xlPaperEnvelopeC5,
    xlPaperEnvelopeC3,
    xlPaperEnvelopeC4,
    xlPaperEnvelopeC6,
    xlPaperEnvelopeC65,
    xlPaperEnvelopeB4,
    xlPaperEnvelopeB5,
    xlPaperEnvelopeB6,
    xlPaperEnvelopeItaly,
    xlPaperEnvelopeMonarch,
    xlPaperEnvelopePersonal,
    xlPaperFanfoldUS,
    xlPaperFanfoldStdGerman,
    xlPaperFanfoldLegalGerman
};

// The library's colour index (see above).
using TXLColorIndex = quint8;

// --- colours ---
// The Euclidean distance of the red, green and blue bytes of two colours, rounded.
int ColorDistance(qint32 AColor1, qint32 AColor2);
// The BIFF8 colour of an index: its low seven bits plus 7.
int ColorIndexToBIFF(TXLColorIndex AIndex);
// BIFF8 colours 8 to 65 give 1 to 58, every other value 1.
TXLColorIndex BIFFToColorIndex(int ABIFFColor);
// The library-wide colour table of 58 entries (1 to 56: the BIFF8 default palette, 57 and 58 black until the
// reader of a file changes them). Its entry at Index (1 to 58; black outside). Safe from any thread.
qint32 DefaultPaletteColor(int AIndex);
// Overwrites the table's entry at Index (1 to 58; others are ignored); palettes made afterwards take it.
void SetDefaultPaletteColor(int AIndex, qint32 AColor);
// The index (1 to 58) of the table's nearest colour; the first of equally near ones.
TXLColorIndex ColorToDefaultPaletteIndex(qint32 AColor);

// A workbook's palette: the first 57 entries of the library-wide table when made (or reset).
class TXLPalette {
public:
    TXLPalette();
    // Takes the first 57 entries of the library-wide table again.
    void SetDefault();
    int ColorCount() const { return int(FPalette.size()); }
    // The colour at position 0..ColorCount-1; raises EListError outside.
    qint32 Colors(int APosition) const;
    // The 1-based position of the palette's nearest colour to C (the first of equally near ones).
    TXLColorIndex ColorToXLSColorIndex(qint32 AColor) const;
    // The palette colour at position (index - 1), with the index's low seven bits; the automatic background
    // 58 is white, 0 and indexes past the palette black.
    qint32 XLSColorIndexToColorRGB(TXLColorIndex AIndex) const;

private:
    QList<qint32> FPalette;
    // The last colours looked up by ColorToXLSColorIndex, by a hash of the colour; emptied by SetDefault.
    struct TNearestCacheEntry {
        qint32 Color = 0;
        TXLColorIndex Index = 0;
    };
    static constexpr int kNearestCacheSize = 64;
    mutable TNearestCacheEntry FNearestCache[kNearestCacheSize];
};

// The pixel width of a border line in the HTML writer: 2 for thick, double and the medium dashed kinds,
// else 1.
int BorderStyleWidthPx(TXLBorderStyle AStyle);

// --- screen metrics and sizes ---
// The screen's vertical resolution the library lays out for (96 until set). One value per process, set at
// start-up (the Qt Gui companion sets the primary screen's); safe from any thread.
int XLSScreenDpi();
void SetXLSScreenDpi(int ADpi);

// The metrics that follow from the resolution: at 96 dots per inch, column 64 pixels, row 17 pixels, digit
// 7 pixels, padding 5 pixels, small-width factor 0.0834 and point factor 0.75; at any other resolution 80,
// 22, 9, 7, 0.0626 and 0.6.
struct TXLSScreenMetrics {
    int DefaultColumnWidthPx;
    int DefaultRowHeightPx;
    int MaxDigitWidthPx;
    int PaddingPx;
    double SmallWidthFactor;
    double PointFactor;
};
TXLSScreenMetrics XLSScreenMetrics();

// A column width in characters as pixels: W x digit width + padding from 1 character on, W / small-width
// factor below.
double ColumnWidthToPixels(double W);
// Pixels as characters: (P - padding) / digit width above 11 pixels, P x small-width factor up to 11.
double PixelsToColumnWidth(double P);
// A width in characters in BIFF8's 1/256 character, rounded half to even.
int ColumnWidthToBIFF(double W);
double BIFFToColumnWidth(int U);
double PointsToPixels(double H);
double PixelsToPoints(double P);
