#pragma once
// How date and time filters treat their field: a time stamp to be cut to its date or time part
// (dtTimeStamp), or a value compared unchanged (dtDateOrTime). The general component's default for the
// filters it creates and the date and time filter edits share it; stored by its ordinal.

#include <QObject>

namespace QoFiltreDate {
Q_NAMESPACE
enum TFiltreDateType { dtTimeStamp, dtDateOrTime };
Q_ENUM_NS(TFiltreDateType)
} // namespace QoFiltreDate

using TFiltreDateType = QoFiltreDate::TFiltreDateType;
using enum QoFiltreDate::TFiltreDateType;
