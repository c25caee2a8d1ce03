#include "DateUtils.h"

#include "Exceptions.h"

#include <QElapsedTimer>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

const QDate kBase(1899, 12, 30);

// Days either side of the base that a value may count: its moment in milliseconds still fits 64 bits (the
// calendar holds such days too). A value read from outside can be any number.
constexpr double kMaxDays = 1e11;

// Whole days and milliseconds of the day; the time part counts away from the base for negative values.
// Raises EConvertError for a value that is no number or lies beyond kMaxDays.
void splitValue(TDateTime v, qint64& days, qint64& msOfDay)
{
    if (!(std::fabs(v) < kMaxDays))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v));
    double d = std::trunc(v);
    qint64 ms = std::llround(std::fabs(v - d) * MSecsPerDay);
    days = qint64(d);
    if (ms >= qint64(MSecsPerDay)) {
        ms -= qint64(MSecsPerDay);
        days += v < 0 ? -1 : 1;
    }
    msOfDay = ms;
}

TDateTime combine(double date, double time)
{
    return date >= 0 ? date + time : date - time;
}

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

bool IsLeapYear(int Year)
{
    return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInAMonth(int Year, int Month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Date = double(kBase.daysTo(QDate(Year, Month, Day)));
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) {
        if (!(Hour == 24 && Min == 0 && Sec == 0 && MSec == 0))
            return false;
    }
    Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return d;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return t;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
    return combine(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day)
{
    qint64 days, ms;
    splitValue(Date, days, ms);
    QDate d = kBase.addDays(days);
    Year = d.year();
    Month = d.month();
    Day = d.day();
}

void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec)
{
    qint64 days, ms;
    splitValue(Time, days, ms);
    Hour = int(ms / 3600000);
    Min = int(ms / 60000 % 60);
    Sec = int(ms / 1000 % 60);
    MSec = int(ms % 1000);
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec)
{
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Min, Sec, MSec);
}

int DayOfWeek(TDateTime Date)
{
    return DateTimeToQDate(Date).dayOfWeek() % 7 + 1;
}

int DayOfTheWeek(TDateTime Date)
{
    return DateTimeToQDate(Date).dayOfWeek();
}

namespace {
std::atomic<TDateTime (*)()> nowSource{nullptr};
} // namespace

