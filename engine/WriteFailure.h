#pragma once
// Why writing a backup into its target failed, in words the user can act on: a full disk (or a full quota) is
// named in Turkish after the path that could not be written, any other system error by the system's own text.
// The backup steps append it to their history texts in parentheses. Pure functions; any thread.

#include <QString>

namespace engine {

// The words for a target that has no room left.
inline constexpr char16_t DiskFullText[] = u"diskte yeterli boş alan yok";

// Whether Errno says the disk, or the user's quota on it, has no room left (ENOSPC, EDQUOT).
bool IsDiskFullError(int Errno);

// Whether Text, an error text of a library or of another program (run in this process's environment), quotes the
// system's description of such an error, in the language of this process or in English.
bool MentionsDiskFull(const QString& Text);

// " (<Path> : diskte yeterli boş alan yok)" when Errno means a full disk, " (<Path> : <the system's text>)" for
// any other error number, empty for 0.
QString WriteFailureReason(const QString& Path, int Errno);

// " (<Path> : diskte yeterli boş alan yok)" when Text mentions a full disk (MentionsDiskFull); empty otherwise,
// since such a text names its own reason.
QString DiskFullReason(const QString& Path, const QString& Text);

} // namespace engine
