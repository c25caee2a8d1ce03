#pragma once
// The BIFF8 reader: an Excel 97-2003 file (a compound file whose stream "Workbook" holds the records) read
// into a TXLSFile's workbook: sheets, cells with their values, formats and formulas, fonts, number formats,
// the palette, page setup, window settings, rows and columns, merged cells, names, print areas and titles,
// hyperlinks and validations. Files encrypted with the format's RC4 method open with their password. A cell
// (or a formula's cached result) holding the error #NUM! reads as NaN, the number the writer writes so; a cell
// format naming a font the file lacks takes the default font.

#include "XLSWorkbook.h"

#include <QString>

class QIODevice;
class TCFile;

// One reader serves one read; it is used by one thread.
//
// Errors end the read and pass to the caller: EXLSError EXLS_STREAMNOTFOUND for a file without a BIFF8
// "Workbook" stream, EXLS_NOTENOUGHBUFFER (record number and stream offset as text) for a malformed record,
// EXLS_INVALIDLINKTABLE, EXLS_INVALIDHLINK and EXLS_UNKNOWNFORMULA (only when the options ask for it) from
// the parts that read those records, ECFileError for a damaged compound file, and the plain Exceptions
// "Error: file is protected, and password is invalid!", "Error: data is protected, and this encryption type
// not supported.", "Error: strong encryption not supported." and "Error: BIFF record can not be processed".
// The workbook then keeps what was filled and its processing state stays psReading. No file is written.
class TXLSReader {
public:
    explicit TXLSReader(TXLSFile* AXLSFile) : FXLSFile(AXLSFile) {}
    // Clears the file object, then reads the file into its workbook with the password (empty: none; the
    // format's default password is always tried too).
    void ReadFromFile(const QString& AFileName, const QString& APassword, const TReaderOptions& AOptions);
    // The same for a compound file that AStream holds from its start; a null stream reads nothing at all.
    void ReadFromStream(QIODevice* AStream, const QString& APassword, const TReaderOptions& AOptions);
    // 8 when the file opens as a compound file with a "Workbook" stream; 0 otherwise. Never throws.
    static quint8 GetFileVersion(const QString& AFileName);
    // 0 for a file without encryption or encrypted with the format's default password, 10 for one encrypted
    // with another password, -1 for another kind of encryption. EXLS_STREAMNOTFOUND without a "Workbook"
    // stream; ECFileError when the file cannot be opened.
    static int GetFileProtectionMethod(const QString& AFileName);
    // Called after every record with the share of the stream read (0 to 1); may be empty.
    TProgressEvent OnProgress;

private:
    void Read(TCFile& AFile, const QString& APassword, const TReaderOptions& AOptions);
    TXLSFile* FXLSFile;
};
