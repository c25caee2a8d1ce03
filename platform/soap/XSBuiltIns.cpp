#include "XSBuiltIns.h"

#include "SoapErrors.h"

#include <QRegularExpression>
#include <cmath>

namespace {

[[noreturn]] void raiseBadXsText(const char* typeName)
{
    // The text itself stays out of the message: it may be anything a peer sent.
    throw ESoapMessageError(QStringLiteral("Not a valid %1 value").arg(QLatin1String(typeName)));
}

int daysInMonthOf(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Date "YYYY-MM-DD" from captures 1..3 of match at offset first.
bool readCalendarDate(const QRegularExpressionMatch& m, int first, soap::XsCalendarDate& date)
{
    date.year = m.captured(first).toInt();
    date.month = m.captured(first + 1).toInt();
    date.day = m.captured(first + 2).toInt();
    return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonthOf(date.year, date.month);
}

// A zone "Z" or "+hh:mm" ("" when none). minusZero: the zone was written "-00:00" (the same offset as
// "+00:00", kept so that it is written back as read).
bool readZone(const QString& text, std::optional<int>& minutes, bool& isZ, bool& minusZero)
{
    minutes.reset();
    isZ = false;
    minusZero = false;
    if (text.isEmpty())
        return true;
    if (text == QLatin1String("Z")) {
        minutes = 0;
        isZ = true;
        return true;
    }
    const int hours = text.mid(1, 2).toInt(), mins = text.mid(4, 2).toInt();
    if (hours > 14 || mins > 59 || (hours == 14 && mins != 0))
        return false;
    minutes = (text[0] == QLatin1Char('-') ? -1 : 1) * (hours * 60 + mins);
    minusZero = text[0] == QLatin1Char('-') && *minutes == 0;
    return true;
}

QString zoneText(const std::optional<int>& minutes, bool isZ, bool minusZero)
{
    if (!minutes)
        return {};
    if (isZ)
        return QStringLiteral("Z");
    const int m = std::abs(*minutes);
    return QStringLiteral("%1%2:%3")
        .arg(*minutes < 0 || (minusZero && *minutes == 0) ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(m / 60, 2, 10, QLatin1Char('0'))
        .arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Clock "hh:mm:ss[.f]" and zone from captures first..first+4.
bool readClock(const QRegularExpressionMatch& m, int first, soap::XsClock& clock)
{
    clock.hour = m.captured(first).toInt();
    clock.minute = m.captured(first + 1).toInt();
    clock.second = m.captured(first + 2).toInt();
    clock.fraction = m.captured(first + 3);
    if (!readZone(m.captured(first + 4), clock.zoneMinutes, clock.zoneIsZ, clock.zoneIsMinusZero))
        return false;
    if (clock.hour == 24) // 24:00:00 is the end of the day
        return clock.minute == 0 && clock.second == 0 && clock.fraction.count(QLatin1Char('0')) == clock.fraction.size();
    return clock.hour < 24 && clock.minute < 60 && clock.second < 60;
}

QString clockText(const soap::XsClock& c)
{
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(c.hour, 2, 10, QLatin1Char('0'))
                       .arg(c.minute, 2, 10, QLatin1Char('0'))
                       .arg(c.second, 2, 10, QLatin1Char('0'));
    if (!c.fraction.isEmpty())
        text += QLatin1Char('.') + c.fraction;
    return text + zoneText(c.zoneMinutes, c.zoneIsZ, c.zoneIsMinusZero);
}

QString dateText(const soap::XsCalendarDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year, 4, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

int clockMilliseconds(const soap::XsClock& c) { return (c.fraction + QStringLiteral("000")).left(3).toInt(); }

soap::XsClock clockOf(TDateTime value)
{
    int h, mi, s, ms;
    DecodeTime(value, h, mi, s, ms);
    soap::XsClock c;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    if (ms)
        c.fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
    return c;
}

soap::XsCalendarDate dateOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return {y, m, d};
}

TDateTime encodeClock(const soap::XsClock& c)
{
    return c.hour == 24 ? 1.0 : EncodeTime(c.hour, c.minute, c.second, clockMilliseconds(c));
}

const QString kDatePattern = QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})");
const QString kClockPattern = QStringLiteral("(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?");
const QString kZonePattern = QStringLiteral("(Z|[+-]\\d{2}:\\d{2})?");

template <class TypeT>
const soap::TypeInfo& xsClassInfo(const char* name)
{
    static const soap::TypeInfo info = [name] {
        soap::TypeInfo t = soap::classType<TypeT>(name, &TRemotableXS::StaticInfo(), {});
        t.xsScalar = true;
        return t;
    }();
    return info;
}

} // namespace

const soap::TypeInfo& TRemotableXS::StaticInfo()
{
    static const soap::TypeInfo info = [] {
        soap::TypeInfo t = soap::classType<TRemotableXS>("TRemotableXS", &TRemotable::StaticInfo(), {});
        t.xsScalar = true;
        return t;
    }();
    return info;
}

// ---- xs:dateTime

const soap::TypeInfo& TXSDateTime::StaticInfo() { return xsClassInfo<TXSDateTime>("TXSDateTime"); }

QString TXSDateTime::NativeToXS() const { return dateText(FDate) + QLatin1Char('T') + clockText(FTime); }

void TXSDateTime::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^") + kDatePattern + QStringLiteral("T") + kClockPattern +
                                       kZonePattern + QStringLiteral("$"));
    const auto m = re.match(text.trimmed());
    soap::XsCalendarDate date;
    soap::XsClock clock;
    if (!m.hasMatch() || !readCalendarDate(m, 1, date) || !readClock(m, 4, clock))
        raiseBadXsText("dateTime");
    FDate = date;
    FTime = clock;
}

