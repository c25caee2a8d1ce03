// The Firebird datasets (TIBQuery, TIBDataSet) on the embedded engine: field kinds, editing through
// generated and given statements, the generator link, refreshing, commands and shared connections.

#include "Encoding.h"
#include "FieldKinds.h"
#include "FirebirdAllTypes.h"
#include "FirebirdTestBase.h"
#include "IBCustomDataSet.h"
#include "IBError.h"
#include "IBQuery.h"

using testing_support::FirebirdConnection;
using namespace firebird_all_types;

namespace {

// Points a dataset at a connection.
template <typename DataSet>
std::unique_ptr<DataSet> dataSetOn(FirebirdConnection& c)
{
    auto q = std::make_unique<DataSet>();
    q->SetDatabase(c.database.get());
    q->SetTransaction(c.transaction.get());
    return q;
}

std::unique_ptr<TIBQuery> queryOn(FirebirdConnection& c, const QString& sql)
{
    auto q = dataSetOn<TIBQuery>(c);
    q->SQL().SetText(sql);
    return q;
}

const QStringList kYedekDdl = {
    QStringLiteral("CREATE TABLE YEDEK (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(40), TUTAR NUMERIC(15,2))"),
    QStringLiteral("CREATE GENERATOR YEDEK_GEN"),
    QStringLiteral("SET GENERATOR YEDEK_GEN TO 100"),
};

struct FieldKindCase {
    const char* column;
    TFieldType type;
    const QMetaObject* fieldClass;
};

const FieldKindCase kFieldKinds[] = {
    {"SI", ftSmallint, &TSmallintField::staticMetaObject},
    {"I", ftInteger, &TIntegerField::staticMetaObject},
    {"BI", ftLargeint, &TLargeintField::staticMetaObject},
    {"N152", ftBCD, &TBCDField::staticMetaObject},
    {"N41", ftBCD, &TBCDField::staticMetaObject},
    {"D184", ftBCD, &TBCDField::staticMetaObject},
    {"F", ftFloat, &TFloatField::staticMetaObject},
    {"DP", ftFloat, &TFloatField::staticMetaObject},
    {"C", ftString, &TStringField::staticMetaObject},
    {"VC", ftString, &TStringField::staticMetaObject},
    {"OC", ftBytes, &TBytesField::staticMetaObject},
    {"TB", ftMemo, &TMemoField::staticMetaObject},
    {"BB", ftBlob, &TBlobField::staticMetaObject},
    {"DT", ftDate, &TDateField::staticMetaObject},
    {"TM", ftTime, &TTimeField::staticMetaObject},
    {"TS", ftDateTime, &TDateTimeField::staticMetaObject},
    {"BO", ftBoolean, &TBooleanField::staticMetaObject},
};

} // namespace

// Values go in through the dataset's fields (Insert/Post) and come back through another connection's
// query: every kind, and NULL for every kind.
TEST_F(FirebirdTest, EveryFieldKindRoundTripsThroughTheQueryWithNulls)
{
    create(kAllTypesDdl);
    const QList<TypeCase> cases = typeCases();
    auto writer = queryOn(*conn, QStringLiteral("SELECT * FROM ALLTYPES"));
    writer->Open();
    writer->Insert();
    writer->FieldByName("ID")->SetAsInteger(1);
    for (const TypeCase& c : cases)
        writer->FieldByName(c.column)->SetValue(c.written);
    writer->Post();
    writer->Append();
    writer->FieldByName("ID")->SetAsInteger(2);
    writer->Post();
    conn->transaction->Commit();

    FirebirdConnection other(path);
    auto q = queryOn(other, QStringLiteral("SELECT * FROM ALLTYPES ORDER BY ID"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    for (const FieldKindCase& k : kFieldKinds) {
        SCOPED_TRACE(k.column);
        TField* f = q->FieldByName(k.column);
        EXPECT_EQ(f->DataType(), k.type);
        EXPECT_EQ(f->metaObject(), k.fieldClass);
        EXPECT_EQ(f->Origin(), QStringLiteral("ALLTYPES.") + k.column);
    }
    EXPECT_EQ(q->FieldByName("VC")->Size(), 20);
    EXPECT_TRUE(static_cast<TStringField*>(q->FieldByName("C"))->FixedChar());
    EXPECT_FALSE(static_cast<TStringField*>(q->FieldByName("VC"))->FixedChar());
    EXPECT_EQ(q->FieldByName("N152")->Size(), 2);
    EXPECT_TRUE(q->FieldByName("ID")->Required());
    EXPECT_FALSE(q->FieldByName("VC")->Required());
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_TRUE(q->FieldByName(c.column)->Value() == c.read);
    }
    q->Next();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_TRUE(q->FieldByName(c.column)->IsNull());
    }
}

