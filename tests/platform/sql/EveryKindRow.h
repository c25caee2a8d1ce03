#pragma once
// One row with a value of every kind, bound and read back by the driver round-trip tests. The table
// has the columns ID, I, L, F, N (15,2), S (40 characters), M (long text), B (long binary), D, TM, TS,
// BO and X (always NULL); each driver's test declares them in its own dialect.

#include "SqlDriver.h"

namespace every_kind {

extern const QString Turkish;

// Binds the parameters :ID, :I, :L, :F, :N, :S, :M, :B, :D, :TM, :TS, :BO and :X by name.
void bind(db::SqlStatement& st, int id);
// Checks a row read back with those columns (found by name). exactDecimal: N must come back as TBcd.
void expectRow(const QList<db::ColumnInfo>& columns, const QVariantList& row, bool exactDecimal);

} // namespace every_kind
