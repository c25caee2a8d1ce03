#include "Bcd.h"

#include <cmath>
#include <limits>

namespace {
qint64 pow10(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}
} // namespace

TBcd TBcd::FromDouble(double Value, int Scale)
{
    return TBcd{qint64(std::llround(Value * double(pow10(Scale)))), Scale};
}

std::optional<TBcd> TBcd::FromString(const QString& Text, int Scale)
{
    const QString t = Text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    QString intDigits, fracDigits;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c == u'.' || c == u',') && !inFraction)
            inFraction = true;
        else if (c >= u'0' && c <= u'9')
            (inFraction ? fracDigits : intDigits) += c;
        else
            return std::nullopt;
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return std::nullopt;
    // Keep Scale fraction digits; the next one rounds half away from zero.
    const bool roundUp = fracDigits.size() > Scale && fracDigits[Scale] >= u'5';
    QString all = intDigits + fracDigits.left(Scale).leftJustified(Scale, u'0');
    __int128 acc = 0;
    for (QChar c : all) {
        acc = acc * 10 + (c.unicode() - u'0');
        if (acc > std::numeric_limits<qint64>::max())
            return std::nullopt;
    }
    if (roundUp && ++acc > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return TBcd{qint64(negative ? -acc : acc), Scale};
}

double TBcd::ToDouble() const
{
    return double(Unscaled) / double(pow10(Scale));
}

QString TBcd::ToString(QChar DecimalSeparator) const
{
    quint64 mag = Unscaled < 0 ? quint64(0) - quint64(Unscaled) : quint64(Unscaled);
    QString digits = QString::number(mag);
    if (Scale > 0) {
        while (digits.size() <= Scale)
            digits.prepend(u'0');
        digits.insert(digits.size() - Scale, DecimalSeparator);
    }
    return Unscaled < 0 ? u'-' + digits : digits;
}

TBcd TBcd::Rescaled(int NewScale) const
{
    if (NewScale >= Scale)
        return TBcd{Unscaled * pow10(NewScale - Scale), NewScale};
    qint64 div = pow10(Scale - NewScale);
    qint64 q = Unscaled / div;
    qint64 r = Unscaled % div;
    if (std::llabs(r) * 2 >= div)
        q += Unscaled < 0 ? -1 : 1;
    return TBcd{q, NewScale};
}

int TBcd::Compare(const TBcd& Other) const
{
    int s = std::max(Scale, Other.Scale);
    __int128 a = __int128(Unscaled) * pow10(s - Scale);
    __int128 b = __int128(Other.Unscaled) * pow10(s - Other.Scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}
