#include "FormTour.h"

#include "AnaFormU.h"
#include "ComCtrls.h"
#include "ApplicationFixture.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DiskReportPanel.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "K_AdminPassU.h"
#include "K_DSA_MesajU.h"
#include "K_PanelPopupFormU.h"
#include "K_ServerU.h"
#include "K_YedeklemeU.h"
#include "Menus.h"
#include "Messages.h"
#include "Panel.h"
#include "ModalFormWatch.h"
#include "ProgressFormU.h"
#include "QOAbout.h"
#include "DBGCustomize.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Field.h"
#include "FieldKinds.h"
#include "K_QoRxDBGridGenelU.h"
#include "QODG_TabOrderU.h"
#include "QORXDBGrid.h"
#include "QORXDBGridFooter.h"
#include "QRListReport.h"
#include "Qo_SecCiktiU.h"
#include "QoGridClasses.h"
#include "QoGrafikU.h"
#include "QoPopupU.h"
#include <QListWidget>
#include "QoDBEdit.h"
#include "QoFormBaseU.h"
#include "QoGenelMessages.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoMessageBox.h"
#include "F_LogScrU.h"
#include "QoCustomDialogsU.h"
#include "QoDualListDialog.h"
#include "QoQuickHelpBtnU.h"
#include "QoPopupU.h"
#include "QoSmartTabs.h"
#include "QoControlsClasses.h"
#include "MemoryDataSet.h"
#include "QoAdminUserStoreListU.h"
#include "QoAdminUserU.h"
#include "ClassRegistry.h"
#include "PageControl.h"
#include "RunWindowSupport.h"
#include "ScopedDialogSeam.h"
#include "UThreadStringList.h"
#include "sSkinManagerQO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QFormLayout>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>

using testing_support::ApplicationFixture;
using testing_support::processEventsUntil;

namespace display_tour {

namespace {

// The demonstration's jobs and servers.
constexpr qint64 kDirectoryJob = 1, kFirebirdJob = 2, kSqlServerJob = 3, kMySqlJob = 4;
constexpr qint64 kFtpServer = 1, kWebDavServer = 2, kDriveServer = 3;

struct Server {
    qint64 Key;
    const char* Kind;
    const char16_t* Name;
};
constexpr Server kServers[] = {
    {kFtpServer, "FTP", u"Merkez Ofis FTP Sunucusu (Çağlayan Şubesi)"},
    {kWebDavServer, "WEBDAV", u"Şirket Bulutu – Nextcloud Depolama Alanı"},
    {kDriveServer, "GDRIVE", u"Google Drive – Muhasebe Yedekleri"},
    {4, "ONEDRIVE", u"Microsoft OneDrive – Yönetim Klasörü"},
    {5, "DROPBOX", u"Dropbox – Arşivlenmiş Belgeler"},
    {6, "YANDEX", u"Yandex Disk – Uzak Kopyalar"},
};

QString text(const char16_t* Text)
{
    return QString::fromUtf16(Text);
}

// Closes a window the tour opened: a dialog is rejected, any other window closed.
void closeWindow(QWidget* Window)
{
    if (auto* box = qobject_cast<QMessageBox*>(Window)) {
        if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else
            box->reject();
        return;
    }
    Window->close();
    if (Window->isVisible())
        if (auto* dialog = qobject_cast<QDialog*>(Window))
            dialog->reject();
}

// Runs Open, which shows a modal window and returns once it has closed; Visit sees the window while it
// shows (Name), then the window is closed (After, when given, instead).
void throughModal(const std::function<void()>& Open, const Visitor& Visit, const QString& Name,
                  const std::function<void(QWidget*)>& After = {})
{
    QWidget* outer = QApplication::activeModalWidget();
    bool seen = false;
    testing_support::ModalFormWatch watch(
        [outer]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal != outer ? modal : nullptr;
        },
        [&](QWidget* Window) {
            seen = true;
            Visit(Window, Name);
            if (After)
                After(Window);
            else
                closeWindow(Window);
        },
        20000);
    Open();
    EXPECT_TRUE(seen) << Name.toStdString() << " did not open";
}

// A store with a setting of each kind and long Turkish descriptions, and its list form.
struct AdminStoreTour {
    QString baslik = QStringLiteral("Günlük yedekleme raporu: Muhasebe ve Personel Veritabanları");
    bool ayrintili = true;
    qint32 deneme = 3;
    qint64 sinir = 5368709120;
    long double oran = 0.75L;
    TQoAdminUser store;

    AdminStoreTour()
    {
        store.Add(QStringLiteral("BASLIK"), QStringLiteral("Bildirim e-postalarının konu satırı"), &baslik, auVtString, false);
        store.Add(QStringLiteral("AYRINTILI_GUNLUK"), QStringLiteral("Ayrıntılı günlük tut"), &ayrintili, auVtBoolean, false);
        store.Add(QStringLiteral("DENEME_SAYISI"), QStringLiteral("Bağlantı deneme sayısı"), &deneme, auVtInteger, false);
        store.Add(QStringLiteral("BOYUT_SINIRI"), QStringLiteral("Yükleme boyut sınırı (bayt)"), &sinir, auVtInt64, false);
        store.Add(QStringLiteral("SIKISTIRMA_ORANI"), QStringLiteral("Sıkıştırma oranı"), &oran, auVtExtended, false);
    }
    TForm* listForm()
    {
        RegisterQoControlsClasses();
        TForm* form = ui::CreateForm(FindClass(QStringLiteral("TK_AdminUserStoreListF")), &store);
        form->setProperty("QoAdminUser", QVariant::fromValue<QObject*>(&store));
        return form;
    }
};

// Clicks Button (inside the visit of its window) and visits the modal window the click opens.
void throughButton(QAbstractButton* Button, const Visitor& Visit, const QString& Name,
                   const std::function<void(QWidget*)>& After = {})
{
    ASSERT_TRUE(Button) << Name.toStdString();
    throughModal([Button] { Button->click(); }, Visit, Name, After);
}

// A form with a grid over a memory table of backup notes (a name, a long memo, a time stamp and an amount),
// for the grid's own panels: the memo panel, the date-and-time panel and the footer's summary types.
struct GridPanelTour {
    TJvMemoryData table;
    TDataSource source;
    TForm form;
    TQORXDBGrid* grid = nullptr;

    GridPanelTour()
    {
        form.setObjectName(QStringLiteral("YedekNotlariF"));
        table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 60);
        table.FieldDefs().Add(QStringLiteral("NOTLAR"), ftMemo);
        table.FieldDefs().Add(QStringLiteral("ZAMAN"), ftDateTime);
        table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
        table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Muhasebe Veritabanı Günlük Yedeği"));
        table.FieldByName(QStringLiteral("NOTLAR"))
            ->SetAsString(QStringLiteral("Yedekleme gece 02:00'de başladı; hedef klasör ağ sürücüsünde.\r\n"
                                         "Sıkıştırılmış dosya FTP sunucusuna gönderildi ve doğrulandı."));
        table.FieldByName(QStringLiteral("ZAMAN"))->SetAsDateTime(EncodeDateTime(2026, 12, 15, 2, 0, 0, 0));
        table.FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(1250.5);
        table.Post();
        table.First();
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(&form);
        grid = new TQORXDBGrid(&form);
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const auto& [field, title] : {std::pair{"ADI", "Yedekleme Adı"}, std::pair{"NOTLAR", "Açıklama Notları"},
                                           std::pair{"ZAMAN", "Yedekleme Zamanı"}, std::pair{"TUTAR", "Tutar"}}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->Title()->SetCaption(QString::fromUtf8(title));
            column->SetWidth(150);
        }
        grid->SetDataSource(&source);
        grid->Loaded();
        grid->SetQoGenel1(QoGenelVarsayilan);
        form.resize(720, 240);
        form.Show();
        (void)QTest::qWaitForWindowExposed(&form, 5000);
    }
    // Makes Column the grid's current cell.
    void select(int Column)
    {
        grid->setCurrentIndex(grid->model()->index(0, Column));
    }
};

