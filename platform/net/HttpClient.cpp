#include "HttpClient.h"

#include "TransferWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>
#include <mutex>

namespace net {
namespace {

std::mutex defaultCaLock;
QString defaultCa; // guarded by defaultCaLock

QByteArray headerValue(const HttpHeaderList& headers, const QByteArray& name)
{
    for (auto it = headers.crbegin(); it != headers.crend(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return {};
}

bool isHttpsUrl(const char* url)
{
    return url && qstrnicmp(url, "https:", 6) == 0;
}

// What libcurl hands the client during one transfer: the final reply's head and body.
struct HttpExchange {
    const HttpRequest* request = nullptr;
    CURL* handle = nullptr;
    HttpReplyHead head;
    QByteArray body;
    qint64 received = 0;
    bool headDelivered = false;
    bool headRefused = false;
    bool overLimit = false;
    bool downgrade = false;  // a redirect from https to http was refused
    bool sawHttps = false;
    QString sinkError;
    std::exception_ptr handlerError;

    // Runs onHead once, before the body's first byte (or at the end for an empty body).
    bool deliverHead()
    {
        if (headDelivered)
            return !headRefused;
        headDelivered = true;
        if (request->onHead) {
            try {
                headRefused = !request->onHead(head);
            } catch (...) {
                handlerError = std::current_exception();
                headRefused = true;
            }
        }
        return !headRefused;
    }

    static size_t header(char* buffer, size_t size, size_t count, void* self)
    {
        auto* x = static_cast<HttpExchange*>(self);
        const size_t n = size * count;
        QByteArray line(buffer, qsizetype(n));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("HTTP/")) { // a new reply begins (after a redirect or a 100 Continue)
            x->head = HttpReplyHead();
            const QList<QByteArray> words = line.split(' ');
            x->head.status = words.size() > 1 ? words[1].toInt() : 0;
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            x->head.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return n;
    }

    static size_t write(char* buffer, size_t size, size_t count, void* self)
    {
        auto* x = static_cast<HttpExchange*>(self);
        const qint64 n = qint64(size * count);
        if (!x->deliverHead())
            return 0;
        const qint64 limit = x->request->bodyLimit;
        if (limit >= 0 && x->received + n > limit) {
            x->overLimit = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        if (QIODevice* sink = x->request->sink) {
            if (sink->write(buffer, n) != n) {
                x->sinkError = sink->errorString();
                return 0;
            }
        } else {
            x->body.append(buffer, n);
        }
        x->received += n;
        return size_t(n);
    }

    // Before each request goes out (the first and every redirect): refuses to leave https for http.
    static int prerequest(void* self, char*, char*, int, int)
    {
        auto* x = static_cast<HttpExchange*>(self);
        char* url = nullptr;
        curl_easy_getinfo(x->handle, CURLINFO_EFFECTIVE_URL, &url);
        if (isHttpsUrl(url)) {
            x->sawHttps = true;
        } else if (x->sawHttps) {
            x->downgrade = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }
};

QByteArray formBody(const QList<QPair<QByteArray, QByteArray>>& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(QString::fromUtf8(name)) + '=' + QUrl::toPercentEncoding(QString::fromUtf8(value));
    }
    return body;
}

// A multipart body that frees itself.
class MimeBody {
public:
    explicit MimeBody(CURL* handle) : FMime(curl_mime_init(handle))
    {
        if (!FMime)
            throw std::bad_alloc();
    }
    ~MimeBody() { curl_mime_free(FMime); }
    MimeBody(const MimeBody&) = delete;
    MimeBody& operator=(const MimeBody&) = delete;

    void add(const HttpFormPart& part)
    {
        curl_mimepart* p = curl_mime_addpart(FMime);
        if (!p)
            throw std::bad_alloc();
        curl_mime_name(p, part.name.constData());
        if (part.filePath.isEmpty()) {
            curl_mime_data(p, part.value.constData(), size_t(part.value.size()));
        } else {
            curl_mime_filedata(p, QFile::encodeName(part.filePath).constData());
            const QByteArray shown = part.fileName.isEmpty() ? QFileInfo(part.filePath).fileName().toUtf8() : part.fileName;
            curl_mime_filename(p, shown.constData());
        }
        if (!part.contentType.isEmpty())
            curl_mime_type(p, part.contentType.constData());
    }
    curl_mime* get() const { return FMime; }

private:
    curl_mime* FMime;
};

} // namespace

void setDefaultCaFile(const QString& caFile)
{
    const std::lock_guard<std::mutex> guard(defaultCaLock);
    defaultCa = caFile;
}

QString defaultCaFile()
{
    const std::lock_guard<std::mutex> guard(defaultCaLock);
    return defaultCa;
}

QByteArray HttpReplyHead::header(const QByteArray& name) const
{
    return headerValue(headers, name);
}

QByteArray HttpReply::header(const QByteArray& name) const
{
    return headerValue(headers, name);
}

QString HttpReply::errorText() const
{
    if (!transfer.ok)
        return transfer.errorText;
    if (!ok())
        return QStringLiteral("the server answered with HTTP status %1").arg(status);
    return {};
}

// The client's cookie store: a libcurl share that the client's handles use one at a time.
struct HttpClient::Cookies {
    CURLSH* share = curl_share_init();
    Cookies()
    {
        if (!share)
            throw std::bad_alloc();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~Cookies() { curl_share_cleanup(share); }
};

HttpClient::HttpClient() : FCookies(std::make_unique<Cookies>()) {}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::get(const QByteArray& url)
{
    HttpRequest request;
    request.url = url;
    return send(request);
}

HttpReply HttpClient::send(const HttpRequest& request)
{
    HttpReply reply;
    CurlEasy easy;
    CURL* h = easy.handle();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, isHttpsUrl(request.url.constData()) ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    if (request.bodyLimit >= 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.bodyLimit));
    curl_easy_setopt(h, CURLOPT_SHARE, FCookies->share);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // the cookie engine on, reading no file
    TlsOptions tls = request.tls;
    if (tls.caFile.isEmpty())
        tls.caFile = defaultCaFile();
    configureTls(easy, tls);

    CurlStringList headers;
    for (const QByteArray& line : request.headers)
        headers.append(line);

    std::unique_ptr<MimeBody> mime;
    QByteArray postBody;
    if (!request.parts.isEmpty()) {
        mime = std::make_unique<MimeBody>(h);
        for (const HttpFormPart& part : request.parts)
            mime->add(part);
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime->get());
    } else if (!request.form.isEmpty() || !request.body.isEmpty() || request.method.compare("POST", Qt::CaseInsensitive) == 0) {
        postBody = request.form.isEmpty() ? request.body : formBody(request.form);
        const QByteArray type = !request.form.isEmpty() ? QByteArray("application/x-www-form-urlencoded")
                                                        : request.contentType;
        if (!type.isEmpty())
            headers.append("Content-Type: " + type);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, postBody.constData());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    HttpExchange exchange;
    exchange.request = &request;
    exchange.handle = h;
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpExchange::header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpExchange::write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &HttpExchange::prerequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &exchange);

    detail::TransferWatch watch(h, FAbort);
    watch.setIdleLimit(request.readTimeout);
    if (request.onProgress)
        watch.setProgressHandler(request.onProgress);
    if (FAbort.load()) {
        reply.transfer = TransferResult::failure(CURLE_ABORTED_BY_CALLBACK, QStringLiteral("the transfer was aborted"));
        reply.aborted = true;
        return reply;
    }
    reply.transfer = easy.perform();
    if (reply.transfer.ok && exchange.head.status != 0)
        exchange.deliverHead(); // an empty body: the head still comes before the call returns
    if (exchange.handlerError)
        std::rethrow_exception(exchange.handlerError);
    watch.finish();

    reply.aborted = watch.aborted();
    reply.timedOut = watch.idleTimedOut() || reply.transfer.curlCode == CURLE_OPERATION_TIMEDOUT;
    if (exchange.overLimit || reply.transfer.curlCode == CURLE_FILESIZE_EXCEEDED)
        reply.transfer = TransferResult::failure(
            CURLE_FILESIZE_EXCEEDED, QStringLiteral("the reply is longer than %1 bytes").arg(request.bodyLimit));
    else if (exchange.downgrade
             || (reply.transfer.curlCode == CURLE_UNSUPPORTED_PROTOCOL && isHttpsUrl(request.url.constData())))
        reply.transfer = TransferResult::failure(CURLE_UNSUPPORTED_PROTOCOL,
                                                 QStringLiteral("a redirect from https to another protocol was refused"));
    else if (!exchange.sinkError.isEmpty())
        reply.transfer = TransferResult::failure(CURLE_WRITE_ERROR, exchange.sinkError);
    else if (watch.idleTimedOut())
        reply.transfer = TransferResult::failure(
            CURLE_OPERATION_TIMEDOUT,
            QStringLiteral("no data arrived for %1 ms").arg(qint64(request.readTimeout.count())));
    else if (reply.aborted)
        reply.transfer = TransferResult::failure(CURLE_ABORTED_BY_CALLBACK, QStringLiteral("the transfer was aborted"));
    else if (exchange.headRefused)
        reply.transfer = TransferResult::failure(CURLE_WRITE_ERROR, QStringLiteral("the reply was refused"));

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    reply.headers = exchange.head.headers;
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        reply.effectiveUrl = effective;
    reply.body = std::move(exchange.body);
    return reply;
}

HttpReply httpGet(const HttpGetRequest& request)
{
    HttpRequest full;
    full.url = request.url;
    full.headers = request.headers;
    full.followRedirects = request.followRedirects;
    full.maxRedirects = request.maxRedirects;
    full.connectTimeout = request.connectTimeout;
    full.timeout = request.timeout;
    full.bodyLimit = request.bodyLimit;
    full.tls = request.tls;
    HttpClient client;
    return client.send(full);
}

} // namespace net
