// Connections as a whole: connecting one like another, a lost connection, the audit user, indexes around
// bulk work, engine versions and the server clock.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "ExtCtrls.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "QoAdConnection.h"
#include "QoSqlQuote.h"
#include "UThreadStringList.h"

#include <QDateTime>

namespace {

const QString connectionCrLf = QStringLiteral("\r\n");

// A statement's first value as a date-time: 0 for null or anything that is no time.
TDateTime connectionDateOf(const QVariant& Value)
{
    if (Value.userType() == QMetaType::QDateTime)
        return QDateTimeToDateTime(Value.toDateTime());
    if (Value.userType() == QMetaType::QDate)
        return QDateToDateTime(Value.toDate());
    if (Value.userType() == QMetaType::Double)
        return Value.toDouble();
    if (Value.userType() == QMetaType::QString) {
        const QDateTime parsed = QDateTime::fromString(Value.toString(), Qt::ISODateWithMs);
        return parsed.isValid() ? QDateTimeToDateTime(parsed) : 0;
    }
    return 0;
}

} // namespace

namespace qo {

QString AuditConstsSQL(TDatabaseType DatabaseType, const QString& UserName)
{
    if (DatabaseType == dbtFirebird)
        return QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'USER_NAME', %1) FROM RDB$DATABASE")
            .arg(QuoteSqlText(UserName, DatabaseType));
    return QStringLiteral("DECLARE @TNAME VARCHAR(32); \r\nDECLARE @SQL1 NVARCHAR(1000);\r\nDECLARE @USER NVARCHAR(32);\r\n"
                          "SET @TNAME = '##SESSION_INFO_' + CAST(@@SPID AS VARCHAR); \r\n"
                          "IF OBJECT_ID('tempdb..' + @TNAME) IS NOT NULL \r\nBEGIN\r\n"
                          "SET @SQL1 = 'DROP TABLE ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR);\r\n"
                          "EXEC sp_executesql @SQL1;\r\nEND\r\n"
                          "SET @SQL1 = 'CREATE TABLE ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR) + "
                          "'(USER_NAME NVARCHAR(32));';\r\n") +
           QStringLiteral("SET @USER = %1;").arg(QuoteSqlText(UserName, DatabaseType)) + connectionCrLf +
           QStringLiteral("EXEC sp_executesql @SQL1;") + connectionCrLf +
           QStringLiteral("SET @SQL1 = 'INSERT INTO ##SESSION_INFO_' + CAST(@@SPID AS VARCHAR) + ' VALUES(@USER)';") +
           connectionCrLf + QStringLiteral("EXEC sp_executesql @SQL1, N'@USER NVARCHAR(32)', @USER;") + connectionCrLf;
}

QString DBIndexSetEnabledSQL(TDatabaseType DatabaseType, bool IndexEnabled)
{
    if (DatabaseType == dbtSQLServer)
        return QStringLiteral(
                   "DECLARE @INDEXES TABLE( NUM INT IDENTITY(1,1) PRIMARY KEY CLUSTERED, TABLENAME NVARCHAR(255), "
                   "INDEXNAME NVARCHAR(255)) INSERT INTO @INDEXES(TABLENAME,INDEXNAME) SELECT SYS.OBJECTS.NAME "
                   "TABLENAME,SYS.indexes.NAME INDEXNAME FROM SYS.indexes JOIN SYS.OBJECTS ON SYS.indexes.OBJECT_ID = "
                   "SYS.OBJECTS.OBJECT_ID WHERE SYS.indexes.TYPE_DESC = 'NONCLUSTERED' AND SYS.OBJECTS.TYPE_DESC = "
                   "'USER_TABLE' DECLARE @MAX INT,@I INT; SET @MAX = @@ROWCOUNT; SET @I = 1; DECLARE @TBLNAME "
                   "NVARCHAR(255), @IDXNAME NVARCHAR(255), @SQL NVARCHAR(MAX); WHILE @I <= @MAX BEGIN SELECT "
                   "@TBLNAME = TABLENAME, @IDXNAME = INDEXNAME FROM @INDEXES WHERE NUM = @I ") +
               QStringLiteral("SELECT @SQL = N'ALTER INDEX ' + QUOTENAME(@IDXNAME) + N' ON ' + QUOTENAME(@TBLNAME) + "
                              "' %1 ';")
                   .arg(IndexEnabled ? QStringLiteral("REBUILD") : QStringLiteral("DISABLE")) +
               QStringLiteral("EXEC SP_SQLEXEC @SQL ") + QStringLiteral("SET @I = @I + 1 ") + QStringLiteral("END ");
    // An index that backs a constraint cannot be switched off (the whole block would fail), and a name of
    // its own may need quotes.
    return QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE STMT VARCHAR(1000); BEGIN ") +
           QStringLiteral("FOR SELECT 'ALTER INDEX \"' || REPLACE(TRIM(I.RDB$INDEX_NAME), '\"', '\"\"') || '\" %1' "
                          "FROM RDB$INDICES I ")
               .arg(IndexEnabled ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")) +
           QStringLiteral("WHERE COALESCE(I.RDB$SYSTEM_FLAG,0)=0 AND COALESCE(I.RDB$UNIQUE_FLAG,0)=0 "
                          "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                          "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ") +
           QStringLiteral("INTO :STMT DO ") + QStringLiteral("EXECUTE STATEMENT :STMT; ") + QStringLiteral("END");
}

QString ReBuildIndexSQL()
{
    return QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE INDEX_NAME varchar(80); BEGIN FOR SELECT "
                          "REPLACE(TRIM(RDB$INDEX_NAME), '\"', '\"\"') FROM RDB$INDICES INTO :INDEX_NAME DO "
                          "EXECUTE STATEMENT 'set STATISTICS index \"' || :INDEX_NAME || '\"'; END");
}

QString ServerDateSQL(TDatabaseType DatabaseType)
{
    return DatabaseType == dbtFirebird ? QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")
                                       : QStringLiteral("SELECT CURRENT_TIMESTAMP");
}

int MSSQLEngineVersionInt(const QString& Version)
{
    const qsizetype dot = Version.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    bool ok = false;
    const int major = Version.left(dot).toInt(&ok);
    return ok ? major : 0;
}

} // namespace qo

