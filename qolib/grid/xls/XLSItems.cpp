#include "XLSItems.h"

#include "Encoding.h"
#include "XLSComments.h"
#include "XLSRanges.h"
#include "XLSStrings.h"
#include "XLSWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/mman.h>
#include <new>
#include <utility>

namespace {

// Cells per block of a cell store: the first block holds few, each next one twice as many up to the last size.
constexpr size_t kXlsFirstCellBlock = 16;
constexpr size_t kXlsCellBlockBytes = size_t(2) << 20;
// Built-in list positions: the short date (format 14) and the time h:mm:ss (format 21).
constexpr int kXlsShortDatePosition = 13;
constexpr int kXlsTimePosition = 20;

[[noreturn]] void raiseXlsItemRange(int Index)
{
    throw ERangeError(QStringLiteral("List index (%1) out of bounds").arg(Index));
}

bool isXlsDateValue(const QVariant& V)
{
    const int t = V.typeId();
    return t == QMetaType::QDate || t == QMetaType::QTime || t == QMetaType::QDateTime;
}

bool isAcceptedXlsValue(const QVariant& V)
{
    switch (V.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
        return V.toString().size() <= 65535;
    case QMetaType::QByteArray:
        return V.toByteArray().size() <= 65535;
    default:
        return false;
    }
}

// The keys are written into the given array: a lookup that reuses its array allocates nothing.
void putRowColKey(QByteArray& Key, int AIndex)
{
    const quint16 v = quint16(AIndex);
    Key.resize(2);
    char* p = Key.data();
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

quint32 cellNumberKey(int ARow, int ACol)
{
    return quint32(quint16(ARow)) << 16 | quint16(ACol);
}

void putCellKey(QByteArray& Key, int ARow, int ACol)
{
    const quint16 r = quint16(ARow);
    const quint16 c = quint16(ACol);
    Key.resize(4);
    char* p = Key.data();
    p[0] = char(r & 0xFF);
    p[1] = char(r >> 8);
    p[2] = char(c & 0xFF);
    p[3] = char(c >> 8);
}

} // namespace

// --- TCustomXLSItem ---

TCustomXLSItem::TCustomXLSItem(TCustomXLSItems* AOwner, PCommonWorkbookCellData ACommonCellData)
    : FOwner(AOwner), FCommonCellData(ACommonCellData), FXFTableIndex(ACommonCellData->XFTable->DefaultIndex())
{
}

TXFData TCustomXLSItem::XF() const
{
    return FCommonCellData->XFTable->XFData(FXFTableIndex);
}

TFontData TCustomXLSItem::Font() const
{
    return FCommonCellData->FontTable->FontData(XF().FontIndex);
}

qint32 TCustomXLSItem::FillPatternFGColorRGB() const
{
    return FCommonCellData->Palette->XLSColorIndexToColorRGB(FillPatternFGColorIndex());
}

qint32 TCustomXLSItem::FillPatternBGColorRGB() const
{
    return FCommonCellData->Palette->XLSColorIndexToColorRGB(FillPatternBGColorIndex());
}

qint32 TCustomXLSItem::FontColorRGB() const
{
    return FCommonCellData->Palette->XLSColorIndexToColorRGB(FontColorIndex());
}

TXLBorderStyle TCustomXLSItem::BorderStyle(TCellBorderIndex AEdge) const
{
    const TXFData d = XF();
    switch (AEdge) {
    case xlBorderLeft: return d.LeftBorderStyle;
    case xlBorderRight: return d.RightBorderStyle;
    case xlBorderTop: return d.TopBorderStyle;
    case xlBorderBottom: return d.BottomBorderStyle;
    default: return TXLBorderStyle::bsNone;
    }
}

TXLColorIndex TCustomXLSItem::BorderColorIndex(TCellBorderIndex AEdge) const
{
    const TXFData d = XF();
    switch (AEdge) {
    case xlBorderLeft: return d.LeftBorderColor;
    case xlBorderRight: return d.RightBorderColor;
    case xlBorderTop: return d.TopBorderColor;
    case xlBorderBottom: return d.BottomBorderColor;
    default: return 58;
    }
}

qint32 TCustomXLSItem::BorderColorRGB(TCellBorderIndex AEdge) const
{
    return FCommonCellData->Palette->XLSColorIndexToColorRGB(BorderColorIndex(AEdge));
}

void TCustomXLSItem::StoreItem()
{
    FOwner->ItemChanged(this);
}

void TCustomXLSItem::SetXFTableIndex(int AIndex)
{
    if (AIndex == FXFTableIndex)
        return;
    FXFTableIndex = AIndex;
    StoreItem();
}

void TCustomXLSItem::ChangeOwnXF(quint32 AOp, quint32 AValue, const std::function<bool(TXFData&)>& Change,
                                 bool StoreWhenChanged)
{
    TVirtualXFTable& table = *FCommonCellData->XFTable;
    const quint64 fontGeneration = FCommonCellData->FontTable->Generation();
    TVirtualXFTable::TXFChange outcome;
    if (AOp == 0 || !table.FindChange(FXFTableIndex, AOp, AValue, fontGeneration, outcome)) {
        TXFData* buffer = table.LoadXFToBuffer(FXFTableIndex);
        outcome.Changed = Change(*buffer);
        outcome.To = outcome.Changed ? table.SaveChangedBuffer() : FXFTableIndex;
        if (AOp != 0)
            table.RememberChange(FXFTableIndex, AOp, AValue, fontGeneration, outcome);
    }
    if (!outcome.Changed)
        return;
    FXFTableIndex = outcome.To;
    if (StoreWhenChanged)
        StoreItem();
}

void TCustomXLSItem::ChangeOwnFont(quint32 AOp, quint32 AValue, const std::function<bool(TFontData&)>& Change)
{
    TVirtualXFTable& table = *FCommonCellData->XFTable;
    TVirtualFontTable& fonts = *FCommonCellData->FontTable;
    const quint64 fontGeneration = fonts.Generation();
    TVirtualXFTable::TXFChange outcome;
    if (AOp == 0 || !table.FindChange(FXFTableIndex, AOp, AValue, fontGeneration, outcome)) {
        TFontData* font = fonts.LoadFontToBuffer(XF().FontIndex);
        outcome.Changed = Change(*font);
        outcome.To = FXFTableIndex;
        if (outcome.Changed) {
            const int fontIndex = fonts.SaveChangedBuffer();
            table.LoadXFToBuffer(FXFTableIndex)->FontIndex = quint16(fontIndex);
            outcome.To = table.SaveChangedBuffer();
        }
        if (AOp != 0)
            table.RememberChange(FXFTableIndex, AOp, AValue, fontGeneration, outcome);
    }
    if (!outcome.Changed)
        return;
    FXFTableIndex = outcome.To;
    StoreItem();
}

namespace {

// The changes the XF table remembers (TVirtualXFTable::FindChange); a border's edge is added times 256.
enum TXlsChangeOp : quint32 {
    xcoBgColor = 1,
    xcoFgColor,
    xcoFillPattern,
    xcoHAlign,
    xcoVAlign,
    xcoMerge,
    xcoWrap,
    xcoRotation,
    xcoIndent,
    xcoLocked,
    xcoFormatIndex,
    xcoFontBold,
    xcoFontItalic,
    xcoFontUnderline,
    xcoFontStrikeOut,
    xcoFontUnderlineStyle,
    xcoFontSSStyle,
    xcoFontName,
    xcoFontColor,
    xcoFontHeight,
    xcoBorderColor,
    xcoBorderStyle
};

// The setter body of a plain XF field: stores unless the value is the field's default.
template <class T>
std::function<bool(TXFData&)> setXlsXFField(T TXFData::*Field, T Value)
{
    return [Field, Value](TXFData& d) {
        if (d.*Field == Value)
            return false;
        d.*Field = Value;
        return true;
    };
}

template <class T>
std::function<bool(TFontData&)> setXlsFontField(T TFontData::*Field, T Value)
{
    return [Field, Value](TFontData& f) {
        if (f.*Field == Value)
            return false;
        f.*Field = Value;
        return true;
    };
}

TXLBorderStyle TXFData::*xlsBorderStyleField(TCellBorderIndex AEdge)
{
    switch (AEdge) {
    case xlBorderLeft: return &TXFData::LeftBorderStyle;
    case xlBorderRight: return &TXFData::RightBorderStyle;
    case xlBorderTop: return &TXFData::TopBorderStyle;
    default: return &TXFData::BottomBorderStyle;
    }
}

TXLColorIndex TXFData::*xlsBorderColorField(TCellBorderIndex AEdge)
{
    switch (AEdge) {
    case xlBorderLeft: return &TXFData::LeftBorderColor;
    case xlBorderRight: return &TXFData::RightBorderColor;
    case xlBorderTop: return &TXFData::TopBorderColor;
    default: return &TXFData::BottomBorderColor;
    }
}

} // namespace

void TCustomXLSItem::SetFillPatternBGColorIndex(TXLColorIndex V)
{
    ChangeOwnXF(xcoBgColor, V, setXlsXFField(&TXFData::BgColor, V), V != 58);
}

void TCustomXLSItem::SetFillPatternFGColorIndex(TXLColorIndex V)
{
    ChangeOwnXF(xcoFgColor, V, setXlsXFField(&TXFData::FgColor, V), V != 57);
}

void TCustomXLSItem::SetFillPatternBGColorRGB(qint32 V)
{
    SetFillPatternBGColorIndex(FCommonCellData->Palette->ColorToXLSColorIndex(V));
}

void TCustomXLSItem::SetFillPatternFGColorRGB(qint32 V)
{
    SetFillPatternFGColorIndex(FCommonCellData->Palette->ColorToXLSColorIndex(V));
}

void TCustomXLSItem::SetFillPattern(TXLPattern V)
{
    ChangeOwnXF(xcoFillPattern, V, setXlsXFField(&TXFData::FillPattern, V), V != xlPatternNone);
}

void TCustomXLSItem::SetHAlign(TCellHAlignment V)
{
    ChangeOwnXF(xcoHAlign, V, setXlsXFField(&TXFData::HAlign, V), V != xlHAlignGeneral);
}

void TCustomXLSItem::SetVAlign(TCellVAlignment V)
{
    ChangeOwnXF(xcoVAlign, V, setXlsXFField(&TXFData::VAlign, V), V != xlVAlignBottom);
}

void TCustomXLSItem::SetMerged(bool V)
{
    ChangeOwnXF(xcoMerge, V, setXlsXFField(&TXFData::Merge, V), V);
}

void TCustomXLSItem::SetWrap(bool V)
{
    ChangeOwnXF(xcoWrap, V, setXlsXFField(&TXFData::Wrap, V), V);
}

void TCustomXLSItem::SetRotation(quint8 V)
{
    ChangeOwnXF(xcoRotation, V, setXlsXFField(&TXFData::Rotation, V), V != 0);
}

void TCustomXLSItem::SetIndent(quint8 V)
{
    V = qMin<quint8>(V, 15);
    ChangeOwnXF(xcoIndent, V, setXlsXFField(&TXFData::Indent, V), V != 0);
}

void TCustomXLSItem::SetLocked(bool V)
{
    ChangeOwnXF(xcoLocked, V, setXlsXFField(&TXFData::Locked, V), !V);
}

void TCustomXLSItem::SetBorderColorIndex(TCellBorderIndex AEdge, TXLColorIndex V)
{
    ChangeOwnXF(
        xcoBorderColor + 256u * AEdge, V,
        [AEdge, V](TXFData& d) {
            for (int e = xlBorderLeft; e <= xlBorderBottom; ++e)
                if (AEdge == xlBorderAll || AEdge == e)
                    d.*xlsBorderColorField(TCellBorderIndex(e)) = V;
            return true;
        },
        true);
}

void TCustomXLSItem::SetBorderColorRGB(TCellBorderIndex AEdge, qint32 V)
{
    SetBorderColorIndex(AEdge, FCommonCellData->Palette->ColorToXLSColorIndex(V));
}

void TCustomXLSItem::SetBorderStyle(TCellBorderIndex AEdge, TXLBorderStyle V)
{
    ChangeOwnXF(
        xcoBorderStyle + 256u * AEdge, quint32(V),
        [AEdge, V](TXFData& d) {
            for (int e = xlBorderLeft; e <= xlBorderBottom; ++e)
                if (AEdge == xlBorderAll || AEdge == e)
                    d.*xlsBorderStyleField(TCellBorderIndex(e)) = V;
            return true;
        },
        true);
}

void TCustomXLSItem::SetFormatStringIndex(int V)
{
    if (V < 0 || V >= FCommonCellData->FormatStringsTable->FormatsCount())
        raiseXlsItemRange(V);
    ChangeOwnXF(xcoFormatIndex, quint32(V), setXlsXFField(&TXFData::FormatIndex, quint16(V)), true);
}

void TCustomXLSItem::SetFontBold(bool V)
{
    ChangeOwnFont(xcoFontBold, V, setXlsFontField(&TFontData::Bold, V));
}

void TCustomXLSItem::SetFontItalic(bool V)
{
    ChangeOwnFont(xcoFontItalic, V, setXlsFontField(&TFontData::Italic, V));
}

void TCustomXLSItem::SetFontUnderline(bool V)
{
    ChangeOwnFont(xcoFontUnderline, V, setXlsFontField(&TFontData::Underline, V));
}

void TCustomXLSItem::SetFontStrikeOut(bool V)
{
    ChangeOwnFont(xcoFontStrikeOut, V, setXlsFontField(&TFontData::StrikeOut, V));
}

void TCustomXLSItem::SetFontUnderlineStyle(TXLFontUnderlineStyle V)
{
    ChangeOwnFont(xcoFontUnderlineStyle, V, setXlsFontField(&TFontData::UnderlineStyle, V));
}

void TCustomXLSItem::SetFontSSStyle(TXLFontSSStyle V)
{
    ChangeOwnFont(xcoFontSSStyle, V, setXlsFontField(&TFontData::SSStyle, V));
}

void TCustomXLSItem::SetFontName(const QString& V)
{
    quint32 nameKey = 0;
    const bool named = FCommonCellData->XFTable->FontNameKey(V, nameKey);
    ChangeOwnFont(named ? quint32(xcoFontName) : 0u, nameKey, [V](TFontData& f) {
        if (GetFontDataName(f) == V)
            return false;
        SetFontDataName(f, V);
        return true;
    });
}

void TCustomXLSItem::SetFontColorIndex(TXLColorIndex V)
{
    ChangeOwnFont(xcoFontColor, V, setXlsFontField(&TFontData::ColorIndex, V));
}

void TCustomXLSItem::SetFontColorRGB(qint32 V)
{
    SetFontColorIndex(FCommonCellData->Palette->ColorToXLSColorIndex(V));
    StoreItem();
}

void TCustomXLSItem::SetFontHeight(quint16 V)
{
    ChangeOwnFont(xcoFontHeight, V, setXlsFontField(&TFontData::Height, V));
}

// --- TCustomXLSItems ---

TCustomXLSItems::TCustomXLSItems(TSheet* AOwner, PCommonWorkbookCellData ACommonCellData)
    : FOwner(AOwner), FCommonWorkbookCellData(ACommonCellData)
{
}

TCustomXLSItems::~TCustomXLSItems()
{
    FreeAll();
}

void TCustomXLSItems::FreeAll()
{
    FreeTemporary();
    for (int i = 0; i < FItems.Count(); ++i)
        FreeItem(FItems.Items(i));
    FItems.Clear();
}

void TCustomXLSItems::FreeTemporary()
{
    TCustomXLSItem* item = std::exchange(FTmpItem, nullptr);
    if (item)
        FreeItem(item);
}

TCustomXLSItem* TCustomXLSItems::Items(int Index) const
{
    if (Index < 0 || Index >= FItems.Count())
        raiseXlsItemRange(Index);
    return FItems.Items(Index);
}

void TCustomXLSItems::ItemChanged(TCustomXLSItem* AItem)
{
    if (FPreventStoreItems || AItem->FStored)
        return;
    if (AItem == FTmpItem)
        FTmpItem = nullptr;
    FItems.Add(AItem, ItemNumberKey(AItem));
    AItem->FStored = true;
}

int TCustomXLSItems::IndexOfItem(const TCustomXLSItem* AItem)
{
    return FItems.IndexByKey(ItemNumberKey(AItem));
}

void TCustomXLSItems::DeleteAt(const QList<int>& Positions)
{
    QList<TCustomXLSItem*> doomed;
    for (int p : Positions)
        if (p >= 0 && p < FItems.Count())
            doomed.append(FItems.Items(p));
    FItems.RemoveItemsAt(Positions);
    for (TCustomXLSItem* item : doomed)
        FreeItem(item);
}

// --- TCell ---

TCell::TCell(TCells* AOwner, quint16 ARow, quint16 ACol, PCommonWorkbookCellData ACommonCellData)
    : TCustomXLSItem(AOwner, ACommonCellData), FRow(ARow), FCol(ACol)
{
    if (ACommonCellData->ProcessingState != psReading)
        ApplyRowColFormat();
}

void TCell::ApplyRowColFormat()
{
    TSheet* sheet = FOwner->Sheet();
    if (!sheet)
        return;
    const int def = FCommonCellData->XFTable->DefaultIndex();
    TRow* row = sheet->Rows()->FindRow(FRow);
    TXLSColumn* col = sheet->Columns()->FindColumn(FCol);
    const int r = row ? row->XFTableIndex() : def;
    const int c = col ? col->XFTableIndex() : def;
    if (r == def || c == def) {
        FXFTableIndex = r == def ? c : r;
        return;
    }
    const TXFData rx = FCommonCellData->XFTable->XFData(r);
    const TXFData cx = FCommonCellData->XFTable->XFData(c);
    const TFontData rf = FCommonCellData->FontTable->FontData(rx.FontIndex);
    const TFontData cf = FCommonCellData->FontTable->FontData(cx.FontIndex);
    FOwner->SetPreventStoreItems(true);
    struct Resume {
        TCustomXLSItems* Items;
        ~Resume() { Items->SetPreventStoreItems(false); }
    } resume{FOwner};
    const auto pick = [](auto RowValue, auto ColValue, auto Default) { return RowValue != Default ? RowValue : ColValue; };
    for (int e = xlBorderLeft; e <= xlBorderBottom; ++e) {
        const auto edge = TCellBorderIndex(e);
        SetBorderColorIndex(edge, pick(rx.*xlsBorderColorField(edge), cx.*xlsBorderColorField(edge), TXLColorIndex(58)));
        SetBorderStyle(edge, pick(rx.*xlsBorderStyleField(edge), cx.*xlsBorderStyleField(edge), TXLBorderStyle::bsNone));
    }
    SetFillPatternBGColorIndex(pick(rx.BgColor, cx.BgColor, TXLColorIndex(58)));
    SetFillPatternFGColorIndex(pick(rx.FgColor, cx.FgColor, TXLColorIndex(57)));
    SetFillPattern(pick(rx.FillPattern, cx.FillPattern, xlPatternNone));
    SetFormatStringIndex(pick(rx.FormatIndex, cx.FormatIndex, quint16(0)));
    SetHAlign(pick(rx.HAlign, cx.HAlign, xlHAlignGeneral));
    SetVAlign(pick(rx.VAlign, cx.VAlign, TCellVAlignment(0)));
    SetRotation(pick(rx.Rotation, cx.Rotation, quint8(0)));
    SetIndent(pick(rx.Indent, cx.Indent, quint8(0)));
    SetFontUnderlineStyle(pick(rf.UnderlineStyle, cf.UnderlineStyle, xlFontUnderlineNone));
    SetFontSSStyle(pick(rf.SSStyle, cf.SSStyle, xlFontSSNone));
    SetWrap(rx.Wrap || cx.Wrap);
    SetFontBold(rf.Bold || cf.Bold);
    SetFontItalic(rf.Italic || cf.Italic);
    SetFontUnderline(rf.Underline || cf.Underline);
    SetFontStrikeOut(rf.StrikeOut || cf.StrikeOut);
    const QString rowFont = GetFontDataName(rf);
    SetFontName(rowFont != QLatin1String("Arial") ? rowFont : GetFontDataName(cf));
    SetFontColorIndex(pick(rf.ColorIndex, cf.ColorIndex, TXLColorIndex(57)));
    SetFontHeight(pick(rf.Height, cf.Height, quint16(10)));
}

void TCell::SetValue(const QVariant& V)
{
    if (!isAcceptedXlsValue(V))
        throw EXLSError(EXLS_BADCELLVALUE);
    if (isXlsDateValue(V) && !isXlsDateValue(FValue) && FormatStringIndex() == 0)
        SetFormatStringIndex(V.typeId() == QMetaType::QTime ? kXlsTimePosition : kXlsShortDatePosition);
    if (V.typeId() != FValue.typeId() || V != FValue)
        FValue = V;
    if (V.typeId() != QMetaType::Nullptr)
        StoreItem();
}

QString TCell::ValueAsString() const
{
    const TNumberFormat format = FCommonCellData->FormatStringsTable->GetFormat(FormatStringIndex());
    // One rule whether the workbook was made here or read from a file: a built-in format number with its built-in
    // text shows as this locale shows it; a text of the workbook's own (a user format, or a file's own text for a
    // built-in number) shows as it stands.
    const bool ownText = IsUserFormat(format.ifmt) || format.FormatString != BuiltInFormatText(format.ifmt);
    return FormatCellValueText(FValue, format.ifmt, ownText ? format.FormatString : QString());
}

QString TCell::PackedText(const char* AKey) const
{
    return rtl::fromCodePage(XLSCodePage(), GetPackedValue(FStringData, AKey));
}

void TCell::SetPackedText(const char* AKey, const QString& V)
{
    if (PackedText(AKey) == V)
        return;
    SetPackedValue(FStringData, AKey, rtl::toCodePage(XLSCodePage(), V));
    StoreItem();
}

QString TCell::Formula() const
{
    return PackedText("F");
}

void TCell::SetFormula(const QString& V)
{
    SetPackedText("F", V);
}

QString TCell::RichFormat() const
{
    return PackedText("R");
}

void TCell::SetRichFormat(const QString& V)
{
    SetPackedText("R", V);
}

bool TCell::Merged() const
{
    TRangeRect merged;
    return XF().Merge || (FOwner->Sheet() && FOwner->Sheet()->FindMergedRectContainingCellCoord(FRow, FCol, merged));
}

const THyperlinkArea* TCell::HyperlinkArea() const
{
    TSheet* sheet = FOwner->Sheet();
    return sheet ? sheet->HyperlinkAreas()->Find(FRow, FCol) : nullptr;
}

QString TCell::OwnHyperlink() const
{
    const QByteArray bytes = GetPackedValue(FStringData, "H");
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

QString TCell::Hyperlink() const
{
    const QString own = OwnHyperlink();
    if (!own.isEmpty())
        return own;
    const THyperlinkArea* area = HyperlinkArea();
    return area ? area->Link : QString();
}

void TCell::SetHyperlink(const QString& V)
{
    if (V == OwnHyperlink())
        return;
    SetPackedValue(FStringData, "H",
                   QByteArray(reinterpret_cast<const char*>(V.utf16()), V.size() * qsizetype(sizeof(char16_t))));
    SetFontColorIndex(5);
    SetFontUnderline(true);
    if (!FValue.isValid())
        FValue = V;
    StoreItem();
}

TCellHyperlinkType TCell::HyperlinkType() const
{
    if (OwnHyperlink().isEmpty())
        if (const THyperlinkArea* area = HyperlinkArea())
            return area->LinkType;
    const QByteArray b = GetPackedValue(FStringData, "L");
    return b.isEmpty() ? hltAuto : TCellHyperlinkType(quint8(b[0]));
}

void TCell::SetHyperlinkType(TCellHyperlinkType V)
{
    SetPackedValue(FStringData, "L", QByteArray(1, char(V)));
}

void TCell::Clear()
{
    if (FStored)
        static_cast<TCells*>(FOwner)->DeleteCell(this);
}

void TCell::Assign(const TCell* ASource)
{
    FValue = ASource->FValue;
    FStringData = ASource->FStringData;
    FXFTableIndex = ASource->FXFTableIndex;
    if (ASource->FStored)
        StoreItem();
}

void TCell::TakeContents(const TCell* ASource)
{
    FValue = ASource->FValue;
    FStringData = ASource->FStringData;
    FXFTableIndex = ASource->FXFTableIndex;
    StoreItem();
}

// --- TCells ---

QByteArray TCells::CellKey(int ARow, int ACol)
{
    QByteArray key;
    putCellKey(key, ARow, ACol);
    return key;
}

void TCells::GetItemKey(const TCustomXLSItem* AItem, QByteArray& Key) const
{
    const auto* cell = static_cast<const TCell*>(AItem);
    putCellKey(Key, cell->Row(), cell->Col());
}

quint32 TCells::ItemNumberKey(const TCustomXLSItem* AItem) const
{
    const auto* cell = static_cast<const TCell*>(AItem);
    return cellNumberKey(cell->Row(), cell->Col());
}

TCells::~TCells()
{
    // Every cell goes, and its block with it: no place is kept for a next cell.
    FreeTemporary();
    for (int i = 0; i < FItems.Count(); ++i)
        static_cast<TCell*>(FItems.Items(i))->~TCell();
    FItems.Clear();
}

void TCells::TCellBlockFree::operator()(TCellSlot* ABlock) const
{
    std::free(ABlock);
}

void TCells::AddBlock(size_t ACells)
{
    // Blocks of more than half the huge-page size take whole huge pages, aligned, and the system is asked to
    // back them with huge pages: a big sheet's cells then cost a few page faults instead of one per 4 kB page.
    size_t bytes = ACells * sizeof(TCellSlot);
    void* block = nullptr;
    if (bytes <= kXlsCellBlockBytes / 2) {
        block = std::malloc(bytes);
    } else {
        bytes = (bytes + kXlsCellBlockBytes - 1) / kXlsCellBlockBytes * kXlsCellBlockBytes;
        block = std::aligned_alloc(kXlsCellBlockBytes, bytes);
#ifdef MADV_HUGEPAGE
        if (block)
            (void)madvise(block, bytes, MADV_HUGEPAGE);
#endif
    }
    if (!block)
        throw std::bad_alloc();
    FBlocks.push_back(std::unique_ptr<TCellSlot, TCellBlockFree>(static_cast<TCellSlot*>(block)));
    FLastBlockSize = bytes / sizeof(TCellSlot);
    FLastBlockUsed = 0;
}

void TCells::Reserve(int ACount)
{
    if (ACount <= 0 || FLiveCells != 0 || !FBlocks.empty())
        return;
    AddBlock(size_t(ACount));
    // The block is filled from its start right away: its pages are backed now rather than fault by fault.
    PrefaultXlsMemory(FBlocks.back().get(), size_t(ACount) * sizeof(TCellSlot));
    FItems.Reserve(ACount);
}

TCell* TCells::MakeCell(int ARow, int ACol)
{
    TCellSlot* slot = nullptr;
    if (!FFreeSlots.empty()) {
        slot = FFreeSlots.back();
        FFreeSlots.pop_back();
    } else {
        if (FBlocks.empty() || FLastBlockUsed == FLastBlockSize) {
            // Small blocks first, each twice the last; then blocks of the huge-page size.
            const size_t small = kXlsFirstCellBlock << std::min<size_t>(FBlocks.size(), 20);
            AddBlock(small * sizeof(TCellSlot) < kXlsCellBlockBytes ? small : kXlsCellBlockBytes / sizeof(TCellSlot));
        }
        slot = FBlocks.back().get() + FLastBlockUsed++;
    }
    try {
        TCell* cell = new (slot->Bytes) TCell(this, quint16(ARow), quint16(ACol), FCommonWorkbookCellData);
        ++FLiveCells;
        return cell;
    } catch (...) {
        FFreeSlots.push_back(slot);
        throw;
    }
}

void TCells::FreeItem(TCustomXLSItem* AItem)
{
    auto* cell = static_cast<TCell*>(AItem);
    cell->~TCell();
    FFreeSlots.push_back(reinterpret_cast<TCellSlot*>(cell));
    if (--FLiveCells == 0) {
        FFreeSlots.clear();
        FBlocks.clear();
        FLastBlockSize = 0;
        FLastBlockUsed = 0;
    }
}

TCell* TCells::Item(int ARow, int ACol)
{
    if (!IsValidRow(ARow) || !IsValidColumn(ACol))
        throw EXLSError(EXLS_BADROWCOL);
    return static_cast<TCell*>(ItemOrTemporary(cellNumberKey(ARow, ACol), [this, ARow, ACol] { return MakeCell(ARow, ACol); }));
}

TCell* TCells::FindCell(int ARow, int ACol)
{
    if (!IsValidRow(ARow) || !IsValidColumn(ACol))
        return nullptr;
    return static_cast<TCell*>(FindByKey(cellNumberKey(ARow, ACol)));
}

void TCells::DeleteCell(TCell* ACell)
{
    const int i = IndexOfItem(ACell);
    if (i >= 0 && FItems.Items(i) == ACell)
        DeleteAt({i});
}

void TCells::ClearCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn)
{
    QList<int> doomed;
    for (int i = Count() - 1; i >= 0; --i) {
        const TCell* c = Cell(i);
        if (c->Row() >= ATopRow && c->Row() <= ABottomRow && c->Col() >= ALeftColumn && c->Col() <= ARightColumn)
            doomed.append(i);
    }
    DeleteAt(doomed);
    if (Sheet())
        Sheet()->HyperlinkAreas()->RemoveWithin(ATopRow, ABottomRow, ALeftColumn, ARightColumn);
}

void TCells::MoveCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                            int ADestLeftColumn)
{
    ShiftCells(ATopRow, ABottomRow, ALeftColumn, ARightColumn, ADestTopRow, ADestLeftColumn, true, true);
}

