#pragma once
// Cell formats (XF entries) of the spreadsheet file library: the entry TXFData, the workbook's interning
// XF table, and the 20-byte body of the BIFF8 XF record.

#include "VirtualDataTable.h"
#include "XLSFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

// A cell format entry. Its 23-byte image (XFDataImage) is the XF table's key. FormatIndex is a position in the
// workbook's format list, not a BIFF8 format number.
struct TXFData {
    quint16 FontIndex = 0;
    quint16 FormatIndex = 0;
    TCellHAlignment HAlign = xlHAlignGeneral;
    TCellVAlignment VAlign = xlVAlignBottom;
    quint8 Rotation = 0;
    bool Wrap = false;
    TXLPattern FillPattern = xlPatternNone;
    TXLColorIndex FgColor = 57;
    TXLColorIndex BgColor = 58;
    bool Merge = false;
    quint8 Indent = 0;
    TXLColorIndex LeftBorderColor = 58;
    TXLColorIndex RightBorderColor = 58;
    TXLColorIndex TopBorderColor = 58;
    TXLColorIndex BottomBorderColor = 58;
    TXLBorderStyle LeftBorderStyle = TXLBorderStyle::bsNone;
    TXLBorderStyle RightBorderStyle = TXLBorderStyle::bsNone;
    TXLBorderStyle TopBorderStyle = TXLBorderStyle::bsNone;
    TXLBorderStyle BottomBorderStyle = TXLBorderStyle::bsNone;
    bool StyleXF = false;
    bool Locked = true;
};

// Font 0, format 0, general and bottom alignment, no rotation, wrap, fill, merge, indent or border;
// foreground 57, background and border colours 58; a locked cell format.
void SetDefaultXFData(TXFData& AData);
// The entry's bytes in field order, the two indexes little-endian.
QByteArray XFDataImage(const TXFData& AData);

// How the XF table keeps its entries.
struct TXFDataTraits {
    static QByteArray Image(const TXFData& AData) { return XFDataImage(AData); }
    // The entry of a 23-byte image (the default format for any other size).
    static TXFData FromImage(const QByteArray& AImage);
    static void SetDefault(TXFData& AData) { SetDefaultXFData(AData); }
};

// The workbook's cell formats: each distinct entry once, positions stable; entry 0 is the default format.
// Used as the font table is (TVirtualEntryTable).
class TVirtualXFTable : public TVirtualEntryTable<TXFData, TXFDataTraits> {
public:
    TVirtualXFTable();
    // The position of the default format. Clear keeps it until UpdateDefaultIndex.
    int DefaultIndex() const { return FDefaultIndex; }
    // A copy of the entry at AIndex, the work buffer untouched. Raises EListError outside the table.
    TXFData XFData(int AIndex) const { return Entry(AIndex); }
    // Raises EListError outside the table.
    TXFData* LoadXFToBuffer(int AIndex) { return LoadToBuffer(AIndex); }
    // DefaultIndex becomes the first entry equal to the default format; one is appended when none is.
    void UpdateDefaultIndex();

    // What a change of one field (or font field) of a cell format gave: the entry it led to, and whether the
    // change reported a new value (a setter stores its item only then). Tables only grow until emptied, so the
    // same change from the same entry always gives the same outcome; the outcomes are remembered while neither
    // this table nor the font table (its Generation() passed in) was emptied. AOp names the field (and edge),
    // AValue the new value.
    struct TXFChange {
        int To = 0;
        bool Changed = false;
    };
    bool FindChange(int AFrom, quint32 AOp, quint32 AValue, quint64 AFontGeneration, TXFChange& AResult);
    void RememberChange(int AFrom, quint32 AOp, quint32 AValue, quint64 AFontGeneration, TXFChange AResult);
    // A number for a font name that change keys use as value; false once too many names were seen (the change
    // is then not remembered).
    bool FontNameKey(const QString& AName, quint32& AKey);

private:
    struct TChangeSlot {
        int From = -1;
        quint32 Op = 0;
        quint32 Value = 0;
        TXFChange Result;
    };
    TChangeSlot* ChangeSlot(int AFrom, quint32 AOp, quint32 AValue, quint64 AFontGeneration);

    QByteArray FDefaultBuffer;
    int FDefaultIndex = 0;
    // A direct-mapped table of outcomes (a newer one takes an older one's slot), made on first use.
    std::unique_ptr<TChangeSlot[]> FChanges;
    quint64 FChangesGeneration = 0;
    quint64 FChangesFontGeneration = 0;
    QHash<QString, quint32> FFontNames;
};

// The 20-byte body of a BIFF8 XF record for the entry.
QByteArray BuildXFRecord(const TXFData& AData);
// Fills AData from an XF record body, starting from the default format (Merge always false; a code outside
// its enumeration gives the default). False (AData then the default) when the body has fewer than 20 bytes.
bool ReadXFRecord(const QByteArray& ABody, TXFData& AData);
// Format 0, no wrap, no fill, not merged, no indent, locked and no border (fonts, alignment, rotation and
// colours do not count).
bool IsDefaultXF(const TXFData& AData);
