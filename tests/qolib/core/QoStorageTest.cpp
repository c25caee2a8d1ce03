#include "IniFiles.h"
#include "QoStorage.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// The program's settings items with their defaults, as the backup data module defines them.
void addProgramItems(TQoStorage& store)
{
    struct Item {
        const char* name;
        const char* def;
        bool encode;
    };
    const Item items[] = {
        {"HATIRLA", "False", false},        {"PASSWORD", "", true},
        {"FTPSERVER", "", false},           {"FTPPORT", "21", false},
        {"FTPPASSIVE", "False", false},     {"FTPUSERNAME", "", false},
        {"FTPPASSWORD", "", true},          {"PRLNUSERS", "", false},
        {"PRLNDIR", "", false},             {"SUNUCUDIZINLOKALTIP", "False", false},
        {"SMS_TELEFON_LIST", "", false},    {"MAIL_SUNUCUSU", "", false},
        {"MAIL_GORUNTU_ADI", "", false},    {"MAIL_ADRESI", "", false},
        {"MAIL_KULLANICI_ADI", "", false},  {"MAIL_KULLANICI_PAROLA", "", false},
        {"MAIL_PORT", "", false},           {"MAIL_SSL_KULLAN", "False", false},
        {"MAIL_OTOMATIK_BILDIRIM", "False", false}, {"MAIL_POSTA_LIST", "", false},
        {"MINIMUM_DISK_KONTROL_TIPI", "GB", false}, {"MINIMUM_DISK_KONTROL_DEGERI", "0", false},
        {"BILDIRIM_AZAMI_SURE", "1", false},        {"BILDIRIM_AZAMI_SURE_TYPE", "1", false},
        {"BILDIRIM_SON_HATA_TARIHI", "0", false},   {"SEVENZIPDIR", "", false},
        {"LOGININFO", "", true},
    };
    for (const Item& i : items)
        store.StoredValues().Add(i.name, i.def, i.encode);
}


} // namespace

TEST(QoStorage, SaveIntoMissingFolderWritesEveryItemInOrder)
{
    TempDir dir;
    const QString file = dir.file("Settings/Ini/ayar.ini");
    TQoStorage store;
    addProgramItems(store);
    store.SetFileName(file);
    store.SaveValues();

    QByteArray bytes = testing_support::readBytes(file);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF[QoStored]\r\n"));
    QList<QByteArray> lines = bytes.mid(3).split('\n');
    ASSERT_GE(lines.size(), 29);
    EXPECT_EQ(lines[1], QByteArray("HATIRLA=False\r"));
    EXPECT_EQ(lines[4], QByteArray("FTPPORT=21\r"));
    EXPECT_EQ(lines[27], QByteArray("LOGININFO=\r"));
    EXPECT_EQ(lines[28], QByteArray("\r"));
    EXPECT_EQ(testing_support::fileMode(file), 0600);
}

TEST(QoStorage, EncodeItemsAreComplementedOnDisk)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    TQoStorage store;
    addProgramItems(store);
    store.SetFileName(file);
    store.SetStoredValue("PASSWORD", "abc");
    store.SetStoredValue("HATIRLA", true);
    store.SaveValues();

    QByteArray bytes = testing_support::readBytes(file);
    EXPECT_TRUE(bytes.contains("\r\nPASSWORD=\xEF\xBE\x9E\xEF\xBE\x9D\xEF\xBE\x9C\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nHATIRLA=True\r\n"));

    TQoStorage reader;
    addProgramItems(reader);
    reader.SetFileName(file);
    EXPECT_EQ(reader.StoredValue("password").toString(), QString("abc"));
    EXPECT_EQ(reader.StoredValues().Items(1).Value(), TStoredValue::EnDeCrypt("abc"));

    // A plain text edited into the file reads back as its complement.
    TMemIniFile ini(file);
    ini.WriteString("QoStored", "PASSWORD", "xyz");
    ini.UpdateFile();
    reader.RestoreValues();
    EXPECT_EQ(reader.StoredValue("PASSWORD").toString(), TStoredValue::EnDeCrypt("xyz"));
}

TEST(QoStorage, EncodedValuesWithLoneSurrogatesSurvive)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    const QStringList values = {QString::fromUtf8("€"), QString::fromUtf8("✓€"), QString::fromUtf8("€✓"),
                                QString::fromUtf8("şifre ✓ € ok")};
    for (const QString& value : values) {
        TQoStorage store;
        store.StoredValues().Add("LOGININFO", "", true);
        store.SetFileName(file);
        store.SetStoredValue("LOGININFO", value);
        store.SaveValues();

        TQoStorage reader;
        reader.StoredValues().Add("LOGININFO", "", true);
        reader.SetFileName(file);
        EXPECT_EQ(reader.StoredValue("LOGININFO").toString(), value) << value.toStdString();
    }
}

TEST(QoStorage, OtherSectionsAndForeignKeysSurviveASave)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    testing_support::writeBytes(file, "[Other]\r\nx=1\r\n; comment\r\n[QoStored]\r\nftpport=2121\r\n  MAIL_PORT = 25 \r\n");
    TQoStorage store;
    addProgramItems(store);
    store.SetFileName(file);
    EXPECT_EQ(store.StoredValue("FTPPORT").toString(), QString("2121")); // key case differs
    EXPECT_EQ(store.StoredValue("MAIL_PORT").toString(), QString("25"));  // blanks stripped

    // Another program adds a key after the restore; the save keeps it.
    TMemIniFile other(file);
    other.WriteString("QoStored", "FOREIGN", "kept");
    other.UpdateFile();
    store.SetStoredValue("SEVENZIPDIR", "/usr/bin/");
    store.SaveValues();

    TMemIniFile check(file);
    EXPECT_EQ(check.ReadString("Other", "x", ""), QString("1"));
    EXPECT_EQ(check.ReadString("QoStored", "FOREIGN", ""), QString("kept"));
    EXPECT_EQ(check.ReadString("QoStored", "SEVENZIPDIR", ""), QString("/usr/bin/"));
    EXPECT_FALSE(testing_support::readBytes(file).contains("; comment"));
    EXPECT_TRUE(testing_support::readBytes(file).startsWith("\xEF\xBB\xBF[Other]\r\n"));
}