// Opens the job editor on Job and visits it; Inside runs while it shows.
void jobEditor(qint64 Job, int Type, const Visitor& Visit, const QString& Name,
               const std::function<void(TK_YedeklemeF&)>& Inside = {})
{
    ScopedDialogSeam no(qo::IDNO); // "Kart üzerindeki değişiklikleri kaydetmek ister misiniz?": no
    throughModal(
        [Job, Type] {
            app::JobEditorRequest request;
            request.YedekTipi = Type;
            request.YedekBLKodu = int(Job);
            request.CloseAfterCancel = Job == 0;
            app::OpenJobEditor(request);
        },
        [&](QWidget* Window, const QString& N) {
            Visit(Window, N);
            if (Inside)
                Inside(*qobject_cast<TK_YedeklemeF*>(Window));
        },
        Name);
}

// Visits the modal window that Open opens from inside the job editor on Job (the editor itself is not
// visited).
void fromJobEditor(qint64 Job, int Type, const std::function<void(TK_YedeklemeF&)>& Open, const Visitor& Visit,
                   const QString& Name)
{
    jobEditor(Job, Type, [](QWidget*, const QString&) {}, QStringLiteral("job-editor"),
              [&](TK_YedeklemeF& Editor) { throughModal([&] { Open(Editor); }, Visit, Name); });
}

template <class T>
T* child(QWidget* Window, const char* Name)
{
    return Window->findChild<T*>(QLatin1String(Name));
}

// The library's painted tab strip across a form of its own: a pinned tab, long Turkish captions that make
// the tabs scroll, and the search over a menu (not shown on the form).
struct SmartTabsTour {
    TForm host;
    TQoSmartTabs* strip;
    std::unique_ptr<TMainMenu> menu = std::make_unique<TMainMenu>();

    SmartTabsTour()
    {
        host.SetCaption(text(u"Açık Formlar"));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        strip = new TQoSmartTabs(&host);
        strip->setObjectName(QStringLiteral("QoSmartTabs1"));
        layout->addWidget(strip);
        layout->addStretch();
        for (const char16_t* caption : {u"Yedekleme Listesi", u"Yedekleme Geçmişi", u"Sunucu Tanımları"}) {
            auto* item = new TMenuItem(menu.get());
            item->SetCaption(text(caption));
            item->OnClick = [](QObject*) {};
            menu->Items()->Add(item);
        }
        strip->Loaded();
        strip->SetQo_MainMenu(menu.get());
        for (const char16_t* caption :
             {u"Ana Sayfa", u"Muhasebe Veritabanı Günlük Yedeği", u"Çağlayan Şubesi Belgeleri", u"Yedekleme Geçmişi",
              u"Sunucu Tanımları", u"Gönderim Kuyruğu", u"Program Ayarları", u"Kullanıcı İşlemleri",
              u"Zamanlanmış Görevler"})
            strip->AddTab(text(caption));
        strip->PinTab(0);
        strip->SetActiveTab(2);
        host.resize(760, 240);
        host.Show();
    }
    ~SmartTabsTour()
    {
        host.Close();
        QCoreApplication::processEvents();
    }
    SmartTabsTour(const SmartTabsTour&) = delete;
    SmartTabsTour& operator=(const SmartTabsTour&) = delete;

    // Opens the search and types into it; the window of its results once they show, else nullptr. The
    // search closes when its window loses the focus, so the window is activated first.
    TForm* openSearch()
    {
        host.activateWindow();
        (void)QTest::qWaitForWindowActive(&host, 5000);
        TMyComboEdit* edit = strip->Qo_AramaBtnEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        processEventsUntil([edit] { return edit->width() >= 240; }, 5000);
        QTest::keyClicks(edit, QStringLiteral("yede"));
        TForm* results = nullptr;
        processEventsUntil(
            [this, &results] {
                auto* popup = strip->findChild<TQoPopup*>();
                results = popup ? popup->PopupForm() : nullptr;
                return results && results->isVisible();
            },
            5000);
        return results && results->isVisible() ? results : nullptr;
    }
};

// Shows a message box of the library and visits it.
void messageBox(const Visitor& Visit, const QString& Name, const std::function<void()>& Show)
{
    ScopedDialogSeam shown(std::nullopt);
    throughModal(Show, Visit, Name);
}

// The server editor with its list, and the editing dialog of one server.
void serverDialog(qint64 Key, const Visitor& Visit, const QString& Name)
{
    throughModal([] { app::OpenServerEditor(); },
                 [&](QWidget* Window, const QString&) {
                     auto* editor = qobject_cast<TK_ServerF*>(Window);
                     ASSERT_TRUE(editor);
                     ASSERT_TRUE(editor->ServerList_Q->Locate(QStringLiteral("BLKODU"), Key));
                     throughButton(editor->ButtonDuzenle, Visit, Name);
                 },
                 Name);
}

// Opens a stored document, saved back afterwards, with an application that the desktop's opener (a stand-in on
// a private PATH, over a desktop without defaults) runs until the wait is ended, or, HandedOver, that hands
// the document to another window and ends at once (Late: ends after the hand-over time, the monotonic tick set
// to run ten seconds at each reading, leaving the document unchanged); visits the wait window in that state.
void documentWait(const Visitor& Visit, const QString& Name, bool HandedOver, bool Late = false)
{
    std::atomic<std::uint64_t> tick{0};
    if (Late)
        SetTickSource([&tick] { return tick += 10000; });
    const auto restoreTick = qScopeGuard([Late] {
        if (Late)
            SetTickSource({});
    });
    testing_support::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("bin")));
    QDir().mkpath(dir.file(QStringLiteral("config")));
    QDir().mkpath(dir.file(QStringLiteral("data")));
    QDir().mkpath(dir.file(QStringLiteral("system")));
    const QString opener = dir.file(QStringLiteral("bin/xdg-open"));
    testing_support::writeBytes(opener, HandedOver ? "#!/bin/sh\nexit 0\n" : "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testing_support::ScopedEnv path("PATH", QFile::encodeName(dir.file(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.file(QStringLiteral("config"))));
    testing_support::ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(dir.file(QStringLiteral("data"))));
    testing_support::ScopedEnv dirs("XDG_DATA_DIRS", QFile::encodeName(dir.file(QStringLiteral("system"))));
    testing_support::ScopedEnv desktop("XDG_CURRENT_DESKTOP", QByteArray());

    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("DOSYA"), ftBlob);
    table.FieldDefs().Add(QStringLiteral("DOSYAADI"), ftString, 100);
    table.Open();
    auto* blob = qobject_cast<TBlobField*>(table.FieldByName(QStringLiteral("DOSYA")));
    ASSERT_TRUE(blob);
    const QString document = text(u"Muhasebe Bölümü – 2024 Yılı Yedekleme Planı ve Görev Dağılımı.qzxqv");
    testing_support::writeBytes(dir.file(document), "Yedekleme planı");
    QoGenel->GDBAddEditFile(dir.file(document), QString(), blob, true, 0, true, QString(), 0, false);

    ScopedDialogSeam told; // what follows the wait
    QWidget* outer = QApplication::activeModalWidget();
    bool seen = false;
    testing_support::ModalFormWatch watch(
        [outer, HandedOver]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == outer || modal->objectName() != QLatin1String("DocumentWaitWindow"))
                return nullptr;
            auto* message = modal->findChild<QLabel*>(QStringLiteral("WaitMessage"));
            const bool handedOver = message && message->text().contains(QStringLiteral("\"Beklemeyi Bitir\" düğmesine basın"));
            return handedOver == HandedOver ? modal : nullptr;
        },
        [&](QWidget* Window) {
            seen = true;
            Visit(Window, Name);
            closeWindow(Window);
        },
        20000);
    QoGenel->GDBFileLoad(document, nullptr, blob, true, true, QStringLiteral("open"));
    EXPECT_TRUE(seen) << Name.toStdString() << " did not open";
}

