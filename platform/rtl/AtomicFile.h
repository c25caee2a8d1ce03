#pragma once
// The one way the program rewrites a file: the new content goes into a temporary file beside it, which
// then takes the old file's place in one rename (QSaveFile). A kill, a full disk or an error while
// writing leaves the old file whole and no temporary file behind.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace rtl {

// Writes FileName through Write, which fills the device it is given (open for writing, at position 0).
// An existing file keeps its mode; a new one gets the default mode (0666 less the umask). privateFile
// (files holding secrets) makes the file 0600, new or not. Raises EFCreateError when the file cannot be
// created, EWriteError when writing or putting it in place fails, and passes on what Write raises; in
// every such case the old file stays as it was. Safe from any thread (for different files).
void saveFileAtomically(const QString& FileName, const std::function<void(QIODevice&)>& Write, bool privateFile = false);
// The same with the whole content given.
void saveFileAtomically(const QString& FileName, const QByteArray& Bytes, bool privateFile = false);

} // namespace rtl
