// Unit F_FtpLogU: the upload history form.
#include "F_FtpLogU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "Buttons.h"
#include "D_Genel.h"
#include "DataSource.h"
#include "F_YedekLogU.h"
#include "FieldKinds.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "QoGenelSql.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QueuedFileName.h"

#include <QAction>

#include <atomic>

namespace {

std::atomic<HWND> gUploadHistoryHandle{0};

const QString kFtpLogNoRows = QStringLiteral("Listelenmiş kayıt bulunamadı.");

} // namespace

namespace app {

HWND UploadHistoryHandle()
{
    return gUploadHistoryHandle.load();
}

void OpenUploadHistory()
{
    OpenListForm<TF_FtpLogF>(F_FtpLogF);
}

} // namespace app

TF_FtpLogF::TF_FtpLogF(QObject* AOwner) : TForm(AOwner)
{
    const app::HistoryListParts parts = app::BuildHistoryList(
        this, QStringLiteral("Bulut Gönderim Geçmişi (Sorunlu İşlemler)"), QStringLiteral("FtpQueue_Q"),
        {QStringLiteral("SELECT * FROM FTPQUEUE "), QStringLiteral("JOIN YEDEK ON(YEDEK.BLKODU=FTPQUEUE.BLYEDEKKODU)"),
         QStringLiteral("LEFT JOIN YEDEKSUNUCU ON (YEDEKSUNUCU.BLKODU=YEDEK.YEDEKSUNUCUBLKODU)"),
         QStringLiteral("ORDER BY ZAMAN DESC")},
        {{"ADI", u"Yedekleme Adı"},
         {"TIPI_STR", u"Tipi"},
         {"ZAMAN", u"Zaman"},
         {"FTPERROR", u"Mesaj"},
         {"BACKUPFILENAME", u"Dosya Adı"},
         {"SUNUCUTANIMI", u"Sunucu"}});
    QOFormHeader1 = parts.Header;
    QORXDBGrid1 = parts.Grid;
    FtpQueue_Q = parts.Query;
    FtpQueue_S = parts.Source;
    ActionList1 = parts.Actions;
    Kapat = parts.Kapat;

    TDataSet& q = *FtpQueue_Q;
    engine::CreateQueueFields(q);
    // A name the database could not hold is kept in another form: the list shows the file's own name.
    q.FieldByName(QStringLiteral("BACKUPFILENAME"))->OnGetText = [](TField* Sender, QString& Text, bool) {
        Text = engine::RealFileName(Sender->AsString());
    };
    app::AddHistoryField(q, new TStringField(), "ADI", "YEDEK", 50);
    app::AddHistoryField(q, new TSmallintField(), "TIPI", "YEDEK", 0);
    app::AddHistoryField(q, new TStringField(), "SUNUCUTANIMI", "YEDEKSUNUCU", 100);
    app::AddHistoryField(q, new TStringField(), "TIPI_STR", "", 30);
    FtpQueue_Q->OnCalcFields = [this](TDataSet* DataSet) { FtpQueue_QCalcFields(DataSet); };

    sButton2 = app::AddHistoryButton(parts, QStringLiteral("sButton2"), QStringLiteral("Yenile"),
                                     [this] { sButton2Click(sButton2); });
    ButtonFtpTekrarDene = app::AddHistoryButton(parts, QStringLiteral("ButtonFtpTekrarDene"),
                                                QStringLiteral("Seçili Yüklemeyi Tekrar Dene"),
                                                [this] { ButtonFtpTekrarDeneClick(ButtonFtpTekrarDene); });
    ButtonFtpSil = app::AddHistoryButton(parts, QStringLiteral("ButtonFtpSil"), QStringLiteral("Seçili Yüklemeyi Sil"),
                                         [this] { ButtonFtpSilClick(ButtonFtpSil); });
    sButton1 = app::AddHistoryButton(parts, QStringLiteral("sButton1"), QStringLiteral("Listeyi Temizle"),
                                     [this] { sButton1Click(sButton1); });
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    gUploadHistoryHandle.store(Handle());
}

TF_FtpLogF::~TF_FtpLogF()
{
    HWND mine = Handle();
    gUploadHistoryHandle.compare_exchange_strong(mine, 0);
}

void TF_FtpLogF::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_REFRESHFTPLOG) {
        WMRefreshFtpLog(Message);
        return;
    }
    TForm::WndProc(Message);
}

void TF_FtpLogF::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    app::ReopenQuery(FtpQueue_Q);
}

void TF_FtpLogF::FtpQueue_QCalcFields(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("TIPI_STR"))
        ->SetAsString(BackupTypeName(DataSet->FieldByName(QStringLiteral("TIPI"))->AsInteger()));
}

qint64 TF_FtpLogF::currentKey()
{
    QoGenel->MesajBilgiExit(FtpQueue_Q->IsEmpty(), kFtpLogNoRows, 1);
    return FtpQueue_Q->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
}

bool TF_FtpLogF::confirmed(const QString& Question)
{
    return QoGenel->MesajYESNO(Question, 256, 32) == 6;
}

void TF_FtpLogF::sButton2Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    app::ReopenQuery(FtpQueue_Q);
}

void TF_FtpLogF::ButtonFtpTekrarDeneClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const qint64 key = currentKey();
    QoGenel->MesajBilgiExit(D_Genel->OtomatikYedekleme.load(),
                            QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."), 1);
    qo::SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("UPDATE FTPQUEUE SET IPTAL=0 WHERE BLKODU=?"), {key},
                       QVariant(), true);
    AnaF->StartManualRun();
}

void TF_FtpLogF::ButtonFtpSilClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const qint64 key = currentKey();
    if (!confirmed(QStringLiteral("Kayıt silinsin mi?")))
        return;
    qo::SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("DELETE FROM FTPQUEUE WHERE BLKODU=?"), {key}, QVariant(),
                       true);
    app::ReopenQuery(FtpQueue_Q);
}

void TF_FtpLogF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    currentKey();
    if (!confirmed(QStringLiteral("Tüm kayıtlar silinsin mi?")))
        return;
    qo::SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("DELETE FROM FTPQUEUE"), QVariant(), true);
    app::ReopenQuery(FtpQueue_Q);
}

void TF_FtpLogF::KapatExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TF_FtpLogF::WMRefreshFtpLog(TMessage& Message)
{
    Q_UNUSED(Message);
    const qint64 key = FtpQueue_Q->Active() && !FtpQueue_Q->IsEmpty()
                           ? FtpQueue_Q->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()
                           : 0;
    app::ReopenQuery(FtpQueue_Q);
    if (key > 0)
        FtpQueue_Q->Locate(QStringLiteral("BLKODU"), key);
}
