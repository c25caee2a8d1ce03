#pragma once
// Exports of a rectangle of a sheet: comma- or tab-separated text in the program's ANSI code page, and an
// HTML table (UTF-8) with one CSS class per distinct cell format.

#include "HList.h"
#include "RangeRects.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;
class TSheet;
class TCell;

enum TTXTFileType { txtCSV, txtTab };

class TXLSWriterTXT {
public:
    explicit TXLSWriterTXT(TSheet* ASheet) : FSheet(ASheet) {}
    // Through the atomic writer: a failure raises and leaves a former file as it was.
    void Save(const QString& AFileName, TTXTFileType AFileType, const TRangeRect& ARect);
    void SaveToStream(QIODevice& AStream, TTXTFileType AFileType, const TRangeRect& ARect);
    // The bytes of the export: one line per row, CR LF after each. With txtCSV every value is quoted, inner
    // quotes doubled; with txtTab a value holding a tab, CR, LF or double quote is quoted so. A text value
    // beginning with "=", "+", "-" or "@" gets a leading apostrophe, so that no spreadsheet runs it.
    QByteArray Build(TTXTFileType AFileType, const TRangeRect& ARect);

private:
    TSheet* FSheet;
};

class TXLSWriterHTML {
public:
    explicit TXLSWriterHTML(TSheet* ASheet) : FSheet(ASheet) {}
    // Through the atomic writer: a failure raises and leaves a former file as it was.
    void Save(const QString& AFileName, const TRangeRect& ARect);
    void SaveToStream(QIODevice& AStream, const TRangeRect& ARect);
    // The UTF-8 page: cell texts HTML-escaped; links kept as anchors only for http, https, ftp, mailto, file
    // and links without a scheme.
    QByteArray Build(const TRangeRect& ARect);

private:
    QByteArray CellStyle(TCell* ACell);
    QByteArray CellElement(int ARow, int ACol, int AClass);

    TSheet* FSheet;
};

// The text as HTML character data or a double-quoted attribute value: "&", "<", ">" and '"' escaped.
QString XLSHtmlEscape(const QString& AText);
// True for a link an HTML export may keep as an anchor (see TXLSWriterHTML::Build).
bool IsXLSHtmlSafeLink(const QString& ALink);
