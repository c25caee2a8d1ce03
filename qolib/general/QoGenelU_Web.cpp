// HTTP, JSON and virtual PBX calls of the general component.

#include "QoGenelU.h"
#include "QoGenelWeb.h"

#include "Exceptions.h"
#include "HttpClient.h"
#include "SysUtils.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace {

// The largest reply body these requests read.
constexpr qint64 kWebReplyLimit = qint64(16) << 20;

// The reply body decoded by the charset its Content-Type names; UTF-8 when it names none or an unknown one.
QString webReplyText(const net::HttpReply& Reply)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(Reply.header("Content-Type")));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(Reply.body);
    }
    return QString::fromUtf8(Reply.body);
}

QByteArray encodedUrl(const QString& Url)
{
    return QUrl(Url, QUrl::TolerantMode).toEncoded();
}

// A GET or POST with both time-outs of TimeOutMs (when above 0) and no-cache headers; raises EHTTPRequestError
// on failure.
QString plainRequest(const QString& Url, const QByteArray& Method, const QString* Body, int TimeOutMs)
{
    net::HttpRequest request;
    request.method = Method;
    request.url = encodedUrl(Url);
    request.headers = {"Pragma: no-cache", "Cache-Control: no-cache"};
    if (Body)
        request.body = Body->toUtf8(); // with the client's default content type
    if (TimeOutMs > 0) { // else the client's connect time-out and no read time-out
        request.connectTimeout = std::chrono::milliseconds(TimeOutMs);
        request.readTimeout = std::chrono::milliseconds(TimeOutMs);
    }
    request.timeout = std::chrono::milliseconds(0);
    request.bodyLimit = kWebReplyLimit;
    net::HttpClient client;
    const net::HttpReply reply = client.send(request);
    if (!reply.ok())
        throw qo::EHTTPRequestError(reply.errorText());
    return webReplyText(reply);
}

// The deepest nesting of arrays and objects a JSON text may have: the limit of the library's JSON parser
// (TJSON::MaxDepth of the script host's JSON class).
constexpr int kJsonMaxDepth = 512;

// Raises EConvertError when Text nests arrays and objects deeper than kJsonMaxDepth (brackets inside strings
// aside), before anything is parsed: writing such a value back as text would take the stack for every level.
void checkJsonDepth(const QString& Text)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            if (++depth > kJsonMaxDepth)
                throw EConvertError(QStringLiteral("The JSON text nests arrays and objects deeper than %1 levels")
                                        .arg(kJsonMaxDepth));
        } else if (c == u']' || c == u'}') {
            --depth;
        }
    }
}

// The JSON value at Path ("a.b", "a[1]", "a[0][2].b"); nullptr when a step is missing or malformed.
const nlohmann::json* jsonAt(const nlohmann::json& Root, const QString& Path)
{
    const nlohmann::json* node = &Root;
    if (Path.isEmpty())
        return node;
    for (const QString& step : Path.split(u'.')) {
        const qsizetype bracket = step.indexOf(u'[');
        const QString name = bracket < 0 ? step : step.left(bracket);
        if (!name.isEmpty()) {
            if (!node->is_object())
                return nullptr;
            const auto member = node->find(name.toStdString());
            if (member == node->end())
                return nullptr;
            node = &*member;
        } else if (bracket < 0) {
            return nullptr; // an empty step ("a..b")
        }
        for (qsizetype at = bracket; at >= 0 && at < step.length();) {
            const qsizetype close = step.indexOf(u']', at);
            if (step.at(at) != u'[' || close < 0)
                return nullptr;
            bool ok = false;
            const qulonglong index = step.mid(at + 1, close - at - 1).toULongLong(&ok);
            if (!ok || !node->is_array() || index >= node->size())
                return nullptr;
            node = &(*node)[std::size_t(index)];
            at = close + 1;
        }
    }
    return node;
}

} // namespace

