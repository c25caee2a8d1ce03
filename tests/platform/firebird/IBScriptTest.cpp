// The Firebird script runner: running in order in the caller's transaction, stopping at errors.

#include "FirebirdTestBase.h"
#include "IBError.h"
#include "IBScript.h"

using testing_support::FirebirdConnection;

TEST_F(FirebirdTest, IBScriptRunsInTheCallersTransactionAndStopsAtTheFirstError)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
    conn->transaction->Commit();
    TIBScript script;
    script.SetTransaction(conn->transaction.get());
    script.Script().SetText("INSERT INTO T VALUES (1);\r\nINSERT INTO T VALUES (1);\r\nINSERT INTO T VALUES (3);");
    QStringList errors;
    script.OnExecuteError = [&](TIBScript*, const QString& error, const QString& sql, int line, bool&) {
        errors << error << sql << QString::number(line);
    };
    EXPECT_FALSE(script.ExecuteScript());
    EXPECT_TRUE(conn->transaction->Active()); // started by the script, left open
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].contains("PRIMARY", Qt::CaseInsensitive)) << errors[0].toStdString();
    EXPECT_EQ(errors[1], "INSERT INTO T VALUES (1)");
    EXPECT_EQ(errors[2], "1");
    EXPECT_EQ(conn->scalar("SELECT LIST(ID) FROM T"), QVariant("1")); // stopped before the third

    FirebirdConnection other(path); // nothing was committed
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T"), QVariant(0));
}

TEST_F(FirebirdTest, IBScriptGoesOnWhenTheHandlerIgnoresAndRaisesWithoutOne)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
    TIBScript script;
    script.SetDatabase(conn->database.get());
    script.SetTransaction(conn->transaction.get());
    script.Script().SetText("INSERT INTO T VALUES (1);\r\nNO SUCH STATEMENT;\r\n"
                            "SET TERM ^ ;\r\n"
                            "EXECUTE BLOCK AS DECLARE I INTEGER = 5; BEGIN INSERT INTO T VALUES (:I); END^");
    script.OnExecuteError = [](TIBScript*, const QString&, const QString&, int, bool& ignore) { ignore = true; };
    EXPECT_FALSE(script.ExecuteScript());
    EXPECT_EQ(conn->scalar("SELECT LIST(ID, ',') FROM (SELECT ID FROM T ORDER BY ID)"), QVariant("1,5"));

    script.OnExecuteError = nullptr;
    script.Script().SetText("NO SUCH STATEMENT");
    EXPECT_THROW(script.ExecuteScript(), EIBInterBaseError);
}
