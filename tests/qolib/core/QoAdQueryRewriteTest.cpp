#include "QoAdQuery.h"

#include "Exceptions.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Why a row expects what it expects.
enum class Basis {
    Rule,        // the rewriting rules as they stand
    Decision,    // a decision of ours changes the rule's result (noted in the row)
    Mended,      // a fault of the rule mended (noted in the row)
    OurChoice,   // a case the rules leave open
};

struct Row {
    const char* Driver;
    const char* Input;
    const char* Expected;
    Basis Why = Basis::Rule;
    const char* Note = "";
};

class RewriteUnicodeSwitch {
public:
    explicit RewriteUnicodeSwitch(bool on) : FOld(GenelDBIsUnicode.exchange(on)) {}
    ~RewriteUnicodeSwitch() { GenelDBIsUnicode = FOld; }

private:
    bool FOld;
};

void expectRows(std::initializer_list<Row> rows, bool unicode = false)
{
    RewriteUnicodeSwitch sw(unicode);
    for (const Row& r : rows) {
        const QString got = ConvertQuerySQLForDriver(QString::fromUtf8(r.Driver), QString::fromUtf8(r.Input));
        EXPECT_EQ(got.toStdString(), std::string(r.Expected))
            << "driver " << r.Driver << ", input: " << r.Input << (r.Why != Basis::Rule ? " [changed: " : "")
            << r.Note << (r.Why != Basis::Rule ? "]" : "");
    }
}

const char* const kDeclareGen = "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\n";

} // namespace

TEST(ConvertSQLForDriver, SqlServerKeywordAndFunctionRewrites)
{
    expectRows({
        {"MSSQL", "SELECT FIRST 10 A || B FROM T WHERE C STARTING WITH 'X'", "SELECT TOP 10 A + B FROM T WHERE C LIKE 'X'"},
        {"MSSQL", "SELECT FIRST(5) A FROM T", "SELECT TOP(5) A FROM T"},
        {"MSSQL", "SELECT FIRSTNAME FROM T", "SELECT FIRSTNAME FROM T", Basis::Decision,
         "FIRST only as a whole word; the rule gave TOPNAME"},
        {"MSSQL", "SELECT GEN_ID(G,1) FROM RDB$DATABASE", "SELECT GEN_ID(G,1)"},
        {"MSSQL",
         "SELECT SAYIYUVARLA(A,2), TELEFONDUZENLE(B), ANALIZGUNBUL(C), ANALIZGUNBULSIRA(D), MAXMINVAL(E), "
         "ENDECRYPT(F), NUMARAURET(G), POSITION('a', H), STRLEN(I), CHAR_LENGTH(J), CAST(K AS TIMESTAMP) FROM PTMP_X",
         "SELECT dbo.SAYIYUVARLA1(A,2), dbo.TELEFONDUZENLE1(B), dbo.ANALIZGUNBUL1(C), dbo.ANALIZGUNBULSIRA1(D), "
         "dbo.MAXMINVAL1(E), dbo.ENDECRYPT1(F), dbo.NUMARAURET1(G), CHARINDEX('a', H), LEN(I), LEN(J), "
         "CAST(K AS DATETIME) FROM ##X"},
        {"MSSQL", "SELECT A FROM T LEFT JOIN1 (SELECT B FROM U) X", "SELECT A FROM T OUTER APPLY (SELECT B FROM U) X"},
        {"MSSQL", "WITH RECURSIVE R AS (SELECT 1 AS N) SELECT N FROM R UNION SELECT 'WITH RECURSIVE ' FROM R",
         "WITH R AS (SELECT 1 AS N) SELECT N FROM R UNION SELECT 'WITH RECURSIVE ' FROM R"},
        {"MSSQL", "WITH RECURSIVE A AS (SELECT 1) , WITH RECURSIVE B", "WITH A AS (SELECT 1) , WITH RECURSIVE B"},
        {"MSSQL", "EXECUTE PROCEDURE P_YEDEK 1", "EXEC P_YEDEK 1"},
    });
}

