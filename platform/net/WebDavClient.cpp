#include "WebDavClient.h"

#include "TransferWatch.h"
#include "UrlPath.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace net {
namespace {

// The body of an answer that fails a GET is kept for the error's sake, up to this size.
constexpr qsizetype errorBodyLimit = 1 << 20;

QByteArray encodedBase(const QString& server)
{
    static const QRegularExpression hasScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString text = server.trimmed();
    QUrl url(hasScheme.match(text).hasMatch() ? text : QStringLiteral("http://") + text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    url.setScheme(scheme);
    url.setUserInfo(QString());
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url.toEncoded();
}

} // namespace

struct WebDavClient::Request {
    const char* method = nullptr;      // a method other than GET, HEAD and PUT
    bool headOnly = false;             // HEAD
    QByteArray url;
    QList<QByteArray> headers;
    const QByteArray* requestBody = nullptr;
    QIODevice* uploadSource = nullptr; // PUT
    qint64 uploadSize = 0;
    const TransferEvents* events = nullptr;
    QSaveFile* download = nullptr;     // GET

    // What arrives.
    int status = 0;
    QByteArray statusLine;
    QByteArray location;
    qint64 contentLength = -1;
    QByteArray body;
    QString writeError;

    static size_t header(char* buffer, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Request*>(self);
        const size_t n = size * count;
        const QByteArray line = QByteArray(buffer, qsizetype(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new status line (after "100 Continue", or an answer of its own): what came before is not it.
            r->statusLine = line;
            const QList<QByteArray> words = line.split(' ');
            r->status = words.size() >= 2 ? words[1].toInt() : 0;
            r->location.clear();
            r->contentLength = -1;
        } else if (line.toLower().startsWith("location:")) {
            r->location = line.mid(9).trimmed();
        } else if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
            r->contentLength = ok && length >= 0 ? length : -1;
        }
        return n;
    }

    static size_t write(char* buffer, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Request*>(self);
        const qsizetype n = qsizetype(size * count);
        if (r->download && r->status >= 200 && r->status < 300) {
            if (r->download->write(buffer, n) != n) {
                r->writeError = r->download->errorString();
                return 0;
            }
        } else if (!r->download || r->body.size() < errorBodyLimit) {
            r->body.append(buffer, n);
        }
        return size_t(n);
    }
};

WebDavClient::WebDavClient(const WebDavAccount& account) : FBaseUrl(encodedBase(account.server))
{
    FEasy = std::make_unique<CurlEasy>();
    CURL* h = FEasy->handle();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    configureTls(*FEasy, account.tls);
    if (!account.userName.isEmpty()) {
        const QByteArray user = account.userName.toUtf8(), password = account.password.toUtf8();
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    const long stallSeconds = std::max<long>(1, long((account.stallTimeout.count() + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(account.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Request::header);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Request::write);
}

WebDavClient::~WebDavClient() = default;

QByteArray WebDavClient::urlOf(const QString& path, bool backslashSeparates) const
{
    if (FBaseUrl.isEmpty())
        return {};
    qsizetype start = 0;
    while (start < path.size() &&
           (path[start] == QLatin1Char('/') || (backslashSeparates && path[start] == QLatin1Char('\\'))))
        ++start;
    return FBaseUrl + percentEncodedPath(path.mid(start), backslashSeparates);
}

QByteArray WebDavClient::urlOfHref(const QString& href) const
{
    if (FBaseUrl.isEmpty())
        return {};
    return QUrl::fromEncoded(FBaseUrl).resolved(QUrl::fromEncoded(href.trimmed().toUtf8(), QUrl::TolerantMode))
        .toEncoded();
}

WebDavResult WebDavClient::perform(Request& request)
{
    WebDavResult result;
    if (isCancelled()) {
        result.aborted = true;
        result.errorText = QStringLiteral("the WebDAV request was cancelled");
        return result;
    }
    if (FBaseUrl.isEmpty() || request.url.isEmpty()) {
        result.curlCode = CURLE_URL_MALFORMAT;
        result.errorText = QStringLiteral("the WebDAV server address cannot be used");
        return result;
    }

    CURL* h = FEasy->handle();
    CurlStringList headers;
    for (const QByteArray& line : request.headers)
        headers.append(line);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L); // back to a plain request: no body, no upload
    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method);
    if (request.headOnly)
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L); // the next request's CURLOPT_HTTPGET clears it again
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.requestBody) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.requestBody->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.requestBody->constData());
    }
    if (request.uploadSource) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.uploadSize));
    }
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &request);

    detail::TransferWatch watch(h, FCancel, request.events, request.uploadSource, request.uploadSize);
    const TransferResult t = FEasy->perform();
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);

    result.curlCode = t.curlCode;
    result.tlsFailure = t.tlsFailure;
    result.aborted = watch.aborted();
    result.status = request.status;
    result.statusLine = QString::fromUtf8(request.statusLine);
    result.location = QString::fromUtf8(request.location);
    result.contentLength = request.contentLength;
    result.body = std::move(request.body);
    if (result.aborted) {
        result.errorText = QStringLiteral("the WebDAV request was cancelled");
    } else if (!request.writeError.isEmpty()) {
        result.errorText = QStringLiteral("the file %1 cannot be written: %2")
                               .arg(request.download->fileName(), request.writeError);
    } else if (!watch.readError().isEmpty()) {
        result.errorText = QStringLiteral("the local file cannot be read: ") + watch.readError();
    } else if (!t.ok) {
        result.errorText = t.errorText;
    } else if (result.status < 200 || result.status >= 300) {
        result.errorText = result.statusLine.isEmpty()
                               ? QStringLiteral("the WebDAV server answered with status %1").arg(result.status)
                               : result.statusLine;
        if (!result.location.isEmpty())
            result.errorText += QStringLiteral(" (Location: %1)").arg(result.location);
    }
    result.ok = result.errorText.isEmpty();
    watch.finish();
    return result;
}

