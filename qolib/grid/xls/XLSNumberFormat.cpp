#include "XLSNumberFormat.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "XLSBase.h"
#include "XLSStrings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <cmath>

namespace {

struct BuiltInFormat {
    quint16 Ifmt;
    const char* Format;
};

// The built-in formats in list order, as this library renders them (they are never written to a file).
constexpr std::array<BuiltInFormat, 36> kBuiltIns = {{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {5, "($#,##0_);($#,##0)"},
    {6, "($#,##0_);[Red]($#,##0)"},
    {7, "($#,##0.00_);($#,##0.00)"},
    {8, "($#,##0.00_);[Red]($#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm/dd/yy"},
    {15, "dd-mmm-yy"},
    {16, "dd-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "mm/dd/yy h:mm"},
    {42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"},
    {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
    {4, "#,##0.00"},
    {37, "(#,##0_);(#,##0)"},
    {38, "(#,##0_);[Red](#,##0)"},
    {39, "(#,##0.00_);(#,##0.00)"},
    {40, "(#,##0.00_);[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

constexpr int kFirstUserIfmt = 164;

bool ifmtBetween(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Drops a leading "[$...]" part (a currency or locale tag).
QString withoutLocaleTag(const QString& format)
{
    if (format.startsWith(QStringLiteral("[$"))) {
        const qsizetype close = format.indexOf(u']');
        if (close >= 0)
            return format.mid(close + 1);
    }
    return format;
}

// The sections of a format, split at ";" outside double quotes.
QStringList formatSections(const QString& format)
{
    QStringList out{QString()};
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted)
            out.append(QString());
        else
            out.last() += c;
    }
    return out;
}

// True when the format shows a minus sign of its own (outside quoted text).
bool showsMinus(const QString& format)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'-' && !quoted)
            return true;
    }
    return false;
}

QString quotedFormatText(const QString& text)
{
    return u'"' + text + u'"';
}

bool isFormatLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Marks the month codes "m" and "mm" that a spreadsheet reads as minutes (directly after an hour code or
// directly before a seconds code, separators and quoted text between them skipped) as the runtime's "n"/"nn".
QString markMinutes(const QString& format)
{
    struct Code {
        qsizetype Start;
        qsizetype Length;
        QChar Letter; // upper case; 'H' and 'S' also for "[h]" and "[s]"
    };
    QList<Code> codes;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = format.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == u'[') {
            const qsizetype close = format.indexOf(u']', i + 1);
            const QString inner = format.mid(i + 1, (close < 0 ? n : close) - i - 1).toLower();
            if (inner == u"h" || inner == u"hh")
                codes.append({i, 0, u'H'});
            else if (inner == u"s" || inner == u"ss")
                codes.append({i, 0, u'S'});
            i = close < 0 ? n : close + 1;
        } else if (format.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            i += 5;
        } else if (format.mid(i, 4).compare(u"AMPM", Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (format.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            i += 3;
        } else if (isFormatLetter(c)) {
            const QChar letter = c.toUpper();
            qsizetype j = i + 1;
            while (j < n && format[j].toUpper() == letter)
                ++j;
            codes.append({i, j - i, letter});
            i = j;
        } else {
            ++i;
        }
    }
    QString out = format;
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const Code& code = codes[k];
        if (code.Letter != u'M' || code.Length > 2)
            continue;
        const bool afterHour = k > 0 && codes[k - 1].Letter == u'H';
        const bool beforeSeconds = k + 1 < codes.size() && codes[k + 1].Letter == u'S';
        if (afterHour || beforeSeconds)
            for (qsizetype j = 0; j < code.Length; ++j)
                out[code.Start + j] = u'n';
    }
    return out;
}

// "." followed by zeros (tenths, hundredths of a second) becomes milliseconds, three digits.
QString markFractionOfSeconds(const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] == u'.' && i + 1 < format.size() && format[i + 1] == u'0') {
            while (i + 1 < format.size() && format[i + 1] == u'0')
                ++i;
            out += QStringLiteral("zzz");
        }
    }
    return out;
}

bool isDateType(int typeId)
{
    return typeId == QMetaType::QDate || typeId == QMetaType::QTime || typeId == QMetaType::QDateTime;
}

bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

constexpr double kMsPerDay = 86400000.0;

