// The disk and cloud usage status: requests taken by the real timer handler, refreshed on the real disk-status
// thread, against the mounts of this machine (a temporary folder and the tmpfs /dev/shm), a real rclone WebDAV
// server and the scripted quota stand-in (no server that runs here reports quota); the published text read
// back as the main form does.

#include "BackupJobFixture.h"
#include "Crypto.h"
#include "Genel.h"
#include "DataSet.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "LocalDatabaseFixture.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QuotaPropfindStandIn.h"
#include "UThreadStringList.h"
#include "WebDavTestServer.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

using testing_support::QuotaPropfindStandIn;
using testing_support::WebDavTestServer;

namespace {

const QString kDiskStatusUser = QStringLiteral("yedek");
const QString kDiskStatusPassword = QStringLiteral("Gizli Şifre-1");
const QString kQuerying = QStringLiteral("Sorgulanıyor.");
const QString kNoConnection =
    QStringLiteral("WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz.");

// One row of a status table.
struct Status {
    QString id, name, cloudType, error;
    int diskType = 0;
    qint64 total = 0, used = 0, available = 0;
    bool operator==(const Status&) const = default;
};

void PrintTo(const Status& S, std::ostream* Os)
{
    *Os << S.id.toStdString() << " | " << S.name.toStdString() << " | " << S.cloudType.toStdString() << " | "
        << S.error.toStdString() << " | " << S.diskType << " | " << S.total << "/" << S.used << "/" << S.available;
}

QList<Status> rowsOf(TDataSet& Table)
{
    QList<Status> rows;
    if (!Table.Active())
        return rows;
    for (Table.First(); !Table.Eof(); Table.Next()) {
        const auto s = [&](const char* Name) { return Table.FieldByName(QString::fromLatin1(Name))->AsString(); };
        const auto n = [&](const char* Name) { return Table.FieldByName(QString::fromLatin1(Name))->AsLargeInt(); };
        rows.append({s("ID"), s("NAME"), s("CLOUDTYPE"), s("ERROR"), int(n("DISKTYPE")), n("TOTAL"), n("USED"),
                     n("AVAILABLE")});
    }
    return rows;
}

// The mount root of Path (or of its nearest existing ancestor) as the table names it.
QString mountOf(QString Path)
{
    while (!QFileInfo::exists(Path))
        Path = QFileInfo(Path).absolutePath();
    return QStorageInfo(Path).rootPath();
}

class DiskStatus : public testing_support::BackupJobFixture {
protected:

    void addServer(qint64 Key, const QString& Tip, const QString& Name, const QString& Address = QString(),
                   const QString& Password = kDiskStatusPassword)
    {
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"),
                                   {{"BLKODU", Key},
                                    {"SUNUCUTANIMI", Name},
                                    {"TIP", Tip},
                                    {"WDV_SUNUCUADRESI", Address},
                                    {"WDV_KULLANICI", kDiskStatusUser},
                                    {"WDV_SIFRE_ENC", EncryptToBase64(Password)}});
    }
    // Handles Requests one per tick, as the timer does, with the module connected at the first call.
    void handle(const QStringList& Requests)
    {
        if (!connected) {
            testing_support::connectModule(*module, file);
            connected = true;
        }
        for (const QString& request : Requests)
            module->RequestsDiskStatus->Add(request);
        for (int i = 0; i < Requests.size(); ++i) {
            module->TimerDiskStatusTimer(module->TimerDiskStatus);
            EXPECT_EQ(module->TimerDiskStatus->Tag(), 0);
            EXPECT_TRUE(module->TimerDiskStatus->Enabled());
        }
        module->TimerDiskStatusTimer(module->TimerDiskStatus); // none left: the timer stays off
        EXPECT_FALSE(module->TimerDiskStatus->Enabled());
    }
    QList<Status> table() { return rowsOf(*module->DiskStatusThread_Ds); }
    Status row(const QString& Id)
    {
        for (const Status& s : table())
            if (s.id == Id)
                return s;
        ADD_FAILURE() << "no row " << Id.toStdString();
        return {};
    }
    // The published text as the main form reads it.
    QList<Status> published()
    {
        module->LoadDiskStatus();
        return rowsOf(*module->DiskStatus_Ds);
    }
    int statusMessages()
    {
        int count = 0;
        for (const auto& m : view.received())
            count += m.window == QLatin1String("AnaF") && m.msg == WM_DISKSTATUSCHANGED;
        return count;
    }

