#pragma once
// The check of a backup's files against the digest lists (SHA256SUMS, engine/DigestList.h) a run writes beside
// them, which both restore tools make before they touch their target. Reads files only; any thread.

#include <QString>
#include <QStringList>

namespace app {

// What the lists say of a backup's files.
struct BackupDigestCheck {
    enum class Fault {
        None,
        Mismatch,       // the file's digest is not the one its list gives
        NoLine,         // a list lies where the file's run wrote it, but names no such file
        MissingPart,    // the list names a part of the split archive that is not there
        ListUnreadable, // the list cannot be read
        FileUnreadable  // the file cannot be read to its end
    };
    Fault Problem = Fault::None;
    QString Path;   // the file (or the list, or the missing part) the fault is about
    QString Reason; // the system's words for an unreadable file or list
    // The files that have no list beside them (made elsewhere, or by an older version): nothing proves them.
    QStringList Unproven;
};

// Checks each file of Files (absolute paths: a backup file, each part of a split archive, each level of a chain)
// against the list of the folder its run wrote it into: the file's own folder when that holds a SHA256SUMS, else the
// run folder ("<job>_yyyy_mm_dd_hh_nn") the file lies below, if that holds one; the line is the one naming the file
// by its path below that folder. Every line naming a file must give its digest, which is read streaming (any size).
// A split archive's part also needs every part its list names among Files. The first fault ends the check; a file
// without any list goes to Unproven.
BackupDigestCheck CheckBackupDigests(const QStringList& Files);

// The parts of the split archive whose first part is First ("x.zip.001"): it and every next number while a file of
// that name exists. First alone when it is no first part.
QStringList SplitArchiveParts(const QString& First);

} // namespace app
