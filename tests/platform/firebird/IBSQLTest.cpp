// TIBSQL on the embedded engine: value mapping of every type, parameters, character set and collation.

#include "FirebirdAllTypes.h"
#include "FirebirdTestBase.h"
#include "IBError.h"
#include "IBQuery.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using testing_support::FirebirdConnection;
using namespace firebird_all_types;

TEST_F(FirebirdTest, EveryTypeRoundTripsWithNulls)
{
    create(kAllTypesDdl);
    const QList<TypeCase> cases = typeCases();
    QStringList columns, params;
    for (const TypeCase& c : cases) {
        columns << QString::fromLatin1(c.column);
        params << u':' + QString::fromLatin1(c.column);
    }
    auto insert = statement(QStringLiteral("INSERT INTO ALLTYPES (ID, %1) VALUES (:ID, %2)")
                                .arg(columns.join(u", "), params.join(u", ")));
    insert->ParamByName("ID").SetAsInteger(1);
    for (const TypeCase& c : cases)
        insert->ParamByName(c.column).SetValue(c.written);
    insert->ExecQuery();
    insert->ParamByName("ID").SetAsInteger(2);
    for (const TypeCase& c : cases)
        insert->ParamByName(c.column).Clear();
    insert->ExecQuery();
    conn->transaction->CommitRetaining();

    auto select = statement(QStringLiteral("SELECT ID, %1 FROM ALLTYPES ORDER BY ID").arg(columns.join(u", ")));
    select->ExecQuery();
    ASSERT_FALSE(select->Eof());
    QList<QVariant> row;
    select->ReadRow(row);
    ASSERT_EQ(row.size(), cases.size() + 1);
    for (int i = 0; i < cases.size(); ++i) {
        const TypeCase& c = cases[i];
        SCOPED_TRACE(c.column);
        const db::FbColumn& column = select->Column(i + 1);
        EXPECT_EQ(column.Type, c.type);
        EXPECT_EQ(column.metaType(), c.read.metaType());
        EXPECT_EQ(row[i + 1].metaType(), c.read.metaType());
        EXPECT_TRUE(row[i + 1] == c.read);
        EXPECT_TRUE(select->Value(i + 1) == c.read);
        EXPECT_FALSE(select->FieldByName(c.column).IsNull());
    }
    ASSERT_TRUE(select->Next());
    select->ReadRow(row);
    EXPECT_EQ(row[0], QVariant(2));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].column);
        EXPECT_TRUE(row[i + 1].isNull());
        EXPECT_TRUE(select->Fields(i + 1).IsNull());
    }
    EXPECT_FALSE(select->Next());
    EXPECT_TRUE(select->Eof());
}

TEST_F(FirebirdTest, ColumnsDescribeTheirSource)
{
    create(kAllTypesDdl);
    auto q = statement(QStringLiteral("SELECT A.ID, A.N152 AS AMOUNT, A.VC, A.TB, COUNT(*) AS ADET FROM ALLTYPES A "
                                      "GROUP BY A.ID, A.N152, A.VC, A.TB"));
    q->Prepare();
    ASSERT_EQ(q->FieldCount(), 5);
    const db::FbColumn& id = q->Column(0);
    EXPECT_EQ(id.Name, "ID");
    EXPECT_EQ(id.Relation, "ALLTYPES");
    EXPECT_FALSE(id.Nullable);
    const db::FbColumn& amount = q->Column(1);
    EXPECT_EQ(amount.Name, "N152");
    EXPECT_EQ(amount.Alias, "AMOUNT");
    EXPECT_EQ(amount.Scale, 2);
    EXPECT_TRUE(amount.Nullable);
    EXPECT_EQ(q->Column(2).Size, 20);
    EXPECT_EQ(q->Column(3).Type, db::FbType::TextBlob);
    EXPECT_EQ(q->Column(4).Alias, "ADET");
    EXPECT_TRUE(q->Column(4).Relation.isEmpty());
    EXPECT_EQ(q->FieldIndex("amount"), 1);
    EXPECT_EQ(q->FieldIndex("N152"), -1);
    EXPECT_THROW(q->FieldByName("MISSING"), EIBClientError);
    EXPECT_EQ(q->SQLType(), TIBSQL::SQLSelect);
}

