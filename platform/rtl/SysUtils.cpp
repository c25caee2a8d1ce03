#include "SysUtils.h"

#include "Characters.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------- text

QString Trim(const QString& S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= 32)
        ++b;
    while (e > b && S[e - 1].unicode() <= 32)
        --e;
    return (b == 0 && e == S.size()) ? S : S.mid(b, e - b);
}

QString TrimLeft(const QString& S)
{
    qsizetype b = 0;
    while (b < S.size() && S[b].unicode() <= 32)
        ++b;
    return S.mid(b);
}

QString TrimRight(const QString& S)
{
    qsizetype e = S.size();
    while (e > 0 && S[e - 1].unicode() <= 32)
        --e;
    return S.left(e);
}

QString UpperCase(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

namespace {

// Each character's simple case mapping, one character for one, with the Turkish letters' own: upper case makes
// i İ and ı I, lower case makes I ı and İ i.
QString turkishCase(const QString& S, bool upper)
{
    QString r = S;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char16_t c = r.at(i).unicode();
        if (upper ? c == u'i' : c == u'I') {
            r[i] = upper ? u'\u0130' : u'\u0131';
        } else if (upper ? c == u'\u0131' : c == u'\u0130') {
            r[i] = upper ? u'I' : u'i';
        } else if (QChar::isHighSurrogate(c) && i + 1 < r.size() && r.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, r.at(i + 1).unicode());
            const char32_t mapped = upper ? QChar::toUpper(code) : QChar::toLower(code);
            if (QChar::requiresSurrogates(mapped)) {
                r[i] = QChar(QChar::highSurrogate(mapped));
                r[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
        } else {
            const char32_t mapped = upper ? QChar::toUpper(char32_t(c)) : QChar::toLower(char32_t(c));
            if (!QChar::requiresSurrogates(mapped))
                r[i] = QChar(char16_t(mapped));
        }
    }
    return r;
}

} // namespace

QString AnsiUpperCase(const QString& S)
{
    return turkishCase(S, true);
}

QString AnsiLowerCase(const QString& S)
{
    return turkishCase(S, false);
}

QString AnsiCaseFold(const QString& S)
{
    return AnsiUpperCase(S);
}

bool SameText(const QString& S1, const QString& S2)
{
    return CompareText(S1, S2) == 0;
}

int CompareText(const QString& S1, const QString& S2)
{
    QString a = UpperCase(S1), b = UpperCase(S2);
    int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool AnsiSameText(const QString& S1, const QString& S2)
{
    return AnsiCompareText(S1, S2) == 0;
}

int AnsiCompareText(const QString& S1, const QString& S2)
{
    int c = QString::compare(AnsiUpperCase(S1), AnsiUpperCase(S2), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString QuotedStr(const QString& S)
{
    return AnsiQuotedStr(S, u'\'');
}

QString AnsiQuotedStr(const QString& S, QChar Quote)
{
    QString r = S;
    r.replace(Quote, QString(2, Quote));
    return Quote + r + Quote;
}

QString AnsiDequotedStr(const QString& S, QChar Quote)
{
    if (S.size() < 2 || S.front() != Quote || S.back() != Quote)
        return S;
    QString inner = S.mid(1, S.size() - 2);
    QString r;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == Quote) {
            if (i + 1 < inner.size() && inner[i + 1] == Quote)
                ++i;
            else
                return S; // a lone quote inside: not a quoted text
        }
        r += inner[i];
    }
    return r;
}

QString StringOfChar(QChar C, int Count)
{
    return Count > 0 ? QString(Count, C) : QString();
}

namespace {

// WrapText's walk; with CountPairs a surrogate pair takes one column.
QString wrapText(const QString& Line, const QString& BreakStr, const QString& BreakChars, int MaxCol, bool CountPairs)
{
    const QString lineBreak = QStringLiteral("\r\n");
    const auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    const qsizetype lineLen = Line.size();
    const qsizetype breakLen = BreakStr.size();
    MaxCol = std::max(MaxCol, 1);
    QString result;
    // Positions are 0-based: pos the character looked at, linePos the start of the line being built,
    // breakPos the last place the line may be broken after (-1: none yet).
    qsizetype pos = 0, linePos = 0, breakPos = -1;
    int col = 1;
    QChar quote = u' ';
    bool existingBreak = false;
    while (pos < lineLen) {
        const QChar c = Line[pos];
        if (breakLen > 0 && c == BreakStr[0]) {
            if (quote == u' ') {
                existingBreak = QStringView(Line).mid(pos, breakLen).compare(BreakStr, Qt::CaseInsensitive) == 0;
                if (existingBreak) {
                    pos += breakLen - 1;
                    breakPos = pos;
                }
            }
        } else if (BreakChars.contains(c)) {
            if (quote == u' ')
                breakPos = pos;
        } else if (isQuote(c)) {
            if (c == quote)
                quote = u' ';
            else if (quote == u' ')
                quote = c;
        }
        ++pos;
        if (!CountPairs || !c.isHighSurrogate() || pos >= lineLen || !Line[pos].isLowSurrogate())
            ++col; // counting characters, the high half of a pair takes no column of its own
        if (!isQuote(quote) && (existingBreak || (col > MaxCol && breakPos >= linePos))) {
            result += Line.mid(linePos, breakPos - linePos + 1);
            // The next line starts after the break; what was read past it is read again.
            linePos = breakPos + 1;
            if (!existingBreak) {
                if (!isQuote(c))
                    while (linePos < lineLen && BreakChars.contains(Line[linePos]))
                        ++linePos;
                if (linePos < lineLen)
                    result += BreakStr;
            }
            existingBreak = false;
            pos = linePos;
            col = 1;
        }
    }
    result += Line.mid(linePos);
    return result;
}

} // namespace

QString WrapText(const QString& Line, const QString& BreakStr, const QString& BreakChars, int MaxCol)
{
    return wrapText(Line, BreakStr, BreakChars, MaxCol, false);
}

QString rtl::WrapTextInCharacters(const QString& Line, const QString& BreakStr, const QString& BreakChars, int MaxCol)
{
    return wrapText(Line, BreakStr, BreakChars, MaxCol, true);
}

// ---------------------------------------------------------------- integers

int rtl::hexDigitValue(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString IntToStr(qint64 Value)
{
    return QString::number(Value);
}

QString IntToHex(qint64 Value, int Digits)
{
    return QStringLiteral("%1").arg(quint64(Value), Digits, 16, QChar(u'0')).toUpper();
}

bool TryStrToInt64(const QString& S, qint64& Value)
{
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (S[i] == u'-' || S[i] == u'+')) {
        negative = S[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (S[i] == u'x' || S[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    quint64 acc = 0;
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < n; ++i) {
        const int d = rtl::hexDigitValue(S[i]);
        if (d < 0 || d >= base)
            return false;
        if (acc > (limit - d) / base) {
            if (base == 16 && acc <= (~quint64(0) - d) / 16) {
                acc = acc * 16 + d; // hexadecimal may fill all 64 bits
                continue;
            }
            return false;
        }
        acc = acc * base + d;
    }
    Value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

bool TryStrToInt(const QString& S, int& Value)
{
    qint64 v;
    if (!TryStrToInt64(S, v))
        return false;
    bool hex = S.contains(u'$') || S.contains(u'x') || S.contains(u'X');
    if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
        Value = int(quint32(v));
        return true;
    }
    if (v < INT_MIN || v > INT_MAX)
        return false;
    Value = int(v);
    return true;
}

int StrToInt(const QString& S)
{
    int v;
    if (!TryStrToInt(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

qint64 StrToInt64(const QString& S)
{
    qint64 v;
    if (!TryStrToInt64(S, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return v;
}

int StrToIntDef(const QString& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

qint64 StrToInt64Def(const QString& S, qint64 Default)
{
    qint64 v;
    return TryStrToInt64(S, v) ? v : Default;
}

// ---------------------------------------------------------------- floating point

namespace {

// A decimal form of a double: value = 0.Digits x 10^Exponent. Zero has empty Digits.
struct DecimalRec {
    bool Negative = false;
    QString Digits;
    int Exponent = 0;
    bool isZero() const { return Digits.isEmpty(); }
};

// The significant decimal digits each kind of float holds: the rounding of a value starts from these.
constexpr int kDoubleDigits = 17;
constexpr int kExtendedDigits = 18;
// A Currency amount holds up to 19 significant digits, all of them exact.
constexpr int kCurrencyDigits = 19;

// The decimal digits of a float's binary value, to that many significant digits.
DecimalRec exactDecimal(long double value, int significant)
{
    DecimalRec r;
    if (value == 0 || !std::isfinite(value))
        return r;
    r.Negative = value < 0;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.*Le", significant - 1, std::fabs(value));
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            r.Digits += QChar(*p);
    r.Exponent = std::atoi(p + 1) + 1;
    while (!r.Digits.isEmpty() && r.Digits.back() == u'0')
        r.Digits.chop(1);
    return r;
}

// The decimal digits of a Currency amount (ten-thousandths), every one of them.
DecimalRec currencyDecimal(qint64 amount)
{
    DecimalRec r;
    if (amount == 0)
        return r;
    r.Negative = amount < 0;
    r.Digits = QString::number(amount < 0 ? 0 - quint64(amount) : quint64(amount));
    r.Exponent = int(r.Digits.size()) - 4;
    while (r.Digits.back() == u'0')
        r.Digits.chop(1);
    return r;
}

// Rounds half up on the decimal digits to at most Precision significant digits and at most Decimals
// digits after the point.
DecimalRec roundDecimal(DecimalRec r, int precision, int decimals)
{
    if (r.isZero())
        return r;
    qint64 keep = std::min<qint64>(precision, qint64(r.Exponent) + decimals);
    if (keep < 0)
        return DecimalRec{};
    QString& digits = r.Digits;
    if (keep < digits.size()) {
        bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up) {
            qsizetype i = keep - 1;
            while (i >= 0 && digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i < 0) {
                digits.prepend(u'1');
                ++r.Exponent;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
            }
        }
    }
    while (!digits.isEmpty() && digits.back() == u'0')
        digits.chop(1);
    if (digits.isEmpty())
        return DecimalRec{};
    return r;
}


QString groupThousands(const QString& intDigits, QChar sep)
{
    if (sep.isNull())
        return intDigits;
    QString out;
    int n = int(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out += intDigits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += sep;
    }
    return out;
}

// Integer and fraction digit strings of a DecimalRec.
void splitDecimal(const DecimalRec& r, QString& intPart, QString& fracPart)
{
    if (r.isZero()) {
        intPart = QString();
        fracPart = QString();
        return;
    }
    if (r.Exponent <= 0) {
        intPart = QString();
        fracPart = QString(-r.Exponent, u'0') + r.Digits;
    } else if (r.Exponent >= r.Digits.size()) {
        intPart = r.Digits + QString(r.Exponent - r.Digits.size(), u'0');
        fracPart = QString();
    } else {
        intPart = r.Digits.left(r.Exponent);
        fracPart = r.Digits.mid(r.Exponent);
    }
}

QString exponentText(int exp, int minDigits, bool alwaysSign)
{
    QString s = QString::number(std::abs(exp));
    while (s.size() < minDigits)
        s.prepend(u'0');
    if (exp < 0)
        return u'-' + s;
    return alwaysSign ? u'+' + s : s;
}

QString generalText(const DecimalRec& r, int precision, const TFormatSettings& fs)
{
    if (r.isZero())
        return QStringLiteral("0");
    QString sign = r.Negative ? QStringLiteral("-") : QString();
    if (r.Exponent > precision || r.Exponent < -3) {
        QString m = r.Digits.left(1);
        if (r.Digits.size() > 1)
            m += fs.DecimalSeparator + r.Digits.mid(1);
        return sign + m + u'E' + exponentText(r.Exponent - 1, 0, false);
    }
    QString ip, fp;
    splitDecimal(r, ip, fp);
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    return sign + ip + (fp.isEmpty() ? QString() : fs.DecimalSeparator + fp);
}

// FloatToStrF of a value given by its decimal digits, of a kind whose Precision goes up to maxPrecision.
QString decimalText(const DecimalRec& exact, int maxPrecision, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& FS)
{
    Precision = std::clamp(Precision, 1, maxPrecision);
    switch (Format) {
    case ffGeneral: return generalText(roundDecimal(exact, Precision, 9999), Precision, FS);
    case ffExponent: {
        DecimalRec r = roundDecimal(exact, Precision, 9999);
        QString d = r.isZero() ? QString(Precision, u'0') : r.Digits.leftJustified(Precision, u'0');
        QString m = d.left(1) + FS.DecimalSeparator + d.mid(1);
        int exp = r.isZero() ? 0 : r.Exponent - 1;
        return (r.Negative ? QStringLiteral("-") : QString()) + m + u'E'
               + exponentText(exp, std::clamp(Digits, 0, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        Digits = std::clamp(Digits, 0, 18);
        // First to Precision significant digits, then to Digits decimals (the runtime's two steps).
        DecimalRec first = roundDecimal(exact, Precision, 9999);
        if (!first.isZero() && first.Exponent > Precision)
            return generalText(first, Precision, FS);
        DecimalRec r = roundDecimal(first, maxPrecision, Digits);
        QString ip, fp;
        splitDecimal(r, ip, fp);
        if (ip.isEmpty())
            ip = QStringLiteral("0");
        fp = fp.leftJustified(Digits, u'0');
        if (Format != ffFixed)
            ip = groupThousands(ip, FS.ThousandSeparator);
        QString num = ip + (Digits > 0 ? FS.DecimalSeparator + fp : QString());
        if (Format == ffCurrency)
            return (r.Negative ? QStringLiteral("-") : QString()) + num + u' ' + FS.CurrencyString;
        return (r.Negative ? QStringLiteral("-") : QString()) + num;
    }
    }
    return {};
}

// FloatToStrF of a value whose kind holds that many significant digits.
QString floatToText(long double Value, int Significant, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings& FS)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return decimalText(exactDecimal(Value, Significant), kExtendedDigits, Format, Precision, Digits, FS);
}

QList<QString> splitSections(const QString& format)
{
    QList<QString> sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            sections.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections.append(cur);
    return sections;
}

struct MaskInfo {
    int DigitCount = 0;    // placeholders before any exponent
    int DecimalIndex = -1; // placeholders before the decimal point
    int FirstZero = -1;    // placeholder index of the first '0'
    int LastZero = -1;     // placeholder index of the last '0'
    bool Thousands = false;
    bool Scientific = false;
};

MaskInfo scanMask(const QString& s)
{
    MaskInfo m;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (m.FirstZero < 0)
                    m.FirstZero = m.DigitCount;
                m.LastZero = m.DigitCount;
            }
            ++m.DigitCount;
        } else if (c == u'.') {
            if (m.DecimalIndex < 0)
                m.DecimalIndex = m.DigitCount;
        } else if (c == u',') {
            m.Thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            m.Scientific = true;
            break;
        }
    }
    if (m.DecimalIndex < 0)
        m.DecimalIndex = m.DigitCount;
    return m;
}

// The mask applied to a value given by its digits (without sign), of a kind holding up to maxPrecision digits.
QString applyMask(const QString& s, const MaskInfo& m, const DecimalRec& absExact, int maxPrecision,
                  const TFormatSettings& fs, bool& isZero)
{
    const int maxDecimals = m.DigitCount - m.DecimalIndex;
    const int minDecimals = m.LastZero >= m.DecimalIndex ? m.LastZero - m.DecimalIndex + 1 : 0;
    const int minInt = (m.FirstZero >= 0 && m.FirstZero < m.DecimalIndex) ? m.DecimalIndex - m.FirstZero : 0;

    QString intText, fracText;
    int exponent = 0;
    if (m.Scientific) {
        DecimalRec r = roundDecimal(absExact, std::max(1, m.DigitCount), 9999);
        isZero = r.isZero();
        const int intDigits = m.DecimalIndex;
        QString d = r.Digits.leftJustified(std::max(m.DigitCount, 1), u'0');
        exponent = r.isZero() ? 0 : r.Exponent - intDigits;
        intText = d.left(intDigits);
        fracText = d.mid(intDigits, maxDecimals);
    } else {
        DecimalRec r = roundDecimal(absExact, maxPrecision, maxDecimals);
        isZero = r.isZero();
        splitDecimal(r, intText, fracText);
        while (intText.size() < minInt)
            intText.prepend(u'0');
        fracText = fracText.left(maxDecimals);
        if (m.Thousands)
            intText = groupThousands(intText, fs.ThousandSeparator);
    }
    while (fracText.size() > minDecimals && fracText.endsWith(u'0'))
        fracText.chop(1);
    while (fracText.size() < minDecimals)
        fracText += u'0';

    // Walk the mask: the integer digits go out at the first integer placeholder (or at the point),
    // each fraction placeholder takes the next fraction digit, everything else is literal.
    QString out;
    int placeholder = 0;
    bool intEmitted = false;
    int fracPos = 0;
    QChar quote;
    auto emitInt = [&] {
        if (!intEmitted) {
            out += intText;
            intEmitted = true;
        }
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (placeholder < m.DecimalIndex)
                emitInt();
            else if (fracPos < fracText.size())
                out += fracText[fracPos++];
            ++placeholder;
        } else if (c == u'.') {
            emitInt();
            if (!fracText.isEmpty() && fracPos == 0 && placeholder == m.DecimalIndex && !out.endsWith(fs.DecimalSeparator))
                out += fs.DecimalSeparator;
        } else if (c == u',') {
            // only switches grouping on
        } else if (m.Scientific && (c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            emitInt();
            bool plus = s[i + 1] == u'+';
            qsizetype j = i + 2;
            int zeros = 0;
            while (j < s.size() && s[j] == u'0') {
                ++zeros;
                ++j;
            }
            out += c + exponentText(exponent, std::min(zeros, 4), plus);
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// FormatFloat of a value given by its decimal digits, of a kind holding up to maxPrecision of them, with a
// format that is not empty.
QString formatDecimalText(const QString& Format, const DecimalRec& exact, int maxPrecision, const TFormatSettings& FS)
{
    QList<QString> sections = splitSections(Format);
    auto section = [&](int i) -> QString {
        return (i < sections.size() && !sections[i].isEmpty()) ? sections[i] : sections[0];
    };
    const bool negative = exact.Negative;
    int index = 0;
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    QString s = section(index);
    MaskInfo m = scanMask(s);
    bool isZero = false;
    DecimalRec magnitude = exact;
    magnitude.Negative = false;
    QString out = applyMask(s, m, magnitude, maxPrecision, FS, isZero);
    if (isZero && sections.size() > 2 && !sections[2].isEmpty()) {
        QString z = sections[2];
        MaskInfo mz = scanMask(z);
        return applyMask(z, mz, DecimalRec{}, maxPrecision, FS, isZero);
    }
    if (negative && index == 0 && !isZero)
        out.prepend(u'-');
    return out;
}

// FormatFloat of a value whose kind holds that many significant digits.
QString formatFloatText(const QString& Format, long double Value, int Significant, const TFormatSettings& FS)
{
    if (Format.isEmpty())
        return floatToText(Value, Significant, ffGeneral, 15, 0, FS);
    DecimalRec exact = exactDecimal(std::fabs(Value), Significant);
    // a value whose digits round away still takes the negative section
    exact.Negative = Value < 0;
    return formatDecimalText(Format, exact, kExtendedDigits, FS);
}

} // namespace

QString FloatToStr(double Value, const TFormatSettings& FS)
{
    return FloatToStrF(Value, ffGeneral, 15, 0, FS);
}

QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS)
{
    return floatToText(Value, kDoubleDigits, Format, Precision, Digits, FS);
}

QString FormatFloat(const QString& Format, double Value, const TFormatSettings& FS)
{
    return formatFloatText(Format, Value, kDoubleDigits, FS);
}

QString rtl::ExtendedToStrF(long double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS)
{
    return floatToText(Value, kExtendedDigits, Format, Precision, Digits, FS);
}

QString rtl::FormatExtended(const QString& Format, long double Value, const TFormatSettings& FS)
{
    return formatFloatText(Format, Value, kExtendedDigits, FS);
}

QString rtl::CurrencyToStrF(qint64 Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS)
{
    return decimalText(currencyDecimal(Value), kCurrencyDigits, Format, Precision, Digits, FS);
}

QString rtl::FormatCurrency(const QString& Format, qint64 Value, const TFormatSettings& FS)
{
    // an empty format shows the amount as CurrToStr does, every digit
    if (Format.isEmpty())
        return CurrToStr(Value, FS);
    return formatDecimalText(Format, currencyDecimal(Value), kCurrencyDigits, FS);
}

namespace {

// The number of a float text in the C library's form ("-12.5e3"): leading and trailing blanks allowed, the
// decimal separator of FS, no thousand separators. False for text that is no number.
bool floatText(const QString& S, const TFormatSettings& FS, QByteArray& a)
{
    QString t = Trim(S);
    if (t.isEmpty())
        return false;
    a.reserve(t.size());
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (t[i] == u'+' || t[i] == u'-')
        a.append(char(t[i++].unicode()));
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        a.append(char(t[i++].unicode()));
        ++digits;
    }
    if (i < n && t[i] == FS.DecimalSeparator) {
        a.append('.');
        ++i;
        while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') {
            a.append(char(t[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        a.append('e');
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            a.append(char(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') {
            a.append(char(t[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

QString invalidFloatText(const QString& S)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(S);
}

} // namespace

bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& FS)
{
    QByteArray a;
    if (!floatText(S, FS, a))
        return false;
    char* end = nullptr;
    const double v = std::strtod(a.constData(), &end);
    if (!end || *end != '\0' || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

bool rtl::TryStrToExtended(const QString& S, long double& Value, const TFormatSettings& FS)
{
    QByteArray a;
    if (!floatText(S, FS, a))
        return false;
    char* end = nullptr;
    const long double v = std::strtold(a.constData(), &end);
    if (!end || *end != '\0' || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

long double rtl::StrToExtended(const QString& S, const TFormatSettings& FS)
{
    long double v;
    if (!TryStrToExtended(S, v, FS))
        throw EConvertError(invalidFloatText(S));
    return v;
}

bool rtl::TryStrToCurr(const QString& S, qint64& Value, const TFormatSettings& FS)
{
    QByteArray a;
    if (!floatText(S, FS, a))
        return false;
    const char* p = a.constData();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // the significant digits, and how many of all the digits stood after the separator
    QByteArray digits;
    qint64 fraction = 0;
    bool afterSeparator = false;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            afterSeparator = true;
            continue;
        }
        if (!digits.isEmpty() || *p != '0')
            digits.append(*p);
        fraction += afterSeparator;
    }
    qint64 exponent = 0;
    if (*p == 'e') {
        const bool down = *++p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        for (; *p; ++p)
            exponent = std::min<qint64>(exponent * 10 + (*p - '0'), 1000000);
        if (down)
            exponent = -exponent;
    }
    // zero in any form, "0e20" too
    if (digits.isEmpty()) {
        Value = 0;
        return true;
    }
    // the amount in ten-thousandths is digits * 10^shift; the digits past the fourth decimal round it half to even
    const qint64 shift = exponent - fraction + 4;
    const qint64 whole = qint64(digits.size()) + shift; // digits of the amount before rounding
    if (whole > 19)
        return false;
    unsigned __int128 amount = 0;
    for (qint64 i = 0; i < whole; ++i)
        amount = amount * 10 + unsigned(i < digits.size() ? digits[i] - '0' : 0);
    if (whole >= 0 && whole < digits.size()) {
        const int first = digits[whole] - '0';
        bool beyondHalf = false;
        for (qint64 i = whole + 1; i < digits.size() && !beyondHalf; ++i)
            beyondHalf = digits[i] != '0';
        if (first > 5 || (first == 5 && (beyondHalf || (amount & 1))))
            ++amount;
    }
    const unsigned __int128 limit = negative ? (unsigned __int128)(1) << 63 : ((unsigned __int128)(1) << 63) - 1;
    if (amount > limit)
        return false;
    Value = negative ? qint64(0 - quint64(amount)) : qint64(amount);
    return true;
}

qint64 rtl::StrToCurr(const QString& S, const TFormatSettings& FS)
{
    qint64 v;
    if (!TryStrToCurr(S, v, FS))
        throw EConvertError(invalidFloatText(S));
    return v;
}

QString rtl::CurrToStr(qint64 Value, const TFormatSettings& FS)
{
    const quint64 magnitude = Value < 0 ? 0 - quint64(Value) : quint64(Value);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += FS.DecimalSeparator + decimals;
    }
    return Value < 0 ? QLatin1Char('-') + text : text;
}

double StrToFloat(const QString& S, const TFormatSettings& FS)
{
    double v;
    if (!TryStrToFloat(S, v, FS))
        throw EConvertError(invalidFloatText(S));
    return v;
}

double StrToFloatDef(const QString& S, double Default, const TFormatSettings& FS)
{
    double v;
    return TryStrToFloat(S, v, FS) ? v : Default;
}

qint64 Round(double Value)
{
    return qint64(std::nearbyint(Value));
}

qint64 Trunc(double Value)
{
    return qint64(std::trunc(Value));
}

double Frac(double Value)
{
    return Value - std::trunc(Value);
}

double Int(double Value)
{
    return std::trunc(Value);
}

// ---------------------------------------------------------------- Format

namespace {

// An integer argument's bits read as unsigned (%u, %x): 32 of them for an integer of 32 bits or fewer, as the
// runtime reads an Integer, 64 for a wider one.
quint64 unsignedBits(const QVariant& a)
{
    switch (a.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return quint32(a.toLongLong());
    case QMetaType::ULongLong: case QMetaType::ULong: return a.toULongLong();
    default: return quint64(a.toLongLong());
    }
}

} // namespace

QString Format(const QString& Fmt, std::initializer_list<QVariant> Args, const TFormatSettings& FS)
{
    return Format(Fmt, QVariantList(Args), FS);
}

QString Format(const QString& Fmt, const QVariantList& Args, const TFormatSettings& FS)
{
    auto invalid = [&]() -> EConvertError {
        return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
    };
    QString out;
    int argIndex = 0;
    const qsizetype n = Fmt.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = Fmt[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            throw invalid();
        if (Fmt[i] == u'%') {
            out += u'%';
            continue;
        }
        auto readNumber = [&](int& value) -> bool {
            if (i < n && Fmt[i] == u'*') {
                if (argIndex >= Args.size())
                    throw invalid();
                value = Args[argIndex++].toInt();
                ++i;
                return true;
            }
            qsizetype start = i;
            while (i < n && Fmt[i].isDigit())
                ++i;
            if (i == start)
                return false;
            value = Fmt.mid(start, i - start).toInt();
            return true;
        };
        int num = -1;
        bool hasNum = readNumber(num);
        if (hasNum && i < n && Fmt[i] == u':') {
            argIndex = num;
            ++i;
            hasNum = false;
            num = -1;
        }
        bool left = false;
        if (i < n && Fmt[i] == u'-') {
            left = true;
            ++i;
        }
        int width = -1;
        if (hasNum)
            width = num;
        else
            readNumber(width);
        int prec = -1;
        if (i < n && Fmt[i] == u'.') {
            ++i;
            if (!readNumber(prec))
                prec = 0;
        }
        if (i >= n || argIndex >= Args.size())
            throw invalid();
        const QVariant& a = Args[argIndex++];
        QChar type = Fmt[i].toLower();
        QString piece;
        const bool extended = a.metaType() == QMetaType::fromType<long double>();
        const bool currency = a.metaType() == QMetaType::fromType<rtl::CurrencyAmount>();
        auto isNumber = [&]() {
            switch (a.typeId()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
            case QMetaType::Double: case QMetaType::Float: return true;
            default: return extended || currency;
            }
        };
        auto isInteger = [&]() {
            return isNumber() && !extended && !currency && a.typeId() != QMetaType::Double &&
                   a.typeId() != QMetaType::Float;
        };
        // a float specifier's text, from the digits the argument's kind holds (kWhole: as many as it holds)
        constexpr int kWhole = -1;
        auto floatPiece = [&](TFloatFormat format, int precision, int digits) {
            if (!isNumber())
                throw invalid();
            if (currency)
                return decimalText(currencyDecimal(a.value<rtl::CurrencyAmount>().TenThousandths), kCurrencyDigits,
                                   format, precision == kWhole ? kCurrencyDigits : precision, digits, FS);
            if (precision == kWhole)
                precision = kExtendedDigits;
            return extended ? floatToText(a.value<long double>(), kExtendedDigits, format, precision, digits, FS)
                            : floatToText(a.toDouble(), kDoubleDigits, format, precision, digits, FS);
        };
        switch (type.unicode()) {
        case u'd': {
            if (!isInteger())
                throw invalid();
            const qint64 v = a.toLongLong();
            // the magnitude as unsigned: the lowest Int64 has no positive counterpart
            QString digits = QString::number(v < 0 ? 0 - quint64(v) : quint64(v));
            if (prec > 0)
                digits = digits.rightJustified(prec, u'0');
            piece = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case u'u':
        case u'x': {
            if (!isInteger())
                throw invalid();
            piece = QString::number(unsignedBits(a), type == u'x' ? 16 : 10).toUpper();
            if (prec > 0)
                piece = piece.rightJustified(prec, u'0');
            break;
        }
        case u'e': piece = floatPiece(ffExponent, prec < 0 ? 15 : prec, 3); break;
        case u'f': piece = floatPiece(ffFixed, kWhole, prec < 0 ? 2 : prec); break;
        case u'g': piece = floatPiece(ffGeneral, prec < 0 ? 15 : prec, 3); break;
        case u'n': piece = floatPiece(ffNumber, kWhole, prec < 0 ? 2 : prec); break;
        case u'm': piece = floatPiece(ffCurrency, kWhole, prec < 0 ? 2 : prec); break;
        case u's':
            if (isNumber() || !a.canConvert<QString>())
                throw invalid();
            piece = a.toString();
            if (prec >= 0)
                piece.truncate(prec);
            break;
        case u'p':
            piece = QString::number(quint64(a.toULongLong()), 16).toUpper().rightJustified(16, u'0');
            break;
        default:
            throw invalid();
        }
        if (width > piece.size())
            piece = left ? piece.leftJustified(width, u' ') : piece.rightJustified(width, u' ');
        out += piece;
    }
    return out;
}

// ---------------------------------------------------------------- file names

QString IncludeTrailingPathDelimiter(const QString& S)
{
    return S.endsWith(u'/') ? S : S + u'/';
}

QString ExcludeTrailingPathDelimiter(const QString& S)
{
    QString r = S;
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    return r;
}

QString ExtractFilePath(const QString& FileName)
{
    int p = int(FileName.lastIndexOf(u'/'));
    return p >= 0 ? FileName.left(p + 1) : QString();
}

QString ExtractFileDir(const QString& FileName)
{
    int p = int(FileName.lastIndexOf(u'/'));
    if (p < 0)
        return QString();
    return p == 0 ? QStringLiteral("/") : FileName.left(p);
}

QString ExtractFileName(const QString& FileName)
{
    return FileName.mid(FileName.lastIndexOf(u'/') + 1);
}

QString ExtractFileExt(const QString& FileName)
{
    QString name = ExtractFileName(FileName);
    int p = int(name.lastIndexOf(u'.'));
    return p >= 0 ? name.mid(p) : QString();
}

QString ChangeFileExt(const QString& FileName, const QString& Extension)
{
    QString name = ExtractFileName(FileName);
    int p = int(name.lastIndexOf(u'.'));
    QString base = p >= 0 ? FileName.left(FileName.size() - (name.size() - p)) : FileName;
    return base + Extension;
}

bool FileExists(const QString& FileName)
{
    QFileInfo fi(FileName);
    return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString& Dir)
{
    return !Dir.isEmpty() && QFileInfo(Dir).isDir();
}

bool ForceDirectories(const QString& Dir)
{
    if (Dir.isEmpty())
        return false;
    return QDir().mkpath(Dir);
}

bool DeleteFile(const QString& FileName)
{
    return QFile::remove(FileName);
}

qint64 FileSizeOf(const QString& FileName)
{
    QFileInfo fi(FileName);
    return fi.exists() ? fi.size() : -1;
}
