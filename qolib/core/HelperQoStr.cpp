#include "HelperQoStr.h"

#include "Classes.h"
#include "CryptoUtils.h"
#include "HelperQo.h"
#include "SysUtils.h"
#include "FormatSettings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// The runtime's Copy: Index below 1 counts as 1, Count clamped to what is there.
QString copyOf(const QString& S, int Index, int Count)
{
    const qsizetype length = S.size();
    if (Index < 1)
        Index = 1;
    if (Index > length || Count <= 0)
        return {};
    return S.mid(Index - 1, std::min<qsizetype>(Count, length - Index + 1));
}

bool isWhite(QChar C)
{
    const char16_t u = C.unicode();
    return u == 32 || (u >= 9 && u <= 13);
}

// The index of the first occurrence of What in S from From, letter case ignored by the Turkish rules.
qsizetype indexOfCaseBlind(const QString& S, const QString& What, qsizetype From = 0)
{
    return AnsiCaseFold(S).indexOf(AnsiCaseFold(What), From);
}

QString upperOf(const QString& S)
{
    return AnsiUpperCase(S);
}

QString lowerOf(const QString& S)
{
    return AnsiLowerCase(S);
}

// S with the character at CharPos (1-based) mapped by Case; S itself when CharPos lies outside.
QString withCharMapped(const QString& S, int CharPos, QString (*Case)(const QString&))
{
    if (CharPos < 1 || CharPos > S.size())
        return S;
    QString r = S;
    r.replace(CharPos - 1, 1, Case(QString(r[CharPos - 1])).left(1));
    return r;
}

QString trimLeftWhite(const QString& S)
{
    qsizetype i = 0;
    while (i < S.size() && isWhite(S[i]))
        ++i;
    return S.mid(i);
}

QString trimRightWhite(const QString& S)
{
    qsizetype n = S.size();
    while (n > 0 && isWhite(S[n - 1]))
        --n;
    return S.left(n);
}

QString reversed(const QString& S)
{
    QString r;
    r.reserve(S.size());
    for (qsizetype i = S.size(); i > 0;) {
        --i;
        if (S[i].isLowSurrogate() && i > 0 && S[i - 1].isHighSurrogate()) {
            r.append(S[i - 1]);
            r.append(S[i]);
            --i;
        } else {
            r.append(S[i]);
        }
    }
    return r;
}

int octalValue(QChar C)
{
    return C >= u'0' && C <= u'7' ? C.unicode() - u'0' : -1;
}

QString unescaped(const QString& S)
{
    QString r;
    r.reserve(S.size());
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        if (c != u'\\' || i + 1 >= n) {
            r.append(c);
            ++i;
            continue;
        }
        const QChar e = S[i + 1];
        i += 2;
        switch (e.unicode()) {
        case u'"': r.append(u'"'); continue;
        case u'\'': r.append(u'\''); continue;
        case u'?': r.append(u'?'); continue;
        case u'\\': r.append(u'\\'); continue;
        case u'a': r.append(QChar(7)); continue;
        case u'b': r.append(QChar(8)); continue;
        case u'f': r.append(QChar(12)); continue;
        case u'n': r.append(QChar(10)); continue;
        case u'r': r.append(QChar(13)); continue;
        case u't': r.append(QChar(9)); continue;
        case u'v': r.append(QChar(11)); continue;
        default: break;
        }
        if (e == u'x') {
            int value = 0, digits = 0;
            while (digits < 4 && i < n && rtl::hexDigitValue(S[i]) >= 0) {
                value = value * 16 + rtl::hexDigitValue(S[i]);
                ++i;
                ++digits;
            }
            if (digits == 0)
                r.append(QStringLiteral("\\x")); // "\x" without digits stays as it is
            else
                r.append(QChar(char16_t(value)));
            continue;
        }
        if (octalValue(e) >= 0) {
            int value = octalValue(e), digits = 1;
            while (digits < 3 && i < n && octalValue(S[i]) >= 0) {
                value = value * 8 + octalValue(S[i]);
                ++i;
                ++digits;
            }
            r.append(QChar(char16_t(value)));
            continue;
        }
        r.append(u'\\');
        r.append(e);
    }
    return r;
}

