#pragma once
// Dates, analysis periods and durations of the general component: the parts of a date-time, the last moment of
// a day, period labels and closing dates (day, ISO week, month, quarter, half year, year), stored period codes,
// the overlap of two intervals and a duration in words. TQoGenelCmp's methods of the same names forward here.
// Stateless; any thread.

#include "QoGenelTranslate.h"

#include <QString>

using TDateTime = double;

namespace qo {

// The whole days of Tarih (the fraction cut towards zero) and the fraction alone.
TDateTime GetDate(TDateTime Tarih);
TDateTime GetTime(TDateTime Tarih);
// 23:59:59 and 59 milliseconds.
TDateTime GetLastTime();
// The label of Tarih's period of kind Analiz (0 day, 1 ISO week, 2 month, 3 quarter, 4 half year, 5 year) and,
// in YilSira, the period's closing date (a week closes on its first Saturday on or after Tarih). A Tarih not
// above 0 or an unknown kind gives "" and leaves YilSira alone. Words go through Language.
QString AnalizGunBul(int Analiz, TDateTime Tarih, TDateTime& YilSira, TFileSearch* Language = DefaultLanguage());
// The label of a stored period code (kind digit, then year and the kind's parts: "020240115", "120240301",
// "2202401", "320241", "420242", "52024"); "" for an empty code, an unknown kind or a quarter or half out of
// range. Raises EConvertError when a number part is no number or no valid date or month.
QString AnalizGunBulDB(const QString& Value, TFileSearch* Language = DefaultLanguage());
// The length of the overlap of [Baslangic1, Bitis1] and [Baslangic2, Bitis2] (each start not after its end);
// 0 when they do not overlap or only touch.
long double KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2, long double Bitis2);
// The overlap of two date-time intervals in whole minutes (truncated).
int KesisenSureInt(TDateTime Baslangic1, TDateTime Bitis1, TDateTime Baslangic2, TDateTime Bitis2);
// aSaniye as "<d> Gün <h> Saat <m> Dk." with the zero day and hour parts left out (seconds dropped; "0 Dk."
// when there are no minutes). Words go through Language.
QString SureyiYaziyaCevir(int aSaniye, TFileSearch* Language = DefaultLanguage());

} // namespace qo
