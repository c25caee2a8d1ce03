// The script runners of both layers: splitting, running in order, stopping at errors.

#include "ADConnection.h"
#include "ADScript.h"
#include "FirebirdTestBase.h"
#include "IBError.h"
#include "IBScript.h"
#include "SqlScript.h"

using testing_support::FirebirdConnection;
using testing_support::TempDir;

namespace {

QStringList texts(const QList<db::SqlScriptStatement>& statements)
{
    QStringList out;
    for (const auto& s : statements)
        out << s.Text;
    return out;
}

} // namespace

TEST(SqlScript, SplitsAtTheTerminatorOutsideLiteralsIdentifiersAndComments)
{
    struct Case {
        QString script;
        QStringList expected;
    };
    const Case cases[] = {
        {"A;B;", {"A", "B"}},
        {"A;\r\nB", {"A", "B"}}, // the text after the last terminator is a statement too
        {"INSERT INTO T VALUES ('a;b', 'it''s;');X", {"INSERT INTO T VALUES ('a;b', 'it''s;')", "X"}},
        {"SELECT \"a;b\", [c;d] FROM T;", {"SELECT \"a;b\", [c;d] FROM T"}},
        {"A -- c;d\r\n;B /* e;f */;", {"A -- c;d", "B /* e;f */"}},
        {" ; ;\r\n-- only a comment;\r\n/* and ; another */ ;", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(db::splitSqlScript(c.script)), c.expected) << c.script.toStdString();
}

TEST(SqlScript, SetTermChangesTheTerminatorForTheRestAndKnowsLines)
{
    const QString script = "CREATE TABLE T (I INTEGER);\r\n"
                           "set term ^ ;\r\n"
                           "EXECUTE BLOCK AS BEGIN\r\n  INSERT INTO T VALUES (1);\r\nEND^\r\n"
                           "SET TERM ; ^\r\n"
                           "\r\n"
                           "DELETE FROM T;";
    const auto statements = db::splitSqlScript(script);
    ASSERT_EQ(texts(statements), QStringList({"CREATE TABLE T (I INTEGER)",
                                              "EXECUTE BLOCK AS BEGIN\r\n  INSERT INTO T VALUES (1);\r\nEND",
                                              "DELETE FROM T"}));
    EXPECT_EQ(statements[0].Line, 0);
    EXPECT_EQ(statements[1].Line, 2);
    EXPECT_EQ(statements[2].Line, 7);
    EXPECT_EQ(texts(db::splitSqlScript("A^B^", "^")), QStringList({"A", "B"}));
}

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

TEST(ADScript, RunsStatementsInOrderAndStopsOnlyWhenAsked)
{
    TempDir dir;
    TADConnection conn;
    conn.SetDriverName("SQLite");
    conn.Params().SetValue("Database", dir.file("s.db"));
    TADScript script;
    script.SetConnection(&conn); // connects by itself
    script.SQLScript().SetText("CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(10));\r\n"
                               "INSERT INTO T VALUES (1, 'x;y');\r\n"
                               "INSERT INTO T VALUES (1, 'dup');\r\n"
                               "INSERT INTO T VALUES (3, 'z');");
    QStringList failed;
    script.OnError = [&](TADScript*, const QString& message, const QString& sql, int line) {
        failed << sql << QString::number(line);
        EXPECT_FALSE(message.isEmpty());
    };
    EXPECT_FALSE(script.ExecuteAll());
    EXPECT_EQ(failed, QStringList({"INSERT INTO T VALUES (1, 'dup')", "2"}));
    EXPECT_EQ(conn.ExecSQLScalar("SELECT GROUP_CONCAT(A) FROM T"), QVariant("x;y,z")); // went on

    conn.ExecSQL("DELETE FROM T");
    failed.clear();
    script.ScriptOptions().BreakOnError = true;
    script.SQLScript().SetText(
        "INSERT INTO T VALUES (1, 'a');INSERT INTO T VALUES (1, 'b');INSERT INTO T VALUES (2, 'c');");
    EXPECT_FALSE(script.ExecuteAll());
    EXPECT_EQ(conn.ExecSQLScalar("SELECT GROUP_CONCAT(A) FROM T"), QVariant("a"));

    script.OnError = nullptr;
    script.SQLScript().SetText("INSERT INTO NOWHERE VALUES (1)");
    EXPECT_THROW(script.ExecuteAll(), EDatabaseError);
}
