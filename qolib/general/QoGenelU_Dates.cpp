// Dates, analysis periods and durations of the general component.

#include "QoGenelDates.h"
#include "QoGenelU.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QDate>
#include <cmath>

namespace {

const QString kMonthNumbers[12] = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                   QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                   QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                   QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
const QString kMonthNames[12] = {QStringLiteral("Ocak"),    QStringLiteral("Şubat"),  QStringLiteral("Mart"),
                                 QStringLiteral("Nisan"),   QStringLiteral("Mayıs"),  QStringLiteral("Haziran"),
                                 QStringLiteral("Temmuz"),  QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                                 QStringLiteral("Ekim"),    QStringLiteral("Kasım"),  QStringLiteral("Aralık")};

// The translated Turkish name of month Month (1-12); raises EConvertError outside that range.
QString monthName(int Month, TFileSearch* Language)
{
    if (Month < 1 || Month > 12)
        throw EConvertError(QStringLiteral("'%1' is not a valid month").arg(Month));
    return qo::Translate(kMonthNames[Month - 1], Language);
}

// The overlap of the two intervals by the cases the overlap rules try in order; false when there is none.
bool overlapOf(long double b1, long double e1, long double b2, long double e2, long double& start, long double& end)
{
    if (b2 <= b1 && e2 >= b1 && e2 <= e1) {
        start = b1, end = e2; // interval 2 starts first and ends inside interval 1
    } else if (b2 >= b1 && e2 <= e1) {
        start = b2, end = e2; // interval 2 lies inside interval 1
    } else if (b2 >= b1 && b2 <= e1 && e2 >= e1) {
        start = b2, end = e1; // interval 2 starts inside interval 1 and ends after it
    } else if (b2 <= b1 && e2 >= e1) {
        start = b1, end = e1; // interval 2 covers interval 1
    } else {
        return false;
    }
    return true;
}

} // namespace

namespace qo {

TDateTime GetDate(TDateTime Tarih)
{
    return std::trunc(Tarih);
}

TDateTime GetTime(TDateTime Tarih)
{
    return Tarih - std::trunc(Tarih);
}

TDateTime GetLastTime()
{
    return EncodeTime(23, 59, 59, 59);
}

QString AnalizGunBul(int Analiz, TDateTime Tarih, TDateTime& YilSira, TFileSearch* Language)
{
    if (!(Tarih > 0))
        return {};
    const QDate date = DateTimeToQDate(Tarih);
    const int year = date.year(), month = date.month();
    const QString period = Translate(QStringLiteral("Dönem"), Language);
    switch (Analiz) {
    case 0:
        YilSira = Tarih;
        return DateToStr(Tarih);
    case 1: {
        // A week belongs to the year and month of its Thursday.
        const QDate thursday = date.addDays(4 - date.dayOfWeek());
        const int week = date.weekNumber();
        YilSira = QDateToDateTime(date.addDays((6 - date.dayOfWeek() + 7) % 7));
        return QString::number(thursday.year()) + u'-' + kMonthNumbers[thursday.month() - 1] + u'-' +
               QString::number(week) + u'.' + Translate(QStringLiteral("Hafta"), Language);
    }
    case 2:
        YilSira = QDateToDateTime(QDate(year, month, date.daysInMonth()));
        return QString::number(year) + u'-' + kMonthNumbers[month - 1];
    case 3: {
        const int quarter = (month - 1) / 3 + 1;
        const QDate last(year, quarter * 3, 1);
        YilSira = QDateToDateTime(QDate(year, quarter * 3, last.daysInMonth()));
        return QString::number(year) + QStringLiteral(" - %1.").arg(quarter) + period;
    }
    case 4: {
        const int half = month <= 6 ? 1 : 2;
        YilSira = QDateToDateTime(half == 1 ? QDate(year, 6, 30) : QDate(year, 12, 31));
        return QString::number(year) + QStringLiteral(" - %1.").arg(half) + period;
    }
    case 5:
        YilSira = QDateToDateTime(QDate(year, 12, 31));
        return QString::number(year);
    default:
        return {};
    }
}

QString AnalizGunBulDB(const QString& Value, TFileSearch* Language)
{
    if (Value.isEmpty())
        return {};
    const QChar kind = Value.at(0);
    if (kind < u'0' || kind > u'5')
        return {};
    const QString yearText = Value.mid(1, 4);
    const int year = StrToInt(yearText);
    switch (kind.unicode()) {
    case u'0': {
        const int day = StrToIntDef(Value.mid(7, 2), 1);
        return FormatDateTime(QStringLiteral("dd.mm.yyyy dddd"), EncodeDate(year, StrToInt(Value.mid(5, 2)), day));
    }
    case u'1':
        return Format(QStringLiteral("%s-%s-%s.%s"), {yearText, monthName(StrToInt(Value.mid(7, 2)), Language),
                                                      Value.mid(5, 2), Translate(QStringLiteral("Hafta"), Language)});
    case u'2':
        return Format(QStringLiteral("%s-%s"), {yearText, monthName(StrToInt(Value.mid(5, 2)), Language)});
    case u'3':
    case u'4': {
        const int part = StrToInt(Value.mid(5, 1));
        if (part < 1 || part > (kind == u'3' ? 4 : 2))
            return {};
        return Format(QStringLiteral("%s - %s"),
                      {yearText, Translate(QString::number(part) + QStringLiteral(".Dönem"), Language)});
    }
    default:
        return yearText;
    }
}

long double KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2, long double Bitis2)
{
    long double start = 0, end = 0;
    if (!overlapOf(Baslangic1, Bitis1, Baslangic2, Bitis2, start, end))
        return 0;
    return fabsl(end - start);
}

