#pragma once
// What the Firebird benchmarks share: a table filled by the engine itself in one statement.

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"

#include <QString>

namespace bench {

// Inserts Rows rows into Table of the database Path through one EXECUTE BLOCK and commits: Values is the
// row's VALUES list written in terms of the loop variable :I, which counts 0, 1, ... Rows - 1. Call it while
// the file has no other attachment of another process. Throws EIBError with the server's text.
inline void fillFirebirdTable(const QString& Path, const QString& Table, const QString& Values, int Rows)
{
    testing_support::FirebirdConnection c(Path);
    TIBSQL q;
    q.SetDatabase(c.database.get());
    q.SetTransaction(c.transaction.get());
    q.SetParamCheck(false); // :I is the block's own variable
    q.SQL().SetText(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                   "INSERT INTO %2 VALUES (%3); I = I + 1; END END")
                        .arg(Rows)
                        .arg(Table, Values));
    q.ExecQuery();
    c.transaction->Commit();
}

} // namespace bench
