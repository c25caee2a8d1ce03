#pragma once
// The engine's road to SQL Server: connect with a job's login, read rows, run statements. The backup of
// SQL Server jobs goes through it, and so do the restore tools; by default it works on the data module's
// SQL Server connection (AdCon), and tests put a stand-in in its place (TD_Genel::SetSqlServerGateway).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <mutex>

class TADConnection;
class TDataSet;

namespace engine {

class SqlServerGateway {
public:
    virtual ~SqlServerGateway() = default;

    // Disconnects, clears the connection parameters, sets Params ("Name=Value" lines, in order) and
    // connects. Raises the driver's error (an EDatabaseError) and stays disconnected on failure.
    virtual void Connect(const QStringList& Params) = 0;
    // Runs a query on the open connection and returns all its rows, one value per column (the value kinds
    // of SqlDriver.h: a NUMERIC wider than 18 digits is its exact text). Values are bound, in order, to the
    // query's ":NAME" parameters. Raises the driver's error.
    virtual QList<QVariantList> Query(const QString& Sql, const QVariantList& Values = {}) = 0;
    // Runs one statement on its own (autocommit, never inside a transaction) and reads past every result
    // it gives, so any error the server reports, also after rows or messages, raises.
    virtual void Execute(const QString& Sql) = 0;
    // The lock that keeps a unit of work (from Connect to its last statement) apart from the connection's
    // other users, who wait for it. Recursive; the calls above take it themselves too. A backup holding it
    // may write its history through the worker's local-database connection: whoever holds that
    // connection's guard must not wait for this lock.
    virtual std::recursive_mutex& Lock() = 0;
};

// The gateway over a TADConnection (not owned; it must outlive the gateway). Any thread.
class ADConnectionSqlServerGateway : public SqlServerGateway {
public:
    explicit ADConnectionSqlServerGateway(TADConnection& Connection) : FConnection(Connection) {}
    void Connect(const QStringList& Params) override;
    QList<QVariantList> Query(const QString& Sql, const QVariantList& Values = {}) override;
    void Execute(const QString& Sql) override;
    std::recursive_mutex& Lock() override;

private:
    TADConnection& FConnection;
};

// The connection parameters of a SQL Server job's row, in the order they are set: "Database=master",
// "Server=" DBINSTANCE, "User_Name=" DBUSERNAME, "Password=" the deciphered DBPASSWORD_ENC, "OSAuthent="
// "Yes" when DBKIMLIKDOGRULAMASI is 1 (else "No"), "DriverID=MSSQL". Raises ECryptoError for a stored
// password that does not decipher. The lines hold the password in the clear: never log them.
QStringList SqlServerConnectParams(const TDataSet& Row);
// The same lines with Password on the "Password=" line (a password typed but not saved yet); nothing is
// deciphered.
QStringList SqlServerConnectParams(const TDataSet& Row, const QString& Password);

// A SQL Server identifier in brackets ("]" doubled); a name already in one pair of brackets loses it
// first ("[Muhasebe]" and "Muhasebe" give the same).
QString SqlServerBracketed(const QString& Name);
// A national string literal N'...' (quotes doubled).
QString SqlServerNString(const QString& Text);

} // namespace engine
