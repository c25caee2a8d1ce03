#pragma once
// The call path of the SOAP layer: TSoapClient invokes an operation of a registered port over HTTP(S) through
// the program's one HTTP client. It writes the request envelope, POSTs it to the caller's endpoint (TLS 1.2 or
// newer, peer and host verified against the system's store plus the caller's CA file; redirects never
// followed; connect and total time-outs; a cap on the reply's size) and reads the reply into the caller's
// result and var parameters, or throws. Nothing of a request or reply reaches a log or an error text.

#include "SoapReader.h"
#include "TlsSetup.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace net {
class HttpClient;
}

class TSoapClient {
public:
    // A client of port, which must be registered before Invoke.
    explicit TSoapClient(const soap::PortInfo& port);
    ~TSoapClient();
    TSoapClient(const TSoapClient&) = delete;
    TSoapClient& operator=(const TSoapClient&) = delete;

    QByteArray URL;                                     // the endpoint (http:// or https://), set by the caller
    std::chrono::milliseconds ConnectTimeout{30000};
    std::chrono::milliseconds Timeout{120000};          // the whole call: the exchange and reading the reply
    qint64 MaxResponseSize = qint64(100) << 20;         // bytes of the reply's body
    net::TlsOptions Tls;                                // the CA file the program's settings name
    std::vector<const TSOAPHeader*> RequestHeaders;     // sent with each call (not owned)
    std::vector<std::unique_ptr<TSOAPHeader>> ResponseHeaders; // the last reply's registered headers

    // Calls operation with the request's parameters and reads the reply into response (see soap::ResponseParts).
    // Throws ESoapTransportError (connection, TLS, time-out, cancel, size cap, redirect, an HTTP error status
    // without an envelope), ESoapMessageError (a reply that is no acceptable envelope, or one beyond the bounds
    // of SoapReplyScan.h), a registered fault class or ERemotableException (a fault), ESoapRegistryError (an
    // unregistered port or operation). On any throw, response and ResponseHeaders are untouched. One call at a
    // time per client.
    void Invoke(const QString& operation, const soap::RequestParts& request, soap::ResponseParts& response);

    // Ends the running call (and every later one) as soon as the transfer notices; any thread.
    void Cancel();
    void ResetCancel();

private:
    const soap::PortInfo& FPort;
    std::unique_ptr<net::HttpClient> FHttp;
};
