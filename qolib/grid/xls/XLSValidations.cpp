#include "XLSValidations.h"

#include "EasyStream.h"
#include "Exceptions.h"
#include "XLSBase.h"
#include "XLSFormulaParser.h"
#include "XLSFormulaTokens.h"
#include "XLSStrings.h"

#include <QtEndian>

namespace {

void appendValidationWord(QByteArray& B, quint16 V)
{
    B.append(char(V & 0xFF)).append(char(V >> 8));
}

void appendValidationText(QByteArray& B, const QString& AText)
{
    if (AText.isEmpty()) {
        B.append("\x01\x00\x00\x00", 4);
        return;
    }
    appendValidationWord(B, quint16(AText.size()));
    B.append(char(1)).append(WideToBytes(AText));
}

bool readValidationText(TEasyStream& S, QString& AText)
{
    quint16 count = 0;
    quint8 flags = 0;
    if (!S.ReadWord(count) || !S.ReadByte(flags))
        return false;
    QByteArray chars;
    if (!S.ReadString(chars, qint64(count) * (flags & 1 ? 2 : 1)))
        return false;
    AText = flags & 1 ? BytesToWide(chars) : QString::fromLatin1(chars);
    if (AText == QString(QChar(0)))
        AText.clear();
    return true;
}

QString unquoteListText(QString AText)
{
    if (AText.startsWith(u'"'))
        AText.remove(0, 1);
    if (AText.endsWith(u'"'))
        AText.chop(1);
    return AText;
}

} // namespace

TCellValidation* TCellValidations::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseXLSListIndexError(Index);
    return FValidations[size_t(Index)].get();
}

TCellValidation* TCellValidations::AddItem(std::unique_ptr<TCellValidation> V)
{
    FValidations.push_back(std::move(V));
    return FValidations.back().get();
}

TCellValidation* TCellValidations::AddRule(TCellValidationType AType, const TCellValidationTexts& ATexts,
                                           const TRangeRect& AArea)
{
    auto rule = std::make_unique<TCellValidation>();
    rule->ValidationType = AType;
    rule->AllowBlank = ATexts.AllowBlank;
    rule->ShowInputMessage = ATexts.ShowInputMessage;
    rule->ShowErrorMessage = ATexts.ShowErrorMessage;
    rule->ErrorStyle = ATexts.ErrorStyle;
    rule->InputTitle = ATexts.InputTitle;
    rule->InputMessage = ATexts.InputMessage;
    rule->ErrorTitle = ATexts.ErrorTitle;
    rule->ErrorMessage = ATexts.ErrorMessage;
    rule->Rects()->AddRect(AArea.RowFrom, AArea.RowTo, AArea.ColumnFrom, AArea.ColumnTo);
    return AddItem(std::move(rule));
}

TCellValidation* TCellValidations::AddValidation(TCellValidationType AValidationType,
                                                 TCellValidationOperation AOperation, const QString& AExpression1,
                                                 const QString& AExpression2, const TCellValidationTexts& ATexts,
                                                 const TRangeRect& AArea)
{
    if (AValidationType == cvtInList)
        throw Exception(QStringLiteral("Use AddListValidation method for list validations."));
    if (AValidationType == cvtInExplicitList)
        throw Exception(QStringLiteral("Use AddExplicitListValidation method for list validations."));
    TCellValidation* rule = AddRule(AValidationType, ATexts, AArea);
    rule->ValidationOperation = AOperation;
    rule->Expression1 = AExpression1;
    rule->Expression2 = AExpression2;
    return rule;
}

TCellValidation* TCellValidations::AddListValidation(const QString& AListAreaFormula, bool AInCellDropdown,
                                                     const TCellValidationTexts& ATexts, const TRangeRect& AArea)
{
    TCellValidation* rule = AddRule(cvtInList, ATexts, AArea);
    rule->InCellDropdown = AInCellDropdown;
    rule->Expression1 = AListAreaFormula;
    return rule;
}

TCellValidation* TCellValidations::AddExplicitListValidation(const QString& AListValues, QChar AListSeparator,
                                                             bool AInCellDropdown, const TCellValidationTexts& ATexts,
                                                             const TRangeRect& AArea)
{
    TCellValidation* rule = AddRule(cvtInExplicitList, ATexts, AArea);
    rule->InCellDropdown = AInCellDropdown;
    QString values = AListValues;
    rule->Expression1 = values.replace(AListSeparator, XLSListSeparator());
    return rule;
}

