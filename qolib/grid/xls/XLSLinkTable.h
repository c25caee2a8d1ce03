#pragma once
// The workbook's link table: the documents its formulas refer to (the workbook itself, the add-in pseudo
// workbook and other workbooks, one SUPBOOK record each) with their sheet names and names, the EXTERNSHEET
// items that 3-D references point at by position, and the workbook's own defined names (NAME records).
// The writer registers sheets and names and saves the records; the formula compiler resolves reference and
// name texts through it; the token decoder asks it for the texts of sheet prefixes and names; a reader fills
// it from the record bodies it meets. Used by one thread at a time.

#include "RangeRects.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum TXLSBuiltInName {
    binNoName,
    binConsolidateArea,
    binAutoOpen,
    binAutoClose,
    binExtract,
    binDatabase,
    binCriteria,
    binPrintArea,
    binPrintTitles,
    binRecorder,
    binDataForm,
    binAutoActivate,
    binAutoDeactivate,
    binSheetTitle,
    binFilterDatabase
};

// The name a built-in name shows ("Print_Area"); empty for binNoName.
QString XLSBuiltInNameText(TXLSBuiltInName AName);

// One defined or external name.
class TXLSLinkName {
public:
    QString Name;
    // The sheet the name belongs to (0xFFFF: none found).
    quint16 SheetIndex = 0xFFFF;
    TRangeRects Area;
    TXLSBuiltInName BuiltInName = binNoName;
    // The record body as read; empty for names the library made.
    QByteArray RawData;
};

// One referenced document (SUPBOOK).
class TXLSLinkDocument {
public:
    const QString& DocumentName() const { return FDocumentName; }
    void SetDocumentName(const QString& V) { FDocumentName = V; }
    const QByteArray& RawData() const { return FRawData; }
    bool IsLocal() const { return FIsLocal; }
    bool IsAddin() const { return FIsAddin; }
    bool IsExternal() const { return !FIsLocal && !FIsAddin; }
    int NamesCount() const { return int(FNames.size()); }
    int SheetsCount() const { return int(FSheetNames.size()); }
    // Raise EListError outside the lists.
    TXLSLinkName* Names(int Index) const;
    QString SheetNames(int Index) const;

    // Adds the sheet name unless one is written so already (positions of a workbook's own sheets stay theirs).
    void AddSheetName(const QString& ASheetName);
    // The sheet of that name: the one written so, else the first whose name is the same but for letter case
    // (Turkish rules, as spreadsheets compare sheet names); 0xFFFF when absent.
    quint16 GetSheetIndex(const QString& ASheetName) const;
    // The position of the name written so; 0xFFFF when absent.
    quint16 GetNameIndex(const QString& AName) const;
    // A built-in name gets its built-in text as its name; the area's rectangles are copied.
    TXLSLinkName* AddName(const QString& AName, const TRangeRects& AArea, TXLSBuiltInName ABuiltInName,
                          quint16 ASheetIndex);
    // Appends the name; the document owns it.
    TXLSLinkName* AddNameObject(std::unique_ptr<TXLSLinkName> ANewName);
    // Empties the sheet names, the names and the document name.
    void ClearData();

private:
    friend class TXLSLinkTable;
    QString FDocumentName;
    QStringList FSheetNames;
    std::vector<std::unique_ptr<TXLSLinkName>> FNames;
    bool FIsLocal = false;
    bool FIsAddin = false;
    QByteArray FRawData;
};

// One EXTERNSHEET item: a document and the first and last of its sheets.
struct TXLSLinkItem {
    quint16 DocumentIndex = 0;
    quint16 FirstSheet = 0;
    quint16 LastSheet = 0;
};

enum TXLSLinkType {
    tlUnknown,
    tlLocalRef,
    tlLocalRect,
    tl3dRef,
    tl3dRefMsheet,
    tl3dRect,
    tlSheet,
    tlName,
    tlExternalName,
    tlExternal3dRef,
    tlExternal3dRect
};

