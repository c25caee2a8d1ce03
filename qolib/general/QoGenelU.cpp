#include "QoGenelU.h"

TQoGenelCmp* QoGenelVarsayilan = nullptr;

TQoGenelCmp::TQoGenelCmp(QObject* AOwner) : QObject(AOwner)
{
    if (!QoGenelVarsayilan)
        QoGenelVarsayilan = this;
}

TQoGenelCmp::~TQoGenelCmp() = default;
