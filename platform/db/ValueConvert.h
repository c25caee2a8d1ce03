#pragma once
// Conversions between the QVariant values that records and parameters hold (QString, integers, double,
// TBcd, bool, QDate, QTime, QDateTime, QByteArray), with the original runtime's text rules and the
// process-wide FormatSettings, and the comparison that Locate, sorting and filters share.
// The try* functions return false when the value does not convert (null included) and never throw.

#include "Bcd.h"
#include "DBTypes.h"
#include "DateUtils.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {

bool isIntegerValue(const QVariant& Value);
bool isFloatValue(const QVariant& Value);
bool isBcdValue(const QVariant& Value);
bool isDateTimeValue(const QVariant& Value); // QDate, QTime or QDateTime

// Integers from integer types, bool (0/1), double and TBcd (rounded half to even, like Round),
// and texts (decimal or hexadecimal as StrToInt64 reads them).
bool tryToInt64(const QVariant& Value, qint64& Result);
// Numbers, TBcd, bool, dates (as TDateTime) and texts in the FormatSettings' notation.
bool tryToDouble(const QVariant& Value, double& Result);
// At the given scale: numbers, TBcd (rescaled) and texts as localDecimalText reads them.
bool tryToBcd(const QVariant& Value, int Scale, TBcd& Result);
// Text as a number written with FS's separators: a sign, digits (grouped in threes by the thousands
// separator, or not grouped), the decimal separator and decimals. Its plain decimal text ("-1234.5"), or
// nullopt for anything else (such as "12.5" under the Turkish settings, where "1.234" is 1234).
std::optional<QString> localDecimalText(const QString& Text, const TFormatSettings& FS = FormatSettings);
// QDate, QTime, QDateTime, numbers (as TDateTime) and texts (date and time, date, or time).
bool tryToDateTime(const QVariant& Value, TDateTime& Result);
// bool, numbers (non-zero), texts "True"/"False" (any case) and texts starting T, t, Y or y.
bool tryToBoolean(const QVariant& Value, bool& Result);

// The text of a value as AsString shows it ("" for null): FloatToStr for doubles, the decimal text
// without trailing zeros for TBcd, DateToStr/TimeToStr/DateTimeToStr for dates, "True"/"False".
QString valueToText(const QVariant& Value);
// The decimal text of a TBcd without trailing zeros after the separator (12,50 -> "12,5").
QString bcdToText(const TBcd& Value);

// Date kinds as QVariant: a QDate, QTime or QDateTime for TDateTime.
QDate toQDate(TDateTime Value);
QTime toQTime(TDateTime Value);
QDateTime toQDateTime(TDateTime Value);

// How values of a field type compare.
enum class ValueClass { Text, Integer, Float, Decimal, Boolean, DateTime, Bytes, Other };
ValueClass valueClassOf(TFieldType Type);
// The value in the one comparable form of its class (qlonglong, double, TBcd, bool, double for dates,
// QString - folded by Turkish rules when FoldCase - or QByteArray); null stays null, a value that does
// not convert becomes null.
QVariant comparableValue(ValueClass Class, const QVariant& Value, bool FoldCase);
// Orders two comparable values of the class: null first; -1, 0 or 1.
int compareComparable(ValueClass Class, const QVariant& A, const QVariant& B);

} // namespace db