QString keptWhere(const QString& S, const std::function<bool(QChar)>& Keep)
{
    QString r;
    r.reserve(S.size());
    for (QChar c : S)
        if (Keep(c))
            r.append(c);
    return r;
}

QString replacedAll(const QString& S, const QString& Search, const QString& Replace, bool IgnoreCase, bool All)
{
    if (Search.isEmpty())
        return S;
    const QString hay = IgnoreCase ? AnsiCaseFold(S) : S;
    const QString needle = IgnoreCase ? AnsiCaseFold(Search) : Search;
    QString r;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = hay.indexOf(needle, from);
        if (p < 0)
            break;
        r.append(QStringView(S).mid(from, p - from));
        r.append(Replace);
        from = p + Search.size();
        if (!All)
            break;
    }
    r.append(QStringView(S).mid(from));
    return r;
}

QString properWith(const QString& S, const TCharArray& Delimiters)
{
    QString r = S;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const bool afterDelimiter = i > 0 && Delimiters.contains(r[i - 1]) && !Delimiters.contains(r[i]);
        if (i == 0 || afterDelimiter)
            r.replace(i, 1, upperOf(QString(r[i])).left(1));
    }
    return r;
}

// The walk of Split with character delimiters.
void splitPieces(const QString& S, const TCharArray& Delimiters, bool ATrim, bool AllowEmpty,
                 const std::function<void(const QString&)>& AProc)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (!Delimiters.contains(S[i]) && i != S.size() - 1)
            continue;
        QString piece = S.mid(start, i - start + 1);
        if (ATrim)
            piece = Trim(piece);
        if (!piece.isEmpty() || AllowEmpty)
            AProc(piece);
        start = i + 1;
    }
}

// The runs of digits of ToDateTime and what they make.
struct DateParts {
    int year = -1, month = 0, day = 0;
    int hour = 99, minute = 0, second = 0, msec = 0;
};

bool threeDigitsAt(const QString& S, qsizetype i)
{
    return i + 3 <= S.size() && S[i].isDigit() && S[i + 1].isDigit() && S[i + 2].isDigit();
}

int digitsValue(QStringView run)
{
    qint64 v = 0;
    for (QChar c : run) {
        v = v * 10 + c.digitValue();
        if (v > 100000)
            return 100000; // no part of a date or time is that large: it stays invalid
    }
    return int(v);
}

DateParts parseDateParts(const QString& S)
{
    enum Kind { None, DateGroup, TimeGroup };
    DateParts parts;
    Kind kind = None;
    QStringView runs[3];
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n) {
        if (!S[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && S[i].isDigit())
            ++i;
        const QStringView run = QStringView(S).mid(start, i - start);
        const QChar ender = i < n ? S[i] : QChar(0);
        // The character after one of the first two runs marks a time group; a four-digit run a date
        // group (the third run's own ender belongs to what follows, so "2024-01-15T10:20" stays a date).
        if (count < 2 && (ender == u':' || ender == u'T'))
            kind = TimeGroup;
        else if (run.size() == 4)
            kind = DateGroup;
        runs[count++] = run;
        if (count < 3)
            continue;
        count = 0;
        if (kind == DateGroup && parts.year < 0) {
            if (runs[0].size() == 4) {
                parts.year = digitsValue(runs[0]);
                parts.month = digitsValue(runs[1]);
                parts.day = digitsValue(runs[2]);
            } else if (runs[2].size() == 4) {
                parts.day = digitsValue(runs[0]);
                parts.month = digitsValue(runs[1]);
                parts.year = digitsValue(runs[2]);
            }
            if (parts.year >= 0 && parts.month > 12)
                std::swap(parts.month, parts.day);
        } else if (kind == TimeGroup && parts.hour == 99) {
            parts.hour = digitsValue(runs[0]);
            parts.minute = digitsValue(runs[1]);
            parts.second = digitsValue(runs[2]);
            const qsizetype after = i + 1; // just after the character that ended the third run
            const QStringView rest = QStringView(S).mid(std::min(after, n));
            if (rest.startsWith(u"PM")) {
                if (parts.hour <= 11)
                    parts.hour += 12;
                i += 3;
            } else if (rest.startsWith(u"AM")) {
                if (parts.hour == 12)
                    parts.hour = 0;
                i += 3;
            } else if (threeDigitsAt(S, after)) {
                parts.msec = digitsValue(QStringView(S).mid(after, 3));
                i += 4;
            }
        }
    }
    return parts;
}

} // namespace

