#pragma once
// The AES-128 text cipher (Base64 or hexadecimal outside), the hex and Base64 helpers the program's
// ciphered texts and key store use, and the keyless scramble of stored values. Stateless and safe from
// any thread. The cryptographic primitives themselves are in QoCryptoCore.h.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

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
