#include "SoapClient.h"

#include "HttpClient.h"

TSoapClient::TSoapClient(const soap::PortInfo& port) : FPort(port), FHttp(std::make_unique<net::HttpClient>()) {}

TSoapClient::~TSoapClient() = default;

void TSoapClient::Cancel() { FHttp->abort(); }

void TSoapClient::ResetCancel() { FHttp->resetAbort(); }

namespace {

// An action goes into a header line: a quote or a line break would end it early.
QByteArray headerSafeAction(const QString& action)
{
    for (QChar c : action)
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw ESoapRegistryError(QStringLiteral("A SOAP action holds a character a header line cannot carry"));
    return action.toUtf8();
}

} // namespace

void TSoapClient::Invoke(const QString& operation, const soap::RequestParts& request, soap::ResponseParts& response)
{
    const auto port = InvRegistry().portByInfo(FPort);
    if (!port)
        throw ESoapRegistryError(QStringLiteral("The port %1 is not registered").arg(QLatin1String(FPort.name)));
    const int index = FPort.operationIndex(operation);
    if (index < 0)
        throw ESoapRegistryError(
            QStringLiteral("The port %1 has no operation %2").arg(QLatin1String(FPort.name), operation));

    // The whole call, the reading of the reply included, ends by its time-out.
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    net::HttpRequest http;
    http.method = "POST";
    http.url = URL;
    if (RequestHeaders.empty()) {
        http.body = soap::writeRequestEnvelope(*port, index, request);
    } else {
        // The client's headers go with every call, after any the call brings itself.
        soap::RequestParts parts = request;
        parts.headers.insert(parts.headers.end(), RequestHeaders.begin(), RequestHeaders.end());
        http.body = soap::writeRequestEnvelope(*port, index, parts);
    }
    const QByteArray action = headerSafeAction(port->soapAction(index));
    const QByteArray charset = port->encoding.toLatin1();
    if (port->has(ioSOAP12)) {
        http.contentType = "application/soap+xml; charset=" + charset + "; action=\"" + action + '"';
    } else {
        http.contentType = "text/xml; charset=" + charset;
        http.headers.append("SOAPAction: \"" + action + '"');
    }
    http.followRedirects = false;
    http.connectTimeout = ConnectTimeout;
    http.timeout = Timeout;
    http.bodyLimit = MaxResponseSize;
    http.tls = Tls;

    const net::HttpReply reply = FHttp->send(http);
    if (reply.aborted)
        throw ESoapTransportError(QStringLiteral("The call was cancelled"));
    if (reply.timedOut)
        throw ESoapTransportError(QStringLiteral("The call timed out"));
    if (!reply.transfer.ok)
        throw ESoapTransportError(QStringLiteral("The call failed: %1").arg(reply.errorText()));
    if (reply.status >= 300 && reply.status < 400)
        throw ESoapTransportError(QStringLiteral("HTTP status %1: the redirect to %2 is not followed")
                                      .arg(reply.status)
                                      .arg(QString::fromLatin1(reply.header("Location"))));
    const bool success = reply.status >= 200 && reply.status < 300;
    std::vector<std::unique_ptr<TSOAPHeader>> headers;
    soap::ResponseParts parts = response;
    parts.headers = &headers;
    try {
        // Faults arrive at any status; a non-envelope at 2xx is a message error.
        if (!success && !soap::looksLikeEnvelope(reply.body))
            throw ESoapTransportError(QStringLiteral("HTTP status %1 (%2) without a SOAP reply")
                                          .arg(reply.status)
                                          .arg(QString::fromLatin1(reply.header("Content-Type"))));
        soap::readResponseEnvelope(*port, index, reply.body, parts, deadline);
    } catch (const ESoapMessageError& e) {
        throw ESoapMessageError(QStringLiteral("HTTP status %1 (%2): %3")
                                    .arg(reply.status)
                                    .arg(QString::fromLatin1(reply.header("Content-Type")), e.Message()));
    }
    ResponseHeaders = std::move(headers);
}