QByteArray CompileValidation(const TCellValidation& V, TXLSFormulaParser& AFormulaParser)
{
    static const quint32 types[] = {0, 1, 2, 3, 3 | 0x80, 4, 5, 6, 7};
    static const quint32 operators[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
    quint32 flags = types[V.ValidationType] | (quint32(operators[V.ValidationOperation]) << 20);
    if (V.ErrorStyle == cveWarning)
        flags |= 0x10;
    else if (V.ErrorStyle == cveInfo)
        flags |= 0x20;
    if (V.AllowBlank)
        flags |= 0x100;
    if (!V.InCellDropdown)
        flags |= 0x200;
    if (V.ShowInputMessage)
        flags |= 0x40000;
    if (V.ShowErrorMessage)
        flags |= 0x80000;
    QByteArray body(4, '\0');
    qToLittleEndian(flags, body.data());
    for (const QString* text : {&V.InputTitle, &V.ErrorTitle, &V.InputMessage, &V.ErrorMessage})
        appendValidationText(body, *text);
    const TRangeRects* rects = V.Rects();
    const TRangeRect base = rects->RectsCount() > 0 ? rects->Rects(0) : TRangeRect();
    for (const QString* expression : {&V.Expression1, &V.Expression2}) {
        const QString text = expression->trimmed();
        QByteArray tokens;
        if (!text.isEmpty() && V.ValidationType == cvtInExplicitList) {
            // The items stand in one string constant, separated by null characters.
            try {
                tokens = XLSStringConstantToken(unquoteListText(text).replace(XLSListSeparator(), QChar(0)));
            } catch (const EXLSError&) {
                throw EXLSError::CreateWithText(EXLS_BADFORMULA, *expression);
            }
        } else if (!text.isEmpty()) {
            tokens = AFormulaParser.ParseForSharedFormula(text, base.RowFrom, base.ColumnFrom);
        }
        appendValidationWord(body, quint16(tokens.size()));
        appendValidationWord(body, 0);
        body.append(tokens);
    }
    appendValidationWord(body, quint16(rects->RectsCount()));
    for (int i = 0; i < rects->RectsCount(); ++i) {
        const TRangeRect r = rects->Rects(i);
        for (quint16 w : {r.RowFrom, r.RowTo, quint16(r.ColumnFrom), quint16(r.ColumnTo)})
            appendValidationWord(body, w);
    }
    return body;
}

void ParseValidation(const QByteArray& AData, TCellValidation& V, TPtgParser& APtgParser, quint16 ASheetIndex,
                     bool ARaiseErrorOnReadUnknownFormula)
{
    TEasyStream s(AData);
    quint32 flags = 0;
    if (!s.ReadDWord(flags))
        return;
    static const TCellValidationType types[] = {cvtNone,   cvtIsInteger, cvtIsNumber,   cvtInList,
                                                cvtIsDate, cvtIsTime,    cvtTextLength, cvtCustomFormula};
    V.ValidationType = (flags & 0x0F) < 8 ? types[flags & 0x0F] : cvtNone;
    if (V.ValidationType == cvtInList && (flags & 0x80))
        V.ValidationType = cvtInExplicitList;
    const quint32 style = (flags >> 4) & 0x07;
    if (style <= 2)
        V.ErrorStyle = TCellValidationErrorStyle(style);
    V.ValidationOperation = TCellValidationOperation(cvoBetween + ((flags >> 20) & 0x07));
    V.AllowBlank = flags & 0x100;
    V.InCellDropdown = !(flags & 0x200);
    V.ShowInputMessage = flags & 0x40000;
    V.ShowErrorMessage = flags & 0x80000;
    for (QString* text : {&V.InputTitle, &V.ErrorTitle, &V.InputMessage, &V.ErrorMessage})
        if (!readValidationText(s, *text))
            return;
    QByteArray formulas[2];
    for (QByteArray& formula : formulas) {
        quint16 length = 0, unused = 0;
        if (!s.ReadWord(length) || !s.ReadWord(unused) || !s.ReadString(formula, length))
            return;
    }
    quint16 count = 0;
    s.ReadWord(count);
    for (int i = 0; i < count; ++i) {
        quint16 w[4];
        if (!s.ReadWord(w[0]) || !s.ReadWord(w[1]) || !s.ReadWord(w[2]) || !s.ReadWord(w[3]))
            break;
        V.Rects()->AddRect(w[0], w[1], quint8(w[2]), quint8(w[3]));
    }
    const TRangeRect base = V.Rects()->RectsCount() > 0 ? V.Rects()->Rects(0) : TRangeRect();
    QString* expressions[2] = {&V.Expression1, &V.Expression2};
    for (int i = 0; i < 2; ++i) {
        QString text;
        if (!formulas[i].isEmpty()) {
            bool ok = false;
            try {
                ok = APtgParser.Parse(ASheetIndex, base.RowFrom, base.ColumnFrom, 0, formulas[i]) == 0;
            } catch (const EXLSError&) {
            }
            if (!ok && ARaiseErrorOnReadUnknownFormula)
                throw EXLSError(EXLS_UNKNOWNFORMULA);
            if (ok)
                text = APtgParser.Expression();
        }
        if (V.ValidationType == cvtInExplicitList && !text.isEmpty())
            text = unquoteListText(text).replace(QStringLiteral("\"\""), QStringLiteral("\"")).replace(QChar(0), XLSListSeparator());
        *expressions[i] = text;
    }
}
