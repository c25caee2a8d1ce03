// The delivered local database and its updater, on copies of the file the build makes.

#include "DebugCapture.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JvMultiStringHolder.h"
#include "LocalDatabaseFixture.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::CapturedDebugChannel;
using testing_support::connectAndUpdate;
using testing_support::deliveredCopy;
using testing_support::FirebirdConnection;
using testing_support::TempDir;

namespace {

// Every column of the four tables when all fifteen scripts have run: table.column, type, collation.
const QStringList kFullSchema = {
    "BEKLEYENYUKLEME.BLKODU BIGINT NOT NULL",
    "BEKLEYENYUKLEME.YEDEKBLKODU BIGINT",
    "BEKLEYENYUKLEME.ZAMANSTR VARCHAR(25) WIN1254",
    "BEKLEYENYUKLEME.DOSYAADI VARCHAR(12288) WIN1254",
    "CALISMAZAMANI.BLKODU BIGINT NOT NULL",
    "CALISMAZAMANI.YEDEKBLKODU BIGINT",
    "CALISMAZAMANI.ZAMANSTR VARCHAR(25) WIN1254",
    "CALISMAZAMANI.UTCSANIYE BIGINT",
    "FTPQUEUE.BLKODU BIGINT NOT NULL",
    "FTPQUEUE.BLYEDEKKODU BIGINT",
    "FTPQUEUE.ZAMAN TIMESTAMP",
    "FTPQUEUE.BACKUPFILENAME VARCHAR(12288) WIN1254",
    "FTPQUEUE.FTPERROR VARCHAR(250) WIN1254",
    "FTPQUEUE.IPTAL SMALLINT",
    "FTPQUEUE.PARSEZIP_ZAMANSTR VARCHAR(25) WIN1254",
    "GONDERILENDOSYA.BLKODU BIGINT NOT NULL",
    "GONDERILENDOSYA.YEDEKBLKODU BIGINT",
    "GONDERILENDOSYA.ZAMANSTR VARCHAR(25) WIN1254",
    "GONDERILENDOSYA.DOSYAADI VARCHAR(12288) WIN1254",
    "GONDERILENDOSYA.BOYUT BIGINT",
    "YEDEK.BLKODU BIGINT NOT NULL",
    "YEDEK.ADI VARCHAR(50) WIN1254",
    "YEDEK.GRUBU VARCHAR(50) WIN1254",
    "YEDEK.TIPI SMALLINT",
    "YEDEK.OTOMATIK_YEDEK SMALLINT",
    "YEDEK.ACIKLAMA VARCHAR(100) WIN1254",
    "YEDEK.KAYNAK VARCHAR(1000) WIN1254",
    "YEDEK.HEDEF VARCHAR(200) WIN1254",
    "YEDEK.HEDEF2 VARCHAR(200) WIN1254",
    "YEDEK.PERYOT INTEGER",
    "YEDEK.YEDEKLEME_ARALIK SMALLINT",
    "YEDEK.YEDEKLEME_SAATI TIME",
    "YEDEK.YEDEKSIL SMALLINT",
    "YEDEK.YEDEKSIL_GUN INTEGER",
    "YEDEK.HEDEFUZERINEYAZ SMALLINT",
    "YEDEK.ALTDIZIN SMALLINT",
    "YEDEK.ZIP SMALLINT",
    "YEDEK.ZIPPAROLA VARCHAR(50) WIN1254",
    "YEDEK.FTPGONDER SMALLINT",
    "YEDEK.FTPGONDER_SIL SMALLINT",
    "YEDEK.SONYEDEKLEMEZAMANI TIMESTAMP",
    "YEDEK.DBUSERNAME VARCHAR(50) WIN1254",
    "YEDEK.DBPASSWORD VARCHAR(50) WIN1254",
    "YEDEK.DBINSTANCE VARCHAR(50) WIN1254",
    "YEDEK.DBKIMLIKDOGRULAMASI SMALLINT",
    "YEDEK.DOSYALAR VARCHAR(300) WIN1254",
    "YEDEK.MANUELYEDEKAL SMALLINT",
    "YEDEK.HARIC_DOSYA VARCHAR(5000) WIN1254",
    "YEDEK.GUN_NO SMALLINT",
    "YEDEK.YEDEKSUNUCUBLKODU BIGINT",
    "YEDEK.ZIPPAROLA_ENC VARCHAR(200) PXW_TURK_CI_AI",
    "YEDEK.DBPASSWORD_ENC VARCHAR(200) PXW_TURK_CI_AI",
    "YEDEK.NBACKUP SMALLINT",
    "YEDEK.CHANGE_KONTROL SMALLINT",
    "YEDEK.CHANGE_MD5 VARCHAR(32) PXW_TURK_CI_AI",
    "YEDEK.SQLCOMPRESS SMALLINT",
    "YEDEK.SUNUCUYEDEKSIL SMALLINT",
    "YEDEK.SUNUCUYEDEKSIL_GUN INTEGER",
    "YEDEK.ZIP_PARCAMB INTEGER",
    "YEDEK.CRONTIME VARCHAR(50) WIN1254",
    "YEDEK.SONYEDEKLEMEZAMANI_UTCFARKI INTEGER",
    "YEDEK.SONYEDEKLEMEDAMGASI TIMESTAMP",
    "YEDEK.SONYEDEKLEMEDAMGASI_UTCFARKI INTEGER",
    "YEDEKLOG.BLKODU BIGINT NOT NULL",
    "YEDEKLOG.YEDEKBLKODU BIGINT",
    "YEDEKLOG.ZAMAN TIMESTAMP",
    "YEDEKLOG.MESAJ VARCHAR(1000) WIN1254",
    "YEDEKLOG.LOGTIPI SMALLINT",
    "YEDEKSUNUCU.BLKODU BIGINT NOT NULL",
    "YEDEKSUNUCU.SUNUCUTANIMI VARCHAR(100) PXW_TURK_CI_AI",
    "YEDEKSUNUCU.TIP VARCHAR(10) WIN1254",
    "YEDEKSUNUCU.FTP_SUNUCUADRESI VARCHAR(100) PXW_TURK_CI_AI",
    "YEDEKSUNUCU.FTP_PORT INTEGER",
    "YEDEKSUNUCU.FTP_KULLANICI VARCHAR(100) WIN1254",
    "YEDEKSUNUCU.FTP_SIFRE VARCHAR(100) WIN1254",
    "YEDEKSUNUCU.FTP_PASIFMOD SMALLINT",
    "YEDEKSUNUCU.FTP_KLASORAYNI SMALLINT",
    "YEDEKSUNUCU.FTP_SIFRE_ENC VARCHAR(200) PXW_TURK_CI_AI",
    "YEDEKSUNUCU.WDV_SUNUCUADRESI VARCHAR(100) PXW_TURK_CI_AI",
    "YEDEKSUNUCU.WDV_KULLANICI VARCHAR(100) WIN1254",
    "YEDEKSUNUCU.WDV_SIFRE VARCHAR(100) WIN1254",
    "YEDEKSUNUCU.WDV_SIFRE_ENC VARCHAR(200) PXW_TURK_CI_AI",
};

TJvMultiStringHolder allScripts()
{
    TJvMultiStringHolder holder;
    engine::AddUpdateScripts(holder);
    return holder;
}

// The first Count scripts only.
TJvMultiStringHolder firstScripts(int Count)
{
    const TJvMultiStringHolder all = allScripts();
    TJvMultiStringHolder holder;
    for (int i = 0; i < Count; ++i)
        holder.Add(all.Names(i), all.Strings(i).ToStringList());
    return holder;
}

QStringList queryLines(FirebirdConnection& c, const QString& Sql)
{
    TIBSQL q;
    q.SetDatabase(c.database.get());
    q.SetTransaction(c.transaction.get());
    q.SQL().SetText(Sql);
    QStringList lines;
    for (q.ExecQuery(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
        lines << values.join(u'|');
    }
    return lines;
}

// The columns of the program's tables as "TABLE.COLUMN TYPE [NOT NULL] [COLLATION]", from the system tables.
QStringList schemaOf(FirebirdConnection& c)
{
    const QStringList rows = queryLines(c, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
        "       COALESCE(RF.RDB$NULL_FLAG, 0), TRIM(CO.RDB$COLLATION_NAME) "
        "FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "     AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE RF.RDB$RELATION_NAME IN ('YEDEK', 'YEDEKSUNUCU', 'FTPQUEUE', 'YEDEKLOG', 'BEKLEYENYUKLEME', 'CALISMAZAMANI', "
        "                               'GONDERILENDOSYA') "
        "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
    QStringList schema;
    for (const QString& row : rows) {
        const QStringList v = row.split(u'|');
        const int type = v[2].toInt();
        QString text = v[0] + u'.' + v[1] + u' ';
        switch (type) {
        case 7: text += QStringLiteral("SMALLINT"); break;
        case 8: text += QStringLiteral("INTEGER"); break;
        case 16: text += QStringLiteral("BIGINT"); break;
        case 13: text += QStringLiteral("TIME"); break;
        case 35: text += QStringLiteral("TIMESTAMP"); break;
        case 37: text += QStringLiteral("VARCHAR(%1)").arg(v[3]); break;
        default: text += QStringLiteral("type %1").arg(type); break;
        }
        if (v[4] == QLatin1String("1"))
            text += QStringLiteral(" NOT NULL");
        if (v[5] != QLatin1String("<null>"))
            text += u' ' + v[5];
        schema << text;
    }
    return schema;
}

// The program's generators with their current values, "NAME=value".
QStringList generatorsOf(FirebirdConnection& c)
{
    QStringList generators;
    for (const QString& name : queryLines(c, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                                            "ORDER BY RDB$GENERATOR_NAME")))
        generators << name + u'=' + c.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toString();
    return generators;
}

// The update records on the debug channel.
QStringList updateRecords(const CapturedDebugChannel& channel)
{
    return channel.records.filter(QStringLiteral("UpdateDatabase"));
}

} // namespace

TEST(LocalDatabase, DeliveredFileHoldsOnlyTheBaseTablesWithNarrowColumns)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    FirebirdConnection c(file);
    const QStringList schema = schemaOf(c);
    EXPECT_TRUE(schema.contains("YEDEK.KAYNAK VARCHAR(250) WIN1254"));
    EXPECT_TRUE(schema.contains("YEDEKLOG.MESAJ VARCHAR(250) WIN1254"));
    EXPECT_TRUE(schema.filter("YEDEKSUNUCU.").isEmpty());
    EXPECT_TRUE(schema.filter("HARIC_DOSYA").isEmpty());
    EXPECT_TRUE(schema.filter("PARSEZIP_ZAMANSTR").isEmpty());
    EXPECT_EQ(generatorsOf(c), QStringList({"FTPQUEUE_GEN=0", "YEDEKLOG_GEN=0", "YEDEK_GEN=0"}));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                       "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME IN ('YEDEK','YEDEKLOG','FTPQUEUE') "
                       "AND (F.RDB$DEFAULT_VALUE IS NOT NULL OR RF.RDB$DEFAULT_VALUE IS NOT NULL)")
                  .toInt(),
              0);
    // The collation the scripts use is there and compares Turkish text regardless of case and accents.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$DATABASE WHERE CAST('İstanbul' AS VARCHAR(20)) "
                       "COLLATE PXW_TURK_CI_AI = 'istanbul'")
                  .toInt(),
              1);
}

