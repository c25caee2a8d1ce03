// TQoGenelCmp: a panel shown as a modal dialog.
#include "QoGenelU.h"

int TQoGenelCmp::PanelFormGoster(QWidget*, const QString&, bool, bool, bool)
{
    return 0;
}
