// TQORXDBGrid's in-cell editing: the four editors, their placement on the focused cell, the keys that
// reach them through the grid, the custom Enter order, the float expression entry and the date-and-time
// panel.

#include "QORXDBGrid.h"
#include "QORXDBGridEditors.h"

#include "Application.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "K_QoRxDBGridGenelU.h"
#include "QoGenelU.h"
#include "ValueConvert.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace {

// Float, extended, currency and BCD fields (NUMERIC and DECIMAL columns arrive as BCD fields).
bool isFloatField(const TField* Field)
{
    const db::ValueClass kind = db::valueClassOf(Field->DataType());
    return kind == db::ValueClass::Float || kind == db::ValueClass::Decimal;
}

bool isDateTimeField(const TField* Field)
{
    return Field->DataType() == ftDateTime || Field->DataType() == ftTimeStamp;
}

// Tab leaves an editor as the Enter key would: the date, time and combo editors first run their exit step
// (which writes the value), then every editor gets Enter (which hands the grid its next column). Returns
// true when Key was Tab (it is then swallowed).
bool leaveByTab(QWidget* Self, int& Key, Qt::KeyboardModifiers Shift, bool ExitFirst)
{
    if (Key != Qt::Key_Tab || (Shift & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    Key = 0;
    QPointer<QWidget> self = Self;
    if (ExitFirst) {
        QEvent exit(ui::ControlExitEventType());
        QApplication::sendEvent(Self, &exit);
    }
    if (self) {
        QKeyEvent enter = ui::KeyEventFor(Qt::Key_Return, QChar(13), Qt::NoModifier, false);
        QApplication::sendEvent(Self, &enter);
    }
    return true;
}

// Puts the dataset into edit state before a character changes the edit's text: entering it shows the field
// again, which would lose the selection: it is kept (a character typed over a selected text replaces it).
template <class Editor>
void editBeforeTyping(Editor* Control, QChar Key)
{
    if (!ui::KeyChangesText(Key) || Control->DataLink()->Editing())
        return;
    const int start = Control->selectionStart();
    const int length = Control->selectedText().size();
    const int cursor = Control->cursorPosition();
    if (Control->DataLink()->Edit()) {
        if (start >= 0)
            Control->setSelection(start, length);
        else
            Control->setCursorPosition(cursor);
    }
}

// Up or Down (without Alt): the grid moves the row; the key is swallowed here.
bool rowKeyToGrid(TQORXDBGrid* Grid, int& Key, Qt::KeyboardModifiers Shift)
{
    if (!Grid || (Key != Qt::Key_Up && Key != Qt::Key_Down) || (Shift & Qt::AltModifier))
        return false;
    const int key = Key;
    Key = 0;
    qo::grid::handKeyToGrid(Grid, key);
    return true;
}

// Enter: the grid moves to its next column; the key is swallowed here.
bool enterToGrid(TQORXDBGrid* Grid, QChar& Key)
{
    if (!Grid || Key != QChar(13))
        return false;
    Key = QChar();
    qo::grid::handKeyToGrid(Grid, Qt::Key_Tab);
    return true;
}

} // namespace

void qo::grid::handKeyToGrid(TQORXDBGrid* Grid, int Key)
{
    if (!Grid)
        return;
    Grid->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
    QApplication::sendEvent(Grid, &press);
}

// ---- the editors ----

TQoDGDateEdit::TQoDGDateEdit(TQORXDBGrid* Grid) : TsDBDateEdit(Grid->viewport()), FDBGrid(Grid)
{
    setFrame(false); // the cell's own lines frame it
}

void TQoDGDateEdit::WriteDate()
{
    TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
    TField* field = Field();
    if (!ds || !field || (ds->State() != dsEdit && ds->State() != dsInsert))
        return;
    const TDateTime date = CheckedDate(); // a text that holds no date is refused, never stored as NULL
    if (date != 0) {
        if (field->IsNull() || std::floor(double(field->AsDateTime())) != double(date))
            field->SetAsDateTime(date);
    } else if (!field->IsNull()) {
        field->Clear();
    }
}

void TQoDGDateEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keys that leave the cell complete a partly typed date as Enter does and write it first; a refused
    // date is reported here and the key goes no further (the editor and its text stay).
    const bool leavesRow = (Key == Qt::Key_Up || Key == Qt::Key_Down) && !(Shift & Qt::AltModifier);
    const bool tab = Key == Qt::Key_Tab && !(Shift & (Qt::ControlModifier | Qt::AltModifier)) && FDBGrid;
    if ((leavesRow || tab) && !ui::RunSlot([this] {
            SetTarih();
            WriteDate();
        })) {
        Key = 0;
        return;
    }
    if (rowKeyToGrid(FDBGrid, Key, Shift))
        return;
    if (FDBGrid && leaveByTab(this, Key, Shift, true))
        return;
    TsDBDateEdit::KeyDown(Key, Shift);
}

