// The general component's lists from queries, its record copy and its comparison tails, on the embedded
// Firebird engine with tables shaped like the program's jobs and servers, and on memory tables.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "ComboBox.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "QoIBQuery.h"
#include "QoMemoryData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::FirebirdConnection;
using testing_support::TempDir;

namespace {

// The job table's columns as the program's database holds them, a choice of every kind it uses.
const QStringList kJobColumns = {"BLKODU",         "ADI",        "GRUBU",       "TIPI",
                                 "OTOMATIK_YEDEK", "ACIKLAMA",   "KAYNAK",      "HEDEF",
                                 "PERYOT",         "YEDEKLEME_SAATI", "ZIP",    "SONYEDEKLEMEZAMANI",
                                 "DBUSERNAME",     "DBPASSWORD_ENC",  "HARIC_DOSYA", "YEDEKSUNUCUBLKODU"};

// The program's job and server tables with three jobs in two groups and two servers, and the program's
// connection to them.
class JobTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path,
            {"CREATE TABLE YEDEK (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(50), GRUBU VARCHAR(50), "
             "TIPI SMALLINT, OTOMATIK_YEDEK SMALLINT, ACIKLAMA VARCHAR(100), KAYNAK VARCHAR(250), "
             "HEDEF VARCHAR(200), PERYOT INTEGER, YEDEKLEME_SAATI TIME, ZIP SMALLINT, "
             "SONYEDEKLEMEZAMANI TIMESTAMP, DBUSERNAME VARCHAR(50), DBPASSWORD_ENC VARCHAR(200), "
             "HARIC_DOSYA VARCHAR(500), YEDEKSUNUCUBLKODU BIGINT)",
             "CREATE GENERATOR YEDEK_GEN", "SET GENERATOR YEDEK_GEN TO 100",
             "CREATE TABLE YEDEKSUNUCU (BLKODU BIGINT NOT NULL PRIMARY KEY, SUNUCUTANIMI VARCHAR(100), "
             "TIP VARCHAR(10))",
             "INSERT INTO YEDEK VALUES (1, 'Muhasebe''nin', 'Muhasebe', 2, 1, NULL, '/srv/muhasebe.fdb', "
             "'/yedek/', 3, '23:15:00', 1, '2024-03-05 14:07:09', 'SYSDBA', 'c2lmcmU=', '*.tmp', 7)",
             "INSERT INTO YEDEK (BLKODU, ADI, GRUBU, TIPI) VALUES (2, 'Stok', 'Depo', 1)",
             "INSERT INTO YEDEK (BLKODU, ADI, GRUBU, TIPI) VALUES (3, 'Maaş', 'Muhasebe', 1)",
             "INSERT INTO YEDEKSUNUCU VALUES (7, 'Yedek FTP', 'FTP')",
             "INSERT INTO YEDEKSUNUCU VALUES (3, 'Bulut', 'WEBDAV')"});
        conn = std::make_unique<FirebirdConnection>(path);
    }
    TIBDatabase* db() { return conn->database.get(); }

    // The statements the connection holds prepared, as the server's monitoring sees them now.
    int preparedStatements()
    {
        TIBTransaction look;
        look.SetDefaultDatabase(db());
        look.StartTransaction();
        const int count = g.SQLCalistirIB3(&look,
                                           "SELECT COUNT(*) FROM MON$STATEMENTS "
                                           "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION",
                                           -1, false)
                              .toInt();
        look.Commit();
        return count;
    }

    TempDir dir;
    QString path = dir.file("jobs.fdb");
    std::unique_ptr<FirebirdConnection> conn;
    TQoGenelCmp g;
};

QStringList items(const QComboBox& combo)
{
    QStringList all;
    for (int i = 0; i < combo.count(); ++i)
        all << combo.itemText(i);
    return all;
}

QStringList lines(const TStringList& list)
{
    QStringList all;
    for (int i = 0; i < list.Count(); ++i)
        all << list[i];
    return all;
}

// A combo as the forms hold them, counting its OnChange calls.
struct WatchedCombo {
    explicit WatchedCombo(TComboBoxStyle style = csDropDown)
    {
        combo.SetStyle(style);
        combo.OnChange = [this](QObject*) { ++changes; };
    }
    TsComboBox combo;
    int changes = 0;
};

} // namespace

