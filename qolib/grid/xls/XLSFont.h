#pragma once
// Fonts of the spreadsheet file library: the font entry TFontData, the workbook's interning font table, the
// BIFF8 FONT record body, and the measuring of a text in a font (through a measurer the program installs,
// else an estimate).

#include "VirtualDataTable.h"
#include "XLSFormat.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

// A font entry. Its 209-byte image (FontDataImage) is the font table's key.
struct TFontData {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TXLFontUnderlineStyle UnderlineStyle = xlFontUnderlineNone;
    TXLFontSSStyle SSStyle = xlFontSSNone;
    TXLColorIndex ColorIndex = 57;
    // Points.
    quint16 Height = 10;
    // The face name, zero-filled after it and always ending in a zero (at most 99 characters).
    std::array<char16_t, 100> Name{u'A', u'r', u'i', u'a', u'l'};
};

// Flags false, no underline style and no super/subscript, colour 57, 10 points, "Arial".
void SetDefaultFontData(TFontData& AData);
QString GetFontDataName(const TFontData& AData);
// Zero-fills the name, then stores AName cut to 99 characters (a surrogate pair is not split).
void SetFontDataName(TFontData& AData, const QString& AName);
// The entry's bytes in field order, the height and the name's UTF-16 units little-endian.
QByteArray FontDataImage(const TFontData& AData);

// How the font table keeps its entries.
struct TFontDataTraits {
    static QByteArray Image(const TFontData& AData) { return FontDataImage(AData); }
    // The entry of a 209-byte image (the default font for any other size).
    static TFontData FromImage(const QByteArray& AImage);
    static void SetDefault(TFontData& AData) { SetDefaultFontData(AData); }
};

// The workbook's fonts: each distinct entry once, positions stable for the table's life; entry 0 is the
// default font. Changing an item's font is: load its entry into the work buffer, change a field, save the
// buffer and take the returned position (TVirtualEntryTable).
class TVirtualFontTable : public TVirtualEntryTable<TFontData, TFontDataTraits> {
public:
    TVirtualFontTable() = default;
    // A copy of the entry at AIndex, the work buffer untouched. Raises EListError outside the table.
    TFontData FontData(int AIndex) const { return Entry(AIndex); }
    // Copies entry AIndex into the work buffer and returns the buffer. Raises EListError outside the table.
    TFontData* LoadFontToBuffer(int AIndex) { return LoadToBuffer(AIndex); }
};

// The body of a BIFF8 FONT record for the entry (the height written is kept within 1 to 409 points).
QByteArray BuildFontRecord(const TFontData& AData);
// Fills AData from a FONT record body, starting from the default font. False (AData then the default font)
// when the body is shorter than its fields and its name.
bool ReadFontRecord(const QByteArray& ABody, TFontData& AData);

// Measures a text in a font in screen pixels. Installed by the program (the Qt Gui companion in
// qolib/grid/xls/gui); called on the thread that measures.
using TXLSTextMeasurer = std::function<QSize(const QString& Text, const TFontData& Font)>;
// Installs the measurer; an empty one brings back the estimate. Set it at start-up.
void SetXLSTextMeasurer(TXLSTextMeasurer AMeasurer);
// The extent of Text in the font at FontIndex: 0 by 0 for an empty text; with no measurer installed, an
// estimate: each character as wide as the digit width times the font's points / 10, the height
// round(points x resolution / 72 x 1.2). Raises EListError for a font index outside the table.
QSize MeasureText(const QString& Text, int FontIndex, const TVirtualFontTable& FontTable);