void TQoDGDateEdit::KeyPress(QChar& Key)
{
    if (Key == QChar(13) && !CalendarOpen()) {
        if (!ui::RunSlot([this] { WriteDate(); })) {
            Key = QChar();
            return;
        }
        if (enterToGrid(FDBGrid, Key))
            return;
    }
    editBeforeTyping(this, Key);
    TsDBDateEdit::KeyPress(Key);
}

void TQoDGDateEdit::DoExit()
{
    if (ui::RunSlot([this] {
            SetTarih();
            WriteDate();
        }))
        TsDBDateEdit::DoExit();
}

TQoDGTimeEdit::TQoDGTimeEdit(TQORXDBGrid* Grid) : TQoDBTimeEdit(Grid->viewport()), FDBGrid(Grid)
{
    setFrame(false);
}

void TQoDGTimeEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (rowKeyToGrid(FDBGrid, Key, Shift))
        return;
    if (FDBGrid && leaveByTab(this, Key, Shift, true))
        return;
    TQoDBTimeEdit::KeyDown(Key, Shift);
}

void TQoDGTimeEdit::KeyPress(QChar& Key)
{
    if (enterToGrid(FDBGrid, Key))
        return;
    editBeforeTyping(this, Key);
    TQoDBTimeEdit::KeyPress(Key);
}

TQoDGCheckBox::TQoDGCheckBox(TQORXDBGrid* Grid) : TsDBCheckBox(Grid->viewport()), FDBGrid(Grid) {}

void TQoDGCheckBox::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Left || Key == Qt::Key_Right) {
        Key = 0;
        return;
    }
    if (rowKeyToGrid(FDBGrid, Key, Shift))
        return;
    if (FDBGrid && leaveByTab(this, Key, Shift, false))
        return;
    TsDBCheckBox::KeyDown(Key, Shift);
}

void TQoDGCheckBox::KeyPress(QChar& Key)
{
    if (enterToGrid(FDBGrid, Key))
        return;
    TsDBCheckBox::KeyPress(Key);
}

void TQoDGCheckBox::Click()
{
    if (const int split = FCaption2.indexOf(u';'); split >= 0)
        setText(isChecked() ? FCaption2.left(split) : FCaption2.mid(split + 1));
    TsDBCheckBox::Click();
}

TQoDGComboBox::TQoDGComboBox(TQORXDBGrid* Grid) : TQoDBComboBox(Grid->viewport()), FDBGrid(Grid)
{
    setFrame(false);
}

void TQoDGComboBox::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (!DroppedDown() && rowKeyToGrid(FDBGrid, Key, Shift))
        return;
    if (FDBGrid && leaveByTab(this, Key, Shift, true))
        return;
    TQoDBComboBox::KeyDown(Key, Shift);
}

void TQoDGComboBox::KeyPress(QChar& Key)
{
    if (enterToGrid(FDBGrid, Key))
        return;
    TQoDBComboBox::KeyPress(Key);
}

// ---- the grid's side ----