// ---------------------------------------------------------------- lists from queries

TEST_F(JobTables, ListsOfTheMainFormAndTheJobEditor)
{
    const QString groups = "SELECT GRUBU FROM YEDEK GROUP BY 1";
    const QString servers = "SELECT SUNUCUTANIMI,BLKODU FROM YEDEKSUNUCU";
    struct Case {
        const char* what;
        QString sql;
        bool blank;
        bool codes;
        QStringList items, codeLines;
    };
    const Case cases[] = {
        {"group filter", groups, true, false, {" ", "Depo", "Muhasebe"}, {}},
        {"editor's group combo", groups, false, false, {"Depo", "Muhasebe"}, {}},
        {"editor's server combo", servers, false, true, {"Yedek FTP", "Bulut"}, {"7", "3"}},
        {"server combo with a blank", servers, true, true, {" ", "Yedek FTP", "Bulut"}, {" ", "7", "3"}},
        {"no rows", groups + " HAVING 1=0", false, true, {}, {}},
        {"no rows with a blank", "SELECT SUNUCUTANIMI,BLKODU FROM YEDEKSUNUCU WHERE 1=0", true, true, {" "}, {" "}},
    };
    for (const Case& c : cases) {
        WatchedCombo box;
        box.combo.addItems({"eski", "liste"});
        TStringList values{"9", "8"};
        g.ComboVeriAktarIB(db(), c.sql, {&box.combo}, c.blank, c.codes ? &values : nullptr);
        EXPECT_EQ(items(box.combo), c.items) << c.what;
        if (c.codes)
            EXPECT_EQ(lines(values), c.codeLines) << c.what;
        else
            EXPECT_EQ(lines(values), QStringList({"9", "8"})) << c.what; // no code list: untouched
        EXPECT_EQ(box.changes, 0) << c.what;
        EXPECT_EQ(box.combo.ItemIndex(), -1) << c.what;
    }
}

TEST_F(JobTables, RefillingKeepsTheTypedTextAndChoosesNothing)
{
    WatchedCombo filter;
    filter.combo.setEditText("Muh");
    g.ComboVeriAktarIB(db(), "SELECT GRUBU FROM YEDEK GROUP BY 1", {&filter.combo}, false);
    EXPECT_EQ(filter.combo.Text(), "Muh");
    EXPECT_EQ(filter.combo.ItemIndex(), -1);

    WatchedCombo choice(csDropDownList);
    choice.combo.addItems({"Depo"});
    choice.combo.SetItemIndex(0);
    g.ComboVeriAktarIB(db(), "SELECT GRUBU FROM YEDEK GROUP BY 1", {&choice.combo}, false);
    EXPECT_EQ(items(choice.combo), QStringList({"Depo", "Muhasebe"}));
    EXPECT_EQ(choice.combo.ItemIndex(), -1);
    EXPECT_EQ(choice.changes + filter.changes, 0);
}

TEST_F(JobTables, SeveralCombosEachGetEveryRowAndTheCodeListOneCodePerComboAndRow)
{
    QComboBox plain;
    WatchedCombo skinned;
    TStringList values;
    g.ComboVeriAktarIB(db(), "SELECT SUNUCUTANIMI,BLKODU FROM YEDEKSUNUCU", {&plain, &skinned.combo}, true, &values);
    EXPECT_EQ(items(plain), QStringList({" ", "Yedek FTP", "Bulut"}));
    EXPECT_EQ(items(skinned.combo), QStringList({" ", "Yedek FTP", "Bulut"}));
    EXPECT_EQ(lines(values), QStringList({" ", "7", "7", "3", "3"}));
}

TEST_F(JobTables, AFailingSelectReachesTheCallerAndLeavesNoQueryBehind)
{
    const int before = preparedStatements();
    {
        // The count sees a query that stays: the test can tell one left behind.
        auto kept = g.QueryCreateIB(db(), "SELECT ADI FROM YEDEK", true);
        ASSERT_EQ(preparedStatements(), before + 1);
    }
    ASSERT_EQ(preparedStatements(), before);

    WatchedCombo box;
    box.combo.addItems({"eski"});
    TStringList values{"9"};
    EXPECT_THROW(g.ComboVeriAktarIB(db(), "SELECT GRUBU FROM NOWHERE", {&box.combo}, true, &values), EIBError);
    EXPECT_EQ(items(box.combo), QStringList({"eski"})); // the select failed before anything was touched
    EXPECT_EQ(preparedStatements(), before);

    // A code list needs a second column: the first row fails after its item is in.
    EXPECT_THROW(g.ComboVeriAktarIB(db(), "SELECT ADI FROM YEDEK ORDER BY BLKODU", {&box.combo}, false, &values),
                 EListError);
    EXPECT_EQ(items(box.combo), QStringList({"Muhasebe'nin"}));
    EXPECT_EQ(lines(values), QStringList());
    EXPECT_EQ(preparedStatements(), before);
    EXPECT_EQ(box.changes, 0);
}

