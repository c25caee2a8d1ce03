// The mail password as the settings file keeps it: enciphered behind its marker, a plain value of an older
// file used as it is and enciphered before the next save.

#include "Crypto.h"
#include "D_Genel.h"
#include "MailPassword.h"
#include "QoStorage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

TEST(MailPassword, StoredValuesAreReadByTheirMarker)
{
    const struct {
        QString stored;
        QString password;
    } cases[] = {
        {"", ""},
        {"Gizli Şifre", "Gizli Şifre"},
        {"ENC:" + EncryptToBase64(" Gizli Şifre "), " Gizli Şifre "},
        // valid Base64 without the marker is a plain password, never deciphered into garbage
        {"kaN26JU1Mbi06XCVTSI6EQ==", "kaN26JU1Mbi06XCVTSI6EQ=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::MailPasswordFromStored(c.stored), c.password) << c.stored.toStdString();
    EXPECT_THROW(engine::MailPasswordFromStored("ENC:bozuk"), ECryptoError);

    EXPECT_EQ(engine::StoredMailPassword(""), "");
    const QString stored = engine::StoredMailPassword("kaN26JU1Mbi06XCVTSI6EQ==");
    EXPECT_TRUE(stored.startsWith("ENC:"));
    EXPECT_EQ(engine::MailPasswordFromStored(stored), "kaN26JU1Mbi06XCVTSI6EQ==");
}

TEST(MailPassword, APlainPasswordOfAnOlderFileIsEncipheredBeforeTheNextSave)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("ayar.ini"), "[QoStored]\r\nMAIL_KULLANICI_PAROLA=Eski Parola\r\n");
    TD_Genel module;
    module.FsAyar->SetFileName(dir.file("ayar.ini"));
    EXPECT_EQ(engine::MailPassword(*module.FsAyar), "Eski Parola");

    engine::EncipherMailPassword(*module.FsAyar);
    module.FsAyar->SaveValues();
    const QByteArray saved = testing_support::readBytes(dir.file("ayar.ini"));
    EXPECT_FALSE(saved.contains("Eski Parola")) << saved.constData();
    EXPECT_TRUE(saved.contains("MAIL_KULLANICI_PAROLA=ENC:")) << saved.constData();
    EXPECT_EQ(engine::MailPassword(*module.FsAyar), "Eski Parola");

    const QString before = module.FsAyar->StoredValue("MAIL_KULLANICI_PAROLA").toString();
    engine::EncipherMailPassword(*module.FsAyar);
    EXPECT_EQ(module.FsAyar->StoredValue("MAIL_KULLANICI_PAROLA").toString(), before) << "enciphered only once";

    engine::SetMailPassword(*module.FsAyar, "Yeni");
    EXPECT_TRUE(module.FsAyar->StoredValue("MAIL_KULLANICI_PAROLA").toString().startsWith("ENC:"));
    EXPECT_EQ(engine::MailPassword(*module.FsAyar), "Yeni");
    engine::SetMailPassword(*module.FsAyar, "");
    EXPECT_EQ(module.FsAyar->StoredValue("MAIL_KULLANICI_PAROLA").toString(), "");
}
