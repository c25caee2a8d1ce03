// The general component's value-combo, string-list, pick-list and user-list fillers, on SQLite through the
// AnyDAC-style connection and on the embedded Firebird engine, with offscreen widgets.

#include "QoGenelU.h"

#include "ComboBox.h"
#include "Exceptions.h"
#include "FirebirdFixture.h"
#include "GeneralTestSupport.h"
#include "GeneralDbFixtures.h"
#include "IBDatabase.h"
#include "JvDBGrid.h"
#include "QoAdConnection.h"
#include "QoDBComboBox.h"
#include "TestSupport.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

using general_db_test::AnyDatabase;
using testing_support::FirebirdConnection;

TEST(GenelFillers, ValueCombosOnSqliteAndFirebird)
{
    struct Case {
        const char* what;
        QString sql;
        bool byClass, blank;
        QStringList items, values;
    };
    const Case cases[] = {
        {"two columns", "SELECT A, ID FROM T ORDER BY ID", false, false, {"a", "b", "c"}, {"1", "2", "3"}},
        {"one column", "SELECT A FROM T ORDER BY ID", false, false, {"a", "b", "c"}, {"a", "b", "c"}},
        {"no rows", "SELECT A, ID FROM T WHERE ID < 0", false, false, {}, {}},
        {"by class with the blank item", "SELECT A, ID FROM T WHERE ID < 3 ORDER BY ID", true, true,
         {"", "a", "b"}, {"", "1", "2"}},
        {"by class, no rows, blank item", "SELECT A, ID FROM T WHERE ID < 0", true, true, {""}, {""}},
        {"by class without the blank item", "SELECT A, ID FROM T WHERE ID = 2", true, false, {"b"}, {"2"}},
    };
    for (bool firebird : {false, true}) {
        AnyDatabase db(firebird);
        TQoGenelCmp g;
        for (const Case& c : cases) {
            TQoDBComboBox first, second;
            first.addItems({"eski"});
            first.SetValuesText({"9"});
            first.setEditable(true);
            first.setEditText("yazılan");
            if (!c.byClass)
                g.ComboVeriAktarB(&db.conn(), c.sql, {&first, &second});
            else
                g.ComboVeriAktarC(&db.conn(), c.sql, {&first, &second}, c.blank);
            for (TQoDBComboBox* box : {&first, &second}) {
                EXPECT_EQ(comboItems(*box), c.items) << c.what << " " << firebird;
                EXPECT_EQ(box->ValuesText(), c.values) << c.what << " " << firebird;
                EXPECT_EQ(box->currentIndex(), -1) << c.what << " " << firebird;
            }
            EXPECT_EQ(first.currentText(), "yazılan") << c.what;
        }
    }
}

TEST(GenelFillers, ValueCombosOnAFirebirdDatabaseAndTheirErrors)
{
    testing_support::TempDir dir;
    const QString path = dir.file("combo.fdb");
    testing_support::createFirebirdDatabase(
        path, {"CREATE TABLE GRUP (KOD INTEGER, ADI VARCHAR(20))", "INSERT INTO GRUP VALUES (1, 'Muhasebe')"});
    FirebirdConnection conn(path);
    TQoGenelCmp g;
    // The statements the connection holds prepared: a query left behind would stay among them.
    const auto prepared = [&] {
        TIBTransaction look;
        look.SetDefaultDatabase(conn.database.get());
        look.StartTransaction();
        const int count = g.SQLCalistirIB3(&look,
                                           "SELECT COUNT(*) FROM MON$STATEMENTS "
                                           "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION",
                                           -1, false)
                              .toInt();
        look.Commit();
        return count;
    };
    const int before = prepared();
    TQoDBComboBox box;
    g.ComboVeriAktarC(conn.database.get(), "SELECT ADI, KOD FROM GRUP", {&box}, true);
    EXPECT_EQ(comboItems(box), QStringList({"", "Muhasebe"}));
    EXPECT_EQ(box.ValuesText(), QStringList({"", "1"}));

    EXPECT_THROW(g.ComboVeriAktarC(conn.database.get(), "SELECT X FROM NOWHERE", {&box}, false), Exception);
    EXPECT_EQ(comboItems(box), QStringList({"", "Muhasebe"})); // the select failed before anything was touched

    QComboBox plain; // no value list
    EXPECT_THROW(g.ComboVeriAktarC(conn.database.get(), "SELECT ADI FROM GRUP", {&plain}, false), EPropertyError);
    TStringList kept{"x"};
    EXPECT_THROW(g.StringsVeriAktar(conn.database.get(), "SELECT ADI FROM NOWHERE", {&kept}, false), Exception);
    EXPECT_EQ(prepared(), before);
    QObject notAConnection;
    EXPECT_THROW(g.ComboVeriAktarC(&notAConnection, "SELECT ADI FROM GRUP", {&box}, false), EInvalidArgument);
}

