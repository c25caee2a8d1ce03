#pragma once
// Where a control sits in its parent, as the class library records it: a control's "Align" property
// (borrowControl and returnControl keep it). Forms put an alTop control at the top of their layout; the
// value itself moves nothing.

#include <QObject>

namespace ui::types {
Q_NAMESPACE
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
Q_ENUM_NS(TAlign)
} // namespace ui::types

using TAlign = ui::types::TAlign;
using enum ui::types::TAlign;
