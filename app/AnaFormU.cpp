#include "AnaFormU.h"

#include "Application.h"
#include "CustomContextMenu.h"
#include "D_Genel.h"
#include "DBNavigator.h"
#include "DiskReportPanel.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "F_FtpLogU.h"
#include "FileSearch.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "ImageList.h"
#include "JvMultiStringHolder.h"
#include "K_AdminPassU.h"
#include "MessageBox.h"
#include "Panel.h"
#include "ProgramIdentity.h"
#include "ProgramMain.h"
#include "ProgressFormU.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoStorage.h"
#include "UThreadStringList.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>
#include <QVBoxLayout>

TAnaF* AnaF = nullptr;
TQoGenelCmp* QoGenel = nullptr;
QPointer<TDiskReportPanel> DiskPanel;
bool FirstActivate = true;
QString DatabaseFileName = QStringLiteral("KORVANIS.FDB");

QPointer<TForm> ProgressFormF;
QPointer<TForm> F_FtpLogF;
QPointer<TForm> F_YedekLogF;
QPointer<TForm> K_AdminPassF;
QPointer<TForm> K_YedeklemeF;
QPointer<TForm> K_ServerF;
QPointer<TForm> K_PrgAyarF;
QPointer<TForm> K_UpgradeF;

namespace {

const QString kStartupArgument = QStringLiteral("-startup");
const QString kAnaFormTitle = QStringLiteral("ZEPRALON Yedekleme");

// The grid's columns: field and title, in order.
struct JobColumn {
    const char* Field;
    const char16_t* Title;
};
constexpr JobColumn kJobColumns[] = {
    {"ADI", u"Yedekleme Adı"},
    {"GRUBU", u"Grubu"},
    {"TIPI_STR", u"Tipi"},
    {"OTOMATIK_STR", u"Otomatik"},
    {"KAYNAK", u"Kaynak"},
    {"HEDEF", u"Hedef"},
    {"YEDEKLEMEACK_STR", u"Yedekleme Peryodu"},
    {"HEDEF2", u"Hedef 2"},
    {"SUNUCUTANIMI", u"Sunucuya Gönder"},
    {"ACIKLAMA", u"Açıklama"},
    {"SONYEDEKLEMEZAMANI", u"En Son Yedekleme Zamanı"},
};

// The pictures of the navigators' buttons, in button order (":/app/nav_<name><size>.png").
constexpr const char* kNavigatorPictures[] = {"first", "prior",  "next", "last",   "insert",
                                              "delete", "edit", "post", "cancel", "refresh"};

bool startedWithSystem()
{
    // Exact and case-sensitive: "-STARTUP" is no start with the system.
    return app::ProgramArguments().value(0) == kStartupArgument;
}

} // namespace

QStringList app::NavigatorHints()
{
    return {QStringLiteral("İlk kayıt"),       QStringLiteral("Önceki kayıt"),
            QStringLiteral("Sonraki kayıt"),   QStringLiteral("Son kayıt"),
            QStringLiteral("Yeni kayıt ekle"), QStringLiteral("Aktif kaydı sil"),
            QStringLiteral("Aktif kayıtta düzenleme yap"), QStringLiteral("Kaydet"),
            QStringLiteral("Düzenlemeyi iptal et"), QStringLiteral("Kaydı yenile")};
}

TAnaF::TAnaF(QObject* AOwner)
    : TForm(AOwner),
      JvMultiStringHolderUpdate(std::make_unique<TJvMultiStringHolder>()),
      FLoginDialog(app::NewAdminLoginDialog())
{
    setObjectName(QStringLiteral("AnaF"));
    // Opened maximised; restored, a window that shows the bars, several jobs and the disk strip.
    resize(1200, 760);
    ConnectRetryPause = [](int Ms) { QThread::msleep(Ms); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetTitle(kAnaFormTitle);

    QORXDBGrid1 = new TQORXDBGrid(this);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    layout->addWidget(QORXDBGrid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* panel0 = new QLabel(QStringLiteral("Toplam Yedekleme Sayısı"), StatusBar1);
    panel0->setObjectName(QStringLiteral("StatusPanel0"));
    auto* panel1 = new QLabel(StatusBar1);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar1->addWidget(panel0);
    StatusBar1->addWidget(panel1, 1);
    layout->addWidget(StatusBar1);

    Navigator16 = new TsDBNavigator(this);
    Navigator16->setObjectName(QStringLiteral("Navigator16"));
    Navigator16->hide();
    Navigator32 = new TsDBNavigator(this);
    Navigator32->setObjectName(QStringLiteral("Navigator32"));
    Navigator32->hide();
    // The templates every record navigator of the program copies: the pictures (16 and 32 pixels) and hints.
    for (const auto& [navigator, size] : {std::pair{Navigator16, 16}, std::pair{Navigator32, 32}}) {
        auto* images = new TImageList(this);
        images->setObjectName(navigator->objectName() + QStringLiteral("Images"));
        images->SetWidth(size);
        images->SetHeight(size);
        for (const char* picture : kNavigatorPictures)
            images->AddResource(QStringLiteral(":/app/nav_%1%2.png").arg(QLatin1String(picture)).arg(size));
        navigator->SetImages(images);
        navigator->SetFirstImageIndex(0);
        navigator->SetHints(app::NavigatorHints());
    }

    JvTrayIcon1 = new QSystemTrayIcon(this);
    JvTrayIcon1->setObjectName(QStringLiteral("JvTrayIcon1"));
    JvTrayIcon1->setToolTip(kAnaFormTitle);
    JvTrayIcon1->setIcon(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon));
    ui::Connect(JvTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::DoubleClick)
            JvTrayIcon1DblClick();
    });
    createCommandBars(layout);

    FHandle.store(Handle());
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject*) {
        if (!FGridHandedToQoGenel && QoGenel) {
            // The form display hands the general component to the grids of the forms it makes; the main
            // form is made by the main block, so it does so itself.
            FGridHandedToQoGenel = true;
            QORXDBGrid1->SetQoGenel1(QoGenel);
        }
        postStartupOnce();
    };
    OnClose = [this](QObject*, TCloseAction&) { app::EndProgram(FCloseExitCode); };
}

