#include "CryptoUtils.h"
#include "QoCryptoCore.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Enciphers with the openssl tool the way the program's cipher works: AES-128-CBC, zero IV, key = the
// first 16 bytes of SHA-256 over the UTF-16LE password.
QString opensslEncrypt(const QByteArray& plain, const QString& password)
{
    QProcess hash;
    hash.start("openssl", {"dgst", "-sha256", "-binary"});
    hash.waitForStarted();
    hash.write(qo::crypto::utf16le(password));
    hash.closeWriteChannel();
    hash.waitForFinished();
    const QByteArray key = hash.readAllStandardOutput().left(16).toHex();

    QProcess enc;
    enc.start("openssl", {"enc", "-aes-128-cbc", "-K", QString::fromLatin1(key), "-iv", QString(32, u'0'), "-base64", "-A"});
    enc.waitForStarted();
    enc.write(plain);
    enc.closeWriteChannel();
    enc.waitForFinished();
    return QString::fromLatin1(enc.readAllStandardOutput()).trimmed();
}
} // namespace

TEST(CryptoUtils, AesEncryptTextMatchesTheOpensslTool)
{
    EXPECT_EQ(AesEncryptText("abc", "pw"), QString("kaN26JU1Mbi06XCVTSI6EQ=="));
    EXPECT_EQ(opensslEncrypt(QByteArray("a\0b\0c\0", 6), "pw"), QString("kaN26JU1Mbi06XCVTSI6EQ=="));
    const QString text = QString::fromUtf8("Yedek şifresi: İğüş");
    EXPECT_EQ(AesEncryptText(text, QString::fromUtf8("parola ı")),
              opensslEncrypt(qo::crypto::utf16le(text), QString::fromUtf8("parola ı")));
}

TEST(CryptoUtils, AesDecryptTextRoundTripsAndStripsBlanks)
{
    const QString text = QString::fromUtf8("çok gizli");
    EXPECT_EQ(AesDecryptText(AesEncryptText(text, "k"), "k"), text);
    EXPECT_EQ(AesDecryptText(AesEncryptText("  \t iç metin \r\n", "k"), "k"), QString::fromUtf8("iç metin"));
    EXPECT_EQ(AesEncryptText("", "k"), QString());
    EXPECT_EQ(AesDecryptText("", "k"), QString());
    EXPECT_EQ(AesDecryptTextHex(AesEncryptTextHex(text, "k"), "k"), text);
    EXPECT_EQ(AesEncryptTextHex("abc", "pw"), TextToHex("kaN26JU1Mbi06XCVTSI6EQ=="));
}

TEST(CryptoUtils, AnEmptyPasswordIsRefused)
{
    for (auto call : {+[] { AesEncryptText("abc", ""); }, +[] { AesDecryptText("kaN26JU1Mbi06XCVTSI6EQ==", ""); }}) {
        try {
            call();
            FAIL() << "no exception";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8("Şifre Boş Olamaz"));
        }
    }
}

TEST(CryptoUtils, MalformedCipherTextRaises)
{
    EXPECT_THROW(AesDecryptText("not base64!", "k"), ECryptoError);
    EXPECT_THROW(AesDecryptText("YWJj", "k"), ECryptoError); // not whole blocks
    EXPECT_THROW(HexToText("4G"), EConvertError);
    EXPECT_EQ(TextToHex("AB"), QString("4142"));
    EXPECT_EQ(HexToText("4142"), QString("AB"));
    EXPECT_EQ(Base64ToBytes(BytesToBase64(QByteArray("\x00\xFF", 2))), QByteArray("\x00\xFF", 2));
}
