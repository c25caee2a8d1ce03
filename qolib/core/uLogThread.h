#pragma once
// The library's queued logger: callers on any thread hand over records, one writer thread appends them
// to their files (Windows-1254, CR LF) as text lines or as rows of an HTML page.
// TQoLogger::Instance() is the process-wide logger; the program frees it (flushing every accepted record)
// through TQoLogger::FreeInstance() at shutdown.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>

enum TLogEventType {
    etException, etCritical, etError, etWarning, etDebug, etTrace, etInfo, etSuccess, etDone, etCustom1, etCustom2
};
// A set of TLogEventType: bit (1 << type) per member; all eleven together are 2047.
using TLogEventTypes = quint16;
constexpr TLogEventTypes AllLogEventTypes = 0x7FF;
constexpr TLogEventTypes LogEventTypes(std::initializer_list<TLogEventType> Types)
{
    TLogEventTypes set = 0;
    for (TLogEventType t : Types)
        set |= TLogEventTypes(1u << t);
    return set;
}
constexpr bool InLogEventTypes(TLogEventType Type, TLogEventTypes Set) { return (Set >> Type) & 1u; }

enum TLogFormat { lfText, lfHTML };

// "Exception", "Critical", ... "Custom2".
QString LogLevelName(TLogEventType Type);
// "log-exception", "log-critical", ... "log-custom2".
QString LogRowClass(TLogEventType Type);

struct TLogRecord {
    TLogEventType LogType = etInfo;
    QString Message;
    QDateTime TimeStamp; // local time when logged
    QString FileName;    // the file it goes to
    quint32 ThreadID = 0;
    QString Category;    // may be empty
};

// First in, first out; every call is atomic. Enqueue wakes a waiting Dequeue.
class TLogQueue {
public:
    void Enqueue(const TLogRecord& Record);
    // Takes the first record into Record and returns true; false (Record emptied) when the queue is empty.
    // A record taken counts as pending until RecordDone.
    bool Dequeue(TLogRecord& Record);
    // The record last taken has been written (or dropped by the filter).
    void RecordDone();
    int Count();
    // True when no record is queued or being written.
    bool Idle();
    // Waits until a record is queued, Stop is set or Timeout passes; true when a record is queued.
    bool WaitForRecord(std::chrono::milliseconds Timeout, const std::atomic<bool>& Stop);
    // Wakes WaitForRecord (used on shutdown).
    void Wake();

private:
    std::mutex FCriticalSection;
    std::condition_variable FCondition;
    std::deque<TLogRecord> FQueue;
    int FTaken = 0; // records taken and not yet done
};

// The one thread that writes a logger's files. Starts at construction; Stop (also run by the destructor)
// writes every record still queued, then ends the thread.
class TLogWriterThread {
public:
    explicit TLogWriterThread(TLogQueue& Queue);
    ~TLogWriterThread();
    TLogWriterThread(const TLogWriterThread&) = delete;
    TLogWriterThread& operator=(const TLogWriterThread&) = delete;

    void Stop();
    TLogFormat LogFormat() const { return FLogFormat; }
    void SetLogFormat(TLogFormat Value) { FLogFormat = Value; }
    TLogEventTypes AllowedTypes() const { return FAllowedTypes; }
    void SetAllowedTypes(TLogEventTypes Value) { FAllowedTypes = Value; }
    // The text line: "%TIMESTAMP%", "%LEVEL%" and "%MESSAGE%" are replaced at every occurrence.
    QString MessageFormat() const;
    void SetMessageFormat(const QString& Value);

    // The text line or HTML row for Record as this writer would write it (without the line break).
    QString FormatLine(const TLogRecord& Record) const;

private:
    void Execute();
    void WriteRecord(const TLogRecord& Record);

    TLogQueue& FLogQueue;
    std::atomic<bool> FTerminated{false};
    std::atomic<TLogFormat> FLogFormat{lfText};
    std::atomic<TLogEventTypes> FAllowedTypes{AllLogEventTypes};
    mutable std::mutex FFormatLock;
    QString FMessageFormat = QStringLiteral("[%TIMESTAMP%] [%LEVEL%] %MESSAGE%");
    std::thread FThread;
};

class TQoLogger {
public:
    // A logger with its own queue and writer thread. DefaultLogFile empty: the executable's path with the
    // extension ".html".
    explicit TQoLogger(const QString& DefaultLogFile = {});
    ~TQoLogger();
    TQoLogger(const TQoLogger&) = delete;
    TQoLogger& operator=(const TQoLogger&) = delete;

    // The process-wide logger, created on the first call (also after FreeInstance).
    static TQoLogger& Instance();
    // Shuts the process-wide logger down (every accepted record is written) and forgets it.
    static void FreeInstance();

    // Queues a record when the logger runs and LogType is allowed; FileName empty: the default file.
    // Never waits for file access. Safe from any thread.
    void Log(TLogEventType LogType, const QString& Message, const QString& FileName = {}, const QString& Category = {});
    void Exception(const QString& Message, const QString& Category = {}) { Log(etException, Message, {}, Category); }
    void Critical(const QString& Message, const QString& Category = {}) { Log(etCritical, Message, {}, Category); }
    void Error(const QString& Message, const QString& Category = {}) { Log(etError, Message, {}, Category); }
    void Warning(const QString& Message, const QString& Category = {}) { Log(etWarning, Message, {}, Category); }
    void Debug(const QString& Message, const QString& Category = {}) { Log(etDebug, Message, {}, Category); }
    void Trace(const QString& Message, const QString& Category = {}) { Log(etTrace, Message, {}, Category); }
    void Info(const QString& Message, const QString& Category = {}) { Log(etInfo, Message, {}, Category); }
    void Success(const QString& Message, const QString& Category = {}) { Log(etSuccess, Message, {}, Category); }
    void Done(const QString& Message, const QString& Category = {}) { Log(etDone, Message, {}, Category); }

    void SetAllowedTypes(TLogEventTypes Types);
    TLogEventTypes AllowedTypes() const;
    void SetDefaultLogFile(const QString& FileName);
    QString DefaultLogFile() const;
    void SetLogFormat(TLogFormat Format);
    void SetMessageFormat(const QString& Format);
    // Waits (checking every 5 ms) until every record queued before the call has been written.
    void Flush();
    // Writes every queued record, stops the writer thread; afterwards Log does nothing.
    void Shutdown();
    // The source of the records' time stamps (default: the local clock); for tests.
    void SetClock(std::function<QDateTime()> Clock);

    // Test aid: allows every type, sets Format and logs Iterations rounds of every type into per-category
    // files under BaseFolder, then flushes.
    void StressTestAll(int Iterations, const QString& BaseFolder, TLogFormat Format);

private:
    std::unique_ptr<TLogQueue> FLogQueue;
    std::unique_ptr<TLogWriterThread> FWriterThread;
    mutable std::mutex FLock; // guards FWriterThread's lifetime, FDefaultLogFile and FClock
    QString FDefaultLogFile;
    std::function<QDateTime()> FClock;
};
