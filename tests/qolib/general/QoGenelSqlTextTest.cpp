// The general component's SQL text builders: the texts on both dialects (SQL Server's compared as text),
// the date literals read back under Turkish and month-first settings, and statements built from them run
// on the embedded Firebird engine.

#include "QoGenelU.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "GeneralTestSupport.h"
#include "FormatSettings.h"
#include "IBDatabase.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"
#include "QoMemoryData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::FirebirdConnection;
using testing_support::TempDir;

namespace {

// Month-first settings (MM/dd/yyyy) for the lifetime of the object; the pinned ones come back after.
class MonthFirstSettings {
public:
    MonthFirstSettings() : FSaved(FormatSettings) { FormatSettings = TFormatSettings::Invariant(); }
    ~MonthFirstSettings() { FormatSettings = FSaved; }
    MonthFirstSettings(const MonthFirstSettings&) = delete;
    MonthFirstSettings& operator=(const MonthFirstSettings&) = delete;

private:
    TFormatSettings FSaved;
};

// 5 March 2024 14:07:09 (a function: the date functions are not ready during static initialisation).
TDateTime fifthOfMarch()
{
    return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
}

// A memory table with one text field A and one float field F holding the rows given (null for empty texts
// and NaN floats).
struct ListSource {
    explicit ListSource(const QList<std::pair<QString, double>>& rows)
    {
        a = new TStringField(&table);
        a->SetFieldName("A");
        a->SetSize(20);
        a->SetDataSet(&table);
        f = new TFloatField(&table);
        f->SetFieldName("F");
        f->SetDataSet(&table);
        table.Open();
        for (const auto& [text, number] : rows) {
            table.Append();
            if (!text.isEmpty())
                a->SetAsString(text);
            if (!std::isnan(number))
                f->SetAsFloat(number);
            table.Post();
        }
        table.First();
    }
    TQoMemoryData table;
    TStringField* a;
    TFloatField* f;
};

} // namespace

