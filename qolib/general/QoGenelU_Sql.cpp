// SQL execution, scripts and transactions of the general component.

#include "QoGenelSql.h"
#include "QoGenelU.h"

#include "ADConnection.h"
#include "AtomicFile.h"
#include "ADScript.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "DateUtils.h"
#include "DebugOutput.h"
#include "Encoding.h"
#include "IBDatabase.h"
#include "IBCustomDataSet.h"
#include "IBError.h"
#include "IBSQL.h"
#include "IBScript.h"
#include "QoAdConnection.h"
#include "QoAdQuery.h"
#include "QoGenelFolders.h"
#include "QoIBQuery.h"
#include "QoSqlQuote.h"
#include "ScreenCursors.h"
#include "SysUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <array>

namespace {

thread_local QString sqlLastError;

// Records a swallowed statement error for the calling thread and the debug channel.
void recordSwallowed(const QString& Text)
{
    sqlLastError = Text;
    os::sendDebugOutput(QStringLiteral("SQLCalistirIB: ") + Text);
}

// Whether SQLCalistir1 executes the text as a command rather than opening it.
bool executesAsCommand(const QString& SQLStr, bool AExecSQL)
{
    const QString lower = SQLStr.toLower();
    if (lower.startsWith(QLatin1String("insert into")) || lower.startsWith(QLatin1String("delete from"))
        || lower.startsWith(QLatin1String("update ")) || AExecSQL)
        return true;
    return !lower.contains(QLatin1String("select"));
}

// The script lines: every line of every list followed by CommandEndChar; the lists are emptied.
void takeScriptLines(const QList<TStringList*>& List, const QString& CommandEndChar, TStringList& Script)
{
    for (TStringList* lines : List) {
        if (!lines)
            continue;
        for (int i = 0; i < lines->Count(); ++i)
            Script.Add((*lines)[i] + CommandEndChar);
        lines->Clear();
    }
}

} // namespace

namespace qo {

// ---------------------------------------------------------------- single statements

namespace {

// SQLCalistir1 with positional values for the text's parameters.
QVariant runStatement(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QString& SQLStr,
                      const QVariantList& Values, const QVariant& DefaultValue, bool ShowException, bool AExecSQL)
{
    db::ADConnectionGuard guard(*Connection);
    TQoAdQuery query;
    query.SetConnection(Connection);
    try {
        if (!Connection->Connected())
            Connection->Open();
        if (!Connection->InTransaction())
            Connection->StartTransaction();
        query.SQL().SetText(SQLStr);
        for (int i = 0; i < Values.size() && i < query.Params().Count(); ++i)
            query.Params()[i].SetValue(Values[i]);
        if (executesAsCommand(SQLStr, AExecSQL))
            query.ExecSQL();
        else
            query.Open();
    } catch (const Exception& e) {
        if (ShowException) {
            TrsCommit(DatabaseType, Connection);
            throw Exception(e.Message());
        }
    }
    TrsCommit(DatabaseType, Connection);
    QVariant result;
    if (query.Active() && query.FieldCount() > 0)
        result = query.Fields()[0]->Value();
    return db::isNull(result) ? DefaultValue : result;
}

} // namespace

QVariant SQLCalistir1(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QString& SQLStr,
                      const QVariant& DefaultValue, bool ShowException, bool AExecSQL)
{
    return runStatement(DatabaseType, Connection, SQLStr, {}, DefaultValue, ShowException, AExecSQL);
}

bool SQLCalistir2(TQoAdQuery* Query, const QString& SQLStr)
{
    if (TADTransaction* t = Query->Transaction(); t && !t->Active())
        t->StartTransaction();
    Query->Close();
    Query->SQL().SetText(SQLStr);
    Query->Open();
    return !Query->IsEmpty();
}

namespace {

QVariant runIB(TIBSQL* IBSQL, const QString& SQLStr, const QVariantList& Values, const QVariant& DefaultValue,
               bool SonucuKapat, bool Commit)
{
    sqlLastError.clear();
    TIBDatabase* database = IBSQL->Database();
    if (!database)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    TIBTransaction* transaction = IBSQL->Transaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    db::FirebirdGuard guard(*database);
    if (!database->Connected())
        database->Open();
    if (!transaction->Active())
        transaction->StartTransaction();
    IBSQL->Close();
    IBSQL->SQL().SetText(SQLStr);
    QVariant result = DefaultValue;
    try {
        if (!Values.isEmpty()) {
            if (IBSQL->ParamCount() != Values.size())
                throw EIBClientError(QStringLiteral("The statement has %1 parameters, %2 values were given")
                                         .arg(IBSQL->ParamCount())
                                         .arg(Values.size()));
            for (int i = 0; i < Values.size(); ++i)
                IBSQL->Params(i).SetValue(Values.at(i));
        }
        IBSQL->ExecQuery();
        if (IBSQL->FieldCount() > 0) {
            const QVariant value = IBSQL->Value(0);
            if (!db::isNull(value))
                result = value;
        }
        if (Commit)
            TrsCommitIB(transaction);
    } catch (const Exception& e) {
        recordSwallowed(e.Message());
    } catch (const std::exception& e) {
        recordSwallowed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        recordSwallowed(QStringLiteral("unknown error"));
    }
    if (SonucuKapat)
        IBSQL->Close();
    return result;
}

} // namespace

QVariant SQLCalistirIB1(TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue, bool SonucuKapat,
                        bool Commit)
{
    return runIB(IBSQL, SQLStr, QVariantList(), DefaultValue, SonucuKapat, Commit);
}

QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue, bool Commit)
{
    return SQLCalistirIB3(Trs, SQLStr, QVariantList(), DefaultValue, Commit);
}

QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariantList& Values,
                        const QVariant& DefaultValue, bool Commit)
{
    TIBSQL statement;
    statement.SetDatabase(Trs->DefaultDatabase());
    statement.SetTransaction(Trs);
    return runIB(&statement, SQLStr, Values, DefaultValue, true, Commit);
}

QString SQLLastError()
{
    return sqlLastError;
}

namespace {

// SQLCalistirIB2 and IB4 on the dataset's statement Text.
bool openFirebirdDataSet(TIBCustomDataSet* Ds, TStringList& Text, const QString& SQLStr)
{
    if (TIBDatabase* database = Ds->Database(); database && !database->Connected())
        database->Open();
    if (TIBTransaction* transaction = Ds->Transaction(); transaction && !transaction->Active())
        transaction->StartTransaction();
    Ds->Close();
    Text.SetText(SQLStr);
    Ds->Open();
    if (!Ds->UniDirectional()) {
        Ds->Next();
        Ds->First();
    }
    return !Ds->IsEmpty();
}

} // namespace

bool SQLCalistirIB2(TQoIBQuery* Query, const QString& SQLStr)
{
    return openFirebirdDataSet(Query, Query->SQL(), SQLStr);
}

bool SQLCalistirIB4(TIBDataSet* DataSet, const QString& SQLStr)
{
    return openFirebirdDataSet(DataSet, DataSet->SelectSQL(), SQLStr);
}

// ---------------------------------------------------------------- scripts

namespace {

// Saves the script as run to "sqlquery2.txt" while "sqldebug.txt" stands in Folder. Never fails the run.
void logScript(const QString& Folder, const TStringList& Script)
{
    if (!QFile::exists(Folder + QStringLiteral("sqldebug.txt")))
        return;
    try {
        rtl::saveFileAtomically(Folder + QStringLiteral("sqlquery2.txt"), rtl::toCp1254(Script.Text()), true);
    } catch (const std::exception& e) {
        qWarning("Writing the script log failed: %s", e.what());
    }
}

} // namespace

bool SQLCalistirScr(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TStringList*>& List,
                    bool Commit, const QString& CommandEndChar, bool CursorChange)
{
    if (!Connection->Connected() || List.isEmpty())
        return false;
    db::ADConnectionGuard guard(*Connection);
    qo::ScopedScreenCursor cursor(CursorChange);
    if (!Connection->InTransaction())
        Connection->StartTransaction();

    TADScript script;
    script.SetConnection(Connection);
    QString updateError;
    script.OnError = [&updateError](TADScript*, const QString& Message, const QString& SQLText, int) {
        updateError = Message + QStringLiteral("\r\n") + SQLText;
    };
    TStringList& text = script.SQLScript();
    takeScriptLines(List, CommandEndChar, text);
    script.ScriptOptions().BreakOnError = true;
    text.SetText(ConvertSQLForDriver(Connection, text.Text()));
    if (DatabaseType == dbtSQLServer)
        text.Insert(0, QStringLiteral("SET NOCOUNT ON;"));
    logScript(ProgramDizini(), text);
    script.ExecuteAll();
    if (!updateError.isEmpty())
        throw Exception(updateError);
    if (Commit)
        TrsCommit(DatabaseType, Connection);
    return true;
}

