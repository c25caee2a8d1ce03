// Fetching on demand over the backup history of ten years: 200 jobs and 1,000,000 rows of YEDEKLOG in the
// program's own (updated) database. Each step runs in a child process of its own, so that its resident
// memory belongs to it alone:
//   raw      the client library's C interface over the history's join: time to the first row, and the whole
//            fetch with every row kept (its used bytes copied into one growing buffer);
//   dataset  a TIBQuery over the same select: Open (the first packet), memory then, FetchAll, memory then,
//            and the bytes a fetched row costs;
//   qvariant the same rows kept as one QVariant per value (a QVariantList per row), as datasets kept them
//            before the packed rows: the bytes such a row costs, for comparison;
//   window   the program's backup history window (TF_YedekLogF, ORDER BY 1 DESC, the newest first) on the
//            data module's connection: time from its command until it has painted its first rows, memory
//            then, and after Ctrl+End (every row fetched).
// Targets: the dataset's first row within 50 ms and under 50 MB; its whole fetch within 1.05x of the raw
// loop; the window within 1 s and under 400 MB until the user scrolls to the end.
//
// Usage: bench_dataset_fetch FOLDER [rows (default 1000000)] [--only raw|dataset|qvariant|window]
// FOLDER holds the database (made on the first run, about 1 GB for a million rows) and the engine's sort
// files; keep it off /tmp and delete it when done. Run it on a quiet machine from the plain build.

#include "D_Genel.h"
#include "DataSource.h"
#include "F_YedekLogU.h"
#include "FbApi.h"
#include "FirebirdClient.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBSQL.h"
#include "JvMultiStringHolder.h"
#include "LocalDatabaseFixture.h"
#include "QORXDBGrid.h"
#include "QoIBQuery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kJobs = 200;
const char* const kJoin = "SELECT * FROM YEDEKLOG JOIN YEDEK ON (YEDEK.BLKODU = YEDEKLOG.YEDEKBLKODU)";

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

QString databaseIn(const QString& folder)
{
    return folder + QStringLiteral("/history.fdb");
}

void runBlock(TIBDatabase& db, TIBTransaction& tr, const QString& sql)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SetTransaction(&tr);
    q.SetParamCheck(false); // the block's own variables
    q.SQL().SetText(sql);
    q.ExecQuery();
}

