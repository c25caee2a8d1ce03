// Uploading one large file to a pyftpdlib server on loopback with the FTP client against `curl -T` to the same
// server in the same run (passive mode on both sides); prints every run, the best of each side and their
// ratio. The target: the client within 10 % of curl.
//
// Usage: bench_ftp_upload [megabytes (default 500)] [runs per side (default 5)]
// The file (random bytes) and the server's folder are made in temporary folders and removed at the end. Needs
// the packages python3-pyftpdlib and curl.

#include "BenchUpload.h"
#include "FtpClient.h"
#include "FtpTestServer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::Clock;
using bench::fail;
using bench::secondsSince;
const QString kUser = QStringLiteral("yedek");
const QString kPassword = QStringLiteral("bench-parola");

double uploadWithClient(const testing_support::FtpTestServer& server, const QString& file)
{
    net::FtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.userName = kUser;
    s.password = kPassword;
    s.passive = true;
    const auto start = Clock::now();
    net::FtpClient client;
    const net::FtpResult connected = client.connect(s);
    if (!connected.ok)
        fail(QStringLiteral("connect: ") + connected.errorText);
    const net::FtpUploadResult r = client.upload(file, QStringLiteral("client.bin"));
    if (!r.remoteComplete())
        fail(QStringLiteral("upload: ") + r.errorText);
    client.disconnect();
    return secondsSince(start);
}

double uploadWithCurl(const testing_support::FtpTestServer& server, const QString& file, const QString& netrc)
{
    return bench::timedCurl({QStringLiteral("-sS"), QStringLiteral("--netrc-file"), netrc,
                             QStringLiteral("-T"), file,
                             QStringLiteral("ftp://127.0.0.1:%1/curl.bin").arg(server.port())});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const qint64 size = megabytes * 1000 * 1000;

    testing_support::FtpTestServer server(kUser, kPassword);
    if (!server.isRunning())
        fail(QStringLiteral("the FTP server did not start: ") + server.errorText());
    testing_support::TempDir local;
    const QString file = local.file(QStringLiteral("upload.bin"));
    bench::writeRandomFile(file, size);
    const QString netrc = local.file(QStringLiteral("netrc"));
    testing_support::writeBytes(netrc, QStringLiteral("machine 127.0.0.1 login %1 password %2\n")
                                           .arg(kUser, kPassword).toUtf8());

    std::printf("uploading %lld MB to pyftpdlib on 127.0.0.1:%d, %d runs each, passive mode\n",
                static_cast<long long>(megabytes), server.port(), runs);
    double bestClient = 1e30, bestCurl = 1e30;
    for (int run = 0; run < runs; ++run) {
        // The remote files go first: the client would find its file complete and send nothing.
        QFile::remove(server.root(QStringLiteral("client.bin")));
        QFile::remove(server.root(QStringLiteral("curl.bin")));
        const double ours = uploadWithClient(server, file);
        const double theirs = uploadWithCurl(server, file, netrc);
        if (QFileInfo(server.root(QStringLiteral("curl.bin"))).size() != size)
            fail(QStringLiteral("curl's upload is not whole"));
        bestClient = std::min(bestClient, ours);
        bestCurl = std::min(bestCurl, theirs);
        std::printf("run %d: FtpClient %.2f s (%.0f MB/s), curl -T %.2f s (%.0f MB/s)\n", run + 1, ours,
                    megabytes / ours, theirs, megabytes / theirs);
    }
    std::printf("best: FtpClient %.2f s, curl -T %.2f s, ratio %.3f (target: at most 1.10)\n", bestClient, bestCurl,
                bestClient / bestCurl);
    QFile::remove(server.root(QStringLiteral("client.bin")));
    QFile::remove(server.root(QStringLiteral("curl.bin")));
    return 0;
}