double wallClockDays(const QDate& date, const QTime& time)
{
    static const QDate base(1899, 12, 30);
    const double days = double(base.daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

} // namespace

// ---------------------------------------------------------------- TFormatStrings

TFormatStrings::TFormatStrings()
{
    for (const BuiltInFormat& b : kBuiltIns)
        FFormats.append(TNumberFormat{b.Ifmt, QString::fromLatin1(b.Format)});
    FMaxIfmt = 49;
}

TNumberFormat TFormatStrings::GetFormat(int APosition) const
{
    if (APosition < 0 || APosition >= FormatsCount())
        RaiseXLSListIndexError(APosition);
    return FFormats[APosition];
}

int TFormatStrings::IndexOfIfmt(quint16 AIfmt) const
{
    for (int i = 0; i < FormatsCount(); ++i)
        if (FFormats[i].ifmt == AIfmt)
            return i;
    return -1;
}

int TFormatStrings::AddFormat(const QString& AFmt)
{
    quint16 ifmt;
    if (FMaxIfmt < 65535) {
        ifmt = quint16(std::max<int>(FMaxIfmt + 1, kFirstUserIfmt));
        FMaxIfmt = ifmt;
    } else {
        ifmt = kFirstUserIfmt;
        while (ifmt < 65535 && IndexOfIfmt(ifmt) >= 0)
            ++ifmt;
    }
    FFormats.append(TNumberFormat{ifmt, AFmt});
    return FormatsCount() - 1;
}

int TFormatStrings::AddOrFindFormat(const QString& AFmt)
{
    for (int i = 0; i < FormatsCount(); ++i)
        if (FFormats[i].FormatString == AFmt)
            return i;
    return AddFormat(AFmt);
}

int TFormatStrings::AddFormatAndIfmt(const QString& AFmt, quint16 AIfmt)
{
    const int i = IndexOfIfmt(AIfmt);
    if (i >= 0) {
        FFormats[i].FormatString = AFmt;
        return i;
    }
    FFormats.append(TNumberFormat{AIfmt, AFmt});
    FMaxIfmt = std::max(FMaxIfmt, AIfmt);
    return FormatsCount() - 1;
}

// ---------------------------------------------------------------- kinds

int BuiltInFormatIndex(int AIfmt)
{
    for (std::size_t i = 0; i < kBuiltIns.size(); ++i)
        if (kBuiltIns[i].Ifmt == AIfmt)
            return int(i);
    return -1;
}

QString BuiltInFormatText(int AIfmt)
{
    const int i = BuiltInFormatIndex(AIfmt);
    return i < 0 ? QString() : QString::fromLatin1(kBuiltIns[size_t(i)].Format);
}

QString BuiltInFormatKind(int AIfmt)
{
    if (AIfmt == 0)
        return QStringLiteral("general");
    if (ifmtBetween(AIfmt, 1, 13) || ifmtBetween(AIfmt, 37, 44) || AIfmt == 48)
        return QStringLiteral("double");
    if (ifmtBetween(AIfmt, 14, 22) || ifmtBetween(AIfmt, 45, 47))
        return QStringLiteral("date");
    if (AIfmt == 49)
        return QStringLiteral("text");
    return {};
}

bool IsUserFormat(int AIfmt)
{
    return AIfmt > 163;
}

QString FormatStringKind(const QString& AFormat)
{
    const QString f = withoutLocaleTag(AFormat);
    if (f.isEmpty() || f.compare(u"general", Qt::CaseInsensitive) == 0)
        return QStringLiteral("general");
    if (f == u"@")
        return QStringLiteral("text");
    if (f.compare(u"mm:ss.0", Qt::CaseInsensitive) == 0 || (!f.contains(u'#') && !f.contains(u'0')))
        return QStringLiteral("date");
    if (f.contains(u',') || f.contains(u'.'))
        return QStringLiteral("double");
    return QStringLiteral("integer");
}

// ---------------------------------------------------------------- rendering

QString FormatCellValueText(const QVariant& AValue, int AIfmt, const QString& AFormat)
{
    const int type = AValue.metaType().id();
    if (!AValue.isValid() || type == QMetaType::Nullptr)
        return {};
    if (type == QMetaType::QString)
        return AValue.toString();
    if (type == QMetaType::QByteArray)
        return AnsiToWide(AValue.toByteArray());
    if (type == QMetaType::Bool)
        return AValue.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const bool date = isDateType(type);
    if (!date && !isNumberType(type))
        return AValue.toString();
    double x;
    if (type == QMetaType::QDate) {
        if (!AValue.toDate().isValid())
            return {};
        x = wallClockDays(AValue.toDate(), QTime());
    } else if (type == QMetaType::QTime) {
        if (!AValue.toTime().isValid())
            return {};
        x = AValue.toTime().msecsSinceStartOfDay() / kMsPerDay;
    } else if (type == QMetaType::QDateTime) {
        const QDateTime dt = AValue.toDateTime();
        if (!dt.isValid())
            return {};
        x = wallClockDays(dt.date(), dt.time());
    } else {
        x = AValue.toDouble();
    }
    QString format = withoutLocaleTag(AFormat.isEmpty() ? LocalBuiltInFormat(AIfmt) : AFormat);
    QString kind = FormatStringKind(format);
    if (kind == u"general" || kind == u"text")
        format.clear();
    if (date && kind != u"date") {
        format = FormatSettings.ShortDateFormat;
        kind = QStringLiteral("date");
    }
    return kind == u"date" ? FormatDateValue(x, format) : FormatNumberValue(x, format);
}

QString LocalBuiltInFormat(int AIfmt)
{
    if (ifmtBetween(AIfmt, 5, 8) || ifmtBetween(AIfmt, 41, 44))
        return LocalCurrencyFormat(AIfmt);
    if (ifmtBetween(AIfmt, 37, 40))
        return LocalNumberFormat(AIfmt);
    if (AIfmt == 14)
        return FormatSettings.ShortDateFormat;
    if (AIfmt == 22)
        return FormatSettings.ShortDateFormat + u' ' + FormatSettings.ShortTimeFormat;
    if (ifmtBetween(AIfmt, 0, 4) || ifmtBetween(AIfmt, 9, 13) || ifmtBetween(AIfmt, 15, 21) || ifmtBetween(AIfmt, 45, 49)) {
        QString format = QString::fromLatin1(kBuiltIns[BuiltInFormatIndex(AIfmt)].Format);
        if (ifmtBetween(AIfmt, 15, 17))
            format.replace(u'-', FormatSettings.DateSeparator);
        return format;
    }
    return {};
}

namespace {

QString currencyNumberMask(int decimals)
{
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
}

bool parenthesisedNegative(int negCurrFormat)
{
    return negCurrFormat == 0 || negCurrFormat == 4 || negCurrFormat == 14 || negCurrFormat == 15;
}

} // namespace

QString LocalCurrencyFormat(int AIfmt)
{
    const TFormatSettings& fs = FormatSettings;
    const bool whole = AIfmt == 5 || AIfmt == 6 || AIfmt == 41 || AIfmt == 42;
    const QString n = currencyNumberMask(whole ? 0 : fs.CurrencyDecimals);
    const QString q = quotedFormatText(fs.CurrencyString);
    QString p;
    switch (fs.CurrencyFormat) {
    case 0: p = q + n + u'_'; break;
    case 1: p = n + q + u'_'; break;
    case 2: p = q + u' ' + n + u'_'; break;
    default: p = n + u' ' + q + u'_'; break;
    }
    const bool parenthesised = parenthesisedNegative(fs.NegCurrFormat);
    if (parenthesised || ifmtBetween(AIfmt, 41, 44))
        p = QStringLiteral("_(") + p + u')';
    QString m;
    switch (fs.NegCurrFormat) {
    case 0: m = u'(' + q + n + u')'; break;
    case 1: m = u'-' + q + n; break;
    case 2: m = q + u'-' + n; break;
    case 3: m = q + n + u'-'; break;
    case 4: m = u'(' + n + q + u')'; break;
    case 5: m = u'-' + n + q; break;
    case 6: m = n + u'-' + q; break;
    case 7: m = n + q + u'-'; break;
    case 8: m = u'-' + n + u' ' + q; break;
    case 9: m = u'-' + q + u' ' + n; break;
    case 10: m = n + u' ' + q + u'-'; break;
    case 11: m = q + u' ' + n + u'-'; break;
    case 12: m = q + QStringLiteral(" -") + n; break;
    case 13: m = n + QStringLiteral("- ") + q; break;
    case 14: m = u'(' + q + u' ' + n + u')'; break;
    default: m = u'(' + n + u' ' + q + u')'; break;
    }
    if (parenthesised)
        m = u'(' + m + u')';
    return p + u';' + m;
}

QString LocalNumberFormat(int AIfmt)
{
    const TFormatSettings& fs = FormatSettings;
    const QString n = currencyNumberMask(AIfmt == 37 || AIfmt == 38 ? 0 : fs.CurrencyDecimals);
    if (parenthesisedNegative(fs.NegCurrFormat))
        return u'(' + n + QStringLiteral("_);(") + n + u')';
    return n + QStringLiteral("_;") + n;
}

QString FormatNumberValue(double X, const QString& AFormat)
{
    if (AFormat.isEmpty() || !std::isfinite(X))
        return FloatToStr(X);
    QString f = AFormat;
    if (f.endsWith(u'%')) {
        f.replace(QStringLiteral("%"), QStringLiteral("\"%\""));
        X *= 100;
    }
    const QStringList parts = formatSections(f);
    bool negated = false;
    if (X >= 0 || parts.size() < 2) {
        f = parts.first();
    } else {
        f = parts[1];
        if (f.contains(u'(') && f.contains(u')')) {
            X = -X; // the parentheses show the sign
            negated = true;
        }
    }
    QString spacedCurrency;
    for (QChar c : FormatSettings.CurrencyString)
        spacedCurrency += u'_' + QString(c);
    if (!spacedCurrency.isEmpty())
        f.replace(spacedCurrency, QStringLiteral(" "));
    for (const char* gap : {"_-", "_(", "_)"})
        f.remove(QLatin1String(gap));
    f.replace(u'_', QStringLiteral("   "));
    f.remove(u'\\');
    f.remove(QStringLiteral("-*"));
    f.remove(u'*');
    f.replace(QStringLiteral("( ("), QStringLiteral("("));
    const bool open = f.contains(u'('), close = f.contains(u')');
    if (open && !close)
        f.remove(u'(');
    if (close && !open)
        f.remove(u')');
    while (f.startsWith(u'[') && f.contains(u']'))
        f.remove(0, f.indexOf(u']') + 1);
    // A negative section that writes its own minus sign shows the number without one.
    if (X < 0 && !negated && parts.size() >= 2 && showsMinus(f))
        X = -X;
    const qsizetype fraction = f.indexOf(QStringLiteral("?/"));
    if (fraction >= 0) {
        const qsizetype start = fraction + 2;
        const qsizetype space = f.indexOf(u' ', start);
        const QString denominator = f.mid(start, (space < 0 ? f.size() : space) - start);
        // The fraction belongs to the whole number: its integer part is shown apart, the sign in front.
        double whole = std::floor(std::fabs(X));
        QString text = FractionText(denominator, std::fabs(X));
        const qsizetype slash = text.indexOf(u'/');
        if (slash > 0 && text.left(slash) == text.mid(slash + 1)) {
            whole += 1;
            text.clear();
        }
        f.replace(fraction, 2 + denominator.size(), quotedFormatText(text));
        f.remove(u'?');
        X = X < 0 ? -whole : whole;
    }
    return FormatFloat(f, X);
}

QString FractionText(const QString& ADenominator, double X)
{
    const double f = Frac(X);
    if (f == 0 || !std::isfinite(f))
        return {};
    qint64 numerator = 0, denominator = 0;
    if (ADenominator.contains(u'?')) {
        int largest = 9;
        if (ADenominator == u"??")
            largest = 99;
        else if (ADenominator == u"???")
            largest = 999;
        double bestError = 2 * std::fabs(f);
        for (int d = largest; d >= 1; --d) {
            const qint64 n = Round(f * d);
            const double error = std::fabs(f - double(n) / d);
            if (error <= bestError) {
                bestError = error;
                numerator = n;
                denominator = d;
            }
        }
    } else {
        denominator = StrToIntDef(ADenominator, 0);
        if (denominator <= 0)
            return {};
        numerator = Round(f * double(denominator));
    }
    if (numerator == 0)
        return {};
    return QString::number(numerator) + u'/' + QString::number(denominator);
}

QString FormatDateValue(double X, const QString& AFormat)
{
    if (!std::isfinite(X) || std::fabs(X) >= 1e11)
        return FloatToStr(X);
    QString f = formatSections(AFormat).first();
    f.replace(QStringLiteral("_-"), QStringLiteral(" "));
    f.replace(u'_', u' ');
    f.remove(u'\\');
    f.remove(QStringLiteral("-*"));
    f.remove(u'*');
    f = markFractionOfSeconds(markMinutes(f));
    try {
        int year, month, day, hour, minute, second, msec;
        DecodeDateTime(X, year, month, day, hour, minute, second, msec);
        f.replace(QStringLiteral("mmmmm"), quotedFormatText(FormatSettings.LongMonthNames[month - 1]), Qt::CaseInsensitive);
        const qint64 hours = qint64(Trunc(X)) * 24 + hour;
        const qint64 minutes = hours * 60 + minute;
        f.replace(QStringLiteral("[h]"), quotedFormatText(QString::number(hours)), Qt::CaseInsensitive);
        f.replace(QStringLiteral("[mm]"), quotedFormatText(QString::number(minutes)), Qt::CaseInsensitive);
        f.replace(QStringLiteral("[ss]"), quotedFormatText(QString::number(minutes * 60 + second)), Qt::CaseInsensitive);
        return FormatDateTime(f, X);
    } catch (const EConvertError&) {
        return FloatToStr(X);
    }
}