void TQORXDBGrid::createEditors()
{
    FDGDateEdit = new TQoDGDateEdit(this);
    FDGDateEdit->setObjectName(QStringLiteral("DGDateEdit"));
    FDGTimeEdit = new TQoDGTimeEdit(this);
    FDGTimeEdit->setObjectName(QStringLiteral("DGTimeEdit"));
    FDGCheckBox = new TQoDGCheckBox(this);
    FDGCheckBox->setObjectName(QStringLiteral("DGCheckBox"));
    FDGComboBox = new TQoDGComboBox(this);
    FDGComboBox->setObjectName(QStringLiteral("DGComboBox"));
    for (QWidget* editor : editors()) {
        editor->move(-1000, 0);
        editor->hide();
    }
}

std::vector<QWidget*> TQORXDBGrid::editors() const
{
    return {FDGDateEdit, FDGTimeEdit, FDGCheckBox, FDGComboBox};
}

void TQORXDBGrid::unbindEditors()
{
    // Hiding a focused editor would pass the focus on as a Tab does (the view's next cell).
    for (QWidget* editor : editors())
        if (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
    FDGDateEdit->SetDataSource(nullptr);
    FDGDateEdit->SetDataField({});
    FDGTimeEdit->SetDataSource(nullptr);
    FDGTimeEdit->SetDataField({});
    FDGCheckBox->SetDataSource(nullptr);
    FDGCheckBox->SetDataField({});
    FDGComboBox->SetDataSource(nullptr);
    FDGComboBox->SetDataField({});
    for (QWidget* editor : editors())
        editor->hide();
}

namespace {

// Binds the editor to the field; true when it was bound elsewhere or hidden (it then needs its set-up).
// Placement runs after every paint of the focused cell: it changes nothing that is already so, or the
// editor's repaint would bring the next placement.
template <class Editor>
bool bindEditor(Editor* Control, TDataSource* Source, const QString& FieldName)
{
    bool fresh = !Control->isVisible();
    if (Control->DataSource() != Source) {
        Control->SetDataSource(Source);
        fresh = true;
    }
    if (Control->DataField() != FieldName) {
        Control->SetDataField(FieldName);
        fresh = true;
    }
    return fresh;
}

void paintEditor(QWidget* Editor, const TColumn* Column)
{
    QPalette palette = Editor->palette();
    const QColor base = ColorToQColor(Column->Color(), palette);
    const QColor text = ColorToQColor(Column->Font().Color, palette);
    if (palette.color(QPalette::Base) == base && palette.color(QPalette::Text) == text)
        return;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    Editor->setPalette(palette);
}

void showEditorAt(QWidget* Editor, const QRect& Rect)
{
    if (Editor->geometry() != Rect)
        Editor->setGeometry(Rect);
    if (!Editor->isVisible()) {
        Editor->show();
        Editor->raise();
    }
}

} // namespace

void TQORXDBGrid::DrawColumnCell(const QRect& Rect, int DataCol, TColumn* Column)
{
    TJvDBGrid::DrawColumnCell(Rect, DataCol, Column);
    TField* field = Column ? Column->Field() : nullptr;
    if (ReadOnly() || !(Options() & dgEditing) || !field)
        return;
    const QString name = field->FieldName();
    TDataSource* source = DataSource();
    const bool dateTime = isDateTimeField(field);
    if (!Column->ReadOnly() && (field->DataType() == ftDate ||
                                (dateTime && FTStampControlsList.IndexOf(name) < 0 && Column->DropDownRows() != 99))) {
        bindEditor(FDGDateEdit, source, name);
        paintEditor(FDGDateEdit, Column);
        showEditorAt(FDGDateEdit, Rect);
        return;
    }
    if (!Column->ReadOnly() && (field->DataType() == ftTime || (dateTime && Column->DropDownRows() == 99))) {
        bindEditor(FDGTimeEdit, source, name);
        paintEditor(FDGTimeEdit, Column);
        showEditorAt(FDGTimeEdit, Rect);
        return;
    }
    if (FBoolControlsList.IndexOf(name) >= 0) {
        const bool boolean = field->DataType() == ftBoolean;
        const QString checked = boolean ? QStringLiteral("True") : QStringLiteral("1");
        const QString unchecked = boolean ? QStringLiteral("False") : QStringLiteral("0");
        if (FDGCheckBox->ValueChecked() != checked || FDGCheckBox->ValueUnchecked() != unchecked) {
            FDGCheckBox->SetValueChecked(checked);
            FDGCheckBox->SetValueUnchecked(unchecked);
        }
        if (bindEditor(FDGCheckBox, source, name))
            FDGCheckBox->setAutoFillBackground(true);
        paintEditor(FDGCheckBox, Column);
        showEditorAt(FDGCheckBox, QRect(Rect.left() + 2, Rect.top() + 2, Rect.width(), Rect.height()));
        return;
    }
    if (const int line = FQo_ComboList.IndexOfName(name); line >= 0) {
        if (FDGComboBox->DataSource() != source || FDGComboBox->DataField() != name) {
            const QStringList parts = FQo_ComboList.ValueFromIndex(line).split(u'|');
            FDGComboBox->SetDataSource(nullptr);
            FDGComboBox->SetDataField({});
            FDGComboBox->Items().Clear();
            FDGComboBox->Values().Clear();
            for (int i = 0; i < parts.size(); ++i) {
                if (i % 2 == 0)
                    FDGComboBox->Items().Add(parts[i]);
                else
                    FDGComboBox->Values().Add(parts[i]);
            }
            FDGComboBox->SetEnableValues(true);
        }
        const bool fresh = bindEditor(FDGComboBox, source, name);
        paintEditor(FDGComboBox, Column);
        showEditorAt(FDGComboBox, Rect);
        if (fresh) {
            if (auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data()))
                FDGComboBox->OnDropDown = [genel = QPointer<TQoGenelCmp>(genel)](QObject* Sender) {
                    if (genel)
                        genel->ComboDropDown(Sender);
                };
            FDGComboBox->SetStyle(csDropDownList);
            FDGComboBox->SetOutItemColor(clBlack);
            FDGComboBox->SetOutItemControl(true);
            FDGComboBox->RefreshData();
        }
    }
}

