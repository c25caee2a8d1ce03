#pragma once
// The ODBC driver (unixODBC): connections to any ODBC source through a driver connection string,
// SQL Server through FreeTDS's driver "FreeTDS". Statements, values, errors and the thread rules are
// those of SqlDriver.h; errors are EOdbcError with the driver's diagnostic records.

#include "SqlDriver.h"

namespace db {

// How a driver reads a braced attribute value ("NAME={...}").
enum class OdbcQuoting {
    Standard, // every "}" inside doubled (the ODBC rule; MariaDB's and Microsoft's drivers)
    FreeTds,  // FreeTDS: the value ends at "};" (or a final "}"); "}}" is not undoubled
    Plain,    // no braces understood (the SQLite ODBC drivers)
};

struct OdbcAttribute {
    QString Name;
    QString Value;
};

// The quoting rule of a driver, by its registered name: "FreeTDS" -> FreeTds, "SQLite3"/"SQLite" ->
// Plain, any other -> Standard.
OdbcQuoting odbcQuotingForDriver(const QString& driverName);

// One attribute value as the driver must read it, so that no value can end its attribute early or add
// attributes of its own. A value holding ";", "{", "}", "=" or surrounding blanks is braced (Standard,
// FreeTds); any other stays bare, since some drivers take braces of fixed settings literally. Throws
// EInvalidArgument for a value the rule cannot carry: a NUL character always; FreeTds: "};" inside;
// Plain: ";" inside, surrounding blanks, or a leading "{".
QString odbcQuoteValue(const QString& value, OdbcQuoting quoting);

// "DRIVER={name};NAME=value;..." for the registered driver driverName (the driver name is written in
// braces, as the driver manager reads it). Attributes with an empty value are left out.
QString odbcConnectionString(const QString& driverName, const QList<OdbcAttribute>& attributes);

// What connecting to SQL Server takes. Server is a host name or address, optionally "host\instance"
// (found through the server's browser service) or "host,port".
struct SqlServerLogin {
    QString Server;
    int Port = 0;          // 0: the driver's default (1433, or the instance's port)
    QString Database;
    QString UserName;
    QString Password;
    // The operating system's login: a UserName holding "\" ("DOMAIN\user") still passes UserName and
    // Password (the driver then logs in by NTLM); any other gives Trusted_Connection (Kerberos) without them.
    bool OSAuthent = false;
    QString ApplicationName;
};

// The connection string for SQL Server through the driver "FreeTDS": TDS protocol 7.4 and UTF-8 on the
// client side, the values quoted by FreeTDS's rule. Throws EInvalidArgument (see odbcQuoteValue).
QString sqlServerConnectionString(const SqlServerLogin& login, const QString& driverName = QStringLiteral("FreeTDS"));

class OdbcConnection : public SqlConnection {
public:
    OdbcConnection();
    explicit OdbcConnection(const QString& connectionString);
    ~OdbcConnection() override;

    // The driver connection string (odbcConnectionString builds one). Takes effect at the next open.
    QString connectionString() const;
    void setConnectionString(const QString& value);
    // Seconds the login may take; 0: the driver's default. Takes effect at the next open.
    void setLoginTimeout(int seconds);
    // The isolation level of the transactions that follow (SQL_ATTR_TXN_ISOLATION); applied at once
    // when open, else at the next open. Throws the driver's error.
    void setIsolationLevel(IsolationLevel level) override;
    // Through the driver's catalog (SQLPrimaryKeys).
    QStringList primaryKeyColumns(const QString& table) override;

    // open() throws EOdbcError with the driver manager's or driver's text (e.g. an unknown driver, a
    // refused login). Never prompts.
    void open() override;
    void close() noexcept override;
    std::unique_ptr<SqlStatement> createStatement() override;

protected:
    void doStartTransaction() override;
    void doCommit() override;
    void doCommitRetaining() override;
    void doRollback() override;
};

} // namespace db
