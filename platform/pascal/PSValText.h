#pragma once
// How Val reads a number from a text, by Pascal's rules: blanks may lead but not trail, the decimal separator is
// always "." (whatever the program's settings), and Code names the first character that is no part of the
// number. Str writes with the same "." (PSEval.cpp), so that Val reads back what Str wrote.

#include "PSTypes.h"

#include <QString>

namespace pascal {

struct ValReading {
    enum class Outcome {
        Read,       // value in i (an integer, or a Currency amount in ten-thousandths) or f (a float)
        Invalid,    // code: the position (from 1) of the first character that is no part of the number, or
                    // Length + 1 when the text ends where a digit was due
        OutOfRange  // an integer beyond the variable's bounds (low..high)
    };
    Outcome outcome = Outcome::Invalid;
    qint64 code = 0;
    qint64 i = 0;
    long double f = 0;
};

// An integer for a variable of kind k with the bounds low..high (a subrange's): leading spaces and tabs, a sign,
// decimal digits or "$", "x", "0x" (hexadecimal), "%" (binary), "&" (octal) and their digits, up to the end of the
// text or a #0. A signed variable takes a hexadecimal, binary or octal number without a minus as the bits of its
// own width ("$FF" is -1 for a ShortInt); with a minus, every number is the negative of its digits' magnitude
// ("-$81" is OutOfRange for a ShortInt). Digits beyond 64 bits (beyond Int64's range for a signed decimal number)
// are Invalid at the digit that overflows; a minus for an unsigned variable is Invalid at the first digit (past
// the prefix and leading zeros: "-$1" at 3).
ValReading valInteger(const QString& text, TypeKind k, qint64 low, qint64 high);
// A float: leading spaces, a sign, digits with at most one ".", an exponent "e"/"E" with an optional sign.
// The value as a long double (infinite when it lies beyond an Extended's range).
ValReading valFloat(const QString& text);
// A Currency amount: a float's text read exactly, the fifth decimal and beyond rounding half to even. A number
// outside Currency's range is Invalid at its last character.
ValReading valCurrency(const QString& text);

} // namespace pascal
