// A queued backup file uploaded by the data module (TD_Genel::FtpUpload: the queue and job rows read, the
// remote folders walked, the transfer with its progress lines, the row deleted) to a pyftpdlib server on
// loopback, against `curl -T` of the same file to the same server in the same run (passive mode on both
// sides); prints every run, the best of each side and their ratio. The target: the module within 10 % of
// curl. The engine's fixed waits (Pause) are left out: they are no part of the transfer.
//
// Usage: bench_upload_queue [megabytes (default 500)] [runs per side (default 5)]
// The file (random bytes), the database copy and the server's folder are made in temporary folders and
// removed at the end. Needs the packages python3-pyftpdlib and curl.

#include "AdminPassGate.h"
#include "Application.h"
#include "ApplicationView.h"
#include "BenchUpload.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "FtpTestServer.h"
#include "LocalDatabaseFixture.h"
#include "QoGenelSystem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::Clock;
using bench::fail;
using bench::secondsSince;
using bench::writeRandomFile;
const QString kUser = QStringLiteral("yedek");
const QString kPassword = QStringLiteral("bench-parola");
const QString kStamp = QStringLiteral("2024_01_01_00_00");

// The application as the module sees it: only the progress fields, which the transfer's lines fill.
class BenchView : public engine::IApplicationView, engine::IAdminLoginDialog {
public:
    HWND MainFormHandle() const override { return 0; }
    HWND ProgressFormHandle() const override { return 0; }
    HWND FtpLogFormHandle() const override { return 0; }
    engine::ProgressFields& Progress() override { return FFields; }
    engine::IAdminLoginDialog& AdminLoginDialog() override { return *this; }
    bool Execute(const QString&, bool, bool, bool) override { return false; }

private:
    engine::ProgressFields FFields;
};

double uploadWithCurl(const testing_support::FtpTestServer& server, const QString& file, const QString& netrc)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), netrc,
                             QStringLiteral("-T"), file,
                             QStringLiteral("ftp://127.0.0.1:%1/curl.bin").arg(server.port())});
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        fail(QStringLiteral("curl failed: ") + curl.errorString());
    return secondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's runtime files (lock files, the embedded engine's lock folder) go into a folder of the
    // benchmark's own, removed at the end.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/qo-bench-runtime-XXXXXX"));
    if (!runtime.isValid())
        fail(QStringLiteral("cannot create a runtime folder"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("FIREBIRD_LOCK");
    TApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const qint64 size = megabytes * 1000 * 1000;

    testing_support::FtpTestServer server(kUser, kPassword);
    if (!server.isRunning())
        fail(QStringLiteral("the FTP server did not start: ") + server.errorText());
    testing_support::TempDir local;
    const QString file = local.file(QStringLiteral("upload.bin"));
    writeRandomFile(file, size);
    const QString netrc = local.file(QStringLiteral("netrc"));
    testing_support::writeBytes(netrc, QStringLiteral("machine 127.0.0.1 login %1 password %2\n")
                                           .arg(kUser, kPassword).toUtf8());

    const QString database = testing_support::updatedCopy(local);
    testing_support::insertRow(database, QStringLiteral("YEDEKSUNUCU"),
                               {{"BLKODU", 1},
                                {"TIP", QStringLiteral("FTP")},
                                {"FTP_SUNUCUADRESI", QStringLiteral("127.0.0.1")},
                                {"FTP_PORT", server.port()},
                                {"FTP_KULLANICI", kUser},
                                {"FTP_SIFRE_ENC", EncryptToBase64(kPassword)},
                                {"FTP_PASIFMOD", 1},
                                {"FTP_KLASORAYNI", 0}});
    testing_support::insertRow(database, QStringLiteral("YEDEK"),
                               {{"BLKODU", 1}, {"ADI", QStringLiteral("Yedek")}, {"HEDEF", local.path()},
                                {"NBACKUP", 0}, {"FTPGONDER_SIL", 0}, {"YEDEKSUNUCUBLKODU", 1}});
    for (int run = 1; run <= runs; ++run)
        testing_support::insertRow(database, QStringLiteral("FTPQUEUE"),
                                   {{"BLKODU", run}, {"BLYEDEKKODU", 1}, {"BACKUPFILENAME", file}, {"FTPERROR", QString()},
                                    {"IPTAL", 0}, {"PARSEZIP_ZAMANSTR", kStamp}});

    BenchView view;
    TD_Genel module;
    module.SetApplicationView(&view);
    module.Pause = [](int) {};
    testing_support::connectModule(module, database);
    const QString landed = server.root(qo::GetMachine() + QStringLiteral("/Yedek/") + kStamp + QStringLiteral("/upload.bin"));

    std::printf("uploading %lld MB to pyftpdlib on 127.0.0.1:%d, %d runs each, passive mode\n",
                static_cast<long long>(megabytes), server.port(), runs);
    double bestModule = 1e30, bestCurl = 1e30;
    for (int run = 1; run <= runs; ++run) {
        // The remote files go first: the module would find its file complete and send nothing.
        QFile::remove(landed);
        QFile::remove(server.root(QStringLiteral("curl.bin")));
        auto start = Clock::now();
        module.FtpUpload(run);
        const double ours = secondsSince(start);
        if (QFileInfo(landed).size() != size || view.Progress().Progress_Hata())
            fail(QStringLiteral("the module's upload failed: ") + view.Progress().Progress_HataMesaj());
        const double theirs = uploadWithCurl(server, file, netrc);
        if (QFileInfo(server.root(QStringLiteral("curl.bin"))).size() != size)
            fail(QStringLiteral("curl's upload is not whole"));
        bestModule = std::min(bestModule, ours);
        bestCurl = std::min(bestCurl, theirs);
        std::printf("run %d: FtpUpload %.2f s (%.0f MB/s), curl -T %.2f s (%.0f MB/s)\n", run, ours, megabytes / ours,
                    theirs, megabytes / theirs);
    }
    std::printf("best: FtpUpload %.2f s, curl -T %.2f s, ratio %.3f (target: at most 1.10)\n", bestModule, bestCurl,
                bestModule / bestCurl);
    QFile::remove(landed);
    QFile::remove(server.root(QStringLiteral("curl.bin")));
    return 0;
}