IShared<TStr> TStr::New(const QString& S)
{
    return IShared<TStr>(new TSharedAutoFree<TStr>(new TStr(S)));
}

void TStr::SetValue(const QString& S)
{
    FValue = S;
    FSize = int(std::min<qsizetype>(S.size(), kMaxInt));
    FPosition = 0;
    FChar = QChar(0);
    FError.clear();
    if (!FValue.isEmpty())
        MoveTo(1);
}

// --- cursor ---

QChar TStr::MoveTo(int Index)
{
    FPosition = Index;
    FChar = Index >= 1 && Index <= FSize ? FValue[Index - 1] : QChar(0);
    return FChar;
}

TStr& TStr::First()
{
    MoveTo(1);
    return *this;
}

TStr& TStr::Last()
{
    MoveTo(FSize);
    return *this;
}

QChar TStr::Next()
{
    return MoveTo(FPosition == kMaxInt ? FPosition : FPosition + 1);
}

QChar TStr::Prior()
{
    return MoveTo(FPosition == std::numeric_limits<int>::min() ? FPosition : FPosition - 1);
}

bool TStr::Bof() const
{
    return FPosition <= 0 || FSize == 0;
}

bool TStr::Eof() const
{
    return FPosition > FSize || FSize == 0;
}

QString TStr::CopyIndex(int AStart, int AStop) const
{
    return copyOf(FValue, AStart, int(std::clamp<qint64>(qint64(AStop) - AStart + 1, 0, kMaxInt)));
}

// --- iteration ---

TStr& TStr::Eof(const std::function<bool(int, QChar)>& AFunc)
{
    First();
    while (!Eof()) {
        if (AFunc(FPosition, FChar))
            break;
        Next();
    }
    return *this;
}

TStr& TStr::EofRange(int Start, int Stop, const std::function<void(int)>& AProc)
{
    const auto clamp = [this](int v) { return v < 1 ? 0 : std::min(v, FSize); };
    Start = clamp(Start);
    Stop = clamp(Stop);
    for (int i = Start; i <= Stop; ++i)
        AProc(i);
    return *this;
}

TStr& TStr::Eof(QChar Sep, const std::function<void(const QString&)>& AProc)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < FValue.size(); ++i) {
        if (FValue[i] != Sep)
            continue;
        AProc(FValue.mid(start, i - start + 1));
        start = i + 1;
    }
    if (start < FValue.size())
        AProc(FValue.mid(start));
    return *this;
}

bool TStr::Eof(const QString& AText, QChar Sep, const std::function<void(const QString&)>& AProc)
{
    New(AText)->Eof(Sep, AProc);
    return true;
}

// --- extraction ---

TStr& TStr::After(int N) { return Set(AfterStr(N)); }
QString TStr::AfterStr(int N) const { return copyOf(FValue, N, kMaxInt); }
TStr& TStr::After(const QString& S) { return Set(AfterStr(S)); }

QString TStr::AfterStr(const QString& S) const
{
    const qsizetype p = S.isEmpty() ? -1 : indexOfCaseBlind(FValue, S);
    return p < 0 ? QString() : FValue.mid(p + S.size());
}

TStr& TStr::Before(const QString& S) { return Set(BeforeStr(S)); }

