#include "SqlParams.h"

#include <gtest/gtest.h>

TEST(SqlParams, FoundOnlyOutsideLiteralsIdentifiersAndComments)
{
    struct Case {
        QString sql;
        QString positional;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b_2", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "b_2"}},
        {"SELECT '12:30', :X FROM T", "SELECT '12:30', ? FROM T", {"X"}},
        {"SELECT 'it''s :no' FROM T WHERE x=:Y", "SELECT 'it''s :no' FROM T WHERE x=?", {"Y"}},
        {"SELECT \"Col:Name\" FROM T", "SELECT \"Col:Name\" FROM T", {}},
        {"SELECT [a:b] FROM T", "SELECT [a:b] FROM T", {}},
        {"BACKUP DATABASE [x]]:y] TO DISK=N'a:b'", "BACKUP DATABASE [x]]:y] TO DISK=N'a:b'", {}},
        {"SELECT [a]]], :P", "SELECT [a]]], ?", {"P"}},
        {"SELECT 1 -- :comment\nFROM T WHERE A=:A", "SELECT 1 -- :comment\nFROM T WHERE A=?", {"A"}},
        {"SELECT /* :c */ :P FROM T", "SELECT /* :c */ ? FROM T", {"P"}},
        {"DECLARE @v INT; SELECT @v, :P", "DECLARE @v INT; SELECT @v, ?", {"P"}},
        {"SELECT a::int, x := 1", "SELECT a::int, x := 1", {}},
        {"UPDATE T SET A=:A WHERE B=:A", "UPDATE T SET A=? WHERE B=?", {"A", "A"}},
        {"SELECT :ŞUBE", "SELECT ?", {"ŞUBE"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        EXPECT_EQ(db::replaceSqlParams(c.sql, &names), c.positional) << c.sql.toStdString();
        EXPECT_EQ(names, c.names) << c.sql.toStdString();
    }
    EXPECT_EQ(db::sqlParamNames("UPDATE T SET A=:A WHERE B=:a OR C=:C"), QStringList({"A", "C"}));
}
