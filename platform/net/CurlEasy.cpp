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
    if (FMulti) {
        curl_multi_remove_handle(FMulti, FHandle);
        curl_multi_cleanup(FMulti);
    }
    curl_easy_cleanup(FHandle);
}

// curl_easy_perform waits up to a second at a time on the sockets it watches, and this libcurl does not watch
// an FTP data connection that is still connecting: on a busy machine each FTP command then waited a whole
// second for a connect that had long completed. The transfer is driven here instead, looking again at least
// every few milliseconds. The handle stays in the multi handle until the next transfer, so that what
// curl_easy_getinfo says of its connection (CURLINFO_ACTIVESOCKET) holds as after curl_easy_perform.
static CURLcode performWithShortWaits(CURLM* Multi, CURL* Handle)
{
    constexpr int kLongestWaitMs = 20;
    curl_multi_remove_handle(Multi, Handle); // the last transfer's; nothing when there was none
    if (curl_multi_add_handle(Multi, Handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running) {
        CURLMcode state = curl_multi_perform(Multi, &running);
        if (state == CURLM_OK && running)
            state = curl_multi_poll(Multi, nullptr, 0, kLongestWaitMs, nullptr);
        if (state != CURLM_OK)
            return state == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_RECV_ERROR;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == Handle)
            code = message->data.result;
    }
    return code;
}

TransferResult CurlEasy::perform()
{
    FErrorBuffer[0] = '\0';
    if (!FMulti)
        FMulti = curl_multi_init();
    const CURLcode code = FMulti ? performWithShortWaits(FMulti, FHandle) : CURLE_OUT_OF_MEMORY;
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