TEST_F(FirebirdTest, ExactNumbersStayExactAndReadAsTheOriginalClientDid)
{
    create(kAllTypesDdl);
    conn->exec(QStringLiteral("INSERT INTO ALLTYPES (ID, N152, BI, DP, DT, BO) "
                              "VALUES (1, 1234.56, 9007199254740993, 2.5, '2024-03-05', TRUE)"));
    auto q = statement(QStringLiteral("SELECT N152, BI, DP, DT, BO FROM ALLTYPES"));
    q->ExecQuery();
    const db::FbVar& amount = q->FieldByName("N152");
    EXPECT_EQ(amount.AsBcd(), (TBcd{123456, 2}));
    EXPECT_EQ(amount.AsBcd().Unscaled, 123456);
    EXPECT_EQ(amount.AsString(), "1234,56");
    EXPECT_EQ(amount.AsInteger(), 1234);
    EXPECT_DOUBLE_EQ(amount.AsDouble(), 1234.56);
    EXPECT_EQ(q->FieldByName("BI").AsInt64(), qint64(9007199254740993));
    EXPECT_EQ(q->FieldByName("BI").AsString(), "9007199254740993");
    EXPECT_EQ(q->FieldByName("DP").AsString(), "2,5");
    EXPECT_EQ(q->FieldByName("DT").AsString(), "05.03.2024");
    EXPECT_DOUBLE_EQ(q->FieldByName("DT").AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_TRUE(q->FieldByName("BO").AsBoolean());
}

TEST_F(FirebirdTest, ParametersAreFoundByNameOutsideLiterals)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER, A VARCHAR(10), B VARCHAR(10), N NUMERIC(9,2), "
                           "TS TIMESTAMP)")});
    conn->exec(QStringLiteral("INSERT INTO T (ID, A, B) VALUES (1, 'x', 'y')"));
    conn->exec(QStringLiteral("INSERT INTO T (ID, A, B) VALUES (2, 'y', 'x')"));

    // One name used twice is one parameter; '12:30' is a literal.
    auto q = statement(QStringLiteral("SELECT COUNT(*), '12:30' /* :C */ FROM T WHERE A = :V OR B = :v -- :D"));
    EXPECT_EQ(q->ParamNames(), QStringList{"V"});
    q->ParamByName("V").SetAsString("x");
    q->ExecQuery();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    EXPECT_EQ(q->Fields(1).AsString(), "12:30");
    EXPECT_THROW(q->ParamByName("C"), EIBClientError);

    // The value stays when the text changes but keeps the name.
    q->SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM T WHERE A = :V"));
    q->ExecQuery();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);

    // Positional parameters, counted by the server.
    auto insert = statement(QStringLiteral("INSERT INTO T (ID, A, N, TS) VALUES (?, ?, ?, ?)"));
    ASSERT_EQ(insert->ParamCount(), 4);
    insert->Params(0).SetAsString("3");      // text into INTEGER
    insert->Params(1).SetAsInteger(42);      // number into VARCHAR
    insert->Params(2).SetAsString("12,5");   // decimal comma into NUMERIC
    insert->Params(3).SetAsDateTime(EncodeDateTime(2024, 1, 2, 3, 4, 5, 600));
    insert->ExecQuery();
    auto check = statement(QStringLiteral("SELECT A, N, TS FROM T WHERE ID = 3"));
    check->ExecQuery();
    EXPECT_EQ(check->Value(0), QVariant("42"));
    EXPECT_EQ(check->Value(1), QVariant::fromValue(TBcd{1250, 2}));
    EXPECT_EQ(check->Value(2), QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600))));

    auto mixed = statement(QStringLiteral("SELECT * FROM T WHERE A = :A AND B = ?"));
    EXPECT_THROW(mixed->ExecQuery(), EIBClientError);

    // Without the parameter check, PSQL variables reach the server as they are.
    auto block = statement(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN "
                                          "WHILE (I < 13) DO BEGIN INSERT INTO T (ID) VALUES (:I); I = I + 1; END END"));
    block->SetParamCheck(false);
    EXPECT_EQ(block->ParamCount(), 0);
    block->ExecQuery();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID >= 10")), QVariant(3));
}

