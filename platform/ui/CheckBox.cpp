#include "CheckBox.h"

TsCheckBox::TsCheckBox(QWidget* AOwner) : TKeyControl<QCheckBox>(AOwner)
{
    connect(this, &QAbstractButton::toggled, this, [this] { Click(); });
}

void TsCheckBox::Click()
{
    if (OnClick)
        OnClick(this);
}