bool SQLCalistirScrIB(TIBTransaction* Trs, const QList<TStringList*>& List, bool Commit, const QString& CommandEndChar,
                      bool CursorChange)
{
    TIBDatabase* database = Trs->DefaultDatabase();
    if (!database || !database->Connected() || List.isEmpty())
        return false;
    db::FirebirdGuard guard(*database);
    qo::ScopedScreenCursor cursor(CursorChange);
    if (!Trs->Active())
        Trs->StartTransaction();

    TIBScript script;
    script.SetDatabase(database);
    script.SetTransaction(Trs);
    QString updateError;
    script.OnExecuteError = [&updateError](TIBScript*, const QString& Error, const QString&, int, bool&) {
        updateError = Error;
    };
    script.Script().Clear();
    takeScriptLines(List, CommandEndChar, script.Script());
    logScript(ProgramDizini(), script.Script());
    script.ExecuteScript();
    if (!updateError.isEmpty()) {
        if (Commit)
            TrsRollbackIB(Trs);
        throw Exception(updateError);
    }
    if (Commit)
        TrsCommitIB(Trs);
    return true;
}

// ---------------------------------------------------------------- transactions

void TrsCommit(TDatabaseType DatabaseType, TADCustomConnection* Connection)
{
    if (!Connection->InTransaction())
        return;
    if (DatabaseType == dbtSQLServer)
        Connection->Commit();
    else
        Connection->CommitRetaining();
}

void TrsRollBack(TADCustomConnection* Connection)
{
    if (Connection->InTransaction())
        Connection->RollbackRetaining();
}

void TrsCommitIB(TIBTransaction* Trs)
{
    if (Trs->Active())
        Trs->CommitRetaining();
}

void TrsRollbackIB(TIBTransaction* Trs)
{
    if (Trs->Active())
        Trs->RollbackRetaining();
}

TIBTransaction* CreateTransactionIB(TIBDatabase* aConnection)
{
    auto* transaction = new TIBTransaction(aConnection->parent());
    transaction->SetDefaultDatabase(aConnection);
    transaction->Params().Add(QStringLiteral("read_committed"));
    transaction->Params().Add(QStringLiteral("rec_version"));
    transaction->Params().Add(QStringLiteral("nowait"));
    return transaction;
}

void TrsRollbackA(const QList<TQoAdQuery*>& Query)
{
    for (TQoAdQuery* q : Query)
        if (q && q->Active())
            q->CancelUpdates();
}

void TrsCommitA(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                const QList<TStringList*>& SQLList, bool CursorChange, bool Commit)
{
    db::ADConnectionGuard guard(*Connection);
    qo::ScopedScreenCursor cursor(CursorChange);
    try {
        if (!Connection->InTransaction())
            Connection->StartTransaction();
        for (TQoAdQuery* q : Query)
            if (q && q->Active() && q->UpdatesPending() && q->ApplyUpdates(-1) > 0)
                throw Exception(q->GetLastError());
        SQLCalistirScr(DatabaseType, Connection, SQLList, false, QStringLiteral(";"), false);
        for (TQoAdQuery* q : Query)
            if (q && q->Active())
                q->CommitUpdates();
        if (Commit)
            TrsCommit(DatabaseType, Connection);
    } catch (const Exception& e) {
        TrsRollBack(Connection);
        TQoAdQuery* first = Query.isEmpty() ? nullptr : Query.first();
        if (first && first->Active() && first->UpdatesPending())
            first->Edit();
        throw Exception(e.Message());
    }
}

void TrsCommitA1(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                 std::vector<std::unique_ptr<TStringList>> SQLList, bool CursorChange, bool Commit)
{
    QList<TStringList*> lists;
    for (const auto& l : SQLList)
        lists.append(l.get());
    TrsCommitA(DatabaseType, Connection, Query, lists, CursorChange, Commit);
}

void TrsCommitB(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                const QList<TStringList*>& SQLList, TADCustomConnection* MhConnection, TStringList* MhList)
{
    db::ADConnectionGuard guard(*Connection);
    qo::ScopedScreenCursor cursor(true);
    try {
        TrsCommitA(DatabaseType, Connection, Query, SQLList, false, false);
        if (MhConnection && MhConnection->Connected())
            TrsCommitA(DatabaseType, MhConnection, {}, {MhList}, false, false);
        TrsCommit(DatabaseType, Connection);
        if (MhConnection)
            TrsCommit(DatabaseType, MhConnection);
    } catch (const Exception& e) {
        if (Connection->InTransaction())
            Connection->Rollback();
        TQoAdQuery* first = Query.isEmpty() ? nullptr : Query.first();
        if (first && first->Active())
            first->Edit();
        if (MhConnection)
            TrsRollBack(MhConnection);
        throw Exception(e.Message());
    }
}

