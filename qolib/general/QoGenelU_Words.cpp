// Money amounts in words.

#include "QoGenelText.h"
#include "QoGenelU.h"
#include "QoGenelWords.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <cmath>
#include <functional>

namespace {

// The word tables (index: digit value or group number).
const QString kTrOnes[10] = {QString(), QStringLiteral("bir"), QStringLiteral("iki"), QStringLiteral("üç"),
                             QStringLiteral("dört"), QStringLiteral("beş"), QStringLiteral("altı"),
                             QStringLiteral("yedi"), QStringLiteral("sekiz"), QStringLiteral("dokuz")};
const QString kTrTens[10] = {QString(), QStringLiteral("on"), QStringLiteral("yirmi"), QStringLiteral("otuz"),
                             QStringLiteral("kırk"), QStringLiteral("elli"), QStringLiteral("altmış"),
                             QStringLiteral("yetmiş"), QStringLiteral("seksen"), QStringLiteral("doksan")};
const QString kTrGroups[6] = {QString(), QStringLiteral("bin"), QStringLiteral("milyon"), QStringLiteral("milyar"),
                              QStringLiteral("trilyon"), QStringLiteral("katrilyon")};
const QString kTrHundred = QStringLiteral("yüz");
// "|" stands for the letter schwa until the end of the conversion.
const QString kAzOnes[10] = {QString(), QStringLiteral(" bir"), QStringLiteral(" iki"), QStringLiteral(" üç"),
                             QStringLiteral(" dörd"), QStringLiteral(" beş"), QStringLiteral(" altı"),
                             QStringLiteral(" yeddi"), QStringLiteral(" s|kkiz"), QStringLiteral(" doqquz")};
const QString kAzTens[10] = {QString(), QStringLiteral(" on"), QStringLiteral(" iyirmi"), QStringLiteral(" otuz"),
                             QStringLiteral(" qırx"), QStringLiteral(" |lli"), QStringLiteral(" altmış"),
                             QStringLiteral(" yetmiş"), QStringLiteral(" s|ks|n"), QStringLiteral(" doxsan")};
const QString kAzGroups[6] = {QString(), QStringLiteral(" min"), QStringLiteral(" milyon"),
                              QStringLiteral(" milyard"), QStringLiteral(" trilyon"), QStringLiteral(" katrilyon")};
const QString kAzHundred = QStringLiteral(" yüz ");
const QString kAzThousand = QStringLiteral(" min ");
const char* const kEnOnes[20] = {"zero ",    "one ",     "two ",       "three ",    "four ",
                                 "five ",    "six ",     "seven ",     "eight ",    "nine ",
                                 "ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                                 "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
const char* const kEnTens[8] = {"twenty ", "thirty ", "forty ", "fifty ", "sixty ", "seventy ", "eighty ", "ninety "};
const char* const kEnScales[6] = {"", "thousand, ", "million, ", "billion, ", "trillion, ", "quadrillion, "};

// The value of one decimal digit of a number's text; a character that is none raises as the runtime's
// integer conversion does.
int digitAt(const QString& Text, qsizetype Index)
{
    const QChar c = Text.at(Index);
    if (c < u'0' || c > u'9')
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - u'0';
}

// One three-digit group's words, without its group name.
using GroupWords = std::function<QString(int Hundreds, int Tens, int Units)>;
// What happens to a group's words at group g (> 0) before they are put in front, and to the text after.
using GroupName = std::function<QString(const QString& Words, int Group)>;
using Capitalise = std::function<QString(const QString& Text)>;

// The words of a whole number's digits, group by group from the lowest.
QString wordsOfDigits(const QString& Digits, const GroupWords& words, const GroupName& name, const Capitalise& cap)
{
    QString result;
    const qsizetype n = Digits.length();
    for (qsizetype g = 0; g * 3 < n; ++g) {
        const qsizetype units = n - 1 - g * 3;
        const int u = digitAt(Digits, units);
        const int t = units >= 1 ? digitAt(Digits, units - 1) : 0;
        const int h = units >= 2 ? digitAt(Digits, units - 2) : 0;
        QString group = words(h, t, u);
        if (g > 0 && !group.isEmpty())
            group = name(group, int(g));
        result.prepend(group);
        if (!result.isEmpty())
            result = cap(result);
    }
    return result;
}

// The decimal text of the integer part and of the first ParaOran fraction digits, as the runtime's general
// format writes them. Raises EConvertError from 10^15 on (the general format then takes an exponent).
void splitAmount(long double Amount, int ParaOran, QString& Whole, QString& Fraction)
{
    if (!std::isfinite(Amount))
        throw EConvertError(QStringLiteral("Invalid floating point value"));
    const QString wholeText = FloatToStr(double(truncl(Amount)));
    if (wholeText.contains(u'E'))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(wholeText));
    Whole = wholeText;
    Fraction.clear();
    const QString text = FloatToStr(double(Amount));
    const qsizetype separator = text.indexOf(FormatSettings.DecimalSeparator);
    if (separator < 0 || text.contains(u'E') || ParaOran <= 0)
        return;
    double fraction = 0;
    if (!TryStrToFloat(u'0' + text.mid(separator), fraction))
        return;
    QString scaled = FloatToStr(fraction * std::pow(10.0, ParaOran));
    if (scaled.contains(u'E'))
        return; // below one sub-unit
    scaled = scaled.left(ParaOran);
    if (scaled.endsWith(FormatSettings.DecimalSeparator))
        scaled.chop(1);
    Fraction = scaled;
}

QString firstUpperTurkish(const QString& Text)
{
    return qo::QoUpperCase(Text.left(1)).left(1) + Text.mid(1);
}

QString firstUpperAscii(const QString& Text)
{
    QChar first = Text.at(0);
    if (first >= u'a' && first <= u'z')
        first = QChar(first.unicode() - 32);
    return first + Text.mid(1);
}

// The English words of a text of one to three digits.
QString englishGroup(const QString& Text)
{
    const QString digits = Text.rightJustified(3, u'0');
    QString words;
    const int h = digitAt(digits, 0), t = digitAt(digits, 1), u = digitAt(digits, 2);
    if (h > 0) {
        words += QLatin1String(kEnOnes[h]) + QLatin1String("hundred ");
        if (t != 0 || u != 0)
            words += QLatin1String("and ");
    }
    if (t == 1)
        return words + QLatin1String(kEnOnes[10 + u]);
    if (t >= 2)
        words += QLatin1String(kEnTens[t - 2]);
    if (u > 0)
        words += QLatin1String(kEnOnes[u]);
    return words;
}

} // namespace