// A number text reads alike as a parameter and as the field of its column, under the settings' separators: the
// integer kinds take whole numbers within their range, NUMERIC groups of thousands too, DOUBLE PRECISION no
// groups; a blank text is NULL. What a field refuses, its parameter refuses, naming it.
TEST_F(FirebirdTest, ANumberTextReadsAlikeAsAParameterAndAsAField)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER, BI BIGINT, "
                           "N NUMERIC(15,2), D DOUBLE PRECISION)")});
    const TFormatSettings saved = FormatSettings;
    const char* const columns[] = {"SI", "I", "BI", "N", "D"};
    // Per column as the server writes it, DOUBLE PRECISION with 15 digits ("-": refused, "": NULL).
    const struct {
        TFormatSettings settings;
        const char* text;
        const char* stored[5];
    } cases[] = {
        {TFormatSettings::Turkish(), "12", {"12", "12", "12", "12.00", "12"}},
        {TFormatSettings::Turkish(), "1.234", {"-", "-", "-", "1234.00", "-"}},
        {TFormatSettings::Turkish(), "-1.234,5", {"-", "-", "-", "-1234.50", "-"}},
        {TFormatSettings::Turkish(), "+1.234.567,891", {"-", "-", "-", "1234567.89", "-"}},
        {TFormatSettings::Turkish(), " 12,5 ", {"-", "-", "-", "12.50", "12.5"}},
        {TFormatSettings::Turkish(), "1,234", {"-", "-", "-", "1.23", "1.234"}},
        {TFormatSettings::Turkish(), ",5", {"-", "-", "-", "0.50", "0.5"}},
        {TFormatSettings::Turkish(), "12.5", {"-", "-", "-", "-", "-"}},
        {TFormatSettings::Turkish(), "1,234.5", {"-", "-", "-", "-", "-"}},
        {TFormatSettings::Turkish(), "abc", {"-", "-", "-", "-", "-"}},
        {TFormatSettings::Turkish(), "40000", {"-", "40000", "40000", "40000.00", "40000"}},
        {TFormatSettings::Turkish(), "3000000000", {"-", "-", "3000000000", "3000000000.00", "3000000000"}},
        {TFormatSettings::Turkish(), "1e3", {"-", "-", "-", "-", "1000"}},
        {TFormatSettings::Turkish(), "", {"", "", "", "", ""}},
        {TFormatSettings::Turkish(), "  ", {"", "", "", "", ""}},
        {TFormatSettings::Invariant(), "12.5", {"-", "-", "-", "12.50", "12.5"}},
        {TFormatSettings::Invariant(), "1.234", {"-", "-", "-", "1.23", "1.234"}},
        {TFormatSettings::Invariant(), "-1,234.5", {"-", "-", "-", "-1234.50", "-"}},
        {TFormatSettings::Invariant(), "+1,234", {"-", "-", "-", "1234.00", "-"}},
        {TFormatSettings::Invariant(), "1,5", {"-", "-", "-", "-", "-"}},
        {TFormatSettings::Invariant(), "", {"", "", "", "", ""}},
    };
    const auto storedText = [this](int Id, const char* Column) {
        const QString column = QLatin1String(Column);
        const QVariant v = conn->scalar(QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(30)), 'NULL') FROM T WHERE ID = %2")
                                            .arg(column)
                                            .arg(Id));
        if (v.isNull())
            return QStringLiteral("-");
        if (v.toString() == u"NULL")
            return QString();
        if (column != u"D")
            return v.toString().trimmed();
        return QString::number(conn->scalar(QStringLiteral("SELECT D FROM T WHERE ID = %1").arg(Id)).toDouble(), 'g', 15);
    };
    int id = 0;
    for (const auto& c : cases) {
        FormatSettings = c.settings;
        const QString text = QString::fromUtf8(c.text);
        for (int k = 0; k < 5; ++k) {
            const QString column = QLatin1String(columns[k]);
            SCOPED_TRACE((QStringLiteral("\"%1\" into %2").arg(text, column)).toStdString());
            const QString expected = QString::fromLatin1(c.stored[k]);
            // The parameter road.
            auto insert = statement(QStringLiteral("INSERT INTO T (ID, %1) VALUES (:ID, :%1)").arg(column));
            insert->ParamByName("ID").SetAsInteger(++id);
            insert->ParamByName(column).SetAsString(text);
            // The field road: a field of a dataset on the same table.
            TIBQuery table;
            table.SetDatabase(conn->database.get());
            table.SQL().SetText(QStringLiteral("SELECT ID, %1 FROM T WHERE ID = 0").arg(column));
            table.Open();
            table.Append();
            table.FieldByName("ID")->SetAsInteger(-id);
            if (expected == u"-") {
                try {
                    insert->ExecQuery();
                    ADD_FAILURE() << "the parameter was stored";
                } catch (const EIBClientError& e) {
                    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("\"%1\" parametresindeki ").arg(column)))
                        << e.Message().toStdString();
                }
                EXPECT_THROW(table.FieldByName(column)->SetAsString(text), EDatabaseError);
                table.Cancel();
                EXPECT_EQ(storedText(id, columns[k]), u"-");
                continue;
            }
            insert->ExecQuery();
            table.FieldByName(column)->SetAsString(text);
            table.Post();
            EXPECT_EQ(storedText(id, columns[k]), expected) << "by the parameter";
            EXPECT_EQ(storedText(-id, columns[k]), expected) << "by the field";
        }
    }
    FormatSettings = saved;
}

