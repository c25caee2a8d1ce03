#include "AdminPassword.h"
#include "Exceptions.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int kFewRounds = 1000; // keeps the tests fast; the format carries the count

// PBKDF2-HMAC-SHA-256 of password as the openssl tool computes it.
QByteArray opensslPbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    QProcess openssl;
    openssl.start("openssl", {"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt",
                              "hexpass:" + QString::fromLatin1(password.toUtf8().toHex()), "-kdfopt",
                              "hexsalt:" + QString::fromLatin1(salt.toHex()), "-kdfopt",
                              "iter:" + QString::number(iterations), "PBKDF2"});
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return "openssl failed";
    return QByteArray::fromHex(openssl.readAllStandardOutput().trimmed().replace(":", ""));
}

} // namespace

TEST(AdminPassword, HashIsASaltedPbkdf2TheOpensslToolReproduces)
{
    const QString stored = HashAdminPassword(QString::fromUtf8("  Gizli Şifre "), kFewRounds);
    ASSERT_TRUE(QRegularExpression("^pbkdf2-sha256\\$1000\\$[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+$").match(stored).hasMatch())
        << stored.toStdString();
    const QStringList parts = stored.split('$');
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    EXPECT_EQ(salt.size(), 16);
    // The password is hashed without its surrounding blanks.
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()), opensslPbkdf2(QString::fromUtf8("Gizli Şifre"), salt, kFewRounds));

    EXPECT_NE(HashAdminPassword("abc", kFewRounds), HashAdminPassword("abc", kFewRounds)); // fresh salt each time
    EXPECT_TRUE(HashAdminPassword("abc").startsWith("pbkdf2-sha256$600000$"));
    EXPECT_THROW(HashAdminPassword("   "), EInvalidArgument);
}

TEST(AdminPassword, VerifyAcceptsOnlyTheRightPassword)
{
    const QString stored = HashAdminPassword(QString::fromUtf8("Gizli Şifre"), kFewRounds);
    EXPECT_TRUE(VerifyAdminPassword(QString::fromUtf8("Gizli Şifre"), stored));
    EXPECT_TRUE(VerifyAdminPassword(QString::fromUtf8(" Gizli Şifre  "), stored));
    EXPECT_FALSE(VerifyAdminPassword(QString::fromUtf8("gizli Şifre"), stored)); // case counts
    EXPECT_FALSE(VerifyAdminPassword(QString::fromUtf8("Gizli Sifre"), stored));
    EXPECT_FALSE(VerifyAdminPassword("", stored));
    EXPECT_FALSE(VerifyAdminPassword("   ", stored));
    EXPECT_FALSE(VerifyAdminPassword("anything", ""));
}

TEST(AdminPassword, OnlyWellFormedHashesCountAsHashes)
{
    const QString good = HashAdminPassword("abc", kFewRounds);
    const QStringList parts = good.split('$');
    const QString salt = parts[2], hash = parts[3];
    EXPECT_TRUE(IsAdminPasswordHash(good));
    const QString notHashes[] = {
        "",
        "abc",
        "pbkdf2-sha256$1000$" + salt,                        // no hash
        "pbkdf2-sha1$1000$" + salt + "$" + hash,             // another scheme
        "pbkdf2-sha256$0$" + salt + "$" + hash,              // no rounds
        "pbkdf2-sha256$+1000$" + salt + "$" + hash,
        "pbkdf2-sha256$10000001$" + salt + "$" + hash,       // beyond the limit
        "pbkdf2-sha256$1000$" + salt + "$" + hash.left(20),  // hash too short
        "pbkdf2-sha256$1000$" + salt + "$" + hash + "$x",
        "pbkdf2-sha256$1000$AAA=$" + hash,                   // salt too short
        "pbkdf2-sha256$1000$not base64!$" + hash,
    };
    for (const QString& s : notHashes)
        EXPECT_FALSE(IsAdminPasswordHash(s)) << s.toStdString();
}

TEST(AdminPassword, APlainValueStillOpensAndIsUpgraded)
{
    // Older versions kept the password itself; nothing may lock the administrator out.
    const QString plains[] = {QString::fromUtf8("eski parola "), "pbkdf2-sha1$looks$like$one", "pbkdf2-sha256"};
    for (const QString& plain : plains) {
        EXPECT_TRUE(VerifyAdminPassword(plain, plain)) << plain.toStdString();
        EXPECT_FALSE(VerifyAdminPassword(plain + "x", plain));
        const QString upgraded = UpgradeAdminPassword(plain);
        EXPECT_TRUE(IsAdminPasswordHash(upgraded));
        EXPECT_TRUE(VerifyAdminPassword(plain, upgraded));
        EXPECT_EQ(UpgradeAdminPassword(upgraded), upgraded);
    }
    EXPECT_EQ(UpgradeAdminPassword("   "), QString());
    EXPECT_EQ(UpgradeAdminPassword(""), QString());
}