QString TStr::BeforeStr(const QString& S) const
{
    const qsizetype p = S.isEmpty() ? -1 : indexOfCaseBlind(FValue, S);
    return p < 0 ? FValue : FValue.left(p);
}

TStr& TStr::Between(QChar Start, QChar Stop) { return Set(BetweenStr(Start, Stop)); }
QString TStr::BetweenStr(QChar Start, QChar Stop) const { return BetweenStr(QString(Start), QString(Stop)); }
TStr& TStr::Between(const QString& Start, const QString& Stop) { return Set(BetweenStr(Start, Stop)); }

QString TStr::BetweenStr(const QString& Start, const QString& Stop) const
{
    if (Start.isEmpty() || Stop.isEmpty())
        return {};
    const qsizetype s = FValue.indexOf(Start);
    if (s < 0)
        return {};
    const qsizetype e = s + Start.size(); // 0-based index of the first character after Start
    const qsizetype p = FValue.indexOf(Stop, e + 1);
    return p < 0 ? QString() : FValue.mid(e, p - e);
}

TStr& TStr::Left(int Count) { return Set(LeftStr(Count)); }
QString TStr::LeftStr(int Count) const { return copyOf(FValue, 1, Count); }
TStr& TStr::Right(int Count) { return Set(RightStr(Count)); }

QString TStr::RightStr(int Count) const
{
    return Count <= 0 ? QString() : FValue.right(Count);
}

TStr& TStr::Mid(int Start, int Count) { return Set(MidStr(Start, Count)); }
QString TStr::MidStr(int Start, int Count) const { return copyOf(FValue, Start, Count); }

TStr& TStr::RemoveLeft(int N)
{
    return Set(N <= 0 ? FValue : FValue.mid(std::min<qsizetype>(N, FValue.size())));
}

TStr& TStr::RemoveRight(int N)
{
    return Set(N <= 0 ? FValue : copyOf(FValue, 1, FSize - N));
}

// --- case and form ---

TStr& TStr::Proper() { return Set(ProperStr()); }

QString TStr::ProperStr() const
{
    const QString lower = lowerOf(FValue);
    return lower.isEmpty() ? lower : upperOf(lower.left(1)) + lower.mid(1);
}

TStr& TStr::Proper(const TCharArray& Delimiters) { return Set(ProperStr(Delimiters)); }
QString TStr::ProperStr(const TCharArray& Delimiters) const { return properWith(FValue, Delimiters); }
TStr& TStr::CaseSmart(const TCharArray& Delimiters) { return Proper(Delimiters); }

TStr& TStr::LowerChar(int CharPos)
{
    return Set(withCharMapped(FValue, CharPos, lowerOf));
}

TStr& TStr::UpperChar(int CharPos)
{
    return Set(withCharMapped(FValue, CharPos, upperOf));
}

TStr& TStr::PadLeft(int Len, QChar C)
{
    return Set(Len > FSize ? QString(Len - FSize, C) + FValue : FValue);
}

TStr& TStr::PadRight(int Len, QChar C)
{
    return Set(Len > FSize ? FValue + QString(Len - FSize, C) : FValue);
}

TStr& TStr::StrCenter(int ALength, QChar C)
{
    if (FSize >= ALength)
        return Set(FValue);
    const int front = (ALength - FSize) / 2;
    return Set(QString(front, C) + FValue + QString(ALength - FSize - front, C));
}

TStr& TStr::StrRepeat(int Count)
{
    return Set(Count > 0 ? FValue.repeated(Count) : QString());
}

TStr& TStr::RepeatLength(int L)
{
    if (FValue.isEmpty() || L <= 0)
        return Set(QString());
    return Set(FValue.repeated(L / FSize + 1).left(L));
}

TStr& TStr::Quote(QChar C)
{
    if (FValue.isEmpty())
        return Set(FValue);
    QString r = FValue;
    if (FValue.front() != C)
        r.prepend(C);
    if (FValue.back() != C)
        r.append(C);
    return Set(r);
}

