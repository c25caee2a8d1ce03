// The disk and cloud usage status: a small table of the mounts that hold the jobs' targets and of the
// accounts of the servers, refreshed on request without blocking the user interface and handed to the main
// form as record-per-section text.

#include "D_Genel.h"

#include "Crypto.h"
#include "DataSet.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "JvThread.h"
#include "MemoryDataSet.h"
#include "QoGenelSql.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "UThreadStringList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

const QString kQuerying = QStringLiteral("Sorgulanıyor.");
const QString kUnknown = QStringLiteral("Bilinmiyor.");
const QString kDiskSuffix = QStringLiteral(" Diski");
const QString kLocal = QStringLiteral("LOCAL");

// A query on Database opened with Sql, for the caller alone.
std::unique_ptr<TQoIBQuery> openQuery(TIBDatabase* Database, TIBTransaction* Transaction, const QString& Sql)
{
    auto query = std::make_unique<TQoIBQuery>();
    query->SetUniDirectional(true);
    query->SetDatabase(Database);
    query->SetTransaction(Transaction);
    qo::SQLCalistirIB2(query.get(), Sql);
    return query;
}

// The mount root that holds Target (an absolute path; its nearest existing ancestor when it does not exist
// yet); empty for a target that is no absolute path or whose mount cannot be found.
QString mountOf(const QString& Target)
{
    const QString path = Target.trimmed();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    QFileInfo info(QDir::cleanPath(path));
    while (!info.exists() && !info.isRoot())
        info.setFile(info.absolutePath());
    const QStorageInfo storage(info.absoluteFilePath());
    return storage.isValid() ? storage.rootPath() : QString();
}

// A row of the table as UpdateDiskStatus reads it before it refreshes the rows.
struct StatusRow {
    QString Id;
    QString Name;
    QString CloudType;
    int DiskType = 0;
};

QString diskStatusText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

} // namespace

void TD_Genel::CreateDiskStatusThread()
{
    if (JvThreadDiskStatus)
        return;
    JvThreadDiskStatus = new TJvThread(this);
    JvThreadDiskStatus->setObjectName(QStringLiteral("JvThreadDiskStatus"));
    JvThreadDiskStatus->OnExecute = [this](TJvThread* Sender, const QVariant& Params) {
        JvThreadDiskStatusExecute(Sender, Params);
    };
}

void TD_Genel::TimerDiskStatusTimer(QObject* Sender)
{
    TimerDiskStatus->SetEnabled(false);
    QString request;
    {
        auto list = RequestsDiskStatus->Lock();
        if (list->Count() == 0)
            return;
        request = list->Strings(0);
        list->Delete(0);
    }
    TimerDiskStatus->SetTag(1);
    try {
        if (request == QLatin1String("CLEAR")) {
            FillDiskStatus();
        } else {
            const qsizetype comma = request.indexOf(u',');
            Param_UpdateDiskStatus_DeviceId = comma < 0 ? QString() : request.left(comma);
            bool number = false;
            const int type = (comma < 0 ? request : request.mid(comma + 1)).toInt(&number);
            Param_UpdateDiskStatus_DeviceType = number ? type : -1;
            CreateDiskStatusThread();
            if (!Stopping() && JvThreadDiskStatus->Execute()) {
                while (JvThreadDiskStatus->OneThreadIsRunning())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                JvThreadDiskStatus->WaitFor();
            }
        }
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("TimerDiskStatusTimer : ") + ExceptionMessage(e));
    }
    TimerDiskStatus->SetTag(0);
    if (!Stopping())
        TimerDiskStatus->SetEnabled(true);
}

void TD_Genel::JvThreadDiskStatusExecute(TJvThread* Sender, const QVariant& Params)
{
    if (Sender && Sender->Terminated())
        return;
    UpdateDiskStatus(Param_UpdateDiskStatus_DeviceId, Param_UpdateDiskStatus_DeviceType);
}

void TD_Genel::FillDiskStatus()
{
    if (!DiskStatusThread_Ds->Active())
        DiskStatusThread_Ds->Open();
    QStringList mounts;
    struct Server {
        QString Id, Name, Tip;
    };
    QList<Server> servers;
    {
        db::FirebirdGuard guard(*ThreadDiskStatus_DB);
        const auto jobs = openQuery(ThreadDiskStatus_DB, ThreadDiskStatus_Tr, QStringLiteral("SELECT HEDEF,HEDEF2 FROM YEDEK"));
        for (; !jobs->Eof(); jobs->Next())
            for (const char* column : {"HEDEF", "HEDEF2"}) {
                const QString mount = mountOf(diskStatusText(*jobs, column));
                if (!mount.isEmpty() && !mounts.contains(mount))
                    mounts << mount;
            }
        const auto rows = openQuery(ThreadDiskStatus_DB, ThreadDiskStatus_Tr,
                                    QStringLiteral("SELECT * FROM YEDEKSUNUCU WHERE TIP<>'FTP'"));
        for (; !rows->Eof(); rows->Next())
            servers.append({diskStatusText(*rows, "BLKODU"), diskStatusText(*rows, "SUNUCUTANIMI"), diskStatusText(*rows, "TIP")});
    }
    // A deleted server, or a mount that no job's target lies on any more, leaves the table.
    QStringList kept = mounts;
    for (const Server& server : std::as_const(servers))
        kept << server.Id;
    for (DiskStatusThread_Ds->First(); !DiskStatusThread_Ds->Eof();) {
        if (kept.contains(diskStatusText(*DiskStatusThread_Ds, "ID")))
            DiskStatusThread_Ds->Next();
        else
            DiskStatusThread_Ds->Delete();
    }
    for (const QString& mount : std::as_const(mounts))
        DiskStatusKaydet(mount, mount + kDiskSuffix, kLocal, QString(), 0, 0, 0);
    for (const Server& server : std::as_const(servers))
        DiskStatusKaydet(server.Id, server.Name, server.Tip, kQuerying, 1, 0, 0);
    DiskStatusThread_Ds->SortOnFields(QStringLiteral("DISKTYPE;ID"));
    PublishDiskStatus();
}