TEST(GenelSqlText, BuildersOnBothDialectsTheSqlServerFormsComparedAsText)
{
    using G = TQoGenelCmp;
    struct Case {
        const char* what;
        std::function<QString(const G&)> build;
        QString firebird, sqlServer;
    };
    const Case cases[] = {
        {"blank value gives the default", [](const G& g) { return g.SQLGetStr("  ", true, "NULL"); }, "NULL", "NULL"},
        {"null in any case gives the default", [](const G& g) { return g.SQLGetStr("Null", true, "X"); }, "X", "X"},
        {"value quoted", [](const G& g) { return g.SQLGetStr("O'Neil", true, "NULL"); }, "'O''Neil'", "'O''Neil'"},
        {"value as it stands", [](const G& g) { return g.SQLGetStr("12", false, "NULL"); }, "12", "12"},
        {"in list", [](const G& g) { return g.SQLInOlustur("a;b ;c", ';'); }, "'a','b ','c'", "'a','b ','c'"},
        {"in list ending in the separator", [](const G& g) { return g.SQLInOlustur("a;b;", ';'); }, "'a','b'",
         "'a','b'"},
        {"in list with an empty part", [](const G& g) { return g.SQLInOlustur("a;;b", ';'); }, "'a','','b'",
         "'a','','b'"},
        {"in list of nothing", [](const G& g) { return g.SQLInOlustur(" ", ';'); }, "''", "''"},
        {"in list value with a quote", [](const G& g) { return g.SQLInOlustur("x'y", ','); }, "'x''y'", "'x''y'"},
        {"number", [](const G&) { return G::SQLSayiCevir(12.5L); }, "12.5", "12.5"},
        {"negative number", [](const G&) { return G::SQLSayiCevir(-0.25L); }, "-0.25", "-0.25"},
        {"number literal of 0", [](const G& g) { return g.SQLSayiCevirIns(0, "NULL"); }, "NULL", "NULL"},
        {"number literal", [](const G& g) { return g.SQLSayiCevirIns(12.5L, "NULL"); }, "'12.5'", "'12.5'"},
        {"time", [](const G& g) { return g.SQLSaatCevir1(EncodeTime(14, 7, 9, 0)); }, "14.7.9", "14:7:9"},
        {"midnight", [](const G& g) { return g.SQLSaatCevir1(0.0); }, "0.0.0", "0:0:0"},
        {"time of exactly 1.0", [](const G& g) { return g.SQLSaatCevir1(1.0); }, "", ""},
        {"time literal", [](const G& g) { return g.SQLSaatCevirIns2(EncodeTime(9, 30, 0, 0)); }, "'9.30.0'",
         "'9:30:0'"},
        {"time literal of exactly 1.0", [](const G& g) { return g.SQLSaatCevirIns2(1.0); }, "", ""},
        {"date and time", [](const G& g) { return g.SQLTarihCevir(fifthOfMarch(), "NULL", G::adtTimeStamp); },
         "5.Mar.2024 14.7.9", "5.Mar.2024 14:7:9"},
        {"date only", [](const G& g) { return g.SQLTarihCevir(fifthOfMarch(), "NULL", G::adtDateOrTime); },
         "5.Mar.2024", "5.Mar.2024"},
        {"kind of the component", [](const G& g) { return g.SQLTarihCevir(fifthOfMarch(), "NULL", G::adtDefault); },
         "5.Mar.2024 14.7.9", "5.Mar.2024 14:7:9"},
        {"no date", [](const G& g) { return g.SQLTarihCevir(0, "BOS", G::adtTimeStamp); }, "BOS", "BOS"},
        {"date before the epoch", [](const G& g) { return g.SQLTarihCevir(-3, "NULL", G::adtTimeStamp); }, "NULL",
         "NULL"},
        {"date literal", [](const G& g) { return g.SQLTarihCevirQ(EncodeDate(2023, 12, 31), G::adtDateOrTime); },
         "'31.Dec.2023'", "'31.Dec.2023'"},
        {"date literal of no date", [](const G& g) { return g.SQLTarihCevirQ(0, G::adtTimeStamp); }, "NULL", "NULL"},
        {"substring", [](const G& g) { return g.SQLSubStr("ADI", 2, 3, false); }, "SUBSTRING(ADI FROM 2 FOR 3)",
         "SUBSTRING(ADI,2,3)"},
        {"substring of a quoted text", [](const G& g) { return g.SQLSubStr("O'Neil", 1, 2, true); },
         "SUBSTRING('O''Neil' FROM 1 FOR 2)", "SUBSTRING('O''Neil',1,2)"},
        {"aliases",
         [](const G& g) {
             return g.AliasReplaceStr("SELECT CARI.ADI, PTMP_X.B FROM CARI, PTMP_X WHERE cari.ID=1", {"CARI", "PTMP_X"},
                                      {"C", "P"});
         },
         "SELECT C.ADI, P.B FROM CARI, PTMP_X WHERE cari.ID=1", "SELECT C.ADI, P.B FROM CARI, ##X WHERE cari.ID=1"},
        {"temporary tables", [](const G& g) { return g.AliasReplaceStr("SELECT * FROM PTMP_LISTE", {}, {}); },
         "SELECT * FROM PTMP_LISTE", "SELECT * FROM ##LISTE"},
        {"table definition",
         [](const G& g) {
             return g.UpdateSQLReplaceStr("CREATE TABLE T (A VARCHAR(5) COLLATE PXW_TURK_CI_AI, "
                                          "B BLOB SUB_TYPE 1 SEGMENT SIZE 80, C TIMESTAMP, D QOTIMESTAMP)");
         },
         "CREATE TABLE T (A VARCHAR(5) COLLATE PXW_TURK_CI_AI, B BLOB SUB_TYPE 1 SEGMENT SIZE 80, C TIMESTAMP, "
         "D QOTIMESTAMP)",
         "CREATE TABLE T (A VARCHAR(5) , B [text], C datetime, D datetime)"},
    };
    for (const Case& c : cases) {
        G g;
        EXPECT_EQ(c.build(g), c.firebird) << c.what << " (Firebird)";
        g.SetDatabaseType(G::dbtSQLServer);
        EXPECT_EQ(c.build(g), c.sqlServer) << c.what << " (SQL Server)";
    }
}