// ---------------------------------------------------------------- other statements

void ExecProc(TDatabaseType DatabaseType, TQoAdQuery* Query)
{
    TADConnection* connection = Query->Connection();
    if (!connection)
        DatabaseError(QStringLiteral("Connection not assigned"), Query);
    db::ADConnectionGuard guard(*connection);
    if (!connection->InTransaction())
        connection->StartTransaction();
    Query->ExecSQL();
    if (DatabaseType == dbtSQLServer)
        TrsCommit(DatabaseType, connection);
}

void EmptyTempTable(TDatabaseType DatabaseType, TADConnection* Connection, const QString& TableName, qint64 UserId)
{
    if (UserId <= 0)
        return;
    const QString sql = DatabaseType == dbtSQLServer
                            ? QStringLiteral("DROP TABLE ") + TableName + GetTableSuffix(DatabaseType, UserId)
                            : QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE USERID=")
                                  + QString::number(UserId);
    SQLCalistir1(DatabaseType, Connection, sql, 0, false, false);
}

QString EnDeCryptDB(TDatabaseType DatabaseType, TQoAdConnection* Connection, const QString& Value, int Index)
{
    const QString sql = QStringLiteral("SELECT ENDECRYPT(:VALUE,%1) FROM RDB$DATABASE").arg(Index);
    return runStatement(DatabaseType, Connection, sql, {Value}, Value, false, false).toString();
}

QString GetTableSuffix(TDatabaseType DatabaseType, qint64 UserId)
{
    return DatabaseType == dbtSQLServer ? QStringLiteral("_") + QString::number(UserId) : QString();
}

// ---------------------------------------------------------------- text builders

namespace {

constexpr std::array<const char*, 12> kSqlMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString literal(TDatabaseType DatabaseType, const QString& Value)
{
    return QuoteSqlText(Value, DatabaseType);
}

QString timeSeparator(TDatabaseType DatabaseType)
{
    return DatabaseType == dbtSQLServer ? QStringLiteral(":") : QStringLiteral(".");
}

// Hour, minute and second of Value as plain numbers joined by the dialect's separator.
QString timeText(TDatabaseType DatabaseType, double Value)
{
    int hour, minute, second, msec;
    DecodeTime(Value, hour, minute, second, msec);
    const QString separator = timeSeparator(DatabaseType);
    return QString::number(hour) + separator + QString::number(minute) + separator + QString::number(second);
}

// Whether a text may stand unquoted in SQL: digits with an optional sign and at most one ".".
bool isPlainNumber(const QString& Text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(Text).hasMatch();
}

bool isFractionalField(const TField* Field)
{
    switch (Field->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
        return true;
    default:
        return false;
    }
}

} // namespace

QString SQLGetStr(TDatabaseType DatabaseType, const QString& Value, bool TirnakEkle, const QString& DefaultValue)
{
    if (Value.trimmed().isEmpty() || Value.toUpper() == QLatin1String("NULL"))
        return DefaultValue;
    return TirnakEkle ? literal(DatabaseType, Value) : Value;
}

QString SQLInOlustur(TDatabaseType DatabaseType, const QString& AValue, QChar ASeperator)
{
    if (AValue.trimmed().isEmpty())
        return QStringLiteral("''");
    QStringList parts = AValue.split(ASeperator);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (QString& part : parts)
        part = literal(DatabaseType, part);
    return parts.join(u',');
}

void SQLInsertEkle(TStringList* SList, const QString& Table, const QStringList& Field, const QStringList& Value)
{
    SList->Add(QStringLiteral("INSERT INTO ") + Table + u'(' + Field.join(u',') + QStringLiteral(") VALUES(")
               + Value.join(u',') + QStringLiteral(");"));
}

QString SQLSayiCevir(long double Value)
{
    return FloatToStr(double(Value)).replace(FormatSettings.DecimalSeparator, u'.');
}

QString SQLSayiCevirIns(TDatabaseType DatabaseType, long double Value, const QString& DefaultValue)
{
    return Value == 0 ? DefaultValue : literal(DatabaseType, SQLSayiCevir(Value));
}

QString SQLSaatCevir1(TDatabaseType DatabaseType, double Saat)
{
    return Saat == 1.0 ? QString() : timeText(DatabaseType, Saat);
}

QString SQLSaatCevir2(TDatabaseType DatabaseType, const TField* Field)
{
    return Field->IsNull() ? QStringLiteral("NULL") : SQLSaatCevir1(DatabaseType, Field->AsDateTime());
}

