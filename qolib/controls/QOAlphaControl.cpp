#include "QOAlphaControl.h"

#include "DateUtils.h"

#include <QTimer>

TsBitBtnQO::TsBitBtnQO(QWidget* AOwner) : TsBitBtn(AOwner)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FAction)
            FAction->trigger();
    });
}

void TsBitBtnQO::SetTickSource(std::function<std::uint32_t()> Source)
{
    if (!Source) {
        ::SetTickSource(nullptr);
        return;
    }
    ::SetTickSource([Source = std::move(Source)]() -> std::uint64_t { return Source(); });
}

QString TsBitBtnQO::GetTanim() const
{
    return QStringLiteral("Çift tıklamayı engelleyen resimli düğme");
}

bool TsBitBtnQO::Click()
{
    const std::uint32_t now = GetTickCount();
    if (static_cast<std::uint32_t>(now - LatestClickTime) < 500u)
        return false;
    LatestClickTime = now;
    return true;
}

void TsBitBtnQO::nextCheckState()
{
    if (Click()) {
        TsBitBtn::nextCheckState();
        return;
    }
    // Qt signals released() and clicked() right after this step: both are held back until the event
    // loop runs again.
    if (signalsBlocked())
        return;
    blockSignals(true);
    QTimer::singleShot(0, this, [this] { blockSignals(false); });
}

void TsBitBtnQO::SetAction(QAction* Value)
{
    if (FActionChanged)
        disconnect(FActionChanged);
    FAction = Value;
    if (Value) {
        FActionChanged = connect(Value, &QAction::changed, this, [this] { ActionChange(); });
        ActionChange();
    }
}

void TsBitBtnQO::ActionChange()
{
    if (!FAction)
        return;
    setText(FAction->text());
    setToolTip(FAction->toolTip());
    setEnabled(FAction->isEnabled());
    if (parentWidget())
        setHidden(!FAction->isVisible());
}
