#include "ZipError.h"

#include <QtGlobal>

namespace archive::detail {

QString ZipError::text() const
{
    struct Description {
        int code;
        const char* text;
        bool system; // followed by the system's description of systemError
    };
    static constexpr Description descriptions[] = {
        {ErrNone, "No error", false},
        {ErrRename, "Renaming temporary file failed", true},
        {ErrClose, "Closing zip archive failed", true},
        {ErrRead, "Read error", true},
        {ErrWrite, "Write error", true},
        {ErrExists, "File already exists", false},
        {ErrOpen, "Can't open file", true},
        {ErrTempOpen, "Failure to create temporary file", true},
        {ErrMemory, "Malloc failure", false},
        {ErrChanged, "Entry has been changed", false},
        {ErrInvalid, "Invalid argument", false},
        {ErrInternal, "Internal error", false},
        {ErrNotSupported, "Operation not supported", false},
        {ErrCancelled, "Operation cancelled", false},
    };
    QString result = QStringLiteral("Unknown error %1").arg(code);
    for (const Description& d : descriptions) {
        if (d.code != code)
            continue;
        result = QString::fromLatin1(d.text);
        if (d.system)
            result += QStringLiteral(": ") + qt_error_string(systemError);
        break;
    }
    if (!path.isEmpty())
        result += QStringLiteral(" (%1)").arg(path);
    return result;
}

} // namespace archive::detail