QString SQLSaatCevirIns1(TDatabaseType DatabaseType, const TField* Field)
{
    return Field->IsNull() ? QStringLiteral("NULL") : literal(DatabaseType, SQLSaatCevir1(DatabaseType, Field->AsDateTime()));
}

QString SQLSaatCevirIns2(TDatabaseType DatabaseType, double Saat)
{
    return Saat == 1.0 ? QString() : literal(DatabaseType, SQLSaatCevir1(DatabaseType, Saat));
}

QString SQLTarihCevir(TDatabaseType DatabaseType, TFiltreDateType DBDateType, double Tarih, const QString& NullValue,
                      TQoGenelDateType FilterType)
{
    if (!(Tarih > 0))
        return NullValue;
    const bool withTime = FilterType == adtTimeStamp || (FilterType == adtDefault && DBDateType == dtTimeStamp);
    int year, month, day;
    DecodeDate(Tarih, year, month, day);
    QString text = QString::number(day) + u'.' + QLatin1String(kSqlMonths[size_t(month - 1)]) + u'.'
                   + QString::number(year);
    if (withTime)
        text += u' ' + timeText(DatabaseType, Tarih);
    return text;
}

QString SQLTarihCevirQ(TDatabaseType DatabaseType, TFiltreDateType DBDateType, double Tarih,
                       TQoGenelDateType FilterType)
{
    const QString text = SQLTarihCevir(DatabaseType, DBDateType, Tarih, QStringLiteral("NULL"), FilterType);
    return text == QLatin1String("NULL") ? text : literal(DatabaseType, text);
}

double SQLDateStrToDate(const QString& Tarih)
{
    // The literal SQLTarihCevir writes, read in its own order.
    static const QRegularExpression written(
        QStringLiteral("^\\s*(\\d{1,2})\\.([A-Za-z]{3})\\.(\\d{1,4})(?:\\s+(\\d{1,2})([.:])(\\d{1,2})\\5(\\d{1,2}))?\\s*$"));
    if (const QRegularExpressionMatch m = written.match(Tarih); m.hasMatch()) {
        const QString name = m.captured(2).toLower();
        for (size_t i = 0; i < kSqlMonths.size(); ++i) {
            if (name != QLatin1String(kSqlMonths[i]).toString().toLower())
                continue;
            TDateTime date, time = 0;
            const bool withTime = m.hasCaptured(4);
            if (TryEncodeDate(m.captured(3).toInt(), int(i) + 1, m.captured(1).toInt(), date)
                && (!withTime
                    || TryEncodeTime(m.captured(4).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), 0, time)))
                return date + time;
            break;
        }
    }
    QString text = Tarih.toLower();
    for (size_t i = 0; i < kSqlMonths.size(); ++i)
        text.replace(QLatin1String(kSqlMonths[i]).toString().toLower(), QString::number(i + 1));
    text.replace(u'.', FormatSettings.DateSeparator);
    return StrToDateTime(text);
}

QString SQLSubStr(TDatabaseType DatabaseType, const QString& SQLCode, int Start, int Count, bool AddQuoted)
{
    const QString code = AddQuoted ? literal(DatabaseType, SQLCode) : SQLCode;
    if (DatabaseType == dbtSQLServer)
        return QStringLiteral("SUBSTRING(%1,%2,%3)").arg(code).arg(Start).arg(Count);
    return QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3)").arg(code).arg(Start).arg(Count);
}

namespace {

void checkAliasPairs(const QStringList& TableName, const QStringList& AliasName)
{
    if (TableName.size() != AliasName.size())
        throw EInvalidArgument(QStringLiteral("Table and alias lists differ in length"));
}

} // namespace

QString AliasReplaceStr(TDatabaseType DatabaseType, const QString& SQLStr, const QStringList& TableName,
                        const QStringList& AliasName)
{
    checkAliasPairs(TableName, AliasName);
    QString text = SQLStr;
    for (qsizetype i = 0; i < TableName.size(); ++i)
        text.replace(TableName[i] + u'.', AliasName[i] + u'.', Qt::CaseSensitive);
    if (DatabaseType == dbtSQLServer)
        text.replace(QStringLiteral("PTMP_"), QStringLiteral("##"), Qt::CaseSensitive);
    return text;
}

void AliasReplace(TDatabaseType DatabaseType, TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName)
{
    checkAliasPairs(TableName, AliasName);
    if (auto* query = qobject_cast<TQoAdQuery*>(Ds)) {
        query->SQL().SetText(AliasReplaceStr(DatabaseType, query->SQL().Text(), TableName, AliasName));
        query->AliasList().Clear();
        for (qsizetype i = 0; i < TableName.size(); ++i)
            query->AliasList().Add(QStringLiteral("%1=%2").arg(TableName[i], AliasName[i]));
    } else if (auto* ib = qobject_cast<TQoIBQuery*>(Ds)) {
        ib->SQL().SetText(AliasReplaceStr(DatabaseType, ib->SQL().Text(), TableName, AliasName));
    }
}