TEST(LocalDatabase, FirstConnectBringsTheDeliveredFileToTheFullSchemaWithoutAFailingScript)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    {
        FirebirdConnection c(file);
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, TIPI) VALUES (GEN_ID(YEDEK_GEN, 1), 'Eski iş', 1)");
        c.exec("INSERT INTO FTPQUEUE (BLKODU, BLYEDEKKODU, IPTAL) VALUES (GEN_ID(FTPQUEUE_GEN, 1), 1, 0)");
    }
    CapturedDebugChannel channel(false);
    connectAndUpdate(file, allScripts());

    EXPECT_EQ(updateRecords(channel), QStringList());
    FirebirdConnection c(file);
    EXPECT_EQ(schemaOf(c), kFullSchema);
    EXPECT_EQ(queryLines(c, "SELECT ADI, YEDEKSUNUCUBLKODU, NBACKUP, CHANGE_KONTROL, SQLCOMPRESS, SUNUCUYEDEKSIL, "
                            "SUNUCUYEDEKSIL_GUN, HARIC_DOSYA, GUN_NO, ZIP_PARCAMB, CRONTIME, ZIPPAROLA_ENC, "
                            "DBPASSWORD_ENC, CHANGE_MD5 FROM YEDEK"),
              QStringList({"Eski iş|0|0|0|0|0|0|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(queryLines(c, "SELECT PARSEZIP_ZAMANSTR FROM FTPQUEUE"), QStringList({"<null>"}));
    EXPECT_EQ(generatorsOf(c), QStringList({"BEKLEYENYUKLEME_GEN=0", "CALISMAZAMANI_GEN=0", "FTPQUEUE_GEN=1", "FTPQUEUE_UZUNYOL=0",
                                            "GONDERILENDOSYA_GEN=0", "UPDATE_004=0", "UPDATE_006=0", "UPDATE_013=0", "YEDEKLOG_GEN=0", "YEDEKSUNUCU_GEN=0",
                                            "YEDEK_GEN=1"}));
    // The widened columns take what the narrow ones could not.
    const QString longSource(900, u'k');
    c.exec(QStringLiteral("UPDATE YEDEK SET KAYNAK = '%1', HARIC_DOSYA = '%2'").arg(longSource, QString(4000, u'h')));
    EXPECT_EQ(c.scalar("SELECT CHAR_LENGTH(KAYNAK) FROM YEDEK").toInt(), 900);
    // The history is listed newest first through a descending index (no sort of every row first).
    EXPECT_EQ(queryLines(c, "SELECT TRIM(I.RDB$INDEX_NAME), I.RDB$INDEX_TYPE, TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                            "WHERE I.RDB$RELATION_NAME = 'YEDEKLOG' AND I.RDB$INDEX_TYPE = 1"),
              QStringList({"YEDEKLOG_BLKODU_DESC|1|BLKODU"}));
}

TEST(LocalDatabase, SecondConnectChangesOnlyTheThreeMarkerGenerators)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    connectAndUpdate(file, allScripts());
    const auto snapshot = [&file] {
        FirebirdConnection c(file);
        return schemaOf(c) + generatorsOf(c) + queryLines(c, "SELECT * FROM YEDEK") +
               queryLines(c, "SELECT COUNT(*) FROM RDB$RELATIONS") + queryLines(c, "SELECT COUNT(*) FROM RDB$INDICES");
    };
    {
        FirebirdConnection c(file);
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, NBACKUP, YEDEKSUNUCUBLKODU) VALUES (7, 'İş', 1, 3)");
    }
    QStringList before = snapshot();

    CapturedDebugChannel channel(false);
    connectAndUpdate(file, allScripts());

    EXPECT_EQ(updateRecords(channel), QStringList());
    QStringList after = snapshot();
    for (const char* marker : {"UPDATE_004", "UPDATE_006", "UPDATE_013"}) {
        const QString name = QString::fromLatin1(marker);
        EXPECT_TRUE(before.removeOne(name + "=0")) << marker;
        EXPECT_TRUE(after.removeOne(name + "=1")) << marker;
    }
    EXPECT_EQ(after, before);
}

TEST(LocalDatabase, FileInTheStateAfterUpdate006RunsOnlyTheLaterScripts)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    connectAndUpdate(file, firstScripts(7)); // UPDATE_000 .. UPDATE_006
    {
        FirebirdConnection c(file);
        EXPECT_EQ(generatorsOf(c).filter("UPDATE_"), QStringList({"UPDATE_004=0", "UPDATE_006=0"}));
        EXPECT_TRUE(schemaOf(c).filter("WDV_").isEmpty());
        // Values that an earlier script would overwrite if it ran again.
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, YEDEKSUNUCUBLKODU, NBACKUP) VALUES (1, 'Sunuculu', 5, 1)");
    }

    CapturedDebugChannel channel(false);
    connectAndUpdate(file, allScripts());

    EXPECT_EQ(updateRecords(channel), QStringList());
    FirebirdConnection c(file);
    EXPECT_EQ(schemaOf(c), kFullSchema);
    // UPDATE_002 and UPDATE_005 did not run again; UPDATE_008 to UPDATE_010 filled their new columns.
    EXPECT_EQ(queryLines(c, "SELECT YEDEKSUNUCUBLKODU, NBACKUP, CHANGE_KONTROL, SQLCOMPRESS, SUNUCUYEDEKSIL FROM YEDEK"),
              QStringList({"5|1|0|0|0"}));
    // The markers of UPDATE_004 and UPDATE_006 were probed (counted up), UPDATE_013 was created.
    EXPECT_EQ(generatorsOf(c).filter("UPDATE_"), QStringList({"UPDATE_004=1", "UPDATE_006=1", "UPDATE_013=0"}));
}

