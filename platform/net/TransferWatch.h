#pragma once
// Inside the network clients: what one libcurl transfer needs around it for an abort flag set from another
// thread, the TransferEvents of an upload, and an upload read from a local file.

#include "TransferEvents.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <exception>
#include <functional>

class QIODevice;

namespace net::detail {

class TransferWatch {
public:
    // Installs libcurl's progress callback on handle for one perform: every call reads abortFlag and stops the
    // transfer when it is set. With source, libcurl reads the upload from source (count bytes from its current
    // position) and events fire for it. All must outlive the watch; the watch removes its callbacks when it
    // goes.
    TransferWatch(CURL* handle, const std::atomic<bool>& abortFlag, const TransferEvents* events = nullptr,
                  QIODevice* source = nullptr, qint64 count = 0);
    ~TransferWatch();
    TransferWatch(const TransferWatch&) = delete;
    TransferWatch& operator=(const TransferWatch&) = delete;

    // Stops the transfer when no byte moved either way for limit (checked each time libcurl reports
    // progress, about once a second while idle); zero: no such limit. Call before perform.
    void setIdleLimit(std::chrono::milliseconds limit) { FIdleLimit = limit; }
    // Runs handler (on the transfer's thread) whenever libcurl reports changed counts: received and expected
    // bytes of the download, sent and to send of the upload. A handler that throws stops the transfer; finish()
    // rethrows. Call before perform.
    void setProgressHandler(std::function<void(qint64 dlnow, qint64 dltotal, qint64 ulnow, qint64 ultotal)> handler)
    {
        FProgressHandler = std::move(handler);
    }

    // Whether the abort flag stopped the transfer.
    bool aborted() const { return FAborted; }
    // Whether the idle limit stopped the transfer.
    bool idleTimedOut() const { return FIdleTimedOut; }
    // Why reading the source failed; empty when it did not.
    const QString& readError() const { return FReadError; }
    // After perform: fires onEnd once when onBegin fired, then rethrows what a handler threw.
    void finish();

private:
    static int progress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    static size_t read(char* buffer, size_t size, size_t count, void* self);
    // Runs a handler, catching what it throws; false when it threw (the transfer is then to stop).
    template <typename Fn> bool call(Fn&& fn);

    CURL* FHandle;
    const std::atomic<bool>& FAbortFlag;
    const TransferEvents* FEvents;
    QIODevice* FSource;
    qint64 FCount;
    qint64 FRead = 0;
    qint64 FReported = -1;
    bool FBegun = false;
    bool FAborted = false;
    bool FIdleTimedOut = false;
    std::chrono::milliseconds FIdleLimit{0};
    std::chrono::steady_clock::time_point FLastActivity = std::chrono::steady_clock::now();
    curl_off_t FLastMoved = -1;
    curl_off_t FLastCounts[4] = {-1, -1, -1, -1};
    std::function<void(qint64, qint64, qint64, qint64)> FProgressHandler;
    QString FReadError;
    std::exception_ptr FHandlerError;
};

} // namespace net::detail
