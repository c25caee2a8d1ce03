#include "Buttons.h"

#include "Application.h"
#include "Forms.h"

#include <QStyle>
#include <QStyleOptionButton>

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

int TButton::TextWidthNeeded() const
{
    if (text().isEmpty())
        return 0;
    QStyleOptionButton opt;
    initStyleOption(&opt);
    int contents = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull())
        contents += iconSize().width() + 4;
    if (menu())
        contents += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, this);
    // What the style's frame (and default-button indicator) takes of a button's width.
    constexpr int wide = 1000;
    opt.rect = QRect(0, 0, wide, std::max(height(), 30));
    const int frame = wide - style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).width();
    return contents + 2 * TextMargin + frame;
}

QSize TButton::sizeHint() const
{
    QSize hint = TKeyControl<QPushButton>::sizeHint();
    hint.setWidth(std::max(hint.width(), TextWidthNeeded()));
    return hint;
}

QSize TButton::minimumSizeHint() const
{
    QSize hint = TKeyControl<QPushButton>::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), TextWidthNeeded()));
    return hint;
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
