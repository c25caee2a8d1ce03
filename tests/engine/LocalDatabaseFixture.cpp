#include "LocalDatabaseFixture.h"

#include "D_Genel.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JvMultiStringHolder.h"
#include "FirebirdFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <stdexcept>

namespace testing_support {

QString deliveredCopy(const TempDir& Dir)
{
    const QString copy = Dir.file(QStringLiteral("KORVANIS.FDB"));
    if (!QFile::copy(QStringLiteral(QO_DELIVERED_DATABASE), copy))
        throw std::runtime_error("cannot copy the delivered database " QO_DELIVERED_DATABASE);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void connectAndUpdate(const QString& File, const TJvMultiStringHolder& Holder)
{
    TD_Genel module;
    module.Yedek_DB->SetDatabaseName(File);
    module.Yedek_DB->Params().SetText(module.LocalDatabaseParams());
    module.Yedek_DB->Open();
    UpdateDatabase(*module.Yedek_DB, Holder);
    module.Yedek_DB->Close();
}

QString updatedCopy(const TempDir& Dir)
{
    const QString file = deliveredCopy(Dir);
    TJvMultiStringHolder holder;
    engine::AddUpdateScripts(holder);
    connectAndUpdate(file, holder);
    return file;
}

void connectModule(TD_Genel& Module, const QString& File)
{
    for (TIBDatabase* db : {Module.Yedek_DB, Module.ThreadYedek_DB, Module.ThreadDiskStatus_DB}) {
        db->SetDatabaseName(File);
        db->Params().SetText(Module.LocalDatabaseParams());
        db->Open();
    }
}

void insertRow(const QString& File, const QString& Table, const QVariantMap& Values)
{
    FirebirdConnection c(File);
    QStringList names, markers;
    for (auto it = Values.begin(); it != Values.end(); ++it) {
        names << it.key();
        markers << QLatin1Char(':') + it.key();
    }
    TIBSQL sql;
    sql.SetDatabase(c.database.get());
    sql.SetTransaction(c.transaction.get());
    sql.SQL().SetText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, names.join(u','), markers.join(u',')));
    for (auto it = Values.begin(); it != Values.end(); ++it)
        sql.ParamByName(it.key()).SetValue(it.value());
    sql.ExecQuery();
}

} // namespace testing_support
