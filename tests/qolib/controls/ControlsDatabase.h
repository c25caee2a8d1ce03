#pragma once
// A Firebird table for the data-aware controls: T (ID, AD VARCHAR(50), ZAMAN TIMESTAMP, SAAT TIME,
// DURUM SMALLINT, SAYI INTEGER) in a temporary database, one query over it and its data source, and a
// shown form to put controls on.

#include "FirebirdFixture.h"
#include "Forms.h"
#include "TestSupport.h"

#include "DataSource.h"
#include "IBDatabase.h"
#include "IBQuery.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

class ControlsDatabase : public ::testing::Test {
protected:
    ControlsDatabase()
    {
        testing_support::createFirebirdDatabase(
            path, {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(50), ZAMAN TIMESTAMP, "
                                  "SAAT TIME, DURUM SMALLINT, SAYI INTEGER)")});
        conn = std::make_unique<testing_support::FirebirdConnection>(path);
        new QVBoxLayout(&form);
    }
    ~ControlsDatabase() override
    {
        source.SetDataSet(nullptr);
        query.reset();
        conn.reset();
    }

    // Inserts the rows (SQL value lists) and opens the query on them, ordered by ID.
    void open(const QStringList& rows)
    {
        for (const QString& row : rows)
            conn->exec(QStringLiteral("INSERT INTO T (ID, AD, ZAMAN, SAAT, DURUM, SAYI) VALUES (%1)").arg(row));
        conn->transaction->CommitRetaining();
        query = std::make_unique<TIBQuery>();
        query->SetDatabase(conn->database.get());
        query->SetTransaction(conn->transaction.get());
        query->SQL().SetText(QStringLiteral("SELECT * FROM T ORDER BY ID"));
        source.SetDataSet(query.get());
        query->Open();
    }
    // Commits and reads one value from a second connection.
    QVariant stored(const QString& sql)
    {
        conn->transaction->CommitRetaining();
        testing_support::FirebirdConnection other(path);
        return other.scalar(sql);
    }
    template <class T>
    T* add(T* Widget)
    {
        form.layout()->addWidget(Widget);
        return Widget;
    }
    void show()
    {
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    testing_support::TempDir dir;
    QString path = dir.file(QStringLiteral("controls.fdb"));
    std::unique_ptr<testing_support::FirebirdConnection> conn;
    std::unique_ptr<TIBQuery> query;
    TDataSource source;
    TForm form;
};
