#pragma once
// The root of the spreadsheet file library: the file object TXLSFile with its workbook, the sheet collection
// and the sheet with its cells, rows, columns, ranges and page setup.

#include "RangeRects.h"
#include "XLSComments.h"
#include "XLSImages.h"
#include "XLSItems.h"
#include "XLSLinkTable.h"
#include "XLSRanges.h"
#include "XLSTextWriters.h"
#include "XLSValidations.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TWorkbook;

using TProgressEvent = std::function<void(double ProgressRate)>;

struct TReaderOptions {
    bool ReadEmptyCells = true;
    bool ReadRowFormats = true;
    bool ReadColumnFormats = true;
    bool ReadFormulas = true;
    bool RaiseErrorOnReadUnknownFormula = false;
    bool ReadDrawings = true;
};

struct TSheetWindowOptions {
    bool DisplayGrids = true;
    bool DisplayRightToLeft = false;
    bool DisplayRowColHeaders = true;
    bool DisplayZero = true;
    TCellCoord FreezePoint;
    quint8 ZoomPercent = 100;
    bool PageBreakPreview = false;
};

// A sheet's print settings: paper, scaling, margins (inches), headers and footers, print area and titles.
class TPageSetup {
public:
    explicit TPageSetup(TSheet* ASheet) : FSheet(ASheet), FPrintArea(ASheet) {}
    TRange* PrintArea() { return &FPrintArea; }
    // The rows (columns) printed on each page.
    void PrintTitleRows(int RowFrom, int RowTo)
    {
        PrintRowsOnEachPageFrom = RowFrom;
        PrintRowsOnEachPageTo = RowTo;
    }
    void PrintTitleColumns(int ColumnFrom, int ColumnTo)
    {
        PrintColumnsOnEachPageFrom = ColumnFrom;
        PrintColumnsOnEachPageTo = ColumnTo;
    }
    // -1: no print titles.
    int PrintRowsOnEachPageFrom = -1;
    int PrintRowsOnEachPageTo = -1;
    int PrintColumnsOnEachPageFrom = -1;
    int PrintColumnsOnEachPageTo = -1;

    TXLPaperSize PaperSize = xlPaperDefault;
    bool Zoom = true;
    quint16 Scale = 100;
    quint16 StartPageNum = 65535;
    quint16 FitPagesWidth = 1;
    quint16 FitPagesHeight = 1;
    TXLSPrintOrder PrintPagesOrder = xlDownOver;
    TXLSPageOrientation Orientation = xlPortrait;
    double HeaderMargin = 0.5;
    double FooterMargin = 0.5;
    double TopMargin = 1.0;
    double BottomMargin = 1.0;
    double LeftMargin = 0.8;
    double RightMargin = 0.8;
    bool BlackAndWhite = false;
    bool Draft = false;
    bool PrintGrid = false;
    bool PrintRowColLabels = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    QString HeaderText;
    QString HeaderTextRight;
    QString HeaderTextLeft;
    QString FooterText;
    QString FooterTextRight;
    QString FooterTextLeft;
    bool RowGroupAtTop = false;
    bool ColumnGroupAtLeft = false;

    // Every setting, the print area's rectangles added to this one's.
    void Assign(const TPageSetup* ASource);

private:
    TSheet* FSheet;
    TRange FPrintArea;
};

class TSheet {
public:
    explicit TSheet(TWorkbook* AWbk);
    ~TSheet();
    TSheet(const TSheet&) = delete;
    TSheet& operator=(const TSheet&) = delete;

    TWorkbook* Workbook() const { return FWbk; }
    TCells* Cells() { return &FCells; }
    TColumns* Columns() { return &FColumns; }
    TRows* Rows() { return &FRows; }
    TRanges* Ranges() { return &FRanges; }
    // Hyperlinks over rectangles (those a file holds); a cell's own hyperlink is the cell's.
    THyperlinkAreas* HyperlinkAreas() { return &FHyperlinkAreas; }
    TPageSetup* PageSetup() { return &FPageSetup; }
    TCellCoords* PageBreaks() { return &FPageBreaks; }
    TXLSImages* Images() { return &FImages; }
    TCellValidations* CellValidations() { return &FCellValidations; }
    TCellComments* CellComments() { return &FCellComments; }
    const QString& Name() const { return FName; }
    // Raises EXLSError with the workbook's CheckSheetName code unless it is EXLS_NOERROR (so the sheet's own
    // name again is refused too).
    void SetName(const QString& AName);
    int Index() const { return FIndex; }
    bool IsProtected() const { return FProtectPasswordHash != 0; }
    quint16 ProtectPasswordHash() const { return FProtectPasswordHash; }
    void SetProtectPasswordHash(quint16 V) { FProtectPasswordHash = V; }
    quint16 ProtectMode() const { return FProtectMode; }
    void SetProtectMode(quint16 V) { FProtectMode = V; }
    bool Visible = true;
    bool Selected = false;
    TSheetWindowOptions WindowOptions;

