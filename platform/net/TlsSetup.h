#pragma once
// The TLS set-up shared by the network clients (SMTP, FTP, WebDAV): one function that configures an easy
// handle, so every client verifies its peers the same way.

#include <QString>

namespace net {

class CurlEasy;

struct TlsOptions {
    // A PEM file of further certificate authorities to trust besides the system's store, e.g. the private CA
    // of a self-hosted server. Empty: the system's store alone.
    QString caFile;
};

// Makes every TLS connection of the handle (by the URL's scheme or a client's STARTTLS) use TLS 1.2 or newer
// and verify the peer's certificate chain and host name against the system's certificate store plus
// options.caFile. The handle keeps what it needs: options may go away after the call. A caFile that cannot be
// read or holds no certificate lets no connection start: the transfer fails with CURLE_SSL_CACERT_BADFILE
// and a text that names the file. A refused certificate fails the transfer with libcurl's reason ("SSL
// certificate problem: ..."); TransferResult::tlsFailure marks every such failure. Call it on the handle's
// thread, before perform().
void configureTls(CurlEasy& easy, const TlsOptions& options);

} // namespace net
