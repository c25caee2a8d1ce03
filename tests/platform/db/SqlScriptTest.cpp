// Splitting scripts into statements: terminators, literals, comments and SET TERM.

#include "SqlScript.h"

#include <QStringList>
#include <gtest/gtest.h>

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