    // Adds a copy of the source's stored cells, rows, columns, ranges, hyperlink areas, page setup, page breaks,
    // pictures (each whole: bytes or file name and full placement) and window options. Name, protection, visibility, selection, validations and comments are not copied.
    void Assign(TSheet* ASource);
    // The rectangles of the merged ranges, in range and rectangle order.
    std::vector<TRangeRect> MergedRects();
    // The first merged range's rectangle that holds the cell (ranges in order). An index over the merged areas,
    // built on the first look-up after a change, makes each look-up cost a few steps whatever their number.
    bool FindMergedRectContainingCellCoord(int ARow, int AColumn, TRangeRect& ARect);
    bool FindMergedRectContainingCell(const TCell* ACell, TRangeRect& ARect);
    // False without stored cells; else the bounds of all stored cells.
    bool GetUsedRect(TRangeRect& ARect);
    void Freeze(quint16 ARow, quint8 AColumn);
    void UnFreeze();
    void GroupRows(int ARowFrom, int ARowTo);
    void GroupColumns(int AColumnFrom, int AColumnTo);
    void UnGroupRows(int ARowFrom, int ARowTo);
    void UnGroupColumns(int AColumnFrom, int AColumnTo);
    void Protect(const QString& APassword) { ProtectWithMode(APassword, 0x4400); }
    void ProtectWithMode(const QString& APassword, quint16 AProtectMode);
    bool UnProtect(const QString& APassword);
    void UnProtectWithoutPassword();

    // The used rectangle as an HTML table; an empty sheet writes nothing (no file is made). Files are written
    // through the atomic writer: a failure raises and leaves a former file as it was.
    void SaveAsHTML(const QString& AFileName);
    void SaveToStreamAsHTML(QIODevice& AStream);
    void SaveRectAsHTML(const QString& AFileName, const TRangeRect& ARect);
    void SaveRectToStreamAsHTML(QIODevice& AStream, const TRangeRect& ARect);
    // The same as comma- or tab-separated text.
    void SaveAsTXT(const QString& AFileName, TTXTFileType AFileType);
    void SaveToStreamAsTXT(QIODevice& AStream, TTXTFileType AFileType);
    void SaveRectAsTXT(const QString& AFileName, TTXTFileType AFileType, const TRangeRect& ARect);
    void SaveRectToStreamAsTXT(QIODevice& AStream, TTXTFileType AFileType, const TRangeRect& ARect);

    // Told by the sheet's ranges whenever a range is added, its rectangles change or it is merged or unmerged.
    void RangesChanged() { FMergedIndexed = false; }

private:
    friend class TSheets;
    TWorkbook* FWbk;
    TCells FCells;
    TColumns FColumns;
    TRows FRows;
    TRanges FRanges;
    THyperlinkAreas FHyperlinkAreas;
    int FIndex = -1;
    QString FName;
    TPageSetup FPageSetup;
    TCellCoords FPageBreaks;
    TXLSImages FImages;
    QString FProtectPassword;
    quint16 FProtectPasswordHash = 0;
    quint16 FProtectMode = 0x4400;
    TCellValidations FCellValidations;
    TCellComments FCellComments;
    // The merged areas (MergedRects) and their index, valid while FMergedIndexed holds.
    std::vector<TRangeRect> FMergedRects;
    TRectIndex FMergedIndex;
    bool FMergedIndexed = false;
};

class TSheets {
public:
    explicit TSheets(TWorkbook* AWbk) : FWbk(AWbk) {}
    int Count() const { return int(FSheets.size()); }
    // Raises ERangeError "List index (n) out of bounds !" outside the list.
    TSheet* Items(int Index) const;
    TSheet* operator[](int Index) const { return Items(Index); }
    TSheet* FindByName(const QString& Name) const;
    // EXLS_BADSHEETNAMELENGTH for an empty name or one of 256 characters or more; EXLS_BADSHEETNAME for a name
    // that is blank, equals a sheet's name ignoring letter case by the Turkish rules (as formulas find sheets),
    // holds any of : \ / ? * [ ] or the characters U+0000 and U+0003, or begins or ends with an apostrophe; else
    // EXLS_NOERROR.
    TXLSErrorCode CheckSheetName(const QString& Name) const;
    TSheet* Add(const QString& ASheetName);
    // Add for a name read from a file: only EXLS_BADSHEETNAMELENGTH (empty, or 256 characters or more) and
    // EXLS_BADSHEETNAME for a name that a sheet has exactly are refused, so that a file whose names another
    // writer let through still opens.
    TSheet* AddFromFile(const QString& ASheetName);
    TSheet* AddTo(int ADestInd, const QString& ASheetName);
    // Out-of-range positions raise EListError.
    void Move(int ASourceInd, int ADestInd);
    TSheet* Copy(int ASourceInd, int ADestInd, const QString& ANewSheetName);
    void Delete(int Ind);
    void DeleteByName(const QString& ASheetName);
    void Clear();

private:
    TSheet* Append(const QString& ASheetName);
    void Renumber();
    void CheckIndex(int Index) const;
    TWorkbook* FWbk;
    std::vector<std::unique_ptr<TSheet>> FSheets;
};

