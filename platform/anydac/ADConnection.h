#pragma once
// TADConnection and TADTransaction: the AnyDAC-style connection that the library's SQL datasets
// (TADQuery) run on, over the drivers of this layer. Params holds "Name=Value" lines; DriverID (the
// property DriverName) chooses the driver, the other names depend on it:
//   "MSSQL"   SQL Server through ODBC and FreeTDS: Server ("host", "host\instance" or "host,port"), Port,
//             Database, User_Name, Password, OSAuthent ("Yes": the system's login; see db::SqlServerLogin),
//             ApplicationName, LoginTimeout (seconds), ODBCDriver (the registered driver; default "FreeTDS")
//   "SQLite"  Database (the file, created when missing), BusyTimeout (milliseconds)
//   "IB"      Firebird: Database (a local path: the embedded engine; or "host:path"), Server and Port (put in
//             front of the path), User_Name, Password, CharacterSet (default WIN1254), RoleName
//   "ODBC"    any ODBC source: ODBCDriver (a registered driver), Database, Server, Port, User_Name,
//             Password, ODBCAdvanced (more attributes, "NAME=VALUE;NAME=VALUE")
// Every value is quoted for the connection string by the driver's rule, so no value can add attributes.
// Names compare without regard to case; values are taken as written. Further drivers can be registered
// (db::RegisterAdDriver), as the original's driver links do.
//
// Transactions: without StartTransaction every statement commits by itself. The isolation level of a
// transaction comes from the assigned TADTransaction's Options, else from TxOptions.
//
// Threads: a connection may be used from any thread. Every call holds the connection's recursive lock,
// so single calls never interleave; a unit of work that spans several calls (StartTransaction ...
// Commit) holds a db::ADConnectionGuard for its whole length, and other threads wait for it. TADQuery
// holds the lock while it executes and fetches. Never call Synchronize or SendMessage while holding it.
// The QObject itself (properties, parent) belongs to the thread that created it.

#include "Classes.h"
#include "DBTypes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

namespace db {
class SqlConnection;
}
class TADTransaction;

// Isolation levels in the original's order; xiDirtyRead reads uncommitted data (SQL Server), xiSnapshot
// is repeatable read.
enum TADTxIsolation { xiUnspecified, xiDirtyRead, xiReadCommitted, xiRepeatableRead, xiSnapshot, xiSerializable };

struct TADTxOptions {
    // xiUnspecified: the driver's default (read committed).
    TADTxIsolation Isolation = xiReadCommitted;
};

class TADConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)

public:
    Q_INVOKABLE explicit TADConnection(QObject* AOwner = nullptr);
    // Closes the connection (an open transaction is rolled back).
    ~TADConnection() override;

    // The connection parameters (see the header comment); read when connecting.
    TStringList& Params() { return FParams; }
    const TStringList& Params() const { return FParams; }
    // The parameter DriverID.
    QString DriverName() const;
    void SetDriverName(const QString& Value);
    // There is no login dialog on this platform: the flag is kept for callers and has no effect.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

    bool Connected() const;
    // true connects with the current parameters (nothing when connected); raises the driver's error
    // (an EDatabaseError) and stays disconnected on failure, EDatabaseError for an unknown DriverID.
    // false disconnects (rolling back an open transaction); never raises.
    virtual void SetConnected(bool Value);
    Q_INVOKABLE void Open() { SetConnected(true); }
    Q_INVOKABLE void Close() { SetConnected(false); }

    TADTxOptions& TxOptions() { return FTxOptions; }
    // The default transaction component (not owned; forgotten when destroyed).
    TADTransaction* Transaction() const;
    void SetTransaction(TADTransaction* Value);

    // Transactions. StartTransaction connects when needed and raises when one is active; the others
    // raise EDatabaseError when none is active. CommitRetaining and RollbackRetaining go on in a new
    // transaction at once (a Firebird transaction keeps its context and cursors).
    Q_INVOKABLE void StartTransaction();
    Q_INVOKABLE void Commit();
    Q_INVOKABLE void CommitRetaining();
    Q_INVOKABLE void Rollback();
    Q_INVOKABLE void RollbackRetaining();
    bool InTransaction() const;

    // Runs one statement (connecting when needed) and returns the rows it changed (-1 when the driver
    // cannot tell). Params bind the distinct ":NAME" parameters in order of appearance. The text goes to
    // the driver as written. Raises the driver's error.
    Q_INVOKABLE qint64 ExecSQL(const QString& SQL, const QVariantList& Params = {});
    // The first column of the first row; a null QVariant when there is none.
    Q_INVOKABLE QVariant ExecSQLScalar(const QString& SQL, const QVariantList& Params = {});

    // --- for the datasets of this layer ---
    // The connection's lock (see the header comment); prefer db::ADConnectionGuard.
    std::recursive_mutex& Lock() const { return FLock; }
    // The open driver connection; raises EDatabaseError when not connected.
    db::SqlConnection& Driver() const;
    // Increases with every connect: statements made before belong to a closed driver connection.
    quint64 ConnectionGeneration() const { return FGeneration; }
    // The primary key columns of a table (cached until disconnect).
    QStringList PrimaryKeyColumns(const QString& TableName);
    // Starts a transaction with the isolation level of Options.
    void StartTransactionWith(const TADTxOptions& Options);

private:
    void checkInTransaction() const;

    mutable std::recursive_mutex FLock;
    TStringList FParams;
    bool FLoginPrompt = false;
    TADTxOptions FTxOptions;
    QPointer<TADTransaction> FTransaction;
    std::unique_ptr<db::SqlConnection> FDriver;
    quint64 FGeneration = 0;
    QHash<QString, QStringList> FKeys;
};

// The class the original's code names for connections in parameter lists.
using TADCustomConnection = TADConnection;

// A transaction component: the transaction of its Connection, with its own options.
class TADTransaction : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active)

public:
    explicit TADTransaction(QObject* AOwner = nullptr);
    ~TADTransaction() override;

    TADConnection* Connection() const { return FConnection; }
    void SetConnection(TADConnection* Value) { FConnection = Value; }
    TADTxOptions& Options() { return FOptions; }

    // Whether the connection has a transaction active; false without a connection.
    bool Active() const;
    // As the connection's calls (StartTransaction with these Options); EDatabaseError without a connection.
    Q_INVOKABLE void StartTransaction();
    Q_INVOKABLE void Commit();
    Q_INVOKABLE void CommitRetaining();
    Q_INVOKABLE void Rollback();
    Q_INVOKABLE void RollbackRetaining();

private:
    TADConnection& connection() const;

    QPointer<TADConnection> FConnection;
    TADTxOptions FOptions;
};

namespace db {

// Holds a connection for a unit of work, from construction to destruction (recursive).
class ADConnectionGuard {
public:
    explicit ADConnectionGuard(const TADConnection& Connection) : FLock(Connection.Lock()) {}

private:
    std::unique_lock<std::recursive_mutex> FLock;
};

// Makes the driver connection for a connection's parameters (every line, DriverID included); not yet open.
using AdDriverFactory = std::function<std::unique_ptr<SqlConnection>(const TStringList& Params)>;
// Registers a driver under DriverID (compared without regard to case) beside the built-in ones, which it
// cannot replace; a later registration of the same ID replaces the earlier. Any thread.
void RegisterAdDriver(const QString& DriverID, AdDriverFactory Factory);

// The ODBC connection string that the drivers "MSSQL" and "ODBC" connect with for these parameters.
// Raises EDatabaseError for another DriverID, EInvalidArgument for a value the driver cannot carry.
QString adOdbcConnectionString(const TStringList& Params);

} // namespace db
