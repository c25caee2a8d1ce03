// Record counts and summary queries derived from list queries: the text forms on both dialects, and the
// counts and sums run on Firebird and SQLite against the list query's own rows.

#include "GeneralDbFixtures.h"

#include "ADConnection.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "QoIBQuery.h"
#include "QoAdQuery.h"
#include "QoGenelU.h"

#include <gtest/gtest.h>

namespace {

struct CountsTextCase {
    const char* name;
    qo::TDatabaseType dialect;
    QStringList lines;
    QStringList expected;
};

QStringList countsLinesOf(const QString& text)
{
    TStringList list;
    list.SetText(text);
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list[i];
    return out;
}

QString countsTextOf(const QStringList& lines)
{
    TStringList list;
    for (const QString& l : lines)
        list.Add(l);
    return list.Text();
}

} // namespace

TEST(GenelCounts, IsSQLFirstNeedsTheBlankAfterTheWord)
{
    EXPECT_FALSE(qo::IsSQLFirst("SELECT FIRST(10) A FROM T"));
    EXPECT_TRUE(qo::IsSQLFirst("SELECT FIRST 10 A FROM T"));
    EXPECT_TRUE(qo::IsSQLFirst("SELECT A FROM T ROWS 5"));
    EXPECT_TRUE(qo::IsSQLFirst("SELECT TOP 10 A FROM T"));
    EXPECT_FALSE(qo::IsSQLFirst("select first 10 a from t"));
}

