#pragma once
// The files a Firebird restore makes beside its target, and their removal after a restore that was killed.

#include <QString>

// What a Firebird restore makes beside its target's real file, named after it so that a target has one of each:
// the new database (Database()) until it takes the target's place, and the folder an archive's backup is
// unpacked into (UnpackFolder(); a password archive's backup lies there in clear). The constructor removes what
// an earlier restore into the same target left (one that was killed) and notes both paths in the data folder's
// list of restore leftovers; the destructor removes both and their note, on every way out of the restore.
// RemoveLeftovers removes what the list names: the program's start calls it before anything else. UI thread.
class RestoreWorkFiles {
public:
    explicit RestoreWorkFiles(const QString& Target);
    ~RestoreWorkFiles();
    RestoreWorkFiles(const RestoreWorkFiles&) = delete;
    RestoreWorkFiles& operator=(const RestoreWorkFiles&) = delete;

    const QString& Database() const { return FDatabase; }
    // The folder, made empty with mode 0700 at the first call; empty when it cannot be made.
    QString UnpackFolder();
    // Removes every file and folder the list in DataFolder names (only names a restore gives them), then the list.
    static void RemoveLeftovers(const QString& DataFolder);
    // The list's path in DataFolder.
    static QString ListFile(const QString& DataFolder);

private:
    QString FList;
    QString FDatabase;
    QString FUnpack;
    bool FUnpackMade = false;
};
