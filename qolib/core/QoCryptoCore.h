#pragma once
// The AES core shared by the program's text ciphers: AES-128-CBC with a zero IV and PKCS#7 padding,
// keyed by the first 16 bytes of SHA-256 over the UTF-16LE pass phrase, Base64 on the outside.
// Stateless and safe from any thread.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qo::crypto {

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

QByteArray utf16le(const QString& Text);
QString fromUtf16le(const QByteArray& Bytes);

} // namespace qo::crypto
