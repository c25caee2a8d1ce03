// Rounding, tax and number formatting of the general component.

#include "QoGenelNumbers.h"
#include "QoGenelU.h"

#include "SysUtils.h"

#include <cmath>
#include <cstdlib>

namespace qo {

long double SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru)
{
    if (GelSayi == 0 || !std::isfinite(GelSayi))
        return 0;
    const long double b = powl(10.0L, Hassasiyet);
    const long double x = GelSayi * b;
    const long double whole = truncl(x);
    switch (YuvarlamaTuru) {
    case sydAsagi:
        return whole / b;
    case sydYukari:
        return (x - whole > 0 ? whole + 1 : whole) / b;
    case sydOtomatik: {
        // A positive fraction just below one half (above 0.49, 0.499, 0.4999 ... by the decimals asked)
        // counts as one half: it absorbs the binary form of values such as 2.345.
        const long long nines = llroundl(Hassasiyet) - 1;
        const QByteArray text = "0.49" + QByteArray(nines > 0 ? int(nines) : 0, '9');
        const long double c = std::strtold(text.constData(), nullptr);
        const long double d = x - whole;
        const long double e = (c < d && d < 0.5000000001L) ? 0.5L : d;
        return (whole + truncl(2 * e)) / b;
    }
    }
    return 0;
}

long double QoABS(long double Value, int Ondalik)
{
    return fabsl(SayiYuvarla(Value, Ondalik, sydOtomatik));
}

long double QoFrac(long double Value)
{
    const long double nudged = Value < 0 ? Value - 1e-10L : Value + 1e-10L;
    const QString text = FloatToStr(double(nudged));
    const qsizetype separator = text.indexOf(FormatSettings.DecimalSeparator);
    if (separator < 0)
        return 0;
    // An exponent form carries no fraction digits of its own: below 1 the whole value is the fraction,
    // from 1e15 on fifteen digits leave none.
    if (text.contains(u'E'))
        return fabsl(nudged) < 1 ? fabsl(nudged) : 0;
    double fraction;
    return TryStrToFloat(text.mid(separator), fraction) ? fraction : 0;
}

long double QoMin(long double Value1, long double Value2, bool ZeroCnt)
{
    if (!ZeroCnt || (Value1 != 0 && Value2 != 0))
        return Value1 < Value2 ? Value1 : Value2;
    return Value1 > Value2 ? Value1 : Value2;
}

long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik)
{
    return SayiYuvarla(KDVOrani * (Matrah / 100), Ondalik, sydOtomatik);
}

long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik)
{
    if (Tev2 <= 0)
        return 0;
    return SayiYuvarla(KDVTutari * Tev1 / Tev2, Ondalik, sydOtomatik);
}

long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik)
{
    if (Tev2 <= 0)
        return 0;
    return SayiYuvarla(KDVTutari * (1 - static_cast<long double>(Tev1) / Tev2), Ondalik, sydOtomatik);
}

void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2)
{
    const qsizetype slash = Str.indexOf(u'/');
    if (slash < 0) {
        Tev1 = 0;
        Tev2 = StrToIntDef(Str, 0);
        return;
    }
    Tev1 = StrToIntDef(Str.left(slash), 0);
    Tev2 = StrToIntDef(Str.mid(slash + 1), 0);
}

QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                          const QString& AlacakStr, const QString& SifirStr, TFileSearch* Language)
{
    const long double difference = SayiYuvarla(Deg1, Ondalik, sydOtomatik) - SayiYuvarla(Deg2, Ondalik, sydOtomatik);
    if (difference < 0 || std::isnan(difference))
        return AlacakStr.isEmpty() ? Translate(QStringLiteral("Alacak"), Language) : AlacakStr;
    if (difference > 0)
        return BorcStr.isEmpty() ? Translate(QStringLiteral("Borç"), Language) : BorcStr;
    return SifirStr.isEmpty() ? Translate(QStringLiteral("Sıfır"), Language) : SifirStr;
}

QString NumaraUret(long double Numara, int BasSay)
{
    const QString text = FloatToStr(double(Numara));
    if (BasSay <= text.size())
        return text;
    return QString(BasSay - text.size(), u'0') + text;
}

long double SQLdenSayiCevir(const QString& Value, long double DefaultValue)
{
    QString text = Value;
    text.replace(u'.', FormatSettings.DecimalSeparator);
    double number;
    return TryStrToFloat(text, number) ? number : DefaultValue;
}

} // namespace qo

// ---------------------------------------------------------------- the methods

long double TQoGenelCmp::SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru)
{
    return qo::SayiYuvarla(GelSayi, Hassasiyet, qo::TSayiYuvarlaDrmA(YuvarlamaTuru));
}

long double TQoGenelCmp::QoABS(long double Value, int Ondalik) const
{
    return qo::QoABS(Value, Ondalik);
}

long double TQoGenelCmp::QoFrac(long double Value) const
{
    return qo::QoFrac(Value);
}

long double TQoGenelCmp::QoMin(long double Value1, long double Value2, bool ZeroCnt) const
{
    return qo::QoMin(Value1, Value2, ZeroCnt);
}

long double TQoGenelCmp::KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik) const
{
    return qo::KDVTutariHesapla(Matrah, KDVOrani, Ondalik);
}

long double TQoGenelCmp::TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const
{
    return qo::TevkifatHesaplaAlis(KDVTutari, Tev1, Tev2, Ondalik);
}

long double TQoGenelCmp::TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const
{
    return qo::TevkifatHesaplaSatis(KDVTutari, Tev1, Tev2, Ondalik);
}

void TQoGenelCmp::StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const
{
    qo::StringToTevkifat(Str, Tev1, Tev2);
}

QString TQoGenelCmp::BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                                       const QString& AlacakStr, const QString& SifirStr) const
{
    return qo::BorcAlacakHesapla(Deg1, Deg2, Ondalik, BorcStr, AlacakStr, SifirStr, FileSearch());
}

QString TQoGenelCmp::NumaraUret(long double Numara, int BasSay) const
{
    return qo::NumaraUret(Numara, BasSay);
}

long double TQoGenelCmp::SQLdenSayiCevir(const QString& Value, long double DefaultValue) const
{
    return qo::SQLdenSayiCevir(Value, DefaultValue);
}
