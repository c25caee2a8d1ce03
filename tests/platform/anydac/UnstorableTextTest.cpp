// A text that its column would not get whole is refused on posting, naming the field, and found beforehand
// through UnstorableCharacter (as the grid's import asks), on every kind of dataset: the Firebird query and
// the AnyDAC-style query on embedded Firebird through WIN1254 and UTF8 connections, and the AnyDAC-style
// query on SQLite.

#include "ADConnection.h"
#include "ADQuery.h"
#include "Exceptions.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// The table T of the tests: W in the database's character set (WIN1254), U in UTF8, K in WIN1254.
const QString kTable = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, W VARCHAR(20), "
                                      "U VARCHAR(20) CHARACTER SET UTF8, K VARCHAR(20) CHARACTER SET WIN1254)");

// A dataset over T through one road, and the first value of a statement as that road's connection reads it.
struct Road {
    virtual ~Road() = default;
    virtual TDataSet& table() = 0;
    virtual QVariant scalar(const QString& Sql) = 0;
};

struct FirebirdQueryRoad : Road {
    FirebirdQueryRoad(const QString& File, const QString& Charset) : conn(File, Charset)
    {
        query.SetDatabase(conn.database.get());
        query.SQL().SetText(QStringLiteral("SELECT ID, W, U, K FROM T"));
        query.Open();
    }
    TDataSet& table() override { return query; }
    QVariant scalar(const QString& Sql) override { return conn.scalar(Sql); }
    testing_support::FirebirdConnection conn;
    TIBQuery query;
};

struct AdQueryRoad : Road {
    explicit AdQueryRoad(const QString& Params, const QString& Sql = QStringLiteral("SELECT ID, W, U, K FROM T"))
    {
        conn.Params().SetText(Params);
        query.SetConnection(&conn);
        query.SQL().SetText(Sql);
        query.Open();
    }
    TDataSet& table() override { return query; }
    QVariant scalar(const QString& Sql) override { return conn.ExecSQLScalar(Sql); }
    TADConnection conn;
    TADQuery query;
};

QString adFirebirdParams(const QString& File, const QString& Charset)
{
    return QStringLiteral("DriverID=IB\nDatabase=%1\nUser_Name=SYSDBA\nPassword=masterkey\nCharacterSet=%2").arg(File, Charset);
}

struct TextCase {
    const char* column;
    const char16_t* text;
    const char16_t* refused; // nullptr: stored whole
};

// Posts each case's text into its column of a new row of Road's table (the field labelled "Sütun <column>"):
// a refused text names the label and the character, leaves nothing written and is found beforehand; any other
// text reads back whole.
void expectEachTextRefusedOrWhole(Road& Road, const std::vector<TextCase>& Cases)
{
    TDataSet& table = Road.table();
    int id = 0;
    for (const TextCase& c : Cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.column), text).toStdString());
        TField* field = table.FieldByName(QLatin1String(c.column));
        field->SetDisplayLabel(QStringLiteral("Sütun ") + QLatin1String(c.column));
        table.Append();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
        field->SetAsString(text);
        const QString refused = c.refused ? QString::fromUtf16(c.refused) : QString();
        EXPECT_EQ(table.UnstorableCharacter(field, text), refused);
        if (refused.isEmpty()) {
            table.Post();
            EXPECT_EQ(Road.scalar(QStringLiteral("SELECT %1 FROM T WHERE ID = %2").arg(QLatin1String(c.column)).arg(id)),
                      QVariant(text));
            continue;
        }
        try {
            table.Post();
            ADD_FAILURE() << "posted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"Sütun %1\" alanındaki \"%2\" karakteri veritabanına kaydedilemez.")
                                       .arg(QLatin1String(c.column), refused));
        }
        table.Cancel();
        EXPECT_EQ(Road.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = %1").arg(id)).toInt(), 0);
    }
}

// Through a WIN1254 connection: what the code page lacks, and the bytes it leaves undefined into any column of
// characters (the engine would make them NUL in the UTF8 column, and a UTF8 connection reads them from a WIN1254
// column as NUL).
const std::vector<TextCase> kWin1254Cases = {
    {"W", u"a₺b", u"₺"},           {"W", u"a😀b", u"😀"},          {"U", u"a\u0394b", u"\u0394"},
    {"U", u"yedek\u0081", u"\u0081"}, {"U", u"a\u008Db\u009E", u"\u008D"}, {"U", u"\u0090", u"\u0090"},
    {"U", u"ağı€b", nullptr},       {"W", u"a\u0081b", u"\u0081"}, {"K", u"a\u009Db", u"\u009D"},
    {"U", u"a\u0080b", u"\u0080"},
};

