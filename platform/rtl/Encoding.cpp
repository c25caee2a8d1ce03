#include "Encoding.h"

#include <array>

namespace rtl {
namespace {

// Code points of the bytes 0x80..0x9F; 0 marks a byte the code page does not define.
constexpr std::array<char16_t, 32> kHigh80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,      //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

char16_t byteToUnicode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        char16_t c = kHigh80[b - 0x80];
        return c ? c : char16_t(b);
    }
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return char16_t(b);
    }
}

// Returns the byte for c, or -1 when the code page has none.
int unicodeToByte(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xA0 && c <= 0xFF) {
        switch (c) {
        case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
            return -1; // those bytes hold Turkish letters instead
        default:
            return c;
        }
    }
    switch (c) {
    case 0x011E: return 0xD0;
    case 0x0130: return 0xDD;
    case 0x015E: return 0xDE;
    case 0x011F: return 0xF0;
    case 0x0131: return 0xFD;
    case 0x015F: return 0xFE;
    default: break;
    }
    for (int i = 0; i < 32; ++i)
        if (kHigh80[i] == c)
            return 0x80 + i;
    // The undefined bytes decode to their own number; encode them back the same way.
    if (c >= 0x80 && c <= 0x9F && kHigh80[c - 0x80] == 0)
        return c;
    return -1;
}

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

QByteArray utf16Bytes(QStringView text, bool bigEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (bigEndian) {
            out.append(char(u >> 8));
            out.append(char(u & 0xFF));
        } else {
            out.append(char(u & 0xFF));
            out.append(char(u >> 8));
        }
    }
    return out;
}

QString fromUtf16Bytes(QByteArrayView bytes, bool bigEndian)
{
    QString out;
    out.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
    }
    return out;
}

} // namespace

QString fromCp1254(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(byteToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray toCp1254(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character outside the code page: one '?'
            out.append('?');
            continue;
        }
        int b = unicodeToByte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

bool isCp1254(QStringView text)
{
    for (QChar ch : text)
        if (unicodeToByte(ch.unicode()) < 0)
            return false;
    return true;
}

QString firstNonCp1254(QStringView text, bool definedOnly)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool undefined = c >= 0x80 && c <= 0x9F && kHigh80[c - 0x80] == 0;
        if (unicodeToByte(c) >= 0 && !(definedOnly && undefined))
            continue;
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return QString();
}

QString firstLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QString(c);
    }
    return QString();
}

QByteArray toGeneralizedUtf8(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            appendUtf8(out, c); // lone surrogates included
        }
    }
    return out;
}

QString fromGeneralizedUtf8(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    auto cont = [&](qsizetype i) { return i < n && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
        } else if (b >= 0xC2 && b < 0xE0 && cont(i + 1)) {
            out.append(QChar(char16_t(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F))));
            i += 2;
        } else if (b >= 0xE0 && b < 0xF0 && cont(i + 1) && cont(i + 2)) {
            char32_t cp = ((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
            if (cp < 0x800) {
                out.append(QChar(QChar::ReplacementCharacter));
            } else {
                out.append(QChar(char16_t(cp))); // lone surrogates come back as they were written
            }
            i += 3;
        } else if (b >= 0xF0 && b < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            char32_t cp = ((b & 0x07) << 18) | ((bytes[i + 1] & 0x3F) << 12) | ((bytes[i + 2] & 0x3F) << 6)
                          | (bytes[i + 3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) {
                out.append(QChar(QChar::ReplacementCharacter));
            } else {
                out.append(QChar(QChar::highSurrogate(cp)));
                out.append(QChar(QChar::lowSurrogate(cp)));
            }
            i += 4;
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
            ++i;
        }
    }
    return out;
}

int detectBom(QByteArrayView bytes, TEncoding& encoding)
{
    auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        encoding = TEncoding::UTF8;
        return 3;
    }
    if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
        encoding = TEncoding::Unicode;
        return 2;
    }
    if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
        encoding = TEncoding::BigEndianUnicode;
        return 2;
    }
    return 0;
}

QString decodeText(QByteArrayView bytes, TEncoding fallback, TEncoding* used)
{
    TEncoding enc = fallback;
    int skip = detectBom(bytes, enc);
    if (used)
        *used = enc;
    QByteArrayView body = bytes.sliced(skip);
    switch (enc) {
    case TEncoding::Ansi: return fromCp1254(body);
    case TEncoding::UTF8:
    case TEncoding::UTF8NoBOM: return fromGeneralizedUtf8(body);
    case TEncoding::Unicode: return fromUtf16Bytes(body, false);
    case TEncoding::BigEndianUnicode: return fromUtf16Bytes(body, true);
    }
    return {};
}

QByteArray encodeText(QStringView text, TEncoding encoding, bool writeBom)
{
    switch (encoding) {
    case TEncoding::Ansi: return toCp1254(text);
    case TEncoding::UTF8:
        return writeBom ? QByteArray("\xEF\xBB\xBF") + toGeneralizedUtf8(text) : toGeneralizedUtf8(text);
    case TEncoding::UTF8NoBOM: return toGeneralizedUtf8(text);
    case TEncoding::Unicode:
        return writeBom ? QByteArray("\xFF\xFE") + utf16Bytes(text, false) : utf16Bytes(text, false);
    case TEncoding::BigEndianUnicode:
        return writeBom ? QByteArray("\xFE\xFF") + utf16Bytes(text, true) : utf16Bytes(text, true);
    }
    return {};
}

} // namespace rtl