TEST(GenelSqlText, TimesOfFieldsAreNullOrTheirLiteral)
{
    TQoMemoryData table;
    auto* saat = new TTimeField(&table);
    saat->SetFieldName("SAAT");
    saat->SetDataSet(&table);
    table.Open();
    table.Append();
    TQoGenelCmp g;
    EXPECT_EQ(g.SQLSaatCevir2(saat), "NULL");
    EXPECT_EQ(g.SQLSaatCevirIns1(saat), "NULL");
    saat->SetAsDateTime(EncodeTime(23, 5, 0, 0));
    EXPECT_EQ(g.SQLSaatCevir2(saat), "23.5.0");
    EXPECT_EQ(g.SQLSaatCevirIns1(saat), "'23.5.0'");
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(g.SQLSaatCevirIns1(saat), "'23:5:0'");
}

TEST(GenelSqlText, TableDefinitionsFollowTheCollationAndTheWideTypes)
{
    TQoGenelCmp g;
    const QString ddl = "A VARCHAR(5) COLLATE PXW_TURK_CI_AI, B BLOB SUB_TYPE 1 SEGMENT SIZE 80";
    EXPECT_EQ(g.UpdateSQLReplaceStr(ddl), ddl); // Firebird with a blank collation: unchanged
    g.SetDBCollate("UNICODE_CI_AI");
    EXPECT_EQ(g.UpdateSQLReplaceStr(ddl), "A VARCHAR(5) COLLATE UNICODE_CI_AI, B BLOB SUB_TYPE 1 SEGMENT SIZE 80");
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    g.SetDBIsUnicode(true);
    EXPECT_EQ(g.UpdateSQLReplaceStr(ddl), "A NVARCHAR(5) , B [ntext]");
    g.SetDBIsUnicode(false);
}

TEST(GenelSqlText, DateLiteralsReadBackInTheirOwnOrderWhateverTheLocale)
{
    const TDateTime date = EncodeDate(2024, 3, 5);
    struct Case {
        const char* text;
        TDateTime expected;
    };
    const Case cases[] = {
        {"5.Mar.2024 14.7.9", fifthOfMarch()}, {"5.Mar.2024 14:7:9", fifthOfMarch()}, {"5.Mar.2024", date},
        {"05.MAR.2024", date},                {"5.mar.2024 00.00.00", date},
    };
    for (bool monthFirst : {false, true}) {
        std::optional<MonthFirstSettings> settings;
        if (monthFirst)
            settings.emplace();
        for (const Case& c : cases)
            EXPECT_NEAR(TQoGenelCmp::SQLDateStrToDate(c.text), c.expected, 1e-8) << c.text << " " << monthFirst;
        EXPECT_THROW(TQoGenelCmp::SQLDateStrToDate("32.Mar.2024"), EConvertError) << monthFirst;
        EXPECT_THROW(TQoGenelCmp::SQLDateStrToDate("bugün"), EConvertError) << monthFirst;
    }
    // Without a month abbreviation the locale decides.
    EXPECT_NEAR(TQoGenelCmp::SQLDateStrToDate("15.03.2024"), EncodeDate(2024, 3, 15), 1e-8);
    MonthFirstSettings monthFirst;
    EXPECT_THROW(TQoGenelCmp::SQLDateStrToDate("15.03.2024"), EConvertError);
    // Each literal the builder writes comes back on both dialects.
    TQoGenelCmp g;
    for (auto type : {TQoGenelCmp::dbtFirebird, TQoGenelCmp::dbtSQLServer}) {
        g.SetDatabaseType(type);
        EXPECT_NEAR(g.SQLDateStrToDate(g.SQLTarihCevir(fifthOfMarch(), "NULL")), fifthOfMarch(), 1e-8);
    }
}

