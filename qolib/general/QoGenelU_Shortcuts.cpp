// TQoGenelCmp: shortcuts of action lists and the navigator templates' images.
#include "QoGenelU.h"

void TQoGenelCmp::KisayolAktarForm(TActionList*) {}

void TQoGenelCmp::KisayolAktarNavigator(TActionList*) {}

void TQoGenelCmp::NavigatorResimAktar(TsDBNavigator*) {}

void TQoGenelCmp::DBNavigatorResize(QObject*) {}