TEST_F(FirebirdTest, ExactNumbersStayExactInTheQuerysFields)
{
    create(kAllTypesDdl);
    conn->exec(QStringLiteral("INSERT INTO ALLTYPES (ID, N152, BI) VALUES (1, 1234.56, 9007199254740993)"));
    auto q = queryOn(*conn, QStringLiteral("SELECT N152, BI FROM ALLTYPES"));
    q->Open();
    TField* amount = q->FieldByName("N152");
    EXPECT_EQ(amount->AsBCD().Unscaled, 123456);
    EXPECT_EQ(amount->AsBCD().Scale, 2);
    EXPECT_EQ(amount->AsString(), "1234,56");
    EXPECT_EQ(q->FieldByName("BI")->AsLargeInt(), qint64(9007199254740993));
    EXPECT_EQ(q->FieldByName("BI")->AsString(), "9007199254740993");
}

// Edit, Delete and Refresh through statements made from the table's primary key; a second connection
// sees the work once it is committed, and a row changed meanwhile is reported, not overwritten quietly.
TEST_F(FirebirdTest, EditingAQueryWritesItsTableByThePrimaryKey)
{
    create(kYedekDdl);
    for (int i = 1; i <= 3; ++i)
        conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (%1, 'İş %1', %1.25)").arg(i));
    conn->transaction->CommitRetaining();
    auto q = queryOn(*conn, QStringLiteral("SELECT Y.BLKODU, Y.ADI AS AD, Y.TUTAR, Y.TUTAR * 2 AS IKI FROM YEDEK Y "
                                           "ORDER BY Y.BLKODU"));
    q->Open();
    ASSERT_TRUE(q->Locate("BLKODU", 2));
    q->Edit();
    q->FieldByName("AD")->SetAsString(QStringLiteral("Yeni ad"));
    q->FieldByName("TUTAR")->SetAsString(QStringLiteral("99,90"));
    q->Post();
    EXPECT_TRUE(q->FieldByName("BLKODU")->ProviderFlags().testFlag(pfInKey));
    conn->transaction->CommitRetaining();
    EXPECT_TRUE(conn->transaction->Active());

    FirebirdConnection other(path);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 2")).toString(), "Yeni ad");
    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT TUTAR FROM YEDEK WHERE BLKODU = 2"))
                == QVariant::fromValue(TBcd{9990, 2}));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 1")).toString(), "İş 1");

    // Refresh reads the rows again and stays on the same record, found by its key.
    other.exec(QStringLiteral("INSERT INTO YEDEK VALUES (0, 'Önce', 0)"));
    other.transaction->CommitRetaining();
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 2);

    ASSERT_TRUE(q->Locate("BLKODU", 3));
    q->Delete();
    conn->transaction->CommitRetaining();
    other.transaction->CommitRetaining(); // a new snapshot
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEK WHERE BLKODU = 3")).toInt(), 0);

    other.exec(QStringLiteral("DELETE FROM YEDEK WHERE BLKODU = 1"));
    other.transaction->CommitRetaining();
    ASSERT_TRUE(q->Locate("BLKODU", 1));
    q->Edit();
    q->FieldByName("AD")->SetAsString(QStringLiteral("Kaybolmasın"));
    EXPECT_THROW(q->Post(), EIBClientError);
    EXPECT_EQ(q->State(), dsEdit);
    q->Cancel();
}

// A foreign key refuses the delete of an edited job: the edit stays, with its stored values, and
// can still be posted; the record that nothing refers to can then be deleted.
TEST_F(FirebirdTest, DeleteRefusedByAForeignKeyKeepsTheEditedRecord)
{
    create({QStringLiteral("CREATE TABLE YEDEK (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(40))"),
            QStringLiteral("CREATE TABLE YEDEKLOG (BLKODU BIGINT NOT NULL PRIMARY KEY, "
                           "YEDEK_BLKODU BIGINT REFERENCES YEDEK (BLKODU))")});
    conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (1, 'Günlük')"));
    conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (2, 'Haftalık')"));
    conn->exec(QStringLiteral("INSERT INTO YEDEKLOG VALUES (10, 1)"));
    auto q = queryOn(*conn, QStringLiteral("SELECT BLKODU, ADI FROM YEDEK ORDER BY BLKODU"));
    q->Open();
    q->Edit();
    q->FieldByName("ADI")->SetAsString(QStringLiteral("Günlük yeni"));
    EXPECT_THROW(q->Delete(), EIBInterBaseError);
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 1);
    EXPECT_EQ(q->FieldByName("ADI")->AsString(), "Günlük yeni");
    EXPECT_EQ(q->FieldByName("ADI")->OldValue().toString(), "Günlük");

    q->Post();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 1")).toString(), "Günlük yeni");
    q->Next();
    q->Prior();
    EXPECT_EQ(q->FieldByName("ADI")->AsString(), "Günlük yeni");
    q->Last();
    q->Delete();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEK")).toInt(), 1);
}

