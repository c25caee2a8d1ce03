#pragma once
// SQL execution, scripts and the ends of transactions on both database layers, as free functions of the
// general component; TQoGenelCmp's methods of the same names forward here with its DatabaseType. Where the
// dialect matters a function takes it first (transactions end in that dialect). Each call runs on the
// caller's thread on the connection or transaction it is given and holds that connection's guard for its
// whole unit of work. Temporary statements and queries belong to the call (no QObject parent). Only errors
// of the project's Exception hierarchy are caught where a function says it catches.

#include "QoFiltreDateType.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TADConnection;
using TADCustomConnection = TADConnection;
class TIBDatabase;
class TIBDataSet;
class TIBSQL;
class TIBTransaction;
class TQoAdConnection;
class TQoAdQuery;
class TQoIBQuery;
class TStringList;
class TDataSet;
class TField;

namespace qo {

// The database dialects (TQoGenelCmp::TDatabaseType has the same values).
enum TDatabaseType { dbtFirebird, dbtSQLServer };
// The kind of a date literal: adtDefault the component's DBDateType, adtTimeStamp date and time,
// adtDateOrTime date only (TQoGenelCmp::TQoGenelDateType has the same values).
enum TQoGenelDateType { adtDefault, adtTimeStamp, adtDateOrTime };

// Runs one statement on Connection and returns the first column of its first row, or DefaultValue
// when there is no row, the value is null, or the statement failed without ShowException. Connects and
// starts the connection's transaction when needed. Texts beginning with "insert into", "delete from"
// or "update " (any case), and every text with AExecSQL, are executed; other texts are opened when
// they contain "select" anywhere, else executed. Then commits (TrsCommit) whatever the transaction
// holds, also after a failure. With ShowException a failure commits and raises Exception with the
// database's message.
QVariant SQLCalistir1(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QString& SQLStr,
                      const QVariant& DefaultValue, bool ShowException, bool AExecSQL);
// Starts the query's transaction component when it has an inactive one, closes the query, sets its
// SQL to SQLStr and opens it; true when it holds a record. Errors pass to the caller.
bool SQLCalistir2(TQoAdQuery* Query, const QString& SQLStr);
// Runs SQLStr on IBSQL and returns column 0 of the first row, or DefaultValue (no row, null, failure).
// Connecting the database and starting the statement's transaction raise as usual; every error of
// the statement itself (and of the commit retaining that Commit asks after success) is swallowed:
// its text goes to SQLLastError() and the debug channel. Closes the statement with SonucuKapat.
QVariant SQLCalistirIB1(TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue, bool SonucuKapat,
                        bool Commit);
// SQLCalistirIB1 through a temporary statement on Trs and its default database, closed afterwards.
// Never raises for the statement's own error: returns DefaultValue and leaves the text in
// SQLLastError().
QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue, bool Commit);
// SQLCalistirIB3 with the statement's parameters ("?" or ":name") bound to Values in order, so that a
// value never becomes part of the statement text. A count that does not match is the statement's error.
QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariantList& Values,
                        const QVariant& DefaultValue, bool Commit);
// The text of the statement error that SQLCalistirIB1/IB3 last swallowed on the calling thread;
// empty when the thread's last such call succeeded.
QString SQLLastError();
// Connects the database and starts the query's transaction when needed, closes the query, sets its
// SQL (IB4: the select SQL) to SQLStr and opens it; unless unidirectional it then moves to the next
// record and back to the first. True when it holds a record. Errors pass to the caller.
bool SQLCalistirIB2(TQoIBQuery* Query, const QString& SQLStr);
bool SQLCalistirIB4(TIBDataSet* DataSet, const QString& SQLStr);

// Runs the lines of the lists as one script on Connection, each line followed by CommandEndChar (the
// script splits at ";" outside literals and comments), and empties the lists. False, touching
// nothing, when Connection is not connected or List holds no list. The text is rewritten for the
// connection's driver; on SQL Server "SET NOCOUNT ON;" comes first. With "sqldebug.txt" in the program
// folder the text as run is saved to "sqlquery2.txt" there (mode 0600). The run starts the transaction
// when needed and stops at the first failing statement; its message and the statement are then raised
// as Exception, without a rollback. With Commit, success commits (TrsCommit). CursorChange shows the
// wait cursor meanwhile. True on success.
bool SQLCalistirScr(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TStringList*>& List,
                    bool Commit, const QString& CommandEndChar, bool CursorChange);
