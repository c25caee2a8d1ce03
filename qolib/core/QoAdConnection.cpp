#include "QoAdConnection.h"

#include "ADQuery.h"
#include "DebugOutput.h"
#include "ExecutablePath.h"
#include "SingleInstance.h"
#include "SqlDriver.h"
#include "SysUtils.h"
#include "uLogThread.h"

#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

bool isDriver(const QString& name, const char* id)
{
    return name.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

QMutex& defaultActionLock()
{
    static QMutex m;
    return m;
}

TQoRestartAction& defaultAction()
{
    static TQoRestartAction action;
    return action;
}

// The program's restart unless another action is installed: a new instance without parameters that
// waits for the single-instance lock, which this process releases as it ends at once. Raises, and this
// process goes on, when the new instance does not start.
void fallbackRestart()
{
    const QString program = qo::executablePath();
    QString reason;
    if (!os::startRestartedInstance(program, &reason))
        throw EOSError(QStringLiteral("%1 could not be started: %2").arg(program, reason));
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

TQoAdConnection::TQoAdConnection(QObject* AOwner) : TADConnection(AOwner), FConTestTimer(new QTimer(this))
{
    FConTestTimer->setInterval(60000);
    connect(FConTestTimer, &QTimer::timeout, this, &TQoAdConnection::probeTick);
    FConTestTimer->start();
}

TQoAdConnection::~TQoAdConnection()
{
    delete FConTestTimer;
    FConTestTimer = nullptr;
    if (FJvThread.joinable())
        FJvThread.join();
}

void TQoAdConnection::SetConnected(bool Value)
{
    db::ADConnectionGuard guard(*this);
    TADConnection::SetConnected(Value);
    if (!Value) {
        FDBEngineVersion.clear();
        return;
    }
    if (isDriver(DriverName(), "MSSQL")) {
        TxOptions().Isolation = xiDirtyRead;
        Driver().setIsolationLevel(db::IsolationLevel::ReadUncommitted);
        if (Transaction())
            Transaction()->Options().Isolation = xiDirtyRead;
        ExecSQL(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    }
    DBEngineVersion();
}

QString TQoAdConnection::DBEngineVersion()
{
    db::ADConnectionGuard guard(*this);
    if (Trim(FDBEngineVersion).isEmpty() && Connected()) {
        const QString driver = DriverName();
        if (isDriver(driver, "IB"))
            FDBEngineVersion =
                ExecSQLScalar(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE;")).toString();
        else if (isDriver(driver, "MSSQL"))
            FDBEngineVersion =
                ExecSQLScalar(QStringLiteral("SELECT CAST(SERVERPROPERTY('PRODUCTVERSION') AS VARCHAR(100))")).toString();
    }
    return FDBEngineVersion;
}

void TQoAdConnection::SetConTestInterval(int Milliseconds)
{
    FConTestTimer->setInterval(Milliseconds);
}

void TQoAdConnection::SetRestartAction(TQoRestartAction Action)
{
    FRestartAction = std::move(Action);
}

void TQoAdConnection::SetDefaultRestartAction(TQoRestartAction Action)
{
    QMutexLocker lock(&defaultActionLock());
    defaultAction() = std::move(Action);
}

bool TQoAdConnection::ProbeConnection(const TStringList& Params)
{
    try {
        TADConnection connection;
        connection.Params().Assign(Params);
        connection.Open();
        TADQuery query;
        query.SetConnection(&connection);
        // Firebird needs its one-row table; SQL Server, SQLite and ODBC sources take the plain select.
        query.SQL().SetText(isDriver(connection.DriverName(), "IB")
                                ? QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")
                                : QStringLiteral("SELECT CURRENT_TIMESTAMP"));
        query.Open();
        query.RecordCount();
        return true;
    } catch (...) {
        return false;
    }
}

void TQoAdConnection::probeTick()
{
    // One probe at a time, and none once a restart is under way.
    if (!FConnSupply || FRestarting || FProbeRunning)
        return;
    TStringList params;
    {
        // A connection busy with another thread's unit of work is evidently alive: no probe this time,
        // and the user interface never waits for that work.
        std::unique_lock<std::recursive_mutex> lock(Lock(), std::try_to_lock);
        if (!lock.owns_lock() || !Connected())
            return;
        params.Assign(Params());
    }
    if (FJvThread.joinable())
        FJvThread.join();
    FProbeRunning = true;
    FJvThread = std::thread([this, params] {
        if (!ProbeConnection(params)) {
            FRestarting = true;
            restart();
        }
        FProbeRunning = false;
    });
}

void TQoAdConnection::restart()
{
    TQoRestartAction action = FRestartAction;
    if (!action) {
        QMutexLocker lock(&defaultActionLock());
        action = defaultAction();
    }
    try {
        if (action)
            action();
        else
            fallbackRestart();
    } catch (const std::exception& e) {
        // No new instance took over: this one goes on, and the next failed probe tries again.
        const QString text =
            QStringLiteral("TQoAdConnection: the program was not restarted and goes on: ") + ExceptionMessage(e);
        os::sendDebugOutput(text);
        TQoLogger::Instance().Error(text);
        FRestarting = false;
    }
}
