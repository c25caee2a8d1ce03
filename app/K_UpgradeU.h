#pragma once
// Unit K_UpgradeU: the dialog "Upgrade" (TK_UpgradeF) that turns the jobs of the program's two earlier
// versions into new jobs, rows of YEDEK. Version 3 kept one KEY=VALUE definition file per job in its
// installation folder ("<name>.nyd" a directory job, "<name>.fyd" a Firebird job); version 4 kept its
// jobs in three record-per-section files in the sub-folder "Data/" ("FileBackup.BSD", "FBBackup.BSD",
// "MSSQLBackup.BSD"). The dialog only adds rows: existing jobs are neither changed nor compared.
//
// One import is one transaction of the dialog's own (Aktarim_Tr): every row is posted inside it and
// committed at the end; any error rolls the whole import back and reaches the caller (the application's
// exception handler shows it). User-interface thread; the local database (D_Genel->Yedek_DB) must be
// connected when the form is made.

#include "Forms.h"

#include <QString>
#include <QStringList>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class TButton;
class TDataSet;
class TIBDataSet;
class TIBTransaction;
class TJvMemoryData;
class TQOFormHeader;
class TStringList;
class TsComboEdit;

namespace app {
struct UpgradeJob;
}

class TK_UpgradeF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_UpgradeF(QObject* AOwner = nullptr);
    ~TK_UpgradeF() override;

    // --- components
    TQOFormHeader* QOFormHeader1;  // "Upgrade"
    QGroupBox* RadioGroupSurum;    // "Geçiş yapılacak sürüm": item 0 "Korvanis 3" (preset), 1 "Korvanis 4"
    QButtonGroup* RadioGroupSurumItems;
    QGroupBox* sGroupBox1;         // "Eski sürümün kurulu olduğu dizin"
    QLabel* DirectoryEditPrlnLabel; // "Dizin seçiniz"
    TsComboEdit* DirectoryEditPrln; // the old version's installation folder; its button picks a folder
    TButton* sButton1;             // "Aktarıma başla"
    QAction* Kapat;                // Esc: closes the dialog
    TIBTransaction* Aktarim_Tr;    // the import's own transaction on Yedek_DB
    TIBDataSet* Yedek_Ds;          // "select * from YEDEK", BLKODU from YEDEK_GEN
    TJvMemoryData* DosyaKayit_T;   // the records of FileBackup.BSD
    TJvMemoryData* FBYedek_T;      // FBBackup.BSD
    TJvMemoryData* MSYedek_T;      // MSSQLBackup.BSD

    // The chosen item of RadioGroupSurum (0 or 1).
    int RadioGroupSurumItemIndex() const;
    void SetRadioGroupSurumItemIndex(int Value);

    // --- handlers
    // Opens Yedek_Ds and presets the folder "/ZEPRALON/Korvns3".
    void FormCreate(QObject* Sender);
    // "Aktarıma başla": refuses an empty folder text ("Klasörü belirtiniz." at the folder edit), asks
    // "Upgrade işlemine başlanılsın mı?" (No by default) and imports from the chosen version in one
    // transaction. Errors of the import roll it back and reach the caller; refusals raise the silent abort.
    void sButton1Click(QObject* Sender);
    // A row appended to Yedek_Ds gets FTPGONDER_SIL 0.
    void Yedek_DsAfterInsert(TDataSet* DataSet);
    void KapatExecute(QObject* Sender);
    // Refills the main form's group filter (there is none while no main form exists).
    void FormClose(QObject* Sender, TCloseAction& Action);

    // --- operations (each posts its rows in the import's transaction and commits them at its end, before
    // its closing message; sButton1Click rolls back what an error leaves)
    // Version 3: one row per "*.nyd" / "*.fyd" file (letter case ignored) directly in the folder as typed,
    // in the order found; then "%d adet yedekleme kayıt bilgisi aktarıldı." with the number of jobs imported.
    // A job with a text longer than its column, or with a character the database cannot store, is left out;
    // the message then lists each such text.
    void Surum3Aktar();
    // Version 4: the rows of the three data files of "<folder>/Data/" (a missing file is skipped); then
    // "Aktarım tamamlandı." (with the jobs left out listed as for version 3). Without the Data folder:
    // "Seçtiğiniz dizinde DATA klasörü bulunamadı." at the folder edit and the silent abort.
    void Surum4Aktar();
    // Appends and posts the row of one version-3 definition file (its lines Tanim, its name without the
    // extension Adi) as a job of type Tipi (1 directory, 2 Firebird), unless a text does not fit its column.
    // A YEDEK_SIL that is no number raises the conversion error.
    void TanimSatiriEkle(const TStringList& Tanim, int Tipi, const QString& Adi);

private:
    // Appends Job to Yedek_Ds and posts it; a job with a text its column cannot hold (refusalsOf), a period the
    // job editor refuses (TD_Genel::PeriodProblem) or a name that another job's meets (TD_Genel::JobNameProblem,
    // also against the jobs imported before it) is left out and its refusals noted for the closing message.
    void appendJob(const app::UpgradeJob& Job);
    // One line per text of Job that its column would cut: "<ADI> : "<caption>" alanı en fazla <n> karakter
    // olabilir." (a password's n counts its own characters, not its cipher's), or that holds a character the
    // database cannot store: "<ADI> : "<caption>" alanındaki "<character>" karakteri veritabanına kaydedilemez.".
    QStringList refusalsOf(const app::UpgradeJob& Job) const;
    // The refusals of the import for its closing message: empty, or a blank line, "Aktarılmayan yedekleme
    // kayıtları:" and one line each.
    QString refusedList() const;
    // Imports the records of one version-4 table (already loaded) as jobs of type Tipi.
    void appendVersion4Jobs(TJvMemoryData& Table, int Tipi);
    // Commits the import's rows, keeping the transaction open.
    void commitImport();
    // Drops what a failed import left: the unposted row, the transaction's rows; closes Yedek_Ds.
    void undoImport();

    QStringList FRefused; // the refusals of the import in progress
    int FRefusedJobs = 0; // the jobs they left out
};