QString demoRoot;

QString folder(const QString& Relative)
{
    const QString path = demoRoot + u'/' + Relative;
    QDir().mkpath(path);
    return path + u'/';
}

std::vector<TourForm> makeForms()
{
    const QString directoryPage = QStringLiteral("GroupBoxDizin");
    const QStringList editor = {"QOFormHeader1",  "BiDiDBNavigator1", "GroupBoxBilgi", "CheckAKTIF",
                                "GroupBoxNesne",  "GroupBoxZip",      "DBComboServer", "sButton3",
                                "ButtonYedekle"};
    std::vector<TourForm> forms = {
        {"main-form",
         {"QOFormHeader1", "PanelButonlar", "PanelFiltre", "QORXDBGrid1", "DiskPanel", "StatusBar1", "StatusPanel0",
          "StatusPanel1"},
         [](const Visitor& Visit) { Visit(AnaF, QStringLiteral("main-form")); }},
        {"job-type-choice",
         {"ButtonDosya", "ButtonFirebird", "ButtonSQLServer", "ButtonMySQL", "ButtonIptal"},
         [](const Visitor& Visit) {
             throughButton(child<QPushButton>(AnaF, "sButton1"), Visit, QStringLiteral("job-type-choice"));
         }},
        {"job-editor-directory", editor + QStringList{"GroupBoxOtoYedek", "GroupBoxOtoSil", "GroupBoxDizin",
                                                      "BtnDBComboBoxChangeHelp", "PanelServer", "ButtonZipSifre"},
         [](const Visitor& Visit) { jobEditor(kDirectoryJob, 1, Visit, QStringLiteral("job-editor-directory")); }},
        {"job-editor-firebird", editor + QStringList{"GroupBoxFirebird", "HelpBtnFirbirdKaynak", "GrpNBackupOzel",
                                                     "CheckNBackup", "QoQuickHelpBtn2", "ButtonNBackupGeriYukle"},
         [](const Visitor& Visit) { jobEditor(kFirebirdJob, 2, Visit, QStringLiteral("job-editor-firebird")); }},
        {"job-editor-sqlserver", editor + QStringList{"GroupBoxMSSQL", "ComboVT", "GrpNBackupOzel",
                                                      "ChkCompressBackupSQLServer", "BtnCompressBackupSQLServer"},
         [](const Visitor& Visit) { jobEditor(kSqlServerJob, 3, Visit, QStringLiteral("job-editor-sqlserver")); }},
        {"job-editor-mysql", editor + QStringList{"GroupBoxMySQL", "EditCronTime", "BtnHelpCron", "LabelFormul"},
         [](const Visitor& Visit) { jobEditor(kMySqlJob, 4, Visit, QStringLiteral("job-editor-mysql")); }},
        {"job-editor-new", editor + QStringList{"GroupBoxOtoYedek", "LabelHer", "DBEditPeryot", "RxDBComboBoxAralik",
                                                "LabelBir", "LabelSaat", "QoDBTimeEditYedeklemeSaati",
                                                "LabelDeYedekle"},
         [](const Visitor& Visit) { jobEditor(0, 1, Visit, QStringLiteral("job-editor-new")); }},
        {"file-masks", {"MemoDosyaTipi", "ButtonDosyaTipOK"},
         [](const Visitor& Visit) {
             fromJobEditor(kDirectoryJob, 1, [](TK_YedeklemeF& E) { E.sSpeedButton8->click(); }, Visit,
                           QStringLiteral("file-masks"));
         }},
        {"exclusions", {"MemoHaric", "QoQuickHelpBtn1", "sButton4"},
         [](const Visitor& Visit) {
             fromJobEditor(kDirectoryJob, 1, [](TK_YedeklemeF& E) { E.sButton1->click(); }, Visit,
                           QStringLiteral("exclusions"));
         }},
        {"zip-password", {"EditZipSifre1", "EditZipSifre2"},
         [](const Visitor& Visit) {
             fromJobEditor(kDirectoryJob, 1, [](TK_YedeklemeF& E) { E.ButtonZipSifre->click(); }, Visit,
                           QStringLiteral("zip-password"));
         }},
        {"quick-help", {},
         [](const Visitor& Visit) {
             fromJobEditor(kFirebirdJob, 2, [](TK_YedeklemeF& E) { E.QoQuickHelpBtn2->click(); }, Visit,
                           QStringLiteral("quick-help"));
         }},
        {"folder-picker", {},
         [](const Visitor& Visit) {
             fromJobEditor(
                 kDirectoryJob, 1, [](TK_YedeklemeF& E) { E.QoDBBtnEditHedef->OnBtnClick(E.QoDBBtnEditHedef); },
                 Visit, QStringLiteral("folder-picker"));
         }},
        {"file-open", {},
         [](const Visitor& Visit) {
             fromJobEditor(
                 kFirebirdJob, 2, [](TK_YedeklemeF& E) { E.QoDBBtnEditKaynak->OnBtnClick(E.QoDBBtnEditKaynak); },
                 Visit, QStringLiteral("file-open"));
         }},
        {"restore-incremental", {"QOFormHeader1"},
         [](const Visitor& Visit) {
             fromJobEditor(kFirebirdJob, 2, [](TK_YedeklemeF& E) { E.ButtonNBackupGeriYukle->click(); }, Visit,
                           QStringLiteral("restore-incremental"));
         }},
        {"restore-full", {"QOFormHeader1"},
         [](const Visitor& Visit) {
             fromJobEditor(kSqlServerJob, 3, [](TK_YedeklemeF& E) { E.ButtonNBackupGeriYukle->click(); }, Visit,
                           QStringLiteral("restore-full"));
         }},
        {"server-editor", {"QOFormHeader1", "QORXDBGrid1", "ButtonEkle", "ButtonDuzenle", "ButtonSil", "ButtonKapat"},
         [](const Visitor& Visit) {
             throughModal([] { app::OpenServerEditor(); }, Visit, QStringLiteral("server-editor"));
         }},
        {"server-ftp", {"DBComboSunucuTipi", "DBEditTanimi", "PageControlInfo", "DbEditFTP_SUNUCUADRESI"},
         [](const Visitor& Visit) { serverDialog(kFtpServer, Visit, QStringLiteral("server-ftp")); }},
        {"server-webdav", {"DBComboSunucuTipi", "DBEditTanimi", "PageControlInfo", "DbEditWDV_SUNUCUADRESI", "BtnTest"},
         [](const Visitor& Visit) { serverDialog(kWebDavServer, Visit, QStringLiteral("server-webdav")); }},
        {"server-cloud", {"DBComboSunucuTipi", "DBEditTanimi", "PageControlInfo"},
         [](const Visitor& Visit) { serverDialog(kDriveServer, Visit, QStringLiteral("server-cloud")); }},
        {"program-settings", {},
         [](const Visitor& Visit) {
             throughModal([] { app::OpenProgramSettings(); }, Visit, QStringLiteral("program-settings"));
         }},
        {"backup-history", {"QOFormHeader1", "QORXDBGrid1", "PanelButtons"},
         [](const Visitor& Visit) {
             throughModal([] { app::OpenBackupHistory(); }, Visit, QStringLiteral("backup-history"));
         }},
        {"upload-history", {"QOFormHeader1", "QORXDBGrid1", "PanelButtons"},
         [](const Visitor& Visit) {
             throughModal([] { app::OpenUploadHistory(); }, Visit, QStringLiteral("upload-history"));
         }},
        {"admin-login", {"EditPass", "CheckAdminHat1", "CheckAdminHat2", "ButtonLogin", "ButtonVazgec"},
         [](const Visitor& Visit) {
             throughModal([] { AnaF->AdminLoginDialog().Execute(QStringLiteral("x"), false, true, false); }, Visit,
                          QStringLiteral("admin-login"));
         }},
        {"upgrade", {"QOFormHeader1"},
         [](const Visitor& Visit) { throughModal([] { app::OpenUpgrade(); }, Visit, QStringLiteral("upgrade")); }},
        {"progress-window",
         {"LabelYedeklemeAdi", "LabelKaynak", "LabelHedef", "LabelBoyut", "LabelGecenSure", "LabelMesaj",
          "ProgressBar", "BtnProcessCancel"},
         [](const Visitor& Visit) {
             AnaF->SetProgress_YedeklemeAdi(text(u"Muhasebe Belgeleri – Çağlayan Şubesi Günlük Yedeği"));
             AnaF->SetProgress_Kaynak(
                 folder(QStringLiteral("Şirket Belgeleri/Muhasebe Bölümü/2024 Yılı Faturaları ve Çekleri")));
             AnaF->SetProgress_Hedef(folder(QStringLiteral("Yedekler/Günlük Dizin Yedekleri/Muhasebe Bölümü")) +
                                     QStringLiteral("Muhasebe Belgeleri_2024_06_03_18_30.zip"));
             AnaF->SetProgress_Boyut(QStringLiteral("1,27 GB"));
             AnaF->SetProgress_ProgresMax(1000);
             AnaF->SetProgress_Progress(420);
             AnaF->SetProgress_CancelType(QStringLiteral("DIZINZIP"));
             AnaF->SetProgress_Mesaj(longError());
             auto* form = ui::CreateForm<TProgressFormF>(nullptr);
             form->Kapat = true;
             form->Show();
             processEventsUntil([form] { return form->BtnProcessCancel->isVisible(); }, 5000);
             Visit(form, QStringLiteral("progress-window"));
             form->Close();
             delete form;
         }},
        {"message-information", {},
         [](const Visitor& Visit) {
             messageBox(Visit, QStringLiteral("message-information"),
                        [] {
                            QoGenel->MesajBilgi(
                                text(u"Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."), 1);
                        });
         }},
        {"message-question", {},
         [](const Visitor& Visit) {
             messageBox(Visit, QStringLiteral("message-question"),
                        [] { QoGenel->MesajYESNO(text(u"Tüm kayıtlar silinsin mi?"), 256, 32); });
         }},
        {"message-save-question", {},
         [](const Visitor& Visit) {
             messageBox(Visit, QStringLiteral("message-save-question"),
                        [] { QoGenel->MesajGosterONAY(TQoGenelCmp::mtFormClose, 0); });
         }},
        {"about", {},
         [](const Visitor& Visit) {
             throughModal([] { D_Genel->QOAbout1->Execute(); }, Visit, QStringLiteral("about"));
         }},
        {"script-log", {"QORXDBGrid1", "QoSplitter1", "sGroupBox1", "sDBMemo1", "BtnCRSTFYT"},
         [](const Visitor& Visit) {
             // The window scripts log into, with a few lines, the last one selected.
             ShowAndAddLogScr(QStringLiteral("Bilgi"), QStringLiteral("Yedekleme betiği başladı."));
             ShowAndAddLogScr(QStringLiteral("Uyarı"),
                              QStringLiteral("“Muhasebe Veritabanı Günlük Yedeği” görevinin hedef klasörü dolmak üzere."));
             ShowAndAddLogScr(QStringLiteral("Hata"), longError());
             ASSERT_TRUE(F_LogScrF);
             processEventsUntil([] { return F_LogScrF->isVisible(); }, 5000);
             Visit(F_LogScrF, QStringLiteral("script-log"));
             delete F_LogScrF;
         }},
        {"library-base-form", {"ToolBar1", "GroupBox1", "BtnFirst", "BtnPrior", "BtnNext", "BtnLast", "StatusBar1",
                               "Gauge1"},
         [](const Visitor& Visit) {
             // The library's base form with its menu, tool bar, group box, record buttons, status bar and
             // gauge, opened through the general component (which sets up the record buttons).
             TsGauge* gauge = nullptr;
             TsStatusBar* status = nullptr;
             auto build = [&](TForm* Form, TQoGenelCmp::TStepState Step) {
                 if (Step != TQoGenelCmp::ssAfterCreate)
                     return;
                 auto* layout = new QVBoxLayout(Form);
                 auto* menu = new TMainMenu(Form);
                 for (const char16_t* caption : {u"&Dosya", u"Düzen&le", u"&Yardım"}) {
                     auto* item = new TMenuItem(Form);
                     item->SetCaption(text(caption));
                     menu->Items()->Add(item);
                 }
                 Form->SetMenu(menu);
                 auto* bar = new TsToolBar(Form);
                 bar->setObjectName(QStringLiteral("ToolBar1"));
                 bar->SetShowCaptions(true);
                 for (const char16_t* caption : {u"Yedekleme İşlemleri", u"Sunucu Tanımları", u"Program Ayarları"}) {
                     auto* button = new TToolButton(bar);
                     button->SetCaption(text(caption));
                     bar->AddButton(button);
                 }
                 layout->addWidget(bar);
                 auto* box = new TsGroupBox(Form);
                 box->setObjectName(QStringLiteral("GroupBox1"));
                 box->setTitle(text(u"Yedeklenecek Klasörler ve Veritabanları"));
                 box->setMinimumHeight(120);
                 layout->addWidget(box, 1);
                 // The outer record buttons are wide enough for their captions, the inner ones show images.
                 auto* records = new QHBoxLayout;
                 for (const auto& [name, width] : {std::pair{"BtnFirst", 110}, std::pair{"BtnPrior", 40},
                                                   std::pair{"BtnNext", 40}, std::pair{"BtnLast", 110}}) {
                     auto* button = new TsSpeedButton(Form);
                     button->setObjectName(QString::fromLatin1(name));
                     button->setFixedSize(width, 32);
                     records->addWidget(button);
                 }
                 records->addStretch();
                 layout->addLayout(records);
                 gauge = new TsGauge(Form);
                 gauge->setObjectName(QStringLiteral("Gauge1"));
                 gauge->SetStatement(text(u"Aktarılıyor"));
                 gauge->SetProgress(37);
                 layout->addWidget(gauge);
                 status = new TsStatusBar(Form);
                 status->setObjectName(QStringLiteral("StatusBar1"));
                 TStatusPanel* first = status->AddPanel();
                 first->SetWidth(260);
                 first->SetText(text(u"Son yedekleme: 15.12.2026 03:00"));
                 status->AddPanel()->SetText(text(u"Kuyrukta 2 gönderim"));
                 layout->addWidget(status);
                 Form->resize(640, 340);
             };
             QPointer<TQoFormBaseF> opened;
             QoGenel->FormGoster(TQoFormBaseF::staticMetaObject, opened, true, false, {}, {}, nullptr, false, false,
                                 nullptr, -1, false, nullptr, build);
             std::unique_ptr<TQoFormBaseF> form(opened.data());
             ASSERT_TRUE(form);
             form->SetCaption(text(u"Yedekleme Tanımları"));
             processEventsUntil([&] { return gauge->isVisible() && status->isVisible(); }, 5000);
             Visit(form.get(), QStringLiteral("library-base-form"));
             form->Close();
         }},
        {"dual-list",
         {"QOFormHeader1", "Label1", "Label2", "ListBox1", "ListBox2", "IncBtn", "IncAllBtn", "ExclBtn",
          "ExclAllBtn", "OkBtn", "CancelBtn"},
         [](const Visitor& Visit) {
             TQoDualListDialog dialog;
             dialog.Title = QStringLiteral("Raporda Gösterilecek Alanlar");
             dialog.Label1Caption = QStringLiteral("Kullanılabilir alanlar");
             dialog.Label2Caption = QStringLiteral("Seçilen alanlar");
             dialog.SetList1({QStringLiteral("Yedekleme Başlangıç Zamanı"), QStringLiteral("Sıkıştırılmış Dosya Boyutu"),
                              QStringLiteral("Çalışma Süresi"), QStringLiteral("İşlem Açıklaması")});
             dialog.SetList2({QStringLiteral("Görev Adı"), QStringLiteral("Hedef Sunucu Türü")});
             throughModal([&dialog] { dialog.Execute(); }, Visit, QStringLiteral("dual-list"));
         }},
        {"admin-store-list", {"GroupStore", "DBGrid1", "PanelButtons", "BtnVarsayilan", "BtnTamam", "BtnIptal"},
         [](const Visitor& Visit) {
             // A library store's settings list, as a login opens it (this program keeps no store of its own).
             AdminStoreTour tour;
             std::unique_ptr<TForm> form(tour.listForm());
             throughModal([&form] { form->ShowModal(); }, Visit, QStringLiteral("admin-store-list"));
         }},
        {"admin-store-text", {"MemoDeger", "BtnMemoTamam"},
         [](const Visitor& Visit) {
             // The text panel dropped down at a value cell of the list.
             AdminStoreTour tour;
             std::unique_ptr<TForm> form(tour.listForm());
             auto* list = static_cast<TK_AdminUserStoreListF*>(form.get());
             throughModal(
                 [&form] { form->ShowModal(); },
                 [list, &Visit](QWidget*, const QString&) {
                     list->MemStore->Locate(QStringLiteral("NAME"), QStringLiteral("BASLIK"));
                     list->DBGrid1->SetSelectedIndex(2);
                     list->DegerDuzenle();
                     TForm* host = list->QoPopup1->PopupForm();
                     ASSERT_TRUE(host);
                     processEventsUntil([host] { return host->isVisible(); }, 5000);
                     Visit(host, QStringLiteral("admin-store-text"));
                     list->QoPopup1->FormPopupClose();
                 },
                 QStringLiteral("admin-store-list"));
         }},
        {"custom-message", {"Image", "Message", "Button1", "Button2", "Button3"},
         [](const Visitor& Visit) {
             ScopedDialogSeam shows(std::nullopt);
             throughModal(
                 [] {
                     qo::OzelDiyalog(
                         mtConfirmation, QStringLiteral("Görev Kaydı"),
                         QStringLiteral("“Muhasebe Veritabanı Günlük Yedeği” görevinde kaydedilmemiş değişiklikler var. "
                                        "Değişiklikler kaydedilsin mi?"),
                         {QStringLiteral("&Kaydet"), QStringLiteral("Kaydetme&den Çık"), QStringLiteral("İptal")},
                         {qo::IDYES, qo::IDNO, qo::IDCANCEL}, qo::IDYES);
                 },
                 Visit, QStringLiteral("custom-message"));
         }},
        {"dont-show-again", {"Image1", "LabelMesaj", "QoWinButton1", "CheckDSA", "LabelOTOKAPAT"},
         [](const Visitor& Visit) {
             ScopedDialogSeam shows(std::nullopt);
             TK_DSA_MesajF form;
             throughModal(
                 [&form] {
                     // One second of the countdown has passed when the tour looks at it.
                     QTimer::singleShot(0, &form, [&form] { form.JvTimer1Timer(); });
                     form.MesajAyarla(QStringLiteral("Yedekleme tamamlandı; ayrıntılar yedekleme geçmişinde ve "
                                                     "günlük dosyasında görülebilir."),
                                      QStringLiteral("TOUR_DSA"), true, 30);
                 },
                 Visit, QStringLiteral("dont-show-again"), [&form](QWidget*) { form.QoWinButton1->click(); });
         }},
        {"skin-settings",
         {"LabelBaslik", "CheckTema", "LabelTema", "ComboTEMA", "LabelRenkBaslik", "TrackRenk", "LabelRenk",
          "LabelDoygunlukBaslik", "TrackDoygunluk", "LabelDoygunluk", "LabelDizin", "EditDizin", "CheckAnimasyon",
          "CheckGolge", "BtnTamam", "BtnKapat"},
         [](const Visitor& Visit) {
             TsSkinManagerQO manager; // gives the application its look back when it goes
             manager.QoGenel1 = QoGenelVarsayilan;
             manager.SetActive(true);
             throughModal([&manager] { manager.Customize(); }, Visit, QStringLiteral("skin-settings"));
         }},
        {"find-dialog", {},
         [](const Visitor& Visit) {
             AnaF->QORXDBGrid1->ExecuteFindDialog();
             QWidget* find = nullptr;
             processEventsUntil(
                 [&find] {
                     for (QWidget* w : QApplication::topLevelWidgets())
                         if (w->inherits("TQODG_FindDialogF") && w->isVisible())
                             find = w;
                     return find != nullptr;
                 },
                 5000);
             ASSERT_TRUE(find);
             Visit(find, QStringLiteral("find-dialog"));
             find->close();
         }},
        {"grid-tab-order",
         {"sLabel3", "CheckCUST", "GroupLIST", "sLabel1", "ListKaynak", "sLabel2", "ListHedef", "IncBtn", "IncAllBtn",
          "ExclBtn", "ExclAllBtn", "BtnMoveUp", "BtnMoveDown", "sBitBtnQO1", "sBitBtnQO2"},
         [](const Visitor& Visit) {
             // The job list's Enter order, with one column already ordered.
             std::unique_ptr<TQODG_TabOrderF> dialog(ui::CreateForm<TQODG_TabOrderF>());
             dialog->DBGrid = AnaF->QORXDBGrid1;
             TColumn* first = AnaF->QORXDBGrid1->Columns()->Items(0);
             ASSERT_TRUE(first);
             dialog->ListHedef->addItem(first->FieldName());
             throughModal([&dialog] { dialog->ShowModal(); }, Visit, QStringLiteral("grid-tab-order"));
         }},
        {"grid-customize",
         {"CheckListBox1", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn1", "BitBtn2", "Panel1", "CheckBox1",
          "Label1", "RxCalcEdit1", "sLabel1", "CalcEditSYukseklik", "StatusBar1"},
         [](const Visitor& Visit) {
             throughModal([] { AnaF->QORXDBGrid1->Customize(); }, Visit, QStringLiteral("grid-customize"));
         }},
        {"grid-full-screen",
         {"QORXDBGrid1", "sPanel1", "sLabel1", "sSpinEdit1", "sSpeedButton2", "SpeedButtonBuyult", "sSpeedButton1"},
         [](const Visitor& Visit) {
             RegisterQoGridClasses();
             throughModal([] { QoGenel->GridTamEkran(AnaF->QORXDBGrid1); }, Visit, QStringLiteral("grid-full-screen"));
         }},
        {"backup-history-full-screen",
         {"QORXDBGrid1", "sPanel1", "sLabel1", "sSpinEdit1", "sSpeedButton2", "SpeedButtonBuyult", "sSpeedButton1"},
         [](const Visitor& Visit) {
             // The history's grid of one-line rows, its messages and paths beside short columns.
             RegisterQoGridClasses();
             throughModal([] { app::OpenBackupHistory(); }, [](QWidget*, const QString&) {},
                          QStringLiteral("backup-history"), [&Visit](QWidget* History) {
                              auto* grid = History->findChild<TQORXDBGrid*>(QStringLiteral("QORXDBGrid1"));
                              EXPECT_TRUE(grid);
                              if (grid)
                                  throughModal([grid] { QoGenel->GridTamEkran(grid); }, Visit,
                                               QStringLiteral("backup-history-full-screen"));
                              closeWindow(History);
                          });
         }},
        {"grid-selected-output",
         {"Panel11", "Label6", "SrcLabel", "SrcList", "DsTsLabel", "DstList", "IncludeBtn", "IncAllBtn", "ExcludeBtn",
          "ExAllBtn", "BitBtn2", "BitBtn1", "Label1"},
         [](const Visitor& Visit) {
             throughModal([] { AnaF->QORXDBGrid1->SeciliCikti(); }, Visit, QStringLiteral("grid-selected-output"));
         }},
        {"grid-list-preview", {"Preview", "Yazdir", "Kaydet", "Kapat"},
         [](const Visitor& Visit) {
             // The selected output's preview of the job list's first two columns.
             TDataSet* jobs = AnaF->QORXDBGrid1->DataSet();
             ASSERT_TRUE(jobs && jobs->Active());
             QStringList fields;
             for (int i = 0; i < 2 && i < AnaF->QORXDBGrid1->Columns()->Count(); ++i)
                 fields << AnaF->QORXDBGrid1->Columns()->Items(i)->FieldName();
             const TQRListReport report = TQRListReport::Build(jobs, fields, 7, QStringLiteral("Liste"));
             std::unique_ptr<TQRPreviewF> preview(ui::CreateForm<TQRPreviewF>());
             preview->SetReport(&report);
             throughModal([&preview] { preview->ShowModal(); }, Visit, QStringLiteral("grid-list-preview"));
         }},
        {"grid-chart",
         {"QOFormHeader1", "ToolBar1", "Chart1", "PageControlData", "PageControl1", "CheckBox3D", "ScrollBar1",
          "ScrollBar2", "CheckBox1", "ComboBox1", "ComboBox_GrafikTuru", "cbMarkVisible", "cbMarksTransparent",
          "ComboBox_MarksStyle", "CheckBoxCokRenkli", "CheckBoxCizgi", "btnMarksBackColor", "btnMarksFont"},
         [](const Visitor& Visit) {
             // A graph report's chart of three months with its options panel open.
             TJvMemoryData table;
             table.FieldDefs().Add(QStringLiteral("DONEM"), ftString, 20);
             table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
             table.FieldDefs().Add(QStringLiteral("ADET"), ftFloat);
             table.Open();
             const char* const months[] = {"2026-Ekim", "2026-Kasım", "2026-Aralık"};
             for (int i = 0; i < 3; ++i) {
                 table.Append();
                 table.FieldByName(QStringLiteral("DONEM"))->SetAsString(QString::fromUtf8(months[i]));
                 table.FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(1500 + i * 700);
                 table.FieldByName(QStringLiteral("ADET"))->SetAsFloat(40 + i * 25);
                 table.Post();
             }
             std::unique_ptr<TQoGrafikF> form(ui::CreateForm<TQoGrafikF>());
             form->GrafikAyarla(&table, QStringLiteral("DONEM"), QStringLiteral("Aylık Yedekleme Raporu"), {255, 32768},
                                {QString(), QString()}, {QStringLiteral("Toplam Tutar"), QStringLiteral("İşlem Sayısı")},
                                {QStringLiteral("TUTAR"), QStringLiteral("ADET")});
             form->BtnSecenekler->click();
             throughModal([&form] { form->ShowModal(); }, Visit, QStringLiteral("grid-chart"));
         }},
        {"grid-graph-editor",
         {"LabelGrfAdi", "EditGrfAdi", "LabelYatayField", "ComboBoxYatayField", "QORXDBGrid1", "sSpeedButton2",
          "sSpeedButton1", "sBitBtnQO2", "sBitBtnQO1"},
         [](const Visitor& Visit) {
             // The option form's editor of a new graph report for the job list's grid.
             TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Shared(AnaF->QORXDBGrid1);
             options->PopupGrid->SetPopupComponent(AnaF->QORXDBGrid1);
             throughModal([options] { options->GrfEkle1->Click(); }, Visit, QStringLiteral("grid-graph-editor"));
         }},
        {"grid-column-list", {"CheckListBoxCol"},
         [](const Visitor& Visit) {
             // The corner button's list of the job list's columns (the option form comes with a popup
             // component, which the program itself never makes).
             TQoRxDBGridPopup popup;
             TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
             options->ColVisibleFormAc(AnaF->QORXDBGrid1, 12, 20);
             TForm* host = options->QoPopup1->PopupForm();
             ASSERT_TRUE(host);
             processEventsUntil([host] { return host->isVisible(); }, 5000);
             Visit(host, QStringLiteral("grid-column-list"));
             options->QoPopup1->FormPopupClose();
         }},
        {"grid-spreadsheet-import",
         {"PanelExceldenAktar", "sLabel1", "FilenameEditExcel", "SpinEditExcelPage", "RadioGroupExcelType",
          "RadioExcelTypeMS", "RadioExcelTypeOO", "sGroupBox1", "ListBoxAktarimList", "CheckBASLIK", "sBitBtnQO6",
          "sBitBtnQO3"},
         [](const Visitor& Visit) {
             // The option form's import panel for the job list's grid.
             TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Shared(AnaF->QORXDBGrid1);
             options->PopupGrid->SetPopupComponent(AnaF->QORXDBGrid1);
             throughModal([options] { options->ExceldenAktar1Click(options->ExceldenAktar1); }, Visit,
                          QStringLiteral("grid-spreadsheet-import"));
         }},
        {"grid-memo-panel", {"PanelBLOB", "MemoBLOB", "BtnOK"},
         [](const Visitor& Visit) {
             // A double click on a memo cell of a grid.
             GridPanelTour tour;
             tour.select(1);
             const QRect cell = tour.grid->visualRect(tour.grid->model()->index(0, 1));
             throughModal([&tour, cell] { QTest::mouseDClick(tour.grid->viewport(), Qt::LeftButton, {}, cell.center()); },
                          Visit, QStringLiteral("grid-memo-panel"));
         }},
        {"grid-date-panel", {"GroupDATE", "sDBDateEdit1", "QoDBTimeEdit1", "sButton1"},
         [](const Visitor& Visit) {
             // The date-and-time entry on a time-stamp cell.
             GridPanelTour tour;
             tour.select(2);
             throughModal([&tour] { tour.grid->OpenDateTimePanel(); }, Visit, QStringLiteral("grid-date-panel"));
         }},
        {"grid-summary-types", {"PanelSummaryType", "SummaryTypeList"},
         [](const Visitor& Visit) {
             // The footer cell's button under an amount column: the list of summary types drops down.
             GridPanelTour tour;
             tour.grid->SetQo_SummaryFooter(true);
             QCoreApplication::processEvents();
             TQoFooterCalcEdit* cell = tour.grid->GetCalcEdit(QStringLiteral("TUTAR"));
             ASSERT_TRUE(cell);
             QTest::mouseClick(cell->Button(), Qt::LeftButton);
             TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
             ASSERT_TRUE(options);
             TForm* host = options->QoPopup1->PopupForm();
             ASSERT_TRUE(host);
             processEventsUntil([host] { return host->isVisible(); }, 5000);
             Visit(host, QStringLiteral("grid-summary-types"));
             options->QoPopup1->FormPopupClose();
         }},
        {"panel-popup", {"QOFormHeader1", "PanelPopupIcerik", "LabelBaslangic", "EditBaslangic"},
         [](const Visitor& Visit) {
             // A form's filter panel dropped down under its button.
             TForm host;
             auto* layout = new QVBoxLayout(&host);
             auto* button = new QPushButton(QStringLiteral("Filtre Seçenekleri"), &host);
             layout->addWidget(button);
             auto* panel = new TsPanel(&host);
             panel->setObjectName(QStringLiteral("PanelPopupIcerik"));
             auto* fields = new QFormLayout(panel);
             auto* label = new QLabel(QStringLiteral("Başlangıç tarihi:"), panel);
             label->setObjectName(QStringLiteral("LabelBaslangic"));
             auto* edit = new QLineEdit(QStringLiteral("01.12.2026"), panel);
             edit->setObjectName(QStringLiteral("EditBaslangic"));
             fields->addRow(label, edit);
             panel->resize(320, 60);
             layout->addWidget(panel);
             panel->hide();
             host.Show();
             QoGenelVarsayilan->PanelPopupGoster(panel, button, QStringLiteral("Filtre Seçenekleri"), true, true);
             TK_PanelPopupFormF* popup = QoGenelVarsayilan->PanelPopupForm();
             ASSERT_TRUE(popup);
             Visit(popup, QStringLiteral("panel-popup"));
             popup->Close();
             QCoreApplication::processEvents();
         }},
        {"filter-sort-page",
         {"TabSIRA", "FR_FilterSort1", "ComboSIRA1", "CheckTERS1", "ComboSIRA5", "CheckTERS5"},
         [](const Visitor& Visit) {
             // A filter form's sort page, as the general component adds it to the form's pages.
             RegisterQoControlsClasses();
             TForm host;
             host.resize(520, 300);
             auto* layout = new QVBoxLayout(&host);
             auto* pages = new TsPageControl(&host);
             layout->addWidget(pages);
             TsTabSheet* sort = QoGenel->CreateFilterSortPage(pages, -1, {});
             ASSERT_TRUE(sort);
             pages->SetActivePage(sort);
             host.show();
             Visit(&host, QStringLiteral("filter-sort-page"));
         }},
        {"smart-tabs", {"QoSmartTabs1", "QoSmartTabsAramaBtnEdit"},
         [](const Visitor& Visit) {
             SmartTabsTour tour;
             Visit(&tour.host, QStringLiteral("smart-tabs"));
             ASSERT_TRUE(tour.openSearch());
             Visit(&tour.host, QStringLiteral("smart-tabs-search"));
         }},
        {"document-wait", {"WaitMessage", "StopWaitingButton"},
         [](const Visitor& Visit) { documentWait(Visit, QStringLiteral("document-wait"), false); }},
        {"document-wait-handed-over", {"WaitMessage", "StopWaitingButton"},
         [](const Visitor& Visit) { documentWait(Visit, QStringLiteral("document-wait-handed-over"), true); }},
        {"document-wait-unchanged-late", {"WaitMessage", "StopWaitingButton"},
         [](const Visitor& Visit) { documentWait(Visit, QStringLiteral("document-wait-unchanged-late"), true, true); }},
        {"smart-tabs-results", {"PanelPopupAramaSonuc", "JvImageListBox1"},
         [](const Visitor& Visit) {
             SmartTabsTour tour;
             TForm* results = tour.openSearch();
             ASSERT_TRUE(results);
             Visit(results, QStringLiteral("smart-tabs-results"));
         }},
    };
    return forms;
}

} // namespace