TEST_F(FirebirdTest, ServerErrorsCarryTheServersText)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
    auto bad = statement(QStringLiteral("SELEC * FROM T"));
    try {
        bad->ExecQuery();
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains("Token unknown")) << e.Message().toStdString();
        EXPECT_EQ(e.SQLCode(), -104);
    }
    conn->exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    try {
        conn->exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains("violation of PRIMARY or UNIQUE KEY constraint")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("\r\n"));
    }
}

TEST_F(FirebirdTest, RowsAffectedCountsWhatTheStatementChanged)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER, A INTEGER)"),
            QStringLiteral("CREATE GENERATOR T_GEN")});
    auto insert = statement(QStringLiteral("INSERT INTO T (ID, A) VALUES (GEN_ID(T_GEN, 1), :A) RETURNING ID"));
    for (int i = 0; i < 3; ++i) {
        insert->ParamByName("A").SetAsInteger(i % 2);
        insert->ExecQuery();
        EXPECT_FALSE(insert->Eof()); // RETURNING makes its row current
        EXPECT_EQ(insert->FieldByName("ID").AsInteger(), i + 1);
        EXPECT_EQ(insert->RowsAffected(), 1);
    }
    auto update = statement(QStringLiteral("UPDATE T SET A = 5 WHERE A = 0"));
    update->ExecQuery();
    EXPECT_EQ(update->RowsAffected(), 2);
    auto remove = statement(QStringLiteral("DELETE FROM T WHERE ID = 3"));
    remove->ExecQuery();
    EXPECT_EQ(remove->RowsAffected(), 1);
    auto select = statement(QStringLiteral("SELECT * FROM T"));
    select->ExecQuery();
    EXPECT_EQ(select->RowsAffected(), -1);
}

// --- character set and collation ---

namespace {

const QStringList kTurkishDdl = {
    QStringLiteral("CREATE COLLATION PXW_TURK_CI_AI FOR WIN1254 FROM PXW_TURK CASE INSENSITIVE ACCENT INSENSITIVE"),
    QStringLiteral("CREATE TABLE SEHIR (ID INTEGER NOT NULL, AD VARCHAR(60) COLLATE PXW_TURK_CI_AI, "
                   "NOTLAR BLOB SUB_TYPE TEXT)")};

} // namespace