void TCells::CopyCellsRange(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                            int ADestLeftColumn)
{
    ShiftCells(ATopRow, ABottomRow, ALeftColumn, ARightColumn, ADestTopRow, ADestLeftColumn, false, true);
}

void TCells::ShiftCells(int ATopRow, int ABottomRow, int ALeftColumn, int ARightColumn, int ADestTopRow,
                        int ADestLeftColumn, bool AMove, bool AShiftMerged)
{
    if (ABottomRow < ATopRow || ARightColumn < ALeftColumn || (ADestTopRow == ATopRow && ADestLeftColumn == ALeftColumn))
        return;
    const int n = Count();
    const int dRow = ADestTopRow - ATopRow;
    const int dCol = ADestLeftColumn - ALeftColumn;
    const auto inSource = [&](int r, int c) {
        return r >= ATopRow && r <= ABottomRow && c >= ALeftColumn && c <= ARightColumn;
    };
    QList<bool> processed(n, false);
    QList<bool> toDelete(n, false);
    if (AMove) {
        for (int i = 0; i < n; ++i) {
            const TCell* c = Cell(i);
            if (!inSource(c->Row(), c->Col()) && inSource(c->Row() - dRow, c->Col() - dCol))
                toDelete[i] = true;
        }
        for (int i = 0; i < n; ++i) {
            TCell* c = Cell(i);
            if (!inSource(c->Row(), c->Col()))
                continue;
            const int r = c->Row() + dRow;
            const int col = c->Col() + dCol;
            if (!IsValidRow(r) || !IsValidColumn(col)) {
                toDelete[i] = true;
                continue;
            }
            c->FRow = quint16(r);
            c->FCol = quint16(col);
            KeyChanged(i);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (processed[i] || !inSource(Cell(i)->Row(), Cell(i)->Col()))
                continue;
            QList<int> chain{i};
            for (;;) {
                const TCell* cur = Cell(chain.last());
                const int r = cur->Row() + dRow;
                const int col = cur->Col() + dCol;
                if (!inSource(r, col))
                    break;
                const int j = FItems.IndexByKey(cellNumberKey(r, col));
                if (j < 0 || j >= n || processed[j] || chain.contains(j))
                    break;
                chain.append(j);
            }
            const TCell* last = Cell(chain.last());
            const int r = last->Row() + dRow;
            const int col = last->Col() + dCol;
            if (IsValidRow(r) && IsValidColumn(col)) {
                TCell* target = Item(r, col);
                target->TakeContents(last);
                const int t = IndexOfItem(target);
                if (t >= 0 && t < n)
                    toDelete[t] = false;
            }
            for (qsizetype k = chain.size() - 1; k > 0; --k) {
                Cell(chain[k])->TakeContents(Cell(chain[k - 1]));
                toDelete[chain[k]] = false;
            }
            for (int k : chain)
                processed[k] = true;
        }
    }
    QList<int> doomed;
    for (int i = n - 1; i >= 0; --i)
        if (toDelete[i])
            doomed.append(i);
    DeleteAt(doomed);
    if (AShiftMerged && Sheet()) {
        TRanges* ranges = Sheet()->Ranges();
        for (int i = 0; i < ranges->RangesCount(); ++i) {
            TRange* range = ranges->Items(i);
            if (range->Merged())
                range->InternalShift(ATopRow, ABottomRow, ALeftColumn, ARightColumn, ADestTopRow, ADestLeftColumn, AMove);
        }
        Sheet()->HyperlinkAreas()->ShiftBlock(ATopRow, ABottomRow, ALeftColumn, ARightColumn, ADestTopRow,
                                              ADestLeftColumn, AMove);
    }
}

