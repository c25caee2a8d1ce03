// TDownloadThread against the tests' loopback HTTP server: the side and resume files, pausing and resuming
// with Range, servers that ignore Range, stale resume files, three failures, a stop in the pause between two
// attempts, cancel, and progress reports on the user-interface thread while StartWait keeps that thread's
// timers running, also while a stopped thread ends.

#include "HelperQo.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "UDownThread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <nlohmann/json.hpp>

using testing_support::HttpTestServer;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

struct DownReport {
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    int percent = 0;
    TDownloadStatus status = dsIdle;
    QString error;
    bool onUiThread = false;
    bool sideFileSeen = false;
    bool targetSeen = false;
};

QByteArray downloadBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

class DownThread : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new HttpTestServer();
        original = downloadBytes(1000);
        server->putFile("a.zip", original);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString();
        server->setIgnoreRange(false);
        server->setDropAfter(-1);
        server->setStallAfter(-1);
        TDownloadThread::SetRetryPause(std::chrono::milliseconds(1));
        seen = server->requests().size();
        target = dir.file("a.zip");
    }
    void TearDown() override { TDownloadThread::SetRetryPause(std::chrono::milliseconds(5000)); }

    static QString url(const QString& path = QStringLiteral("/a.zip")) { return server->origin() + path; }

    // A thread for url() into target whose reports land in reports; onReport may act on each.
    template <typename Thread = TDownloadThread>
    Thread* make(const QString& address = url(),
                 std::function<void(TDownloadThread*, const DownReport&)> onReport = nullptr)
    {
        auto* thread = new Thread(address, target);
        const QString side = thread->DownloadFileName();
        const QString file = target;
        thread->SetProgress([this, side, file, onReport](TDownloadThread* sender, qint64 bytesRead, qint64 total,
                                                         int percent, TDownloadStatus status, const QString& error) {
            DownReport r{bytesRead, total, percent, status, error,
                         QThread::currentThread() == QCoreApplication::instance()->thread(),
                         QFileInfo::exists(side), QFileInfo::exists(file)};
            reports.push_back(r);
            if (onReport)
                onReport(sender, r);
        });
        return thread;
    }
    QList<QJsonObject> requests() const { return server->requests().mid(seen); }
    QString downInfo() const { return TUtils::FileToStr(target + ".downinfo", false).trimmed(); }

    static HttpTestServer* server;
    static QByteArray original;
    TempDir dir;
    QString target;
    std::vector<DownReport> reports;
    qsizetype seen = 0;
};

HttpTestServer* DownThread::server = nullptr;
QByteArray DownThread::original;

// The longest time the user-interface thread went without serving a timer of 20 ms, from its making to
// largest().
class TimerGaps {
public:
    TimerGaps()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { tick(); });
        FTimer.start(20);
    }
    std::chrono::milliseconds largest()
    {
        tick(); // the time since the last tick counts too
        return std::chrono::duration_cast<std::chrono::milliseconds>(FLargest);
    }

private:
    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        FLargest = std::max(FLargest, now - FLast);
        FLast = now;
    }

    QTimer FTimer;
    std::chrono::steady_clock::time_point FLast = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration FLargest{};
};

} // namespace