    // The general component the program makes at its start (its record text publishes the table).
    bool forgotten = (qo::resetQoGenelVarsayilanForTest(), true);
    TQoGenelCmp general;
    bool connected = false;
};

} // namespace

TEST_F(DiskStatus, ClearListsTheTargetsMountsAndEveryServerButFtpAsQuerying)
{
    addJob({{"HEDEF", target(1)}, {"HEDEF2", QStringLiteral("/dev/shm/yok/alt/")}});
    addJob({{"HEDEF", QStringLiteral("göreli/klasör")}, {"HEDEF2", target(2)}}, 2);
    addServer(3, QStringLiteral("FTP"), QStringLiteral("Ftp"));
    addServer(9, QStringLiteral("GDRIVE"), QStringLiteral("Sürücü & Bulut"));
    addServer(5, QStringLiteral("WEBDAV"), QStringLiteral("Dav"));

    handle({QStringLiteral("CLEAR")});

    const QString tmp = mountOf(target(1));
    const QList<Status> expected{
        {QStringLiteral("/dev/shm"), QStringLiteral("/dev/shm Diski"), QStringLiteral("LOCAL"), QString(), 0},
        {tmp, tmp + QStringLiteral(" Diski"), QStringLiteral("LOCAL"), QString(), 0},
        {QStringLiteral("5"), QStringLiteral("Dav"), QStringLiteral("WEBDAV"), kQuerying, 1},
        {QStringLiteral("9"), QStringLiteral("Sürücü & Bulut"), QStringLiteral("GDRIVE"), kQuerying, 1},
    };
    QList<Status> sorted = expected;
    std::sort(sorted.begin(), sorted.begin() + 2, [](const Status& a, const Status& b) { return a.id < b.id; });
    EXPECT_EQ(table(), sorted);
    EXPECT_EQ(statusMessages(), 1);

    // The main form's copy equals the table, except that the text drops every "&".
    QList<Status> shown = sorted;
    shown.last().name = QStringLiteral("Sürücü  Bulut");
    EXPECT_EQ(published(), shown);
}

