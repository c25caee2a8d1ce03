// The rewriting of Firebird-dialect SQL for every driver: SQL Server ("MSSQL", with and without national
// literals), Firebird ("IB"), SQLite and any other driver name, as a query's own text and as plain text,
// and the bracket search it uses.
//
// Input: the SQL text (UTF-8).

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "QoAdQuery.h"

namespace {

constexpr size_t kMaxInput = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString sql = fuzz::utf8(in.rest());
    const TOpenConnectionProc openConnection = [] {};
    for (const bool unicode : {false, true}) {
        GenelDBIsUnicode = unicode;
        for (const char* driver : {"MSSQL", "IB", "SQLite", "ODBC"}) {
            const QString name = QString::fromLatin1(driver);
            try {
                (void)ConvertQuerySQLForDriver(name, sql, openConnection);
            } catch (const Exception&) {
                // a "#" with a non-digit before "GEN_ID(" on SQL Server: the conversion error is a result
            }
            if (unicode)
                continue; // the plain text form reads the switch only on SQL Server, done above
            try {
                (void)ConvertSQLForDriver(name, sql);
            } catch (const Exception&) {
            }
        }
    }
    GenelDBIsUnicode = false;
    for (qsizetype start : {qsizetype(0), sql.size() / 2})
        (void)FindClosingBracket(sql, start);
    return 0;
}
