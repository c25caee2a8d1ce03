// Identity, phone and e-mail checks of the general component.

#include "QoGenelChecks.h"
#include "QoGenelNumbers.h"
#include "QoGenelText.h"
#include "QoGenelU.h"

#include "SysUtils.h"

#include <QRegularExpression>

namespace {

const QString kNoMobileNumber = QStringLiteral("????????????");

QString digitsOf(const QString& Text)
{
    QString digits;
    for (QChar c : Text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

} // namespace

namespace qo {

bool IsNumericStr(const QString& S)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return number.match(S).hasMatch();
}

bool CheckTCNoA(const QString& TCNo)
{
    if (TCNo.length() != 11 || !IsNumericStr(TCNo))
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = TCNo.at(i);
        d[i] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
    }
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    const int tenth = ((7 * odd - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return d[9] == tenth && d[10] == sum % 10;
}

QString CepTelKontrol(const QString& CepTel, bool TurkceAraYuz)
{
    if (CepTel.trimmed().isEmpty())
        return kNoMobileNumber;
    QString number = digitsOf(CepTel);
    if (!TurkceAraYuz)
        return number.isEmpty() ? kNoMobileNumber : number;
    if (number.length() > 5 && number.startsWith(u'5'))
        number.prepend(u'0');
    if (number.length() == 11 && number.startsWith(QLatin1String("05"))) {
        number.insert(4, u'-');
        number.insert(1, u'-');
        return u'9' + number;
    }
    if (number.length() == 12 && number.startsWith(QLatin1String("905"))) {
        number.insert(5, u'-');
        number.insert(2, u'-');
        return number;
    }
    return kNoMobileNumber;
}

QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu)
{
    if (aCepTel.trimmed().isEmpty())
        return aCepTel;
    QString number = digitsOf(aCepTel);
    if (number.startsWith(u'0'))
        number.remove(0, 1);
    return aUlkeKodu + number;
}

QString CepTelHarfDuzelt(const QString& AStr)
{
    static const QString from = QStringLiteral("\t\"'<>ÇÖÜĞİŞçöüğış");
    static const QString to = QStringLiteral("     COUGIScougis");
    QString text = AStr;
    for (QChar& c : text) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    text.replace(QLatin1String("&#38;"), QLatin1String("^AMP"));
    text.replace(QLatin1String("&"), QLatin1String("&#38;"));
    text.replace(QLatin1String("^AMP"), QLatin1String("&#38;"));
    return text;
}

bool ValidateEMail(const QString& aMail)
{
    QString text = aMail;
    text.replace(u';', u'\n');
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n') || text.isEmpty())
        lines.removeLast(); // a final line break ends the last line; it opens no empty one
    if (lines.isEmpty())
        return false;
    static const QStringList refused = {QStringLiteral("ä"), QStringLiteral("ö"), QStringLiteral("ü"),
                                        QStringLiteral("ß"), QStringLiteral("ş"), QStringLiteral("ç"),
                                        QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("),
                                        QStringLiteral(")"), QStringLiteral(":"), QStringLiteral("ğ")};
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.contains(u' ') || line.contains(u'ı'))
            return false;
        const QString lower = QoLowerCase(line);
        for (const QString& sign : refused)
            if (lower.contains(sign))
                return false;
        const qsizetype at = line.indexOf(u'@');
        if (at <= 0 || at == line.length() - 1 || line.indexOf(u'@', at + 1) >= 0)
            return false;
        const QString domain = line.mid(at + 1);
        if (domain.length() < 2)
            return false;
        const qsizetype dot = domain.indexOf(u'.');
        if (dot <= 0 || dot == domain.length() - 1)
            return false;
    }
    return true;
}

} // namespace qo

// ---------------------------------------------------------------- the methods

bool TQoGenelCmp::CheckTCNoA(const QString& TCNo) const
{
    return qo::CheckTCNoA(TCNo);
}

void TQoGenelCmp::CheckTCNoB(const QString& TCNo, QWidget* Control)
{
    if (TCNo.trimmed().isEmpty() || qo::CheckTCNoA(TCNo) || !TurkceAraYuz())
        return;
    if (Control)
        SetFocus(Control);
    MesajBilgi(_(QStringLiteral("Girilen TC No geçerli değildir.^M(Bu kontrol internet üzerinde yapılmamıştır.)")),
               MesajTipi(), Control);
}

QString TQoGenelCmp::CepTelKontrol(const QString& CepTel) const
{
    return qo::CepTelKontrol(CepTel, TurkceAraYuz());
}

QString TQoGenelCmp::CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu) const
{
    return qo::CepTelKontrolInt(aCepTel, aUlkeKodu);
}

QString TQoGenelCmp::CepTelHarfDuzelt(const QString& AStr) const
{
    return qo::CepTelHarfDuzelt(AStr);
}

bool TQoGenelCmp::ValidateEMail(const QString& aMail) const
{
    return qo::ValidateEMail(aMail);
}