TEST_F(DiskStatus, RequestsPickTheirRowsByIdAndType)
{
    addJob({{"HEDEF", target(1)}, {"HEDEF2", QStringLiteral("/dev/shm")}});
    addServer(5, QStringLiteral("WEBDAV"), QStringLiteral("Dav"), QStringLiteral("http://127.0.0.1:1/"));
    addServer(9, QStringLiteral("GDRIVE"), QStringLiteral("Sürücü")); // no helper here: its quota fails
    const QString tmp = mountOf(target(1));

    // Which rows a request refreshed: a server row leaves "Sorgulanıyor.", a mount row gets its size.
    const struct {
        const char* request;
        QStringList refreshed;
    } cases[] = {
        {"5,1", {QStringLiteral("5")}},
        {"5,0", {}},
        {"1", {QStringLiteral("5"), QStringLiteral("9")}},
        {",x", {QStringLiteral("/dev/shm"), tmp, QStringLiteral("5"), QStringLiteral("9")}},
        {",0", {QStringLiteral("/dev/shm"), tmp}},
        {",-1", {QStringLiteral("/dev/shm"), tmp, QStringLiteral("5"), QStringLiteral("9")}},
        {"/dev/shm,-1", {QStringLiteral("/dev/shm")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        handle({QStringLiteral("CLEAR"), QString::fromUtf8(c.request)});
        QStringList refreshed;
        for (const Status& s : table())
            if (s.diskType == 1 ? s.error != kQuerying : s.total > 0)
                refreshed << s.id;
        QStringList expected = c.refreshed;
        refreshed.sort();
        expected.sort();
        EXPECT_EQ(refreshed, expected);
    }
    handle({QStringLiteral("5,1")});
    EXPECT_EQ(row(QStringLiteral("5")).error, kNoConnection);
}

TEST_F(DiskStatus, WebDavAccountsShowTheirQuotaOrWhyNot)
{
    WebDavTestServer rclone(kDiskStatusUser, kDiskStatusPassword);
    ASSERT_TRUE(rclone.isRunning()) << rclone.errorText().toStdString();
    QuotaPropfindStandIn quota(kDiskStatusUser, kDiskStatusPassword, QStringLiteral("1000"), QStringLiteral("9000"));
    ASSERT_TRUE(quota.isRunning()) << quota.errorText().toStdString();
    QuotaPropfindStandIn unlimited(kDiskStatusUser, kDiskStatusPassword, QStringLiteral("1000"), QStringLiteral("-3"));
    ASSERT_TRUE(unlimited.isRunning()) << unlimited.errorText().toStdString();
    addServer(1, QStringLiteral("WEBDAV"), QStringLiteral("Kota"), quota.address());
    addServer(2, QStringLiteral("WEBDAV"), QStringLiteral("Sınırsız"), unlimited.address());
    addServer(3, QStringLiteral("WEBDAV"), QStringLiteral("Yanlış"), rclone.address(), QStringLiteral("yanlış"));
    addServer(4, QStringLiteral("WEBDAV"), QStringLiteral("Rclone"), rclone.address());
    testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"),
                               {{"BLKODU", 6}, {"SUNUCUTANIMI", QStringLiteral("Bozuk")}, {"TIP", QStringLiteral("WEBDAV")},
                                {"WDV_SUNUCUADRESI", rclone.address()}, {"WDV_SIFRE_ENC", QStringLiteral("bozuk!")}});

    handle({QStringLiteral("CLEAR"), QStringLiteral("1")});

    EXPECT_EQ(row(QStringLiteral("1")), (Status{QStringLiteral("1"), QStringLiteral("Kota"), QStringLiteral("WEBDAV"),
                                                QString(), 1, 10000, 1000, 9000}));
    EXPECT_EQ(row(QStringLiteral("2")).error, QStringLiteral("Bilinmiyor."));
    EXPECT_EQ(row(QStringLiteral("2")).total, 0);
    EXPECT_EQ(row(QStringLiteral("3")).error, kNoConnection);
    EXPECT_EQ(row(QStringLiteral("4")), (Status{QStringLiteral("4"), QStringLiteral("Rclone"), QStringLiteral("WEBDAV"),
                                                QString(), 1, 0, 0, 0}));
    EXPECT_FALSE(row(QStringLiteral("6")).error.isEmpty()) << "the cipher's error";
    EXPECT_NE(row(QStringLiteral("6")).error, kQuerying);
    EXPECT_EQ(statusMessages(), 1 + 5 + 1) << "after CLEAR, after each account and at the end";
    EXPECT_EQ(published(), table());

    // A failed account is asked again by the next request.
    handle({QStringLiteral("3,1")});
    EXPECT_EQ(row(QStringLiteral("3")).error, kNoConnection);
}

TEST_F(DiskStatus, MountSizesAreThoseOfTheFileSystem)
{
    QDir().mkpath(target(1));
    addJob({{"HEDEF", target(1)}, {"HEDEF2", QStringLiteral("/dev/shm/")}});

    handle({QStringLiteral("CLEAR"), QStringLiteral(",0")});

    for (const QString& path : {QStringLiteral("/dev/shm"), target(1)}) {
        SCOPED_TRACE(path.toStdString());
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(path).constData(), &fs), 0);
        const qint64 total = qint64(fs.f_blocks) * qint64(fs.f_frsize);
        const qint64 used = total - qint64(fs.f_bfree) * qint64(fs.f_frsize);
        const Status s = row(mountOf(path));
        EXPECT_EQ(s.total, total);
        // Other programs write meanwhile: the used bytes agree within 256 MB.
        EXPECT_LT(std::abs(s.used - used), qint64(256) << 20) << s.used << " vs " << used;
        EXPECT_EQ(s.available, s.total - s.used);
        EXPECT_TRUE(s.error.isEmpty());
    }
}