// --- rows and columns ---

TCustomRowCol::TCustomRowCol(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData)
    : TCustomXLSItem(AOwner, ACommonCellData), FIndex(AIndex)
{
}

void TCustomRowCol::SetHidden(bool V)
{
    FHidden = V;
    if (V) {
        FChanged = true;
        StoreItem();
    }
}

void TCustomRowCol::IncOutlineLevel()
{
    if (FOutlineLevel >= 7)
        return;
    ++FOutlineLevel;
    FChanged = true;
    StoreItem();
}

void TCustomRowCol::DecOutlineLevel()
{
    if (FOutlineLevel == 0)
        return;
    --FOutlineLevel;
    FChanged = true;
    StoreItem();
}

void TCustomRowCol::SetDefaults()
{
    FSize = DefaultSize();
    FSizePx = DefaultSizePx();
    FHidden = false;
    FXFTableIndex = FCommonCellData->XFTable->DefaultIndex();
}

void TCustomRowCol::SetSizeValue(double ASize, int ASizePx)
{
    FSize = ASize;
    FSizePx = ASizePx;
    FChanged = true;
    FSizeChanged = true;
    StoreItem();
}

void TCustomRowCol::Assign(const TCustomRowCol* ASource)
{
    if (ASource->FSize != FSize)
        SetSizeValue(ASource->FSize, ASource->FSizePx);
    FHidden = ASource->FHidden;
    FXFTableIndex = ASource->FXFTableIndex;
    StoreItem();
}

