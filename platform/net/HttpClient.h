#pragma once
// The program's one HTTP(S) client (libcurl, TLS through configureTls): GET into memory or into a device, POST
// of a body, of an HTML form or of multipart form data with files, request headers, the reply's status,
// headers and body, an in-memory cookie store per client, connect/read/total time-outs, a reply-size cap,
// redirects (never from https to http), progress and an abort from any thread. Every call blocks its thread.

#include "CurlEasy.h"
#include "TlsSetup.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QIODevice;

namespace net {

// The CA file a request uses when its TlsOptions name none (the program sets it at start-up from its settings;
// empty: the system's store alone). Any thread.
void setDefaultCaFile(const QString& caFile);
QString defaultCaFile();

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>; // name, value (as they came, in order)

// One part of a multipart/form-data body: a value, or the contents of a local file (read when the request is
// sent) under fileName.
struct HttpFormPart {
    QByteArray name;
    QByteArray value;       // used when filePath is empty
    QString filePath;       // a file's contents
    QByteArray fileName;    // the file name the server sees; empty: the file's own name
    QByteArray contentType; // empty: libcurl's choice
};

// The start of the final reply (after redirects), as it is known before its body arrives.
struct HttpReplyHead {
    int status = 0;
    HttpHeaderList headers;
    // The value of the last header named name (case-blind); empty when there is none.
    QByteArray header(const QByteArray& name) const;
};

struct HttpRequest {
    QByteArray method = "GET"; // "GET" or "POST" (a body, a form or parts make it a POST)
    QByteArray url;            // http:// or https://, already percent-encoded
    QList<QByteArray> headers; // whole header lines, e.g. "Accept: text/html, */*"
    // A POST body: exactly one of these (or none).
    QByteArray body;           // sent as it is, with contentType
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> form; // application/x-www-form-urlencoded, encoded here
    QList<HttpFormPart> parts;                 // multipart/form-data
    bool followRedirects = true; // to http and https addresses only, never from https to http
    long maxRedirects = 10;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds readTimeout{0}; // no byte either way for this long ends the transfer; 0: none
    std::chrono::milliseconds timeout{30000}; // the whole exchange, redirects included; 0: none
    // The final reply's body may hold at most this many bytes (a Content-Length above it is refused before
    // the body is read; a body crossing it ends the transfer); negative: no limit.
    qint64 bodyLimit = 1 << 20;
    TlsOptions tls; // an empty caFile takes defaultCaFile()
    // When set, the body goes to sink (from its current position) in place of HttpReply::body. Not owned.
    QIODevice* sink = nullptr;
    // Called once with the final reply's status and headers before its first body byte (also for an empty
    // body); returning false ends the transfer (CURLE_WRITE_ERROR). May prepare sink (seek, truncate).
    std::function<bool(const HttpReplyHead& head)> onHead;
    // Called on the calling thread as bytes flow: received and expected (0 when unknown) of the final reply's
    // body, sent and to send of the request body. Keep it short; a handler that throws aborts the transfer
    // and the exception leaves send().
    std::function<void(qint64 received, qint64 expected, qint64 sent, qint64 toSend)> onProgress;
};

struct HttpReply {
    TransferResult transfer;  // the transport's outcome; ok() also needs a 2xx status
    int status = 0;           // the final reply's HTTP status (0 when none arrived)
    HttpHeaderList headers;   // the final reply's headers
    QByteArray body;          // the final reply's body (empty when the request had a sink)
    QByteArray effectiveUrl;  // where the final reply came from (after redirects)
    bool aborted = false;     // the client's abort() ended it
    bool timedOut = false;    // a time-out (connect, read or total) ended it

    bool ok() const { return transfer.ok && status >= 200 && status < 300; }
    // Why the request failed (English, no secrets); empty when ok().
    QString errorText() const;
    // The value of the last header named name (case-blind); empty when there is none.
    QByteArray header(const QByteArray& name) const;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends request and waits for the whole reply. Never throws for a network, TLS or HTTP failure (the reply
    // says what went wrong); std::bad_alloc and what onHead/onProgress throw may escape. A url that is not
    // http or https, or a redirect from https to http, fails with CURLE_UNSUPPORTED_PROTOCOL. One call at a
    // time per client; cookies the server sets are kept by the client for its later requests.
    HttpReply send(const HttpRequest& request);
    HttpReply get(const QByteArray& url);

    // Ends the running send() as soon as libcurl calls back (and every later one at once) until resetAbort().
    // Any thread.
    void abort() { FAbort.store(true); }
    void resetAbort() { FAbort.store(false); }
    bool abortRequested() const { return FAbort.load(); }

private:
    struct Cookies;
    std::unique_ptr<Cookies> FCookies;
    std::atomic<bool> FAbort{false};
};

// A GET for small replies (a web service's answer, a status page): the reply's body in memory.
struct HttpGetRequest {
    QByteArray url;              // http:// or https://, already percent-encoded
    QList<QByteArray> headers;   // whole header lines, e.g. "Accept: text/html, */*"
    bool followRedirects = true; // to http and https addresses only (never from https to http), maxRedirects times
    long maxRedirects = 10;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds timeout{30000}; // the whole exchange, redirects included
    qsizetype bodyLimit = 1 << 20;            // a longer reply fails the request
    TlsOptions tls;
};

// Sends the GET through a fresh HttpClient and waits for the whole reply. Never throws for a network, TLS or
// HTTP failure (the reply says what went wrong); only std::bad_alloc may escape. Blocks the calling thread for
// at most about request.timeout; any thread.
HttpReply httpGet(const HttpGetRequest& request);

} // namespace net
