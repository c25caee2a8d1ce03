#pragma once
// The program's lock folders (the embedded engine's, the single-instance lock's): folders of the running user's
// own that no other account can change. Checked and taken through descriptors, never by a path looked at twice,
// so that nothing can be swapped in between.

#include <QString>
#include <optional>
#include <sys/types.h>

namespace rtl {

// The account's name, or its number when the system knows no name for it.
QString AccountName(uid_t Uid);

// True when Folder is a folder (links followed) that belongs to the running user (effective id) and that no other
// account may enter, list or change (no group or other permission bits): a runtime folder of the user's own.
bool IsPrivateFolder(const QString& Folder);

struct PrivateFolderRules {
    // How the reasons name the folder, e.g. "Firebird kilit klasörü".
    QString What;
    // The folder's name is the program's own choice (not a name the user gave): a folder of the user's that others
    // may only read or enter is made private (mode 0700).
    bool OwnName = false;
    // Root takes back a folder of this account (mode 0700, root's) when no other account could have made it: the
    // folder that holds it is private (IsPrivateFolder). Others' folders are refused.
    std::optional<uid_t> TakeBackFrom;
};

// Makes Path a folder with mode 0700, or checks the one that is there: a real folder (not a link) of the running
// user's. A folder of the user's that other accounts may write into is refused unless the folder holding it is
// private (nobody else could have put anything into it); one that others may only read is made private when its
// name is the program's own or its parent is private, and left as it is otherwise (the user named it). Raises
// EInOutError with the reason in Turkish, naming the folder and, for another account's, that account. Safe from
// any thread.
void EnsurePrivateFolder(const QString& Path, const PrivateFolderRules& Rules);

} // namespace rtl