namespace qo {

QString HTTPPostData(const QString& AUrl, const QString& ABody, bool /*ASSL*/, int ATimeOut)
{
    return plainRequest(AUrl, "POST", &ABody, ATimeOut);
}

QString HTTPGetData(const QString& AUrl, bool /*ASSL*/, int ATimeOut)
{
    return plainRequest(AUrl, "GET", nullptr, ATimeOut);
}

QString PostDataToServer(const QString& Address, const QStringList& Params, bool /*SSL*/)
{
    net::HttpRequest request;
    request.method = "POST";
    request.url = encodedUrl(Address);
    for (const QString& param : Params) {
        const qsizetype equals = param.indexOf(u'=');
        const QString name = equals < 0 ? param : param.left(equals);
        const QString value = equals < 0 ? QString() : param.mid(equals + 1);
        net::HttpFormPart part;
        part.name = name.toUtf8();
        if (name.contains(QLatin1String("file_"))) {
            if (!FileExists(value))
                continue;
            part.filePath = value;
        } else {
            part.value = value.toUtf8();
        }
        request.parts << part;
    }
    request.connectTimeout = std::chrono::milliseconds(10000);
    request.readTimeout = std::chrono::milliseconds(60000);
    request.timeout = std::chrono::milliseconds(0);
    request.bodyLimit = kWebReplyLimit;
    net::HttpClient client;
    const net::HttpReply reply = client.send(request);
    if (!reply.ok())
        return QStringLiteral("CONNECTIONERROR") + reply.errorText();
    return webReplyText(reply).replace(QLatin1String("<br>"), QLatin1String("\r\n"));
}

QString JsonValue(const QString& AJsonValue, const QString& AName)
{
    checkJsonDepth(AJsonValue);
    const nlohmann::json root = nlohmann::json::parse(AJsonValue.toStdString(), nullptr, false);
    if (root.is_discarded())
        return {};
    const nlohmann::json* node = jsonAt(root, AName);
    if (!node || node->is_null())
        return {};
    if (node->is_string())
        return QString::fromStdString(node->get<std::string>());
    return QString::fromStdString(node->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::unique_ptr<TStringList> ParseSimpleJson(const QString& JsonStr)
{
    QString text = JsonStr;
    text.remove(u'{').remove(u'}').remove(u'"');
    text.replace(u':', u'=').replace(u',', u'\n');
    auto list = std::make_unique<TStringList>();
    list->SetText(text);
    return list;
}

QString EDevletEntegratorStr(int AIntegratorIndex)
{
    static const char* const names[] = {"", "DTP", "EDM", "IZIBIZ", "QNB", "SUPER"};
    if (AIntegratorIndex < 0 || AIntegratorIndex > 5)
        return {};
    return QString::fromLatin1(names[AIntegratorIndex]);
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QString TQoGenelCmp::HTTPPostData(const QString& AUrl, const QString& ABody, bool ASSL, int ATimeOut) const
{
    return qo::HTTPPostData(AUrl, ABody, ASSL, ATimeOut);
}

QString TQoGenelCmp::HTTPGetData(const QString& AUrl, bool ASSL, int ATimeOut) const
{
    return qo::HTTPGetData(AUrl, ASSL, ATimeOut);
}

QString TQoGenelCmp::PostDataToServer(const QString& Address, const QStringList& Params, bool SSL) const
{
    return qo::PostDataToServer(Address, Params, SSL);
}

QString TQoGenelCmp::JsonValue(const QString& AJsonValue, const QString& AName) const
{
    return qo::JsonValue(AJsonValue, AName);
}

std::unique_ptr<TStringList> TQoGenelCmp::ParseSimpleJson(const QString& JsonStr) const
{
    return qo::ParseSimpleJson(JsonStr);
}

QString TQoGenelCmp::EDevletEntegratorStr(int AIntegratorIndex) const
{
    return qo::EDevletEntegratorStr(AIntegratorIndex);
}

QString TQoGenelCmp::SanalSantralCagri(const QString& ApiUrl, const QString& Numara, QWidget* HintCtrl)
{
    QString number;
    for (QChar c : Numara)
        if (c >= u'0' && c <= u'9')
            number += c;
    const QString address = QString(ApiUrl).replace(QLatin1String("[PHONE]"), number);
    const bool kobikom = !FKobikomDomain.isEmpty() && address.contains(FKobikomDomain, Qt::CaseInsensitive);

    net::HttpRequest request;
    request.connectTimeout = std::chrono::milliseconds(10000);
    request.bodyLimit = kWebReplyLimit;
    if (kobikom) {
        const qsizetype brace = address.indexOf(u'{');
        request.url = encodedUrl(brace < 0 ? address : address.left(brace));
        request.method = "POST";
        const std::unique_ptr<TStringList> fields = qo::ParseSimpleJson(brace < 0 ? QString() : address.mid(brace));
        request.headers << "API: " + fields->Values(QStringLiteral("ApiKey")).toUtf8();
        if (fields->Count() > 0)
            fields->Delete(0); // the ApiKey pair, which comes first
        for (int i = 0; i < fields->Count(); ++i)
            request.form << qMakePair(fields->Names(i).toUtf8(), fields->ValueFromIndex(i).toUtf8());
    } else {
        request.url = encodedUrl(address);
    }
    net::HttpClient client;
    const net::HttpReply reply = client.send(request);
    if (!reply.ok()) {
        const QString failure =
            kobikom ? QStringLiteral("Kobikom Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol ediniz.")
                    : QStringLiteral("Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol ediniz.");
        MesajBilgi(_(failure) + QStringLiteral("\r\n") + reply.errorText(), 1);
        return {};
    }
    const std::unique_ptr<TStringList> answer = qo::ParseSimpleJson(webReplyText(reply));
    QString id = answer->Values(QStringLiteral("uniqueId"));
    if (id == QLatin1String("<unknown>"))
        id.clear();
    const QString sent = kobikom ? QStringLiteral("Kobikom telefon çağrısı isteği gönderildi.")
                                 : QStringLiteral("Telefon çağrısı isteği gönderildi.");
    MesajBilgi(_(sent + QStringLiteral("\r\n") +
                 _(QStringLiteral("Çağrı başlatılmadı ise ayarlarını kontrol ediniz ya da tekrar deneyiniz."))),
               2, HintCtrl);
    return id;
}
