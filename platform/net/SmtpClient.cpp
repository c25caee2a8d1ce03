#include "SmtpClient.h"

#include <QUrl>
#include <cstring>
#include <memory>

namespace net {
namespace {

struct UploadSource {
    QByteArray data;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* source = static_cast<UploadSource*>(userdata);
    const size_t n = std::min(size * count, size_t(source->data.size() - source->offset));
    std::memcpy(buffer, source->data.constData() + source->offset, n);
    source->offset += qsizetype(n);
    return n;
}

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

SmtpSecurity smtpSecurityFor(bool useTls, int port)
{
    if (!useTls)
        return SmtpSecurity::None;
    return port == 465 ? SmtpSecurity::ImplicitTls : SmtpSecurity::StartTls;
}

TransferResult sendMail(const SmtpServer& server, const MailMessage& message)
{
    UploadSource upload;
    QString error;
    if (!buildMimeMessage(message, upload.data, error))
        return TransferResult::failure(CURLE_BAD_FUNCTION_ARGUMENT, error);

    QUrl url;
    url.setScheme(server.security == SmtpSecurity::ImplicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server.host.trimmed());
    url.setPort(server.port);
    if (server.host.trimmed().isEmpty() || !url.isValid() || server.port <= 0 || server.port > 65535) {
        const QString text = QStringLiteral("the SMTP server \"%1\" port %2 cannot be used");
        return TransferResult::failure(CURLE_URL_MALFORMAT, text.arg(server.host).arg(server.port));
    }

    try {
        CurlEasy easy;
        CURL* h = easy.handle();
        const QByteArray urlText = url.toEncoded();
        curl_easy_setopt(h, CURLOPT_URL, urlText.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        if (server.security != SmtpSecurity::None)
            configureTls(easy, server.tls);
        curl_easy_setopt(h, CURLOPT_USE_SSL,
                         long(server.security == SmtpSecurity::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));

        const QByteArray user = server.userName.toUtf8(), password = server.password.toUtf8();
        if (!user.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        }

        const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
        std::unique_ptr<curl_slist, SlistFree> recipients;
        for (const QString& to : message.recipients) {
            curl_slist* appended = curl_slist_append(recipients.get(), ('<' + to.toUtf8() + '>').constData());
            if (!appended)
                return TransferResult::failure(CURLE_OUT_OF_MEMORY, QStringLiteral("out of memory"));
            recipients.release();
            recipients.reset(appended);
        }
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &readUpload);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));

        const long stallSeconds = std::max<long>(1, long((server.stallTimeout.count() + 999) / 1000));
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeout.count()));
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        return easy.perform();
    } catch (const std::bad_alloc&) {
        return TransferResult::failure(CURLE_OUT_OF_MEMORY, QStringLiteral("out of memory"));
    }
}

} // namespace net
