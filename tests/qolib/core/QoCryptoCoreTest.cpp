#include "QoCryptoCore.h"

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
