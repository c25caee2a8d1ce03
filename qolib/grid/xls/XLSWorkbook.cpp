#include "XLSWorkbook.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

// The program's ANSI code page.
constexpr int kXlsSystemCodePage = 1254;

bool isForbiddenSheetNameChar(QChar ch)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    return forbidden.contains(ch) || ch == QChar(0) || ch == QChar(3);
}

// The case-blind form of a name by the plain rules other spreadsheet programs compare sheet names by: each
// character folded on its own ("I" to "i", "ı" and "İ" kept), a letter whose capital is longer to that capital
// folded ("ß" and "ẞ" to "ss", "ﬁ" to "fi").
QString plainCaseFold(const QString& AName)
{
    QString folded;
    for (qsizetype i = 0; i < AName.size();) {
        const bool pair = AName[i].isHighSurrogate() && i + 1 < AName.size() && AName[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const QString one = AName.mid(i, units).toCaseFolded();
        const QString capital = one.toUpper();
        folded += capital.size() > one.size() ? capital.toCaseFolded() : one;
        i += units;
    }
    return folded;
}

} // namespace

// --- TPageSetup ---

void TPageSetup::Assign(const TPageSetup* ASource)
{
    FPrintArea.AddRangeRects(ASource->FPrintArea);
    PrintRowsOnEachPageFrom = ASource->PrintRowsOnEachPageFrom;
    PrintRowsOnEachPageTo = ASource->PrintRowsOnEachPageTo;
    PrintColumnsOnEachPageFrom = ASource->PrintColumnsOnEachPageFrom;
    PrintColumnsOnEachPageTo = ASource->PrintColumnsOnEachPageTo;
    PaperSize = ASource->PaperSize;
    Zoom = ASource->Zoom;
    Scale = ASource->Scale;
    StartPageNum = ASource->StartPageNum;
    FitPagesWidth = ASource->FitPagesWidth;
    FitPagesHeight = ASource->FitPagesHeight;
    PrintPagesOrder = ASource->PrintPagesOrder;
    Orientation = ASource->Orientation;
    HeaderMargin = ASource->HeaderMargin;
    FooterMargin = ASource->FooterMargin;
    TopMargin = ASource->TopMargin;
    BottomMargin = ASource->BottomMargin;
    LeftMargin = ASource->LeftMargin;
    RightMargin = ASource->RightMargin;
    BlackAndWhite = ASource->BlackAndWhite;
    Draft = ASource->Draft;
    PrintGrid = ASource->PrintGrid;
    PrintRowColLabels = ASource->PrintRowColLabels;
    CenterHorizontally = ASource->CenterHorizontally;
    CenterVertically = ASource->CenterVertically;
    HeaderText = ASource->HeaderText;
    HeaderTextRight = ASource->HeaderTextRight;
    HeaderTextLeft = ASource->HeaderTextLeft;
    FooterText = ASource->FooterText;
    FooterTextRight = ASource->FooterTextRight;
    FooterTextLeft = ASource->FooterTextLeft;
    RowGroupAtTop = ASource->RowGroupAtTop;
    ColumnGroupAtLeft = ASource->ColumnGroupAtLeft;
}

// --- TSheet ---

TSheet::TSheet(TWorkbook* AWbk)
    : FWbk(AWbk),
      FCells(this, AWbk->CommonCellData()),
      FColumns(this, AWbk->CommonCellData()),
      FRows(this, AWbk->CommonCellData()),
      FRanges(this),
      FPageSetup(this),
      FImages(this)
{
}

TSheet::~TSheet() = default;

void TSheet::SetName(const QString& AName)
{
    const TXLSErrorCode code = FWbk->Sheets()->CheckSheetName(AName);
    if (code != EXLS_NOERROR)
        throw EXLSError(code);
    FName = AName;
}