int KesisenSureInt(TDateTime Baslangic1, TDateTime Bitis1, TDateTime Baslangic2, TDateTime Bitis2)
{
    long double start = 0, end = 0;
    if (!overlapOf(Baslangic1, Bitis1, Baslangic2, Bitis2, start, end))
        return 0;
    const TDateTime endPlus = double(end) + 1.0 / MSecsPerDay;
    return int(SecondsBetween(double(start), endPlus) / 60);
}

QString SureyiYaziyaCevir(int aSaniye, TFileSearch* Language)
{
    const int days = aSaniye / 86400;
    const int hours = (aSaniye % 86400) / 3600;
    const int minutes = (aSaniye % 3600) / 60;
    QString text;
    if (days > 0)
        text += QString::number(days) + u' ' + Translate(QStringLiteral("Gün"), Language) + u' ';
    if (hours > 0)
        text += QString::number(hours) + u' ' + Translate(QStringLiteral("Saat"), Language) + u' ';
    text += (minutes > 0 ? QString::number(minutes) : QStringLiteral("0")) + u' ' +
            Translate(QStringLiteral("Dk."), Language);
    return text;
}

} // namespace qo

// ---------------------------------------------------------------- the methods

TDateTime TQoGenelCmp::GetDate(TDateTime Tarih) const
{
    return qo::GetDate(Tarih);
}

TDateTime TQoGenelCmp::GetTime(TDateTime Tarih) const
{
    return qo::GetTime(Tarih);
}

TDateTime TQoGenelCmp::GetLastTime() const
{
    return qo::GetLastTime();
}

QString TQoGenelCmp::AnalizGunBul(int Analiz, TDateTime Tarih, TDateTime& YilSira) const
{
    return qo::AnalizGunBul(Analiz, Tarih, YilSira, FileSearch());
}

QString TQoGenelCmp::AnalizGunBulDB(const QString& Value) const
{
    return qo::AnalizGunBulDB(Value, FileSearch());
}

long double TQoGenelCmp::KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2,
                                        long double Bitis2) const
{
    return qo::KesisenSureExt(Baslangic1, Bitis1, Baslangic2, Bitis2);
}

int TQoGenelCmp::KesisenSureInt(TDateTime Baslangic1, TDateTime Bitis1, TDateTime Baslangic2,
                                TDateTime Bitis2) const
{
    return qo::KesisenSureInt(Baslangic1, Bitis1, Baslangic2, Bitis2);
}

QString TQoGenelCmp::SureyiYaziyaCevir(int aSaniye) const
{
    return qo::SureyiYaziyaCevir(aSaniye, FileSearch());
}