// The same on Trs (false when its default database is not connected), without rewriting or "SET
// NOCOUNT ON;". A failing statement ends the run with the server's text alone; with Commit the work is
// rolled back retaining before that text is raised; success with Commit commits retaining. Trs stays
// active in every case.
bool SQLCalistirScrIB(TIBTransaction* Trs, const QList<TStringList*>& List, bool Commit,
                      const QString& CommandEndChar, bool CursorChange);

// When the connection's transaction is active: commit retaining on Firebird (on SQLite: commit, then
// a new transaction), a plain commit on SQL Server.
void TrsCommit(TDatabaseType DatabaseType, TADCustomConnection* Connection);
// When the connection's transaction is active: rollback retaining (both dialects).
void TrsRollBack(TADCustomConnection* Connection);
// When Trs is active: commit retaining / rollback retaining.
void TrsCommitIB(TIBTransaction* Trs);
void TrsRollbackIB(TIBTransaction* Trs);
// A new transaction on aConnection with "read_committed", "rec_version", "nowait", owned by the
// database's owner (QObject parent); the caller frees it when the database has none.
TIBTransaction* CreateTransactionIB(TIBDatabase* aConnection);
// Cancels the cached updates of every open query.
void TrsRollbackA(const QList<TQoAdQuery*>& Query);
// Saves the queries' cached updates and runs the lists as a script (SQLCalistirScr with ";") in one
// transaction on Connection; with Commit commits it (TrsCommit). A query whose updates fail raises its
// GetLastError text. On any error: rolls back (TrsRollBack), puts the first query back into edit
// state when it is open with pending updates, and raises Exception with the message.
void TrsCommitA(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                const QList<TStringList*>& SQLList, bool CursorChange, bool Commit);
// TrsCommitA, then the lists (handed over) are freed, also when it raised.
void TrsCommitA1(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                 std::vector<std::unique_ptr<TStringList>> SQLList, bool CursorChange, bool Commit);
// Saves Connection's queries and lists and, when MhConnection is given and connected, MhList on it;
// then commits both. On any error: a full rollback of Connection's transaction, the first open query
// back into edit state, TrsRollBack of MhConnection, and Exception with the message.
void TrsCommitB(TDatabaseType DatabaseType, TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                const QList<TStringList*>& SQLList, TADCustomConnection* MhConnection, TStringList* MhList);
// Starts the connection's transaction when needed and executes the query as a command; commits
// (TrsCommit) on SQL Server only: on Firebird the transaction stays open for the caller.
void ExecProc(TDatabaseType DatabaseType, TQoAdQuery* Query);
// With UserId above 0: drops the per-user table (SQL Server) or deletes the user's rows of TableName
// (Firebird) through SQLCalistir1 (errors not raised). TableName is program text, never user input.
void EmptyTempTable(TDatabaseType DatabaseType, TADConnection* Connection, const QString& TableName, qint64 UserId);
// The database function ENDECRYPT(Value, Index) read from RDB$DATABASE (Value bound as a parameter);
// Value itself when the call fails or gives null.
QString EnDeCryptDB(TDatabaseType DatabaseType, TQoAdConnection* Connection, const QString& Value, int Index);
// The suffix of per-user tables: "_" + UserId on SQL Server, empty on Firebird.
QString GetTableSuffix(TDatabaseType DatabaseType, qint64 UserId);

// --- connection helpers: the statements they send, as text (pure; any thread).
// The statement that tells the session who the user is for audit triggers: on Firebird the session
// variable USER_SESSION.USER_NAME, on SQL Server the one-row table "##SESSION_INFO_<spid>". UserName
// becomes a quoted literal on both dialects.
QString AuditConstsSQL(TDatabaseType DatabaseType, const QString& UserName);
// The statement that rebuilds (IndexEnabled) or disables every non-clustered index of the user tables
// (SQL Server), or activates or deactivates every plain user index (Firebird: not unique, backing no
// constraint; names double-quoted).
QString DBIndexSetEnabledSQL(TDatabaseType DatabaseType, bool IndexEnabled);
// The Firebird block that recomputes the selectivity of every index (names double-quoted).
QString ReBuildIndexSQL();
// The statement that reads the server's current time stamp.
QString ServerDateSQL(TDatabaseType DatabaseType);
// The part of Version before its first "." as an integer; 0 when there is no "." or it is not a number.
int MSSQLEngineVersionInt(const QString& Version);

