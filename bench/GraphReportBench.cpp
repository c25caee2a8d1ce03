// Groups 100,000 rows of a sales table S on an embedded Firebird database into 12 monthly groups and into
// 5,000 distinct GRUP values, once in memory (over a Firebird access-layer query) and once through the
// GROUP BY statement of the same report (over a library query), and prints the best of several runs of
// each and their ratio. The target: grouping in memory within 5 times the statement in both cases.
//
//   bench_graph_report [rows]

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "IniFiles.h"
#include "MemoryDataSet.h"
#include "QoAdQuery.h"
#include "QoDatabaseFixture.h"
#include "QoGenelU.h"
#include "QoGridGrfRapor.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

void createDatabase(const QString& Path, int Rows)
{
    testing_support::createFirebirdDatabase(
        Path,
        {QStringLiteral("CREATE TABLE S (TARIH TIMESTAMP, GRUP VARCHAR(20), ADET INTEGER, TUTAR NUMERIC(15,2))"),
         QStringLiteral("CREATE FUNCTION ANALIZGUNBUL(T INTEGER, D TIMESTAMP) RETURNS VARCHAR(20) AS BEGIN "
                        "IF (D IS NULL) THEN RETURN NULL; "
                        "RETURN '2' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0'); END")});
    testing_support::FirebirdConnection c(Path);
    TIBSQL q;
    q.SetDatabase(c.database.get());
    q.SetTransaction(c.transaction.get());
    q.SetParamCheck(false); // :I is the block's own variable
    q.SQL().SetText(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                   "INSERT INTO S VALUES (DATEADD(MOD(:I, 365) DAY TO TIMESTAMP '2024-01-01 08:00:00'), "
                                   "'G' || MOD(:I, 5000), MOD(:I, 9), MOD(:I, 100) + 0.5); I = I + 1; END END")
                        .arg(Rows));
    q.ExecQuery();
    c.transaction->Commit();
}

// The best time of kRuns groupings of Source by the report line Line.
double bestGrouping(TQoGenelCmp& Genel, TDataSet& Source, const QString& File, const QString& Line, bool& InDatabase,
                    int& Groups)
{
    {
        TMemIniFile ini(File);
        ini.WriteString(QString(), QStringLiteral("R"), Line);
        ini.UpdateFile();
    }
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        TQoGridGrfRapor rapor;
        rapor.SetComponent(&Genel, &Source, nullptr, File);
        rapor.IniFileYukle(QStringLiteral("R"));
        const Clock::time_point start = Clock::now();
        rapor.Filtrele();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        InDatabase = rapor.GroupedInDatabase;
        Groups = rapor.DescDs()->RecordCount();
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::TempDir dir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const QString path = dir.file(QStringLiteral("bench.fdb"));
    createDatabase(path, rows);
    TQoGenelCmp genel;
    const QString file = dir.file(QStringLiteral("rapor.ini"));
    const QString select = QStringLiteral("SELECT TARIH, GRUP, ADET, TUTAR FROM S");

    testing_support::FirebirdConnection fb(path);
    TQoIBQuery ib;
    ib.SetDatabase(fb.database.get());
    ib.SetTransaction(fb.transaction.get());
    ib.SQL().SetText(select);
    ib.Open();
    ib.FetchAll();
    std::unique_ptr<TQoAdConnection> connection = testing_support::firebirdConnection(path);
    connection->Open();
    std::unique_ptr<TQoAdQuery> ad = testing_support::adQuery(*connection, select);
    ad->Open();
    ad->FetchAll();

    std::printf("rows: %d, best of %d runs\n", rows, kRuns);
    for (const auto& [name, line] : {std::pair{"12 months", "R=TARIH,TUTAR=1=255,,[ANALIZGUN]=2"},
                                     std::pair{"5000 GRUP values", "R=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1"}}) {
        bool inDatabase = false;
        int memoryGroups = 0, sqlGroups = 0;
        const double memory = bestGrouping(genel, ib, file, QString::fromLatin1(line), inDatabase, memoryGroups);
        const bool memoryInDatabase = inDatabase;
        const double sql = bestGrouping(genel, *ad, file, QString::fromLatin1(line), inDatabase, sqlGroups);
        std::printf("%-17s in memory %.3f s (%d groups%s), statement %.3f s (%d groups%s), ratio %.2f (target <= 5)\n",
                    name, memory, memoryGroups, memoryInDatabase ? ", NOT in memory" : "", sql, sqlGroups,
                    inDatabase ? "" : ", NOT in the database", memory / sql);
    }
    return 0;
}
