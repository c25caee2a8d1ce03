#pragma once
// One libcurl easy handle with what every network client of this folder needs around it: the library's
// one-time start, an error buffer, and the outcome of a transfer as a value with a readable text.
//
// Threads: a handle belongs to one thread at a time; handles on different threads are independent. No
// signals are used (worker threads may time out safely). Proxy settings of the environment are ignored:
// the program's peers are reached directly.

#include <QString>
#include <curl/curl.h>

namespace net {

// The outcome of one transfer.
struct TransferResult {
    bool ok = false;
    int curlCode = CURLE_OK;  // libcurl's CURLcode; CURLE_OK on success
    bool tlsFailure = false;  // the failure lies in TLS: handshake, certificate, host name, CA file, STARTTLS
    QString errorText;        // empty on success; otherwise libcurl's description and detail (English, no secrets)

    static TransferResult failure(int curlCode, const QString& text);
};

// True for the libcurl codes that report a TLS failure.
bool isTlsError(int curlCode);

// A libcurl string list (request headers, quote commands) that frees itself.
class CurlStringList {
public:
    CurlStringList() = default;
    ~CurlStringList() { curl_slist_free_all(FList); }
    CurlStringList(const CurlStringList&) = delete;
    CurlStringList& operator=(const CurlStringList&) = delete;

    // Appends line (which must hold no NUL). Throws std::bad_alloc when libcurl cannot grow the list.
    void append(const QByteArray& line);
    // The list for curl_easy_setopt; null while empty. Owned by this object.
    curl_slist* get() const { return FList; }

private:
    curl_slist* FList = nullptr;
};

class CurlEasy {
public:
    // Creates the handle (starting libcurl once per process). Throws std::bad_alloc when libcurl cannot
    // make one.
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* handle() const { return FHandle; }

    // Runs the transfer set up on the handle and describes its outcome. Never throws. The handle's
    // connections stay open for the next transfer, as with curl_easy_perform.
    TransferResult perform();

private:
    friend struct TlsSetup;

    CURL* FHandle = nullptr;
    CURLM* FMulti = nullptr; // drives the transfers and keeps the handle's connections between them
    char FErrorBuffer[CURL_ERROR_SIZE] = {};
    QString FTlsSetupError; // why the TLS set-up's CA file cannot be used (TlsSetup), empty when it can
};

} // namespace net