class TWorkbook {
public:
    explicit TWorkbook(int ASheetCount);
    ~TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    TSheets* Sheets() { return FSheets.get(); }
    TFormatStrings* FormatStrings() { return FFormatStrings.get(); }
    TVirtualFontTable* FontTable() { return FFontTable.get(); }
    TVirtualXFTable* XFTable() { return FXFTable.get(); }
    TXLPalette* Palette() { return &FPalette; }
    PCommonWorkbookCellData CommonCellData() { return &FCommonWorkbookCellData; }
    // The documents, names and EXTERNSHEET items formulas refer to (filled by a reader, emptied by each save).
    TXLSLinkTable* LinkTable() { return &FLinkTable; }
    bool IsProtected() const { return FProtectPasswordHash != 0; }
    quint16 ProtectPasswordHash() const { return FProtectPasswordHash; }
    void SetProtectPasswordHash(quint16 V) { FProtectPasswordHash = V; }

    TSheet* SheetByName(const QString& ASheetName) const { return FSheets->FindByName(ASheetName); }
    // A workbook without sheets and with new tables; the palette and the processing state stay.
    void Clear();
    void SetProcessingState(TXLSProcessingState State) { FCommonWorkbookCellData.ProcessingState = State; }
    void Protect(const QString& APassword);
    bool UnProtect(const QString& APassword);
    void UnProtectWithoutPassword();

private:
    void MakeTables();

    std::unique_ptr<TFormatStrings> FFormatStrings;
    std::unique_ptr<TVirtualFontTable> FFontTable;
    std::unique_ptr<TVirtualXFTable> FXFTable;
    TXLPalette FPalette;
    TXLSLinkTable FLinkTable;
    TCommonWorkbookCellData FCommonWorkbookCellData;
    std::unique_ptr<TSheets> FSheets;
    QString FProtectPassword;
    quint16 FProtectPasswordHash = 0;
};

class TXLSFile {
public:
    // A workbook with one sheet, "Sheet1", selected.
    TXLSFile();
    TWorkbook* Workbook() { return &FWorkbook; }
    TProgressEvent OnProgress;
    bool DataFromFile() const { return FDataFromFile; }
    // The value this file last set (the system's ANSI code page at first); setting it sets the library-wide
    // code page.
    int CodePage() const { return FCodePage; }
    void SetCodePage(int V);
    QChar ListSeparator() const { return FListSeparator; }
    void SetListSeparator(QChar V);
    TReaderOptions ReaderOptions;
    // Clears the workbook (no sheet left); DataFromFile becomes false.
    void Clear();
    // Writes the workbook as a BIFF8 file (TXLSWriter::SaveAs): the file is replaced only when complete. A
    // workbook with workbook protection is encrypted with the format's default password, which every reader
    // tries by itself.
    void SaveAs(const QString& AFileName);
    // Appends the same file's bytes to AStream at its position; never encrypted.
    void SaveToStream(QIODevice& AStream);
    // The same, the workbook stream encrypted with APassword (RC4, 40-bit key: it keeps out casual readers
    // only) when it is not empty. A password of more than 15 characters raises Exception "File protection
    // password must have 0-15 characters." before anything is written.
    void SaveAsProtected(const QString& AFileName, const QString& APassword);
    void SaveToStreamProtected(QIODevice& AStream, const QString& APassword);
    // Reads a BIFF8 file into the workbook (TXLSReader, with ReaderOptions and OnProgress): the workbook is
    // cleared first; DataFromFile becomes true only when the read raised nothing.
    void OpenFile(const QString& AFileName) { OpenProtectedFile(AFileName, QString()); }
    void OpenProtectedFile(const QString& AFileName, const QString& APassword);
    // The same for the compound file a device holds from its start; a null device reads nothing.
    void OpenStream(QIODevice* AStream) { OpenProtectedStream(AStream, QString()); }
    void OpenProtectedStream(QIODevice* AStream, const QString& APassword);

private:
    TWorkbook FWorkbook;
    bool FDataFromFile = false;
    int FCodePage;
    QChar FListSeparator;
};
