#include "CalcEdits.h"

#include "Field.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- TJvCustomCalcEdit

TJvCustomCalcEdit::TJvCustomCalcEdit(QWidget* AOwner) : TsComboEdit(AOwner)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetShowButton(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!FShowing)
            Change();
    });
    ShowValue();
}

void TJvCustomCalcEdit::Change()
{
    double value = 0;
    if (TextToValue(text(), value))
        FValue = CheckValue(value);
}

void TJvCustomCalcEdit::SetValue(double Value)
{
    FValue = CheckValue(Value);
    ShowValue();
}

void TJvCustomCalcEdit::SetDecimalPlaces(int Value)
{
    FDecimalPlaces = std::max(Value, 0);
    SetValue(FValue);
}

void TJvCustomCalcEdit::SetDisplayFormat(const QString& Value)
{
    FDisplayFormat = Value;
    ShowValue();
}

void TJvCustomCalcEdit::SetZeroEmpty(bool Value)
{
    FZeroEmpty = Value;
    ShowValue();
}

void TJvCustomCalcEdit::SetDecimalPlacesAlwaysShown(bool Value)
{
    FDecimalPlacesAlwaysShown = Value;
    ShowValue();
}

void TJvCustomCalcEdit::SetFormatOnEditing(bool Value)
{
    FFormatOnEditing = Value;
    ShowValue();
}

void TJvCustomCalcEdit::SetMinValue(double Value)
{
    FMinValue = Value;
    SetValue(FValue);
}

void TJvCustomCalcEdit::SetMaxValue(double Value)
{
    FMaxValue = Value;
    SetValue(FValue);
}

double TJvCustomCalcEdit::CheckValue(double Value) const
{
    if (FMaxValue != FMinValue)
        Value = std::clamp(Value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    const double scale = std::pow(10.0, FDecimalPlaces);
    const double rounded = std::round(Value * scale) / scale;
    return std::isfinite(rounded) ? rounded : Value;
}

bool TJvCustomCalcEdit::TextToValue(const QString& Text, double& Value)
{
    QString number = Text.trimmed();
    number.remove(FormatSettings.ThousandSeparator);
    if (number.isEmpty() || number == u'-' || number == u'+') {
        Value = 0;
        return true;
    }
    if (number.endsWith(FormatSettings.DecimalSeparator)) // "12," while typing
        number.chop(1);
    return TryStrToFloat(number, Value);
}

void TJvCustomCalcEdit::ShowValue()
{
    QString shown;
    if (!(FZeroEmpty && FValue == 0)) {
        if (hasFocus() && !FFormatOnEditing) {
            const QChar decimal = FDecimalPlacesAlwaysShown ? u'0' : u'#';
            const QString format =
                FDecimalPlaces > 0 ? QStringLiteral("0.") + QString(FDecimalPlaces, decimal) : QStringLiteral("0");
            shown = FormatFloat(format, FValue);
        } else {
            shown = FormatFloat(FDisplayFormat.isEmpty() ? QStringLiteral(",0.##") : FDisplayFormat, FValue);
        }
    }
    FShowing = true;
    if (text() != shown)
        setText(shown);
    FShowing = false;
}

bool TJvCustomCalcEdit::acceptsText(const QString& Text) const
{
    double value = 0;
    if (!TextToValue(Text, value))
        return false;
    const QString number = Text.trimmed();
    const bool signedNumber = number.startsWith(u'-') || number.startsWith(u'+');
    if (number.startsWith(u'-') && FMaxValue != FMinValue && FMinValue >= 0)
        return false;
    if (signedNumber && number.mid(1).contains(u'-'))
        return false;
    const qsizetype separators = number.count(FormatSettings.DecimalSeparator);
    return separators == 0 || (separators == 1 && FDecimalPlaces > 0);
}

void TJvCustomCalcEdit::PasteText(const QString& Text)
{
    QString result = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    result.replace(start, selectedText().size(), Text);
    if (acceptsText(result))
        TsComboEdit::PasteText(Text);
}

void TJvCustomCalcEdit::KeyPress(QChar& Key)
{
    TsComboEdit::KeyPress(Key);
    if (Key.isNull() || Key < QChar(32))
        return;
    if (Key == u'.' || Key == u',')
        Key = FormatSettings.DecimalSeparator;
    if (Key.isDigit() && Key.unicode() <= u'9')
        return;
    QString result = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    result.replace(start, selectedText().size(), Key);
    const bool sign = (Key == u'-' || Key == u'+') && start == 0;
    if (!(sign || Key == FormatSettings.DecimalSeparator) || !acceptsText(result))
        Key = QChar();
}

void TJvCustomCalcEdit::DoEnter()
{
    ShowValue();
    TsComboEdit::DoEnter();
}

void TJvCustomCalcEdit::DoExit()
{
    double value = 0;
    if (!TextToValue(text(), value))
        value = 0;
    SetValue(value);
    TsComboEdit::DoExit();
}

// ---------------------------------------------------------------- TJvDBCalcEdit

TJvDBCalcEdit::TJvDBCalcEdit(QWidget* AOwner) : TDBControl<TJvCalcEdit>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { setReadOnly(!FDataLink.Editing()); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { updateData(); };
    setReadOnly(true);
}

void TJvDBCalcEdit::Change()
{
    TJvCalcEdit::Change();
    FDataLink.Modified();
}

void TJvDBCalcEdit::PasteText(const QString& Text)
{
    if (FDataLink.Edit())
        TJvCalcEdit::PasteText(Text);
}

void TJvDBCalcEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TJvCalcEdit::KeyDown(Key, Shift);
    const bool changing = Key == Qt::Key_Delete || (Key == Qt::Key_Insert && Shift == Qt::ShiftModifier);
    if (changing && !FDataLink.Edit())
        Key = 0;
}

void TJvDBCalcEdit::KeyPress(QChar& Key)
{
    TJvCalcEdit::KeyPress(Key);
    const bool changes = ui::KeyChangesText(Key);
    if (!Key.isNull() && changes && !FDataLink.Edit())
        Key = QChar();
}

void TJvDBCalcEdit::dataChange()
{
    TField* field = FDataLink.Field();
    SetValue(field && !field->IsNull() ? field->AsFloat() : 0.0);
    setReadOnly(!FDataLink.Editing());
}

void TJvDBCalcEdit::updateData()
{
    TField* field = FDataLink.Field();
    if (!field)
        return;
    const double value = Value();
    if (value == 0 && ZeroEmpty())
        field->Clear();
    else if (field->DataType() == ftSmallint || field->DataType() == ftInteger || field->DataType() == ftLargeint ||
             field->DataType() == ftWord || field->DataType() == ftAutoInc)
        field->SetAsLargeInt(Round(value));
    else
        field->SetAsFloat(value);
}
