#pragma once
// TTimer: the original's timer component on a QTimer. OnTimer runs on the timer's thread (the thread
// that created it, normally the user-interface thread) every Interval milliseconds while Enabled.
// Properties are set on that thread only.

#include "Classes.h"

#include <QObject>

class QTimer;

class TTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    // Enabled with an interval of 1000 ms, as the original's timer starts.
    Q_INVOKABLE explicit TTimer(QObject* AOwner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    // Starts counting a full interval anew when switched on; switching off stops it.
    void SetEnabled(bool Value);
    int Interval() const { return FInterval; }
    // A changed interval restarts the count when enabled; 0 stops the timer (it keeps Enabled).
    void SetInterval(int Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    TNotifyEvent OnTimer;

private:
    void update();

    QTimer* FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
    int FTag = 0;
};
