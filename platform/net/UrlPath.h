#pragma once
// Paths in URLs for the network clients.

#include <QByteArray>
#include <QString>

namespace net {

// path with each segment percent-encoded as UTF-8 (only RFC 3986's unreserved characters stay as they are, so
// blanks, "%", "?", "#" and non-ASCII letters are all encoded), the segments joined with "/". Segments are
// separated by "/" and, when backslashSeparates, by "\" too; empty segments (a leading or closing separator)
// are kept, so "a b\\c/" gives "a%20b/c/".
QByteArray percentEncodedPath(const QString& path, bool backslashSeparates = false);

} // namespace net