// --- generators and new codes: the statements, as text (pure; any thread). A generator name is an
// identifier (letters, digits, "_", "$", not beginning with a digit or "$") or a double-quoted identifier;
// the texts are only made for names IsGeneratorName accepts (the functions raise Exception otherwise).
bool IsGeneratorName(const QString& Name);
// "SELECT GEN_ID(<name>, <step>) FROM RDB$DATABASE" (Firebird) or the SP_GEN_ID batch (SQL Server).
QString NewKoduSQL(TDatabaseType DatabaseType, const QString& GenName, int Step);
// The statements that read a counter's current value, in order (the last one gives the value). Sequences:
// SQL Server 2012 or newer.
QStringList GeneratorGetValueSQL(TDatabaseType DatabaseType, bool Sequences, const QString& GenName);
// The statements that set a counter to NewValue (an integer; anything else raises Exception), in order.
QStringList GeneratorSetValueSQL(TDatabaseType DatabaseType, bool Sequences, const QString& GenName,
                                 const QString& NewValue);
// The statement that moves the GEN_IDT counter up to the table's highest key (SQL Server without
// sequences); empty otherwise. Table and BlKodu are program text.
QString GeneratorSetValueStrSQL(TDatabaseType DatabaseType, bool Sequences, const QString& Table,
                                const QString& BlKodu, const QString& GenName);

// The file name of a Firebird "I/O error ... for file" text: the quoted text after "FOR FILE"; empty when none.
QString HataMesajDosyaAdi(const QString& Mesaj);
// The constraint name of a duplicate-key text (empty when Mesaj is none): on Firebird the quoted name after
// CONSTRAINT in its own case, on SQL Server the name between the quotes after "UNIQUE KEY CONSTRAINT".
QString UNIQUEKisitAdi(TDatabaseType DatabaseType, const QString& Mesaj);

// The host part of a server name: DBServer up to its first backslash ("SRV\\SQLEXPRESS" gives "SRV").
QString KPServer(const QString& DBServer);

// --- record counts and summary queries: list queries are written line by line (the select list and FROM
// on the first line, each ORDER BY, GROUP BY or DESC clause on a line of its own). Pure text work.
// True when SQLStr holds " FIRST ", " TOP " or "ROWS " (case-sensitive).
bool IsSQLFirst(const QString& SQLStr);
// Rewrites SQLList into the summary form and returns its text: a row-limited query ("FIRST ", "ROWS ",
// "TOP ") is wrapped as the derived table MTH (on SQL Server without a last ORDER BY line); any other
// loses its first ORDER BY line, its first GROUP BY line and its first line that begins with the word DESC.
QString QueryMathAyarlaBase(TDatabaseType DatabaseType, TStringList& SQLList);
// The counting form of a list query's text: its ORDER BY lines dropped (unless row-limited), line 0 selecting
// BlKoduField, all wrapped as "SELECT COUNT(CNT.<column>) FROM (" ... ") CNT". Empty for an empty text.
QString KayitSayisiAlBase(TDatabaseType DatabaseType, const QString& SQLText, const QString& BlKoduField);
// A select list from the data fields of Query that have an origin ("T.C AS NAME" when the column differs
// from the field name), separated by ","; empty when there is none.
QString GetQuerySelectSQL(const TDataSet* Query);
// The statement that counts BlKoduName of TableName under the condition Sart ("WHERE " put before a
// condition that does not begin with it).
QString KayitSayisiSQL(const QString& TableName, const QString& BlKoduName, const QString& Sart);

