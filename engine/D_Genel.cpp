// The data module: its components, lists, settings and the password gate. The progress lines are in
// D_Genel_Progress.cpp, the job list's fields and the due tests in D_Genel_JobList.cpp.

#include "D_Genel.h"

#include "ADConnection.h"
#include "AdminPassGate.h"
#include "ApplicationView.h"
#include "DataSource.h"
#include "DiskSpace.h"
#include "ExtCtrls.h"
#include "FieldDefs.h"
#include "FileSearch.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "IniFiles.h"
#include "JvBalloonHint.h"
#include "MemoryDataSet.h"
#include "QoIBQuery.h"
#include "QoStorage.h"
#include "RunJournal.h"
#include "UThreadStringList.h"

#include <QFileInfo>

TD_Genel* D_Genel = nullptr;

namespace {

const QString kDatabaseSection = QStringLiteral("LocalDatabase");
const QString kSysdbaPasswordKey = QStringLiteral("SYSDBAPASSWORD");
// The local server's SYSDBA password as the program has always used it; ayar.ini may override it.
const QString kDefaultSysdbaPassword = QStringLiteral("kelmar");

// A component of the module, named as its field.
template <class T>
T* newComponent(QObject* Owner, const QString& Name)
{
    auto* component = new T(Owner);
    component->setObjectName(Name);
    return component;
}

// A connection to the local database and its transaction, as the module's design sets them.
void newLocalConnection(QObject* Owner, const QString& Name, const QString& TransactionName,
                        TIBDatabase*& Database, TIBTransaction*& Transaction)
{
    Database = newComponent<TIBDatabase>(Owner, Name);
    Transaction = newComponent<TIBTransaction>(Owner, TransactionName);
    Database->SetLoginPrompt(false);
    Database->Params().SetText(QStringLiteral("user_name=SYSDBA\nlc_ctype=WIN1254"));
    Transaction->SetDefaultDatabase(Database);
    Transaction->Params().SetText(QStringLiteral("read_committed\nrec_version\nnowait"));
    Database->SetDefaultTransaction(Transaction);
}

// A query of the local database on one of the module's connections.
TQoIBQuery* newLocalQuery(QObject* Owner, const QString& Name, TIBDatabase* Database, TIBTransaction* Transaction,
                          const QString& Sql)
{
    auto* query = newComponent<TQoIBQuery>(Owner, Name);
    query->SetDatabase(Database);
    query->SetTransaction(Transaction);
    query->SQL().SetText(Sql);
    return query;
}

TTimer* newTimer(QObject* Owner, const QString& Name, int Interval)
{
    auto* timer = newComponent<TTimer>(Owner, Name);
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    return timer;
}

// The disk-status table: one row per drive or server.
void defineDiskStatusFields(TJvMemoryData* Table)
{
    TFieldDefs& defs = Table->FieldDefs();
    // ID holds a mount root or a server's key, NAME the root with " Diski" or the server's name.
    defs.Add(QStringLiteral("ID"), ftString, 250);
    defs.Add(QStringLiteral("NAME"), ftString, 260);
    defs.Add(QStringLiteral("TOTAL"), ftLargeint);
    defs.Add(QStringLiteral("USED"), ftLargeint);
    defs.Add(QStringLiteral("AVAILABLE"), ftLargeint);
    defs.Add(QStringLiteral("DISKTYPE"), ftInteger);
    defs.Add(QStringLiteral("ERROR"), ftString, 200);
    defs.Add(QStringLiteral("CLOUDTYPE"), ftString, 20);
}

// The settings file's values, in their order, with the value the file starts with.
void defineStoredValues(TQoStorage* Store)
{
    struct Item {
        const char* Name;
        const char* Default;
        bool Encode;
    };
    static const Item items[] = {
        {"HATIRLA", "False", false},
        {"PASSWORD", "", true},
        {"FTPSERVER", "", false},
        {"FTPPORT", "21", false},
        {"FTPPASSIVE", "False", false},
        {"FTPUSERNAME", "", false},
        {"FTPPASSWORD", "", true},
        {"PRLNUSERS", "", false},
        {"PRLNDIR", "", false},
        {"SUNUCUDIZINLOKALTIP", "False", false},
        {"SMS_TELEFON_LIST", "", false},
        {"MAIL_SUNUCUSU", "", false},
        {"MAIL_GORUNTU_ADI", "", false},
        {"MAIL_ADRESI", "", false},
        {"MAIL_KULLANICI_ADI", "", false},
        {"MAIL_KULLANICI_PAROLA", "", false},
        {"MAIL_PORT", "", false},
        {"MAIL_SSL_KULLAN", "False", false},
        {"MAIL_OTOMATIK_BILDIRIM", "False", false},
        {"MAIL_POSTA_LIST", "", false},
        {"MINIMUM_DISK_KONTROL_TIPI", "GB", false},
        {"MINIMUM_DISK_KONTROL_DEGERI", "0", false},
        {"BILDIRIM_AZAMI_SURE", "1", false},
        {"BILDIRIM_AZAMI_SURE_TYPE", "1", false},
        {"BILDIRIM_SON_HATA_TARIHI", "0", false},
        {"SEVENZIPDIR", "", false},
        {"LOGININFO", "", true},
    };
    for (const Item& item : items)
        Store->StoredValues().Add(QString::fromLatin1(item.Name), QString::fromLatin1(item.Default), item.Encode);
    Store->Loaded();
}

// The gate's answer when the application gave no login form: nobody can log in.
class NoLoginDialog : public engine::IAdminLoginDialog {
public:
    bool Execute(const QString&, bool, bool, bool) override { return false; }
};

} // namespace

