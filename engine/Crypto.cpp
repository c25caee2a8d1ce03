#include "Crypto.h"

#include "Characters.h"
#include "QoCryptoCore.h"

namespace {

// The pass phrase of the stored-password cipher: eight characters, the same in every installation.
// NEVER CHANGE IT: every password already stored in an "_ENC" column would become unreadable.
// Its key (the first 16 bytes of SHA-256 over its UTF-16LE bytes) is 27de777369dbfb896f1338436b086aea
// -- see CryptoTest, which pins both.
const QString kPassPhrase = QStringLiteral("Zq7#Kv2m");

} // namespace

QString EncryptToBase64(const QString& Text)
{
    if (Text.isEmpty())
        return QString();
    const QString stored = qo::crypto::encryptTextToBase64(Text, kPassPhrase);
    if (stored.isEmpty()) // the cipher could not run
        throw ECryptoError(QStringLiteral("Parola şifrelenemedi."));
    return stored;
}

QString DecryptFromBase64(const QString& Text)
{
    if (Text.isEmpty())
        return QString();
    const std::optional<QString> plain = qo::crypto::decryptTextFromBase64(Text, kPassPhrase);
    if (!plain)
        throw ECryptoError(QStringLiteral("Saklanan parola çözülemedi: veri bozuk ya da başka bir anahtarla yazılmış."));
    return *plain;
}

int LongestStorablePassword(int Size)
{
    int longest = 0;
    while (Size > 0 && EncryptToBase64(QString(longest + 1, u'x')).size() <= Size)
        ++longest;
    return longest;
}

int StorablePasswordCharacters(const QString& Password, int Size)
{
    // The stored text's length follows the password's UTF-16 units alone.
    const qsizetype units = LongestStorablePassword(Size);
    int characters = 0;
    for (qsizetype at = 0; at < Password.size(); ++characters) {
        const qsizetype next = at + rtl::CharacterUnits(Password, at);
        if (next > units)
            break;
        at = next;
    }
    return characters;
}