TEST(AdminPassword, AValueWithTheHashPrefixIsADamagedHashNeverAPlainPassword)
{
    const QString good = HashAdminPassword("abc", kFewRounds);
    const QString damaged[] = {
        "pbkdf2-sha256$looks$like$one",
        "pbkdf2-sha256$",
        "  pbkdf2-sha256$1000$AAAA$BBBB ",
        good.left(good.size() - 3), // cut short
        good + "x",
    };
    for (const QString& stored : damaged) {
        EXPECT_TRUE(IsDamagedAdminPasswordHash(stored)) << stored.toStdString();
        EXPECT_FALSE(IsAdminPasswordHash(stored)) << stored.toStdString();
        EXPECT_FALSE(VerifyAdminPassword(stored, stored)) << stored.toStdString();
        EXPECT_FALSE(VerifyAdminPassword("abc", stored)) << stored.toStdString();
        EXPECT_EQ(UpgradeAdminPassword(stored), stored) << stored.toStdString(); // kept for the administrator to see
        EXPECT_EQ(AdminPasswordFromEdits(AdminPasswordPlaceholder(), AdminPasswordPlaceholder(), stored), stored);
    }
    for (const QString& other : {good, QString(), QString("abc"), QString("pbkdf2-sha1$1$AAAA$BBBB")})
        EXPECT_FALSE(IsDamagedAdminPasswordHash(other)) << other.toStdString();
}

TEST(AdminPassword, SettingsEditorKeepsClearsOrReplacesThePassword)
{
    const QString stored = HashAdminPassword("eski", kFewRounds);
    const QString placeholder = AdminPasswordPlaceholder();
    EXPECT_EQ(AdminPasswordEditText(stored), placeholder);
    EXPECT_EQ(AdminPasswordEditText(""), QString());
    EXPECT_FALSE(placeholder.trimmed().isEmpty());

    EXPECT_EQ(AdminPasswordFromEdits(placeholder, placeholder, stored), stored); // kept as it is
    EXPECT_EQ(AdminPasswordFromEdits("", "", stored), QString());                // cleared
    EXPECT_EQ(AdminPasswordFromEdits("  ", "  ", stored), QString());            // blanks only: none
    EXPECT_EQ(AdminPasswordFromEdits("abc ", "abc", stored), std::nullopt);      // exact comparison
    EXPECT_EQ(AdminPasswordFromEdits(placeholder, "", stored), std::nullopt);
    EXPECT_EQ(AdminPasswordFromEdits(placeholder, "abc", stored), std::nullopt);

    const std::optional<QString> changed = AdminPasswordFromEdits("yeni ", "yeni ", stored);
    ASSERT_TRUE(changed.has_value());
    EXPECT_TRUE(IsAdminPasswordHash(*changed));
    EXPECT_TRUE(VerifyAdminPassword("yeni", *changed));
    EXPECT_FALSE(VerifyAdminPassword("eski", *changed));

    // A plain value left by an older version is not kept in the clear.
    const std::optional<QString> kept = AdminPasswordFromEdits(placeholder, placeholder, "eski");
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(IsAdminPasswordHash(*kept));
    EXPECT_TRUE(VerifyAdminPassword("eski", *kept));
}

TEST(AdminPassword, LoginInfoIsCompactJsonReadByName)
{
    LoginInfo info;
    EXPECT_EQ(LoginInfoText(info), QString(R"({"PWDHAT":true,"PWDHAT2":true,"ADMINPASS":""})"));
    info.PWDHAT2 = false;
    info.ADMINPASS = QString::fromUtf8("a\"b Ş");
    const QString text = LoginInfoText(info);
    EXPECT_EQ(text, QString::fromUtf8(R"({"PWDHAT":true,"PWDHAT2":false,"ADMINPASS":"a\"b Ş"})"));

    LoginInfo read{false, true, "x"};
    ASSERT_TRUE(ReadLoginInfo(text, read));
    EXPECT_TRUE(read.PWDHAT);
    EXPECT_FALSE(read.PWDHAT2);
    EXPECT_EQ(read.ADMINPASS, info.ADMINPASS);

    // Members are looked up by name; missing or mistyped ones keep the caller's values.
    LoginInfo partial{false, false, ""};
    ASSERT_TRUE(ReadLoginInfo(R"({"ADMINPASS":1234,"PWDHAT":"yes","PWDHAT2":true})", partial));
    EXPECT_FALSE(partial.PWDHAT);
    EXPECT_TRUE(partial.PWDHAT2);
    EXPECT_EQ(partial.ADMINPASS, QString("1234"));

    LoginInfo untouched{false, false, "keep"};
    for (const char* broken : {"", "{broken", "[1,2]", "\"text\""}) {
        EXPECT_FALSE(ReadLoginInfo(broken, untouched)) << broken;
        EXPECT_EQ(untouched.ADMINPASS, QString("keep"));
        EXPECT_FALSE(untouched.PWDHAT);
    }
}
