#pragma once
// Currency amounts: an Int64 counting ten-thousandths. Each operation gives nothing when the exact result lies
// outside the type's range (-922337203685477.5808 .. 922337203685477.5807), never a wrapped amount; the engine
// refuses such a constant and raises EInvalidOp at run time.

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

namespace pascal {

// A float's amount, rounded half to even.
inline std::optional<qint64> currencyFromFloat(long double v)
{
    // 2^63 and -2^63 are exact in a long double; NaN fails both tests
    const long double r = std::nearbyintl(v * 10000.0L);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        return std::nullopt;
    return qint64(r);
}

// An exact amount in ten-thousandths, when the type holds it.
inline std::optional<qint64> currencyFromWide(__int128 amount)
{
    if (amount < std::numeric_limits<qint64>::min() || amount > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(amount);
}

// n / d rounded half to even; d must not be 0.
inline __int128 quotientHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d;
    const __int128 rest = n % d;
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    const __int128 divisor = d < 0 ? -d : d;
    if (twice > divisor || (twice == divisor && (q & 1)))
        q += (n < 0) != (d < 0) ? -1 : 1;
    return q;
}

// The whole number nearest to an amount, half to even (as the amount converts to an integer).
inline qint64 currencyRounded(qint64 amount)
{
    return qint64(quotientHalfEven(amount, 10000));
}

// An integer's amount.
inline std::optional<qint64> currencyFromInt(qint64 v)
{
    qint64 amount = 0;
    if (__builtin_mul_overflow(v, qint64(10000), &amount))
        return std::nullopt;
    return amount;
}

// The product of two amounts, exact and rounded half to even.
inline std::optional<qint64> currencyProduct(qint64 x, qint64 y)
{
    // exact in 128 bits, then back to ten-thousandths rounding half to even
    return currencyFromWide(quotientHalfEven(__int128(x) * y, 10000));
}

inline std::optional<qint64> currencyNegated(qint64 x)
{
    if (x == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -x;
}

// An operand of an operation with an amount: its exact amount in ten-thousandths, and for an integer also the
// whole number it is. An integer's amount may lie outside Currency's range: it still gives every result that
// lies inside (0.0001 * 10^15) and compares as the number it is.
struct CurrencyOperand {
    __int128 amount = 0;
    bool whole = false;
    qint64 count = 0; // whole: the integer

    static CurrencyOperand ofAmount(qint64 amount) { return {amount, false, 0}; }
    static CurrencyOperand ofInt(qint64 n) { return {__int128(n) * 10000, true, n}; }
};

inline std::optional<qint64> currencySum(const CurrencyOperand& x, const CurrencyOperand& y)
{
    return currencyFromWide(x.amount + y.amount);
}

inline std::optional<qint64> currencyDifference(const CurrencyOperand& x, const CurrencyOperand& y)
{
    return currencyFromWide(x.amount - y.amount);
}

// Exact, rounded half to even where two amounts meet.
inline std::optional<qint64> currencyProduct(const CurrencyOperand& x, const CurrencyOperand& y)
{
    if (x.whole && y.whole) {
        const __int128 p = __int128(x.count) * y.count; // below 2^126
        const __int128 limit = std::numeric_limits<qint64>::max() / 10000 + 1;
        if (p > limit || p < -limit)
            return std::nullopt;
        return currencyFromWide(p * 10000);
    }
    if (x.whole)
        return currencyFromWide(y.amount * x.count);
    if (y.whole)
        return currencyFromWide(x.amount * y.count);
    return currencyFromWide(quotientHalfEven(x.amount * y.amount, 10000));
}

// Rounded half to even; y's amount must not be 0.
inline std::optional<qint64> currencyQuotient(const CurrencyOperand& x, const CurrencyOperand& y)
{
    if (y.whole)
        return currencyFromWide(quotientHalfEven(x.amount, y.count));
    return currencyFromWide(quotientHalfEven(x.amount * 10000, y.amount));
}

// -1, 0 or 1 as x lies below, at or above y.
inline int currencyCompare(const CurrencyOperand& x, const CurrencyOperand& y)
{
    return x.amount < y.amount ? -1 : x.amount > y.amount ? 1 : 0;
}

} // namespace pascal