void TCustomRowCol::ForEachFormattedCell(const std::function<void(TCustomXLSItem*)>& Apply)
{
    TSheet* sheet = FOwner->Sheet();
    if (!sheet)
        return;
    TCells* cells = sheet->Cells();
    for (int i = 0; i < cells->Count(); ++i) {
        TCell* c = cells->Cell(i);
        if ((IsRow() ? c->Row() : c->Col()) == FIndex)
            Apply(c);
    }
}

void TCustomRowCol::ApplyAll(const std::function<void(TCustomXLSItem*)>& Apply)
{
    Apply(this);
    ForEachFormattedCell(Apply);
}

// Each format setter of a row or column sets its own format, then the same on its stored cells.
#define QO_XLS_ROWCOL_SETTER(Name, Type)                                                                  \
    void TCustomRowCol::Name(Type V)                                                                      \
    {                                                                                                     \
        TCustomXLSItem::Name(V);                                                                          \
        ForEachFormattedCell([&V](TCustomXLSItem* c) { c->Name(V); });                                    \
    }
QO_XLS_ROWCOL_SETTER(SetFillPatternBGColorIndex, TXLColorIndex)
QO_XLS_ROWCOL_SETTER(SetFillPatternFGColorIndex, TXLColorIndex)
QO_XLS_ROWCOL_SETTER(SetFillPatternBGColorRGB, qint32)
QO_XLS_ROWCOL_SETTER(SetFillPatternFGColorRGB, qint32)
QO_XLS_ROWCOL_SETTER(SetFillPattern, TXLPattern)
QO_XLS_ROWCOL_SETTER(SetHAlign, TCellHAlignment)
QO_XLS_ROWCOL_SETTER(SetVAlign, TCellVAlignment)
QO_XLS_ROWCOL_SETTER(SetWrap, bool)
QO_XLS_ROWCOL_SETTER(SetRotation, quint8)
QO_XLS_ROWCOL_SETTER(SetIndent, quint8)
QO_XLS_ROWCOL_SETTER(SetFormatStringIndex, int)
QO_XLS_ROWCOL_SETTER(SetFontBold, bool)
QO_XLS_ROWCOL_SETTER(SetFontItalic, bool)
QO_XLS_ROWCOL_SETTER(SetFontUnderline, bool)
QO_XLS_ROWCOL_SETTER(SetFontStrikeOut, bool)
QO_XLS_ROWCOL_SETTER(SetFontUnderlineStyle, TXLFontUnderlineStyle)
QO_XLS_ROWCOL_SETTER(SetFontSSStyle, TXLFontSSStyle)
QO_XLS_ROWCOL_SETTER(SetFontName, const QString&)
QO_XLS_ROWCOL_SETTER(SetFontColorIndex, TXLColorIndex)
QO_XLS_ROWCOL_SETTER(SetFontColorRGB, qint32)
QO_XLS_ROWCOL_SETTER(SetFontHeight, quint16)
#undef QO_XLS_ROWCOL_SETTER

