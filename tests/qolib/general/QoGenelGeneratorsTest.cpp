// Generators and new codes on a real Firebird database with a generator and a selectable SP_GEN_ID of the
// test's own; SQL Server statements as text (no SQL Server runs here).

#include "GeneralDbFixtures.h"

#include "ADConnection.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "QoMemoryData.h"
#include "QoAdConnection.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// The served databases' SP_GEN_ID takes the increment without a default.
const QStringList generatorsDdl = {
    "CREATE SEQUENCE G_TEST",
    "CREATE SEQUENCE G_BES INCREMENT BY 5",
    "CREATE TABLE K (ID BIGINT)",
    "CREATE PROCEDURE SP_GEN_ID (GEN_NAME VARCHAR(63), INC BIGINT) RETURNS (GEN_VALUE BIGINT) AS "
    "BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || INC || ') FROM RDB$DATABASE' INTO GEN_VALUE; "
    "SUSPEND; END",
};

class GenelGenerators : public ::testing::Test {
protected:
    testing_support::TestDatabase db{testing_support::TestDatabase::Firebird, generatorsDdl};
    TQoGenelCmp g;
};

} // namespace

TEST_F(GenelGenerators, NewCodesComeFromTheGeneratorOrAreMinusOne)
{
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_TEST", 1), 1);
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_TEST", 10), 11);
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_MISSING", 1), -1);
    for (const char* bad : {"G; DROP", "G_TEST, 1) FROM RDB$DATABASE --", "", "1G", "\"unclosed"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(g.NewKodu(&db.conn(), bad, 1), -1);
    }
    EXPECT_EQ(g.GeneratorGetValue(&db.conn(), "G_TEST"), 11);

    // Codes past 32 bits stay exact.
    g.GeneratorSetValue(&db.conn(), "G_TEST", "5000000000");
    EXPECT_EQ(g.GeneratorGetValue(&db.conn(), "G_TEST"), 5000000000LL);
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_TEST", 1), 5000000001LL);

    EXPECT_THROW(g.GeneratorSetValue(&db.conn(), "G_TEST", "1; DROP TABLE K"), Exception);
    EXPECT_THROW(g.GeneratorSetValue(&db.conn(), "G; DROP", "1"), Exception);
    EXPECT_THROW(g.GeneratorGetValue(&db.conn(), "G_MISSING"), Exception);
    EXPECT_EQ(g.GeneratorGetValue(&db.conn(), "G_TEST"), 5000000001LL);
    EXPECT_EQ(g.GeneratorSetValueStr(&db.conn(), "K", "ID", "G_TEST"), QString());
}

TEST_F(GenelGenerators, SettingAGeneratorOfIncrementFiveLeavesExactlyTheNewValue)
{
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_BES", 5), 5);
    g.GeneratorSetValue(&db.conn(), "G_BES", "100");
    EXPECT_EQ(g.GeneratorGetValue(&db.conn(), "G_BES"), 100);
    EXPECT_EQ(db.seenElsewhere("SELECT NEXT VALUE FOR G_BES FROM RDB$DATABASE").toLongLong(), 105);
    EXPECT_EQ(g.GeneratorGetValue(&db.conn(), "G_TEST"), 0); // no other generator moved
}

TEST_F(GenelGenerators, NewKoduFieldFillsOnlyAnEmptyField)
{
    TQoMemoryData mem;
    mem.FieldDefs().Add("ID", ftLargeint);
    mem.Open();
    mem.Append();
    g.NewKoduField(&db.conn(), mem.FieldByName("ID"), "G_TEST");
    EXPECT_EQ(mem.FieldByName("ID")->AsLargeInt(), 1);
    g.NewKoduField(&db.conn(), mem.FieldByName("ID"), "G_TEST");
    EXPECT_EQ(mem.FieldByName("ID")->AsLargeInt(), 1);
    EXPECT_EQ(g.NewKodu(&db.conn(), "G_TEST", 0), 1); // nothing drawn for the filled field

    testing_support::FirebirdConnection fb(db.path());
    fb.transaction->Commit();
    mem.FieldByName("ID")->Clear();
    g.NewKoduFieldIB(fb.transaction.get(), mem.FieldByName("ID"), "G_TEST");
    EXPECT_EQ(mem.FieldByName("ID")->AsLargeInt(), 2);
}

TEST_F(GenelGenerators, NewKoduFBIBCommitsOnlyATransactionItStarted)
{
    testing_support::FirebirdConnection fb(db.path());
    // Active: the caller's work stays uncommitted and the transaction active.
    fb.exec("INSERT INTO K (ID) VALUES (7)");
    EXPECT_EQ(g.NewKoduFBIB(fb.database.get(), fb.transaction.get(), 1, "G_TEST"), 1);
    EXPECT_TRUE(fb.transaction->Active());
    EXPECT_EQ(db.seenElsewhere("SELECT COUNT(*) FROM K").toInt(), 0);
    fb.transaction->Rollback();

    // Inactive: started, then committed.
    EXPECT_EQ(g.NewKoduFBIB(fb.database.get(), fb.transaction.get(), 1, "G_TEST"), 2);
    EXPECT_FALSE(fb.transaction->Active());
    EXPECT_EQ(g.NewKoduFBIB(fb.database.get(), fb.transaction.get(), 1, "G_MISSING"), -1);
    EXPECT_FALSE(fb.transaction->Active());
    EXPECT_EQ(g.NewKoduFBIB(fb.database.get(), fb.transaction.get(), 1, "G; DROP"), -1);
}

TEST(GenelGeneratorTexts, SqlServerStatementsByEngineGeneration)
{
    const struct {
        const char* name;
        bool sequences;
        QStringList get, set;
        QString setStr;
    } cases[] = {
        {"2008: the counter table",
         false,
         {"DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID 'G_A', 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT",
          "SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='G_A'"},
         {"DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID 'G_A', 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT",
          "UPDATE GEN_IDT SET GEN_VALUE=42 WHERE GEN_NAME='G_A'"},
         "UPDATE GEN_IDT SET GEN_VALUE=(SELECT MAX(COALESCE(ID,0)) FROM K) WHERE GEN_NAME='G_A'"},
        {"2012: the sequence",
         true,
         {"DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID 'G_A', 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT",
          "SELECT CAST(CURRENT_VALUE AS BIGINT) FROM sys.sequences WHERE NAME='G_A'"},
         {"DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID 'G_A', 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT",
          "ALTER SEQUENCE G_A RESTART WITH 42; SELECT NEXT VALUE FOR G_A"},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qo::GeneratorGetValueSQL(qo::dbtSQLServer, c.sequences, "G_A"), c.get);
        EXPECT_EQ(qo::GeneratorSetValueSQL(qo::dbtSQLServer, c.sequences, "G_A", " 42"), c.set);
        EXPECT_EQ(qo::GeneratorSetValueStrSQL(qo::dbtSQLServer, c.sequences, "K", "ID", "G_A"), c.setStr);
    }
    EXPECT_EQ(qo::NewKoduSQL(qo::dbtSQLServer, "G_A", 1),
              "DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='G_A',@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT "
              "SELECT @GEN_VALUE2");
    EXPECT_EQ(qo::NewKoduSQL(qo::dbtFirebird, "\"g a\"", 2), "SELECT GEN_ID(\"g a\", 2) FROM RDB$DATABASE");
    EXPECT_THROW(qo::NewKoduSQL(qo::dbtFirebird, "G; DROP", 1), Exception);
    EXPECT_THROW(qo::GeneratorSetValueSQL(qo::dbtFirebird, false, "G", "1.5"), Exception);
}