QString longError()
{
    return text(u"Bulut sunucusuna gönderim başarısız oldu: Sunucu bağlantıyı beklenmedik biçimde kapattı (HTTP 507 "
                u"Yetersiz Depolama Alanı). Hesabınızdaki boş alan yedek dosyasından küçük; eski yedekleri silerek "
                u"veya planınızı yükselterek gönderimi yeniden deneyiniz.");
}

const std::vector<TourForm>& forms()
{
    static const std::vector<TourForm> table = makeForms();
    return table;
}

void fillDemonstration(ApplicationFixture& Fixture, const QString& Root)
{
    demoRoot = Root;
    for (const Server& s : kServers) {
        QVariantMap row{{"BLKODU", s.Key}, {"SUNUCUTANIMI", text(s.Name)}, {"TIP", QString::fromLatin1(s.Kind)}};
        if (QLatin1String(s.Kind) == QLatin1String("FTP"))
            row.insert({{"FTP_SUNUCUADRESI", QStringLiteral("ftp.merkez-ofis.example.com")},
                        {"FTP_PORT", 21},
                        {"FTP_KULLANICI", QStringLiteral("yedekleme")},
                        {"FTP_SIFRE_ENC", EncryptToBase64(QStringLiteral("Gizli-Şifre-2024"))},
                        {"FTP_PASIFMOD", 1},
                        {"FTP_KLASORAYNI", 0}});
        if (QLatin1String(s.Kind) == QLatin1String("WEBDAV"))
            row.insert({{"WDV_SUNUCUADRESI", QStringLiteral("https://127.0.0.1:1/remote.php/dav/files/yedekleme/")},
                        {"WDV_KULLANICI", QStringLiteral("yedekleme")},
                        {"WDV_SIFRE_ENC", EncryptToBase64(QStringLiteral("Gizli-Şifre-2024"))}});
        Fixture.insertRow(QStringLiteral("YEDEKSUNUCU"), row);
    }

    const QDateTime lastRun(QDate(2024, 6, 3), QTime(18, 30, 12));
    const QString targets = folder(QStringLiteral("Yedekler/Günlük Dizin Yedekleri/Muhasebe Bölümü"));
    testing_support::insertDirectoryJob(
        Fixture, kDirectoryJob,
        folder(QStringLiteral("Şirket Belgeleri/Muhasebe Bölümü/2024 Yılı Faturaları ve Çekleri")), targets,
        {{"ADI", text(u"Muhasebe Belgeleri – Çağlayan Şubesi Günlük Yedeği")},
         {"GRUBU", text(u"Muhasebe ve Finans Departmanı")},
         {"ACIKLAMA", text(u"Fatura, çek ve senet belgelerinin her hafta Pazartesi akşamı alınan yedeği")},
         {"HEDEF2", folder(QStringLiteral("Yedekler/İkinci Kopya/Muhasebe Bölümü"))},
         {"OTOMATIK_YEDEK", 1},
         {"YEDEKLEME_ARALIK", 3},
         {"GUN_NO", 1},
         {"YEDEKLEME_SAATI", QTime(18, 30)},
         {"ZIP_PARCAMB", 100},
         {"YEDEKSIL", 3},
         {"YEDEKSIL_GUN", 30},
         {"YEDEKSUNUCUBLKODU", kWebDavServer},
         {"SUNUCUYEDEKSIL", 2},
         {"SUNUCUYEDEKSIL_GUN", 60},
         {"CHANGE_KONTROL", 2},
         {"FTPGONDER_SIL", 1},
         {"SONYEDEKLEMEZAMANI", lastRun}});
    testing_support::insertDirectoryJob(
        Fixture, kFirebirdJob,
        folder(QStringLiteral("Veritabanları/Ticari Program")) + QStringLiteral("ŞİRKET_2024_ÇALIŞMA_DÖNEMİ.FDB"),
        folder(QStringLiteral("Yedekler/Firebird Veritabanı Yedekleri")),
        {{"ADI", text(u"Ticari Program Veritabanı – Saatlik Artımlı Yedek")},
         {"GRUBU", text(u"Veritabanları")},
         {"TIPI", 2},
         {"ZIP", 0},
         {"NBACKUP", 1},
         {"OTOMATIK_YEDEK", 1},
         {"YEDEKLEME_ARALIK", 1},
         {"PERYOT", 2},
         {"DBUSERNAME", QStringLiteral("SYSDBA")},
         {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("masterkey"))},
         {"YEDEKSIL", 1},
         {"YEDEKSIL_GUN", 48},
         {"YEDEKSUNUCUBLKODU", 0},
         {"SONYEDEKLEMEZAMANI", lastRun.addSecs(3600)}});
    testing_support::insertDirectoryJob(
        Fixture, kSqlServerJob, QStringLiteral("URETIM_PLANLAMA_VE_STOK_TAKIBI"),
        folder(QStringLiteral("Yedekler/SQL Server Veritabanı Yedekleri")),
        {{"ADI", text(u"Üretim Planlama – SQL Server Aylık Tam Yedeği")},
         {"GRUBU", text(u"Veritabanları")},
         {"TIPI", 3},
         {"OTOMATIK_YEDEK", 1},
         {"YEDEKLEME_ARALIK", 4},
         {"GUN_NO", 100},
         {"YEDEKLEME_SAATI", QTime(23, 45)},
         {"SQLCOMPRESS", 1},
         {"NBACKUP", 0},
         {"YEDEKSIL", 2},
         {"YEDEKSIL_GUN", 90},
         {"DBINSTANCE", QStringLiteral("MERKEZ-SUNUCU\\SQLEXPRESS2019")},
         {"DBUSERNAME", QStringLiteral("sa")},
         {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("Gizli-Şifre-2024"))},
         {"YEDEKSUNUCUBLKODU", kDriveServer},
         {"SUNUCUYEDEKSIL", 1},
         {"SUNUCUYEDEKSIL_GUN", 12}});
    testing_support::insertDirectoryJob(
        Fixture, kMySqlJob, QStringLiteral("musteri_siparis_takip_sistemi"),
        folder(QStringLiteral("Yedekler/MySQL Şema Yedekleri")),
        {{"ADI", text(u"Müşteri Sipariş Takip Sistemi – MySQL Şeması")},
         {"GRUBU", text(u"Veritabanları")},
         {"TIPI", 4},
         {"OTOMATIK_YEDEK", 1},
         {"YEDEKLEME_ARALIK", 6},
         {"CRONTIME", QStringLiteral("0 12 * * 1-5")},
         {"YEDEKSIL", 4},
         {"YEDEKSIL_GUN", 72},
         {"SUNUCUYEDEKSIL", 0},
         {"DBINSTANCE", QStringLiteral("127.0.0.1")},
         {"DBUSERNAME", QStringLiteral("root")},
         {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("Gizli-Şifre-2024"))},
         {"YEDEKSUNUCUBLKODU", kFtpServer},
         {"FTPGONDER_SIL", 1}});

    // The history: successes, and the last run's error.
    const QString done = text(u"Yedekleme işlemi başarıyla tamamlandı.");
    const struct {
        qint64 Job;
        int Type;
        int MinutesAgo;
        QString Message;
    } history[] = {
        {kDirectoryJob, 1, 2000, done},
        {kFirebirdJob, 1, 240, done},
        {kSqlServerJob, 1, 180, done},
        {kDirectoryJob, 2, 60, longError()},
    };
    qint64 key = 1;
    for (const auto& h : history)
        Fixture.insertRow(QStringLiteral("YEDEKLOG"), {{"BLKODU", key++},
                                                       {"YEDEKBLKODU", h.Job},
                                                       {"ZAMAN", lastRun.addSecs(-60 * h.MinutesAgo)},
                                                       {"MESAJ", h.Message},
                                                       {"LOGTIPI", h.Type}});
    Fixture.insertRow(QStringLiteral("FTPQUEUE"),
                      {{"BLKODU", 1},
                       {"BLYEDEKKODU", kDirectoryJob},
                       {"ZAMAN", lastRun},
                       {"BACKUPFILENAME", targets + QStringLiteral("Muhasebe Belgeleri_2024_06_03_18_30.zip")},
                       {"FTPERROR", longError()},
                       {"IPTAL", 1}});

    AnaF->OpenJobList();
    D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
    PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
    // The strip shows the targets' disk and every server that is not FTP, each with its size or the reason
    // it has none.
    processEventsUntil(
        [] {
            if (!DiskPanel)
                return false;
            const QList<TDiskPartPanel*> parts = DiskPanel->findChildren<TDiskPartPanel*>();
            if (parts.size() < 6)
                return false;
            for (TDiskPartPanel* part : parts)
                for (QLabel* label : part->findChildren<QLabel*>())
                    if (label->isVisible() && label->text() == QStringLiteral("Sorgulanıyor."))
                        return false;
            return true;
        },
        20000);
}

} // namespace display_tour
