#include "uLogThread.h"

#include "Encoding.h"
#include "ExecutablePath.h"
#include "SysUtils.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>
#include <array>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const std::array<const char*, 11> kLevelNames = {"Exception", "Critical", "Error",   "Warning",
                                                 "Debug",     "Trace",    "Info",    "Success",
                                                 "Done",      "Custom1",  "Custom2"};

quint32 currentThreadId()
{
    return quint32(::syscall(SYS_gettid));
}

QString timeStampText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString htmlEscaped(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// The page head written once when an HTML log file is created; rows follow it and the page stays open.
QString htmlHead()
{
    QString h = QStringLiteral(
        "<!DOCTYPE html>\r\n"
        "<html lang=\"tr\">\r\n"
        "<head>\r\n"
        "<meta charset=\"Windows-1254\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
        "<title>Log Kayitlari</title>\r\n"
        "<style>\r\n"
        "body { font-family: 'Segoe UI', Arial, sans-serif; margin: 20px; background-color: #f4f4f9; color: #333; }\r\n"
        "h1 { color: #2c3e50; }\r\n"
        ".filter { margin-bottom: 20px; }\r\n"
        ".filter select { padding: 8px; font-size: 16px; }\r\n"
        "table { width: 100%; border-collapse: collapse; background-color: #fff; box-shadow: 0 2px 5px rgba(0,0,0,0.1); }\r\n"
        "th, td { padding: 10px 12px; text-align: left; border-bottom: 1px solid #ddd; white-space: nowrap; }\r\n"
        "th:nth-child(3), td:nth-child(3) { white-space: normal; word-break: break-all; }\r\n"
        "th { background-color: #2c3e50; color: #fff; }\r\n"
        "tr:hover td { background-color: #f1f1f1; }\r\n"
        ".log-exception { color: #e74c3c; }\r\n"
        ".log-critical { color: #c0392b; }\r\n"
        ".log-error { color: #e67e22; }\r\n"
        ".log-warning { color: #f1c40f; }\r\n"
        ".log-debug { color: #7f8c8d; }\r\n"
        ".log-trace { color: #3498db; }\r\n"
        ".log-info { color: #2980b9; }\r\n"
        ".log-success { color: #27ae60; }\r\n"
        ".log-done { color: #2ecc71; }\r\n"
        ".log-custom1 { color: #8e44ad; }\r\n"
        ".log-custom2 { color: #9b59b6; }\r\n"
        "</style>\r\n"
        "<script>\r\n"
        "function filterLogs() {\r\n"
        "  var level = document.getElementById('levelFilter').value;\r\n"
        "  var rows = document.getElementsByClassName('log-row');\r\n"
        "  for (var i = 0; i < rows.length; i++) {\r\n"
        "    var show = level === 'all' || rows[i].classList.contains('log-' + level);\r\n"
        "    rows[i].style.display = show ? '' : 'none';\r\n"
        "  }\r\n"
        "}\r\n"
        "</script>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<h1>Log Kayitlari</h1>\r\n"
        "<div class=\"filter\">\r\n"
        "<label for=\"levelFilter\">Log Seviyesi Filtrele: </label>\r\n"
        "<select id=\"levelFilter\" onchange=\"filterLogs()\">\r\n"
        "<option value=\"all\">Tümü</option>\r\n");
    for (int t = etException; t <= etCustom2; ++t)
        h += QStringLiteral("<option value=\"%1\">%2</option>\r\n")
                 .arg(LogRowClass(TLogEventType(t)).mid(4), LogLevelName(TLogEventType(t)));
    h += QStringLiteral("</select>\r\n"
                        "</div>\r\n"
                        "<table>\r\n"
                        "<tr><th>Zaman</th><th>Seviye</th><th>Mesaj</th><th>Thread</th><th>Kategori</th></tr>\r\n");
    return h;
}

} // namespace

QString LogLevelName(TLogEventType Type)
{
    return QString::fromLatin1(kLevelNames[size_t(Type)]);
}

QString LogRowClass(TLogEventType Type)
{
    return QStringLiteral("log-") + LogLevelName(Type).toLower();
}

// ---------------------------------------------------------------- TLogQueue

