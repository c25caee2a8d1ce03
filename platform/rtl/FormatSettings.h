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
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;

    // Turkish conventions: "," decimal, "." thousands, dd.mm.yyyy, hh:nn:ss.
    static TFormatSettings Turkish();
    // Invariant conventions: "." decimal, "," thousands, MM/dd/yyyy, hh:nn:ss.
    static TFormatSettings Invariant();
};

// The process-wide settings.
extern TFormatSettings FormatSettings;