// The delivered database brought up to date, with the jobs and Rows history rows (each job's rows spread
// over ten years, a success or an error message each).
void makeDatabase(const QString& file, int rows)
{
    if (!QFile::copy(QString::fromUtf8(QO_DELIVERED_DATABASE), file)) {
        std::fprintf(stderr, "cannot copy the delivered database to %s\n", qPrintable(file));
        std::exit(1);
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    TJvMultiStringHolder holder;
    engine::AddUpdateScripts(holder);
    testing_support::connectAndUpdate(file, holder);
    TIBDatabase db;
    db.SetDatabaseName(file);
    db.Params().SetText(QStringLiteral("user_name=SYSDBA\nlc_ctype=WIN1254"));
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    db.Open();
    tr.StartTransaction();
    runBlock(db, tr, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO YEDEK (BLKODU, ADI, GRUBU, TIPI, OTOMATIK_YEDEK, ACIKLAMA, KAYNAK, HEDEF, HEDEF2, PERYOT, "
        "YEDEKLEME_ARALIK, YEDEKLEME_SAATI, YEDEKSIL, YEDEKSIL_GUN, HEDEFUZERINEYAZ, ALTDIZIN, ZIP, FTPGONDER, "
        "DOSYALAR, MANUELYEDEKAL, CRONTIME) VALUES (:I, 'Muhasebe yedeği ' || :I, 'Şube ' || MOD(:I, 7), "
        "MOD(:I, 4) + 1, 1, 'Günlük yedek', '/srv/veri/muhasebe/şirket_' || :I || '/', '/yedek/günlük/' || :I || '/', "
        "'/mnt/ikinci/' || :I || '/', 5, 2, '02:00:00', 1, 30, 0, 1, 1, 0, '*.*', 0, '*/5 * * * *'); "
        "I = I + 1; END END")
                          .arg(kJobs));
    tr.Commit();
    tr.StartTransaction();
    runBlock(db, tr, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO YEDEKLOG (BLKODU, YEDEKBLKODU, ZAMAN, MESAJ, LOGTIPI) VALUES (:I, MOD(:I, %2) + 1, "
        "DATEADD(:I * 5 MINUTE TO TIMESTAMP '2015-01-01 00:00:00'), "
        "IIF(MOD(:I, 50) = 0, 'Hedef klasöre yazılamadı: /yedek/günlük/' || :I, 'Yedekleme işlemi tamamlandı.'), "
        "IIF(MOD(:I, 50) = 0, 2, 1)); I = I + 1; END END")
                          .arg(rows)
                          .arg(kJobs));
    tr.Commit();
    db.Close();
}

// --- raw: the client library's own loop ---

int raw(const QString& file)
{
    db::fb::Status st;
    isc_db_handle dbh = 0;
    const QByteArray path = QFile::encodeName(file);
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_lc_ctype, 7, 'W', 'I', 'N', '1', '2', '5', '4'};
    isc_attach_database(&st, 0, path.constData(), &dbh, sizeof dpb, dpb);
    db::fb::check(st);
    isc_tr_handle trh = 0;
    isc_start_transaction(&st, &trh, 1, &dbh, 0, nullptr);
    db::fb::check(st);
    QElapsedTimer timer;
    timer.start();
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(&st, &dbh, &stmt);
    db::fb::check(st);
    std::vector<char> daBytes(XSQLDA_LENGTH(1));
    auto* da = reinterpret_cast<XSQLDA*>(daBytes.data());
    da->version = SQLDA_VERSION1;
    da->sqln = 1;
    isc_dsql_prepare(&st, &trh, &stmt, 0, kJoin, 3, da);
    db::fb::check(st);
    const int n = da->sqld;
    daBytes.assign(XSQLDA_LENGTH(n), 0);
    da = reinterpret_cast<XSQLDA*>(daBytes.data());
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    isc_dsql_describe(&st, &stmt, SQLDA_VERSION1, da);
    db::fb::check(st);
    std::vector<std::vector<char>> buffers(n);
    std::vector<short> nulls(n);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        buffers[i].resize(std::size_t(v.sqllen) + 2);
        v.sqldata = buffers[i].data();
        v.sqlind = &nulls[i];
    }
    isc_dsql_execute(&st, &trh, &stmt, SQLDA_VERSION1, nullptr);
    db::fb::check(st);
    std::vector<char> kept; // every row's used bytes, as a client that keeps its rows must
    kept.reserve(std::size_t(1) << 20);
    int rows = 0;
    double first = 0;
    while (isc_dsql_fetch(&st, &stmt, SQLDA_VERSION1, da) == 0) {
        for (int i = 0; i < n; ++i) {
            const XSQLVAR& v = da->sqlvar[i];
            if ((v.sqltype & 1) && *v.sqlind < 0) {
                kept.push_back(0);
                continue;
            }
            std::size_t len = std::size_t(v.sqllen);
            const char* p = v.sqldata;
            if ((v.sqltype & ~1) == SQL_VARYING) {
                unsigned short l;
                std::memcpy(&l, p, 2);
                len = l + 2u;
            }
            kept.insert(kept.end(), p, p + len);
        }
        if (++rows == 1)
            first = msSince(timer);
    }
    const double whole = msSince(timer);
    isc_dsql_free_statement(&st, &stmt, DSQL_drop);
    isc_commit_transaction(&st, &trh);
    isc_detach_database(&st, &dbh);
    std::printf("raw      first row %8.1f ms   whole fetch %8.1f ms   %d rows, %zu bytes kept, RSS %.0f MB\n", first,
                whole, rows, kept.size(), residentMB());
    return 0;
}

// --- dataset: TIBQuery ---

// A connection as the program makes one (WIN1254; read committed), open, its transaction started.
struct Connection {
    TIBDatabase db;
    TIBTransaction tr;
    explicit Connection(const QString& file)
    {
        db.SetDatabaseName(file);
        db.Params().SetText(QStringLiteral("user_name=SYSDBA\nlc_ctype=WIN1254"));
        tr.Params().SetText(QStringLiteral("read_committed\nrec_version\nnowait"));
        db.SetDefaultTransaction(&tr);
        db.Open();
        tr.StartTransaction();
    }
};