// A refresh whose fetch fails (a row divides by zero) raises and keeps the rows and the current record;
// once the row is gone, refreshing works again.
TEST_F(FirebirdTest, RefreshThatFailsWhileFetchingKeepsTheRows)
{
    create(kYedekDdl);
    for (const int i : {1, 2, 4})
        conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (%1, 'İş %1', 0)").arg(i));
    auto q = queryOn(*conn, QStringLiteral("SELECT BLKODU, ADI, 12 / (BLKODU - 3) AS ORAN FROM YEDEK ORDER BY BLKODU"));
    q->Open();
    ASSERT_TRUE(q->Locate("BLKODU", 2));
    conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (3, 'Sıfıra bölen', 0)"));
    EXPECT_THROW(q->Refresh(), EIBInterBaseError);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->FieldByName("ADI")->AsString(), "İş 2");
    EXPECT_EQ(q->FieldByName("ORAN")->AsInteger(), -12);
    q->Last();
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 4);

    conn->exec(QStringLiteral("DELETE FROM YEDEK WHERE BLKODU = 3"));
    conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (5, 'İş 5', 0)"));
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 4);
}

TEST_F(FirebirdTest, AQueryWithoutAKeyRefusesToWrite)
{
    create({QStringLiteral("CREATE TABLE NOKEY (A INTEGER, B VARCHAR(10))")});
    conn->exec(QStringLiteral("INSERT INTO NOKEY VALUES (1, 'x')"));
    auto q = queryOn(*conn, QStringLiteral("SELECT A, B FROM NOKEY"));
    q->Open();
    q->Edit();
    q->FieldByName("B")->SetAsString(QStringLiteral("y"));
    EXPECT_THROW(q->Post(), EIBClientError);
    q->Cancel();

    // A key named by the caller serves instead.
    q->FieldByName("A")->SetProviderFlags(pfInKey | pfInWhere);
    q->Edit();
    q->FieldByName("B")->SetAsString(QStringLiteral("y"));
    q->Post();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT B FROM NOKEY WHERE A = 1")).toString(), "y");
}

class GeneratorLink : public FirebirdTest, public ::testing::WithParamInterface<TIBGeneratorApplyEvent> {};

// The generator link fills BLKODU: at Insert, at Post, or (filled by a trigger) read back after Post.
TEST_P(GeneratorLink, InsertFillsTheKeyFromTheGenerator)
{
    QStringList ddl = kYedekDdl;
    if (GetParam() == gaeOnServer)
        ddl << QStringLiteral("CREATE TRIGGER YEDEK_BI FOR YEDEK BEFORE INSERT AS BEGIN "
                              "IF (NEW.BLKODU IS NULL) THEN NEW.BLKODU = GEN_ID(YEDEK_GEN, 1); END");
    create(ddl);
    auto q = queryOn(*conn, QStringLiteral("SELECT * FROM YEDEK"));
    q->GeneratorField().SetGenerator(QStringLiteral("YEDEK_GEN"));
    q->GeneratorField().SetField(QStringLiteral("BLKODU"));
    q->GeneratorField().SetApplyEvent(GetParam());
    q->Open();
    q->Insert();
    EXPECT_EQ(q->FieldByName("BLKODU")->IsNull(), GetParam() != gaeOnNewRecord);
    q->FieldByName("ADI")->SetAsString(QStringLiteral("Yeni iş"));
    q->Post();
    EXPECT_EQ(q->FieldByName("BLKODU")->AsLargeInt(), 101);
    conn->transaction->CommitRetaining();

    FirebirdConnection other(path);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 101")).toString(), "Yeni iş");
}

