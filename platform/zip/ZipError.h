#pragma once
// A failure while writing a zip archive: its code (numbered as libzip numbers its errors, ZIP_ER_* of zip.h, so
// that the numbers the job logs show keep their meaning), the system's error number where one caused it, and
// the file it concerns. Internal to the zip writer.

#include <QString>

namespace archive::detail {

enum ZipErrorCode : int {
    ErrNone = 0,
    ErrRename = 2,
    ErrClose = 3,
    ErrRead = 5,
    ErrWrite = 6,
    ErrExists = 10,
    ErrOpen = 11,
    ErrTempOpen = 12,
    ErrMemory = 14,
    ErrChanged = 15,
    ErrInvalid = 18,
    ErrInternal = 20,
    ErrNotSupported = 28,
    ErrCancelled = 32,
};

struct ZipError {
    int code = ErrNone;
    int systemError = 0; // errno; shown only for the codes that carry one
    QString path;        // the file concerned; empty for the archive itself

    bool failed() const { return code != ErrNone; }
    // libzip's English description ("Can't open file: No such file or directory"), then " (path)".
    QString text() const;
};

} // namespace archive::detail
