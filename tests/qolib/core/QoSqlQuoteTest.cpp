// QuoteSqlText and QuoteSqlInner: apostrophes doubled, marker sequences broken per dialect; and the broken
// literals read back as the typed value through the query classes on the embedded engine.

#include "QoSqlQuote.h"

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class QuoteUnicodeSwitch {
public:
    explicit QuoteUnicodeSwitch(bool on) : FOld(GenelDBIsUnicode.exchange(on)) {}
    ~QuoteUnicodeSwitch() { GenelDBIsUnicode = FOld; }

private:
    bool FOld;
};

struct QuoteCase {
    const char* Value;
    int Dialect;
    bool Unicode;
    const char* Quoted;
};

const QuoteCase kQuoteCases[] = {
    {"Muhasebe'nin", 0, false, "'Muhasebe''nin'"},
    {"Muhasebe'nin", 1, false, "'Muhasebe''nin'"},
    {"Muhasebe'nin", 1, true, "N'Muhasebe''nin'"},
    {"x#004y", 0, false, "'x#'||'004y'"},
    {"x#004y", 1, false, "'x#'+'004y'"},
    {"x#004y", 1, true, "N'x#'+N'004y'"},
    // Unicode literals are a SQL Server matter: Firebird keeps plain ones.
    {"x#004y", 0, true, "'x#'||'004y'"},
    // Database types that the program does not use take the Firebird form.
    {"x#004y", 7, false, "'x#'||'004y'"},
    {"#001#005", 0, false, "'#'||'001#'||'005'"},
    {"#001#002#003#004#005", 1, false, "'#'+'001#'+'002#'+'003#'+'004#'+'005'"},
    // Not markers: "#000", "#006", a "#" inside a word.
    {"#000 #006 a#b", 0, false, "'#000 #006 a#b'"},
    // A value ending in a marker's beginning cannot be completed by what follows it.
    {"x#", 0, false, "'x#'||''"},
    {"x#00", 1, false, "'x#'+'00'"},
    {"x#01", 0, false, "'x#01'"},
    {"a'#004'b", 0, false, "'a''#'||'004''b'"},
    {"", 0, false, "''"},
    {"'", 0, false, "''''"},
    {"Şüİıç", 0, false, "'Şüİıç'"},
};

} // namespace

TEST(QoSqlQuote, DoublesApostrophesAndBreaksEveryMarker)
{
    for (const QuoteCase& c : kQuoteCases) {
        QuoteUnicodeSwitch unicode(c.Unicode);
        const QString value = QString::fromUtf8(c.Value);
        EXPECT_EQ(QuoteSqlText(value, c.Dialect), QString::fromUtf8(c.Quoted))
            << c.Value << " dialect " << c.Dialect << " unicode " << c.Unicode;
        // The inner form between a template's own apostrophes reads the same.
        const QString opening = c.Dialect == 1 && c.Unicode ? QStringLiteral("N'") : QStringLiteral("'");
        EXPECT_EQ(opening + QuoteSqlInner(value, c.Dialect) + u'\'', QString::fromUtf8(c.Quoted)) << c.Value;
    }
}

// The query classes resolve markers in the whole text: a quoted value keeps none for them, and the SQL Server
// rewriting turns the Firebird joint into its own.
TEST(QoSqlQuote, QueryRewritingLeavesQuotedValuesAlone)
{
    const QString filter = QStringLiteral(" AND ADI LIKE '%") + QuoteSqlInner(QStringLiteral("x#004"), 0) +
                           QStringLiteral("%' AND GRUBU=") + QuoteSqlText(QStringLiteral("#004y"), 0);
    EXPECT_EQ(StripMarkedSpans(filter), filter);
    EXPECT_EQ(ConvertQuerySQLForDriver(QStringLiteral("IB"), filter), filter);
    EXPECT_EQ(ConvertQuerySQLForDriver(QStringLiteral("MSSQL"), filter),
              QStringLiteral(" AND ADI LIKE '%x#'+'004%' AND GRUBU='#'+'004y'"));
    QuoteUnicodeSwitch unicode(true);
    EXPECT_EQ(ConvertQuerySQLForDriver(QStringLiteral("MSSQL"), filter),
              QStringLiteral(" AND ADI LIKE N'%x#'+N'004%' AND GRUBU=N'#'+N'004y'"));
}

// The database joins the broken parts back into the typed value.
TEST(QoSqlQuote, FirebirdReadsTheQuotedValueAsTyped)
{
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("q.fdb"));
    testing_support::createFirebirdDatabase(path, {QStringLiteral("CREATE TABLE T (A INTEGER)"),
                                                   QStringLiteral("INSERT INTO T VALUES (1)")});
    testing_support::FirebirdConnection conn(path);
    for (const QuoteCase& c : kQuoteCases) {
        if (c.Dialect == 1)
            continue;
        const QString value = QString::fromUtf8(c.Value);
        TQoIBQuery q;
        q.SetDatabase(conn.database.get());
        q.SetTransaction(conn.transaction.get());
        q.SQL().SetText(QStringLiteral("SELECT CAST(") + QuoteSqlText(value, 0) +
                        QStringLiteral(" AS VARCHAR(60)) AS V, (SELECT COUNT(*) FROM T WHERE '%' || ") +
                        QuoteSqlText(value, 0) + QStringLiteral(" || '%' LIKE '%") + QuoteSqlInner(value, 0) +
                        QStringLiteral("%') AS HITS FROM RDB$DATABASE"));
        q.Open();
        EXPECT_EQ(q.FieldByName("V")->AsString(), value) << c.Value;
        EXPECT_EQ(q.FieldByName("HITS")->AsInteger(), 1) << c.Value;
        q.Close();
    }
}
