#pragma once
// TQoDBComboBox: a data-aware combo that can store a value other than the caption (Values, with
// EnableValues), shows a field value that matches no item in a warning colour (OutItemControl) and
// ignores item changes while its redrawing is switched off. User-interface thread.

#include "DBControls.h"
#include "Graphics.h"

#include "Classes.h"

class TQoDBComboBox : public TsDBComboBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QStringList Values READ ValuesText WRITE SetValuesText)
    Q_PROPERTY(bool EnableValues READ EnableValues WRITE SetEnableValues)
    Q_PROPERTY(int OutItemColor READ OutItemColor WRITE SetOutItemColor)
    Q_PROPERTY(bool OutItemControl READ OutItemControl WRITE SetOutItemControl)
public:
    using TOutValueControlEvent = std::function<void(QString& AValue, TColor& AColor)>;

    Q_INVOKABLE explicit TQoDBComboBox(QWidget* AOwner = nullptr);
    ~TQoDBComboBox() override;

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The stored value of each item (owned; a change shows the field again).
    TStringList& Values() { return FValues; }
    QStringList ValuesText() const { return FValues.ToStringList(); }
    void SetValuesText(const QStringList& Value);
    // The field holds the chosen item's Values entry instead of its caption; switching it on makes the
    // combo a drop-down list.
    bool EnableValues() const { return FEnableValues; }
    void SetEnableValues(bool Value);
    // The colour of a field value that matches no item (clRed at first).
    TColor OutItemColor() const { return FOutItemColor; }
    void SetOutItemColor(TColor Value) { FOutItemColor = Value; }
    // Shows a field value that matches no item in OutItemColor while the list is closed.
    bool OutItemControl() const { return FOutItemControl; }
    void SetOutItemControl(bool Value);

    // May change the text and colour shown for the current field value.
    TOutValueControlEvent OutValueControl;
    // Raised after the combo wrote a value into its field.
    TNotifyEvent OnDataChange;

    // Shows the field's value again.
    void RefreshData() { DataChange(); }
    // Applies Value only while item changes are allowed (redrawing is on).
    void SetItemIndex(int Value) override;

protected:
    void DataChange() override;
    QString ComboText() const override { return GetComboValue(); }
    void Change() override;
    void KeyPress(QChar& Key) override;
    void DoExit() override;
    void SetRedraw(bool Redraw) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void setComboValue(const QString& Value);
    QString GetComboValue() const;
    void writeValue();
    bool datasetEditing() const;

    TStringList FValues;
    bool FEnableValues = false;
    TColor FOutItemColor = clRed;
    bool FOutItemControl = false;
    QString FCurrentValue;
    TColor FCurrentColor = clRed;
    bool FAllowItemChange = true;
    bool FDestroying = false;
};