void TSheet::Assign(TSheet* ASource)
{
    for (int i = 0; i < ASource->FCells.Count(); ++i) {
        const TCell* src = ASource->FCells.Cell(i);
        FCells.Item(src->Row(), src->Col())->Assign(src);
    }
    for (int i = 0; i < ASource->FRows.Count(); ++i) {
        const TCustomRowCol* src = ASource->FRows.RowCol(i);
        FRows.Item(src->Index())->Assign(src);
    }
    for (int i = 0; i < ASource->FColumns.Count(); ++i) {
        const TCustomRowCol* src = ASource->FColumns.RowCol(i);
        FColumns.Item(src->Index())->Assign(src);
    }
    for (int i = 0; i < ASource->FRanges.RangesCount(); ++i)
        FRanges.Add()->Assign(ASource->FRanges.Items(i));
    FHyperlinkAreas.AddAreas(ASource->FHyperlinkAreas);
    FPageSetup.Assign(&ASource->FPageSetup);
    FPageBreaks.AddCellCoords(ASource->FPageBreaks);
    for (int i = 0; i < ASource->FImages.Count(); ++i)
        FImages.AddItem(ASource->FImages.Items(i)->Clone());
    WindowOptions = ASource->WindowOptions;
}

std::vector<TRangeRect> TSheet::MergedRects()
{
    std::vector<TRangeRect> rects;
    for (int i = 0; i < FRanges.RangesCount(); ++i) {
        const TRange* range = FRanges.Items(i);
        if (range->Merged())
            for (int r = 0; r < range->RectsCount(); ++r)
                rects.push_back(range->Rects(r));
    }
    return rects;
}

bool TSheet::FindMergedRectContainingCellCoord(int ARow, int AColumn, TRangeRect& ARect)
{
    if (!FMergedIndexed) {
        // The index finds the last rectangle holding a cell: built over the areas in reverse, it finds the first.
        FMergedRects = MergedRects();
        std::reverse(FMergedRects.begin(), FMergedRects.end());
        FMergedIndex.Build(FMergedRects);
        FMergedIndexed = true;
    }
    const int i = FMergedIndex.Find(ARow, AColumn);
    if (i < 0)
        return false;
    ARect = FMergedRects[size_t(i)];
    return true;
}

bool TSheet::FindMergedRectContainingCell(const TCell* ACell, TRangeRect& ARect)
{
    return FindMergedRectContainingCellCoord(ACell->Row(), ACell->Col(), ARect);
}

bool TSheet::GetUsedRect(TRangeRect& ARect)
{
    if (FCells.Count() == 0)
        return false;
    int rowFrom = 65535, rowTo = 0, colFrom = 255, colTo = 0;
    for (int i = 0; i < FCells.Count(); ++i) {
        const TCell* c = FCells.Cell(i);
        rowFrom = qMin<int>(rowFrom, c->Row());
        rowTo = qMax<int>(rowTo, c->Row());
        colFrom = qMin<int>(colFrom, c->Col());
        colTo = qMax<int>(colTo, c->Col());
    }
    ARect = TRangeRect{quint16(rowFrom), quint16(rowTo), quint8(colFrom), quint8(colTo), 0};
    return true;
}

void TSheet::Freeze(quint16 ARow, quint8 AColumn)
{
    WindowOptions.FreezePoint.Row = ARow;
    WindowOptions.FreezePoint.Column = AColumn;
}

void TSheet::UnFreeze()
{
    Freeze(0, 0);
}

void TSheet::GroupRows(int ARowFrom, int ARowTo)
{
    for (int r = ARowFrom; r <= ARowTo; ++r)
        FRows.Item(r)->IncOutlineLevel();
}

void TSheet::GroupColumns(int AColumnFrom, int AColumnTo)
{
    for (int c = AColumnFrom; c <= AColumnTo; ++c)
        FColumns.Item(c)->IncOutlineLevel();
}

void TSheet::UnGroupRows(int ARowFrom, int ARowTo)
{
    for (int r = ARowFrom; r <= ARowTo; ++r)
        FRows.Item(r)->DecOutlineLevel();
}

void TSheet::UnGroupColumns(int AColumnFrom, int AColumnTo)
{
    for (int c = AColumnFrom; c <= AColumnTo; ++c)
        FColumns.Item(c)->DecOutlineLevel();
}

void TSheet::ProtectWithMode(const QString& APassword, quint16 AProtectMode)
{
    const quint16 hash = XLSPasswordHash(APassword);
    FProtectPassword = APassword;
    FProtectPasswordHash = hash;
    FProtectMode = AProtectMode;
}

bool TSheet::UnProtect(const QString& APassword)
{
    if (XLSPasswordHash(APassword) != FProtectPasswordHash)
        return false;
    UnProtectWithoutPassword();
    return true;
}