QString UpdateSQLReplaceStr(TDatabaseType DatabaseType, bool DBIsUnicode, const QString& DBCollate, const QString& ASql)
{
    QString text = ASql;
    if (DatabaseType == dbtSQLServer) {
        text.replace(QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80"), QStringLiteral("[text]"), Qt::CaseSensitive);
        text.replace(QStringLiteral("COLLATE PXW_TURK_CI_AI"), QString(), Qt::CaseSensitive);
        text.replace(QStringLiteral("QOTIMESTAMP"), QStringLiteral("datetime"), Qt::CaseSensitive);
        text.replace(QStringLiteral("TIMESTAMP"), QStringLiteral("datetime"), Qt::CaseSensitive);
        if (DBIsUnicode) {
            text.replace(QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), Qt::CaseSensitive);
            text.replace(QStringLiteral("[text]"), QStringLiteral("[ntext]"), Qt::CaseSensitive);
        }
    } else if (!DBCollate.trimmed().isEmpty()) {
        text.replace(QStringLiteral("PXW_TURK_CI_AI"), DBCollate, Qt::CaseSensitive);
    }
    return text;
}

namespace {

QString collapseBlanks(QString Text)
{
    while (Text.contains(QLatin1String("  ")))
        Text.replace(QLatin1String("  "), QLatin1String(" "));
    return Text;
}

} // namespace

void SqlSartEkle(TStringList* ASList, const QString& ASart)
{
    const QString text = collapseBlanks(ASList->Text());
    QString key;
    if (text.contains(QLatin1String("GROUP BY")))
        key = QStringLiteral("GROUP BY");
    else if (text.contains(QLatin1String("ORDER BY")))
        key = QStringLiteral("ORDER BY");
    if (!key.isEmpty()) {
        for (int i = ASList->Count() - 1; i >= 0; --i) {
            if (collapseBlanks((*ASList)[i].toUpper()).contains(key)) {
                ASList->Insert(i, ASart);
                return;
            }
        }
    }
    ASList->Add(ASart);
}

QString QoSQLListFunc(TDatabaseType DatabaseType, TDataSet* Ds, const QString& FieldName, bool AddQuoted)
{
    constexpr int maxValues = 1300;
    QStringList values;
    QSet<QString> seen;
    const ui::DataSetWalk walk(Ds);
    TField* field = Ds->FieldByName(FieldName);
    for (Ds->First(); !Ds->Eof() && values.size() < maxValues; Ds->Next()) {
        const QString text = field->AsString();
        if (text.isEmpty())
            continue;
        QString value;
        if (AddQuoted)
            value = literal(DatabaseType, text);
        else if (isFractionalField(field))
            value = SQLSayiCevir(field->AsFloat());
        else
            value = isPlainNumber(text) ? text : literal(DatabaseType, text);
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    if (values.isEmpty())
        return AddQuoted ? literal(DatabaseType, QStringLiteral("-1")) : QStringLiteral("-1");
    return values.join(u',');
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QVariant TQoGenelCmp::SQLCalistir1(TADCustomConnection* Connection, const QString& SQLStr, const QVariant& DefaultValue,
                                   bool ShowException, bool AExecSQL)
{
    return qo::SQLCalistir1(qo::TDatabaseType(FDatabaseType), Connection, SQLStr, DefaultValue, ShowException,
                            AExecSQL);
}

bool TQoGenelCmp::SQLCalistir2(TQoAdQuery* Query, const QString& SQLStr)
{
    return qo::SQLCalistir2(Query, SQLStr);
}

QVariant TQoGenelCmp::SQLCalistirIB1(TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue,
                                     bool SonucuKapat, bool Commit)
{
    return qo::SQLCalistirIB1(IBSQL, SQLStr, DefaultValue, SonucuKapat, Commit);
}

QVariant TQoGenelCmp::SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue,
                                     bool Commit)
{
    return qo::SQLCalistirIB3(Trs, SQLStr, DefaultValue, Commit);
}

QVariant TQoGenelCmp::SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariantList& Values,
                                     const QVariant& DefaultValue, bool Commit)
{
    return qo::SQLCalistirIB3(Trs, SQLStr, Values, DefaultValue, Commit);
}

QString TQoGenelCmp::SQLLastError()
{
    return qo::SQLLastError();
}

