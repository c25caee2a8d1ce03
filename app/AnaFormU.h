#pragma once
// Unit AnaFormU: the main form TAnaF. It makes the program's general component, connects the local
// database at start-up (WM_CONNECTDB) and brings it up to date, lists the backup jobs, carries the progress
// fields the engine's workers write, handles the engine's window messages and is the application-wide
// exception handler. It is the engine's application view (engine::IApplicationView).

#include "AdminPassGate.h"
#include "ApplicationView.h"
#include "FormOpeners.h"
#include "Forms.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QKeySequence;
class QLabel;
class QMenuBar;
class QStatusBar;
class QVBoxLayout;
class TActionList;
class TButton;
class TQoFiltreComboBox;
class TQoFiltreEdit;
class TQoFiltreLangCombo;
class QSystemTrayIcon;
class QResizeEvent;
class TDiskReportPanel;
class TJvMultiStringHolder;
class TQOFormHeader;
class TQORXDBGrid;
class TQoGenelCmp;
class TsDBNavigator;
class TTimer;
class TsPanel;

class TAnaF : public TForm, public engine::IApplicationView {
    Q_OBJECT
public:
    // Creates the components; FormCreate runs as the form's OnCreate (ui::CreateForm).
    Q_INVOKABLE explicit TAnaF(QObject* AOwner = nullptr);
    ~TAnaF() override;

    // --- components
    TQOFormHeader* QOFormHeader1;
    TQORXDBGrid* QORXDBGrid1;
    QStatusBar* StatusBar1;         // panel 1 "Toplam Yedekleme Sayısı", panel 2 the number of listed jobs
    TsDBNavigator* Navigator16;     // hidden record navigators handed to the general component
    TsDBNavigator* Navigator32;
    QSystemTrayIcon* JvTrayIcon1;   // hint "ZEPRALON Yedekleme"
    std::unique_ptr<TJvMultiStringHolder> JvMultiStringHolderUpdate; // the local database's update scripts

    // --- fields
    int TryCnt = 0; // connection retries of this start
    // The retry pause of WmConnectDB, in milliseconds, blocking the user-interface thread. Tests replace it.
    std::function<void(int Ms)> ConnectRetryPause;

    // --- the progress fields (engine::ProgressFields; each read and write is indivisible; any thread)
    QString Progress_YedeklemeAdi() const { return FProgress.Progress_YedeklemeAdi(); }
    void SetProgress_YedeklemeAdi(const QString& Value) { FProgress.SetProgress_YedeklemeAdi(Value); }
    QString Progress_Kaynak() const { return FProgress.Progress_Kaynak(); }
    void SetProgress_Kaynak(const QString& Value) { FProgress.SetProgress_Kaynak(Value); }
    QString Progress_Hedef() const { return FProgress.Progress_Hedef(); }
    void SetProgress_Hedef(const QString& Value) { FProgress.SetProgress_Hedef(Value); }
    QString Progress_Boyut() const { return FProgress.Progress_Boyut(); }
    void SetProgress_Boyut(const QString& Value) { FProgress.SetProgress_Boyut(Value); }
    qint64 Progress_Progress() const { return FProgress.Progress_Progress(); }
    void SetProgress_Progress(qint64 Value) { FProgress.SetProgress_Progress(Value); }
    qint64 Progress_ProgresMax() const { return FProgress.Progress_ProgresMax(); }
    void SetProgress_ProgresMax(qint64 Value) { FProgress.SetProgress_ProgresMax(Value); }
    QString Progress_Mesaj() const { return FProgress.Progress_Mesaj(); }
    void SetProgress_Mesaj(const QString& Value) { FProgress.SetProgress_Mesaj(Value); }
    QString Progress_HataMesaj() const { return FProgress.Progress_HataMesaj(); }
    void SetProgress_HataMesaj(const QString& Value) { FProgress.SetProgress_HataMesaj(Value); }
    bool Progress_Hata() const { return FProgress.Progress_Hata(); }
    void SetProgress_Hata(bool Value) { FProgress.SetProgress_Hata(Value); }
    bool Progress_Cancel() const { return FProgress.Progress_Cancel(); }
    void SetProgress_Cancel(bool Value) { FProgress.SetProgress_Cancel(Value); }
    QString Progress_CancelType() const { return FProgress.Progress_CancelType(); }
    void SetProgress_CancelType(const QString& Value) { FProgress.SetProgress_CancelType(Value); }

