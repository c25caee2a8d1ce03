#include "Buttons.h"

#include "Application.h"
#include "Forms.h"

#include <algorithm>

TButton::TButton(QWidget* AOwner) : TKeyControl<QPushButton>(AOwner)
{
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FModalResult != mrNone)
            if (auto* form = qobject_cast<TForm*>(window()))
                form->SetModalResult(FModalResult);
        if (OnClick)
            ui::RunSlot([this] {
                if (OnClick)
                    OnClick(this);
            });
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
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            ui::RunSlot([this] {
                if (OnClick)
                    OnClick(this);
            });
    });
}

void TsSpeedButton::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    updateStyle();
}

void TsSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    if (Value == blGlyphRight)
        setLayoutDirection(Qt::RightToLeft);
    else
        unsetLayoutDirection();
    updateStyle();
}

void TsSpeedButton::SetNumGlyphs(int Value)
{
    FNumGlyphs = std::clamp(Value, 1, 4);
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
    else if (!FShowCaption)
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (FLayout == blGlyphTop || FLayout == blGlyphBottom)
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    else
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