TAnaF::~TAnaF()
{
    FHandle.store(0);
    if (AnaF == this)
        AnaF = nullptr;
}

HWND TAnaF::ProgressFormHandle() const
{
    return app::ProgressWindowHandle();
}

HWND TAnaF::FtpLogFormHandle() const
{
    return app::UploadHistoryHandle();
}

engine::IAdminLoginDialog& TAnaF::AdminLoginDialog()
{
    return *FLoginDialog;
}

void TAnaF::SetAdminLoginDialog(std::unique_ptr<engine::IAdminLoginDialog> Dialog)
{
    FLoginDialog = Dialog ? std::move(Dialog) : app::NewAdminLoginDialog();
}

void TAnaF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (auto* application = TApplication::Instance())
        application->OnException = [this](const std::exception& E) { ApplicationException(this, E); };

    QoGenel = new TQoGenelCmp(this);
    QoGenel->setObjectName(QStringLiteral("QoGenel"));
    QoGenel->SetFileSearch(D_Genel->FileSearch1);
    QoGenel->SetComponent(D_Genel->JvBalloonHint1, D_Genel->FileSearch1, Navigator16, Navigator32, D_Genel->Yedek_DB,
                          nullptr, nullptr, TFiltreDateType(1), nullptr, nullptr);
    QoGenel->SetDBCharSet(QStringLiteral("WIN1254"));
    QoGenel->SetDBCollate(QStringLiteral("PXW_TURK"));
    QoGenel->SetMesajTipi(1);

    SetCaption();
    TryCnt = 0;

    D_Genel->FsAyar->SetFileName(QoGenel->IniDizini() + QStringLiteral("ayar.ini"));
    D_Genel->FsAyar->RestoreValues();

    // The disk report strip: bottom-aligned, 80 pixels high until its first layout.
    DiskPanel = new TDiskReportPanel(this);
    DiskPanel->setObjectName(QStringLiteral("DiskPanel"));
    DiskPanel->setFixedHeight(80);
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, DiskPanel);
    ResizeTimer = new TTimer(this);
    ResizeTimer->setObjectName(QStringLiteral("ResizeTimer"));
    ResizeTimer->SetEnabled(false);
    ResizeTimer->SetInterval(250);
    ResizeTimer->OnTimer = [this](QObject* Sender) { ResizeTimerTimer(Sender); };

    engine::AddUpdateScripts(*JvMultiStringHolderUpdate);

    // The job grid: display only, over the job list.
    QORXDBGrid1->SetReadOnly(true);
    QORXDBGrid1->SetRowsHeight(30);
    QORXDBGrid1->SetTitleRowHeight(25);
    QORXDBGrid1->SetWordWrap(true);
    for (const JobColumn& c : kJobColumns) {
        TColumn* column = QORXDBGrid1->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.Field));
        column->Title()->SetCaption(QString::fromUtf16(c.Title));
    }
    QORXDBGrid1->SetDataSource(D_Genel->YedekListe_S);
    // The filter edit gets the program's edit menu, as the forms the form display makes do.
    TCustomContextMenu::AddComponentContextMenu(this);

    JvTrayIcon1->setVisible(QSystemTrayIcon::isSystemTrayAvailable());
}

QString TAnaF::BetaSuffixOf(const QString& VersionText)
{
    if (VersionText.size() == 11)
        return QStringLiteral(" (Beta-%1)").arg(VersionText.right(2));
    return QString();
}

