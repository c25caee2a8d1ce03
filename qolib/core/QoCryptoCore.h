#pragma once
// The program's one door to the cryptographic library: digests, random bytes, constant-time comparison,
// PBKDF2, AES-256-GCM, Ed25519 signature checks, and the AES core shared by the program's text ciphers (AES-128-CBC with a zero IV
// and PKCS#7 padding, keyed by the first 16 bytes of SHA-256 over the UTF-16LE pass phrase, Base64 on the
// outside). No other file includes the library's headers. Stateless and safe from any thread.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace qo::crypto {

// The SHA-256 (32 bytes) and MD5 (16 bytes) digests of Data.
QByteArray sha256(const QByteArray& Data);
QByteArray md5(const QByteArray& Data);

// SHA-256 over data given in pieces (a file streamed through a buffer). One object per stream; not shared
// between threads.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void add(const char* Data, qint64 Size);
    // The 32 bytes of the digest of everything added; the stream starts anew afterwards. Empty when the
    // library failed.
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> FContext;
};

// Count bytes from the cryptographic random generator; nothing when it cannot deliver them.
std::optional<QByteArray> randomBytes(int Count);

// True when A and B hold the same bytes; for equal lengths the time taken does not depend on the content.
bool constantTimeEqual(const QByteArray& A, const QByteArray& B);

// PBKDF2-HMAC-SHA-256 of Password and Salt over Iterations rounds, KeyBytes long; nothing when the
// library refuses (e.g. fewer than one round).
std::optional<QByteArray> pbkdf2Sha256(const QByteArray& Password, const QByteArray& Salt, int Iterations,
                                       int KeyBytes);

// AES-256-GCM without additional data: Key holds 32 bytes, Nonce 12, the tag 16. Encrypting returns the
// ciphertext and sets Tag; decrypting returns the plain bytes only when Tag authenticates them under Key
// and Nonce (nothing for a wrong key, altered data or a malformed argument).
std::optional<QByteArray> aes256GcmEncrypt(const QByteArray& Plain, const QByteArray& Key, const QByteArray& Nonce,
                                           QByteArray& Tag);
std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& Cipher, const QByteArray& Key, const QByteArray& Nonce,
                                           const QByteArray& Tag);

// The first 16 bytes of SHA-256 over the UTF-16LE bytes of Password.
QByteArray passwordKey(const QString& Password);
// AES-128-CBC, zero IV, PKCS#7 padding. Key must hold 16 bytes.
QByteArray aes128CbcEncrypt(const QByteArray& Plain, const QByteArray& Key);
// Empty when the data is not a whole number of blocks or the padding is wrong (a wrong key usually
// shows as wrong padding, but not always).
std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& Cipher, const QByteArray& Key);

// Base64 of the AES ciphertext of Text's UTF-16LE bytes.
QString encryptTextToBase64(const QString& Text, const QString& Password);
// The UTF-16LE text back; empty when the Base64 or the ciphertext is malformed.
std::optional<QString> decryptTextFromBase64(const QString& Base64, const QString& Password);

// The library's password cipher for texts: DataStr's UTF-8 bytes under AES-256-GCM with a key derived by PBKDF2
// (100000 rounds) from the UTF-8 password and a random salt, a random nonce; Base64 of version (1) | salt (16) |
// nonce (12) | ciphertext | tag (16). The format and round count never change (stored texts must stay
// readable). Derived keys are kept in a small bounded cache. An empty DataStr gives an empty text. Encrypting
// raises Exception when the random generator fails; decrypting gives nothing for a malformed text or a
// wrong password.
QString madEncrypt(const QString& DataStr, const QString& PasswordStr);
std::optional<QString> madDecrypt(const QString& DataStr, const QString& PasswordStr);
// The same cipher on bytes: Data and Password are enciphered as they are (the text forms above pass UTF-8
// bytes, so either form reads the other's texts); the result is the Base64 text in ASCII bytes. Decrypting
// ignores white space and control characters around the text.
QByteArray madEncryptBytes(const QByteArray& Data, const QByteArray& Password);
std::optional<QByteArray> madDecryptBytes(const QByteArray& Data, const QByteArray& Password);

// True only when Signature (64 bytes) is the Ed25519 signature of Data (the whole message, as
// `openssl pkeyutl -sign -rawin` makes it) under PublicKey (the 32 raw bytes of the key); false for a wrong
// length of either, a key the library refuses, or a signature that does not verify.
bool ed25519Verify(const QByteArray& Data, const QByteArray& Signature, const QByteArray& PublicKey);
bool ed25519Verify(const char* Data, qint64 Size, const QByteArray& Signature, const QByteArray& PublicKey);

QByteArray utf16le(const QString& Text);
QString fromUtf16le(const QByteArray& Bytes);

} // namespace qo::crypto
