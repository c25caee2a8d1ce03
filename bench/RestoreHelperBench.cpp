// The restore tool's Firebird restore in the restore helper against the same restore service run in this process,
// in turns on the same backup: the helper's start, its request and its output records are what it adds. Prints
// every run, the best of each side and their ratio. The target: the helper within 5 % of the service in process.
//
// Usage: bench_restore_helper [rows (default 20000, about 160 MB of backup)] [runs per side (default 3)]
// Everything is made in a temporary folder and removed at the end.

#include "BenchTiming.h"
#include "FirebirdFixture.h"
#include "IBServices.h"
#include "RestoreHelper.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::fail;
using bench::timed;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() >= 2 ? args[1].toInt() : 20000;
    const int runs = args.size() >= 3 ? args[2].toInt() : 3;
    testing_support::TempDir dir;
    const QString database = dir.file(QStringLiteral("buyuk.fdb")), backup = dir.file(QStringLiteral("buyuk.fbk")),
                  restored = dir.file(QStringLiteral("geri.fdb"));
    testing_support::createLargeFirebirdDatabase(database, rows);
    {
        TIBBackupService service;
        service.Params().Add(QStringLiteral("user_name=SYSDBA"));
        service.SetDatabaseName(database);
        service.BackupFile().Add(backup);
        service.ServiceStart();
        service.WaitForEnd();
    }
    QFile::remove(database);
    std::printf("backup: %.1f MB\n", double(QFileInfo(backup).size()) / 1e6);

    db::restore::Request request;
    request.BackupFile = backup;
    request.DatabaseName = restored;
    request.UserName = QStringLiteral("SYSDBA");
    request.Options = TIBRestoreService::CreateNewDB;
    const auto inProcess = [&] {
        TIBRestoreService service;
        service.SetVerbose(true);
        service.Params().Add(QStringLiteral("user_name=SYSDBA"));
        service.DatabaseName().Add(restored);
        service.BackupFile().Add(backup);
        service.SetOptions(TIBRestoreService::CreateNewDB);
        service.ServiceStart();
        while (!service.Eof())
            service.GetNextLine();
        service.Detach();
    };
    const auto inHelper = [&] {
        const app::HelperRestore run = app::RunRestoreInHelper(request, {}, QString::fromUtf8(QO_FBRESTORE_PROGRAM));
        if (run.Outcome != app::HelperRestore::End::Done)
            fail(QStringLiteral("the helper's restore failed: ") + run.Error);
    };
    double best[2] = {1e9, 1e9};
    for (int run = 0; run < runs; ++run) {
        for (int side = 0; side < 2; ++side) {
            QFile::remove(restored);
            const double seconds = timed(side == 0 ? std::function<void()>(inProcess) : std::function<void()>(inHelper));
            if (QFileInfo(restored).size() == 0)
                fail(QStringLiteral("nothing restored"));
            best[side] = std::min(best[side], seconds);
            std::printf("run %d %-10s %.2f s\n", run + 1, side == 0 ? "in process" : "helper", seconds);
            std::fflush(stdout);
        }
    }
    QFile::remove(restored);
    std::printf("best: in process %.2f s, helper %.2f s, ratio %.3f\n", best[0], best[1], best[1] / best[0]);
    return 0;
}
