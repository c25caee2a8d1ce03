#pragma once
// A plain HTTP(S) GET for small replies (a web service's answer, a status page): the reply's body in memory,
// redirects followed, TLS verified through configureTls.

#include "CurlEasy.h"
#include "TlsSetup.h"

#include <QByteArray>
#include <QList>
#include <chrono>

namespace net {

struct HttpGetRequest {
    QByteArray url;              // http:// or https://, already percent-encoded
    QList<QByteArray> headers;   // whole header lines, e.g. "Accept: text/html, */*"
    bool followRedirects = true; // to http and https addresses only, at most maxRedirects times
    long maxRedirects = 10;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds timeout{30000}; // the whole exchange, redirects included
    qsizetype bodyLimit = 1 << 20;            // a longer reply fails the request
    TlsOptions tls;
};

struct HttpReply {
    TransferResult transfer; // the transport's outcome; ok() also needs a 2xx status
    int status = 0;          // the final reply's HTTP status (0 when none arrived)
    QByteArray body;         // the final reply's body
    QByteArray effectiveUrl; // where the final reply came from (after redirects)

    bool ok() const { return transfer.ok && status >= 200 && status < 300; }
    // Why the request failed (English, no secrets); empty when ok().
    QString errorText() const;
};

// Sends the GET and waits for the whole reply. Never throws for a network, TLS or HTTP failure (the reply
// says what went wrong); only std::bad_alloc may escape. A url that is not http or https fails with
// CURLE_UNSUPPORTED_PROTOCOL. Blocks the calling thread for at most about request.timeout; any thread.
HttpReply httpGet(const HttpGetRequest& request);

} // namespace net
