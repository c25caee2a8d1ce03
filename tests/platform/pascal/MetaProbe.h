#pragma once
// The classes the bridge tests read and call (ProbeClasses.h), and one that a row of the class table places.

#include "ProbeClasses.h"

#include <QObject>

// A class that a row of the class table places under a script class of its own.
class TProbeRowed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