TEST_F(DownThread, AFirstDownloadGoesThroughTheSideFileAndReportsOnTheUiThread)
{
    // Paused by a timer of the UI thread: StartWait keeps the UI thread's timers running.
    server->setStallAfter(500);
    bool stop = false, scheduled = false;
    make(url(), [&](TDownloadThread*, const DownReport& r) {
        if (r.bytesRead >= 500 && !scheduled) {
            scheduled = true;
            QTimer::singleShot(20, [&] { stop = true; });
        }
    })->StartWait(stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(reports.back().status, dsPaused);
    server->setStallAfter(-1);
    reports.clear();
    QFile::remove(target + ".downinfo"); // a fresh start

    stop = false;
    make()->StartWait(stop);
    EXPECT_EQ(readBytes(target), original);
    EXPECT_FALSE(QFileInfo::exists(target + ".down"));
    EXPECT_FALSE(QFileInfo::exists(target + ".downinfo"));
    ASSERT_FALSE(reports.empty());
    for (const DownReport& r : reports)
        EXPECT_TRUE(r.onUiThread);
    EXPECT_TRUE(reports.front().sideFileSeen);
    EXPECT_FALSE(reports.front().targetSeen);
    EXPECT_EQ(reports.back().status, dsCompleted);
    EXPECT_EQ(reports.back().bytesRead, 1000);
    EXPECT_EQ(reports.back().percent, 100);
}

TEST_F(DownThread, ATargetInAFolderNotYetMadeLandsAtTheFirstAttempt)
{
    target = dir.file("new/sub/a.zip");
    bool stop = false;
    make()->StartWait(stop);
    EXPECT_EQ(readBytes(target), original);
    ASSERT_FALSE(reports.empty());
    for (const DownReport& r : reports)
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(reports.back().status, dsCompleted);
}

TEST_F(DownThread, AStoppedDownloadResumesWithRangeWhereItStopped)
{
    server->setStallAfter(400);
    bool stop = false;
    make(url(), [&](TDownloadThread*, const DownReport& r) {
        if (r.bytesRead >= 400)
            stop = true;
    })->StartWait(stop);
    EXPECT_EQ(reports.back().status, dsPaused);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(readBytes(target + ".down"), original.left(400));
    const nlohmann::json info = nlohmann::json::parse(downInfo().toStdString());
    EXPECT_EQ(info, nlohmann::json({{"URL", url().toStdString()}, {"FileName", target.toStdString()}, {"BytesRead", 400}}));
    EXPECT_EQ(downInfo().count('\n'), 0);

    server->setStallAfter(-1);
    reports.clear();
    seen = server->requests().size();
    stop = false;
    make()->StartWait(stop);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0]["headers"].toObject()["range"].toString(), QStringLiteral("bytes=400-"));
    EXPECT_EQ(requests()[0]["headers"].toObject()["user-agent"].toString(), QString(TDownloadThread::UserAgent));
    EXPECT_EQ(readBytes(target), original);
    ASSERT_FALSE(reports.empty());
    for (const DownReport& r : reports) {
        EXPECT_GE(r.bytesRead, 400);
        EXPECT_EQ(r.totalBytes, 1000);
        if (r.percent >= 0) {
            EXPECT_EQ(r.percent, int(r.bytesRead * 100 / 1000));
        }
    }
    EXPECT_EQ(reports.front().percent, -1); // the total announced, the percentage reset
}

TEST_F(DownThread, ServersIgnoringRangeAndStaleResumeFilesStartOver)
{
    struct Case {
        const char* label;
        bool ignoreRange;
        QString infoUrl;
        QString infoFile;
        bool sendsRange;
    };
    const Case cases[] = {
        {"server ignores Range", true, url(), QString(), true},
        {"resume file of another address", false, url("/eski.zip"), QString(), false},
        {"resume file naming another file", false, url(), QStringLiteral("/tmp/baska.zip"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server->setIgnoreRange(c.ignoreRange);
        writeBytes(target + ".down", QByteArray(400, 'X')); // no prefix of the real file
        const nlohmann::ordered_json info{{"URL", c.infoUrl.toStdString()},
                                          {"FileName", (c.infoFile.isEmpty() ? target : c.infoFile).toStdString()},
                                          {"BytesRead", 400}};
        TUtils::StrToFile(target + ".downinfo", QString::fromStdString(info.dump()), false);
        seen = server->requests().size();
        bool stop = false;
        make()->StartWait(stop);
        EXPECT_EQ(readBytes(target), original);
        ASSERT_EQ(requests().size(), 1);
        EXPECT_EQ(requests()[0]["headers"].toObject().contains("range"), c.sendsRange);
        EXPECT_FALSE(QFileInfo::exists("/tmp/baska.zip"));
        QFile::remove(target);
    }
}

TEST_F(DownThread, ThreeFailuresEndInErrorAndCancelCanDeleteTheFiles)
{
    bool stop = false;
    make(url("/yok.zip"))->StartWait(stop);
    EXPECT_EQ(requests().size(), 3);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().status, dsError);
    EXPECT_TRUE(reports.back().error.contains("404")) << reports.back().error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("a.zip")));
    EXPECT_EQ(readBytes(target + ".down"), QByteArray()); // an error page is never written into the file
    EXPECT_TRUE(downInfo().contains("\"BytesRead\":0"));

    reports.clear();
    server->setStallAfter(400);
    make(url(), [&](TDownloadThread* t, const DownReport& r) {
        if (r.bytesRead >= 400 && r.status == dsDownloading) {
            t->SetDeleteFilesOnCancel(true);
            t->Cancel();
        }
    })->StartWait(stop);
    EXPECT_EQ(reports.back().status, dsIdle);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".down"));
    EXPECT_FALSE(QFileInfo::exists(target + ".downinfo"));
}