int dataset(const QString& file)
{
    Connection c(file);
    const double before = residentMB();
    TIBQuery q;
    q.SetDatabase(&c.db);
    q.SQL().SetText(QString::fromLatin1(kJoin));
    QElapsedTimer timer;
    timer.start();
    q.Open();
    const double first = msSince(timer);
    const double atFirst = residentMB();
    q.FetchAll();
    const double whole = msSince(timer);
    const double atEnd = residentMB();
    std::printf("dataset  first row %8.1f ms   whole fetch %8.1f ms   %d rows, RSS %.0f MB at the first row "
                "(%.0f MB before Open), %.0f MB whole: %.0f bytes per row\n",
                first, whole, q.RecordCount(), atFirst, before, atEnd,
                (atEnd - atFirst) * 1024 * 1024 / std::max(1, q.RecordCount()));
    return 0;
}

// --- qvariant: rows as lists of QVariants ---

int qvariants(const QString& file)
{
    Connection c(file);
    TIBSQL q;
    q.SetDatabase(&c.db);
    q.SetTransaction(&c.tr);
    q.SetGoToFirstRecordOnExecute(false);
    q.SQL().SetText(QString::fromLatin1(kJoin));
    q.ExecQuery();
    const double before = residentMB();
    std::vector<QVariantList> rows;
    QVariantList row;
    for (row.reserve(q.FieldCount()); q.Next(); row.reserve(q.FieldCount())) {
        q.ReadRow(row);
        rows.push_back(std::move(row));
    }
    const double after = residentMB();
    std::printf("qvariant %zu rows, %.0f bytes per row (one QVariant per value)\n", rows.size(),
                (after - before) * 1024 * 1024 / std::max<std::size_t>(1, rows.size()));
    return 0;
}

// --- window: the backup history ---

int window(const QString& file)
{
    TD_Genel module;
    testing_support::connectModule(module, file);
    const double before = residentMB();
    QElapsedTimer timer;
    timer.start();
    // The command: the form is made, shown and its query opened; the first rows are painted.
    auto* form = new TF_YedekLogF(nullptr);
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        std::fprintf(stderr, "the window was not shown\n");
    form->QORXDBGrid1->viewport()->repaint();
    const double shown = msSince(timer);
    const double atShown = residentMB();
    const int firstRows = form->YedekLog_Q->RecordCount();
    timer.restart();
    form->QORXDBGrid1->setFocus();
    QTest::keyClick(form->QORXDBGrid1, Qt::Key_End, Qt::ControlModifier);
    form->QORXDBGrid1->viewport()->repaint();
    const double toEnd = msSince(timer);
    std::printf("window   shown in %8.1f ms with %d rows, RSS %.0f MB (%.0f MB before the command); Ctrl+End %8.1f ms, "
                "%d rows, RSS %.0f MB\n",
                shown, firstRows, atShown, before, toEnd, form->YedekLog_Q->RecordCount(), residentMB());
    delete form;
    return 0;
}

int child(const QString& step, const QString& file)
{
    if (step == u"raw")
        return raw(file);
    if (step == u"dataset")
        return dataset(file);
    if (step == u"qvariant")
        return qvariants(file);
    return window(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareFirebirdClient();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == u"--child")
        return child(args[2], args[3]);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_dataset_fetch FOLDER [rows] [--only raw|dataset|qvariant|window]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int rows = args.size() >= 3 && !args[2].startsWith(u'-') ? args[2].toInt() : 1000000;
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QStringList steps = only > 0 && only + 1 < args.size() ? QStringList{args[only + 1]}
                                                                 : QStringList{"raw", "dataset", "raw", "dataset", "qvariant", "window"};
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    const QString file = databaseIn(folder);
    if (!QFile::exists(file)) {
        QElapsedTimer t;
        t.start();
        makeDatabase(file, rows);
        std::printf("database of %d jobs and %d history rows made in %.1f s\n", kJobs, rows, t.elapsed() / 1000.0);
    }
    int rc = 0;
    for (const QString& step : steps) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_TMP"), folder + QStringLiteral("/tmp")); // the engine's sort files
        env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/tmp"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), {QStringLiteral("--child"), step, file});
        p.waitForFinished(-1);
        rc |= p.exitCode();
    }
    return rc;
}
