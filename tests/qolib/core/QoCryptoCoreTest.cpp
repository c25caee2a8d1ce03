#include "QoCryptoCore.h"
#include "TestSigningKey.h"
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qo::crypto;

TEST(CryptoCore, MatchesTheOpensslTool)
{
    const QString text = QString::fromUtf8("Şifre: ğüş İı 123");
    const QString password = "pw ";
    QProcess openssl;
    openssl.start("openssl", {"enc", "-aes-128-cbc", "-K", QString::fromLatin1(passwordKey(password).toHex()), "-iv",
                              QString(32, u'0'), "-base64", "-A"});
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write(utf16le(text));
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    EXPECT_EQ(encryptTextToBase64(text, password), QString::fromLatin1(openssl.readAllStandardOutput()).trimmed());
    EXPECT_EQ(encryptTextToBase64("abc", "pw"), QString("kaN26JU1Mbi06XCVTSI6EQ=="));
}

TEST(CryptoCore, RoundTripsAndRefusesMalformedInput)
{
    const QString text = QString::fromUtf8("çok gizli ✓");
    EXPECT_EQ(decryptTextFromBase64(encryptTextToBase64(text, "k"), "k"), text);
    EXPECT_EQ(decryptTextFromBase64(encryptTextToBase64("", "k"), "k"), QString());
    EXPECT_FALSE(decryptTextFromBase64("not base64!", "k"));
    EXPECT_FALSE(decryptTextFromBase64("YWJj", "k")); // not a whole block
}

TEST(CryptoCore, DigestsAndKeyDerivationGiveTheKnownAnswers)
{
    EXPECT_EQ(sha256("abc").toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(pbkdf2Sha256("password", "salt", 1, 32).value_or("").toHex(),
              QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
    EXPECT_EQ(pbkdf2Sha256("password", "salt", 2, 32).value_or("").toHex(),
              QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"));
    EXPECT_FALSE(pbkdf2Sha256("password", "salt", 0, 32));
}

TEST(CryptoCore, GcmMatchesTheStandardVectorAndRefusesAlteredData)
{
    const QByteArray key(32, '\0'), nonce(12, '\0'), plain(16, '\0');
    QByteArray tag;
    const auto cipher = aes256GcmEncrypt(plain, key, nonce, tag);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->toHex(), QByteArray("cea7403d4d606b6e074ec5d3baf39d18"));
    EXPECT_EQ(tag.toHex(), QByteArray("d0d1c8a799996bf0265b98b5d48ab919"));
    EXPECT_EQ(aes256GcmDecrypt(*cipher, key, nonce, tag), plain);

    QByteArray badTag = tag;
    badTag[0] = char(badTag[0] ^ 1);
    QByteArray badCipher = *cipher;
    badCipher[5] = char(badCipher[5] ^ 1);
    EXPECT_FALSE(aes256GcmDecrypt(*cipher, key, nonce, badTag));
    EXPECT_FALSE(aes256GcmDecrypt(badCipher, key, nonce, tag));
    EXPECT_FALSE(aes256GcmDecrypt(*cipher, QByteArray(32, '\1'), nonce, tag));
    EXPECT_FALSE(aes256GcmDecrypt(*cipher, key, nonce, tag.left(15)));
    EXPECT_FALSE(aes256GcmEncrypt(plain, key.left(16), nonce, tag)); // a key of another size is refused
}

TEST(CryptoCore, RandomBytesAndConstantTimeComparison)
{
    const auto a = randomBytes(16), b = randomBytes(16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 16);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(randomBytes(0), QByteArray());
    EXPECT_FALSE(randomBytes(-1));

    EXPECT_TRUE(constantTimeEqual("same", "same"));
    EXPECT_TRUE(constantTimeEqual("", ""));
    EXPECT_FALSE(constantTimeEqual("same", "sane"));
    EXPECT_FALSE(constantTimeEqual("same", "same!"));
}

TEST(CryptoCore, ThePasswordCipherRoundTripsOnlyUnderItsPassword)
{
    const QString text = QStringLiteral("Gizli şifre: ĞÜŞİÖÇ ğüşıöç 123");
    const QString cipher = madEncrypt(text, QStringLiteral("parola"));
    EXPECT_NE(cipher, madEncrypt(text, QStringLiteral("parola"))); // a fresh nonce every time
    EXPECT_EQ(madDecrypt(cipher, QStringLiteral("parola")), text);
    EXPECT_EQ(madDecrypt(QStringLiteral(" ") + cipher + QStringLiteral("\r\n"), QStringLiteral("parola")), text);
    EXPECT_FALSE(madDecrypt(cipher, QStringLiteral("Parola")).has_value());
    QByteArray altered = QByteArray::fromBase64(cipher.toLatin1());
    altered[40] = char(altered[40] ^ 1);
    EXPECT_FALSE(madDecrypt(QString::fromLatin1(altered.toBase64()), QStringLiteral("parola")).has_value());
    EXPECT_FALSE(madDecrypt(QStringLiteral("düz metin"), QStringLiteral("parola")).has_value());
    EXPECT_EQ(madEncrypt(QString(), QStringLiteral("parola")), QString());
    EXPECT_EQ(madDecrypt(QString(), QStringLiteral("parola")), QString());
}

TEST(CryptoCore, Ed25519AcceptsOnlyTheSignatureOfTheSameBytesUnderTheSameKey)
{
    testing_support::TempDir dir;
    testing_support::TestSigningKey key, otherKey;
    ASSERT_TRUE(key.isValid() && otherKey.isValid()) << key.errorText().toStdString();
    const QByteArray package = "PK\x03\x04 bir paket " + QByteArray(5000, 'x');
    testing_support::writeBytes(dir.file("p.zip"), package);
    const QByteArray signature = key.sign(dir.file("p.zip"));
    ASSERT_EQ(signature.size(), 64);

    EXPECT_TRUE(ed25519Verify(package, signature, key.publicKey()));
    QByteArray changed = package;
    changed[100] = char(changed[100] ^ 1);
    QByteArray badSignature = signature;
    badSignature[0] = char(badSignature[0] ^ 1);
    EXPECT_FALSE(ed25519Verify(changed, signature, key.publicKey()));
    EXPECT_FALSE(ed25519Verify(package, badSignature, key.publicKey()));
    EXPECT_FALSE(ed25519Verify(package, signature, otherKey.publicKey()));
    EXPECT_FALSE(ed25519Verify(package, signature.left(63), key.publicKey()));
    EXPECT_FALSE(ed25519Verify(package, signature, QByteArray()));
    EXPECT_FALSE(ed25519Verify(package, QByteArray(64, '\0'), key.publicKey()));
}
