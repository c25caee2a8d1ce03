#pragma once
// A base-form descendant that counts its hooks.

#include "QoFormBaseU.h"

class TK_FormBaseProbeF : public TQoFormBaseF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_FormBaseProbeF(QObject* AOwner = nullptr) : TQoFormBaseF(AOwner) {}
    void DurumKoduChange() override { ++DurumKoduChanges; }
    void PrefixChange() override { ++PrefixChanges; }
    int DurumKoduChanges = 0;
    int PrefixChanges = 0;
};

