#pragma once
// Copying one file into place, whole or not at all.

#include <QString>

namespace os {

struct FileCopyResult {
    enum Outcome {
        Copied,        // destination now holds the source's bytes
        SourceMissing, // the source does not exist (any more): nothing was written
        Failed,        // nothing was written under destination's name; errorText says why
    };
    Outcome outcome = Failed;
    QString errorText;          // the system's text of the failure (Failed only)
    int systemError = 0;        // its errno (Failed only): ENOSPC when the destination's disk is full
    bool replacedExisting = false; // a file stood at destination before and was replaced (Copied only)
};

// The names of the temporary files copyFile makes beside a destination begin with this.
inline constexpr const char* CopyTemporaryPrefix = ".qocopy-";

// Copies the bytes of source (following a symlink) to destination, with the source's modification time and
// permission bits, replacing a file that stands there. The bytes go to an unnamed file in destination's
// folder that gets its name when complete (or, where the file system cannot do that and when a file stands
// at destination, to a temporary file beside it that is renamed over it), so a failure (a full disk, a
// folder standing at destination, a source that is no regular file) leaves destination as it was and no
// temporary file behind. The destination's folder must exist. Any thread; never throws.
FileCopyResult copyFile(const QString& source, const QString& destination);

} // namespace os
