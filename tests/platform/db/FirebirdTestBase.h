#pragma once
// A fresh database per test in a temporary folder, with the program's connection settings.

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

class FirebirdTest : public ::testing::Test {
protected:
    // Creates the database with the DDL and connects to it (connection()).
    void create(const QStringList& ddl)
    {
        testing_support::createFirebirdDatabase(path, ddl);
        conn = std::make_unique<testing_support::FirebirdConnection>(path);
    }
    // A statement on the shared connection and transaction.
    std::unique_ptr<TIBSQL> statement(const QString& sql)
    {
        auto q = std::make_unique<TIBSQL>();
        q->SetDatabase(conn->database.get());
        q->SetTransaction(conn->transaction.get());
        q->SQL().SetText(sql);
        return q;
    }

    testing_support::TempDir dir;
    QString path = dir.file(QStringLiteral("test.fdb"));
    std::unique_ptr<testing_support::FirebirdConnection> conn;
};

namespace testing_support {

// The body of one thread's units of work: called with the unit's number; returns false when the unit
// read something wrong.
using UnitOfWork = std::function<bool(int unit)>;

// Runs units units of work on each of two threads sharing one connection and its transaction, as the
// backup worker's connection is shared. makeWorker(threadNo) (1 or 2) runs on that thread and returns
// its unit body. Each unit runs under the connection's guard: the transaction is started when needed,
// the body runs, the transaction commits retaining. Returns the errors raised and counts the units
// that failed in failures.
QStringList runUnitsOnTwoThreads(FirebirdConnection& connection, int units,
                                 const std::function<UnitOfWork(int threadNo)>& makeWorker, int& failures);

} // namespace testing_support
