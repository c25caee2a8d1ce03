#pragma once
// The progress events of a file transfer (FTP upload, WebDAV PUT), as a client of this folder reports them.

#include <QtGlobal>
#include <functional>

namespace net {

// Each handler may be empty. They run on the thread that called the transfer, from inside it: keep them short.
// A handler may throw: the transfer is then aborted and the exception leaves the transfer call once the
// connection is in order again.
struct TransferEvents {
    // The file's data begins to flow; total is the number of bytes this transfer sends (for a resumed upload:
    // the rest only).
    std::function<void(qint64 total)> onBegin;
    // done bytes of this transfer's total are sent; called only when done has changed since the last call.
    std::function<void(qint64 done)> onProgress;
    // Called once after onBegin, whatever the outcome (also when the transfer failed or was aborted).
    std::function<void()> onEnd;
};

} // namespace net
