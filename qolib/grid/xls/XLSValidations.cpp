#include "XLSValidations.h"

#include "Exceptions.h"
#include "XLSBase.h"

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
