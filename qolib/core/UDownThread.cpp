#include "UDownThread.h"

#include "HelperQo.h"
#include "HttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::atomic<std::int64_t> downThreadRetryPauseMs{5000};

} // namespace

bool ParseDownInfo(const QByteArray& Text, QString& AUrl, QString& AFileName, qint64& ABytesRead)
{
    const nlohmann::json info = nlohmann::json::parse(Text.constBegin(), Text.constEnd(), nullptr, false);
    if (!info.is_object())
        return false;
    const auto url = info.find("URL");
    const auto fileName = info.find("FileName");
    const auto bytesRead = info.find("BytesRead");
    if (url == info.end() || !url->is_string() || fileName == info.end() || !fileName->is_string()
        || bytesRead == info.end() || !bytesRead->is_number_integer())
        return false;
    const std::int64_t bytes = bytesRead->get<std::int64_t>();
    if (bytes < 0)
        return false;
    AUrl = QString::fromStdString(url->get<std::string>());
    AFileName = QString::fromStdString(fileName->get<std::string>());
    ABytesRead = bytes;
    return true;
}

TDownloadThread::TDownloadThread(const QString& AUrl, const QString& AFileName)
    : FURL(AUrl), FOriginalFileName(AFileName), FDownloadFileName(AFileName + QStringLiteral(".down")),
      FDownInfoFileName(AFileName + QStringLiteral(".downinfo")), FClient(std::make_unique<net::HttpClient>())
{
    SetFreeOnTerminate(true);
    if (!QFileInfo::exists(FDownInfoFileName))
        return;
    QString url, fileName;
    qint64 bytesRead = 0;
    const QByteArray text = TUtils::FileToStr(FDownInfoFileName, false).trimmed().toUtf8();
    if (ParseDownInfo(text, url, fileName, bytesRead) && url == FURL && fileName == FOriginalFileName) {
        // Never past what the side file really holds.
        FBytesRead = FBytesReadOld = std::min(bytesRead, QFileInfo(FDownloadFileName).size());
    } else {
        DeleteSideFiles(); // another download's, or no resume file at all: start over
    }
}

TDownloadThread::~TDownloadThread()
{
    TerminateAndWait();
    const std::lock_guard<std::mutex> guard(FLock);
    if (FStatus == dsDownloading || FStatus == dsPaused)
        WriteDownInfo();
}

TDownloadThread* TDownloadThread::SetProgress(TDownloadProgressAnonEvent AProg)
{
    OnProgressAnon = std::move(AProg);
    return this;
}

void TDownloadThread::DownloadFile(const QString& AUrl, const QString& ASaveFile, TDownloadProgressAnonEvent AProgress)
{
    (new TDownloadThread(AUrl, ASaveFile))->SetProgress(std::move(AProgress))->Start();
}

void TDownloadThread::StartWait(bool& AStop)
{
    SetFreeOnTerminate(false); // kept alive for the wait; deleted below
    Start();
    const auto tenMilliseconds = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(10); };
    while (!FDone.load() && !Terminated() && !AStop)
        WaitUntil(tenMilliseconds(), true, true, [this] { return FDone.load(); });
    if (AStop)
        Stop();
    // The worker puts its files in order (a transfer ends at libcurl's next progress call, up to a second
    // later) while the window goes on being served.
    while (!Finished())
        WaitUntil(tenMilliseconds(), true, false, {});
    delete this;
}

TDownloadStatus TDownloadThread::Status() const
{
    const std::lock_guard<std::mutex> guard(FLock);
    return FStatus;
}

void TDownloadThread::Stop()
{
    {
        const std::lock_guard<std::mutex> guard(FLock);
        if (FStatus != dsDownloading && !FRetryPending)
            return;
        FPaused = true;
        FStatus = dsPaused;
        FRetryPending = false;
        FClient->abort();
        WriteDownInfo();
    }
    FStopAsked.store(true);
    WakeWaiters(); // ends a pause between two attempts
    ReportProgress();
}

