#pragma once
// Text helpers of the general component as free functions: splitting, named blocks, encodings (HTML form,
// URL, Base64, line breaks, a password cipher), Boolean and Variant conversions, casing with Turkish rules,
// set membership, a random token and a debug-channel writer. TQoGenelCmp's methods of the same names
// forward here. None keeps state; each may be called from any thread that owns its arguments. The keyless
// scramble EnDeCrypt is in CryptoUtils.h.

#include "QoGenelTranslate.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QBuffer;
class QIODevice;
class TStringList;

namespace qo {

// The parts of S between any of the characters of Delimiters; adjacent delimiters give empty parts,
// an empty S gives none.
QStringList SplitString(const QString& S, const QString& Delimiters);
// True when Text is empty once blanks and control characters are trimmed from both ends.
bool StringEmpty(const QString& Text);
// Named blocks: the lines between the whole lines "<[Name]>" and "</[Name]>" (first occurrences,
// tags compared case-blind). Get: the block's lines joined by CR LF, empty when the block is missing.
QString StringGetPart(const QString& Value, const QString& BlockName);
// Value without the block (tag lines included); every line followed by CR LF.
QString StringDeletePart(const QString& Value, const QString& BlockName);
// OldValue without the block, then the block with BlockValue appended at the end; every line
// followed by CR LF.
QString StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue);
// Sorts SList in place by the numeric value of its strings (the locale's decimal separator).
// Raises EConvertError on a string that is no number; the list is then left as it was.
void StringListExtendedSort(TStringList& SList);
// HTML form encoding through Windows-1254: A-Z a-z 0-9 $ ! ' ( ) * - . @ _ stay, a blank becomes "+",
// every other byte "%XX".
QString HttpEncode(const QString& Text);
// The reverse ("%%" is one "%"). Raises EConvertError on a "%" without two following characters
// or with two that are not hexadecimal.
QString HttpDecode(const QString& Text);
// Percent encoding of the UTF-8 bytes: letters, digits and "." stay.
QString UrlEncode(const QString& Text);
// "%XX" and "+" decoded; the bytes read as UTF-8 when they are valid UTF-8, else as Windows-1254.
// A "%" not followed by two hexadecimal digits stays as it is.
QString UrlDecode(const QString& Text);
// Every CR LF, then CR, then LF replaced by Seperator, then every "&" removed.
QString EncodeLineBreak(const QString& Value, const QString& Seperator);
// Every Seperator replaced by CR LF (an empty Seperator changes nothing).
QString DecodeLineBreak(const QString& Value, const QString& Seperator);
// MenuCaption without its accelerator marks ("&").
QString AccellTemizle(const QString& MenuCaption);
// DataStr enciphered with PasswordStr (AES-256-GCM, key by PBKDF2 over the password with a random
// salt, random nonce), Base64-coded. An empty DataStr gives an empty text.
QString MadSifrele(const QString& DataStr, const QString& PasswordStr);
// The text back from MadSifrele's output; an empty text gives an empty text. Raises EConvertError (its
// text translated through Language) when the input is not such a text or the password is wrong (nothing
// is guessed).
QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr, TFileSearch* Language = DefaultLanguage());
// Base64 of the rest of AStream, CR LF after every 76 characters (after every 57 input bytes).
QString StreamToBase64(QIODevice& AStream);
// A new buffer (owned by the caller), open for reading and writing at position 0, holding the
// decoded bytes; blanks, line breaks and other characters outside the alphabet are skipped.
std::unique_ptr<QBuffer> Base64ToDecodeStream(const QString& Base64);
// Decodes Base64 into the file AFileName, replaced atomically. Raises EFCreateError or EWriteError when
// it cannot be written (the old file stays whole).
void Base64ToDecodeFile(const QString& Base64, const QString& AFileName);
QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr);
// True when Str equals TrueStr, false when it equals FalseStr (exact, TrueStr first), else Default.
bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr, bool Default);
int BooleanToInt(bool Bool, int TrueValue, int FalseValue);
// True when Bool equals TrueValue, false when it equals FalseValue (TrueValue first), else Default.
bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default);
// AValue decoded by the encoding named AByteEncoding ("windows-1254"/"ANSI", "UTF-8", "UTF-16LE",
// "UTF-16BE", "ISO-8859-1"); empty or unknown names decode as ASCII, other bytes giving "?".
QString BytesToString(const QByteArray& AValue, const QString& AByteEncoding = QString());
// "#RRGGBB" of a colour value 0x00BBGGRR.
QString ColorToHTML(int aColor);
// True when Value equals one of InValue (exact); false for an empty list.
bool QoIn(const QString& Value, const QStringList& InValue);
QVariant QoIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse);
// Lower / upper case by Turkish rules ("i" <-> "İ", "ı" <-> "I") whatever the machine's locale;
// the result keeps the input's length.
QString QoLowerCase(const QString& Value);
QString QoUpperCase(const QString& Value);
// Plain Latin capitals: a-z to A-Z, Turkish letters to C G I O S U; apostrophes are removed.
QString FUPEng(const QString& AStr);
// One character of FUPEng; an apostrophe gives the character 0 (no character).
QChar CharFUpEng(QChar AStr);
// True when the whole text is a 64-bit integer (leading blanks, sign, decimal or hexadecimal
// after "$", "x" or "0x").
bool IsNumeric(const QString& AValue);
// Null, or a value that does not convert, gives Default.
long double VarToFloat(const QVariant& Value, long double Default);
// Null or a blank text gives Default; a value that does not convert raises EConvertError.
int VarToInteger(const QVariant& Value, int Default);
// Null gives Default; a value that does not convert raises EConvertError.
qint64 VarToLargeint(const QVariant& Value, qint64 Default);
// The ItemIndex-th item (from 1) of AValue split at the one-character separator AAyrac, trimmed;
// empty when there is no such item. A longer separator never matches (the text is item 1).
QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac);
// DonusTipi 1: the given names (before the last blank), else the surname; both empty without a blank.
QString AdSoyadAyir(const QString& Str, int DonusTipi);
// A fresh 32-character upper-case hexadecimal token (128 random bits from the system's source).
QString GenerateRandomString();
// Writes "<executable name> - AValue" to the program's debug output.
void OutputString(const QString& AValue);

} // namespace qo