// SQL Server's database list, with an ODBC source on SQLite standing in for SQL Server (the schema SYS is
// an attached database), through the AnyDAC-style connection.
TEST(GenelListsSqliteOdbcStandInForSqlServer, ComboVeriAktarFillsFromTheConnection)
{
    TempDir dir;
    TADConnection connection;
    connection.Params().SetText("DriverID=ODBC\nODBCDriver=SQLite3\nDatabase=" + dir.file("master.db"));
    connection.ExecSQL("ATTACH DATABASE '" + dir.file("sys.db") + "' AS SYS");
    connection.ExecSQL("CREATE TABLE SYS.SYSDATABASES (NAME VARCHAR(128), DBID INTEGER)");
    int dbid = 0;
    for (const char* name : {"master", "tempdb", "model", "msdb", "Stok", "Muhasebe"})
        connection.ExecSQL(QString("INSERT INTO SYS.SYSDATABASES VALUES ('%1', %2)").arg(name).arg(++dbid));

    TQoGenelCmp g;
    WatchedCombo box;
    g.ComboVeriAktar(&connection, "SELECT NAME FROM SYS.SYSDATABASES WHERE DBID>=5 ORDER BY 1", {&box.combo}, false);
    EXPECT_EQ(items(box.combo), QStringList({"Muhasebe", "Stok"}));
    EXPECT_EQ(box.changes, 0);
    EXPECT_THROW(g.ComboVeriAktar(&connection, "SELECT NAME FROM NOWHERE", {&box.combo}, false), Exception);
    EXPECT_EQ(items(box.combo), QStringList({"Muhasebe", "Stok"}));
}

// ---------------------------------------------------------------- record copy

// The job editor's copy: a row appended to the editor's dataset (own statements, key from the generator)
// is filled from the job being copied, less its key, name and last-run time.
TEST_F(JobTables, CopyingAJobPostsARowEqualToTheSourceButForTheLeftOutFields)
{
    const QStringList leftOut = {"BLKODU", "ADI", "SONYEDEKLEMEZAMANI"};
    auto source = g.QueryCreateIB(db(), "SELECT * FROM YEDEK WHERE BLKODU=" + QString::number(1), true);

    TIBDataSet editor;
    editor.SetDatabase(db());
    editor.SetTransaction(conn->transaction.get());
    editor.SelectSQL().SetText("select * from YEDEK");
    editor.InsertSQL().SetText("INSERT INTO YEDEK (" + kJobColumns.join(", ") + ") VALUES (:"
                               + kJobColumns.join(", :") + ")");
    QStringList assignments;
    for (const QString& column : kJobColumns)
        assignments << column + " = :" + column;
    editor.ModifySQL().SetText("UPDATE YEDEK SET " + assignments.join(", ") + " WHERE BLKODU = :OLD_BLKODU");
    editor.RefreshSQL().SetText("SELECT * FROM YEDEK WHERE BLKODU = :BLKODU");
    editor.GeneratorField().SetGenerator("YEDEK_GEN");
    editor.GeneratorField().SetField("BLKODU");
    editor.Open();
    editor.Append();
    const qint64 key = editor.FieldByName("BLKODU")->AsLargeInt();
    ASSERT_EQ(key, 101);
    g.AssignDsRecord(source.get(), &editor, leftOut);
    EXPECT_EQ(editor.FieldByName("BLKODU")->AsLargeInt(), key);
    EXPECT_TRUE(editor.FieldByName("ADI")->IsNull());
    editor.FieldByName("ADI")->SetAsString("Muhasebe'nin kopyası");
    editor.Post();
    conn->transaction->CommitRetaining();

    FirebirdConnection other(path);
    auto original = g.QueryCreateIB(other.database.get(), "SELECT * FROM YEDEK WHERE BLKODU = 1", false);
    auto copy = g.QueryCreateIB(other.database.get(), "SELECT * FROM YEDEK WHERE BLKODU = 101", false);
    ASSERT_EQ(copy->RecordCount(), 1);
    for (const QString& column : kJobColumns) {
        if (leftOut.contains(column))
            continue;
        EXPECT_EQ(copy->FieldByName(column)->Value(), original->FieldByName(column)->Value()) << column.toStdString();
    }
    EXPECT_TRUE(copy->FieldByName("ACIKLAMA")->IsNull()); // a null is copied as null
    EXPECT_EQ(copy->FieldByName("PERYOT")->AsInteger(), 3);
    EXPECT_EQ(copy->FieldByName("ADI")->AsString(), "Muhasebe'nin kopyası");
    EXPECT_TRUE(copy->FieldByName("SONYEDEKLEMEZAMANI")->IsNull());
}

