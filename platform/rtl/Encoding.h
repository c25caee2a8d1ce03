#pragma once
// Text encodings: the Windows-1254 ("ANSI") code page used by the program's files and databases,
// UTF-8 (also in its generalised form that carries lone UTF-16 surrogates), UTF-16.
// None of these functions throws on bad input.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum class TEncoding {
    Ansi,            // Windows-1254
    UTF8,            // writes the byte-order mark EF BB BF
    UTF8NoBOM,
    Unicode,         // UTF-16 little endian with BOM FF FE
    BigEndianUnicode // UTF-16 big endian with BOM FE FF
};

namespace rtl {

// Windows-1254 -> UTF-16. Bytes the code page leaves undefined decode to the same-numbered code point.
QString fromCp1254(QByteArrayView bytes);
// UTF-16 -> Windows-1254. Characters outside the code page (and lone surrogates) become '?'.
QByteArray toCp1254(QStringView text);
// True when every character of text has a Windows-1254 byte.
bool isCp1254(QStringView text);
// The first character of text that Windows-1254 lacks (a surrogate pair whole), or an empty string when the
// code page holds all of text: the checked path for writers that must refuse such text rather than store '?'.
// With definedOnly, the code points of the bytes the code page leaves undefined (U+0081, U+008D, U+008E,
// U+008F, U+0090, U+009D, U+009E), which the codec carries as those bytes, count as lacking too.
QString firstNonCp1254(QStringView text, bool definedOnly = false);
// The first surrogate of text that is not half of a pair (no character of any encoding), or an empty string.
QString firstLoneSurrogate(QStringView text);

// Windows code pages by number: 1254 converts with the codec above; 874, 932, 936, 949, 950, 1250-1253 and
// 1255-1258 with the system's converters (glibc iconv "CP<n>"); 65001 is UTF-8. The conversions never throw:
// a byte the page leaves undefined decodes to the same-numbered code point (and encodes back to it), a broken
// multi-byte sequence decodes to U+FFFD, and a character the page lacks (a lone surrogate too) encodes as '?'.
// Safe from any thread.
// True for the numbers above whose converter this system has.
bool isSupportedCodePage(int CodePage);
// A number that isSupportedCodePage refuses converts as Windows-1254.
QString fromCodePage(int CodePage, QByteArrayView bytes);
QByteArray toCodePage(int CodePage, QStringView text);

// UTF-8 that also carries lone surrogates as three-byte sequences (ED A0 80 .. ED BF BF), so that any
// sequence of UTF-16 code units survives a round trip. A valid surrogate pair stays ordinary 4-byte UTF-8.
QByteArray toGeneralizedUtf8(QStringView text);
// Decodes UTF-8 and the generalised form above; malformed bytes decode to U+FFFD.
QString fromGeneralizedUtf8(QByteArrayView bytes);

// The byte-order mark at the start of bytes, if any: sets encoding and returns the mark's length (0: none).
int detectBom(QByteArrayView bytes, TEncoding& encoding);

// Decodes a whole file's bytes: a byte-order mark decides the encoding, otherwise fallback is used.
QString decodeText(QByteArrayView bytes, TEncoding fallback = TEncoding::Ansi, TEncoding* used = nullptr);
// Encodes text, with the byte-order mark when the encoding has one and writeBom is set.
QByteArray encodeText(QStringView text, TEncoding encoding, bool writeBom = true);

} // namespace rtl
