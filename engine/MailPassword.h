#pragma once
// The SMTP password of the mail notifications as the settings file keeps it: MAIL_KULLANICI_PAROLA holds
// "ENC:" followed by EncryptToBase64 of the password (Crypto.h), never the password as typed. A value
// without the marker is the plain password of an older settings file: it is used as it is and written
// enciphered at the next save (EncipherMailPassword). The marker keeps a plain password that happens to be
// valid Base64 from being deciphered into garbage. Every place that reads or writes the password goes
// through these helpers: the mail notification reads it with MailPassword; the settings editor loads its
// edit with MailPassword and stores it with SetMailPassword (its test buttons too); whoever saves the
// settings file calls EncipherMailPassword first. Stateless; safe from any thread.

#include <QString>

class TQoStorage;

namespace engine {

// The marker of an enciphered value.
inline const QString kMailPasswordMarker = QStringLiteral("ENC:");

// The password for a stored value: "ENC:" + cipher text deciphered; any other value as it is; the empty
// text for the empty text. Raises ECryptoError for a marked value that does not decipher.
QString MailPasswordFromStored(const QString& Stored);
// The stored value for Password: "ENC:" + EncryptToBase64(Password); the empty text for the empty password.
QString StoredMailPassword(const QString& Password);

// MAIL_KULLANICI_PAROLA of Store, deciphered (as MailPasswordFromStored).
QString MailPassword(TQoStorage& Store);
// Sets MAIL_KULLANICI_PAROLA of Store to the stored form of Password (in memory; SaveValues writes it).
void SetMailPassword(TQoStorage& Store, const QString& Password);
// Replaces a plain MAIL_KULLANICI_PAROLA of Store by its enciphered form; nothing for an empty or an
// already enciphered value. Call it before the store's SaveValues.
void EncipherMailPassword(TQoStorage& Store);

} // namespace engine