    // --- engine::IApplicationView (the handle getters from any thread)
    HWND MainFormHandle() const override { return FHandle.load(); }
    HWND ProgressFormHandle() const override;
    HWND FtpLogFormHandle() const override;
    engine::ProgressFields& Progress() override { return FProgress; }
    engine::IAdminLoginDialog& AdminLoginDialog() override;
    // Replaces the administrator login form the gate shows (tests install their own); none puts back the
    // program's login form (TK_AdminPassF), which the main form starts with.
    void SetAdminLoginDialog(std::unique_ptr<engine::IAdminLoginDialog> Dialog);

    // --- events and operations (user-interface thread)
    void FormCreate(QObject* Sender);
    // The caption: company, program name, the first 8 characters of the version text and BetaSuffix.
    void SetCaption();
    QString BetaSuffix() const;
    // The caption and suffix for a version text (SetCaption's rule).
    static QString CaptionOf(const QString& VersionText);
    static QString BetaSuffixOf(const QString& VersionText);
    void FormActivate(QObject* Sender);
    // Rebuilds and opens the job list; the row count goes into the status bar's second panel.
    void OpenJobList();
    // Hides the main form (to the tray; minimised where no tray exists). With a sender (the button, Esc) a
    // balloon at the tray icon says the program still runs.
    void GizleExecute(QObject* Sender);
    // The tray icon's double-click: shows the hidden main form again; nothing while it is visible.
    void JvTrayIcon1DblClick();
    // Starts a manual run for every caller: records the request (ManuelYedekleme, or the pending request
    // while a run is on) and restarts the backup timer at 250 ms.
    void StartManualRun();
    // True while the engine runs (its run state is not Idle): every command that must wait for the end of
    // a run refuses on it.
    static bool RunInProgress();
    // The application-wide exception handler.
    void ApplicationException(QObject* Sender, const std::exception& E);

    // The message the connection step shows for a connection error M while opening the database FileName. A file
    // that cannot be opened is named, with the system's reason from M's last line when M has one.
    static QString ConnectErrorMessage(const QString& M, const QString& FileName = QString());
    // The message the exception handler shows for M; CloseMainForm tells whether the main form closes.
    static QString ExceptionMessageOf(const QString& M, bool& CloseMainForm);

    // --- window-message handlers
    void WmStartup(TMessage& Message);
    void WmConnectDB(TMessage& Message);
    void WmBackupRunDone(TMessage& Message);
    void WmRefreshJobList(TMessage& Message);
    void WmCloudProgress(TMessage& Message);
    void WmDiskStatusRequest(TMessage& Message);

    // --- start-up migrations and the administrator login
    // Moves the single FTP server of older settings files (FTPSERVER...) into a YEDEKSUNUCU row while that
    // table is empty (the password only ciphered, in FTP_SIFRE_ENC), points the jobs that uploaded
    // (FTPGONDER = 1) to it, then empties FTPSERVER and FTPPASSWORD in ayar.ini. A FTPPORT that is no port
    // number moves nothing. Every statement is committed on its own; nothing raises.
    void MigrateFtpSettings();
    // Moves the plain passwords of older versions (YEDEK.DBPASSWORD and ZIPPAROLA, YEDEKSUNUCU.FTP_SIFRE)
    // into their ciphered _ENC columns and empties the plain ones, after a dated copy of the database
    // ("yyyymmdd_" + DatabaseFileName in the data folder) has kept the old rows. Nothing raises.
    void EncryptPlainPasswords();
    // Removes what a dated copy left in DataFolder when its process died during the copy (the work folders
    // ".kopya-*", which hold the database with its plain passwords); each removal goes to the debug channel.
    // Symlinks are removed, never followed. The program's start calls it before anything else uses the data
    // folder, under the single-instance lock (no other instance can be copying). Nothing raises.
    static void RemoveDatedCopyLeftovers(const QString& DataFolder);

    // --- filter bar, job commands, menu and version check
    // Refills the filter bar's "Grubu" list from the jobs' groups, a blank item first. Forms that change
    // jobs call it when they close.
    void FillGroupFilter();