TEST_F(DiskStatus, RowsAreFoundByTheirExactIdAndAClearKeepsOnlyThoseOfCurrentServersAndTargets)
{
    module->DiskStatusKaydet(QStringLiteral("1"), QStringLiteral("Bir"), QStringLiteral("WEBDAV"), QString(), 1, 5, 20);
    module->DiskStatusKaydet(QStringLiteral("10"), QStringLiteral("On"), QStringLiteral("WEBDAV"), QString(), 1, 0, 0);
    module->DiskStatusKaydet(QStringLiteral("1"), QStringLiteral("Bir!"), QStringLiteral("GDRIVE"), QStringLiteral("E"), 1, 7, 9);
    EXPECT_EQ(table(), (QList<Status>{{QStringLiteral("1"), QStringLiteral("Bir!"), QStringLiteral("GDRIVE"),
                                       QStringLiteral("E"), 1, 9, 7, 2},
                                      {QStringLiteral("10"), QStringLiteral("On"), QStringLiteral("WEBDAV"), QString(), 1, 0, 0, 0}}));

    // Server 1 is gone (deleted), server 10 is there, and a job's target lies on /dev/shm.
    addServer(10, QStringLiteral("WEBDAV"), QStringLiteral("On yeni"));
    addJob({{"HEDEF", QStringLiteral("/dev/shm")}});
    handle({QStringLiteral("CLEAR")});
    EXPECT_EQ(table(), (QList<Status>{{QStringLiteral("/dev/shm"), QStringLiteral("/dev/shm Diski"), QStringLiteral("LOCAL"), QString(), 0},
                                      {QStringLiteral("10"), QStringLiteral("On yeni"), QStringLiteral("WEBDAV"), kQuerying, 1}}));
    EXPECT_EQ(published(), table());

    // The server becomes an FTP server and no job uses /dev/shm any more: both rows go.
    {
        testing_support::FirebirdConnection c(file);
        c.exec(QStringLiteral("UPDATE YEDEKSUNUCU SET TIP='FTP' WHERE BLKODU=10"));
        c.exec(QStringLiteral("UPDATE YEDEK SET HEDEF='göreli' WHERE BLKODU=1"));
    }
    handle({QStringLiteral("CLEAR")});
    EXPECT_EQ(table(), QList<Status>());
    EXPECT_EQ(module->DiskStatusStr->Text(), QString()) << "published empty";
}

TEST_F(DiskStatus, TheTimerTakesTheRequestsTheMainFormAnnounces)
{
    addJob({{"HEDEF", QStringLiteral("/dev/shm")}});
    addServer(5, QStringLiteral("WEBDAV"), QStringLiteral("Dav"), QStringLiteral("http://127.0.0.1:1/"));
    testing_support::connectModule(*module, file);
    connected = true;

    module->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
    module->RequestsDiskStatus->Add(QStringLiteral(",-1"));
    module->DiskStatusRequested();
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return module->RequestsDiskStatus->Count() == 0 && !module->TimerDiskStatus->Enabled(); }, 10000));
    EXPECT_EQ(row(QStringLiteral("5")).error, kNoConnection);
    EXPECT_GT(row(QStringLiteral("/dev/shm")).total, 0);
    EXPECT_EQ(published(), table());

    // While a request is handled (Tag 1) an announcement leaves the timer alone.
    module->TimerDiskStatus->SetTag(1);
    module->DiskStatusRequested();
    EXPECT_FALSE(module->TimerDiskStatus->Enabled());
    module->TimerDiskStatus->SetTag(0);
}
