#pragma once
// What the two restore tools (K_BackupRestoreU, K_NBackupRestoreU) share: their common form with the five
// public fields and the controls both have, a radio group and a folder edit, the checks of the target,
// the reading of the job's login, the SQL Server restore and the wait state. User-interface thread.

#include "Forms.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <functional>

#include "QoEdit.h"

class QAction;
class QGridLayout;
class QLabel;
class QRadioButton;
class TActionList;
class TCustomEdit;
class TQOFormHeader;
class TQoFiltreLangCombo;
class TsBitBtn;
class TsPageControl;
class TsTabSheet;

// A group of radio buttons, one per item, in Columns columns. OnClick follows the user's clicks.
class TsRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TsRadioGroup(QWidget* AOwner = nullptr);
    void SetItems(const QStringList& Items, int Columns);
    int ItemIndex() const;
    // Checks item Value (-1: none); raises OnClick as a click does.
    void SetItemIndex(int Value);
    std::function<void(QObject* Sender)> OnClick;

private:
    QList<QRadioButton*> FButtons;
};

// A folder edit: its button opens a folder dialog (Qt's own, not the desktop's) at the typed folder;
// OnChange follows every change of the text (typed, chosen or set by code).
class TRestoreDirectoryEdit : public TQoBtnEdit {
    Q_OBJECT
public:
    explicit TRestoreDirectoryEdit(QWidget* AOwner = nullptr);
    std::function<void(QObject* Sender)> OnChange;
};

// The form both tools are: fixed size, centred, one page of controls, the action Yukle on "Geri Yükle".
class TRestoreToolForm : public TForm {
    Q_OBJECT
public:
    explicit TRestoreToolForm(QObject* AOwner, const QString& Title);

    // --- public fields (the opener fills them before the form is shown)
    QString GRoot;        // the folder whose sub-folders are listed
    QString GIP;          // the Firebird server's address
    QString GYedekBLKodu; // the job's key as decimal text
    QString GType;        // "2" Firebird, "3" SQL Server
    QString GKaynak;      // the job's source (SQL Server: the database name)

    // --- components both tools have
    TQOFormHeader* QOFormHeader1;
    TsPageControl* PageControl1;
    TsTabSheet* PageFirebird;
    TRestoreDirectoryEdit* DirectoryEditKaynak;
    TQoFiltreLangCombo* ComboYil;
    TQoFiltreLangCombo* ComboAy;
    TQoFiltreLangCombo* ComboGun;
    TQoFiltreLangCombo* ComboSaat;
    TQoFiltreLangCombo* ComboSaatDosya;
    QLabel* LblSizeSaat;
    TRestoreDirectoryEdit* DirectoryEditHedef;
    TCustomEdit* EditHedefAdi;
    QLabel* LblInfo;
    QLabel* LblCheckNote; // what the checks of a Firebird backup and of its restored database see
    TsBitBtn* ButtonGeriYukle;
    TActionList* ActionList1;
    QAction* Yukle;
    // The labels of the rows, by their field's caption.
    QLabel* LabelOf(QWidget* Control) const;

    // The indexes a restore service's output names: every index of the backup, and those it activated.
    struct IndexReport {
        QStringList Restored, Activated;
    };

    // The validation message for a missing or invalid field: "Eksik/Geçersiz bilgi girişi : " + the
    // translated field name. Always false (the command ends).
    bool FieldMessage(const QString& Field) const;
    // The target name without every occurrence of its own extension ("a.b.gdb" gives "a.b").
    static QString BareTargetName(const QString& Name);
    // "<size in MB> MB" of the file at Path with the settings' decimal separator; empty when it is no file.
    static QString SizeText(const QString& Path);
    // The chosen item's Values entry of a list; empty when none is chosen.
    static QString ChosenValue(const TQoFiltreLangCombo* Combo);

protected:
    // Adds a row to the page's grid: the label Caption, Control and, when given, a size label.
    QLabel* AddRow(const QString& Caption, QWidget* Control, QWidget* Beside = nullptr);
    // Puts Control (and its label) at the row where Place stands.
    void MoveToRowOf(QWidget* Control, QWidget* Place);
    // Sets up the SQL Server page: the target folder hidden, GKaynak as the name, the page captioned.
    void ArrangeForSqlServer();
    // A list's refill: emptied (both Items and Values) and redrawing held; then no item chosen, the
    // redrawing back and the list's change handler called, which empties the levels below it.
    static void BeginFill(TQoFiltreLangCombo* Combo);
    static void EndFill(TQoFiltreLangCombo* Combo);
    // Translation through the general component.
    static QString Tr(const QString& Text);
    static void Info(const QString& Text);
    // A yes/no question (No the default, the question icon): true for yes.
    static bool Ask(const QString& Text);