TStr& TStr::PrefixAdd(const QString& Prefix) { return Set(FValue.startsWith(Prefix) ? FValue : Prefix + FValue); }
TStr& TStr::PrefixRemove(const QString& Prefix) { return Set(FValue.startsWith(Prefix) ? FValue.mid(Prefix.size()) : FValue); }
TStr& TStr::SuffixAdd(const QString& Suffix) { return Set(FValue.endsWith(Suffix) ? FValue : FValue + Suffix); }

TStr& TStr::SuffixRemove(const QString& Suffix)
{
    return Set(FValue.endsWith(Suffix) ? FValue.left(FValue.size() - Suffix.size()) : FValue);
}

TStr& TStr::TrimCharLeft(QChar C) { return TrimCharsLeft({C}); }
TStr& TStr::TrimCharRight(QChar C) { return TrimCharsRight({C}); }

TStr& TStr::TrimCharsLeft(const TCharArray& Chars)
{
    qsizetype i = 0;
    while (i < FValue.size() && Chars.contains(FValue[i]))
        ++i;
    return Set(FValue.mid(i));
}

TStr& TStr::TrimCharsRight(const TCharArray& Chars)
{
    qsizetype n = FValue.size();
    while (n > 0 && Chars.contains(FValue[n - 1]))
        --n;
    return Set(FValue.left(n));
}

TStr& TStr::RemoveLeadingChars(const TCharArray& Chars) { return TrimCharsLeft(Chars); }
TStr& TStr::RemoveEndChars(const TCharArray& Chars) { return TrimCharsRight(Chars); }

TStr& TStr::RemoveChars(const TCharArray& Chars)
{
    return Set(keptWhere(FValue, [&](QChar c) { return !Chars.contains(c); }));
}

TStr& TStr::KeepChars(const TCharArray& Chars)
{
    return Set(keptWhere(FValue, [&](QChar c) { return Chars.contains(c); }));
}

TStr& TStr::Remove(const QString& ARemoveStr)
{
    return Set(replacedAll(FValue, ARemoveStr, QString(), true, true));
}

TStr& TStr::Remove(const QStringList& Values)
{
    QString r = FValue;
    for (const QString& v : Values)
        r = replacedAll(r, v, QString(), true, true);
    return Set(r);
}

TStr& TStr::Replace(const QString& Search, const QString& Replace, TReplaceFlags Flags)
{
    return Set(replacedAll(FValue, Search, Replace, Flags & rfIgnoreCase, Flags & rfReplaceAll));
}

TStr& TStr::Replace(const TCharArray& Chars, const QString& Replace)
{
    QString r;
    for (QChar c : FValue) {
        if (Chars.contains(c))
            r.append(Replace);
        else
            r.append(c);
    }
    return Set(r);
}

TStr& TStr::Replace(const TCharArray& Chars, const QStringList& Replacements)
{
    QString r;
    for (QChar c : FValue) {
        const qsizetype k = Chars.indexOf(c);
        if (k < 0)
            r.append(c);
        else if (k < Replacements.size())
            r.append(Replacements[k]);
    }
    return Set(r);
}

TStr& TStr::ReplaceChar(QChar Source, QChar Replace)
{
    QString r = FValue;
    r.replace(Source, Replace);
    return Set(r);
}

TStr& TStr::ReplaceChars(const TCharArray& Chars, QChar Replace)
{
    QString r = FValue;
    for (QChar& c : r)
        if (Chars.contains(c))
            c = Replace;
    return Set(r);
}

TStr& TStr::ReplaceButChars(const TCharArray& Chars, QChar Replace)
{
    QString r = FValue;
    for (QChar& c : r)
        if (!Chars.contains(c))
            c = Replace;
    return Set(r);
}

TStr& TStr::ReplaceFull(const QString& Search, const QString& Replace)
{
    if (Search.isEmpty())
        return Set(FValue);
    QString r = replacedAll(FValue, Search, Replace, false, true);
    if (!Replace.contains(Search)) {
        while (r.contains(Search))
            r = replacedAll(r, Search, Replace, false, true);
    }
    return Set(r);
}

