#pragma once
// How the main form and the job editor open the program's other forms. Each form's unit defines its
// opener; an opener shows its form modally (ShowFormModal), frees it and returns when it has closed. The
// administrator gate is the caller's: an opener does not ask for the password.

class TDataSet;
class QWidget;

namespace app {

// Program settings (unit K_PrgAyarU).
void OpenProgramSettings();
// Backup history (unit F_YedekLogU) and upload history (unit F_FtpLogU).
void OpenBackupHistory();
void OpenUploadHistory();
// Server editor (unit K_ServerU).
void OpenServerEditor();
// Import from the previous version (unit K_UpgradeU).
void OpenUpgrade();

// The job editor (unit K_YedeklemeU). New job: YedekTipi the chosen type, CloseAfterCancel true. Edit:
// YedekBLKodu the job's key, YedekTipi its TIPI. Copy: YedekTipi the source's TIPI, AppendDataset an open
// one-row dataset holding the source job (the caller frees it afterwards).
struct JobEditorRequest {
    int YedekTipi = 0;
    int YedekBLKodu = 0;
    TDataSet* AppendDataset = nullptr;
    bool CloseAfterCancel = false;
};
void OpenJobEditor(const JobEditorRequest& Request);

// The job editor's restore command ("Geri Yükle"): Job is the editor's job dataset, NavigatorBar the
// control that takes the focus when there is no saved job. Refuses an edited record, an empty list and a
// running backup; otherwise opens the restore tool that fits the job (unit K_BackupRestoreU or
// K_NBackupRestoreU).
void OpenRestoreTool(TDataSet& Job, QWidget* NavigatorBar);

} // namespace app