    // The button bar (hand cursors and hints; "Gizle" and "Kapat" at the right edge).
    TsPanel* PanelButonlar;
    TButton* sButton1;              // "Yeni Ekle"
    TButton* ButtonDegistir;        // "Seçili Kaydı Değiştir"
    TButton* sButton3;              // "Seçili Kaydı Sil"
    TButton* ButtonYedekle;         // "Seçili Kaydı Yedekle"
    TButton* ButtonKopyala;         // "Seçili Kaydı Kopyala"
    TButton* ButtonTumunuYedekle;   // "Tümünü Yedekle"
    TButton* ButtonHedefKlasor;     // "Hedef Klasörü Göster"
    TButton* ButtonGizle;           // "Gizle"
    TButton* sButton4;              // "Kapat"
    // The filter bar: every filter control in the form's default filter group (the empty name).
    TsPanel* PanelFiltre;
    TQoFiltreEdit* QoFiltreEdit1;           // ADI, ftLike2
    TQoFiltreComboBox* ComboGrup;           // GRUBU
    TQoFiltreLangCombo* QoFiltreLangCombo1; // TIPI
    TQoFiltreLangCombo* QoFiltreLangCombo2; // OTOMATIK_YEDEK
    TQoFiltreLangCombo* ComboboxSiralama;   // the first sort field (no filter field)
    TQoFiltreLangCombo* ComboboxSiralama2;  // the second, visible while the first is not "Sıralama Yok"
    QLabel* LabelSiralama2;
    TButton* ButtonFiltrele;
    TButton* ButtonHepsi;
    // The actions: FiltreleA F2, TemizleA F3, Gizle Esc.
    TActionList* ActionList1;
    QAction* FiltreleA;
    QAction* TemizleA;
    QAction* Duzenle;
    QAction* Kopyala;
    QAction* Yedekle;
    QAction* TumunuYedekle;
    QAction* HedefKlasor;
    QAction* Gizle;
    // The job type panel "Yeni Ekle" shows as a dialog; its type buttons carry the type as tag.
    TsPanel* PanelYedekTipi;
    QList<TButton*> YedekTipiButonlari; // "Dizin Yedekleme" (1) ... "MySQL Yedekleme" (4)
    TButton* ButtonIptal;
    int YedekTipiSecim = 0;
    // The main menu.
    QMenuBar* MainMenu1;
    QAction* ProgramArayuzDili1;      // "Program Ayarları"
    QAction* YedeklemeGemii1;         // "Yedekleme Geçmişi"
    QAction* BulutGnderimGemii1;      // "Bulut Gönderim Geçmişi"
    QAction* Y1;                      // "Bulut Yedek Sunucuları"
    QAction* Yardim1;                 // "Yedekleme Yardım"
    QAction* rtibat1;                 // "İrtibat"
    QAction* Hakkinda1;               // "&Hakkında"
    QAction* Upgrade1;                // "Upgrade"
    QAction* MnuMusteriPaneli;        // "ZEPRALON Müşteri Paneli"
    QAction* MnuZepralonYoutube;      // "ZEPRALON Eğitim"
    QAction* MnuWebSitesi;            // the maker's web address
    QAction* ProgramSrmnKontrolEt1;   // "Program Sürümünü Kontrol Et"

    // Empties every filter control (the sort lists back on their first item).
    void FiltreTemizle();
    // The handlers. A refusal shows its text and abandons the command with the silent abort (EAbort).
    void sButton1Click(QObject* Sender);
    void ButtonDosyaClick(QObject* Sender);
    void DuzenleExecute(QObject* Sender);
    void KopyalaExecute(QObject* Sender);
    void sButton3Click(QObject* Sender);
    // The two run commands: Sender TumunuYedekle marks every listed job, anything else the selected one.
    void YedekleExecute(QObject* Sender);
    void HedefKlasorExecute(QObject* Sender);
    void sButton4Click(QObject* Sender);
    // Enter (character 13) in a filter control reopens the list.
    void QoFiltreEdit1KeyPress(QObject* Sender, QChar& Key);
    void FiltreleAExecute(QObject* Sender);
    void TemizleAExecute(QObject* Sender);
    void ComboboxSiralamaChange(QObject* Sender);
    // Enter in the grid is swallowed and edits the selected job.
    void QORXDBGrid1KeyPress(QObject* Sender, QChar& Key);
    void ProgramArayuzDili1Click(QObject* Sender);
    void YedeklemeGemii1Click(QObject* Sender);
    void BulutGnderimGemii1Click(QObject* Sender);
    void Y1Click(QObject* Sender);
    void Yardim1Click(QObject* Sender);
    void rtibat1Click(QObject* Sender);
    void Hakkinda1Click(QObject* Sender);
    void Upgrade1Click(QObject* Sender);
    void MnuMusteriPaneliClick(QObject* Sender);
    void MnuZepralonYoutubeClick(QObject* Sender);
    void MnuWebSitesiClick(QObject* Sender);
    void ProgramSrmnKontrolEt1Click(QObject* Sender);
    // The version service's address: key "SERVISADRESI" of section "SurumKontrol" in ayar.ini when it is an
    // https address, else the built-in one for the interface language.
    QString VersionServiceAddress() const;

