#pragma once
// The cipher of the passwords kept in the local database (the columns ending in "_ENC"): Base64 of
// AES-128-CBC (zero IV, PKCS#5 padding) over the password's UTF-16LE bytes, keyed by the first 16
// bytes of SHA-256 over the program's fixed pass phrase (UTF-16LE). Every installation uses the same
// key, so a value written by one is read by every other. Stateless; safe from any thread.

#include "CryptoUtils.h" // ECryptoError: a stored text that cannot be deciphered

#include <QString>

// The stored text for a password (blanks kept as typed); the empty text for the empty password.
// Raises ECryptoError when the cipher cannot run.
QString EncryptToBase64(const QString& Text);
// The password for a stored text; the empty text for the empty text. Raises ECryptoError for a text
// that is not the Base64 of a ciphertext made with this key.
QString DecryptFromBase64(const QString& Text);
// The longest password whose stored text fits a column of Size characters (the stored text's length follows the
// password's length alone); 0 for a Size below 1.
int LongestStorablePassword(int Size);
// The characters of Password's longest beginning whose stored text fits a column of Size characters, counted as a
// text field counts them (a surrogate pair is one, never halved): all of Password's characters when its own stored
// text fits. A character outside the first plane takes two of the cipher's UTF-16 units, so fewer of them fit.
int StorablePasswordCharacters(const QString& Password, int Size);
