#include "ADConnection.h"

#include "FirebirdSqlConnection.h"
#include "OdbcConnection.h"
#include "SqlParams.h"
#include "SqliteConnection.h"

#include <QRegularExpression>

namespace {

using Locker = std::lock_guard<std::recursive_mutex>;

bool connectionSameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isYes(const QString& value)
{
    return connectionSameText(value, "Yes") || connectionSameText(value, "True") || value == QLatin1String("1");
}

db::IsolationLevel isolationOf(TADTxIsolation value)
{
    switch (value) {
    case xiDirtyRead:
        return db::IsolationLevel::ReadUncommitted;
    case xiRepeatableRead:
    case xiSnapshot:
        return db::IsolationLevel::RepeatableRead;
    case xiSerializable:
        return db::IsolationLevel::Serializable;
    case xiUnspecified:
    case xiReadCommitted:
        break;
    }
    return db::IsolationLevel::ReadCommitted;
}

// Attribute names go into the connection string unquoted: letters, digits, "_" and inner blanks only.
void checkAttributeName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9_]+( [A-Za-z0-9_]+)*$)"));
    if (!re.match(name).hasMatch())
        throw EInvalidArgument(QStringLiteral("Invalid ODBC attribute name \"%1\"").arg(name));
}

struct RegisteredDrivers {
    std::mutex Lock;
    QHash<QString, db::AdDriverFactory> Factories; // by upper-case ID
};

RegisteredDrivers& registeredDrivers()
{
    static RegisteredDrivers drivers;
    return drivers;
}

std::unique_ptr<db::SqlConnection> createDriver(const TStringList& p)
{
    const QString id = p.Values(QStringLiteral("DriverID"));
    if (connectionSameText(id, "MSSQL") || connectionSameText(id, "ODBC")) {
        auto c = std::make_unique<db::OdbcConnection>(db::adOdbcConnectionString(p));
        const int timeout = p.Values(QStringLiteral("LoginTimeout")).toInt();
        if (timeout > 0)
            c->setLoginTimeout(timeout);
        return c;
    }
    if (connectionSameText(id, "SQLite")) {
        auto c = std::make_unique<db::SqliteConnection>(p.Values(QStringLiteral("Database")));
        bool ok = false;
        const int busy = p.Values(QStringLiteral("BusyTimeout")).toInt(&ok);
        if (ok)
            c->setBusyTimeout(busy);
        return c;
    }
    if (connectionSameText(id, "IB")) {
        auto c = std::make_unique<db::FirebirdSqlConnection>();
        QString name = p.Values(QStringLiteral("Database"));
        const QString server = p.Values(QStringLiteral("Server"));
        const QString port = p.Values(QStringLiteral("Port"));
        if (!server.isEmpty())
            name = server + (port.isEmpty() ? QString() : u'/' + port) + u':' + name;
        c->setDatabaseName(name);
        QStringList params;
        auto add = [&](const char* dpb, const char* name) {
            const QString v = p.Values(QLatin1String(name));
            if (!v.isEmpty())
                params << QLatin1String(dpb) + u'=' + v;
        };
        add("user_name", "User_Name");
        add("password", "Password");
        add("sql_role_name", "RoleName");
        const QString charset = p.Values(QStringLiteral("CharacterSet"));
        params << QStringLiteral("lc_ctype=") + (charset.isEmpty() ? QStringLiteral("WIN1254") : charset);
        c->setParams(params);
        return c;
    }
    db::AdDriverFactory factory;
    {
        RegisteredDrivers& drivers = registeredDrivers();
        std::lock_guard<std::mutex> lock(drivers.Lock);
        factory = drivers.Factories.value(id.toUpper());
    }
    if (factory)
        return factory(p);
    throw EDatabaseError(QStringLiteral("Unknown driver ID \"%1\"").arg(id));
}

} // namespace

namespace db {

void RegisterAdDriver(const QString& DriverID, AdDriverFactory Factory)
{
    RegisteredDrivers& drivers = registeredDrivers();
    std::lock_guard<std::mutex> lock(drivers.Lock);
    drivers.Factories.insert(DriverID.toUpper(), std::move(Factory));
}

QString adOdbcConnectionString(const TStringList& p)
{
    const QString id = p.Values(QStringLiteral("DriverID"));
    const QString odbcDriver = p.Values(QStringLiteral("ODBCDriver"));
    if (connectionSameText(id, "MSSQL")) {
        SqlServerLogin login;
        login.Server = p.Values(QStringLiteral("Server"));
        login.Port = p.Values(QStringLiteral("Port")).toInt();
        login.Database = p.Values(QStringLiteral("Database"));
        login.UserName = p.Values(QStringLiteral("User_Name"));
        login.Password = p.Values(QStringLiteral("Password"));
        login.OSAuthent = isYes(p.Values(QStringLiteral("OSAuthent")));
        login.ApplicationName = p.Values(QStringLiteral("ApplicationName"));
        return sqlServerConnectionString(login, odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : odbcDriver);
    }
    if (!connectionSameText(id, "ODBC"))
        throw EDatabaseError(QStringLiteral("Driver ID \"%1\" does not connect through ODBC").arg(id));
    QList<OdbcAttribute> attrs{
        {QStringLiteral("Server"), p.Values(QStringLiteral("Server"))},
        {QStringLiteral("Port"), p.Values(QStringLiteral("Port"))},
        {QStringLiteral("Database"), p.Values(QStringLiteral("Database"))},
        {QStringLiteral("UID"), p.Values(QStringLiteral("User_Name"))},
        {QStringLiteral("PWD"), p.Values(QStringLiteral("Password"))},
    };
    for (const QString& item : p.Values(QStringLiteral("ODBCAdvanced")).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QString name = (eq < 0 ? item : item.left(eq)).trimmed();
        checkAttributeName(name);
        attrs.append({name, eq < 0 ? QString() : item.mid(eq + 1)});
    }
    return odbcConnectionString(odbcDriver, attrs);
}

} // namespace db