void TQoGenelCmp::ConnectDatabase(TADCustomConnection* SourceDB, TADCustomConnection* DestDB,
                                  const QString& DatabaseName, bool Connected)
{
    DestDB->Close();
    DestDB->Params().Clear();
    DestDB->Params().Assign(SourceDB->Params());
    DestDB->Params().SetValue(QStringLiteral("Database"), DatabaseName);
    DestDB->SetDriverName(SourceDB->DriverName());
    try {
        DestDB->SetConnected(Connected);
    } catch (const Exception& e) {
        throw Exception(_(QStringLiteral("Veritabanı")) + QStringLiteral(" : ") + DatabaseName + QStringLiteral(" ") +
                        _(QStringLiteral("Bağlantısı Başarısız!")) + connectionCrLf + e.Message());
    }
    if (Connected)
        if (TADTransaction* t = DestDB->Transaction(); t && !t->Active())
            t->StartTransaction();
}

void TQoGenelCmp::ConnectDatabaseT(TThreadStringList* SourceDBParams, TThreadStringList* StrParams,
                                   TADCustomConnection* DestDB, const QString& DatabaseName, bool Connected)
{
    std::lock_guard<std::recursive_mutex> guard(ThreadCriticalSec);
    DestDB->Close();
    DestDB->Params().Clear();
    DestDB->Params().SetText(SourceDBParams->Text());
    DestDB->Params().SetValue(QStringLiteral("Database"), DatabaseName);
    DestDB->SetDriverName(StrParams->GetValue(QStringLiteral("DriverName")));
    DestDB->SetConnected(Connected);
    if (Connected)
        if (TADTransaction* t = DestDB->Transaction(); t && !t->Active())
            t->StartTransaction();
}

bool TQoGenelCmp::ConnectionLost(TADConnection* Connection, const QString& ErrorMsg)
{
    const QString lower = ErrorMsg.toLower();
    const bool lost = lower.contains(QLatin1String("connection lost")) ||
                      lower.contains(QStringLiteral("zorla kapatıldı")) ||
                      lower.contains(QLatin1String("session provider: physical connection is not usable")) ||
                      (lower.contains(QLatin1String("unable to complete network")) && Connection &&
                       Connection->Connected());
    if (!lost)
        return false;
    MesajBilgi(_(QStringLiteral("Dikkat : Veritabanı bağlantısı koptu!.^MŞimdi program kapatılacaktır.")), 1);
    ApplicationTerminate(1);
}

void TQoGenelCmp::CreateAuditConstsOnDB(TQoAdConnection* aConnection)
{
    const QString sql = qo::AuditConstsSQL(qo::TDatabaseType(FDatabaseType), LoginUserName());
    if (FDatabaseType == dbtFirebird)
        SQLCalistir1(aConnection, sql, 0, true, false);
    else
        aConnection->ExecSQL(sql);
}

