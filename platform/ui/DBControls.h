#pragma once
// The data-aware controls of the skinned pack: TsDBEdit, TsDBComboBox, TsDBCheckBox and TsDBMemo, each bound to
// one field through a field data link (DataSource, DataField, ReadOnly). A control shows the field of
// the current record; the user's change puts the dataset into edit state first (when the source's
// AutoEdit allows it; otherwise the change is refused) and the value is written to the field when the
// control is left and before a post. Every control hands out its link (DataLink()).
// User-interface thread, the dataset's thread.

#include "CheckBox.h"
#include "ComboBox.h"
#include "BorderStyle.h"
#include "Edits.h"

#include "DataSource.h"

#include <QPointer>

namespace ui {
// Ctrl+V, Ctrl+X and Backspace, and every printable character, change an edit's text.
bool KeyChangesText(QChar Key);
} // namespace ui

namespace ui {

// The link and the three binding properties every data-aware control publishes.
template <class Base>
class TDBControl : public Base {
public:
    explicit TDBControl(QWidget* AOwner) : Base(AOwner) { FDataLink.SetControl(this); }
    // The control's own steps are gone by now: unbinding must not call them (a bound control destroyed
    // while its dataset is open would show the field on a half-destroyed object).
    ~TDBControl() override
    {
        FDataLink.OnDataChange = nullptr;
        FDataLink.OnEditingChange = nullptr;
        FDataLink.OnUpdateData = nullptr;
        FDataLink.OnActiveChange = nullptr;
        FDataLink.SetDataSource(nullptr);
    }

    TFieldDataLink* DataLink() { return &FDataLink; }
    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& Value) { FDataLink.SetFieldName(Value); }
    // The control never writes its field (false at first).
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink.SetReadOnly(Value); }
    // The bound field while the dataset is open, else nullptr.
    TField* Field() const { return FDataLink.Field(); }

protected:
    // Leaving the control writes its pending change into the record (an error goes on to the caller).
    void DoExit() override
    {
        FDataLink.UpdateRecord();
        Base::DoExit();
    }

    TFieldDataLink FDataLink;
};

} // namespace ui

class TsDBEdit : public ui::TDBControl<TCustomEdit> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TsDBEdit(QWidget* AOwner = nullptr);

    // Pastes only when the dataset can be put into edit state.
    void PasteText(const QString& Text) override;

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    // The text changed: marks the link modified.
    virtual void Change();
    // Shows the field (the link's data change).
    virtual void DataChange();
    // Writes the text into the field (the link's update data).
    virtual void UpdateData();
    // The edit is read-only unless the link is editing.
    virtual void EditingChange();

private:
    bool FShowing = false;
};

class TsDBComboBox : public ui::TDBControl<TCustomComboBox> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TsDBComboBox(QWidget* AOwner = nullptr);

protected:
    // The user's change: marks the link modified, then OnChange.
    void Change() override;
    void KeyPress(QChar& Key) override;
    void showPopup() override;
    // Shows the field: the item of its text (csDropDownList) or the text.
    virtual void DataChange();
    // Writes the text (or the chosen item) into the field.
    virtual void UpdateData();
    // The value written into the field.
    virtual QString ComboText() const { return Text(); }
};

class TsDBCheckBox : public ui::TDBControl<TsCheckBox> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
public:
    Q_INVOKABLE explicit TsDBCheckBox(QWidget* AOwner = nullptr);

    // The field's text for each state ("True" and "False" at first); a Boolean field takes the state.
    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& Value);
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& Value);

protected:
    // The user's toggle: only when the dataset can be put into edit state.
    void nextCheckState() override;

private:
    void dataChange();
    void updateData();

    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
};

// The data-aware memo: shows its field's text (a memo's whole value) and, unless ReadOnly, writes the
// user's change back as the edit does. ScrollBars and BorderStyle as the memo shows them.
class TsDBMemo : public ui::TDBControl<TCustomMemo> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)

    Q_INVOKABLE explicit TsDBMemo(QWidget* AOwner = nullptr);

    // Hides the TCustomMemo ones: the link's read-only switch decides.
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TBorderStyle BorderStyle() const { return frameShape() == QFrame::NoFrame ? bsNone : bsSingle; }
    void SetBorderStyle(TBorderStyle Value) { setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel); }

    void PasteText(const QString& Text) override;

protected:
    void KeyPress(QChar& Key) override;

private:
    void DataChange();
    void UpdateData();
    void EditingChange();

    TScrollStyle FScrollBars = ssNone;
    bool FShowing = false;
};
