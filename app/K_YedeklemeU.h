#pragma once
// Unit K_YedeklemeU: the job editor TK_YedeklemeF. One modal form creates, edits, copies and deletes the
// backup jobs (table YEDEK) of the four types (1 directory, 2 Firebird, 3 SQL Server, 4 MySQL); the type,
// the chosen interval, server and options decide which controls show. The main form opens it through
// app::OpenJobEditor (FormOpeners.h). User-interface thread.

#include "DateUtils.h"
#include "Forms.h"

#include <QtGlobal>

class QAction;
class QGroupBox;
class QLabel;
class QScrollArea;
class TButton;
class TCustomEdit;
class TCustomMemo;
class TDataSet;
class TDataSource;
class TField;
class TIBDataSet;
class TIBTransaction;
class TJvSelectDirectory;
class TOpenDialog;
class TQOFormHeader;
class TQoDBBtnEdit;
class TQoDBComboBox;
class TQoDBTimeEdit;
class TQoPopup;
class TQoQuickHelpBtn;
class TsDBCheckBox;
class TsDBComboBox;
class TsDBEdit;
class TsDBNavigator;
class TsPageControl;
class TsPanel;
class TsTabSheet;

// The key of the job the editor opens for editing; 0 for a new job or a copy. The editor clears it once
// it has used it.
extern qint64 YedekBLKodu;

