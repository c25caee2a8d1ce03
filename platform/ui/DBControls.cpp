#include "DBControls.h"

#include "DataSet.h"
#include "Field.h"
#include "SysUtils.h"

#include <QAbstractItemView>

bool ui::KeyChangesText(QChar Key)
{
    return Key == QChar(8) || Key == QChar(22) || Key == QChar(24) || Key >= QChar(32);
}

// ---------------------------------------------------------------- TsDBEdit

TsDBEdit::TsDBEdit(QWidget* AOwner) : TDBControl<TCustomEdit>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { EditingChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    SetMaxLengthInCharacters(true); // as the field counts its size
    EditingChange();
}

void TsDBEdit::PasteText(const QString& Text)
{
    if (FDataLink.Edit())
        TCustomEdit::PasteText(Text);
}

void TsDBEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    const bool changing = Key == Qt::Key_Delete || (Key == Qt::Key_Insert && Shift == Qt::ShiftModifier);
    if (changing && !FDataLink.Edit())
        Key = 0;
}

void TsDBEdit::KeyPress(QChar& Key)
{
    TCustomEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    if (Key == QChar(27)) { // Esc: back to the field's value
        if (FDataLink.IsModified()) {
            FDataLink.Reset();
            selectAll();
            Key = QChar();
        }
        return;
    }
    if (ui::KeyChangesText(Key) && !FDataLink.Edit())
        Key = QChar();
}

void TsDBEdit::Change()
{
    if (!FShowing)
        FDataLink.Modified();
}

void TsDBEdit::DataChange()
{
    TField* field = FDataLink.Field();
    const bool stringField = field && field->DataType() == ftString && field->Size() > 0;
    const int maxLength = stringField ? field->Size() : 0;
    if (MaxLength() != maxLength)
        SetMaxLength(maxLength);
    const QString shown = !field ? QString()
                          : hasFocus() && FDataLink.CanModify() ? field->Text()
                                                                : field->DisplayText();
    // The same text again would lose the caret and the selection (going into edit state shows the record).
    FShowing = true;
    if (text() != shown) {
        SetText(shown);
        if (!hasFocus())
            setCursorPosition(0); // a long value shows its start
    }
    FShowing = false;
    EditingChange();
}

void TsDBEdit::UpdateData()
{
    if (TField* field = FDataLink.Field())
        field->SetText(Text());
}

void TsDBEdit::EditingChange()
{
    setReadOnly(!FDataLink.Editing());
}

// ---------------------------------------------------------------- TsDBComboBox

TsDBComboBox::TsDBComboBox(QWidget* AOwner) : TDBControl<TCustomComboBox>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
}

void TsDBComboBox::Change()
{
    // Going into edit state shows the record again: the user's choice is put back afterwards.
    const int index = ItemIndex();
    const QString text = Text();
    if (!FDataLink.Edit()) {
        DataChange();
        return;
    }
    if (Style() == csDropDownList)
        TCustomComboBox::SetItemIndex(index);
    else if (Text() != text)
        SetText(text);
    FDataLink.Modified();
    TCustomComboBox::Change();
}

void TsDBComboBox::KeyPress(QChar& Key)
{
    TCustomComboBox::KeyPress(Key);
    if (!Key.isNull() && ui::KeyChangesText(Key) && !FDataLink.Edit())
        Key = QChar();
}

void TsDBComboBox::showPopup()
{
    if (FDataLink.Field() && !FDataLink.Edit())
        return; // the list would change a value that cannot be written
    TCustomComboBox::showPopup();
}

void TsDBComboBox::DataChange()
{
    TField* field = FDataLink.Field();
    const QString text = field ? field->Text() : QString();
    if (Style() == csDropDownList)
        TCustomComboBox::SetItemIndex(Items().IndexOf(text));
    else if (Text() != text)
        SetText(text);
}

void TsDBComboBox::UpdateData()
{
    if (TField* field = FDataLink.Field())
        field->SetText(ComboText());
}

// ---------------------------------------------------------------- TsDBCheckBox

TsDBCheckBox::TsDBCheckBox(QWidget* AOwner) : TDBControl<TsCheckBox>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { updateData(); };
}

void TsDBCheckBox::SetValueChecked(const QString& Value)
{
    FValueChecked = Value;
    dataChange();
}

void TsDBCheckBox::SetValueUnchecked(const QString& Value)
{
    FValueUnchecked = Value;
    dataChange();
}

void TsDBCheckBox::nextCheckState()
{
    if (!FDataLink.Edit())
        return;
    TsCheckBox::nextCheckState();
    FDataLink.Modified();
}

void TsDBCheckBox::dataChange()
{
    TField* field = FDataLink.Field();
    if (!field || field->IsNull()) {
        setChecked(false);
        return;
    }
    if (field->DataType() == ftBoolean)
        setChecked(field->AsBoolean());
    else
        setChecked(AnsiSameText(field->Text(), FValueChecked));
}

void TsDBCheckBox::updateData()
{
    TField* field = FDataLink.Field();
    if (!field)
        return;
    if (field->DataType() == ftBoolean)
        field->SetAsBoolean(isChecked());
    else
        field->SetText(isChecked() ? FValueChecked : FValueUnchecked);
}

// ---------------------------------------------------------------- TsDBMemo

TsDBMemo::TsDBMemo(QWidget* AOwner) : TDBControl<TCustomMemo>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { EditingChange(); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FShowing)
            FDataLink.Modified();
    });
    SetScrollBars(ssNone);
    EditingChange();
}

void TsDBMemo::SetReadOnly(bool Value)
{
    FDataLink.SetReadOnly(Value);
    EditingChange();
}

void TsDBMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool horizontal = Value == ssHorizontal || Value == ssBoth;
    const bool vertical = Value == ssVertical || Value == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // a horizontal bar means long lines are not wrapped
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TsDBMemo::PasteText(const QString& Text)
{
    if (FDataLink.Edit())
        TCustomMemo::PasteText(Text);
}

void TsDBMemo::KeyPress(QChar& Key)
{
    TCustomMemo::KeyPress(Key);
    if (Key.isNull())
        return;
    if (Key == QChar(27)) { // Esc: back to the field's value
        if (FDataLink.IsModified()) {
            FDataLink.Reset();
            Key = QChar();
        }
        return;
    }
    if ((ui::KeyChangesText(Key) || Key == QChar(13)) && !FDataLink.Edit())
        Key = QChar();
}

void TsDBMemo::DataChange()
{
    TField* field = FDataLink.Field();
    const QString shown = field ? field->AsString() : QString();
    FShowing = true;
    if (toPlainText() != shown)
        SetText(shown);
    FShowing = false;
    EditingChange();
}

void TsDBMemo::UpdateData()
{
    if (TField* field = FDataLink.Field())
        field->SetAsString(toPlainText());
}

void TsDBMemo::EditingChange()
{
    setReadOnly(FDataLink.ReadOnly() || !FDataLink.Editing());
}