TEST(GenelFillers, StringListsAndPickListsOnBothDatabases)
{
    for (bool firebird : {false, true}) {
        AnyDatabase db(firebird);
        TQoGenelCmp g;
        struct Case {
            const char* what;
            QString sql;
            bool empty;
            QStringList first, second, third;
        };
        const Case cases[] = {
            {"two columns into three lists", "SELECT A, ID FROM T ORDER BY ID", false, {"a", "b", "c"},
             {"1", "2", "3"}, {}},
            {"with the empty first line", "SELECT A, ID FROM T ORDER BY ID", true, {"", "a", "b", "c"},
             {"", "1", "2", "3"}, {""}},
            {"no rows", "SELECT A, ID FROM T WHERE ID < 0", false, {}, {}, {}},
        };
        for (const Case& c : cases) {
            TStringList one{"x"}, two{"y"}, three{"z"};
            g.StringsVeriAktar(&db.conn(), c.sql, {&one, &two, &three}, c.empty);
            EXPECT_EQ(listLines(one), c.first) << c.what << " " << firebird;
            EXPECT_EQ(listLines(two), c.second) << c.what << " " << firebird;
            EXPECT_EQ(listLines(three), c.third) << c.what << " " << firebird;
        }
        TStringList kept{"x"};
        EXPECT_THROW(g.StringsVeriAktar(&db.conn(), "SELECT NOPE FROM T", {&kept}, false), Exception);
        EXPECT_EQ(listLines(kept), QStringList({"x"}));

        TJvDBGrid grid;
        TColumn* column = grid.Columns()->Add();
        column->PickList().Add("eski");
        g.PickListVeriAktar(&db.conn(), "SELECT A FROM T ORDER BY ID DESC", column);
        EXPECT_EQ(listLines(column->PickList()), QStringList({"c", "b", "a"})) << firebird;
    }
}

TEST(GenelFillers, PickListFromFirebirdAndTheUserCombos)
{
    testing_support::TempDir dir;
    const QString path = dir.file("users.fdb");
    testing_support::createFirebirdDatabase(
        path, {"CREATE TABLE K (ADI VARCHAR(20))", "INSERT INTO K VALUES ('Ayşe')", "INSERT INTO K VALUES ('Can')"});
    FirebirdConnection conn(path);
    TQoGenelCmp g;
    TJvDBGrid grid;
    TColumn* column = grid.Columns()->Add();
    g.PickListVeriAktarIB(conn.database.get(), "SELECT ADI FROM K ORDER BY ADI", column);
    EXPECT_EQ(listLines(column->PickList()), QStringList({"Ayşe", "Can"}));
    EXPECT_THROW(g.PickListVeriAktarIB(conn.database.get(), "SELECT ADI FROM NOWHERE", column), Exception);
    EXPECT_EQ(listLines(column->PickList()), QStringList({"Ayşe", "Can"}));

    struct Case {
        const char* what;
        QStringList users;
        QString dbUser;
        QStringList skinned, plain;
    };
    const Case cases[] = {
        {"no users, database user", {}, "SYSDBA", {" ", "SYSDBA"}, {"SYSDBA"}},
        {"users and database user", {"ali", "veli"}, "SYSDBA", {" ", "SYSDBA", "ali", "veli"},
         {"ali", "SYSDBA", "veli"}},
        {"users, blank database user", {"ali"}, " ", {" ", "ali"}, {"ali"}},
        {"nothing", {}, "", {" "}, {}},
    };
    for (const Case& c : cases) {
        g.Server_UserList.Clear();
        for (const QString& user : c.users)
            g.Server_UserList.Add(user);
        g.SetDBUserName(c.dbUser);
        TsComboBox skinned;
        int changes = 0;
        skinned.OnChange = [&changes](QObject*) { ++changes; };
        QComboBox plain;
        plain.addItem("eski");
        g.PersonelComboYukle({&skinned, nullptr, &plain});
        EXPECT_EQ(comboItems(skinned), c.skinned) << c.what;
        EXPECT_EQ(comboItems(plain), c.plain) << c.what;
        EXPECT_EQ(skinned.currentIndex(), -1) << c.what;
        EXPECT_EQ(plain.currentIndex(), -1) << c.what;
        EXPECT_EQ(changes, 0) << c.what;
    }
}
