#include "SqlServerGateway.h"

#include "ADConnection.h"
#include "Crypto.h"
#include "DataSet.h"
#include "Field.h"
#include "QoGenelText.h"
#include "SqlDriver.h"

namespace engine {

void ADConnectionSqlServerGateway::Connect(const QStringList& Params)
{
    db::ADConnectionGuard guard(FConnection);
    FConnection.SetConnected(false);
    FConnection.Params().Clear();
    for (const QString& line : Params)
        FConnection.Params().Add(line);
    FConnection.SetConnected(true);
}

QList<QVariantList> ADConnectionSqlServerGateway::Query(const QString& Sql, const QVariantList& Values)
{
    db::ADConnectionGuard guard(FConnection);
    std::unique_ptr<db::SqlStatement> statement = FConnection.Driver().createStatement();
    statement->prepare(Sql);
    for (qsizetype i = 0; i < Values.size(); ++i)
        statement->setParam(int(i), Values.at(i));
    QList<QVariantList> rows;
    if (statement->execute())
        rows = statement->fetchAll();
    statement->closeCursor();
    return rows;
}

void ADConnectionSqlServerGateway::Execute(const QString& Sql)
{
    db::ADConnectionGuard guard(FConnection);
    FConnection.Driver(); // raises when not connected: a statement never connects with stale parameters
    FConnection.ExecSQL(Sql);
}

std::recursive_mutex& ADConnectionSqlServerGateway::Lock()
{
    return FConnection.Lock();
}

QStringList SqlServerConnectParams(const TDataSet& Row)
{
    const QString stored = Row.FieldByName(QStringLiteral("DBPASSWORD_ENC"))->AsString();
    return SqlServerConnectParams(Row, DecryptFromBase64(stored));
}

QStringList SqlServerConnectParams(const TDataSet& Row, const QString& Password)
{
    const auto text = [&](const char* Name) { return Row.FieldByName(QString::fromLatin1(Name))->AsString(); };
    const bool osAuthent = Row.FieldByName(QStringLiteral("DBKIMLIKDOGRULAMASI"))->AsInteger() == 1;
    return {QStringLiteral("Database=master"),
            QStringLiteral("Server=") + text("DBINSTANCE"),
            QStringLiteral("User_Name=") + text("DBUSERNAME"),
            QStringLiteral("Password=") + Password,
            QStringLiteral("OSAuthent=") + qo::BooleanToStr(osAuthent, QStringLiteral("Yes"), QStringLiteral("No")),
            QStringLiteral("DriverID=MSSQL")};
}

QString SqlServerBracketed(const QString& Name)
{
    QString inner = Name;
    if (inner.size() >= 2 && inner.startsWith(u'[') && inner.endsWith(u']'))
        inner = inner.mid(1, inner.size() - 2);
    return u'[' + inner.replace(u']', QLatin1String("]]")) + u']';
}

QString SqlServerNString(const QString& Text)
{
    QString quoted = Text;
    return QStringLiteral("N'") + quoted.replace(u'\'', QLatin1String("''")) + u'\'';
}

} // namespace engine