void TSheet::UnProtectWithoutPassword()
{
    FProtectPassword.clear();
    FProtectPasswordHash = 0;
    FProtectMode = 0x4400;
}

void TSheet::SaveAsHTML(const QString& AFileName)
{
    TRangeRect used;
    if (GetUsedRect(used))
        SaveRectAsHTML(AFileName, used);
}

void TSheet::SaveToStreamAsHTML(QIODevice& AStream)
{
    TRangeRect used;
    if (GetUsedRect(used))
        SaveRectToStreamAsHTML(AStream, used);
}

void TSheet::SaveRectAsHTML(const QString& AFileName, const TRangeRect& ARect)
{
    TXLSWriterHTML(this).Save(AFileName, ARect);
}

void TSheet::SaveRectToStreamAsHTML(QIODevice& AStream, const TRangeRect& ARect)
{
    TXLSWriterHTML(this).SaveToStream(AStream, ARect);
}

void TSheet::SaveAsTXT(const QString& AFileName, TTXTFileType AFileType)
{
    TRangeRect used;
    if (GetUsedRect(used))
        SaveRectAsTXT(AFileName, AFileType, used);
}

void TSheet::SaveToStreamAsTXT(QIODevice& AStream, TTXTFileType AFileType)
{
    TRangeRect used;
    if (GetUsedRect(used))
        SaveRectToStreamAsTXT(AStream, AFileType, used);
}

void TSheet::SaveRectAsTXT(const QString& AFileName, TTXTFileType AFileType, const TRangeRect& ARect)
{
    TXLSWriterTXT(this).Save(AFileName, AFileType, ARect);
}

void TSheet::SaveRectToStreamAsTXT(QIODevice& AStream, TTXTFileType AFileType, const TRangeRect& ARect)
{
    TXLSWriterTXT(this).SaveToStream(AStream, AFileType, ARect);
}

// --- TSheets ---

TSheet* TSheets::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ERangeError(QStringLiteral("List index (%1) out of bounds !").arg(Index));
    return FSheets[size_t(Index)].get();
}

TSheet* TSheets::FindByName(const QString& Name) const
{
    for (const auto& sheet : FSheets)
        if (sheet->Name() == Name)
            return sheet.get();
    return nullptr;
}

TXLSErrorCode TSheets::CheckSheetName(const QString& Name) const
{
    if (Name.isEmpty() || Name.size() >= 256)
        return EXLS_BADSHEETNAMELENGTH;
    if (Name.trimmed().isEmpty() || Name.startsWith(QLatin1Char('\'')) || Name.endsWith(QLatin1Char('\'')))
        return EXLS_BADSHEETNAME;
    for (const QChar ch : Name)
        if (isForbiddenSheetNameChar(ch))
            return EXLS_BADSHEETNAME;
    // A name equal to another but for letter case is refused, by the Turkish rules the formulas find sheets by
    // ("ılık" is "ILIK") and by the plain rules of other spreadsheet programs ("Kis" is "KIS", "iğne" is "IĞNE").
    const QString folded = plainCaseFold(Name);
    for (const auto& sheet : FSheets)
        if (AnsiSameText(sheet->Name(), Name) || plainCaseFold(sheet->Name()) == folded)
            return EXLS_BADSHEETNAME;
    return EXLS_NOERROR;
}

TSheet* TSheets::Add(const QString& ASheetName)
{
    const TXLSErrorCode code = CheckSheetName(ASheetName);
    if (code != EXLS_NOERROR)
        throw EXLSError(code);
    return Append(ASheetName);
}

TSheet* TSheets::AddFromFile(const QString& ASheetName)
{
    if (ASheetName.isEmpty() || ASheetName.size() >= 256)
        throw EXLSError(EXLS_BADSHEETNAMELENGTH);
    if (FindByName(ASheetName))
        throw EXLSError(EXLS_BADSHEETNAME);
    return Append(ASheetName);
}

TSheet* TSheets::Append(const QString& ASheetName)
{
    auto sheet = std::make_unique<TSheet>(FWbk);
    sheet->FName = ASheetName;
    sheet->FIndex = Count();
    FSheets.push_back(std::move(sheet));
    return FSheets.back().get();
}