QDateTime TXSDateTime::AsQDateTime() const
{
    const QDate date(FDate.year, FDate.month, FDate.day);
    const QTime time = FTime.hour == 24 ? QTime(0, 0) : QTime(FTime.hour, FTime.minute, FTime.second,
                                                               clockMilliseconds(FTime));
    const QDate day = FTime.hour == 24 ? date.addDays(1) : date;
    if (FTime.zoneMinutes)
        return QDateTime(day, time, Qt::OffsetFromUTC, *FTime.zoneMinutes * 60);
    return QDateTime(day, time);
}

void TXSDateTime::SetAsQDateTime(const QDateTime& value)
{
    FDate = {value.date().year(), value.date().month(), value.date().day()};
    FTime = soap::XsClock{};
    FTime.hour = value.time().hour();
    FTime.minute = value.time().minute();
    FTime.second = value.time().second();
    if (value.time().msec())
        FTime.fraction = QStringLiteral("%1").arg(value.time().msec(), 3, 10, QLatin1Char('0'));
    FTime.zoneMinutes = value.offsetFromUtc() / 60;
    FTime.zoneIsZ = value.timeSpec() == Qt::UTC;
}

TDateTime TXSDateTime::AsDateTime() const
{
    if (FTime.zoneMinutes) {
        // An instant: shown in the machine's local time.
        const QDateTime local = AsQDateTime().toLocalTime();
        return EncodeDateTime(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                              local.time().minute(), local.time().second(), local.time().msec());
    }
    return EncodeDate(FDate.year, FDate.month, FDate.day) + encodeClock(FTime);
}

void TXSDateTime::SetAsDateTime(TDateTime value)
{
    FDate = dateOf(value);
    FTime = clockOf(value);
}

// ---- xs:date

const soap::TypeInfo& TXSDate::StaticInfo() { return xsClassInfo<TXSDate>("TXSDate"); }

QString TXSDate::NativeToXS() const { return dateText(FDate) + zoneText(FZoneMinutes, FZoneIsZ, FZoneIsMinusZero); }

void TXSDate::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^") + kDatePattern + kZonePattern + QStringLiteral("$"));
    const auto m = re.match(text.trimmed());
    soap::XsCalendarDate date;
    std::optional<int> zone;
    bool isZ = false, minusZero = false;
    if (!m.hasMatch() || !readCalendarDate(m, 1, date) || !readZone(m.captured(4), zone, isZ, minusZero))
        raiseBadXsText("date");
    FDate = date;
    FZoneMinutes = zone;
    FZoneIsZ = isZ;
    FZoneIsMinusZero = minusZero;
}

TDateTime TXSDate::AsDate() const { return EncodeDate(FDate.year, FDate.month, FDate.day); }

void TXSDate::SetAsDate(TDateTime value)
{
    FDate = dateOf(value);
    FZoneMinutes.reset();
    FZoneIsZ = false;
    FZoneIsMinusZero = false;
}

// ---- xs:time

const soap::TypeInfo& TXSTime::StaticInfo() { return xsClassInfo<TXSTime>("TXSTime"); }

QString TXSTime::NativeToXS() const { return clockText(FTime); }

void TXSTime::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^") + kClockPattern + kZonePattern + QStringLiteral("$"));
    const auto m = re.match(text.trimmed());
    soap::XsClock clock;
    if (!m.hasMatch() || !readClock(m, 1, clock))
        raiseBadXsText("time");
    FTime = clock;
}

TDateTime TXSTime::AsTime() const { return encodeClock(FTime); }

void TXSTime::SetAsTime(TDateTime value) { FTime = clockOf(value); }

// ---- xs:decimal

const soap::TypeInfo& TXSDecimal::StaticInfo() { return xsClassInfo<TXSDecimal>("TXSDecimal"); }

void TXSDecimal::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([+-])?(\\d*)(?:\\.(\\d*))?$"));
    const QString trimmed = text.trimmed();
    const auto m = re.match(trimmed);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        raiseBadXsText("decimal");
    QString digits = m.captured(2), fraction = m.captured(3);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    FDigits = digits;
    FFraction = fraction;
    FNegative = m.captured(1) == QLatin1String("-") && !(digits == QLatin1String("0") && fraction.isEmpty());
}

QString TXSDecimal::DecimalString() const
{
    QString text = FNegative ? QStringLiteral("-") + FDigits : FDigits;
    if (!FFraction.isEmpty())
        text += QLatin1Char('.') + FFraction;
    return text;
}