bool TQoGenelCmp::SQLCalistirIB2(TQoIBQuery* Query, const QString& SQLStr)
{
    return qo::SQLCalistirIB2(Query, SQLStr);
}

bool TQoGenelCmp::SQLCalistirIB4(TIBDataSet* DataSet, const QString& SQLStr)
{
    return qo::SQLCalistirIB4(DataSet, SQLStr);
}

bool TQoGenelCmp::SQLCalistirScr(TADCustomConnection* Connection, const QList<TStringList*>& List, bool Commit,
                                 const QString& CommandEndChar, bool CursorChange)
{
    return qo::SQLCalistirScr(qo::TDatabaseType(FDatabaseType), Connection, List, Commit, CommandEndChar, CursorChange);
}

bool TQoGenelCmp::SQLCalistirScrIB(TIBTransaction* Trs, const QList<TStringList*>& List, bool Commit,
                                   const QString& CommandEndChar, bool CursorChange)
{
    return qo::SQLCalistirScrIB(Trs, List, Commit, CommandEndChar, CursorChange);
}

void TQoGenelCmp::TrsCommit(TADCustomConnection* Connection)
{
    qo::TrsCommit(qo::TDatabaseType(FDatabaseType), Connection);
}

void TQoGenelCmp::TrsRollBack(TADCustomConnection* Connection)
{
    qo::TrsRollBack(Connection);
}

void TQoGenelCmp::TrsCommitIB(TIBTransaction* Trs)
{
    qo::TrsCommitIB(Trs);
}

void TQoGenelCmp::TrsRollbackIB(TIBTransaction* Trs)
{
    qo::TrsRollbackIB(Trs);
}

TIBTransaction* TQoGenelCmp::CreateTransactionIB(TIBDatabase* aConnection)
{
    return qo::CreateTransactionIB(aConnection);
}

void TQoGenelCmp::TrsRollbackA(const QList<TQoAdQuery*>& Query)
{
    qo::TrsRollbackA(Query);
}

void TQoGenelCmp::TrsCommitA(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                             const QList<TStringList*>& SQLList, bool CursorChange, bool Commit)
{
    qo::TrsCommitA(qo::TDatabaseType(FDatabaseType), Connection, Query, SQLList, CursorChange, Commit);
}

void TQoGenelCmp::TrsCommitA1(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                              std::vector<std::unique_ptr<TStringList>> SQLList, bool CursorChange, bool Commit)
{
    qo::TrsCommitA1(qo::TDatabaseType(FDatabaseType), Connection, Query, std::move(SQLList), CursorChange, Commit);
}

void TQoGenelCmp::TrsCommitB(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                             const QList<TStringList*>& SQLList, TADCustomConnection* MhConnection, TStringList* MhList)
{
    qo::TrsCommitB(qo::TDatabaseType(FDatabaseType), Connection, Query, SQLList, MhConnection, MhList);
}

void TQoGenelCmp::ExecProc(TQoAdQuery* Query)
{
    qo::ExecProc(qo::TDatabaseType(FDatabaseType), Query);
}

void TQoGenelCmp::EmptyTempTable(TADConnection* Connection, const QString& TableName, qint64 UserId)
{
    qo::EmptyTempTable(qo::TDatabaseType(FDatabaseType), Connection, TableName, UserId);
}

QString TQoGenelCmp::EnDeCryptDB(TQoAdConnection* Connection, const QString& Value, int Index)
{
    return qo::EnDeCryptDB(qo::TDatabaseType(FDatabaseType), Connection, Value, Index);
}

QString TQoGenelCmp::GetTableSuffix(qint64 UserId) const
{
    return qo::GetTableSuffix(qo::TDatabaseType(FDatabaseType), UserId);
}

// ---------------------------------------------------------------- comparison tails

QString TQoGenelCmp::SQLFiltreKodOlustur(const QString& Value, TSQLFilterTypeA SQLT) const
{
    // The operator and, for a comparison with a value, what comes before and after Value in the literal.
    struct Tail {
        const char* Operator;
        bool Literal;
        const char* Before;
        const char* After;
    };
    static constexpr Tail tails[] = {
        {"=", true, "", ""},           {"<", true, "", ""},          {">", true, "", ""},
        {"<>", true, "", ""},          {"<=", true, "", ""},         {">=", true, "", ""},
        {" LIKE ", true, "", "%"},     {" NOT LIKE ", true, "", "%"}, {" LIKE ", true, "%", "%"},
        {" NOT LIKE ", true, "%", "%"}, {" IS NULL", false, "", ""},  {" IS NOT NULL", false, "", ""},
    };
    static_assert(std::size(tails) == sftIsNotNullA + 1);
    if (SQLT < 0 || SQLT > sftIsNotNullA) // a script may pass any number
        return QString();
    const Tail& tail = tails[SQLT];
    QString result = QLatin1String(tail.Operator);
    if (tail.Literal)
        result += QuoteSqlText(QLatin1String(tail.Before) + Value + QLatin1String(tail.After), FDatabaseType);
    return result;
}

