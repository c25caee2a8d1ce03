// Saves a workbook of N rows x 10 columns (numbers, 5 000 distinct texts, dates) as .xls and compares with
// xlwt writing the same cells with five prepared styles (bench/xls_reference.py). Case "styled" sets the grid
// export's six format properties on every cell; case "shared" gives every cell one of five prepared cell
// formats, as xlwt's style objects do. Case "read" opens the "styled" file and takes every cell's value and
// format, against xlrd doing the same with its formats. Each measurement runs in a child process of its own,
// so that peak memory (getrusage) belongs to it. With QO_BENCH_CPU_TIME set in the environment every case
// (xlwt's and xlrd's too) measures its process's CPU time instead of the wall clock: on a machine shared with
// other work the wall clock also counts the waits for a core, which differ from run to run.
//
//   bench_xls [rows]                 runs every case at rows and at 6.5 x rows; prints times, ratios, peaks, sizes
//   bench_xls --case NAME N FILE     one case in this process (used by the parent)

#include "ChildMeasure.h"
#include "XLSWorkbook.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kColumns = 10;
const qint32 kColours[5] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00C0C0C0};

QVariant benchValue(int Row, int Col)
{
    if (Col < 6)
        return Row * 10.5 + Col;
    if (Col < 8)
        return QStringLiteral("Metin %1").arg((Row * 2 + Col) % 5000);
    return QDate(2020, 1, 1).addDays((Row + Col) % 2000);
}

// The six properties the grid's export sets, in variant k of five.
void styleCell(TCell* ACell, int AVariant, const int* AFormats)
{
    ACell->SetFontColorRGB(kColours[AVariant]);
    ACell->SetFontBold(AVariant % 2 == 0);
    ACell->SetFontName(AVariant < 3 ? QStringLiteral("Arial") : QStringLiteral("Tahoma"));
    ACell->SetFillPattern(xlPatternSolid);
    ACell->SetFillPatternBGColorRGB(kColours[4 - AVariant]);
    ACell->SetFormatStringIndex(AFormats[AVariant]);
}

void runXls(bool AShared, int ARows, const QString& AFile)
{
    TXLSFile xls;
    TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
    TFormatStrings* formats = xls.Workbook()->FormatStrings();
    const int formatIndexes[5] = {1, formats->AddFormat(QStringLiteral("0.0")), formats->AddFormat(QStringLiteral("0.00")),
                                  formats->AddFormat(QStringLiteral("0.000")), 14};
    int shared[5] = {};
    if (AShared)
        for (int k = 0; k < 5; ++k) {
            TCell* probe = sheet->Cells()->Item(0, k);
            styleCell(probe, k, formatIndexes);
            shared[k] = probe->XFTableIndex();
        }
    for (int r = 0; r < ARows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TCell* cell = sheet->Cells()->Item(r, c);
            cell->SetValue(benchValue(r, c));
            const int k = (r + c) % 5;
            if (AShared)
                cell->SetXFTableIndex(shared[k]);
            else
                styleCell(cell, k, formatIndexes);
        }
    xls.SaveAs(AFile);
}

// Opens the file and takes every cell's value and XF entry.
void readXls(const QString& AFile)
{
    TXLSFile xls;
    xls.OpenFile(AFile);
    qint64 taken = 0;
    for (int s = 0; s < xls.Workbook()->Sheets()->Count(); ++s) {
        TCells* cells = xls.Workbook()->Sheets()->Items(s)->Cells();
        for (int i = 0; i < cells->Count(); ++i) {
            const TCell* cell = cells->Cell(i);
            taken += cell->Value().isValid() && cell->XFTableIndex() >= 0 ? 1 : 0;
        }
    }
    if (taken == 0)
        std::fprintf(stderr, "no cells read\n");
}

ChildResult measureCase(const QString& ASelf, const char* AName, int ARows, const QString& AFile)
{
    if (std::strcmp(AName, "xlrd") == 0)
        return measureInChildren(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(QO_XLS_BENCH_SCRIPT), QStringLiteral("read"), AFile}, 3);
    if (std::strcmp(AName, "xlwt") == 0)
        return measureInChildren(QStringLiteral("/usr/bin/python3"),
                                 {QString::fromUtf8(QO_XLS_BENCH_SCRIPT), QString::number(ARows), AFile}, 3);
    return measureInChildren(ASelf, {"--case", QString::fromLatin1(AName), QString::number(ARows), AFile}, 3);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--case") == 0) {
        const long startKb = peakKb();
        const double start = benchNowMs();
        if (std::strcmp(argv[2], "read") == 0)
            readXls(QString::fromLocal8Bit(argv[4]));
        else
            runXls(std::strcmp(argv[2], "shared") == 0, std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
        printChildResult(benchNowMs() - start, startKb);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QO_BENCH_CPU_TIME"))
        std::printf("times are CPU times (QO_BENCH_CPU_TIME)\n");
    double small[3] = {};
    double smallRead = 0;
    for (const int n : {rows, rows * 13 / 2}) {
        std::printf("%d rows x %d columns (%d cells)\n", n, kColumns, n * kColumns);
        const char* names[3] = {"xlwt", "shared", "styled"};
        ChildResult results[3];
        for (int i = 0; i < 3; ++i) {
            const QString file = dir.filePath(QString::fromLatin1(names[i]) + QStringLiteral(".xls"));
            results[i] = measureCase(self, names[i], n, file);
            std::printf("  %-7s %8.0f ms   peak %6.1f MB   file %6.1f MB\n", names[i], results[i].ms,
                        results[i].peakKb / 1024.0, QFileInfo(file).size() / 1048576.0);
        }
        std::printf("  shared %.2fx xlwt (target <= 0.5)   styled %.2fx xlwt (target <= 1.0)   peak target <= 64 MB\n",
                    results[1].ms / results[0].ms, results[2].ms / results[0].ms);
        // Reading the styled file back, against xlrd reading it.
        const QString styled = dir.filePath(QStringLiteral("styled.xls"));
        const ChildResult reference = measureCase(self, "xlrd", n, styled);
        const ChildResult read = measureCase(self, "read", n, styled);
        std::printf("  xlrd    %8.0f ms   peak %6.1f MB\n  read    %8.0f ms   peak %6.1f MB   %.2fx xlrd (target <= 0.5)\n",
                    reference.ms, reference.peakKb / 1024.0, read.ms, read.peakKb / 1024.0, read.ms / reference.ms);
        if (n == rows)
            smallRead = read.ms;
        else
            std::printf("  6.5x the cells: read %.1fx the time (target <= 8)\n", read.ms / smallRead);
        if (n == rows) {
            for (int i = 0; i < 3; ++i)
                small[i] = results[i].ms;
        } else {
            std::printf("  6.5x the cells: shared %.1fx, styled %.1fx the time (target <= 8)\n", results[1].ms / small[1],
                        results[2].ms / small[2]);
        }
        std::printf("\n");
    }
    return 0;
}
