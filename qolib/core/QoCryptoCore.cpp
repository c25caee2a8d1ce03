#include "QoCryptoCore.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/evp.h>

namespace qo::crypto {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

std::optional<QByteArray> run(const QByteArray& in, const QByteArray& key, bool encrypt)
{
    if (key.size() != 16)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    const unsigned char iv[16] = {};
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.constData()), iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        return std::nullopt;
    out.resize(n1 + n2);
    return out;
}

} // namespace

QByteArray utf16le(const QString& Text)
{
    QByteArray b;
    b.reserve(Text.size() * 2);
    for (QChar c : Text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

QString fromUtf16le(const QByteArray& Bytes)
{
    QString s;
    s.reserve(Bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2)
        s.append(QChar(char16_t(quint8(Bytes[i]) | (quint8(Bytes[i + 1]) << 8))));
    return s;
}

QByteArray passwordKey(const QString& Password)
{
    return QCryptographicHash::hash(utf16le(Password), QCryptographicHash::Sha256).left(16);
}

QByteArray aes128CbcEncrypt(const QByteArray& Plain, const QByteArray& Key)
{
    return run(Plain, Key, true).value_or(QByteArray());
}

std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& Cipher, const QByteArray& Key)
{
    if (Cipher.isEmpty() || Cipher.size() % 16 != 0)
        return std::nullopt;
    return run(Cipher, Key, false);
}

QString encryptTextToBase64(const QString& Text, const QString& Password)
{
    return QString::fromLatin1(aes128CbcEncrypt(utf16le(Text), passwordKey(Password)).toBase64());
}

std::optional<QString> decryptTextFromBase64(const QString& Base64, const QString& Password)
{
    auto decoded = QByteArray::fromBase64Encoding(Base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    auto plain = aes128CbcDecrypt(*decoded, passwordKey(Password));
    if (!plain || plain->size() % 2 != 0)
        return std::nullopt;
    return fromUtf16le(*plain);
}

} // namespace qo::crypto
