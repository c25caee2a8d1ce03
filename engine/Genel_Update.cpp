// The updater of the local database and its scripts (unit Genel).

#include "Genel.h"

#include "IBDatabase.h"
#include "IBError.h"
#include "IBSQL.h"
#include "JvMultiStringHolder.h"
#include "QueuedFileName.h"
#include "RemoteLeftovers.h"
#include "SysUtils.h"

#include <exception>

namespace {

// The statement text of a script line: trimmed, without a closing ";" (the server refuses it).
QString statementText(const QString& Line)
{
    QString text = Trim(Line);
    while (text.endsWith(u';'))
        text = TrimRight(text.chopped(1));
    return text;
}

// True when the probe query opens: the script has been applied.
bool probeOpens(TIBSQL& Probe, const QString& Sql)
{
    Probe.Close();
    Probe.SQL().SetText(Sql);
    try {
        Probe.ExecQuery();
        return true;
    } catch (const std::exception&) {
        return false; // the normal way a script is selected: nothing to report
    }
}

// Runs the statements of one script; the first failing one ends it and is reported (false).
bool runScript(TIBSQL& Statement, TIBTransaction& Transaction, const QString& Name, const TStringList& Lines)
{
    for (int i = 1; i < Lines.Count(); ++i) {
        const QString sql = statementText(Lines[i]);
        if (sql.isEmpty())
            continue;
        try {
            if (sql == QLatin1String("***")) {
                Transaction.CommitRetaining();
                continue;
            }
            Statement.Close();
            Statement.SQL().SetText(sql);
            Statement.ExecQuery();
        } catch (const std::exception& e) {
            DebugLog(QStringLiteral("UpdateDatabase : %1 : %2 : %3").arg(Name, sql, QString::fromUtf8(e.what())));
            return false;
        }
    }
    return true;
}

// The files that the queue's rows owe the job's server, recorded as the run that queues them records them
// (TD_Genel::FtpQueueFiles), for rows queued before the table of such records was made: a row the user deletes
// later still leaves its run's folder on the server incomplete. A row without a stamp of its own or of its run
// folder has no folder yet; one whose error says its file is on the server owes nothing.
void recordOwedFilesOfQueue(TIBDatabase& Database, TIBTransaction& Transaction)
{
    struct Owed {
        QVariant Job;
        QString Stamp;
        QString Path;
    };
    QList<Owed> owed;
    TIBSQL rows;
    rows.SetDatabase(&Database);
    rows.SetTransaction(&Transaction);
    rows.SQL().SetText(QStringLiteral("SELECT Q.BLYEDEKKODU, Q.BACKUPFILENAME, Q.PARSEZIP_ZAMANSTR, Q.FTPERROR, Y.ADI "
                                      "FROM FTPQUEUE Q JOIN YEDEK Y ON Y.BLKODU=Q.BLYEDEKKODU"));
    for (rows.ExecQuery(); !rows.Eof(); rows.Next()) {
        if (rows.Value(3).toString().contains(engine::RemoteAlreadyThereText()))
            continue;
        const QString file = engine::RealFileName(rows.Value(1).toString());
        const QString adi = rows.Value(4).toString();
        const QString own = rows.Value(2).toString();
        const QString stamp = own.isEmpty() ? engine::RunStampOfFile(file, adi) : own;
        if (!stamp.isEmpty())
            owed.append({rows.Value(0), stamp, engine::RemotePathInRun(file, adi, stamp)});
    }
    rows.Close();
    TIBSQL insert;
    insert.SetDatabase(&Database);
    insert.SetTransaction(&Transaction);
    insert.SQL().SetText(QStringLiteral("INSERT INTO BEKLEYENYUKLEME (BLKODU, YEDEKBLKODU, ZAMANSTR, DOSYAADI) "
                                        "VALUES (GEN_ID(BEKLEYENYUKLEME_GEN,1), :P1, :P2, :P3)"));
    for (const Owed& o : std::as_const(owed)) {
        insert.ParamByName(QStringLiteral("P1")).SetValue(o.Job);
        insert.ParamByName(QStringLiteral("P2")).SetValue(o.Stamp);
        insert.ParamByName(QStringLiteral("P3")).SetValue(engine::StoredFileName(o.Path));
        insert.ExecQuery();
        insert.Close();
    }
}

// What a script needs beyond its statements, once they all ran. Failures are reported as a statement's are.
void followScript(TIBDatabase& Database, TIBTransaction& Transaction, const QString& Name)
{
    try {
        if (Name == QLatin1String("BEKLEYENYUKLEME")) {
            Transaction.CommitRetaining(); // the new table, before rows go into it
            recordOwedFilesOfQueue(Database, Transaction);
        }
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("UpdateDatabase : %1 : %2").arg(Name, QString::fromUtf8(e.what())));
    }
}

} // namespace