TEST(ConvertSQLForDriver, KeywordRewritesLeaveLiteralsIdentifiersAndCommentsAlone)
{
    expectRows({
        {"MSSQL", "SELECT 'a || b', \"A FIRST\" FROM T WHERE X = 'STARTING WITH' OR Y STARTING WITH 'Z'",
         "SELECT 'a || b', \"A FIRST\" FROM T WHERE X = 'STARTING WITH' OR Y LIKE 'Z'", Basis::Decision,
         "literals and quoted identifiers are not rewritten"},
        {"MSSQL", "SELECT A || B -- don't\r\nFROM T WHERE C STARTING WITH 'X'",
         "SELECT A + B -- don't\r\nFROM T WHERE C LIKE 'X'", Basis::Decision,
         "an apostrophe in a comment opens no literal"},
        {"MSSQL", "SELECT 'it''s || x', A || B FROM T", "SELECT 'it''s || x', A + B FROM T", Basis::Decision,
         "a doubled quote stays inside its literal"},
        {"IB", "SELECT 'GEN_ID(X,1)' FROM RDB$DATABASE", "SELECT 'GEN_ID(X,1)' FROM RDB$DATABASE", Basis::Decision,
         "GEN_ID( inside a literal is text"},
        {"MSSQL", "SELECT EXTRACT(YEAR FROM D), 'EXTRACT(DAY FROM X)' FROM T",
         "SELECT YEAR(D), 'EXTRACT(DAY FROM X)' FROM T", Basis::Decision, "EXTRACT( inside a literal is text"},
    });
}

TEST(ConvertSQLForDriver, InsertGeneratorCallsBecomeStatementsOnSqlServer)
{
    int opened = 0;
    const QString out = ConvertSQLForDriver("MSSQL", "INSERT INTO T (BLKODU, ADI) VALUES (GEN_ID(T_GEN,1), 'A')",
                                            [&] { ++opened; });
    EXPECT_EQ(out.toStdString(), std::string(kDeclareGen) +
                                     "EXECUTE SP_GEN_ID @GEN_NAME=T_GEN,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
                                     "INSERT INTO T (BLKODU, ADI) VALUES (@GEN_VALUE2, 'A')\r\n");
    EXPECT_EQ(opened, 1) << "a closed connection is opened before INSERT statements are rewritten";
    ConvertSQLForDriver("MSSQL", "SELECT 1", [&] { ++opened; });
    ConvertSQLForDriver("IB", "INSERT INTO T VALUES (1)", [&] { ++opened; });
    EXPECT_EQ(opened, 1);

    const std::string twoSlots = std::string(kDeclareGen) +
                              "EXECUTE SP_GEN_ID @GEN_NAME=H,@INCREMENT=2,@GEN_VALUE=@GEN_VALUE3 OUTPUT\r\n"
                              "EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
                              "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, @GEN_VALUE3)\r\n";
    expectRows({
        {"MSSQL", "INSERT INTO T (A) VALUES (1)", "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\nINSERT INTO T (A) VALUES (1)\r\n"},
        {"MSSQL", "DECLARE @X INT\r\nINSERT INTO T (A) VALUES (@X)", "DECLARE @X INT\r\nINSERT INTO T (A) VALUES (@X)\r\n"},
        {"MSSQL", "INSERT INTO T (A, B) VALUES (GEN_ID(G,1), #3GEN_ID(H,2))", twoSlots.c_str()},
        {"MSSQL", "INSERT INTO T (A) SELECT !GEN_ID(G,1) FROM X",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\n"
         "EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
         "INSERT INTO T (A) SELECT ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM SYS.DATABASES)) + "
         "@GEN_VALUE2 FROM X\r\n"},
        {"MSSQL", "INSERT INTO T (A, B) VALUES (GEN_ID(G,1), GEN_ID(G,1))",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\n"
         "EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
         "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, @GEN_VALUE2)\r\n"},
        {"MSSQL", "INSERT INTO T (A) VALUES (GEN_ID(G,1", "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\nINSERT INTO T (A) VALUES (GEN_ID(G,1\r\n",
         Basis::Mended, "an unclosed call is left as it is instead of looping"},
    });
    EXPECT_THROW(ConvertSQLForDriver("MSSQL", "INSERT INTO T VALUES (#xGEN_ID(G,1))"), EConvertError);
}

