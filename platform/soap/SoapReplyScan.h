#pragma once
// The scan that bounds a reply before Qt's XML reader sees it. That reader checks each attribute of a start tag
// against the earlier ones and resolves each prefix by searching the declarations in scope, so a start tag with
// many attributes, or many namespaces declared in scope, costs far more than its bytes (a 4 MB start tag of
// 200,000 attributes took minutes). The scan is linear: it follows the markup (comments, CDATA sections,
// processing instructions, quoted attribute values holding '>') in the code units of the reply's encoding
// (UTF-8 and the ASCII-based code pages, UTF-16 and UTF-32 by their byte-order mark or first character) and
// refuses what would cost more. It does not check that the reply is well-formed: the reader does.

#include <QByteArray>
#include <chrono>

namespace soap {

// The longest start tag a reply may have (bytes from its '<' to its '>').
constexpr qsizetype kMaxStartTagBytes = 64 * 1024;
// The most attributes (namespace declarations not counted) one start tag may have.
constexpr int kMaxAttributesPerElement = 256;
// The most namespace declarations in scope at any element: its own and those of the elements it is inside.
constexpr int kMaxNamespacesInScope = 128;

// Scans reply from its start. Throws ESoapMessageError, naming the reason and its line, for a start tag beyond
// a bound above, nesting deeper than kMaxElementDepth, a DOCTYPE, or an XML declaration naming an encoding the
// scan cannot follow (one whose bytes may not be ASCII's for '<', '>', quotes and '='); ESoapTransportError
// ("The call timed out") once deadline has passed. Any thread.
void scanReply(const QByteArray& reply, std::chrono::steady_clock::time_point deadline);

// The byte offset just after the first start tag of reply, scanned as scanReply scans; -1 when a DOCTYPE comes
// before it or there is none. Throws ESoapMessageError as scanReply does for what comes up to that tag.
qsizetype firstStartTagEnd(const QByteArray& reply);

} // namespace soap
