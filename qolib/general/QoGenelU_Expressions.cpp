// Expression evaluation and search scores (the free functions of QoGenelExpressions.h and the forwarding
// methods of TQoGenelCmp).

#include "QoGenelExpressions.h"

#include "Classes.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSExpression.h"
#include "QoGenelText.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>

namespace qo {

QStringList MathScriptDeclarations()
{
    return {
        QStringLiteral("procedure MathScriptSonuc(AValue: Extended)"),
        QStringLiteral("function Ceil(const X: Extended): Integer;"),
        QStringLiteral("function Floor(const X: Extended): Integer;"),
        QStringLiteral("function Frac(const X: Extended): Extended;"),
        QStringLiteral("function Exp(const X: Extended): Extended;"),
        QStringLiteral("function Int(const X: Extended): Extended;"),
        QStringLiteral("function Power(const Base, Exponent: Extended): Extended; overload;"),
        QStringLiteral("function Sqrt(const X: Extended): Extended;"),
    };
}

QString NormalizeMathScript(const QString& AScript, const TFormatSettings& FS)
{
    QString text;
    for (QChar c : AScript)
        if (c != u' ')
            text += c == u',' ? FS.ThousandSeparator : c;
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isDigit() && text[i] != u'.') {
            out += text[i++];
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && (text[i].isDigit() || text[i] == u'.'))
            ++i;
        const QStringView number = QStringView(text).mid(start, i - start);
        out += number;
        if (!number.contains(u'.'))
            out += QStringLiteral(".0");
    }
    return out;
}

bool EvaluateMathScript(const QString& AScript, long double& Value, const TFormatSettings& FS)
{
    double direct = 0;
    if (TryStrToFloat(AScript, direct, FS)) {
        Value = direct;
        return true;
    }
    std::vector<pascal::ExpressionRoutine> routines;
    for (const QString& declaration : MathScriptDeclarations()) {
        pascal::ExpressionRoutine r;
        r.declaration = declaration;
        if (declaration.startsWith(QLatin1String("procedure")))
            r.call = [](const QVariantList&) { return QVariant(); }; // handed back by the caller, not here
        routines.push_back(std::move(r));
    }
    const pascal::ExpressionResult r = pascal::EvaluateExpression(NormalizeMathScript(AScript, FS), routines);
    if (!r.ok)
        return false;
    const int type = r.value.typeId();
    if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong)
        return false;
    const long double v = r.value.toDouble();
    if (!std::isfinite(v))
        return false;
    Value = v;
    return true;
}

long double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr)
{
    if (aSearchStr.isEmpty())
        return 100;
    qsizetype start = 1;
    qsizetype last = 0;
    long double sum = 0;
    for (qsizetype i = 1; i <= aSearchStr.size(); ++i) {
        const QChar c = aSearchStr[i - 1];
        const qsizetype found = aSourceStr.indexOf(c, start - 1, Qt::CaseSensitive);
        if (found < 0)
            continue;
        const qsizetype j = found + 1;
        if (last == 0)
            last = j - 1;
        if (c == u' ')
            sum += 1;
        else
            sum += 1.0L / static_cast<long double>(j - last);
        if ((i > 1 && aSearchStr[i - 2] == u' ') || (j > 1 && aSourceStr[j - 2] == u' ') || (i == 1 && j == 1))
            sum += 1;
        start = j + 1;
        last = j;
    }
    return sum * 100 / aSearchStr.size();
}

void StringSearchScoreList(const TStringList* aSourceList, TStringList* aDestList, const QString& aSearchSt,
                           long double aMinScore, int aFirstLine)
{
    aDestList->Clear();
    const QString search = QoUpperCase(aSearchSt);
    struct Scored {
        int index;
        long double score;
    };
    std::vector<Scored> scored;
    long double best = 0;
    for (int i = 0; i < aSourceList->Count(); ++i) {
        const long double score = StringSearchScoreBase(QoUpperCase(aSourceList->Strings(i)), search);
        scored.push_back({i, score});
        best = std::max(best, score);
    }
    if (aMinScore > 0) {
        const long double floor = aMinScore * std::max<long double>(best, 100) / 100;
        scored.erase(std::remove_if(scored.begin(), scored.end(), [floor](const Scored& s) { return s.score < floor; }),
                     scored.end());
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (aFirstLine > 0 && scored.size() > size_t(aFirstLine))
        scored.resize(size_t(aFirstLine));
    for (const Scored& s : scored)
        aDestList->AddObject(aSourceList->Strings(s.index), aSourceList->Objects(s.index));
}

} // namespace qo

// ------------------------------------------------------------------------------------------------- the component

long double TQoGenelCmp::ExecuteMathScript(const QString& AScript, long double ADefault)
{
    MathScriptDeger = ADefault;
    long double value = 0;
    if (qo::EvaluateMathScript(AScript, value))
        MathScriptSonuc(value);
    else
        MesajBilgi(_(QStringLiteral("Hatalı işlem girişi.")), 1);
    return MathScriptDeger;
}

void TQoGenelCmp::MathScriptSonuc(long double AValue)
{
    MathScriptDeger = AValue;
}

void TQoGenelCmp::PSScriptCompImport(QObject* Sender, TPSPascalCompiler* x)
{
    (void)Sender;
    for (const QString& declaration : qo::MathScriptDeclarations())
        x->AddFunction(declaration);
}

void TQoGenelCmp::PSScriptExecImport(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x)
{
    (void)Sender;
    (void)x;
    se->RegisterFunction(QStringLiteral("MathScriptSonuc"),
                         [this](TPSHostCall& c) { MathScriptSonuc(c.Float(0)); });
    for (const char* name : {"Ceil", "Floor", "Frac", "Exp", "Int", "Power", "Sqrt"})
        se->RegisterLibraryFunction(QString::fromLatin1(name));
}

long double TQoGenelCmp::StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) const
{
    return qo::StringSearchScoreBase(aSourceStr, aSearchStr);
}

void TQoGenelCmp::StringSearchScoreList(TStringList* aSourceList, TStringList* aDestList, const QString& aSearchSt,
                                        long double aMinScore, int aFirstLine) const
{
    qo::StringSearchScoreList(aSourceList, aDestList, aSearchSt, aMinScore, aFirstLine);
}