namespace qo {

QString SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                          TFileSearch* Language)
{
    const auto tr = [Language](const QString& word) { return word.isEmpty() ? word : Translate(word, Language); };
    const GroupWords words = [&tr](int h, int t, int u) {
        QString hundreds;
        if (h == 1)
            hundreds = tr(kTrHundred);
        else if (h > 1)
            hundreds = tr(kTrOnes[h]) + tr(kTrHundred);
        return hundreds + tr(kTrTens[t]) + tr(kTrOnes[u]);
    };
    const GroupName name = [&tr](const QString& group, int g) {
        return (group == QLatin1String("bir") && g == 1) ? tr(kTrGroups[1]) : group + tr(kTrGroups[g]);
    };
    QString whole, fraction;
    splitAmount(fabsl(Sayi), ParaOran, whole, fraction);
    QString result;
    const QString wholeWords = wordsOfDigits(whole, words, name, firstUpperTurkish);
    if (!wholeWords.isEmpty())
        result = wholeWords + QLatin1String(" . ") + ParaSimge + u' ';
    const QString fractionWords = wordsOfDigits(fraction, words, name, firstUpperTurkish);
    if (!fractionWords.isEmpty())
        result += fractionWords + QLatin1String(" . ") + KurusSimge + u' ';
    return result;
}

