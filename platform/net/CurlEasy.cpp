#include "CurlEasy.h"

#include <mutex>
#include <new>

namespace net {

TransferResult TransferResult::failure(int curlCode, const QString& text)
{
    TransferResult result;
    result.curlCode = curlCode;
    result.tlsFailure = isTlsError(curlCode);
    result.errorText = text;
    return result;
}

bool isTlsError(int curlCode)
{
    switch (curlCode) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

void CurlStringList::append(const QByteArray& line)
{
    curl_slist* appended = curl_slist_append(FList, line.constData());
    if (!appended)
        throw std::bad_alloc();
    FList = appended;
}

CurlEasy::CurlEasy()
{
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    FHandle = curl_easy_init();
    if (!FHandle)
        throw std::bad_alloc();
    curl_easy_setopt(FHandle, CURLOPT_ERRORBUFFER, FErrorBuffer);
    curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FHandle, CURLOPT_PROXY, ""); // never a proxy from the environment
}

CurlEasy::~CurlEasy()
{
    curl_easy_cleanup(FHandle);
}

TransferResult CurlEasy::perform()
{
    FErrorBuffer[0] = '\0';
    const CURLcode code = curl_easy_perform(FHandle);
    if (code == CURLE_OK) {
        TransferResult result;
        result.ok = true;
        return result;
    }
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = code == CURLE_SSL_CACERT_BADFILE && !FTlsSetupError.isEmpty()
                               ? FTlsSetupError
                               : QString::fromUtf8(FErrorBuffer).trimmed();
    if (!detail.isEmpty() && detail != text)
        text += QStringLiteral(": ") + detail;
    return TransferResult::failure(code, text);
}

} // namespace net
