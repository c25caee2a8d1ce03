#pragma once
// String, number and file-name routines with the original runtime's rules. Conversions that take
// TFormatSettings use the process-wide FormatSettings by default.

#include "FormatSettings.h"

#include <QString>
#include <QVariant>
#include <initializer_list>

// --- text ---
// Strip characters up to U+0020 (blanks and control characters).
QString Trim(const QString& S);
QString TrimLeft(const QString& S);
QString TrimRight(const QString& S);
// ASCII-only case mapping (other characters unchanged).
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);
// Case mapping by Turkish rules (i <-> İ, ı <-> I), whatever the machine's locale, one character for one as the
// original platform maps: a letter whose upper case is longer, as "ß" or "ﬁ", stays as it is, so that a position
// in the result is the same position in S.
QString AnsiUpperCase(const QString& S);
QString AnsiLowerCase(const QString& S);
// ASCII case-blind equality / comparison.
bool SameText(const QString& S1, const QString& S2);
int CompareText(const QString& S1, const QString& S2);
// Case-blind by Turkish rules.
bool AnsiSameText(const QString& S1, const QString& S2);
int AnsiCompareText(const QString& S1, const QString& S2);
// The case-blind form of S by the Turkish rules: AnsiUpperCase (i and İ give İ, ı and I give I; "ß" stays "ß"),
// so that a position in the result is the same position in S. The one case folding for user text:
// AnsiSameText and AnsiCompareText compare what AnsiUpperCase gives, and every case-blind search or comparison
// of user text in the library folds with this (never with QString's own case-insensitive compare, which pairs
// I with i). Any thread.
QString AnsiCaseFold(const QString& S);
// S in quotes with inner quotes doubled.
QString QuotedStr(const QString& S);
QString AnsiQuotedStr(const QString& S, QChar Quote);
// Removes the quotes of a quoted text (doubled inner quotes become one); other texts come back unchanged.
QString AnsiDequotedStr(const QString& S, QChar Quote);
QString StringOfChar(QChar C, int Count);
// Line broken into lines of about MaxCol characters: a line is broken after the last of BreakChars that
// fits (the break character stays at the end of the line, the break characters right after it are dropped)
// by inserting BreakStr; a line without a break character that fits stays long; line breaks already in
// Line (BreakStr, or CR LF) are kept; nothing is broken between single or double quotes. MaxCol below 1
// counts as 1.
QString WrapText(const QString& Line, const QString& BreakStr, const QString& BreakChars, int MaxCol);
// The flags of the runtime's text replacement: every occurrence rather than the first, letter case ignored.
enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;

// --- integers ---
namespace rtl {
// The value of one hexadecimal digit (either case), -1 for any other character.
int hexDigitValue(QChar C);
} // namespace rtl

QString IntToStr(qint64 Value);
QString IntToHex(qint64 Value, int Digits);
// Decimal, or hexadecimal with "$", "x", "0x"; leading blanks allowed. Raises EConvertError
// "'S' is not a valid integer value".
int StrToInt(const QString& S);
qint64 StrToInt64(const QString& S);
int StrToIntDef(const QString& S, int Default);
qint64 StrToInt64Def(const QString& S, qint64 Default);
bool TryStrToInt(const QString& S, int& Value);
bool TryStrToInt64(const QString& S, qint64& Value);