void TQoGenelCmp::DBIndexSetEnabled(QObject* ConnectionOrIBSQL, bool IndexEnabled)
{
    if (auto* connection = qobject_cast<TQoAdConnection*>(ConnectionOrIBSQL)) {
        connection->ExecSQL(qo::DBIndexSetEnabledSQL(qo::TDatabaseType(FDatabaseType), IndexEnabled));
    } else if (auto* ibsql = qobject_cast<TIBSQL*>(ConnectionOrIBSQL)) {
        const bool paramCheck = ibsql->ParamCheck();
        ibsql->SetParamCheck(false);
        qo::SQLCalistirIB1(ibsql, qo::DBIndexSetEnabledSQL(qo::dbtFirebird, IndexEnabled), true, true, false);
        ibsql->SetParamCheck(paramCheck);
    }
}

bool TQoGenelCmp::ReBuildIndexInFB(TADConnection* Connection)
{
    if (FDatabaseType == dbtSQLServer)
        return false;
    try {
        Connection->ExecSQL(qo::ReBuildIndexSQL());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString TQoGenelCmp::GetDBEngineVersion(QObject* Connection)
{
    if (auto* connection = qobject_cast<TQoAdConnection*>(Connection))
        return connection->DBEngineVersion();
    if (auto* database = qobject_cast<TIBDatabase*>(Connection))
        return qo::SQLCalistirIB3(database->DefaultTransaction(),
                                  QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE;"),
                                  QString(), false)
            .toString();
    return {};
}

int TQoGenelCmp::GetMSSQLEngineVersionInt(QObject* aConnection)
{
    return qo::MSSQLEngineVersionInt(GetDBEngineVersion(aConnection));
}

TQoGenelCmp::TMSSQLDBEnginge TQoGenelCmp::MSSQLEngineClass(int Major)
{
    switch (Major) {
    case 9: return msDBEngVrs2005;
    case 10: return msDBEngVrs2008;
    case 11: return msDBEngVrs2012;
    case 12: return msDBEngVrs2014;
    case 13: return msDBEngVrs2016;
    case 14: return msDBEngVrs2017;
    default: return Major >= 15 && Major <= 20 ? msDBEngVrs2017Over : msDBEngVrsOther;
    }
}

TQoGenelCmp::TMSSQLDBEnginge TQoGenelCmp::GetMSSQLEngineVersion(QObject* aConnection)
{
    return MSSQLEngineClass(GetMSSQLEngineVersionInt(aConnection));
}

TDateTime TQoGenelCmp::GetServerDate(QObject* Connection)
{
    const QString sql = qo::ServerDateSQL(qo::TDatabaseType(FDatabaseType));
    try {
        if (auto* connection = qobject_cast<TADConnection*>(Connection))
            return connectionDateOf(SQLCalistir1(connection, sql, 0, false, false));
        if (auto* database = qobject_cast<TIBDatabase*>(Connection))
            return connectionDateOf(qo::SQLCalistirIB3(database->DefaultTransaction(), sql, 0, false));
    } catch (const std::exception&) {
    }
    return 0;
}

void TQoGenelCmp::ServerTarihCreate()
{
    if (!ServerTimer)
        ServerTimer = new TTimer(this);
    ServerTimer->OnTimer = [this](QObject*) { ServerTimerTimer(); };
    ServerTimer->SetInterval(1000);
    ServerTimer->SetEnabled(true);
    BaslangicSure = qint64(GetTickCount64());
    FServerDateBased = false; // the first tick reads the server
    ServerTimerTimer();
}

void TQoGenelCmp::ServerTimerTimer()
{
    if (!Master_DB)
        return;
    const qint64 now = qint64(GetTickCount64());
    // Until the server was read (or the clock set), the clock has nothing to count from: each tick reads the
    // server, however much time passed. A 64-bit tick count does not wrap.
    if (!FServerDateBased) {
        ServerDate = GetServerDate(Master_DB);
        FServerDateBased = ServerDate != 0; // a failed read is tried again at the next tick
    } else if (now > BaslangicSure) {
        ServerDate += double(now - BaslangicSure) / MSecsPerDay;
    }
    BaslangicSure = now;
}

void TQoGenelCmp::ServerTarihSet(TDateTime ADateTime)
{
    const bool enabled = ServerTimer && ServerTimer->Enabled();
    if (ServerTimer)
        ServerTimer->SetEnabled(false);
    BaslangicSure = qint64(GetTickCount64()) - 1;
    ServerDate = ADateTime;
    FServerDateBased = true;
    if (ServerTimer)
        ServerTimer->SetEnabled(enabled);
}