TEST(ConvertSQLForDriver, ExtractAndSubstringOnSqlServer)
{
    expectRows({
        {"MSSQL", "SELECT EXTRACT(YEAR FROM TARIH) FROM T", "SELECT YEAR(TARIH) FROM T"},
        {"MSSQL",
         "SELECT EXTRACT(day FROM A), EXTRACT(MONTH FROM B), EXTRACT(HOUR FROM C), EXTRACT(WEEKDAY FROM D), "
         "EXTRACT(MINUTE FROM E)",
         "SELECT DAY(A), MONTH(B), DATEPART(HOUR, C), DATEPART(WEEKDAY, D), DATEPART(MINUTE, E)"},
        {"MSSQL", "SELECT EXTRACT(YEAR FROM CAST(X AS DATE)) FROM T", "SELECT YEAR(CAST(X AS DATE)) FROM T"},
        {"MSSQL", "SELECT EXTRACT(SECOND FROM TARIH), EXTRACT(YEAR FROM TARIH) FROM T",
         "SELECT EXTRACT(SECOND FROM TARIH), YEAR(TARIH) FROM T", Basis::Decision,
         "an unlisted part stays; the rule made it disappear"},
        {"MSSQL", "SELECT EXTRACT(YEAR FROM D", "SELECT EXTRACT(YEAR FROM D", Basis::OurChoice,
         "no closing bracket: unchanged"},
        {"MSSQL", "SELECT SUBSTRING(X FROM 2 FOR 3) FROM T", "SELECT SUBSTRING(X ,2 ,3) FROM T"},
        {"MSSQL", "SELECT SUBSTRING(X FROM 2) FROM T", "SELECT SUBSTRING(X ,2) FROM T"},
        {"MSSQL", "SELECT SUBSTRING(A FROM 1 FOR 2)||SUBSTRING(B FROM 3 FOR 4)",
         "SELECT SUBSTRING(A ,1 ,2)+SUBSTRING(B ,3 ,4)", Basis::Mended,
         "the next search starts after the rewritten call; the rule skipped a close second call"},
        {"MSSQL", "SELECT SUBSTRING(SUBSTRING(A FROM 2) FROM 1 FOR 1)", "SELECT SUBSTRING(SUBSTRING(A ,2) ,1 ,1)",
         Basis::Mended, "a nested call is rewritten too"},
        {"MSSQL", "SELECT SUBSTRING(X FROM CHARINDEX('(', X) FOR 2)", "SELECT SUBSTRING(X FROM CHARINDEX('(', X) FOR 2)"},
        {"MSSQL", "SELECT SUBSTRING(X FROM 2", "SELECT SUBSTRING(X FROM 2", Basis::OurChoice, "unbalanced: unchanged"},
        {"MSSQL", "SELECT SUBSTRING(X, 2, 3)", "SELECT SUBSTRING(X, 2, 3)"},
    });
}

TEST(ConvertSQLForDriver, VoucherNumberCallsOnBothDialects)
{
    expectRows({
        {"MSSQL", "SELECT GM_FISNOURET(5) FROM RDB$DATABASE",
         "DECLARE @GM_FISNO BIGINT;\r\n\r\nEXECUTE FISNO_URET @FISTIPI=5,@FIS_NO=@GM_FISNO OUTPUT\r\nSELECT @GM_FISNO\r\n"},
        {"MSSQL", "DECLARE @GM_FISNO BIGINT;\nSELECT GM_FISNOURET(F(1)) AS NO",
         "DECLARE @GM_FISNO BIGINT;\r\nEXECUTE FISNO_URET @FISTIPI=F(1),@FIS_NO=@GM_FISNO OUTPUT\r\nSELECT @GM_FISNO AS NO\r\n"},
        {"IB", "SELECT GM_FISNOURET(5) FROM RDB$DATABASE", "SELECT (SELECT FIS_NO FROM FISNO_URET(5) FROM RDB$DATABASE"},
    });
}

