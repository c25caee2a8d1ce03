// Imports a 10,000-row, 5-column .xlsx into a memory table the way the grid option form's import does (connect
// through the office bridge, UsedRows, every cell through GetStrValue, append and post, disconnect) and, in the
// same run, converts the same file with the office's own converter to CSV (start-up included in both). Needs the
// office program and python3-uno.
//
//   bench_spreadsheet_import [rows]     prints both times and their ratio (aimed at: at most 3)

#include "MemoryDataSet.h"
#include "OfficeBridge.h"
#include "QoExcel.h"

#include "Field.h"
#include "FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kColumns = 5;

// Runs the office's converter on File into Out (private profile in Work); seconds taken, -1 on failure.
double convertToCsv(const QString& File, const QString& Out, const QString& Work)
{
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), Work);
    office.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + Work + QStringLiteral("/profile"),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv"), QStringLiteral("--outdir"), Out, File});
    if (!office.waitForFinished(300000) || office.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("kaynak.csv"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("Ad,Grup,Tutar,Adet,Not\n");
        for (int i = 1; i <= rows; ++i)
            f.write(QStringLiteral("Kayıt %1,Grup %2,%3,%4,Açıklama %1\n").arg(i).arg(i % 7).arg(i * 3).arg(i % 100).toUtf8());
    }
    // The .xlsx to import, made by the office (not timed).
    QDir().mkpath(dir.filePath(QStringLiteral("made")));
    QProcess maker;
    maker.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile-make")),
                 QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                 QStringLiteral("xlsx"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("made")), csv});
    if (!maker.waitForFinished(300000) || maker.exitCode() != 0) {
        std::fprintf(stderr, "the office could not make the workbook\n");
        return 1;
    }
    const QString xlsx = dir.filePath(QStringLiteral("made/kaynak.xlsx"));
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    qo::OfficeBridge::setScriptPathForTests(QString::fromUtf8(QO_OFFICEBRIDGE_SCRIPT));

    TJvMemoryData table;
    for (int c = 1; c <= kColumns; ++c)
        table.FieldDefs().Add(QStringLiteral("F%1").arg(c), ftString, 60);
    table.Open();
    QElapsedTimer clock;
    clock.start();
    TQoExcel excel;
    excel.SetExcelTuru(OOExcel);
    excel.SetDosyaAdi(xlsx);
    excel.SetActive(true);
    const int used = excel.UsedRows();
    for (int s = 2; s <= used; ++s) {
        table.Append();
        for (int n = 1; n <= kColumns; ++n)
            if (!excel.GetStrValue(n, s).trimmed().isEmpty())
                table.Fields()[n - 1]->SetAsString(excel.GetStrValue(n, s));
        table.Post();
    }
    excel.SetActive(false);
    const double import = clock.nsecsElapsed() / 1e9;

    QDir().mkpath(dir.filePath(QStringLiteral("converted")));
    const double convert = convertToCsv(xlsx, dir.filePath(QStringLiteral("converted")), dir.path());
    std::printf("rows imported      %d\n", table.RecordCount());
    std::printf("import             %.2f s\n", import);
    std::printf("office to CSV      %.2f s\n", convert);
    if (convert > 0)
        std::printf("ratio              %.2f (aimed at: at most 3)\n", import / convert);
    return table.RecordCount() == rows ? 0 : 1;
}
