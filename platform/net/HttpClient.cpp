#include "HttpClient.h"

namespace net {
namespace {

struct Receiver {
    QByteArray body;
    qsizetype limit = 0;
    bool overLimit = false;

    static size_t write(char* buffer, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Receiver*>(self);
        const qsizetype n = qsizetype(size * count);
        if (r->body.size() + n > r->limit) {
            r->overLimit = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        r->body.append(buffer, n);
        return size_t(n);
    }
};

} // namespace

QString HttpReply::errorText() const
{
    if (!transfer.ok)
        return transfer.errorText;
    if (!ok())
        return QStringLiteral("the server answered with HTTP status %1").arg(status);
    return {};
}

HttpReply httpGet(const HttpGetRequest& request)
{
    HttpReply reply;
    CurlEasy easy;
    CURL* h = easy.handle();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    configureTls(easy, request.tls);

    CurlStringList headers;
    for (const QByteArray& line : request.headers)
        headers.append(line);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    Receiver receiver;
    receiver.limit = request.bodyLimit;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Receiver::write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &receiver);

    reply.transfer = easy.perform();
    if (receiver.overLimit)
        reply.transfer = TransferResult::failure(
            CURLE_FILESIZE_EXCEEDED, QStringLiteral("the reply is longer than %1 bytes").arg(request.bodyLimit));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        reply.effectiveUrl = effective;
    reply.body = std::move(receiver.body);
    return reply;
}

} // namespace net
