// The grid's exports of N rows (default 100,000) of six columns (integer, text, a code with leading zeros,
// float, date-time, a text with "<", "&" and quotes) from a memory table shown in a grid with a status bar and
// its progress bar, against references over the same rows in a SQLite file: the text file against
// `sqlite3 -tabs -header`, the HTML file against `sqlite3 -html -header`, the XML file against a python writer
// of the same XML. Prints the times and the ratios with their limits (15×, 15×, 3×); exit status 1 when one is
// over its limit.
//
//   bench_grid_export [rows]

#include "ComCtrls.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Field.h"
#include "MemoryDataSet.h"
#include "QORXDBGrid.h"
#include "QORXDBGridExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char* const kPythonXml = R"(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
cur = con.execute("SELECT * FROM T")
names = [d[0] for d in cur.description]
with open(sys.argv[2], "w", encoding="utf-8-sig", newline="") as out:
    out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<ROWS>\r\n')
    for row in cur:
        out.write("<ROW>\r\n")
        for name, value in zip(names, row):
            out.write("<%s><![CDATA[%s]]></%s>\r\n" % (name, "" if value is None else value, name))
        out.write("</ROW>\r\n")
    out.write("</ROWS>\r\n")
)";

QString benchText(int Row)
{
    return QStringLiteral("Kayıt <%1> & \"çift\" 'tek'").arg(Row);
}

// Runs Program with Args, its output to OutFile; the wall time in seconds, or -1 when it failed.
double timedRun(const QString& Program, const QStringList& Args, const QString& OutFile)
{
    QProcess process;
    process.setStandardOutputFile(OutFile);
    QElapsedTimer clock;
    clock.start();
    process.start(Program, Args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(Program), process.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

bool makeSqliteCopy(const QString& Db, const QString& Script, int Rows)
{
    QFile sql(Script);
    if (!sql.open(QIODevice::WriteOnly))
        return false;
    sql.write("BEGIN;\nCREATE TABLE T (NO INTEGER, AD TEXT, KOD TEXT, TUTAR REAL, TARIH TEXT, ACIKLAMA TEXT);\n");
    for (int i = 1; i <= Rows; ++i) {
        QString note = benchText(i);
        note.replace(u'\'', QLatin1String("''"));
        sql.write(QStringLiteral("INSERT INTO T VALUES (%1,'Ad %1','%2',%3,'05.03.2024 10:30','%4');\n")
                      .arg(i)
                      .arg(i, 6, 10, QLatin1Char('0'))
                      .arg(i * 1.25)
                      .arg(note)
                      .toUtf8());
    }
    sql.write("COMMIT;\n");
    sql.close();
    QProcess process;
    process.setStandardInputFile(Script);
    process.start(QStringLiteral("sqlite3"), {Db});
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("NO"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 40);
    table.FieldDefs().Add(QStringLiteral("KOD"), ftString, 10);
    table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
    table.FieldDefs().Add(QStringLiteral("TARIH"), ftDateTime);
    table.FieldDefs().Add(QStringLiteral("ACIKLAMA"), ftString, 60);
    table.Open();
    table.DisableControls();
    for (int i = 1; i <= rows; ++i) {
        table.Append();
        table.Fields()[0]->SetAsInteger(i);
        table.Fields()[1]->SetAsString(QStringLiteral("Ad %1").arg(i));
        table.Fields()[2]->SetAsString(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        table.Fields()[3]->SetAsFloat(i * 1.25);
        table.Fields()[4]->SetAsDateTime(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
        table.Fields()[5]->SetAsString(benchText(i));
        table.Post();
    }
    table.EnableControls();
    TDataSource source;
    source.SetDataSet(&table);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TQORXDBGrid(&form);
    layout->addWidget(grid);
    auto* bar = new TStatusBar(&form);
    layout->addWidget(bar);
    bar->AddPanel()->SetText(QStringLiteral("Kayıtlar"));
    bar->AddPanel()->SetText(QString::number(rows));
    grid->SetStatusBar(bar);
    grid->SetDataSource(&source);
    grid->Loaded();
    form.resize(900, 500);
    form.show();
    qo::grid::SetExportOpener([](const QString&, const QStringList&) {});

    const QString db = dir.filePath(QStringLiteral("rows.db"));
    if (!makeSqliteCopy(db, dir.filePath(QStringLiteral("rows.sql")), rows)) {
        std::fprintf(stderr, "could not make the SQLite copy (is sqlite3 installed?)\n");
        return 2;
    }

    auto timed = [](const std::function<void()>& Run) {
        QElapsedTimer clock;
        clock.start();
        Run();
        return clock.nsecsElapsed() / 1e9;
    };
    const QString base = dir.filePath(QStringLiteral("Temp"));
    struct Result {
        const char* Name;
        double Ours;
        double Reference;
        double Limit;
    };
    const Result results[] = {
        {"text", timed([&] { grid->ExcelAktar(base, 0, 1, QString()); }),
         timedRun(QStringLiteral("sqlite3"), {QStringLiteral("-tabs"), QStringLiteral("-header"), db,
                                              QStringLiteral("SELECT * FROM T")},
                  dir.filePath(QStringLiteral("ref.txt"))),
         15},
        {"html", timed([&] { grid->HTMLAktar(base); }),
         timedRun(QStringLiteral("sqlite3"), {QStringLiteral("-html"), QStringLiteral("-header"), db,
                                              QStringLiteral("SELECT * FROM T")},
                  dir.filePath(QStringLiteral("ref.html"))),
         15},
        {"xml", timed([&] { grid->ExportToXML(base); }),
         timedRun(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(kPythonXml), db, dir.filePath(QStringLiteral("ref.xml"))},
                  QStringLiteral("/dev/null")),
         3},
    };
    int status = 0;
    std::printf("%d rows\n", rows);
    for (const Result& r : results) {
        const double ratio = r.Reference > 0 ? r.Ours / r.Reference : 0;
        const bool over = r.Reference <= 0 || ratio > r.Limit;
        std::printf("%-5s ours %.3f s  reference %.3f s  ratio %.1f (limit %.0f) %s\n", r.Name, r.Ours, r.Reference,
                    ratio, r.Limit, over ? "OVER" : "ok");
        status |= over ? 1 : 0;
    }
    return status;
}