QString TAnaF::CaptionOf(const QString& VersionText)
{
    return QString::fromUtf16(app::kCompanyName) + u' ' + QString::fromUtf16(app::kProgramName) + u' ' +
           VersionText.left(8) + BetaSuffixOf(VersionText);
}

QString TAnaF::BetaSuffix() const
{
    return BetaSuffixOf(app::VersionText());
}

void TAnaF::SetCaption()
{
    TForm::SetCaption(CaptionOf(app::VersionText()));
}

void TAnaF::changeEvent(QEvent* Event)
{
    TForm::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate(this);
}

void TAnaF::FormActivate(QObject* Sender)
{
    Q_UNUSED(Sender);
    postStartupOnce();
}

void TAnaF::postStartupOnce()
{
    // The first show or the first activation, whichever comes first (a window manager may never activate
    // the form); later ones post nothing.
    if (!FirstActivate || FStartupPosted)
        return;
    FStartupPosted = true;
    PostMessage(Handle(), WM_STARTUP);
}

void TAnaF::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_STARTUP:
        WmStartup(Message);
        return;
    case WM_CONNECTDB:
        WmConnectDB(Message);
        return;
    case WM_BACKUPRUNDONE:
        WmBackupRunDone(Message);
        return;
    case WM_REFRESHJOBLIST:
        WmRefreshJobList(Message);
        return;
    case WM_CLOUDPROGRESS:
        WmCloudProgress(Message);
        return;
    case WM_DISKSTATUSREQUEST:
        WmDiskStatusRequest(Message);
        return;
    // progress window messages
    case WM_SHOWPROGRESS:
        WmShowProgress(Message);
        return;
    case WM_CLOSEPROGRESS:
        WmCloseProgress(Message);
        return;
    case WM_PROGRESSRESET:
        WmProgressReset(Message);
        return;

    // disk report strip messages
    case WM_DISKSTATUSCHANGED:
        WmDiskStatusChanged(Message);
        return;

    default:
        TForm::WndProc(Message);
    }
}

void TAnaF::WmStartup(TMessage& Message)
{
    Q_UNUSED(Message);
    FirstActivate = false;
    PostMessage(Handle(), WM_CONNECTDB);
    if (D_Genel->YetkiliPassKontrol(true))
        return;
    // A login form closed by the end a signal asked for is no refused login.
    if (app::EndRequestedBySignal())
        return;
    QoGenel->ApplicationTerminate(1);
}

QString TAnaF::ConnectErrorMessage(const QString& M, const QString& FileName)
{
    if (M.contains(QLatin1String("Your user name and password")))
        return QStringLiteral("Kullanıcı adı veya şifreniz yanlış");
    // Firebird 3 words a missing file 'I/O error during "open" operation for file "…"'; the system's reason
    // ("Permission denied", "No such file or directory") is the message's last line.
    if (M.contains(QLatin1String("I/O error for file")) || M.contains(QLatin1String("I/O error during \"open\" operation for file"))) {
        QString text = QStringLiteral("Veritabanı dosyası açılamadı.");
        const QStringList lines = M.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        const QString reason = lines.size() > 1 ? lines.last().trimmed() : QString();
        if (!FileName.isEmpty())
            text += QStringLiteral("\r\n") + FileName + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
        else if (!reason.isEmpty())
            text += QStringLiteral("\r\n") + reason;
        return text;
    }
    return QStringLiteral("Veritabanı bağlantısı kurulamadı.\r\nHata Mesajı : ") + M;
}

void TAnaF::endWithMessage(const QString& Text, int ExitCode)
{
    // Once a signal asked for the end, a failure of the connection it interrupted is no news to anyone.
    if (app::EndRequestedBySignal())
        return;
    app::WriteStartUpFailure(Text);
    if (!qo::DialogsCanBeAnswered()) {
        app::EndProgram(ExitCode);
        return;
    }
    QoGenel->MesajBilgi(Text, 1);
    if (app::EndRequestedBySignal())
        return;
    app::EndProgram(ExitCode);
}

