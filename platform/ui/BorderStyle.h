#pragma once
// A control's border as the class library records it: bsNone draws no frame, bsSingle a frame whose look
// the control decides (flat or sunken).

#include <QObject>

namespace ui::borders {
Q_NAMESPACE
enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)
} // namespace ui::borders

using TBorderStyle = ui::borders::TBorderStyle;
using enum ui::borders::TBorderStyle;