void TCustomRowCol::SetBorderColorIndex(TCellBorderIndex AEdge, TXLColorIndex V)
{
    TCustomXLSItem::SetBorderColorIndex(AEdge, V);
    ForEachFormattedCell([&](TCustomXLSItem* c) { c->SetBorderColorIndex(AEdge, V); });
}

void TCustomRowCol::SetBorderColorRGB(TCellBorderIndex AEdge, qint32 V)
{
    TCustomXLSItem::SetBorderColorRGB(AEdge, V);
    ForEachFormattedCell([&](TCustomXLSItem* c) { c->SetBorderColorRGB(AEdge, V); });
}

void TCustomRowCol::SetBorderStyle(TCellBorderIndex AEdge, TXLBorderStyle V)
{
    TCustomXLSItem::SetBorderStyle(AEdge, V);
    ForEachFormattedCell([&](TCustomXLSItem* c) { c->SetBorderStyle(AEdge, V); });
}

void TCustomRowCol::InitDefaultSize()
{
    FSizePx = DefaultSizePx();
    FSize = DefaultSize();
}

double TCustomRowCol::DefaultSize() const
{
    return PixelsToSize(DefaultSizePx());
}

void TCustomRowCol::SetSize(double V)
{
    if (V != FSize)
        SetSizeValue(V, int(std::lround(SizeToPixels(V))));
}