TEST_F(DownThread, AStopInThePauseBeforeAnotherAttemptEndsItAtOnce)
{
    using namespace std::chrono;
    TDownloadThread::SetRetryPause(milliseconds(3000));
    bool stop = false, scheduled = false;
    steady_clock::time_point stoppedAt;
    TimerGaps gaps;
    make(url("/yok.zip"), [&](TDownloadThread*, const DownReport& r) {
        if (r.status == dsError && !scheduled) {
            scheduled = true;
            QTimer::singleShot(300, [&] {
                stop = true;
                stoppedAt = steady_clock::now();
            });
        }
    })->StartWait(stop);
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - stoppedAt);

    ASSERT_TRUE(stop);
    EXPECT_LT(waited, milliseconds(1500)) << "the rest of the pause was waited out";
    EXPECT_EQ(requests().size(), 1);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().status, dsPaused);
    EXPECT_TRUE(downInfo().contains("\"BytesRead\":0")) << downInfo().toStdString();
    EXPECT_LT(gaps.largest(), milliseconds(400));
}

namespace {

// A download whose thread takes a while to end after its work, as a subclass's closing step may.
class LingeringDownload : public TDownloadThread {
public:
    using TDownloadThread::TDownloadThread;

protected:
    void DoTerminate() override { std::this_thread::sleep_for(std::chrono::milliseconds(800)); }
};

} // namespace

TEST_F(DownThread, AfterAStopTheWindowIsServedUntilTheThreadHasEnded)
{
    server->setStallAfter(400);
    bool stop = false;
    TimerGaps gaps;
    make<LingeringDownload>(url(), [&](TDownloadThread*, const DownReport& r) {
        if (r.bytesRead >= 400)
            stop = true;
    })->StartWait(stop);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().status, dsPaused);
    EXPECT_EQ(readBytes(target + ".down"), original.left(400));
    EXPECT_LT(gaps.largest(), std::chrono::milliseconds(400));
}

TEST(DownThreadResumeFile, OnlyAWellFormedObjectIsAResumeFile)
{
    QString url, file;
    qint64 bytes = -1;
    EXPECT_TRUE(ParseDownInfo(R"({"URL":"https://a/b","FileName":"/x/y.zip","BytesRead":12})", url, file, bytes));
    EXPECT_EQ(url, QStringLiteral("https://a/b"));
    EXPECT_EQ(file, QStringLiteral("/x/y.zip"));
    EXPECT_EQ(bytes, 12);
    for (const char* bad : {"", "[]", "{\"URL\":1,\"FileName\":\"f\",\"BytesRead\":1}",
                            "{\"URL\":\"u\",\"FileName\":\"f\",\"BytesRead\":-5}",
                            "{\"URL\":\"u\",\"FileName\":\"f\",\"BytesRead\":\"5\"}", "{\"URL\":\"u\""})
        EXPECT_FALSE(ParseDownInfo(bad, url, file, bytes)) << bad;
}
