// Fetches 200,000 rows of six columns (INTEGER, BIGINT, NUMERIC(15,2), VARCHAR, TIMESTAMP, text BLOB)
// from an embedded Firebird database into a TIBQuery, and through a minimal loop on the client
// library's C interface that converts the same values to QVariant rows; prints the best of several
// runs of each and their ratio. The target: the query within 1.5 times the raw loop.
//
//   bench_ibquery [rows]           runs both time-zone settings in child processes and prints both
//   bench_ibquery --run rows       one measurement in this process (TZ as inherited)
//
// Local time: converting TIMESTAMP values to local QDateTime costs much more when TZ is unset (the C
// library looks at /etc/localtime for every conversion); both sides pay it alike.

#include "Encoding.h"
#include "BenchFirebirdTable.h"
#include "FbApi.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
constexpr qint64 kIscDateJulianOffset = 2400001;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The benchmark's table with rows rows, in a new database made by the tests' fixture.
void createDatabase(const QString& path, int rows)
{
    testing_support::createFirebirdDatabase(
        path, {QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, BI BIGINT, N NUMERIC(15,2), "
                              "VC VARCHAR(40), TS TIMESTAMP, TB BLOB SUB_TYPE TEXT)")});
    bench::fillFirebirdTable(path, QStringLiteral("BENCH"),
                             QStringLiteral(":I, :I * 1000000007, :I / 7.0, 'Kayıt adı ' || :I, "
                                            "DATEADD(:I MINUTE TO TIMESTAMP '2024-01-01 08:00:00'), "
                                            "'Açıklama satırı ' || :I"),
                             rows);
}

// --- the raw loop: prepare, execute, fetch, convert every column to QVariant ---

QByteArray readBlob(isc_db_handle* dbh, isc_tr_handle* trh, ISC_QUAD id)
{
    db::fb::Status st;
    isc_blob_handle blob = 0;
    isc_open_blob2(&st, dbh, trh, &blob, &id, 0, nullptr);
    db::fb::check(st);
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(&st, &blob, &got, sizeof segment, segment);
        if (rc == isc_segstr_eof)
            break;
        if (rc != 0 && rc != isc_segment)
            db::fb::check(st);
        data.append(segment, got);
    }
    isc_close_blob(&st, &blob);
    db::fb::check(st);
    return data;
}

QVariant convert(const XSQLVAR& v, isc_db_handle* dbh, isc_tr_handle* trh)
{
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, p, sizeof x);
        return v.sqlscale ? QVariant::fromValue(TBcd{x, -v.sqlscale}) : QVariant(int(x));
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        return v.sqlscale ? QVariant::fromValue(TBcd{x, -v.sqlscale}) : QVariant(qint64(x));
    }
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return rtl::fromCp1254(QByteArrayView(p + 2, len));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(QDate::fromJulianDay(qint64(ts.timestamp_date) + kIscDateJulianOffset),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        return rtl::fromCp1254(readBlob(dbh, trh, id));
    }
    default: return {};
    }
}

std::size_t rawFetch(const QString& path)
{
    db::fb::Status st;
    isc_db_handle dbh = 0;
    const QByteArray file = QFile::encodeName(path);
    const char dpb[] = {isc_dpb_version1, isc_dpb_lc_ctype, 7, 'W', 'I', 'N', '1', '2', '5', '4'};
    isc_attach_database(&st, 0, file.constData(), &dbh, sizeof dpb, dpb);
    db::fb::check(st);
    isc_tr_handle trh = 0;
    isc_start_transaction(&st, &trh, 1, &dbh, 0, nullptr);
    db::fb::check(st);
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(&st, &dbh, &stmt);
    db::fb::check(st);
    std::vector<char> daBytes(XSQLDA_LENGTH(6));
    auto* da = reinterpret_cast<XSQLDA*>(daBytes.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 6;
    isc_dsql_prepare(&st, &trh, &stmt, 0, "SELECT ID, BI, N, VC, TS, TB FROM BENCH", 3, da);
    db::fb::check(st);
    std::vector<std::vector<char>> buffers(6);
    std::vector<short> nulls(6);
    for (int i = 0; i < 6; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        buffers[i].resize(v.sqllen + 2);
        v.sqldata = buffers[i].data();
        v.sqlind = &nulls[i];
    }
    isc_dsql_execute(&st, &trh, &stmt, SQLDA_VERSION1, nullptr);
    db::fb::check(st);
    std::vector<QVariantList> rows;
    while (isc_dsql_fetch(&st, &stmt, SQLDA_VERSION1, da) == 0) {
        QVariantList row;
        row.reserve(6);
        for (int i = 0; i < 6; ++i)
            row.append(convert(da->sqlvar[i], &dbh, &trh));
        rows.push_back(std::move(row));
    }
    isc_dsql_free_statement(&st, &stmt, DSQL_drop);
    isc_commit_transaction(&st, &trh);
    isc_detach_database(&st, &dbh);
    return rows.size();
}

int datasetFetch(const QString& path)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.Params().SetText(QStringLiteral("user_name=SYSDBA\nlc_ctype=WIN1254"));
    TIBTransaction tr;
    tr.Params().SetText(QStringLiteral("read_committed\nrec_version\nnowait"));
    database.SetDefaultTransaction(&tr);
    TIBQuery q;
    q.SetDatabase(&database);
    q.SQL().SetText(QStringLiteral("SELECT ID, BI, N, VC, TS, TB FROM BENCH"));
    q.Open();
    return q.RecordCount();
}

int runOnce(int rows)
{
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("bench.fdb"));
    const auto setupStart = Clock::now();
    createDatabase(path, rows);
    std::printf("  database of %d rows made in %.2f s\n", rows, secondsSince(setupStart));

    double bestRaw = 1e9, bestDataSet = 1e9;
    rawFetch(path); // warms the engine's page cache
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        const std::size_t raw = rawFetch(path);
        bestRaw = std::min(bestRaw, secondsSince(start));
        start = Clock::now();
        const int ds = datasetFetch(path);
        bestDataSet = std::min(bestDataSet, secondsSince(start));
        if (raw != std::size_t(rows) || ds != rows) {
            std::fprintf(stderr, "wrong row count: raw %zu, dataset %d\n", raw, ds);
            return 1;
        }
    }
    std::printf("  raw loop   %.3f s\n  TIBQuery   %.3f s\n  ratio      %.2f\n", bestRaw, bestDataSet,
                bestDataSet / bestRaw);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == u"--run")
        return runOnce(args[2].toInt());
    const int rows = args.size() >= 2 ? args[1].toInt() : 200000;
    int rc = 0;
    for (const bool tz : {false, true}) {
        std::printf("TZ %s:\n", tz ? "=:/etc/localtime" : "unset");
        std::fflush(stdout);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (tz)
            env.insert(QStringLiteral("TZ"), QStringLiteral(":/etc/localtime"));
        else
            env.remove(QStringLiteral("TZ"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--run"), QString::number(rows)});
        child.waitForFinished(-1);
        rc |= child.exitCode();
    }
    return rc;
}