void TCustomRowCol::SetSizePx(int V)
{
    if (V != FSizePx)
        SetSizeValue(PixelsToSize(V), V);
}

void TCustomRowCol::Clear()
{
    static_cast<TCustomRowCols*>(FOwner)->ClearSpan(FIndex, FIndex);
}

TRow::TRow(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData)
    : TCustomRowCol(AOwner, AIndex, ACommonCellData)
{
    InitDefaultSize();
}

int TRow::DefaultSizePx() const
{
    return XLSScreenMetrics().DefaultRowHeightPx;
}

TXLSColumn::TXLSColumn(TCustomRowCols* AOwner, quint16 AIndex, PCommonWorkbookCellData ACommonCellData)
    : TCustomRowCol(AOwner, AIndex, ACommonCellData)
{
    InitDefaultSize();
}

int TXLSColumn::DefaultSizePx() const
{
    return XLSScreenMetrics().DefaultColumnWidthPx;
}

void TCustomRowCols::GetItemKey(const TCustomXLSItem* AItem, QByteArray& Key) const
{
    putRowColKey(Key, static_cast<const TCustomRowCol*>(AItem)->Index());
}

quint32 TCustomRowCols::ItemNumberKey(const TCustomXLSItem* AItem) const
{
    return static_cast<const TCustomRowCol*>(AItem)->Index();
}

