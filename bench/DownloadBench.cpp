// Downloading one large file from the tests' loopback HTTPS server (the test CA's certificate) through
// TDownloadThread against `curl -o` from the same server in the same run; prints every run, the best of each
// side and their ratio. The target: the download thread within 10 % of curl.
//
// Usage: bench_download [megabytes (default 200)] [runs per side (default 3)]
// The file (random bytes) and the server's folder are made in temporary folders and removed at the end. Needs
// the packages python3 and curl.

#include "BenchUpload.h"
#include "HttpClient.h"
#include "HttpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "UDownThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::Clock;
using bench::fail;
using bench::secondsSince;

double downloadWithThread(const QString& url, const QString& target)
{
    auto status = std::make_shared<TDownloadStatus>(dsIdle);
    auto* thread = new TDownloadThread(url, target);
    thread->SetProgress([status](TDownloadThread*, qint64, qint64, int, TDownloadStatus s, const QString&) {
        *status = s;
    });
    bool stop = false;
    const auto start = Clock::now();
    thread->StartWait(stop);
    const double seconds = secondsSince(start);
    if (*status != dsCompleted)
        fail(QStringLiteral("the download thread did not complete"));
    return seconds;
}

double downloadWithCurl(const QString& url, const QString& target, const QString& caFile)
{
    return bench::timedCurl({QStringLiteral("-sS"), QStringLiteral("--cacert"), caFile,
                             QStringLiteral("-o"), target, url});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const qint64 size = megabytes * 1000 * 1000;

    testing_support::TestCa ca;
    if (!ca.isValid())
        fail(QStringLiteral("the test CA is not usable: ") + ca.errorText());
    testing_support::HttpTestServer server(ca);
    if (!server.isRunning())
        fail(QStringLiteral("the HTTPS server did not start: ") + server.errorText());
    net::setDefaultCaFile(ca.caFile());
    bench::writeRandomFile(QDir(server.staticFolder()).filePath(QStringLiteral("big.bin")), size);
    const QString url = server.origin() + QStringLiteral("/big.bin");
    testing_support::TempDir local;
    const QString ours = local.file(QStringLiteral("thread.bin"));
    const QString theirs = local.file(QStringLiteral("curl.bin"));

    std::printf("downloading %lld MB over HTTPS from 127.0.0.1:%d, %d runs each\n", static_cast<long long>(megabytes),
                server.port(), runs);
    double bestThread = 1e30, bestCurl = 1e30;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(ours);
        QFile::remove(theirs);
        const double a = downloadWithThread(url, ours);
        const double b = downloadWithCurl(url, theirs, ca.caFile());
        if (QFileInfo(ours).size() != size || QFileInfo(theirs).size() != size)
            fail(QStringLiteral("a download is not whole"));
        bestThread = std::min(bestThread, a);
        bestCurl = std::min(bestCurl, b);
        std::printf("run %d: TDownloadThread %.2f s (%.0f MB/s), curl -o %.2f s (%.0f MB/s)\n", run + 1, a,
                    megabytes / a, b, megabytes / b);
    }
    std::printf("best: TDownloadThread %.2f s, curl -o %.2f s, ratio %.3f (target: at most 1.10)\n", bestThread,
                bestCurl, bestThread / bestCurl);
    return 0;
}
