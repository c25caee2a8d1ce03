#pragma once
// Money amounts in words, as printed on invoices and cheques: Turkish, Azerbaijani and English. TQoGenelCmp's
// methods of the same names forward here. The separators are those of the process-wide FormatSettings.
// Stateless; any thread.

#include "QoGenelTranslate.h"

#include <QString>

namespace qo {

// Turkish words of |Sayi|: each group of three digits capitalised by Turkish rules, the integer words followed
// by " . ", ParaSimge and " ", the first ParaOran fraction digits' words by " . ", KurusSimge and " "
// ("Binİkiyüzotuzdört . TL Ellialtı . Kr "). Zero gives "". The words are translated through Language.
// Raises EConvertError for an integer part of 10^15 or more.
QString SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                          TFileSearch* Language = DefaultLanguage());
// The same in Azerbaijani, single blanks and trimmed ("yüz on manat"); nothing is translated.
QString SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge);
// English words with "minus" for a negative amount, groups with "thousand, " and the like, two fraction digits
// always and a plural "s" for "dollar" ("one thousand, two hundred and thirty four dollars and fifty six
// cents."); zero gives ".". Never throws: an amount out of range (10^15 or more) gives "ERROR:".
QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge);

} // namespace qo