// Through a UTF8 connection: a lone surrogate anywhere, and into the WIN1254 columns what the code page lacks
// (its undefined bytes too); the UTF8 column takes every character.
const std::vector<TextCase> kUtf8Cases = {
    {"U", u"a\xD83D" u"b", u"\xD83D"}, {"U", u"a\xDE00", u"\xDE00"}, {"W", u"\xD83D" u"b", u"\xD83D"},
    {"U", u"a😀b₺\u0081", nullptr},    {"K", u"a₺b", u"₺"},          {"W", u"a\u0081b", u"\u0081"},
    {"K", u"😀", u"😀"},                {"K", u"ağı€b", nullptr},
};

class UnstorableText : public ::testing::Test {
protected:
    void SetUp() override { testing_support::createFirebirdDatabase(path, {kTable}); }
    TempDir dir;
    QString path = dir.file(QStringLiteral("t.fdb"));
};

} // namespace

TEST_F(UnstorableText, TheFirebirdQueryRefusesWhatTheColumnWouldNotGetWhole)
{
    {
        FirebirdQueryRoad win1254(path, QStringLiteral("WIN1254"));
        expectEachTextRefusedOrWhole(win1254, kWin1254Cases);
        win1254.conn.exec(QStringLiteral("DELETE FROM T"));
    }
    FirebirdQueryRoad utf8(path, QStringLiteral("UTF8"));
    expectEachTextRefusedOrWhole(utf8, kUtf8Cases);
}

TEST_F(UnstorableText, TheAnyDacQueryOnFirebirdNamesTheFieldNotTheParameter)
{
    {
        AdQueryRoad win1254(adFirebirdParams(path, QStringLiteral("WIN1254")));
        expectEachTextRefusedOrWhole(win1254, kWin1254Cases);
        win1254.conn.ExecSQL(QStringLiteral("DELETE FROM T"));
    }
    {
        AdQueryRoad utf8(adFirebirdParams(path, QStringLiteral("UTF8")));
        expectEachTextRefusedOrWhole(utf8, kUtf8Cases);
        utf8.conn.ExecSQL(QStringLiteral("DELETE FROM T")); // an emoji that a WIN1254 connection cannot read
    }

    // Cached updates: refused when posted, nothing queued.
    AdQueryRoad cached(adFirebirdParams(path, QStringLiteral("WIN1254")));
    cached.query.SetCachedUpdates(true);
    cached.query.Append();
    cached.query.FieldByName(QStringLiteral("ID"))->SetAsInteger(99);
    cached.query.FieldByName(QStringLiteral("W"))->SetAsString(QStringLiteral("a₺b"));
    try {
        cached.query.Post();
        ADD_FAILURE() << "queued";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"W\" alanındaki \"₺\" karakteri veritabanına kaydedilemez."));
    }
    cached.query.Cancel();
    EXPECT_FALSE(cached.query.UpdatesPending());

    // A statement's own parameter is named by its name.
    try {
        cached.conn.ExecSQL(QStringLiteral("INSERT INTO T (ID, W) VALUES (1, :YENI_AD)"), {QStringLiteral("a₺b")});
        ADD_FAILURE() << "executed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"YENI_AD\" parametresindeki \"₺\" karakteri veritabanına kaydedilemez."));
    }
    EXPECT_EQ(cached.conn.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 1")).toInt(), 0);
}

TEST_F(UnstorableText, TheAnyDacQueryOnSqliteRefusesALoneSurrogate)
{
    {
        TADConnection make;
        make.Params().SetText(QStringLiteral("DriverID=SQLite\nDatabase=") + dir.file(QStringLiteral("t.db")));
        make.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, W VARCHAR(20), U VARCHAR(20), K VARCHAR(20))"));
    }
    AdQueryRoad sqlite(QStringLiteral("DriverID=SQLite\nDatabase=") + dir.file(QStringLiteral("t.db")));
    expectEachTextRefusedOrWhole(sqlite, {{"W", u"a\xD83D" u"b", u"\xD83D"}, {"U", u"\xDE00", u"\xDE00"},
                                          {"K", u"a😀b₺\u0081\u0394", nullptr}});
}