std::string applyEventName(const ::testing::TestParamInfo<TIBGeneratorApplyEvent>& info)
{
    static const char* const names[] = {"OnNewRecord", "OnPost", "OnServer"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(FirebirdTest, GeneratorLink, ::testing::Values(gaeOnNewRecord, gaeOnPost, gaeOnServer),
                         applyEventName);

// A dataset with its own statements, as the editors hold them: ":OLD_BLKODU" finds the row even when
// the key itself changes, and the refresh statement reads what a trigger wrote.
TEST_F(FirebirdTest, GivenStatementsWriteWithOldAndNewValues)
{
    create({QStringLiteral("CREATE TABLE YEDEKSUNUCU (BLKODU BIGINT NOT NULL PRIMARY KEY, SUNUCUTANIMI VARCHAR(40), "
                           "DEGISIM INTEGER DEFAULT 0)"),
            QStringLiteral("CREATE TRIGGER YS_BU FOR YEDEKSUNUCU BEFORE UPDATE AS BEGIN "
                           "NEW.DEGISIM = OLD.DEGISIM + 1; END")});
    conn->exec(QStringLiteral("INSERT INTO YEDEKSUNUCU (BLKODU, SUNUCUTANIMI) VALUES (5, 'FTP')"));
    auto ds = dataSetOn<TIBDataSet>(*conn);
    ds->SelectSQL().SetText(QStringLiteral("select * from YEDEKSUNUCU WHERE BLKODU=:PARAM1"));
    ds->InsertSQL().SetText(QStringLiteral("INSERT INTO YEDEKSUNUCU (BLKODU, SUNUCUTANIMI) VALUES (:BLKODU, :SUNUCUTANIMI)"));
    ds->ModifySQL().SetText(QStringLiteral("UPDATE YEDEKSUNUCU SET BLKODU = :BLKODU, SUNUCUTANIMI = :SUNUCUTANIMI "
                                           "WHERE BLKODU = :OLD_BLKODU"));
    ds->DeleteSQL().SetText(QStringLiteral("DELETE FROM YEDEKSUNUCU WHERE BLKODU = :OLD_BLKODU"));
    ds->RefreshSQL().SetText(QStringLiteral("SELECT * FROM YEDEKSUNUCU WHERE BLKODU = :BLKODU"));
    ds->ParamByName("PARAM1").SetAsLargeInt(5);
    ds->Open();
    ASSERT_EQ(ds->RecordCount(), 1);

    ds->Edit();
    ds->FieldByName("BLKODU")->SetAsLargeInt(6);
    ds->FieldByName("SUNUCUTANIMI")->SetAsString(QStringLiteral("FTP 2"));
    ds->Post();
    ds->Refresh();
    EXPECT_EQ(ds->FieldByName("DEGISIM")->AsInteger(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT LIST(BLKODU || '=' || SUNUCUTANIMI) FROM YEDEKSUNUCU")).toString(),
              "6=FTP 2");

    ds->Append();
    ds->FieldByName("BLKODU")->SetAsLargeInt(7);
    ds->FieldByName("SUNUCUTANIMI")->SetAsString(QStringLiteral("WebDAV"));
    ds->Post();
    ds->First();
    ds->Delete();
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT LIST(BLKODU) FROM YEDEKSUNUCU")).toString(), "7");

    // A statement naming neither a field nor a parameter is refused before it runs.
    ds->DeleteSQL().SetText(QStringLiteral("DELETE FROM YEDEKSUNUCU WHERE BLKODU = :NO_SUCH_FIELD"));
    EXPECT_THROW(ds->Delete(), EIBClientError);
}

TEST_F(FirebirdTest, ExecSQLRunsCommandsWithParameters)
{
    create(kYedekDdl);
    for (int i = 1; i <= 3; ++i)
        conn->exec(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI) VALUES (%1, 'a')").arg(i));
    conn->transaction->Commit();
    conn->database->Close();

    // The query connects and starts its transaction by itself.
    auto q = queryOn(*conn, QStringLiteral("UPDATE YEDEK SET ADI = :ADI WHERE BLKODU > :K"));
    q->ParamByName("ADI").SetAsString(QStringLiteral("b"));
    q->ParamByName("K").SetAsInteger(1);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    EXPECT_TRUE(conn->transaction->Active());
    EXPECT_THROW(q->Open(), EIBClientError);

    // A new text keeps the values of the parameters whose names stay.
    q->SQL().SetText(QStringLiteral("SELECT BLKODU FROM YEDEK WHERE ADI = :ADI AND BLKODU >= :FROM_KEY"));
    ASSERT_EQ(q->Params().Count(), 2);
    EXPECT_EQ(q->ParamByName("ADI").AsString(), "b");
    EXPECT_THROW(q->ParamByName("K"), EDatabaseError);
    q->ParamByName("FROM_KEY").SetAsInteger(3);
    EXPECT_FALSE(q->Prepared());
    q->Prepare();
    EXPECT_TRUE(q->Prepared());
    ASSERT_EQ(q->FieldDefs().Count(), 1);
    EXPECT_EQ(q->FieldDefs()[0].DataType(), ftLargeint);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("BLKODU")->AsInteger(), 3);
    q->Close();
    q->Unprepare();
    EXPECT_FALSE(q->Prepared());
}

// Each thread inserts through its own query (ExecSQL) and reads its rows back through another (Open).
TEST_F(FirebirdTest, ThreadsSharingAConnectionKeepTheirQueryUnitsWhole)
{
    expectUnitsOnTwoThreadsWhole([&](int threadNo) -> UnitOfWork {
        std::shared_ptr<TIBQuery> insert = queryOn(*conn, QStringLiteral("INSERT INTO UNITS VALUES (:T, :S)"));
        std::shared_ptr<TIBQuery> read = queryOn(
            *conn, QStringLiteral("SELECT COUNT(*) AS ADET, MAX(SEQ) AS SON FROM UNITS WHERE THREADNO = :T"));
        return [insert, read, threadNo](int i) {
            insert->ParamByName("T").SetAsInteger(threadNo);
            insert->ParamByName("S").SetAsInteger(i);
            insert->ExecSQL();
            read->Close();
            read->ParamByName("T").SetAsInteger(threadNo);
            read->Open();
            return read->FieldByName("ADET")->AsInteger() == i + 1 && read->FieldByName("SON")->AsInteger() == i;
        };
    });
}

// Text the connection's code page (WIN1254) lacks is refused where it is written, naming the field, the
// parameter or the statement and the first character it cannot hold, before anything is stored: never "?".
TEST_F(FirebirdTest, TextTheCodePageLacksIsRefusedBeforeAnythingIsStored)
{
    create({QStringLiteral("CREATE TABLE YEDEK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(60), "
                           "ACIKLAMA BLOB SUB_TYPE TEXT)")});
    conn->exec(QStringLiteral("INSERT INTO YEDEK VALUES (1, 'Şişli €', 'İlk')"));
    conn->transaction->CommitRetaining();
    const auto stored = [this] {
        conn->transaction->CommitRetaining();
        FirebirdConnection other(path);
        return other.scalar(QStringLiteral("SELECT LIST(BLKODU || '=' || ADI || '/' || ACIKLAMA, ';') FROM YEDEK"))
            .toString();
    };
    const QString before = QStringLiteral("1=Şişli €/İlk");
    const auto refusal = [](const std::function<void()>& Write) {
        try {
            Write();
        } catch (const EIBClientError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    const struct {
        const char* text;
        const char* lacking;
    } cases[] = {{"1.234,50 ₺", "₺"}, {"Жук и ёж", "Ж"}, {"yedek 😀 tamam", "😀"}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString lacking = QString::fromUtf8(c.lacking);
        SCOPED_TRACE(c.text);
        const QString says = QStringLiteral("\"%1\" karakteri veritabanına kaydedilemez.").arg(lacking);

        // Parameters, named and positional, text and text blob.
        auto named = statement(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI, ACIKLAMA) VALUES (:KOD, :AD, :NOTU)"));
        named->ParamByName("KOD").SetAsInteger(2);
        named->ParamByName("AD").SetAsString(QStringLiteral("Yedek"));
        named->ParamByName("NOTU").SetAsString(text);
        EXPECT_EQ(refusal([&] { named->ExecQuery(); }), QStringLiteral("\"NOTU\" parametresindeki ") + says);
        named->ParamByName("NOTU").SetAsString(QStringLiteral("not"));
        named->ParamByName("AD").SetAsString(text);
        EXPECT_EQ(refusal([&] { named->ExecQuery(); }), QStringLiteral("\"AD\" parametresindeki ") + says);
        auto positional = statement(QStringLiteral("UPDATE YEDEK SET ADI = ? WHERE BLKODU = ?"));
        positional->Params(0).SetValue(text);
        positional->Params(1).SetValue(1);
        EXPECT_EQ(refusal([&] { positional->ExecQuery(); }), QStringLiteral("1. parametredeki ") + says);

        // A literal in the statement's text.
        const QString literal = QStringLiteral("UPDATE YEDEK SET ADI = '%1' WHERE BLKODU = 1").arg(text);
        EXPECT_EQ(refusal([&] { conn->exec(literal); }),
                  QStringLiteral("SQL cümlesindeki \"%1\" karakteri veritabanına gönderilemez:\r\n%2")
                      .arg(lacking, literal));

        // A dataset's post by generated statements names the field as the user knows it.
        auto query = queryOn(*conn, QStringLiteral("SELECT BLKODU, ADI, ACIKLAMA FROM YEDEK ORDER BY BLKODU"));
        query->Open();
        query->FieldByName("ADI")->SetDisplayLabel(QStringLiteral("Yedekleme Adı"));
        query->Append();
        query->FieldByName("BLKODU")->SetAsInteger(3);
        query->FieldByName("ADI")->SetAsString(text);
        EXPECT_EQ(refusal([&] { query->Post(); }), QStringLiteral("\"Yedekleme Adı\" alanındaki ") + says);
        EXPECT_EQ(query->State(), dsInsert);
        query->Cancel();
        query->First();
        query->Edit();
        query->FieldByName("ACIKLAMA")->SetAsString(text);
        EXPECT_EQ(refusal([&] { query->Post(); }), QStringLiteral("\"ACIKLAMA\" alanındaki ") + says);
        EXPECT_EQ(query->State(), dsEdit);
        query->Cancel();

        // And by given statements.
        auto given = dataSetOn<TIBDataSet>(*conn);
        given->SelectSQL().SetText(QStringLiteral("SELECT * FROM YEDEK"));
        given->InsertSQL().SetText(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI) VALUES (:BLKODU, :ADI)"));
        given->Open();
        given->Append();
        given->FieldByName("BLKODU")->SetAsInteger(4);
        given->FieldByName("ADI")->SetAsString(text);
        EXPECT_EQ(refusal([&] { given->Post(); }), QStringLiteral("\"ADI\" alanındaki ") + says);
        given->Cancel();

        EXPECT_EQ(stored(), before);
    }
    // Windows-1254 text still goes through every path.
    auto query = queryOn(*conn, QStringLiteral("SELECT BLKODU, ADI, ACIKLAMA FROM YEDEK"));
    query->Open();
    query->Append();
    query->FieldByName("BLKODU")->SetAsInteger(2);
    query->FieldByName("ADI")->SetAsString(QStringLiteral("Çağrı “ölçü” …"));
    query->FieldByName("ACIKLAMA")->SetAsString(QStringLiteral("ĞÜŞİÖÇ ığüşöç"));
    query->Post();
    EXPECT_EQ(stored(), before + QStringLiteral(";2=Çağrı “ölçü” …/ĞÜŞİÖÇ ığüşöç"));
}

// A text column's field holds as many characters as the column: a column of bytes (NONE, OCTETS) is described in
// bytes on any connection, a column of characters in the connection's bytes per character. A text of the
// column's length comes back whole.
TEST_F(FirebirdTest, TextFieldsHoldAsManyCharactersAsTheirColumnsOnEveryConnection)
{
    create({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10) CHARACTER SET NONE, "
            "U VARCHAR(10) CHARACTER SET UTF8, W VARCHAR(10) CHARACTER SET WIN1254, "
            "CN CHAR(10) CHARACTER SET NONE)"});
    conn.reset();
    int id = 0;
    for (const QString& charset : {QStringLiteral("WIN1254"), QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        SCOPED_TRACE(charset.toStdString());
        FirebirdConnection c(path, charset);
        auto q = queryOn(c, QStringLiteral("SELECT * FROM T WHERE ID = %1").arg(++id));
        q->Open();
        for (const char* column : {"N", "U", "W", "CN"})
            EXPECT_EQ(q->FieldByName(column)->Size(), 10) << column;
        q->Insert();
        q->FieldByName("ID")->SetAsInteger(id);
        for (const char* column : {"N", "U", "W", "CN"})
            q->FieldByName(column)->SetAsString(QStringLiteral("abcdefghij"));
        q->Post();
        c.transaction->Commit();
        auto back = queryOn(c, QStringLiteral("SELECT N, U, W, CN FROM T WHERE ID = %1").arg(id));
        back->Open();
        for (const char* column : {"N", "U", "W", "CN"})
            EXPECT_EQ(back->FieldByName(column)->AsString(), QStringLiteral("abcdefghij")) << column;
    }
    // Ten characters beyond the first plane fill a UTF8 column of ten (twenty UTF-16 units).
    FirebirdConnection c(path, QStringLiteral("UTF8"));
    auto q = queryOn(c, QStringLiteral("SELECT ID, U FROM T WHERE ID = 2"));
    q->Open();
    q->Edit();
    const QString emoji = QString(QStringLiteral("😀")).repeated(10);
    q->FieldByName("U")->SetAsString(emoji);
    q->Post();
    c.transaction->Commit();
    c.transaction->StartTransaction();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT U FROM T WHERE ID = 2")).toString(), emoji);
}

// Text given to the field of a column of bytes (OCTETS) is stored as its parameter stores it, in the connection's
// encoding, and reads back as the same text; what the connection cannot carry is refused, naming the field.
TEST_F(FirebirdTest, TextGivenToAFieldOfBytesIsStoredAsItsParameterStoresIt)
{
    create({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, O VARCHAR(20) CHARACTER SET OCTETS, "
            "CO CHAR(4) CHARACTER SET OCTETS)"});
    conn.reset();
    const QString text = QStringLiteral("ğüşıöçĞÜŞİ");
    const QString refusal = QStringLiteral("\"Baytlar\" alanındaki \"😀\" karakteri veritabanına kaydedilemez.");
    int id = 0;
    for (const QString& charset : {QStringLiteral("WIN1254"), QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        SCOPED_TRACE(charset.toStdString());
        const QByteArray encoded = charset == u"UTF8" ? text.toUtf8() : rtl::toCp1254(text);
        {
            FirebirdConnection c(path, charset);
            auto q = queryOn(c, QStringLiteral("SELECT ID, O, CO FROM T WHERE ID = 0"));
            q->Open();
            q->FieldByName("O")->SetDisplayLabel(QStringLiteral("Baytlar"));
            q->Append();
            q->FieldByName("ID")->SetAsInteger(++id);
            q->FieldByName("O")->SetAsString(text);
            EXPECT_EQ(q->FieldByName("O")->AsString(), text);
            q->Post();
            auto insert = std::make_unique<TIBSQL>();
            insert->SetDatabase(c.database.get());
            insert->SetTransaction(c.transaction.get());
            insert->SQL().SetText(QStringLiteral("INSERT INTO T (ID, O) VALUES (:ID, :O)"));
            insert->ParamByName("ID").SetAsInteger(-id);
            insert->ParamByName("O").SetAsString(text);
            insert->ExecQuery();
            // What the connection cannot carry, and more bytes than the column takes.
            q->Append();
            q->FieldByName("ID")->SetAsInteger(100 + id);
            if (charset != u"UTF8") {
                try {
                    q->FieldByName("O")->SetAsString(QStringLiteral("a😀b"));
                    ADD_FAILURE() << "taken";
                } catch (const EIBClientError& e) {
                    EXPECT_EQ(e.Message(), refusal);
                }
            }
            q->FieldByName("CO")->SetAsString(charset == u"UTF8" ? QStringLiteral("ğüş") : QStringLiteral("abcde"));
            try {
                q->Post();
                ADD_FAILURE() << "posted";
            } catch (const EIBClientError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("\"CO\" alanındaki metin veritabanına sığmıyor: %1 bayt, en çok 4 bayt olabilir.")
                                           .arg(charset == u"UTF8" ? 6 : 5));
            }
            q->Cancel();
            c.transaction->Commit();
        }
        FirebirdConnection fresh(path, charset);
        auto back = queryOn(fresh, QStringLiteral("SELECT ID, O FROM T WHERE ID IN (%1, %2) ORDER BY ID").arg(-id).arg(id));
        back->Open();
        ASSERT_EQ(back->RecordCount(), 2);
        for (; !back->Eof(); back->Next()) {
            EXPECT_EQ(back->FieldByName("O")->AsBytes(), encoded);
            EXPECT_EQ(back->FieldByName("O")->AsString(), text);
        }
    }
}

// A CHAR value keeps its column's characters on every connection (the server pads a CHAR(10) of UTF8 to 40
// bytes), and a look-up of its padded value finds it. A column of bytes on a UTF8 connection refuses more bytes
// than it holds, naming the field or the parameter.
TEST_F(FirebirdTest, ACharValueKeepsItsColumnsCharactersOnEveryConnection)
{
    create({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, CU CHAR(10) CHARACTER SET UTF8, "
            "CW CHAR(10) CHARACTER SET WIN1254, N VARCHAR(10) CHARACTER SET NONE)"});
    conn->exec(QStringLiteral("INSERT INTO T (ID, CU, CW) VALUES (1, 'abc', 'abc')"));
    conn->exec(QStringLiteral("INSERT INTO T (ID, CU, CW) VALUES (2, 'ğüş', 'ğüş')"));
    conn->transaction->Commit();
    conn.reset();
    for (const QString& charset : {QStringLiteral("WIN1254"), QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        SCOPED_TRACE(charset.toStdString());
        FirebirdConnection c(path, charset);
        auto q = queryOn(c, QStringLiteral("SELECT ID, CU, CW FROM T ORDER BY ID"));
        q->Open();
        for (const char* column : {"CU", "CW"}) {
            EXPECT_EQ(q->FieldByName(column)->Size(), 10);
            for (const QString& value : {QStringLiteral("abc       "), QStringLiteral("ğüş       ")}) {
                EXPECT_TRUE(q->Locate(QLatin1String(column), value)) << column;
                EXPECT_EQ(q->FieldByName(column)->AsString(), value) << column;
            }
        }
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT CU FROM T WHERE ID = 2")).toString(), QStringLiteral("ğüş       "));
    }

    FirebirdConnection c(path, QStringLiteral("UTF8"));
    auto q = queryOn(c, QStringLiteral("SELECT ID, N FROM T WHERE ID = 0"));
    q->Open();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(3);
    q->FieldByName("N")->SetAsString(QStringLiteral("ğüşıöçĞÜŞİ"));
    EXPECT_EQ(q->FieldByName("N")->AsString(), QStringLiteral("ğüşıöçĞÜŞİ")); // ten characters: the field takes them
    const QString says = QStringLiteral(" metin veritabanına sığmıyor: 20 bayt, en çok 10 bayt olabilir.");
    try {
        q->Post();
        ADD_FAILURE() << "posted";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"N\" alanındaki") + says);
    }
    q->Cancel();
    auto insert = std::make_unique<TIBSQL>();
    insert->SetDatabase(c.database.get());
    insert->SetTransaction(c.transaction.get());
    insert->SQL().SetText(QStringLiteral("INSERT INTO T (ID, N) VALUES (3, :N)"));
    insert->ParamByName("N").SetAsString(QStringLiteral("ğüşıöçĞÜŞİ"));
    try {
        insert->ExecQuery();
        ADD_FAILURE() << "stored";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"N\" parametresindeki") + says);
    }
    insert->ParamByName("N").SetAsString(QStringLiteral("ğüşıö"));
    insert->ExecQuery();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT N FROM T WHERE ID = 3")).toString(), QStringLiteral("ğüşıö"));
}

// Through a NONE connection text reaches a Unicode column and text BLOB whole, by a post and by a parameter: the
// connection carries Windows-1254, which the engine converts into the column's set, and what comes back in UTF-8
// reads as such.
TEST_F(FirebirdTest, TextReachesAUnicodeColumnWholeThroughANoneConnection)
{
    create({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, U VARCHAR(10) CHARACTER SET UTF8, "
            "B BLOB SUB_TYPE TEXT CHARACTER SET UTF8)"});
    conn.reset();
    const QString text = QStringLiteral("Çağrı “ö”");
    {
        FirebirdConnection c(path, QStringLiteral("NONE"));
        auto q = queryOn(c, QStringLiteral("SELECT ID, U, B FROM T WHERE ID = 0"));
        q->Open();
        q->Append();
        q->FieldByName("ID")->SetAsInteger(1);
        q->FieldByName("U")->SetAsString(text);
        q->FieldByName("B")->SetAsString(text);
        q->Post();
        TIBSQL insert;
        insert.SetDatabase(c.database.get());
        insert.SetTransaction(c.transaction.get());
        insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, U, B) VALUES (2, :U, :U)"));
        insert.ParamByName("U").SetAsString(text);
        insert.ExecQuery();
        c.transaction->Commit();
    }
    for (const QString& charset : {QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        SCOPED_TRACE(charset.toStdString());
        FirebirdConnection c(path, charset);
        auto q = queryOn(c, QStringLiteral("SELECT U, B FROM T ORDER BY ID"));
        q->Open();
        ASSERT_EQ(q->RecordCount(), 2);
        for (; !q->Eof(); q->Next()) {
            EXPECT_EQ(q->FieldByName("U")->AsString(), text);
            EXPECT_EQ(q->FieldByName("B")->AsString(), text);
        }
    }
}
