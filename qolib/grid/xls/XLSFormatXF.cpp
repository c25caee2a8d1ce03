#include "XLSFormatXF.h"

#include <QtEndian>

namespace {

constexpr int kXFImageSize = 23;

template <class E>
E xfEnumOrDefault(unsigned value, E last, E fallback)
{
    return value <= unsigned(last) ? E(value) : fallback;
}

TXFData xfDataFromImage(const QByteArray& image)
{
    TXFData d;
    if (image.size() != kXFImageSize)
        return d;
    const auto* b = reinterpret_cast<const uchar*>(image.constData());
    d.FontIndex = qFromLittleEndian<quint16>(b);
    d.FormatIndex = qFromLittleEndian<quint16>(b + 2);
    d.HAlign = TCellHAlignment(b[4]);
    d.VAlign = TCellVAlignment(b[5]);
    d.Rotation = b[6];
    d.Wrap = b[7];
    d.FillPattern = TXLPattern(b[8]);
    d.FgColor = b[9];
    d.BgColor = b[10];
    d.Merge = b[11];
    d.Indent = b[12];
    d.LeftBorderColor = b[13];
    d.RightBorderColor = b[14];
    d.TopBorderColor = b[15];
    d.BottomBorderColor = b[16];
    d.LeftBorderStyle = TXLBorderStyle(b[17]);
    d.RightBorderStyle = TXLBorderStyle(b[18]);
    d.TopBorderStyle = TXLBorderStyle(b[19]);
    d.BottomBorderStyle = TXLBorderStyle(b[20]);
    d.StyleXF = b[21];
    d.Locked = b[22];
    return d;
}

TXLBorderStyle xfBorderStyle(unsigned code)
{
    return xfEnumOrDefault(code, TXLBorderStyle::bsSlantedDashDot, TXLBorderStyle::bsNone);
}

} // namespace

void SetDefaultXFData(TXFData& AData)
{
    AData = TXFData();
}

QByteArray XFDataImage(const TXFData& AData)
{
    QByteArray image(kXFImageSize, '\0');
    auto* b = reinterpret_cast<uchar*>(image.data());
    qToLittleEndian<quint16>(AData.FontIndex, b);
    qToLittleEndian<quint16>(AData.FormatIndex, b + 2);
    const uchar rest[] = {AData.HAlign,
                          AData.VAlign,
                          AData.Rotation,
                          AData.Wrap,
                          AData.FillPattern,
                          AData.FgColor,
                          AData.BgColor,
                          AData.Merge,
                          AData.Indent,
                          AData.LeftBorderColor,
                          AData.RightBorderColor,
                          AData.TopBorderColor,
                          AData.BottomBorderColor,
                          uchar(AData.LeftBorderStyle),
                          uchar(AData.RightBorderStyle),
                          uchar(AData.TopBorderStyle),
                          uchar(AData.BottomBorderStyle),
                          AData.StyleXF,
                          AData.Locked};
    std::copy(std::begin(rest), std::end(rest), b + 4);
    return image;
}

// ---------------------------------------------------------------- TVirtualXFTable

TXFData TXFDataTraits::FromImage(const QByteArray& AImage)
{
    return xfDataFromImage(AImage);
}

TVirtualXFTable::TVirtualXFTable()
{
    TXFData defaults;
    SetDefaultXFData(defaults);
    FDefaultBuffer = XFDataImage(defaults);
}

void TVirtualXFTable::UpdateDefaultIndex()
{
    const int i = FDataTable.FindItem(FDefaultBuffer);
    FDefaultIndex = i >= 0 ? i : FDataTable.AddItem(FDefaultBuffer);
}

namespace {
constexpr int kXFChangeSlotBits = 12;
constexpr int kXFMaxFontNameKeys = 4096;
} // namespace

TVirtualXFTable::TChangeSlot* TVirtualXFTable::ChangeSlot(int AFrom, quint32 AOp, quint32 AValue,
                                                          quint64 AFontGeneration)
{
    if (!FChanges || FChangesGeneration != Generation() || FChangesFontGeneration != AFontGeneration) {
        FChanges = std::make_unique<TChangeSlot[]>(size_t(1) << kXFChangeSlotBits);
        FChangesGeneration = Generation();
        FChangesFontGeneration = AFontGeneration;
    }
    const quint32 h = quint32(AFrom) * 0x9E3779B1u ^ AOp * 0x85EBCA6Bu ^ AValue * 0xC2B2AE35u;
    return &FChanges[(h * 0x27D4EB2Fu) >> (32 - kXFChangeSlotBits)];
}

bool TVirtualXFTable::FindChange(int AFrom, quint32 AOp, quint32 AValue, quint64 AFontGeneration, TXFChange& AResult)
{
    const TChangeSlot* slot = ChangeSlot(AFrom, AOp, AValue, AFontGeneration);
    if (slot->From != AFrom || slot->Op != AOp || slot->Value != AValue)
        return false;
    AResult = slot->Result;
    return true;
}

void TVirtualXFTable::RememberChange(int AFrom, quint32 AOp, quint32 AValue, quint64 AFontGeneration,
                                     TXFChange AResult)
{
    TChangeSlot* slot = ChangeSlot(AFrom, AOp, AValue, AFontGeneration);
    *slot = TChangeSlot{AFrom, AOp, AValue, AResult};
}

bool TVirtualXFTable::FontNameKey(const QString& AName, quint32& AKey)
{
    const auto found = FFontNames.constFind(AName);
    if (found != FFontNames.constEnd()) {
        AKey = *found;
        return true;
    }
    if (FFontNames.size() >= kXFMaxFontNameKeys)
        return false;
    AKey = quint32(FFontNames.size());
    FFontNames.insert(AName, AKey);
    return true;
}

