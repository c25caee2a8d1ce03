#include "CryptoUtils.h"

#include "QoCryptoCore.h"
#include "SysUtils.h"

#include <QStringList>

namespace {

void checkPassword(const QString& Password)
{
    if (Password.isEmpty())
        throw EAssertionFailed(QStringLiteral("Şifre Boş Olamaz"));
}

} // namespace

QString AesEncryptText(const QString& Text, const QString& Password)
{
    if (Text.isEmpty())
        return {};
    checkPassword(Password);
    return qo::crypto::encryptTextToBase64(Text, Password);
}

QString AesDecryptText(const QString& Base64Text, const QString& Password)
{
    if (Base64Text.isEmpty())
        return {};
    checkPassword(Password);
    auto plain = qo::crypto::decryptTextFromBase64(Base64Text.trimmed(), Password);
    if (!plain)
        throw ECryptoError(QStringLiteral("Şifreli metin çözülemedi."));
    return Trim(*plain);
}

QString AesEncryptTextHex(const QString& Text, const QString& Password)
{
    return TextToHex(AesEncryptText(Text, Password));
}

QString AesDecryptTextHex(const QString& HexText, const QString& Password)
{
    return AesDecryptText(HexToText(HexText), Password);
}

QString TextToHex(const QString& Text)
{
    QString out;
    out.reserve(Text.size() * 2);
    for (QChar c : Text)
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    return out;
}

QString HexToText(const QString& HexText)
{
    QString out;
    out.reserve(HexText.size() / 2);
    for (qsizetype i = 0; i + 1 < HexText.size(); i += 2) {
        int hi = rtl::hexDigitValue(HexText[i]), lo = rtl::hexDigitValue(HexText[i + 1]);
        if (hi < 0 || lo < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(HexText.mid(i, 2)));
        out += QChar(char16_t(hi * 16 + lo));
    }
    return out;
}

QString BytesToBase64(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes.toBase64());
}

QByteArray Base64ToBytes(const QString& Text)
{
    return QByteArray::fromBase64(Text.toLatin1());
}

QString BytesToBase64Lines(const QByteArray& Bytes, bool BreakAfterFullLine)
{
    constexpr qsizetype kLine = 76;
    const QByteArray encoded = Bytes.toBase64();
    QString r;
    r.reserve(encoded.size() + (encoded.size() / kLine + 1) * 2);
    for (qsizetype i = 0; i < encoded.size(); i += kLine) {
        if (i > 0)
            r += QStringLiteral("\r\n");
        r += QString::fromLatin1(encoded.mid(i, kLine));
    }
    if (BreakAfterFullLine && !encoded.isEmpty() && encoded.size() % kLine == 0)
        r += QStringLiteral("\r\n");
    return r;
}

QString EnDeCrypt(const QString& Value)
{
    QString r(Value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Value.size(); ++i)
        r[i] = QChar(char16_t(0xFFFF - Value[i].unicode()));
    return r;
}

namespace {

const QString kPasswordHashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kPasswordHashSaltBytes = 16;
constexpr int kPasswordHashBytes = 32;

struct ParsedPasswordHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<QByteArray> strictBase64Bytes(const QString& Text)
{
    if (Text.isEmpty())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<ParsedPasswordHash> parsePasswordHash(const QString& Stored)
{
    const QStringList parts = Stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kPasswordHashScheme)
        return std::nullopt;
    ParsedPasswordHash h;
    bool ok = false;
    h.iterations = parts[1].toInt(&ok, 10);
    if (!ok || h.iterations < 1 || h.iterations > kPasswordHashMaxIterations ||
        parts[1] != QString::number(h.iterations))
        return std::nullopt;
    auto salt = strictBase64Bytes(parts[2]);
    auto hash = strictBase64Bytes(parts[3]);
    if (!salt || salt->size() < 8 || !hash || hash->size() != kPasswordHashBytes)
        return std::nullopt;
    h.salt = *salt;
    h.hash = *hash;
    return h;
}

} // namespace

std::optional<QString> ComposePasswordHash(const QString& Password, int Iterations)
{
    if (Iterations < 1 || Iterations > kPasswordHashMaxIterations)
        throw EInvalidArgument(QStringLiteral("Invalid number of rounds: %1").arg(Iterations));
    const auto salt = qo::crypto::randomBytes(kPasswordHashSaltBytes);
    if (!salt)
        return std::nullopt;
    const auto hash = qo::crypto::pbkdf2Sha256(Password.toUtf8(), *salt, Iterations, kPasswordHashBytes);
    if (!hash)
        return std::nullopt;
    return QStringList{kPasswordHashScheme, QString::number(Iterations), QString::fromLatin1(salt->toBase64()),
                       QString::fromLatin1(hash->toBase64())}
        .join(u'$');
}

bool IsPasswordHash(const QString& Text)
{
    return parsePasswordHash(Text).has_value();
}

bool HasPasswordHashScheme(const QString& Text)
{
    return Text.startsWith(kPasswordHashScheme + u'$');
}

std::optional<bool> CheckPasswordHash(const QString& Password, const QString& Stored)
{
    const auto h = parsePasswordHash(Stored);
    if (!h)
        return std::nullopt;
    const auto hash = qo::crypto::pbkdf2Sha256(Password.toUtf8(), h->salt, h->iterations, kPasswordHashBytes);
    if (!hash)
        return std::nullopt;
    return qo::crypto::constantTimeEqual(*hash, h->hash);
}

bool ConstantTimeTextEqual(const QString& A, const QString& B)
{
    return qo::crypto::constantTimeEqual(qo::crypto::sha256(A.toUtf8()), qo::crypto::sha256(B.toUtf8()));
}
