#pragma once
// The number edits: TJvCustomCalcEdit (a right-aligned edit of one number), TJvCalcEdit (the same
// with every property published) and TJvDBCalcEdit (bound to a numeric field).
//
// The edit holds Value. Left, it shows Value through DisplayFormat (a FormatFloat mask of the process
// format settings, ",0.##" at first); while it has the focus it shows the plain number with
// DecimalPlaces decimals (all of them with DecimalPlacesAlwaysShown), or again through DisplayFormat
// with FormatOnEditing. ZeroEmpty shows 0 as an empty text. Only digits, one sign at the start and one
// decimal separator (when DecimalPlaces is above 0) can be typed or pasted; "." and "," both type the
// decimal separator. MinValue and MaxValue limit Value when they differ. The embedded button raises
// OnButtonClick (hidden at first: there is no calculator). User-interface thread.

#include "ComboEdit.h"
#include "DBControls.h"

class TJvCustomCalcEdit : public TsComboEdit {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TJvCustomCalcEdit(QWidget* AOwner = nullptr);

    // The number (0 at first). Writing rounds it to DecimalPlaces and limits it to MinValue..MaxValue.
    double Value() const { return FValue; }
    void SetValue(double Value);
    // Decimals Value keeps (2 at first); 0 refuses the decimal separator.
    int DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int Value);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    // 0 shows as an empty text (true at first).
    bool ZeroEmpty() const { return FZeroEmpty; }
    void SetZeroEmpty(bool Value);
    // The edit text shows every decimal, trailing zeros included (false at first).
    bool DecimalPlacesAlwaysShown() const { return FDecimalPlacesAlwaysShown; }
    void SetDecimalPlacesAlwaysShown(bool Value);
    // The edit text follows DisplayFormat too (false at first).
    bool FormatOnEditing() const { return FFormatOnEditing; }
    void SetFormatOnEditing(bool Value);
    // Value's limits, in force while they differ (both 0 at first).
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value);

    // Takes Text only when the edit's text stays a number.
    void PasteText(const QString& Text) override;

    // The number a text stands for (thousand separators skipped); false when it stands for none. An
    // empty text or a lone sign stands for 0.
    static bool TextToValue(const QString& Text, double& Value);

protected:
    // The user changed the text: Value follows it.
    virtual void Change();
    void KeyPress(QChar& Key) override;
    // Shows the edit text.
    void DoEnter() override;
    // Limits the typed value and shows it through DisplayFormat.
    void DoExit() override;
    // Shows Value: the edit text while focused, else the display text.
    void ShowValue();
    // Value within MinValue..MaxValue, rounded to DecimalPlaces.
    double CheckValue(double Value) const;

private:
    bool acceptsText(const QString& Text) const;

    double FValue = 0;
    int FDecimalPlaces = 2;
    QString FDisplayFormat = QStringLiteral(",0.##");
    bool FZeroEmpty = true;
    bool FDecimalPlacesAlwaysShown = false;
    bool FFormatOnEditing = false;
    double FMinValue = 0;
    double FMaxValue = 0;
    bool FShowing = false;
};

class TJvCalcEdit : public TJvCustomCalcEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool ZeroEmpty READ ZeroEmpty WRITE SetZeroEmpty)
    Q_PROPERTY(bool DecimalPlacesAlwaysShown READ DecimalPlacesAlwaysShown WRITE SetDecimalPlacesAlwaysShown)
    Q_PROPERTY(bool FormatOnEditing READ FormatOnEditing WRITE SetFormatOnEditing)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
public:
    Q_INVOKABLE explicit TJvCalcEdit(QWidget* AOwner = nullptr) : TJvCustomCalcEdit(AOwner) {}
};

// Shows the field's number (a NULL field as 0); a typed number goes into edit state first, and the
// value is written when the edit is left and before a post: 0 with ZeroEmpty as NULL.
class TJvDBCalcEdit : public ui::TDBControl<TJvCalcEdit> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TJvDBCalcEdit(QWidget* AOwner = nullptr);

    void PasteText(const QString& Text) override;

protected:
    // Then marks the link modified.
    void Change() override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;

private:
    void dataChange();
    void updateData();
};
