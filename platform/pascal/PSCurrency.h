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
    const __int128 p = __int128(x) * y;
    __int128 q = p / 10000;
    const __int128 rest = p % 10000;
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    if (twice > 10000 || (twice == 10000 && (q & 1)))
        q += p < 0 ? -1 : 1;
    if (q < std::numeric_limits<qint64>::min() || q > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(q);
}

inline std::optional<qint64> currencySum(qint64 x, qint64 y)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(x, y, &sum))
        return std::nullopt;
    return sum;
}

inline std::optional<qint64> currencyDifference(qint64 x, qint64 y)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(x, y, &difference))
        return std::nullopt;
    return difference;
}

inline std::optional<qint64> currencyNegated(qint64 x)
{
    if (x == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -x;
}

} // namespace pascal