TEST_F(FirebirdTest, TurkishTextRoundTripsAsWindows1254)
{
    create(kTurkishDdl);
    const QString text = QStringLiteral("ĞÜŞİÖÇ ığüşöç");
    auto insert = statement(QStringLiteral("INSERT INTO SEHIR (ID, AD, NOTLAR) VALUES (:ID, :AD, :AD)"));
    insert->ParamByName("ID").SetAsInteger(1);
    insert->ParamByName("AD").SetAsString(text);
    insert->ExecQuery();
    conn->exec(QStringLiteral("INSERT INTO SEHIR (ID, AD) VALUES (2, '%1')").arg(text)); // literal in the text
    conn->transaction->Commit();
    conn->transaction->StartTransaction();

    auto q = statement(QStringLiteral("SELECT AD, NOTLAR, OCTET_LENGTH(AD) FROM SEHIR ORDER BY ID"));
    q->ExecQuery();
    EXPECT_EQ(q->Value(0).toString(), text);
    EXPECT_EQ(q->Value(1).toString(), text);
    EXPECT_EQ(q->Value(2).toLongLong(), text.size()); // one byte per letter: stored as Windows-1254
    ASSERT_TRUE(q->Next());
    EXPECT_EQ(q->Value(0).toString(), text);
    conn.reset();

    // Another client on a UTF8 connection sees the same letters.
    const QString out = testing_support::runIsql(path, QStringLiteral("SELECT AD FROM SEHIR WHERE ID = 1;\n"));
    EXPECT_TRUE(out.contains(text)) << out.toStdString();
}

TEST_F(FirebirdTest, TurkishCollationIgnoresCaseByTurkishRules)
{
    create(kTurkishDdl);
    conn->exec(QStringLiteral("INSERT INTO SEHIR (ID, AD) VALUES (1, 'İstanbul')"));
    conn->exec(QStringLiteral("INSERT INTO SEHIR (ID, AD) VALUES (2, 'Iğdır')"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT ID FROM SEHIR WHERE AD = 'istanbul'")), QVariant(1));
    auto q = statement(QStringLiteral("SELECT ID FROM SEHIR WHERE AD = :AD"));
    q->ParamByName("AD").SetAsString(QStringLiteral("İSTANBUL")); // Turkish case: "ISTANBUL" would be "ıstanbul"
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Value(0), QVariant(1));
    q->ParamByName("AD").SetAsString(QStringLiteral("IĞDIR")); // dotless ı is the small letter of I
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Value(0), QVariant(2));
}

TEST_F(FirebirdTest, CharacterOutsideWindows1254IsRefusedNotStoredAsQuestionMark)
{
    create(kTurkishDdl);
    auto insert = statement(QStringLiteral("INSERT INTO SEHIR (ID, AD, NOTLAR) VALUES (1, :AD, :AD)"));
    insert->ParamByName("AD").SetAsString(QStringLiteral("a→b"));
    EXPECT_THROW(insert->ExecQuery(), EIBClientError);
    EXPECT_THROW(conn->exec(QStringLiteral("INSERT INTO SEHIR (ID, AD) VALUES (2, 'c→d')")), EIBClientError);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM SEHIR")).toInt(), 0);
}

