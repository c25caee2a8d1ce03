#pragma once
// Rounding, tax and number formatting of the general component as free functions; TQoGenelCmp's methods
// of the same names forward here. Amounts are long double (the original's 80-bit Extended). Stateless;
// any thread.

#include "QoGenelTranslate.h"

#include <QString>

namespace qo {

// How SayiYuvarla rounds (TQoGenelCmp::TSayiYuvarlaDrmA has the same values).
// A fixed underlying type: a caller (a script among them) may pass any number, which rounds to 0.
enum TSayiYuvarlaDrmA : int { sydOtomatik, sydAsagi, sydYukari };

// GelSayi rounded to Hassasiyet decimals: sydOtomatik half away from zero (a positive fraction above
// 0.49, 0.499, 0.4999 ... counts as one half), sydAsagi towards zero, sydYukari up (ceiling).
// 0 for 0, for a value that is not a number and for an unknown mode.
long double SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru);
// |SayiYuvarla(Value, Ondalik, sydOtomatik)|.
long double QoABS(long double Value, int Ondalik);
// The fractional digits of Value, read from its 15-digit text after a 1e-10 nudge away from zero
// (so QoFrac(2.3) is 0.3000000001); never negative.
long double QoFrac(long double Value);
// The smaller value; with ZeroCnt and a zero among them, the larger.
long double QoMin(long double Value1, long double Value2, bool ZeroCnt);
// The VAT of Matrah at KDVOrani percent, rounded to Ondalik decimals.
long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik);
// The withheld share Tev1/Tev2 of a VAT amount, and the share not withheld; 0 when Tev2 <= 0.
long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik);
long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik);
// Reads "Tev1/Tev2"; a part that is no integer gives 0; without "/" Tev1 is 0 and Tev2 the text.
void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2);
// The side of Deg1 - Deg2 (both rounded to Ondalik): AlacakStr below 0, BorcStr above, else SifirStr;
// an empty word is replaced by the translation (through Language) of "Alacak", "Borç" or "Sıfır".
QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                          const QString& AlacakStr, const QString& SifirStr, TFileSearch* Language = DefaultLanguage());
// Numara's general text, left-padded with "0" to BasSay characters.
QString NumaraUret(long double Numara, int BasSay);
// The number of a text written with "." as decimal point (as SQL writes it); DefaultValue when it
// does not convert.
long double SQLdenSayiCevir(const QString& Value, long double DefaultValue);
// True when the whole text is a floating-point number: optional sign, digits with "." as the decimal point
// whatever the locale, optional exponent; nothing else, no blanks. False for the empty text.
bool IsNumericStr(const QString& S);

} // namespace qo