namespace {

// A memory table with a text, an integer and an SQL timestamp field, names as given.
struct Record {
    Record(const QString& text, const QString& number, const QString& stamp)
    {
        a = addField(new TStringField(&table), text);
        a->SetSize(20);
        n = addField(new TIntegerField(&table), number);
        t = addField(new TSQLTimeStampField(&table), stamp);
        table.Open();
        table.Append();
    }
    template <class F>
    F* addField(F* field, const QString& name)
    {
        field->SetFieldName(name);
        field->SetDataSet(&table);
        return field;
    }
    TQoMemoryData table;
    TStringField* a;
    TIntegerField* n;
    TSQLTimeStampField* t;
};

const TDateTime kStamp = 45356.5; // 5 March 2024, noon
const TDateTime kOtherStamp = 45000.25;

} // namespace

TEST(GenelAssignDsRecord, FieldsByNameWithTheTimestampReadOnlyAndExclusionRules)
{
    struct Case {
        const char* what;
        TDataSetState destState;
        bool sourceStampNull;
        bool numberReadOnly;
        QStringList notFields;
        QVariant text, number;
        TDateTime stamp;
    };
    const Case cases[] = {
        {"browsing destination", dsBrowse, false, false, {}, "eski", 5, kOtherStamp},
        {"all fields", dsEdit, false, false, {}, "kaynak", QVariant(), kStamp},
        {"insert state", dsInsert, false, false, {}, "kaynak", QVariant(), kStamp},
        {"null source timestamp", dsEdit, true, false, {}, "kaynak", QVariant(), kOtherStamp},
        {"read-only destination", dsEdit, false, true, {}, "kaynak", 5, kStamp},
        {"exclusion in its own case", dsEdit, false, false, {"AD", "T"}, "eski", QVariant(), kOtherStamp},
        {"exclusion in another case", dsEdit, false, false, {"ad", "t"}, "kaynak", QVariant(), kStamp},
    };
    for (const Case& c : cases) {
        TQoGenelCmp g;
        Record source("AD", "N", "T");
        source.a->SetAsString("kaynak");
        if (!c.sourceStampNull)
            source.t->SetAsDateTime(kStamp);
        source.table.Post();
        ASSERT_TRUE(source.n->IsNull());

        Record dest("ad", "n", "t"); // the same names in another letter case
        dest.a->SetAsString("eski");
        dest.n->SetAsInteger(5);
        dest.t->SetAsDateTime(kOtherStamp);
        dest.table.Post();
        dest.n->SetReadOnly(c.numberReadOnly);
        if (c.destState == dsEdit)
            dest.table.Edit();
        if (c.destState == dsInsert) {
            dest.table.Insert();
            dest.a->SetAsString("eski");
            dest.t->SetAsDateTime(kOtherStamp);
            if (!c.numberReadOnly)
                dest.n->SetAsInteger(5);
        }
        ASSERT_EQ(dest.table.State(), c.destState);

        g.AssignDsRecord(&source.table, &dest.table, c.notFields);
        EXPECT_EQ(dest.table.State(), c.destState) << c.what;
        EXPECT_EQ(dest.a->Value(), c.text) << c.what;
        EXPECT_EQ(dest.n->Value(), c.number) << c.what;
        EXPECT_DOUBLE_EQ(dest.t->AsDateTime(), c.stamp) << c.what;
    }
}