// A file of the version before the records of what runs owe their servers: when their table is made, each queue row
// whose run folder is known gets its record, as a run queueing it now would make it; a row that never had a
// folder, and one whose file is on the server already, owe nothing. The records are made once.
TEST(LocalDatabase, TheQueueRowsOfAnEarlierVersionGetTheirRecordsWhenTheTableIsMade)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    const TJvMultiStringHolder all = allScripts();
    int before = 0;
    while (all.Names(before) != QLatin1String("BEKLEYENYUKLEME"))
        ++before;
    connectAndUpdate(file, firstScripts(before));
    const QString d17 = QStringLiteral("2024_05_17_10_00"), d18 = QStringLiteral("2024_05_18_10_00");
    {
        FirebirdConnection c(file);
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, TIPI, NBACKUP) VALUES (1, 'Is 1', 2, 0)");
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, TIPI, NBACKUP) VALUES (2, 'Is 2', 2, 1)");
        const struct {
            qint64 job;
            QString file;
            const char* stamp; // null: NULL
            int iptal;
            QString error;
        } rows[] = {
            {1, "/y/Is 1_" + d17 + "/alt1/ERP.fbk", "2024_05_17_10_00", 1, "Ftp sunucusuna bağlanılamadı."},
            {1, "/y/Is 1_" + d17 + "/alt2/ERP.fbk", "2024_05_17_10_00", 0, ""},
            {1, "/y/Is 1_" + d17 + "/a.zip", nullptr, 0, ""},
            {1, engine::StoredFileName("/y/Is 1_" + d17 + "/Склад.fbk"), "", 0, ""},
            {1, "/y/tek/x.zip", "", 1, "Bağlanılamadı."},
            {1, "/y/Is 1_" + d18 + "/b.zip", "", 1,
             "Ftp sunucusuna /y/Is 1_" + d18 + "/b.zip dosyası gönderilemedi. " + engine::RemoteAlreadyThereText()},
            {2, "/y/Is 2_2024/05/17/x.nbk", "2024_05_17_10_00", 0, ""},
            {3, "/y/Is 3_" + d17 + "/c.zip", "", 0, ""}, // its job is gone
        };
        qint64 key = 0;
        for (const auto& r : rows)
            c.exec(QStringLiteral("INSERT INTO FTPQUEUE (BLKODU, BLYEDEKKODU, BACKUPFILENAME, PARSEZIP_ZAMANSTR, IPTAL, FTPERROR) "
                                  "VALUES (%1, %2, '%3', %4, %5, '%6')")
                       .arg(++key)
                       .arg(r.job)
                       .arg(r.file, r.stamp ? u'\'' + QString::fromLatin1(r.stamp) + u'\'' : QStringLiteral("NULL"))
                       .arg(r.iptal)
                       .arg(r.error));
    }

    for (int connect = 1; connect <= 2; ++connect) {
        SCOPED_TRACE(connect);
        CapturedDebugChannel channel(false);
        connectAndUpdate(file, all);
        EXPECT_EQ(updateRecords(channel), QStringList());
        FirebirdConnection c(file);
        QStringList records = queryLines(c, "SELECT YEDEKBLKODU, ZAMANSTR, DOSYAADI FROM BEKLEYENYUKLEME");
        records.sort();
        EXPECT_EQ(records, QStringList({"1|" + d17 + "|" + engine::StoredFileName("Склад.fbk"), "1|" + d17 + "|a.zip",
                                        "1|" + d17 + "|alt1/ERP.fbk", "1|" + d17 + "|alt2/ERP.fbk", "2|" + d17 + "|x.nbk"}));
    }
}

