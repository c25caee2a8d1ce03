#pragma once
// The administrator password as the program keeps it: LOGININFO's ADMINPASS holds a salted hash,
// "pbkdf2-sha256$<iterations>$<salt Base64>$<hash Base64>", never the password itself. Empty means
// no password; a password of blanks only counts as none. Every place that reads or writes the
// password goes through these helpers:
// - the administrator gate (AdminPassGate.h) turns a plain value (as older versions stored it) into
//   a hash before it uses it, and hands the stored hash to the login form;
// - the login form checks the typed password with VerifyAdminPassword and, after a successful login,
//   stores LOGININFO with the hash it was handed, unchanged (StoreLoginInfo);
// - the settings editor starts both password edits with AdminPasswordEditText and stores what
//   AdminPasswordFromEdits gives.
// The hash format itself is composed, read and checked in CryptoUtils.h. Stateless; safe from any thread.

#include <QString>
#include <optional>

class TQoStorage;

namespace engine {

// The PBKDF2-HMAC-SHA-256 rounds of a new hash.
constexpr int kAdminPasswordIterations = 600000;

// The hash to store for Password (trimmed first), with a fresh random salt. Raises EInvalidArgument
// for a password of blanks only (that is no password: store the empty text instead).
QString HashAdminPassword(const QString& Password, int Iterations = kAdminPasswordIterations);
// True when Stored is a hash in the format above (known scheme, 1 to 10 000 000 rounds, a salt of at
// least 8 bytes and a 32-byte hash).
bool IsAdminPasswordHash(const QString& Stored);
// True when Stored (trimmed) starts with "pbkdf2-sha256$" but is no hash in the format above: a
// damaged hash. It opens nothing and is never taken for a plain password.
bool IsDamagedAdminPasswordHash(const QString& Stored);
// True when Typed (trimmed; blanks only never match) is the password of Stored: checked against the
// hash, or, for a non-empty value that is neither a hash nor a damaged one, against that plain value
// (trimmed), both in constant time. False when Stored is empty or a damaged hash.
bool VerifyAdminPassword(const QString& Typed, const QString& Stored);
// The value to keep for Stored: a hash, or a damaged one, as it is; a plain value (trimmed) as its
// hash; blanks only as the empty text.
QString UpgradeAdminPassword(const QString& Stored);

// The settings editor: both password edits start with this when a password is set; left in both,
// it keeps the stored value.
QString AdminPasswordPlaceholder();
// The text both password edits start with: the placeholder when Stored holds a password, else empty.
QString AdminPasswordEditText(const QString& Stored);
// ADMINPASS for the texts of the two edits: nothing when they differ (exact comparison, the editor
// refuses "Parola ve Parola Tekrar uyuşmuyor."); Stored (a plain one hashed) when both still hold
// the placeholder; the empty text (no password) when both are blank; otherwise the hash of the text.
std::optional<QString> AdminPasswordFromEdits(const QString& Edit1, const QString& Edit2, const QString& Stored);

// The members of LOGININFO.
struct LoginInfo {
    bool PWDHAT = true;  // remember at start-up: the start-up login asks nothing
    bool PWDHAT2 = true; // remember while the program runs: guarded actions ask nothing
    QString ADMINPASS;   // the stored hash; empty: no password
};

// Reads the members of LOGININFO's JSON text into Info; members that are missing or of another type
// keep Info's values. False (Info untouched) when Text is not a JSON object.
bool ReadLoginInfo(const QString& Text, LoginInfo& Info);
// Compact JSON text: {"PWDHAT":true,"PWDHAT2":true,"ADMINPASS":"..."}.
QString LoginInfoText(const LoginInfo& Info);
// Sets LOGININFO in the store and saves the settings file (file errors raise).
void StoreLoginInfo(TQoStorage& Store, const LoginInfo& Info);

} // namespace engine
