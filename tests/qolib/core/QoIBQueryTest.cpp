// TQoIBQuery: marked spans stripped from the SQL before every open, the SQL dump beside the executable,
// and the hook into the open events; on a real database made by the embedded engine.

#include "QoIBQuery.h"

#include "ExecutablePath.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using testing_support::FirebirdConnection;

namespace {

class QoIBQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(40))"),
                   QStringLiteral("INSERT INTO T VALUES (1, 'bir')"), QStringLiteral("INSERT INTO T VALUES (2, 'iki')"),
                   QStringLiteral("INSERT INTO T VALUES (3, 'üç')")});
        conn = std::make_unique<FirebirdConnection>(path);
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
    }
    void TearDown() override { qo::setExecutablePath({}); }

    std::unique_ptr<TQoIBQuery> query(const QString& sql)
    {
        auto q = std::make_unique<TQoIBQuery>();
        q->SetDatabase(conn->database.get());
        q->SetTransaction(conn->transaction.get());
        q->SQL().SetText(sql);
        return q;
    }
    QString column(TQoIBQuery& q, const char* field)
    {
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << q.FieldByName(field)->AsString();
        return values.join(u',');
    }
    void markDebug() { testing_support::writeBytes(dir.file(QStringLiteral("sqldebug.txt")), {}); }
    QString dumpFile() const { return dir.file(QStringLiteral("sqlquery.txt")); }

    testing_support::TempDir dir;
    QString path = dir.file(QStringLiteral("t.fdb"));
    std::unique_ptr<FirebirdConnection> conn;
};

struct StripCase {
    const char* text;
    const char* stripped;
};

} // namespace

TEST(StripMarkedSpans, CutsEachPairOfEqualMarkersFromTheFront)
{
    const StripCase cases[] = {
        {"#002a#002b#002d#002", "b"},
        {"#001x#002y#001", ""},
        {"#002x#001y#002", ""},
        {"a #003 b", "a #003 b"},
        {"#004x#004 #004", " #004"},
        {"x#001#001y#003z#003w", "xyw"},
        {"#005x#005", "#005x#005"},
        {"%#004 #004abc#004 #004%", "%abc%"},
        {"", ""},
    };
    for (const StripCase& c : cases)
        EXPECT_EQ(StripMarkedSpans(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped)) << c.text;
}

// The SQL-shaped cases run against the database: the query opens with the stripped text and keeps it.
TEST_F(QoIBQueryTest, MarkedSpansAreStrippedBeforeOpen)
{
    struct SqlCase {
        const char* text;
        const char* stripped;
        const char* keys;
    };
    const SqlCase cases[] = {
        {"SELECT A FROM T #001WHERE A = 2#001 ORDER BY A", "SELECT A FROM T  ORDER BY A", "1,2,3"},
        {"SELECT A FROM T WHERE A > 1 #002AND B = 'iki'#002#003AND B = 'üç'#003 ORDER BY A",
         "SELECT A FROM T WHERE A > 1  ORDER BY A", "2,3"},
        {"SELECT A FROM T\r\n#004WHERE A = 1\r\n#004ORDER BY A", "SELECT A FROM T\r\nORDER BY A", "1,2,3"},
    };
    for (const SqlCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto q = query(QString::fromUtf8(c.text));
        q->Open();
        EXPECT_EQ(column(*q, "A"), QString::fromLatin1(c.keys));
        EXPECT_EQ(q->SQL().Text(), QString::fromUtf8(c.stripped) + QStringLiteral("\r\n"));
    }

    // An unpaired marker reaches the server, which reports it like any other syntax error.
    auto bad = query(QStringLiteral("SELECT A FROM T #003 WHERE A = 1"));
    EXPECT_THROW(bad->Open(), EIBInterBaseError);
    EXPECT_FALSE(bad->Active());
}

// Markers in parameter values are user data: they are neither stripped nor interpreted.
TEST_F(QoIBQueryTest, StringParameterValuesAreStoredWhole)
{
    auto insert = query(QStringLiteral("INSERT INTO T (A, B) VALUES (4, :B) RETURNING B"));
    insert->ParamByName("B").SetAsString(QStringLiteral("abc#004def#004"));
    insert->Open();
    EXPECT_EQ(insert->FieldByName("B")->AsString(), "abc#004def#004");
    auto find = query(QStringLiteral("SELECT A FROM T WHERE B = :B"));
    find->ParamByName("B").SetAsString(QStringLiteral("abc#004def#004"));
    find->Open();
    EXPECT_EQ(column(*find, "A"), "4");
}

TEST_F(QoIBQueryTest, AHandlerAssignedLaterReplacesTheOwnStep)
{
    auto q = query(QStringLiteral("SELECT A FROM T #001WHERE A = 2#001"));
    int calls = 0;
    q->BeforeOpen = [&](TDataSet*) { ++calls; };
    EXPECT_THROW(q->Open(), EIBInterBaseError); // the markers went to the server
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(q->SQL().Text().contains(QStringLiteral("#001")));

    // Without a later handler the own step runs and the AfterOpen slot holds it too.
    auto own = query(QStringLiteral("SELECT A FROM T #001WHERE A = 2#001"));
    ASSERT_TRUE(own->AfterOpen);
    own->Open();
    EXPECT_EQ(own->RecordCount(), 3);
}

TEST_F(QoIBQueryTest, WithoutTheMarkerFileNoDumpIsWritten)
{
    auto q = query(QStringLiteral("SELECT A FROM T WHERE A > :K"));
    q->ParamByName("K").SetAsInteger(1);
    q->Open();
    EXPECT_FALSE(QFileInfo::exists(dumpFile()));
}

TEST_F(QoIBQueryTest, TheMarkerFileMakesEveryOpenReplaceTheDump)
{
    markDebug();
    auto q = query(QStringLiteral("SELECT A, B FROM T\r\nWHERE A > :K #001AND 1 = 0#001\r\nAND B <> :B OR B = :C"));
    q->ParamByName("K").SetAsInteger(1);
    q->ParamByName("B").SetAsString(QStringLiteral("iki\r\nsatır"));
    q->ParamByName("C").Clear();
    q->Open();
    const QByteArray expected = QByteArrayLiteral("\xEF\xBB\xBF") +
                                QStringLiteral("SELECT A, B FROM T\r\nWHERE A > :K \r\nAND B <> :B OR B = :C\r\n"
                                               "//Parameters\r\n1\r\niki\r\nsatır\r\n\r\n")
                                    .toUtf8();
    EXPECT_EQ(testing_support::readBytes(dumpFile()), expected);
    EXPECT_EQ(testing_support::fileMode(dumpFile()), 0600);

    // The next open replaces it; a query without parameters writes its SQL lines only.
    auto plain = query(QStringLiteral("SELECT A FROM T"));
    plain->Open();
    EXPECT_EQ(testing_support::readBytes(dumpFile()), QByteArray("\xEF\xBB\xBFSELECT A FROM T\r\n"));
}

TEST_F(QoIBQueryTest, AFailedDumpDoesNotStopTheOpen)
{
    markDebug();
    ASSERT_TRUE(QDir().mkdir(dumpFile())); // a folder where the file should go
    auto q = query(QStringLiteral("SELECT A FROM T"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
}