TSheet* TSheets::AddTo(int ADestInd, const QString& ASheetName)
{
    TSheet* sheet = Add(ASheetName);
    Move(Count() - 1, ADestInd);
    return sheet;
}

void TSheets::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseXLSListIndexError(Index);
}

void TSheets::Renumber()
{
    for (int i = 0; i < Count(); ++i)
        FSheets[size_t(i)]->FIndex = i;
}

void TSheets::Move(int ASourceInd, int ADestInd)
{
    CheckIndex(ASourceInd);
    CheckIndex(ADestInd);
    auto sheet = std::move(FSheets[size_t(ASourceInd)]);
    FSheets.erase(FSheets.begin() + ASourceInd);
    FSheets.insert(FSheets.begin() + ADestInd, std::move(sheet));
    Renumber();
}

TSheet* TSheets::Copy(int ASourceInd, int ADestInd, const QString& ANewSheetName)
{
    CheckIndex(ASourceInd);
    if (ADestInd < 0 || ADestInd > Count())
        RaiseXLSListIndexError(ADestInd);
    const TXLSErrorCode code = CheckSheetName(ANewSheetName);
    if (code != EXLS_NOERROR)
        throw EXLSError(code);
    auto sheet = std::make_unique<TSheet>(FWbk);
    sheet->FName = ANewSheetName;
    sheet->Assign(Items(ASourceInd));
    TSheet* result = sheet.get();
    FSheets.insert(FSheets.begin() + ADestInd, std::move(sheet));
    Renumber();
    return result;
}

void TSheets::Delete(int Ind)
{
    CheckIndex(Ind);
    FSheets.erase(FSheets.begin() + Ind);
    Renumber();
}

void TSheets::DeleteByName(const QString& ASheetName)
{
    if (TSheet* sheet = FindByName(ASheetName))
        Delete(sheet->Index());
}

void TSheets::Clear()
{
    FSheets.clear();
}

// --- TWorkbook ---

TWorkbook::TWorkbook(int ASheetCount)
{
    MakeTables();
    FSheets = std::make_unique<TSheets>(this);
    for (int i = 1; i <= ASheetCount; ++i)
        FSheets->Add(QStringLiteral("Sheet%1").arg(i));
    if (ASheetCount > 0)
        FSheets->Items(0)->Selected = true;
}

TWorkbook::~TWorkbook()
{
    // The sheets' items reach the tables while they are freed.
    FSheets.reset();
}

void TWorkbook::MakeTables()
{
    FFormatStrings = std::make_unique<TFormatStrings>();
    FFontTable = std::make_unique<TVirtualFontTable>();
    FXFTable = std::make_unique<TVirtualXFTable>();
    FCommonWorkbookCellData.FontTable = FFontTable.get();
    FCommonWorkbookCellData.XFTable = FXFTable.get();
    FCommonWorkbookCellData.FormatStringsTable = FFormatStrings.get();
    FCommonWorkbookCellData.Palette = &FPalette;
}

void TWorkbook::Clear()
{
    FSheets.reset();
    MakeTables();
    FSheets = std::make_unique<TSheets>(this);
    FLinkTable.Clear();
    FProtectPassword.clear();
    FProtectPasswordHash = 0;
}

void TWorkbook::Protect(const QString& APassword)
{
    const quint16 hash = XLSPasswordHash(APassword);
    FProtectPassword = APassword;
    FProtectPasswordHash = hash;
}

bool TWorkbook::UnProtect(const QString& APassword)
{
    if (XLSPasswordHash(APassword) != FProtectPasswordHash)
        return false;
    UnProtectWithoutPassword();
    return true;
}

void TWorkbook::UnProtectWithoutPassword()
{
    FProtectPassword.clear();
    FProtectPasswordHash = 0;
}

// --- TXLSFile ---

TXLSFile::TXLSFile() : FWorkbook(1), FCodePage(kXlsSystemCodePage), FListSeparator(FormatSettings.ListSeparator) {}

void TXLSFile::SetCodePage(int V)
{
    SetXLSCodePage(V);
    FCodePage = V;
}

void TXLSFile::SetListSeparator(QChar V)
{
    SetXLSListSeparator(V);
    FListSeparator = V;
}

void TXLSFile::Clear()
{
    FWorkbook.Clear();
    FDataFromFile = false;
}
