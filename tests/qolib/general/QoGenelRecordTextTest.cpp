// The record-per-section text: written byte for byte, read back, and its lossy rules.

#include "QoGenelU.h"

#include "FieldKinds.h"
#include "QoMemoryData.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// A memory table with the fields AD (text), TUTAR (float), AKTIF (Boolean), TARIH (date-time).
struct StatusTable {
    StatusTable()
    {
        add(new TStringField(&table), "AD")->SetSize(40);
        add(new TFloatField(&table), "TUTAR");
        add(new TBooleanField(&table), "AKTIF");
        add(new TDateTimeField(&table), "TARIH");
        table.Open();
    }
    TField* add(TField* f, const QString& name)
    {
        f->SetFieldName(name);
        f->SetDataSet(&table);
        return f;
    }
    void append(const QVariant& ad, const QVariant& tutar, const QVariant& aktif, const QVariant& tarih)
    {
        table.Append();
        table.FieldByName("AD")->SetValue(ad);
        table.FieldByName("TUTAR")->SetValue(tutar);
        table.FieldByName("AKTIF")->SetValue(aktif);
        if (!tarih.isNull())
            table.FieldByName("TARIH")->SetAsDateTime(tarih.toDouble());
        table.Post();
    }
    TField* field(const QString& name) { return table.FieldByName(name); }

    TQoMemoryData table;
};

const QString kExpected = "[RecNo1]\r\nAD=Ali^B^BVeli\r\nTUTAR=12.5\r\nAKTIF=1\r\nTARIH=\r\n\r\n"
                          "[RecNo2]\r\nAD=Disk^BC:\r\nTUTAR=-0.25\r\nAKTIF=0\r\nTARIH=45356.75\r\n\r\n";

} // namespace

TEST(RecordText, TableIsWrittenByteForByteAndReadBackIntoAnEmptiedTable)
{
    TempDir dir;
    TQoGenelCmp g;
    StatusTable t;
    t.append("Ali & Veli", 12.5, true, QVariant());
    t.append("Disk C:", -0.25, false, EncodeDateTime(2024, 3, 5, 18, 0, 0, 0));
    t.table.First();
    t.table.Next();

    const QString file = dir.file("status.txt");
    testing_support::writeBytes(file, "old content");
    EXPECT_EQ(g.JvMemorySaveToFile(&t.table, file, true), kExpected);
    EXPECT_EQ(testing_support::readBytes(file), "\xEF\xBB\xBF" + kExpected.toUtf8());
    EXPECT_EQ(testing_support::fileMode(file), 0600);
    EXPECT_EQ(t.table.RecNo(), 2); // the position comes back
    EXPECT_FALSE(t.table.ControlsDisabled());

    g.JvMemoryLoadFromFile(&t.table, QString(), kExpected, true);
    ASSERT_EQ(t.table.RecordCount(), 2);
    EXPECT_EQ(t.table.RecNo(), 1);
    EXPECT_EQ(t.field("AD")->AsString(), "Ali  Veli");
    EXPECT_EQ(t.field("TUTAR")->AsFloat(), 12.5);
    EXPECT_TRUE(t.field("AKTIF")->AsBoolean());
    EXPECT_TRUE(t.field("TARIH")->IsNull());
    t.table.Next();
    EXPECT_EQ(t.field("AD")->AsString(), "Disk C:");
    EXPECT_EQ(t.field("TUTAR")->AsFloat(), -0.25);
    EXPECT_FALSE(t.field("AKTIF")->AsBoolean());
    EXPECT_EQ(t.field("TARIH")->AsDateTime(), EncodeDateTime(2024, 3, 5, 18, 0, 0, 0));

    t.table.EmptyTable();
    g.JvMemoryLoadFromFile(&t.table, file, QString(), true); // from the file
    EXPECT_EQ(t.table.RecordCount(), 2);
    EXPECT_EQ(g.JvMemorySaveToFile(&t.table, QString(), true), kExpected);
}

TEST(RecordText, EveryFieldKindSurvivesTheRoundTripAndBcdKeepsTheLocalesSeparator)
{
    TQoGenelCmp g;
    TQoMemoryData table;
    struct Column {
        TField* field;
        QVariant value;
        QString written; // the value text expected in the record text
    };
    auto add = [&](TField* f, const char* name) {
        f->SetFieldName(name);
        f->SetDataSet(&table);
        return f;
    };
    auto* bcd = static_cast<TBCDField*>(add(new TBCDField(&table), "BCD"));
    bcd->SetSize(2);
    const QList<Column> columns = {
        {add(new TMemoField(&table), "NOT"), "satır 1\r\nsatır 2\r\nson", "satır^B1^Msatır^B2^Mson"},
        {add(new TIntegerField(&table), "SAYI"), -42, "-42"},
        {add(new TLargeintField(&table), "BUYUK"), qint64(9000000000), "9000000000"},
        {add(new TCurrencyField(&table), "PARA"), 1234.56, "1234.56"},
        {add(new TDateField(&table), "GUN"), EncodeDate(2024, 2, 29), "45351"},
        {add(new TTimeField(&table), "SAAT"), EncodeTime(6, 0, 0, 0), "0.25"},
        {bcd, QVariant::fromValue(TBcd::FromDouble(12.5, 2)), "12,5"}, // the locale's separator stays
        {add(new TStringField(&table), "BOS"), QVariant(), ""},
    };
    table.Open();
    table.Append();
    for (const Column& c : columns) {
        if (c.field->DataType() == ftDate || c.field->DataType() == ftTime)
            c.field->SetAsDateTime(c.value.toDouble());
        else
            c.field->SetValue(c.value);
    }
    table.Post();
    const QString text = g.JvMemorySaveToFile(&table, QString(), false);
    for (const Column& c : columns)
        EXPECT_TRUE(text.contains("\r\n" + c.field->FieldName() + "=" + c.written + "\r\n"))
            << c.field->FieldName().toStdString() << " in " << text.toStdString();

    // Reading into the same table, emptied, gives the same values back.
    QVariantList before;
    for (const Column& c : columns)
        before << c.field->Value();
    g.JvMemoryLoadFromFile(&table, QString(), text, true);
    ASSERT_EQ(table.RecordCount(), 1);
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i].field->Value(), before[i]) << columns[i].field->FieldName().toStdString();
    EXPECT_TRUE(table.FieldByName("BOS")->IsNull());
}

