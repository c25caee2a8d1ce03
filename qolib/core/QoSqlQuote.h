#pragma once
// Unit QoSqlQuote: the one way a value typed by a user becomes an SQL string literal.
//
// The query classes (TQoAdQuery, TQoIBQuery) resolve the markers "#001" to "#005" anywhere in a statement's
// text, string literals included. A value written into SQL text must therefore neither close its literal
// nor carry a marker: both functions double every apostrophe and break every marker sequence of the value
// by ending the literal right after its "#" and continuing it in a new literal joined by the dialect's
// concatenation (Firebird «'x#'||'004y'», SQL Server «'x#'+'004y'»). The database joins the parts back, so
// the value compares as typed, while no marker is left for a query class to pair with another.
// On SQL Server each part carries the N prefix while GenelDBIsUnicode is set. A "#", "#0" or "#00" that
// ends the value is broken the same way, so that text following the value cannot complete a marker.
//
// Dialect: the database type of the general component, 0 Firebird and 1 SQL Server; any other value takes
// the Firebird form (which TQoAdQuery rewrites for SQL Server by itself). Pure; safe from any thread (reads
// GenelDBIsUnicode once per call).

#include <QString>

// The complete literal with its enclosing apostrophes: «Muhasebe'nin» gives «'Muhasebe''nin'».
QString QuoteSqlText(const QString& Value, int Dialect);

// The inside of a literal, for a template that supplies the enclosing apostrophes itself (as in
// "ADI LIKE '%...%'"): QuoteSqlInner(v) placed between a template's apostrophes reads exactly as
// QuoteSqlText(v). The template must not put "#", a digit or a literal's end right before the inside.
QString QuoteSqlInner(const QString& Value, int Dialect);
