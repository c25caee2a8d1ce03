#pragma once
// Named parameters in SQL text (":NAME"), shared by every database driver. A colon starts a parameter
// only outside string literals ('...'), quoted identifiers ("..." and [...]; a doubled closing character,
// "''", '""' or "]]", stays inside) and comments (-- and /* */), and only when a name character follows
// it; "12:30" inside a literal, "::" and ":=" are no parameters.
// T-SQL "@variables" are left alone.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

struct SqlParamRef {
    QString Name;       // without the colon, as written
    qsizetype Start;    // index of the colon
    qsizetype Length;   // colon and name
};

// Every parameter occurrence in order of appearance (a name used twice appears twice).
QList<SqlParamRef> findSqlParams(const QString& sql);
// The distinct parameter names in order of first appearance (compared without regard to case).
QStringList sqlParamNames(const QString& sql);
// The text with every parameter replaced by "?"; names receives the name of each "?" in order.
QString replaceSqlParams(const QString& sql, QStringList* names = nullptr);

} // namespace db