TEST(GenelCounts, TheSummaryFormDropsOrderingOrWrapsALimitedQuery)
{
    const CountsTextCase cases[] = {
        {"plain list", qo::dbtFirebird, {"SELECT A, B", "FROM T", "ORDER BY A"}, {"SELECT A, B", "FROM T"}},
        {"FIRST keeps its ORDER BY inside", qo::dbtFirebird, {"SELECT FIRST 100 A, B", "FROM T", "ORDER BY A"},
         {"SELECT * FROM ", "( ", "SELECT FIRST 100 A, B", "FROM T", "ORDER BY A", ") MTH"}},
        {"TOP loses its last ORDER BY", qo::dbtSQLServer, {"SELECT TOP 100 A, B", "FROM T", "ORDER BY A"},
         {"SELECT * FROM ", "( ", "SELECT TOP 100 A, B", "FROM T", ") MTH"}},
        {"ROWS", qo::dbtFirebird, {"SELECT A FROM T", "ROWS 5"}, {"SELECT * FROM ", "( ", "SELECT A FROM T", "ROWS 5", ") MTH"}},
        {"two ORDER BY lines: the first goes", qo::dbtFirebird, {"SELECT A FROM T", "ORDER BY A", "ORDER BY B"},
         {"SELECT A FROM T", "ORDER BY B"}},
        {"GROUP BY and DESC lines", qo::dbtSQLServer, {"SELECT A FROM T", "GROUP BY A", "ORDER BY A", "  DESC"},
         {"SELECT A FROM T"}},
        {"a condition holding DESC stays", qo::dbtFirebird,
         {"SELECT A FROM T", "WHERE A LIKE '%DESC%'", "AND DESCRIPTION = 1", "ORDER BY A"},
         {"SELECT A FROM T", "WHERE A LIKE '%DESC%'", "AND DESCRIPTION = 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        for (const QString& l : c.lines)
            list.Add(l);
        const QString text = qo::QueryMathAyarlaBase(c.dialect, list);
        EXPECT_EQ(countsLinesOf(text), c.expected);
        EXPECT_EQ(list.Text(), text);
    }
}

TEST(GenelCounts, TheCountingFormSelectsTheKeyOfADerivedTable)
{
    const CountsTextCase cases[] = {
        {"alias-qualified key", qo::dbtFirebird, {"SELECT Y.A, Y.B FROM T Y", "WHERE Y.A > 0", "ORDER BY Y.A"},
         {"SELECT COUNT(CNT.ID) FROM (", "SELECT Y.ID FROM T Y", "WHERE Y.A > 0", ") CNT"}},
        {"FIRST keeps ORDER BY", qo::dbtFirebird, {"SELECT FIRST 5 A FROM T", "ORDER BY A"},
         {"SELECT COUNT(CNT.ID) FROM (", "SELECT Y.ID FROM T", "ORDER BY A", ") CNT"}},
        {"a DESC line goes with its ORDER BY", qo::dbtFirebird, {"SELECT A FROM T", "WHERE A LIKE '%DESC%'", "ORDER BY A", "DESC"},
         {"SELECT COUNT(CNT.ID) FROM (", "SELECT Y.ID FROM T", "WHERE A LIKE '%DESC%'", ") CNT"}},
        {"SQL Server with TOP keeps ORDER BY", qo::dbtSQLServer, {"SELECT TOP 5 A FROM T", "ORDER BY A"},
         {"SELECT COUNT(CNT.ID) FROM (", "SELECT Y.ID FROM T", "ORDER BY A", ") CNT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countsLinesOf(qo::KayitSayisiAlBase(c.dialect, countsTextOf(c.lines), "Y.ID")), c.expected);
    }
    EXPECT_EQ(qo::KayitSayisiAlBase(qo::dbtFirebird, QString(), "ID"), QString());
}

TEST(GenelCounts, TableCountsPutWhereOnlyBeforeABareCondition)
{
    EXPECT_EQ(qo::KayitSayisiSQL("T", "ID", "A = 1"), "SELECT COUNT(ID) FROM T WHERE A = 1");
    EXPECT_EQ(qo::KayitSayisiSQL("T", "ID", "  wHeRe A = 1"), "SELECT COUNT(ID) FROM T   wHeRe A = 1");
    EXPECT_EQ(qo::KayitSayisiSQL("T", "ID", ""), "SELECT COUNT(ID) FROM T ");
    EXPECT_EQ(qo::KPServer("SRV\\SQLEXPRESS"), "SRV");
    EXPECT_EQ(qo::KPServer("SRV"), "SRV");
}

class GenelCountsDb : public ::testing::TestWithParam<bool> {
protected:
    general_db_test::AnyDatabase db{GetParam()};
    TQoGenelCmp g;
};

INSTANTIATE_TEST_SUITE_P(Drivers, GenelCountsDb, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Firebird" : "SQLite"; });

// The counts and sums equal what the list query itself returns, with its parameters.
TEST_P(GenelCountsDb, CountsAndSumsCoverTheListQuerysOwnRows)
{
    auto list = testing_support::adQuery(db.conn(), "SELECT T.ID, T.A AS AD FROM T\nWHERE T.ID >= :LO\nORDER BY T.ID\nDESC");
    list->ParamByName("LO").SetAsInteger(2);
    list->Open();
    ASSERT_EQ(list->RecordCount(), 2);
    EXPECT_EQ(g.KayitSayisiAl1(list.get(), "T", "T.ID"), 2);
    EXPECT_EQ(g.KayitSayisiAl2(&db.conn(), "T", "ID", "ID >= 2", -1), 2);
    EXPECT_EQ(g.KayitSayisiAl2(&db.conn(), "NO_SUCH_TABLE", "ID", "", -5), -5);
    EXPECT_EQ(g.GetQuerySelectSQL(list.get()), "T.ID,T.A AS AD");

    auto sum = testing_support::adQuery(db.conn(), QString());
    g.SQLSUM(sum.get(), list.get(), "SELECT SUM(T.ID) FROM T", "");
    EXPECT_EQ(sum->Fields()[0]->AsInteger(), 5);

    auto broken = testing_support::adQuery(db.conn(), "SELECT ID FROM T");
    broken->SQL().SetText("SELECT ID FROM NO_SUCH_TABLE");
    EXPECT_EQ(g.KayitSayisiAl1(broken.get(), "NO_SUCH_TABLE", "ID"), -1);
}

// The same counts and sums through the Firebird layer's own queries and statement.
TEST(GenelCountsFirebird, CountsAndSumsCoverTheListQuerysOwnRows)
{
    general_db_test::AnyDatabase db{true};
    testing_support::FirebirdConnection fb(db.path());
    TQoGenelCmp g;

    TQoIBQuery list;
    list.SetDatabase(fb.database.get());
    list.SetTransaction(fb.transaction.get());
    list.SQL().SetText("SELECT T.ID, T.A AS AD FROM T\nWHERE T.ID >= :LO\nORDER BY T.ID\nDESC");
    list.ParamByName("LO").SetAsInteger(2);
    list.Open();
    ASSERT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(g.KayitSayisiAlIB1(&list, "T", "T.ID"), 2);
    EXPECT_EQ(g.KayitSayisiAlIB3(&list, "T.ID"), 2);

    TQoIBQuery sum;
    sum.SetDatabase(fb.database.get());
    sum.SetTransaction(fb.transaction.get());
    g.SQLSUMIB(&sum, &list, "SELECT SUM(T.ID) FROM T", "");
    EXPECT_EQ(sum.Fields()[0]->AsInteger(), 5);

    // A row-limited list is counted over its wrapper, its limit kept.
    TQoIBQuery limited;
    limited.SetDatabase(fb.database.get());
    limited.SetTransaction(fb.transaction.get());
    limited.SQL().SetText("SELECT FIRST 2 T.ID FROM T\nORDER BY T.ID");
    EXPECT_EQ(g.KayitSayisiAlIB1(&limited, "T", "*"), 2);

    TIBSQL statement;
    statement.SetDatabase(fb.database.get());
    statement.SetTransaction(fb.transaction.get());
    EXPECT_EQ(g.KayitSayisiAlIB2(&statement, "T", "ID", "ID >= 2", -1), 2);
    EXPECT_EQ(g.KayitSayisiAlIB2(&statement, "NO_SUCH_TABLE", "ID", "", -5), -5);

    TQoIBQuery broken;
    broken.SetDatabase(fb.database.get());
    broken.SetTransaction(fb.transaction.get());
    broken.SQL().SetText("SELECT ID FROM NO_SUCH_TABLE");
    EXPECT_EQ(g.KayitSayisiAlIB1(&broken, "NO_SUCH_TABLE", "ID"), -1);
    EXPECT_EQ(g.KayitSayisiAlIB3(&broken, "ID"), -1);
}
