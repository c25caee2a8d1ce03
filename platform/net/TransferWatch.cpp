#include "TransferWatch.h"

#include <QIODevice>
#include <algorithm>
#include <utility>

namespace net::detail {

TransferWatch::TransferWatch(CURL* handle, const std::atomic<bool>& abortFlag, const TransferEvents* events,
                             QIODevice* source, qint64 count)
    : FHandle(handle), FAbortFlag(abortFlag), FEvents(events), FSource(source), FCount(count)
{
    curl_easy_setopt(FHandle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(FHandle, CURLOPT_XFERINFOFUNCTION, &TransferWatch::progress);
    curl_easy_setopt(FHandle, CURLOPT_XFERINFODATA, this);
    if (FSource) {
        curl_easy_setopt(FHandle, CURLOPT_READFUNCTION, &TransferWatch::read);
        curl_easy_setopt(FHandle, CURLOPT_READDATA, this);
    }
}

TransferWatch::~TransferWatch()
{
    curl_easy_setopt(FHandle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(FHandle, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(FHandle, CURLOPT_XFERINFODATA, nullptr);
    if (FSource) {
        curl_easy_setopt(FHandle, CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(FHandle, CURLOPT_READDATA, nullptr);
    }
}

template <typename Fn>
bool TransferWatch::call(Fn&& fn)
{
    if (FHandlerError)
        return false;
    try {
        fn();
        return true;
    } catch (...) {
        FHandlerError = std::current_exception();
        return false;
    }
}

int TransferWatch::progress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* w = static_cast<TransferWatch*>(self);
    if (w->FAbortFlag.load()) {
        w->FAborted = true;
        return 1;
    }
    if (w->FIdleLimit.count() > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (dlnow + ulnow != w->FLastMoved) {
            w->FLastMoved = dlnow + ulnow;
            w->FLastActivity = now;
        } else if (now - w->FLastActivity >= w->FIdleLimit) {
            w->FIdleTimedOut = true;
            return 1;
        }
    }
    if (w->FProgressHandler) {
        const curl_off_t counts[4] = {dlnow, dltotal, ulnow, ultotal};
        if (!std::equal(counts, counts + 4, w->FLastCounts)) {
            std::copy(counts, counts + 4, w->FLastCounts);
            if (!w->call([&] { w->FProgressHandler(qint64(dlnow), qint64(dltotal), qint64(ulnow), qint64(ultotal)); }))
                return 1;
        }
    }
    if (w->FBegun && w->FEvents && w->FEvents->onProgress && ulnow != w->FReported) {
        w->FReported = ulnow;
        if (!w->call([&] { w->FEvents->onProgress(qint64(ulnow)); }))
            return 1;
    }
    return w->FHandlerError ? 1 : 0;
}

size_t TransferWatch::read(char* buffer, size_t size, size_t count, void* self)
{
    auto* w = static_cast<TransferWatch*>(self);
    if (w->FAbortFlag.load()) {
        w->FAborted = true;
        return CURL_READFUNC_ABORT;
    }
    if (!w->FBegun) {
        w->FBegun = true;
        if (w->FEvents && w->FEvents->onBegin && !w->call([&] { w->FEvents->onBegin(w->FCount); }))
            return CURL_READFUNC_ABORT;
    }
    const qint64 wanted = std::min<qint64>(qint64(size * count), w->FCount - w->FRead);
    if (wanted <= 0)
        return 0;
    const qint64 n = w->FSource->read(buffer, wanted);
    if (n <= 0) {
        w->FReadError = n < 0 ? w->FSource->errorString() : QStringLiteral("the file ended early");
        return CURL_READFUNC_ABORT;
    }
    w->FRead += n;
    return size_t(n);
}

void TransferWatch::finish()
{
    if (FBegun && FEvents && FEvents->onEnd) {
        try {
            FEvents->onEnd();
        } catch (...) {
            if (!FHandlerError)
                FHandlerError = std::current_exception();
        }
    }
    FBegun = false;
    if (FHandlerError)
        std::rethrow_exception(std::exchange(FHandlerError, nullptr));
}

} // namespace net::detail