TD_Genel::TD_Genel(QObject* AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("D_Genel"));
    CurrentTime = engine::SystemClock();
    CurrentInstant = [] { return QDateTime::currentDateTimeUtc(); };
    Pause = [this](int Ms) { FStop.Sleep(Ms); }; // returns at once once the engine stops
    FreeBytes = [](const QString& Path) { return os::freeBytes(Path); };

    FileSearch1 = newComponent<TFileSearch>(this, QStringLiteral("FileSearch1"));
    FileSearch1->SetAyirac(u'=');
    FileSearch1->SetLngFontName(QStringLiteral("Tahoma"));
    FileSearch1->SetLngFontCharSet(1);

    FsAyar = newComponent<TQoStorage>(this, QStringLiteral("FsAyar"));
    defineStoredValues(FsAyar);

    newLocalConnection(this, QStringLiteral("Yedek_DB"), QStringLiteral("Yedek_Tr"), Yedek_DB, Yedek_Tr);
    YedekListe_Q = newLocalQuery(this, QStringLiteral("YedekListe_Q"), Yedek_DB, Yedek_Tr,
                                 QStringLiteral("select * from YEDEK\n"
                                                "LEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = YEDEKSUNUCU.BLKODU)\n"
                                                "ORDER BY ADI"));
    engine::CreateJobListFields(*YedekListe_Q);
    YedekListe_Q->OnCalcFields = [this](TDataSet* DataSet) { YedekListe_QCalcFields(DataSet); };
    YedekListe_S = newComponent<TDataSource>(this, QStringLiteral("YedekListe_S"));
    YedekListe_S->SetDataSet(YedekListe_Q);

    newLocalConnection(this, QStringLiteral("ThreadYedek_DB"), QStringLiteral("ThreadYedek_Tr"), ThreadYedek_DB,
                       ThreadYedek_Tr);
    YedekKontrol_Q = newLocalQuery(this, QStringLiteral("YedekKontrol_Q"), ThreadYedek_DB, ThreadYedek_Tr,
                                   QStringLiteral("select * from YEDEK"));
    engine::CreateJobCheckFields(*YedekKontrol_Q);
    FtpKontrol_Q = newLocalQuery(this, QStringLiteral("FtpKontrol_Q"), ThreadYedek_DB, ThreadYedek_Tr,
                                 QStringLiteral("select * from FTPQUEUE"));
    engine::CreateQueueFields(*FtpKontrol_Q);
    Ftp_SQL = newComponent<TIBSQL>(this, QStringLiteral("Ftp_SQL"));
    Ftp_SQL->SetDatabase(ThreadYedek_DB);
    Ftp_SQL->SetTransaction(ThreadYedek_Tr);
    Ftp_SQL->SQL().SetText(QStringLiteral("UPDATE FTPQUEUE SET IPTAL=:P1, FTPERROR=:P2 WHERE BLKODU=:P3"));

    newLocalConnection(this, QStringLiteral("ThreadDiskStatus_DB"), QStringLiteral("ThreadDiskStatus_Tr"),
                       ThreadDiskStatus_DB, ThreadDiskStatus_Tr);

    TempFb_DB = newComponent<TIBDatabase>(this, QStringLiteral("TempFb_DB"));
    TempFb_DB->SetLoginPrompt(false);
    TempFB_Tr = newComponent<TIBTransaction>(this, QStringLiteral("TempFB_Tr"));
    TempFB_Tr->SetDefaultDatabase(TempFb_DB);
    TempFb_DB->SetDefaultTransaction(TempFB_Tr);
    TempFb_Q = newComponent<TIBQuery>(this, QStringLiteral("TempFb_Q"));
    TempFb_Q->SetDatabase(TempFb_DB);
    TempFb_Q->SetTransaction(TempFB_Tr);

    AdCon = newComponent<TADConnection>(this, QStringLiteral("AdCon"));
    AdCon->SetDriverName(QStringLiteral("MSSQL"));
    AdCon->SetLoginPrompt(false);

    CreateZipEngine();

    TimerYedekleme = newTimer(this, QStringLiteral("TimerYedekleme"), 300000);
    TimerCloudProgress = newTimer(this, QStringLiteral("TimerCloudProgress"), 300);
    TimerCloudProgress->OnTimer = [this](QObject* Sender) { TimerCloudProgressTimer(Sender); };
    TimerDiskStatus = newTimer(this, QStringLiteral("TimerDiskStatus"), 250);
    TimerDiskStatus->OnTimer = [this](QObject* Sender) { TimerDiskStatusTimer(Sender); };

    JvMemoryYedekSil = newComponent<TJvMemoryData>(this, QStringLiteral("JvMemoryYedekSil"));
    TFieldDefs& sil = JvMemoryYedekSil->FieldDefs();
    sil.Add(QStringLiteral("ZAMAN"), ftDateTime);
    sil.Add(QStringLiteral("KLASOR"), ftString, 1000); // a full path: target, name and stamp
    sil.Add(QStringLiteral("SIL"), ftBoolean);
    sil.Add(QStringLiteral("GUN"), ftDate);
    sil.Add(QStringLiteral("SAAT"), ftTime);
    // Opened here: its fields are children of the table and must be made on the module's thread, while
    // retention fills it on the worker's.
    JvMemoryYedekSil->Open();
    DiskStatusThread_Ds = newComponent<TJvMemoryData>(this, QStringLiteral("DiskStatusThread_Ds"));
    defineDiskStatusFields(DiskStatusThread_Ds);
    DiskStatus_Ds = newComponent<TJvMemoryData>(this, QStringLiteral("DiskStatus_Ds"));
    defineDiskStatusFields(DiskStatus_Ds);

    JvBalloonHint1 = newComponent<TJvBalloonHint>(this, QStringLiteral("JvBalloonHint1"));

    InitBackupRun();

    if (!D_Genel)
        D_Genel = this;
    DataModuleCreate();
}

