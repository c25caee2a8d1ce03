#pragma once
// Checks and normalisation of what users type for people: the Turkish identity number, mobile phone numbers,
// SMS text and e-mail address lists. TQoGenelCmp's methods of the same names forward here. Stateless; any
// thread. None throws.

#include <QString>

namespace qo {

// True when TCNo is 11 characters that read as a number (IsNumericStr) and its two check digits hold:
// d10 = (7 x (d1+d3+d5+d7+d9) - (d2+d4+d6+d8)) mod 10 (0 to 9 also for a negative difference) and
// d11 = (d1 + ... + d10) mod 10. A character that is no digit counts as 0.
bool CheckTCNoA(const QString& TCNo);
// With TurkceAraYuz the mobile number in the form "90-5XX-XXXXXXX" (blanks, signs and other non-digits
// ignored; "5..." and "05..." and "905..." accepted), else twelve "?". Without TurkceAraYuz the number's
// digits (twelve "?" when there is none).
QString CepTelKontrol(const QString& CepTel, bool TurkceAraYuz);
// The digits of aCepTel with one leading "0" dropped and aUlkeKodu in front; aCepTel itself when blank.
QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu);
// SMS-safe text: tab, quotes and angle brackets become blanks, Turkish letters their plain Latin forms, and
// every "&" the character reference "&#38;" (an existing "&#38;" stays single).
QString CepTelHarfDuzelt(const QString& AStr);
// True when aMail holds at least one address and every ";"-separated address is acceptable: no blank, none
// of the letters and signs mail servers refuse, one "@" with text on both sides and a "." inside the domain.
bool ValidateEMail(const QString& aMail);

} // namespace qo