// ---------------------------------------------------------------- XF records

QByteArray BuildXFRecord(const TXFData& AData)
{
    QByteArray body(20, '\0');
    auto* b = reinterpret_cast<uchar*>(body.data());
    qToLittleEndian<quint16>(AData.FontIndex, b);
    qToLittleEndian<quint16>(AData.FormatIndex, b + 2);
    quint16 type = AData.Locked ? 0x0001 : 0;
    if (AData.StyleXF)
        type |= 0x0004 | 0xFFF0; // a style XF has no parent
    qToLittleEndian<quint16>(type, b + 4);
    qToLittleEndian<quint16>(quint16((AData.HAlign & 0x07) | (AData.Wrap ? 0x08 : 0) | ((AData.VAlign & 0x07) << 4)
                                     | (AData.Rotation << 8)),
                             b + 6);
    qToLittleEndian<quint16>(quint16((AData.Indent & 0x0F) | (AData.Merge ? 0x20 : 0) | 0x0400), b + 8);
    qToLittleEndian<quint16>(quint16((quint8(AData.LeftBorderStyle) & 0x0F) | ((quint8(AData.RightBorderStyle) & 0x0F) << 4)
                                     | ((quint8(AData.TopBorderStyle) & 0x0F) << 8)
                                     | ((quint8(AData.BottomBorderStyle) & 0x0F) << 12)),
                             b + 10);
    auto edge = [](TXLBorderStyle style, TXLColorIndex colour) {
        return style == TXLBorderStyle::bsNone ? 0u : quint32(ColorIndexToBIFF(colour) & 0x7F);
    };
    const quint32 colours = edge(AData.LeftBorderStyle, AData.LeftBorderColor)
                            | (edge(AData.RightBorderStyle, AData.RightBorderColor) << 7)
                            | (edge(AData.TopBorderStyle, AData.TopBorderColor) << 16)
                            | (edge(AData.BottomBorderStyle, AData.BottomBorderColor) << 23);
    qToLittleEndian<quint32>(colours, b + 12);
    quint32 pattern = qFromLittleEndian<quint32>(b + 14);
    pattern |= quint32(AData.FillPattern & 0x3F) << 26;
    qToLittleEndian<quint32>(pattern, b + 14);
    // A solid fill shows its foreground colour: the item's background colour goes there.
    const bool solid = AData.FillPattern == xlPatternSolid;
    const int fore = ColorIndexToBIFF(solid ? AData.BgColor : AData.FgColor) & 0x7F;
    const int back = ColorIndexToBIFF(solid ? AData.FgColor : AData.BgColor) & 0x7F;
    qToLittleEndian<quint16>(quint16(fore | (back << 7)), b + 18);
    return body;
}

bool ReadXFRecord(const QByteArray& ABody, TXFData& AData)
{
    SetDefaultXFData(AData);
    if (ABody.size() < 20)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(ABody.constData());
    AData.FontIndex = qFromLittleEndian<quint16>(b);
    AData.FormatIndex = qFromLittleEndian<quint16>(b + 2);
    const quint16 type = qFromLittleEndian<quint16>(b + 4);
    AData.Locked = type & 0x0001;
    AData.StyleXF = type & 0x0004;
    const quint16 alignment = qFromLittleEndian<quint16>(b + 6);
    AData.HAlign = xfEnumOrDefault(alignment & 0x07u, xlHAlignCenterAcrossSelection, xlHAlignGeneral);
    AData.Wrap = alignment & 0x08;
    AData.VAlign = xfEnumOrDefault((alignment >> 4) & 0x07u, xlVAlignJustify, xlVAlignBottom);
    AData.Rotation = quint8(alignment >> 8);
    AData.Indent = b[8] & 0x0F;
    const quint16 styles = qFromLittleEndian<quint16>(b + 10);
    AData.LeftBorderStyle = xfBorderStyle(styles & 0x0F);
    AData.RightBorderStyle = xfBorderStyle((styles >> 4) & 0x0F);
    AData.TopBorderStyle = xfBorderStyle((styles >> 8) & 0x0F);
    AData.BottomBorderStyle = xfBorderStyle((styles >> 12) & 0x0F);
    const quint32 colours = qFromLittleEndian<quint32>(b + 12);
    AData.LeftBorderColor = BIFFToColorIndex(colours & 0x7F);
    AData.RightBorderColor = BIFFToColorIndex((colours >> 7) & 0x7F);
    AData.TopBorderColor = BIFFToColorIndex((colours >> 16) & 0x7F);
    AData.BottomBorderColor = BIFFToColorIndex((colours >> 23) & 0x7F);
    AData.FillPattern = xfEnumOrDefault(qFromLittleEndian<quint32>(b + 14) >> 26, xlPatternGray8, xlPatternNone);
    const quint16 patternColours = qFromLittleEndian<quint16>(b + 18);
    const TXLColorIndex fore = BIFFToColorIndex(patternColours & 0x7F);
    const TXLColorIndex back = BIFFToColorIndex((patternColours >> 7) & 0x7F);
    const bool solid = AData.FillPattern == xlPatternSolid;
    AData.FgColor = solid ? back : fore;
    AData.BgColor = solid ? fore : back;
    return true;
}

bool IsDefaultXF(const TXFData& AData)
{
    return AData.FormatIndex == 0 && !AData.Wrap && AData.FillPattern == xlPatternNone && !AData.Merge
           && AData.Indent == 0 && AData.Locked && AData.LeftBorderStyle == TXLBorderStyle::bsNone
           && AData.RightBorderStyle == TXLBorderStyle::bsNone && AData.TopBorderStyle == TXLBorderStyle::bsNone
           && AData.BottomBorderStyle == TXLBorderStyle::bsNone;
}
