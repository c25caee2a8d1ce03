#pragma once
// Unit F_FtpLogU: the upload history TF_FtpLogF. It lists the rows of the upload queue FTPQUEUE (uploads
// that wait and uploads that failed) with their job and server, and can delete one row, empty the queue,
// and put a failed upload back into the queue and start a run at once. Opened modally from the main menu
// (app::OpenUploadHistory); the global F_FtpLogF holds it while it is open, and the backup worker posts it
// WM_REFRESHFTPLOG at the end of each run. User-interface thread, except UploadHistoryHandle.

#include "Forms.h"

class QAction;
class TActionList;
class TButton;
class TDataSet;
class TDataSource;
class TQOFormHeader;
class TQORXDBGrid;
class TQoIBQuery;

class TF_FtpLogF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_FtpLogF(QObject* AOwner = nullptr);
    ~TF_FtpLogF() override;

    // --- components
    TQOFormHeader* QOFormHeader1;
    TQORXDBGrid* QORXDBGrid1;
    TQoIBQuery* FtpQueue_Q; // FTPQUEUE with its job (YEDEK) and the job's server (YEDEKSUNUCU); calculated TIPI_STR
    TDataSource* FtpQueue_S;
    TButton* sButton2;                  // "Yenile"
    TButton* ButtonFtpTekrarDene;       // "Seçili Yüklemeyi Tekrar Dene"
    TButton* ButtonFtpSil;              // "Seçili Yüklemeyi Sil"
    TButton* sButton1;                  // "Listeyi Temizle"
    TActionList* ActionList1;
    QAction* Kapat;                     // Esc

    // --- events
    void FormShow(QObject* Sender);
    void FtpQueue_QCalcFields(TDataSet* DataSet);
    // "Yenile": closes and reopens the list.
    void sButton2Click(QObject* Sender);
    // "Seçili Yüklemeyi Tekrar Dene": refuses an empty list and a run in progress; otherwise puts the row back
    // into the queue and starts a manual run (the list refreshes when the run ends).
    void ButtonFtpTekrarDeneClick(QObject* Sender);
    // "Seçili Yüklemeyi Sil": refuses an empty list, asks, deletes the current row and reopens the list.
    void ButtonFtpSilClick(QObject* Sender);
    // "Listeyi Temizle": refuses an empty list, asks, empties FTPQUEUE and reopens the list.
    void sButton1Click(QObject* Sender);
    void KapatExecute(QObject* Sender);
    // WM_REFRESHFTPLOG: reopens the list on the row that was current while it still exists.
    void WMRefreshFtpLog(TMessage& Message);

protected:
    void WndProc(TMessage& Message) override;

private:
    // The current row's key; raises the silent abort after "Listelenmiş kayıt bulunamadı." when the list is
    // empty.
    qint64 currentKey();
    // Asks Question (yes/no, "no" the default); true on yes.
    static bool confirmed(const QString& Question);
};

namespace app {
// The upload history's message handle while it is open; 0 otherwise. Any thread.
HWND UploadHistoryHandle();
} // namespace app