void UpdateDatabase(TIBDatabase& Database, const TJvMultiStringHolder& Holder)
{
    TIBTransaction* transaction = Database.DefaultTransaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("The database has no default transaction"));
    Database.CheckActive();
    db::FirebirdGuard guard(Database);

    TIBSQL statement;
    statement.SetDatabase(&Database);
    statement.SetTransaction(transaction);
    statement.SetParamCheck(false); // the scripts are the program's own texts and hold no parameters
    TIBSQL probe;
    probe.SetDatabase(&Database);
    probe.SetTransaction(transaction);
    probe.SetParamCheck(false);
    if (!transaction->Active())
        transaction->StartTransaction();

    for (int i = 0; i < Holder.Count(); ++i) {
        const TStringList& lines = Holder.Strings(i);
        if (lines.IsEmpty() || probeOpens(probe, lines[0]))
            continue;
        if (runScript(statement, *transaction, Holder.Names(i), lines))
            followScript(Database, *transaction, Holder.Names(i));
    }
    probe.Close();
    statement.Close();
    if (transaction->Active())
        transaction->CommitRetaining();
}

namespace engine {

void AddUpdateScripts(TJvMultiStringHolder& Holder)
{
    Holder.Add(QStringLiteral("UPDATE_000"), {
        QStringLiteral("SELECT HARIC_DOSYA FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD HARIC_DOSYA VARCHAR(500);"),
    });
    Holder.Add(QStringLiteral("UPDATE_001"), {
        QStringLiteral("SELECT GUN_NO FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD GUN_NO SMALLINT;"),
    });
    Holder.Add(QStringLiteral("UPDATE_002"), {
        QStringLiteral("SELECT * FROM YEDEKSUNUCU"),
        QStringLiteral("CREATE TABLE YEDEKSUNUCU ( BLKODU BIGINT NOT NULL PRIMARY KEY);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD SUNUCUTANIMI VARCHAR(100) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD TIP VARCHAR(10);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD FTP_SUNUCUADRESI VARCHAR(100) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD  FTP_PORT INTEGER;"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD  FTP_KULLANICI VARCHAR(100);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD FTP_SIFRE VARCHAR(100);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD FTP_PASIFMOD SMALLINT;"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD FTP_KLASORAYNI SMALLINT;"),
        QStringLiteral("CREATE GENERATOR YEDEKSUNUCU_GEN;"),
        QStringLiteral("ALTER TABLE YEDEK ADD YEDEKSUNUCUBLKODU BIGINT;"),
        QStringLiteral("***"),
        QStringLiteral("UPDATE YEDEK SET YEDEKSUNUCUBLKODU=0;"),
    });
    Holder.Add(QStringLiteral("UPDATE_003"), {
        QStringLiteral("SELECT FTP_SIFRE_ENC FROM YEDEKSUNUCU"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU ADD FTP_SIFRE_ENC VARCHAR(200) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("ALTER TABLE YEDEK ADD ZIPPAROLA_ENC VARCHAR(200) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("ALTER TABLE YEDEK ADD DBPASSWORD_ENC VARCHAR(200) COLLATE PXW_TURK_CI_AI;"),
    });
    Holder.Add(QStringLiteral("UPDATE_004"), {
        QStringLiteral("SELECT GEN_ID(UPDATE_004,1) FROM RDB$DATABASE"),
        QStringLiteral("ALTER TABLE YEDEK ALTER COLUMN KAYNAK TYPE VARCHAR(1000);"),
        QStringLiteral("CREATE GENERATOR UPDATE_004;"),
    });
    Holder.Add(QStringLiteral("UPDATE_005"), {
        QStringLiteral("SELECT NBACKUP FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD NBACKUP SMALLINT;"),
        QStringLiteral("***"),
        QStringLiteral("UPDATE YEDEK SET NBACKUP=0;"),
    });
    Holder.Add(QStringLiteral("UPDATE_006"), {
        QStringLiteral("SELECT GEN_ID(UPDATE_006,1) FROM RDB$DATABASE"),
        QStringLiteral("ALTER TABLE YEDEKLOG ALTER COLUMN MESAJ TYPE VARCHAR(1000);"),
        QStringLiteral("CREATE GENERATOR UPDATE_006;"),
    });
    Holder.Add(QStringLiteral("UPDATE_007"), {
        QStringLiteral("SELECT WDV_SUNUCUADRESI FROM YEDEKSUNUCU"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD WDV_SUNUCUADRESI VARCHAR(100) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD WDV_KULLANICI VARCHAR(100);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU  ADD WDV_SIFRE VARCHAR(100);"),
        QStringLiteral("ALTER TABLE YEDEKSUNUCU ADD WDV_SIFRE_ENC VARCHAR(200) COLLATE PXW_TURK_CI_AI;"),
    });
    Holder.Add(QStringLiteral("UPDATE_008"), {
        QStringLiteral("SELECT CHANGE_KONTROL FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD CHANGE_KONTROL SMALLINT;"),
        QStringLiteral("ALTER TABLE YEDEK ADD CHANGE_MD5 VARCHAR(32) COLLATE PXW_TURK_CI_AI;"),
        QStringLiteral("***"),
        QStringLiteral("UPDATE YEDEK SET CHANGE_KONTROL=0;"),
    });
    Holder.Add(QStringLiteral("UPDATE_009"), {
        QStringLiteral("SELECT SQLCOMPRESS FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD SQLCOMPRESS SMALLINT;"),
        QStringLiteral("***"),
        QStringLiteral("UPDATE YEDEK SET SQLCOMPRESS=0;"),
    });
    Holder.Add(QStringLiteral("UPDATE_010"), {
        QStringLiteral("SELECT SUNUCUYEDEKSIL FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD SUNUCUYEDEKSIL SMALLINT;"),
        QStringLiteral("ALTER TABLE YEDEK ADD SUNUCUYEDEKSIL_GUN INT;"),
        QStringLiteral("***"),
        QStringLiteral("UPDATE YEDEK SET SUNUCUYEDEKSIL=0;"),
        QStringLiteral("UPDATE YEDEK SET SUNUCUYEDEKSIL_GUN=0;"),
    });
    Holder.Add(QStringLiteral("UPDATE_011"), {
        QStringLiteral("SELECT PARSEZIP_ZAMANSTR FROM FTPQUEUE"),
        QStringLiteral("ALTER TABLE FTPQUEUE ADD PARSEZIP_ZAMANSTR VARCHAR(25);"),
    });
    Holder.Add(QStringLiteral("UPDATE_012"), {
        QStringLiteral("SELECT ZIP_PARCAMB FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD ZIP_PARCAMB INT;"),
    });
    Holder.Add(QStringLiteral("UPDATE_013"), {
        QStringLiteral("SELECT GEN_ID(UPDATE_013,1) FROM RDB$DATABASE"),
        QStringLiteral("ALTER TABLE YEDEK ALTER COLUMN HARIC_DOSYA TYPE VARCHAR(5000);"),
        QStringLiteral("CREATE GENERATOR UPDATE_013;"),
    });
    Holder.Add(QStringLiteral("UPDATE_014"), {
        QStringLiteral("SELECT CRONTIME FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD CRONTIME VARCHAR(50);"),
    });
    // The last run's offset from UTC (seconds east) beside its local time, so that the due test tells a run in
    // the summer-time pass of the hour a fall-back repeats from one in its winter-time pass.
    Holder.Add(QStringLiteral("YEDEK_SONYEDEKLEMEZAMANI_UTCFARKI"), {
        QStringLiteral("SELECT SONYEDEKLEMEZAMANI_UTCFARKI FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD SONYEDEKLEMEZAMANI_UTCFARKI INTEGER;"),
    });
    // The backup history lists YEDEKLOG newest first (ORDER BY 1 DESC over the join with YEDEK). Without an
    // index in that order the server sorts every joined row before it gives the first one: minutes and
    // gigabytes of sort files for a history of some years. With it the first rows come at once.
    Holder.Add(QStringLiteral("YEDEKLOG_BLKODU_DESC"), {
        QStringLiteral("SELECT FIRST 1 BLKODU FROM YEDEKLOG PLAN (YEDEKLOG ORDER YEDEKLOG_BLKODU_DESC) ORDER BY BLKODU DESC"),
        QStringLiteral("CREATE DESCENDING INDEX YEDEKLOG_BLKODU_DESC ON YEDEKLOG (BLKODU);"),
    });
    // The upload queue keeps a name the database cannot hold in a longer form (engine/QueuedFileName.h): its file
    // names get room for that (widening again is harmless, should a later statement fail). Then the files of a
    // run that have not reached the job's server yet, one row each, kept apart from the upload queue: a server
    // folder without one of them never counts as a complete backup, whatever the user does with the queue's rows.
    // DOSYAADI is the file's path in its run (its name alone in older records) as the queue keeps names. The
    // rows the queue holds then get their records (followScript).
    Holder.Add(QStringLiteral("BEKLEYENYUKLEME"), {
        QStringLiteral("SELECT FIRST 1 BLKODU FROM BEKLEYENYUKLEME"),
        QStringLiteral("ALTER TABLE FTPQUEUE ALTER COLUMN BACKUPFILENAME TYPE VARCHAR(1000);"),
        QStringLiteral("CREATE TABLE BEKLEYENYUKLEME (BLKODU BIGINT NOT NULL PRIMARY KEY, YEDEKBLKODU BIGINT, "
                       "ZAMANSTR VARCHAR(25), DOSYAADI VARCHAR(1000));"),
        QStringLiteral("CREATE GENERATOR BEKLEYENYUKLEME_GEN;"),
    });
    // The real instant of a run whose stamp reads as another time, in seconds since 1970-01-01 00:00 UTC: the
    // second pass of the hour that a fall-back change repeats. Retention orders that run's backups by it.
    Holder.Add(QStringLiteral("CALISMAZAMANI"), {
        QStringLiteral("SELECT FIRST 1 BLKODU FROM CALISMAZAMANI"),
        QStringLiteral("CREATE TABLE CALISMAZAMANI (BLKODU BIGINT NOT NULL PRIMARY KEY, YEDEKBLKODU BIGINT, "
                       "ZAMANSTR VARCHAR(25), UTCSANIYE BIGINT);"),
        QStringLiteral("CREATE GENERATOR CALISMAZAMANI_GEN;"),
    });
    // The stamp the last run took at its start (the local date-time its folders are named after) with its offset
    // from UTC: a run that crosses a fall-back or a move of the machine's zone ends at a wall time before it, and
    // no later run may take it again. Null in rows of older versions: the last run stands for it.
    Holder.Add(QStringLiteral("YEDEK_SONYEDEKLEMEDAMGASI"), {
        QStringLiteral("SELECT SONYEDEKLEMEDAMGASI FROM YEDEK"),
        QStringLiteral("ALTER TABLE YEDEK ADD SONYEDEKLEMEDAMGASI TIMESTAMP;"),
        QStringLiteral("ALTER TABLE YEDEK ADD SONYEDEKLEMEDAMGASI_UTCFARKI INTEGER;"),
    });
    // Room in the upload queue and in the records of what runs owe their servers for the path of any file a run
    // makes: a path holds at most 4095 bytes, and the form the queue keeps names in (engine/QueuedFileName.h)
    // writes at most three characters a byte and one mark.
    Holder.Add(QStringLiteral("FTPQUEUE_UZUNYOL"), {
        QStringLiteral("SELECT GEN_ID(FTPQUEUE_UZUNYOL,0) FROM RDB$DATABASE"),
        QStringLiteral("ALTER TABLE FTPQUEUE ALTER COLUMN BACKUPFILENAME TYPE VARCHAR(12288);"),
        QStringLiteral("ALTER TABLE BEKLEYENYUKLEME ALTER COLUMN DOSYAADI TYPE VARCHAR(12288);"),
        QStringLiteral("CREATE GENERATOR FTPQUEUE_UZUNYOL;"),
    });
    // The sizes of the files runs sent their servers, one row a file (DOSYAADI its path in its run as the queue
    // keeps names), kept while its stamp folder is there: server retention sees a file cut or gone since.
    Holder.Add(QStringLiteral("GONDERILENDOSYA"), {
        QStringLiteral("SELECT FIRST 1 BLKODU FROM GONDERILENDOSYA"),
        QStringLiteral("CREATE TABLE GONDERILENDOSYA (BLKODU BIGINT NOT NULL PRIMARY KEY, YEDEKBLKODU BIGINT, "
                       "ZAMANSTR VARCHAR(25), DOSYAADI VARCHAR(12288), BOYUT BIGINT);"),
        QStringLiteral("CREATE GENERATOR GONDERILENDOSYA_GEN;"),
    });
}

} // namespace engine
