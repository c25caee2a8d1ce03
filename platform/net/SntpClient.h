#pragma once
// A small SNTP client (version 4, client mode): one 48-byte request over UDP to one server, one reply taken
// only from the asked address and port and only when it is a server's answer to this request.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace net {

// The server's transmit time of a reply, in milliseconds since 1970-01-01 UTC, when Reply is a valid answer to
// the request whose transmit timestamp was Originate (8 bytes): at least 48 bytes, mode 4 (server), a stratum
// of 1 to 15, leap indicator not 3 (unsynchronised), Originate echoed as its originate timestamp and a non-zero
// transmit timestamp. Nothing otherwise.
std::optional<qint64> parseSntpReply(const QByteArray& Reply, const QByteArray& Originate);

// Asks Host (a name or an address) on Port for the time and waits up to Timeout for a valid reply (replies
// from elsewhere and invalid ones are ignored meanwhile). The time in milliseconds since 1970-01-01 UTC, or
// nothing with the reason in Error (English). Never throws; blocks the calling thread; any thread.
std::optional<qint64> sntpQuery(const QByteArray& Host, quint16 Port, std::chrono::milliseconds Timeout,
                                QString* Error = nullptr);

} // namespace net
