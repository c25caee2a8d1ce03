#pragma once
// A plain FTP client session on libcurl: log in once, then walk folders, list, make and remove folders, delete
// files, ask sizes and upload files with resume, all on one control connection whose current folder carries
// over from one call to the next.
//
// Connection: IPv4, no proxy (the environment's proxy settings are ignored), passive mode exactly when asked
// (else active), binary transfers. Commands go to the server as they are written (UTF-8), with the server's
// reply read back; file names in transfer URLs are percent-encoded as UTF-8, segment by segment. libcurl's own
// folder creation and its automatic resume are never used.
//
// Threads: one thread at a time uses a client (the transfer events run on it). abort() alone may be called from
// any thread at any time while the client exists. To let another thread abort the client of a worker that may
// replace it, guard the replacement and the abort with one mutex, and destroy the old client outside it:
//
//     std::unique_ptr<net::FtpClient> fresh = std::make_unique<net::FtpClient>(), old;
//     { std::lock_guard lock(clientMutex); old = std::exchange(client, std::move(fresh)); }  // worker
//     { std::lock_guard lock(clientMutex); if (client) client->abort(); }                  // any thread
//
// abort() only sets a flag, so it never waits for the worker.

#include "CurlEasy.h"
#include "FtpListing.h"
#include "TransferEvents.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

namespace net {

struct FtpServer {
    QString host;      // a host name or IPv4 address alone (no "ftp://", no folder)
    int port = 21;
    QString userName;
    QString password;  // never written to an error text
    bool passive = false;
    // Connecting must end within connectTimeout; a session is given up when the server answers nothing (or a
    // transfer moves no byte) for stallTimeout (whole seconds, at least 1).
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds stallTimeout{60000};
};

// The outcome of one operation.
struct FtpResult {
    bool ok = false;
    bool aborted = false;    // abort() stopped it
    int curlCode = CURLE_OK; // libcurl's code for failures of the connection or transfer; CURLE_OK otherwise
    int replyCode = 0;       // the server's reply to the operation's command (0: none arrived)
    QString reply;           // that reply as the server wrote it, lines joined with "\n" ("550 No such file.")
    // Empty on success; otherwise readable English: the server's reply when the server refused, else libcurl's
    // description (never the password).
    QString errorText;
};

// An upload's outcome with what is needed to check that the remote file is whole.
struct FtpUploadResult : FtpResult {
    qint64 localSize = 0;         // the local file's size when the upload began
    qint64 remoteSizeBefore = -1; // SIZE before the upload; -1 when the server did not tell it
    bool alreadyComplete = false; // the remote file had the local size already: nothing was sent
    qint64 offset = 0;            // where this transfer began in the local file (> 0: appended to the remote file)
    qint64 bytesSent = 0;         // bytes this transfer sent
    qint64 remoteSizeAfter = -1;  // SIZE after a successful transfer; -1 when the server did not tell it

    // The remote file's size as far as the server let it be known: SIZE after the transfer, else (the server
    // refuses SIZE) offset plus the bytes sent when the transfer ended with the server's 226; -1 otherwise.
    qint64 remoteSize() const;
    // Whether the remote file now has the local file's size.
    bool remoteComplete() const { return ok && remoteSize() == localSize; }
};

class FtpClient {
public:
    FtpClient();
    // Closes the session (QUIT, within the stall time-out).
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects to server and logs in, after closing a session this client had. A refused login gives
    // CURLE_LOGIN_DENIED with the server's reply as the error text ("530 Authentication failed.").
    FtpResult connect(const FtpServer& server);
    // Closes the session; errors are ignored. Never throws.
    void disconnect() noexcept;
    // Whether the session is open as far as this client knows (the server may have dropped it since: the next
    // operation then fails with "the connection to the FTP server was lost" and does not log in again).
    bool isConnected() const;

    // Sends one command and reads its reply: ok when the reply is 2xx or 3xx. A command holding a line break
    // is refused without being sent. Every operation below is such a command unless it says otherwise.
    FtpResult command(const QString& line);
    // PWD: folder gets the current folder ("/" at the root); empty when the reply could not be read.
    FtpResult pwd(QString& folder);
    FtpResult cwd(const QString& folder);
    FtpResult mkd(const QString& folder);
    FtpResult rmd(const QString& folder);
    FtpResult dele(const QString& file);
    // RNFR from, then RNTO to (in the current folder unless the names hold a path): ok when the server took both;
    // a refusal of either gives the server's reply. A server replaces a file standing at to, as FTP servers do.
    FtpResult rename(const QString& from, const QString& to);
    // SIZE in binary mode: bytes gets the size, -1 when the server does not tell it (the result then fails).
    FtpResult size(const QString& file, qint64& bytes);
    // Lists the current folder: MLSD, or LIST when the server refuses MLSD (then LIST from there on).
    FtpResult list(FtpListing& listing);
    // Changes into folder when the current folder's listing names it as a folder, or when the listing failed.
    // ok when the current folder changed; otherwise errorText says why (not listed, or the server's reply).
    FtpResult enterListedFolder(const QString& folder);

    // Uploads localFile into the current folder under remoteName (empty: the local file's name). SIZE first:
    // a remote file shorter than the local one is appended to from its size on (only the rest is sent), one of
    // the same size is left as it is (alreadyComplete, ok), and a larger one, a missing one or one whose size
    // the server does not tell is overwritten whole. After a successful transfer SIZE is asked again. The
    // events fire for the bytes this transfer sends. Throws only what an event handler threw.
    FtpUploadResult upload(const QString& localFile, const QString& remoteName, const TransferEvents& events = {});
    // Downloads the file remoteName of the current folder into data (emptied first), in binary mode. A file of more
    // than maxBytes bytes fails the result (data then holds nothing): for small files read whole.
    FtpResult download(const QString& remoteName, QByteArray& data, qint64 maxBytes);

    // Stops the operation in progress at its next progress check (within about a second, also while waiting
    // for the server) and makes every later operation of this client fail at once with aborted set. Safe from
    // any thread; never blocks.
    void abort() noexcept { FAbort.store(true); }
    bool isAborted() const noexcept { return FAbort.load(); }

private:
    struct Session;
    struct Plan;

    // Checks that the session is open and not aborted, then performs plan.
    FtpResult run(const Plan& plan);
    // One libcurl perform on the session: the plan's commands as quote commands (each with libcurl's "*"
    // prefix, so a refusal keeps the session), then its listing or upload; the result from libcurl and the
    // last reply.
    FtpResult perform(const Plan& plan);
    FtpResult commands(const QList<QByteArray>& lines);
    FtpResult refuse(const QString& text) const;

    std::unique_ptr<Session> FSession;
    std::atomic<bool> FAbort{false};
    bool FMlsdRefused = false;
};

} // namespace net
