#pragma once
// The process-wide number and date conventions (Turkish by default). Read from any thread; change it
// only at start-up (tests pin it with TFormatSettings::Turkish()).

#include <QChar>
#include <QtGlobal>
#include <QString>
#include <array>

struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString;
    // Where the currency symbol goes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    quint8 CurrencyFormat = 0;
    // Where the sign and the symbol of a negative amount go, 0 to 15: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
    // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    // 14 "($ 1)", 15 "(1 $)".
    quint8 NegCurrFormat = 0;
    // Decimals of a currency amount.
    quint8 CurrencyDecimals = 2;
    // Separates the items of a list (the arguments of a spreadsheet formula, for example).
    QChar ListSeparator;
    // The two-digit-year rule: a year written with one or two digits falls within this many years before
    // the clock's year (50 in 2026: "76" is 1976, "75" 2075); 0 puts it in the clock's century.
    int TwoDigitYearCenturyWindow = 50;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;

    // Turkish conventions: "," decimal, "." thousands, ";" between list items, dd.mm.yyyy, hh:nn:ss, "-1,00 TL".
    static TFormatSettings Turkish();
    // Invariant conventions: "." decimal, "," thousands, "," between list items, MM/dd/yyyy, hh:nn:ss, "(¤1.00)".
    static TFormatSettings Invariant();
};

// The process-wide settings.
extern TFormatSettings FormatSettings;