namespace {
template <class Editor>
bool takesField(Editor* Control, TDataSource* Source, const QString& FieldName)
{
    return Control->isVisible() && Control->isEnabled() && Control->DataSource() == Source &&
           Control->DataField() == FieldName;
}

void sendCharacter(QWidget* Editor, QChar Key)
{
    Editor->setFocus(Qt::OtherFocusReason);
    Editor->raise();
    QKeyEvent press = ui::KeyEventFor(ui::KeyOfChar(Key), Key, Qt::NoModifier, false);
    QApplication::sendEvent(Editor, &press);
}
} // namespace

bool TQORXDBGrid::editorKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TField* field = SelectedField();
    if (Key != Qt::Key_F2 || (Shift & (Qt::ControlModifier | Qt::AltModifier)) || !field || ReadOnly())
        return false;
    PlaceFocusedCell();
    const QString name = field->FieldName();
    TDataSource* source = DataSource();
    QWidget* editor = takesField(FDGDateEdit, source, name)   ? static_cast<QWidget*>(FDGDateEdit)
                      : takesField(FDGTimeEdit, source, name) ? static_cast<QWidget*>(FDGTimeEdit)
                      : takesField(FDGCheckBox, source, name) ? static_cast<QWidget*>(FDGCheckBox)
                      : takesField(FDGComboBox, source, name) ? static_cast<QWidget*>(FDGComboBox)
                                                              : nullptr;
    if (editor) {
        editor->setFocus(Qt::OtherFocusReason);
        Key = 0;
        return true;
    }
    if (FTStampControlsList.IndexOf(name) >= 0) {
        Key = 0;
        OpenDateTimePanel();
        return true;
    }
    return false;
}

