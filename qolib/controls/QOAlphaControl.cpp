#include "QOAlphaControl.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Milliseconds of the monotonic clock (since the machine started), as the system's tick count: a count
// that starts with the program would refuse every button's first click in the program's first 500 ms.
std::uint32_t systemTick()
{
    QElapsedTimer now;
    now.start();
    return static_cast<std::uint32_t>(now.msecsSinceReference());
}

std::function<std::uint32_t()>& tickSource()
{
    static std::function<std::uint32_t()> source;
    return source;
}

std::uint32_t tick()
{
    return tickSource() ? tickSource()() : systemTick();
}

} // namespace

TsBitBtnQO::TsBitBtnQO(QWidget* AOwner) : TsBitBtn(AOwner)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FAction)
            FAction->trigger();
    });
}

void TsBitBtnQO::SetTickSource(std::function<std::uint32_t()> Source)
{
    tickSource() = std::move(Source);
}

QString TsBitBtnQO::GetTanim() const
{
    return QStringLiteral("Çift tıklamayı engelleyen resimli düğme");
}

bool TsBitBtnQO::Click()
{
    const std::uint32_t now = tick();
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
