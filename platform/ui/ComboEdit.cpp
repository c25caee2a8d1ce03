#include "ComboEdit.h"

#include "Application.h"

TsComboEdit::TsComboEdit(QWidget* AOwner) : TCustomEdit(AOwner), FButton(new QToolButton(this))
{
    FButton->setCursor(Qt::PointingHandCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setText(QStringLiteral("..."));
    ui::Connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
    layoutButton();
}

void TsComboEdit::SetShowButton(bool Value)
{
    FShowButton = Value;
    layoutButton();
}

void TsComboEdit::SetButtonWidth(int Value)
{
    FButtonWidth = std::max(Value, 0);
    layoutButton();
}

void TsComboEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

void TsComboEdit::resizeEvent(QResizeEvent* Event)
{
    TCustomEdit::resizeEvent(Event);
    layoutButton();
}

void TsComboEdit::layoutButton()
{
    const int width = ButtonWidth();
    FButton->setVisible(width > 0);
    FButton->setGeometry(this->width() - width, 0, width, height());
    setTextMargins(0, 0, width, 0);
}