// The seven bytes Windows-1254 leaves undefined (U+0081, U+008D, U+008E, U+008F, U+0090, U+009D, U+009E) do not
// pass a WIN1254 or NONE connection into a column of characters: the engine makes them NUL in a UTF8 column or
// text BLOB, and a UTF8 connection reads them from a WIN1254 column as NUL. Every parameter bound for such a
// column refuses them, naming the parameter, as the field's post does, also where it only looks a value up; the
// columns of bytes keep them.
TEST_F(FirebirdTest, TheBytesWindows1254LeavesUndefinedPassOnlyIntoColumnsOfBytes)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, U VARCHAR(10) CHARACTER SET UTF8, "
                           "W VARCHAR(10) CHARACTER SET WIN1254, N VARCHAR(10) CHARACTER SET NONE, "
                           "O VARCHAR(10) CHARACTER SET OCTETS, TU BLOB SUB_TYPE TEXT CHARACTER SET UTF8)")});
    conn.reset();
    int id = 0;
    for (const QString& charset : {QStringLiteral("WIN1254"), QStringLiteral("NONE")}) {
        testing_support::FirebirdConnection c(path, charset);
        for (const char16_t undefined : {u'\u0081', u'\u008D', u'\u008E', u'\u008F', u'\u0090', u'\u009D', u'\u009E'}) {
            const QString text = QStringLiteral("a") + QChar(undefined) + QStringLiteral("b");
            SCOPED_TRACE(QStringLiteral("%1 U+%2").arg(charset).arg(int(undefined), 4, 16).toStdString());
            for (const char* column : {"U", "W", "TU", "N", "O"}) {
                TIBSQL insert;
                insert.SetDatabase(c.database.get());
                insert.SetTransaction(c.transaction.get());
                insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, %1) VALUES (%2, :%1)").arg(QLatin1String(column)).arg(++id));
                insert.ParamByName(QLatin1String(column)).SetAsString(text);
                if (*column == 'N' || *column == 'O') {
                    insert.ExecQuery();
                    continue;
                }
                try {
                    insert.ExecQuery();
                    ADD_FAILURE() << column << " stored";
                } catch (const EIBClientError& e) {
                    EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" parametresindeki \"%2\" karakteri veritabanına kaydedilemez.")
                                               .arg(QLatin1String(column), QString(QChar(undefined))));
                }
            }
            TIBSQL lookUp;
            lookUp.SetDatabase(c.database.get());
            lookUp.SetTransaction(c.transaction.get());
            lookUp.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM T WHERE U = ?"));
            lookUp.Params(0).SetAsString(text);
            EXPECT_THROW(lookUp.ExecQuery(), EIBClientError);
        }
        c.transaction->Commit();
    }
    testing_support::FirebirdConnection fresh(path);
    EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE U IS NOT NULL OR W IS NOT NULL OR TU IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT LIST(N, '') FROM T WHERE N IS NOT NULL")).toString(),
              QStringLiteral("a\u0081ba\u008Dba\u008Eba\u008Fba\u0090ba\u009Dba\u009Eb").repeated(2));
}

// Through a UTF8 connection a parameter bound for a WIN1254 column is described as UTF8, and the engine refuses
// what that code page lacks: the refusal names the one text parameter holding such a character (with two, the
// engine's own refusal stands).
TEST_F(FirebirdTest, TheParameterTheEngineCannotConvertIsNamed)
{
    create({QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, W VARCHAR(10) CHARACTER SET WIN1254, "
                           "U VARCHAR(10) CHARACTER SET UTF8)")});
    conn.reset();
    testing_support::FirebirdConnection c(path, QStringLiteral("UTF8"));
    TIBSQL insert;
    insert.SetDatabase(c.database.get());
    insert.SetTransaction(c.transaction.get());
    insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, U, W) VALUES (1, :U, :W)"));
    insert.ParamByName("U").SetAsString(QStringLiteral("ağ"));
    for (const QString& lacking : {QStringLiteral("😀"), QStringLiteral("\u0090")}) {
        insert.ParamByName("W").SetAsString(QStringLiteral("b") + lacking);
        try {
            insert.ExecQuery();
            ADD_FAILURE() << "stored";
        } catch (const EIBClientError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"W\" parametresindeki \"%1\" karakteri veritabanına kaydedilemez.").arg(lacking));
        }
    }
    insert.ParamByName("U").SetAsString(QStringLiteral("a😀"));
    EXPECT_THROW(insert.ExecQuery(), EIBInterBaseError);
    insert.ParamByName("W").SetAsString(QStringLiteral("bğ"));
    insert.ExecQuery();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT U || W FROM T WHERE ID = 1")).toString(), QStringLiteral("a😀bğ"));
}