// --- TADConnection ---

TADConnection::TADConnection(QObject* AOwner) : QObject(AOwner)
{
}

TADConnection::~TADConnection()
{
    Locker lock(FLock);
    if (FDriver)
        FDriver->close();
}

QString TADConnection::DriverName() const
{
    Locker lock(FLock);
    return FParams.Values(QStringLiteral("DriverID"));
}

void TADConnection::SetDriverName(const QString& Value)
{
    Locker lock(FLock);
    FParams.SetValue(QStringLiteral("DriverID"), Value);
}

bool TADConnection::Connected() const
{
    Locker lock(FLock);
    return FDriver && FDriver->isOpen();
}

void TADConnection::SetConnected(bool Value)
{
    Locker lock(FLock);
    if (!Value) {
        if (FDriver)
            FDriver->close();
        FKeys.clear();
        return;
    }
    if (Connected())
        return;
    std::unique_ptr<db::SqlConnection> driver = createDriver(FParams);
    driver->setIsolationLevel(isolationOf(FTxOptions.Isolation));
    driver->open();
    FDriver = std::move(driver);
    FKeys.clear();
    ++FGeneration;
}

TADTransaction* TADConnection::Transaction() const
{
    return FTransaction;
}

void TADConnection::SetTransaction(TADTransaction* Value)
{
    FTransaction = Value;
    if (Value && !Value->Connection())
        Value->SetConnection(this);
}

db::SqlConnection& TADConnection::Driver() const
{
    Locker lock(FLock);
    if (!FDriver || !FDriver->isOpen())
        DatabaseError(QStringLiteral("Connection is not active"), this);
    return *FDriver;
}

void TADConnection::checkInTransaction() const
{
    if (!InTransaction())
        DatabaseError(QStringLiteral("No transaction is active"), this);
}

void TADConnection::StartTransactionWith(const TADTxOptions& Options)
{
    Locker lock(FLock);
    if (!Connected())
        Open();
    if (FDriver->inTransaction())
        DatabaseError(QStringLiteral("A transaction is already active"), this);
    FDriver->setIsolationLevel(isolationOf(Options.Isolation));
    FDriver->startTransaction();
}

void TADConnection::StartTransaction()
{
    Locker lock(FLock);
    StartTransactionWith(FTransaction ? FTransaction->Options() : FTxOptions);
}

void TADConnection::Commit()
{
    Locker lock(FLock);
    checkInTransaction();
    FDriver->commit();
}

void TADConnection::CommitRetaining()
{
    Locker lock(FLock);
    checkInTransaction();
    FDriver->commitRetaining();
}

void TADConnection::Rollback()
{
    Locker lock(FLock);
    checkInTransaction();
    FDriver->rollback();
}

void TADConnection::RollbackRetaining()
{
    Locker lock(FLock);
    checkInTransaction();
    FDriver->rollbackRetaining();
}

bool TADConnection::InTransaction() const
{
    Locker lock(FLock);
    return FDriver && FDriver->isOpen() && FDriver->inTransaction();
}

namespace {

QVariantMap namedParams(const QString& sql, const QVariantList& values)
{
    QVariantMap out;
    const QStringList names = db::isPsqlModuleText(sql) ? QStringList() : db::sqlParamNames(sql);
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        out.insert(names[i], values[i]);
    return out;
}

} // namespace

qint64 TADConnection::ExecSQL(const QString& SQL, const QVariantList& Params)
{
    Locker lock(FLock);
    if (!Connected())
        Open();
    return FDriver->execute(SQL, namedParams(SQL, Params));
}

QVariant TADConnection::ExecSQLScalar(const QString& SQL, const QVariantList& Params)
{
    Locker lock(FLock);
    if (!Connected())
        Open();
    return FDriver->executeScalar(SQL, namedParams(SQL, Params));
}

QStringList TADConnection::PrimaryKeyColumns(const QString& TableName)
{
    Locker lock(FLock);
    const QString key = TableName.toUpper();
    auto it = FKeys.constFind(key);
    if (it != FKeys.constEnd())
        return it.value();
    const QStringList keys = Driver().primaryKeyColumns(TableName);
    FKeys.insert(key, keys);
    return keys;
}

// --- TADTransaction ---

TADTransaction::TADTransaction(QObject* AOwner) : QObject(AOwner)
{
}

TADTransaction::~TADTransaction() = default;

TADConnection& TADTransaction::connection() const
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Connection not assigned"), this);
    return *FConnection;
}

bool TADTransaction::Active() const
{
    return FConnection && FConnection->InTransaction();
}

void TADTransaction::StartTransaction()
{
    connection().StartTransactionWith(FOptions);
}

void TADTransaction::Commit()
{
    connection().Commit();
}

void TADTransaction::CommitRetaining()
{
    connection().CommitRetaining();
}

void TADTransaction::Rollback()
{
    connection().Rollback();
}

void TADTransaction::RollbackRetaining()
{
    connection().RollbackRetaining();
}
