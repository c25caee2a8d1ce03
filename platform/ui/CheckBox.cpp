#include "CheckBox.h"

#include "Application.h"

TsCheckBox::TsCheckBox(QWidget* AOwner) : TKeyControl<QCheckBox>(AOwner)
{
    ui::Connect(this, &QAbstractButton::toggled, this, [this] { Click(); });
}

void TsCheckBox::Click()
{
    if (OnClick)
        OnClick(this);
}