void TAnaF::WmConnectDB(TMessage& Message)
{
    Q_UNUSED(Message);
    TIBDatabase* const connections[] = {D_Genel->Yedek_DB, D_Genel->ThreadYedek_DB, D_Genel->ThreadDiskStatus_DB};
    for (TIBDatabase* db : connections)
        if (db->Connected())
            db->Close();

    const QString name = QoGenel->DataDizini() + DatabaseFileName;
    D_Genel->Yedek_DB->SetDatabaseName(name);
    D_Genel->Yedek_DB->Params().Clear();
    D_Genel->Yedek_DB->Params().SetText(D_Genel->LocalDatabaseParams());
    for (TIBDatabase* db : {D_Genel->ThreadYedek_DB, D_Genel->ThreadDiskStatus_DB}) {
        db->SetDatabaseName(name);
        db->Params().Assign(D_Genel->Yedek_DB->Params());
    }

    try {
        for (TIBDatabase* db : connections)
            db->Open();
    } catch (const std::exception& e) {
        const QString m = ExceptionMessage(e);
        if (startedWithSystem() && TryCnt < 15) {
            ++TryCnt;
            ConnectRetryPause(1000);
            PostMessage(Handle(), WM_CONNECTDB);
            return;
        }
        endWithMessage(ConnectErrorMessage(m, name), 1);
        return;
    }
    if (!D_Genel->Yedek_DB->Connected()) {
        endWithMessage(QStringLiteral("Veritabanı bağlantısı kurulamadı."), 1);
        return;
    }

    UpdateDatabase(*D_Genel->Yedek_DB, *JvMultiStringHolderUpdate);
    MigrateFtpSettings();
    EncryptPlainPasswords();
    OpenJobList();
    // What a run killed midway left in its targets goes before any job runs or a restore tool lists backups.
    D_Genel->RemoveInterruptedRun();
    D_Genel->TimerYedekleme->SetEnabled(true);
    if (startedWithSystem())
        GizleExecute(nullptr);
    // The zip engine's library folder: the zip writer is linked in and loads nothing from a folder, so there
    // is nothing to set.
    FillGroupFilter();
    D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",0"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
    PostMessage(Handle(), WM_DISKSTATUSREQUEST);
}

void TAnaF::GizleExecute(QObject* Sender)
{
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    if (Sender && tray)
        JvTrayIcon1->showMessage(JvTrayIcon1->toolTip(), QStringLiteral("Program halen çalışıyor..."),
                                 QSystemTrayIcon::NoIcon, 3000);
    // Without a tray the window could not be brought back: it is minimised instead.
    if (tray)
        hide();
    else
        setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void TAnaF::JvTrayIcon1DblClick()
{
    if (isVisible() && !(windowState() & Qt::WindowMinimized))
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    activateWindow();
}

bool TAnaF::RunInProgress()
{
    return D_Genel->RunState() != TD_Genel::TRunState::Idle;
}

void TAnaF::StartManualRun()
{
    D_Genel->RequestManualRun();
}

QString TAnaF::ExceptionMessageOf(const QString& M, bool& CloseMainForm)
{
    CloseMainForm = false;
    if (M.contains(QLatin1String("Unable to complete network request to host")))
        return QStringLiteral("Veritabanı bağlantısı sağlanamadı.");
    if (M.left(17) == QLatin1String("Connection Failed") || M.left(17) == QLatin1String("Connect timed out"))
        return QStringLiteral("Aktif bir internet bağlantısı bulunamadı.");
    if (M.contains(QLatin1String("connection lost to database"))) {
        CloseMainForm = true;
        return QStringLiteral("Veritabanı ile bağlantı kurulamadı.");
    }
    return QStringLiteral("Programda bir hatayla karşılaşıldı!..\r\n") + M;
}

void TAnaF::ApplicationException(QObject* Sender, const std::exception& E)
{
    Q_UNUSED(Sender);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The engine's run flags stay: the worker clears them on every way out, and clearing them here during
    // a run would let the timer start a second worker on the same jobs.
    bool closeMainForm = false;
    const QString text = ExceptionMessageOf(ExceptionMessage(E), closeMainForm);
    QoGenel->MesajBilgi(text, 1);
    if (closeMainForm && !app::EndRequestedBySignal()) {
        FCloseExitCode = 1;
        Close();
    }
}

void TAnaF::WmBackupRunDone(TMessage& Message)
{
    Q_UNUSED(Message);
    // A manual request the ending run did not take stays: the engine re-arms at 250 ms for it.
    D_Genel->BackupRunDone();
}

void TAnaF::WmRefreshJobList(TMessage& Message)
{
    Q_UNUSED(Message);
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    qint64 key = 0;
    if (q->Active() && !q->IsEmpty()) {
        const QString text = q->FieldByName(QStringLiteral("BLKODU"))->AsString();
        if (!text.isEmpty())
            key = text.toLongLong();
    }
    q->Close();
    q->Open();
    q->FetchAll();
    if (key > 0)
        q->Locate(QStringLiteral("BLKODU"), key);
    showJobCount();
    RefreshJobEditor();
}

void TAnaF::WmCloudProgress(TMessage& Message)
{
    D_Genel->TimerCloudProgress->SetEnabled(Message.WParam == 1);
}

void TAnaF::WmDiskStatusRequest(TMessage& Message)
{
    Q_UNUSED(Message);
    D_Genel->DiskStatusRequested();
}
