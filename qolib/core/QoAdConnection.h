#pragma once
// Unit QoAdConnection: TQoAdConnection, the library's connection. It caches the server's engine version
// from the first connect to the next disconnect, reads uncommitted data on SQL Server, and can watch
// itself: with ConnSupply on it probes the server on a second connection of its own every 60 seconds
// and, when a probe fails, hands the program over to a new instance of itself (the restart action).

#include "ADConnection.h"

#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QTimer;

// What a failed probe does. The contract: start the program's own executable anew without parameters,
// telling the new instance to wait for the single-instance lock that this process holds, then end this
// process at once without any further clean-up (so the lock is released and the new instance goes on).
// When the new instance cannot be started it raises with the reason instead: the connection writes the
// reason to the debug channel and the log, this process goes on, and the next failed probe tries again.
// Called on the probe's own thread; in production it returns only by raising.
using TQoRestartAction = std::function<void()>;

class TQoAdConnection : public TADConnection {
    Q_OBJECT
    Q_PROPERTY(QString DBEngineVersion READ DBEngineVersion)

public:
    // Creates the probe timer (60000 ms, running; the probe does something only while ConnSupply is on
    // and the connection is open). Create the connection on a thread with an event loop.
    Q_INVOKABLE explicit TQoAdConnection(QObject* AOwner = nullptr);
    // Stops the timer and waits for a running probe to end.
    ~TQoAdConnection() override;

    // Switches the probe on; off by default. A tick starts no probe while one is running, once a restart
    // is under way, while the connection is closed, or while another thread holds the connection.
    bool ConnSupply() const { return FConnSupply; }
    void SetConnSupply(bool Value) { FConnSupply = Value; }

    // The server's version text: read once after connecting ("IB": the engine version, "MSSQL": the
    // product version; other drivers: empty) and kept until disconnect. Raises the driver's error when
    // reading fails.
    QString DBEngineVersion();

    // The inherited step first. On connect, with the driver "MSSQL", every transaction reads
    // uncommitted data (the options, the driver's connection, the transaction component, and the session
    // through SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED); then the version is read. On
    // disconnect the cached version is dropped.
    void SetConnected(bool Value) override;

    // --- the probe ---
    // The probe timer's interval (default 60000 ms).
    void SetConTestInterval(int Milliseconds);
    // This connection's restart action; unset: the program's (SetDefaultRestartAction).
    void SetRestartAction(TQoRestartAction Action);
    // Replaces the program's restart action (tests). By default the executable is started again without
    // parameters, told to wait for the single-instance lock (os::startRestartedInstance), and this process
    // ends at once, releasing the lock; when it cannot be started, this process goes on. Safe from any
    // thread.
    static void SetDefaultRestartAction(TQoRestartAction Action);
    // One probe: connects a new connection with Params and opens "SELECT CURRENT_TIMESTAMP" (with
    // " FROM RDB$DATABASE" on Firebird). True when the server answered; never raises. Any thread.
    static bool ProbeConnection(const TStringList& Params);

private:
    void probeTick();
    void restart();

    QString FDBEngineVersion;
    QTimer* FConTestTimer;
    std::thread FJvThread;
    std::atomic<bool> FConnSupply{false};
    std::atomic<bool> FProbeRunning{false};
    std::atomic<bool> FRestarting{false};
    TQoRestartAction FRestartAction;
};
