#pragma once
// Databases for the general component's data tests: real SQLite files and embedded Firebird databases in
// a temporary folder, with the library's connections and queries on them.

#include "FirebirdFixture.h"
#include "QoAdConnection.h"
#include "QoAdQuery.h"
#include "TestSupport.h"

#include <memory>

namespace general_db_test {

// An AnyDAC-style connection (not yet open) on the SQLite file or the Firebird database ("IB").
inline std::unique_ptr<TQoAdConnection> sqliteConnection(const QString& file)
{
    auto c = std::make_unique<TQoAdConnection>();
    c->Params().SetText("DriverID=SQLite\nDatabase=" + file);
    return c;
}

inline std::unique_ptr<TQoAdConnection> firebirdConnection(const QString& file)
{
    auto c = std::make_unique<TQoAdConnection>();
    c->Params().SetText("DriverID=IB\nDatabase=" + file + "\nUser_Name=SYSDBA\nPassword=masterkey");
    return c;
}

inline std::unique_ptr<TQoAdQuery> query(TADConnection& c, const QString& sql)
{
    auto q = std::make_unique<TQoAdQuery>();
    q->SetConnection(&c);
    q->SQL().SetText(sql);
    return q;
}

// A database of either kind holding T (ID key, A text, B nullable integer) with rows (1, 'a'), (2, 'b'),
// (3, 'c'); conn() is a connection to it (open, no transaction) and other() a second one.
class AnyDatabase {
public:
    explicit AnyDatabase(bool firebird) : FFirebird(firebird)
    {
        const QStringList ddl = {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B INTEGER)",
                                 "INSERT INTO T (ID, A) VALUES (1, 'a')", "INSERT INTO T (ID, A) VALUES (2, 'b')",
                                 "INSERT INTO T (ID, A) VALUES (3, 'c')"};
        if (firebird) {
            testing_support::createFirebirdDatabase(path(), ddl);
        } else {
            auto c = sqliteConnection(path());
            for (const QString& sql : ddl)
                c->ExecSQL(sql);
        }
        FConn = open();
    }
    QString path() const { return dir.file(FFirebird ? "any.fdb" : "any.db"); }
    bool firebird() const { return FFirebird; }
    TQoAdConnection& conn() { return *FConn; }
    // A new open connection to the same database.
    std::unique_ptr<TQoAdConnection> open() const
    {
        auto c = FFirebird ? firebirdConnection(path()) : sqliteConnection(path());
        c->Open();
        return c;
    }
    // The first value of sql as another connection sees it (committed data only).
    QVariant seenElsewhere(const QString& sql) const { return open()->ExecSQLScalar(sql); }

    testing_support::TempDir dir;

private:
    bool FFirebird;
    std::unique_ptr<TQoAdConnection> FConn;
};

} // namespace general_db_test