TEST(ConvertSQLForDriver, OtherDriversGetGeneratorSelects)
{
    expectRows({
        {"IB", "SELECT GEN_ID(G,1) FROM RDB$DATABASE", "SELECT (SELECT GEN_VALUE FROM SP_GEN_ID('G',1)) FROM RDB$DATABASE"},
        {"IB", "SELECT GEN_ID(G, 1) FROM T", "SELECT (SELECT GEN_VALUE FROM SP_GEN_ID('G', 1)) FROM T"},
        {"IB", "SELECT GEN_VALUE FROM SP_GEN_ID('G',1)", "SELECT GEN_VALUE FROM SP_GEN_ID('G',1)"},
        {"IB", "INSERT INTO T VALUES (!GEN_ID(A,1), #3GEN_ID(B,2))",
         "INSERT INTO T VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('A',1)), (SELECT GEN_VALUE FROM SP_GEN_ID('B',2)))"},
        {"SQLite", "SELECT * FROM A LEFT JOIN1 B ON A.X=B.X", "SELECT * FROM A LEFT JOIN B ON A.X=B.X"},
        {"IB", "SELECT GEN_ID(G,1", "SELECT GEN_ID(G,1", Basis::OurChoice, "unbalanced: unchanged"},
    });
}

TEST(ConvertSQLForDriver, NationalLiteralsOnlyWithTheUnicodeSwitch)
{
    EXPECT_FALSE(GenelDBIsUnicode.load()) << "off by default";
    expectRows({
        {"MSSQL", "SELECT CAST(X AS VARCHAR(10)) FROM T WHERE A='x'", "SELECT CAST(X AS VARCHAR(10)) FROM T WHERE A='x'"},
    });
    expectRows(
        {
            {"MSSQL", "SELECT CAST(X AS VARCHAR(10)) FROM T", "SELECT CAST(X AS NVARCHAR(10)) FROM T"},
            {"MSSQL", "WHERE A='x'", "WHERE A=N'x'"},
            {"MSSQL", "WHERE A=N'x'", "WHERE A=N'x'"},
            {"MSSQL", "A='x' AND B=N'y' AND C='it''s'", "A=N'x' AND B=N'y' AND C=N'it''s'"},
            {"MSSQL", "'x'", "N'x'"},
            {"MSSQL", "SELECT \"it's\" FROM T WHERE A='x' -- 'c'", "SELECT \"it's\" FROM T WHERE A=N'x' -- 'c'",
             Basis::Decision, "quotes in identifiers and comments open no literal"},
            {"IB", "WHERE A='x'", "WHERE A='x'"},
        },
        true);
}

TEST(ConvertSQLForDriver, MarkedSpansPerDriver)
{
    expectRows({
        {"IB", "#001TARIH#001", "CAST(CAST(TARIH AS DATE) AS TIMESTAMP)"},
        {"MSSQL", "#001TARIH#001", "DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)"},
        {"IB", "SELECT #003X#003 FROM T", "SELECT X FROM T"},
        {"MSSQL", "SELECT 1#003X#003 FROM T", "SELECT 1 FROM T"},
        {"IB", "A#002#002B", "AB"},
        {"MSSQL", "A#002x#002B", "AxB"},
        {"IB", "#005SAAT#005", "CAST(SAAT AS TIME)"},
        {"MSSQL", "#005SAAT#005", "CAST(SAAT AS TIME)"},
        {"IB", "A#004x#004B", "AB"},
        {"MSSQL", "A#004x#004B", "A%B"},
        {"IB", "SELECT #001X", "SELECT CAST(CAST( AS DATE) AS TIMESTAMP)X"},
        {"SQLite", "SELECT #001D#001, #005D#005, #004 #004", "SELECT DATE(D), TIME(D), ", Basis::OurChoice,
         "SQLite keeps time stamps as text"},
        {"IB", "!001!abc X=1 !001SELECT * FROM T WHERE #001#abc#001", " X=1 SELECT * FROM T WHERE  X=1 "},
        {"IB", "SELECT * FROM T WHERE #001#abc#001", "SELECT * FROM T WHERE abc"},
        {"IB", "SELECT #001#abc#001 FROM T !001!abc X !001", "SELECT  X  FROM T  X ", Basis::OurChoice,
         "a block after its reference"},
        {"IB", "SELECT #002#002#002", "SELECT "},
    });
    // On "IB" a query's own text keeps what #003 encloses; the rewriting alone drops it.
    EXPECT_EQ(ConvertSQLForDriver("IB", "SELECT #003X#003 FROM T"), QString("SELECT  FROM T"));
}

