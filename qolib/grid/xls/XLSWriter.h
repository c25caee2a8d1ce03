#pragma once
// The BIFF8 writer: a workbook as an Excel 97-2003 file, a compound file whose root holds the stream
// "Workbook" with the workbook globals and one worksheet substream per sheet.

#include "XLSWorkbook.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// One writer serves one save; it is used by one thread.
class TXLSWriter {
public:
    explicit TXLSWriter(TXLSFile* AXLSFile) : FXLSFile(AXLSFile) {}
    // Writes the file; it replaces a former file only when complete. EXLSError EXLS_NOSHEETS for a workbook
    // without sheets and EXLS_BADCELLPROPERTY for a value that does not fit its record, both before the file
    // is touched; ECFileError ECFILE_CREATE_DOCFILE when the file cannot be created; EWriteError when writing
    // fails (the former file then stays as it was). Selects the first sheet when none is selected. A workbook
    // with workbook protection is encrypted with the format's default password (readers open it by themselves).
    void SaveAs(const QString& AFileName);
    // The same with the workbook stream encrypted with APassword when it is not empty (RC4 with a 40-bit key,
    // as the format fixes: it keeps out casual readers only). A password of more than 15 characters raises
    // Exception "File protection password must have 0-15 characters." before the file is touched.
    void SaveAsProtected(const QString& AFileName, const QString& APassword);
    // The compound file appended to AStream at its position, never encrypted; EWriteError when the device fails.
    void SaveToStream(QIODevice& AStream);
    void SaveToStreamProtected(QIODevice& AStream, const QString& APassword);
    // The "Workbook" stream (unpadded records); raises as SaveAs does before touching the file.
    QByteArray BuildWorkbookStream();
    // Called with 0 to 1 as the save goes on; may be empty.
    TProgressEvent OnProgress;

private:
    QByteArray BuildCompoundFile(const QString& APassword);
    TXLSFile* FXLSFile;
};

// A date, time or date-time as a serial number of the 1900 date system (1900-01-01 is 1, 1900-03-01 is 61;
// a time alone, or on 1899-12-30, is its day fraction).
double XLSDateSerial(const QVariant& AValue);
