#pragma once
// Unit QoAdQuery: the rewriting of SQL written once in the Firebird dialect into the dialect of a
// connection's driver ("MSSQL" for SQL Server, "IB" for Firebird, "SQLite", ...), and the markers that
// every driver resolves:
//   #001x#001  midnight of the time stamp x      #002x#002  x
//   #003x#003  nothing (on "IB" a query keeps x) #004x#004  the LIKE wildcard "%" on SQL Server, else nothing
//   #005x#005  the time of day of x
//   #001#name#001  the text of the block !001!name ... !001 (likewise for #002 ... #005)
// Keyword and operator rewrites (FIRST, ||, STARTING WITH, GEN_ID(, EXTRACT( ...) touch SQL code only,
// never string literals, quoted identifiers or comments; the markers are resolved in the whole text,
// literals included (filters put "#004 #004" inside a LIKE pattern).

#include "ADQuery.h"

#include <QString>
#include <atomic>
#include <functional>

// Unit-wide switch: on SQL Server, string literals become national (N'...') and VARCHAR becomes
// NVARCHAR. Off by default; the general component mirrors its DBIsUnicode property here. Any thread.
extern std::atomic<bool> GenelDBIsUnicode;

// What the rewriting needs of a connection besides its driver name: opening it when it is closed
// (asked for once, before INSERT statements are rewritten for SQL Server). May be empty.
using TOpenConnectionProc = std::function<void()>;

// SQL in the Firebird dialect rewritten for the driver DriverName (compared without regard to case).
// Pure text work apart from OpenConnection. Raises nothing for well-formed SQL; a character other than
// a digit between "#" and "GEN_ID(" in an INSERT line raises EConvertError, and so may OpenConnection.
// Unbalanced brackets or markers never make it loop: what cannot be rewritten stays as it is.
// Safe from any thread (reads GenelDBIsUnicode once).
QString ConvertSQLForDriver(const QString& DriverName, const QString& SQL,
                            const TOpenConnectionProc& OpenConnection = {});

// The rewriting of a query's own SQL text before it runs: on "IB" every "#003" is removed first (the text
// the pair encloses stays), then ConvertSQLForDriver. Parameter values are never rewritten.
QString ConvertQuerySQLForDriver(const QString& DriverName, const QString& SQL,
                                 const TOpenConnectionProc& OpenConnection = {});

// ConvertSQLForDriver for the driver of Connection (no driver: the rewriting of drivers other than SQL
// Server). A closed TQoAdConnection is opened before INSERT statements are rewritten for SQL Server.
QString ConvertSQLForDriver(TADConnection* Connection, const QString& SQL);

// Position of the ")" that closes a bracket already open before Start (0-based; scanning from Start with
// one bracket open), or -1 when the text ends first. Brackets inside string literals, quoted identifiers
// and comments do not count.
qsizetype FindClosingBracket(const QString& Text, qsizetype Start);

// The library's query: a TADQuery whose SQL, written in the Firebird dialect, is rewritten for its
// connection's driver before every open and every ExecSQL (the SQL text itself becomes the rewritten
// one; parameter values are never rewritten). It traces opens, posts, scrolls and executions to the debug
// channel under its component name, keeps the text of the last error of an execution, a post, an update
// or a reconcile in GetLastError, and, while "sqldebug.txt" stands beside the executable, logs every text
// it runs with its parameter values to "sqlquery.txt" there (mode 0600; Windows-1254; a line
// "date time : " and 107 hyphens before each text, an empty line after it; with ALLSQL=1 in "sqldebug.txt"
// the log grows up to 20,000,000 bytes and then starts anew, else it holds the last text only). Writing
// the log never fails the query.
//
// Its own steps sit in the event slots BeforeExecute, AfterExecute, BeforeRefresh, OnExecuteError,
// OnPostError, OnReconcileError and OnUpdateError; a handler assigned to one of these later replaces the
// step. Threads: as TADQuery.
class TQoAdQuery : public TADQuery {
    Q_OBJECT
    Q_PROPERTY(QString GetLastError READ GetLastError)

public:
    Q_INVOKABLE explicit TQoAdQuery(QObject* AOwner = nullptr);
    ~TQoAdQuery() override;

    // The message of the last error met by an execution, a post, a reconcile or an update; ApplyUpdates
    // empties it first.
    QString GetLastError() const { return FLastError; }
    // Table name = alias pairs that the graph reports apply to SQL derived from this query.
    TStringList& AliasList() { return FAliasList; }

    // The name of the first field (in field order) whose provider flags hold pfInKey; empty when none.
    Q_INVOKABLE QString GetPrimaryKey() const;
    // Adds an active index aIndexName over the fields aFieldName (";"-separated), descending when asked;
    // with aSelected it becomes the current index (the rows take its order).
    Q_INVOKABLE void Qo_CreateNewIndex(const QString& aIndexName, const QString& aFieldName, bool aSelected,
                                       bool aDescending);

protected:
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoAfterScroll() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    void DoBeforeScroll() override;
    int DoApplyUpdates(int MaxErrors) override;

private:
    void rewriteForDriver();
    void logSql() noexcept;
    // Before a refresh: moves the key parameter of the SQL text to the current record's key.
    void refreshKeyParameter();

    TDataSetNotifyEvent FOldBeforeRefresh;
    TADExecuteErrorEvent FOldExecuteError;
    TDataSetErrorEvent FOldPostError;
    TADReconcileErrorEvent FOldReConcileError;
    TADUpdateErrorEvent FOldUpdateError;
    QString FLastError;
    TStringList FAliasList;
};

namespace qo {
// The text "sqlquery.txt" receives for a query's SQL: every ":NAME" parameter of the text (outside
// literals and comments, the name in the parameter's exact case) replaced by the parameter's AsString,
// quoted with inner quotes doubled for string and wide string parameters.
QString sqlLogText(const QString& SQL, const TParams& Params);
} // namespace qo
