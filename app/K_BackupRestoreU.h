#pragma once
// Unit K_BackupRestoreU: TK_BackupRestore, the restore of one full backup of a Firebird job (a .fbk through
// the restore service into a new database file) or of a SQL Server job (a .mdb through RESTORE statements
// into a database that does not exist yet). The backup is chosen by the moment of its run among the run
// folders under the job's target folder, or by its path. The unit also holds the job editor's restore
// command (app::OpenRestoreTool, FormOpeners.h). User-interface thread.

#include "RestoreToolSupport.h"

#include <QPointer>

class QFileDialog;
class TIBRestoreService;

class TK_BackupRestore : public TRestoreToolForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_BackupRestore(QObject* AOwner = nullptr);

    // --- components of its own
    TsRadioGroup* RgpType;        // 0 "Klasörlü Seçim İle", 1 "Dosya Yolu İle"
    QGroupBox* sGroupBox1;        // the choice by moment
    QGroupBox* sGroupBox2;        // the choice by path
    TQoFiltreLangCombo* ComboDakika;
    TQoBtnEdit* FileEditKaynak;
    QFileDialog* OpenDialog1;
    QLabel* LblStatus;            // the restore service's last line
    TIBRestoreService* IBRestoreService1;

    // --- handlers
    void FormShow(QObject* Sender);
    void RgpTypeClick(QObject* Sender);
    void DirectoryEditKaynakChange(QObject* Sender);
    void ComboYilChange(QObject* Sender);
    void ComboAyChange(QObject* Sender);
    void ComboGunChange(QObject* Sender);
    void ComboSaatChange(QObject* Sender);
    void ComboDakikaChange(QObject* Sender);
    void ComboSaatDosyaChange(QObject* Sender);
    void FileEditKaynakButtonClick(QObject* Sender);
    void YukleExecute(QObject* Sender);

    // Fills one moment list from the stamped sub-folders of Root: the level Combo stands for, of the
    // folders whose higher levels give Prefix; each value once, in the file system's order.
    void ZamanComboDoldur(const QString& Root, TQoFiltreLangCombo* Combo, const QString& Prefix);
    // Fills Combo with the backup files of the run Stamp below Root (the path below the run's folder shown, the
    // full path as value).
    void DosyaComboDoldur(const QString& Root, TQoFiltreLangCombo* Combo, const QString& Stamp);
    // The chosen moment into LblInfo and the chosen file's size into LblSizeSaat.
    void BilgiYaz();

    // The .fbk files in a zip archive or a split archive's first part ("x.zip.001"), as 7-Zip lists them.
    static QStringList ArchivedBackups(const QString& Archive);
    // Unpacks Entry of Archive (every .fbk when Entry is empty, which must then be one) into Folder with
    // 7-Zip; the unpacked file's path, or an empty text with the reason in Error.
    static QString UnpackBackup(const QString& Archive, const QString& Entry, const QString& Folder,
                                const QString& Password, QString& Error);
    // Whether the restore service's verbose output Lines tell a complete restore: every line the restore's own
    // ("gbak:"), none of its words for a damaged or cut backup or an unfinished step, and its end ("finishing,
    // closing, and going home", after which only its closing steps come). Names are the names of the restored
    // database that hold a line feed (NamesWithLineBreaks): the lines such a name goes on in count as its own
    // line's (JoinNameLines). False with the service's own words in Reason. Indexes receives the indexes the
    // output names.
    static bool RestoreOutputComplete(const QStringList& Lines, QString& Reason, IndexReport& Indexes,
                                      const QStringList& Names = {});
    // Lines with each line that goes on with a name of Names joined to the restore's line the name began on (by
    // a line feed); the others as they are.
    static QStringList JoinNameLines(const QStringList& Lines, const QStringList& Names);

private:
    // The walk below Folder; Run is the run's folder once the walk is inside one.
    void YedekDosyaAra(const QString& Folder, TQoFiltreLangCombo* Combo, const QString& Stamp,
                       const QString& Run = QString());
    // The prefix of the chosen levels above Combo ("" when a level is not chosen), and whether all are.
    QString ChosenStamp(int Levels, bool& Complete) const;
    bool Validate();
    void FirebirdRestore(const QString& Chosen);
};

// The form while it is open.
extern QPointer<TK_BackupRestore> K_BackupRestore;