TEST(GenelSqlText, InsertLinesAndConditionsBeforeGroupOrOrder)
{
    TStringList inserts;
    TQoGenelCmp::SQLInsertEkle(&inserts, "T", {"ID", "A"}, {"1", "'x'"});
    TQoGenelCmp::SQLInsertEkle(&inserts, "T", {"ID"}, {"2"});
    EXPECT_EQ(listLines(inserts), QStringList({"INSERT INTO T(ID,A) VALUES(1,'x');", "INSERT INTO T(ID) VALUES(2);"}));

    struct Case {
        const char* what;
        QStringList query, expected;
    };
    const Case cases[] = {
        {"group by before order by",
         {"SELECT A FROM T", "WHERE 1=1", "GROUP BY A", "ORDER BY B"},
         {"SELECT A FROM T", "WHERE 1=1", "AND X=1", "GROUP BY A", "ORDER BY B"}},
        {"order by alone", {"SELECT A FROM T", "ORDER  BY B"}, {"SELECT A FROM T", "AND X=1", "ORDER  BY B"}},
        {"last of two order by lines",
         {"SELECT A FROM (SELECT A FROM T", "ORDER BY A)", "ORDER BY A"},
         {"SELECT A FROM (SELECT A FROM T", "ORDER BY A)", "AND X=1", "ORDER BY A"}},
        {"no key", {"SELECT A FROM T", "WHERE 1=1"}, {"SELECT A FROM T", "WHERE 1=1", "AND X=1"}},
        {"lower-case key is none", {"SELECT A FROM T", "group by A"}, {"SELECT A FROM T", "group by A", "AND X=1"}},
        {"key split over two lines", {"SELECT A FROM T GROUP", "BY A", "GROUP  BY"},
         {"SELECT A FROM T GROUP", "BY A", "AND X=1", "GROUP  BY"}},
    };
    for (const Case& c : cases) {
        TStringList query;
        for (const QString& line : c.query)
            query.Add(line);
        TQoGenelCmp::SqlSartEkle(&query, "AND X=1");
        EXPECT_EQ(listLines(query), c.expected) << c.what;
    }
}

TEST(GenelSqlText, AliasListsOfDifferentLengthsRaiseAndChangeNothing)
{
    TQoGenelCmp g;
    EXPECT_THROW(g.AliasReplaceStr("SELECT CARI.A FROM CARI", {"CARI", "STOK"}, {"C"}), EInvalidArgument);
    TQoAdQuery query;
    query.SQL().SetText("SELECT CARI.A FROM CARI");
    query.AliasList().Add("X=Y");
    EXPECT_THROW(g.AliasReplace(&query, {"CARI"}, {}), EInvalidArgument);
    EXPECT_EQ(query.SQL().Text(), "SELECT CARI.A FROM CARI\r\n");
    EXPECT_EQ(listLines(query.AliasList()), QStringList({"X=Y"}));
}

TEST(GenelSqlText, ValueListsOfAColumnQuoteEveryTextThatIsNoNumber)
{
    const double none = std::nan("");
    ListSource source({{"12", 12.5}, {"x'y", 3}, {"12", 12.5}, {"", none}, {"-4.5", none}});
    source.table.SetRecNo(2);
    source.table.DisableControls(); // a caller's own bracket stays as it was
    TQoGenelCmp g;
    struct Case {
        const char* what;
        const char* field;
        bool quoted;
        QString expected;
    };
    const Case cases[] = {
        {"texts unquoted where numbers", "A", false, "12,'x''y',-4.5"},
        {"texts quoted", "A", true, "'12','x''y','-4.5'"},
        {"floats with a point, not the locale's comma", "F", false, "12.5,3"},
        {"floats quoted as their text", "F", true, "'12,5','3'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.QoSQLListFunc(&source.table, c.field, c.quoted), c.expected) << c.what;
        EXPECT_EQ(source.table.RecNo(), 2) << c.what;
        EXPECT_TRUE(source.table.ControlsDisabled()) << c.what;
    }
    source.table.EnableControls();
    EXPECT_FALSE(source.table.ControlsDisabled());
    EXPECT_THROW(g.QoSQLListFunc(&source.table, "NONE", false), EDatabaseError);
    EXPECT_FALSE(source.table.ControlsDisabled());

    ListSource empty({});
    EXPECT_EQ(g.QoSQLListFunc(&empty.table, "A", false), "-1");
    EXPECT_EQ(g.QoSQLListFunc(&empty.table, "A", true), "'-1'");
}

TEST(GenelSqlText, ValueListsStopAtThirteenHundredValues)
{
    QList<std::pair<QString, double>> rows;
    for (int i = 1; i <= 1305; ++i)
        rows.append({QString::number(i), double(i)});
    ListSource source(rows);
    const QStringList values = TQoGenelCmp().QoSQLListFunc(&source.table, "A", false).split(',');
    EXPECT_EQ(values.size(), 1300);
    EXPECT_EQ(values.last(), "1300");
}

// ---------------------------------------------------------------- statements run on Firebird

namespace {

class SqlTextFirebird : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {"CREATE TABLE OLAY (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(30), ZAMAN TIMESTAMP, "
                   "GUN DATE, SAAT TIME, TUTAR NUMERIC(15,2))",
                   "INSERT INTO OLAY VALUES (1, 'O''Neil', '2024-03-05 14:07:09', '2024-03-05', '14:07:09', 12.5)",
                   "INSERT INTO OLAY VALUES (2, 'Başka', '2024-03-06 08:00:00', '2024-03-06', '08:00:00', 3)"});
        conn = std::make_unique<FirebirdConnection>(path);
    }
    // The IDs the condition finds, in order.
    QString idsWhere(const QString& condition)
    {
        auto query = g.QueryCreateIB(conn->database.get(), "SELECT LIST(ID) FROM (SELECT ID FROM OLAY WHERE "
                                                               + condition + " ORDER BY ID)",
                                     true);
        return query->Fields()[0]->AsString();
    }

    TempDir dir;
    QString path = dir.file("olay.fdb");
    std::unique_ptr<FirebirdConnection> conn;
    TQoGenelCmp g;
};

} // namespace

