// The AnyDAC-style script runner: running in order, stopping only when asked.

#include "ADConnection.h"
#include "ADScript.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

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
