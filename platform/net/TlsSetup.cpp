#include "TlsSetup.h"

#include "CurlEasy.h"

#include <QFile>
#include <memory>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace net {

struct TlsSetup {
    // Adds the certificates of the CA file to each new TLS context of the handle (the file is read each
    // time, so a replaced file counts at the next connection). libcurl loads the system's store into the
    // same context after this callback, so both are trusted.
    static CURLcode addCertificates(CURL*, void* sslContext, void* userdata)
    {
        auto* easy = static_cast<CurlEasy*>(userdata);
        QFile file(easy->FExtraCaFile);
        if (!file.open(QIODevice::ReadOnly)) {
            easy->FTlsSetupError =
                QStringLiteral("the CA file %1 cannot be read: %2").arg(file.fileName(), file.errorString());
            return CURLE_SSL_CACERT_BADFILE;
        }
        const QByteArray pem = file.readAll();
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
        std::unique_ptr<STACK_OF(X509_INFO), void (*)(STACK_OF(X509_INFO)*)> infos(
            bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr,
            [](STACK_OF(X509_INFO)* s) { sk_X509_INFO_pop_free(s, X509_INFO_free); });
        int added = 0;
        for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i) {
            X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
            if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1)
                ++added;
        }
        if (added == 0) {
            easy->FTlsSetupError = QStringLiteral("the CA file %1 holds no certificate").arg(file.fileName());
            return CURLE_SSL_CACERT_BADFILE;
        }
        return CURLE_OK;
    }

    static void configure(CurlEasy& easy, const TlsOptions& options)
    {
        CURL* h = easy.FHandle;
        curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        easy.FExtraCaFile = options.caFile;
        if (options.caFile.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, nullptr);
            return;
        }
#if LIBCURL_VERSION_NUM >= 0x075700
        // Every new connection builds its store afresh and runs the callback; a cached store would skip it.
        curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
#endif
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &TlsSetup::addCertificates);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &easy);
    }
};

void configureTls(CurlEasy& easy, const TlsOptions& options)
{
    TlsSetup::configure(easy, options);
}

} // namespace net
