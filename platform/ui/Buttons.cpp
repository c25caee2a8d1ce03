#include "Buttons.h"

#include "Forms.h"

TButton::TButton(QWidget* AOwner) : TKeyControl<QPushButton>(AOwner)
{
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FModalResult == mrNone)
            return;
        if (auto* form = qobject_cast<TForm*>(window()))
            form->SetModalResult(FModalResult);
    });
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    setDefault(Value);
}

TsBitBtn::TsBitBtn(QWidget* AOwner) : TButton(AOwner), FImage(this, [this](const QIcon& Icon) { setIcon(Icon); }) {}

TsSpeedButton::TsSpeedButton(QWidget* AOwner)
    : QToolButton(AOwner), FImage(this, [this](const QIcon& Icon) {
          setIcon(Icon);
          updateStyle();
      })
{
    updateStyle();
}

void TsSpeedButton::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    updateStyle();
}

void TsSpeedButton::SetGlyph(const QIcon& Value)
{
    setIcon(Value);
    updateStyle();
}

void TsSpeedButton::updateStyle()
{
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        setToolButtonStyle(FShowCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}
