#include "HelperQo.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::readBytes;
using testing_support::TempDir;

namespace {
const QByteArray kCipherBom = "\xEF\xBB\xBF";
}

TEST(StringsCipher, RoundTripsThroughFilesOnlyWithTheCipher)
{
    TempDir dir;
    const QString file = dir.file("liste.txt");
    TStringsCipher out;
    out.Add(QString::fromUtf8("birinci"));
    out.Add(QString::fromUtf8("ikinci ğ"));
    out.SaveToFile(file, TEncoding::UTF8);

    TStringsCipher in(file, true);
    EXPECT_EQ(in.ToStringList(), out.ToStringList());
    EXPECT_EQ(in.LastLoadFile(), file);

    TStringsCipher raw(file, false);
    EXPECT_NE(raw.ToStringList(), out.ToStringList());
}

TEST(StringsCipher, SavingToAStreamEnciphersBytesAlreadyThere)
{
    QByteArray data("XYZ");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(3);
    TStringsCipher list;
    list.Add("a");
    list.SaveToStream(buffer, TEncoding::UTF8);

    QByteArray expected = QByteArray("XYZ") + kCipherBom + "a\r\n";
    qo::vigenere(expected, qo::stringsCipherKey(), true);
    EXPECT_EQ(data, expected);

    // Deciphered from position 0, the stream gives the old bytes and the list.
    QByteArray copy = data;
    QBuffer back(&copy);
    back.open(QIODevice::ReadWrite);
    TUtils::StreamCipher(back, false);
    EXPECT_EQ(copy, QByteArray("XYZ") + kCipherBom + "a\r\n");
}

TEST(StringsCipher, SaveWritesOnlyWhatItMay)
{
    TempDir dir;
    const QString file = dir.file("ayar.txt");
    TStringsCipher list;
    EXPECT_FALSE(list.Save(true)); // nothing loaded: no file to save to
    TUtils::StrToFile(file, "a=1", true);
    ASSERT_TRUE(list.LoadFile(file));
    EXPECT_EQ(list.Text(), QString("a=1\r\n"));

    list.Clear();
    const QByteArray before = readBytes(file);
    EXPECT_FALSE(list.Save(false)); // blank list: the file stays
    EXPECT_EQ(readBytes(file), before);

    list.Add("b=2");
    EXPECT_TRUE(list.Save(false));
    EXPECT_EQ(TUtils::FileToStr(file, true), QString("b=2\r\n"));

    QFile::remove(file);
    EXPECT_FALSE(list.Save(false)); // gone: only ACreate brings it back
    EXPECT_TRUE(list.Save(true));
    EXPECT_EQ(TUtils::FileToStr(file, true), QString("b=2\r\n"));
    EXPECT_FALSE(list.LoadFile(dir.file("yok.txt")));
}

TEST(StringsCipher, Key3EndsWithItsControlCharacter)
{
    const QString key = GetKey(3);
    ASSERT_EQ(key.size(), 19);
    EXPECT_LT(key.back().unicode(), 0x20);
    EXPECT_EQ(GetKey(0).size(), 38);
    EXPECT_EQ(GetKey(1).size(), 36);
    EXPECT_EQ(GetKey(-1), GetKey(1));
    EXPECT_EQ(GetKey(2), QString());
    EXPECT_EQ(GetKey(3), key);
    // The store keeps the keys only enciphered under the run identifier.
    const QVariant stored = SysCache()->Get(qo::runIdentifier() + "003");
    ASSERT_TRUE(stored.isValid());
    EXPECT_FALSE(stored.toString().contains(key.left(18)));
}

TEST(StringsCipher, StrCipher1RoundTripsAndRestoresLineMarks)
{
    const QString text = QString::fromUtf8("Şifre: çok gizli");
    for (bool base64 : {false, true}) {
        const QString ciphered = TUtils::StrCipher1(text, true, base64);
        EXPECT_NE(ciphered, text);
        EXPECT_EQ(TUtils::StrCipher1(ciphered, false, base64), text) << base64;
    }
    EXPECT_EQ(TUtils::StrCipher1(TUtils::StrCipher1("a|^13||^10|b", true, true), false, true), QString("a\r\nb"));
    EXPECT_EQ(TUtils::StrCipher1("not base64!", false, true), QString());
}

TEST(HelperQoCipher, Aes128DecryptGivesEmptyAndReportsAWrongKeyApart)
{
    const QString ciphered = TUtils::AES128_Encrypt("gizli", "dogru");
    EXPECT_EQ(TUtils::AES128_Decrypt(ciphered, "dogru"), QString("gizli"));

    LastErrorNo = 0;
    // A wrong key that the padding shows: empty result, the reason in the last error.
    int reported = 0;
    for (int i = 0; i < 20; ++i) {
        LastErrorNo = 0;
        EXPECT_NE(TUtils::AES128_Decrypt(ciphered, QString("yanlis%1").arg(i)), QString("gizli"));
        reported += LastErrorNo == QoErrorCipherRejected;
    }
    EXPECT_GT(reported, 10); // padding catches most wrong keys, not every one
    EXPECT_EQ(TUtils::AES128_Decrypt("***", "dogru"), QString());
    EXPECT_EQ(TUtils::AES128_Decrypt(ciphered, ""), QString());
    EXPECT_THROW(TUtils::AES128_Encrypt("x", ""), EAssertionFailed);
}

TEST(HelperQoCipher, JsonEnvelopeRoundTrips)
{
    const QString json = QString::fromUtf8(R"({"kullanici":"ayşe","no":5,"aktif":true})");
    const QString envelope = TUtils::Json_Encrypt(json, "", "data");
    EXPECT_TRUE(envelope.startsWith("{\"data\":\""));
    EXPECT_TRUE(envelope.endsWith("\"}"));
    EXPECT_FALSE(envelope.contains(' '));
    EXPECT_EQ(TUtils::Json_Decrypt(envelope, "", "data"), json);
    EXPECT_EQ(TUtils::Json_Decrypt(envelope, GetKey(1), "data"), json); // key 1 is the default
    EXPECT_EQ(TUtils::Json_Decrypt(envelope, "", "other"), QString());
    EXPECT_EQ(TUtils::Json_Decrypt(envelope, "baska", "data"), QString());
    EXPECT_EQ(TUtils::Json_Decrypt("{bozuk", "", "data"), QString());

    const QString own = TUtils::Json_Encrypt("[1,2]", "anahtar", "r");
    EXPECT_EQ(TUtils::Json_Decrypt(own, "anahtar", "r"), QString("[1,2]"));
}