class TK_YedeklemeF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_YedeklemeF(QObject* AOwner = nullptr);
    ~TK_YedeklemeF() override;

    // --- public fields
    int YedekTipi = 0;                  // the type the form is arranged for (1..4)
    TDataSet* AppendDataset = nullptr;  // a copy's source job (not owned), or none
    bool CloseAfterCancel = false;      // cancelling the unsaved new job closes the editor
    bool UpdateVar = false;             // a post or delete happened: closing asks for a disk-status refresh
    TQoDBBtnEdit* FActiveShowEdit = nullptr; // the edit whose list the list popup edits

    // --- data
    TIBTransaction* Yedek_Tr;  // the form's own transaction (read committed, record versions, no wait)
    TIBDataSet* Yedek_Ds;      // the jobs, on the data module's Yedek_DB
    TDataSource* Yedek_S;

    // --- components
    TQOFormHeader* QOFormHeader1;
    TsPageControl* PageControl1;
    TsTabSheet* TabSheet1;
    QScrollArea* ScrollBoxSayfa; // the first page's controls: they scroll on a screen too low for them
    TsTabSheet* TabSheet2;
    TsDBNavigator* BiDiDBNavigator1;
    QAction* Kapat;

    QGroupBox* GroupBoxBilgi;
    TsDBEdit* EditYEDEKNAME;
    TsDBComboBox* DBComboBoxGrup;
    TsDBEdit* DBEdit2;

    TsDBCheckBox* CheckAKTIF;
    QGroupBox* GroupBoxOtoYedek;
    QLabel* LabelHer;
    TsDBEdit* DBEditPeryot;
    TQoDBComboBox* RxDBComboBoxAralik;
    QLabel* LabelBir;
    QLabel* LabelSaat;
    TQoDBTimeEdit* QoDBTimeEditYedeklemeSaati;
    QLabel* LabelDeYedekle;
    TQoDBComboBox* DBComboBoxGun1;
    TQoDBComboBox* DBComboBoxGun2;
    QLabel* LabelGunu;
    QLabel* LabelFormul;
    TsDBEdit* EditCronTime;
    TQoQuickHelpBtn* BtnHelpCron;
    QGroupBox* GroupBoxOtoSil;
    TQoDBComboBox* RxDBComboBoxOtoSil;
    QLabel* LabelX;
    TsDBEdit* DBEditX;

    QGroupBox* GroupBoxDizin;
    TsDBCheckBox* CheckALTDZ;
    TQoDBComboBox* RxDBComboBoxChange;
    TQoQuickHelpBtn* BtnDBComboBoxChangeHelp;
    TButton* sSpeedButton8;
    TButton* sButton1;
    QGroupBox* GroupBoxFirebird;
    TQoDBBtnEdit* QoDBBtnEditFBUser;
    TQoDBBtnEdit* QoDBBtnEditFbPassword;
    QGroupBox* GroupBoxMSSQL;
    TsDBComboBox* ComboBoxInstance;
    TQoDBBtnEdit* QoDBBtnEditMSSQLUser;
    TQoDBBtnEdit* QoDBBtnEditMSSQLPassword;
    TsDBCheckBox* sDBCheckBox1;
    QGroupBox* GroupBoxMySQL;
    TQoDBBtnEdit* QoDBBtnEdit2;
    TQoDBBtnEdit* QoDBBtnEdit1;
    TsDBEdit* sDBEdit2;

    QGroupBox* GroupBoxNesne;
    QLabel* LabelKaynak;
    TQoDBBtnEdit* QoDBBtnEditKaynak;
    TsDBComboBox* ComboVT;
    TQoQuickHelpBtn* HelpBtnFirbirdKaynak;
    QLabel* LabelFirebirdNot;
    TQoDBBtnEdit* QoDBBtnEditHedef;
    TQoDBBtnEdit* QoDBBtnEditHedef2;
    TsDBCheckBox* CheckUZYZ;

    QGroupBox* GroupBoxZip;
    TsDBCheckBox* CheckZIP;
    TButton* ButtonZipSifre;
    QLabel* LabelParcala;
    TsDBEdit* DBEditParcalaMB;

    QGroupBox* GrpNBackupOzel;
    TsDBCheckBox* CheckNBackup;
    TQoQuickHelpBtn* QoQuickHelpBtn2;
    TButton* ButtonNBackupGeriYukle;
    TsDBCheckBox* ChkCompressBackupSQLServer;
    TQoQuickHelpBtn* BtnCompressBackupSQLServer;

    TQoDBComboBox* DBComboServer;
    TButton* sButton3;
    TsPanel* PanelServer;
    TsDBCheckBox* DBCheckBoxOMDS;
    QGroupBox* GroupBoxSunucuOtoSil;
    TQoDBComboBox* RxDBComboBoxSunucuOtoSil;
    QLabel* LabelSunucuX;
    TsDBEdit* DBEditSunucuX;

    QAction* Yedekle;
    TButton* ButtonYedekle;
    QLabel* LblSonYedek;

    // The dialog panels of the second page.
    TsPanel* PanelDosyaTip;
    TCustomMemo* MemoDosyaTipi;
    TsPanel* PanelzipSifre;
    TCustomEdit* EditZipSifre1;
    TCustomEdit* EditZipSifre2;
    TsPanel* PanelHaricler;
    TQoQuickHelpBtn* QoQuickHelpBtn1;
    TCustomMemo* MemoHaric;
    TsPanel* PnlShowMemo;
    TCustomMemo* MemShowMemo;

    // --- handlers
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void KapatExecute(QObject* Sender);
    void CheckAKTIFClick(QObject* Sender);
    void CheckZIPClick(QObject* Sender);
    void CheckNBackupClick(QObject* Sender);
    // The interval arrangement; also the change handler of both day combos.
    void RxDBComboBoxAralikChange(QObject* Sender);
    void RxDBComboBoxOtoSilChange(QObject* Sender);
    void RxDBComboBoxSunucuOtoSilChange(QObject* Sender);
    void DBComboServerChange(QObject* Sender);
    // "Sunucular": the server editor, then the server combo anew.
    void sButton3Click(QObject* Sender);
    void ButtonNBackupGeriYukleClick(QObject* Sender);
    void Yedek_DsAfterInsert(TDataSet* DataSet);
    void Yedek_DsAfterScroll(TDataSet* DataSet);
    void Yedek_DsAfterRefresh(TDataSet* DataSet);
    // After a post and after a delete.
    void Yedek_DsAfterPost(TDataSet* DataSet);
    void Yedek_DsAfterCancel(TDataSet* DataSet);
    // Before every post: the record's checks (refusals raise the silent abort), then the password and
    // digest step.
    void Yedek_DsBeforePost(TDataSet* DataSet);
    // "Şimdi Yedekle": refused while the record is edited, for an empty list and during a run; otherwise
    // flags the shown job (MANUELYEDEKAL) and starts the manual run.
    void YedekleExecute(QObject* Sender);
    // Refuses during a run; otherwise asks "Kaydı silmek istiyor musunuz ?" (no is the default).
    void Yedek_DsBeforeDelete(TDataSet* DataSet);

    // --- dialogs
    // The cron preview: a left press on BtnHelpCron, for the cron interval, puts the next 20 times of the cron
    // edit's text (from the last run, or from now for a job that never ran) into the button's help lines;
    // an empty or unreadable text is refused at the edit (the silent abort), so no help window follows.
    void BtnHelpCronMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // "Zip şifresi": PanelzipSifre as a dialog; its edits keep what was typed for the life of the editor.
    void ButtonZipSifreClick(QObject* Sender);
    // Its "Tamam": refuses an empty edit or two different texts; otherwise ZIPPAROLA_ENC := the cipher of the
    // first text as typed, ZIPPAROLA := empty (the record in edit state), and the dialog ends with OK.
    void ButtonZipSifreOKClick(QObject* Sender);
    // A password 7-Zip takes for a split archive: printable ASCII only; the refusal's text.
    static bool SplitZipPasswordUsable(const QString& Password);
    static QString SplitZipPasswordRefused();
    // "Yedeklenecek Dosyalar" and its "Tamam": DOSYALAR, one mask per line of MemoDosyaTipi.
    void sSpeedButton8Click(QObject* Sender);
    void ButtonDosyaTipOKClick(QObject* Sender);
    // "Hariç Tutulacak Klasör ve Dosyalar", its "Tamam" and its "Vazgeç": HARIC_DOSYA, one entry per line of
    // MemoHaric.
    void sButton1Click(QObject* Sender);
    void sButton4Click(QObject* Sender);
    void sButton2Click(QObject* Sender);

    // --- SqlServer
    // First drop-down only (the combo's Tag turns 1): the SQL Server instances of this machine.
    void ComboBoxInstanceDropDown(QObject* Sender);
    // First drop-down only: the databases of the record's SQL Server (from the database id 5 on), through
    // the data module's SQL Server connection; a failure goes to the application's error handler and the
    // next drop-down tries again.
    void ComboVTDropDown(QObject* Sender);

    // --- lists
    TQoPopup* QoPopup1;                      // shows PnlShowMemo under the source or a target edit
    TJvSelectDirectory* JvSelectDirectory1;  // the folder picker
    TOpenDialog* OpenDialog1;                // the open dialog of Firebird database files
    // Double-click on the source or a target edit: ShowFieldMemo of that edit.
    void QoDBBtnEditKaynakDblClick(QObject* Sender);
    // "Seç": keeps the list popup open and adds a picked folder (directory job) or an existing picked
    // file (Firebird job) as a new line; nothing more for the other types.
    void BtnSecMemoClick(QObject* Sender);
    // "Tamam" of the list popup: the memo's lines, each followed by ";", into FActiveShowEdit's field
    // (edit state first; an empty memo writes an empty value); then the popup closes.
    void BtnTamamMemoClick(QObject* Sender);
    // The source's browse button: a picked folder (directory job) or an existing picked file (Firebird
    // job) into KAYNAK; nothing for the other types or a cancelled dialog.
    void QoDBBtnEditKaynakBtnClick(QObject* Sender);
    // The browse button of both targets: a picked folder into the pressed edit's field.
    void QoDBBtnEditHedefBtnClick(QObject* Sender);


