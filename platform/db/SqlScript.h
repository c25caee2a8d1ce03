#pragma once
// Splitting an SQL script into statements, shared by the script runners of both database layers
// (TIBScript, TADScript).

#include <QList>
#include <QString>

namespace db {

struct SqlScriptStatement {
    QString Text; // the statement without its terminator, trimmed
    int Line = 0; // 0-based line of the script on which the statement starts
};

// The statements of Script in order. A statement ends at Terminator outside string literals ('...'),
// quoted identifiers ("..." and [...]) and comments (-- to the end of the line, /* ... */); the text after
// the last terminator is a statement of its own. A statement "SET TERM <new>" (any case, ended by the
// current terminator) makes <new> the terminator for the rest of the script and is not returned.
// Statements made of blanks and comments only are dropped. An empty Terminator is taken as ";".
// Pure text work: never throws; an unterminated literal or comment runs to the end of the script.
QList<SqlScriptStatement> splitSqlScript(const QString& Script, const QString& Terminator = QStringLiteral(";"));

} // namespace db
