#pragma once
// A fresh database per test in a temporary folder, with the program's connection settings.

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The body of one thread's units of work: called with the unit's number; returns false when the unit
// read something wrong.
using UnitOfWork = std::function<bool(int unit)>;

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

    // Two threads share the connection and its transaction, as the backup worker's connection is
    // shared: each runs 2,000 units of work, each unit under the connection's guard (the transaction
    // started when needed, the body, commit retaining). makeWorker(threadNo) (1 or 2) runs on that
    // thread and returns its unit body, which works on the table UNITS (THREADNO, SEQ) made here.
    // Expects no error, no failed unit and, afterwards, every unit's row in the table.
    void expectUnitsOnTwoThreadsWhole(const std::function<UnitOfWork(int threadNo)>& makeWorker);
    static constexpr int kUnits = 2000;

    testing_support::TempDir dir;
    QString path = dir.file(QStringLiteral("test.fdb"));
    std::unique_ptr<testing_support::FirebirdConnection> conn;
};

