#include "QoGenelU.h"

// Until the language files are wired in, every text is its own translation.
QString TQoGenelCmp::_(const QString& Text) const
{
    return Text;
}
