#pragma once
// Unit K_NBackupRestoreU: TK_NBackupRestore, the restore of one point of an incremental chain. Firebird: the
// month's level-0, the day's level-1 and a chosen level-2 file merged by nbackup into a new database file;
// SQL Server: the month's full backup without recovery, then a chosen differential with recovery, into a
// database that does not exist yet. The lists follow the chain's folders below the job's year folder.
// User-interface thread.

#include "RestoreToolSupport.h"

#include <QPointer>

class TK_NBackupRestore : public TRestoreToolForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_NBackupRestore(QObject* AOwner = nullptr);

    // --- components of its own: the sizes of the level-0 (or full) and the level-1 file
    QLabel* LblSizeAy;
    QLabel* LblSizeGun;

    // --- handlers
    void FormShow(QObject* Sender);
    void DirectoryEditKaynakChange(QObject* Sender);
    void ComboYilChange(QObject* Sender);
    void ComboAyChange(QObject* Sender);
    void ComboGunChange(QObject* Sender);
    void ComboSaatChange(QObject* Sender);
    void ComboSaatDosyaChange(QObject* Sender);
    void YukleExecute(QObject* Sender);

    // Fills Combo with the sub-folders of Folder (name shown, path as value), in the file system's order.
    void KlasorComboDoldur(const QString& Folder, TQoFiltreLangCombo* Combo);
    // Fills Combo with the chain files of Folder (ZamanKismi of the name shown, path as value).
    void DosyaListesiDoldur(const QString& Folder, TQoFiltreLangCombo* Combo);
    // The name without its extension from the character after its last "_" (all of it without "_").
    static QString ZamanKismi(const QString& FileName);
    // The chosen point into LblInfo and the sizes of the chain's files.
    Q_INVOKABLE void BilgiYaz();
    // Runs nbackup's restore of the three chain files into Target and waits, the user interface served
    // meanwhile. True when it ended with exit code 0 and Target exists; after a failure a Target this run
    // made is removed and nbackup's output goes into Failure and the debug channel. Exit code 0 does not
    // prove the chain whole: the caller checks the database.
    bool NBackupCalistir(const QString& NBackupPath, const QString& Target, const QString& Month, const QString& Day,
                         const QString& Hour, QString& Failure);

private:
    // The chosen chain folder's own name ("<database>_<year>").
    QString ChainName() const;
    // The month as the month folder's name gives it (up to its first "_").
    QString Month() const;
    // The level-0 (or full) file and the level-1 file of the chosen folders; empty when not chosen.
    QString MonthFile() const;
    QString DayFile() const;
    bool Validate();
    void FirebirdRestore();
    void SqlServerChainRestore();
};

// The form while it is open.
extern QPointer<TK_NBackupRestore> K_NBackupRestore;