// ---------------------------------------------------------------- comparison tails

TEST(GenelSQLFiltreKodOlustur, TheTwelveTailsOnBothDialects)
{
    struct Case {
        TQoGenelCmp::TSQLFilterTypeA type;
        QString tail;
    };
    const Case cases[] = {
        {TQoGenelCmp::sftEsitA, "='Muhasebe''nin'"},
        {TQoGenelCmp::sftKucukA, "<'Muhasebe''nin'"},
        {TQoGenelCmp::sftBuyukA, ">'Muhasebe''nin'"},
        {TQoGenelCmp::sftEsitDegilA, "<>'Muhasebe''nin'"},
        {TQoGenelCmp::sftKucukEsitA, "<='Muhasebe''nin'"},
        {TQoGenelCmp::sftBuyukEsitA, ">='Muhasebe''nin'"},
        {TQoGenelCmp::sftLike1A, " LIKE 'Muhasebe''nin%'"},
        {TQoGenelCmp::sftNotLike1A, " NOT LIKE 'Muhasebe''nin%'"},
        {TQoGenelCmp::sftLike2A, " LIKE '%Muhasebe''nin%'"},
        {TQoGenelCmp::sftNotLike2A, " NOT LIKE '%Muhasebe''nin%'"},
        {TQoGenelCmp::sftIsNullA, " IS NULL"},
        {TQoGenelCmp::sftIsNotNullA, " IS NOT NULL"},
    };
    TQoGenelCmp g;
    for (auto dialect : {TQoGenelCmp::dbtFirebird, TQoGenelCmp::dbtSQLServer}) {
        g.SetDatabaseType(dialect);
        for (const Case& c : cases)
            EXPECT_EQ(g.SQLFiltreKodOlustur("Muhasebe'nin", c.type), c.tail) << dialect << " " << c.type;
    }

    // A marker sequence in the value is broken in the dialect's own way.
    g.SetDatabaseType(TQoGenelCmp::dbtFirebird);
    EXPECT_EQ(g.SQLFiltreKodOlustur("x#004", TQoGenelCmp::sftEsitA), "='x#'||'004'");
    EXPECT_EQ(g.SQLFiltreKodOlustur("x#004", TQoGenelCmp::sftLike2A), " LIKE '%x#'||'004%'");
    g.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(g.SQLFiltreKodOlustur("x#004", TQoGenelCmp::sftEsitA), "='x#'+'004'");
    EXPECT_EQ(g.SQLFiltreKodOlustur("x", TQoGenelCmp::TSQLFilterTypeA(12)), ""); // no such comparison
}

TEST_F(JobTables, ATailFindsTheTypedNameAndNothingElse)
{
    conn->exec("INSERT INTO YEDEK (BLKODU, ADI) VALUES (4, 'x#004')");
    conn->transaction->CommitRetaining();
    struct Case {
        QString value;
        TQoGenelCmp::TSQLFilterTypeA type;
        QString found; // the codes found, in order
    };
    const Case cases[] = {
        {"Muhasebe'nin", TQoGenelCmp::sftEsitA, "1"},
        {"Muhasebe'", TQoGenelCmp::sftLike1A, "1"},
        {"x' OR 1=1 OR ''='", TQoGenelCmp::sftEsitA, ""},
        {"x' OR 1=1 OR ''='", TQoGenelCmp::sftLike2A, ""},
        {"x#004", TQoGenelCmp::sftEsitA, "4"},
        {"#00", TQoGenelCmp::sftLike2A, "4"},
        {"Muhasebe'nin", TQoGenelCmp::sftEsitDegilA, "2,3,4"},
        {"", TQoGenelCmp::sftIsNullA, ""},
    };
    for (const Case& c : cases) {
        const QString sql = "SELECT * FROM YEDEK WHERE ADI" + g.SQLFiltreKodOlustur(c.value, c.type) + " ORDER BY BLKODU";
        auto q = g.QueryCreateIB(db(), sql, true);
        QStringList codes;
        for (; !q->Eof(); q->Next())
            codes << q->FieldByName("BLKODU")->AsString();
        EXPECT_EQ(codes.join(','), c.found) << sql.toStdString();
    }
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 4); // the table is whole
}