// Saves a table of 200 records to args[0] on a disk that takes no file past 4 KB. Exit 0 when the save
// raised, 1 when it claimed success.
QO_TEST_CHILD(saveRecordsOnAFullDisk)
{
    TQoGenelCmp g;
    StatusTable t;
    for (int i = 0; i < 200; ++i)
        t.append(QStringLiteral("kayıt %1").arg(i), i, i % 2 == 0, QVariant());
    testing_support::limitFileSize(4096);
    try {
        g.JvMemorySaveToFile(&t.table, args.value(0), true);
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(RecordText, ASaveThatFailsLeavesTheOldFileWhole)
{
    TempDir dir;
    const QString file = dir.file("durum.txt");
    testing_support::writeBytes(file, kExpected.toUtf8());
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("saveRecordsOnAFullDisk", {file}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the save did not raise";
    EXPECT_EQ(testing_support::readBytes(file), kExpected.toUtf8());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"durum.txt"});
}

TEST(RecordText, SavingTheCurrentRecordOnlyWritesItUnderItsNumberAndNothingAtTheEnd)
{
    TQoGenelCmp g;
    StatusTable t;
    EXPECT_EQ(g.JvMemorySaveToFile(&t.table, QString(), false), QString()); // empty: at its end
    t.append("a", 1, true, QVariant());
    t.append("b", 2, false, QVariant());
    t.table.First();
    t.table.Next();
    EXPECT_EQ(g.JvMemorySaveToFile(&t.table, QString(), false),
              "[RecNo2]\r\nAD=b\r\nTUTAR=2\r\nAKTIF=0\r\nTARIH=\r\n\r\n");
}

TEST(RecordText, ReadingTakesSectionsInOrderAndLeavesWhatDoesNotFitNull)
{
    TQoGenelCmp g;
    StatusTable t;
    const QString text = "; a comment\r\nbefore=any section\r\n"
                         "[Zeta]\r\n  ad = Ayşe^Bve^BFatma \r\nTUTAR=abc\r\nAKTIF=true\r\nUNKNOWN=1\r\nTARIH=43e55\r\n"
                         "[alpha]\r\nAD=İkinci^Msatır\r\nTUTAR=3.75\r\nAKTIF=1\r\nTARIH=not a date\r\n";
    g.JvMemoryLoadFromFile(&t.table, QString(), text, false);
    ASSERT_EQ(t.table.RecordCount(), 2);
    EXPECT_EQ(t.field("AD")->AsString(), "Ayşe ve Fatma");
    EXPECT_TRUE(t.field("TUTAR")->IsNull());
    EXPECT_FALSE(t.field("AKTIF")->AsBoolean()); // only "1" is true
    EXPECT_TRUE(t.field("TARIH")->IsNull());       // a number of days no calendar holds
    t.table.Next();
    EXPECT_EQ(t.field("AD")->AsString(), "İkinci\r\nsatır");
    EXPECT_EQ(t.field("TUTAR")->AsFloat(), 3.75);
    EXPECT_TRUE(t.field("AKTIF")->AsBoolean());
    EXPECT_TRUE(t.field("TARIH")->IsNull());
}

TEST(RecordText, OnlyTheLibrarysOwnTablesAreEmptiedAndAMissingSourceChangesNothing)
{
    TQoGenelCmp g;
    const QString one = "[RecNo1]\r\nAD=yeni\r\n\r\n";
    StatusTable own;
    own.append("eski", 1, true, QVariant());
    own.table.Close(); // reading opens it
    g.JvMemoryLoadFromFile(&own.table, QString(), one, true);
    EXPECT_TRUE(own.table.Active());
    EXPECT_EQ(own.table.RecordCount(), 1);

    TJvMemoryData plain;
    auto* ad = new TStringField(&plain);
    ad->SetFieldName("AD");
    ad->SetDataSet(&plain);
    plain.Open();
    plain.Append();
    ad->SetAsString("eski");
    plain.Post();
    g.JvMemoryLoadFromFile(&plain, QString(), one, true);
    EXPECT_EQ(plain.RecordCount(), 2);

    TempDir dir;
    g.JvMemoryLoadFromFile(&plain, dir.file("missing.txt"), "  ", true);
    EXPECT_EQ(plain.RecordCount(), 2);
}

TEST(RecordText, AFailingPostPassesItsErrorWithTheControlsEnabledAgain)
{
    TQoGenelCmp g;
    StatusTable t;
    t.field("AD")->SetRequired(true);
    EXPECT_THROW(g.JvMemoryLoadFromFile(&t.table, QString(), "[RecNo1]\r\nTUTAR=1\r\n", true), EDatabaseError);
    EXPECT_FALSE(t.table.ControlsDisabled());
}