TDateTime Now()
{
    if (TDateTime (*source)() = nowSource.load())
        return source();
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

void SetNowSource(TDateTime (*Source)())
{
    nowSource.store(Source);
}

namespace {
using TickSourcePtr = std::shared_ptr<const std::function<std::uint64_t()>>;

std::mutex tickSourceLock;
TickSourcePtr tickSource; // guarded by tickSourceLock; null: the machine's clock
} // namespace

std::uint64_t GetTickCount64()
{
    TickSourcePtr source;
    {
        const std::lock_guard<std::mutex> guard(tickSourceLock);
        source = tickSource;
    }
    if (source)
        return (*source)();
    QElapsedTimer now;
    now.start();
    return std::uint64_t(now.msecsSinceReference());
}

std::uint32_t GetTickCount()
{
    return std::uint32_t(GetTickCount64());
}

void SetTickSource(std::function<std::uint64_t()> Source)
{
    TickSourcePtr next = Source ? std::make_shared<const std::function<std::uint64_t()>>(std::move(Source)) : nullptr;
    const std::lock_guard<std::mutex> guard(tickSourceLock);
    tickSource.swap(next);
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

TDateTime DateOf(TDateTime Value)
{
    qint64 days, ms;
    splitValue(Value, days, ms);
    return double(days);
}

TDateTime TimeOf(TDateTime Value)
{
    qint64 days, ms;
    splitValue(Value, days, ms);
    return ms / MSecsPerDay;
}

int YearOf(TDateTime Value) { return DateTimeToQDate(Value).year(); }
int MonthOf(TDateTime Value) { return DateTimeToQDate(Value).month(); }
int DayOf(TDateTime Value) { return DateTimeToQDate(Value).day(); }
int HourOf(TDateTime Value) { return DateTimeToQTime(Value).hour(); }
int MinuteOf(TDateTime Value) { return DateTimeToQTime(Value).minute(); }
int SecondOf(TDateTime Value) { return DateTimeToQTime(Value).second(); }
int MilliSecondOf(TDateTime Value) { return DateTimeToQTime(Value).msec(); }
int WeekOf(TDateTime Value) { return DateTimeToQDate(Value).weekNumber(); }

namespace {
// Milliseconds since the base moment, on one straight time line.
qint64 linearMs(TDateTime v)
{
    qint64 days, ms;
    splitValue(v, days, ms);
    return days * qint64(MSecsPerDay) + ms;
}

TDateTime fromLinearMs(qint64 total)
{
    const qint64 msPerDay = qint64(MSecsPerDay);
    qint64 d = total / msPerDay;
    qint64 rem = total % msPerDay;
    if (rem < 0) {
        d -= 1;
        rem += msPerDay;
    }
    return combine(double(d), rem / MSecsPerDay);
}

TDateTime addMs(TDateTime v, qint64 deltaMs)
{
    return fromLinearMs(linearMs(v) + deltaMs);
}
} // namespace

TDateTime IncSecond(TDateTime Value, qint64 N) { return addMs(Value, N * 1000); }
TDateTime IncMinute(TDateTime Value, qint64 N) { return addMs(Value, N * 60000); }
TDateTime IncHour(TDateTime Value, qint64 N) { return addMs(Value, N * 3600000); }
TDateTime IncDay(TDateTime Value, int N) { return addMs(Value, qint64(N) * qint64(MSecsPerDay)); }

TDateTime IncMonth(TDateTime Value, int N)
{
    QDate d = DateTimeToQDate(Value).addMonths(N); // keeps the day, clamped to the month's end
    return combine(double(kBase.daysTo(d)), TimeOf(Value));
}

TDateTime IncYear(TDateTime Value, int N)
{
    return IncMonth(Value, N * 12);
}

namespace {
qint64 spanMs(TDateTime A, TDateTime B)
{
    qint64 d = linearMs(A) - linearMs(B);
    return d < 0 ? -d : d;
}
} // namespace

qint64 SecondsBetween(TDateTime A, TDateTime B) { return spanMs(A, B) / 1000; }
qint64 MinutesBetween(TDateTime A, TDateTime B) { return spanMs(A, B) / 60000; }
qint64 HoursBetween(TDateTime A, TDateTime B) { return spanMs(A, B) / 3600000; }
qint64 DaysBetween(TDateTime A, TDateTime B) { return spanMs(A, B) / qint64(MSecsPerDay); }

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    return QDateTime(DateTimeToQDate(Value), DateTimeToQTime(Value));
}

TDateTime QDateTimeToDateTime(const QDateTime& Value)
{
    if (!Value.isValid())
        return 0;
    QDateTime local = Value.toLocalTime();
    return combine(double(kBase.daysTo(local.date())), local.time().msecsSinceStartOfDay() / MSecsPerDay);
}

TDateTime QDateToDateTime(const QDate& Value)
{
    return Value.isValid() ? double(kBase.daysTo(Value)) : 0;
}

QDate DateTimeToQDate(TDateTime Value)
{
    qint64 days, ms;
    splitValue(Value, days, ms);
    return kBase.addDays(days);
}

QTime DateTimeToQTime(TDateTime Value)
{
    qint64 days, ms;
    splitValue(Value, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

// ---------------------------------------------------------------- formatting

namespace {

void appendFormat(QString& out, const QString& fmt, TDateTime value, const TFormatSettings& fs, int depth)
{
    if (depth > 2)
        return;
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);

    // A 12-hour clock when the format holds an am/pm marker.
    const QString upper = fmt.toUpper();
    const bool twelve = upper.contains(QStringLiteral("AM/PM")) || upper.contains(QStringLiteral("A/P"))
                        || upper.contains(QStringLiteral("AMPM"));

    const qsizetype n = fmt.size();
    QChar lastToken = u' ';
    qsizetype i = 0;
    auto count = [&](QChar token) {
        qsizetype c = 1;
        while (i + c < n && fmt[i + c].toUpper() == token)
            ++c;
        return int(c);
    };
    while (i < n) {
        QChar starter = fmt[i];
        QChar token = starter.toUpper();
        if (token >= u'A' && token <= u'Z') {
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        switch (token.unicode()) {
        case u'Y': {
            int c = count(u'Y');
            out += c <= 2 ? pad(year % 100, 2) : pad(year, 4);
            i += c;
            break;
        }
        case u'M': {
            int c = count(u'M');
            if (c == 1)
                out += QString::number(month);
            else if (c == 2)
                out += pad(month, 2);
            else if (c == 3)
                out += fs.ShortMonthNames[month - 1];
            else
                out += fs.LongMonthNames[month - 1];
            i += c;
            break;
        }
        case u'D': {
            int c = count(u'D');
            int dow = DayOfWeek(value) - 1;
            if (c == 1)
                out += QString::number(day);
            else if (c == 2)
                out += pad(day, 2);
            else if (c == 3)
                out += fs.ShortDayNames[dow];
            else if (c == 4)
                out += fs.LongDayNames[dow];
            else if (c == 5)
                appendFormat(out, fs.ShortDateFormat, value, fs, depth + 1);
            else
                appendFormat(out, fs.LongDateFormat, value, fs, depth + 1);
            i += c;
            break;
        }
        case u'H': {
            int c = count(u'H');
            int h = hour;
            if (twelve) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += c == 1 ? QString::number(h) : pad(h, 2);
            i += c;
            break;
        }
        case u'N': {
            int c = count(starter.toUpper());
            out += c == 1 ? QString::number(minute) : pad(minute, 2);
            i += c;
            break;
        }
        case u'S': {
            int c = count(u'S');
            out += c == 1 ? QString::number(second) : pad(second, 2);
            i += c;
            break;
        }
        case u'Z': {
            int c = count(u'Z');
            out += c <= 2 ? QString::number(msec) : pad(msec, 3);
            i += c;
            break;
        }
        case u'T': {
            int c = count(u'T');
            appendFormat(out, c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
            i += c;
            break;
        }
        case u'C': {
            int c = count(u'C');
            appendFormat(out, fs.ShortDateFormat, value, fs, depth + 1);
            if (hour != 0 || minute != 0 || second != 0 || msec != 0) {
                out += u' ';
                appendFormat(out, fs.LongTimeFormat, value, fs, depth + 1);
            }
            i += c;
            break;
        }
        case u'A': {
            QString rest = fmt.mid(i);
            if (rest.startsWith(QStringLiteral("AM/PM"), Qt::CaseInsensitive)) {
                QString m = rest.left(5);
                out += hour >= 12 ? (m[0].isLower() ? QStringLiteral("pm") : QStringLiteral("PM"))
                                  : (m[0].isLower() ? QStringLiteral("am") : QStringLiteral("AM"));
                i += 5;
            } else if (rest.startsWith(QStringLiteral("A/P"), Qt::CaseInsensitive)) {
                bool lower = rest[0].isLower();
                out += hour >= 12 ? (lower ? u'p' : u'P') : (lower ? u'a' : u'A');
                i += 3;
            } else if (rest.startsWith(QStringLiteral("AMPM"), Qt::CaseInsensitive)) {
                out += hour >= 12 ? fs.TimePMString : fs.TimeAMString;
                i += 4;
            } else {
                out += starter;
                ++i;
            }
            break;
        }
        case u'/':
            out += fs.DateSeparator;
            ++i;
            break;
        case u':':
            out += fs.TimeSeparator;
            ++i;
            break;
        case u'\'':
        case u'"': {
            qsizetype j = i + 1;
            while (j < n && fmt[j] != starter)
                out += fmt[j++];
            i = j + 1;
            break;
        }
        default:
            out += starter;
            ++i;
            break;
        }
    }
}

bool scanNumber(const QString& s, qsizetype& pos, int& value, int& digits)
{
    qsizetype start = pos;
    qint64 v = 0;
    while (pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9' && pos - start < 9) {
        v = v * 10 + (s[pos].unicode() - u'0');
        ++pos;
    }
    digits = int(pos - start);
    value = int(v);
    return digits > 0;
}

void skipBlanks(const QString& s, qsizetype& pos)
{
    while (pos < s.size() && s[pos] == u' ')
        ++pos;
}

bool scanChar(const QString& s, qsizetype& pos, QChar c)
{
    skipBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool scanDate(const QString& s, qsizetype& pos, TDateTime& value, const TFormatSettings& fs)
{
    // The order of day, month and year in the short date format.
    enum Order { MDY, DMY, YMD } order = MDY;
    for (QChar c : fs.ShortDateFormat) {
        QChar u = c.toUpper();
        if (u == u'D') { order = DMY; break; }
        if (u == u'M') { order = MDY; break; }
        if (u == u'Y') { order = YMD; break; }
    }
    int n1, n2, n3 = 0, d1, d2, d3 = 0;
    skipBlanks(s, pos);
    if (!scanNumber(s, pos, n1, d1) || !scanChar(s, pos, fs.DateSeparator))
        return false;
    skipBlanks(s, pos);
    if (!scanNumber(s, pos, n2, d2))
        return false;
    bool three = false;
    qsizetype save = pos;
    if (scanChar(s, pos, fs.DateSeparator)) {
        skipBlanks(s, pos);
        if (!scanNumber(s, pos, n3, d3))
            return false;
        three = true;
    } else {
        pos = save;
    }
    int year, month, day, yearDigits;
    if (three) {
        switch (order) {
        case MDY: year = n3; yearDigits = d3; month = n1; day = n2; break;
        case DMY: year = n3; yearDigits = d3; month = n2; day = n1; break;
        case YMD: year = n1; yearDigits = d1; month = n2; day = n3; break;
        }
        year = ExpandTypedYear(year, yearDigits, fs);
    } else {
        year = YearOf(Now());
        if (order == DMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    }
    return TryEncodeDate(year, month, day, value);
}

bool scanTime(const QString& s, qsizetype& pos, TDateTime& value, const TFormatSettings& fs)
{
    int hour, minute = 0, second = 0, msec = 0, d;
    skipBlanks(s, pos);
    if (!scanNumber(s, pos, hour, d))
        return false;
    if (scanChar(s, pos, fs.TimeSeparator)) {
        skipBlanks(s, pos);
        if (!scanNumber(s, pos, minute, d))
            return false;
        if (scanChar(s, pos, fs.TimeSeparator)) {
            skipBlanks(s, pos);
            if (!scanNumber(s, pos, second, d))
                return false;
            if (scanChar(s, pos, fs.DecimalSeparator) || (pos < s.size() && s[pos] == u'.' && ++pos)) {
                if (!scanNumber(s, pos, msec, d))
                    return false;
            }
        }
    } else {
        return false;
    }
    skipBlanks(s, pos);
    QString rest = s.mid(pos);
    auto marker = [&](const QString& text) {
        if (!text.isEmpty() && rest.startsWith(text, Qt::CaseInsensitive)) {
            pos += text.size();
            return true;
        }
        return false;
    };
    int pm = -1;
    if (marker(fs.TimeAMString) || marker(QStringLiteral("AM")) || marker(QStringLiteral("A")))
        pm = 0;
    else if (marker(fs.TimePMString) || marker(QStringLiteral("PM")) || marker(QStringLiteral("P")))
        pm = 1;
    if (pm >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        if (pm == 1 && hour != 12)
            hour += 12;
        if (pm == 0 && hour == 12)
            hour = 0;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

bool atEnd(const QString& s, qsizetype pos)
{
    skipBlanks(s, pos);
    return pos >= s.size();
}

} // namespace

int ExpandTypedYear(int Year, int Digits, const TFormatSettings& FS)
{
    if (Digits > 2 || Year < 0 || Year > 99)
        return Year;
    const int window = YearOf(Now()) - FS.TwoDigitYearCenturyWindow;
    Year += window - window % 100;
    if (FS.TwoDigitYearCenturyWindow > 0 && Year < window)
        Year += 100;
    return Year;
}

QString FormatDateTime(const QString& Format, TDateTime Value, const TFormatSettings& FS)
{
    QString out;
    appendFormat(out, Format.isEmpty() ? QStringLiteral("C") : Format, Value, FS, 0);
    return out;
}

QString DateToStr(TDateTime Value, const TFormatSettings& FS) { return FormatDateTime(FS.ShortDateFormat, Value, FS); }
QString TimeToStr(TDateTime Value, const TFormatSettings& FS) { return FormatDateTime(FS.LongTimeFormat, Value, FS); }
QString DateTimeToStr(TDateTime Value, const TFormatSettings& FS) { return FormatDateTime(QStringLiteral("c"), Value, FS); }

bool TryStrToDate(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    qsizetype pos = 0;
    return scanDate(S, pos, Value, FS) && atEnd(S, pos);
}

bool TryStrToTime(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    qsizetype pos = 0;
    return scanTime(S, pos, Value, FS) && atEnd(S, pos);
}

bool TryStrToDateTime(const QString& S, TDateTime& Value, const TFormatSettings& FS)
{
    qsizetype pos = 0;
    TDateTime date = 0, time = 0;
    if (scanDate(S, pos, date, FS)) {
        if (atEnd(S, pos)) {
            Value = date;
            return true;
        }
        if (scanTime(S, pos, time, FS) && atEnd(S, pos)) {
            Value = combine(date, time);
            return true;
        }
        return false;
    }
    pos = 0;
    if (scanTime(S, pos, time, FS) && atEnd(S, pos)) {
        Value = time;
        return true;
    }
    return false;
}

TDateTime StrToDate(const QString& S, const TFormatSettings& FS)
{
    TDateTime v;
    if (!TryStrToDate(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(S));
    return v;
}

TDateTime StrToTime(const QString& S, const TFormatSettings& FS)
{
    TDateTime v;
    if (!TryStrToTime(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(S));
    return v;
}

TDateTime StrToDateTime(const QString& S, const TFormatSettings& FS)
{
    TDateTime v;
    if (!TryStrToDateTime(S, v, FS))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(S));
    return v;
}

TDateTime StrToDateDef(const QString& S, TDateTime Default, const TFormatSettings& FS)
{
    TDateTime v;
    return TryStrToDate(S, v, FS) ? v : Default;
}

TDateTime StrToDateTimeDef(const QString& S, TDateTime Default, const TFormatSettings& FS)
{
    TDateTime v;
    return TryStrToDateTime(S, v, FS) ? v : Default;
}