TD_Genel::~TD_Genel()
{
    Stop();
    DataModuleDestroy();
    if (D_Genel == this)
        D_Genel = nullptr;
}

void TD_Genel::DataModuleCreate()
{
    DiskStatusStr = std::make_unique<TThreadStringList>();
    RequestsDiskStatus = std::make_unique<TThreadStringList>();
    ProgressStringList = std::make_unique<TStringList>();
}

void TD_Genel::DataModuleDestroy()
{
    DiskStatusStr.reset();
    RequestsDiskStatus.reset();
    ProgressStringList.reset();
}

QString TD_Genel::SettingsFileValue(const QString& Section, const QString& Key, const QString& Default) const
{
    const QString file = FsAyar->FileName();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return Default;
    const TMemIniFile ini(file);
    return ini.ReadString(Section, Key, Default);
}

QString TD_Genel::SysdbaPassword() const
{
    return SettingsFileValue(kDatabaseSection, kSysdbaPasswordKey, kDefaultSysdbaPassword);
}

QString TD_Genel::TlsCaBundle() const
{
    return SettingsFileValue(QStringLiteral("TLS"), QStringLiteral("CABUNDLE"), QString());
}

QString TD_Genel::LocalDatabaseParams() const
{
    return QStringLiteral("user_name=SYSDBA\r\npassword=%1\r\nlc_ctype=WIN1254").arg(SysdbaPassword());
}

bool TD_Genel::YetkiliPassKontrol(bool ALogin)
{
    NoLoginDialog none;
    engine::IApplicationView* view = ApplicationView();
    return ::YetkiliPassKontrol(*FsAyar, view ? view->AdminLoginDialog() : none, ALogin);
}

bool TD_Genel::ManualRun() const
{
    return FRunState.load() == TRunState::Idle ? ManuelYedekleme.load() : FRunManual.load();
}

bool TD_Genel::Cancelled() const
{
    if (Stopping())
        return true;
    const engine::ProgressFields* fields = progressFields();
    return fields && fields->Progress_Cancel();
}