// ---------------------------------------------------------------- text builders

QString TQoGenelCmp::SQLGetStr(const QString& Value, bool TirnakEkle, const QString& DefaultValue) const
{
    return qo::SQLGetStr(qo::TDatabaseType(FDatabaseType), Value, TirnakEkle, DefaultValue);
}

QString TQoGenelCmp::SQLInOlustur(const QString& AValue, QChar ASeperator) const
{
    return qo::SQLInOlustur(qo::TDatabaseType(FDatabaseType), AValue, ASeperator);
}

void TQoGenelCmp::SQLInsertEkle(TStringList* SList, const QString& Table, const QStringList& Field,
                                const QStringList& Value)
{
    qo::SQLInsertEkle(SList, Table, Field, Value);
}

QString TQoGenelCmp::SQLSayiCevir(long double Value)
{
    return qo::SQLSayiCevir(Value);
}

QString TQoGenelCmp::SQLSayiCevirIns(long double Value, const QString& DefaultValue) const
{
    return qo::SQLSayiCevirIns(qo::TDatabaseType(FDatabaseType), Value, DefaultValue);
}

QString TQoGenelCmp::SQLSaatCevir1(TDateTime Saat) const
{
    return qo::SQLSaatCevir1(qo::TDatabaseType(FDatabaseType), Saat);
}

QString TQoGenelCmp::SQLSaatCevir2(const TField* Field) const
{
    return qo::SQLSaatCevir2(qo::TDatabaseType(FDatabaseType), Field);
}

QString TQoGenelCmp::SQLSaatCevirIns1(const TField* Field) const
{
    return qo::SQLSaatCevirIns1(qo::TDatabaseType(FDatabaseType), Field);
}

QString TQoGenelCmp::SQLSaatCevirIns2(TDateTime Saat) const
{
    return qo::SQLSaatCevirIns2(qo::TDatabaseType(FDatabaseType), Saat);
}

QString TQoGenelCmp::SQLTarihCevir(TDateTime Tarih, const QString& NullValue, TQoGenelDateType FilterType) const
{
    return qo::SQLTarihCevir(qo::TDatabaseType(FDatabaseType), DBDateType, Tarih, NullValue,
                             qo::TQoGenelDateType(FilterType));
}

QString TQoGenelCmp::SQLTarihCevirQ(TDateTime Tarih, TQoGenelDateType FilterType) const
{
    return qo::SQLTarihCevirQ(qo::TDatabaseType(FDatabaseType), DBDateType, Tarih, qo::TQoGenelDateType(FilterType));
}

TDateTime TQoGenelCmp::SQLDateStrToDate(const QString& Tarih)
{
    return qo::SQLDateStrToDate(Tarih);
}

QString TQoGenelCmp::SQLSubStr(const QString& SQLCode, int Start, int Count, bool AddQuoted) const
{
    return qo::SQLSubStr(qo::TDatabaseType(FDatabaseType), SQLCode, Start, Count, AddQuoted);
}

QString TQoGenelCmp::AliasReplaceStr(const QString& SQLStr, const QStringList& TableName,
                                     const QStringList& AliasName) const
{
    return qo::AliasReplaceStr(qo::TDatabaseType(FDatabaseType), SQLStr, TableName, AliasName);
}

void TQoGenelCmp::AliasReplace(TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName) const
{
    qo::AliasReplace(qo::TDatabaseType(FDatabaseType), Ds, TableName, AliasName);
}

QString TQoGenelCmp::UpdateSQLReplaceStr(const QString& ASql) const
{
    return qo::UpdateSQLReplaceStr(qo::TDatabaseType(FDatabaseType), FDBIsUnicode, FDBCollate, ASql);
}

void TQoGenelCmp::SqlSartEkle(TStringList* ASList, const QString& ASart)
{
    qo::SqlSartEkle(ASList, ASart);
}

QString TQoGenelCmp::QoSQLListFunc(TDataSet* Ds, const QString& FieldName, bool AddQuoted) const
{
    return qo::QoSQLListFunc(qo::TDatabaseType(FDatabaseType), Ds, FieldName, AddQuoted);
}
