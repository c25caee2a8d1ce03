// TADConnection's statements on a real ODBC source (MariaDB through its own ODBC driver): errors that a
// procedure raises after returning rows, and exact decimals wider than TBcd.

#include "ADConnection.h"
#include "Bcd.h"
#include "MariaDbServer.h"
#include "SqlDriver.h"

#include <gtest/gtest.h>

namespace {

class MariaDbThroughOdbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        ASSERT_TRUE(server.runSql(QStringLiteral("CREATE DATABASE yedek CHARACTER SET utf8mb4;")))
            << server.errorText().toStdString();
        connection.Params().SetText(QStringLiteral("DriverID=ODBC\nODBCDriver=MariaDB Unicode\nServer=127.0.0.1\n"
                                                   "Database=yedek\nUser_Name=root\nPort=") +
                                    QString::number(server.port()) + QStringLiteral("\nPassword=") +
                                    testing_support::MariaDbServer::rootPassword());
        connection.Open();
    }

    testing_support::MariaDbServer server;
    TADConnection connection;
};

} // namespace

TEST_F(MariaDbThroughOdbc, ExecSqlRaisesAnErrorThatFollowsTheResultSets)
{
    connection.ExecSQL(QStringLiteral("CREATE PROCEDURE fails_late() BEGIN SELECT 1; SELECT 2; "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='yedek yazılamadı'; END"));
    connection.ExecSQL(QStringLiteral("CREATE PROCEDURE succeeds() BEGIN SELECT 1; SELECT 2; END"));
    try {
        connection.ExecSQL(QStringLiteral("CALL fails_late()"));
        FAIL() << "the error after two result sets was lost";
    } catch (const db::EDriverError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("yedek yazılamadı"))) << e.what();
        EXPECT_EQ(e.SqlState(), QStringLiteral("45000"));
    }
    // The connection stays usable, and a procedure whose results all succeed passes.
    EXPECT_NO_THROW(connection.ExecSQL(QStringLiteral("CALL succeeds()")));
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT 7")).toInt(), 7);
}

TEST_F(MariaDbThroughOdbc, DecimalWiderThanEighteenDigitsReadsBackAsItsExactText)
{
    auto statement = connection.Driver().createStatement();
    statement->prepare(QStringLiteral("SELECT CAST(1234567890123456789012345 AS DECIMAL(25,0)) AS LSN, "
                                      "CAST(-12345678901234567890.125 AS DECIMAL(30,3)) AS WIDE, "
                                      "CAST(12.5 AS DECIMAL(15,2)) AS NARROW"));
    ASSERT_TRUE(statement->execute());
    ASSERT_EQ(statement->columns().size(), 3);
    EXPECT_EQ(statement->columns()[0].Type, db::ColumnType::Bcd);
    EXPECT_EQ(statement->columns()[0].Precision, 25);
    QVariantList row;
    ASSERT_TRUE(statement->fetch(row));
    for (const QVariant& wide : {row[0], row[1]})
        EXPECT_EQ(wide.metaType(), QMetaType::fromType<QString>()) << wide.typeName() << " " << wide.toString().toStdString();
    EXPECT_EQ(row[0].toString(), QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(row[1].toString(), QStringLiteral("-12345678901234567890.125"));
    ASSERT_EQ(row[2].metaType(), QMetaType::fromType<TBcd>()) << "a value TBcd holds stays a TBcd";
    EXPECT_EQ(row[2].value<TBcd>().ToString(u'.'), QStringLiteral("12.50"));
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT CAST(1234567890123456789012345 AS DECIMAL(25,0))"))
                  .toString(),
              QStringLiteral("1234567890123456789012345"));
}