// --- conversions that store their result ---

QString TStr::Converted(int Index) const
{
    switch (Index) {
    case 0: return u'"' + FValue + u'"';
    case 1: return lowerOf(FValue);
    case 2: return unescaped(FValue);
    case 4: return reversed(FValue);
    case 5: return u'\'' + FValue + u'\'';
    case 6: return ToHexStr(FValue);
    case 7:
        if (FValue.size() >= 2 && (FValue.front() == u'\'' || FValue.front() == u'"') && FValue.back() == FValue.front())
            return FValue.mid(1, FValue.size() - 2);
        return FValue;
    case 8: return upperOf(FValue);
    case 9: return trimLeftWhite(FValue);
    case 10: return trimRightWhite(FValue);
    case 11: return trimRightWhite(trimLeftWhite(FValue));
    case 12: return keptWhere(FValue, [](QChar c) { return !c.isDigit(); });
    case 13: return keptWhere(FValue, [](QChar c) { return c.isDigit(); });
    case 14: {
        const QChar decimal = FormatSettings.DecimalSeparator;
        return keptWhere(FValue, [decimal](QChar c) { return c.isDigit() || c == u'+' || c == u'-' || c == decimal; });
    }
    default: return FValue;
    }
}

TStr& TStr::Convert(int Index)
{
    return Set(Converted(Index));
}

// --- class functions ---

QString TStr::Join(const QStringList& Values, const QString& Sep, int Start, int Stop)
{
    const int last = int(Values.size()) - 1;
    if (Stop < 0 || Stop > last)
        Stop = last;
    QString r;
    for (int i = std::max(Start, 0); i <= Stop; ++i) {
        if (!r.isEmpty())
            r += Sep;
        r += Values[i];
    }
    return r;
}

bool TStr::ContainsStr(const QString& S, const QStringList& Values)
{
    const QString lower = lowerOf(S);
    return std::any_of(Values.begin(), Values.end(), [&](const QString& v) { return lower.contains(lowerOf(v)); });
}

bool TStr::ContainsStrs(const QStringList& Values) const
{
    return ContainsStr(FValue, Values);
}

QString TStr::QoDecodeLineBreak(const QString& V, const QString& Separator)
{
    return TUtils::DecodeLineBreak(V, Separator);
}

QString TStr::QoEncodeLineBreak(const QString& V, const QString& Separator)
{
    QString r = V;
    r.replace(QStringLiteral("\r\n"), Separator);
    r.replace(u'\r', Separator);
    r.replace(u'\n', Separator);
    r.remove(u'&');
    return r;
}

QString TStr::QoLangStrDecode(const QString& V)
{
    return QoDecodeLineBreak(V, QStringLiteral("^M")).replace(QStringLiteral("^T"), QStringLiteral("'"));
}

QString TStr::QoLangStrEncode(const QString& V)
{
    return QoEncodeLineBreak(V, QStringLiteral("^M")).replace(u'\'', QStringLiteral("^T"));
}

QString TStr::ToHexStr(const QString& V)
{
    return TextToHex(V);
}

// --- conversions of the own text ---

TDateTime TStr::ToDateTime() const
{
    const DateParts p = parseDateParts(trimRightWhite(trimLeftWhite(FValue)));
    TDateTime date = 0, time = 0;
    const bool hasDate = p.year >= 0;
    const bool hasTime = p.hour != 99;
    if (hasDate && !TryEncodeDate(p.year, p.month, p.day, date))
        return 0;
    if (hasTime && !TryEncodeTime(p.hour, p.minute, p.second, p.msec, time))
        return 0;
    if (hasDate && hasTime)
        return date >= 0 ? date + time : date - time;
    return hasDate ? date : (hasTime ? time : 0);
}

TDateTime TStr::ToDate() const
{
    return Int(ToDateTime());
}

TDateTime TStr::ToTime() const
{
    return Frac(ToDateTime());
}