TEST(ConvertSQLForDriver, FilterLikeMarkersOnBothDialects)
{
    // The text filters' "starts with" and "does not start with" conditions, and the time filter.
    const char* like1 = "SELECT * FROM T WHERE BLKODU > 0\r\n AND ADI LIKE 'ab%#004 #004' ";
    const char* notLike1 = "SELECT * FROM T WHERE BLKODU > 0\r\n AND (ADI NOT STARTING WITH 'ab#004 #004'  OR ADI IS NULL)";
    expectRows({
        {"IB", like1, "SELECT * FROM T WHERE BLKODU > 0\r\n AND ADI LIKE 'ab%' ", Basis::Decision,
         "the marker is resolved inside the literal"},
        {"MSSQL", like1, "SELECT * FROM T WHERE BLKODU > 0\r\n AND ADI LIKE 'ab%%' ", Basis::Decision,
         "the marker is resolved inside the literal"},
        {"IB", notLike1, "SELECT * FROM T WHERE BLKODU > 0\r\n AND (ADI NOT STARTING WITH 'ab'  OR ADI IS NULL)"},
        {"MSSQL", notLike1, "SELECT * FROM T WHERE BLKODU > 0\r\n AND (ADI NOT LIKE 'ab%'  OR ADI IS NULL)"},
        {"IB", "SELECT * FROM T WHERE 1=1 AND #005SAAT#005='9.5.0'", "SELECT * FROM T WHERE 1=1 AND CAST(SAAT AS TIME)='9.5.0'"},
        {"MSSQL", "SELECT * FROM T WHERE 1=1 AND #005SAAT#005='9:5:0'",
         "SELECT * FROM T WHERE 1=1 AND CAST(SAAT AS TIME)='9:5:0'"},
    });
}

// Converts args[1..] for the driver args[0] one after the other, printing each result followed by a NUL
// byte as soon as it is there.
QO_TEST_CHILD(convertEachForDriver)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QByteArray out = ConvertQuerySQLForDriver(args[0], args[i]).toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fputc('\0', stdout);
        std::fflush(stdout);
    }
    return 0;
}

namespace {

// The conversions of inputs for driver, made in a child process with a deadline for each: a conversion
// that does not return within seconds fails the test at once and ends the child (the results stop there).
QStringList convertUnderDeadline(const char* driver, const QStringList& inputs)
{
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("convertEachForDriver", QStringList{driver} + inputs));
    QByteArray out;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        while ((out += child.readAllStandardOutput()).count('\0') <= i) {
            // The first answer also waits for the child's start-up, which takes seconds on a loaded machine.
            const qint64 left = (i == 0 ? 30000 : 5000) - timer.elapsed();
            if (left <= 0 || !child.waitForReadyRead(int(left))) {
                out += child.readAllStandardOutput();
                if (out.count('\0') > i)
                    break;
                ADD_FAILURE() << "ConvertQuerySQLForDriver(\"" << driver << "\", \"" << inputs[i].toStdString()
                              << "\") did not return";
                child.kill();
                child.waitForFinished();
                return QString::fromUtf8(out).split(QChar(u'\0')).mid(0, i);
            }
        }
    }
    child.waitForFinished();
    return QString::fromUtf8(out).split(QChar(u'\0')).mid(0, inputs.size());
}

} // namespace