void TDownloadThread::Cancel()
{
    {
        const std::lock_guard<std::mutex> guard(FLock);
        if (FStatus != dsDownloading && FStatus != dsPaused)
            return;
        FStatus = dsIdle;
        FPaused = false;
        FClient->abort();
        WriteDownInfo();
        if (FDeleteFilesOnCancel.load())
            DeleteSideFiles();
    }
    Terminate();
    ReportProgress();
}

TAnonymousThread* TDownloadThread::CreateAnonymousThread(std::function<void()> AProc)
{
    return ::CreateAnonymousThread(std::move(AProc));
}

TQoTask* TDownloadThread::Run(TQoTask::TTaskProc AProc)
{
    return ::Run(std::move(AProc));
}

void TDownloadThread::SetRetryPause(std::chrono::milliseconds Pause)
{
    downThreadRetryPauseMs.store(Pause.count());
}

void TDownloadThread::WriteDownInfo()
{
    const nlohmann::ordered_json info{{"URL", FURL.toStdString()},
                                      {"FileName", FOriginalFileName.toStdString()},
                                      {"BytesRead", FBytesRead}};
    try {
        TUtils::StrToFile(FDownInfoFileName, QString::fromStdString(info.dump()), false);
    } catch (...) {
        // The download goes on; the next run starts over without it.
    }
}

void TDownloadThread::DeleteSideFiles()
{
    QFile::remove(FDownloadFileName);
    QFile::remove(FDownInfoFileName);
}

void TDownloadThread::CallProgress(qint64 ABytesRead, qint64 ATotalBytes, int APercent, TDownloadStatus AStatus,
                                   const QString& AErrorMsg)
{
    if (OnProgress)
        OnProgress(this, ABytesRead, ATotalBytes, APercent, AStatus, AErrorMsg);
    if (OnProgressAnon)
        OnProgressAnon(this, ABytesRead, ATotalBytes, APercent, AStatus, AErrorMsg);
}

void TDownloadThread::ReportProgress()
{
    qint64 bytesRead = 0, totalBytes = 0;
    int percent = -1;
    TDownloadStatus status = dsIdle;
    QString error;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        bytesRead = FBytesRead;
        totalBytes = FTotalBytes;
        percent = FProgressPercent;
        status = FStatus;
        error = FErrorMsg;
    }
    if (!OnProgress && !OnProgressAnon)
        return;
    Synchronize([&] { CallProgress(bytesRead, totalBytes, percent, status, error); });
}

bool TDownloadThread::Attempt(QFile& Side, QString& Error, bool& StartOver)
{
    qint64 offset = 0;
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FBytesRead = std::min(FBytesRead, Side.size());
        FBytesReadOld = FBytesRead;
        offset = FBytesRead;
    }
    // Bytes past the recorded count (written after a pause was recorded) are not trusted.
    if (!Side.resize(offset) || !Side.seek(offset)) {
        Error = Side.errorString();
        return false;
    }

    net::HttpRequest request;
    request.url = FURL.toUtf8();
    request.headers << QByteArray("User-Agent: ") + UserAgent;
    if (offset > 0)
        request.headers << "Range: bytes=" + QByteArray::number(offset) + '-';
    request.timeout = std::chrono::milliseconds(0); // a large file may take long; the read time-out guards
    request.readTimeout = std::chrono::milliseconds(60000);
    request.bodyLimit = -1;
    request.tls.caFile = FCaFile;
    request.sink = &Side;
    request.onHead = [&](const net::HttpReplyHead& head) {
        if (head.status < 200 || head.status >= 300) {
            if (head.status == 416 && offset > 0)
                StartOver = true;
            return false;
        }
        qint64 written = offset;
        const QByteArray expected = "bytes " + QByteArray::number(offset) + '-';
        if (offset > 0 && !(head.status == 206 && head.header("Content-Range").startsWith(expected))) {
            // The server sends the whole file: it replaces what the side file holds.
            if (!Side.resize(0) || !Side.seek(0))
                return false;
            written = 0;
        }
        const qint64 length = head.header("Content-Length").toLongLong();
        {
            const std::lock_guard<std::mutex> guard(FLock);
            FBytesRead = FBytesReadOld = written;
            FTotalBytes = length > 0 ? length + written : 0;
            FProgressPercent = -1;
        }
        offset = written;
        if (length > 0)
            ReportProgress();
        return true;
    };
    request.onProgress = [&](qint64 received, qint64, qint64, qint64) {
        bool changed = false;
        {
            const std::lock_guard<std::mutex> guard(FLock);
            FBytesRead = FBytesReadOld + received;
            if (FTotalBytes > 0) {
                const int percent = int(FBytesRead * 100 / FTotalBytes);
                changed = percent != FProgressPercent;
                FProgressPercent = percent;
            }
        }
        if (changed)
            ReportProgress();
    };

    const net::HttpReply reply = FClient->send(request);
    {
        // What the side file really holds after this attempt.
        const std::lock_guard<std::mutex> guard(FLock);
        FBytesRead = Side.pos();
    }
    if (reply.ok())
        return true;
    Error = reply.status != 0 && (reply.status < 200 || reply.status >= 300)
                ? QStringLiteral("the server answered with HTTP status %1").arg(reply.status)
                : reply.errorText();
    return false;
}

