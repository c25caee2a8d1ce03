#pragma once
// Data validation rules of a sheet: the value type, the operation with its formula texts, the prompt and
// error texts, and the cell rectangles a rule applies to.

#include "RangeRects.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TPtgParser;
class TXLSFormulaParser;

enum TCellValidationType {
    cvtNone,
    cvtIsInteger,
    cvtIsNumber,
    cvtInList,
    cvtInExplicitList,
    cvtIsDate,
    cvtIsTime,
    cvtTextLength,
    cvtCustomFormula
};
enum TCellValidationErrorStyle { cveStop, cveWarning, cveInfo };
enum TCellValidationOperation { cvoNone, cvoBetween, cvoNotBetween, cvoEqual, cvoNotEqual, cvoGT, cvoLT, cvoGTE, cvoLTE };

class TCellValidation {
public:
    TCellValidationType ValidationType = cvtNone;
    TCellValidationOperation ValidationOperation = cvoNone;
    TCellValidationErrorStyle ErrorStyle = cveStop;
    bool AllowBlank = true;
    bool InCellDropdown = true;
    bool ShowInputMessage = true;
    bool ShowErrorMessage = true;
    QString InputTitle;
    QString InputMessage;
    QString ErrorTitle;
    QString ErrorMessage;
    // Formula texts.
    QString Expression1;
    QString Expression2;
    TRangeRects* Rects() { return &FRects; }
    const TRangeRects* Rects() const { return &FRects; }

private:
    TRangeRects FRects;
};

// The prompt and error texts of a rule and what it shows.
struct TCellValidationTexts {
    bool AllowBlank = true;
    bool ShowInputMessage = true;
    bool ShowErrorMessage = true;
    TCellValidationErrorStyle ErrorStyle = cveStop;
    QString InputTitle;
    QString InputMessage;
    QString ErrorTitle;
    QString ErrorMessage;
};

class TCellValidations {
public:
    int Count() const { return int(FValidations.size()); }
    // Raises EListError outside the list.
    TCellValidation* Items(int Index) const;
    // A rule of one rectangle; list types raise Exception "Use AddListValidation method for list validations."
    // or "Use AddExplicitListValidation method for list validations." and add nothing.
    TCellValidation* AddValidation(TCellValidationType AValidationType, TCellValidationOperation AOperation,
                                   const QString& AExpression1, const QString& AExpression2,
                                   const TCellValidationTexts& ATexts, const TRangeRect& AArea);
    // A list taken from the cells ListAreaFormula names.
    TCellValidation* AddListValidation(const QString& AListAreaFormula, bool AInCellDropdown,
                                       const TCellValidationTexts& ATexts, const TRangeRect& AArea);
    // A list of values separated by AListSeparator, kept separated by the library's list separator.
    TCellValidation* AddExplicitListValidation(const QString& AListValues, QChar AListSeparator, bool AInCellDropdown,
                                               const TCellValidationTexts& ATexts, const TRangeRect& AArea);
    // Appends a ready rule; the list owns it.
    TCellValidation* AddItem(std::unique_ptr<TCellValidation> V);

private:
    TCellValidation* AddRule(TCellValidationType AType, const TCellValidationTexts& ATexts, const TRangeRect& AArea);
    std::vector<std::unique_ptr<TCellValidation>> FValidations;
};

// The DV record body of a rule: flags, texts, both formulas compiled at the first rectangle's first cell (relative
// references as offsets) and the rectangles. An explicit list is stored as one string constant whose items
// are separated by null characters. Compile errors raise EXLSError EXLS_BADFORMULA with the formula text.
QByteArray CompileValidation(const TCellValidation& V, TXLSFormulaParser& AFormulaParser);
// Fills V from a DV record body of the sheet ASheetIndex (rectangles appended). A formula whose tokens cannot be
// read becomes empty, or raises EXLSError EXLS_UNKNOWNFORMULA when ARaiseErrorOnReadUnknownFormula is set; a
// body cut short leaves the rest of V as it was.
void ParseValidation(const QByteArray& AData, TCellValidation& V, TPtgParser& APtgParser, quint16 ASheetIndex,
                     bool ARaiseErrorOnReadUnknownFormula);
