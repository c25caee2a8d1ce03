#pragma once
// Connections and queries of the library on real databases for the tests: embedded Firebird ("IB") and
// SQLite files in a temporary folder.

#include "FirebirdFixture.h"
#include "QoAdConnection.h"
#include "QoAdQuery.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qo_ad_test {

inline std::unique_ptr<TADConnection> sqlite(const QString& file)
{
    auto c = std::make_unique<TADConnection>();
    c->Params().SetText("DriverID=SQLite\nDatabase=" + file);
    return c;
}

inline void useFirebird(TADConnection& c, const QString& file)
{
    c.Params().SetText("Database=" + file + "\nUser_Name=SYSDBA\nPassword=masterkey\nDriverID=IB");
}

inline std::unique_ptr<TQoAdQuery> query(TADConnection& c, const QString& sql, const QString& name = {})
{
    auto q = std::make_unique<TQoAdQuery>();
    q->setObjectName(name);
    q->SetConnection(&c);
    q->SQL().SetText(sql);
    return q;
}

// Dispatches events until done() or the time is up.
inline void processUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A database with T (ID key, ADI, TS) holding one row, and a library connection to it (not yet open).
class FirebirdQo : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), TS TIMESTAMP)",
                   "INSERT INTO T VALUES (1, 'bir', '2024-03-05 14:30:45')"});
        useFirebird(conn, path);
    }

    testing_support::TempDir dir;
    QString path = dir.file("qo.fdb");
    TQoAdConnection conn;
};

} // namespace qo_ad_test
