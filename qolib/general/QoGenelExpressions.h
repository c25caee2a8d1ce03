#pragma once
// Expression evaluation and search scores of the general component as free functions; TQoGenelCmp's
// methods of the same names forward here (ExecuteMathScript adds the component's message). Stateless;
// any thread.

#include "FormatSettings.h"

#include <QString>
#include <QStringList>

class TStringList;

namespace qo {

// The declarations the expression program sees, in order: "procedure MathScriptSonuc(AValue: Extended)"
// and Ceil, Floor, Frac, Exp, Int, Power and Sqrt of the engine's maths.
QStringList MathScriptDeclarations();

// The text a user typed into a numeric cell, normalised for evaluation: blanks removed, "," replaced by
// FS's thousand separator, and every run of digits and "." without a "." given ".0".
QString NormalizeMathScript(const QString& AScript, const TFormatSettings& FS = FormatSettings);

// Evaluates AScript as ExecuteMathScript does, without any message: true with Value when the text is a
// number by FS's rules, or when its normalised form is one expression over MathScriptDeclarations that
// gives a finite number; false for anything else (it does not compile, it is no number, or evaluating it
// failed: a division by zero, an invalid operation, an overflow). The text is never run as a program.
bool EvaluateMathScript(const QString& AScript, long double& Value, const TFormatSettings& FS = FormatSettings);

// How well aSearchStr matches aSourceStr (exact characters; 100 for an empty search text; an exact prefix
// of a single word scores above 100, scattered matches less).
long double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr);

// Fills aDestList with the lines of aSourceList ranked by StringSearchScoreBase against aSearchSt (both
// upper-cased by Turkish rules), best first and ties in source order, each line whole and with its object.
// aMinScore > 0 drops lines below aMinScore × max(best, 100) / 100; aFirstLine > 0 keeps that many.
void StringSearchScoreList(const TStringList* aSourceList, TStringList* aDestList, const QString& aSearchSt,
                           long double aMinScore, int aFirstLine);

} // namespace qo