void TLogQueue::Enqueue(const TLogRecord& Record)
{
    {
        std::lock_guard guard(FCriticalSection);
        FQueue.push_back(Record);
    }
    FCondition.notify_one();
}

bool TLogQueue::Dequeue(TLogRecord& Record)
{
    std::lock_guard guard(FCriticalSection);
    if (FQueue.empty()) {
        Record = TLogRecord();
        return false;
    }
    Record = std::move(FQueue.front());
    FQueue.pop_front();
    ++FTaken;
    return true;
}

void TLogQueue::RecordDone()
{
    std::lock_guard guard(FCriticalSection);
    --FTaken;
}

bool TLogQueue::Idle()
{
    std::lock_guard guard(FCriticalSection);
    return FQueue.empty() && FTaken == 0;
}

int TLogQueue::Count()
{
    std::lock_guard guard(FCriticalSection);
    return int(FQueue.size());
}

bool TLogQueue::WaitForRecord(std::chrono::milliseconds Timeout, const std::atomic<bool>& Stop)
{
    std::unique_lock guard(FCriticalSection);
    FCondition.wait_for(guard, Timeout, [&] { return !FQueue.empty() || Stop.load(); });
    return !FQueue.empty();
}

void TLogQueue::Wake()
{
    { std::lock_guard guard(FCriticalSection); }
    FCondition.notify_all();
}

// ---------------------------------------------------------------- TLogWriterThread

TLogWriterThread::TLogWriterThread(TLogQueue& Queue) : FLogQueue(Queue)
{
    FThread = std::thread([this] { Execute(); });
}

TLogWriterThread::~TLogWriterThread()
{
    Stop();
}

void TLogWriterThread::Stop()
{
    FTerminated = true;
    FLogQueue.Wake();
    if (FThread.joinable())
        FThread.join();
}

QString TLogWriterThread::MessageFormat() const
{
    std::lock_guard guard(FFormatLock);
    return FMessageFormat;
}

void TLogWriterThread::SetMessageFormat(const QString& Value)
{
    std::lock_guard guard(FFormatLock);
    FMessageFormat = Value;
}

void TLogWriterThread::Execute()
{
    TLogRecord record;
    while (!FTerminated) {
        if (FLogQueue.Dequeue(record)) {
            if (InLogEventTypes(record.LogType, FAllowedTypes))
                WriteRecord(record);
            FLogQueue.RecordDone();
        } else {
            // Idle: wake for the next record, or notice a shutdown within 100 ms.
            FLogQueue.WaitForRecord(std::chrono::milliseconds(100), FTerminated);
        }
    }
    // Every record accepted before the stop is written, whatever the filter says now.
    while (FLogQueue.Dequeue(record)) {
        WriteRecord(record);
        FLogQueue.RecordDone();
    }
}

QString TLogWriterThread::FormatLine(const TLogRecord& Record) const
{
    const QString stamp = timeStampText(Record.TimeStamp);
    if (FLogFormat == lfHTML)
        return QStringLiteral("<tr class=\"log-row %1\"><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
            .arg(LogRowClass(Record.LogType), stamp, LogLevelName(Record.LogType), htmlEscaped(Record.Message),
                 QString::number(Record.ThreadID), Record.Category);
    QString level = LogLevelName(Record.LogType);
    if (!Record.Category.isEmpty())
        level += QStringLiteral(" - ") + Record.Category;
    QString line = MessageFormat();
    line.replace(QStringLiteral("%TIMESTAMP%"), stamp);
    line.replace(QStringLiteral("%LEVEL%"), level);
    line.replace(QStringLiteral("%MESSAGE%"), Record.Message);
    return line;
}

void TLogWriterThread::WriteRecord(const TLogRecord& Record)
{
    ForceDirectories(ExtractFilePath(Record.FileName));
    QFile file(Record.FileName);
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The writer goes on with the next records; the failure goes to the process's diagnostics only.
        qWarning("log file %s cannot be opened: %s", qPrintable(Record.FileName), qPrintable(file.errorString()));
        return;
    }
    QString text;
    if (FLogFormat == lfHTML && isNew)
        text = htmlHead();
    text += FormatLine(Record) + QStringLiteral("\r\n");
    const QByteArray bytes = rtl::toCp1254(text);
    if (file.write(bytes) != bytes.size())
        qWarning("log file %s cannot be written: %s", qPrintable(Record.FileName), qPrintable(file.errorString()));
}

