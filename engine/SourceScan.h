#pragma once
// What a walk of a source folder by decoded names leaves out: entries whose names are not valid UTF-8 (this
// platform's file names are bytes; such a name has no text that opens it again) and symbolic links to folders
// (a walk never enters them: a link back up the tree would never end it). The backups name both rather than
// leave them out without a word. Any thread.

#include <QString>
#include <QStringList>
#include <vector>

namespace engine {

struct SourceScanEntry {
    QString Shown;  // the full path, each byte of a name that is not UTF-8 written as \xNN
    QString Name;   // the entry's own name, decoded with U+FFFD for what is not UTF-8 (for name masks)
    QString Folder; // the folder it lies in, decoded alike
    bool IsFolder = false;
};

struct SourceScan {
    // Entries with a name that is not valid UTF-8; the walk does not enter such a folder.
    std::vector<SourceScanEntry> Unreadable;
    // Links to folders (their full paths), below Folder; not entered.
    QStringList FolderLinks;
    // Folders below Folder that hold nothing at all (their full paths, without a closing "/"), with SubDir.
    QStringList EmptyFolders;
};

// Walks Folder (its sub-folders too when SubDir) by the bytes of its names, links not followed. Folders it
// cannot read are passed over (the file walk reports those).
SourceScan ScanSource(const QString& Folder, bool SubDir);

} // namespace engine
