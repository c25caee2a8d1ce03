#include "PSValText.h"

#include "FormatSettings.h"
#include "SysUtils.h"

#include <cmath>

namespace pascal {

namespace {

ValReading invalidAt(qsizetype index)
{
    ValReading r;
    r.code = index + 1;
    return r;
}

// The bits of a signed kind (0 for an unsigned one).
int signedWidth(TypeKind k)
{
    switch (k) {
    case TypeKind::ShortInt: return 8;
    case TypeKind::SmallInt: return 16;
    case TypeKind::Integer: return 32;
    case TypeKind::Int64: return 64;
    default: return 0;
    }
}

bool isDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Read when the whole text is a float's, else Invalid with the position.
ValReading scanFloat(const QString& s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s[i] == u' ')
        ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    int digits = 0;
    for (; i < n && isDecimalDigit(s[i]); ++i)
        ++digits;
    if (i < n && s[i] == u'.')
        for (++i; i < n && isDecimalDigit(s[i]); ++i)
            ++digits;
    if (digits == 0)
        return invalidAt(i);
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        const qsizetype first = i;
        while (i < n && isDecimalDigit(s[i]))
            ++i;
        if (i == first)
            return invalidAt(i);
    }
    if (i < n)
        return invalidAt(i);
    ValReading r;
    r.outcome = ValReading::Outcome::Read;
    return r;
}

} // namespace

ValReading valInteger(const QString& s, TypeKind k, qint64 low, qint64 high)
{
    // the number ends at a #0 (what follows it is not read)
    const qsizetype n = s.contains(QChar(0)) ? s.indexOf(QChar(0)) : s.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    const bool isSigned = signedWidth(k) > 0;
    int base = 10;
    if (i < n) {
        const QChar c = s[i];
        if (c == u'$' || c == u'x' || c == u'X') {
            base = 16;
            ++i;
        } else if (c == u'%') {
            base = 2;
            ++i;
        } else if (c == u'&') {
            base = 8;
            ++i;
        } else if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
            base = 16;
            i += 2;
        }
    }
    if (negative && !isSigned) {
        // at the first digit: past the base's prefix and the zeros before the text's last character
        while (i + 1 < s.size() && s[i] == u'0')
            ++i;
        return invalidAt(i);
    }
    // a signed decimal number within Int64's range, every other one within 64 bits
    const quint64 limit = base != 10 || !isSigned ? ~quint64(0) : negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 value = 0;
    const qsizetype first = i;
    for (; i < n; ++i) {
        const int d = rtl::hexDigitValue(s[i]);
        if (d < 0 || d >= base || value > (limit - quint64(d)) / quint64(base))
            return invalidAt(i);
        value = value * quint64(base) + quint64(d);
    }
    if (i == first)
        return invalidAt(i);
    ValReading r;
    r.outcome = ValReading::Outcome::OutOfRange;
    qint64 v = 0;
    if (!isSigned) {
        if (value > quint64(high))
            return r;
        v = qint64(value);
    } else if (negative) {
        // the magnitude, then its sign: '-$80' is a ShortInt's least, '-$81' lies below it
        if (value > quint64(1) << 63)
            return r;
        v = qint64(0 - value);
    } else if (base == 10) {
        v = qint64(value);
    } else {
        // the bits of the variable's width, read as its signed number
        const int width = signedWidth(k);
        if (width < 64 && value >> width)
            return r;
        v = width < 64 && value >> (width - 1) ? qint64(value) - (qint64(1) << width) : qint64(value);
    }
    if (v < low || v > high)
        return r;
    r.outcome = ValReading::Outcome::Read;
    r.i = v;
    return r;
}

ValReading valFloat(const QString& s)
{
    ValReading r = scanFloat(s);
    // a number the text holds that an Extended cannot is an infinity of its sign
    if (r.outcome == ValReading::Outcome::Read && !rtl::TryStrToExtended(s, r.f, TFormatSettings::Invariant()))
        r.f = s.trimmed().startsWith(u'-') ? -HUGE_VALL : HUGE_VALL;
    return r;
}

ValReading valCurrency(const QString& s)
{
    ValReading r = scanFloat(s);
    if (r.outcome == ValReading::Outcome::Read && !rtl::TryStrToCurr(s, r.i, TFormatSettings::Invariant())) {
        r.outcome = ValReading::Outcome::Invalid;
        r.code = s.size();
    }
    return r;
}

} // namespace pascal
