#include "LocalDatabaseFixture.h"

#include "D_Genel.h"
#include "Genel.h"
#include "IBDatabase.h"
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

} // namespace testing_support
