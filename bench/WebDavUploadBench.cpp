// Uploading one large file to an rclone WebDAV server on loopback with TNextCloudAPI (its work events wired)
// against `curl -T` to the same server in the same run; prints every run, the best of each side and their ratio.
// The target: the client within 10 % of curl.
//
// Usage: bench_webdav_upload [megabytes (default 500)] [runs per side (default 5)]
// The file (random bytes) and the server's folder are made in temporary folders and removed at the end. Needs
// the packages rclone and curl.

#include "BenchUpload.h"
#include "NextCloudAPI.h"
#include "TestSupport.h"
#include "WebDavTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using bench::Clock;
using bench::fail;
using bench::secondsSince;
const QString kUser = QStringLiteral("yedek");
const QString kPassword = QStringLiteral("bench-parola");

double uploadWithClient(const testing_support::WebDavTestServer& server, const QString& file)
{
    const auto start = Clock::now();
    TNextCloudAPI api;
    api.SetUserName(kUser);
    api.SetPassword(kPassword);
    api.SetServer(server.address());
    api.setConfig();
    qint64 events = 0;
    api.WorkBeginEvt = [&](QObject*, TWorkMode, qint64) { ++events; };
    api.WorkEvt = [&](QObject*, TWorkMode, qint64) { ++events; };
    api.WorkEndEvt = [&](QObject*, TWorkMode) { ++events; };
    if (!api.getUrlControl())
        fail(QStringLiteral("the connection test failed"));
    if (!api.uploadFile(file, QStringLiteral("client")))
        fail(QStringLiteral("upload: ") + api.LastError);
    return secondsSince(start);
}

double uploadWithCurl(const testing_support::WebDavTestServer& server, const QString& file, const QString& netrc)
{
    return bench::timedCurl({QStringLiteral("-sSf"), QStringLiteral("--netrc-file"), netrc,
                             QStringLiteral("-T"), file, server.address() + QStringLiteral("curl/upload.bin")});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const qint64 size = megabytes * 1000 * 1000;

    testing_support::WebDavTestServer server(kUser, kPassword);
    if (!server.isRunning())
        fail(QStringLiteral("the WebDAV server did not start: ") + server.errorText());
    testing_support::TempDir local;
    const QString file = local.file(QStringLiteral("upload.bin"));
    bench::writeRandomFile(file, size);
    const QString netrc = local.file(QStringLiteral("netrc"));
    testing_support::writeBytes(netrc, QStringLiteral("machine 127.0.0.1 login %1 password %2\n")
                                           .arg(kUser, kPassword).toUtf8());
    QDir().mkpath(server.root(QStringLiteral("client")));
    QDir().mkpath(server.root(QStringLiteral("curl")));

    std::printf("uploading %lld MB to rclone serve webdav on 127.0.0.1:%d, %d runs each\n",
                static_cast<long long>(megabytes), server.port(), runs);
    double bestClient = 1e30, bestCurl = 1e30;
    for (int run = 0; run < runs; ++run) {
        const double ours = uploadWithClient(server, file);
        const double theirs = uploadWithCurl(server, file, netrc);
        if (QFileInfo(server.root(QStringLiteral("client/upload.bin"))).size() != size ||
            QFileInfo(server.root(QStringLiteral("curl/upload.bin"))).size() != size)
            fail(QStringLiteral("an upload is not whole"));
        QFile::remove(server.root(QStringLiteral("client/upload.bin")));
        QFile::remove(server.root(QStringLiteral("curl/upload.bin")));
        bestClient = std::min(bestClient, ours);
        bestCurl = std::min(bestCurl, theirs);
        std::printf("run %d: TNextCloudAPI %.2f s (%.0f MB/s), curl -T %.2f s (%.0f MB/s)\n", run + 1, ours,
                    megabytes / ours, theirs, megabytes / theirs);
    }
    std::printf("best: TNextCloudAPI %.2f s, curl -T %.2f s, ratio %.3f (target: at most 1.10)\n", bestClient,
                bestCurl, bestClient / bestCurl);
    return 0;
}