void TD_Genel::UpdateDiskStatus(const QString& DeviceId, int DeviceType)
{
    if (!DiskStatusThread_Ds->Active())
        DiskStatusThread_Ds->Open();
    QList<StatusRow> rows;
    for (DiskStatusThread_Ds->First(); !DiskStatusThread_Ds->Eof(); DiskStatusThread_Ds->Next())
        rows.append({diskStatusText(*DiskStatusThread_Ds, "ID"), diskStatusText(*DiskStatusThread_Ds, "NAME"),
                     diskStatusText(*DiskStatusThread_Ds, "CLOUDTYPE"),
                     DiskStatusThread_Ds->FieldByName(QStringLiteral("DISKTYPE"))->AsInteger()});

    for (const StatusRow& row : std::as_const(rows)) {
        if (Stopping() || (JvThreadDiskStatus && JvThreadDiskStatus->Terminated()))
            break;
        if ((!DeviceId.isEmpty() && DeviceId != row.Id) || (DeviceType != -1 && DeviceType != row.DiskType))
            continue;
        if (row.DiskType == 1) {
            TCloudQuotaResult quota;
            try {
                TCloudWDVInfo wdv;
                if (row.CloudType == QLatin1String("WEBDAV")) {
                    // The worker's connection only for the read: never held during the quota request.
                    db::FirebirdGuard guard(*ThreadYedek_DB);
                    const auto server = openQuery(ThreadYedek_DB, ThreadYedek_Tr,
                                                  QStringLiteral("SELECT * FROM YEDEKSUNUCU WHERE BLKODU=") +
                                                      QString::number(row.Id.toLongLong()));
                    wdv.Host = diskStatusText(*server, "WDV_SUNUCUADRESI");
                    wdv.User = diskStatusText(*server, "WDV_KULLANICI");
                    const QString stored = diskStatusText(*server, "WDV_SIFRE_ENC");
                    server->Close();
                    wdv.Pass = DecryptFromBase64(stored);
                }
                quota = CloudQuota(row.CloudType, row.Id.toLongLong(), wdv);
            } catch (const std::exception& e) {
                quota = TCloudQuotaResult();
                quota.Message = ExceptionMessage(e);
            }
            if (quota.Result)
                DiskStatusKaydet(row.Id, row.Name, row.CloudType, QString(), 1, quota.Used, quota.TotalSize);
            else
                DiskStatusKaydet(row.Id, row.Name, row.CloudType, quota.Message, 1, 0, 0);
            PublishDiskStatus();
        } else if (row.DiskType == 0) {
            const QStorageInfo storage(row.Id);
            if (storage.isValid() && storage.isReady() && storage.bytesTotal() >= 0 && storage.bytesFree() >= 0)
                DiskStatusKaydet(row.Id, row.Id + kDiskSuffix, kLocal, QString(), 0,
                                 storage.bytesTotal() - storage.bytesFree(), storage.bytesTotal());
            else
                DiskStatusKaydet(row.Id, row.Id + kDiskSuffix, kLocal, kUnknown, 0, 0, 0);
        }
    }
    PublishDiskStatus();
}

void TD_Genel::DiskStatusKaydet(const QString& AID, const QString& ANAME, const QString& ACLOUDTYPE,
                                const QString& AERROR, int ADISKTYPE, qint64 AUSED, qint64 ATOTAL)
{
    TDataSet& table = *DiskStatusThread_Ds;
    if (!table.Active())
        table.Open();
    bool found = false;
    for (table.First(); !table.Eof(); table.Next())
        if (table.FieldByName(QStringLiteral("ID"))->AsString() == AID) {
            found = true;
            break;
        }
    if (found)
        table.Edit();
    else
        table.Append();
    table.FieldByName(QStringLiteral("ID"))->SetAsString(AID);
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(ANAME);
    table.FieldByName(QStringLiteral("CLOUDTYPE"))->SetAsString(ACLOUDTYPE);
    table.FieldByName(QStringLiteral("ERROR"))->SetAsString(AERROR);
    table.FieldByName(QStringLiteral("DISKTYPE"))->SetAsInteger(ADISKTYPE);
    table.FieldByName(QStringLiteral("USED"))->SetAsLargeInt(AUSED);
    table.FieldByName(QStringLiteral("TOTAL"))->SetAsLargeInt(ATOTAL);
    table.FieldByName(QStringLiteral("AVAILABLE"))->SetAsLargeInt(ATOTAL - AUSED);
    table.Post();
}

void TD_Genel::PublishDiskStatus()
{
    if (!QoGenelVarsayilan)
        throw EInvalidOperation(QStringLiteral("The general component does not exist: the disk status cannot be published."));
    DiskStatusStr->SetText(QoGenelVarsayilan->JvMemorySaveToFile(DiskStatusThread_Ds, QString(), true));
    PostToMainForm(WM_DISKSTATUSCHANGED);
}

void TD_Genel::DiskStatusRequested()
{
    if (TimerDiskStatus->Tag() == 0)
        TimerDiskStatus->SetEnabled(true);
}

void TD_Genel::LoadDiskStatus()
{
    if (!QoGenelVarsayilan)
        throw EInvalidOperation(QStringLiteral("The general component does not exist: the disk status cannot be read."));
    QoGenelVarsayilan->JvMemoryLoadFromFile(DiskStatus_Ds, QString(), DiskStatusStr->Text(), true);
}
