#pragma once
// Conversions between byte strings (in the library code page, XLSCodePage), texts and the string images
// that BIFF8 records store; the packed key/value strings in which a cell keeps its optional properties; the
// ASCII case folds used for comparisons with ASCII words (the letter "i" folds to "I" under every locale).
// None of these throws; they read the library code page and are otherwise free of shared state.

#include <QByteArray>
#include <QChar>
#include <QString>

// Converts S into Buffer: at most BufferLength - 1 units, then a zero unit. Returns the units written before
// the zero (0 when BufferLength is below 1, and then nothing is written).
int AnsiToWideBuf(const QByteArray& S, char16_t* Buffer, int BufferLength);
// The Count characters as a byte string (empty for Count 0).
void WideCharsToAnsi(const QChar* Chars, int Count, QByteArray& S);
// Each byte followed by a zero byte: the UTF-16LE image of Latin-1 text.
QByteArray WidenBytes(const QByteArray& S);
// True when the high byte of every UTF-16LE unit of Image except the last is zero (Image ends with a zero
// terminator unit).
bool IsLowByteOnly(const QByteArray& Image);
// The BIFF8 string image of a byte string: 0x00 and one byte per character when every character of its text
// lies below U+0100 (the characters' low bytes), else 0x01 and the text in UTF-16LE.
QByteArray AnsiToBiffString(const QByteArray& S);
// The most characters (UTF-16 units) the text of a cell holds in a file.
inline constexpr int kXLSMaxCellText = 32767;
// The most characters of a cell comment's text in a file (its text box record counts them in 16 bits).
inline constexpr int kXLSMaxCommentText = 65535;
// How many of the Count characters (CharSize bytes each, 2 for UTF-16LE) that begin at At in Chars a cell's
// text keeps, or a piece of a record holds when it has room for Fit characters: at most that many, and never
// ending between the two halves of a character beyond the BMP (the piece or the text then ends one earlier).
int XLSCharsThatFit(const QByteArray& Chars, qint64 At, int CharSize, int Count, int Fit);
// Text cut to MaxChars characters as XLSCharsThatFit cuts it (never between the two halves of a pair).
QString XLSTextCut(const QString& Text, int MaxChars);
// Text cut to the kXLSMaxCellText characters a cell holds, as XLSTextCut cuts it.
QString XLSCellText(const QString& Text);
// The UTF-16LE bytes of S (empty for an empty S).
QByteArray WideToBytes(const QString& S);
// For an image that starts with 0x01: Result = the following bytes as UTF-16LE. Other images leave Result.
void BiffStringToWide(const QByteArray& Image, QString& Result);
// The UTF-16LE bytes of a byte string's text.
QByteArray AnsiToWideBytes(const QByteArray& S);
// The byte string of a UTF-16LE image's text (empty for an empty image).
QByteArray WideBytesToAnsi(const QByteArray& Image);
// A text of Image.size() / 2 units holding the UTF-16LE bytes (an odd last byte is ignored).
QString BytesToWide(const QByteArray& Image);
// The text of a byte string up to its first zero byte.
QString AnsiToWide(const QByteArray& S);
// Text with every occurrence of Old replaced by New, left to right, replaced text not scanned again. An empty
// Old leaves Text as it is.
QString WideReplaceAll(const QString& Text, const QString& Old, const QString& New);
// ASCII letters lower-cased, every other character kept.
QString WideLowerCase(const QString& S);
// ASCII letters upper-cased, every other byte kept.
QByteArray UpperCaseBytes(const QByteArray& S);

// Packed key/value strings: segments of the marker FF 00 FF 63, the key, the marker, the value, the marker.
// Sets Key's value: replaces the key's segment in place, or appends one; an empty Value removes the segment.
// A segment of the key without its closing marker empties Packed (it cannot be repaired).
void SetPackedValue(QByteArray& Packed, const QByteArray& Key, const QByteArray& Value);
// The value of Key, or empty. Keys are matched at segment starts only, never inside a value.
QByteArray GetPackedValue(const QByteArray& Packed, const QByteArray& Key);