QString SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge)
{
    const GroupWords words = [](int h, int t, int u) {
        QString hundreds;
        if (h == 1)
            hundreds = kAzHundred;
        else if (h > 1)
            hundreds = kAzOnes[h] + kAzHundred;
        return hundreds + kAzTens[t] + kAzOnes[u];
    };
    const GroupName name = [](const QString& group, int g) {
        return (group.trimmed() == QLatin1String("bir") && g == 1) ? kAzThousand : group + u' ' + kAzGroups[g];
    };
    QString whole, fraction;
    splitAmount(fabsl(Sayi), ParaOran, whole, fraction);
    QString result;
    const QString wholeWords = wordsOfDigits(whole, words, name, firstUpperAscii);
    if (!wholeWords.isEmpty())
        result = wholeWords + u' ' + ParaSimge + u' ';
    const QString fractionWords = wordsOfDigits(fraction, words, name, firstUpperAscii);
    if (!fractionWords.isEmpty())
        result += fractionWords + u' ' + KurusSimge + u' ';
    result.replace(u'|', QStringLiteral("ə"));
    result.replace(QLatin1String("  "), QLatin1String(" ")); // one pass: three blanks leave two
    return result.trimmed();
}

QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge)
{
    const QString error = QStringLiteral("ERROR:");
    const bool negative = !(Sayi >= 0);
    const long double amount = fabsl(Sayi);
    if (!std::isfinite(amount) || amount >= 1e15L)
        return error;
    const qint64 whole = qint64(truncl(amount));
    // The integer part in groups of three joined by the thousand separator ("" for zero).
    QStringList groups; // lowest first
    for (qint64 rest = whole; rest > 0; rest /= 1000)
        groups << (rest >= 1000 ? QString::number(rest % 1000).rightJustified(3, u'0') : QString::number(rest));
    // Up to nine fraction digits without trailing zeros.
    QString fractionDigits = QString::number(double(amount - whole), 'f', 9);
    while (fractionDigits.endsWith(u'0'))
        fractionDigits.chop(1);
    fractionDigits = fractionDigits.mid(fractionDigits.indexOf(u'.') + 1);

    QString text = groups.isEmpty() ? QString() : englishGroup(groups.first());
    for (qsizetype i = 1; i < groups.size(); ++i) {
        const QString words = englishGroup(groups.at(i));
        if (!words.isEmpty())
            text = words + QLatin1String(kEnScales[i]) + text;
    }
    if (text.length() >= 2 && text.lastIndexOf(FormatSettings.DecimalSeparator) == text.length() - 2)
        text.remove(text.length() - 2, 1);
    const bool dollar = ParaSimge.compare(QLatin1String("dollar"), Qt::CaseInsensitive) == 0;
    if (!text.isEmpty()) {
        text += ParaSimge;
        if (dollar && truncl(Sayi) > 1)
            text += u's';
    }
    if (!fractionDigits.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1String(" and ");
        if (fractionDigits.length() == 1)
            fractionDigits += u'0';
        text += englishGroup(fractionDigits.left(2)) + KurusSimge;
        const long double signedFraction = Sayi - truncl(Sayi);
        if (dollar && powl(10.0L, ParaOran) * signedFraction > 1)
            text += u's';
    }
    text += u'.';
    return negative ? QLatin1String("minus ") + text : text;
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QString TQoGenelCmp::SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge,
                                       const QString& KurusSimge) const
{
    return qo::SayiyiYaziyaCevir(Sayi, ParaOran, ParaSimge, KurusSimge, FileSearch());
}

QString TQoGenelCmp::SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge,
                                          const QString& KurusSimge) const
{
    return qo::SayiyiYaziyaCevirAzr(Sayi, ParaOran, ParaSimge, KurusSimge);
}

QString TQoGenelCmp::SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge,
                                          const QString& KurusSimge) const
{
    return qo::SayiyiYaziyaCevirEng(Sayi, ParaOran, ParaSimge, KurusSimge);
}