TCustomRowCol* TCustomRowCols::Find(int AIndex)
{
    if (AIndex < 0 || AIndex > LastIndex())
        return nullptr;
    return static_cast<TCustomRowCol*>(FindByKey(quint32(AIndex)));
}

void TCustomRowCols::DeleteItem(TCustomRowCol* AItem)
{
    const int i = IndexOfItem(AItem);
    if (i >= 0 && FItems.Items(i) == AItem)
        DeleteAt({i});
}

void TCustomRowCols::ShiftItems(int AFrom, int ATo, bool AMove, int ADest)
{
    if (ATo < AFrom || AFrom == ADest)
        return;
    const int n = Count();
    const int delta = ADest - AFrom;
    const auto inSource = [&](int i) { return i >= AFrom && i <= ATo; };
    QList<bool> processed(n, false);
    QList<bool> toDelete(n, false);
    if (AMove)
        for (int i = 0; i < n; ++i) {
            const int idx = RowCol(i)->Index();
            if (!inSource(idx) && idx >= ADest && idx <= ADest + ATo - AFrom)
                toDelete[i] = true;
        }
    for (int i = 0; i < n; ++i) {
        if (processed[i] || !inSource(RowCol(i)->Index()))
            continue;
        QList<int> chain{i};
        for (;;) {
            const int target = RowCol(chain.last())->Index() + delta;
            if (!inSource(target))
                break;
            const int j = FItems.IndexByKey(quint32(target));
            if (j < 0 || j >= n || processed[j] || chain.contains(j))
                break;
            chain.append(j);
        }
        const TCustomRowCol* last = RowCol(chain.last());
        const int target = last->Index() + delta;
        if (target >= 0 && target <= LastIndex()) {
            TCustomRowCol* dest = ItemAt(target);
            dest->Assign(last);
            dest->FOutlineLevel = last->FOutlineLevel;
            const int t = IndexOfItem(dest);
            if (t >= 0 && t < n)
                toDelete[t] = false;
        }
        for (qsizetype k = chain.size() - 1; k > 0; --k) {
            RowCol(chain[k])->Assign(RowCol(chain[k - 1]));
            RowCol(chain[k])->FOutlineLevel = RowCol(chain[k - 1])->FOutlineLevel;
            toDelete[chain[k]] = false;
        }
        for (int k : chain)
            processed[k] = true;
        if (AMove)
            toDelete[chain.first()] = true;
    }
    QList<int> doomed;
    for (int i = n - 1; i >= 0; --i)
        if (toDelete[i])
            doomed.append(i);
    DeleteAt(doomed);

    TSheet* sheet = Sheet();
    if (!sheet)
        return;
    if (IsRows())
        sheet->Cells()->ShiftCells(AFrom, ATo, 0, 255, ADest, 0, AMove, !AMove);
    else
        sheet->Cells()->ShiftCells(0, 65535, AFrom, ATo, 0, ADest, AMove, !AMove);
    if (!AMove)
        return;
    TRanges* ranges = sheet->Ranges();
    for (int i = 0; i < ranges->RangesCount(); ++i) {
        TRange* range = ranges->Items(i);
        if (IsRows())
            ShiftRowsInRects(*range, AFrom, ATo, ADest);
        else
            ShiftColumnsInRects(*range, AFrom, ATo, ADest);
    }
    if (IsRows())
        sheet->HyperlinkAreas()->ShiftRows(AFrom, ATo, ADest);
    else
        sheet->HyperlinkAreas()->ShiftColumns(AFrom, ATo, ADest);
}

