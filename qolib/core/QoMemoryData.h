#pragma once
// TQoMemoryData: the library's own memory table. It behaves exactly as TJvMemoryData; it is a class of
// its own so that code can tell the library's memory tables apart by class (for example, the general
// component creates date and time fields rather than timestamp fields for them, and empties only these
// tables when loading record text).

#include "MemoryDataSet.h"

class TQoMemoryData : public TJvMemoryData {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQoMemoryData(QObject* AOwner = nullptr);
};
