#pragma once
// Unit K_PrgAyarU: the program settings editor TK_PrgAyarF. It edits the settings of "ayar.ini" through
// the data module's settings store (D_Genel->FsAyar): the messenger, SMS and mail notifications, the
// minimum free space of target disks, the notification period, the 7-Zip folder and the administrator
// password with its two remember flags. "Kaydet" writes them; "Vazgeç" and Esc close without storing.
// The three "Test" buttons send a test notification with the values on the form through a private
// snapshot of the store (TQoStorage::Snapshot): neither the live store nor the file changes before
// "Kaydet". Refusals focus the named control, show an information message (translated through the
// general component's _) and abort silently (EAbort). User-interface thread.

#include "Forms.h"

#include <QString>
#include <memory>

class QGroupBox;
class QLabel;
class QSpinBox;
class TButton;
class TCustomEdit;
class TJvCalcEdit;
class TQOFormHeader;
class TQoStorage;
class TsCheckBox;
class TsComboBox;
class TsComboEdit;
class TsPageControl;
class TsTabSheet;

class TK_PrgAyarF : public TForm {
    Q_OBJECT
public:
    // Creates the controls; FormCreate runs as the form's OnCreate (ui::CreateForm) and loads the settings.
    Q_INVOKABLE explicit TK_PrgAyarF(QObject* AOwner = nullptr);

    // --- components
    TQOFormHeader* QOFormHeader1;       // "Program Ayarları"
    TsPageControl* SAYFAKONTROL;
    TsTabSheet* PageGenel;              // "Genel"
    TsTabSheet* PagePRLBildirim;        // "Parlenti Bildirim"
    TsTabSheet* PageSMSBildirim;        // "SMS Bildirim"
    TsTabSheet* PageMAILBildirim;       // "Mail Bildirim"
    TsTabSheet* PageYetkiliGirisi;      // "Yetkili"
    // page "Genel"
    QGroupBox* GroupMinimumAlan;        // "Hedef Disk Minimum Alan Boyutu"
    TJvCalcEdit* edtMINIMUM_DISK_KONTROL_DEGERI;
    TsComboBox* CmbMINIMUM_DISK_KONTROL_TIPI; // "MB", "GB"
    QGroupBox* GroupBildirim;           // "Bildirim Ayarları"
    QSpinBox* EdtBildirimSure;          // 1..9999, step 5
    TsComboBox* CmbBildirimSureType;    // "Dakikada" 0, "Saatte" 1, "Günde" 2
    QGroupBox* GroupZip;                // "Zip Ayarları"
    TsComboEdit* EdtSevenZip;           // folder edit
    // page "Parlenti Bildirim"
    TsComboEdit* DirectoryEditPrln;     // folder edit
    TCustomEdit* EditPRLN;
    TButton* BtnPRLTest;
    // page "SMS Bildirim"
    TCustomEdit* edtSMSTelefonList;
    TButton* BtnSMSTest;
    // page "Mail Bildirim"
    QGroupBox* GroupMail;               // "Mail Ayarları"
    TCustomEdit* edtMailSunucusu;
    TCustomEdit* edtMaiGoruntuAdi;
    TCustomEdit* edtMailAdres;
    TCustomEdit* edtMailKullaniciAdi;
    TCustomEdit* edtMailKullaniciSifre; // masked
    TCustomEdit* edtMailPort;           // digits only
    TsCheckBox* ChkMailSLL;
    TsCheckBox* ChkMailOtomatik;
    TCustomEdit* edtMailAdresList;
    TButton* BtnMailTest;
    // page "Yetkili"
    QGroupBox* GroupYetkili;            // "Yetkili Girişi"
    TsCheckBox* CheckAdminHat1;         // remember at start-up
    TsCheckBox* CheckAdminHat2;         // remember while the program runs
    TCustomEdit* EditPass;              // masked, at most 16 characters
    TCustomEdit* EditPass2;
    // below the pages
    TButton* sButton1;                  // "Vazgeç" (Esc)
    TButton* sButton2;                  // "Kaydet"

    // --- events
    // Shows the page "Genel" and loads the settings.
    void FormCreate(QObject* Sender);
    // "Vazgeç" and Esc: closes the form; nothing is stored.
    void sButton1Click(QObject* Sender);
    // "Kaydet": stores the form's values and writes the file, then closes. A refusal keeps the form open.
    void sButton2Click(QObject* Sender);
    // The messenger test: "Test mesajı." as a command file in the form's folder for the form's users.
    void BtnPRLTestClick(QObject* Sender);
    // The SMS test: "Test mesajı." to the form's phones; shows the engine's error or "İşlem tamamlandı".
    void BtnSMSTestClick(QObject* Sender);
    // The mail test: subject "TEST", body "Test mesajı." with the form's mail settings; shows the engine's
    // error or "İşlem tamamlandı".
    void BtnMailTestClick(QObject* Sender);

private:
    // Puts the store's values into the controls. LOGININFO that cannot be read leaves both remember boxes
    // unchecked and the password edits empty.
    void LoadSettings();
    // Refuses "Parola ve Parola Tekrar uyuşmuyor." (focus EditPass2) when the password edits differ, then
    // puts the form's values into Ayar. With AWrite (Ayar is the live store) also LOGININFO, and the file
    // is saved; without it only the values the notifications read (Ayar is a snapshot). With AWrite, a 7-Zip
    // folder set where none was is refused (focus EdtSevenZip) while jobs would then zip through 7-Zip with a
    // password it cannot take, naming them.
    void StoreSettings(TQoStorage& Ayar, bool AWrite);
    // The names of the jobs that zip with a password 7-Zip cannot take (TK_YedeklemeF::SplitZipPasswordUsable),
    // sorted.
    static QStringList jobsWithoutSplitZipPassword();
    // A private snapshot of the live store holding the form's values (after the password check).
    std::unique_ptr<TQoStorage> TestSettings();
    // The two folder edits' button: picks a folder into the edit.
    void chooseFolder(TsComboEdit* Edit);

    // ADMINPASS as loaded (the stored hash, or empty): what the placeholder in both edits keeps.
    QString FStoredAdminPass;
};