    // --- progress window messages
    // WM_SHOWPROGRESS: creates the progress window when none exists. A manual run's is centred on the screen
    // and shown modally (the handler returns once it has closed; the nested loop handles every other
    // message); an automatic run's stays on top without taking the focus at the bottom right of the work
    // area, or stays hidden when "notprogressvisible.txt" is in the program folder.
    void WmShowProgress(TMessage& Message);
    // WM_CLOSEPROGRESS: lets the window close; a manual run's closes at once, an automatic run's 2000 ms later.
    void WmCloseProgress(TMessage& Message);
    // WM_PROGRESSRESET: while a window exists, resets its cancel button and bars (the worker has cleared the
    // cancel type and flag itself).
    void WmProgressReset(TMessage& Message);
    // Where an automatic run's window of FrameSize goes in the work area Available.
    static QPoint AutomaticProgressPosition(const QRect& Available, const QSize& FrameSize);

    // --- disk report strip and resizing
    TTimer* ResizeTimer = nullptr; // 250 ms, disabled at start; made by FormCreate
    // WM_DISKSTATUSCHANGED: loads DiskStatus_Ds from the engine's DiskStatusStr and lays the strip out.
    void WmDiskStatusChanged(TMessage& Message);
    // Every resize of the form restarts ResizeTimer; when it fires it posts WM_DISKSTATUSCHANGED once.
    void FormResize(QObject* Sender);
    void ResizeTimerTimer(QObject* Sender);

    // --- job editor hooks
    // Refreshes the open job editor's current job unless it is being edited or inserted; its errors are
    // swallowed (the editor shows the job as it was).
    void RefreshJobEditor();


protected:
    void WndProc(TMessage& Message) override;
    void changeEvent(QEvent* Event) override;

private:
    void postStartupOnce();
    // Shows Text and ends the program with ExitCode; where nobody could answer a box (no display), Text goes to
    // standard error only and the program ends at once.
    void endWithMessage(const QString& Text, int ExitCode);

    engine::ProgressFields FProgress;
    std::atomic<HWND> FHandle{0};
    std::unique_ptr<engine::IAdminLoginDialog> FLoginDialog;
    bool FStartupPosted = false;
    bool FGridHandedToQoGenel = false;
    int FCloseExitCode = 0;

    // private: start-up migrations and the administrator login
    // The dated copy EncryptPlainPasswords makes; a failure goes to the debug channel.
    void makeDatedDatabaseCopy();

    // private: filter bar, job commands, menu and version check
    void createCommandBars(QVBoxLayout* Layout);
    void createMainMenu();
    QAction* newAction(const QString& Name, const QString& Caption, const QKeySequence& Key,
                       void (TAnaF::*Handler)(QObject*));
    void showJobCount();
    void refuseEmptyList(QWidget* Control);
    void refuseDuringRun();
    void openEditorAndReturn(const app::JobEditorRequest& Request, qint64 Key);
    bool mayCloseMidRun() const;

    // private: progress window

    // private: disk report strip and resizing
    void resizeEvent(QResizeEvent* Event) override;

};

namespace app {

// The hints of a record navigator's ten buttons, in button order: the main form's navigator templates
// carry them, and the forms' navigators copy them (the job editor's reads the same).
QStringList NavigatorHints();

} // namespace app

// Globals of the unit.
extern TAnaF* AnaF;               // the main form
extern TQoGenelCmp* QoGenel;      // the program's only general component, owned by the main form
extern QPointer<TDiskReportPanel> DiskPanel; // the disk report strip at the bottom of the main form
extern bool FirstActivate;        // the start-up sequence has not begun
extern QString DatabaseFileName;  // the local database's file name in the data folder

// Form globals of the other units: the open form, or none. ShowFormModal (Genel.h) takes them.
extern QPointer<TForm> ProgressFormF;
extern QPointer<TForm> F_FtpLogF;
extern QPointer<TForm> F_YedekLogF;
extern QPointer<TForm> K_AdminPassF;
extern QPointer<TForm> K_YedeklemeF;
extern QPointer<TForm> K_ServerF;
extern QPointer<TForm> K_PrgAyarF;
extern QPointer<TForm> K_UpgradeF;