TEST_F(SqlTextFirebird, StatementsBuiltFromTheLiteralsFindTheRowTheyWereBuiltFrom)
{
    const TDateTime day = EncodeDate(2024, 3, 5);
    struct Case {
        const char* what;
        QString condition;
    };
    const Case cases[] = {
        {"timestamp", "ZAMAN=" + g.SQLTarihCevirQ(fifthOfMarch(), TQoGenelCmp::adtTimeStamp)},
        {"date", "GUN=" + g.SQLTarihCevirQ(fifthOfMarch(), TQoGenelCmp::adtDateOrTime)},
        {"date only against a timestamp", "ZAMAN>=" + g.SQLTarihCevirQ(day, TQoGenelCmp::adtDateOrTime)
                                               + " AND ZAMAN<" + g.SQLTarihCevirQ(day + 1, TQoGenelCmp::adtDateOrTime)},
        {"time", "SAAT=" + g.SQLSaatCevirIns2(EncodeTime(14, 7, 9, 0))},
        {"amount", "TUTAR=" + g.SQLSayiCevirIns(12.5L, "NULL")},
        {"amount in a list", "TUTAR IN (" + g.SQLInOlustur("12.50;7", ';') + ")"},
        {"substring", g.SQLSubStr("ADI", 1, 3, false) + "=" + g.SQLSubStr("O'Neil", 1, 3, true)},
        {"name", "ADI IN (" + g.SQLInOlustur("O'Neil,Yok", ',') + ")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsWhere(c.condition), "1") << c.what << ": " << c.condition.toStdString();
}

TEST_F(SqlTextFirebird, ValueListsOfStoredTextStayValuesInTheStatement)
{
    auto names = g.QueryCreateIB(conn->database.get(), "SELECT ADI, TUTAR FROM OLAY", false);
    EXPECT_EQ(idsWhere("ADI IN (" + g.QoSQLListFunc(names.get(), "ADI", false) + ")"), "1,2");
    EXPECT_EQ(idsWhere("TUTAR IN (" + g.QoSQLListFunc(names.get(), "TUTAR", false) + ")"), "1,2");
}

TEST_F(SqlTextFirebird, AliasesRewriteBothQueryKindsAndListThePairsOfTheAnyDacOne)
{
    TQoIBQuery ib;
    ib.SetDatabase(conn->database.get());
    ib.SetTransaction(conn->transaction.get());
    ib.SQL().SetText("SELECT OLAY.ADI FROM OLAY O WHERE OLAY.ID=1");
    g.AliasReplace(&ib, {"OLAY"}, {"O"});
    EXPECT_EQ(ib.SQL().Text(), "SELECT O.ADI FROM OLAY O WHERE O.ID=1\r\n");
    ib.Open();
    EXPECT_EQ(ib.Fields()[0]->AsString(), "O'Neil");

    TQoAdQuery ad;
    ad.SQL().SetText("SELECT OLAY.ADI, PTMP_A.X FROM OLAY");
    ad.AliasList().Add("ESKI=E");
    g.AliasReplace(&ad, {"OLAY", "PTMP_A"}, {"O", "P"});
    EXPECT_EQ(ad.SQL().Text(), "SELECT O.ADI, P.X FROM OLAY\r\n");
    EXPECT_EQ(listLines(ad.AliasList()), QStringList({"OLAY=O", "PTMP_A=P"}));
}
