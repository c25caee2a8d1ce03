#include "LocalDatabaseFixture.h"

#include "D_Genel.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "JvMultiStringHolder.h"
#include "QoIBQuery.h"
#include "FirebirdFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <stdexcept>

namespace testing_support {

QString deliveredCopy(const TempDir& Dir)
{
    const QString copy = Dir.file(QStringLiteral("KORVANIS.FDB"));
    copyWithoutForcedWrites(QString::fromUtf8(QO_DELIVERED_DATABASE), copy);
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
    // The update scripts run once per test process, on a copy that every later call copies again.
    static const TempDir folder;
    static const QString updated = [] {
        const QString file = deliveredCopy(folder);
        TJvMultiStringHolder holder;
        engine::AddUpdateScripts(holder);
        connectAndUpdate(file, holder);
        return file;
    }();
    const QString copy = Dir.file(QStringLiteral("KORVANIS.FDB"));
    copyWithoutForcedWrites(updated, copy);
    return copy;
}

void connectModule(TD_Genel& Module, const QString& File)
{
    for (TIBDatabase* db : {Module.Yedek_DB, Module.ThreadYedek_DB, Module.ThreadDiskStatus_DB}) {
        db->SetDatabaseName(File);
        db->Params().SetText(Module.LocalDatabaseParams());
        db->Open();
    }
}

void startChildModule(TD_Genel& Module, engine::IApplicationView& View, double Now, const QString& File)
{
    Module.SetApplicationView(&View);
    Module.CurrentTime = [Now] { return Now; };
    Module.Pause = [](int) {};
    connectModule(Module, File);
}

bool runJobAndStop(TD_Genel& Module, qint64 Id)
{
    return runJobsAndStop(Module, {QString::number(Id)});
}

bool runJobsAndStop(TD_Genel& Module, const QStringList& Ids)
{
    TQoIBQuery& jobs = *Module.YedekKontrol_Q;
    for (const QString& id : Ids) {
        jobs.Close();
        jobs.Open();
        if (!jobs.Locate(QStringLiteral("BLKODU"), id.toLongLong()))
            return false;
        Module.Yedekle(jobs);
    }
    Module.Stop();
    return true;
}

} // namespace testing_support
