#include "FormatSettings.h"

TFormatSettings TFormatSettings::Turkish()
{
    TFormatSettings f;
    f.DecimalSeparator = u',';
    f.ThousandSeparator = u'.';
    f.DateSeparator = u'.';
    f.TimeSeparator = u':';
    f.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    f.LongDateFormat = QStringLiteral("dd mmmm yyyy dddd");
    f.ShortTimeFormat = QStringLiteral("hh:nn");
    f.LongTimeFormat = QStringLiteral("hh:nn:ss");
    f.TimeAMString = QStringLiteral("ÖÖ");
    f.TimePMString = QStringLiteral("ÖS");
    f.CurrencyString = QStringLiteral("TL");
    f.CurrencyFormat = 3;
    f.NegCurrFormat = 8;
    f.CurrencyDecimals = 2;
    f.ListSeparator = u';';
    f.ShortMonthNames = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
    f.LongMonthNames = {"Ocak",   "Şubat",  "Mart", "Nisan", "Mayıs", "Haziran",
                        "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};
    f.ShortDayNames = {"Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"};
    f.LongDayNames = {"Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"};
    return f;
}

TFormatSettings TFormatSettings::Invariant()
{
    TFormatSettings f;
    f.DecimalSeparator = u'.';
    f.ThousandSeparator = u',';
    f.DateSeparator = u'/';
    f.TimeSeparator = u':';
    f.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    f.LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy HH:mm:ss");
    f.ShortTimeFormat = QStringLiteral("hh:nn");
    f.LongTimeFormat = QStringLiteral("hh:nn:ss");
    f.TimeAMString = QStringLiteral("AM");
    f.TimePMString = QStringLiteral("PM");
    f.CurrencyString = QStringLiteral("\u00A4");
    f.CurrencyFormat = 0;
    f.NegCurrFormat = 0;
    f.CurrencyDecimals = 2;
    f.ListSeparator = u',';
    f.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    f.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    f.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    f.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return f;
}

TFormatSettings FormatSettings = TFormatSettings::Turkish();
