// Turkish explanations of database error texts: the rules as one table, and Firebird's own duplicate-key
// and missing-file texts from the embedded engine.

#include "GeneralDbFixtures.h"

#include "ADConnection.h"
#include "QoAdConnection.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct DbErrorCase {
    const char* mesaj;
    const char* beginsWith; // the explanation's first line
};

QString dbErrorFirstLine(const QString& Text)
{
    return Text.section(QStringLiteral("\n"), 0, 0).remove(u'\r');
}

} // namespace

TEST(GenelDbErrors, EachRuleGivesItsExplanation)
{
    TQoGenelCmp g;
    const DbErrorCase cases[] = {
        {"Unable to complete network request to host \"127.0.0.1\".", "Problem  :"},
        {"Connection lost to database", "Veritabanı ile bağlantı kurulamadı..."},
        {"deadlock; login failed for user 'x'", "Problem  :"},
        {"Your user name and password are not defined", "Problem  :"},
        {"Login failed for user 'sa'.", "Problem  :"},
        {"Canvas does not allow drawing", "Problem  :"},
        {"cOnNeCt TiMe OuT while reaching host", "Problem  :"},
        {"Cannot insert into dataset", "Problem  :"},
        {"Cannot modify a read-only dataset", "Problem  :"},
        {"Cannot delete from dataset", "Problem  :"},
        {"New size specified for column A", "Problem  :"},
        {"[SQLite] database is locked", "Yerel veritabanı üzerinde şuan devam eden bir işlem var ve veritabanı kilitli!"},
        {"[SQLite] no such table: X", "Programda bir hatayla karşılaşıldı!.."},
        {"something else entirely", "Programda bir hatayla karşılaşıldı!.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesaj);
        EXPECT_EQ(dbErrorFirstLine(g.HataMesajBul(nullptr, nullptr, c.mesaj)), QString::fromUtf8(c.beginsWith));
    }
    // The rule's own problem lines, the first rule winning.
    EXPECT_TRUE(g.HataMesajBul(nullptr, nullptr, "DEADLOCK login failed for user").contains("baska bir"));
    EXPECT_TRUE(g.HataMesajBul(nullptr, nullptr, "connect time out").contains("Aktif bir internet bağlantısı"));
    EXPECT_EQ(g.HataMesajBul(nullptr, nullptr, "bilinmeyen"), "Programda bir hatayla karşılaşıldı!..\r\nbilinmeyen");
}

TEST(GenelDbErrors, NamesAreTakenFromBetweenTheQuotes)
{
    EXPECT_EQ(qo::HataMesajDosyaAdi("I/O error during \"open\" operation for file \"/x/y.fdb\"\n-Error while trying to open file"),
              "/x/y.fdb");
    EXPECT_EQ(qo::HataMesajDosyaAdi("I/O error for file \"/a b/C.FDB\"\nError while trying to open file"), "/a b/C.FDB");
    EXPECT_EQ(qo::UNIQUEKisitAdi(qo::dbtFirebird,
                                 "violation of PRIMARY or UNIQUE KEY constraint \"uq_Note\" on table \"C\""),
              "uq_Note");
    EXPECT_EQ(qo::UNIQUEKisitAdi(qo::dbtFirebird, "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_3\" on table \"C\""),
              "INTEG_3");
    EXPECT_EQ(qo::UNIQUEKisitAdi(qo::dbtSQLServer,
                                 "Violation of UNIQUE KEY constraint 'UQ_C_NOTE'. Cannot insert duplicate key in object"),
              "UQ_C_NOTE");
    EXPECT_EQ(qo::UNIQUEKisitAdi(qo::dbtFirebird, "something else"), QString());
}

// Firebird's real texts: a duplicate on a system-named and on a user-named constraint names the table and
// its first field; a missing file gives the file and disconnects.
TEST(GenelDbErrors, FirebirdsOwnTextsAreExplained)
{
    general_db_test::AnyDatabase db(true);
    TADConnection& c = db.conn();
    c.ExecSQL("CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(20), CODE INTEGER, UNIQUE (CODE))");
    c.ExecSQL("ALTER TABLE C ADD CONSTRAINT \"uq_Note\" UNIQUE (NOTE)");
    c.ExecSQL("INSERT INTO C (ID, NOTE, CODE) VALUES (1, 'a', 1)");
    TQoGenelCmp g;
    const auto errorOf = [&](const QString& sql) {
        try {
            c.ExecSQL(sql);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    const QString systemNamed = g.HataMesajBul(&c, nullptr, errorOf("INSERT INTO C (ID, NOTE, CODE) VALUES (2, 'b', 1)"));
    EXPECT_TRUE(systemNamed.contains("Veri Tablosu\t: C\r\n")) << systemNamed.toStdString();
    EXPECT_TRUE(systemNamed.contains("Veri Alanı\t\t: CODE\r\n")) << systemNamed.toStdString();
    const QString userNamed = g.HataMesajBul(&c, nullptr, errorOf("INSERT INTO C (ID, NOTE, CODE) VALUES (3, 'a', 3)"));
    EXPECT_TRUE(userNamed.contains("Veri Alanı\t\t: NOTE\r\n")) << userNamed.toStdString();

    testing_support::TempDir dir;
    TADConnection missing;
    missing.Params().Add("DriverID=IB");
    missing.Params().Add("Database=" + dir.file("yok.fdb"));
    QString text;
    try {
        missing.Open();
    } catch (const Exception& e) {
        text = e.Message();
    }
    const QString explained = g.HataMesajBul(&missing, nullptr, text);
    EXPECT_TRUE(explained.startsWith("Problem  :")) << text.toStdString();
    EXPECT_TRUE(explained.contains("   \"" + dir.file("yok.fdb") + "\"")) << explained.toStdString();
    EXPECT_FALSE(missing.Connected());
}

// A real lock of a local SQLite file: another connection's write waits in vain and is explained.
TEST(GenelDbErrors, ARealSqliteLockIsExplained)
{
    general_db_test::AnyDatabase db(false);
    db.conn().StartTransaction();
    db.conn().ExecSQL("INSERT INTO T (ID, A) VALUES (9, 'z')");
    auto other = testing_support::sqliteConnection(db.path());
    other->Params().SetValue("BusyTimeout", "0");
    QString text;
    try {
        other->ExecSQL("INSERT INTO T (ID, A) VALUES (10, 'y')");
    } catch (const Exception& e) {
        text = e.Message();
    }
    db.conn().Rollback();
    EXPECT_EQ(text, "[SQLite] database is locked");
    TQoGenelCmp g;
    EXPECT_TRUE(g.HataMesajBul(other.get(), nullptr, text).startsWith("Yerel veritabanı üzerinde şuan devam eden"));
}
