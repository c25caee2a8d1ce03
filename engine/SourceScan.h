#pragma once
// What a walk of a source folder by decoded names leaves out: entries whose names are not valid UTF-8 (this
// platform's file names are bytes; such a name has no text that opens it again), symbolic links to folders
// (a walk never enters them: a link back up the tree would never end it), links whose target is missing and
// folders that cannot be read.
// The backups name them rather than leave them out without a word; a name that is not UTF-8 fails a job only
// where the job would back up what it names. Any thread.

#include <QString>
#include <QStringList>
#include <functional>

namespace engine {

// What a job backs up of a source folder.
struct SourceScanRules {
    // Whether the job backs up a file of this name lying in this folder (both decoded, U+FFFD for what is not
    // UTF-8; Folder without a closing "/").
    std::function<bool(const QString& Name, const QString& Folder)> Takes;
    // The job keeps a folder that holds nothing at all, as a folder.
    bool KeepsEmptyFolders = false;
};

struct SourceScan {
    // Entries with a name that is not valid UTF-8 which name something the job backs up: a file it takes, or
    // (with SubDir) a folder holding such a file or, when the job keeps them, an empty folder at any depth. Each
    // as its full path with every byte of a name that is not UTF-8 written as \xNN, a folder with a closing
    // "/"; sorted. The walk names the outermost such entry and does not go on below it.
    QStringList Unreadable;
    // Links to folders below Folder (their full paths, shown alike), with SubDir; not entered. Sorted.
    QStringList FolderLinks;
    // Links whose target is missing, with a name the job takes (shown alike). Sorted.
    QStringList DanglingLinks;
    // Folders below Folder that hold nothing at all (their full paths, without a closing "/"), with SubDir.
    QStringList EmptyFolders;
    // Folders the walk would enter that cannot be read (their entries cannot be listed: no right to, an I/O
    // error): Folder itself, and with SubDir any below it, whatever their names (shown alike, with a closing
    // "/"). What they hold is out of sight; the jobs name them. Sorted.
    QStringList UnreadableFolders;
};

// Walks Folder (its sub-folders too when SubDir) by the bytes of its names, links not followed.
SourceScan ScanSource(const QString& Folder, bool SubDir, const SourceScanRules& Rules);

// Names for a history row that holds at most Room characters: as many of Names as fit whole, in order, joined
// by ", ", then " ve <n> tane daha" for those left out; never a name cut short. At least the words for the
// count when not even one name fits.
QString NamesThatFit(const QStringList& Names, qsizetype Room);

// The words before the names of folders a job could not read in its history row.
QString UnreadableFoldersText();

// The characters a history row holds (longer texts are cut).
inline constexpr qsizetype HistoryRowRoom = 1000;

// Lead followed by as many of Names as fit (NamesThatFit) in a history row that holds Before characters ahead
// of Lead.
QString HistoryTextWithNames(const QString& Lead, const QStringList& Names, qsizetype Before = 0);

} // namespace engine
