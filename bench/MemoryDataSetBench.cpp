// Appends and scans 1,000,000 records of five fields in the memory table and does the same work on a
// plain std::vector of QVariant rows; also bulk-loads the same rows the way a SQL dataset does.
// Each measurement runs in a child process of its own, so that peak memory (getrusage) belongs to it.
//
//   bench_memory_dataset [rows]          runs every case and prints times, peaks and ratios
//   bench_memory_dataset --case NAME N   one case in this process (used by the parent)

#include "ChildMeasure.h"
#include "DataSet.h"
#include "FieldKinds.h"
#include "MemoryDataSet.h"
#include "ValueConvert.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr TDateTime kFirstDay = 45000.0; // 2023-03-15

QString nameOf(int i)
{
    return QStringLiteral("Kayıt %1").arg(i);
}

TDateTime stampOf(int i)
{
    return kFirstDay + i / 1440.0;
}

// What the scans add up, so that no read can be skipped.
struct Totals {
    qint64 sum = 0;
    qint64 chars = 0;
    double amount = 0;
    double stamps = 0;
    int flags = 0;
};

void report(const Totals& t)
{
    std::fprintf(stderr, "checksum %lld %lld %.1f %.1f %d\n", (long long)t.sum, (long long)t.chars, t.amount, t.stamps, t.flags);
}

Totals baselineAppendScan(int n)
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < n; ++i) {
        std::vector<QVariant> r(5);
        r[0] = i;
        r[1] = nameOf(i);
        r[2] = i * 0.5;
        r[3] = db::toQDateTime(stampOf(i));
        r[4] = i % 2 == 0;
        rows.push_back(std::move(r));
    }
    Totals t;
    for (const auto& r : rows) {
        t.sum += r[0].toInt();
        t.chars += r[1].toString().size();
        t.amount += r[2].toDouble();
        TDateTime d = 0;
        db::tryToDateTime(r[3], d);
        t.stamps += d;
        t.flags += r[4].toBool();
    }
    return t;
}

Totals datasetAppendScan(int n)
{
    TJvMemoryData table;
    table.FieldDefs().Add("KOD", ftInteger);
    table.FieldDefs().Add("AD", ftString, 40);
    table.FieldDefs().Add("TUTAR", ftFloat);
    table.FieldDefs().Add("ZAMAN", ftDateTime);
    table.FieldDefs().Add("AKTIF", ftBoolean);
    table.Open();
    TField* kod = table.Fields()[0];
    TField* ad = table.Fields()[1];
    TField* tutar = table.Fields()[2];
    TField* zaman = table.Fields()[3];
    TField* aktif = table.Fields()[4];
    for (int i = 0; i < n; ++i) {
        table.Append();
        kod->SetAsInteger(i);
        ad->SetAsString(nameOf(i));
        tutar->SetAsFloat(i * 0.5);
        zaman->SetAsDateTime(stampOf(i));
        aktif->SetAsBoolean(i % 2 == 0);
        table.Post();
    }
    Totals t;
    for (table.First(); !table.Eof(); table.Next()) {
        t.sum += kod->AsInteger();
        t.chars += ad->AsString().size();
        t.amount += tutar->AsFloat();
        t.stamps += zaman->AsDateTime();
        t.flags += aktif->AsBoolean();
    }
    return t;
}

// Rows as a driver hands them over (fetch(QVariantList& row) fills the row in place): a raw loop that
// converts fetched values to QVariant rows ...
void fetchRow(int i, QVariantList& row)
{
    row.resize(5);
    row[0] = qlonglong(i);
    row[1] = nameOf(i);
    row[2] = i * 0.5;
    row[3] = db::toQDateTime(stampOf(i));
    row[4] = int(i % 2);
}

Totals baselineLoad(int n)
{
    QList<QVariantList> rows;
    rows.reserve(n);
    QVariantList row;
    for (int i = 0; i < n; ++i) {
        fetchRow(i, row);
        rows.append(row);
    }
    Totals t;
    t.sum = qint64(rows.size());
    return t;
}

// ... and the same rows loaded into a dataset through the subclass contract.
class LoadingDataSet : public TDataSet {
public:
    explicit LoadingDataSet(int n) : FRows(n) {}

protected:
    void InternalOpen() override
    {
        FieldDefs().Clear();
        FieldDefs().Add("BLKODU", ftLargeint);
        FieldDefs().Add("ADI", ftString, 40);
        FieldDefs().Add("TUTAR", ftFloat);
        FieldDefs().Add("ZAMAN", ftDateTime);
        FieldDefs().Add("DURUM", ftSmallint);
        ReserveRecords(std::size_t(FRows));
        QVariantList row;
        for (int i = 0; i < FRows; ++i) {
            row.reserve(5); // an exact block: a growing QList rounds it up
            fetchRow(i, row);
            AddLoadedRecord(std::move(row));
        }
    }

private:
    int FRows;
};

Totals datasetLoad(int n)
{
    LoadingDataSet ds(n);
    ds.Open();
    Totals t;
    t.sum = ds.RecordCount();
    return t;
}

struct Case {
    const char* name;
    Totals (*run)(int);
};

const Case kCases[] = {
    {"baseline-append-scan", baselineAppendScan},
    {"dataset-append-scan", datasetAppendScan},
    {"baseline-load", baselineLoad},
    {"dataset-load", datasetLoad},
};

int runCase(const char* name, int n)
{
    for (const Case& c : kCases) {
        if (std::strcmp(c.name, name) != 0)
            continue;
        const long startKb = peakKb();
        const auto start = std::chrono::steady_clock::now();
        const Totals t = c.run(n);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        report(t);
        printChildResult(ms, startKb);
        return 0;
    }
    std::fprintf(stderr, "unknown case %s\n", name);
    return 2;
}

ChildResult measure(const QString& self, const char* name, int n, int runs)
{
    return measureInChildren(self, {"--case", QString::fromLatin1(name), QString::number(n)}, runs);
}

void compare(const QString& self, const char* title, const char* baseline, const char* dataset, int n, double timeTarget,
             double memoryTarget)
{
    const ChildResult b = measure(self, baseline, n, 3);
    const ChildResult d = measure(self, dataset, n, 3);
    std::printf("%s, %d rows x 5 fields\n", title, n);
    std::printf("  %-22s %8.0f ms   peak %7.1f MB (%.1f MB above start)\n", baseline, b.ms, b.peakKb / 1024.0,
                (b.peakKb - b.startKb) / 1024.0);
    std::printf("  %-22s %8.0f ms   peak %7.1f MB (%.1f MB above start)\n", dataset, d.ms, d.peakKb / 1024.0,
                (d.peakKb - d.startKb) / 1024.0);
    std::printf("  time %.2fx (target <= %.1fx)   peak memory %.2fx (target <= %.1fx)\n\n", d.ms / b.ms, timeTarget,
                double(d.peakKb) / double(b.peakKb), memoryTarget);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString self = QCoreApplication::applicationFilePath();
    compare(self, "Append and scan", "baseline-append-scan", "dataset-append-scan", n, 3.0, 2.0);
    compare(self, "Bulk load of fetched rows", "baseline-load", "dataset-load", n, 1.5, 2.0);
    return 0;
}