// --- floating point ---
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// Shortest form with 15 significant digits ("1,5", "1E20", "1,5E-7").
QString FloatToStr(double Value, const TFormatSettings& FS = FormatSettings);
QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& FS = FormatSettings);
// Format masks with "0", "#", ".", ",", "E+00", literals in quotes and up to three sections "pos;neg;zero".
QString FormatFloat(const QString& Format, double Value, const TFormatSettings& FS = FormatSettings);
namespace rtl {
// FloatToStrF and FormatFloat of an Extended value (the script engine's floats): rounded from the value's own 18
// significant digits, where the double forms start from a double's 17. So an Extended 2.675 (digits 2675000...)
// shows as 2.68 in both, where FormatFloat('0.00') of a double 2.675 (digits 26749999...) gives 2.67.
QString ExtendedToStrF(long double Value, TFloatFormat Format, int Precision, int Digits,
                       const TFormatSettings& FS = FormatSettings);
QString FormatExtended(const QString& Format, long double Value, const TFormatSettings& FS = FormatSettings);
} // namespace rtl
// Leading and trailing blanks allowed; the decimal separator of FS; no thousand separators.
// Raises EConvertError "'S' is not a valid floating point value".
double StrToFloat(const QString& S, const TFormatSettings& FS = FormatSettings);
double StrToFloatDef(const QString& S, double Default, const TFormatSettings& FS = FormatSettings);
bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& FS = FormatSettings);
namespace rtl {
// The same text read into an Extended (the script engine's floats) at its full precision: 1e400 is a number.
long double StrToExtended(const QString& S, const TFormatSettings& FS = FormatSettings);
bool TryStrToExtended(const QString& S, long double& Value, const TFormatSettings& FS = FormatSettings);
// A Currency amount as an Int64 of ten-thousandths. The text (as StrToFloat reads it) is read exactly, never
// through a float: the fifth decimal and the digits after it round half to even ("0.00015" gives 2, "0.00025"
// gives 2); text outside -922337203685477.5808 .. 922337203685477.5807 is refused like text that is no number
// (StrToCurr raises EConvertError "'S' is not a valid floating point value").
qint64 StrToCurr(const QString& S, const TFormatSettings& FS = FormatSettings);
bool TryStrToCurr(const QString& S, qint64& Value, const TFormatSettings& FS = FormatSettings);
// The amount with all its decimals and no trailing zeros ("-0.5", "922337203685477.5807").
QString CurrToStr(qint64 Value, const TFormatSettings& FS = FormatSettings);
// FloatToStrF and FormatFloat of a Currency amount (an Int64 of ten-thousandths), rounded from its exact decimal
// digits as the float forms are from theirs; it holds up to 19 of them, so Precision may be up to 19. An empty
// format shows the amount as CurrToStr does.
QString CurrencyToStrF(qint64 Value, TFloatFormat Format, int Precision, int Digits,
                       const TFormatSettings& FS = FormatSettings);
QString FormatCurrency(const QString& Format, qint64 Value, const TFormatSettings& FS = FormatSettings);
// A Currency amount as an argument of Format (QVariant::fromValue(rtl::CurrencyAmount{...})): its float
// specifiers show its exact digits.
struct CurrencyAmount {
    qint64 TenThousandths = 0;
};
} // namespace rtl
// Banker's rounding (half to even), as the original runtime's Round.
qint64 Round(double Value);
qint64 Trunc(double Value);
double Frac(double Value);
double Int(double Value);

// --- Format ---
// The runtime's Format: %[index:][-][width][.prec]type with d u x e f g n m s p; "%%" is one "%". %u and %x
// read an int (or a narrower integer) as 32 unsigned bits and a wider integer as 64 (-1 gives FFFFFFFF as int).
// A long double argument (QVariant::fromValue<long double>) is an Extended: its float specifiers round it as
// rtl::ExtendedToStrF does; an rtl::CurrencyAmount is rounded as rtl::CurrencyToStrF does (%f, %n and %m show
// all its digits). Raises EConvertError when an argument does not fit its specifier.
QString Format(const QString& Fmt, std::initializer_list<QVariant> Args, const TFormatSettings& FS = FormatSettings);
QString Format(const QString& Fmt, const QVariantList& Args, const TFormatSettings& FS = FormatSettings);

// --- file names ("/" separates folders; folder paths keep their trailing separator) ---
QString IncludeTrailingPathDelimiter(const QString& S);
QString ExcludeTrailingPathDelimiter(const QString& S);
QString ExtractFilePath(const QString& FileName); // with the trailing "/"
QString ExtractFileDir(const QString& FileName);  // without it
QString ExtractFileName(const QString& FileName);
QString ExtractFileExt(const QString& FileName);  // with the dot
QString ChangeFileExt(const QString& FileName, const QString& Extension);
bool FileExists(const QString& FileName);
bool DirectoryExists(const QString& Dir);
// Creates Dir with all missing parents; true when it exists afterwards.
bool ForceDirectories(const QString& Dir);
bool DeleteFile(const QString& FileName);
qint64 FileSizeOf(const QString& FileName); // -1 when missing
