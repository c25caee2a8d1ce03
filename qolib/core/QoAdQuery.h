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

// Position of the ")" that closes a bracket already open before Start (0-based; scanning from Start with
// one bracket open), or -1 when the text ends first. Brackets inside string literals, quoted identifiers
// and comments do not count.
qsizetype FindClosingBracket(const QString& Text, qsizetype Start);