    // The Firebird target file (the folder's trimmed text + the bare name + ".fdb") after the checks that
    // come before any question: false, after the message, when it is the program's own database. A target that
    // is a symbolic link is followed: Target becomes the real file's path, so the restore replaces the database
    // the link points to and the link stays; a link that points nowhere is refused, naming where it points. A
    // folder, or a link to one, is refused.
    bool FirebirdTarget(QString& Target) const;
    // The job's login, read through the backup worker's connection and released at once.
    struct JobLogin {
        bool Found = false;
        QString UserName, Password;
        QStringList SqlServerParams; // the SQL Server connection lines (SqlServerConnectParams)
        QString ZipPassword;         // the job's zip password (empty: none, or unreadable)
    };
    JobLogin ReadJobLogin() const;
    // The SQL Server restore of the database Name: First WITH NORECOVERY (moved to new files when the
    // backup lists its data and log file), then Second WITH RECOVERY; the messages of the outcome. The
    // question was asked. A missing job row restores nothing.
    void SqlServerRestore(const QString& Name, const QString& First, const QString& Second);
    // The statements of SqlServerRestore under the connection's lock; false when the database exists.
    static bool SqlServerStatements(const JobLogin& Login, const QString& Name, const QString& First,
                                    const QString& Second);
    // After a successful Firebird restore: "Geri yükleme tamamlandı" and the folder opened on the desktop.
    void FirebirdRestored(const QString& Folder);

    // A process that holds the file Path, as "name (pid)"; empty when none is seen or when Path is no file.
    // First a lock on the file, which /proc/locks shows whatever account holds it (an embedded engine and a
    // server lock every database file they have open); then the open files of the processes this account may
    // look at (this process's own are not counted).
    static QString FileHolder(const QString& Path);
    // Why Target may not be replaced now, as the message to show: a process holds it (FileHolder), or a lock
    // that no process the system shows holds, or the file cannot be opened to try its lock. Empty when it is
    // free (or does not exist); then, when HeldLock is given, the descriptor of an exclusive lock on Target is
    // left there (-1 without one) to be closed after Target was replaced: no engine opens it meanwhile.
    static QString TargetRefusal(const QString& Target, int* HeldLock = nullptr);
    // The refusal of TargetRefusal shown: false. True when Target is free.
    static bool TargetFree(const QString& Target);
    static QString HeldMessage(const QString& Holder, const QString& Target);
    // What is wrong with the indexes and keys of the database file Database (attached with Login): an index of
    // Indexes.Restored that is missing, one of Indexes.Activated, a primary key's, a unique constraint's or a
    // foreign key's index that is missing or inactive, or the database not online. Empty when nothing is.
    static QStringList IndexFaults(const QString& Database, const JobLogin& Login, const IndexReport& Indexes);
    // The names of objects, columns, parameters and grantees of the database file Database (attached with Login)
    // that hold a line feed, without their padding. Raises with the engine's text when it cannot be read.
    static QStringList NamesWithLineBreaks(const QString& Database, const JobLogin& Login);
    // Checks the restored database Temporary (the engine's full offline validation with Login, then
    // IndexFaults), refuses a target another process opened meanwhile, and renames Temporary over Target in one
    // step. False with the reason in Reason (Temporary removed); the old Target is untouched then.
    static bool PutRestoredInPlace(const QString& Temporary, const QString& Target, const JobLogin& Login,
                                   QString& Reason, const IndexReport& Indexes = {});
    // Text, a failure's words, with " (<Path> : diskte yeterli boş alan yok)" when they say the disk is full.
    static QString WithDiskFull(const QString& Text, const QString& Path);

    // Whether the backup's files (Files: the backup, each part of a split archive, each level of a chain) may be
    // restored, after their check against the SHA256SUMS lists beside them (CheckBackupDigests), made in the wait
    // state with the user interface served. False, after the message naming the file, when a file does not match
    // its line, its list names it nowhere, a part its list names is missing, or a file or list cannot be read. True
    // otherwise; first the user reads that nothing proves the files without any list beside them whole.
    bool BackupProven(const QStringList& Files);

    // The wait state of a restore ("Geri yükleme yapılıyor...", or Text); it ends when the object goes.
    class Busy {
    public:
        explicit Busy(TRestoreToolForm& Form, const QString& Text = QStringLiteral("Geri yükleme yapılıyor..."));
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TRestoreToolForm& FForm;
    };

    QGridLayout* FGrid;
    int FRows = 0;
};
