#pragma once
// The skinned pack's check box. OnClick follows every change of the state, by the user or by code.
// User-interface thread.

#include "ControlKeys.h"

#include <QCheckBox>

class TsCheckBox : public ui::TKeyControl<QCheckBox> {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    Q_INVOKABLE explicit TsCheckBox(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnClick;

    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value) { setChecked(Value); }

protected:
    // Raises OnClick (the state changed).
    virtual void Click();
};