TRow* TRows::Item(int AIndex)
{
    if (!IsValidRow(AIndex))
        throw EXLSError(EXLS_BADROWCOL);
    return static_cast<TRow*>(ItemOrTemporary(
        quint32(AIndex), [&] { return new TRow(this, quint16(AIndex), FCommonWorkbookCellData); }));
}

TXLSColumn* TColumns::Item(int AIndex)
{
    if (!IsValidColumn(AIndex))
        throw EXLSError(EXLS_BADROWCOL);
    return static_cast<TXLSColumn*>(ItemOrTemporary(
        quint32(AIndex), [&] { return new TXLSColumn(this, quint16(AIndex), FCommonWorkbookCellData); }));
}

void TCustomRowCols::ClearSpan(int AFrom, int ATo)
{
    if (ATo < AFrom)
        return;
    for (int i = 0; i < Count(); ++i) {
        TCustomRowCol* item = RowCol(i);
        if (item->Index() >= AFrom && item->Index() <= ATo)
            item->SetDefaults();
    }
    if (!Sheet())
        return;
    if (IsRows())
        Sheet()->Cells()->ClearCellsRange(AFrom, ATo, 0, 255);
    else
        Sheet()->Cells()->ClearCellsRange(0, 65535, AFrom, ATo);
}

void TCustomRowCols::DeleteSpan(int AFrom, int ATo)
{
    if (ATo < AFrom)
        return;
    ClearSpan(AFrom, ATo);
    ShiftItems(ATo + 1, LastIndex(), true, AFrom);
}

void TCustomRowCols::InsertSpan(int AAfter, int ACount)
{
    ShiftItems(AAfter + 1, LastIndex(), true, AAfter + ACount + 1);
}

int CellTextWidthPx(const TCell* ACell)
{
    // BIFF8 rotations: 0-90 upwards, 91-180 downwards (90 less), 255 stacked letters.
    const int rotation = ACell->Rotation();
    const int degrees = rotation <= 90 ? rotation : rotation <= 180 ? rotation - 90 : 90;
    return RichTextWidthPx(ACell->ValueAsString(), degrees, ACell->RichFormat(),
                           *ACell->Owner()->CommonCellData()->FontTable, ACell->FontTableIndex());
}

namespace {

// A cell's text width depends on its value, its format entry (number format, font, rotation) and its rich
// format only: cells alike in these (a plain text or number) are measured once per fit.
struct AutoFitTextKey {
    int XF;
    bool Number;
    double Num;
    QString Text;
    bool operator==(const AutoFitTextKey&) const = default;
};

size_t qHash(const AutoFitTextKey& Key, size_t Seed)
{
    return qHashMulti(Seed, Key.XF, Key.Number, Key.Num, Key.Text);
}

// The key of a cell whose width can be shared; false for other values and for rich-format texts.
bool autoFitTextKey(const TCell* ACell, AutoFitTextKey& Key)
{
    const QVariant& value = ACell->Value();
    switch (value.typeId()) {
    case QMetaType::QString:
        Key = {ACell->XFTableIndex(), false, 0, value.toString()};
        break;
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        Key = {ACell->XFTableIndex(), true, value.toDouble(), QString()};
        if (value.typeId() == QMetaType::LongLong && double(value.toLongLong()) != Key.Num)
            return false;
        break;
    default:
        return false;
    }
    return ACell->RichFormat().isEmpty();
}

} // namespace

void TColumns::AutoFit(int ALeftColumn, int ARightColumn, int ATopRow, int ABottomRow, int AMaxWidthPx)
{
    TSheet* sheet = Sheet();
    if (!sheet)
        return;
    QList<int> current(256);
    QList<int> fitted(256, 0);
    for (int c = 0; c < 256; ++c) {
        const TXLSColumn* col = FindColumn(c);
        current[c] = col ? col->WidthPx() : XLSScreenMetrics().DefaultColumnWidthPx;
    }
    // The merged areas, looked up once per cell.
    TRectIndex merged;
    merged.Build(sheet->MergedRects());
    TCells* cells = sheet->Cells();
    QHash<AutoFitTextKey, int> measured;
    for (int i = 0; i < cells->Count(); ++i) {
        const TCell* cell = cells->Cell(i);
        if (cell->Col() < ALeftColumn || cell->Col() > ARightColumn || cell->Row() < ATopRow ||
            cell->Row() > ABottomRow || cell->TCustomXLSItem::Merged() || merged.Find(cell->Row(), cell->Col()) >= 0)
            continue;
        int width;
        AutoFitTextKey key;
        if (autoFitTextKey(cell, key)) {
            auto known = measured.constFind(key);
            if (known == measured.constEnd())
                known = measured.insert(key, CellTextWidthPx(cell));
            width = *known;
        } else {
            width = CellTextWidthPx(cell);
        }
        if (cell->Wrap() && width > current[cell->Col()])
            width = 0;
        if (width > 0)
            fitted[cell->Col()] = qMax(fitted[cell->Col()], qMin(width, AMaxWidthPx));
    }
    for (int c = 0; c < 256; ++c)
        if (fitted[c] > 0)
            Item(c)->SetWidthPx(fitted[c]);
}
