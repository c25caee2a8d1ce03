#pragma once
// The WebDAV verbs on libcurl for one account: PROPFIND, MKCOL, PUT from a file, GET into a file, DELETE and MOVE,
// with Basic authentication, on one connection kept open between requests.
//
// Addresses: the account's server address is the base of every request; a request's path below it has its
// segments percent-encoded as UTF-8 (urlOf). TLS exactly when the address's scheme is https (in any case),
// verified through configureTls. Redirects are never followed: a 3xx reply is a failure that names its Location.
//
// Threads: one thread at a time uses a client (the transfer events run on it). cancel() alone may be called
// from any thread while the client exists; it only sets a flag.

#include "CurlEasy.h"
#include "TlsSetup.h"
#include "TransferEvents.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

namespace net {

struct WebDavAccount {
    // The base address, e.g. "https://bulut.example.com/remote.php/dav/files/yedek/"; without a scheme it is
    // taken as http. A user name and password written into it are not used.
    QString server;
    QString userName;  // sent with the password as Basic authentication, both as UTF-8; empty: no login
    QString password;  // never written to an error text
    TlsOptions tls;
    // Connecting (with TLS) must end within connectTimeout; a request is given up when nothing moves for
    // stallTimeout (whole seconds, at least 1).
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds stallTimeout{60000};
};

// The outcome of one request.
struct WebDavResult {
    bool ok = false;          // the server answered with a 2xx status
    bool aborted = false;     // cancel() stopped it
    int curlCode = CURLE_OK;  // libcurl's code when the request did not get its answer
    bool tlsFailure = false;  // that failure lies in TLS (a refused certificate, ...)
    int status = 0;           // the HTTP status of the answer; 0 when none arrived
    QString statusLine;       // "HTTP/1.1 404 Not Found"
    QString location;         // the Location of a redirect (not followed)
    qint64 contentLength = -1; // the Content-Length the answer announced (HEAD: the resource's size); -1: none
    // The answer's body: PROPFIND's multistatus, a server's error text. Empty for a GET that succeeded (its
    // body is in the file) and for PUT.
    QByteArray body;
    // Empty on success; otherwise readable English: libcurl's description, or the status line (with the
    // Location of a redirect). Never the password.
    QString errorText;
};

class WebDavClient {
public:
    explicit WebDavClient(const WebDavAccount& account);
    ~WebDavClient();
    WebDavClient(const WebDavClient&) = delete;
    WebDavClient& operator=(const WebDavClient&) = delete;

    // The encoded base address (ending with "/"); empty when the account's address cannot be used (every
    // request then fails with CURLE_URL_MALFORMAT).
    const QByteArray& baseUrl() const { return FBaseUrl; }
    // The URL of path below the base address: segments separated by "/" or "\" ("/" alone without
    // backslashSeparates: a "\" is then a character of a name), each percent-encoded as UTF-8; leading separators
    // are dropped, a closing one is kept (folders: MKCOL, PROPFIND or DELETE of a folder should name it with its
    // closing "/"). An empty path gives the base address.
    QByteArray urlOf(const QString& path, bool backslashSeparates = true) const;
    // The URL an href of a reply names (an absolute path or a full URL, already encoded), on the base address.
    QByteArray urlOfHref(const QString& href) const;

    // PROPFIND with the Depth header (0 or 1; anything else gives "infinity") and, when body is not empty, that
    // XML request body; on success body holds the multistatus reply (parseMultistatus reads it).
    WebDavResult propfind(const QByteArray& url, int depth, const QByteArray& body = {});
    WebDavResult mkcol(const QByteArray& url);
    // PUT of localFile's bytes; the events fire for them.
    WebDavResult put(const QByteArray& url, const QString& localFile, const TransferEvents& events = {});
    // GET into localFile: the file is replaced only when the whole body arrived with a 2xx status; on any
    // failure no trace of the request is left (an existing file stays as it was). Its folder must exist.
    WebDavResult get(const QByteArray& url, const QString& localFile);
    // HEAD: the resource's headers only; contentLength holds its size when the server tells it.
    WebDavResult head(const QByteArray& url);
    // DELETE.
    WebDavResult remove(const QByteArray& url);
    // MOVE of url to destinationUrl (a URL of the same server, as urlOf makes it); with overwrite a resource
    // standing at the destination is replaced ("Overwrite: T"), else the server refuses ("Overwrite: F").
    WebDavResult move(const QByteArray& url, const QByteArray& destinationUrl, bool overwrite);

    // Stops the request in progress at its next progress check (within about a second) and makes every later
    // request of this client fail at once with aborted set. Safe from any thread; never blocks.
    void cancel() noexcept { FCancel.store(true); }
    bool isCancelled() const noexcept { return FCancel.load(); }

private:
    struct Request;
    WebDavResult perform(Request& request);

    std::unique_ptr<CurlEasy> FEasy;
    QByteArray FBaseUrl;
    std::atomic<bool> FCancel{false};
};

} // namespace net