// Texts built to trip every rewriting loop: each conversion returns, with the text as it is or with what
// could be rewritten. A generator call holding a quoted name or a comment stays as written on SQL Server.
TEST(ConvertSQLForDriver, UnbalancedInputAlwaysEnds)
{
    // Unpaired markers give what the marker rules make of them; unclosed calls stay as they are.
    struct Case {
        const char* input;
        const char* mssql;
        const char* ib = nullptr;     // nullptr: as on MSSQL
        const char* sqlite = nullptr; // nullptr: as on IB
    };
    const Case cases[] = {
        {"#001",
         "DATEADD(DAY,DATEDIFF(DAY,0,),0)",
         "CAST(CAST( AS DATE) AS TIMESTAMP)",
         "DATE()"},
        {"#001#",
         "DATEADD(DAY,DATEDIFF(DAY,0,),0)#",
         "CAST(CAST( AS DATE) AS TIMESTAMP)#",
         "DATE()#"},
        {"#001#a#001 !001!a",
         "a !001!a"},
        {"!001!a #001#a#001 !001!a",
         "    !a"},
        {"!001!a#001#a#001!001",
         ""},
        {"SUBSTRING(SUBSTRING(",
         "SUBSTRING(SUBSTRING("},
        {"EXTRACT(EXTRACT(",
         "EXTRACT(EXTRACT("},
        {"EXTRACT(X FROM",
         "EXTRACT(X FROM"},
        {"INSERT INTO T GEN_ID(GEN_ID(",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\nINSERT INTO T GEN_ID(GEN_ID(\r\n",
         "INSERT INTO T GEN_ID(GEN_ID("},
        {"GM_FISNOURET(GM_FISNOURET(",
         "DECLARE @GM_FISNO BIGINT;\r\n\r\nGM_FISNOURET(GM_FISNOURET(\r\n",
         "(SELECT FIS_NO FROM FISNO_URET((SELECT FIS_NO FROM FISNO_URET("},
        {"GEN_ID(GEN_ID(",
         "GEN_ID(GEN_ID("},
        {"'unterminated || literal",
         "'unterminated || literal"},
        {"/* open comment || ",
         "/* open comment || "},
        {"#001#001#001#001#001",
         "DATEADD(DAY,DATEDIFF(DAY,0,),0)DATEADD(DAY,DATEDIFF(DAY,0,),0)"
         "DATEADD(DAY,DATEDIFF(DAY,0,),0)",
         "CAST(CAST( AS DATE) AS TIMESTAMP)CAST(CAST( AS DATE) AS TIMESTAMP)"
         "CAST(CAST( AS DATE) AS TIMESTAMP)",
         "DATE()DATE()DATE()"},
        {"!001!!001!#001##001",
         "!"},
        {"INSERT INTO T (A) VALUES (GEN_ID(\"G_GEN\",1))",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\nINSERT INTO T (A) VALUES (GEN_ID(\"G_GEN\",1))\r\n",
         "INSERT INTO T (A) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('\"G_GEN\"',1)))"},
        {"INSERT INTO T (A) VALUES (GEN_ID(G /*x*/,1))",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\nINSERT INTO T (A) VALUES (GEN_ID(G /*x*/,1))\r\n",
         "INSERT INTO T (A) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('G /*x*/',1)))"},
        {"INSERT INTO T (A, B) VALUES (GEN_ID(\"G\",1), GEN_ID(H,1))",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\n"
         "EXECUTE SP_GEN_ID @GEN_NAME=H,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
         "INSERT INTO T (A, B) VALUES (GEN_ID(\"G\",1), @GEN_VALUE2)\r\n",
         "INSERT INTO T (A, B) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('\"G\"',1)), "
         "(SELECT GEN_VALUE FROM SP_GEN_ID('H',1)))"},
        {"INSERT INTO T (A, B) VALUES (GEN_ID(G,1) /* ) */, GEN_ID([H],1))",
         "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\r\n"
         "EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\r\n"
         "INSERT INTO T (A, B) VALUES (@GEN_VALUE2 /* ) */, GEN_ID([H],1))\r\n",
         "INSERT INTO T (A, B) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('G',1)) /* ) */, "
         "(SELECT GEN_VALUE FROM SP_GEN_ID('[H]',1)))"},
    };
    QStringList inputs;
    for (const Case& c : cases)
        inputs << QString::fromUtf8(c.input);
    for (const char* driver : {"MSSQL", "IB", "SQLite"}) {
        SCOPED_TRACE(driver);
        const QStringList got = convertUnderDeadline(driver, inputs);
        for (qsizetype i = 0; i < got.size(); ++i) {
            const Case& c = cases[i];
            const char* ib = c.ib ? c.ib : c.mssql;
            const char* expected = driver == std::string("MSSQL") ? c.mssql
                                   : driver == std::string("IB")  ? ib
                                                                  : (c.sqlite ? c.sqlite : ib);
            EXPECT_EQ(got[i].toStdString(), std::string(expected)) << "input: " << c.input;
        }
    }
}

TEST(FindClosingBracket, CountsBracketsOutsideLiterals)
{
    EXPECT_EQ(FindClosingBracket("F(A(B), C) D)", 2), 9);
    EXPECT_EQ(FindClosingBracket("(A", 1), -1);
    EXPECT_EQ(FindClosingBracket("X(')', Y)", 2), 8);
    EXPECT_EQ(FindClosingBracket("X(A -- )\n)", 2), 9);
}
