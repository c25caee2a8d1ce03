#include "Crypto.h"

#include <QCryptographicHash>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The program's pass phrase. Stored passwords of every installation depend on it: if this test
// fails because the value changed, change it back.
const QString kPassPhrase = QStringLiteral("Zq7#Kv2m");

QByteArray utf16leBytes(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// What the openssl tool makes of the UTF-16LE bytes of text with the program's key.
QString opensslEncrypt(const QString& text)
{
    const QByteArray key = QCryptographicHash::hash(utf16leBytes(kPassPhrase), QCryptographicHash::Sha256).left(16);
    QProcess openssl;
    openssl.start("openssl", {"enc", "-aes-128-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                              "00000000000000000000000000000000", "-base64", "-A"});
    if (!openssl.waitForStarted())
        return "openssl did not start";
    openssl.write(utf16leBytes(text));
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return "openssl failed: " + QString::fromLocal8Bit(openssl.readAllStandardError());
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(Crypto, StoredTextIsWhatTheOpensslToolGives)
{
    const QString passwords[] = {"a", "parola1", "12345678", QString::fromUtf8("Şifre çözüm ĞÜİı"), "blank at end ",
                                 "exactly sixteen!"};
    for (const QString& p : passwords)
        EXPECT_EQ(EncryptToBase64(p), opensslEncrypt(p)) << p.toStdString();
}

TEST(Crypto, PassPhraseIsPinned)
{
    // Texts stored by any installation must stay readable: these were written with the program's key.
    EXPECT_EQ(EncryptToBase64("abc"), QString("L6XiprG5qMURdUPSHyUeaA=="));
    EXPECT_EQ(DecryptFromBase64("FkFKJUWQ/MLvppBnyOczk8WW+Kq54HMypsZAIrv9qsk="), QString("gizli Parola"));
    EXPECT_EQ(QCryptographicHash::hash(utf16leBytes(kPassPhrase), QCryptographicHash::Sha256).left(16).toHex(),
              QByteArray("27de777369dbfb896f1338436b086aea"));
}

TEST(Crypto, PasswordsRoundTripAsTyped)
{
    const QString passwords[] = {QString::fromUtf8("İstanbul'da ğüşöç ı"), "trailing blank ", " leading", "a",
                                 QString::fromUtf8("çok gizli ✓ 𝄞")};
    for (const QString& p : passwords)
        EXPECT_EQ(DecryptFromBase64(EncryptToBase64(p)), p) << p.toStdString();
}

TEST(Crypto, LengthsFollowTheBlocks)
{
    EXPECT_EQ(EncryptToBase64("12345678").size(), 44); // 16 bytes + a full block of padding
    EXPECT_EQ(EncryptToBase64("1234567").size(), 24);  // 14 bytes + 2 of padding
    EXPECT_EQ(EncryptToBase64(""), QString());
    EXPECT_EQ(DecryptFromBase64(""), QString());
}

// What the editors tell of a password whose stored text would not fit its column of 200: the characters of its
// longest beginning that fits, each of the first plane one UTF-16 unit of the 71 that fit, any other two.
TEST(Crypto, TheStorableBeginningOfAPasswordCountsItsCharacters)
{
    const QString emoji = QString::fromUtf8("😀");
    const struct {
        const char* what;
        QString password;
        int characters;
    } cases[] = {
        {"71 Turkish letters fit", QString(71, u'ş'), 71},
        {"72 Turkish letters", QString(72, u'ğ'), 71},
        {"35 emoji fit", emoji.repeated(35), 35},
        {"36 emoji", emoji.repeated(36), 35},
        {"a letter and 35 emoji fit", u'ı' + emoji.repeated(35), 36},
        {"two letters and 35 emoji: the pair at unit 71 is not halved", QStringLiteral("İş") + emoji.repeated(35), 36},
        {"empty", QString(), 0},
    };
    EXPECT_EQ(LongestStorablePassword(200), 71);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StorablePasswordCharacters(c.password, 200), c.characters);
        const bool fits = EncryptToBase64(c.password).size() <= 200;
        EXPECT_EQ(fits, c.characters == c.password.size() - c.password.count(emoji));
    }
}

TEST(Crypto, ABadStoredTextRaises)
{
    const QString texts[] = {
        "not base64!",
        "YWJj",                             // not a whole block
        QString::fromUtf8("ŞŞŞŞ"),          // not even ASCII
        "MTIzNDU2Nzg5MDEyMzQ1Ng==",         // a block that was never enciphered with this key
        EncryptToBase64("12345678").left(24), // cut short
    };
    for (const QString& t : texts)
        EXPECT_THROW(DecryptFromBase64(t), ECryptoError) << t.toStdString();
}
