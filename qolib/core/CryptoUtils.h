#pragma once
// The AES-128 text cipher (Base64 or hexadecimal outside), the hex and Base64 helpers the program's
// ciphered texts and key store use, the keyless scramble of stored values, and the salted password hash. Stateless and safe from
// any thread. The cryptographic primitives themselves are in QoCryptoCore.h.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Raised when a ciphered text cannot be deciphered (not Base64, not whole blocks, wrong padding).
QO_DECLARE_EXCEPTION(ECryptoError, Exception)

// Base64 of the AES-128 ciphertext of Text's UTF-16LE bytes under Password (key: the first 16 bytes of
// SHA-256 over the UTF-16LE password; CBC, zero IV, PKCS#7 padding). An empty Text gives an empty text.
// Raises EAssertionFailed "Şifre Boş Olamaz" for an empty Password.
QString AesEncryptText(const QString& Text, const QString& Password);
// The plain text of AesEncryptText's output, stripped of leading and trailing characters up to U+0020.
// An empty input gives an empty text. Raises EAssertionFailed "Şifre Boş Olamaz" for an empty Password and
// ECryptoError when the input is not a ciphertext this password opens (a wrong password is usually, not
// always, seen: CBC padding cannot tell every wrong key).
QString AesDecryptText(const QString& Base64Text, const QString& Password);
// TextToHex of AesEncryptText, and the reverse; failures as above (HexToText's EConvertError included).
QString AesEncryptTextHex(const QString& Text, const QString& Password);
QString AesDecryptTextHex(const QString& HexText, const QString& Password);

// Each UTF-16 unit as upper-case hexadecimal with at least two digits, joined ("AB" gives "4142").
QString TextToHex(const QString& Text);
// Each pair of hexadecimal digits read as one character code ("4142" gives "AB"); a trailing odd digit
// is ignored. Raises EConvertError for a pair that is not hexadecimal.
QString HexToText(const QString& HexText);

// Standard Base64 without line breaks; decoding skips characters outside the alphabet.
QString BytesToBase64(const QByteArray& Bytes);
QByteArray Base64ToBytes(const QString& Text);
// Standard Base64 in lines of 76 characters (57 bytes) separated by CR LF. With BreakAfterFullLine a last
// line of 76 characters is followed by CR LF too; a shorter last line never is.
QString BytesToBase64Lines(const QByteArray& Bytes, bool BreakAfterFullLine);

// The keyless scramble of stored values: every UTF-16 code unit complemented (unit x becomes 0xFFFF - x).
// The result has the input's length; applied twice it gives the text back.
QString EnDeCrypt(const QString& Value);

// The salted password hash: "pbkdf2-sha256$<iterations>$<salt Base64>$<hash Base64>", PBKDF2-HMAC-SHA-256
// over the password's UTF-8 bytes with a salt of 16 random bytes, giving 32 bytes. The password is taken
// as it is given (callers trim or fold it first when their rules say so).

// The rounds a hash may name: 1 to this.
constexpr int kPasswordHashMaxIterations = 10000000;

// The hash of Password with a fresh salt; nothing when the crypto library fails. Raises EInvalidArgument
// for Iterations outside 1..kPasswordHashMaxIterations.
std::optional<QString> ComposePasswordHash(const QString& Password, int Iterations);
// True when Text is a hash in the format above (known scheme, 1 to kPasswordHashMaxIterations rounds written
// without leading zeros, a strict Base64 salt of at least 8 bytes and a 32-byte hash).
bool IsPasswordHash(const QString& Text);
// True when Text starts with the scheme's name and "$" (a hash, or a damaged one).
bool HasPasswordHashScheme(const QString& Text);
// Whether Password is the password of the hash Stored, compared in constant time; nothing when Stored is no
// hash in the format above or the crypto library fails.
std::optional<bool> CheckPasswordHash(const QString& Password, const QString& Stored);
// True when A and B are the same text, compared through their digests so that the time taken says nothing
// about either.
bool ConstantTimeTextEqual(const QString& A, const QString& B);
