#pragma once
// A fresh database per test in a temporary folder, with the program's connection settings.

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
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
