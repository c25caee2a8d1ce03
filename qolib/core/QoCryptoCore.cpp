#include "QoCryptoCore.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <map>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qo::crypto {
namespace {

constexpr int kGcmKeySize = 32;
constexpr int kGcmNonceSize = 12;
constexpr int kGcmTagSize = 16;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

unsigned char* bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

QByteArray digest(const QByteArray& Data, const EVP_MD* Kind)
{
    QByteArray out(EVP_MD_get_size(Kind), Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(Data.constData(), size_t(Data.size()), bytes(out), &length, Kind, nullptr) != 1)
        return {};
    out.truncate(int(length));
    return out;
}

std::optional<QByteArray> runCbc(const QByteArray& in, const QByteArray& key, bool encrypt)
{
    if (key.size() != 16)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    const unsigned char iv[16] = {};
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(key), iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), bytes(out), &n1, bytes(in), int(in.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), bytes(out) + n1, &n2) != 1)
        return std::nullopt;
    out.resize(n1 + n2);
    return out;
}

// AES-256-GCM over data: encrypting fills tag, decrypting checks it.
std::optional<QByteArray> runGcm(bool encrypt, const QByteArray& data, const QByteArray& key, const QByteArray& nonce,
                                 QByteArray& tag)
{
    if (key.size() != kGcmKeySize || nonce.size() != kGcmNonceSize || (!encrypt && tag.size() != kGcmTagSize))
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    const int mode = encrypt ? 1 : 0;
    QByteArray out(data.size() + 16, '\0');
    int length = 0;
    bool ok = ctx && EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, mode) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) == 1
        && EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce), mode) == 1
        && EVP_CipherUpdate(ctx.get(), bytes(out), &length, bytes(data), int(data.size())) == 1;
    int total = length;
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) == 1;
    ok = ok && EVP_CipherFinal_ex(ctx.get(), bytes(out) + total, &length) == 1;
    total += length;
    if (ok && encrypt) {
        tag = QByteArray(kGcmTagSize, '\0');
        ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag.data()) == 1;
    }
    if (!ok)
        return std::nullopt;
    out.truncate(total);
    return out;
}

} // namespace

QByteArray sha256(const QByteArray& Data)
{
    return digest(Data, EVP_sha256());
}

QByteArray md5(const QByteArray& Data)
{
    return digest(Data, EVP_md5());
}

