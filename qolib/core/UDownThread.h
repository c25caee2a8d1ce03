#pragma once
// TDownloadThread: downloads one file over HTTP(S) into a side file (target + ".down"), can be paused and resumed
// across program runs through a resume file (target + ".downinfo", one line of JSON: "URL", "FileName",
// "BytesRead"), reports progress on the user-interface thread and puts the finished file in place.
//
// Resuming: the resume file is used only when its URL is the requested one and its FileName the target itself;
// otherwise it and the side file are discarded. A resumed request that is not answered 206 with a
// Content-Range starting at the side file's length starts over from byte 0 (a server that ignores Range gives
// the right file). The finished side file replaces the target in one rename.
//
// Ownership and threads: like every TThread it frees itself when its work ends (FreeOnTerminate), unless the
// caller changes that before Start. Stop and Cancel may be called from any thread (also from a progress
// callback); progress callbacks run on the user-interface thread, the worker waiting for them.

#include "HelperQoTask.h"
#include "Thread.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace net {
class HttpClient;
}
class QFile;

enum TDownloadStatus { dsIdle, dsDownloading, dsPaused, dsCompleted, dsError };

class TDownloadThread;
using TDownloadProgressEvent = std::function<void(TDownloadThread* Sender, qint64 ABytesRead, qint64 ATotalBytes,
                                                  int AProgressPercent, TDownloadStatus AStatus,
                                                  const QString& AErrorMsg)>;
using TDownloadProgressAnonEvent = TDownloadProgressEvent;

// What a resume file says, when it is one (a JSON object with a string "URL", a string "FileName" and a
// non-negative integer "BytesRead"); false for anything else.
bool ParseDownInfo(const QByteArray& Text, QString& AUrl, QString& AFileName, qint64& ABytesRead);

class TDownloadThread : public TThread {
public:
    // The user agent every request sends.
    static constexpr const char* UserAgent = "Mozilla/5.0 (Windows NT 10.0; WOW64; rv:42.0) Gecko/20100101 Firefox/42.0";
    static constexpr int MaxAttempts = 3;

    // Created suspended and freeing itself at its end; picks up a matching resume file of AFileName.
    TDownloadThread(const QString& AUrl, const QString& AFileName);
    ~TDownloadThread() override;

    // Sets OnProgressAnon; returns this thread.
    TDownloadThread* SetProgress(TDownloadProgressAnonEvent AProg);
    // Creates a thread for AUrl and ASaveFile with AProgress and starts it (it frees itself).
    static void DownloadFile(const QString& AUrl, const QString& ASaveFile, TDownloadProgressAnonEvent AProgress);
    // Starts the thread and waits, dispatching the user-interface thread's events every 10 ms, until its work
    // has ended, it was terminated (Cancel) or AStop became true (then it calls Stop and waits for the worker
    // to put its files in order, still dispatching the events). User-interface thread. The object is gone when
    // StartWait returns.
    void StartWait(bool& AStop);
    // While downloading, or in the pause before another attempt: pauses (status dsPaused), ends the transfer
    // or the pause, writes the resume file, reports.
    void Stop();
    // While downloading or paused: status dsIdle, ends the transfer, writes the resume file (or, with
    // DeleteFilesOnCancel, deletes the side and resume files), terminates the thread, reports.
    void Cancel();

    TDownloadStatus Status() const;
    bool DeleteFilesOnCancel() const { return FDeleteFilesOnCancel.load(); }
    void SetDeleteFilesOnCancel(bool Value) { FDeleteFilesOnCancel.store(Value); }

    // The downloaded file's and the side files' names.
    QString FileName() const { return FOriginalFileName; }
    QString DownloadFileName() const { return FDownloadFileName; }
    QString DownInfoFileName() const { return FDownInfoFileName; }

    static TAnonymousThread* CreateAnonymousThread(std::function<void()> AProc);
    static TQoTask* Run(TQoTask::TTaskProc AProc);

    // The pause between two attempts (5000 ms); tests shorten it. Any thread.
    static void SetRetryPause(std::chrono::milliseconds Pause);
    // The CA file of the requests (empty: the HTTP client's process-wide default). Before Start.
    void SetCaFile(const QString& CaFile) { FCaFile = CaFile; }

    TDownloadProgressEvent OnProgress;
    TDownloadProgressAnonEvent OnProgressAnon;

protected:
    void Execute() override;

private:
    // One attempt: the GET into the side file; true when the whole file arrived.
    bool Attempt(QFile& Side, QString& Error, bool& StartOver);
    void Finish();
    void WriteDownInfo();       // under FLock
    void DeleteSideFiles();
    void ReportProgress();      // reads under FLock, calls without it
    void CallProgress(qint64 ABytesRead, qint64 ATotalBytes, int APercent, TDownloadStatus AStatus,
                      const QString& AErrorMsg);

    QString FURL;
    QString FOriginalFileName;
    QString FDownloadFileName;
    QString FDownInfoFileName;
    QString FCaFile;
    std::unique_ptr<net::HttpClient> FClient;

    mutable std::mutex FLock; // status, counters, error text, paused
    TDownloadStatus FStatus = dsIdle;
    qint64 FBytesReadOld = 0;
    qint64 FBytesRead = 0;
    qint64 FTotalBytes = 0;
    int FProgressPercent = -1;
    QString FErrorMsg;
    bool FPaused = false;
    bool FRetryPending = false; // between a failed attempt and the next one (the pause): a Stop pauses then too
    std::atomic<bool> FDeleteFilesOnCancel{false};
    std::atomic<bool> FStopAsked{false}; // read by the pause's wait, which must not take FLock

    std::atomic<bool> FDone{false}; // the completion event
};