// --- SQL text builders. Pure text work unless said otherwise; any thread. A "literal" below is QuoteSqlText
// (QoSqlQuote.h) of the text in the dialect given, so a value never changes what the statement does.
// DefaultValue when Value is blank or, upper-cased, "NULL"; else Value, as a literal with TirnakEkle.
QString SQLGetStr(TDatabaseType DatabaseType, const QString& Value, bool TirnakEkle, const QString& DefaultValue);
// "''" for a blank AValue; else the parts between separators, each a literal as it stands (not trimmed),
// joined by ",". A separator at the end gives no empty last part; two in a row give "''" between them.
QString SQLInOlustur(TDatabaseType DatabaseType, const QString& AValue, QChar ASeperator);
// Adds "INSERT INTO Table(f1,f2) VALUES(v1,v2);" to SList. The values go in as given: the caller passes
// finished literals (SQLGetStr, SQLSayiCevirIns ...).
void SQLInsertEkle(TStringList* SList, const QString& Table, const QStringList& Field, const QStringList& Value);
// The shortest text of Value (up to 15 significant digits) with "." as decimal point: 12,5 gives «12.5».
QString SQLSayiCevir(long double Value);
// DefaultValue for 0, else SQLSayiCevir(Value) as a literal («'12.5'»).
QString SQLSayiCevirIns(TDatabaseType DatabaseType, long double Value, const QString& DefaultValue);
// Hour, minute and second of Saat as plain numbers joined by "." (Firebird) or ":" (SQL Server): «14.7.9»,
// midnight «0.0.0»; empty for exactly 1.0.
QString SQLSaatCevir1(TDatabaseType DatabaseType, double Saat);
// "NULL" for a null field, else SQLSaatCevir1 of its value (Ins1: as a literal).
QString SQLSaatCevir2(TDatabaseType DatabaseType, const TField* Field);
QString SQLSaatCevirIns1(TDatabaseType DatabaseType, const TField* Field);
// Empty for exactly 1.0, else SQLSaatCevir1(Saat) as a literal.
QString SQLSaatCevirIns2(TDatabaseType DatabaseType, double Saat);
// The date literal text of Tarih: NullValue when Tarih is not above 0; else «5.Mar.2024», with date and
// time (FilterType, or DBDateType for adtDefault) followed by " " and «14.7.9» (Firebird) or «14:7:9».
QString SQLTarihCevir(TDatabaseType DatabaseType, TFiltreDateType DBDateType, double Tarih, const QString& NullValue,
                      TQoGenelDateType FilterType);
// SQLTarihCevir with "NULL", as a literal unless it is "NULL".
QString SQLTarihCevirQ(TDatabaseType DatabaseType, TFiltreDateType DBDateType, double Tarih,
                       TQoGenelDateType FilterType);
// Reads back what SQLTarihCevir writes, on both dialects, whatever the locale's date order: day, month
// abbreviation (any case), year, then optionally hour, minute and second joined by "." or ":". Any other
// text: the month abbreviations become numbers, every "." the locale's date separator, and the locale's
// date-time rules convert it. Raises EConvertError for a text that does not convert.
double SQLDateStrToDate(const QString& Tarih);
// SQLCode (as a literal first with AddQuoted) in "SUBSTRING(%s FROM %d FOR %d)" (Firebird) or
// "SUBSTRING(%s,%d,%d)" (SQL Server).
QString SQLSubStr(TDatabaseType DatabaseType, const QString& SQLCode, int Start, int Count, bool AddQuoted);
// For each i in order, every TableName[i] + "." becomes AliasName[i] + "." (case-sensitive); then on SQL
// Server every "PTMP_" becomes "##". Lists of different lengths raise EInvalidArgument.
QString AliasReplaceStr(TDatabaseType DatabaseType, const QString& SQLStr, const QStringList& TableName,
                        const QStringList& AliasName);
// AliasReplaceStr on the SQL text of a TQoAdQuery (whose AliasList then holds one "table=alias" line per
// pair) or a TQoIBQuery; other datasets stay as they are. Lists of different lengths raise
// EInvalidArgument and change nothing.
void AliasReplace(TDatabaseType DatabaseType, TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName);
// A Firebird table definition for SQL Server: the text types, the Turkish collation and the timestamps
// replaced (with DBIsUnicode the wide types); on Firebird only the collation, by DBCollate when it is not
// blank.
QString UpdateSQLReplaceStr(TDatabaseType DatabaseType, bool DBIsUnicode, const QString& DBCollate,
                            const QString& ASql);
// Inserts the condition line ASart before the last line holding "GROUP BY" (else "ORDER BY") of the query
// text ASList, or adds it at the end when the text holds neither or no single line holds the key.
void SqlSartEkle(TStringList* ASList, const QString& ASart);
// The distinct non-empty texts of FieldName over Ds (at most 1,300), joined by ","; "-1" when there is none
// (a literal with AddQuoted). With AddQuoted every value is a literal; without, a number goes in as it is
// (a float or BCD field's value written as SQLSayiCevir writes it) and any other text as a literal. The
// position comes back, the controls are enabled again and the grids keep their picked rows, also after an
// error.
QString QoSQLListFunc(TDatabaseType DatabaseType, TDataSet* Ds, const QString& FieldName, bool AddQuoted);

} // namespace qo