TEST(LocalDatabase, StatementFailingInTheMiddleOfUpdate002LeavesTheTableAndIsNotRepeated)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    {
        // The generator that UPDATE_002 creates near its end already exists: that statement fails.
        FirebirdConnection c(file);
        c.exec("CREATE GENERATOR YEDEKSUNUCU_GEN");
    }
    {
        CapturedDebugChannel channel(false);
        connectAndUpdate(file, allScripts());
        const QStringList records = updateRecords(channel);
        ASSERT_EQ(records.size(), 1) << records.join("\n").toStdString();
        EXPECT_TRUE(records[0].contains("UPDATE_002")) << records[0].toStdString();
        EXPECT_TRUE(records[0].contains("CREATE GENERATOR YEDEKSUNUCU_GEN")) << records[0].toStdString();
    }
    const auto check = [&file] {
        FirebirdConnection c(file);
        const QStringList schema = schemaOf(c);
        // The table and the columns added before the failing statement stay; the job's server column,
        // which came after it, is missing; the later scripts ran.
        EXPECT_TRUE(schema.contains("YEDEKSUNUCU.FTP_KLASORAYNI SMALLINT"));
        EXPECT_TRUE(schema.contains("YEDEKSUNUCU.WDV_SIFRE_ENC VARCHAR(200) PXW_TURK_CI_AI"));
        EXPECT_TRUE(schema.filter("YEDEKSUNUCUBLKODU").isEmpty());
        EXPECT_TRUE(schema.contains("YEDEK.CRONTIME VARCHAR(50) WIN1254"));
    };
    check();

    CapturedDebugChannel channel(false);
    connectAndUpdate(file, allScripts());
    EXPECT_EQ(updateRecords(channel), QStringList()); // the probe now opens: UPDATE_002 is not repeated
    check();
}

TEST(LocalDatabase, UpdaterCommitsAtTheMarkerLineAndDropsTheClosingSemicolon)
{
    TempDir dir;
    const QString file = deliveredCopy(dir);
    TJvMultiStringHolder holder;
    holder.Add("T1", {"SELECT X FROM T1", "CREATE TABLE T1 (X INTEGER);", "***",
                      "INSERT INTO T1 VALUES (1);  ", "INSERT INTO T1 VALUES ('not a number');",
                      "INSERT INTO T1 VALUES (3);"});
    holder.Add("T2", {"SELECT Y FROM T1", "ALTER TABLE T1 ADD Y INTEGER;"});

    CapturedDebugChannel channel(false);
    connectAndUpdate(file, holder);

    // The failing insert ended T1: the row before it stays and is committed, the one after it never ran;
    // T2 still ran.
    EXPECT_EQ(updateRecords(channel).size(), 1);
    FirebirdConnection c(file);
    EXPECT_EQ(queryLines(c, "SELECT X, Y FROM T1"), QStringList({"1|<null>"}));
}
