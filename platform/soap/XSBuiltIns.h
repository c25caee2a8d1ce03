#pragma once
// The XML Schema classes a service unit uses for dates, times and decimals, and the byte array type. Each is a
// remotable object written as its element's text; text read is kept exactly (fraction digits, zone form) and
// written back as read.

#include "DateUtils.h"
#include "Remotable.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

// Bytes, base64 on the wire.
using TByteDynArray = QByteArray;

// A schema class written as text. XSToNative raises ESoapMessageError for text that is not of the type.
class TRemotableXS : public TRemotable {
public:
    static const soap::TypeInfo& StaticInfo();
    const soap::TypeInfo& SoapType() const override { return StaticInfo(); }
    virtual QString NativeToXS() const = 0;
    virtual void XSToNative(const QString& text) = 0;
};

namespace soap {
// A time of day with up to 9 fraction digits and an optional zone, as xs:time writes it.
struct XsClock {
    int hour = 0, minute = 0, second = 0;
    QString fraction;              // the digits after the point, as read ("" when none)
    std::optional<int> zoneMinutes; // offset east of UTC; empty: no zone
    bool zoneIsZ = false;          // the zone was written "Z"
    bool zoneIsMinusZero = false;  // the zone was written "-00:00"
};
struct XsCalendarDate {
    int year = 1, month = 1, day = 1;
};
} // namespace soap

// xs:dateTime.
class TXSDateTime : public TRemotableXS {
    QO_REMOTABLE_CLASS(TXSDateTime)
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    // The value as this machine's local time: with a zone, the instant converted to local time; without one,
    // the wall-clock value as written. And back: the wall-clock value, without a zone, to the millisecond.
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    // The instant (UTC when a zone was given, else local time) and back (written with its offset).
    QDateTime AsQDateTime() const;
    void SetAsQDateTime(const QDateTime& value);

    soap::XsCalendarDate FDate;
    soap::XsClock FTime;
};

// xs:date.
class TXSDate : public TRemotableXS {
    QO_REMOTABLE_CLASS(TXSDate)
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    TDateTime AsDate() const;
    void SetAsDate(TDateTime value);

    soap::XsCalendarDate FDate;
    std::optional<int> FZoneMinutes;
    bool FZoneIsZ = false;
    bool FZoneIsMinusZero = false; // the zone was written "-00:00"
};

// xs:time.
class TXSTime : public TRemotableXS {
    QO_REMOTABLE_CLASS(TXSTime)
    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;
    TDateTime AsTime() const;
    void SetAsTime(TDateTime value);

    soap::XsClock FTime;
};

// xs:decimal: an exact decimal kept as its canonical digits, never a binary double.
class TXSDecimal : public TRemotableXS {
    QO_REMOTABLE_CLASS(TXSDecimal)
    QString NativeToXS() const override { return DecimalString(); }
    void XSToNative(const QString& text) override;
    // "-12.5", "0", "12345678901234567890.123456789" (no exponent, no redundant zeros).
    QString DecimalString() const;
    void SetDecimalString(const QString& text) { XSToNative(text); }

private:
    bool FNegative = false;
    QString FDigits = QStringLiteral("0"); // integer digits, no leading zeros
    QString FFraction;                     // fraction digits, no trailing zeros
};