private:
    // The folder picker and the open dialog start where Text's path (a list's last entry) is, or the
    // nearest folder above it that exists.
    void startDialogsAt(const QString& Text);
    void buildForm();
    void layoutFirstPage();
    // The size that shows the whole first page as it is arranged now (with the header and the navigator).
    QSize WholePageSize() const;
    void buildSecondPage();
    void OpenJobs();
    void ArrangeForType(int Tipi);
    void FillServerCombo();
    bool ServerRetentionAllowed() const;
    // The password and digest step of the before-post: a changed or new DBPASSWORD goes enciphered into
    // DBPASSWORD_ENC; CHANGE_MD5 and DBPASSWORD are emptied.
    void MovePasswordAndClearDigest();
    // The checks of the before-post, in order; each refusal shows its message and raises the silent abort.
    void CheckBeforeSave();
    // Whether the save stores DBPASSWORD anew: a new record, or a password that differs from the one read.
    bool TypedPasswordChanged() const;
    // The copy's DBPASSWORD: the source's stored password, deciphered, so that the save enciphers it again. A
    // stored password that cannot be deciphered leaves the copy without one (DBPASSWORD_ENC emptied too) and
    // tells the user once, when the editor shows, to type it again.
    void CopyPassword(TDataSet& Source);
    // The clock of the editor's checks and preview: the engine's (D_Genel->CurrentTime), else Now().
    static TDateTime ClockNow();
    // True when Folder exists or the user lets it be made (with its parents) after Question.
    bool AskToCreateFolder(const QString& Folder, const QString& Question);
    void attachAfterScroll();

    bool FClosing = false;

    // --- dialogs
    // Wires the handlers of the dialogs to their controls.
    void connectDialogs();
    // Puts the record into edit state unless it is being edited or inserted.
    void editRecord();
    // Whether Value fits Field's column (the dataset would cut a longer text to it); when it does not, the
    // refusal names the field by Caption and focuses Control (a message, no abort).
    bool fitsColumn(TField* Field, const QString& Value, const QString& Caption, QWidget* Control);
    // The most characters a zip password may have for its cipher to fit ZIPPAROLA_ENC.
    int longestZipPassword() const;
    // Ends the dialog in which Panel is shown with Result.
    void closePanelDialog(QWidget* Panel, int Result);
    // Fills Memo with the lines of Field and shows Panel as the dialog Title.
    void showMemoDialog(QWidget* Panel, TCustomMemo* Memo, const char* Field, const QString& Title);
    // Field := the lines of Memo joined by CR LF (the record in edit state); the dialog ends with OK. Lines
    // that do not fit the column are refused by the name of Opener, the dialog's button, and stay in Memo.
    void storeMemoDialog(QWidget* Panel, TCustomMemo* Memo, const char* Field, const TButton* Opener);

    // --- SqlServer
    void connectSqlServer();

    // --- lists
    void connectLists();
    // Shows the field of Edit in the list popup under Edit, one ";"-separated entry a line; nothing for
    // an edit without a data field or data source.
    void ShowFieldMemo(TQoDBBtnEdit* Edit);
    // The name the form gives the field of Edit (its label's caption).
    QString captionOf(const TQoDBBtnEdit* Edit) const;
    // Writes Value into Edit's field (edit state first) when it fits the column; otherwise refuses (the
    // silent abort) with the field's name, focusing Focus. Nothing for an edit without a field.
    void writeEditField(TQoDBBtnEdit* Edit, const QString& Value, QWidget* Focus);
    // The list popup at FActiveShowEdit's bottom-left corner, 3 pixels to the left.
    void showListPopup();
    // Closes an open list popup, so that its panel goes back while the page that holds it still stands.
    void closeListPopup();
};

