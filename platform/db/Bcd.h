#pragma once
// TBcd: an exact decimal number held as a scaled 64-bit integer (Unscaled / 10^Scale), for NUMERIC and
// DECIMAL columns and currency values. Carried in QVariant (QVariant::fromValue(TBcd{...})).

#include "FormatSettings.h"

#include <QMetaType>
#include <QString>
#include <optional>

struct TBcd {
    qint64 Unscaled = 0;
    int Scale = 0; // digits after the decimal point, 0..18

    // Nearest value of the given scale (half away from zero).
    static TBcd FromDouble(double Value, int Scale);
    // Parses "-1234.56" or "-1234,56" (either separator; no thousands). Empty on anything else or overflow.
    static std::optional<TBcd> FromString(const QString& Text, int Scale);
    double ToDouble() const;
    // "1234,56" with the given separator; always Scale digits after it.
    QString ToString(QChar DecimalSeparator = FormatSettings.DecimalSeparator) const;
    // The same value at another scale (rounded half away from zero when the scale shrinks).
    TBcd Rescaled(int NewScale) const;
    int Compare(const TBcd& Other) const;
    bool operator==(const TBcd& Other) const { return Compare(Other) == 0; }
    bool operator<(const TBcd& Other) const { return Compare(Other) < 0; }
};

Q_DECLARE_METATYPE(TBcd)
