// Copies 100,000 rows of six fields from a memory table into a temporary table kept in SQLite (CopyRecord of
// all records) and, in the same run, inserts the same rows with a raw SQLite prepared statement in one
// transaction. The copy should stay within three times the raw loop's time.
//
//   bench_tempdata_copy [rows]

#include "FieldKinds.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QoTempData.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr TDateTime kFirstDay = 45000.0;

double secondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void fillSource(TMemoryDataSet& Source, int Rows)
{
    Source.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    Source.FieldDefs().Add(QStringLiteral("AD"), ftString, 40);
    Source.FieldDefs().Add(QStringLiteral("ADET"), ftInteger);
    Source.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
    Source.FieldDefs().Add(QStringLiteral("TARIH"), ftDateTime);
    Source.FieldDefs().Add(QStringLiteral("AKTIF"), ftBoolean);
    Source.Open();
    for (int i = 1; i <= Rows; ++i) {
        Source.Append();
        Source.Fields()[0]->SetAsInteger(i);
        Source.Fields()[1]->SetAsString(QStringLiteral("Kayıt %1").arg(i));
        Source.Fields()[2]->SetAsInteger(i % 97);
        Source.Fields()[3]->SetAsFloat(i * 0.25);
        Source.Fields()[4]->SetAsDateTime(kFirstDay + i / 1440.0);
        Source.Fields()[5]->SetAsBoolean(i % 2 == 0);
        Source.Post();
    }
}

template <class F>
void addTempField(TQoTempData& Target, const QString& Name, int Size = 0)
{
    auto* f = new F(&Target);
    f->SetFieldName(Name);
    if (Size)
        f->SetSize(Size);
    f->SetDataSet(&Target);
}

double copyIntoTempData(TMemoryDataSet& Source, const QString& File)
{
    TQoGenelCmp genel;
    TQoTempData target;
    target.SetDatabaseName(File);
    addTempField<TIntegerField>(target, QStringLiteral("ID"));
    addTempField<TStringField>(target, QStringLiteral("AD"), 40);
    addTempField<TIntegerField>(target, QStringLiteral("ADET"));
    addTempField<TFloatField>(target, QStringLiteral("TUTAR"));
    addTempField<TDateTimeField>(target, QStringLiteral("TARIH"));
    addTempField<TBooleanField>(target, QStringLiteral("AKTIF"));
    target.Open();
    const auto start = std::chrono::steady_clock::now();
    target.CopyRecord(genel, &Source, {}, true);
    const double seconds = secondsSince(start);
    std::fprintf(stderr, "copied rows: %d\n", target.RecordCount());
    return seconds;
}

double rawInsert(TMemoryDataSet& Source, const QString& File)
{
    sqlite3* db = nullptr;
    sqlite3_open(File.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE R (ID INTEGER PRIMARY KEY, AD VARCHAR(40), ADET INTEGER, TUTAR DOUBLE, "
                     "TARIH TIMESTAMP, AKTIF BOOLEAN)",
                 nullptr, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO R VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (Source.First(); !Source.Eof(); Source.Next()) {
        const QByteArray text = Source.Fields()[1]->AsString().toUtf8();
        const QByteArray stamp =
            Source.Fields()[4]->AsDateTime() > 0
                ? DateTimeToQDateTime(Source.Fields()[4]->AsDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8()
                : QByteArray();
        sqlite3_bind_int64(insert, 1, Source.Fields()[0]->AsInteger());
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, Source.Fields()[2]->AsInteger());
        sqlite3_bind_double(insert, 4, Source.Fields()[3]->AsFloat());
        sqlite3_bind_text(insert, 5, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 6, Source.Fields()[5]->AsBoolean() ? 1 : 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = secondsSince(start);
    sqlite3_close(db);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    TMemoryDataSet source;
    fillSource(source, rows);
    const double raw = rawInsert(source, dir.filePath(QStringLiteral("raw.db")));
    const double copy = copyIntoTempData(source, dir.filePath(QStringLiteral("temp.db")));
    std::printf("rows %d: raw prepared inserts %.3f s, CopyRecord %.3f s, ratio %.2f (target <= 3.00)\n", rows, raw,
                copy, copy / raw);
    return 0;
}