// ---------------------------------------------------------------- TQoLogger

namespace {
std::mutex gInstanceLock;
std::unique_ptr<TQoLogger> gLogThreadInstance;
} // namespace

TQoLogger::TQoLogger(const QString& DefaultLogFile)
    : FLogQueue(std::make_unique<TLogQueue>()),
      FDefaultLogFile(DefaultLogFile.isEmpty() ? ChangeFileExt(qo::executablePath(), QStringLiteral(".html"))
                                               : DefaultLogFile)
{
    FWriterThread = std::make_unique<TLogWriterThread>(*FLogQueue);
}

TQoLogger::~TQoLogger()
{
    Shutdown();
}

TQoLogger& TQoLogger::Instance()
{
    std::lock_guard guard(gInstanceLock);
    if (!gLogThreadInstance)
        gLogThreadInstance = std::make_unique<TQoLogger>();
    return *gLogThreadInstance;
}

void TQoLogger::FreeInstance()
{
    std::unique_ptr<TQoLogger> old;
    {
        std::lock_guard guard(gInstanceLock);
        old = std::move(gLogThreadInstance);
    }
}

void TQoLogger::Log(TLogEventType LogType, const QString& Message, const QString& FileName, const QString& Category)
{
    std::lock_guard guard(FLock);
    if (!FWriterThread || !InLogEventTypes(LogType, FWriterThread->AllowedTypes()))
        return;
    TLogRecord record;
    record.LogType = LogType;
    record.Message = Message;
    record.TimeStamp = FClock ? FClock() : QDateTime::currentDateTime();
    record.Category = Category;
    record.ThreadID = currentThreadId();
    record.FileName = FileName.isEmpty() ? FDefaultLogFile : FileName;
    FLogQueue->Enqueue(record);
}

void TQoLogger::SetAllowedTypes(TLogEventTypes Types)
{
    std::lock_guard guard(FLock);
    if (FWriterThread)
        FWriterThread->SetAllowedTypes(Types);
}

TLogEventTypes TQoLogger::AllowedTypes() const
{
    std::lock_guard guard(FLock);
    return FWriterThread ? FWriterThread->AllowedTypes() : TLogEventTypes(0);
}

void TQoLogger::SetDefaultLogFile(const QString& FileName)
{
    std::lock_guard guard(FLock);
    FDefaultLogFile = FileName;
}

QString TQoLogger::DefaultLogFile() const
{
    std::lock_guard guard(FLock);
    return FDefaultLogFile;
}

void TQoLogger::SetLogFormat(TLogFormat Format)
{
    std::lock_guard guard(FLock);
    if (FWriterThread)
        FWriterThread->SetLogFormat(Format);
}

void TQoLogger::SetMessageFormat(const QString& Format)
{
    std::lock_guard guard(FLock);
    if (FWriterThread)
        FWriterThread->SetMessageFormat(Format);
}

void TQoLogger::SetClock(std::function<QDateTime()> Clock)
{
    std::lock_guard guard(FLock);
    FClock = std::move(Clock);
}

void TQoLogger::Flush()
{
    while (FLogQueue && !FLogQueue->Idle())
        QThread::msleep(5);
}

void TQoLogger::Shutdown()
{
    std::lock_guard guard(FLock);
    if (!FWriterThread)
        return;
    FWriterThread->Stop();
    FWriterThread.reset();
}

void TQoLogger::StressTestAll(int Iterations, const QString& BaseFolder, TLogFormat Format)
{
    static const std::array<const char*, 4> categories = {"UI", "DB", "NETWORK", "SECURITY"};
    SetAllowedTypes(AllLogEventTypes);
    SetLogFormat(Format);
    ForceDirectories(BaseFolder);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (int i = 1; i <= Iterations; ++i) {
        for (int t = etException; t <= etCustom2; ++t) {
            const QString category = QString::fromLatin1(categories[size_t((i + t) % 4)]);
            Log(TLogEventType(t), QStringLiteral("Stress test #%1").arg(i),
                IncludeTrailingPathDelimiter(BaseFolder) + category + u'_' + day + QStringLiteral(".html"), category);
        }
        if (i % 100 == 0)
            QThread::msleep(1);
    }
    Flush();
}