void TQORXDBGrid::KeyPress(QChar& Key)
{
    TField* field = SelectedField();
    // Tab, Esc and the other control characters are the grid's own keys; Enter and Backspace take part.
    const bool character = !Key.isNull() && (Key.unicode() >= 32 || Key == QChar(13) || Key == QChar(8));
    if (!ReadOnly() && field && character) {
        PlaceFocusedCell();
        const QString name = field->FieldName();
        TDataSource* source = DataSource();
        const bool enter = Key == QChar(13);
        if (!enter && takesField(FDGDateEdit, source, name)) {
            sendCharacter(FDGDateEdit, Key);
            Key = QChar();
        } else if (!enter && takesField(FDGTimeEdit, source, name)) {
            sendCharacter(FDGTimeEdit, Key);
            Key = QChar();
        } else if (takesField(FDGCheckBox, source, name)) {
            FDGCheckBox->setFocus(Qt::OtherFocusReason);
            if (Key == u' ')
                FDGCheckBox->click();
            Key = QChar();
        } else if (!enter && takesField(FDGComboBox, source, name)) {
            sendCharacter(FDGComboBox, Key);
            Key = QChar();
        } else if (!enter && FTStampControlsList.IndexOf(name) >= 0 && EditorMode()) {
            Key = QChar();
            HideEditor(false);
            OpenDateTimePanel();
        } else if (enter && GetIsCustomTabOrder()) {
            Key = QChar();
            NextCustomTabColumn();
        }
    }
    if (!Key.isNull())
        TJvDBGrid::KeyPress(Key);
}

void TQORXDBGrid::NextCustomTabColumn()
{
    TField* field = SelectedField();
    const int at = field ? FQo_CustTabOrderList.IndexOf(field->FieldName()) : -1;
    if (at >= 0 && at < FQo_CustTabOrderList.Count() - 1) {
        const QString next = FQo_CustTabOrderList[at + 1];
        for (int i = 0; i < Columns()->Count(); ++i) {
            TColumn* column = Columns()->Items(i);
            if (column->Visible() && column->FieldName() == next && column->Field()) {
                SetSelectedIndex(i);
                return;
            }
        }
    }
    QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
}

TField* TQORXDBGrid::HeldFloatField() const
{
    return OldFloatField;
}

bool TQORXDBGrid::CanEditCell(TField* AField)
{
    if (FQoGenel && AField && isFloatField(AField) && !OldFloatField) {
        OldFloatField = AField;
        OldFloatSetText = AField->OnSetText;
        OldFloatFieldValidChars = AField->ValidChars();
        AField->OnSetText = [this](TField* Sender, const QString& Text) { FloatSetText(Sender, Text); };
        AField->SetValidChars({});
    }
    return TJvDBGrid::CanEditCell(AField);
}

void TQORXDBGrid::FloatSetText(TField* Sender, const QString& Text)
{
    const double current = Sender->AsFloat();
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data());
    const double value = genel ? double(genel->ExecuteMathScript(Text, current)) : current;
    Sender->SetAsFloat(value);
    if (OldFloatSetText)
        OldFloatSetText(Sender, Sender->AsString());
}

void TQORXDBGrid::RestoreFloatField()
{
    if (OldFloatField) {
        OldFloatField->OnSetText = OldFloatSetText;
        OldFloatField->SetValidChars(OldFloatFieldValidChars);
    }
    OldFloatField = nullptr;
    OldFloatSetText = nullptr;
    OldFloatFieldValidChars.clear();
}

void TQORXDBGrid::ColExit()
{
    TJvDBGrid::ColExit();
    RestoreFloatField();
    if (FDGDateEdit)
        unbindEditors();
}

void TQORXDBGrid::GridExit()
{
    TJvDBGrid::GridExit();
    RestoreFloatField();
}

void TQORXDBGrid::OpenDateTimePanel()
{
    TField* field = SelectedField();
    TColumn* column = Columns()->Items(SelectedIndex());
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data());
    if (!field || !column || !genel)
        return;
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    if (!options)
        options = TK_QoRxDBGridGenelF::Shared(this);
    options->GroupDATE->setTitle(column->Title()->Caption());
    options->sDBDateEdit1->SetDataSource(DataSource());
    options->sDBDateEdit1->SetDataField(field->FieldName());
    options->QoDBTimeEdit1->SetDataSource(DataSource());
    options->QoDBTimeEdit1->SetDataField(field->FieldName());
    genel->PanelFormGoster(options->GroupDATE, genel->_(QStringLiteral("Tarihi Girişi")), true, true, false);
}