// What a reference or name text means.
struct TXLSLinkParameters {
    QString LinkText;
    TXLSLinkType LinkType = tlUnknown;
    quint16 ExternSheetIndex = 0;
    quint16 RowFrom = 0;
    quint16 RowTo = 0;
    quint8 ColumnFrom = 0;
    quint8 ColumnTo = 0;
    bool RowFromIsAbsolute = false;
    bool RowToIsAbsolute = false;
    bool ColumnFromIsAbsolute = false;
    bool ColumnToIsAbsolute = false;
    // From ParseLinkText counted from 1; given to CompileLinkText counted from 0.
    quint16 NameIndex = 0;
    // The sheet the text stands on (0xFFFF: none); a defined name that several sheets hold resolves to
    // this sheet's, or else to the first sheet's.
    quint16 SheetIndex = 0xFFFF;
};

class TXLSLinkTable {
public:
    // One local document, no items.
    TXLSLinkTable();
    ~TXLSLinkTable();
    TXLSLinkTable(const TXLSLinkTable&) = delete;
    TXLSLinkTable& operator=(const TXLSLinkTable&) = delete;

    // Frees everything and starts again with one empty local document.
    void Clear();
    // Empties the local document's sheet names, names and document name.
    void ClearLocalDocumentData();

    TXLSLinkDocument* LocalDocument() const { return FLocalDocument; }
    // 0xFFFF when absent.
    quint16 LocalDocumentIndex() const;
    int DocumentsCount() const { return int(FDocuments.size()); }
    int ItemsCount() const { return int(FItems.size()); }
    // Raise EListError outside the lists.
    TXLSLinkDocument* Documents(int Index) const;
    TXLSLinkItem Items(int Index) const;

    // Reading: record bodies as a file holds them. EXLS_INVALIDLINKTABLE for an EXTERNNAME before any
    // external SUPBOOK, an EXTERNSHEET shorter than its count and a NAME formula pointing past the items.
    void AddSupbook(const QByteArray& SupbookRawData);
    void AddExternname(const QByteArray& ExternnameRawData);
    void AddExternsheet(const QByteArray& ExternsheetRawData);
    // The name is appended whatever its parse gives, so that name numbers stay those of the file.
    void AddName(const QByteArray& NameRawData);
    // Fills Name from its RawData: false for hidden, function or macro names and names without a 3-D area.
    bool ParseNameData(TXLSLinkName& Name);

    // Writing.
    // One item (local document, i, i) for every local sheet i, found or added.
    void AddLocalSheetIndexes();
    QByteArray GetSupbookData(int DocumentIndex);
    QByteArray GetExternalNameData(int DocumentIndex, int NameIndex);
    QByteArray GetExternsheetData() const;
    // A local name's NAME body; may add the EXTERNSHEET items its area needs. A name text that several sheets
    // hold is saved with each sheet's scope, others workbook-wide.
    QByteArray GetNameData(int NameIndex);

    // Reads Link.LinkText and fills the rest, adding documents, sheets, names and items it needs. False only
    // for an empty text or an empty name after "!". A cell or an area on a sheet this workbook does not have
    // (no "[document]" named) raises EXLSError EXLS_BADFORMULA naming the sheet.
    bool ParseLinkText(TXLSLinkParameters& Link);
    // Makes Link.LinkText from LinkType, ExternSheetIndex and NameIndex (tlSheet, tlName, tlExternalName);
    // EXLS_INVALIDLINKTABLE for an item, document, sheet or name number out of range.
    bool CompileLinkText(TXLSLinkParameters& Link);

    // Finds or adds the item; its position.
    quint16 FindOrAddItem(quint16 ADocumentIndex, quint16 AFirstSheet, quint16 ALastSheet);

private:
    TXLSLinkDocument* AppendDocument();
    int FindDocument(const QString& AName, bool AAddin) const;
    TXLSLinkDocument* FLocalDocument = nullptr;
    std::vector<std::unique_ptr<TXLSLinkDocument>> FDocuments;
    std::vector<TXLSLinkItem> FItems;
};

// SUPBOOK file names: decoded from and encoded to the record's form with its marker characters.
QString XLSDecodeFileName(const QString& AEncoded, bool AWide);
QString XLSEncodeFileName(const QString& AFileName);
