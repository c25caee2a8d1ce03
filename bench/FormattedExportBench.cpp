// The option form's formatted .XLS export of N rows (default 60,000) of six columns (integers, texts and amounts
// with a display format, every column coloured) from a memory table shown in a grid, against python3-xlwt writing
// the same cells with one style of a fill colour and a number format, in the same run; LibreOffice converting the
// same rows from CSV to .xls is printed beside them. Each time is the best of three runs (the office: one run).
// With QO_BENCH_CPU_TIME set the export and xlwt measure their process's CPU time instead of the wall clock.
// Prints the times and the ratio with its limit (1×); exit status 1 when it is over.
//
//   bench_formatted_export [rows]

#include "ChildMeasure.h"
#include "DataSource.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FieldKinds.h"
#include "K_QoRxDBGridGenelU.h"
#include "MemoryDataSet.h"
#include "QORXDBGrid.h"
#include "xls/XlsReaders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kXlwtScript = R"(
import os, sys, time
import xlwt
clock = time.process_time if os.environ.get("QO_BENCH_CPU_TIME") else time.perf_counter
rows, path = int(sys.argv[1]), sys.argv[2]
start = clock()
style = xlwt.easyxf("font: colour black, name Arial; pattern: pattern solid, fore_colour light_yellow",
                    num_format_str="0.00")
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for c, title in enumerate(["KOD", "AD", "TUTAR", "ORAN", "SEHIR", "ADET"]):
    sheet.write(0, c, title, style)
for r in range(1, rows + 1):
    sheet.write(r, 0, r, style)
    sheet.write(r, 1, "Kayıt %d" % r, style)
    sheet.write(r, 2, r * 1.25, style)
    sheet.write(r, 3, r / 7.0, style)
    sheet.write(r, 4, "Şehir %d" % (r % 81), style)
    sheet.write(r, 5, r % 1000, style)
book.save(path)
print("%.3f" % ((clock() - start) * 1000))
)";

// The milliseconds xlwt reports for writing the rows into File; -1 when it failed.
double xlwtRun(int Rows, const QString& File)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(kXlwtScript), QString::number(Rows), File});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "xlwt failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return process.readAllStandardOutput().trimmed().toDouble();
}

QString sehir(int Row)
{
    return QStringLiteral("Şehir %1").arg(Row % 81);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 60000;
    QTemporaryDir dir;
    // The program folder of the export's files, and a desktop opener that opens nothing.
    qo::setExecutablePath(dir.filePath(QStringLiteral("prog/program")));
    QDir().mkpath(dir.filePath(QStringLiteral("prog")));
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    {
        QFile opener(dir.filePath(QStringLiteral("bin/xdg-open")));
        opener.open(QIODevice::WriteOnly);
        opener.write("#!/bin/sh\nexit 0\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));

    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 30);
    table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
    table.FieldDefs().Add(QStringLiteral("ORAN"), ftFloat);
    table.FieldDefs().Add(QStringLiteral("SEHIR"), ftString, 30);
    table.FieldDefs().Add(QStringLiteral("ADET"), ftInteger);
    table.Open();
    QByteArray csv = "KOD,AD,TUTAR,ORAN,SEHIR,ADET\n";
    for (int r = 1; r <= rows; ++r) {
        table.Append();
        table.Fields()[0]->SetAsInteger(r);
        table.Fields()[1]->SetAsString(QStringLiteral("Kayıt %1").arg(r));
        table.Fields()[2]->SetAsFloat(r * 1.25);
        table.Fields()[3]->SetAsFloat(r / 7.0);
        table.Fields()[4]->SetAsString(sehir(r));
        table.Fields()[5]->SetAsInteger(r % 1000);
        table.Post();
        csv += QStringLiteral("%1,Kayıt %1,%2,%3,%4,%5\n")
                   .arg(r)
                   .arg(r * 1.25, 0, 'f', 2)
                   .arg(r / 7.0, 0, 'f', 2)
                   .arg(sehir(r))
                   .arg(r % 1000)
                   .toUtf8();
    }
    for (int f : {2, 3})
        static_cast<TNumericField*>(table.Fields()[f])->SetDisplayFormat(QStringLiteral("#,##0.00;-#,##0.00"));
    table.First();
    TDataSource source;
    source.SetDataSet(&table);
    TQoRxDBGridPopup popup;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TQORXDBGrid(&form);
    layout->addWidget(grid);
    for (const char* name : {"KOD", "AD", "TUTAR", "ORAN", "SEHIR", "ADET"}) {
        TColumn* column = grid->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(name));
        column->SetColor(clCream);
    }
    grid->SetDataSource(&source);
    grid->Loaded();
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    const QString exported = options->ExportFileBase() + QStringLiteral("1.XLS");

    if (qEnvironmentVariableIsSet("QO_BENCH_CPU_TIME"))
        std::printf("times are CPU times (QO_BENCH_CPU_TIME); the office's is the wall clock\n");
    double exportMs = 1e300, xlwtMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        const double start = benchNowMs();
        options->FormatliExcelAktar(grid, false);
        exportMs = std::min(exportMs, benchNowMs() - start);
        const double x = xlwtRun(rows, dir.filePath(QStringLiteral("xlwt.xls")));
        if (x < 0)
            return 2;
        xlwtMs = std::min(xlwtMs, x);
    }

    const QString csvFile = dir.filePath(QStringLiteral("rows.csv"));
    QFile out(csvFile);
    out.open(QIODevice::WriteOnly);
    out.write(csv);
    out.close();
    // The office with a private profile, reading the file as UTF-8 CSV.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    const QStringList args{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("--infilter=Text - txt - csv (StarCalc):44,34,76,1"),
                           QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                           dir.filePath(QStringLiteral("office")), csvFile};
    QElapsedTimer office;
    office.start();
    bool converted = false;
    xls_readers::withoutLeftOfficePipes(
        [&] { return xls_readers::runReader(QStringLiteral("soffice"), args, 600000, converted, nullptr, env); });
    converted = converted && QFileInfo::exists(dir.filePath(QStringLiteral("office/rows.xls")));
    const double officeMs = converted ? double(office.elapsed()) : -1;

    std::printf("%d rows x 6 columns (a fill colour and a number format)\n", rows);
    std::printf("  export   %8.0f ms   file %6.1f MB\n", exportMs, QFileInfo(exported).size() / 1048576.0);
    std::printf("  xlwt     %8.0f ms   file %6.1f MB\n", xlwtMs,
                QFileInfo(dir.filePath(QStringLiteral("xlwt.xls"))).size() / 1048576.0);
    std::printf("  soffice  %8.0f ms   (--convert-to xls of the same rows as CSV, one run, wall clock%s)\n", officeMs,
                converted ? "" : "; failed");
    const double ratio = exportMs / xlwtMs;
    std::printf("  export %.2fx xlwt (limit 1.0)\n", ratio);
    qo::setExecutablePath(QString());
    return ratio <= 1.0 ? 0 : 1;
}