// A plain value is stored as one line: a line break in it can add no key to the file and override
// none (LOGININFO, after PRLNUSERS in the file, would be read from the injected line first).
TEST(QoStorage, PlainValuesLoseBreaksAndBlanksAndAddNoKeys)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    TQoStorage store;
    addProgramItems(store);
    store.SetFileName(file);
    store.SetStoredValue("MAIL_SUNUCUSU", "  smtp.local  ");
    store.SetStoredValue("PRLNUSERS", "a\r\nLOGININFO=" + TStoredValue::EnDeCrypt("PWDHAT=1") + "\nb");
    store.StoredValues().Find("SMS_TELEFON_LIST")->SetValue("555\rNEWKEY=x");
    EXPECT_EQ(store.StoredValue("PRLNUSERS").toString(), "aLOGININFO=" + TStoredValue::EnDeCrypt("PWDHAT=1") + "b");
    store.SaveValues();

    TQoStorage other;
    addProgramItems(other);
    other.SetFileName(file);
    EXPECT_EQ(other.StoredValue("MAIL_SUNUCUSU").toString(), QString("smtp.local"));
    EXPECT_EQ(other.StoredValue("PRLNUSERS").toString(), store.StoredValue("PRLNUSERS").toString());
    EXPECT_EQ(other.StoredValue("SMS_TELEFON_LIST").toString(), QString("555NEWKEY=x"));
    EXPECT_EQ(other.StoredValue("LOGININFO").toString(), QString());
    TMemIniFile check(file);
    EXPECT_FALSE(check.ValueExists("QoStored", "NEWKEY"));
}

TEST(QoStorage, FileNameRestoresOnlyWhenItChanges)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.ini"), "[QoStored]\r\nFTPPORT=1\r\n");
    testing_support::writeBytes(dir.file("b.ini"), "[QoStored]\r\nFTPPORT=2\r\n");
    TQoStorage store;
    addProgramItems(store);
    store.Loaded(); // no file name yet: nothing read
    EXPECT_EQ(store.StoredValue("FTPPORT").toString(), QString("21"));
    store.SetFileName(dir.file("a.ini"));
    EXPECT_EQ(store.StoredValue("FTPPORT").toString(), QString("1"));
    store.SetStoredValue("FTPPORT", "99");
    store.SetFileName(dir.file("a.ini"));
    EXPECT_EQ(store.StoredValue("FTPPORT").toString(), QString("99"));
    store.SetFileName(dir.file("b.ini"));
    EXPECT_EQ(store.StoredValue("FTPPORT").toString(), QString("2"));
}

TEST(QoStorage, UnknownNamesReadEmptyAndAddPlainItems)
{
    TQoStorage store;
    EXPECT_EQ(store.StoredValue("NOPE").toString(), QString());
    store.SetStoredValue("NEW", 5);
    EXPECT_EQ(store.StoredValue("new").toString(), QString("5"));
    EXPECT_FALSE(store.StoredValues().Items(0).Encode());
    EXPECT_EQ(store.StoredValues().Add().GetDisplayName(), QString("Item 1"));
}

TEST(QoStorage, ASnapshotCopiesTheValuesAndNeverReachesTheFileOrTheStore)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    testing_support::writeBytes(file, "[QoStored]\r\nPRLNDIR=/dosya/\r\n");
    TQoStorage store;
    addProgramItems(store);
    store.SetFileName(file);
    store.SetStoredValue("PASSWORD", "gizli");
    store.SetStoredValue("EXTRA", "ek");
    const QByteArray before = testing_support::readBytes(file);

    const std::unique_ptr<TQoStorage> copy = store.Snapshot();
    EXPECT_EQ(copy->FileName(), QString());
    EXPECT_EQ(copy->StoredValues().Count(), store.StoredValues().Count());
    EXPECT_EQ(copy->StoredValue("PRLNDIR").toString(), QString("/dosya/"));
    EXPECT_EQ(copy->StoredValue("PASSWORD").toString(), QString("gizli"));
    EXPECT_TRUE(copy->StoredValues().Find("PASSWORD")->Encode());
    EXPECT_EQ(copy->StoredValue("EXTRA").toString(), QString("ek"));

    copy->SetStoredValue("PRLNDIR", "/kopya/");
    copy->SetStoredValue("PASSWORD", "baska");
    copy->SetStoredValue("YENI", "1");
    copy->SaveValues();
    copy->RestoreValues();
    EXPECT_EQ(copy->StoredValue("PRLNDIR").toString(), QString("/kopya/"));
    EXPECT_EQ(store.StoredValue("PRLNDIR").toString(), QString("/dosya/"));
    EXPECT_EQ(store.StoredValue("PASSWORD").toString(), QString("gizli"));
    EXPECT_EQ(store.StoredValues().Find("YENI"), nullptr);
    EXPECT_EQ(testing_support::readBytes(file), before);
}
