#pragma once
// Unit K_ServerU: the server editor TK_ServerF. It keeps the rows of YEDEKSUNUCU, the upload servers jobs
// send their results to: FTP, WebDAV and four cloud drives reached through the cloud helper. A server is
// added and edited one at a time in the modal panel dialog PanelSunucu over the one-row dataset Server_Ds,
// which commits every post and delete at once. Passwords are stored only ciphered (the _ENC columns).
// Closing after a change asks the engine to refresh the disk status. Opened by app::OpenServerEditor.
// User-interface thread.

#include "Forms.h"

#include <QList>

class QLabel;
class TDataSet;
class TDataSource;
class TIBDataSet;
class TIBTransaction;
class TJvDBCalcEdit;
class TQOFormHeader;
class TQORXDBGrid;
class TQoDBComboBox;
class TQoIBQuery;
class TsBitBtn;
class TsDBCheckBox;
class TsDBEdit;
class TsPageControl;
class TsPanel;
class TsTabSheet;

class TK_ServerF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_ServerF(QObject* AOwner = nullptr);
    ~TK_ServerF() override;

    // --- components
    TQOFormHeader* QOFormHeader1;
    TQORXDBGrid* QORXDBGrid1;
    TsBitBtn* ButtonEkle;
    TsBitBtn* ButtonDuzenle;
    TsBitBtn* ButtonSil;
    TsBitBtn* ButtonKapat;
    TQoIBQuery* ServerList_Q; // select * from YEDEKSUNUCU
    TDataSource* ServerList_S;
    TIBTransaction* Server_Tr; // read committed, record versions, no wait
    TIBDataSet* Server_Ds;     // the one server being added, edited or deleted
    TDataSource* Server_S;

    TsPanel* PanelSunucu; // the editing dialog's panel
    TQoDBComboBox* DBComboSunucuTipi;
    TsDBEdit* DBEditTanimi;
    TsPageControl* PageControlInfo;
    TsTabSheet* TabSheetFTP;
    TsTabSheet* TabSheetGDRIVE;
    TsTabSheet* TabSheetOneDrive;
    TsTabSheet* TabSheetDROPBOX;
    TsTabSheet* TabSheetYANDEX;
    TsTabSheet* TabSheetWebDAV;
    TsDBEdit* DbEditFTP_SUNUCUADRESI;
    TJvDBCalcEdit* DbCalcEditFTP_PORT;
    TsDBEdit* DbEditFTP_KULLANICI;
    TsDBEdit* DbEditFTP_SIFRE;
    TsDBCheckBox* DBCheckBoxFTP_PASIFMOD;
    TsDBCheckBox* DBCheckBoxFTP_KLASORAYNI;
    TsDBEdit* DbEditWDV_SUNUCUADRESI;
    TsDBEdit* DbEditWDV_KULLANICI;
    TsDBEdit* DbEditWDV_SIFRE;
    TsBitBtn* BtnTest;
    QList<TsBitBtn*> AuthButtons;  // the four "... yetki ver" buttons, in page order
    QList<TsBitBtn*> ResetButtons; // the four "Verdiğim yetkilendirmeyi kaldır" buttons
    TsBitBtn* ButtonFTPKaydet;
    TsBitBtn* ButtonFTPCancel;

    // Set after any successful post or delete.
    bool UpdateVar = false;

    // --- handlers
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void KapatExecute(QObject* Sender);
    void ButtonEkleClick(QObject* Sender);
    void ButtonDuzenleClick(QObject* Sender);
    void ButtonSilClick(QObject* Sender);
    void DBComboSunucuTipiChange(QObject* Sender);
    void ButtonFTPKaydetClick(QObject* Sender);
    void ButtonFTPCancelClick(QObject* Sender);
    void ButtonGDriveAuthClick(QObject* Sender);
    void ButtonGDriveResetClick(QObject* Sender);
    void BtnTestClick(QObject* Sender);
    void Server_DsAfterInsert(TDataSet* DataSet);
    void Server_DsBeforePost(TDataSet* DataSet);
    void Server_DsAfterPost(TDataSet* DataSet);

    // True while the cloud helper works for an authorise or revoke button.
    bool CloudBusy() const { return FCloudBusy; }

private:
    void ShowKindPage();
    void buildPanel();
    // The checks of "Kaydet" (each a refusal that aborts), then the post.
    void checkAndPost();
    void postWhenEditing();
    void reopenList(qint64 LocateKey);
    qint64 currentListKey() const;
    QString text(const char* Field) const;
    // Runs a cloud helper command for the pressed button with the form disabled; the outcome shows as a
    // balloon at the button.
    void runCloudCommand(QObject* Sender, bool Login);

    bool FCloudBusy = false;
};
