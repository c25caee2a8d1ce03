#include "XLSFormat.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "XLSBase.h"

#include <QString>
#include <array>
#include <atomic>
#include <cmath>

namespace {

// The BIFF8 default palette (colour indexes 8 to 63) as $00BBGGRR, then the two automatic colours.
constexpr std::array<qint32, 58> kDefaultPaletteTable = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, //  1 -  8
    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080, //  9 - 16
    0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC, // 17 - 24
    0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000, // 25 - 32
    0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF, // 33 - 40
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696, // 41 - 48
    0x663300, 0x669933, 0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333, // 49 - 56
    0x000000, 0x000000,                                                             // 57, 58
};

// The library-wide table, entries 1 to 58 at 0 to 57.
std::array<std::atomic<qint32>, 58>& paletteColourTable()
{
    struct Table {
        Table()
        {
            for (std::size_t i = 0; i < Entries.size(); ++i)
                Entries[i].store(kDefaultPaletteTable[i]);
        }
        std::array<std::atomic<qint32>, 58> Entries;
    };
    static Table table;
    return table.Entries;
}

// The classic default colours of the system colour indexes 0 to 30, as $00BBGGRR.
constexpr std::array<qint32, 31> kSystemColours = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, // 0 - 7
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, // 8 - 15
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, // 16 - 23
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,           // 24 - 30
};

qint32 paletteRgb(qint32 AColor)
{
    if (quint32(AColor) & 0x80000000u) {
        const quint32 index = quint32(AColor) & 0xFF;
        return index < kSystemColours.size() ? kSystemColours[index] : 0;
    }
    return AColor & 0xFFFFFF;
}

template <class Colours>
TXLColorIndex nearestPaletteIndex(qint32 AColor, const Colours& colours, int count)
{
    const qint32 rgb = paletteRgb(AColor);
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const int d = ColorDistance(rgb, colours(i));
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return TXLColorIndex(best + 1);
}

std::atomic<int> gScreenDpi{96};

} // namespace

// ---------------------------------------------------------------- colours

int ColorDistance(qint32 AColor1, qint32 AColor2)
{
    const qint32 a = paletteRgb(AColor1), b = paletteRgb(AColor2);
    double sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        sum += double(d) * d;
    }
    return int(Round(std::sqrt(sum)));
}

int ColorIndexToBIFF(TXLColorIndex AIndex)
{
    return (AIndex & 0x7F) + 7;
}

TXLColorIndex BIFFToColorIndex(int ABIFFColor)
{
    return ABIFFColor >= 8 && ABIFFColor <= 65 ? TXLColorIndex(ABIFFColor - 7) : TXLColorIndex(1);
}

qint32 DefaultPaletteColor(int AIndex)
{
    return AIndex >= 1 && AIndex <= 58 ? paletteColourTable()[AIndex - 1].load() : 0;
}

void SetDefaultPaletteColor(int AIndex, qint32 AColor)
{
    if (AIndex >= 1 && AIndex <= 58)
        paletteColourTable()[AIndex - 1].store(AColor & 0xFFFFFF);
}

TXLColorIndex ColorToDefaultPaletteIndex(qint32 AColor)
{
    return nearestPaletteIndex(AColor, [](int i) { return DefaultPaletteColor(i + 1); }, 58);
}

// ---------------------------------------------------------------- TXLPalette

TXLPalette::TXLPalette()
{
    SetDefault();
}

void TXLPalette::SetDefault()
{
    // Index 0 never comes out of a look-up: it marks an empty entry.
    for (TNearestCacheEntry& entry : FNearestCache)
        entry = TNearestCacheEntry{};
    FPalette.clear();
    for (int i = 1; i <= 57; ++i)
        FPalette.append(DefaultPaletteColor(i));
}

qint32 TXLPalette::Colors(int APosition) const
{
    if (APosition < 0 || APosition >= ColorCount())
        RaiseXLSListIndexError(APosition);
    return FPalette[APosition];
}

TXLColorIndex TXLPalette::ColorToXLSColorIndex(qint32 AColor) const
{
    TNearestCacheEntry& entry = FNearestCache[(quint32(AColor) * 0x9E3779B1u) >> 26];
    if (entry.Index != 0 && entry.Color == AColor)
        return entry.Index;
    const TXLColorIndex index = nearestPaletteIndex(AColor, [this](int i) { return FPalette[i]; }, ColorCount());
    entry.Color = AColor;
    entry.Index = index;
    return index;
}

qint32 TXLPalette::XLSColorIndexToColorRGB(TXLColorIndex AIndex) const
{
    if (AIndex == 58)
        return 0xFFFFFF;
    const int position = (AIndex & 0x7F) - 1;
    return position >= 0 && position < ColorCount() ? FPalette[position] : 0;
}

int BorderStyleWidthPx(TXLBorderStyle AStyle)
{
    switch (AStyle) {
    case TXLBorderStyle::bsThick:
    case TXLBorderStyle::bsDouble:
    case TXLBorderStyle::bsMediumDashed:
    case TXLBorderStyle::bsMediumDashDot:
    case TXLBorderStyle::bsMediumDashDotDot:
        return 2;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- screen metrics and sizes

int XLSScreenDpi()
{
    return gScreenDpi.load();
}

void SetXLSScreenDpi(int ADpi)
{
    if (ADpi > 0)
        gScreenDpi.store(ADpi);
}

TXLSScreenMetrics XLSScreenMetrics()
{
    if (XLSScreenDpi() == 96)
        return {64, 17, 7, 5, 0.0834, 0.75};
    return {80, 22, 9, 7, 0.0626, 0.6};
}

double ColumnWidthToPixels(double W)
{
    const TXLSScreenMetrics m = XLSScreenMetrics();
    return W >= 1 ? W * m.MaxDigitWidthPx + m.PaddingPx : W / m.SmallWidthFactor;
}

double PixelsToColumnWidth(double P)
{
    const TXLSScreenMetrics m = XLSScreenMetrics();
    return P > 11 ? (P - m.PaddingPx) / m.MaxDigitWidthPx : P * m.SmallWidthFactor;
}

int ColumnWidthToBIFF(double W)
{
    return int(Round(ColumnWidthToPixels(W) / XLSScreenMetrics().MaxDigitWidthPx * 256));
}

double BIFFToColumnWidth(int U)
{
    return PixelsToColumnWidth(U / 256.0 * XLSScreenMetrics().MaxDigitWidthPx);
}

double PointsToPixels(double H)
{
    return H / XLSScreenMetrics().PointFactor;
}

double PixelsToPoints(double P)
{
    return P * XLSScreenMetrics().PointFactor;
}