WebDavResult WebDavClient::propfind(const QByteArray& url, int depth, const QByteArray& body)
{
    Request request;
    request.method = "PROPFIND";
    request.url = url;
    request.headers << (depth == 0 || depth == 1 ? "Depth: " + QByteArray::number(depth) : "Depth: infinity");
    if (!body.isEmpty()) {
        request.headers << "Content-Type: application/xml; charset=\"utf-8\"";
        request.requestBody = &body;
    }
    return perform(request);
}

WebDavResult WebDavClient::mkcol(const QByteArray& url)
{
    Request request;
    request.method = "MKCOL";
    request.url = url;
    return perform(request);
}

WebDavResult WebDavClient::head(const QByteArray& url)
{
    Request request;
    request.headOnly = true;
    request.url = url;
    return perform(request);
}

WebDavResult WebDavClient::remove(const QByteArray& url)
{
    Request request;
    request.method = "DELETE";
    request.url = url;
    return perform(request);
}

WebDavResult WebDavClient::move(const QByteArray& url, const QByteArray& destinationUrl, bool overwrite)
{
    Request request;
    request.method = "MOVE";
    request.url = url;
    request.headers << "Destination: " + destinationUrl << (overwrite ? "Overwrite: T" : "Overwrite: F");
    return perform(request);
}

WebDavResult WebDavClient::put(const QByteArray& url, const QString& localFile, const TransferEvents& events)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        WebDavResult result;
        result.errorText = QStringLiteral("the file %1 cannot be read: %2").arg(localFile, file.errorString());
        return result;
    }
    Request request;
    request.url = url;
    request.uploadSource = &file;
    request.uploadSize = file.size();
    request.events = &events;
    return perform(request);
}

WebDavResult WebDavClient::get(const QByteArray& url, const QString& localFile)
{
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly)) {
        WebDavResult result;
        result.errorText = QStringLiteral("the file %1 cannot be written: %2").arg(localFile, file.errorString());
        return result;
    }
    Request request;
    request.url = url;
    request.download = &file;
    WebDavResult result = perform(request);
    if (result.ok && !file.commit()) {
        result.ok = false;
        result.errorText = QStringLiteral("the file %1 cannot be written: %2").arg(localFile, file.errorString());
    }
    return result;
}

} // namespace net