QString TStr::ToDateTimeStr(const QString& AFormat) const
{
    return FormatDateTime(AFormat, ToDateTime());
}

TStr& TStr::FixNumber(QChar ADecimal, bool AFix, double ADefault)
{
    const QChar decimal = FormatSettings.DecimalSeparator;
    QString text = FValue;
    if (AFix) {
        text.replace(u'.', decimal);
        text.replace(u',', decimal);
    }
    enum State { Other = 0, Digit = 1, Decimal = 2, White = 3 };
    State state = Other;
    bool decimalTaken = false, negative = false;
    QString number;
    for (qsizetype i = text.size(); i > 0;) {
        const QChar c = text[--i];
        if (c.isDigit()) {
            number.prepend(QChar(u'0' + c.digitValue()));
            state = Digit;
        } else if (c == ADecimal && !decimalTaken) {
            number.prepend(decimal);
            decimalTaken = true;
            state = Decimal;
        } else if (isWhite(c)) {
            state = White;
        } else if (c == u'-' && state != Other) {
            negative = true;
        } else {
            state = Other;
        }
    }
    if (negative)
        number.prepend(u'-');
    double value = 0;
    if (!TryStrToFloat(number, value))
        value = 0;
    return Set(FloatToStr(value == 0 ? ADefault : value));
}

TStr& TStr::FixNumber(QChar ADecimal, double ADefault)
{
    return FixNumber(ADecimal, false, ADefault);
}

double TStr::ToFloat(QChar ADecimal, bool AFix, double ADefault)
{
    double value = 0;
    if (TryStrToFloat(FValue, value))
        return value;
    if (ADecimal.isNull())
        ADecimal = FormatSettings.DecimalSeparator;
    return StrToFloatDef(FixNumber(ADecimal, AFix, ADefault).Value(), ADefault);
}

qint64 TStr::ToInt(int ADefault, QChar ADecimal, bool AFix)
{
    const double value = ToFloat(ADecimal, AFix, ADefault);
    if (!(value > double(std::numeric_limits<qint64>::min()) && value < double(std::numeric_limits<qint64>::max())))
        return ADefault;
    return Trunc(value);
}

qint64 TStr::ToIntMax(int ADefault)
{
    return StrToInt64Def(RemoveNonNumbers().Value(), ADefault);
}

TStr& TStr::ToStrings(const QString& Sep, TStringList& List, bool AllowEmptyString, bool AllowTrim)
{
    List.BeginUpdate();
    List.Clear();
    QString rest = FValue;
    qsizetype p;
    while (!Sep.isEmpty() && (p = rest.indexOf(Sep)) >= 0) {
        QString part = rest.left(p);
        if (AllowTrim)
            part = ::Trim(part);
        if (!part.isEmpty() || AllowEmptyString)
            List.Add(part);
        rest.remove(0, p + Sep.size());
    }
    if (!rest.isEmpty())
        List.Add(rest);
    List.EndUpdate();
    return *this;
}

TStr& TStr::Split(const std::function<void(const QString&)>& AProc, const TCharArray& Delimiters, bool ATrim,
                  bool AllowEmpty)
{
    splitPieces(FValue, Delimiters, ATrim, AllowEmpty, AProc);
    return *this;
}

TStr& TStr::Split(QStringList& Arr, const TCharArray& Delimiters, bool ATrim, bool AllowEmpty)
{
    splitPieces(FValue, Delimiters, ATrim, AllowEmpty, [&Arr](const QString& piece) { Arr.append(piece); });
    return *this;
}

TStr& TStr::Split(const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr)
{
    TStringList list;
    ToStrings(Sep, list, AllowEmpty, Trim);
    Arr.clear();
    for (int i = 0; i < list.Count(); ++i)
        Arr.append(::Trim(list[i]));
    return *this;
}

void TStr::Split(const QString& AText, const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr)
{
    TStr(AText).Split(Sep, AllowEmpty, Trim, Arr);
}