struct Sha256Stream::Context {
    struct Deleter {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, Deleter> ctx{EVP_MD_CTX_new()};
    bool ok = false;
    void start() { ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1; }
};

Sha256Stream::Sha256Stream() : FContext(std::make_unique<Context>())
{
    FContext->start();
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(const char* Data, qint64 Size)
{
    if (FContext->ok && Size > 0)
        FContext->ok = EVP_DigestUpdate(FContext->ctx.get(), Data, size_t(Size)) == 1;
}

QByteArray Sha256Stream::result()
{
    QByteArray out(32, Qt::Uninitialized);
    unsigned int length = 0;
    const bool ok = FContext->ok && EVP_DigestFinal_ex(FContext->ctx.get(), bytes(out), &length) == 1 && length == 32;
    FContext->start();
    return ok ? out : QByteArray();
}

std::optional<QByteArray> randomBytes(int Count)
{
    if (Count < 0)
        return std::nullopt;
    QByteArray out(Count, Qt::Uninitialized);
    if (Count > 0 && RAND_bytes(bytes(out), Count) != 1)
        return std::nullopt;
    return out;
}

bool constantTimeEqual(const QByteArray& A, const QByteArray& B)
{
    return A.size() == B.size() && CRYPTO_memcmp(A.constData(), B.constData(), size_t(A.size())) == 0;
}

std::optional<QByteArray> pbkdf2Sha256(const QByteArray& Password, const QByteArray& Salt, int Iterations,
                                       int KeyBytes)
{
    if (Iterations < 1 || KeyBytes < 1)
        return std::nullopt;
    QByteArray out(KeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(Password.constData(), int(Password.size()), bytes(Salt), int(Salt.size()), Iterations,
                          EVP_sha256(), KeyBytes, bytes(out)) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> aes256GcmEncrypt(const QByteArray& Plain, const QByteArray& Key, const QByteArray& Nonce,
                                           QByteArray& Tag)
{
    return runGcm(true, Plain, Key, Nonce, Tag);
}

std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& Cipher, const QByteArray& Key, const QByteArray& Nonce,
                                           const QByteArray& Tag)
{
    QByteArray tag = Tag;
    return runGcm(false, Cipher, Key, Nonce, tag);
}

bool ed25519Verify(const QByteArray& Data, const QByteArray& Signature, const QByteArray& PublicKey)
{
    return ed25519Verify(Data.constData(), Data.size(), Signature, PublicKey);
}

bool ed25519Verify(const char* Data, qint64 Size, const QByteArray& Signature, const QByteArray& PublicKey)
{
    if (Signature.size() != 64 || PublicKey.size() != 32 || Size < 0 || (Size > 0 && !Data))
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(PublicKey), size_t(PublicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    static const unsigned char empty = 0;
    const auto* message = Size > 0 ? reinterpret_cast<const unsigned char*>(Data) : &empty;
    return EVP_DigestVerify(ctx.get(), bytes(Signature), size_t(Signature.size()), message, size_t(Size)) == 1;
}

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
    return sha256(utf16le(Password)).left(16);
}

QByteArray aes128CbcEncrypt(const QByteArray& Plain, const QByteArray& Key)
{
    return runCbc(Plain, Key, true).value_or(QByteArray());
}

std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& Cipher, const QByteArray& Key)
{
    if (Cipher.isEmpty() || Cipher.size() % 16 != 0)
        return std::nullopt;
    return runCbc(Cipher, Key, false);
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

namespace {

// --- the password cipher (madEncrypt / madDecrypt) ---
// Text form: Base64 of version (1 byte) | salt (16) | nonce (12) | ciphertext | GCM tag (16).
// The key is PBKDF2-HMAC-SHA256 over the UTF-8 password and the salt. The round count is part of the
// format: changing it makes earlier texts unreadable.
constexpr char kMadCipherVersion = 1;
constexpr int kMadSaltSize = 16;
constexpr int kMadNonceSize = 12;
constexpr int kMadTagSize = 16;
constexpr int kMadKeySize = 32;
constexpr int kMadPbkdf2Rounds = 100000;

// Bytes from the cryptographic random generator; raises when it cannot deliver them.
QByteArray madRandomBytes(int Count)
{
    const auto bytes = randomBytes(Count);
    if (!bytes)
        throw Exception(QStringLiteral("No random bytes"));
    return *bytes;
}

// Deriving a key is slow on purpose; exports cipher every cell with one password, so the process keeps
// one salt per password for new texts and remembers the keys it derived (bounded, keyed by a digest).
class MadPasswordKeys {
public:
    static MadPasswordKeys& instance()
    {
        static MadPasswordKeys keys;
        return keys;
    }

    QByteArray saltFor(const QByteArray& password)
    {
        const QByteArray id = sha256(password);
        std::lock_guard lock(FMutex);
        auto it = FSalts.find(id);
        if (it != FSalts.end())
            return it->second;
        if (FSalts.size() >= kMaxEntries)
            FSalts.clear();
        const QByteArray salt = madRandomBytes(kMadSaltSize);
        FSalts.emplace(id, salt);
        return salt;
    }

    QByteArray key(const QByteArray& password, const QByteArray& salt)
    {
        const QByteArray id = sha256(password) + salt;
        {
            std::lock_guard lock(FMutex);
            auto it = FKeys.find(id);
            if (it != FKeys.end())
                return it->second;
        }
        const auto key = pbkdf2Sha256(password, salt, kMadPbkdf2Rounds, kMadKeySize);
        if (!key)
            throw Exception(QStringLiteral("PBKDF2 failed"));
        std::lock_guard lock(FMutex);
        if (FKeys.size() >= kMaxEntries)
            FKeys.clear();
        FKeys.emplace(id, *key);
        return *key;
    }

private:
    static constexpr size_t kMaxEntries = 64;
    std::mutex FMutex;
    std::map<QByteArray, QByteArray> FSalts;
    std::map<QByteArray, QByteArray> FKeys;
};

} // namespace

QByteArray madEncryptBytes(const QByteArray& Data, const QByteArray& Password)
{
    if (Data.isEmpty())
        return QByteArray();
    const QByteArray salt = MadPasswordKeys::instance().saltFor(Password);
    const QByteArray key = MadPasswordKeys::instance().key(Password, salt);
    const QByteArray nonce = madRandomBytes(kMadNonceSize);
    QByteArray tag;
    const auto cipher = aes256GcmEncrypt(Data, key, nonce, tag);
    if (!cipher)
        throw Exception(QStringLiteral("AES-GCM encryption failed"));
    return (QByteArray(1, kMadCipherVersion) + salt + nonce + *cipher + tag).toBase64();
}

std::optional<QByteArray> madDecryptBytes(const QByteArray& Data, const QByteArray& Password)
{
    if (Data.isEmpty())
        return QByteArray();
    // Trimmed as Trim does: every character up to the blank goes at both ends.
    qsizetype first = 0;
    qsizetype last = Data.size();
    while (first < last && quint8(Data[first]) <= ' ')
        ++first;
    while (last > first && quint8(Data[last - 1]) <= ' ')
        --last;
    auto decoded = QByteArray::fromBase64Encoding(Data.mid(first, last - first), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& raw = *decoded;
    if (raw.size() < 1 + kMadSaltSize + kMadNonceSize + kMadTagSize || raw[0] != kMadCipherVersion)
        return std::nullopt;
    const QByteArray salt = raw.mid(1, kMadSaltSize);
    const QByteArray nonce = raw.mid(1 + kMadSaltSize, kMadNonceSize);
    const QByteArray cipher =
        raw.mid(1 + kMadSaltSize + kMadNonceSize, raw.size() - 1 - kMadSaltSize - kMadNonceSize - kMadTagSize);
    const QByteArray tag = raw.right(kMadTagSize);
    const QByteArray key = MadPasswordKeys::instance().key(Password, salt);
    return aes256GcmDecrypt(cipher, key, nonce, tag);
}

QString madEncrypt(const QString& DataStr, const QString& PasswordStr)
{
    return QString::fromLatin1(madEncryptBytes(DataStr.toUtf8(), PasswordStr.toUtf8()));
}

std::optional<QString> madDecrypt(const QString& DataStr, const QString& PasswordStr)
{
    // A character beyond Latin-1 can be no part of the Base64 text; '?' keeps it failing.
    const std::optional<QByteArray> plain = madDecryptBytes(DataStr.toLatin1(), PasswordStr.toUtf8());
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace qo::crypto
