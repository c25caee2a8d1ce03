#pragma once
// TDateTime: days since 1899-12-30 as a double (the fraction is the time of day), as the program's
// files and SQL texts need it, with the original runtime's conversions and formatting. Whatever takes a value
// apart (decoding, the parts, the spans between two values, the Qt conversions, formatting) raises
// EConvertError for a value that is no number or lies 1e11 days or more from the base day.

#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMinute = 1.0 / 1440.0;
constexpr double OneHour = 1.0 / 24.0;

// Raise EConvertError for an invalid date or time.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime Date);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime Date);
bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);

// The clock: the machine's local time, or the source set by SetNowSource. Any thread.
TDateTime Now();
// Pins the clock that Now, Date and Time read (tests); nullptr restores the machine's. Any thread.
void SetNowSource(TDateTime (*Source)());
// The monotonic tick: milliseconds of the machine's monotonic clock since it started (as
// QElapsedTimer::msecsSinceReference gives them), or the source set by SetTickSource. It never goes back with
// the wall clock; measure elapsed time with it, never with Now. Any thread.
std::uint64_t GetTickCount64();
// The low 32 bits of GetTickCount64: a count that wraps after about 49.7 days, as the system's tick count
// does; compare two readings by their unsigned difference. Any thread.
std::uint32_t GetTickCount();
// Sets the source that GetTickCount64 and GetTickCount read (tests); an empty one restores the machine's
// clock. The source may be called from any thread while it is set. Any thread.
void SetTickSource(std::function<std::uint64_t()> Source);
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);
int YearOf(TDateTime Value);
int MonthOf(TDateTime Value);
int DayOf(TDateTime Value);
int HourOf(TDateTime Value);
int MinuteOf(TDateTime Value);
int SecondOf(TDateTime Value);
int MilliSecondOf(TDateTime Value);
// The ISO 8601 week of the year (1..53; weeks start on Monday).
int WeekOf(TDateTime Value);
TDateTime IncSecond(TDateTime Value, qint64 N = 1);
TDateTime IncMinute(TDateTime Value, qint64 N = 1);
TDateTime IncHour(TDateTime Value, qint64 N = 1);
TDateTime IncDay(TDateTime Value, int N = 1);
TDateTime IncMonth(TDateTime Value, int N = 1);
TDateTime IncYear(TDateTime Value, int N = 1);
// Whole units between two moments (absolute, truncated), as the runtime counts them.
qint64 SecondsBetween(TDateTime A, TDateTime B);
qint64 MinutesBetween(TDateTime A, TDateTime B);
qint64 HoursBetween(TDateTime A, TDateTime B);
qint64 DaysBetween(TDateTime A, TDateTime B);

// Local-time conversions. An invalid QDateTime gives 0.
QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateTimeToDateTime(const QDateTime& Value);
TDateTime QDateToDateTime(const QDate& Value);
QDate DateTimeToQDate(TDateTime Value);
QTime DateTimeToQTime(TDateTime Value);

// The runtime's format specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : and quoted literals; letter case is ignored; "m" after an hour means minutes.
QString FormatDateTime(const QString& Format, TDateTime Value, const TFormatSettings& FS = FormatSettings);
QString DateToStr(TDateTime Value, const TFormatSettings& FS = FormatSettings);
QString TimeToStr(TDateTime Value, const TFormatSettings& FS = FormatSettings);
QString DateTimeToStr(TDateTime Value, const TFormatSettings& FS = FormatSettings);
// The year a date text means by Year written with Digits digits: one or two digits are placed by FS's
// two-digit-year rule (TwoDigitYearCenturyWindow, counted from the clock's year, Now); more are taken as written.
int ExpandTypedYear(int Year, int Digits, const TFormatSettings& FS = FormatSettings);
// Parse in the order of ShortDateFormat with DateSeparator (and hh:nn[:ss[.zzz]] for times); a year of one
// or two digits by ExpandTypedYear, a date without a year in the clock's year.
// Raise EConvertError "'S' is not a valid date" / time / date and time.
TDateTime StrToDate(const QString& S, const TFormatSettings& FS = FormatSettings);
TDateTime StrToTime(const QString& S, const TFormatSettings& FS = FormatSettings);
TDateTime StrToDateTime(const QString& S, const TFormatSettings& FS = FormatSettings);
bool TryStrToDate(const QString& S, TDateTime& Value, const TFormatSettings& FS = FormatSettings);
bool TryStrToTime(const QString& S, TDateTime& Value, const TFormatSettings& FS = FormatSettings);
bool TryStrToDateTime(const QString& S, TDateTime& Value, const TFormatSettings& FS = FormatSettings);
TDateTime StrToDateDef(const QString& S, TDateTime Default, const TFormatSettings& FS = FormatSettings);
TDateTime StrToDateTimeDef(const QString& S, TDateTime Default, const TFormatSettings& FS = FormatSettings);
