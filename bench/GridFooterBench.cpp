// The data grid's summary footer over 100,000 fetched rows of an embedded Firebird table with three cells
// (sum, maximum, minimum of three NUMERIC(15,2) columns), against "SELECT SUM(X), COUNT(*), MAX(X), MIN(X)"
// of each column over the same rows through the same connection, in the same run. Prints the best of
// several runs of each and their ratio. The target: the footer's pass within 2 times the query.
//
//   bench_grid_footer [rows]

#include "BenchFirebirdTable.h"
#include "BenchUpload.h"
#include "DataSource.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "QORXDBGrid.h"
#include "TestSupport.h"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using bench::Clock;
using bench::secondsSince;
constexpr int kRuns = 3;

void createDatabase(const QString& path, int rows)
{
    testing_support::createFirebirdDatabase(
        path, {QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(15,2), "
                              "B NUMERIC(15,2), C NUMERIC(15,2))")});
    bench::fillFirebirdTable(path, QStringLiteral("BENCH"),
                             QStringLiteral(":I, :I / 7.0, 100 - :I / 3.0, MOD(:I, 97) * 1.5"), rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("bench.fdb"));
    createDatabase(path, rows);
    testing_support::FirebirdConnection conn(path);

    TIBQuery query;
    query.SetDatabase(conn.database.get());
    query.SetTransaction(conn.transaction.get());
    query.SQL().SetText(QStringLiteral("SELECT ID, A, B, C FROM BENCH"));
    TDataSource source;
    source.SetDataSet(&query);
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TQORXDBGrid(&form);
    layout->addWidget(grid);
    grid->SetDataSource(&source);
    grid->Loaded();
    query.Open();
    query.FetchAll();
    grid->SetQo_SummaryFooter(true);
    const TMathType types[] = {mttoplami, mtmax, mtmin};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        if (TQoFooterCalcEdit* cell = grid->GetCalcEdit(QString::fromLatin1(names[i])))
            cell->SetMathType(types[i]);

    double footer = 1e9, sql = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        grid->FSummaryFooter->YHesapalam = false;
        auto start = Clock::now();
        grid->FSummaryFooter->Calc();
        footer = std::min(footer, secondsSince(start));

        start = Clock::now();
        for (const char* column : names) {
            TIBQuery aggregate;
            aggregate.SetDatabase(conn.database.get());
            aggregate.SetTransaction(conn.transaction.get());
            aggregate.SQL().SetText(QStringLiteral("SELECT SUM(%1), COUNT(*), MAX(%1), MIN(%1) FROM BENCH")
                                        .arg(QString::fromLatin1(column)));
            aggregate.Open();
            aggregate.Close();
        }
        sql = std::min(sql, secondsSince(start));
    }
    std::printf("rows %d: footer pass %.3f s, aggregate queries %.3f s, ratio %.2f (target <= 2)\n", rows, footer, sql,
                footer / sql);
    std::printf("sum A %.2f, max B %.2f, min C %.2f\n", grid->GetSummaryFooterValue("A"),
                grid->GetSummaryFooterValue("B"), grid->GetSummaryFooterValue("C"));
    return 0;
}
