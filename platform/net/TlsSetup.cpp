#include "TlsSetup.h"

#include "CurlEasy.h"

#include <QFile>

namespace net {

struct TlsSetup {
    static void configure(CurlEasy& easy, const TlsOptions& options)
    {
        CURL* h = easy.FHandle;
        curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        easy.FTlsSetupError.clear();
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, nullptr);
        if (options.caFile.isEmpty())
            return;

        // The CA file's certificates go in as a blob: libcurl loads them beside the system's bundle (its
        // default CA file stays set), so both are trusted.
        QFile file(options.caFile);
        QByteArray pem;
        if (!file.open(QIODevice::ReadOnly))
            easy.FTlsSetupError =
                QStringLiteral("the CA file %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        else if (!(pem = file.readAll()).contains("-----BEGIN CERTIFICATE-----"))
            easy.FTlsSetupError = QStringLiteral("the CA file %1 holds no certificate").arg(file.fileName());
        if (!easy.FTlsSetupError.isEmpty()) {
            // Pointing libcurl at the unusable file makes every TLS connection fail with
            // CURLE_SSL_CACERT_BADFILE, while a plain connection is not affected.
            const QByteArray path = QFile::encodeName(options.caFile);
            curl_easy_setopt(h, CURLOPT_CAINFO, path.constData());
            return;
        }
        curl_blob blob{pem.data(), size_t(pem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }
};

void configureTls(CurlEasy& easy, const TlsOptions& options)
{
    TlsSetup::configure(easy, options);
}

} // namespace net