void TDownloadThread::Execute()
{
    int failures = 0;
    bool startedOver = false;
    // The side file, the resume file and the target lie in the target's folder: make it when it is missing
    // (an attempt would fail to open the side file, and the resume file's write would make it for the next).
    QDir().mkpath(QFileInfo(FDownloadFileName).absolutePath());
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(FLock);
            if (FPaused || Terminated() || failures >= MaxAttempts)
                break;
            FStatus = dsDownloading;
            FRetryPending = false;
        }
        QFile side(FDownloadFileName);
        QString error;
        bool startOver = false;
        bool ok = side.open(QIODevice::ReadWrite);
        if (!ok)
            error = side.errorString();
        else
            ok = Attempt(side, error, startOver);
        side.close();
        if (ok) {
            bool completed = false;
            {
                const std::lock_guard<std::mutex> guard(FLock);
                if (!FPaused && FStatus == dsDownloading) {
                    FStatus = dsCompleted;
                    completed = true;
                }
            }
            if (completed)
                Finish();
            break;
        }
        if (startOver && !startedOver) { // 416: the side file is no prefix of the file; once from byte 0
            startedOver = true;
            const std::lock_guard<std::mutex> guard(FLock);
            FBytesRead = FBytesReadOld = 0;
            continue;
        }
        {
            const std::lock_guard<std::mutex> guard(FLock);
            if (FPaused) {
                WriteDownInfo(); // the count of what really arrived
                break;
            }
            if (Terminated() || FStatus != dsDownloading)
                break; // cancelled
            ++failures;
            FStatus = dsError;
            FErrorMsg = error;
            FRetryPending = failures < MaxAttempts; // a Stop from now on ends the pause
            WriteDownInfo();
        }
        ReportProgress();
        if (failures >= MaxAttempts)
            break;
        // The pause ends early at a Stop or a Terminate; the loop's head then ends the work.
        WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(downThreadRetryPauseMs.load()), false,
                  true, [this] { return FStopAsked.load(); });
    }
    FDone.store(true);
    WakeWaiters();
}

void TDownloadThread::Finish()
{
    if (!QFileInfo::exists(FDownloadFileName))
        return;
    // One step: the target is never missing between an old and a new file.
    if (std::rename(QFile::encodeName(FDownloadFileName).constData(), QFile::encodeName(FOriginalFileName).constData())
        != 0) {
        {
            const std::lock_guard<std::mutex> guard(FLock);
            FStatus = dsError;
            FErrorMsg = QStringLiteral("Failed to rename file");
        }
        ReportProgress();
        return;
    }
    QFile::remove(FDownInfoFileName);
    ReportProgress();
}
