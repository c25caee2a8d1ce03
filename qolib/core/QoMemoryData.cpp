#include "QoMemoryData.h"

TQoMemoryData::TQoMemoryData(QObject* AOwner) : TJvMemoryData(AOwner) {}
