#include "Encoding.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>

using testing_support::readBytes;
using testing_support::TempDir;

namespace {

QDateTime pinnedTime()
{
    return QDateTime(QDate(2025, 1, 2), QTime(10, 11, 12, 345));
}

QStringList linesOf(const QString& file)
{
    return rtl::fromCp1254(readBytes(file)).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(QoLogger, TextLinesFollowTheMessageFormat)
{
    TempDir dir;
    const QString file = dir.file("logs/a.log");
    TQoLogger log(file);
    log.SetClock(pinnedTime);
    log.Log(etError, "disk full", {}, "DB");
    log.Error("disk full");
    log.Flush(); // the format is the writer's: records still queued would take the new one
    log.SetMessageFormat("%MESSAGE%/%MESSAGE% %LEVEL%");
    log.Warning(QString::fromUtf8("çift ğ"), "IO");
    log.Shutdown();
    EXPECT_EQ(linesOf(file), QStringList({"[2025-01-02 10:11:12.345] [Error - DB] disk full",
                                          "[2025-01-02 10:11:12.345] [Error] disk full",
                                          QString::fromUtf8("çift ğ/çift ğ Warning - IO")}));
    EXPECT_TRUE(readBytes(file).contains("\xE7ift \xF0")); // Windows-1254 bytes
}

TEST(QoLogger, FourThreadsLoseNoRecordAtShutdown)
{
    TempDir dir;
    const QString file = dir.file("yuk.log");
    TQoLogger log(file);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 2500; ++i)
                log.Error(QStringLiteral("thread %1 record %2").arg(t).arg(i));
        });
    for (auto& w : writers)
        w.join();
    log.Shutdown();
    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 10000);
    // Each thread's records keep their order.
    for (int t = 0; t < 4; ++t) {
        int next = 0;
        const QString prefix = QStringLiteral("thread %1 record ").arg(t);
        for (const QString& line : lines) {
            const qsizetype p = line.indexOf(prefix);
            if (p >= 0) {
                EXPECT_EQ(line.mid(p + prefix.size()).toInt(), next++);
            }
        }
        EXPECT_EQ(next, 2500);
    }
    log.Error("after shutdown");
    log.Flush();
    EXPECT_EQ(linesOf(file).size(), 10000);
}

TEST(QoLogger, TheFilterDropsRecordsAtLogTime)
{
    TempDir dir;
    const QString file = dir.file("f.log");
    TQoLogger log(file);
    log.SetAllowedTypes(LogEventTypes({etError}));
    log.Info("bilgi");
    log.Debug("ayiklama");
    log.Error("hata");
    log.Shutdown();
    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("[Error] hata"));
    EXPECT_EQ(AllLogEventTypes, 2047);
}

TEST(QoLogger, HtmlFilesGetTheHeadOnceAndEscapedRows)
{
    TempDir dir;
    const QString file = dir.file("log.html");
    TQoLogger log(file);
    log.SetClock(pinnedTime);
    log.SetLogFormat(lfHTML);
    log.Critical(R"(<b>"x" & y</b>)", "UI");
    log.Flush();
    log.Success(QString::fromUtf8("tamam ş"));
    log.Shutdown();
    const QString html = rtl::fromCp1254(readBytes(file));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_EQ(html.count("<!DOCTYPE html>"), 1);
    EXPECT_TRUE(html.contains("charset=\"Windows-1254\""));
    EXPECT_TRUE(html.contains("<title>Log Kayitlari</title>"));
    EXPECT_TRUE(html.contains("function filterLogs()"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<option value=\"all\">Tümü</option>")));
    EXPECT_TRUE(html.contains("<option value=\"custom2\">Custom2</option>"));
    EXPECT_TRUE(html.contains("<th>Zaman</th><th>Seviye</th><th>Mesaj</th><th>Thread</th><th>Kategori</th>"));
    const QStringList rows = html.split("\r\n").filter("class=\"log-row ");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("<tr class=\"log-row log-critical\"><td>2025-01-02 10:11:12.345</td><td>Critical</td>"
                                   "<td>&lt;b&gt;&quot;x&quot; &amp; y&lt;/b&gt;</td><td>"));
    EXPECT_TRUE(rows[0].endsWith("</td><td>UI</td></tr>"));
    EXPECT_TRUE(rows[1].contains(QString::fromUtf8("<td>Success</td><td>tamam ş</td>")));
    EXPECT_TRUE(html.endsWith("</tr>\r\n")); // the page stays open for more rows
}

TEST(QoLogger, RecordsGoToTheirOwnFilesInOrder)
{
    TempDir dir;
    TQoLogger log(dir.file("default.log"));
    for (int i = 0; i < 50; ++i)
        log.Log(etWarning, QString::number(i), dir.file(i % 2 ? "tek.log" : "cift.log"));
    log.Shutdown();
    const QStringList odd = linesOf(dir.file("tek.log")), even = linesOf(dir.file("cift.log"));
    ASSERT_EQ(odd.size(), 25);
    ASSERT_EQ(even.size(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(odd[i].endsWith(" " + QString::number(2 * i + 1)));
        EXPECT_TRUE(even[i].endsWith(" " + QString::number(2 * i)));
    }
    EXPECT_FALSE(QFile::exists(dir.file("default.log")));
}

TEST(QoLogger, AnUnwritableFileDoesNotStopTheWriter)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("engel"), "a file where a folder should be");
    TQoLogger log(dir.file("ok.log"));
    log.Log(etError, "kayip", dir.file("engel/alt.log"));
    log.Error("yazildi");
    log.Shutdown();
    EXPECT_EQ(linesOf(dir.file("ok.log")).size(), 1);
}

TEST(QoLogger, StressTestWritesOneFilePerCategory)
{
    TempDir dir;
    TQoLogger log(dir.file("x.log"));
    log.StressTestAll(20, dir.file("stres"), lfHTML);
    log.Shutdown();
    const QStringList files = QDir(dir.file("stres")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 4);
    int rows = 0;
    for (const QString& f : files)
        rows += rtl::fromCp1254(readBytes(dir.file("stres/" + f))).count("class=\"log-row ");
    EXPECT_EQ(rows, 20 * 11);
    for (const char* category : {"DB_", "NETWORK_", "SECURITY_", "UI_"})
        EXPECT_EQ(files.filter(QRegularExpression(QString("^%1\\d{8}\\.html$").arg(category))).size(), 1) << category;
}

TEST(QoLogger, TheSharedInstanceComesBackAfterFreeInstance)
{
    TempDir dir;
    TQoLogger::FreeInstance();
    TQoLogger& first = TQoLogger::Instance();
    EXPECT_EQ(&first, &TQoLogger::Instance());
    first.SetDefaultLogFile(dir.file("paylasilan.log"));
    first.Error("bir");
    TQoLogger::FreeInstance(); // writes what it accepted
    EXPECT_EQ(linesOf(dir.file("paylasilan.log")).size(), 1);
    TQoLogger::Instance().SetDefaultLogFile(dir.file("ikinci.log"));
    TQoLogger::Instance().Error("iki");
    TQoLogger::FreeInstance();
    EXPECT_EQ(linesOf(dir.file("ikinci.log")).size(), 1);
}
